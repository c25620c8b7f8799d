// The shared menu command logic: one frame of the pending command of a menu
// sub-overlay (the intro and attract screens, message boxes and the pak file
// screen, notices, the choice with its preview, model screens, the single
// entry, the demo, screen returns and fades), ending in the next command of
// its chain, its end or the exit request, and the sound it asked for.
#include "command_words.hpp"
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/menu/editors/id_screen.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/editors/point_editor.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/overlay_a/characters/item_choices.hpp"
#include "game/overlay_a/keyed_entry_record.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::command_words;
namespace as = game::attract_screens;
namespace mc = game::menu_commands;
namespace row = game::character_menu_record;
namespace keyed = game::keyed_entry_record;

namespace {

// func_800FD184 holds the counter at this value, so a command left pending for long keeps a large
// count instead of wrapping back to a small one and repeating its opening steps.
constexpr s32 counter_limit = 0x7FFF;
constexpr u32 last_command = 105;
// demo_step pulls a count from 0x3FF0 to 0x3FFF back to 0x3FF0, so a slowly rising counter does
// not reach demo_end by itself. A count of demo_end therefore means that the demo was ended on
// purpose.
constexpr s32 demo_hold = 0x3FF0;
constexpr s32 demo_end = 0x4000;
// The fade is signed and rests at 0. Kind A screens go out towards -255, kinds C and D towards
// 255, and both ends count as fully faded.
constexpr s32 full = 255;
// These two are bits of state_word that choose() tests. The kind A values contain them, 0x50 the
// first and 0x90 the second, as do the 0x41 and 0x81 of kind C, while a plain 1 means the screen
// ended without either.
constexpr s32 ab_decided = 0x40;
constexpr s32 start_decided = 0x80;
constexpr s32 kind_a_start = 0x90;
constexpr s32 kind_a_button = 0x50;
constexpr s32 end_of_intro = 18;
constexpr s32 demo_start = 98;
constexpr u32 skip_intro = 0x2000;
constexpr u32 fewer_models = 0x10;
constexpr u32 three_models = 0x80;
constexpr u32 preview_pair = 0x800;
constexpr s32 s7_mode_four = 4;
constexpr s32 panel_shown = 160;
// -2 has two uses. In argument_word it makes command 56 go back to the pak check at 57; in
// code_word it makes command 86 go to the demo at 98.
constexpr s32 reopen_pak = -2;

// Sound effects.
constexpr s32 sound_open = 0x410;
constexpr s32 sound_close = 0x411;
constexpr s32 sound_choice = 0x401;
constexpr s32 sound_move = 0x404;
constexpr s32 sound_confirm = 0x403;

struct Ctx {
    u8* rdram;
    guest_context* ctx;
};

GUEST_INLINE s32 pending(const u8* rdram) {
    return word(rdram, game::message_box::pending_command);
}
GUEST_INLINE s32 fade(const u8* rdram) {
    return word(rdram, mc::fade);
}
GUEST_INLINE void set_fade(u8* rdram, s32 f) {
    set(rdram, mc::fade, f);
}
GUEST_INLINE void sound(u8* rdram, s32 id) {
    set(rdram, game::message_box::sound_request, id);
}
// Chaining resets the frame counter, because most rows time themselves from their own first frame.
// The waits and the sounds that play at count 1 depend on it.
GUEST_INLINE void next(u8* rdram, s32 n) {
    set(rdram, game::message_box::pending_command, n);
    set(rdram, as::frame_counter, 0);
}
GUEST_INLINE void advance(u8* rdram) {
    next(rdram, pending(rdram) + 1);
}
GUEST_INLINE void done(u8* rdram) {
    next(rdram, 0);
}
// Unlike done(), this leaves the frame counter as it is.
GUEST_INLINE void end(u8* rdram) {
    set(rdram, game::message_box::pending_command, 0);
}
GUEST_INLINE bool confirmed_or_c_left(const u8* rdram) {
    return (pressed(rdram) & mc::confirm_or_c_left) != 0;
}
// The code is a signed byte: a negative one is replaced by screen 12 in command 85.
GUEST_INLINE s32 s7_screen_code(const u8* rdram, u32 screen) {
    return read_s8(rdram, game::message_box::s7_screens + mc::s7_screen_size * screen + mc::s7_screen_code);
}
GUEST_INLINE bool s7_four(const u8* rdram) {
    return word(rdram, game::menu::word_8017197C) == s7_mode_four;
}
GUEST_INLINE void clear_screen_words(u8* rdram) {
    for (u32 k = 0; k < 4; k++) {
        set(rdram, as::screen_words + 4 * k, 0);
    }
}
GUEST_INLINE void set_chosen_none(u8* rdram) {
    for (u32 k = 0; k < 4; k++) {
        set(rdram, as::chosen_words + 4 * k, -1);
    }
}
GUEST_INLINE void models_off(u8* rdram) {
    set_mode(rdram, -1);
    set(rdram, as::variant_word, -1);
}
// The id is read as signed 16 bits and widened, so a negative id stays negative when passed on.
GUEST_INLINE u32 selection_value(const u8* rdram, u32 index) {
    return arg(read_s16(rdram, game::item_choices::menu_ids + 2 * index));
}

// The options stored, the sub-overlay asked to exit to its first screen.
void default_path(u8* rdram, guest_context* ctx) {
    // Reached for command 0, for numbers above last_command and for numbers in between that have
    // no row.
    call(rdram, ctx, func_800F0D2C);
    set(rdram, mc::exit_request, -1);
    write_u16(rdram, game::menu::entry_mode, 1);
    set(rdram, game::message_box::pending_command, 0);
    set_fade(rdram, full);
}

// What the intro and the demo reset before they start.
void scene_reset(u8* rdram, guest_context* ctx) {
    set(rdram, game::background_scene::last_trigger, 0);
    set_screen(rdram, ctx, 0);
    set_mode(rdram, -1);
    set(rdram, as::follow_weight, 0);
    set(rdram, as::variant_word, -1);
    for (const u32 f : mc::zeroed_floats) {
        // The caller's wait runs on the counter, and the step below moves it on by one each time
        // this is called.
        write_f32(rdram, f, 0.0f);
    }
    set(rdram, as::frame_counter, counter(rdram) + 1);
}

void scene_start(u8* rdram, guest_context* ctx) {
    set(rdram, mc::scroll, 0);
    set(rdram, game::background_scene::fade_mode, -1);
    set(rdram, as::pick_mask, 0);
    set(rdram, mc::second_mask, 0);
    write_u16(rdram, game::animation::sounds_enabled, 1);
    call(rdram, ctx, func_80015D10, {0});
}

void intro_start(u8* rdram, guest_context* ctx) {
    // With this bit set the intro goes straight to its end command, and no scene is reset or
    // started.
    if ((read_u16(rdram, game::menu_selection_state::mode) & skip_intro) != 0) {
        next(rdram, end_of_intro);
        return;
    }
    scene_reset(rdram, ctx);
    // The reset is repeated on each frame until the counter passes 16; only then is the first
    // screen made pending. The fade starts at -255 so that the screen can come in from full.
    if (counter(rdram) > 16) {
        set(rdram, as::frame_counter, 0);
        set(rdram, as::state_word, 0);
        set(rdram, game::message_box::code_word, 0);
        set(rdram, mc::argument_word, 0);
        set(rdram, game::message_box::pending_command, as::first_screen);
        set_fade(rdram, -full);
        call(rdram, ctx, func_8001C2DC, {read_u8(rdram, game::overlay_b_setup_words::option_copy)});
        set(rdram, mc::scroll, 0);
        call(rdram, ctx, func_800FA154, {arg(as::first_screen)});
        scene_start(rdram, ctx);
        set(rdram, game::model_slots::driver_kind, 2);
    }
}

// The next screen an attract screen chose, prepared; the skip offset and its
// long form apply to the A/B choice (kinds A and C) or the plain one (kind D).
void choose(u8* rdram, guest_context* ctx, s32 skip, s32 long_skip, bool plain_skips) {
    const s32 state = word(rdram, as::state_word);
    // The long skip needs both the mode bit and a nonzero pair_word.
    const bool longer =
        (read_u16(rdram, game::menu_selection_state::mode) & as::near_partner) != 0 && word(rdram, as::pair_word) != 0;
    const s32 k = longer ? long_skip : skip;
    const s32 p = pending(rdram);
    s32 choice = p + 1;
    // Start is tested first and wins over the skips. With p 6, skip 4 and long_skip 8, an
    // undecided screen leads to 7, A or B to 10, the long form to 14, and Start to 18. Where
    // plain_skips is set, the skip applies without A or B.
    if ((state & start_decided) != 0) {
        choice = end_of_intro;
    } else if (plain_skips) {
        choice = p + k;
    } else if ((state & ab_decided) != 0) {
        // The choice is only prepared here: func_800FA154 turns it into the code that
        // switch_screen makes pending a little later.
        choice = p + k;
    }
    set(rdram, game::message_box::code_word, static_cast<s32>(call(rdram, ctx, func_800FA154, {arg(choice)})));
}

// The second half of choose(). The chosen code must be moved to pending_command before code_word
// is cleared, and the state must be zero for the next screen to start undecided.
void switch_screen(u8* rdram) {
    set(rdram, game::message_box::pending_command, word(rdram, game::message_box::code_word));
    set(rdram, as::frame_counter, 0);
    set(rdram, as::state_word, 0);
    set(rdram, mc::argument_word, 0);
    set(rdram, game::message_box::code_word, 0);
}

void kind_a(u8* rdram, guest_context* ctx) {
    set(rdram, game::model_slots::menu_mode, -8);
    const s32 state = word(rdram, as::state_word);
    const s32 c = counter(rdram);
    s32 f = fade(rdram);
    // Fully faded out after a decision. The counter was set to 256 when the fade ended, so 258 and
    // 260 are two and four counts later, whatever time the screen itself took.
    if (state != 0 && f <= -full) {
        models_off(rdram);
        set_fade(rdram, -full);
        // The equality makes the choice happen at one count only. The counter has to pass through
        // 258 for code_word to be filled before the switch.
        if (c == 258) {
            call(rdram, ctx, func_800EE704);
            choose(rdram, ctx, 4, 8, false);
        } else if (c >= 260) {
            switch_screen(rdram);
        }
        return;
    }
    if (state != 0) {
        // After a button the fade goes down by 16 a frame and takes 16 frames from 0. After a
        // timeout it goes down by 2 and takes 128, and a button pressed meanwhile changes the
        // state to the fast fade from the next frame on.
        if (state == kind_a_button || state == kind_a_start) {
            f -= 16;
        } else if (state == 1) {
            const u32 b = pressed(rdram);
            if ((b & mc::confirm) != 0) {
                set(rdram, as::state_word, (b & game::pad_start) != 0 ? kind_a_start : kind_a_button);
            } else {
                f -= 2;
            }
        }
        // Clamping to exactly -255 and setting the counter to 256 hands over to the branch at the
        // top of this function on the next frame.
        if (f <= -full) {
            f = -full;
            set(rdram, as::frame_counter, 256);
        }
        set_fade(rdram, f);
    } else if (f != 0) {
        // The screen must have faded in before a button is looked at.
        fade_towards(rdram, 0, 32);
    } else {
        const u32 b = pressed(rdram);
        if ((b & mc::confirm) != 0) {
            set(rdram, as::state_word, (b & game::pad_start) != 0 ? kind_a_start : kind_a_button);
        } else if (c >= 64) {
            set(rdram, as::state_word, 1);
        }
    }
}

void kind_b(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800EAD34, {arg(-1)});
    set_fade(rdram, 0);
    set_mode(rdram, -4);
    call(rdram, ctx, func_800EAC24, {0, 0, 0, 255});
    call(rdram, ctx, func_800FAD40, {0xFF8});
    static constexpr s32 durations[4] = {90, 360, 189, 360};
    // Bits 6 and 7 of config_word pick the length: 0x80 gives index 2 and 189 counts. No button is
    // read in this function, so the count alone ends the screen.
    const s32 duration = durations[srl(read_u32(rdram, as::config_word), 6) & 3];
    if (counter(rdram) >= duration) {
        set(rdram, game::message_box::pending_command,
            static_cast<s32>(call(rdram, ctx, func_800FA154, {arg(pending(rdram) + 1)})));
        set(rdram, mc::argument_word, 0);
        set(rdram, as::state_word, 0);
        set(rdram, as::frame_counter, 0);
        set(rdram, game::message_box::code_word, 0);
    }
}

