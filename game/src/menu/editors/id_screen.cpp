// Screen 27, the id browser: the set-up on entry, the save of the per-id
// halfwords on confirm, and the moves of the id and entry lists.
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/editors/id_screen.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/match/option_grid.hpp"
#include "game/menu/editors/point_editor.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/overlay_a/characters/item_choices.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace ids = game::id_screen;
namespace item = game::menu_item;

namespace {

// The table's base pointer is read from guest memory on every call, so the result is a guest
// address that holds only while that pointer stays put. The argument j is an item index, while the
// helpers below take the address returned here.
GUEST_INLINE u32 item_of(const u8* rdram, u32 j) {
    return read_u32(rdram, ids::items) + mul_u32(j, item::size);
}

GUEST_INLINE u16 flags(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::flags);
}

GUEST_INLINE void set_flags(u8* rdram, u32 it, u32 f) {
    write_u16(rdram, it + item::flags, static_cast<u16>(f));
}

// Puts an item at its resting position: the description it points to starts with x and y as signed
// halfwords, so negative coordinates survive the conversion to float.
void place(u8* rdram, u32 it) {
    const u32 d = read_u32(rdram, it + item::description);
    write_f32(rdram, it + item::x, static_cast<float>(read_s16(rdram, d)));
    write_f32(rdram, it + item::y, static_cast<float>(read_s16(rdram, d + 2)));
}

// Only bits 4 to 7 of the flags are replaced, so an earlier move's kind cannot mix with the new
// one: flags 0x0123 with kind 0x40 become 0x0143. A kind with bits outside 0x00F0 would leak into
// the flags that are kept.
void start_move(u8* rdram, u32 it, u16 count, u16 kind) {
    write_u16(rdram, it + item::motion, count);
    write_u8(rdram, it + item::velocity, ids::speed);
    set_flags(rdram, it, (flags(rdram, it) & 0xFF0Fu) | kind);
}

// Item it moves to the y of item 7 (or its own) less 6.0.
void lift_over(u8* rdram, u32 it, u32 from) {
    write_f32(rdram, it + item::x, read_f32(rdram, from + item::x));
    write_f32(rdram, it + item::y, read_f32(rdram, from + item::y) - ids::lift);
}

// The item written here lies in the table at character_edit::start_items, not in the one item_of
// indexes, so this reaches outside the screen's own items.
void mark_panel_31(u8* rdram) {
    write_u16(rdram,
              read_u32(rdram, game::character_edit::start_items) + mul_u32(ids::panel_31_marker, item::size) +
                  item::kind,
              ids::marker_kind);
}

GUEST_INLINE s16 desc_x(const u8* rdram, u32 it) {
    return read_s16(rdram, read_u32(rdram, it + item::description));
}

GUEST_INLINE s16 desc_y(const u8* rdram, u32 it) {
    return read_s16(rdram, read_u32(rdram, it + item::description) + 2);
}

GUEST_INLINE u32 desc_width(const u8* rdram, u32 it) {
    return read_u16(rdram, read_u32(rdram, it + item::description) + ids::width_in_description);
}

GUEST_INLINE void at_xy(u8* rdram, u32 it, float x, float y) {
    write_f32(rdram, it + item::x, x);
    write_f32(rdram, it + item::y, y);
}

// The complement is taken in int and therefore has its upper bits set; set_flags cuts the result
// back to 16 bits, so just the named flags change.
GUEST_INLINE void clear_flags(u8* rdram, u32 it, u16 bits) {
    set_flags(rdram, it, flags(rdram, it) & ~bits);
}

GUEST_INLINE void add_flags(u8* rdram, u32 it, u16 bits) {
    set_flags(rdram, it, flags(rdram, it) | bits);
}

// The depth is read as signed and left alone at zero or below, so repeated calls cannot push it
// under 0.
void lower_depth(u8* rdram) {
    const s16 d = read_s16(rdram, game::menu::history_depth);
    if (d > 0) {
        write_u16(rdram, game::menu::history_depth, static_cast<u16>(d - 1));
    }
}

