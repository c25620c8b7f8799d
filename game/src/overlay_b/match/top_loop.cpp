// The match overlay's entry and top loop: the match built, one frame per
// iteration (pads, fades, the phase machine, the pause menu and its end code,
// pausing and the end countdown, the frame, the music) and everything
// released once the closing fade is through; the fades themselves and the
// music tracks the loop and the phase machine choose.
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match/match_loop.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::match_loop;
namespace ms = game::match_state;
namespace screen = game::screen_nodes;
namespace setup = game::overlay_b_setup_words;

namespace {

// Only the pad that paused the match is tested against these.
constexpr u16 resume_buttons = 0x5000;  // B, START
constexpr u16 attract_buttons = 0xF03F; // all but the D-pad
// In this mode a button press ends the match instead of pausing it.
constexpr u32 attract_mode = 0x8000;
constexpr u32 pad_count = 4;
constexpr s16 fade_step = 8;
// The opening fade stops below this level. From 255 in steps of 8 it reaches 15 after thirty
// steps, and the next call hides the rectangle.
constexpr s16 fade_hidden_below = 17;
constexpr s16 fade_full = 255;

GUEST_INLINE bool ending(const u8* rdram) {
    return (read_u8(rdram, ms::match_status) & ms::match_ending) != 0;
}

GUEST_INLINE u16 pressed(const u8* rdram, u32 i) {
    return read_u16(rdram, pad(i) + pad_pressed);
}

struct Colour {
    u32 r, g, b;
};
GUEST_INLINE Colour colour_args(const guest_context* ctx) {
    return {reg_u32(ctx, a0) & 0xFF, reg_u32(ctx, a1) & 0xFF, reg_u32(ctx, a2) & 0xFF};
}
// Only the low byte of the level is passed on, so callers have to keep it within 0 to 255.
GUEST_INLINE void fade_colour(u8* rdram, guest_context* ctx, Colour c, s16 level) {
    call(rdram, ctx, func_8000F33C, {fade_rect, c.r, c.g, c.b, static_cast<u32>(level) & 0xFF});
}

// A track from an id's lookup: 22 on from the first id, or none past the last.
GUEST_INLINE u16 looked_up(u8* rdram, guest_context* ctx, s16 id) {
    return static_cast<u16>(call(rdram, ctx, func_80009B7C, {static_cast<u32>(static_cast<s32>(id))}));
}

} // namespace

// The overlay's entry: a match, and another while the last asked to restart.
void func_800E1B90_s9(u8* rdram, guest_context* ctx) {
    do {
        // Cleared before each match, so the test after it sees only a restart asked for during
        // that match.
        write_u32(rdram, ms::restart_word, 0);
        call(rdram, ctx, func_800E1BC0);
    } while (read_u32(rdram, ms::restart_word) != 0);
}

