// The paired release from both sides: the held actor counts its release
// down with its input while the option-gated replies and checks run, and
// both play their closing animations; the holder takes its action, watches
// the other's progress and hands over. The push-and-turn helper moves the
// pair toward the centre.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../overlay_terms.hpp"
#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::action_bits;
using game::overlay_terms::or_byte;
using game::overlay_terms::play_options;
using game::overlay_terms::set_steps;
using game::overlay_terms::steps_of;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace ar = game::action_records;
namespace geo = game::plane_geometry;
namespace setup = game::overlay_b_setup_words;

namespace {

// Runs a paired release as two state machines, one per actor, that talk through the pair_step_bits
// of both. While the pair holds, either side may record an outcome in the holder's word: a button
// release, a run-out count, a reply or a follow-up. Once an outcome stands and its animation
// allows, the holder sets closing and plays its closing animation; the held side waits for that
// bit and plays the matching one. Each side then waits for its animation to run out and hands over
// by itself. Inside these functions p.a is the actor being run, so p.b is the holder on the held
// side.
constexpr u32 pair_check_frames = 0x80166D50u; // s16 per actor index
constexpr s16 check_period = 31;
constexpr u32 profile_special_reply = 0x4000000;
constexpr u16 released = 0x0001; // pair_step_bits
constexpr u16 counted_out = 0x0002;
constexpr u16 followed_up = 0x0004;
constexpr u16 replied = 0x0008;
constexpr u16 quick = 0x0010;
constexpr u16 closing = 0x0020;
constexpr u16 checked = 0x0080;
constexpr u16 stick_held = 0x0100;
constexpr u16 special_replied = 0x0200;
constexpr u16 special_tried = 0x0400;
// Any outcome that ends the hold: released, counted_out, followed_up, replied, quick or
// special_replied. The holder cannot close without one of them, and once one is set the tests on
// this mask refuse a further release, count-out or follow-up.
constexpr u16 decided = 0x021F;
// The bit added to decided is stick_held, so the held side's replies and its one-time check also
// wait while the holder's stick is active.
constexpr u16 decided_or_special = 0x031F;

// The option word's bit 0x100 or the actor on the low level.
GUEST_INLINE bool option_or_low(const u8* rdram, u32 a) {
    return (play_options(rdram) & 0x100) != 0 || (flags_of(rdram, a) & 0x0008) != 0;
}
GUEST_INLINE bool both_flagged(const u8* rdram, u32 a, u32 l) {
    return (read_u8(rdram, a + actor::actor_flags) & 0x08) != 0 && (read_u8(rdram, l + actor::actor_flags) & 0x08) != 0;
}
// The result matters in sub-step 1, where the held side needs it nonzero for a follow-up and the
// holder stores it. The closing steps call this for its effect alone.
GUEST_INLINE u32 keep_inside(const PairFrame& p) {
    return call(p.rdram, p.ctx, func_80139390, {p.a, p.b, 0, 0});
}
// A's attribute byte named by the holder's action record.
GUEST_INLINE s8 reply_attribute(const u8* rdram, u32 a, u32 l) {
    // The index comes from the holder's action but the byte from the held actor. Both replies in
    // reply_checks need that byte to be zero or less.
    const s8 k = read_s8(rdram, read_u32(rdram, l + actor::action_record) + ar::receiver_trait);
    return read_s8(rdram, a + actor::attributes + static_cast<u32>(static_cast<s32>(k)));
}
GUEST_INLINE bool granted(const PairFrame& p, u32 n) {
    return (call(p.rdram, p.ctx, func_80120BA0, {p.a, 0, n}) & 0xFF) != 0;
}
// Adds bits and never clears any. With action bit 0x08 the holder ends up with 0x25 (0x05 and
// 0x20) and the held actor with 0x26.
void block_bits(const PairFrame& p, u8 base, u32 bits, u8 extra) {
    or_byte(p.rdram, p.a + actor::contact_block_bits, base);
    if ((bits & 0x08) != 0) {
        or_byte(p.rdram, p.a + actor::contact_block_bits, extra);
    }
}

// Step 5 of the held side's sub-step 1: the replies the options allow.
void reply_checks(const PairFrame& p) {
    u8* rdram = p.rdram;
    const u32 a = p.a;
    const u32 l = p.b;
    if ((steps_of(rdram, l) & decided_or_special) != 0) {
        return;
    }
    const u32 lbits = action_bits(rdram, l);
    // Block bit 0x08 is the one counting raises when the stick rescues a spent count, so that
    // rescue can open this reply in the same frame.
    if ((play_options(rdram) & 0x10) != 0 && (lbits & 0x80) != 0 && both_flagged(rdram, a, l) &&
        option_or_low(rdram, a) && read_s16(rdram, a + actor::meter) < 91 && reply_attribute(rdram, a, l) <= 0 &&
        (read_u8(rdram, a + actor::contact_block_bits) & 0x08) != 0) {
        // Both words need the mark: the holder's picks the closing animations, and the held
        // actor's own turns on the extra_flags work in closing_out.
        set_steps(rdram, a, replied);
        set_steps(rdram, l, replied);
    }
    const u32 profile_bits =
        read_u32(rdram, read_u32(rdram, a + actor::profile_record) + game::profile_record::profile_bits);
    if ((lbits & 0x4000) != 0 && (profile_bits & profile_special_reply) != 0 &&
        (read_u8(rdram, a + actor::contact_options) & 0x01) == 0 && (steps_of(rdram, a) & special_tried) == 0 &&
        reply_attribute(rdram, a, l) <= 0) {
        // Marked before the grant is asked for, so a refusal also uses up the single try.
        set_steps(rdram, a, special_tried);
        if (granted(p, 13)) {
            or_byte(rdram, a + actor::contact_options, 0x01);
            // Only the holder's word gets this bit. closing_out reads it there to fill the meter,
            // and the replied branch stays off unless the first reply also landed.
            set_steps(rdram, l, special_replied);
        }
    }
}

// Sub-step 1 of the held side: the countdown, replies, periodic check, push
// and follow-up, then the closing once the holder has started its own.
void counting(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 a = p.a;
    const u32 l = p.b;
    const u32 lbits = action_bits(rdram, l);
    block_bits(p, 0x06, lbits, 0x26);
    // Runs before recovery_count is read, so the tests below see this frame's count.
    call(rdram, ctx, func_8013F06C, {a, read_u16(rdram, p.context + frame::buttons_b)});
    // An active stick stops a negative count from ending the hold: a count of -1 becomes 0, the
    // branch for 0 to 4 is taken, and counted_out is not set this frame.
    if (read_s16(rdram, a + actor::recovery_count) < 0 && read_s16(rdram, p.context + frame::stick_active) != 0) {
        write_u16(rdram, a + actor::recovery_count, 0);
        if (option_or_low(rdram, a)) {
            or_byte(rdram, a + actor::contact_block_bits, 0x08);
        }
    }
    const s16 counter = read_s16(rdram, a + actor::recovery_count);
    // reply_checks can act only at counts 0 to 4. Below zero the holder's word already carries an
    // outcome, which its first test turns away.
    if (counter < 0) {
        if ((steps_of(rdram, l) & decided) == 0) {
            set_steps(rdram, l, counted_out);
        }
        reply_checks(p);
    } else if (counter <= 4) {
        reply_checks(p);
    }
    // One counter per actor, cleared by sub-step 0 of func_80142814. It goes up once per call, so
    // the check falls on the 31st call and starts again from 0.
    const u32 frames_at = pair_check_frames + 2 * read_u8(rdram, p.context + frame::actor_index);
    const auto frames = static_cast<s16>(read_s16(rdram, frames_at) + 1);
    write_u16(rdram, frames_at, static_cast<u16>(frames));
    bool to_step_8 = false;
    if (frames >= check_period) {
        call(rdram, ctx, func_8012018C, {l, l, a});
        write_u16(rdram, frames_at, 0);
        // The call above repeats every period, but this part runs once per hold because checked is
        // set on entry. If the holder's stick is active, checked stays clear and the next period
        // tries again.
        if ((steps_of(rdram, l) & decided_or_special) == 0 && (steps_of(rdram, a) & checked) == 0) {
            set_steps(rdram, a, checked);
            if ((play_options(rdram) & 0x08) != 0 && (lbits & 0x80) != 0) {
                if (!option_or_low(rdram, a)) {
                    to_step_8 = true;
                } else if (both_flagged(rdram, a, l) && read_s16(rdram, a + actor::meter) < 91 && granted(p, 7)) {
                    set_steps(rdram, a, replied);
                    set_steps(rdram, l, replied);
                }
            }
        }
    }
    // buttons_b decides whether the pair is pushed; buttons_a is what gets passed on, and
    // func_80143000 takes the turn direction from it.
    if (!to_step_8 && (flags_of(rdram, a) & 0x0008) != 0 &&
        (read_u16(rdram, p.context + frame::buttons_b) & 0xC030) != 0 && (lbits & 0x200000) == 0) {
        call(rdram, ctx, func_80143000, {a, l, read_u16(rdram, p.context + frame::buttons_a)});
    }
    // keep_inside must stay near the front of this chain. It has to run on every frame unless
    // action bit 0x400000 is set, while the tests after it only decide the follow-up. followed_up
    // is itself an outcome, so this fires at most once.
    if ((lbits & 0x400000) == 0 && keep_inside(p) != 0 && (steps_of(rdram, l) & decided) == 0 &&
        (play_options(rdram) & 0x02) != 0 && (flags_of(rdram, a) & 0x0020) == 0 && (lbits & 0x100) != 0) {
        set_steps(rdram, l, followed_up);
        call(rdram, ctx, func_800F67DC, {a, 86});
        call(rdram, ctx, func_800F6964, {a});
        if (both_flagged(rdram, a, l)) {
            call(rdram, ctx, func_800EA658, {});
        }
    }
    // Read again here because the steps above may have added outcomes to the holder's word. Until
    // the holder sets closing, the held side stays in this sub-step.
    const u16 ls = steps_of(rdram, l);
    if ((ls & closing) == 0) {
        return;
    }
    if ((lbits & 0x80) != 0 && (ls & 0x000C) == 0 && both_flagged(rdram, a, l)) {
        call(rdram, ctx, func_800EA984, {});
    }
    if ((ls & counted_out) != 0 && option_or_low(rdram, a)) {
        or_byte(rdram, a + actor::contact_block_bits, 0x08);
    }
    // Each value is one above the holder's choice in func_801424F4, so the two closing animations
    // match. A holder word of 0x0028 (closing and replied) gives 4 there and 5 here. Change both
    // together.
    const u32 k = (ls & quick) != 0 ? 7 : ((ls & 0x0208) != 0 ? 5 : 3);
    p.plays(a, p.kind_animation(l, k), 0);
    p.go(2);
}

// Sub-step 2 of the held side: the closing animation's marks and the end.
void closing_out(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 a = p.a;
    const u32 l = p.b;
    const u32 lbits = action_bits(rdram, l);
    // With action bit 0x400000, the range test waits until the animation has passed its marked
    // frame; without it the test runs from the first closing frame.
    if ((lbits & 0x400000) == 0 ||
        read_s16(rdram, a + actor::animation_frame) > static_cast<s16>(read_u8(rdram, a + actor::anim_frame_mark_d))) {
        keep_inside(p);
    }
    if ((steps_of(rdram, a) & replied) != 0) {
        // Eight byte pairs belong to the holder's animation: a frame, then a code. A pair of 12
        // and 2 raises the flag when this actor's animation reaches frame 12; a frame of 0 is an
        // empty slot.
        const u32 e = call(rdram, ctx, func_8001108C,
                           {static_cast<u32>(static_cast<s32>(read_s16(rdram, l + actor::animation_id)))});
        const s16 frame_now = read_s16(rdram, a + actor::animation_frame);
        for (u32 n = 0; n < 8; n++) {
            const u8 f = read_u8(rdram, e + 2 * n);
            if (f != 0 && f == frame_now && read_u8(rdram, e + 2 * n + 1) == 2) {
                write_u16(rdram, a + actor::extra_flags,
                          static_cast<u16>(read_u16(rdram, a + actor::extra_flags) | 0x0020));
            }
        }
        // Fallback for an animation that ends with no pair matched: the flag is raised at the end,
        // unless bit 0x0001 or the flag itself is already there.
        if (ran_out(p) && (read_u16(rdram, a + actor::extra_flags) & 0x0021) == 0) {
            write_u16(rdram, a + actor::extra_flags,
                      static_cast<u16>(read_u16(rdram, a + actor::extra_flags) | 0x0020));
        }
    }
    // Frame 40 of the closing animation fills the meter to 100, which is above the limit of 90
    // that the ordinary reply accepts.
    if ((steps_of(rdram, l) & special_replied) != 0 && read_s16(rdram, a + actor::animation_frame) == 40) {
        write_u16(rdram, a + actor::meter, 100);
        const u32 i = static_cast<u32>(static_cast<s32>(read_s8(rdram, p.context + frame::actor_index)));
        call(rdram, ctx, func_80013CBC, {i});
        if ((read_u8(rdram, a + actor::contact_options) & 0x02) != 0) {
            call(rdram, ctx, func_8001424C, {i});
        }
    }
    if (!ran_out(p)) {
        return;
    }
    call(rdram, ctx, func_8013BF8C, {a});
    // Code 51 is used only if all four tests are clear. The released bit tested here was put in
    // this actor's word by the holder, so a deliberate release takes the other exit.
    if ((flags_of(rdram, a) & 0x0020) == 0 && (lbits & 0x04) == 0 && (steps_of(rdram, a) & released) == 0 &&
        (read_u16(rdram, a + actor::extra_flags) & 0x0001) == 0) {
        write_u16(rdram, a + actor::motion_flags, static_cast<u16>(read_u16(rdram, a + actor::motion_flags) | 0x0010));
        call(rdram, ctx, func_800F4F50, {a, 51});
    } else {
        call(rdram, ctx, func_800F76E8, {a});
    }
    // Skipped only when bit 0 is set and bit 1 clear: a low pair of 1 skips the call, while 0, 2
    // and 3 make it.
    if ((read_u16(rdram, a + actor::extra_flags) & 0x0003) != 1) {
        call(rdram, ctx, func_8012FB00, {l, l, a, 2});
    }
}

} // namespace

