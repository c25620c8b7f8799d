// The single-contact strikes: each sets its action
// up, hands the first actor it reaches to the contact reaction (or, for the
// pass strike, marks the actor reached), and keeps the actors apart until
// the animation hands over.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include "../single_contact_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::single_contact;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace codes = game::direction_codes;
namespace geo = game::plane_geometry;

namespace {

constexpr u8 small_object = 0x02; // stance_flags
constexpr u8 own_block = 0x01;    // contact_block_bits
constexpr u16 pass_cue = 0x0010;  // pair_step_bits
constexpr u16 pass_cue_held = 0x0004;
constexpr u16 partner_raised = 0x0080; // state_flags of the linked actor
constexpr u16 turned_strike = 0x0001;  // state_marks
constexpr u8 second_input = 0x20;      // input_match_bits
constexpr u16 strike_feedback = 0x0002;
constexpr u16 sweep_feedback = 0x0004;
// The angles compared here wrap at a half turn of 2048 units, so 1820 is about 160 degrees and 114
// about 10. The third limit, 1934, is 2048 - 114: the same narrow margin measured from directly
// behind.
constexpr s32 side_limit = 1820;
constexpr s32 straight_limit = 114;
constexpr s32 diagonal_limit = 1934;
constexpr s16 standing_state = 1;
constexpr s32 end_animation = 6482;
constexpr u32 hold_mode = 14;

// assumed: outside states 45 to 47 the grab strike has no animation, slot
// or contact flags of its own and does nothing.
constexpr s16 first_grab_state = 45;
constexpr s16 last_grab_state = 47;

GUEST_INLINE void action_slot(u8* rdram, guest_context* ctx, u32 x, u32 slot) {
    call(rdram, ctx, func_800F6744, {x, slot});
}
// Shared by the contact step and the step after it, so the overlap push goes on once the contact
// search has stopped.
GUEST_INLINE void firm_closing(u8* rdram, guest_context* ctx, u32 context, u32 x) {
    overlap(rdram, ctx, x, push_light);
    closing(rdram, ctx, context, x, 0);
}
GUEST_INLINE s32 magnitude(s32 v) {
    return v < 0 ? -v : v;
}

// The closing of the sweep strike: walls, then the control code, whose
// application ends the strike's feedback.
void sweep_closing(u8* rdram, guest_context* ctx, u32 context, u32 x) {
    walls(rdram, ctx, x, push_firm, 0, 2);
    // The feedback bit stays set for as long as the control code returns zero. The write then
    // clears only 0x0002 and keeps the other feedback bits.
    if (call(rdram, ctx, func_8013B5B0, {context, 0}) != 0) {
        write_u16(rdram, x + actor::feedback_bits,
                  static_cast<u16>(read_u16(rdram, x + actor::feedback_bits) & ~strike_feedback));
    }
}

// The animation of the turning strike by the way the linked actor stands.
struct Choice {
    s32 animation;
    u32 slot;
};
// Besides choosing, this sets turned_strike in state_marks when the linked actor is not raised,
// and step 1 of func_801326A4 reads that mark to pick its contact numbers. The raised path leaves
// the mark as it finds it.
Choice turning_choice(u8* rdram, guest_context* ctx, u32 context, u32 x, u32 l) {
    const s32 q = read_s16(rdram, x + actor::direction_quarter);
    if ((read_u16(rdram, l + actor::state_flags) & partner_raised) == 0) {
        write_u16(rdram, x + actor::state_marks,
                  static_cast<u16>(read_u16(rdram, x + actor::state_marks) | turned_strike));
        const s32 d = static_cast<s32>(call(rdram, ctx, func_80139F9C,
                                            {read_u32(rdram, codes::quarter_angles_a + static_cast<u32>(4 * q)),
                                             read_u32(rdram, context + frame::linked_angle)}));
        // The limit itself still counts as a side. A difference of -300 gives 6530 with slot 77,
        // 300 gives 6532 with slot 79, and 1900 gives 6531 with slot 78.
        if (magnitude(d) <= side_limit) {
            return d < 0 ? Choice{6530, 77} : Choice{6532, 79};
        }
        return {6531, 78};
    }
    // The routines called below take guest addresses, so both points and the offset record need
    // guest memory, 16 bytes each. Both points must be filled before func_8013A1A8 measures from
    // one to the other.
    const Frame points(ctx, 3 * 16);
    const u32 p = points.address(0);
    const u32 q_point = points.address(16);
    const u32 record = points.address(32);
    call(rdram, ctx, func_800F9BA8, {x, static_cast<u32>(q), 1, p});
    call(rdram, ctx, func_800F9BA8, {l, static_cast<u32>(q), 1, q_point});
    call(rdram, ctx, func_8013A1A8, {p, q_point, record});
    const s32 d = read_s32(rdram, record + geo::offset_angle);
    const s32 o = static_cast<s32>(call(rdram, ctx, func_80139F50, {static_cast<u32>(d)}));
    // The eighth of the offset angle numbers the animations from 6513. The two corrections below
    // narrow the straight-ahead and straight-behind cases and send the rest to a neighbouring
    // eighth.
    s32 a = 6513 + o;
    // Eighth 0 keeps 6513 only within 114 units. An angle of 200 moves to 6514, the animation of
    // eighth 1, and -200 moves to 6520, that of eighth 7.
    if (o == 0 && magnitude(d) >= straight_limit) {
        a = d <= 0 ? 6520 : 6514;
    }
    // 6517 is eighth 4, kept only from 1934 units upward. An angle of 1900 becomes 6516 and -1900
    // becomes 6518.
    if (a == 6517 && magnitude(d) < diagonal_limit) {
        a = d <= 0 ? 6518 : 6516;
    }
    // Slots run parallel to the animations, so this must follow the corrections: 6513 gives slot
    // 65 and 6520 gives slot 72.
    return {a, static_cast<u32>(a - 6448)};
}

} // namespace