// This is the gate for input: while it holds, the list step ignores the pad and reports the screen
// id instead of moving the row.
GUEST_INLINE bool moving(const u8* rdram, u32 it) {
    return (flags(rdram, it) & ids::motion_bits) != 0;
}

// The entries' y under the id list's row.
float entry_y(const u8* rdram, u32 list) {
    return read_f32(rdram, list + item::y) +
           ids::entry_row_height * static_cast<float>(read_s8(rdram, list + item::value)) + ids::entry_gap;
}

// The class of the current character is 0 (grid sub-mode 4 counts as -1).
bool class_zero(u8* rdram, guest_context* ctx) {
    if (read_s32(rdram, game::menu::word_8017197C) == 4) {
        return false;
    }
    const u32 e = game::selection_entry::at(read_u16(rdram, game::point_editor::current_entry));
    return call(rdram, ctx, func_8000A100, {static_cast<u32>(static_cast<s32>(read_s16(rdram, e)))}) == 0;
}

} // namespace

// Entering screen 27: the saved per-id halfwords come back, the table is
// rebuilt, and the panel opens on its buttons or directly on list 29.
void func_8015BA84(u8* rdram, guest_context* ctx) {
    // All three lists start hidden, whichever way the screen opens; the direct path further down
    // shows the id list again.
    for (const u32 j : {ids::list_item, ids::entry_item, ids::id_item}) {
        const u32 it = item_of(rdram, j);
        set_flags(rdram, it, flags(rdram, it) | ids::flag_hidden);
    }
    // From here on the screen works on edited_items. Changes reach items_view only through
    // func_8015BCF4, so leaving without that call keeps the saved halfwords as they were.
    for (u32 i = 0; i < ids::id_count; i++) {
        write_u16(rdram, game::item_choices::edited_items + 2 * i,
                  read_u16(rdram, game::character_edit::items_view + 2 * i));
    }
    call(rdram, ctx, func_800F62E8, {read_u16(rdram, game::character_edit::profile_view)});
    // Zero opens the screen on its buttons. Any other value selects the direct path, where the
    // bits under direct_key_mask name the id to put the cursor on.
    const u16 direct = read_u16(rdram, ids::value);
    const u32 hint = item_of(rdram, ids::hint_item);
    if (direct == 0) {
        // The faded flag has to go as well as the hidden one, because level_move fades the buttons
        // when it opens a list and they may still carry it from an earlier visit.
        for (u32 j = 0; j < ids::buttons; j++) {
            const u32 it = item_of(rdram, j);
            set_flags(rdram, it, flags(rdram, it) & ~(ids::flag_hidden | ids::flag_faded));
            place(rdram, it);
        }
        write_u16(rdram, ids::focus, 0);
        set_flags(rdram, hint, flags(rdram, hint) & ~(ids::flag_hidden | ids::flag_faded));
        return;
    }
    for (u32 j = 0; j < ids::buttons; j++) {
        const u32 it = item_of(rdram, j);
        set_flags(rdram, it, flags(rdram, it) | ids::flag_hidden);
        place(rdram, it);
    }
    set_flags(rdram, hint, flags(rdram, hint) | ids::flag_hidden);
    // The direct path does not pass through level_move, so the kind, list number, count, scroll
    // offset, row and scale of the id list are all filled in here.
    const u32 list = item_of(rdram, ids::id_item);
    write_u16(rdram, list + item::kind, ids::id_kind);
    write_u16(rdram, list + item::parameter, ids::direct_list);
    const u32 n = call(rdram, ctx, func_800F7334, {ids::direct_list});
    write_u16(rdram, list + item::target_y, static_cast<u16>(n));
    const u32 key = direct & ids::direct_key_mask;
    // The first match wins if an id occurs twice. An id that is not on the page, or an empty page,
    // leaves the index at 0, so the list opens at its top.
    u32 index = 0;
    for (u32 i = 0; i < n; i++) {
        if (read_u8(rdram, game::item_choices::page_items + i) == key) {
            index = i;
            break;
        }
    }
    // Splits the index into a scroll offset and a row in the window. With 20 ids and a window of
    // 8, index 5 gives offset 0 and row 5, index 10 gives offset 10 and row 0, and index 15 gives
    // offset 12 and row 3, so the last page stays full.
    u32 row = 0;
    u32 first = index;
    if (index < ids::id_rows) {
        row = index;
        first = 0;
    } else if (static_cast<s32>(n) - static_cast<s32>(ids::id_rows) < static_cast<s32>(index)) {
        first = n - ids::id_rows;
        // This equals index minus first. Using only the low byte of n does no harm because the sum
        // is masked to a byte too: with n = 300, index 295 and 8 rows, 295 + 8 - 44 = 259, which
        // masks to 3, the same as 295 - 292.
        row = (index + ids::id_rows - (n & 0xFFu)) & 0xFFu;
    }
    write_u8(rdram, list + item::value, static_cast<u8>(row));
    write_u16(rdram, list + item::target_x, static_cast<u16>(first));
    set_flags(rdram, list, flags(rdram, list) & ~(ids::flag_hidden | ids::flag_faded | ids::flag_moved));
    place(rdram, list);
    write_u16(rdram, list + item::scale,
              read_u16(rdram, read_u32(rdram, list + item::description) + ids::width_in_description));
    // The focus decides which branch of func_8015C5F8 gets the pad, so this hands input straight
    // to the id list.
    write_u16(rdram, ids::focus, ids::id_item);
}

