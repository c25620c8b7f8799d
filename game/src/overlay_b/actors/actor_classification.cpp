// Small actor routines the states, the cameras and the action choice share:
// the resting state an actor returns to by its recovery kind, a state class,
// two link and byte readers, the placement back on the floor's edge, the
// option and match-wide tests, the partner's recovery count and the
// permission of an action id.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actors/actor_geometry.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/actors/state_entry.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::all;
using game::overlay_terms::any;
namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;
namespace setup = game::overlay_b_setup_words;
namespace profile = game::profile_record;

namespace {

GUEST_INLINE void set_u16_bits(u8* rdram, u32 address, u16 set, u16 clear) {
    write_u16(rdram, address, static_cast<u16>((read_u16(rdram, address) & ~clear) | set));
}
GUEST_INLINE u32 actor_at(const guest_context* ctx) {
    return actor::at(static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0))));
}

// motion_flags
constexpr u16 rest_lying = 0x0010;
constexpr u16 facing_reversed = 0x0001;
constexpr u16 edge_placed = 0x0800;
// state_flags
constexpr u16 rest_turned = 0x0400;

struct Rest {
    s16 state;
    s16 sub_step;
};
// The resting state of recovery kind k, with what it sets before the entry.
GUEST_INLINE Rest rest_for(u8* rdram, u32 a, u8 k) {
    switch (static_cast<s8>(k)) {
    case 0:
    case 1:
    case 2: set_u16_bits(rdram, a + actor::motion_flags, rest_lying, 0); return {51, 0};
    case 3: return {54, 0};
    case 4: return {53, 0};
    case 7:
    case 8:
        set_u16_bits(rdram, a + actor::motion_flags, k == 8 ? facing_reversed : 0, k == 8 ? 0 : facing_reversed);
        return {24, 3};
    case 10: return {55, 1};
    default: break;
    }
    if (k < 20 || k > 47) {
        return {1, 0};
    }
    set_u16_bits(rdram, a + actor::motion_flags, (k & 1) != 0 ? facing_reversed : 0,
                 (k & 1) != 0 ? 0 : facing_reversed);
    set_u16_bits(rdram, a + actor::state_flags, k == 44 || k == 45 ? rest_turned : 0,
                 k == 44 || k == 45 ? 0 : rest_turned);
    write_u16(rdram, a + actor::repetition_total, 0);
    write_u8(rdram, a + actor::repetitions, 0);
    return {52, 0};
}

// The permission of action id for actor a against opponent o.
GUEST_INLINE bool permitted(const u8* rdram, u32 a, u32 o, s16 id) {
    const u32 f = read_u32(rdram, a + actor::status_bits_b);
    const u32 m = read_u32(rdram, read_u32(rdram, a + actor::profile_record) + profile::action_presence_bits);
    const bool weakened = any(read_u8(rdram, a + actor::meter_flags), 0x04);
    const auto opponent_flags = [&] { return read_u16(rdram, o + actor::state_flags); };
    switch (id) {
    case 70: return all(f, 0x805) && !any(f, 0x80) && any(m, 0x1);
    case 71: return all(f, 0x806) && !any(f, 0x80) && any(m, 0x4);
    case 81: return all(f, 0x885) && any(m, 0x2);
    case 82: return all(f, 0x886) && any(m, 0x8);
    case 102:
    case 103:
        return any(m, 0x10) && weakened && any(opponent_flags(), 0x0800) &&
               any(read_u16(rdram, o + actor::move_style_bits), 0x0220) &&
               any(read_u16(rdram, a + actor::state_flags) & opponent_flags(), 0x0028);
    case 128: return any(f, 0x100) && any(m, 0x200) && all(f, 0x5);
    case 138: return all(f, 0x180) && any(m, 0x400) && all(f, 0x5);
    case 147: return any(f, 0x200) && any(m, 0x800) && all(f, 0x5);
    case 151: return any(f, 0x400) && any(m, 0x1000) && all(f, 0x5);
    case 257: return any(m, 0x2000) && weakened && !any(opponent_flags(), 0x0200);
    case 262: return any(m, 0x4000) && weakened && any(opponent_flags(), 0x0200);
    case 275: return any(m, 0x8000) && weakened && !any(opponent_flags(), 0x0200);
    default: return false;
    }
}

} // namespace

