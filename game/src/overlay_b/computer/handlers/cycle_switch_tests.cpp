// The switch tests of the state-84 cycle: handler 96 or 97 by the rule bits
// and chance, and the two yes-or-no tests for handlers 106 and 107 that weigh
// the actors' perceived values and may want a ready partner.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../../control_handler_steps.hpp"
#include "../../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
namespace profile = game::profile_record;
namespace setup = game::overlay_b_setup_words;
using game::overlay_terms::flags_of;

namespace {

// match_options
constexpr u32 solo_rules = 0x100;
constexpr u32 team_rules = 0x200;
constexpr u32 crowd_rules = 0x10400;
constexpr u32 wide_switch = 0x20000;
// the settings word
constexpr u32 quick_match = 0x04;
constexpr u32 raised_chances = 0x100;
constexpr u8 rule_actor = 0x08;   // actor_flags
constexpr u8 resting = 0x01;      // aux_flags
constexpr u16 low_layer = 0x0008; // state_flags
constexpr u16 high_layer = 0x0020;
constexpr u32 low_partner = 0x100000; // profile word +0x34
constexpr u32 high_partner = 0x200000;
constexpr u8 weakened = 0x04;

GUEST_INLINE bool rule_pair(const u8* rdram, const Scene& s) {
    return any(read_u8(rdram, s.a + actor::actor_flags), rule_actor) ||
           any(read_u8(rdram, s.t + actor::actor_flags), rule_actor);
}
GUEST_INLINE s32 by_trait(const u8* rdram, u32 table) {
    return read_u16(rdram, table + 2 * static_cast<u32>(static_cast<s32>(read_s8(rdram, cc::trait_26))));
}
GUEST_INLINE bool partner_fits(const u8* rdram, const Scene& s, u32 x) {
    const u32 word = profile_word(rdram, x, profile::action_feature_bits);
    const u16 own = flags_of(rdram, s.a);
    return (any(own, low_layer) && any(word, low_partner)) || (any(own, high_layer) && any(word, high_partner));
}

// An actor in play besides the two, standing, not resting, on the low layer
// (and, when asked, a partner that fits the controlled actor's layer).
bool ready_actor(const u8* rdram, const Scene& s, bool fitting) {
    const u32 own = index_arg(rdram, s.a);
    const u32 other = index_arg(rdram, s.t);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 x = actor::at(i);
        if (read_s16(rdram, x + actor::pad_index) != actor::no_pad && i != own && i != other &&
            state_of(rdram, x) == 1 && !any(read_u8(rdram, x + actor::aux_flags), resting) &&
            any(flags_of(rdram, x), low_layer) && (!fitting || partner_fits(rdram, s, x))) {
            return true;
        }
    }
    return false;
}
GUEST_INLINE bool second_ready(const u8* rdram) {
    const u32 second = read_u32(rdram, cc::second_actor);
    return any(flags_of(rdram, second), low_layer) && state_of(rdram, second) == 1;
}
GUEST_INLINE bool anyone_weakened(const u8* rdram, const Scene& s) {
    return any(read_u8(rdram, s.a + actor::meter_flags), weakened) ||
           any(read_u8(rdram, s.t + actor::meter_flags), weakened);
}
GUEST_INLINE s16 margin(u8* rdram, guest_context* ctx, u32 mode) {
    return static_cast<s16>(call(rdram, ctx, func_8010F930, {mode}));
}

} // namespace

// v0 = 1 when the controlled actor may take handler 106.
void func_8010F4D4(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const u32 options = read_u32(rdram, setup::match_option);
    const bool yes = any(flags_of(rdram, s.a), low_layer) && !any(options, solo_rules) &&
                     (!any(options, team_rules) || second_ready(rdram)) &&
                     (!any(options, crowd_rules) || ready_actor(rdram, s, false)) && margin(rdram, ctx, 1) >= 81 &&
                     !anyone_weakened(rdram, s) && chance(rdram, ctx, 150);
    set_reg(ctx, v0, yes ? 1 : 0);
}

// v0 = 1 when the controlled actor may take handler 107.
void func_8010F6B4(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const u32 options = read_u32(rdram, setup::match_option);
    bool yes = !any(options, solo_rules);
    if (yes && any(options, team_rules)) {
        const u32 second = read_u32(rdram, cc::second_actor);
        const u32 word = profile_word(rdram, second, profile::action_feature_bits);
        const u16 own = flags_of(rdram, s.a);
        yes = second_ready(rdram) && (!any(own, low_layer) || any(word, low_partner)) &&
              (!any(own, high_layer) || any(word, high_partner));
    }
    yes = yes && (!any(options, crowd_rules) || ready_actor(rdram, s, true)) && margin(rdram, ctx, 2) >= 101 &&
          !anyone_weakened(rdram, s) && chance(rdram, ctx, 150);
    set_reg(ctx, v0, yes ? 1 : 0);
}

// v0 = half of (own value 14 / 2 + base) less (target value 14 / 4 + target
// value 10), base 200 in mode 1 and 300 in mode 2.
void func_8010F930(u8* rdram, guest_context* ctx) {
    const u32 c = game::control::record(rdram);
    // assumed: a mode other than 1 or 2 counts as mode 2 (the callers pass 1 or 2).
    const s32 base = reg_s8(ctx, a0) == 1 ? 200 : 300;
    const auto own = static_cast<s16>(quot_s32(read_s16(rdram, c + rec::own_meter_estimate), 2) + base);
    const auto other = static_cast<s16>(quot_s32(read_s16(rdram, c + rec::target_meter_estimate), 4) +
                                        read_s16(rdram, c + rec::target_gauge_estimate));
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s16>(quot_s32(own - other, 2)))));
}

// v0 = 1 when it switched to handler 96 or 97 by the rule bits and chance.
void func_8010FE1C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const u32 options = read_u32(rdram, setup::match_option);
    const u32 settings = read_u32(rdram, setup::rule_flags);
    if (any(read_u32(rdram, s.a + actor::status_bits_b), 0x780) || any(options, wide_switch) || option_lock(rdram)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u16 flags = control_flags(rdram, s);
    const bool pair = rule_pair(rdram, s);
    const bool own_move = choosing_own_move(rdram, s);
    if (any(flags, 0x0010)) {
        s32 c = 1000;
        if (pair) {
            c = own_move || any(settings, quick_match) || read_s8(rdram, setup::rule_value) == 1
                    ? 0
                    : by_trait(rdram, data::switch_chances) + (any(settings, raised_chances) ? 150 : 0);
        }
        if (chance(rdram, ctx, c)) {
            switch_to(rdram, 96);
            set_reg(ctx, v0, 1);
            return;
        }
    }
    if (any(flags, 0x1000) && pair &&
        !(static_cast<double>(read_f32(rdram, cc::actor_point_z)) > read_f64(rdram, data::team_switch_far_z))) {
        s32 c = by_trait(rdram, data::team_switch_chances);
        if (any(settings, raised_chances)) {
            c = quot_s32(c, 2);
        }
        if (chance(rdram, ctx, c) || own_move) {
            switch_to(rdram, 97);
            set_reg(ctx, v0, 1);
            return;
        }
    }
    set_reg(ctx, v0, 0);
}
