// The match's clocks and counts: the hold count of an actor kept in place,
// the area count, and the match time with its limit and late-match draw;
// each hands a decided match to the ending decision.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/clock_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::chance;
using game::overlay_terms::widened;
namespace actor = game::actor_record;
namespace clock = game::clock_record;
namespace rules = game::match_rules;

namespace {

// Stored as the byte 0xFF, so hold_actor has to be read signed for comparisons with it to work.
constexpr s8 nobody = -1;
constexpr u16 held_in_place = 0x0400; // flag half C
constexpr u16 down = 0x0020;          // flag half A
constexpr u8 takes_part = 0x08;       // actor_flags
// The same bit as event mask 8 in the event rules, where it becomes result code 0x2000.
constexpr u16 held_long = 0x0008;     // extra_flags
constexpr u32 no_area_count = 0x04;   // rule settings

constexpr s16 hold_seconds = 3;
// With the frame count below, this makes a release late from 2 seconds and 20 frames on, just
// short of the third second.
constexpr s16 late_second = 2;
constexpr s16 late_frames = 20;
constexpr s16 weak_value = 50;
constexpr u32 no_sound = 0xFFFFFFFFu;

constexpr s16 late_minutes = 10;
constexpr s16 once_chance = 250;
constexpr s16 every_chance = 500;
constexpr u16 late_bits = 0x30;
// Remembers that the single draw has been made, whether or not it succeeded.
constexpr u16 late_drawn = 0x100;
constexpr u32 single_draw = 0x1000; // match_options
constexpr u32 timed_end = 0x8000;   // match_options
constexpr s16 clock_stop = 1000;
constexpr s16 display_wrap = 60;
// These two must keep the values func_80124668 compares its mode with.
constexpr u32 by_time = 0x4000;
constexpr u32 by_count = 0x10000;

GUEST_INLINE s16 minutes_of(const u8* rdram, u32 c) {
    return read_s16(rdram, c + clock::minutes);
}
GUEST_INLINE s16 seconds_of(const u8* rdram, u32 c) {
    return read_s16(rdram, c + clock::seconds);
}
// The starting count is a signed byte looked up by match style. It is read afresh at each use, so
// changing the style changes which value counts as untouched.
GUEST_INLINE s8 count_start(const u8* rdram) {
    return read_s8(rdram, rules::count_starts + widened(read_s8(rdram, game::overlay_b_setup_words::match_style)));
}
// Advances a clock by a frame and tells whether the low byte of the callee's answer is non-zero.
// Only the match clock's answer is used.
GUEST_INLINE bool tick(u8* rdram, guest_context* ctx, u32 c) {
    return (call(rdram, ctx, func_801444E0, {c, widened(rules::frames_per_second)}) & 0xFF) != 0;
}
GUEST_INLINE void reset_clock(u8* rdram, guest_context* ctx, u32 c, s16 minutes = 0) {
    call(rdram, ctx, func_80144548, {c, widened(minutes), 0});
}
GUEST_INLINE void set_event_flags(u8* rdram, u16 bits) {
    write_u16(rdram, game::match_state::shared_event_bits,
              static_cast<u16>(read_u16(rdram, game::match_state::shared_event_bits) | bits));
}

// Clears the holder, the shown second and the holder's clock together, so the next hold starts
// from zero. The caller must have finished reading the clock.
void end_hold(u8* rdram, guest_context* ctx, u32 k) {
    write_u8(rdram, rules::hold_actor, static_cast<u8>(nobody));
    write_u8(rdram, rules::hold_seconds_shown, 0);
    reset_clock(rdram, ctx, rules::actor_clock(k));
}

} // namespace