// The fade of kinds C and D while the screen plays: in once the counter
// passes `from`, out after the decision.
void fade_c_d(u8* rdram, s32 from, bool strictly) {
    const s32 state = word(rdram, as::state_word);
    const s32 c = counter(rdram);
    const s32 f = fade(rdram);
    if (state != 0) {
        // The fade rises by 16 a frame, so from 0 the sixteenth step reaches 255. The counter
        // restarts there, and decided_screen_ends counts its 2 and 4 from that point.
        if (f + 16 >= full) {
            set_fade(rdram, full);
            set(rdram, as::frame_counter, 0);
        } else {
            set_fade(rdram, f + 16);
        }
    } else if (f != 0 && (strictly ? c > from : c >= from)) {
        // Fading in takes 32 off a positive fade each frame, eight frames from 255, and stops at
        // 0. A negative fade jumps to 0 at once.
        set_fade(rdram, f > 0 ? (f - 32 < 0 ? 0 : f - 32) : 0);
    }
}

GUEST_INLINE bool decided_screen_ends(u8* rdram, guest_context* ctx, bool kind_d) {
    // True means this frame belongs to the closing pause and the caller must draw nothing more;
    // false lets the screen play on, including its fade out.
    if (word(rdram, as::state_word) == 0 || fade(rdram) < full) {
        return false;
    }
    models_off(rdram);
    set_fade(rdram, full);
    const s32 c = counter(rdram);
    // The choice is made at count 2 and the switch from count 4 on, both while the screen is fully
    // faded.
    if (c == 2) {
        if (kind_d) {
            call(rdram, ctx, func_800EE730, {1, 1});
            choose(rdram, ctx, 1, 5, true);
        } else {
            choose(rdram, ctx, 2, 6, false);
        }
    } else if (c >= 4) {
        switch_screen(rdram);
    }
    return true;
}

