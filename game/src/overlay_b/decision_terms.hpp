#pragma once

// The terms every control decision and its helpers are written in: the
// actors and record the control step published, chance tests against the
// random pool, handler switches and table draws, the overlay's doubles and
// tables, and the option words.

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/computer/decision_helpers.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "control_switch.hpp"
#include "overlay_terms.hpp"
#include "zarn/guest.hpp"

namespace game::decision_terms {

using overlay_terms::above;
using overlay_terms::any;
using overlay_terms::below;
using overlay_terms::chance;
using overlay_terms::flags_of;
using overlay_terms::index_of;
using overlay_terms::mode_options;
using overlay_terms::play_options;
using overlay_terms::profile_word;
using overlay_terms::random_below;
using overlay_terms::state_of;
using overlay_terms::widened;

// A product of two words as the guest's multiply leaves its low word.
GUEST_INLINE guest::s32 product(guest::s32 a, guest::s32 b) {
    return static_cast<guest::s32>(guest::mul_u32(static_cast<guest::u32>(a), static_cast<guest::u32>(b)));
}

using control::Scene;
using control::scene;

// The current actor's index as a call passes it.
GUEST_INLINE guest::u32 own_index(const guest::u8* rdram, const Scene& x) {
    return overlay_terms::index_arg(rdram, x.a);
}
GUEST_INLINE guest::u32 actor_at(guest::s32 i) {
    return actor_record::at(static_cast<guest::u32>(i));
}
GUEST_INLINE bool present(const guest::u8* rdram, guest::u32 x) {
    return guest::read_s16(rdram, x + actor_record::pad_index) != actor_record::no_pad;
}
GUEST_INLINE guest::u8 role_of(const guest::u8* rdram, guest::u32 x) {
    return guest::read_u8(rdram, x + actor_record::actor_flags);
}
GUEST_INLINE guest::u8 byte_of(const guest::u8* rdram, guest::u32 x, guest::u32 field) {
    return guest::read_u8(rdram, x + field);
}
// The bits of actor x's meter byte, and its stance held.
GUEST_INLINE guest::u8 meter_bits(const guest::u8* rdram, guest::u32 x) {
    return byte_of(rdram, x, actor_record::meter_flags);
}
GUEST_INLINE bool stance_held(const guest::u8* rdram, guest::u32 x) {
    return any(byte_of(rdram, x, actor_record::stance_flags), 0x01);
}
// The target classes of the close range.
GUEST_INLINE bool close_class(guest::s16 v) {
    return v == 8 || v == 9 || v == 13;
}
GUEST_INLINE guest::s8 profile_byte(const guest::u8* rdram, guest::u32 x, guest::u32 offset) {
    return guest::read_s8(rdram, guest::read_u32(rdram, x + actor_record::profile_record) + offset);
}

GUEST_INLINE guest::s16 field(const guest::u8* rdram, guest::u32 c, guest::u32 offset) {
    return guest::read_s16(rdram, c + offset);
}
GUEST_INLINE guest::s16 target_class(const guest::u8* rdram, guest::u32 c) {
    return field(rdram, c, actor_control_record::target_class);
}
GUEST_INLINE guest::u16 control_flags(const guest::u8* rdram, guest::u32 c) {
    return guest::read_u16(rdram, c + actor_control_record::control_flags);
}
// The distance to the target as the decisions compare it.
GUEST_INLINE float distance(const guest::u8* rdram, guest::u32 c) {
    return guest::read_f32(rdram, c + actor_control_record::target_distance);
}

// The profile bytes the control step copies, by their profile offset.
using control_context::trait_19;
using control_context::trait_1a;
using control_context::trait_1e;
using control_context::trait_1f;
using control_context::trait_22;
using control_context::trait_23;
using control_context::trait_24;
using control_context::trait_25;
using control_context::trait_26;
using control_context::trait_27;
inline constexpr guest::u32 trait_flag = 0x04; // profile_bits

// Handler h among the five newest of actor a's handler history.
GUEST_INLINE bool recent(const guest::u8* rdram, guest::u32 a, guest::s16 handler) {
    const guest::u32 history = control_context::handler_history(widened(index_of(rdram, a)));
    for (guest::u32 k = 0; k < 5; k++) {
        if (guest::read_s16(rdram, history + 2 * k) == handler) {
            return true;
        }
    }
    return false;
}

// A counted match in its last counts.
GUEST_INLINE bool counted_match_ending(const guest::u8* rdram) {
    return guest::read_u8(rdram, game::overlay_b_setup_words::match_style) != 0 &&
           guest::read_s8(rdram, game::match_rules::count_remaining) < 4;
}

// A profile byte the control step copied, as a signed table index.
GUEST_INLINE guest::s32 trait(const guest::u8* rdram, guest::u32 copy) {
    return guest::read_s8(rdram, copy);
}
GUEST_INLINE guest::s16 s16_entry(const guest::u8* rdram, guest::u32 table, guest::s32 k) {
    return guest::read_s16(rdram, table + 2 * widened(k));
}
GUEST_INLINE float f32_entry(const guest::u8* rdram, guest::u32 table, guest::s32 k) {
    return guest::read_f32(rdram, table + 4 * widened(k));
}

// The skill's chance, in thousandths.
GUEST_INLINE bool skill_test(guest::u8* rdram, guest_context* ctx, guest::u32 c) {
    return chance(rdram, ctx, field(rdram, c, actor_control_record::skill));
}

// Each of these makes a choice and reports it (1).
GUEST_INLINE guest::u32 set_handler(guest::u8* rdram, guest_context* ctx, guest::u32 handler) {
    guest::call(rdram, ctx, func_8010AB14, {handler});
    return 1;
}
GUEST_INLINE guest::u32 set_handler(guest::u8* rdram, guest_context* ctx, guest::u32 handler, guest::s32 parameter) {
    guest::call(rdram, ctx, func_8010AC8C, {handler, widened(parameter)});
    return 1;
}
GUEST_INLINE guest::u32 draw_from(guest::u8* rdram, guest_context* ctx, guest::u32 table) {
    guest::call(rdram, ctx, func_8010ABE0, {table});
    return 1;
}
GUEST_INLINE guest::u32 press(guest::u8* rdram, guest_context* ctx) {
    guest::call(rdram, ctx, func_80102148);
    return 1;
}
// Whether a helper that returns a byte decided.
GUEST_INLINE bool decided(guest::u8* rdram, guest_context* ctx, zarn::GuestFunction* helper,
                          std::initializer_list<guest::u32> args = {}) {
    return (guest::call(rdram, ctx, helper, args) & 0xFF) != 0;
}

// The helpers every decision runs first; true when one decided.
GUEST_INLINE bool first_helpers(guest::u8* rdram, guest_context* ctx) {
    return decided(rdram, ctx, func_801014C0) || decided(rdram, ctx, func_80101BEC) ||
           (decided(rdram, ctx, func_80100848) && decided(rdram, ctx, func_80100A14)) ||
           (any(mode_options(rdram), 0x10000) && decided(rdram, ctx, func_80100EFC));
}

// Whether the profile byte the follow-up decisions weigh is 2: by the
// target's class and its strength estimate.
GUEST_INLINE bool follow_trait(const guest::u8* rdram, guest::u32 c) {
    const bool strong = field(rdram, c, actor_control_record::target_gauge_estimate) >= 100;
    const guest::u32 copy =
        target_class(rdram, c) == 8 ? (strong ? trait_1e : trait_1f) : (strong ? trait_19 : trait_1a);
    return trait(rdram, copy) == 2;
}

} // namespace game::decision_terms