// Confirm: the per-id halfwords are saved as unchanged.
void func_8015BCF4(u8* rdram, guest_context*) {
    // The changed bit is removed only from the copy written out; edited_items keeps it. The bit is
    // set in func_8016D010 when a waiting entry is applied.
    for (u32 i = 0; i < ids::id_count; i++) {
        write_u16(rdram, game::character_edit::items_view + 2 * i,
                  read_u16(rdram, game::item_choices::edited_items + 2 * i) & static_cast<u16>(~ids::changed_bit));
    }
}

namespace {

// Each step rewrites positions, flags and move counters of the items involved. Positive codes go
// one level deeper and negated ones come back; a code that matches none changes nothing and still
// returns the normal result.
u32 level_move(u8* rdram, guest_context* ctx, s32 code) {
    const u32 lists = item_of(rdram, ids::list_item);
    const u32 list = item_of(rdram, ids::id_item);
    const u32 entries = item_of(rdram, ids::entry_item);
    if (code == ids::code_lists) {
        const u32 f = static_cast<u32>(read_s16(rdram, ids::focus));
        // Each category record takes four bytes. Its first byte is the number of its first list
        // and is kept in item 0's parameter for the id step; its second is how many lists it has
        // and becomes the row count.
        const u32 category = ids::categories + 4 * f;
        write_u16(rdram, item_of(rdram, 0) + item::parameter, read_u8(rdram, category));
        // Every button is faded and sent back first, and then the chosen one is brought forward
        // and has its fade removed. In the other order the loop would undo the highlight.
        for (u32 j = 0; j < ids::buttons; j++) {
            const u32 it = item_of(rdram, j);
            add_flags(rdram, it, ids::flag_faded);
            call(rdram, ctx, func_8011D8D8, {it, ids::depth_back});
        }
        add_flags(rdram, item_of(rdram, ids::hint_item), ids::flag_faded);
        const u32 button = item_of(rdram, f);
        start_move(rdram, button, ids::count_in, ids::move_back);
        clear_flags(rdram, button, ids::flag_faded);
        at_xy(rdram, button, 0.0f, static_cast<float>(desc_y(rdram, lists)));
        call(rdram, ctx, func_8011D8D8, {button, ids::depth_front});
        // The button index is carried in the low byte of the kind, and the way back recovers it
        // with a 0xFF mask. That works only while list_kind has a zero low byte.
        write_u16(rdram, lists + item::kind, static_cast<u16>(ids::list_kind + f));
        write_u16(rdram, lists + item::target_x, 0);
        write_u16(rdram, lists + item::target_y, read_u8(rdram, category + 1));
        clear_flags(rdram, lists, ids::flag_hidden | ids::flag_faded | ids::flag_moved);
        write_u16(rdram, lists + ids::pending, 1);
        write_u8(rdram, lists + item::alpha, ids::full_alpha);
        write_u8(rdram, lists + item::value, 0);
        write_u16(rdram, lists + item::parameter, 0);
        start_move(rdram, lists, ids::count_out, ids::move_out);
        // The list starts out from the resting place of the button just pressed, shifted by
        // list_offset_x, and not from its own description.
        at_xy(rdram, lists, static_cast<float>(desc_x(rdram, button)) - ids::list_offset_x,
              static_cast<float>(desc_y(rdram, button)));
        call(rdram, ctx, func_8011D8D8, {lists, ids::depth_back});
        write_u16(rdram, lists + item::scale, static_cast<u16>(desc_width(rdram, lists)));
        write_u16(rdram, ids::focus, ids::list_item);
        return ids::result;
    }
    if (code == ids::code_ids) {
        // Both scales come from the width of the list of lists: it grows to 4/3 while the id list
        // starts at 3/4. A width of 100 gives 133 and 75, since the divisions drop the remainder.
        const u32 w = desc_width(rdram, lists);
        start_move(rdram, lists, ids::count_in, ids::move_back);
        write_u16(rdram, lists + item::scale, static_cast<u16>(quot_u32(mul_u32(4, w), 3)));
        call(rdram, ctx, func_8011D8D8, {lists, ids::depth_front});
        place(rdram, lists);
        add_flags(rdram, lists, ids::flag_faded);
        // func_8015C684 reads this value: with a single list, 1 makes it press B instead of A, so
        // coming back from the ids goes on to the buttons rather than entering the same list
        // again.
        write_u16(rdram, lists + item::parameter, 1);
        // The list number is the category's first list plus scroll offset plus row: a first list
        // of 5, offset 2 and row 3 select list 10.
        const u32 number = read_u16(rdram, item_of(rdram, 0) + item::parameter) +
                           read_u16(rdram, lists + item::target_x) +
                           static_cast<u32>(static_cast<s32>(read_s8(rdram, lists + item::value)));
        write_u16(rdram, list + item::kind, ids::id_kind);
        write_u16(rdram, list + item::parameter, static_cast<u16>(number));
        write_u16(rdram, list + item::target_x, 0);
        write_u16(rdram, list + item::target_y, static_cast<u16>(call(rdram, ctx, func_800F7334, {number & 0xFFFFu})));
        write_u8(rdram, list + item::alpha, ids::full_alpha);
        clear_flags(rdram, list, ids::flag_hidden | ids::flag_faded | ids::flag_moved);
        write_u8(rdram, list + item::value, 0);
        start_move(rdram, list, ids::count_out, ids::move_out);
        at_xy(rdram, list, static_cast<float>(desc_x(rdram, lists)), static_cast<float>(desc_y(rdram, lists)));
        write_u16(rdram, list + item::scale, static_cast<u16>(quot_u32(mul_u32(3, w), 4)));
        write_u16(rdram, ids::focus, ids::id_item);
        // As a signed halfword this is -1, which func_8016D010 takes as no entry waiting. A
        // leftover id of 0 or more would be applied on the first step after the list stops moving.
        write_u16(rdram, entries + ids::pending, 0xFFFF);
        return ids::result;
    }
    if (code == ids::code_choose) {
        // Scroll offset plus row gives the index on the page, and page_items turns it into the id.
        // The page must therefore still belong to the list on show.
        const u32 index = read_u16(rdram, list + item::target_x) +
                          static_cast<u32>(static_cast<s32>(read_s8(rdram, list + item::value)));
        const u32 id = read_u8(rdram, game::item_choices::page_items + index);
        // The open bit is masked out because it shares the parameter with the list number and
        // would otherwise make the comparison fail.
        if ((read_u16(rdram, list + item::parameter) & ~ids::open_bit) == ids::direct_list) {
            const u32 target = read_u32(rdram, game::option_grid::items) +
                               mul_u32(static_cast<u32>(read_s16(rdram, game::option_grid::cursor)), item::size);
            write_u16(rdram, target + item::parameter, static_cast<u16>(id));
            // The id goes into one of the two live halfwords according to the call's result and
            // the other is cleared, so an earlier choice of the other sort does not linger.
            const bool other = call(rdram, ctx, func_800F7CE4, {id}) != 0;
            write_u16(rdram, ids::live_chosen, other ? 0 : static_cast<u16>(id));
            write_u16(rdram, ids::live_chosen_other, other ? static_cast<u16>(id) : 0);
            lower_depth(rdram);
            return ids::leave;
        }
        // Without class 0 no entry list opens: the depth drops by one, while the focus and the id
        // list stay as they are.
        if (!class_zero(rdram, ctx)) {
            lower_depth(rdram);
            return ids::result;
        }
        start_move(rdram, list, ids::count_in, ids::move_in);
        write_u16(rdram, list + item::parameter, read_u16(rdram, list + item::parameter) | ids::open_bit);
        // The list has to be in place before the entries are positioned, since their start is
        // worked out from its x, y and row.
        place(rdram, list);
        write_u16(rdram, list + item::scale, static_cast<u16>(desc_width(rdram, list)));
        write_u16(rdram, entries + item::parameter, static_cast<u16>(id));
        // The entry list opens on the value the id already has. Only the bits under
        // entry_value_mask are passed to the lookup, so other bits in the halfword do not affect
        // the row.
        const u32 n = call(rdram, ctx, func_800F73E0, {id});
        const u32 at = call(
            rdram, ctx, func_800F75CC,
            {static_cast<u32>(read_u16(rdram, game::item_choices::edited_items + 2 * id)) & ids::entry_value_mask});
        // The same split as for the id list on entry, with entry_rows as the window: near the top
        // the offset is 0, near the end the last full page is shown, and in between the current
        // entry takes the top row.
        u32 first = at;
        u32 row = 0;
        if (at < ids::entry_rows) {
            first = 0;
            row = at;
        } else if (static_cast<s32>(n) - static_cast<s32>(ids::entry_rows) < static_cast<s32>(at)) {
            first = n - ids::entry_rows;
            row = (at + ids::entry_rows - (n & 0xFFu)) & 0xFFu;
        }
        write_u16(rdram, entries + item::target_y, static_cast<u16>(n));
        write_u16(rdram, entries + item::target_x, static_cast<u16>(first));
        write_u8(rdram, entries + item::value, static_cast<u8>(row));
        start_move(rdram, entries, ids::count_out, ids::move_out);
        // Read on the way back: if it is still zero then, the entry list is faded as it moves off.
        write_u8(rdram, entries + item::shown_before, 0);
        at_xy(rdram, entries, read_f32(rdram, list + item::x), entry_y(rdram, list));
        clear_flags(rdram, entries, ids::flag_hidden | ids::flag_faded | ids::flag_moved);
        write_u8(rdram, entries + item::alpha, ids::full_alpha);
        write_u16(rdram, ids::focus, ids::entry_item);
        return ids::result;
    }
    // None of the backward branches writes the focus, so the caller has to set it to the level
    // returned to. The button indices are spelled out here, while the other loops run to
    // ids::buttons, so a changed button count must be carried over by hand.
    if (code == -ids::code_lists) {
        for (const u32 j : {0u, 1u, 2u, 3u, 4u, 5u, ids::hint_item}) {
            clear_flags(rdram, item_of(rdram, j), ids::flag_hidden | ids::flag_faded);
        }
        const u32 button = item_of(rdram, read_u16(rdram, lists + item::kind) & 0xFFu);
        start_move(rdram, button, ids::count_out, ids::move_out);
        write_u8(rdram, button + item::alpha, ids::full_alpha);
        at_xy(rdram, button, 0.0f, static_cast<float>(desc_y(rdram, lists)));
        start_move(rdram, lists, ids::count_in, ids::move_back);
        at_xy(rdram, lists, static_cast<float>(desc_x(rdram, button)) - ids::list_offset_x,
              static_cast<float>(desc_y(rdram, button)));
        write_u16(rdram, lists + item::parameter, 0);
        write_u16(rdram, lists + item::scale, static_cast<u16>(desc_width(rdram, lists)));
        return ids::result;
    }
    // The lists' parameter is left at 1 on purpose of the single-list rule in func_8015C684; their
    // count, row and scroll offset are kept too, so the cursor returns to the list that was open.
    if (code == -ids::code_ids) {
        clear_flags(rdram, lists, ids::flag_hidden | ids::flag_faded);
        start_move(rdram, lists, ids::count_out, ids::move_out);
        at_xy(rdram, lists, 0.0f, ids::hidden_list_y);
        start_move(rdram, list, ids::count_in, ids::move_back);
        at_xy(rdram, list, static_cast<float>(desc_x(rdram, lists)), static_cast<float>(desc_y(rdram, lists)));
        write_u16(rdram, list + item::scale, static_cast<u16>(quot_u32(mul_u32(3, desc_width(rdram, lists)), 4)));
        return ids::result;
    }
    if (code == -ids::code_choose) {
        start_move(rdram, list, ids::count_out, ids::move_in);
        // Dropping the open bit leaves the plain list number, which func_8016D010 compares
        // directly with direct_list.
        write_u16(rdram, list + item::parameter, read_u16(rdram, list + item::parameter) & ~ids::open_bit);
        start_move(rdram, entries, ids::count_in, ids::move_back);
        at_xy(rdram, entries, read_f32(rdram, list + item::x), entry_y(rdram, list));
        if (read_u8(rdram, entries + item::shown_before) == 0) {
            add_flags(rdram, entries, ids::flag_faded);
        }
    }
    return ids::result;
}

} // namespace

