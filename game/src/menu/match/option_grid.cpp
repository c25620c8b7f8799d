// Panel 29's option grid: the cursor over item 0, the pairs (1, 2), (3, 4),
// item 5, the pairs (6, 7), (8, 9), (10, 11) and item 12, the value editor of
// the item under the cursor, and the store of the twelve values.
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/editors/id_screen.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/match/option_grid.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/frame/section8.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/saved_registers.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace grid = game::option_grid;
namespace item = game::menu_item;

namespace {

struct Move {
    u32 cursor;
    u32 column;
};

GUEST_INLINE u32 item_at(const u8* rdram, u32 j) {
    return read_u32(rdram, grid::items) + mul_u32(j, item::size);
}

GUEST_INLINE u16 state(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::flags);
}

GUEST_INLINE void set_state(u8* rdram, u32 it, u32 value) {
    write_u16(rdram, it + item::flags, static_cast<u16>(value));
}

GUEST_INLINE void set_motion(u8* rdram, u32 it, u16 motion) {
    set_state(rdram, it, (state(rdram, it) & ~grid::state_motion_mask) | sll(motion, 4));
}

// The item moves by the count and steps with motion state m.
void start_move(u8* rdram, u32 it, s16 count, u16 m) {
    write_u16(rdram, it + item::motion, static_cast<u16>(count));
    write_u8(rdram, it + item::velocity, grid::move_steps);
    set_motion(rdram, it, m);
}

bool is_list_kind(u16 kind) {
    return kind == grid::list_kind || kind == grid::list_kind_other;
}

// The grid's move from cursor c with column flag f; the first pressed
// direction wins.
Move grid_move(u32 c, u32 f, u16 buttons) {
    const bool right = f != 0;
    if (buttons & game::pad_up) {
        switch (c) {
        case 0: return {grid::bottom, f};
        case 1: return {0, 0};
        case 2: return {0, 1};
        case 6: return {grid::middle, 0};
        case 7: return {grid::middle, 1};
        case 5:
        case 12: return {right ? c - 1 : c - 2, f};
        default: return {c - 2, f};
        }
    }
    if (buttons & game::pad_down) {
        switch (c) {
        case 0:
        case 5: return {right ? c + 2 : c + 1, f};
        case 3: return {grid::middle, 0};
        case 10: return {grid::bottom, 0};
        case 4: return {grid::middle, 1};
        case 11: return {grid::bottom, 1};
        case 12: return {0, f};
        default: return {c + 2, f};
        }
    }
    if (buttons & (game::pad_left | game::pad_right)) {
        if (c == grid::top || c == grid::middle || c == grid::bottom) {
            return {c, f};
        }
        // The left item of a pair is odd above item 5, even below it.
        const bool first = c < grid::middle ? (c & 1u) != 0 : (c & 1u) == 0;
        return {first ? c + 1 : c - 1, f};
    }
    return {c, f};
}

// Every item 0..14 but the cursor item and its box: shown or hidden.
void show_others(u8* rdram, guest_context* ctx, u32 c, s32 box, bool show) {
    for (u32 i = 0; i < grid::all_items; i++) {
        if (i == c || static_cast<s32>(i) == box) {
            continue;
        }
        const u32 it = item_at(rdram, i);
        if (show) {
            set_state(rdram, it, state(rdram, it) & ~grid::state_hidden);
        } else {
            set_state(rdram, it, state(rdram, it) | grid::state_hidden);
            call(rdram, ctx, func_8011D8D8, {it, grid::depth_back});
        }
    }
}

// The saved registers of the routines that continue through section 8.
constexpr unsigned kept[] = {s0, s1, s2, s4};
constexpr u32 kept_size = 16;

} // namespace

// Opens or closes the value editor of the cursor item: 29, or 27 on the
// list item, which hands its choice to panel 27.
void func_8015DAA8(u8* rdram, guest_context* ctx) {
    const u32 c = static_cast<u32>(read_s16(rdram, grid::cursor));
    const u32 it = item_at(rdram, c);
    if (read_u16(rdram, it + item::kind) == grid::list_kind) {
        write_u16(rdram, game::id_screen::value, read_u16(rdram, it + item::parameter) | grid::choice_flag);
        set_reg(ctx, v0, grid::screen_ids);
        return;
    }
    const s32 box = c == 1 || c == 2   ? static_cast<s32>(grid::box_first)
                    : c == 3 || c == 4 ? static_cast<s32>(grid::box_second)
                                       : -1;
    if (read_u16(rdram, it + item::parameter) != grid::editor_closed) {
        write_u16(rdram, it + item::parameter, grid::editor_closing);
        start_move(rdram, it, grid::close_count, grid::motion_close);
        if (box >= 0) {
            start_move(rdram, item_at(rdram, static_cast<u32>(box)), grid::close_count, grid::motion_close);
        }
        show_others(rdram, ctx, c, box, true);
        set_reg(ctx, v0, grid::panel);
        return;
    }
    write_u16(rdram, it + item::parameter, grid::editor_open);
    const u32 first = read_u32(rdram, item_at(rdram, 0) + item::description);
    if (box >= 0) {
        write_f32(rdram, it + item::x, grid::editor_x);
        const u32 b = item_at(rdram, static_cast<u32>(box));
        write_u16(rdram, b + item::motion, static_cast<u16>(grid::open_count));
        write_u8(rdram, b + item::velocity, grid::move_steps);
        set_motion(rdram, b, grid::motion_open);
        write_f32(rdram, b + item::y, grid::box_y);
        write_u16(rdram, b + item::scale, grid::editor_size);
    } else {
        write_f32(rdram, it + item::x, static_cast<float>(quot_s32(read_s16(rdram, first), 2)));
    }
    // The second half runs after section 8 has placed the item's y.
    guest::Frame frame(ctx, kept_size);
    game::save_registers(rdram, ctx, frame.address(), kept);
    set_reg(ctx, s0, c);
    set_reg(ctx, s1, static_cast<u32>(box));
    set_reg(ctx, a0, it);
    set_reg(ctx, v0, static_cast<u32>(quot_s32(read_s16(rdram, first + 2), 2) + grid::editor_y_offset));
    func_8016CDCC(rdram, ctx);
    const u32 result = reg_u32(ctx, v0);
    game::restore_registers(rdram, ctx, frame.address(), kept);
    set_reg(ctx, v0, result);
}