// Returns actor a0 to the resting state its recovery kind names.
void func_800F76E8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u8 kind = read_u8(rdram, a + actor::anim_end_posture);
    write_u8(rdram, a + actor::posture, kind);
    const Rest rest = rest_for(rdram, a, kind);
    write_u16(rdram, a + actor::state_id, static_cast<u16>(rest.state));
    write_u16(rdram, a + actor::sub_step, 0);
    write_u16(rdram, a + actor::state_marks, 0);
    write_u16(rdram, a + actor::pair_step_bits, 0);
    write_u16(rdram, a + actor::state_frames, 0);
    call(rdram, ctx, func_8014904C, {a, 0, 0, 0, 0});
    if (rest.sub_step != 0) {
        write_u16(rdram, a + actor::sub_step, static_cast<u16>(rest.sub_step));
    }
    namespace entry = game::state_entry;
    set_u16_bits(rdram, a + actor::state_flags, entry::entered, 0);
    set_u16_bits(rdram, a + actor::frame_flags, entry::run_again | entry::entry_mark, 0);
    set_u16_bits(rdram, a + actor::motion_flags, 0, entry::motion_clear);
    set_u16_bits(rdram, a + actor::action_entry_flags, 0, entry::action_entry_clear);
    set_u16_bits(rdram, a + actor::feedback_bits, 0, entry::feedback_clear);
}

// v0 (and a1) = the class of actor a0's (index) state for the camera.
void func_800F799C(u8* rdram, guest_context* ctx) {
    const u32 a = actor_at(ctx);
    u32 state_class = 0;
    switch (read_s16(rdram, a + actor::state_id)) {
    case 77: state_class = 2; break;
    case 7: state_class = any(read_u16(rdram, a + actor::action_entry_flags), 0x0010) ? 16 : 0; break;
    case 88: state_class = any(read_u8(rdram, a + actor::status_bits_b_low), 0x04) ? 1 : 0; break;
    case 111: state_class = 4; break;
    default: break;
    }
    set_reg(ctx, v0, state_class);
    set_reg(ctx, a1, state_class);
}

// v0 = actor a0's (index) linked actor.
void func_800F7A58(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(read_s8(rdram, actor_at(ctx) + actor::linked_index))));
}

// v0 = actor a0's (index) set-up block byte.
void func_800F7A8C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u8(rdram, actor_at(ctx) + actor::setup_block_index));
}

// Puts actor a0 back on the edge of its floor side when it is marked for
// that; v0 = 1 when it was.
void func_800F7AC0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if (!any(read_u16(rdram, a + actor::motion_flags), edge_placed)) {
        set_reg(ctx, v0, 0);
        return;
    }
    write_u32(rdram, a + actor::position_x, read_u32(rdram, a + actor::base_x));
    write_u32(rdram, a + actor::position_z, read_u32(rdram, a + actor::base_z));
    constexpr float edge = game::actor_geometry::floor_edge;
    switch (read_s16(rdram, a + actor::direction_quarter)) {
    case 0: write_f32(rdram, a + actor::position_z, edge); break;
    case 1: write_f32(rdram, a + actor::position_x, edge); break;
    case 2: write_f32(rdram, a + actor::position_z, -edge); break;
    case 3: write_f32(rdram, a + actor::position_x, -edge); break;
    default: break;
    }
    set_reg(ctx, v0, 1);
}

// v0 = 0 only for actor a0 taking part in a many-actor match while held back.
void func_800F7B8C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const bool held =
        any(read_u32(rdram, setup::match_option), 0x0400) && any(read_u32(rdram, setup::rule_flags), 0x0400) &&
        any(read_u8(rdram, a + actor::actor_flags), 0x08) && any(read_u16(rdram, a + actor::state_flags), 0x0020);
    set_reg(ctx, v0, held ? 0 : 1);
}

// v0 = 1 while the match holds its event, or while the shared event bit asks
// for it and some actor is in play.
void func_800F7BD8(u8* rdram, guest_context* ctx) {
    namespace match = game::match_state;
    if (any(read_u8(rdram, match::match_status), match::match_event_held)) {
        set_reg(ctx, v0, 1);
        return;
    }
    u32 result = 0;
    if (any(read_u16(rdram, match::shared_event_bits), 0x0200)) {
        for (u32 i = 0; i < actor::count && result == 0; i++) {
            result = read_s16(rdram, actor::at(i) + actor::pad_index) != actor::no_pad ? 1 : 0;
        }
    }
    set_reg(ctx, v0, result);
}

// A partner down in state 52 or 53 gets the current animation's frames added
// to its recovery count.
void func_800F7C68(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 current = read_u32(rdram, context + fc::current_actor);
    const u32 linked = read_u32(rdram, context + fc::linked_actor);
    if ((read_u16(rdram, linked + actor::state_id) & 0xFFFE) == 52) {
        write_u16(rdram, linked + actor::recovery_count,
                  static_cast<u16>(read_u16(rdram, linked + actor::recovery_count) +
                                   read_u8(rdram, current + actor::base_frames)));
    }
}

// v0 = 1 when actor a0 may take action a2 against opponent a1.
void func_800F7C9C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, permitted(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_s16(ctx, a2)) ? 1 : 0);
}