// The strike in the hand: 6252, or 6256 with a small object held.
void func_80131A54(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    switch (sub_step(rdram, x)) {
    case 0: {
        // The masked value is 0 or 2, not 0 or 1, which is why doubling it below reaches 6252 + 4
        // = 6256.
        const u32 v = read_u8(rdram, x + actor::stance_flags) & small_object;
        animate(rdram, ctx, x, static_cast<s32>(6252 + 2 * v), 1);
        action_slot(rdram, ctx, x, v == 0 ? 41 : 42);
        call(rdram, ctx, func_800F67DC, {x, 74});
        advance(rdram, x);
        // Falling through lets the strike look for a contact in the same call that set it up.
        [[fallthrough]];
    }
    case 1:
        contact(rdram, ctx, context, x, 3, 0x400, false);
        firm_closing(rdram, ctx, context, x);
        return;
    // Step 2 leaves out the contact call, so the rest of the animation cannot start another
    // reaction.
    case 2: firm_closing(rdram, ctx, context, x); return;
    default: return;
    }
}

// The pass: the actor reached is cued (or its partner is), and no reaction runs.
void func_80131C40(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    switch (sub_step(rdram, x)) {
    case 0:
        call(rdram, ctx, func_8014BC98, {x});
        set_up(rdram, ctx, x, read_s16(rdram, x + actor::state_id) == 42 ? 223 : 222, 3, 0);
        return;
    case 1: {
        clear_replay_bit(rdram, context);
        // The result is narrowed to a signed byte so that 0xFF reads as -1, meaning nobody was
        // reached. Otherwise it is the index of the actor reached.
        const auto c = static_cast<s8>(call(rdram, ctx, func_8012D8E0, {x, 20}));
        if (c != -1) {
            const u32 t = actor::linked(c);
            call(rdram, ctx, func_800F6964, {x});
            // The cue is ORed in, so pair-step bits already set on that actor survive.
            const auto cue = [&](u32 y, u16 bits) {
                write_u16(rdram, y + actor::pair_step_bits,
                          static_cast<u16>(read_u16(rdram, y + actor::pair_step_bits) | bits));
            };
            // An actor with its own block bit is cued itself. In state 140 it gets 0x0004 and also
            // learns the passing actor's index through leader_index; in other states it gets
            // 0x0010.
            if ((read_u8(rdram, t + actor::contact_block_bits) & own_block) != 0) {
                if (read_s16(rdram, t + actor::state_id) == 140) {
                    cue(t, pass_cue_held);
                    write_u8(rdram, t + actor::leader_index, read_u8(rdram, x + actor::index));
                } else {
                    cue(t, pass_cue);
                }
            } else {
                // Without the block bit, the cue goes to the actor linked to the one reached, not
                // to the one reached.
                cue(actor::linked(read_s8(rdram, t + actor::linked_index)), pass_cue);
            }
            // Moving to step 2 ends the search, so a pass cues one actor at most. The closing
            // below still runs in this same call.
            write_u8(rdram, x + actor::contact_count, 0);
            advance(rdram, x);
        }
        closing(rdram, ctx, context, x, 0);
        return;
    }
    case 2: closing(rdram, ctx, context, x, 0); return;
    default: return;
    }
}

