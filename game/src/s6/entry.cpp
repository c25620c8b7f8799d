// S6's spine: the entry pad overlay A calls, the init that sets the sequence
// up, the frame that runs commands, steps, the screen fade and the drawing,
// and the exit protocol that ends overlay A's loop.

#include "game/functions.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/entry.hpp"
#include "game/s6/s6_step_record.hpp"
#include "game/s6/step_machine.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/low_memory.hpp"

using namespace guest;
using namespace game::s6_entry;
using namespace game::s6_steps;
namespace drawing = game::s6_drawing;
namespace step = game::s6_step_record;
using game::overlay_loop::overlay_loop_flags;

namespace {

// Guest adds wrap as the console's do.
GUEST_INLINE s32 plus(s32 value, s32 step) {
    return static_cast<s32>(add_u32(static_cast<u32>(value), static_cast<u32>(step)));
}

GUEST_INLINE bool bit2_mode(const u8* rdram) {
    return (read_u32(rdram, overlay_loop_flags) & loop_mode_bit) != 0;
}

// The first step of the bit-2 part: the first record of kind 129, searched no
// further than the table's end; without one the run starts at step 0.
GUEST_INLINE void start_at_bit2_part(u8* rdram) {
    s32 index = 0;
    for (u32 r = game::s6_cast::step_records; r < step_records_end; r += step::size, index++) {
        write_u32(rdram, current_step, static_cast<u32>(index));
        write_u32(rdram, current_record, r);
        if (read_u8(rdram, r + step::kind) == step::kind_bit2_start) {
            write_u32(rdram, entered_step, 0);
            write_u32(rdram, cast_step, static_cast<u32>(index));
            return;
        }
    }
    write_u32(rdram, current_step, 0);
    write_u32(rdram, current_record, game::s6_cast::step_records);
}

// The block for the frame's lists, taken again while the heap refuses it; 0 none.
GUEST_INLINE u32 list_block(u8* rdram, guest_context* ctx) {
    u32 block = read_u32(rdram, drawing::list_block);
    if (block == 0) {
        block = call(rdram, ctx, func_80000898, {list_block_size});
        write_u32(rdram, drawing::list_block, block);
    }
    return block;
}

// The other half of the block opened with an end of list; the write pointer after it.
GUEST_INLINE void open_half(u8* rdram, u32 block) {
    const u32 index = read_u32(rdram, drawing::list_half_index) ^ 1u;
    const u32 half = block + mul_u32(index, drawing::list_half);
    write_u32(rdram, half, end_of_list);
    write_u32(rdram, half + 4, 0);
    write_u32(rdram, drawing::list_pointer, half + 8);
    write_u32(rdram, drawing::list_half_index, index);
}

// The commands the first frame after power-on posts.
GUEST_INLINE void post_first_command(u8* rdram) {
    if (read_u32(rdram, zarn::low_memory::tv_type) == 0) {
        write_u32(rdram, game::message_box::pending_command, first_command);
        write_u32(rdram, game::attract_screens::frame_counter, 0);
        write_u32(rdram, game::attract_screens::state_word, 1);
    } else if (read_s32(rdram, game::main_loop::answered_pads) == 0) {
        write_u32(rdram, game::message_box::pending_command, first_command);
        write_u32(rdram, game::attract_screens::frame_counter, 0);
        write_u32(rdram, game::attract_screens::state_word, 0);
    } else if ((read_u16(rdram, game::menu_commands::buttons_held) & game::pad_start) != 0) {
        write_u32(rdram, game::message_box::pending_command, start_command);
        write_u32(rdram, game::attract_screens::frame_counter, 0);
        write_u32(rdram, game::menu_commands::argument_word, 0);
    }
}

// The screen fade of the frame: out by 16 towards +-255 while an exit is
// requested (the exit word turns -1 once it is there), else in by itself
// while nothing else holds it.
GUEST_INLINE s32 step_fade_level(u8* rdram, guest_context* ctx) {
    s32 e = read_s32(rdram, game::menu_commands::exit_request);
    s32 level = read_s32(rdram, game::menu_commands::fade);
    if (e > 0) {
        const s32 was = level;
        if (level >= 0) {
            level = plus(level, fade_out_step);
            if (level >= fade_full) {
                level = fade_full;
                write_u32(rdram, game::attract_screens::panel_alpha, 0);
                if (was >= fade_full) {
                    e = exit_finished;
                }
            }
        } else {
            level = plus(level, -fade_out_step);
            if (level < -(fade_full - 1)) {
                level = -fade_full;
                write_u32(rdram, game::attract_screens::panel_alpha, 0);
                if (was >= -fade_full) {
                    e = exit_finished;
                }
            }
        }
        write_u32(rdram, game::menu_commands::exit_request, static_cast<u32>(e));
        write_u32(rdram, game::menu_commands::fade, static_cast<u32>(level));
        if (e < 0) {
            call(rdram, ctx, func_80016248, {exit_music_track, exit_music_fade, exit_music_volume});
        }
    } else if (read_s32(rdram, step_fade) == 0 && read_s32(rdram, game::message_box::pending_command) == 0 &&
               read_s32(rdram, skip_flag) == 0) {
        if (level > 0) {
            level = level < fade_in_fall ? 0 : plus(level, -fade_in_fall);
        } else if (level < 0) {
            level = level >= -(fade_in_rise - 1) ? 0 : plus(level, fade_in_rise);
        }
        write_u32(rdram, game::menu_commands::fade, static_cast<u32>(level));
    }
    return level;
}

} // namespace

// Entry pad: init.
void func_8011C900_s6(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8011EE44);
}

// Entry pad: frame; v0 nonzero once the sequence is over.
void func_8011C91C_s6(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8011F078);
}

