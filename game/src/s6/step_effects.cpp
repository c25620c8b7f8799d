// S6's timed step effects by the step's kind: the cast's light, captions,
// sound cues, overlay A's levels and state steps, the selection that moves the
// pictures, and the scene colour of the step's flags.

#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/s6_backdrop_entry.hpp"
#include "game/s6/s6_step_record.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::guest_calls::bits;
using namespace game::s6_steps;
namespace step = game::s6_step_record;
namespace backdrop = game::s6_backdrop_entry;
namespace caption = game::s6_caption_pair;
namespace scene = game::background_scene;

namespace {

// Channels are signed because func_8011D020 multiplies them by -1 for a mode below 0; the negative
// values then travel as two's complement words.
struct Colour {
    s32 r, g, b;
};

// Scene colour by the top four bits of the step flags (0xF000 keeps the colour).
inline constexpr Colour flag_colours[15] = {{128, 128, 128}, {128, 64, 64},   {64, 128, 64},   {32, 64, 128},
                                            {96, 32, 128},   {64, 128, 128},  {128, 96, 64},   {128, 48, 48},
                                            {96, 96, 192},   {96, 96, 96},    {128, 128, 128}, {128, 128, 128},
                                            {128, 128, 128}, {128, 128, 128}, {128, 128, 128}};

// The fields go to func_800F5350 in this order, with light_intensity passed between z and second.
struct Light {
    s32 x, y, z, second;
};
inline constexpr Light raised_light = {0, 1000, 0, 128};
inline constexpr Light side_light = {-1000, 200, 0, 64}; // layer set 13
inline constexpr Light high_light = {0, 500, 0, 128};    // layer set 5
inline constexpr Light plain_light = {0, 1000, -1000, 128};
inline constexpr u32 light_intensity = 255;

// Sound cues and texts of the kinds.
inline constexpr u32 sound_intro = 1035, sound_outro = 1036;
// The pair belongs to alternate(), which picks between them by the parity of the phase it is
// given.
inline constexpr u32 sound_odd = 1038, sound_even = 1039;
inline constexpr u32 sound_window = 1049, sound_start_97 = 1050, sound_start_3 = 1052, sound_start_4 = 1053;
inline constexpr u32 caption_count = 6;
inline constexpr u32 caption_x = 240, caption_width = 48, caption_style = 0xC02;
// Both ends are inclusive: kind 2 requests 20 images, 438 to 457.
inline constexpr u32 first_wait_image = 438, last_wait_image = 457;
// Kind 6 adds t / 60, which runs from 1 to 4 in its windows, so the images used are 353 to 356.
inline constexpr u32 window_image_base = 352;

GUEST_INLINE void sound(u8* rdram, guest_context* ctx, u32 id) {
    call(rdram, ctx, func_80015C24, {id});
}

GUEST_INLINE void state_step(u8* rdram, guest_context* ctx, s32 code) {
    call(rdram, ctx, func_800E9D80, {static_cast<u32>(code)});
}

GUEST_INLINE void colour(u8* rdram, guest_context* ctx, s32 r, s32 g, s32 b, s32 m) {
    call(rdram, ctx, func_800EAC24,
         {static_cast<u32>(r), static_cast<u32>(g), static_cast<u32>(b), static_cast<u32>(m)});
}

GUEST_INLINE void set_word(u8* rdram, u32 address, s32 value) {
    write_u32(rdram, address, static_cast<u32>(value));
}

// Sound 1038 on an odd, 1039 on an even phase, once per change, with `bit` of the once flag.
GUEST_INLINE void alternate(u8* rdram, guest_context* ctx, s32 phase, u32 bit) {
    // Entering a step clears the once flag, so phase 0 is silent and the first sound comes with
    // phase 1. In kind 2, with 45 units to a phase, t = 45 plays 1038 and sets the bit, and t = 90
    // plays 1039 and clears it. Only the given bit changes, which lets kind 3 keep a second cue in
    // the same word.
    const u32 flag = read_u32(rdram, once_flag);
    if ((phase & 1) != 0 && (flag & bit) == 0) {
        sound(rdram, ctx, sound_odd);
        write_u32(rdram, once_flag, flag | bit);
    } else if ((phase & 1) == 0 && (flag & bit) != 0) {
        sound(rdram, ctx, sound_even);
        write_u32(rdram, once_flag, flag & ~bit);
    }
}

// Sound id once per step, when the once flag is still 0.
GUEST_INLINE void once(u8* rdram, guest_context* ctx, u32 id) {
    // func_8011E6A4 rearms this by clearing the flag on entry; kind 6 also clears it between its
    // windows to hear the sound again. The whole word must be 0, so a step that keeps other bits
    // there cannot use this helper for its cue.
    if (read_u32(rdram, once_flag) == 0) {
        sound(rdram, ctx, id);
        write_u32(rdram, once_flag, 1);
    }
}

// The float is passed as its bit pattern, since the call takes integer argument words.
GUEST_INLINE void weight(u8* rdram, guest_context* ctx, u32 swap, float v) {
    call(rdram, ctx, func_800143DC, {0, swap, bits(v)});
}

// slope is the address of a double in guest memory. The product is formed in double and narrowed
// to float once at the end, so the rounding happens in a single place.
GUEST_INLINE float ramp(const u8* rdram, u32 slope, s32 units) {
    return static_cast<float>(read_f64(rdram, slope) * static_cast<double>(units));
}

// Kind 1's six caption texts, each for 192 units from 32 + 96k, sliding down.
GUEST_INLINE void kind_1_captions(u8* rdram, guest_context* ctx, s32 t) {
    for (u32 k = 0; k < caption_count; k++) {
        // Starts are 96 units apart but a text lasts 192, so neighbours overlap. At t = 130
        // caption 0 (32 to 223) has dropped 98 / 3 = 32 while caption 1 (128 to 319) has just
        // begun with a drop of 0. The last one ends after t = 703.
        const s32 start = 32 + 96 * static_cast<s32>(k);
        if (t < start || t >= start + 192) {
            continue;
        }
        const s32 drop = quot_s32(t - start, 3);
        const u32 lower = read_u32(rdram, caption_texts + 8 * k);
        // Each caption has two text words, 8 bytes together. A second word of 0 means a single
        // text at 100 + drop; otherwise the two are drawn at 110 + drop and 90 + drop, 20 apart
        // around the same middle.
        const u32 upper = read_u32(rdram, caption_texts + 8 * k + 4);
        s32 y = 100;
        if (upper != 0) {
            call(rdram, ctx, func_800E4D5C,
                 {upper, caption_x, static_cast<u32>(drop + 110), caption_width, caption_style});
            y = 90;
        }
        call(rdram, ctx, func_800E4D5C, {lower, caption_x, static_cast<u32>(drop + y), caption_width, caption_style});
    }
}

} // namespace

