// S6's step machine: enters the steps of the sequence table, times them on the
// 1/60-s clock with their end fades, hands the next step's cast to the slots a
// frame early, keeps the backdrop scene and music, and reprograms the picture
// nodes from the step's scene entry every frame.

#include "game/functions.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/s6_backdrop_entry.hpp"
#include "game/s6/s6_cast_slot.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/s6/s6_scene_entry.hpp"
#include "game/s6/s6_step_record.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::s6_steps;
namespace step = game::s6_step_record;
namespace entry = game::s6_scene_entry;
namespace backdrop = game::s6_backdrop_entry;
namespace caption = game::s6_caption_pair;
namespace picture = game::s6_picture_node;
namespace cast = game::s6_cast_slot;
namespace scene = game::background_scene;

namespace {

// Serves both the step being entered and the following one, whose cast words are read before it
// becomes current.
GUEST_INLINE u32 step_at(s32 index) {
    return game::s6_cast::step_records + mul_u32(step::size, static_cast<u32>(index));
}

// Looks the index up on each call, because func_8011E6A4 changes it during a frame; an address
// taken before a step is entered would name the previous entry.
GUEST_INLINE u32 current_entry(const u8* rdram) {
    return scene_entries + mul_u32(entry::size, read_u32(rdram, scene_entry_index));
}

// Reduces a flag at any bit position to exactly 0 or 1 for words that hold a plain switch.
GUEST_INLINE u32 flag_bit(u16 flags, u16 bit) {
    return (flags & bit) != 0 ? 1u : 0u;
}

// The scene entry's image from the image cache, or 0 when it has none.
GUEST_INLINE void load_entry_image(u8* rdram, guest_context* ctx, u32 e) {
    // Writing 0 for an entry without an image keeps the previous entry's image from staying in
    // entry_image. The callers here do this before func_8011DBE8 programs the nodes.
    const u32 id = read_u16(rdram, e + entry::image);
    write_u32(rdram, entry_image, id != 0 ? call(rdram, ctx, func_800EBF2C, {id, 0}) : 0);
}

// The selection clamped for scene entry e: never below 0, at most a nonzero bound.
GUEST_INLINE s32 clamp_selection(const u8* rdram, u32 e, s32 s) {
    if (s < 0) {
        s = 0;
    }
    // A bound of 0 means no upper limit. With a bound of 30, -5 becomes 0, 45 becomes 30, and 30
    // itself is allowed.
    const s32 bound = read_u16(rdram, e + entry::bound);
    if (bound != 0 && s >= bound) {
        s = bound;
    }
    return s;
}

GUEST_INLINE void hide_scene_if_shown(u8* rdram, guest_context* ctx) {
    if (call(rdram, ctx, func_8001D8B0) != 0) {
        call(rdram, ctx, func_8001D7AC, {0});
    }
}

// Backdrop scene of a step entry: a scene of the same id and sign stays (and is
// shown again); another is requested for a later frame in its mode.
GUEST_INLINE void choose_scene(u8* rdram, guest_context* ctx, u32 b) {
    const u32 flags = read_u32(rdram, b + backdrop::flags);
    const s32 id = read_s16(rdram, b + backdrop::scene);
    // The sign of scene_state tells the mode. Its size tells progress: 1 is a request, and
    // func_8011EC20 doubles it to 2 once the scene has been loaded. Testing just the sign
    // therefore accepts a scene in either stage.
    const s32 state = read_s32(rdram, scene_state);
    const bool same = id == read_s32(rdram, game::s6_cast::scene_id);
    bool stays = false;
    // Tested first, so the negative mode wins if an entry has both flags.
    if ((flags & backdrop::scene_negative) != 0) {
        stays = state < 0 && same;
        if (!stays) {
            hide_scene_if_shown(rdram, ctx);
            write_u32(rdram, scene_state, static_cast<u32>(-1));
            write_u32(rdram, game::overlay_b_setup_words::match_option, option_negative);
        }
    } else if ((flags & backdrop::scene_positive) != 0) {
        stays = state > 0 && same;
        if (!stays) {
            hide_scene_if_shown(rdram, ctx);
            write_u32(rdram, game::overlay_b_setup_words::match_option, 0);
            write_u32(rdram, scene_state, 1);
        }
    } else {
        // Without a scene flag the scene is hidden but its state and id are left untouched, so a
        // later step with the same id and sign can show it again without a new load.
        hide_scene_if_shown(rdram, ctx);
        return;
    }
    if (stays) {
        if (call(rdram, ctx, func_8001D8B0) == 0) {
            call(rdram, ctx, func_8001D7AC, {1});
        }
        return;
    }
    // Reached only for a new request. The id has to be stored before the next func_8011EC20 call,
    // which does the loading.
    write_u32(rdram, game::s6_cast::scene_id, static_cast<u32>(id));
}

} // namespace

