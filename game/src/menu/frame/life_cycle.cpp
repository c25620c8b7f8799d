// The menu sub-overlay's life: the entry stubs overlay A calls, the start
// (heap blocks, panels, node tree, first screen), the frame (pulse, list flip,
// main logic, panels and items, exit fade, layers, end test) and the end.
#include "menu_checks.hpp"

#include "game/functions.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "game/menu/frame/panels.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/backgrounds.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <array>

using namespace guest;
namespace menu = game::menu;
namespace draw = game::menu_draw;
namespace panels = game::menu_panels;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace object = game::scene_object;
namespace checks = game::menu_checks;

namespace {

// The stubs' own frame: the return address only.
constexpr u32 stub_depth = 0x18;

// Layout record the frame step hands from the item layout to the item drawing.
constexpr u32 layout_size = 28;

// The selection records' result bytes after a reset.
constexpr u8 result_unset = 255;
constexpr u8 result_empty = 50;

GUEST_INLINE u32 allocate(u8* rdram, guest_context* ctx, u32 size, const char* use) {
    return checks::needed_block(call(rdram, ctx, func_80000898, {size}), size, use);
}

// The 50 selection records as a fresh start and a reset leave them.
GUEST_INLINE void reset_selection_records(u8* rdram, guest_context* ctx) {
    for (u32 k = 0; k < menu::selection_entry_count; k++) {
        call(rdram, ctx, func_80120648, {k, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5});
        const u32 r = menu::selection_result_bytes + menu::selection_entry_size * k;
        write_u8(rdram, r, result_unset);
        for (u32 b = 1; b <= 5; b++) {
            write_u8(rdram, r + b, result_empty);
        }
        write_u8(rdram, r + 6, 0);
        write_u8(rdram, r + 7, 0);
    }
}

// The common end of the return path and the reset: the history starts empty.
GUEST_INLINE void static_7_a(u8* rdram, guest_context* ctx, u32 result) {
    write_u16(rdram, menu::history_depth, 0);
    set_reg(ctx, v0, result);
}

GUEST_INLINE void reset_selection_tail(u8* rdram, guest_context* ctx) {
    reset_selection_records(rdram, ctx);
    write_u32(rdram, menu::word_800B1380, 0);
    write_u32(rdram, menu::word_80171A3C, 0);
    call(rdram, ctx, func_80145BB8, {0});
}

// The slot step of the pick record until it reports done, then the pick's choice.
GUEST_INLINE u32 finish_pick(u8* rdram, guest_context* ctx) {
    const u32 result = call(rdram, ctx, func_80142738);
    while (call(rdram, ctx, func_8011F5DC,
                {static_cast<u32>(static_cast<s32>(
                    read_s8(rdram, read_u32(rdram, menu::pick_record) + menu::pick_record_index)))}) != 0) {
    }
    write_u32(rdram, menu::return_choice, call(rdram, ctx, func_80148F70));
    return result;
}

// The selection kind of a return into the menu, from the return flags.
GUEST_INLINE u32 selection_kind(u32 flags) {
    if (flags & 0x400) {
        return 0;
    }
    constexpr struct {
        u32 bit;
        u32 kind;
    } kinds[] = {{0x1000, 2},  {0x2000, 3},  {0x4000, 4},  {0x8000, 5},
                 {0x10000, 6}, {0x20000, 7}, {0x40000, 8}, {0x80000, 9}};
    for (const auto& k : kinds) {
        if (flags & k.bit) {
            return k.kind;
        }
    }
    return 1;
}

GUEST_INLINE void fixed_node(u8* rdram, guest_context* ctx, u32 node, u32 kind, u32 next, u32 root, float depth) {
    call(rdram, ctx, func_80001740, {node, kind, 0, 0, 0});
    write_u32(rdram, node + object::next_sibling, next);
    write_u32(rdram, node + object::parent, root);
    write_u32(rdram, node + object::vertices, menu::fixed_vertices);
    write_u32(rdram, node + object::display_list, game::backgrounds::saved_picture_setup_list);
    call(rdram, ctx, func_80001814, {node, 1});
    call(rdram, ctx, func_800017AC, {node});
    write_f32(rdram, read_u32(rdram, node + object::first_node) + game::draw_node::depth_bias, depth);
}

// The exit request's fade, or the fade level's way back to clear.
GUEST_INLINE void step_fade(u8* rdram) {
    const s32 e = read_s32(rdram, game::menu_commands::exit_request);
    if (e != 0 && static_cast<u32>(e) < menu::fade_done) {
        const u32 next = static_cast<u32>(e) + menu::fade_step;
        const u32 request = next < menu::fade_done ? next : menu::fade_done;
        write_u32(rdram, game::menu_commands::exit_request, request);
        if (read_s32(rdram, game::menu_commands::fade) >= 0) {
            write_u32(rdram, game::menu_commands::fade,
                      request >= menu::fade_visible ? request - menu::fade_visible : 0);
        }
    } else if (e == 0 && read_u32(rdram, game::message_box::pending_command) == 0) {
        const s32 level = read_s32(rdram, game::menu_commands::fade);
        s32 next = 0;
        if (level > 0) {
            next = level >= 32 ? level - 32 : 0;
        } else {
            next = level < -15 ? level + 16 : 0;
        }
        write_u32(rdram, game::menu_commands::fade, static_cast<u32>(next));
    }
}

// assumed: the attract sequence's way round, which no given routine makes
// whole. The intro's last command leaves with its exit request (and screen
// 34 to come back to), which sends the game thread to the match overlay
// next; no caller of the set-up with a negative argument is known, and
// without it the match would start with four empty slots. So the set-up is
// made here, where the menus hand the attract match over, before the match
// overlay reads the slots; and since screen 34's stay rebuilt the match
// character list and its records from the slots before the draw, they are
// rebuilt from the slots the draw filled, so the match reads the records of
// the drawn characters (the rebuild gives each slot its character's
// halfword, where the attract set-up wrote its own last: the set-up's stand).
// When the attract match has ended, the menus' start
// goes back to screen 34, whose stay starts the intro again; a player's own
// match keeps the given return. The match that ended was the attract one
// when the option word still carries the bits the attract set-up gave it
// (a player's set-up starts the word afresh).
GUEST_INLINE void set_up_attract_match(u8* rdram, guest_context* ctx) {
    namespace words = game::overlay_b_setup_words;
    call(rdram, ctx, func_80146F48, {menu::attract_set_up});
    std::array<u16, words::slot_count> halves{};
    for (u32 i = 0; i < words::slot_count; i++) {
        halves[i] = read_u16(rdram, words::slot_halfwords + 2 * i);
    }
    call(rdram, ctx, func_80147838, {0});
    for (u32 i = 0; i < words::slot_count; i++) {
        write_u16(rdram, words::slot_halfwords + 2 * i, halves[i]);
    }
}

GUEST_INLINE bool attract_match_ended(const u8* rdram) {
    namespace words = game::overlay_b_setup_words;
    return (read_u32(rdram, words::match_option) & words::option_attract) == words::option_attract;
}

// The menus' start after the attract match: screen 34 again, faded in, with
// no command pending, so its stay runs the attract sequence from its start.
GUEST_INLINE void return_to_attract_start(u8* rdram) {
    write_u16(rdram, menu::screen_id, menu::last_screen);
    write_u32(rdram, game::message_box::pending_command, 0);
    write_u32(rdram, game::menu_commands::argument_word, 0);
    write_u32(rdram, game::attract_screens::frame_counter, 0);
}

// The overlay-loop flags of a finished screen set, by the idle-exit word.
GUEST_INLINE void finish(u8* rdram, guest_context* ctx) {
    const s32 w = read_s32(rdram, menu::idle_exit);
    if (w == menu::idle_exit_to_game) {
        write_u32(rdram, game::overlay_loop::overlay_loop_flags, 0);
    } else if (w < 0) {
        write_u32(rdram, game::overlay_loop::overlay_loop_flags, 2);
    }
    set_reg(ctx, v0, 1);
}

} // namespace

