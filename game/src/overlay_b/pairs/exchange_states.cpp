// The state bodies of the repeated action exchange: the leading side picks
// each action by a button and the pad or by the stick, counts the actions
// and the directions used and may end with a finisher; the answering side
// follows the leader's animations and fights back with pad presses and
// chances. Both react when the other side breaks free.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../overlay_terms.hpp"
#include "../pair_body_steps.hpp"
#include "zarn/guest.hpp"

#include <bit>

using namespace guest;
using namespace game::pair_body;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
using game::overlay_terms::or_byte;
using game::overlay_terms::play_options;

namespace {

constexpr u32 fight_back_chances = 0x8014D944u; // s16 by counter 0..4
constexpr u32 fight_back_scale = 0x80150988u;   // f64 D1
constexpr u32 fight_back_weight = 0x80150990u;  // f64 D2

// Cue flags (+0x420).
constexpr u16 cue_started = 0x001;
constexpr u16 cue_broke = 0x002;
constexpr u16 cue_chosen = 0x004;
constexpr u16 cue_release = 0x010;
constexpr u16 cue_answered = 0x020;
constexpr u16 cue_fought = 0x040;
constexpr u16 cue_tenth = 0x080;
constexpr u16 cue_contact = 0x100;
constexpr u16 cue_by_stick = 0x200;
constexpr u16 cue_finisher = 0x400;
constexpr u16 cue_stick_moved = 0x800;
// The settings word's bits.
constexpr u32 breaks_allowed = 0x02;
constexpr u32 finishers_allowed = 0x10;
constexpr u32 finisher_for_all = 0x100;
constexpr u8 rule_actor = 0x08;

// At each ending the two sides hand in different codes. The leader's 0 goes with the partner's
// 512, its 512 after a fought answer with 0, and in the ending chosen with A one side passes 512
// and the other 9216. Changing one side means changing the other.
constexpr u32 code_leave = 0;
constexpr u32 code_answered = 512;
constexpr u32 code_broken = 9216;

GUEST_INLINE s32 after_partner(const u8* rdram, u32 l) {
    // Paired animations have neighbouring ids, the leader's first: 6388 goes with 6389, 6400 with
    // 6401. The id is read at the moment of the call, so the leader must have started its own
    // animation by then.
    return read_s16(rdram, l + actor::animation_id) + 1;
}
GUEST_INLINE bool mirrored(const u8* rdram, u32 x) {
    // The leader passes p.l and the answering side p.a, so both look at the answering actor's bit
    // and choose from the same set of animations.
    return (read_u16(rdram, x + actor::motion_flags) & 0x0001) != 0;
}
GUEST_INLINE u32 control_code(u8* rdram, guest_context* ctx, u32 context, u32 code) {
    return call(rdram, ctx, func_8013B5B0, {context, code});
}
GUEST_INLINE bool rule_pair(const u8* rdram, u32 a, u32 l) {
    return (read_u8(rdram, a + actor::actor_flags) & rule_actor) != 0 &&
           (read_u8(rdram, l + actor::actor_flags) & rule_actor) != 0;
}

// The leading side's sub-step 2: the timer, a break-free, R, the action input.
void lead_choose(u8* rdram, guest_context* ctx, const Pair& p) {
    // Raised before any return, so that later passes through sub-step 1 start their animation with
    // 6 instead of 1 as the last argument.
    set_cues(rdram, p.a, cue_started);
    // A non-zero result means the call has already started an animation and set the sub-step, so
    // the caller must return without touching either. The same holds at the other places that test
    // it.
    if (call(rdram, ctx, func_80109DD0, {p.context}) != 0) {
        return;
    }
    const auto timer = static_cast<s16>(half(rdram, p.a + actor::move_frames) - 1);
    set_half(rdram, p.a + actor::move_frames, timer);
    // Sub-step 1 stores 60 or 90, and the count must go below zero, so time runs out on the 61st
    // or 91st count.
    if (timer < 0) {
        set_sub_step(rdram, p.a, 7);
        // 0x2C holds cue_chosen, cue_answered and the A mark. Running out of time thus looks like
        // a choice made with A that the partner has already answered, and the ending goes the
        // partner's way.
        set_cues(rdram, p.a, 0x2C);
        return;
    }
    // The partner gathers these bits on every one of its calls, and only sub-step 0 of the leader
    // clears them. A bit gathered during an earlier action therefore still counts here.
    if (read_u32(rdram, p.l + actor::quarter_test_bits) != 0 && (play_options(rdram) & breaks_allowed) != 0 &&
        (read_u16(rdram, p.l + actor::state_flags) & 0x0008) != 0) {
        set_cues(rdram, p.a, cue_broke);
        call(rdram, ctx, func_800F67DC, {p.l, 86});
        call(rdram, ctx, func_800F6964, {p.l});
        if (rule_pair(rdram, p.a, p.l)) {
            call(rdram, ctx, func_800EA658);
        }
    }
    const bool b = mirrored(rdram, p.l);
    if ((half(rdram, p.context + frame::buttons_b) & 0x0010) != 0 || cue(rdram, p.a, cue_broke)) {
        set_cues(rdram, p.a, cue_broke);
        play(rdram, ctx, p.a, b ? 6423 : 6388, 6);
        set_sub_step(rdram, p.a, 3);
        return;
    }
    // May raise cue_chosen in this very call. If lead_act already took a press late in the
    // previous action, the cue is still up and the call changes nothing.
    call(rdram, ctx, func_80109D54, {p.context});
    if (cue(rdram, p.a, cue_chosen)) {
        if (cue(rdram, p.a, game::pad_c_up)) {
            set_sub_step(rdram, p.a, 7);
            return;
        }
        const s32 d = read_u8(rdram, p.a + actor::byte_61);
        // byte_61 is the direction plus one, and ids go in steps of two to leave room for the
        // partner's. With a value of 2 that is 6394 and slot 47, or 6429 and slot 56 when
        // mirrored.
        play(rdram, ctx, p.a, (b ? 6425 : 6390) + 2 * d, 6);
        call(rdram, ctx, func_800F6744, {p.a, static_cast<u32>(d + (b ? 54 : 45))});
        set_sub_step(rdram, p.a, 4);
        return;
    }
    if (half(rdram, p.context + frame::stick_active) == 0) {
        return;
    }
    set_cues(rdram, p.a, cue_by_stick);
    // func_8013A000 takes x and y as floats in f12 and f14, so both registers are loaded just
    // before the call.
    set_f32(ctx, 12, static_cast<float>(half(rdram, p.context + frame::stick_x)));
    set_f32(ctx, 14, static_cast<float>(half(rdram, p.context + frame::stick_y)));
    const u32 angle = call(rdram, ctx, func_8013A000);
    const auto d = static_cast<s32>(call(rdram, ctx, func_80139F38, {angle}));
    // These ids are consecutive, one per direction, so the partner cannot use the next id. It
    // plays the fixed 6414 or 6443 instead.
    play(rdram, ctx, p.a, (b ? 6439 : 6410) + d, 6);
    write_u8(rdram, p.a + actor::byte_61, static_cast<u8>(d + 1));
    call(rdram, ctx, func_800F6744, {p.a, 53});
    set_sub_step(rdram, p.a, 4);
}

// The leading side's sub-step 4: the action plays out, then the next.
void lead_act(u8* rdram, guest_context* ctx, const Pair& p) {
    if (call(rdram, ctx, func_80109DD0, {p.context}) != 0) {
        return;
    }
    const s16 frame_now = half(rdram, p.a + actor::animation_frame);
    // The contact cue stays up while the animation is on the marked frame and is cleared on any
    // other. That is the window in which answer_fight accepts a reply.
    if (frame_now == read_u8(rdram, p.a + actor::anim_frame_mark_a)) {
        set_cues(rdram, p.a, cue_contact);
    } else {
        clear_cues(rdram, p.a, cue_contact);
    }
    // Past the second mark a press is taken ahead of time. It stays in cue_chosen, so the next
    // sub-step 2 acts on it at once.
    if (frame_now > read_u8(rdram, p.a + actor::anim_frame_mark_b)) {
        call(rdram, ctx, func_80109D54, {p.context});
    }
    if (frames_left(rdram, p.a) != 1) {
        return;
    }
    call(rdram, ctx, func_8012018C, {p.a, p.a, p.l});
    const bool b = mirrored(rdram, p.l);
    if (cue(rdram, p.a, cue_answered | cue_fought)) {
        clear_cues(rdram, p.a, cue_by_stick);
        s32 id = b ? 6433 : 6400;
        s32 slot = b ? 59 : 50;
        if (cue(rdram, p.a, cue_fought)) {
            // A fought answer uses the next pair of animations and the next slot: 6402 and 51, or
            // 6435 and 60 when mirrored. The cue is copied to the partner because its sub-step 4
            // tests its own word.
            id += 2;
            slot += 1;
            set_cues(rdram, p.l, cue_fought);
        }
        play(rdram, ctx, p.a, id, 6);
        call(rdram, ctx, func_800F6744, {p.a, static_cast<u32>(slot)});
        // assumed: the strike count cleared here is the action count.
        set_half(rdram, p.a + actor::half_72, 0);
        set_half(rdram, p.a + actor::half_48, 0);
        set_sub_step(rdram, p.a, 5);
        return;
    }
    // Stick actions return here, before the counters, so they add nothing to the action count, the
    // direction set or the run towards ten.
    if (cue(rdram, p.a, cue_by_stick)) {
        clear_cues(rdram, p.a, cue_by_stick | cue_answered | cue_fought);
        set_sub_step(rdram, p.a, 1);
        return;
    }
    set_half(rdram, p.a + actor::step_frames, half(rdram, p.a + actor::step_frames) + 1);
    // Each direction is one bit, so repeats do not add up: byte_61 values 1, 2, 2 and 3 give 0x0E,
    // three directions, and the finisher needs four.
    const auto set =
        static_cast<u16>(read_u16(rdram, p.a + actor::half_48) | (1u << read_u8(rdram, p.a + actor::byte_61)));
    write_u16(rdram, p.a + actor::half_48, set);
    const u32 s = play_options(rdram);
    // chance is reached only after the first two tests pass, and before the settings and actor
    // tests. Moving it would change how often it is called.
    if (std::popcount(set) >= 4 && read_u8(rdram, p.l + actor::attributes) < 6 && chance(rdram, ctx, 500) &&
        (s & finishers_allowed) != 0 && rule_pair(rdram, p.a, p.l) &&
        ((s & finisher_for_all) != 0 || (read_u16(rdram, p.a + actor::state_flags) & 0x0008) != 0)) {
        set_cues(rdram, p.a, cue_finisher);
        play(rdram, ctx, p.a, b ? 6437 : 6406, 6);
        set_sub_step(rdram, p.a, 9);
        return;
    }
    const auto count = static_cast<s16>(half(rdram, p.a + actor::half_72) + 1);
    set_half(rdram, p.a + actor::half_72, count);
    // half_72 counts actions since the last answered one. Once the partner is mirrored, the count
    // can go past ten without taking this branch.
    if (count >= 10 && !b) {
        set_cues(rdram, p.a, cue_tenth);
        play(rdram, ctx, p.a, 6404, 6);
        set_half(rdram, p.a + actor::half_48, 0);
        set_sub_step(rdram, p.a, 6);
    } else {
        set_sub_step(rdram, p.a, 1);
    }
}

// The answering side's sub-step 1: the leader's choice.
void answer_choice(u8* rdram, guest_context* ctx, const Pair& p) {
    if (call(rdram, ctx, func_80109DD0, {p.context}) != 0) {
        return;
    }
    if (cue(rdram, p.l, cue_broke)) {
        play(rdram, ctx, p.a, after_partner(rdram, p.l), 6);
        set_sub_step(rdram, p.a, 2);
    } else if (cue(rdram, p.l, cue_chosen)) {
        const bool by_a = cue(rdram, p.l, game::pad_c_up);
        // Uses up the leader's choice, so that it is not acted on again in the next round. The A
        // mark is a separate bit and was read just before.
        clear_cues(rdram, p.l, cue_broke | cue_chosen);
        if (by_a) {
            const u32 n = call(rdram, ctx, func_80109EA8, {p.context});
            // cue_answered may already be up from the leader's timer, in which case the result of
            // the call does not matter. The leader uses 252 or 254 when it wins, this side 253 or
            // 255.
            if (n != 0 || cue(rdram, p.l, cue_answered)) {
                set_cues(rdram, p.l, cue_answered);
                const u32 i = static_cast<u32>(static_cast<s32>(read_s8(rdram, p.a + actor::index)));
                call(rdram, ctx, func_800F653C, {p.a, i, 253u + 2u * (mirrored(rdram, p.a) ? 1u : 0u)});
            }
            set_sub_step(rdram, p.a, 6);
        } else {
            play(rdram, ctx, p.a, after_partner(rdram, p.l), 6);
            set_sub_step(rdram, p.a, 3);
        }
    } else if (cue(rdram, p.l, cue_by_stick)) {
        play(rdram, ctx, p.a, mirrored(rdram, p.a) ? 6443 : 6414, 6);
        // Clearing the cue and storing the stick here makes answer_fight look for a change from
        // this moment on, not for a stick that was already held.
        clear_cues(rdram, p.l, cue_stick_moved);
        set_sub_step(rdram, p.a, 3);
        set_half(rdram, p.a + actor::half_48, half(rdram, p.context + frame::stick_active));
    }
}

// The answering side's sub-step 3: the fight back while the action plays.
void answer_fight(u8* rdram, guest_context* ctx, const Pair& p) {
    if (call(rdram, ctx, func_80109DD0, {p.context}) != 0) {
        return;
    }
    // The answering side keeps its stick latch where the leader keeps its
    // direction set.
    const s16 stick = half(rdram, p.context + frame::stick_active);
    // The change is noted before contact is tested, so a stick moved on the contact frame itself
    // still counts. The cue lasts until the next stick action starts.
    if (half(rdram, p.a + actor::half_48) != stick) {
        set_cues(rdram, p.l, cue_stick_moved);
    }
    set_half(rdram, p.a + actor::half_48, stick);
    if (cue(rdram, p.l, cue_contact)) {
        if (cue(rdram, p.l, cue_by_stick)) {
            if (cue(rdram, p.l, cue_stick_moved)) {
                set_cues(rdram, p.l, cue_answered | cue_fought);
            }
        } else if (call(rdram, ctx, func_80109EA8, {p.context}) != 0) {
            set_cues(rdram, p.l, cue_answered);
            // Counts the answers given. func_80109EA8 has already used the old value, so the first
            // answer is judged with a count of 0.
            set_half(rdram, p.a + actor::glide_frames, half(rdram, p.a + actor::glide_frames) + 1);
        }
    }
    if (frames_left(rdram, p.a) != 1) {
        return;
    }
    // 0x4E0 covers answered, fought, tenth and finisher, the cases in which the leader has started
    // a further animation. Without them both sides begin the next round.
    if (cue(rdram, p.l, 0x4E0)) {
        play(rdram, ctx, p.a, after_partner(rdram, p.l), 6);
        set_sub_step(rdram, p.a,
                     cue(rdram, p.l, cue_tenth)      ? 5
                     : cue(rdram, p.l, cue_finisher) ? 8
                                                     : sub_step(rdram, p.a) + 1);
    } else {
        set_sub_step(rdram, p.a, 0);
    }
}

} // namespace