// One match from its set-up to its teardown, a frame an iteration.
void func_800E1BC0(u8* rdram, guest_context* ctx) {
    // Zero means not paused; otherwise it is the number of the pausing pad plus one, so pad 0 is
    // stored as 1.
    s16 owner = 0;
    s16 end_code = end_running;
    // Zero means no early end was asked for. Once started it counts down to 1 and stays there,
    // which the teardown uses to tell an early end from a normal one.
    s16 countdown = 0;
    s16 fading_in = 1;
    s16 finished = 0;
    bool music_started = false;
    s16 track = 0;
    s16 base = static_cast<s16>(read_u8(rdram, setup::step_value));
    s16 music_delay = music_delay_frames;
    s16 post_step = 0;

    call(rdram, ctx, func_80004BB4, {0});
    call(rdram, ctx, func_800049E8, {15});
    call(rdram, ctx, func_80122180);
    call(rdram, ctx, func_80016F3C, {0});
    call(rdram, ctx, func_800EA9B0);
    call(rdram, ctx, func_800E2CA8);
    call(rdram, ctx, func_80022F8C, {3, 2});
    call(rdram, ctx, func_80016248, {0, 0, 0});
    call(rdram, ctx, func_80003390);

    do {
        call(rdram, ctx, func_80004628, {0});
        // This is the code from the previous iteration. Unless it says running, neither the fades
        // nor the phase machine advance in this frame.
        if (end_code == end_running) {
            if (fading_in != 0) {
                fading_in = static_cast<s16>(call(rdram, ctx, func_800EE550, {255, 255, 255}));
            }
            // The closing fade is stepped only once the match is ending. Its 0 comes one call
            // after the level reached 255, so the opaque rectangle gets a frame of its own.
            if (ending(rdram) && call(rdram, ctx, func_800EE4AC, {255, 255, 255}) == 0) {
                finished = 1;
            }
            if (finished == 0) {
                call(rdram, ctx, func_801226A0);
            }
        }
        end_code = static_cast<s16>(call(rdram, ctx, func_800E2FE4, {static_cast<u32>(static_cast<s32>(owner))}));
        // Codes from end_resume up release the pause. A plain resume does no more than that; the
        // others also start the countdown.
        if (end_code >= end_resume) {
            if (end_code == end_post_step) {
                countdown = countdown_frames;
                post_step = 1;
            } else if (end_code != end_resume) {
                if (end_code == end_restart) {
                    // The entry reads this word after the teardown and then runs another match.
                    write_u32(rdram, ms::restart_word, 1);
                }
                countdown = countdown_frames;
            }
            owner = 0;
        }
        // Just one branch of this chain runs per iteration, so the Start press that pauses can't
        // also resume in the same frame, and a running countdown shuts out pausing.
        if (countdown != 0) {
            if (countdown > 1) {
                countdown--;
            } else {
                base = 0;
                track = 0;
                // The bit is added to the others in the status byte. A countdown of 3 goes to 2,
                // then to 1, and the third frame gets here, as does each later one until the
                // closing fade is through.
                write_u8(rdram, ms::match_status, read_u8(rdram, ms::match_status) | ms::match_ending);
                call(rdram, ctx, func_80022F8C, {1, 60});
            }
        } else if (owner != 0) {
            if ((pressed(rdram, static_cast<u32>(owner - 1)) & resume_buttons) != 0) {
                owner = 0;
            }
        } else if (fading_in == 0 && !ending(rdram) && read_s16(rdram, game::hud::clock_phase) == 0) {
            if ((read_u32(rdram, setup::match_option) & attract_mode) != 0) {
                for (u32 i = 0; i < pad_count; i++) {
                    if ((pressed(rdram, i) & attract_buttons) != 0) {
                        countdown = countdown_frames;
                    }
                }
            } else {
                // The loop doesn't stop at the first press, so if several pads press Start in the
                // same frame the highest-numbered one owns the pause.
                for (u32 i = 0; i < pad_count; i++) {
                    if ((pressed(rdram, i) & game::pad_start) != 0) {
                        owner = static_cast<s16>(i + 1);
                    }
                }
            }
        }
        call(rdram, ctx, func_800EADBC, {static_cast<u32>(static_cast<s32>(end_code))});
        if (music_started) {
            if (read_s16(rdram, game::hud::frozen) != 0) {
                // Once the sounds are off the call is no longer made, because the flag is tested
                // first.
                if (read_s16(rdram, game::animation::sounds_enabled) != 0 &&
                    (call(rdram, ctx, func_8013D980) & 0xFF) != 0) {
                    write_u16(rdram, game::animation::sounds_enabled, 0);
                }
                // The delay runs down only in frozen frames and isn't set again, so the track
                // stays unchanged until it is spent; from then on the result's track is asked for
                // each frame.
                if (music_delay > 0) {
                    music_delay--;
                } else {
                    track = static_cast<s16>(call(rdram, ctx, func_800E3988));
                }
            } else {
                const s16 chosen = static_cast<s16>(call(rdram, ctx, func_800EB278));
                // A negative override means none is set, so the base track plays. Track 0 still
                // counts as an override.
                track = chosen >= 0 ? chosen : base;
            }
            call(rdram, ctx, func_80016248, {static_cast<u32>(static_cast<s32>(track)), 8, static_cast<u32>(-128)});
        } else if (read_s16(rdram, game::hud::clock_phase) == 0) {
            // Music waits for the clock phase to reach 0; the first track request goes out in the
            // next iteration.
            music_started = true;
            track = base;
        }
    } while (finished != 1);

    // This is tested first because the countdown is non-zero here as well. Any other early end
    // clears the result word, while a match that ran its course keeps it.
    if (post_step == 1) {
        call(rdram, ctx, func_80122F2C);
    } else if (countdown != 0) {
        write_u32(rdram, setup::result_word, 0);
    }
    call(rdram, ctx, func_80004BB4, {1});
    call(rdram, ctx, func_80004628, {0});
    call(rdram, ctx, func_80015DDC, {0});
    call(rdram, ctx, func_80022F8C, {3, 2});
    call(rdram, ctx, func_80016248, {0, 0, 0});
    call(rdram, ctx, func_80003390);
    call(rdram, ctx, func_80003390);
    call(rdram, ctx, func_800E2F68);
    call(rdram, ctx, func_800EB098);
    call(rdram, ctx, func_800171F0);
}

