// The match's phase machine, once a frame: set-up, the start count, play
// with its clocks, counts and event rules, the result and the end wait,
// which writes every actor's standing back for the next match; and the
// choice of the actor the result display follows.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/replay_control.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

namespace {

// The values are consecutive because advance() moves from one phase to the next by adding one to
// the stored byte. A phase inserted between two others must keep that order. The byte is signed,
// and a value outside these five makes the frame do nothing here.
enum Phase : s8 { set_up = 0, start_count = 1, play = 2, result = 3, end_wait = 4 };

constexpr u32 world_reset = 0;
constexpr u32 world_full = 1;
// The counter starts at 0 in set_up and is raised before it is tested, so play is reached on the
// 31st frame of the start count.
constexpr s16 start_count_frames = 31;
constexpr u32 start_event = 9;
constexpr u8 start_over = 0x01;
// A match ended by time enters the end wait with its counter already at 150, past press_from. Its
// first frame counts 151, so a button is accepted at once. Under timed_end_wait it reaches 181 on
// the 31st frame.
constexpr s16 timed_end_start = 150;
constexpr s16 press_from = 91;
constexpr s16 timed_end_frame = 181;
constexpr u16 end_buttons = 0xD000;     // A, B, START
constexpr u32 alternative_world = 0x02; // world_flags
constexpr u32 press_first_marks = 0x100;
constexpr u32 press_mark = 0x01;
// This covers press_first_marks and the alternative_world bit together, so one compare can ask for
// the first set and the second clear.
constexpr u32 press_rule_bits = 0x102;
constexpr u16 featured_display = 0x20;
constexpr u32 pad_count = 4;
constexpr u32 timed_end_wait = 0x8000;   // match_options
constexpr u32 pair_rules = 0x200;        // match_options
constexpr u16 partner_featured = 0x0004; // extra_flags
constexpr u8 computer = 0x04;            // actor_flags
// play_checks passes these to func_80123F34 one at a time in this order, which is not numeric: 64
// goes before 32 and 16.
constexpr u16 event_masks[] = {8, 64, 32, 16, 256, 512};

GUEST_INLINE void world_step(u8* rdram, guest_context* ctx, u32 mode) {
    call(rdram, ctx, func_801267E8, {mode});
}
GUEST_INLINE void advance(u8* rdram) {
    write_u8(rdram, game::match_state::match_phase,
             static_cast<u8>(read_s8(rdram, game::match_state::match_phase) + 1));
}
GUEST_INLINE bool flag(const u8* rdram, u8 bit) {
    return (read_u8(rdram, game::match_state::match_status) & bit) != 0;
}
// The clear mask is applied before the set mask, so a bit given in both ends up set. Bits in
// neither keep their value.
GUEST_INLINE void set_match_flags(u8* rdram, u8 set, u8 clear = 0) {
    write_u8(rdram, game::match_state::match_status,
             static_cast<u8>((read_u8(rdram, game::match_state::match_status) & ~clear) | set));
}

// The play phase's checks; every decided one moves the phase on.
void play_checks(u8* rdram, guest_context* ctx) {
    // These three calls come before the tests, so the checks below judge the match as this frame's
    // world step has left it.
    call(rdram, ctx, func_8012B080);
    world_step(rdram, ctx, world_full);
    call(rdram, ctx, func_801237C8);
    // Only the low byte of v0 is the answer of these checks. The mask keeps whatever lies in the
    // upper bits of the register from counting as a decision.
    if ((call(rdram, ctx, func_80123D64) & 0xFF) != 0) {
        advance(rdram);
    }
    if ((call(rdram, ctx, func_80123B48) & 0xFF) != 0) {
        advance(rdram);
    }
    for (const u16 mask : event_masks) {
        if ((call(rdram, ctx, func_80123F34, {mask}) & 0xFF) != 0) {
            advance(rdram);
        }
    }
}

// Packs each actor's standing into its eight-byte entry, one byte per value. The layouts differ:
// attributes 0, 2, 3, 1, 4 go to entry bytes 1 to 5 in that order, so a plain block copy would mix
// them up.
void copy_back(u8* rdram) {
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        const u32 e = rules::entry_of(i);
        // The gauge is a halfword in the actor and a byte in the entry, so just its low eight bits
        // are carried.
        write_u8(rdram, e, static_cast<u8>(read_u16(rdram, a + actor::gauge)));
        write_u8(rdram, e + 1, read_u8(rdram, a + actor::attributes + 0));
        write_u8(rdram, e + 2, read_u8(rdram, a + actor::attributes + 2));
        write_u8(rdram, e + 3, read_u8(rdram, a + actor::attributes + 3));
        write_u8(rdram, e + 4, read_u8(rdram, a + actor::attributes + 1));
        write_u8(rdram, e + 5, read_u8(rdram, a + actor::attributes + 4));
        const u8 f = read_u8(rdram, a + actor::contact_options);
        u8 carried = 0;
        // The two option bits change places on the way: bit 0 becomes 2 and bit 1 becomes 1. An
        // actor with 0x01 is stored as 2, one with 0x02 as 1, and one with both as 3.
        if ((f & 0x01) != 0) {
            carried = 2;
        }
        if ((f & 0x02) != 0) {
            carried |= 1;
        }
        write_u8(rdram, e + 6, carried);
        write_u8(rdram, e + 7, read_u8(rdram, a + actor::attribute_slot));
    }
}