void kind_c(u8* rdram, guest_context* ctx) {
    set(rdram, mc::effect_flag, 0);
    // The scroll is cleared here because the next test returns before the line that sets it from
    // group_index.
    if (word(rdram, as::state_word) != 0 && fade(rdram) >= full) {
        set(rdram, mc::scroll, 0);
    }
    if (decided_screen_ends(rdram, ctx, false)) {
        return;
    }
    set_mode(rdram, -4);
    set(rdram, mc::scroll, word(rdram, as::group_index) * 256);
    call(rdram, ctx, func_800FAD40, {0xFF8});
    call(rdram, ctx, func_800FB41C);
    call(rdram, ctx, func_800FB2B0);
    // Buttons count only once the fade in is over. The return below puts off fade_c_d, so the fade
    // out begins on the frame after the decision.
    if (word(rdram, as::state_word) == 0 && fade(rdram) == 0) {
        const u32 b = pressed(rdram);
        if ((b & mc::confirm) != 0 || counter(rdram) >= 352) {
            // State 1 stands for the timeout at 352 or a confirm button that is neither Start, A
            // nor B. Start is tested first and wins when pressed together with A or B.
            s32 state = 1;
            if ((b & game::pad_start) != 0) {
                state = 0x81;
            } else if ((b & mc::button_a_or_b) != 0) {
                state = 0x41;
            }
            set(rdram, as::state_word, state);
        }
        return;
    }
    fade_c_d(rdram, 8, true);
}

