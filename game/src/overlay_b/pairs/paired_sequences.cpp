// The state bodies of the two paired sequences: the leading side picks each
// action from the buttons and the pad and plays it with its partner, then
// repeats or ends; the following side plays the answers, counters with the
// right pad direction at the right frame, and can break free.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../overlay_terms.hpp"
#include "../pair_body_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_body;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace profile = game::profile_record;
namespace ar = game::action_records;
using game::overlay_terms::action_bits;
using game::overlay_terms::status_b;

namespace {

// The paired animation table: s16 by row 0..5 and actor column.
constexpr u32 paired_animations = 0x80158930u;
// Indexed by the follower's running count of well-timed tries, which is raised before the lookup,
// so after a reset to 0 the first try reads index 1. Tries past the fifth share index 5.
constexpr u32 counter_chances = 0x8014D950u; // s16 by attempt 0..5

// The flag word (+0x34).
constexpr u32 f_first = 0x01;
constexpr u32 f_second = 0x02;
constexpr u32 f_mirror = 0x04;
constexpr u32 f_turned = 0x80;
// Set by func_8010A144 for the far-stick, two-button and 0x8000 choices. Both sides branch on the
// leader's copy, so it must be set before the sub-step 4 test in the leading bodies.
constexpr u32 f_strong = 0x100000;
// Carries the stick decision from func_8010A098 to func_8010A144, which may run on a later frame
// and does not look at the stick itself.
constexpr u32 f_far_stick = 0x400000;
// Set on the leader when the chosen action has bit 0x80000. In the first sequence it rules out a
// played-out counter and a repeat; in func_8010A368 it leaves only the plain slot + 1 answer.
constexpr u32 f_no_answer = 0x800000;
// Cue flags (+0x420).
constexpr u16 cue_0001 = 0x0001;
// The bits mean different things by owner and sequence. On the follower, the first sequence uses
// 0002 for answered, 0004 for contact reached and 0008 for a chosen counter; the second uses 0004
// for answered, 0008 for contact and 0020 for a chosen counter. On the leader, 0001 is a stored
// press in the first sequence, while in the second 0001, 0002 and 0010 announce which way it
// leaves sub-step 2.
constexpr u16 cue_0002 = 0x0002;
constexpr u16 cue_0004 = 0x0004;
constexpr u16 cue_0008 = 0x0008;
constexpr u16 cue_0010 = 0x0010;
constexpr u16 cue_0020 = 0x0020;
// The break-free byte (+0x57).
constexpr u8 freed = 0x02;
constexpr u8 tried = 0x08;
// Covers both freed and tried, so clearing it gives a new sequence a fresh try while the upper
// four bits of the byte stay.
constexpr u8 sequence_bits = 0x0F;

GUEST_INLINE void set_flags(u8* rdram, u32 x, u32 bits) {
    write_u32(rdram, x + actor::status_bits_b, status_b(rdram, x) | bits);
}
GUEST_INLINE s16 record_hit_of(const u8* rdram, u32 x) {
    // Two reads: the action record's address comes from the actor, then the signed halfword from
    // that record. It therefore reflects the entry in place now, so read it after any new entry is
    // taken.
    return read_s16(rdram, read_u32(rdram, x + actor::action_record) + ar::pairing_kind);
}
GUEST_INLINE void replay(u8* rdram, guest_context* ctx, u32 x, u32 id, u32 mode) {
    // The id is cut to 16 bits and sign-extended, the form a guest call expects for an s16
    // argument.
    call(rdram, ctx, func_8013B87C, {x, static_cast<u32>(static_cast<s32>(static_cast<s16>(id))), mode});
}
GUEST_INLINE void take(u8* rdram, guest_context* ctx, u32 x, u32 owner, u32 entry) {
    call(rdram, ctx, func_800F653C, {x, owner, entry});
}
GUEST_INLINE u32 row_address(u32 row, u32 column) {
    // Eight bytes per row and two per column leave room for four columns. Row 2, column 1 is 16 +
    // 2 = 18 bytes in, at 0x80158942.
    return paired_animations + 8 * row + 2 * column;
}
GUEST_INLINE u32 row(const u8* rdram, u32 r, u32 column) {
    return static_cast<u32>(static_cast<s32>(read_s16(rdram, row_address(r, column))));
}
GUEST_INLINE void end_pair(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_8013BF8C, {a});
    call(rdram, ctx, func_800F511C, {a});
    call(rdram, ctx, func_800F4F50, {a, 51});
}
GUEST_INLINE void per_frame(u8* rdram, guest_context* ctx, const Pair& p) {
    // The flag is set again on each call, before func_80139390 runs, because all four state bodies
    // start with this step.
    write_u16(rdram, p.a + actor::motion_flags, static_cast<u16>(read_u16(rdram, p.a + actor::motion_flags) | 0x2000));
    call(rdram, ctx, func_80139390, {p.a, p.l, 0, 0});
}
GUEST_INLINE bool asks_to_act(u8* rdram, guest_context* ctx, const Pair& p) {
    return call(rdram, ctx, func_8010A098, {p.context}) != 0;
}
GUEST_INLINE u8 byte_57(const u8* rdram, u32 x) {
    return read_u8(rdram, x + actor::response_bits);
}
GUEST_INLINE void set_byte_57(u8* rdram, u32 x, u32 v) {
    write_u8(rdram, x + actor::response_bits, static_cast<u8>(v));
}