// Init stub.
void func_8011C900_s7(u8* rdram, guest_context* ctx) {
    const OriginalDepth depth(ctx, stub_depth);
    call(rdram, ctx, func_8011EA20);
}

// Frame stub.
void func_8011C91C_s7(u8* rdram, guest_context* ctx) {
    const OriginalDepth depth(ctx, stub_depth);
    call(rdram, ctx, func_8011EB10);
}

// Exit stub.
void func_8011C938_s7(u8* rdram, guest_context* ctx) {
    const OriginalDepth depth(ctx, stub_depth);
    call(rdram, ctx, func_8011EAC8);
}

// Builds the panels and hangs them with the three layer nodes under the root.
void func_8011E5E0(u8* rdram, guest_context* ctx) {
    write_u16(rdram, menu::items_built, 0);
    call(rdram, ctx, func_8011C954_s7);
    call(rdram, ctx, func_80001740, {game::main_loop::second_chain, 0, 0, 0, 0});
    write_u32(rdram, menu::root_first_child,
              call(rdram, ctx, func_80128E40, {game::main_loop::second_chain, panel::at(0) + panel::node}));
    for (u32 i = 0; i < panel::count; i++) {
        const u32 p = panel::at(i);
        write_u32(rdram, p + panel::node_parent, game::main_loop::second_chain);
        if (i + 1 < panel::count) {
            write_u32(rdram, p + panel::node_next_sibling, panel::at(i + 1) + panel::node);
        }
    }
    call(rdram, ctx, func_8011E5A0);
}