// Runs the current step's effects, decays the last step's fade, starts this
// step's end fade and leaves the step (or the sequence) when its time is up,
// then advances the clock.
void func_8011DFCC(u8* rdram, guest_context* ctx) {
    // The effects run before the clock and frame count advance, so the first call in a step sees
    // frames = 0.
    call(rdram, ctx, func_8011D178, {current_entry(rdram)});

    s32 fade = read_s32(rdram, step_fade);
    if (fade != 0) {
        const s32 speed = read_s32(rdram, fade_speed);
        // The fade moves towards 0 from either side and stops there instead of crossing: -20 with
        // a speed of 16 becomes -4, then 0.
        if (fade > 0) {
            fade = fade - speed < 0 ? 0 : fade - speed;
        } else {
            fade = fade + speed > 0 ? 0 : fade + speed;
        }
        write_u32(rdram, step_fade, static_cast<u32>(fade));
        // The write further down skips a fade of 0, so the final 0 has to be stored here or the
        // menu's fade would stay at its last nonzero value. A pending exit keeps control of that
        // word.
        if (fade == 0 && read_s32(rdram, game::menu_commands::exit_request) == 0) {
            write_u32(rdram, game::menu_commands::fade, 0);
        }
    }

    const u32 r = read_u32(rdram, current_record);
    const u16 flags = read_u16(rdram, r + step::flags);
    const s32 clock = read_s32(rdram, sequence_clock);
    const s32 ticks = read_s32(rdram, game::main_loop::ticks);
    // A duration of 0 means the step neither fades out nor ends by itself; it stays until
    // something else changes current_step.
    if (read_u16(rdram, r + step::duration) != 0) {
        const s32 end = read_s32(rdram, end_time);
        const u32 type = flags & step::fade_type_mask;
        if (type >= 1 && type <= 8) {
            const s32 length = fade_lengths[type - 1];
            // Suppose the length is 32 and the end 1000. At clock 984 the value is 16 * 256 / 32 =
            // 128, negated for an odd type. It replaces the decayed fade from above. Entering a
            // step doesn't reset step_fade, so the next step starts from the value reached here
            // and takes it down by fade_speed, here 256 / 32 = 8, per frame.
            if (end - length < clock) {
                write_u32(rdram, fade_speed, quot_u32(256, static_cast<u32>(length)) & 0xFFFFu);
                s32 value = quot_s32((clock - (end - length)) * 256, length);
                if ((type & 1) != 0) {
                    value = -value;
                }
                write_u32(rdram, step_fade, static_cast<u32>(value));
            }
        }
        if (clock >= end) {
            // The last step stays current and raises the exit request. Any other step just
            // advances the number; func_8011EC20 notices on its next call that it differs from
            // entered_step and does the entering.
            if ((flags & step::last_step) != 0) {
                write_u32(rdram, game::menu_commands::exit_request, static_cast<u32>(exit_finished));
            } else {
                write_u32(rdram, current_step, read_u32(rdram, current_step) + 1);
            }
        }
        // clock + ticks is exactly the clock of the next call, so this is true one frame before
        // the step ends. current_step is read again because the block above may have raised it.
        if (clock + ticks >= end) {
            write_u32(rdram, cast_step, read_u32(rdram, current_step) + 1);
        }
    }

    // Read again since both the decay and the end fade may have changed it. An exit request raised
    // just above already blocks this write.
    const s32 value = read_s32(rdram, step_fade);
    if (value != 0 && read_s32(rdram, game::menu_commands::exit_request) == 0) {
        write_u32(rdram, game::menu_commands::fade, static_cast<u32>(value));
    }
    write_u32(rdram, sequence_clock, static_cast<u32>(clock + ticks));
    write_u32(rdram, frames, read_u32(rdram, frames) + 1);
}