// The leading side of the first sequence at sub-step 5: the approach to the
// contact frame, the contact, the next ask, the end.
void lead_contact(u8* rdram, guest_context* ctx, const Pair& p) {
    // Contact is the frame given by mark b of the leader's own animation. Up to and including it
    // the leader is steered towards a point in front of the partner; the cues are exchanged on
    // that one frame.
    const s32 contact = read_u8(rdram, p.a + actor::anim_frame_mark_b);
    const s16 now = half(rdram, p.a + actor::animation_frame);
    if (contact >= now) {
        // Counts the frames left including this one, so it is at least 1 and the division below
        // cannot hit zero. With contact 12 and now 10 it is 3, then 2, then 1: a third of the gap,
        // half of what remains, then the rest.
        const s32 n = contact - now + 1;
        const u32 partner_facing = read_u32(rdram, p.l + actor::facing);
        // Scratch space on the guest stack: the local point (0, 0, 130) sits at offset 0 and its
        // position relative to the partner is written at offset 16. The target is worked out anew
        // each frame, so it follows a partner that moves or turns.
        const Frame points(ctx, 32);
        write_f32(rdram, points.address(0), 0.0f);
        write_f32(rdram, points.address(4), 0.0f);
        write_f32(rdram, points.address(8), 130.0f);
        call(rdram, ctx, func_8013A758,
             {p.l + actor::base_position, points.address(0), partner_facing, points.address(16)});
        call(rdram, ctx, func_8013A150,
             {p.a + actor::position, points.address(16), static_cast<u32>(n), p.a + actor::velocity});
        call(rdram, ctx, func_8013D9B0, {p.a, p.a + actor::velocity});
        // The facing to reach is derived from the partner's, and only the nth part of the
        // difference is applied now, so the turn ends on the same frame as the approach.
        const u32 opposite = call(rdram, ctx, func_80139EB0, {partner_facing, 2048});
        const auto gap =
            static_cast<s32>(call(rdram, ctx, func_80139F9C, {opposite, read_u32(rdram, p.a + actor::facing)}));
        write_u32(rdram, p.a + actor::facing,
                  call(rdram, ctx, func_80139EB0,
                       {read_u32(rdram, p.a + actor::facing), static_cast<u32>(quot_s32(gap, n))}));
    }
    if (now == contact) {
        // The follower's answer is read before cue_0004 tells it that contact has come. The
        // follower then runs follow_hit, which tests the same answer bit and clears it afterwards.
        const bool answered = cue(rdram, p.l, cue_0002);
        set_cues(rdram, p.l, cue_0004);
        if (answered) {
            // The same test as in follow_hit, with the actors swapped; the two must stay alike or
            // the sides would play animations from different outcomes. When it fails after an
            // answer, the leader keeps its present animation.
            if ((half(rdram, p.a + actor::step_frames) == 0 || cue(rdram, p.l, cue_0008)) &&
                (status_b(rdram, p.a) & f_no_answer) == 0) {
                // Kind 1 of the follower's entry is the leader's half of the counter; the follower
                // plays kind 0 of that same entry.
                const u32 id = kind_animation(rdram, ctx, p.l, 1);
                if (record_hit_of(rdram, p.l) != 0) {
                    call(rdram, ctx, func_800F56E0, {p.a});
                    play(rdram, ctx, p.a, id, 2);
                } else {
                    play(rdram, ctx, p.a, id, 1);
                }
            }
        } else {
            call(rdram, ctx, func_800F6964, {p.a});
        }
    }
    // A press in the last frames is stored for the next round: with 30 base frames it counts from
    // frame 26 on. The frame test comes first so that an earlier stick push does not set
    // f_far_stick through asks_to_act.
    if (now >= read_u8(rdram, p.a + actor::base_frames) - 4 && asks_to_act(rdram, ctx, p)) {
        set_cues(rdram, p.a, cue_0001);
    }
    if (frames_left(rdram, p.a) <= 0) {
        // A repeat needs actions left, a partner still in state 91 and no f_no_answer. The
        // follower's sub-step 5 makes the matching test against state 90, so a change to one
        // belongs in both.
        if (half(rdram, p.a + actor::step_frames) != 0 && read_s16(rdram, p.l + actor::state_id) == 91 &&
            (status_b(rdram, p.a) & f_no_answer) == 0) {
            call(rdram, ctx, func_800F5460, {p.a, 2});
        } else {
            end_pair(rdram, ctx, p.a);
        }
    }
}