// Starts the menu: save copies, layout table, heap blocks, panels, first screen.
void func_8011EA20(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800F1D08);
    call(rdram, ctx, func_800F0FD8);
    call(rdram, ctx, func_800F1190);
    call(rdram, ctx, func_800EE220, {menu::layout_table});
    write_u32(rdram, game::menu_commands::exit_request, 0);
    write_u32(rdram, draw::parity, 0);
    write_f32(rdram, menu::item_scale, 1.0f);
    write_u32(rdram, draw::list_area, allocate(rdram, ctx, draw::list_area_size, "display lists"));
    write_u32(rdram, draw::vertex_pool, allocate(rdram, ctx, draw::vertex_pool_size, "vertex pool"));
    write_u32(rdram, menu::item_pool, allocate(rdram, ctx, menu::item_pool_size, "items"));
    write_u32(rdram, menu::slot_pool, allocate(rdram, ctx, menu::slot_pool_size, "item nodes"));
    call(rdram, ctx, func_8011E5E0);
    call(rdram, ctx, func_8011FFA4);
}

// Ends the menu: its heap blocks go back.
void func_8011EAC8(u8* rdram, guest_context* ctx) {
    for (u32 word : {draw::vertex_pool, draw::list_area, menu::item_pool, menu::slot_pool}) {
        call(rdram, ctx, func_800009A0, {read_u32(rdram, word)});
    }
}