// The track of the highest-numbered actor flagged in the result word; 0 for none.
void func_800E3988(u8* rdram, guest_context* ctx) {
    s32 k = -1;
    const u32 flags = read_u32(rdram, setup::result_word);
    // There is no early exit, so a later flag replaces an earlier one: flags 0x5 give k = 2.
    for (s32 i = 0; i < 4; i++) {
        if ((flags & (1u << i)) != 0) {
            k = i;
        }
    }
    s16 result = 0;
    if (k >= 0) {
        const s16 c = static_cast<s16>(call(rdram, ctx, func_80013C8C, {static_cast<u32>(k)}));
        if (c > 0) {
            const u16 v = looked_up(rdram, ctx, c);
            // A lookup past the last indexed track gets the fallback here, whereas the override
            // function treats the same case as no override.
            result = v > last_indexed_track ? fallback_track : static_cast<s16>(v + track_offset);
        }
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(result)));
}

// The override track from an id (negative: none); v0 = 1 when one is set.
void func_800EB20C(u8* rdram, guest_context* ctx) {
    const s16 id = reg_s16(ctx, a0);
    // The id is stored even when it is negative.
    write_u16(rdram, override_id, static_cast<u16>(id));
    s16 chosen = -1;
    if (id >= 0) {
        const u16 v = looked_up(rdram, ctx, id);
        write_u16(rdram, override_track, v);
        chosen = v <= last_indexed_track ? static_cast<s16>(v + track_offset) : s16{-1};
    }
    write_u16(rdram, override_track, static_cast<u16>(chosen));
    set_reg(ctx, v0, chosen > 0 ? 1u : 0u);
}

// Returns the override track sign-extended, so that the -1 for none stays negative for the loop's
// test.
void func_800EB278(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(read_s16(rdram, override_track))));
}

// One step of the closing fade; v0 = 0 once the rectangle is opaque.
void func_800EE4AC(u8* rdram, guest_context* ctx) {
    const Colour c = colour_args(ctx);
    s16 level = read_s16(rdram, fade_level);
    if (level >= fade_full) {
        set_reg(ctx, v0, 0);
        return;
    }
    level = static_cast<s16>(level + fade_step);
    // Without the clamp a level of 250 would become 258, and its low byte, 2, would draw an almost
    // clear rectangle.
    if (level > fade_full) {
        level = fade_full;
    }
    write_u16(rdram, fade_level, static_cast<u16>(level));
    fade_colour(rdram, ctx, c, level);
    // The opening fade left the rectangle hidden, so it has to be shown again.
    screen::show(rdram, fade_rect);
    set_reg(ctx, v0, 1);
}

// One step of the opening fade; v0 = 0 once the rectangle is hidden.
void func_800EE550(u8* rdram, guest_context* ctx) {
    const Colour c = colour_args(ctx);
    s16 level = read_s16(rdram, fade_level);
    if (level < fade_hidden_below) {
        screen::hide(rdram, fade_rect);
        set_reg(ctx, v0, 0);
        return;
    }
    // The lowest level that gets here is 17, so the result is at least 9 and can't turn negative.
    level = static_cast<s16>(level - fade_step);
    write_u16(rdram, fade_level, static_cast<u16>(level));
    fade_colour(rdram, ctx, c, level);
    set_reg(ctx, v0, 1);
}