// The leading side of the exchange.
void func_80109254(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    call(rdram, ctx, func_80139390, {p.a, p.l, 0, 0});
    switch (sub_step(rdram, p.a)) {
    case 0:
        set_half(rdram, p.a + actor::step_frames, 0);
        set_half(rdram, p.a + actor::half_72, 0);
        set_half(rdram, p.a + actor::half_48, 0);
        // The leader also resets the partner's answer count and gathered bits. Later rounds go
        // back to sub-step 1, so these totals run through the whole exchange.
        set_half(rdram, p.l + actor::glide_frames, 0);
        write_u32(rdram, p.l + actor::quarter_test_bits, 0);
        set_sub_step(rdram, p.a, 1);
        [[fallthrough]];
    case 1:
        or_byte(rdram, p.a + actor::contact_block_bits, 0x01);
        play(rdram, ctx, p.a, mirrored(rdram, p.l) ? 6421 : 6386, cue(rdram, p.a, cue_started) ? 6 : 1);
        set_half(rdram, p.a + actor::move_frames, (read_u8(rdram, p.a + actor::meter_flags) & 0x0C) != 0 ? 90 : 60);
        set_sub_step(rdram, p.a, 2);
        break;
    case 2: lead_choose(rdram, ctx, p); break;
    case 3:
    case 9: control_code(rdram, ctx, p.context, code_leave); break;
    case 4: lead_act(rdram, ctx, p); break;
    case 5:
        // After a fought answer the release test is skipped altogether, so the ending below cannot
        // be diverted by it.
        if (!cue(rdram, p.a, cue_fought) && call(rdram, ctx, func_80109DD0, {p.context}) != 0) {
            break;
        }
        if (frames_left(rdram, p.a) == 1) {
            call(rdram, ctx, func_8012018C, {p.a, p.l, p.a});
            if (cue(rdram, p.a, cue_fought)) {
                control_code(rdram, ctx, p.context, code_answered);
            } else {
                clear_cues(rdram, p.a, cue_answered | cue_fought);
                set_sub_step(rdram, p.a, 1);
            }
        }
        break;
    case 6:
        or_byte(rdram, p.a + actor::contact_block_bits, 0x01);
        if (frames_left(rdram, p.a) <= 0) {
            clear_cues(rdram, p.a, cue_tenth);
            call(rdram, ctx, func_8013BF8C, {p.a});
            play(rdram, ctx, p.a, 6421, 1);
            call(rdram, ctx, func_800F6744, {p.a, 52});
            call(rdram, ctx, func_8012018C, {p.a, p.a, p.l});
            set_sub_step(rdram, p.a, 1);
        }
        break;
    case 7: {
        u32 id = 0;
        // This runs one call after the choice, which gives the partner's answer_choice its chance
        // to raise cue_answered. If it did, the animation comes from the partner's kind, otherwise
        // from the leader's own.
        if (!cue(rdram, p.a, cue_answered)) {
            const u32 i = static_cast<u32>(static_cast<s32>(read_s8(rdram, p.a + actor::index)));
            call(rdram, ctx, func_800F653C, {p.a, i, 252u + 2u * (mirrored(rdram, p.l) ? 1u : 0u)});
            id = kind_animation(rdram, ctx, p.a, 0);
        } else {
            id = kind_animation(rdram, ctx, p.l, 1);
        }
        play(rdram, ctx, p.a, static_cast<s16>(id), 6);
        set_sub_step(rdram, p.a, 8);
        break;
    }
    case 8: control_code(rdram, ctx, p.context, cue(rdram, p.a, cue_answered) ? code_answered : code_broken); break;
    default: break;
    }
}