// The following side of the first sequence: the hit at the leader's contact.
// False when the frame ends there.
bool follow_hit(u8* rdram, guest_context* ctx, const Pair& p) {
    if (cue(rdram, p.a, cue_0002)) {
        // The counter is played out when the leader has no actions left or when func_8010A368
        // returned 2, which set cue_0008. Otherwise the answer only wins this exchange and the
        // sequence can go on.
        if ((half(rdram, p.l + actor::step_frames) == 0 || cue(rdram, p.a, cue_0008)) &&
            (status_b(rdram, p.l) & f_no_answer) == 0) {
            const s16 h = record_hit_of(rdram, p.a);
            // Kinds 180 to 203 are handed to func_800F6FC0 whole. Returning false makes the caller
            // skip its own clearing of cue_0002 and its frame flag.
            if (h >= 180 && h <= 203) {
                call(rdram, ctx, func_800F6FC0, {p.context});
                return false;
            }
            replay(rdram, ctx, p.a, kind_animation(rdram, ctx, p.a, 0), h != 0 ? 2 : 1);
            if (h != 0) {
                call(rdram, ctx, func_80140570, {p.a, p.l, 0});
            }
            // Sub-step 6 waits on func_8014156C when the record's kind is nonzero, and with kind 0
            // goes straight on to swap the roles.
            set_sub_step(rdram, p.a, 6);
        } else {
            replay(rdram, ctx, p.a, kind_animation(rdram, ctx, p.a, 0), 1);
            // The answering follower is passed first here, while the unanswered path below passes
            // the leader first: the first two arguments are the side whose action counts.
            call(rdram, ctx, func_8012018C, {p.a, p.a, p.l});
            set_sub_step(rdram, p.a, sub_step(rdram, p.a) + 1);
        }
        call(rdram, ctx, func_800F67DC, {p.a, 43});
        call(rdram, ctx, func_800F6964, {p.a});
        return true;
    }
    call(rdram, ctx, func_8012018C, {p.l, p.l, p.a});
    // A nonzero result ends the frame here: the follower gets no reaction animation and stays in
    // its sub-step, with motion flag 0x0002 cleared.
    if (call(rdram, ctx, func_8012FB00, {p.l, p.l, p.a, 0}) != 0) {
        write_u16(rdram, p.a + actor::motion_flags,
                  static_cast<u16>(read_u16(rdram, p.a + actor::motion_flags) & ~0x0002));
        return false;
    }
    // Without an answer the follower plays kind 1 of the leader's entry, the receiving half of the
    // leader's action.
    replay(rdram, ctx, p.a, kind_animation(rdram, ctx, p.l, 1), 1);
    set_sub_step(rdram, p.a, sub_step(rdram, p.a) + 1);
    return true;
}

} // namespace

// The leading side of the first paired sequence.
void func_80107950(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    per_frame(rdram, ctx, p);
    switch (sub_step(rdram, p.a)) {
    case 0:
        // Entries 284 to 286 each fill two rows: k = 1 takes 285 and writes rows 2 and 3. Even
        // rows are the leader's, odd rows the follower's. The follower reads them through p.li,
        // the same column, so this has to run before its sub-step 0.
        for (u32 k = 0; k < 3; k++) {
            take(rdram, ctx, p.a, p.i, 284 + k);
            set_half(rdram, row_address(2 * k, p.i), static_cast<s32>(kind_animation(rdram, ctx, p.a, 0)));
            set_half(rdram, row_address(2 * k + 1, p.i), static_cast<s32>(kind_animation(rdram, ctx, p.a, 1)));
        }
        play(rdram, ctx, p.a, row(rdram, 0, p.i), 3);
        // From here step_frames counts the actions left. It drops by one at each sub-step 4, so a
        // start of 6 leaves 5 after the first action and 0 after the sixth.
        set_half(rdram, p.a + actor::step_frames, (status_b(rdram, p.a) & f_first) != 0 ? 10 : 6);
        set_sub_step(rdram, p.a, 1);
        break;
    case 1:
        // Leaving with one frame left makes row 2 start on the next call. The follower instead
        // waits for zero and starts row 3 at once, so animations of equal length change over
        // together.
        if (frames_left(rdram, p.a) == 1) {
            set_sub_step(rdram, p.a, 2);
        }
        break;
    case 2:
        play(rdram, ctx, p.a, row(rdram, 2, p.i), 3);
        set_sub_step(rdram, p.a, 3);
        [[fallthrough]];
    case 3:
        // A press stored near the end of the last action is used up here and starts the next one
        // without asking again.
        if (cue(rdram, p.a, cue_0001)) {
            clear_cues(rdram, p.a, cue_0001);
            set_sub_step(rdram, p.a, 4);
        } else {
            if (asks_to_act(rdram, ctx, p)) {
                set_sub_step(rdram, p.a, 4);
            }
            // This runs even when an ask has just moved the leader on. A nonzero result sends the
            // follower to sub-step 3, where it leaves the pair.
            if (call(rdram, ctx, func_8013B5B0, {p.context, 0}) != 0) {
                set_sub_step(rdram, p.l, 3);
            }
        }
        break;
    case 4:
        // The entry must be picked first, since this call sets f_strong, tested next, and looks
        // for step_frames equal to 1 before the count is lowered.
        call(rdram, ctx, func_8010A144, {p.context});
        if ((status_b(rdram, p.a) & f_strong) != 0) {
            call(rdram, ctx, func_80140570, {p.a, p.l, 0});
            play(rdram, ctx, p.a, row(rdram, 4, p.i), 2);
            set_sub_step(rdram, p.a, 6);
            set_half(rdram, p.a + actor::step_frames, half(rdram, p.a + actor::step_frames) - 1);
            // Sub-step 7 starts the follower's half of a strong action, where it may break free;
            // the other branch sends it to sub-step 4, where it can counter at the right frame.
            set_sub_step(rdram, p.l, 7);
        } else {
            call(rdram, ctx, func_800F56E0, {p.a});
            replay(rdram, ctx, p.a, kind_animation(rdram, ctx, p.a, 0), 2);
            set_half(rdram, p.a + actor::step_frames, half(rdram, p.a + actor::step_frames) - 1);
            set_sub_step(rdram, p.a, 5);
            set_sub_step(rdram, p.l, 4);
            // Drops an answer left from an earlier round, which would otherwise count at the
            // coming contact.
            clear_cues(rdram, p.l, cue_0002);
        }
        break;
    case 5: lead_contact(rdram, ctx, p); break;
    case 6:
        call(rdram, ctx, func_8014156C, {p.a, 0});
        if (frames_left(rdram, p.a) <= 0) {
            play(rdram, ctx, p.a, kind_animation(rdram, ctx, p.a, 0), 1);
            // With either of these bits set the leader finishes for both, playing both halves of
            // its new entry and giving both actors their states. Otherwise it moves only itself,
            // to 104, and the follower reaches 105 through its own sub-step 8.
            if ((action_bits(rdram, p.a) & 0x1800) != 0) {
                play(rdram, ctx, p.l, kind_animation(rdram, ctx, p.a, 1), 1);
                call(rdram, ctx, func_800F5138, {p.a, 100, p.l, 101});
            } else {
                call(rdram, ctx, func_800F4EC0, {p.a, 104});
            }
        }
        break;
    default: break;
    }
}