// One menu frame; v0 = 0 while the screen set runs, nonzero on the frame that ends it.
void func_8011EB10(u8* rdram, guest_context* ctx) {
    const Frame layout(ctx, layout_size);

    u8 phase = read_u8(rdram, menu::pulse_phase);
    phase = static_cast<u8>(phase >= 0x80 ? phase - 16 : phase - 4);
    write_u8(rdram, menu::pulse_phase, phase);
    const u32 low = phase & 0x7Fu;
    write_u8(rdram, menu::pulse, static_cast<u8>(phase < 0x80 ? 2 * low : 2 * (0x7F - low)));

    const u32 parity = read_u32(rdram, draw::parity) ^ 1u;
    write_u32(rdram, draw::parity, parity);
    const checks::FrameHalves halves{read_u32(rdram, draw::list_area) + parity * draw::list_half,
                                     read_u32(rdram, draw::vertex_pool) + parity * draw::vertex_half};
    write_u32(rdram, draw::vertex_write, halves.vertices);
    write_u32(rdram, halves.list, 0xDF000000u);
    write_u32(rdram, halves.list + 4, 0);
    write_u32(rdram, draw::list_write, halves.list + 8);

    call(rdram, ctx, func_801255E4);

    const u16 screen = read_u16(rdram, menu::screen_id);
    const u32 current = panel::at(screen);
    write_u32(rdram, menu::current_panel, current);
    write_u32(rdram, menu::current_item,
              read_u32(rdram, current + panel::items) +
                  item::size * static_cast<u32>(static_cast<s32>(read_s16(rdram, current + panel::selected))));

    const u32 scale_bits = read_u32(rdram, menu::item_scale);
    const s32 chosen_a = read_s16(rdram, game::menu_selection_state::side_a);
    const s32 chosen_b = read_s16(rdram, game::menu_selection_state::side_b);
    for (u32 i = 0; i < panel::count; i++) {
        const u32 p = panel::at(i);
        u32 f = 0;
        if (i == screen) {
            f |= panels::flag_current;
        }
        if (i == 31) {
            f |= panels::flag_panel_31;
        }
        if ((i == 19 || i == 20) && read_u16(rdram, p + panel::state) != 0) {
            f |= panels::flag_side_panel;
        }
        const u32 visible = call(rdram, ctx, func_8011E864_s7, {p, f});
        if (visible == 0 && f == 0) {
            write_u32(rdram, p + panel::node_first_child, 0);
            continue;
        }
        const u32 d = read_u32(rdram, p + panel::description);
        const u32 count = read_u8(rdram, d + game::panel_description::item_count);
        const s32 selected = read_s16(rdram, p + panel::selected);
        for (u32 j = 0; j < count; j++) {
            const u32 it = read_u32(rdram, p + panel::items) + item::size * j;
            const u16 kind = read_u16(rdram, it + item::kind);
            u32 g = f;
            if (static_cast<s32>(j) == selected) {
                g |= panels::flag_selected;
            }
            if (read_s16(rdram, read_u32(rdram, it + item::description) + game::item_description::linked) == selected) {
                g |= panels::flag_linked;
            }
            if ((kind >> 8) == 0x13) {
                const s32 low6 = kind & 0x3F;
                if (low6 == chosen_a || low6 == chosen_b) {
                    g |= panels::flag_selected;
                }
            }
            call(rdram, ctx, func_8011D968, {it, g, layout.address(), scale_bits, p, j + 2 * i});
            call(rdram, ctx, func_8011D630, {it, layout.address(), i, g});
            checks::check_frame(rdram, halves);
        }
    }

    step_fade(rdram);

    call(rdram, ctx, func_8012B420, {draw::list_write, read_u32(rdram, game::menu_commands::fade)});
    checks::check_frame(rdram, halves);
    call(rdram, ctx, func_8012BE2C, {draw::list_write});
    checks::check_frame(rdram, halves);

    const s32 e = read_s32(rdram, game::menu_commands::exit_request);
    if (e == menu::exit_at_once) {
        finish(rdram, ctx);
        return;
    }
    if (e > static_cast<s32>(menu::fade_done) - 1) {
        if (read_u16(rdram, menu::screen_id) == menu::last_screen) {
            if (call(rdram, ctx, func_800EE730, {0xFFFFFFFFu, 0xFFFFFFFFu}) != 0) {
                finish(rdram, ctx);
                return;
            }
        }
        if (read_u16(rdram, menu::screen_id) != menu::last_screen &&
            read_s32(rdram, game::menu_commands::exit_request) == static_cast<s32>(menu::fade_done)) {
            finish(rdram, ctx);
            return;
        }
    } else if (e < 0) {
        if (e == menu::exit_to_loop_6) {
            write_u32(rdram, game::overlay_loop::overlay_loop_flags, 6);
            set_reg(ctx, v0, 1);
        } else if (e == menu::exit_to_loop_3) {
            write_u32(rdram, game::overlay_loop::overlay_loop_flags, 3);
            set_reg(ctx, v0, 0xFFFFFFFFu);
        } else {
            if (e == menu::exit_to_attract_match) {
                set_up_attract_match(rdram, ctx);
            }
            write_u32(rdram, game::overlay_loop::overlay_loop_flags, 1);
            set_reg(ctx, v0, 1);
        }
        return;
    }
    call(rdram, ctx, func_800EC274);
    set_reg(ctx, v0, 0);
}