// Moves between the levels: buttons, lists (1074), ids (1075), entries
// (1076) and back (negated); 27, or 512 after a choice in list 29.
void func_8015BD30(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, level_move(rdram, ctx, reg_s32(ctx, a0)));
}

// Transition a0: item 8 over item 7 in (0) or out (1), item 7 itself in (2) or out (3).
void func_8015C940(u8* rdram, guest_context* ctx) {
    const u32 list = item_of(rdram, ids::id_item);
    const u32 entries = item_of(rdram, ids::entry_item);
    switch (reg_u32(ctx, a0)) {
    case 0:
        start_move(rdram, entries, ids::count_in, ids::move_in);
        lift_over(rdram, entries, list);
        write_u16(rdram, entries + item::parameter, read_u16(rdram, entries + item::parameter) | ids::open_bit);
        set_flags(rdram, list, flags(rdram, list) | ids::flag_faded);
        // The marker is written by the two opening transitions, 0 and 2; the closing ones, 1 and
        // 3, do not take it back.
        mark_panel_31(rdram);
        break;
    case 1:
        start_move(rdram, entries, ids::count_out, ids::move_out);
        lift_over(rdram, entries, list);
        write_u16(rdram, entries + item::parameter, read_u16(rdram, entries + item::parameter) & ~ids::open_bit);
        set_flags(rdram, list, flags(rdram, list) & ~ids::flag_faded);
        break;
    case 2:
        start_move(rdram, list, ids::count_in, ids::move_in);
        write_u16(rdram, list + item::parameter, read_u16(rdram, list + item::parameter) | ids::open_bit);
        // Item 7 is shifted from wherever it stands, whereas item 8 takes its place from item 7.
        // Calling this twice therefore shifts it twice unless something repositions it in between.
        write_f32(rdram, list + item::y, read_f32(rdram, list + item::y) - ids::lift);
        mark_panel_31(rdram);
        break;
    case 3:
        start_move(rdram, list, ids::count_out, ids::move_out);
        write_u16(rdram, list + item::parameter, read_u16(rdram, list + item::parameter) & ~ids::open_bit);
        write_f32(rdram, list + item::y, read_f32(rdram, list + item::y) - ids::lift);
        break;
    default: break;
    }
}