// Clamps selection a0 for the current scene entry, loads the entry's image and
// reprograms the picture nodes; v0 = the clamped selection.
void func_8011E418(u8* rdram, guest_context* ctx) {
    // Uses the selection it is given and leaves the stored one alone; the caller gets the clamped
    // value in v0.
    const s32 s = reg_s32(ctx, a0);
    const u32 e = current_entry(rdram);
    load_entry_image(rdram, ctx, e);
    const s32 clamped = clamp_selection(rdram, e, s);
    call(rdram, ctx, func_8011DBE8, {static_cast<u32>(clamped)});
    write_u32(rdram, programmed_entry, read_u32(rdram, scene_entry_index));
    set_reg(ctx, v0, static_cast<u32>(clamped));
}

// Enters step a0: its times, pictures, captions, backdrop scene, overlay A's
// words, colour, cast, camera and ropes.
void func_8011E6A4(u8* rdram, guest_context* ctx) {
    const s32 index = reg_s32(ctx, a0);
    const u32 r = step_at(index);
    const u16 flags = read_u16(rdram, r + step::flags);
    write_u32(rdram, entry_cleared_c, 0);
    // The per-step cues in func_8011D178 rely on these zeros: a leftover once flag would silence
    // the new step's sounds, and a leftover frame count would miss its frame-numbered events.
    write_u32(rdram, once_flag, 0);
    write_u32(rdram, frames, 0);
    write_u32(rdram, current_step, static_cast<u32>(index));
    // Must be set before func_8011D020 is called below, which takes its colour flags from this
    // record.
    write_u32(rdram, current_record, r);

    // The new step starts at the old end, not at the present clock, so a late frame doesn't
    // lengthen the sequence. With an old end of 600 and a duration of 90 the step runs from 600 to
    // 780, even if it is entered at clock 603.
    const s32 end = read_s32(rdram, end_time);
    write_u32(rdram, start_time, static_cast<u32>(end));
    write_u32(rdram, end_time, static_cast<u32>(end + 2 * static_cast<s32>(read_u16(rdram, r + step::duration))));
    write_u32(rdram, scene_entry_index, static_cast<u32>(static_cast<s32>(read_s16(rdram, r + step::scene_entry))));

    for (u32 i = 0; i < picture::count; i++) {
        const u32 n = picture_nodes + picture::size * i;
        // With keep_frame_value the nodes carry their frame value over from the previous step;
        // state, level and scale are reset either way.
        if ((flags & step::keep_frame_value) == 0) {
            write_u16(rdram, n + picture::frame_value, 0);
        }
        write_u16(rdram, n + picture::state, 0);
        write_u16(rdram, n + picture::level, 0);
        write_u16(rdram, n + picture::scale, picture::unit_scale);
    }
    load_entry_image(rdram, ctx, current_entry(rdram));
    // The nodes are programmed for selection 0 here, so they match the new entry even when a
    // pending command stops func_8011EC20 before its own update.
    call(rdram, ctx, func_8011DBE8, {0});
    write_u32(rdram, programmed_entry, read_u32(rdram, scene_entry_index));

    // Both words are written whether or not the flag is set, so a panel or level from the previous
    // step is switched off.
    write_u32(rdram, game::attract_screens::panel_alpha, (flags & step::framed_panel) != 0 ? framed_panel_on : 0);
    write_u32(rdram, game::menu_commands::caption_level, (flags & step::panel_level) != 0 ? panel_level_on : 0);

    write_u32(rdram, scene::sequence_next, 0);
    write_u32(rdram, scene::sequence_value, 0);
    if ((flags & step::caption_pair) != 0) {
        const u32 kind = read_u8(rdram, r + step::kind);
        for (u32 c = caption_pairs; read_u16(rdram, c + caption::key) != 0; c += caption::size) {
            if (read_u16(rdram, c + caption::key) != kind) {
                continue;
            }
            // Value and next value both start at the list's first element; func_8011D178 brings in
            // the second as frames pass. With a count of 0 the next value stays 0.
            const u32 first = read_u16(rdram, read_u32(rdram, c + caption::list));
            write_u32(rdram, scene::sequence_value, first);
            if (read_u16(rdram, c + caption::count) >= 1) {
                write_u32(rdram, scene::sequence_next, first);
            }
            break;
        }
    }

    const u32 b =
        backdrops + mul_u32(backdrop::size, static_cast<u32>(static_cast<s32>(read_s16(rdram, r + step::backdrop))));
    // func_8011D178 picks the cast's light from this backdrop on every frame of the step.
    write_u32(rdram, game::s6_cast::current_backdrop, b);
    write_u32(rdram, game::attract_screens::particle_mode, flag_bit(flags, step::sprite_warm_up));
    call(rdram, ctx, func_800E6354);

    write_u32(rdram, entry_cleared_a, 0);
    write_u32(rdram, entry_cleared_b, 0);
    const s32 layer_set = read_s16(rdram, b + backdrop::layer_set);
    // Consecutive steps with the same layer set skip this, so the sprite scale is not reset
    // between them.
    if (read_s32(rdram, scene::requested_set) != layer_set) {
        write_u32(rdram, scene::requested_set, static_cast<u32>(layer_set));
        write_u32(rdram, game::sprites::sprite_scale, 0);
    }
    choose_scene(rdram, ctx, b);

    const u32 bflags = read_u32(rdram, b + backdrop::flags);
    // near_draw takes precedence over far_draw, and it alone changes the field of view; far_draw
    // keeps view_plain.
    const s32 draw = (bflags & backdrop::near_draw) != 0  ? draw_near
                     : (bflags & backdrop::far_draw) != 0 ? draw_far
                                                          : draw_plain;
    write_u32(rdram, scene::fade_mode, static_cast<u32>(draw));
    write_u32(rdram, game::screen_layouts::field_of_view,
              static_cast<u32>((bflags & backdrop::near_draw) != 0 ? view_near : view_plain));

    // Without keep_state the step starts with state code -1 and its flags' colour negated in mode
    // -1; with it, both carry on from the previous step.
    if ((flags & step::keep_state) == 0) {
        call(rdram, ctx, func_800E9D80, {static_cast<u32>(-1)});
        call(rdram, ctx, func_8011D020, {static_cast<u32>(-1)});
    }
    // Kinds that want a swing set the counter in func_8011D178, which runs after this, so others
    // start the step at 0.
    write_u32(rdram, scene::swing_counter, 0);
    write_u32(rdram, game::model_slots::load_at_once, flag_bit(flags, step::whole_slot_loads));
    call(rdram, ctx, func_8011E4BC, {static_cast<u32>(index)});
    call(rdram, ctx, func_80015B84, {1});
    const u32 camera = read_u16(rdram, r + step::camera);
    // A camera number of 0 means the step makes no camera call.
    if (camera != 0) {
        call(rdram, ctx, func_800EE92C, {0, camera});
    }
    for (u32 i = 0; i < 4; i++) {
        call(rdram, ctx, func_8001E7F0, {rope_kind, i, 0});
    }
}