// Runs each frame of the end wait. It draws the world, raises end_frames, and from frame 91 looks
// for the end of the wait, either by count or by button. Reaching end_wait_over sets match_over;
// the phase byte itself is left alone.
void end_wait_step(u8* rdram, guest_context* ctx) {
    // This copy picks how the world is drawn for the whole frame. The button loop below reads the
    // word again because a press may change it.
    const u32 world = read_u32(rdram, game::match_state::match_flags);
    if (flag(rdram, rules::ended_by_time)) {
        world_step(rdram, ctx, world_full);
    } else {
        if (flag(rdram, rules::end_display_pending)) {
            // No actor featured: the display has no code to take, it stays as it is.
            const s8 featured = read_s8(rdram, rules::featured_actor);
            if (featured >= 0) {
                const u16 code =
                    read_u16(rdram, rules::display_codes + 2 * static_cast<u32>(static_cast<s32>(featured)));
                // The code is written again on each frame while the display is pending. A press
                // that clears end_display_pending therefore stops it from the next frame on.
                write_u16(rdram, game::replay_control::display_mode_bits, static_cast<u16>(code | featured_display));
            }
        }
        if ((world & alternative_world) != 0) {
            call(rdram, ctx, func_8013D35C);
        } else {
            world_step(rdram, ctx, world_full);
        }
    }
    s16 frames = static_cast<s16>(read_s16(rdram, rules::end_frames) + 1);
    write_u16(rdram, rules::end_frames, static_cast<u16>(frames));
    // Testing for equality makes the call happen on a single frame of the count. The value passed
    // is the one func_80124B60 derived from the gauges, sign-extended from its halfword.
    if (frames == static_cast<s16>(rules::end_display_frame)) {
        call(rdram, ctx, func_800E3A24, {static_cast<u32>(static_cast<s32>(read_s16(rdram, rules::end_display_code)))});
    }
    if (frames >= press_from) {
        if ((read_u32(rdram, game::overlay_b_setup_words::match_option) & timed_end_wait) != 0) {
            // Under this option buttons are ignored and the counter runs on to 181, where it jumps
            // to end_wait_over.
            if (frames >= timed_end_frame) {
                frames = rules::end_wait_over;
            }
        } else {
            // Without a timed wait the counter is held at 91 until a button is pressed, so it
            // can't run on or overflow however long the players wait. A timed end that arrives at
            // 151 is pulled back to 91 too.
            frames = press_from;
            for (u32 p = 0; p < pad_count; p++) {
                if ((read_u16(rdram, rules::pad_record(p) + rules::pad_pressed) & end_buttons) == 0) {
                    continue;
                }
                const u32 w = read_u32(rdram, game::match_state::match_flags);
                // With 0x100 set and 0x02 clear, a press doesn't end the wait. It marks the match
                // flags and drops the pending display, and the counter stays at 91. In the other
                // cases the press ends the wait.
                if ((w & press_rule_bits) == press_first_marks) {
                    write_u32(rdram, game::match_state::match_flags, w | press_mark);
                    set_match_flags(rdram, 0, rules::end_display_pending);
                } else {
                    frames = rules::end_wait_over;
                }
            }
        }
        write_u16(rdram, rules::end_frames, static_cast<u16>(frames));
    }
    if (frames >= rules::end_wait_over) {
        set_match_flags(rdram, rules::match_over);
        // A non-zero keep_entry_records leaves the entries as they were. set_up clears it, so
        // copying back is the default for a match.
        if (read_s16(rdram, rules::keep_entry_records) == 0) {
            copy_back(rdram);
        }
    }
}

} // namespace