// The return path of a selection mode with bit 0x40 and kind 1; v0 = the first screen.
void func_8011FDDC(u8* rdram, guest_context* ctx) {
    const u32 k = read_u16(rdram, game::menu_selection_state::mode) & 0xFu;
    u32 result = 0;
    if (k == 5) {
        result = finish_pick(rdram, ctx);
    } else if (k == 1 && read_s16(rdram, game::menu_selection_state::entry_count) == 8) {
        result = finish_pick(rdram, ctx);
        call(rdram, ctx, func_801507A4, {read_u32(rdram, menu::return_choice) | 0x40u});
    } else if (k == 1) {
        result = call(rdram, ctx, func_80153828, {call(rdram, ctx, func_80148F70)});
    } else if (k == 11) {
        result = call(rdram, ctx, func_8014A2EC, {call(rdram, ctx, func_80148F70)});
    } else {
        // Any other kind goes on in the reset, which ends the path itself
        // (v0 = 1); through the lookup, so a mod's replacement of it runs here.
        call_address(rdram, ctx, menu::reset_continuation);
        return;
    }
    static_7_a(rdram, ctx, result);
}

// Resets the selection records and the hand-over words; v0 = 1.
void func_8011FEFC(u8* rdram, guest_context* ctx) {
    reset_selection_tail(rdram, ctx);
    static_7_a(rdram, ctx, 1);
}