// The answering side of the exchange.
void func_80109948(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const u32 mask = call(rdram, ctx, func_80139390, {p.a, p.l, 0, 0});
    write_u32(rdram, p.a + actor::quarter_test_bits, read_u32(rdram, p.a + actor::quarter_test_bits) | mask);
    switch (sub_step(rdram, p.a)) {
    case 0:
        or_byte(rdram, p.a + actor::contact_block_bits, 0x02);
        play(rdram, ctx, p.a, after_partner(rdram, p.l), cue(rdram, p.l, cue_started) ? 6 : 1);
        set_sub_step(rdram, p.a, 1);
        break;
    case 1: answer_choice(rdram, ctx, p); break;
    case 2: control_code(rdram, ctx, p.context, code_answered); break;
    case 3: answer_fight(rdram, ctx, p); break;
    case 4:
        if (cue(rdram, p.a, cue_fought)) {
            // A plain answer only interrupts the exchange: when the animation ends, this side goes
            // to sub-step 0 while the leader returns to 1.
            control_code(rdram, ctx, p.context, code_leave);
        } else if (call(rdram, ctx, func_80109DD0, {p.context}) == 0 && frames_left(rdram, p.a) == 1) {
            set_sub_step(rdram, p.a, 0);
        }
        break;
    case 5:
        or_byte(rdram, p.a + actor::contact_block_bits, 0x02);
        if (frames_left(rdram, p.a) <= 0) {
            call(rdram, ctx, func_8013BF8C, {p.a});
            play(rdram, ctx, p.a, after_partner(rdram, p.l), 1);
            set_sub_step(rdram, p.a, 0);
        }
        break;
    case 6:
        play(rdram, ctx, p.a, after_partner(rdram, p.l), 6);
        set_sub_step(rdram, p.a, 7);
        break;
    case 7: control_code(rdram, ctx, p.context, cue(rdram, p.l, cue_answered) ? code_broken : code_answered); break;
    case 8: {
        // The result is read as eight byte pairs, a frame and a kind. A frame of 0 marks an unused
        // entry and is skipped without ending the loop. Kind 2 on the current frame raises extra
        // flag 0x20.
        const u32 events = call(rdram, ctx, func_8001108C,
                                {static_cast<u32>(static_cast<s32>(read_s16(rdram, p.l + actor::animation_id)))});
        const s16 now = half(rdram, p.a + actor::animation_frame);
        for (u32 k = 0; k < 8; k++) {
            const u8 at = read_u8(rdram, events + 2 * k);
            if (at != 0 && at == now && read_u8(rdram, events + 2 * k + 1) == 2) {
                write_u16(rdram, p.a + actor::extra_flags,
                          static_cast<u16>(read_u16(rdram, p.a + actor::extra_flags) | 0x20));
            }
        }
        if (control_code(rdram, ctx, p.context, code_answered) != 0) {
            write_u16(rdram, p.a + actor::extra_flags,
                      static_cast<u16>(read_u16(rdram, p.a + actor::extra_flags) | 0x20));
        }
        break;
    }
    default: break;
    }
}