// The following side of the first paired sequence.
void func_80107F1C(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    per_frame(rdram, ctx, p);
    switch (sub_step(rdram, p.a)) {
    case 0:
        play(rdram, ctx, p.a, row(rdram, 1, p.li), 3);
        // Here glide_frames serves as the follower's count of well-timed counter tries, which
        // func_8010A368 raises and uses to look up the chance.
        set_half(rdram, p.a + actor::glide_frames, 0);
        set_sub_step(rdram, p.a, 1);
        break;
    case 1:
        if (frames_left(rdram, p.a) <= 0) {
            play(rdram, ctx, p.a, row(rdram, 3, p.li), 3);
            set_sub_step(rdram, p.a, 2);
        }
        break;
    case 2:
        if (frames_left(rdram, p.a) <= 0) {
            // Row 3 is restarted each time it runs out, so the follower waits here until the
            // leader sets its sub-step.
            replay(rdram, ctx, p.a, row(rdram, 3, p.li), 3);
        }
        break;
    case 3:
        call(rdram, ctx, func_8013BF8C, {p.a});
        call(rdram, ctx, func_800F76E8, {p.a});
        break;
    case 4: {
        if (frames_left(rdram, p.a) <= 0) {
            replay(rdram, ctx, p.a, row(rdram, 3, p.li), 3);
        }
        // Asked on each frame before the contact cue is looked at, because the answer is accepted
        // on a single frame and has to be kept as a cue until contact.
        const u32 r = call(rdram, ctx, func_8010A368, {p.context});
        if (r == 1) {
            set_cues(rdram, p.a, cue_0002);
        } else if (r == 2) {
            // 0x000A is cue_0002 with cue_0008: answered, and with a counter that may be played
            // out before the last action.
            set_cues(rdram, p.a, 0x000A);
        }
        if (cue(rdram, p.a, cue_0004)) {
            clear_cues(rdram, p.a, cue_0004);
            if (!follow_hit(rdram, ctx, p)) {
                break;
            }
            clear_cues(rdram, p.a, cue_0002);
            write_u16(rdram, p.a + actor::frame_flags,
                      static_cast<u16>(read_u16(rdram, p.a + actor::frame_flags) | 0x0001));
        }
        break;
    }
    case 5:
        if (frames_left(rdram, p.a) <= 0) {
            // The leader's repeat test seen from this side, with state 90 for the leader. On
            // success the follower goes back to the row 3 wait in sub-step 2.
            if (half(rdram, p.l + actor::step_frames) != 0 && read_s16(rdram, p.l + actor::state_id) == 90 &&
                (status_b(rdram, p.l) & f_no_answer) == 0) {
                play(rdram, ctx, p.a, row(rdram, 3, p.li), 3);
                set_sub_step(rdram, p.a, 2);
                write_u16(rdram, p.a + actor::frame_flags,
                          static_cast<u16>(read_u16(rdram, p.a + actor::frame_flags) | 0x0001));
            } else {
                call(rdram, ctx, func_8013BF8C, {p.a});
                call(rdram, ctx, func_800F76E8, {p.a});
            }
        }
        break;
    case 6:
        // With kind 0 the call is skipped and the swap follows at once; with any other kind it is
        // repeated each frame until it returns nonzero.
        if (record_hit_of(rdram, p.a) != 0 && call(rdram, ctx, func_8014156C, {p.a, 0}) == 0) {
            break;
        }
        // The roles change over: the follower goes to 106 and the old leader to 107. The index
        // bytes below record the new link, each actor holding the other's index.
        call(rdram, ctx, func_800F4EC0, {p.a, 106});
        call(rdram, ctx, func_800F4EC0, {p.l, 107});
        call(rdram, ctx, func_800F511C, {p.l});
        write_u16(rdram, p.a + actor::frame_flags,
                  static_cast<u16>(read_u16(rdram, p.a + actor::frame_flags) | 0x0004));
        write_u8(rdram, p.a + actor::hold_partner_index, static_cast<u8>(p.li));
        write_u8(rdram, p.l + actor::leader_index, static_cast<u8>(p.i));
        break;
    case 7:
        set_byte_57(rdram, p.a, byte_57(rdram, p.a) & ~sequence_bits);
        play(rdram, ctx, p.a, row(rdram, 5, p.li), 3);
        set_sub_step(rdram, p.a, 8);
        [[fallthrough]];
    case 8:
        // Each call first clears the low four bits, so a freed result from one frame is dropped
        // and decided anew on the next.
        call(rdram, ctx, func_8010A518, {p.context});
        if (frames_left(rdram, p.a) <= 0) {
            play(rdram, ctx, p.a, kind_animation(rdram, ctx, p.l, 1), 1);
            call(rdram, ctx, func_800F4EC0, {p.a, 105});
        }
        break;
    default: break;
    }
}