void kind_d(u8* rdram, guest_context* ctx) {
    set(rdram, as::panel_alpha, 0);
    set(rdram, mc::effect_flag, 0);
    set(rdram, mc::scroll, 0);
    if (decided_screen_ends(rdram, ctx, true)) {
        return;
    }
    set_mode(rdram, -8);
    light_models(rdram, ctx, 0, light_of(rdram));
    call(rdram, ctx, func_800FAD40, {0xFF8});
    call(rdram, ctx, func_800FA8D0, {read_u32(rdram, as::screen_argument)});
    call(rdram, ctx, func_800FB708);
    if (word(rdram, as::state_word) == 0 && fade(rdram) == 0) {
        // The screen ends by itself when bit 0x400 is set in the first screen word and also in the
        // second, which is asked for only when pair_word shows a pair.
        const bool first = (read_u32(rdram, as::screen_words) & 0x400) != 0;
        const bool second = word(rdram, as::pair_word) == 0 || (read_u32(rdram, as::screen_words + 4) & 0x400) != 0;
        const u32 b = pressed(rdram);
        // The finished screen is tested before the buttons, so a Start pressed on that same frame
        // gives state 1 and the intro goes on.
        if (first && second) {
            set(rdram, as::state_word, 1);
        } else if ((b & mc::confirm) != 0) {
            set(rdram, as::state_word, (b & game::pad_start) != 0 ? 0x81 : 1);
        }
        return;
    }
    fade_c_d(rdram, 8, false);
}

void intro_end(u8* rdram, guest_context* ctx) {
    set_fade(rdram, full);
    call(rdram, ctx, func_80015DDC, {0});
    const s32 handle = word(rdram, as::loop_sound);
    // The handle is set to -1 after the stop, so the same sound is not stopped a second time.
    if (handle >= 0) {
        call(rdram, ctx, func_80015CB8, {arg(handle)});
        set(rdram, as::loop_sound, -1);
    }
    set(rdram, mc::exit_request, game::menu::exit_to_attract_match);
    set(rdram, game::message_box::pending_command, 0);
    write_u16(rdram, game::menu::entry_mode, 34);
    call(rdram, ctx, func_800F1EBC);
}

void pak_check(u8* rdram, guest_context* ctx) {
    set(rdram, game::message_box::pak_result, static_cast<s32>(call(rdram, ctx, func_800F0050, {0})));
    set(rdram, game::message_box::port_word, 0);
    // A nonzero argument_word, as when a screen wants the check repeated, takes the extra call and
    // the lighter fade of -128; otherwise the fade is -256.
    if (word(rdram, mc::argument_word) == 0) {
        set_fade(rdram, -256);
    } else {
        call(rdram, ctx, func_800F08F8);
        set_fade(rdram, -128);
    }
    call(rdram, ctx, func_800F0690, {read_u32(rdram, game::message_box::port_word)});
    set(rdram, game::message_box::code_word, call(rdram, ctx, func_800F09A4) == 0 ? -1 : 0);
    advance(rdram);
}

