// Two yes-or-no questions the control decisions ask before committing: may
// the controlled actor act together with its second linked actor, and does
// it stand on the far side of the floor from its own half.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../angle_rules.hpp"
#include "../control_switch.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::any;
using game::overlay_terms::chance;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace control = game::control;
namespace setup = game::overlay_b_setup_words;

namespace {

constexpr u16 joint_ready = 0x0008;      // state_flags of the asking actor
constexpr u32 pair_rules = 0x0200;       // mode_options
constexpr u32 pairs_held_back = 0x0040;  // play_options
constexpr u8 partner_marks = 0x18;       // mark_bits of the second actor
constexpr u16 partner_in_group = 0x0010; // state_flags of the asker's partner
constexpr s32 close_values = 50;         // a value gap up to this asks more first
constexpr s16 long_option_frames = 2701;
constexpr u32 go_ahead_chance = 300;
constexpr s16 own_value_limit = 89;
constexpr u32 held_target_chance = 500;
// An actor's half of the floor: bit 1 of its index against bit 1 of a quadrant.
constexpr u32 half_bit = 0x2;

GUEST_INLINE u32 joint_answer(u8* rdram, guest_context* ctx, u32 x) {
    if (!any(read_u16(rdram, x + actor::state_flags), joint_ready) ||
        !any(read_u32(rdram, setup::match_option), pair_rules) ||
        any(read_u32(rdram, setup::rule_flags), pairs_held_back)) {
        return 0;
    }
    const u32 second = read_u32(rdram, cc::second_actor);
    if (!any(read_u8(rdram, second + actor::mark_bits), partner_marks)) {
        return 0;
    }
    const u32 a = control::controlled(rdram);
    const u32 c = control::record(rdram);
    u32 go = 0;
    const s32 gap = game::angles::magnitude(static_cast<s32>(read_s16(rdram, a + actor::gauge_snapshot)) -
                                            static_cast<s32>(read_s16(rdram, x + actor::gauge)));
    if (gap > close_values) {
        go = chance(rdram, ctx, go_ahead_chance) ? 1 : 0;
    } else {
        const s32 partner_index = read_s8(rdram, x + actor::index) ^ 1;
        const u32 partner = actor::at(static_cast<u32>(partner_index));
        if (read_s16(rdram, a + actor::option_frames) >= long_option_frames &&
            read_s8(rdram, partner + actor::index) != -1 &&
            any(read_u16(rdram, partner + actor::state_flags), partner_in_group)) {
            go = chance(rdram, ctx, go_ahead_chance) ? 1 : 0;
        }
    }
    if (read_s16(rdram, c + rec::own_meter_estimate) > own_value_limit) {
        return 0;
    }
    const s16 seen = read_s16(rdram, c + rec::target_class);
    if ((seen == 8 || seen == 9 || seen == 13) && chance(rdram, ctx, held_target_chance)) {
        return 0;
    }
    const u32 quadrant = call(rdram, ctx, func_8010ACC4, {second});
    const auto index = static_cast<u32>(static_cast<s32>(read_s8(rdram, second + actor::index)));
    return any(quadrant ^ index, half_bit) ? go : 0;
}

} // namespace

// v0 = 1 when actor a0 may act together with the second linked actor; at
// most two draws.
void func_801076D4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, joint_answer(rdram, ctx, reg_u32(ctx, a0)));
}

// v0 = 1 when the controlled actor stands on a side of the floor away from
// its own half and has left its own quadrant.
void func_801078A4(u8* rdram, guest_context* ctx) {
    const u32 a = control::controlled(rdram);
    const auto index = static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index)));
    if ((call(rdram, ctx, func_8014416C, {index}) & 0xFF) != 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s16 side = read_s16(rdram, a + actor::direction_quarter);
    const s16 quadrant = read_s16(rdram, control::record(rdram) + rec::own_quadrant);
    u32 result = 0;
    if (side == 0 || side == 1) {
        result = any(index, half_bit) && quadrant != 0 ? 1 : 0;
    } else if (side == 2 || side == 3) {
        result = !any(index, half_bit) && quadrant != 2 ? 1 : 0;
    }
    set_reg(ctx, v0, result);
}