// The leading side of the second paired sequence.
void func_801086BC(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    per_frame(rdram, ctx, p);
    switch (sub_step(rdram, p.a)) {
    case 0:
        // Reached at the start when the flag is already set, or after sub-step 7 has turned the
        // pair round. Entry 73 is in place before func_8010A6BC, which tests this actor's slot and
        // action bits.
        if ((status_b(rdram, p.a) & f_turned) != 0) {
            take(rdram, ctx, p.a, p.i, 73);
            call(rdram, ctx, func_800F67DC, {p.a, 0});
            const u32 g = call(rdram, ctx, func_8010A6BC, {p.context});
            // x is the side that comes out ahead, and both animations come from its entry. If the
            // partner turns it round (g = 1), the leader plays kind 1 and the partner kind 0;
            // otherwise the leader plays kind 0 and the partner kind 1. x goes to 106 and the
            // other to 107.
            const u32 x = g == 1 ? p.l : p.a;
            const u32 y = g == 1 ? p.a : p.l;
            const u32 k = g == 1 ? 1 : 0;
            play(rdram, ctx, p.a, kind_animation(rdram, ctx, x, k), 1);
            play(rdram, ctx, p.l, kind_animation(rdram, ctx, x, 1 - k), 1);
            call(rdram, ctx, func_800F5138, {x, 106, y, 107});
            break;
        }
        set_half(rdram, p.a + actor::step_frames, (status_b(rdram, p.a) & f_first) != 0 ? 10 : 6);
        set_half(rdram, p.l + actor::glide_frames, 0);
        set_sub_step(rdram, p.a, 1);
        [[fallthrough]];
    case 1:
        play(rdram, ctx, p.a, 6607, 2);
        // The leader's time to choose, shorter when the partner has either 0x0C bit. Sub-step 2
        // lowers it in this same call, so 90 becomes 89 at once and passes below zero on the 91st
        // call.
        set_half(rdram, p.a + actor::move_frames, (read_u8(rdram, p.l + actor::meter_flags) & 0x0C) != 0 ? 90 : 150);
        set_sub_step(rdram, p.a, 2);
        [[fallthrough]];
    case 2: {
        const auto left = static_cast<s16>(half(rdram, p.a + actor::move_frames) - 1);
        set_half(rdram, p.a + actor::move_frames, left);
        if (left < 0) {
            set_cues(rdram, p.a, cue_0001);
        }
        const u16 pressed = read_u16(rdram, p.context + frame::buttons_b);
        // The order gives the priority: running out of time or 0x0010 first, then 0x0020, then an
        // action. Each later choice is taken only if no earlier cue stands, so the follower, which
        // reads these cues too, sees one way out.
        if ((pressed & 0x0010) != 0) {
            set_cues(rdram, p.a, cue_0001);
        }
        if ((pressed & 0x0020) != 0 && !cue(rdram, p.a, cue_0001)) {
            set_cues(rdram, p.a, cue_0010);
        }
        if (asks_to_act(rdram, ctx, p) && !cue(rdram, p.a, cue_0001 | cue_0010)) {
            set_cues(rdram, p.a, cue_0002);
        }
        if (cue(rdram, p.a, cue_0001)) {
            play(rdram, ctx, p.a, 6609, 2);
            set_sub_step(rdram, p.a, 3);
        }
        if (cue(rdram, p.a, cue_0002)) {
            set_sub_step(rdram, p.a, 4);
        }
        if (cue(rdram, p.a, cue_0010)) {
            set_sub_step(rdram, p.a, 6);
        }
        break;
    }
    case 3: call(rdram, ctx, func_8013B5B0, {p.context, 512}); break;
    case 4:
        call(rdram, ctx, func_8010A144, {p.context});
        // In the strong case the leader stays in this sub-step; the follower's sub-step 3 gives
        // both actors their next states.
        if ((status_b(rdram, p.a) & f_strong) != 0) {
            play(rdram, ctx, p.a, kind_animation(rdram, ctx, p.a, 0), 3);
            break;
        }
        play(rdram, ctx, p.a, kind_animation(rdram, ctx, p.a, 0), 2);
        set_half(rdram, p.a + actor::step_frames, half(rdram, p.a + actor::step_frames) - 1);
        set_sub_step(rdram, p.a, 5);
        // Both follower cues must be down before the new action: 0004 would pass as an answer to
        // it and 0008 as its contact.
        clear_cues(rdram, p.l, cue_0004 | cue_0008);
        break;
    case 5:
        // This sequence takes mark a as the contact frame, where the first uses mark b. The
        // follower waits for cue_0008 before it settles the exchange.
        if (half(rdram, p.a + actor::animation_frame) == read_u8(rdram, p.a + actor::anim_frame_mark_a)) {
            set_cues(rdram, p.l, cue_0008);
            if (cue(rdram, p.l, cue_0004)) {
                // The leader takes kind 0 of the follower's entry and the follower kind 1, the
                // reverse of the first sequence; the two calls must keep opposite numbers.
                play(rdram, ctx, p.a, kind_animation(rdram, ctx, p.l, 0), 0);
            } else {
                call(rdram, ctx, func_800F6964, {p.a});
            }
        }
        if (frames_left(rdram, p.a) <= 0) {
            if (half(rdram, p.a + actor::step_frames) != 0 && read_s16(rdram, p.l + actor::state_id) == 95) {
                call(rdram, ctx, func_800F5460, {p.a, 1});
            } else {
                end_pair(rdram, ctx, p.a);
            }
        }
        break;
    case 6:
        play(rdram, ctx, p.a, 5795, 3);
        // Cleared on the call after it was raised, which leaves the follower a turn to see it and
        // start its own half of the turn.
        clear_cues(rdram, p.a, cue_0010);
        set_sub_step(rdram, p.a, 7);
        break;
    case 7:
        if (frames_left(rdram, p.a) <= 0) {
            call(rdram, ctx, func_8013BF8C, {p.a});
            // With this flag set, sub-step 0 takes its turned branch and settles the outcome
            // instead of starting a new round of choices.
            set_flags(rdram, p.a, f_turned);
            play(rdram, ctx, p.a, 5775, 1);
            set_sub_step(rdram, p.a, 0);
        }
        break;
    default: break;
    }
}