// The low strike: slot 176, or 177 on the second button.
void func_80131F10(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    switch (sub_step(rdram, x)) {
    case 0:
        // The button is read only here, at set-up, so pressing it later does not change the slot
        // of a strike already under way.
        set_up(rdram, ctx, x, 176 + ((read_u8(rdram, x + actor::input_match_bits) & second_input) != 0 ? 1 : 0), 3, 0);
        [[fallthrough]];
    case 1:
        contact(rdram, ctx, context, x, 21, 0x1000, true);
        firm_closing(rdram, ctx, context, x);
        return;
    case 2: firm_closing(rdram, ctx, context, x); return;
    default: return;
    }
}

// The high strike: slot 178, or 179 on the second button.
void func_80132128(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    switch (sub_step(rdram, x)) {
    case 0:
        // Built like the low strike, with its own slot pair, contact number 22 and flag 0x2000.
        set_up(rdram, ctx, x, 178 + ((read_u8(rdram, x + actor::input_match_bits) & second_input) != 0 ? 1 : 0), 3, 0);
        [[fallthrough]];
    case 1:
        contact(rdram, ctx, context, x, 22, 0x2000, true);
        firm_closing(rdram, ctx, context, x);
        return;
    case 2: firm_closing(rdram, ctx, context, x); return;
    default: return;
    }
}

// The grab strikes of states 45, 46 and 47.
void func_80132340(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    const s16 state = read_s16(rdram, x + actor::state_id);
    // This check must come before k is formed: k is unsigned, so a state below 45 would wrap to a
    // huge offset and shift count.
    if (state < first_grab_state || state > last_grab_state) {
        return;
    }
    // k ties the state to its three values. State 47 gives k = 2, hence animation 6592, slot 84
    // and contact flag 0x400000 << 2 = 0x1000000.
    const u32 k = static_cast<u32>(state - first_grab_state);
    switch (sub_step(rdram, x)) {
    case 0:
        clear_replay_bit(rdram, context);
        animate(rdram, ctx, x, static_cast<s32>(6590 + k), 3);
        action_slot(rdram, ctx, x, 82 + k);
        advance(rdram, x);
        return;
    case 1:
        contact(rdram, ctx, context, x, 27, 0x400000u << k, false);
        simple_closing(rdram, ctx, context, x, 2);
        return;
    case 2: simple_closing(rdram, ctx, context, x, 2); return;
    default: return;
    }
}

// The sweep strike.
void func_80132558(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    switch (sub_step(rdram, x)) {
    case 0:
        clear_replay_bit(rdram, context);
        animate(rdram, ctx, x, 6527, 3);
        action_slot(rdram, ctx, x, 74);
        advance(rdram, x);
        // Set-up returns here, so the contact search starts on the next call, unlike in the hand,
        // low and high strikes.
        return;
    case 1:
        contact(rdram, ctx, context, x, 23, 0x80000, false);
        sweep_closing(rdram, ctx, context, x);
        return;
    case 2: sweep_closing(rdram, ctx, context, x); return;
    default: return;
    }
}

// The turning strike: its animation by the side the linked actor stands on,
// and the state ends on the animation's second-last frame.
void func_801326A4(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    switch (sub_step(rdram, x)) {
    case 0: {
        // The choice has to be made in step 0, because it also records the mark that step 1
        // depends on.
        const Choice c = turning_choice(rdram, ctx, context, x, linked_of(rdram, context));
        action_slot(rdram, ctx, x, c.slot);
        clear_replay_bit(rdram, context);
        animate(rdram, ctx, x, c.animation, hold_mode);
        advance(rdram, x);
        return;
    }
    case 1: {
        // The mark separates the two forms: 24 with 0x100000 when the linked actor was not raised
        // at the start, 25 with 0x200000 when it was.
        const bool turned = (read_u16(rdram, x + actor::state_marks) & turned_strike) != 0;
        contact(rdram, ctx, context, x, turned ? 24 : 25, turned ? 0x100000 : 0x200000, false);
        [[fallthrough]];
    }
    case 2:
        // The test is for exactly 1, so it has to run on each call. That is why step 1 falls into
        // it: a strike that never reaches anyone still ends here.
        if (read_s16(rdram, x + actor::animation_frames_left) == 1) {
            write_u16(rdram, x + actor::feedback_bits,
                      static_cast<u16>(read_u16(rdram, x + actor::feedback_bits) & ~sweep_feedback));
            animate(rdram, ctx, x, end_animation, hold_mode);
            call(rdram, ctx, func_800F4F50, {x, static_cast<u32>(standing_state)});
        }
        return;
    default: return;
    }
}