// Action input: A or B newly pressed chooses the direction of the pad held.
void func_80109D54(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const u16 pressed = read_u16(rdram, p.context + frame::buttons_b);
    // Above 0x3FFF at least one of the top two bits, A or B, is set. With both pressed, A wins,
    // since its mark is added whatever B does.
    if (cue(rdram, p.a, cue_chosen) || pressed <= 0x3FFF) {
        return;
    }
    set_cues(rdram, p.a, cue_chosen);
    const auto d = static_cast<s32>(call(rdram, ctx, func_8013F204, {read_u16(rdram, p.context + frame::buttons_a)}));
    write_u8(rdram, p.a + actor::byte_61, static_cast<u8>(d + 1));
    if ((pressed & 0x8000) != 0) {
        set_cues(rdram, p.a, game::pad_c_up);
    }
}

// v0 = 1 when the current actor reacted to its partner breaking free.
void func_80109DD0(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    // State 98 is the leading side. The release cue is kept in the leader's word, so the leader
    // tests its own and the partner tests p.l. The contact bits are written even when the result
    // is 0.
    if (read_s16(rdram, p.a + actor::state_id) == 98) {
        or_byte(rdram, p.a + actor::contact_block_bits, 0x05);
        if (cue(rdram, p.a, cue_release)) {
            play(rdram, ctx, p.a, mirrored(rdram, p.l) ? 6423 : 6408, 6);
            set_sub_step(rdram, p.a, 3);
            set_reg(ctx, v0, 1);
            return;
        }
    } else {
        or_byte(rdram, p.a + actor::contact_block_bits, 0x06);
        if (cue(rdram, p.l, cue_release)) {
            play(rdram, ctx, p.a, after_partner(rdram, p.l), 6);
            set_sub_step(rdram, p.a, 2);
            set_reg(ctx, v0, 1);
            return;
        }
    }
    set_reg(ctx, v0, 0);
}