// The hold count, every play frame: three seconds in place mark the actor.
void func_801237C8(u8* rdram, guest_context* ctx) {
    const s8 holder = read_s8(rdram, rules::hold_actor);
    if (holder == nobody) {
        // A new hold is accepted only while the area count still stands at its start. The area
        // count in turn stops while there is a holder, so the two never run together.
        if (read_s8(rdram, rules::count_remaining) != count_start(rdram)) {
            return;
        }
        for (u32 k = 0; k < actor::count; k++) {
            const u32 a = actor::at(k);
            if (read_s16(rdram, a + actor::pad_index) != actor::no_pad &&
                (read_u16(rdram, a + actor::motion_flags) & held_in_place) != 0) {
                // The lowest index wins if several actors are held. Its clock first ticks on the
                // next call.
                write_u8(rdram, rules::hold_actor, static_cast<u8>(k));
                return;
            }
        }
        return;
    }
    const u32 k = static_cast<u32>(static_cast<s32>(holder));
    const u32 a = actor::at(k);
    const u32 c = rules::actor_clock(k);
    const bool weak = read_s16(rdram, a + actor::gauge) < weak_value;
    if ((read_u16(rdram, a + actor::motion_flags) & held_in_place) != 0) {
        tick(rdram, ctx, c);
        const s16 s = seconds_of(rdram, c);
        // Limits the display and sound below to once per second. The shown value starts at 0, so
        // nothing happens during the first second; the steps come at 1, 2 and 3.
        if (s == read_s8(rdram, rules::hold_seconds_shown)) {
            return;
        }
        write_u8(rdram, rules::hold_seconds_shown, static_cast<u8>(s));
        call(rdram, ctx, func_800E9504, {widened(s)});
        if (weak) {
            call(rdram, ctx, func_80015E3C, {k, read_u16(rdram, rules::hold_sounds + 2 * widened(s))});
        }
        if (s == hold_seconds) {
            // The hold is closed right after the mark, so the actor is marked once and would have
            // to be held another three seconds to be marked again.
            write_u16(rdram, a + actor::extra_flags,
                      static_cast<u16>(read_u16(rdram, a + actor::extra_flags) | held_long));
            end_hold(rdram, ctx, k);
        }
        return;
    }
    call(rdram, ctx, func_800E9490);
    // Released before the third second. The clock is examined here because end_hold resets it
    // below.
    if (seconds_of(rdram, c) == late_second && read_s16(rdram, c + clock::frames) >= late_frames) {
        call(rdram, ctx, func_800EA74C);
        if (weak) {
            call(rdram, ctx, func_80015E3C, {k, no_sound});
            call(rdram, ctx, func_80015E3C, {k, no_sound});
        }
    }
    end_hold(rdram, ctx, k);
}

// The count set-up of the first phase.
void func_80123AFC(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800E9D8C);
    reset_clock(rdram, ctx, rules::count_clock);
    // Back at the start value, which is also what allows a hold to begin in func_801237C8.
    write_u8(rdram, rules::count_remaining, static_cast<u8>(count_start(rdram)));
}