// Screen 27's pad step: -1, or the screen id while the focused list moves.
void func_8015C5F8(u8* rdram, guest_context* ctx) {
    // The guest functions called here leave their result in v0 themselves. A focus on a button
    // other than the first reports no result without checking for movement.
    switch (read_s16(rdram, ids::focus)) {
    case static_cast<s16>(ids::list_item): func_8015C684(rdram, ctx); return;
    case static_cast<s16>(ids::id_item): func_8016D010(rdram, ctx); return;
    case static_cast<s16>(ids::entry_item):
        set_reg(ctx, a0, item_of(rdram, ids::entry_item));
        set_reg(ctx, a1, ids::entry_rows);
        func_8015C808(rdram, ctx);
        return;
    case 0:
        set_reg(ctx, v0, moving(rdram, item_of(rdram, 0)) ? read_u16(rdram, game::menu::screen_id) : ids::no_result);
        return;
    default: set_reg(ctx, v0, ids::no_result); return;
    }
}

// The list of lists: a single list is entered or left without A or B.
void func_8015C684(u8* rdram, guest_context* ctx) {
    const u32 lists = item_of(rdram, ids::list_item);
    // The press is made up only once the list has stopped, so the move in progress is played to
    // its end before the next level change.
    if (!moving(rdram, lists) && read_u16(rdram, lists + item::target_y) == 1) {
        u16 pressed = read_u16(rdram, game::message_box::buttons_pressed);
        if (read_u16(rdram, lists + item::parameter) != 1) {
            // A real B press is kept when entering, but on the way out A and Start are removed as
            // well, so the player cannot turn the automatic return into another entry.
            pressed = static_cast<u16>((pressed & ~(game::pad_a | game::pad_start)) | game::pad_a);
        } else {
            pressed = static_cast<u16>((pressed & ~(game::pad_a | game::pad_b | game::pad_start)) | game::pad_b);
        }
        // The altered word goes back to shared memory for later readers. The list step below uses
        // buttons_repeated instead, so the made-up press does not move the row.
        write_u16(rdram, game::message_box::buttons_pressed, pressed);
    }
    set_reg(ctx, a0, lists);
    set_reg(ctx, a1, ids::list_rows);
    func_8015C808(rdram, ctx);
}