void show_models(u8* rdram, guest_context* ctx) {
    set_mode(rdram, -6);
    light_models(rdram, ctx, 1000, 32);
    const u16 o = read_u16(rdram, game::menu_selection_state::mode);
    // Bit 0x10 gives two models and wins over 0x80, so mode 0x90 still gives two. Without it there
    // are three with 0x80 and four otherwise. The count also sets config_word to 0, 2 or 5.
    u32 models = 2;
    if ((o & fewer_models) == 0) {
        models = (o & three_models) == 0 ? 4 : 3;
    }
    for (u32 k = 0; k < models; k++) {
        call_address(rdram, ctx, as::s7_model_setup, {k, k, 0, mc::model_kind});
    }
    write_u32(rdram, as::config_word, models == 2 ? 0 : models == 3 ? 2 : 5);
}

void preview_refresh(u8* rdram, guest_context* ctx) {
    set_mode(rdram, -10);
    // Each of the three models has its own condition and is set up again on every frame that its
    // word or bit is set. The commands from 73 to 75 call this, so the preview lasts until
    // selection_end.
    if (word(rdram, as::animation_ids) != 0) {
        call_address(rdram, ctx, mc::s7_entry_model,
                     {0, arg(read_s16(rdram, game::point_editor::current_entry)), 0, mc::model_kind});
    }
    if (word(rdram, as::screen_words) != 0) {
        call_address(rdram, ctx, mc::s7_character_model, {1, mc::preview_character, 0, mc::model_kind});
    }
    if ((read_u32(rdram, as::phase_word) & preview_pair) != 0) {
        call_address(rdram, ctx, mc::s7_character_model, {2, mc::preview_character, 1, mc::model_kind});
    }
}

void selection_setup(u8* rdram, guest_context* ctx) {
    set_mode(rdram, -10);
    set(rdram, game::main_loop::setup_word_c, 0);
    set(rdram, as::variant_word, 0);
    next(rdram, 73);
    const s32 state = word(rdram, as::state_word);
    // code_word doubles as the number of items. When it is negative there is no list and
    // state_word is the value itself; otherwise state_word is an index into menu_ids.
    const u32 value = word(rdram, game::message_box::code_word) < 0 ? arg(state) : selection_value(rdram, arg(state));
    call(rdram, ctx, func_800FB97C, {value});
    call_address(rdram, ctx, mc::s7_choice_setup, {1, mc::preview_character, 0});
    call_address(rdram, ctx, mc::s7_choice_setup, {2, mc::preview_character, 0});
    sound(rdram, sound_choice);
}

void selection_step(u8* rdram, guest_context* ctx) {
    preview_refresh(rdram, ctx);
    const s32 n = word(rdram, game::message_box::code_word);
    const s32 old = word(rdram, as::state_word);
    s32 state = old;
    // Moving needs a list with items. Up is tested before down and neither wraps: with three items
    // the index stays within 0 to 2.
    if (n > 0) {
        const u32 r = read_u16(rdram, mc::buttons_repeated);
        if ((r & game::pad_up) != 0 && old != 0) {
            state = old - 1;
        } else if ((r & game::pad_down) != 0 && old < n - 1) {
            state = old + 1;
        }
        if (state != old) {
            set(rdram, as::state_word, state);
            // The panel and the preview value are updated only when the index moved, which also
            // keeps the move sound from repeating at the ends of the list.
            call_address(rdram, ctx, mc::s7_choice_update,
                         {read_u32(rdram, game::id_screen::items) + mc::s7_menu_part, mc::choice_panel, arg(state)});
            call(rdram, ctx, func_800FB97C, {selection_value(rdram, arg(state))});
            sound(rdram, sound_move);
        }
    }
    // A frame that moved the selection, or one where the s7 code reports busy, takes no
    // confirmation, so a choice can't be confirmed on the frame it changes.
    if (call_address(rdram, ctx, mc::s7_busy) != 0 || state != old) {
        return;
    }
    if (confirmed_or_c_left(rdram)) {
        next(rdram, 75);
        sound(rdram, sound_confirm);
        set_screen(rdram, ctx, s7_four(rdram) ? 4 : 13);
    } else {
        // This reads the held buttons, not the pressed ones, so the panel shows for as long as
        // C-right is down.
        const bool c_right = (read_u16(rdram, mc::buttons_held) & game::pad_c_right) != 0;
        set(rdram, as::panel_alpha, c_right ? panel_shown : 0);
    }
}

void selection_end(u8* rdram, guest_context* ctx) {
    done(rdram);
    // done() clears only the pending command and the counter, so argument_word and code_word can
    // still be read after it.
    write_u16(rdram, game::menu::screen_id, static_cast<u16>(word(rdram, mc::argument_word)));
    const s16 s7_count = read_s16(rdram, game::menu::history_depth);
    // One level is taken off the menu history, but not below zero.
    if (s7_count > 0) {
        write_u16(rdram, game::menu::history_depth, static_cast<u16>(s7_count - 1));
    }
    set_mode(rdram, -1);
    call_address(rdram, ctx, mc::s7_choice_end, {word(rdram, game::message_box::code_word) < 0 ? 3u : 1u});
}