// The area count, every play frame; v0 = the ending decision's result when
// the count runs out, else 0.
void func_80123B48(u8* rdram, guest_context* ctx) {
    // Covers the early return. Later returns set v0 again, because the calls in between return
    // their own results through it.
    set_reg(ctx, v0, 0);
    // During a hold the count is only suspended: its clock and remaining value keep their state.
    if (read_s8(rdram, game::overlay_b_setup_words::match_style) == 0 ||
        (read_u32(rdram, game::overlay_b_setup_words::rule_flags) & no_area_count) != 0 ||
        read_s8(rdram, rules::hold_actor) != nobody) {
        return;
    }
    bool counted = false;
    // One actor that is present, down and taking part is enough, so the search stops at the first.
    for (u32 k = 0; k < actor::count && !counted; k++) {
        const u32 a = actor::at(k);
        counted = read_s16(rdram, a + actor::pad_index) != actor::no_pad &&
                  (read_u16(rdram, a + actor::state_flags) & down) != 0 &&
                  (read_u8(rdram, a + actor::actor_flags) & takes_part) != 0;
    }
    const s8 start = count_start(rdram);
    // With nobody down the count is put back to full on every frame, so getting up cancels it
    // entirely.
    if (!counted) {
        call(rdram, ctx, func_800E9D8C);
        reset_clock(rdram, ctx, rules::count_clock);
        write_u8(rdram, rules::count_remaining, static_cast<u8>(start));
        set_reg(ctx, v0, 0);
        return;
    }
    // A non-zero answer pauses the count for this frame without resetting it.
    if (call(rdram, ctx, func_800F7BD8) != 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    // Reached when the count ran out earlier but the decision returned 0, for instance because a
    // down actor was in the waiting state. It is asked again each frame while someone stays down.
    if (read_s8(rdram, rules::count_remaining) == 0) {
        set_reg(ctx, v0, call(rdram, ctx, func_80124668, {by_count}) & 0xFF);
        return;
    }
    tick(rdram, ctx, rules::count_clock);
    const s8 c = read_s8(rdram, rules::count_remaining);
    // The count slows as it runs down: 2 seconds a step at 6 or more, 3 seconds from 5 to 3, and 4
    // seconds below 3. A start of 10 would take 10 + 9 + 8 = 27 seconds.
    const s16 interval = c < 3 ? 4 : (c < 6 ? 3 : 2);
    if (seconds_of(rdram, rules::count_clock) != interval) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s8 left = static_cast<s8>(c - 1);
    write_u8(rdram, rules::count_remaining, static_cast<u8>(left));
    reset_clock(rdram, ctx, rules::count_clock);
    // Shows the count upwards: a start of 10 with 7 left passes 3.
    call(rdram, ctx, func_800E9E54, {widened(static_cast<s16>(start - left))});
    set_reg(ctx, v0, left == 0 ? (call(rdram, ctx, func_80124668, {by_count}) & 0xFF) : 0u);
}

// The match time, every play frame; v0 = non-zero when the time limit ends the match.
void func_80123D64(u8* rdram, guest_context* ctx) {
    tick(rdram, ctx, rules::display_clock);
    // The late-match draw is considered only on frames where this tick reports non-zero, not on
    // every frame.
    if (tick(rdram, ctx, rules::match_clock)) {
        call(rdram, ctx, func_8011FFCC);
        if (minutes_of(rdram, rules::match_clock) >= late_minutes) {
            const u32 opts = read_u32(rdram, game::overlay_b_setup_words::match_option);
            if ((opts & single_draw) != 0) {
                if ((read_u16(rdram, game::match_state::shared_event_bits) & late_drawn) == 0) {
                    if (chance(rdram, ctx, once_chance)) {
                        set_event_flags(rdram, late_bits);
                    }
                    // Set even when the chance failed, so this option allows one draw per match;
                    // without it the draw repeats on later ticks.
                    set_event_flags(rdram, late_drawn);
                }
            } else if (chance(rdram, ctx, every_chance)) {
                set_event_flags(rdram, late_bits);
            }
        }
    }
    const s8 setting = read_s8(rdram, game::overlay_b_setup_words::rule_value);
    // Zero means no time limit; any other value indexes the table of limits in minutes.
    if (setting != 0) {
        call(rdram, ctx, func_800E91E4,
             {widened(seconds_of(rdram, rules::match_clock)), widened(minutes_of(rdram, rules::match_clock))});
        // Only minutes are compared, so this stays true for the whole minute. If the decision
        // returns 0, it is asked again on the next frame.
        if (minutes_of(rdram, rules::match_clock) == read_s16(rdram, rules::time_limits + 2 * widened(setting))) {
            // Here the end is only flagged in the match status; the ending decision is skipped and
            // no result is recorded by this function.
            if ((read_u32(rdram, game::overlay_b_setup_words::match_option) & timed_end) != 0) {
                write_u8(rdram, game::match_state::match_status,
                         static_cast<u8>(read_u8(rdram, game::match_state::match_status) | rules::ended_by_time));
                set_reg(ctx, v0, 1);
                return;
            }
            set_reg(ctx, v0, call(rdram, ctx, func_80124668, {by_time}) & 0xFF);
            return;
        }
        set_reg(ctx, v0, 0);
        return;
    }
    // Without a limit the clock is pinned at 1000 minutes and 0 seconds, so its minutes never run
    // past that value.
    if (minutes_of(rdram, rules::match_clock) == clock_stop) {
        reset_clock(rdram, ctx, rules::match_clock, clock_stop);
    }
    // Only the display clock wraps to zero after an hour; the match clock keeps the full time for
    // the late-match test.
    if (minutes_of(rdram, rules::display_clock) == display_wrap) {
        reset_clock(rdram, ctx, rules::display_clock);
    }
    call(rdram, ctx, func_800E91E4,
         {widened(seconds_of(rdram, rules::display_clock)), widened(minutes_of(rdram, rules::display_clock))});
    set_reg(ctx, v0, 0);
}