// Once per frame: loads a requested backdrop scene or enters a new step, hands
// the next step's cast to the slots, and without a pending command a0 times
// the step, keeps its music and reprograms the pictures.
void func_8011EC20(u8* rdram, guest_context* ctx) {
    const s32 command = reg_s32(ctx, a0);
    const s32 current = read_s32(rdram, current_step);
    if (read_s32(rdram, entered_step) == current) {
        const s32 state = read_s32(rdram, scene_state);
        // Taken only when no step is being entered, so a scene requested on entry is loaded on the
        // next call at the earliest. Doubling 1 to 2 or -1 to -2 prevents a second load and keeps
        // the sign that choose_scene tests.
        if (state == 1 || state == -1) {
            call(rdram, ctx, func_8001C2DC, {static_cast<u32>(static_cast<s32>(read_s16(rdram, scene_id_half)))});
            call(rdram, ctx, func_8001D7AC, {1});
            write_u32(rdram, scene_state, static_cast<u32>(2 * state));
        }
    } else {
        // At the end of step 4, cast_step becomes 5 one frame early and then 6 in the frame that
        // moves current_step to 5. Resetting it to 5 here keeps step 6's cast from being handed
        // over while step 5 is just beginning.
        write_u32(rdram, cast_step, static_cast<u32>(current));
        write_u32(rdram, entered_step, static_cast<u32>(current));
        call(rdram, ctx, func_8011E6A4, {static_cast<u32>(current)});
    }

    const s32 next = read_s32(rdram, cast_step);
    // The two differ in the frame before a new step is entered, which is when the slots receive
    // its cast words.
    if (next != read_s32(rdram, current_step)) {
        const u32 r = step_at(next);
        for (u32 i = 0; i < cast::count; i++) {
            const u32 c = game::s6_cast::cast_slots + cast::size * i;
            const u32 word = read_u32(rdram, r + step::cast_words + 4 * i);
            write_u32(rdram, c + cast::cast_word, word);
            // Slots whose word has the path bit get point 0xFFFF and time 0; the others keep their
            // point and time.
            if ((word & cast::path_bit) != 0) {
                write_u16(rdram, c + cast::point, 0xFFFF);
                write_u16(rdram, c + cast::time, 0);
            }
        }
    }
    write_u32(rdram, game::model_slots::menu_mode, static_cast<u32>(slot_mode));
    // A pending command freezes the step: clock, effects, fades, music and pictures stand still.
    // Scene loading, step entry and the cast hand-over above still happen.
    if (command != 0) {
        return;
    }

    // Must precede the music and picture work, because the effects set the music selector and the
    // selection used there.
    call(rdram, ctx, func_8011DFCC);
    if ((read_u32(rdram, game::overlay_loop::overlay_loop_flags) & loop_mode_bit) != 0) {
        // current_record still names the step being shown, even if the call above has just raised
        // current_step, so the music doesn't switch a frame early.
        const u32 r = read_u32(rdram, current_record);
        if ((read_u16(rdram, r + step::flags) & step::last_step) != 0) {
            call(rdram, ctx, func_80016248, {last_track, last_fade, music_volume});
        } else {
            call(rdram, ctx, func_80016248, {bit2_track, music_fade, music_volume});
        }
    } else {
        const s32 selector = read_s32(rdram, music_selector);
        // Any selector other than -1 and 1 gives the plain track.
        const u32 track = selector == -1 ? falling_track : selector == 1 ? rising_track : plain_track;
        call(rdram, ctx, func_80016248, {track, music_fade, music_volume});
    }

    const u32 e = current_entry(rdram);
    load_entry_image(rdram, ctx, e);
    const s32 s = clamp_selection(rdram, e, read_s32(rdram, selection));
    call(rdram, ctx, func_8011DBE8, {static_cast<u32>(s)});
    // Storing the clamped value means a kind that doesn't write the selection continues next frame
    // from one within the entry's limits.
    write_u32(rdram, selection, static_cast<u32>(s));
    write_u32(rdram, programmed_entry, read_u32(rdram, scene_entry_index));
}