// The id list's step ends: nothing handled.
void func_8015C7D8(u8*, guest_context* ctx) {
    set_reg(ctx, v0, ids::no_result);
}

// The list step of item a0 with a window of a1 rows.
void func_8015C808(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const s32 rows = reg_s32(ctx, a1);
    if (moving(rdram, it)) {
        set_reg(ctx, v0, read_u16(rdram, game::menu::screen_id));
        return;
    }
    // The row moves inside the window first and the window scrolls only when the row crosses an
    // edge. With 20 items, 8 rows, offset 3 and row 7, down gives row 8, which goes back to 7 and
    // raises the offset to 4.
    const u16 b = read_u16(rdram, game::menu_commands::buttons_repeated);
    const s32 n = read_u16(rdram, it + item::target_y);
    const s32 old_row = read_s8(rdram, it + item::value);
    const s32 old_first = read_s16(rdram, it + item::target_x);
    s32 row = old_row;
    s32 first = old_first;
    if (b & game::pad_up) {
        row--;
    } else if ((b & game::pad_down) && row + 1 <= n - 1) {
        row++;
    }
    if (row < 0) {
        row = 0;
        first--;
    } else if (row > rows - 1) {
        row = rows - 1;
        first++;
    } else if (b & game::pad_c_up) {
        first -= rows;
    } else if (b & game::pad_c_down) {
        first += rows;
    }
    if (first < 0) {
        first = 0;
    }
    // Keeps the last page full: with 20 items and 8 rows, a jump from offset 10 to 18 ends at 12.
    // A list that fits in the window always gets offset 0.
    if (first >= n - rows) {
        first = n - rows > 0 ? n - rows : 0;
    }
    write_u8(rdram, it + item::value, static_cast<u8>(row));
    // Comparing after the clamps keeps the sound quiet when a press at either end has no effect.
    if (first != old_first || row != old_row) {
        write_u16(rdram, it + item::target_x, static_cast<u16>(first));
        write_u32(rdram, game::menu::sound_request, ids::sound_moved);
    }
    set_reg(ctx, v0, ids::no_result);
}