// The holder's side of a paired release.
void func_801424F4(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    const u32 l = p.b;
    switch (p.step()) {
    case 0: {
        or_byte(rdram, a + actor::contact_block_bits, 0x05);
        const u8 table = read_u8(rdram, a + actor::action_table);
        const u32 v = read_u8(
            rdram, ar::variant_at(static_cast<s8>(table), static_cast<u32>(read_s16(rdram, a + actor::action_slot))));
        // The action is taken before the animation and the action bits are read below. The table
        // byte is sign-extended, so 0xFF reaches the call as -1.
        call(rdram, ctx, func_800F653C,
             {a, static_cast<u32>(static_cast<s32>(static_cast<s8>(table))), ar::primary_slots + v});
        p.plays(a, p.kind_animation(a, 0), 1);
        if ((action_bits(rdram, a) & 0x08) != 0) {
            or_byte(rdram, a + actor::contact_block_bits, 0x20);
        }
        p.go(1);
        return;
    }
    case 1: {
        const u32 bits = action_bits(rdram, a);
        block_bits(p, 0x05, bits, 0x20);
        const bool stick = read_s16(rdram, p.context + frame::stick_active) != 0;
        // Unlike the outcome bits, which pile up, this one is rebuilt on every frame to follow the
        // stick. It holds back the held side's replies but is not an outcome, so it cannot end the
        // hold.
        write_u16(rdram, a + actor::pair_step_bits,
                  static_cast<u16>((steps_of(rdram, a) & ~stick_held) | (stick ? stick_held : 0)));
        if ((bits & 0x400000) == 0) {
            write_u32(rdram, a + actor::quarter_test_bits, keep_inside(p));
        }
        // The first outcome wins: once any is recorded, neither the button nor the call can add a
        // release. The call is made only when the button bit is clear.
        if ((steps_of(rdram, a) & decided) == 0 && ((read_u16(rdram, p.context + frame::buttons_b) & 0x10) != 0 ||
                                                    (call(rdram, ctx, func_800F7BD8, {}) & 0xFF) != 0)) {
            set_steps(rdram, a, released);
            set_steps(rdram, l, released);
        }
        // A reply overrides quick. Left in place, quick would win the choice of closing animation
        // on both sides, giving 6 and 7 instead of 4 and 5.
        if ((steps_of(rdram, a) & replied) != 0) {
            write_u16(rdram, a + actor::pair_step_bits, static_cast<u16>(steps_of(rdram, a) & ~quick));
        }
        // The word read has pair_step_bits in its upper half, so the mask covers quick (0x0010)
        // and replied (0x0008). The test holds for quick without replied, and lets the close start
        // before the animation runs out.
        const bool early = (read_u32(rdram, a + actor::pair_step_bits) & 0x180000) == 0x100000;
        if (!(ran_out(p) || early) || (steps_of(rdram, a) & decided) == 0) {
            return;
        }
        // This bit releases the held side from its sub-step 1, so the outcome must already be
        // settled when it is set.
        set_steps(rdram, a, closing);
        const u16 s = steps_of(rdram, a);
        const u32 k = (s & quick) != 0 ? 6 : ((s & 0x0208) != 0 ? 4 : 2);
        // In state 71 the closing ids are counted from the animation now playing: an id of 500
        // with k = 2 gives 502. Otherwise k picks an entry of the action's own kind.
        const s32 id = read_s16(rdram, a + actor::state_id) == 71
                           ? read_s16(rdram, a + actor::animation_id) + static_cast<s32>(k)
                           : p.kind_animation(a, k);
        p.plays(a, id, 0);
        p.go(2);
        return;
    }
    case 2: {
        const u32 bits = action_bits(rdram, a);
        if ((bits & 0x400000) == 0 || read_s16(rdram, a + actor::animation_frame) >
                                          static_cast<s16>(read_u8(rdram, a + actor::anim_frame_mark_d))) {
            keep_inside(p);
        }
        if (!ran_out(p)) {
            return;
        }
        call(rdram, ctx, func_8013BF8C, {a});
        call(rdram, ctx, func_800F511C, {a});
        // Compared as signed, so a negative result also counts as below 49.
        if (static_cast<s32>(call(rdram, ctx, func_8012A71C, {a})) < 49) {
            call(rdram, ctx, func_8012A9F4, {a, 3});
        }
        if ((bits & 0x02) == 0 && (steps_of(rdram, a) & quick) == 0) {
            call(rdram, ctx, func_800F4F50, {a, 51});
        } else {
            call(rdram, ctx, func_800F76E8, {a});
        }
        return;
    }
    default: return;
    }
}