// Chooses and enters the first screen from the entry mode.
void func_8011FFA4(u8* rdram, guest_context* ctx) {
    const u16 e = read_u16(rdram, menu::entry_mode);
    write_u32(rdram, menu::sound_request, 0xFFFFFFFFu);
    write_u32(rdram, game::model_slots::driver_kind, 0);
    write_u32(rdram, game::attract_screens::follow_weight, 0);
    write_u32(rdram, menu::word_800B1380, 0);
    write_u16(rdram, menu::history_depth, 0);
    write_u16(rdram, menu::enter_actions, 1);
    write_u32(rdram, game::main_loop::selector, 0);
    write_u32(rdram, menu::idle_exit, 0);
    write_u32(rdram, menu::word_8017197C, 0);
    write_u32(rdram, menu::word_8016EB1C, 0xFFFFFFFFu);

    if (e <= 1) {
        write_u16(rdram, menu::screen_id, e);
        if (e == 1) {
            call(rdram, ctx, func_80140FA0);
            write_u32(rdram, game::menu_commands::fade, 255);
        }
        write_u32(rdram, menu::selection_list, game::character_group_table::table);
        write_u16(rdram, menu::selection_count, 0);
        write_u32(rdram, menu::selection_word_a, 0);
        write_u32(rdram, game::menu_selection_state::side_a, 0);
        write_u16(rdram, game::menu_selection_state::entry_count, 8);
        write_u16(rdram, game::menu_selection_state::mode, 0);
        write_u16(rdram, menu::selection_half_c, 0);
        write_u32(rdram, menu::selection_word_c, 0);
        for (u32 k = 0; k < menu::selection_entry_count; k++) {
            write_u16(rdram, game::menu_selection_state::entries + menu::selection_entry_size * k, 0xFFFF);
        }
        call(rdram, ctx, func_800EF454, {11});
        reset_selection_records(rdram, ctx);
        write_u32(rdram, menu::word_800B1380, 0);
        write_u32(rdram, menu::word_80171A3C, 0);
        write_u32(rdram, game::overlay_b_setup_words::argument, 0);
        for (u32 n = 0; n < menu::cleared_halves_count; n++) {
            write_u16(rdram, menu::cleared_halves_top - 2 * n, 0);
        }
        call(rdram, ctx, func_80145BB8, {0});
        write_u16(rdram, game::menu_selection_state::choice_value, 8);
        write_u32(rdram, game::overlay_b_setup_words::result_word, 0);
    } else {
        write_u32(rdram, game::attract_screens::state_word, 0);
        write_u32(rdram, game::message_box::code_word, 0);
        write_u32(rdram, game::menu_commands::argument_word, 0);
        write_u32(rdram, game::attract_screens::frame_counter, 0);
        write_u32(rdram, game::message_box::pending_command, 0);
        write_u32(rdram, game::menu_commands::fade, 255);
        call(rdram, ctx, func_800F1EF0);
        write_u32(rdram, menu::pick_choice, call(rdram, ctx, func_80148F70));
        write_u32(rdram, menu::selection_kind,
                  selection_kind(read_u32(rdram, game::overlay_b_setup_words::result_word)));
        const u16 m = read_u16(rdram, game::menu_selection_state::mode);
        if (attract_match_ended(rdram)) {
            return_to_attract_start(rdram);
        } else if ((m & menu::mode_return_path) == 0) {
            const u32 s = call(rdram, ctx, func_80157F74, {call(rdram, ctx, func_80120A54)});
            write_u32(rdram, game::message_box::pending_command, 83);
            write_u16(rdram, menu::screen_id, static_cast<u16>(s));
            write_u32(rdram, game::menu_commands::argument_word, static_cast<u32>(-2));
            write_u32(rdram, game::attract_screens::frame_counter, 0);
            write_u16(rdram, panel::at(static_cast<u16>(s)) + panel::state, 1);
        } else if ((m & 0xFu) == 1) {
            write_u16(rdram, menu::screen_id, static_cast<u16>(call(rdram, ctx, func_8011FDDC)));
        } else {
            const u32 s = call(rdram, ctx, func_80157FE0, {call(rdram, ctx, func_80120A54)});
            write_u16(rdram, menu::screen_id, static_cast<u16>(s));
        }
    }

    call(rdram, ctx, func_800EE92C, {1, 1});
    write_u32(rdram, game::background_scene::requested_set, 0xFFFFFFFFu);
    call(rdram, ctx, func_8015E0D4);
    const u16 screen = read_u16(rdram, menu::screen_id);
    if (screen == 21 || screen == 22) {
        call(rdram, ctx, func_8015E4C4, {22});
    }
    call(rdram, ctx, func_8015E114,
         {static_cast<u32>(static_cast<s32>(
             read_s8(rdram, game::panel_description::at(screen) + game::panel_description::screen_code)))});
}

// The three layer nodes under root a0, the last one followed by a1; v0 = the first.
void func_80128E40(u8* rdram, guest_context* ctx) {
    const u32 root = reg_u32(ctx, a0);
    const u32 first_panel = reg_u32(ctx, a1);
    fixed_node(rdram, ctx, menu::back_node, 0, menu::under_node, root, menu::back_depth);
    fixed_node(rdram, ctx, menu::under_node, 3, menu::front_node, root, menu::back_depth);
    fixed_node(rdram, ctx, menu::front_node, 5, first_panel, root, menu::front_depth);
    set_reg(ctx, v0, menu::back_node);
}