// Section 8: the id list's branch of the pad step: a waiting entry is
// applied, C-right marks the id (class 0, not list 29), else the list step.
void func_8016D010(u8* rdram, guest_context* ctx) {
    const u32 list = item_of(rdram, ids::id_item);
    const u32 entries = item_of(rdram, ids::entry_item);
    // The arguments are set before the movement test because func_8015C808 takes them from the
    // registers; while the list moves, it is what returns the screen id.
    set_reg(ctx, a0, list);
    set_reg(ctx, a1, ids::id_rows);
    if (moving(rdram, list)) {
        func_8015C808(rdram, ctx);
        return;
    }
    // An entry is applied only after the id list has come to rest, and this step then handles no
    // pad input. Id 0 is valid, which is why the test is for a sign and not for zero.
    const s16 waiting = read_s16(rdram, entries + ids::pending);
    if (waiting >= 0) {
        const u32 id = static_cast<u32>(waiting);
        call(rdram, ctx, func_800F752C, {id, read_u16(rdram, entries + ids::pending_index)});
        // The halfword is read after the call, so the changed bit is added to whatever value the
        // call leaves there.
        write_u16(rdram, game::item_choices::edited_items + 2 * id,
                  read_u16(rdram, game::item_choices::edited_items + 2 * id) | ids::changed_bit);
        // Resetting the field to -1 makes sure the entry is applied once and not again on the next
        // step.
        write_u16(rdram, entries + ids::pending, 0xFFFF);
        func_8015C7D8(rdram, ctx);
        return;
    }
    if ((read_u16(rdram, game::message_box::buttons_pressed) & game::pad_c_right) != 0 &&
        read_u16(rdram, list + item::parameter) != ids::direct_list && class_zero(rdram, ctx)) {
        const u32 index = read_u16(rdram, list + item::target_x) +
                          static_cast<u32>(static_cast<s32>(read_s8(rdram, list + item::value)));
        const u32 at = game::item_choices::edited_items + 2 * read_u8(rdram, game::item_choices::page_items + index);
        // The exclusive or makes the button a toggle: a second press on the same id takes the mark
        // off. The changed bit is not set here.
        write_u16(rdram, at, read_u16(rdram, at) ^ ids::mark_bit);
        write_u32(rdram, game::menu::sound_request, ids::sound_mark);
        func_8015C7D8(rdram, ctx);
        return;
    }
    // The registers are loaded again because class_zero may have made a guest call through the
    // same context since they were first set.
    set_reg(ctx, a0, list);
    set_reg(ctx, a1, ids::id_rows);
    func_8015C808(rdram, ctx);
}