void model_screen_end(u8* rdram, guest_context* ctx) {
    show_models(rdram, ctx);
    // The models are set up again on each frame until the s7 code is no longer busy; code_word is
    // kept until then.
    if (call_address(rdram, ctx, mc::s7_busy) != 0) {
        return;
    }
    const s32 code = word(rdram, game::message_box::code_word);
    if (code == reopen_pak) {
        clear_screen_words(rdram);
        next(rdram, demo_start);
    } else {
        set_mode(rdram, -1);
        // A code from 0 up becomes the new screen, while -1 leaves screen_id unchanged.
        if (code >= 0) {
            write_u16(rdram, game::menu::screen_id, static_cast<u16>(code));
        }
        done(rdram);
    }
    set(rdram, game::message_box::code_word, 0);
}

void keyed_list(u8* rdram, guest_context* ctx) {
    set_chosen_none(rdram);
    // State 0 picks the first of two list pointers and any other state the second.
    const u32 list = read_u32(rdram, mc::keyed_lists + (word(rdram, as::state_word) == 0 ? 0 : 4));
    // An entry with key 0 ends the list and is not drawn. The command stays pending after the last
    // entry, since nothing in this function chains on.
    for (u32 e = list; read_u16(rdram, e + keyed::key) != 0; e += keyed::size) {
        call(rdram, ctx, func_800E4D5C,
             {read_u16(rdram, e + keyed::key), arg(read_s16(rdram, e + keyed::x)), arg(read_s16(rdram, e + keyed::y)),
              read_u16(rdram, e + keyed::flags), read_u16(rdram, e + keyed::style)});
    }
}

void demo_step(u8* rdram, guest_context* ctx) {
    set_mode(rdram, -1);
    const u32 r = call(rdram, ctx, func_800FC5BC);
    s32 c = counter(rdram);
    // Without this hold a long demo would count up to demo_end and be taken for one that was
    // ended.
    if (c >= demo_hold && c <= 0x3FFF) {
        c = demo_hold;
        set(rdram, as::frame_counter, c);
    }
    if (r == 0 && c < demo_end) {
        const s32 target = word(rdram, mc::fade_target);
        // Skipping needs the fade to have reached its target, no_skip to be 0 and a confirm
        // button. It only marks the end; the closing steps begin on the next frame.
        if (fade_towards(rdram, target, 16) == target && word(rdram, mc::no_skip) == 0 && confirmed(rdram)) {
            set(rdram, as::frame_counter, demo_end);
        }
        return;
    }
    set(rdram, as::frame_counter, demo_end);
    // The counter set to demo_end above brings each later frame back here, whatever func_800FC5BC
    // returns. A result of 0 means waiting another frame, and any other is the command to go on
    // with.
    const s32 n = static_cast<s32>(call(rdram, ctx, func_800FCD78));
    if (n == 0) {
        return;
    }
    set(rdram, as::variant_word, -1);
    set_mode(rdram, -1);
    call(rdram, ctx, func_800EE92C, {1, 1});
    call(rdram, ctx, func_8001D7AC, {0});
    set(rdram, game::background_scene::requested_set, -1);
    call(rdram, ctx, func_80015DDC, {0});
    next(rdram, n);
}

void demo_begin(u8* rdram, guest_context* ctx) {
    scene_reset(rdram, ctx);
    // The same wait as in intro_start: the scene is reset on each frame until the counter passes
    // 16, then command 99 takes over with the fade at -255.
    if (counter(rdram) > 16) {
        set(rdram, game::message_box::pending_command, 99);
        set(rdram, as::frame_counter, 0);
        set(rdram, game::message_box::code_word, 0);
        set_fade(rdram, -full);
        call(rdram, ctx, func_800FC0C0);
        set(rdram, as::follow_weight, 0);
        scene_start(rdram, ctx);
        set(rdram, mc::fade_target, 0);
    }
}

void screen_return(u8* rdram, guest_context* ctx) {
    set(rdram, as::follow_weight, 0);
    set(rdram, mc::caption_level, 0);
    const s32 state = word(rdram, as::state_word);
    write_u16(rdram, game::menu::screen_id, static_cast<u16>(state));
    set_screen(rdram, ctx, s7_screen_code(rdram, arg(state)));
    call(rdram, ctx, func_800F97E8, {1});
    set(rdram, mc::fade_target, 0);
    // Everything above is repeated each frame until the fade reaches 0; the steps inside run once,
    // because end() then clears the command.
    if (fade_towards(rdram, 0, 16) == 0) {
        call(rdram, ctx, func_800EE92C, {1, 1});
        call(rdram, ctx, func_800EACCC, {arg(-1), 0});
        call_address(rdram, ctx, mc::s7_screen_effect, {22});
        end(rdram);
    }
}