// The following side of the second paired sequence.
void func_80108B6C(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    per_frame(rdram, ctx, p);
    switch (sub_step(rdram, p.a)) {
    case 0:
        // Done only in sub-step 0. The return from sub-step 7 goes to 1, so a try already spent
        // stays spent through the turn.
        set_byte_57(rdram, p.a, byte_57(rdram, p.a) & ~sequence_bits);
        set_sub_step(rdram, p.a, 1);
        [[fallthrough]];
    case 1:
        play(rdram, ctx, p.a, 6608, 2);
        call(rdram, ctx, func_8010A630, {p.context});
        // The leader's cues are followed here: 0001 leads to sub-step 2, 0002 to the action and
        // 0010 to the turn. Only 0002 is cleared on this side.
        if (cue(rdram, p.l, cue_0001)) {
            play(rdram, ctx, p.a, 6610, 2);
            set_sub_step(rdram, p.a, sub_step(rdram, p.a) + 1);
        }
        if (cue(rdram, p.l, cue_0002)) {
            clear_cues(rdram, p.l, cue_0002);
            set_sub_step(rdram, p.a, 3);
        }
        if (cue(rdram, p.l, cue_0010)) {
            set_sub_step(rdram, p.a, 6);
        }
        break;
    case 2: call(rdram, ctx, func_8013B5B0, {p.context, 0}); break;
    case 3: {
        const u32 id = kind_animation(rdram, ctx, p.l, 1);
        // The strong case ends here for both. func_8010A518 comes before the state change, so the
        // break-free bits are settled when 104 and 105 begin.
        if ((status_b(rdram, p.l) & f_strong) != 0) {
            play(rdram, ctx, p.a, id, 3);
            call(rdram, ctx, func_8010A518, {p.context});
            call(rdram, ctx, func_800F5138, {p.l, 104, p.a, 105});
            break;
        }
        play(rdram, ctx, p.a, id, 2);
        set_sub_step(rdram, p.a, 4);
        [[fallthrough]];
    }
    case 4: {
        const u32 r = call(rdram, ctx, func_8010A368, {p.context});
        if (r == 1) {
            set_cues(rdram, p.a, cue_0004);
        } else if (r == 2) {
            // 0x0024 is cue_0004 with cue_0020: answered, and with a counter that wins even while
            // the leader has actions left.
            set_cues(rdram, p.a, 0x0024);
        }
        if (!cue(rdram, p.a, cue_0008)) {
            break;
        }
        if (cue(rdram, p.a, cue_0004)) {
            play(rdram, ctx, p.a, kind_animation(rdram, ctx, p.a, 1), 0);
            // The counter takes over the pair on the leader's last action or with a chosen entry.
            // Otherwise it wins only this exchange and the follower goes on to sub-step 5.
            if (half(rdram, p.l + actor::step_frames) == 0 || cue(rdram, p.a, cue_0020)) {
                call(rdram, ctx, func_800F5138, {p.a, 106, p.l, 107});
                break;
            }
            call(rdram, ctx, func_8012018C, {p.a, p.a, p.l});
            call(rdram, ctx, func_800F67DC, {p.a, 43});
            call(rdram, ctx, func_800F6964, {p.a});
        } else {
            call(rdram, ctx, func_8012018C, {p.l, p.l, p.a});
            if (call(rdram, ctx, func_8012FB00, {p.l, p.l, p.a, 0}) != 0) {
                write_u16(rdram, p.a + actor::motion_flags,
                          static_cast<u16>(read_u16(rdram, p.a + actor::motion_flags) & ~0x0002));
                break;
            }
        }
        set_sub_step(rdram, p.a, sub_step(rdram, p.a) + 1);
        break;
    }
    case 5:
        if (frames_left(rdram, p.a) <= 0) {
            // Matches the leader's check for state 95: both sides must find actions left and the
            // other still in its state, or each leaves the pair on its own.
            if (half(rdram, p.l + actor::step_frames) != 0 && read_s16(rdram, p.l + actor::state_id) == 94) {
                call(rdram, ctx, func_800F5460, {p.a, 0});
            } else {
                call(rdram, ctx, func_8013BF8C, {p.a});
                call(rdram, ctx, func_800F76E8, {p.a});
            }
        }
        break;
    case 6:
        play(rdram, ctx, p.a, 5796, 3);
        set_sub_step(rdram, p.a, 7);
        break;
    case 7:
        call(rdram, ctx, func_8010A630, {p.context});
        if (frames_left(rdram, p.a) <= 0) {
            call(rdram, ctx, func_8013BF8C, {p.a});
            play(rdram, ctx, p.a, 5776, 1);
            set_sub_step(rdram, p.a, 1);
        }
        break;
    default: break;
    }
}

