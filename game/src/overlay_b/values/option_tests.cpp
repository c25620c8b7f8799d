// The rule step of the match's options (actors 2 and 3 back into play, the
// engaged actors into state 169), the option tests by actor and the quarter
// choice and range test of an action.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/values/option_tests.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::guest_calls::bits;
using game::overlay_terms::enter;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace match = game::match_state;
namespace opt = game::option_tests;
namespace codes = game::direction_codes;
namespace setup = game::overlay_b_setup_words;

namespace {

constexpr u16 engaged = 0x0020;   // state_flags
constexpr u16 on_plane = 0x0080;  // state_flags
constexpr u16 tested = 0x0008;    // state_flags, set for the range test only
constexpr u8 returning = 0x01;    // aux_flags: sent into state 169 by the rule
constexpr u8 re_entered = 0x08;   // aux_flags of the partner
constexpr u8 fading = 0x02;       // actor_flags and aux_flags
constexpr u8 counted = 0x08;      // actor_flags
constexpr u16 rule_mark = 0x0001; // extra_flags
constexpr s16 standing = 1;
constexpr s16 paired_standing = 52;
constexpr s16 option_state = 3;
constexpr u32 odd_quarter_axes = 0xC00;
constexpr u32 even_quarter_axes = 0x300;
constexpr u32 range_axes = 0x2000;
constexpr u32 all_boxes = 0xFFFFE;
constexpr float push_divisor = 4.0f;
constexpr float range_divisor = 1.0f;

GUEST_INLINE bool standing_state(const u8* rdram, u32 a) {
    const s16 s = read_s16(rdram, a + actor::state_id);
    return s == paired_standing || s == standing;
}
GUEST_INLINE bool has8(const u8* rdram, u32 address, u8 bits) {
    return (read_u8(rdram, address) & bits) != 0;
}
GUEST_INLINE bool has16(const u8* rdram, u32 address, u16 bits) {
    return (read_u16(rdram, address) & bits) != 0;
}
GUEST_INLINE bool re_enter(u8* rdram, guest_context* ctx, s32 k) {
    return (call(rdram, ctx, func_8012B23C, {static_cast<u32>(k)}) & 0xFF) != 0;
}
// |difference| between quarter q's facing and actor a's.
GUEST_INLINE s32 off_quarter(u8* rdram, guest_context* ctx, u32 a, s32 q) {
    const u32 angle = read_u32(rdram, codes::quarter_angles_a + 4 * static_cast<u32>(q));
    const u32 d = call(rdram, ctx, func_80139F9C, {angle, read_u32(rdram, a + actor::facing)});
    return static_cast<s32>(call(rdram, ctx, func_80139E50, {d}));
}

// An actor that counts toward the engaged actors of the option test.
bool engaged_actor(const u8* rdram, u32 x) {
    if (has8(rdram, x + actor::actor_flags, counted)) {
        return has16(rdram, x + actor::state_flags, engaged);
    }
    return has8(rdram, x + actor::actor_flags, fading) && has8(rdram, x + actor::aux_flags, fading);
}

} // namespace

// The per-frame rule step: actors 2 and 3 back into play in an order the
// draw decides, else every engaged standing actor into state 169.
void func_8012B080(u8* rdram, guest_context* ctx) {
    const u32 options = read_u32(rdram, setup::match_option);
    if ((options & opt::re_entry_mode) != 0 && (read_u32(rdram, setup::rule_flags) & opt::re_entry_play) != 0) {
        const bool pass = (call(rdram, ctx, func_8013B4D4, {static_cast<u32>(s32{opt::chance_re_entry})}) & 0xFF) != 0;
        const s32 first = pass ? 2 : 3;
        if (re_enter(rdram, ctx, first) || re_enter(rdram, ctx, 5 - first)) {
            return;
        }
    }
    if ((options & opt::state_169_rule) == 0) {
        return;
    }
    for (u32 k = 0; k < actor::count; k++) {
        const u32 a = actor::at(k);
        if (!has8(rdram, a + actor::aux_flags, returning) || !has16(rdram, a + actor::state_flags, engaged) ||
            !standing_state(rdram, a)) {
            continue;
        }
        write_u8(rdram, a + actor::aux_flags, read_u8(rdram, a + actor::aux_flags) & static_cast<u8>(~returning));
        write_u16(rdram, a + actor::extra_flags,
                  read_u16(rdram, a + actor::extra_flags) & static_cast<u16>(~rule_mark));
        enter(rdram, ctx, a, opt::re_entry_state);
        if ((read_u8(rdram, setup::rule_flags_low) & opt::keep_sub_step) == 0) {
            write_u16(rdram, a + actor::sub_step, static_cast<u16>(opt::rule_sub_step));
        }
    }
}

// Brings actor a0 (2 or 3) back into play when its partner's event bits are
// up and the partner stands; v0 = 1 when it did.
void func_8012B23C(u8* rdram, guest_context* ctx) {
    const s32 k = reg_s8(ctx, a0);
    set_reg(ctx, v0, 0);
    if (has8(rdram, match::match_status, opt::re_entry_locked)) {
        return;
    }
    const u32 a = actor::at(static_cast<u32>(k));
    if (read_s16(rdram, a + actor::pad_index) != actor::no_pad || !has8(rdram, a + actor::actor_flags, fading)) {
        return;
    }
    const u32 j = static_cast<u32>(k) & 1;
    const u32 partner = actor::at(j);
    if ((read_u16(rdram, match::shared_event_bits) & read_u16(rdram, opt::re_entry_masks + 2 * j)) == 0 ||
        !standing_state(rdram, partner)) {
        return;
    }
    write_u16(rdram, match::shared_event_bits, read_u16(rdram, match::shared_event_bits) & opt::re_entry_clear);
    write_u16(rdram, a + actor::pad_index, read_u16(rdram, match::model_ids + 2 * static_cast<u32>(k)));
    write_u8(rdram, partner + actor::aux_flags, read_u8(rdram, partner + actor::aux_flags) | re_entered);
    enter(rdram, ctx, a, opt::re_entry_state);
    write_u16(rdram, a + actor::sub_step, static_cast<u16>(opt::re_entry_sub_step));
    set_reg(ctx, v0, 1);
}