// The row of command p; false for a code without one (the default path).
bool run_row(u8* rdram, guest_context* ctx, s32 p) {
    const s32 c = counter(rdram);
    switch (p) {
    case 1: intro_start(rdram, ctx); return true;
    case 18: intro_end(rdram, ctx); return true;
    case 47:
        if (c == 1) {
            sound(rdram, sound_open);
        }
        // The picture darkens by 8 a count: count 1 gives -8 and count 15 gives -120. At 16 the
        // command moves on to 48.
        if (c < 16) {
            set_fade(rdram, -8 * c);
        } else {
            set(rdram, game::message_box::prompt_row, 1);
            advance(rdram);
        }
        return true;
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
        // All eight message box commands share this call, and a nonzero result closes the box
        // through 56.
        if (call(rdram, ctx, func_800F809C) != 0) {
            next(rdram, 56);
        }
        return true;
    case 56:
        // A box opened by the pak check at 59 leaves -2 here, so closing it returns to the check
        // without the closing sound or fade.
        if (word(rdram, mc::argument_word) == reopen_pak) {
            next(rdram, 57);
            set(rdram, mc::argument_word, 0);
            return true;
        }
        if (c == 1) {
            sound(rdram, sound_close);
        }
        if (c < 16) {
            // The opposite of command 47: -128 at count 0, -8 at count 15, and 0 with the end at
            // 16.
            set_fade(rdram, 8 * c - 128);
        } else {
            call(rdram, ctx, func_800F8BEC);
            set_fade(rdram, 0);
            done(rdram);
        }
        return true;
    case 57: pak_check(rdram, ctx); return true;
    case 58:
        call(rdram, ctx, func_800F8E3C, {0});
        advance(rdram);
        return true;
    case 59: {
        const s32 result = word(rdram, game::message_box::pak_result);
        // These four results open a message box, with the result marked by 0x100, so 3 becomes
        // 0x103. The -2 in argument_word brings the chain back through 56 to a new check at 57.
        if (result == 3 || result == 4 || result == 10 || result == 11) {
            next(rdram, 48);
            set(rdram, mc::argument_word, reopen_pak);
            set(rdram, as::state_word, 0);
            set(rdram, game::message_box::code_word, result | 0x100);
        } else {
            call(rdram, ctx, func_800F9180);
        }
        return true;
    }
    case 60: call(rdram, ctx, func_800F9448); return true;
    case 61: call(rdram, ctx, func_800F9654); return true;
    case 62:
        if (c < 24) {
            // Rises from -192 at count 0 to -8 at count 23, then ends at 0.
            set_fade(rdram, 8 * c - 192);
        } else {
            set_fade(rdram, 0);
            done(rdram);
        }
        return true;
    case 66:
        // A row with a negative music field has nothing to show and ends at once, without a fade.
        // Otherwise the fade goes down by 16 a frame and reaches -128 after eight frames from 0.
        if (read_s16(rdram, row::at(read_u32(rdram, as::state_word)) + row::music) < 0) {
            end(rdram);
        } else if (fade(rdram) - 16 <= -128) {
            set_fade(rdram, -128);
            advance(rdram);
        } else {
            set_fade(rdram, fade(rdram) - 16);
        }
        return true;
    case 67:
        if (confirmed_or_c_left(rdram)) {
            advance(rdram);
        }
        return true;
    case 68:
    case 71:
        // Both commands undo the fade of 66 in steps of 16; 71 also makes its func_800EAD34 call
        // with 0 on each frame of it.
        if (p == 71) {
            call(rdram, ctx, func_800EAD34, {0});
        }
        if (fade(rdram) + 16 >= 0) {
            set_fade(rdram, 0);
            done(rdram);
        } else {
            set_fade(rdram, fade(rdram) + 16);
        }
        return true;
    case 69:
        // A result of 0 falls back to the fade and wait of 66 and 67; any other goes to 70, which
        // waits for its own confirmation.
        next(rdram, call(rdram, ctx, func_800EAD34, {read_u32(rdram, mc::argument_word)}) == 0 ? 66 : 70);
        return true;
    case 70:
        call(rdram, ctx, func_800EAD34, {arg(-1)});
        if (confirmed_or_c_left(rdram)) {
            advance(rdram);
        }
        return true;
    case 72: selection_setup(rdram, ctx); return true;
    case 73:
        // The preview and its screen wait for eight counts after selection_setup.
        if (c >= 8) {
            preview_refresh(rdram, ctx);
            set_screen(rdram, ctx, s7_four(rdram) ? 5 : 14);
            next(rdram, 74);
        }
        return true;
    case 74: selection_step(rdram, ctx); return true;
    case 75:
        preview_refresh(rdram, ctx);
        set(rdram, as::panel_alpha, 0);
        if (c >= 8) {
            selection_end(rdram, ctx);
        }
        return true;
    case 76:
        // Goes up by 8 a frame, 32 frames from 0, and asks for the exit only when the fade is
        // full.
        set_fade(rdram, fade(rdram) + 8);
        if (fade(rdram) >= full) {
            write_u16(rdram, game::menu::entry_mode, 0);
            set(rdram, mc::exit_request, -3);
            done(rdram);
        }
        return true;
    case 83: {
        // The argument is only read here, so the choice of screen stays the same on each of the
        // eight counts.
        const bool other = word(rdram, mc::argument_word) != 0;
        if (other) {
            clear_screen_words(rdram);
        }
        set_screen(rdram, ctx, other ? 11 : 9);
        show_models(rdram, ctx);
        if (c >= 8) {
            done(rdram);
        }
        return true;
    }
    case 84: show_models(rdram, ctx); return true;
    case 85: {
        show_models(rdram, ctx);
        const s32 code = s7_screen_code(rdram, read_u16(rdram, game::menu::screen_id));
        set_screen(rdram, ctx, code < 0 ? 12 : code);
        next(rdram, 86);
        return true;
    }
    case 86: model_screen_end(rdram, ctx); return true;
    case 87:
        set_chosen_none(rdram);
        set_fade(rdram, -256);
        next(rdram, 88);
        sound(rdram, sound_open);
        return true;
    case 88: keyed_list(rdram, ctx); return true;
    // pending_command is set directly, without next(), so the counter runs on and the wait of 94
    // includes the counts spent here.
    case 93:
        set(rdram, game::message_box::pending_command, 94);
        sound(rdram, sound_open);
        return true;
    case 94:
        if (c >= 4) {
            next(rdram, 95);
        }
        return true;
    case 95:
        call(rdram, ctx, func_800E4D5C, {read_u32(rdram, as::state_word), 64, 56, 0x500, 32});
        if (confirmed_or_c_left(rdram)) {
            next(rdram, 97);
            call_address(rdram, ctx, mc::s7_single_entry_end);
            sound(rdram, sound_close);
        }
        return true;
    case 97:
        if (c >= 4) {
            set_fade(rdram, 0);
            done(rdram);
        }
        return true;
    case 98: demo_begin(rdram, ctx); return true;
    case 99: demo_step(rdram, ctx); return true;
    case 103: screen_return(rdram, ctx); return true;
    case 104:
        if (fade(rdram) + 8 >= 0) {
            set_fade(rdram, 0);
            end(rdram);
        } else {
            set_fade(rdram, fade(rdram) + 8);
        }
        return true;
    case 105: {
        // Moves away from 0 on the side the fade is already on, with 0 itself counted as positive.
        // At either end advance() leaves 106, which is past last_command and leads to default_path
        // when passed in as a0.
        const s32 f = fade(rdram) < 0 ? fade(rdram) - 8 : fade(rdram) + 8;
        set_fade(rdram, f);
        if (f <= -full || f >= full) {
            advance(rdram);
        }
        return true;
    }
    default: break;
    }
    if (p >= 2 && p <= 17) {
        // The screens repeat in groups of four, so the distance from the first screen modulo 4
        // gives the kind.
        switch (rem_s32(p - as::first_screen, 4)) {
        case as::kind_a: kind_a(rdram, ctx); break;
        case as::kind_b: kind_b(rdram, ctx); break;
        case as::kind_c: kind_c(rdram, ctx); break;
        default: kind_d(rdram, ctx); break;
        }
        return true;
    }
    return false;
}

} // namespace