// The held side of a paired release.
void func_80142814(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    const u32 l = p.b;
    switch (p.step()) {
    case 0: {
        const u32 lbits = action_bits(rdram, l);
        block_bits(p, 0x06, lbits, 0x26);
        // Entry 1 of the holder's kind goes with entry 0, which the holder plays in its own
        // sub-step 0.
        p.plays(a, p.kind_animation(l, 1), 1);
        // The counter lives outside the actor record, so it has to be cleared here or the last
        // hold's frames would shorten the first check period.
        write_u16(rdram, pair_check_frames + 2 * read_u8(rdram, p.context + frame::actor_index), 0);
        write_u16(rdram, a + actor::recovery_count, static_cast<u16>(call(rdram, ctx, func_8012062C, {a, l, 3})));
        call(rdram, ctx, func_8013EE44, {a, 0, 0});
        if ((lbits & 0x80) != 0 && option_or_low(rdram, a) && both_flagged(rdram, a, l)) {
            call(rdram, ctx, func_800EA5A8, {4});
        }
        p.go(1);
        return;
    }
    case 1: counting(p); return;
    case 2: closing_out(p); return;
    default: return;
    }
}

// Pushes actor a0 and partner a1 toward the centre along a0's axis and,
// with a turn button of a2, turns the pair about the partner.
void func_80143000(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 l = reg_u32(ctx, a1);
    const u16 m = reg_u16(ctx, a2);
    const float x = read_f32(rdram, a + actor::position_x);
    const float z = read_f32(rdram, a + actor::position_z);
    const float ax = x < 0.0f ? -x : x;
    const float az = z < 0.0f ? -z : z;
    // The axis on which a0 is farther from zero wins, with a tie going to x. Position (-100, 40)
    // gives 3, and the vector built below is then (-2.5, 0, 0), with the same sign as that
    // coordinate.
    const u32 c = ax >= az ? (x < 0.0f ? 3 : 1) : (z < 0.0f ? 2 : 0);
    const Frame local(ctx, 3 * geo::offset_record_size);
    const u32 v = local.address(0);
    write_f32(rdram, v + 0, 0.0f);
    write_f32(rdram, v + 4, 0.0f);
    write_f32(rdram, v + 8, 0.0f);
    switch (c) {
    case 0: write_f32(rdram, v + 8, 2.5f); break;
    case 1: write_f32(rdram, v + 0, 2.5f); break;
    case 2: write_f32(rdram, v + 8, -2.5f); break;
    default: write_f32(rdram, v + 0, -2.5f); break;
    }
    // Both actors get the same vector, chosen from a0's position alone, so the push is meant for
    // the pair as a unit.
    call(rdram, ctx, func_8013D9B0, {a, v});
    call(rdram, ctx, func_8013D9B0, {l, v});
    s32 r = 0;
    // Bit 0x200 wins if both are down. With neither, the call ends after the push. A half turn is
    // 2048, so 11 is about one degree per call.
    if ((m & 0x200) != 0) {
        r = -11;
    } else if ((m & 0x100) != 0) {
        r = 11;
    } else {
        return;
    }
    // Both facings take the same turn as the offset below, which keeps the actors' facings in step
    // with each other and with the line between them.
    for (const u32 who : {a, l}) {
        write_u32(rdram, who + actor::facing,
                  call(rdram, ctx, func_80139EB0, {read_u32(rdram, who + actor::facing), static_cast<u32>(r)}));
    }
    const u32 record = local.address(geo::offset_record_size);
    const u32 point = local.address(2 * geo::offset_record_size);
    // Must follow the push, so that the offset from the partner to a0 is measured at the new
    // positions. The partner is the pivot and stays put; a0 is placed at the turned offset.
    call(rdram, ctx, func_8013A43C, {l + actor::position, a + actor::position, game::guest_calls::bits(0.0f), record});
    write_u32(rdram, v + 0, read_u32(rdram, record + geo::offset_dx));
    write_u32(rdram, v + 8, read_u32(rdram, record + geo::offset_dz));
    call(rdram, ctx, func_8013A758, {l + actor::position, v, static_cast<u32>(r), point});
    // Only x and z are written back, so a0's height is untouched by the turn.
    write_u32(rdram, a + actor::position_x, read_u32(rdram, point + 0));
    write_u32(rdram, a + actor::position_z, read_u32(rdram, point + 8));
}