// Sets the scene colour of the current step's flags in mode a0 (negated below 0).
void func_8011D020(u8* rdram, guest_context* ctx) {
    const s32 m = reg_s32(ctx, a0);
    const u32 r = read_u32(rdram, current_record);
    const u32 top = srl(read_u16(rdram, r + step::flags) & step::colour_mask, 12);
    // The table has 15 entries, so 15 must return before it is used as an index.
    if (top == 15) {
        return;
    }
    const Colour c = flag_colours[top];
    // Mode 0 counts as positive. Top bits of 1 with mode -1 send (-128, -64, -64); with mode 8
    // they send (128, 64, 64).
    const s32 sign = m < 0 ? -1 : 1;
    colour(rdram, ctx, sign * c.r, sign * c.g, sign * c.b, m);
}

// Plays the current step's timed effects (a0 = its scene entry): the cast's
// light, the caption pair, the selection, the kind's cues and the colour.
void func_8011D178(u8* rdram, guest_context* ctx) {
    const u32 r = read_u32(rdram, current_record);
    const u32 kind = read_u8(rdram, r + step::kind);
    const u16 flags = read_u16(rdram, r + step::flags);
    const bool parameter = read_u8(rdram, r + step::parameter) != 0;
    const s32 start = read_s32(rdram, start_time);
    // Halving the clock gives t the same unit as the record's duration, which func_8011E6A4
    // doubles for the end time: start 600 and clock 645 give t = 22. t can skip values because the
    // clock moves by ticks, so cues on t use thresholds and the once flag. n rises by exactly one
    // per call, so a test such as n == 8 is met once in a step.
    const s32 t = quot_s32(read_s32(rdram, sequence_clock) - start, 2);
    const s32 n = read_s32(rdram, frames);

    const u32 b = read_u32(rdram, game::s6_cast::current_backdrop);
    Light light = plain_light;
    // The order decides: a backdrop with the scene_positive flag gets raised_light even when its
    // layer set is 13 or 5.
    if ((read_u32(rdram, b + backdrop::flags) & backdrop::scene_positive) != 0) {
        light = raised_light;
    } else if (read_s16(rdram, b + backdrop::layer_set) == 13) {
        light = side_light;
    } else if (read_s16(rdram, b + backdrop::layer_set) == 5) {
        light = high_light;
    }
    call(rdram, ctx, func_800F5350,
         {static_cast<u32>(-1), static_cast<u32>(light.x), static_cast<u32>(light.y), static_cast<u32>(light.z),
          light_intensity, static_cast<u32>(light.second)});

    if ((flags & step::caption_pair) != 0) {
        // A list element is held for two frames: n = 5 gives s = 2, so elements 2 and 3 become the
        // value and the next value. At the last element the next value is left as it was, and past
        // the end both words keep what they held.
        const s32 s = quot_s32(n, 2);
        // A key of 0 ends the table, and the first entry whose key equals the kind is the one
        // used.
        for (u32 c = caption_pairs; read_u16(rdram, c + caption::key) != 0; c += caption::size) {
            if (read_u16(rdram, c + caption::key) != kind) {
                continue;
            }
            const s32 count = read_u16(rdram, c + caption::count);
            const u32 list = read_u32(rdram, c + caption::list);
            if (s < count) {
                write_u32(rdram, scene::sequence_value, read_u16(rdram, list + 2 * static_cast<u32>(s)));
                if (s < count - 1) {
                    write_u32(rdram, scene::sequence_next, read_u16(rdram, list + 2 * static_cast<u32>(s + 1)));
                }
            }
            break;
        }
    }

    // This must come before the switch, so that a case with its own selection replaces t. Later
    // kinds that set none keep the stored selection. func_8011EC20 clamps the result after this
    // method returns.
    if (kind < step::kind_bit2_start) {
        set_word(rdram, selection, t);
    }

    s32 mode = -1;
    // A case clears this when it handles the colour itself; otherwise the call at the end would
    // apply the flags' colour on top.
    bool colour_call = true;
    switch (kind) {
    case 0:
        // func_8011EC20 reads the selector later in the same frame. Kinds that don't write it
        // leave the earlier choice standing, so it carries over from step to step.
        set_word(rdram, music_selector, 0);
        set_word(rdram, music_start, start);
        break;
    case 1: {
        set_word(rdram, music_selector, -1);
        set_word(rdram, music_start, start);
        kind_1_captions(rdram, ctx, t);
        // Here the once flag counts stages, 0 to 1 to 2. The second sound needs stage 1, so the
        // two cannot play out of order.
        if (t >= 110 && read_u32(rdram, once_flag) == 0) {
            sound(rdram, ctx, sound_intro);
            write_u32(rdram, once_flag, 1);
        }
        if (t >= 760 && read_u32(rdram, once_flag) == 1) {
            sound(rdram, ctx, sound_outro);
            write_u32(rdram, once_flag, 2);
        }
        break;
    }
    case 2:
        if (t >= 300) {
            for (u32 id = first_wait_image; id <= last_wait_image; id++) {
                call(rdram, ctx, func_800EBF2C, {id, 0});
            }
        } else {
            alternate(rdram, ctx, quot_s32(t, 45), 1);
        }
        break;
    case 3:
        // The start sound takes bit 2 because alternate() below owns bit 1. Using once() would
        // write 1, and alternate() would then take the step to be in an odd phase already. The
        // swing counter runs from 256 to 320 and is not written here after t = 64.
        if (t <= 64) {
            const u32 flag = read_u32(rdram, once_flag);
            if ((flag & 2) == 0) {
                sound(rdram, ctx, sound_start_3);
                write_u32(rdram, once_flag, flag | 2);
            }
            set_word(rdram, scene::swing_counter, t + 256);
        }
        if (t < 300) {
            alternate(rdram, ctx, quot_s32(t, 30), 1);
        }
        colour(rdram, ctx, 96, 64, 64, 1);
        colour_call = false;
        break;
    case 4:
        if (t <= 128) {
            // The counter rises from 128 at t = 0 to 192 at t = 128, half a unit per unit of t.
            set_word(rdram, scene::swing_counter, quot_s32(t, 2) + 128);
            if (t >= 31) {
                once(rdram, ctx, sound_start_4);
            }
        }
        mode = 1;
        break;
    case 5:
    case 90:
    case 91:
    case 92:
    case 93: set_word(rdram, scene::swing_counter, 192); break;
    case 6:
        set_word(rdram, scene::swing_counter, 192);
        // The windows are the first five units of a stretch of 60: t = 60 to 64, 120 to 124, 180
        // to 184 and 240 to 244. Clearing the flag outside them lets the next window sound again.
        if (t >= 60 && t <= 299 && rem_s32(t, 60) <= 4) {
            set_word(rdram, scene::sequence_value, static_cast<s32>(window_image_base) + quot_s32(t, 60));
            once(rdram, ctx, sound_window);
        } else {
            write_u32(rdram, once_flag, 0);
        }
        break;
    case 7:
        if (t < 20) {
            weight(rdram, ctx, 0, 0.0f);
        } else if (t <= 34) {
            // The factor t - 20 runs from 0 to 14; from t = 35 the weight is pinned to 1.
            weight(rdram, ctx, 1, ramp(rdram, ramp_slope_7, t - 20));
            once(rdram, ctx, sound_outro);
        } else {
            weight(rdram, ctx, 1, 1.0f);
        }
        break;
    case 8:
        if (t < 20) {
            weight(rdram, ctx, 0, 0.0f);
        } else if (t <= 27) {
            // The rise multiplies its slope by 0 to 7 units up to t = 27; the fall then multiplies
            // its own slope by 8 down to 1 up to t = 35, and the weight ends at 0.
            weight(rdram, ctx, 0, ramp(rdram, ramp_rise_8, t - 20));
        } else if (t <= 35) {
            weight(rdram, ctx, 1, ramp(rdram, ramp_fall_8, 36 - t));
        } else {
            weight(rdram, ctx, 1, 0.0f);
        }
        set_word(rdram, music_selector, 1);
        set_word(rdram, music_start, start);
        break;
    case 10: {
        const s32 level = read_s32(rdram, game::menu_commands::caption_level);
        if (level != 0) {
            // The level falls by 16 a frame and drops straight to 0 once it would go under 512:
            // 528 becomes 512, and 512 becomes 0. A level of 0 is left alone.
            set_word(rdram, game::menu_commands::caption_level, level - 16 < 512 ? 0 : level - 16);
        }
        break;
    }
    case 20:
        // Counts frames rather than t: 10 at n = 0, 1 at n = 9, then 0.
        set_word(rdram, selection, n < 10 ? 10 - n : 0);
        if (n == 8) {
            state_step(rdram, ctx, 1);
        } else if (n == 10) {
            state_step(rdram, ctx, 12);
        }
        mode = 8;
        break;
    case 32:
        if (parameter) {
            if (n == 3) {
                state_step(rdram, ctx, 7);
            } else if (n == 22) {
                state_step(rdram, ctx, 8);
            } else if (n == 41) {
                state_step(rdram, ctx, 9);
            }
        }
        mode = 8;
        break;
    // 30 - t goes below 0 after t = 30; clamp_selection in func_8011EC20 turns that into 0.
    case 33: set_word(rdram, selection, parameter ? 0 : 30 - t); break;
    case 42:
        if (n == 10) {
            state_step(rdram, ctx, 1);
        }
        mode = 8;
        break;
    case 51:
        set_word(rdram, scene::swing_counter, 1);
        // Code 5 is sent on each of the frames 0 to 39, code 4 a single time on frame 40.
        if (n < 40) {
            state_step(rdram, ctx, 5);
        } else if (n == 40) {
            state_step(rdram, ctx, 4);
        }
        mode = 8;
        break;
    case 57:
        // The condition stays true from t = 30 on, so the once flag is what keeps the two state
        // steps from repeating every frame.
        if (t > 29 && read_u32(rdram, once_flag) == 0) {
            state_step(rdram, ctx, 1);
            state_step(rdram, ctx, 12);
            write_u32(rdram, once_flag, 1);
        }
        colour(rdram, ctx, 32, 32, 128, 8);
        colour_call = false;
        break;
    // Falls by 4 per unit, from 80 to 4 at t = 19, then holds 0. Kinds 68 and 78 count down the
    // same way over 30 units.
    case 61: set_word(rdram, selection, t < 20 ? 80 - 4 * t : 0); break;
    case 68: set_word(rdram, selection, t < 30 ? 60 - 2 * t : 0); break;
    case 78: set_word(rdram, selection, t < 30 ? 240 - 8 * t : 0); break;
    case 82:
        if (n == 10) {
            state_step(rdram, ctx, 11);
        }
        mode = 8;
        break;
    case 86:
    case 87: set_word(rdram, selection, 2 * t); break;
    case 94:
        if (parameter) {
            // With a parameter the flags' colour is withheld for the whole step, including the
            // units before the single colour call at t > 4. Without one, the step takes its flags'
            // colour in mode -1.
            colour_call = false;
            if (t > 4 && read_u32(rdram, once_flag) == 0) {
                state_step(rdram, ctx, 12);
                colour(rdram, ctx, -255, -255, -255, 2);
                write_u32(rdram, once_flag, 1);
            }
        }
        break;
    case 95:
        colour(rdram, ctx, 128, 128, 128, 8);
        colour_call = false;
        break;
    case 97:
        if (t >= 1) {
            once(rdram, ctx, sound_start_97);
        }
        break;
    default: break;
    }
    // Runs last because the cases above choose the mode; func_8011D020 reads the word back as
    // signed, so -1 survives the cast.
    if (colour_call) {
        call(rdram, ctx, func_8011D020, {static_cast<u32>(mode)});
    }
}