// One frame of menu command a0: moves the fade, draws, reads the buttons, and
// leaves the command pending, chains to the next one or ends it; the sound it
// asked for plays at the end.
void func_800FD184(u8* rdram, guest_context* ctx) {
    // The row is picked by a0, but advance() and the attract screens count on from
    // pending_command, so a0 has to be the pending command.
    const s32 p = reg_s32(ctx, a0);
    const OriginalDepth frame(ctx, 32);
    if (counter(rdram) >= counter_limit) {
        set(rdram, as::frame_counter, counter_limit);
    }
    call(rdram, ctx, func_800E5050, {read_u32(rdram, as::frame_counter), 400, 40});
    // The request is cleared before the row runs, so a sound asked for on an earlier frame is not
    // played again. If a row asks twice, the last request wins.
    sound(rdram, -1);
    // Subtracting 1 as unsigned turns 0 and negative commands into huge numbers, so a single
    // comparison lets only 1 to 105 through to run_row.
    if (sub_u32(arg(p), 1) >= last_command || !run_row(rdram, ctx, p)) {
        default_path(rdram, ctx);
    }
    const s32 s = word(rdram, game::message_box::sound_request);
    if (s >= 0) {
        call(rdram, ctx, func_80015C24, {arg(static_cast<s16>(s & 0xFFFF))});
    }
}