// v0 = non-zero when the answering side's fight back counts.
void func_80109EA8(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    if (cue(rdram, p.l, game::pad_c_up)) {
        // Actions minus answers plus 8: 5 actions with 2 answers give 11. A larger n makes the
        // quotient below smaller, and the floor of 1 keeps the divisor above zero.
        s32 n = static_cast<s16>(half(rdram, p.l + actor::step_frames) - half(rdram, p.a + actor::glide_frames) + 8);
        if (n <= 0) {
            n = 1;
        }
        const double d1 = read_f64(rdram, fight_back_scale);
        const double d2 = read_f64(rdram, fight_back_weight);
        set_reg(ctx, v0, chance(rdram, ctx, trunc_w(d2 * (d1 / static_cast<double>(n)))) ? 1 : 0);
        return;
    }
    // The held pad directions must match exactly. An extra direction fails as well, and no chance
    // is drawn.
    if ((read_u16(rdram, p.context + frame::buttons_a) & 0x0F00) != strength_bits(rdram, p.l)) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (mirrored(rdram, p.a)) {
        // Against a mirrored partner a matching press always counts as fought. The draw below
        // still takes place but cannot undo it.
        set_cues(rdram, p.l, cue_fought);
    }
    s32 o = half(rdram, p.a + actor::glide_frames);
    if (o >= 5) {
        o = 4;
    }
    // Both meters are cut to whole units of 40 and held at 1 or more, so the division never meets
    // zero. Meters of 130 and 85 give 3 and 2, which scales the table entry by 1.5.
    s32 t = quot_s32(half(rdram, p.a + actor::meter), 40);
    if (t <= 0) {
        t = 1;
    }
    s32 w = quot_s32(half(rdram, p.l + actor::meter), 40);
    if (w < 2) {
        w = 1;
    }
    const float c = static_cast<float>(t) / static_cast<float>(w) *
                    static_cast<float>(read_s16(rdram, fight_back_chances + 2 * static_cast<u32>(o)));
    if (chance(rdram, ctx, trunc_w_s(c))) {
        set_cues(rdram, p.l, cue_fought);
    }
    // The matching press alone makes the answer count. The draw only decides whether it is also
    // fought, which ends the exchange instead of letting it go on.
    set_reg(ctx, v0, 1);
}