// Entry pad: exit.
void func_8011C938_s6(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8011F054);
}

// Sets the sequence up: layout, the list block, the scene nodes and the first step.
void func_8011EE44(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800EE220, {layout_table});
    write_u32(rdram, game::model_slots::driver_kind, 1);
    write_u32(rdram, game::menu_commands::exit_request, 0);
    write_u32(rdram, game::menu_commands::fade, fade_full);
    write_u32(rdram, drawing::list_half_index, 0);
    write_u32(rdram, drawing::list_block, call(rdram, ctx, func_80000898, {list_block_size}));
    call(rdram, ctx, func_80001740, {game::main_loop::second_chain, 0, 0, 0, 0});
    write_u32(rdram, game::menu::root_first_child, call(rdram, ctx, func_8011F4C0, {game::main_loop::second_chain, 0}));
    for (u32 a : {cleared_pair, current_step, once_flag, skip_flag, selection, music_start, frames, cast_step,
                  start_time, end_time, sequence_clock}) {
        write_u32(rdram, a, 0);
    }
    write_u32(rdram, entered_step, static_cast<u32>(-1));
    const bool bit2 = bit2_mode(rdram);
    if (bit2) {
        start_at_bit2_part(rdram);
    } else {
        write_u32(rdram, current_record, game::s6_cast::step_records);
    }
    write_u32(rdram, scene_entry_index, 0);
    write_u32(rdram, game::background_scene::requested_set, static_cast<u32>(-1));
    write_u32(rdram, cleared_main, 0);
    call(rdram, ctx, func_800EE730, {layout_scale, layout_scale});
    write_u32(rdram, game::overlay_b_setup_words::match_option, 0);
    write_u32(rdram, scene_state, 0);
    write_u32(rdram, game::s6_cast::scene_id, static_cast<u32>(-1));
    write_u32(rdram, game::background_scene::fade_mode, 1);
    write_u32(rdram, entry_cleared_c, 0);
    write_u32(rdram, music_selector, 0);
    write_u32(rdram, step_fade, bit2 ? fade_full : 0);
    write_u32(rdram, fade_speed, 32);
}

// Gives the list block back, when the heap gave one.
void func_8011F054(u8* rdram, guest_context* ctx) {
    const u32 block = read_u32(rdram, drawing::list_block);
    if (block != 0) {
        call(rdram, ctx, func_800009A0, {block});
    }
}

// One frame of the sequence; v0 0 while it runs, -1 or 1 when it has ended.
void func_8011F078(u8* rdram, guest_context* ctx) {
    write_u32(rdram, game::main_loop::selector, 0);
    const u32 block = list_block(rdram, ctx);
    if (block != 0) {
        open_half(rdram, block);
    }
    write_u32(rdram, game::model_slots::menu_mode, static_cast<u32>(-1));
    write_u16(rdram, game::menu_drawers::frame_counter,
              static_cast<u16>(read_u16(rdram, game::menu_drawers::frame_counter) + 1));
    if (read_s32(rdram, has_run) == 0) {
        post_first_command(rdram);
    }
    write_u32(rdram, has_run, 1);
    if (read_s32(rdram, game::message_box::pending_command) != 0) {
        write_u32(rdram, game::attract_screens::frame_counter,
                  add_u32(read_u32(rdram, game::attract_screens::frame_counter), 1));
        call(rdram, ctx, func_800FD184, {read_u32(rdram, game::message_box::pending_command)});
    }
    const s32 command = read_s32(rdram, game::message_box::pending_command);
    if (command == 0 || command == step_command_a || command == step_command_b) {
        if (bit2_mode(rdram)) {
            call(rdram, ctx, func_8011F3F0);
            write_u32(rdram, skip_flag, 1);
        }
        call(rdram, ctx, func_8011EC20, {static_cast<u32>(command)});
        if (read_s32(rdram, game::message_box::pending_command) == 0 && read_s32(rdram, skip_flag) != 0 &&
            (read_u16(rdram, game::message_box::buttons_pressed) & skip_buttons) != 0) {
            write_u32(rdram, game::menu_commands::exit_request, 1);
        }
    }
    const s32 level = step_fade_level(rdram, ctx);
    if (block != 0) {
        call(rdram, ctx, func_80121FA8, {drawing::list_pointer, static_cast<u32>(level)});
        call(rdram, ctx, func_80122204, {drawing::list_pointer});
    }
    const s32 e = read_s32(rdram, game::menu_commands::exit_request);
    if (e >= 0) {
        call(rdram, ctx, func_800EC274);
        set_reg(ctx, v0, 0);
        return;
    }
    write_u32(rdram, game::attract_screens::panel_alpha, 0);
    write_u32(rdram, overlay_loop_flags, bit2_mode(rdram) ? bit2_exit_flags : 0);
    set_reg(ctx, v0, e == exit_finished ? static_cast<u32>(-1) : 1);
}

// Posts the captions of the current step's kind, then lights the panel.
void func_8011F3F0(u8* rdram, guest_context* ctx) {
    const u32 kind = read_u8(rdram, read_u32(rdram, current_record) + step::kind);
    if (kind >= first_caption_kind && kind <= last_caption_kind) {
        for (u32 e = read_u32(rdram, caption_table + mul_u32(4, kind));; e += caption_entry_size) {
            const u32 text = read_u16(rdram, e + caption_text);
            if (text == 0) {
                break;
            }
            const u32 style = read_u8(rdram, e + caption_flag) != 0 ? caption_flagged : caption_plain;
            call(rdram, ctx, func_800E4D5C, {text, caption_x, read_u8(rdram, e + caption_row), style, caption_mode});
        }
    }
    write_u32(rdram, game::menu_commands::caption_level, panel_level_on);
}