// v0 = 1 when the current actor asks to act: A or B pressed, or the stick
// pushed far where its flags and profile allow it.
void func_8010A098(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    // A nonzero low byte blocks the ask entirely, stick and buttons alike.
    if ((call(rdram, ctx, func_800F7BD8) & 0xFF) != 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 f = status_b(rdram, p.a);
    const u32 p38 = read_u32(rdram, read_u32(rdram, p.a + actor::profile_record) + profile::action_presence_bits);
    // Above 0x3FFF means that at least one of the top two bits is set: 0x4000 passes, 0x3FFF does
    // not.
    const bool pressed = read_u16(rdram, p.context + frame::buttons_b) > 0x3FFF;
    // Each starting flag needs its own profile bit, 0x01 for f_first and 0x04 for f_second. When
    // allowed, the stick is taken ahead of a button pressed on the same frame.
    if (((f & f_first) != 0 && (p38 & 0x01) != 0) || ((f & f_second) != 0 && (p38 & 0x04) != 0)) {
        if (half(rdram, p.context + frame::stick_active) != 0) {
            set_flags(rdram, p.a, f_far_stick);
            set_reg(ctx, v0, 1);
            return;
        }
    }
    set_reg(ctx, v0, pressed ? 1 : 0);
}

// The leading side's action entry from the input.
void func_8010A144(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const u32 f = status_b(rdram, p.a);
    const u16 held = read_u16(rdram, p.context + frame::buttons_a);
    if ((f & f_far_stick) != 0) {
        set_flags(rdram, p.a, f_strong);
        take(rdram, ctx, p.a, p.i, 70 + ((f & f_second) != 0 ? 1 : 0));
    } else {
        const u16 s = read_u16(rdram, p.context + frame::buttons_recent_b);
        // 0xC000 or more needs both top bits, so this has to be tested before the 0x8000 case,
        // which would also match.
        if ((f & f_first) != 0 && s >= 0xC000) {
            set_flags(rdram, p.a, f_strong);
            take(rdram, ctx, p.a, p.li, 72);
        } else if (s >= 0x8000) {
            set_flags(rdram, p.a, f_strong);
            u32 entry = 25, strength = 0;
            // The first match wins: held 0x0900 gives entry 35 and strength 1, and the 0x0100 part
            // is not looked at.
            if ((held & 0x0800) != 0) {
                entry = 35;
                strength = 1;
            } else if ((held & 0x0400) != 0) {
                entry = 40;
                strength = 3;
            } else if ((held & 0x0300) != 0) {
                entry = 30;
                strength = 2;
            }
            take(rdram, ctx, p.a, p.i, entry);
            write_u8(rdram, p.a + actor::byte_61, static_cast<u8>(strength));
            // The bits are read from the entry just taken, so the order matters; entry 287
            // replaces it when state flag 0x0008 is clear.
            if ((action_bits(rdram, p.a) & 0x1800) != 0 && (read_u16(rdram, p.a + actor::state_flags) & 0x0008) == 0) {
                take(rdram, ctx, p.a, p.i, 287);
            }
        } else {
            u32 entry = 45, strength = 0;
            // Unlike the chain above, each match overrides the one before. Held 0x0900 first gives
            // entry 50, then 65 with strength 2; 0x0200 overrides all the others.
            if ((held & 0x0800) != 0) {
                entry = 50;
                strength = 1;
            }
            if ((held & 0x0100) != 0) {
                entry = 65;
                strength = 2;
            }
            if ((held & 0x0400) != 0) {
                entry = 55;
                strength = 3;
            }
            if ((held & 0x0200) != 0) {
                entry = 60;
                strength = 4;
            }
            take(rdram, ctx, p.a, p.i, entry);
            write_u8(rdram, p.a + actor::byte_61, static_cast<u8>(strength));
            if ((action_bits(rdram, p.a) & 0x80000) != 0) {
                set_flags(rdram, p.a, f_no_answer);
            } else {
                // The count has not been lowered yet, so 1 means this is the last action, which
                // uses the entry two further on: 50 becomes 52. func_8010A368 takes the 2 off
                // again.
                take(rdram, ctx, p.a, p.i, entry + (half(rdram, p.a + actor::step_frames) == 1 ? 2 : 0));
            }
        }
    }
    call(rdram, ctx, func_800F67DC, {p.a, 0});
}

// v0 = 0 no counter, 1 the follower takes the leader's entry + 1, 2 a chosen
// counter entry: only in the frame before the leader's contact frame, with
// the pad held for the leader's strength.
void func_8010A368(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    // One frame only: with mark a at 12, frame 11. All four direction bits must equal the leader's
    // strength bits, so an extra direction held spoils the answer.
    if (half(rdram, p.l + actor::animation_frame) != read_u8(rdram, p.l + actor::anim_frame_mark_a) - 1 ||
        (action_bits(rdram, p.l) & 0x01) == 0 || (read_u8(rdram, p.a + actor::actor_flags) & 0x01) != 0 ||
        (read_u16(rdram, p.context + frame::buttons_a) & 0x0F00) != strength_bits(rdram, p.l)) {
        set_reg(ctx, v0, 0);
        return;
    }
    // Only tries that pass the frame and direction tests are counted.
    const auto count = static_cast<s16>(half(rdram, p.a + actor::glide_frames) + 1);
    set_half(rdram, p.a + actor::glide_frames, count);
    const s16 repeats = half(rdram, p.l + actor::step_frames);
    const bool answers = (status_b(rdram, p.l) & f_no_answer) == 0;
    const auto slot = static_cast<u32>(static_cast<s32>(half(rdram, p.l + actor::action_slot)));
    if (repeats != 0 && answers) {
        // Under f_first, a follower with neither 0x0C bit gets no early counter and no roll; it
        // falls to the plain answer below.
        const bool barred =
            (status_b(rdram, p.l) & f_first) != 0 && (read_u8(rdram, p.a + actor::meter_flags) & 0x0C) == 0;
        const u32 attempt = count < 5 ? static_cast<u32>(count) : 5;
        if (!barred && chance(rdram, ctx, read_s16(rdram, counter_chances + 2 * attempt))) {
            take(rdram, ctx, p.a, p.li, call(rdram, ctx, func_800F6684, {p.l, p.a, slot}));
            set_reg(ctx, v0, 2);
            return;
        }
    } else if (repeats == 0 && answers) {
        // On the last action the leader's entry was moved on by 2, so the lookup uses slot - 2: 52
        // goes back to 50. No chance is rolled.
        take(rdram, ctx, p.a, p.li, call(rdram, ctx, func_800F6684, {p.l, p.a, slot - 2}));
        set_reg(ctx, v0, 2);
        return;
    }
    // Reached when the follower is barred, the roll fails or f_no_answer is set.
    take(rdram, ctx, p.a, p.li, slot + 1);
    set_reg(ctx, v0, 1);
}

// The follower's counter by the pad (left counting as right) with a 500
// chance.
void func_8010A518(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    set_byte_57(rdram, p.a, byte_57(rdram, p.a) & ~sequence_bits);
    const s16 slot = half(rdram, p.l + actor::action_slot);
    // Leader entries 70 and 72 cannot be countered, nor can an action without bit 0x01. A leader
    // with meter bit 0x04 can be countered only by a follower who has it too.
    if (slot == 70 || slot == 72 || (action_bits(rdram, p.l) & 0x01) == 0 ||
        (read_u8(rdram, p.a + actor::actor_flags) & 0x01) != 0 ||
        ((read_u8(rdram, p.l + actor::meter_flags) & 0x04) != 0 &&
         (read_u8(rdram, p.a + actor::meter_flags) & 0x04) == 0)) {
        return;
    }
    const u16 held = read_u16(rdram, p.context + frame::buttons_a);
    // The mask leaves out 0x0200, which is then added as 0x0100, so left alone gives the same
    // value as right. It is a sum: both held together give 0x0200.
    u32 d = held & 0x0D00;
    if ((held & 0x0200) != 0) {
        d += 0x0100;
    }
    // The chance is rolled only once the direction matches.
    if (d != strength_bits(rdram, p.l) || !chance(rdram, ctx, 500)) {
        return;
    }
    set_byte_57(rdram, p.a, byte_57(rdram, p.a) | freed);
    take(rdram, ctx, p.a, p.li, call(rdram, ctx, func_800F6684, {p.l, p.a, 0}));
}

// The follower's one try per sequence to break free by a press.
void func_8010A630(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    // Any one of the 0xC030 buttons spends the try. Without a press nothing is written, so the
    // follower can still try on a later frame.
    if ((read_u8(rdram, p.a + actor::actor_flags) & 0x01) != 0 || (byte_57(rdram, p.a) & tried) != 0 ||
        (read_u16(rdram, p.context + frame::buttons_b) & 0xC030) == 0) {
        return;
    }
    u32 bits = byte_57(rdram, p.a);
    if (call(rdram, ctx, func_80120BA0, {p.a, p.l, 1}) != 0) {
        bits |= freed;
    }
    // The tried bit goes in whether or not the attempt worked, which holds the follower to one
    // until the low bits are cleared.
    set_byte_57(rdram, p.a, bits | tried);
}

// v0 = 1 when the partner turns the second sequence around.
void func_8010A6BC(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const u32 f = status_b(rdram, p.a);
    const s16 slot = half(rdram, p.a + actor::action_slot);
    const u8 l57 = byte_57(rdram, p.l);
    // The partner needs freed or bit 0x04 in its byte, and under f_first meter bit 0x04 as well.
    // On refusal its low four bits are cleared, so an old result does not carry over.
    if (slot == 70 || slot == 72 || (action_bits(rdram, p.a) & 0x01) == 0 ||
        ((f & f_first) != 0 && (read_u8(rdram, p.l + actor::meter_flags) & 0x04) == 0) || (l57 & 0x06) == 0) {
        set_byte_57(rdram, p.l, l57 & 0xF0);
        set_reg(ctx, v0, 0);
        return;
    }
    // After a turn the partner's entry is fixed, 85 with f_mirror and 84 without; otherwise
    // func_800F6684 supplies it.
    if ((f & f_turned) != 0) {
        take(rdram, ctx, p.l, p.li, (f & f_mirror) != 0 ? 85 : 84);
        call(rdram, ctx, func_800F67DC, {p.l, 0});
    } else {
        take(rdram, ctx, p.l, p.i, call(rdram, ctx, func_800F6684, {p.a, p.l, 0}));
    }
    set_reg(ctx, v0, 1);
}