// Sets actor a0's target quarter for action code a1 when its facing suits
// the quarter; v0 = 1 when it did.
void func_8012D340(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u16 code = reg_u16(ctx, a1);
    const bool plain = static_cast<s32>(call(rdram, ctx, func_8013F2C8, {u32{code}})) == -1;
    s32 q = -1;
    if (plain) {
        switch (code) {
        case 0x800: q = 0; break;
        case 0x100: q = 1; break;
        case 0x200: q = 3; break;
        case 0x400: q = 2; break;
        default: break;
        }
    } else {
        switch (code) {
        case 0x900: q = 0; break;
        case 0x500: q = 1; break;
        case 0xA00: q = 3; break;
        case 0x600: q = 2; break;
        default: break;
        }
    }
    // A code of no quarter chooses none.
    if (q < 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (!plain) {
        const s32 d = off_quarter(rdram, ctx, a, q);
        if (d >= opt::turn_from && d <= opt::turn_to) {
            q = (q + 1) & 3;
        }
    }
    const s32 d = off_quarter(rdram, ctx, a, q);
    const bool contact = (read_u32(rdram, a + actor::status_bits) & opt::in_contact) != 0;
    if ((contact && d < opt::near_limit) || (!contact && d >= opt::far_limit)) {
        write_u16(rdram, a + actor::target_quarter, static_cast<u16>(q));
        set_reg(ctx, v0, 1);
        return;
    }
    set_reg(ctx, v0, 0);
}

// The quarter range test of the current actor of frame context a0 with
// divisor a1 (f32 bits): pushed along its target quarter's axes off the
// plane, its quarter and test bits set on it.
void func_8012D498(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 value = reg_u32(ctx, a1);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const s16 q = read_s16(rdram, a + actor::target_quarter);
    const u32 mask = (q & 1) != 0 ? odd_quarter_axes : even_quarter_axes;
    if (!has16(rdram, a + actor::state_flags, on_plane)) {
        call(rdram, ctx, func_80138A20, {a, mask, bits(push_divisor)});
        const u16 kept = read_u16(rdram, a + actor::state_flags);
        write_u16(rdram, a + actor::state_flags, kept | tested);
        call(rdram, ctx, func_80139250, {a, value, mask, all_boxes});
        write_u16(rdram, a + actor::state_flags, kept);
        return;
    }
    write_u16(rdram, a + actor::direction_quarter, static_cast<u16>(q));
    const u32 linked = read_u32(rdram, context + frame::linked_actor);
    if (has16(rdram, linked + actor::state_flags, on_plane)) {
        call(rdram, ctx, func_80138A20, {a, even_quarter_axes, bits(push_divisor)});
    }
    const u32 r = call(rdram, ctx, func_80139250, {a, bits(range_divisor), range_axes | mask, 0});
    write_u32(rdram, a + actor::quarter_test_bits, r & mask);
}

// v0 = 1 for an actor of role bits 0x03, else 1 unless the play options block it.
void func_8012D588(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if ((read_u8(rdram, a + actor::actor_flags) & 0x03) != 0) {
        set_reg(ctx, v0, 1);
        return;
    }
    set_reg(ctx, v0, (read_u16(rdram, setup::rule_flags_low) & opt::blocking_play) == 0 ? 1u : 0u);
}

// v0 = 1 when the mode's options apply to actor a0.
void func_8012D5B0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 options = read_u32(rdram, setup::match_option);
    const u8 f = read_u8(rdram, a + actor::actor_flags);
    if ((options & opt::short_form) != 0) {
        set_reg(ctx, v0, (f >> 3) & 1u);
        return;
    }
    if ((options & opt::re_entry_mode) != 0) {
        u32 count = 0;
        for (u32 i = 0; i < actor::count; i++) {
            const u32 x = actor::at(i);
            if (read_s16(rdram, x + actor::pad_index) != actor::no_pad && engaged_actor(rdram, x)) {
                count++;
            }
        }
        const bool held = (read_u8(rdram, a + actor::hold_flags) & 0x03) != 0;
        if ((f & 0x01) != 0 && (held || count != 0)) {
            set_reg(ctx, v0, 1);
            return;
        }
        if ((f & 0x02) != 0 && (has8(rdram, a + actor::aux_flags, fading) || held || count != 0)) {
            set_reg(ctx, v0, 1);
            return;
        }
        if ((f & 0x08) != 0) {
            set_reg(ctx, v0, 1);
            return;
        }
    }
    if ((options & opt::option_mode) == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    if ((f & counted) != 0) {
        set_reg(ctx, v0, 1);
        return;
    }
    if (has16(rdram, a + actor::state_flags, engaged) && read_s16(rdram, a + actor::state_id) != option_state) {
        set_reg(ctx, v0, 1);
        return;
    }
    set_reg(ctx, v0, (call(rdram, ctx, func_80144248, {a}) & 0xFF) != 0 ? 1u : 0u);
}