// One frame of the match's phase machine.
void func_801226A0(u8* rdram, guest_context* ctx) {
    switch (read_s8(rdram, game::match_state::match_phase)) {
    case set_up:
        // The world is stepped in reset mode before the counters and clocks are prepared, and in
        // full mode once the calls below have run, so the first full step works on prepared state.
        world_step(rdram, ctx, world_reset);
        write_u16(rdram, rules::result_count, 0);
        write_u16(rdram, rules::start_frames, 0);
        write_u16(rdram, rules::keep_entry_records, 0);
        write_u16(rdram, game::match_state::shared_event_bits, 0);
        call(rdram, ctx, func_8013CA90);
        call(rdram, ctx, func_80144548, {rules::match_clock, 0, 0});
        call(rdram, ctx, func_80144548, {rules::display_clock, 0, 0});
        call(rdram, ctx, func_80123AFC);
        call(rdram, ctx, func_8014B678);
        call(rdram, ctx, func_800E9490);
        call(rdram, ctx, func_80125D34);
        world_step(rdram, ctx, world_full);
        advance(rdram);
        break;
    case start_count: {
        world_step(rdram, ctx, world_full);
        const s16 frames = static_cast<s16>(read_s16(rdram, rules::start_frames) + 1);
        write_u16(rdram, rules::start_frames, static_cast<u16>(frames));
        if (frames >= start_count_frames) {
            write_u8(rdram, game::match_state::match_status_b,
                     static_cast<u8>(read_u8(rdram, game::match_state::match_status_b) | start_over));
            call(rdram, ctx, func_800EA5A8, {start_event});
            advance(rdram);
        }
        break;
    }
    case play:
        if ((read_u32(rdram, game::match_state::match_flags) & alternative_world) != 0) {
            // In the alternative world this one call replaces the world step and all the event
            // checks. Nothing in this case moves the phase on then.
            call(rdram, ctx, func_8013D35C);
            break;
        }
        play_checks(rdram, ctx);
        break;
    case result:
        // The choice is made once, on entering the end wait, and stays fixed through it. A result
        // of -1 is stored as 0xFF and read back as signed by end_wait_step, where it means no
        // actor is featured.
        write_u8(rdram, rules::featured_actor, static_cast<u8>(call(rdram, ctx, func_80127388)));
        if (flag(rdram, rules::ended_by_time)) {
            write_u16(rdram, rules::end_frames, static_cast<u16>(timed_end_start));
        } else {
            // result_known is set just for results not ended by time, whose end wait starts from
            // zero.
            set_match_flags(rdram, rules::result_known);
            write_u16(rdram, rules::end_frames, 0);
        }
        world_step(rdram, ctx, world_full);
        advance(rdram);
        break;
    case end_wait: end_wait_step(rdram, ctx); break;
    default: break;
    }
}

// The play phase's checks without the alternative world's test; not called.
void func_801227C0_s9(u8* rdram, guest_context* ctx) {
    play_checks(rdram, ctx);
}

// v0 = the actor the result display follows (s8), -1 for none.
void func_80127388(u8* rdram, guest_context* ctx) {
    // The word was put together by func_80124B60 from the same win and loss masks, so testing each
    // actor's mask recovers who won and lost, in slot order.
    const u32 bits = read_u32(rdram, game::overlay_b_setup_words::result_word);
    s8 winners[2] = {-1, -1};
    s8 losers[3] = {-1, -1, -1};
    u32 nw = 0;
    u32 nl = 0;
    for (u32 k = 0; k < actor::count; k++) {
        if ((bits & read_u16(rdram, rules::win_masks + 2 * k)) != 0) {
            if (nw < 2) {
                winners[nw] = static_cast<s8>(k);
            }
            // The count goes on past the array's two places, so that three or more winners can be
            // told from two and rejected below.
            nw++;
        }
    }
    for (u32 k = 0; k < actor::count; k++) {
        if ((bits & read_u16(rdram, rules::loss_masks + 2 * k)) != 0) {
            if (nl < 3) {
                losers[nl] = static_cast<s8>(k);
            }
            nl++;
        }
    }
    if (nw == 0 || nw > 2) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    s8 featured = winners[0];
    const u32 w = actor::at(static_cast<u32>(static_cast<s32>(winners[0])));
    // A first winner driven by the computer gives way to the first loser when that one is not.
    // With computer actor 2 beating player actor 0, the display follows 0; if both are computers
    // it stays with 2.
    if ((read_u8(rdram, w + actor::actor_flags) & computer) != 0 && losers[0] != -1 &&
        (read_u8(rdram, actor::at(static_cast<u32>(static_cast<s32>(losers[0]))) + actor::actor_flags) & computer) ==
            0) {
        featured = losers[0];
    }
    if ((read_u32(rdram, game::overlay_b_setup_words::match_option) & pair_rules) != 0) {
        // Flipping bit 0 pairs slots 0 with 1 and 2 with 3. The partner is the first winner's even
        // when a loser is featured, and the bit it receives is the one match_results.cpp calls
        // won.
        const u32 partner = actor::at(static_cast<u32>(static_cast<s32>(winners[0])) ^ 1);
        write_u16(rdram, partner + actor::extra_flags,
                  static_cast<u16>(read_u16(rdram, partner + actor::extra_flags) | partner_featured));
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(featured)));
}