// The opening's second half, from section 8 with a0 = the item (y placed),
// v0 = its size, s0 = the cursor and s1 = its side box or -1.
void func_8015DBD8(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const u32 c = reg_u32(ctx, s0);
    const s32 box = reg_s32(ctx, s1);
    write_u16(rdram, it + item::scale, reg_u16(ctx, v0));
    call(rdram, ctx, func_8011D8D8, {it, grid::depth_front});
    write_u16(rdram, it + item::motion, static_cast<u16>(grid::open_count));
    write_u8(rdram, it + item::velocity, grid::move_steps);
    set_motion(rdram, it, grid::motion_open);
    write_u16(rdram, game::menu_slot_column::slot_words,
              static_cast<u16>(static_cast<s16>(read_s8(rdram, it + item::value))));
    show_others(rdram, ctx, c, box, false);
    set_reg(ctx, v0, grid::panel);
}

// Moves panel 29's cursor by the pad, or runs the open editor's step: 29 when
// something changed, else -1.
void func_8015DDB8(u8* rdram, guest_context* ctx) {
    const u32 c = static_cast<u32>(read_s16(rdram, grid::cursor));
    const u32 it = item_at(rdram, c);
    set_reg(ctx, a1, grid::no_result);
    if (!is_list_kind(read_u16(rdram, it + item::kind)) && read_u16(rdram, it + item::parameter) != 0) {
        const u32 changed = call(rdram, ctx, func_8014435C, {it, grid::no_result});
        set_reg(ctx, v0, changed != 0 ? grid::panel : grid::no_result);
        return;
    }
    const Move m = grid_move(c, read_u16(rdram, grid::column), read_u16(rdram, game::menu_commands::buttons_repeated));
    write_u16(rdram, grid::column, static_cast<u16>(m.column));
    if (m.cursor == c) {
        set_reg(ctx, v0, grid::no_result);
        return;
    }
    guest::Frame frame(ctx, kept_size);
    game::save_registers(rdram, ctx, frame.address(), kept);
    set_reg(ctx, s0, m.cursor);
    set_reg(ctx, s1, grid::panel_at);
    set_reg(ctx, a0, read_u32(rdram, grid::items));
    set_reg(ctx, v0, mul_u32(m.cursor, item::size));
    func_8016CFC0(rdram, ctx);
    const u32 result = reg_u32(ctx, v0);
    game::restore_registers(rdram, ctx, frame.address(), kept);
    set_reg(ctx, v0, result);
}

// After section 8 stored the cursor: the new cursor item (v0) restarts its highlight.
void func_8015DF50(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, v0);
    write_u16(rdram, it + item::motion, static_cast<u16>(grid::highlight_count));
    write_u8(rdram, it + item::velocity, 0);
    set_state(rdram, it, (state(rdram, it) | grid::state_highlight_set) & ~grid::state_highlight_clear);
    set_reg(ctx, v0, grid::panel);
}

// Stores the twelve item values into the option edit copy; the list item
// goes to option 43 when it names an entry of the list, else to option 40.
void func_8015DFD4(u8* rdram, guest_context* ctx) {
    const u32 ids = read_u32(rdram, grid::id_list);
    const u32 chosen = game::character_edit::profile_view + 2 * grid::chosen_option;
    const u32 other = game::character_edit::profile_view + 2 * grid::chosen_other_option;
    for (u32 k = 0; k < grid::stored_items; k++) {
        const u32 it = item_at(rdram, k);
        const u32 id = read_u16(rdram, ids + 2 * k) & 0xFFu;
        const u32 n = read_u16(rdram, game::menu_options::option_records + mul_u32(id, grid::option_record_size) +
                                          grid::option_record_index);
        if (read_u16(rdram, it + item::kind) == grid::list_kind) {
            const u16 value = read_u16(rdram, it + item::parameter);
            if (call(rdram, ctx, func_800F7CE4, {value}) != 0) {
                write_u16(rdram, chosen, 0);
                write_u16(rdram, other, value);
            } else {
                write_u16(rdram, other, 0);
                write_u16(rdram, chosen, value);
            }
            continue;
        }
        write_u16(rdram, game::character_edit::profile_view + mul_u32(n, 2),
                  static_cast<u16>(static_cast<s16>(read_s8(rdram, it + item::shown))));
    }
}
