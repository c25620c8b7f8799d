// The entry list and pairing screen (panel 9): its two entry columns, the
// pairing list drawn from the section's table by entry count, the value and
// navigation steps, the exchange of two entries and the command handler.
#include "../frame/panel_items.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <algorithm>

using namespace guest;
namespace pairing = game::menu_pairing;
namespace record = game::pairing_record;
namespace match = game::menu_match;
namespace menu = game::menu;
namespace selection = game::menu_selection_state;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace items = game::menu_panel_items;
using items::add_flags;
using items::clear_flags;
using items::flags;

namespace {

// Stored as a word and read back signed it gives -1, so tests such as current(rdram) >= 0 or
// first_position < 0 detect it.
constexpr u32 none = 0xFFFFFFFFu;

// Pad bits of the pressed word.
constexpr u16 pad_lower = game::pad_left | game::pad_c_left;
constexpr u16 pad_raise = game::pad_right | game::pad_c_right;
constexpr u16 pad_columns = game::pad_l | game::pad_r;

constexpr u32 sound_jump = 0x401;
constexpr u32 sound_confirm = 0x402;
constexpr u32 sound_moved = 0x404;
constexpr u32 sound_open = 0x42A;
constexpr u32 sound_value = 0x423;

// The handler takes some of these codes negated as well: minus code_walk, code_back or
// code_exchange is the cancel of that command.
constexpr u32 code_walk = 0x610;
constexpr u32 code_entries = 0x60F;
constexpr u32 code_play = 0x617;
constexpr u32 code_play_b = 0x618;
constexpr u32 code_play_c = 0x443;
constexpr u32 code_decide = 0x619;
constexpr u32 code_store = 0x62C;
constexpr u32 code_all_high = 0x631;
constexpr u32 code_all_low = 0x632;
constexpr u32 code_back = 0x441;
constexpr u32 code_exchange = 0x442;
constexpr u32 hide_entries_event = static_cast<u32>(-0x404);
// Added only to the choice passed to func_801507A4; the choice stored in return_choice goes
// without it.
constexpr u32 decided_flag = 0x40;
// A kind's low four bits give at most 15, so 16 can't be mistaken for an entry number taken from
// an item.
constexpr u16 side_cleared = 16;

// The depth given to the exchange when its first entry is picked.
constexpr u32 exchange_press = game::pad_down;
// Assumed: the display refresh of an item keeps its model's depth.
constexpr u32 refresh_depth = 0;
// The navigation step repeats until the cursor rests; it gives up after one
// try per item.
constexpr u32 navigation_tries = 22;

GUEST_INLINE u32 item_at(const u8* rdram, u32 j) {
    return items::item_of(rdram, pairing::panel, j);
}

GUEST_INLINE u32 base() {
    return panel::at(pairing::panel);
}

// The cursor is an item index in the panel, not an entry position; cursor_of turns a position into
// this index.
GUEST_INLINE s32 cursor(const u8* rdram) {
    return read_s16(rdram, base() + panel::selected);
}

GUEST_INLINE void set_cursor(u8* rdram, s32 j) {
    write_u16(rdram, base() + panel::selected, static_cast<u16>(j));
}

GUEST_INLINE u32 mode(const u8* rdram) {
    return read_u16(rdram, selection::mode);
}

GUEST_INLINE bool pairs(const u8* rdram) {
    return (mode(rdram) & selection::sub_pairs) != 0;
}

GUEST_INLINE s32 kind_of_mode(const u8* rdram) {
    return static_cast<s32>(mode(rdram) & selection::kind_mask);
}

// The clamp matters because the count indexes pairing_first_rows and sets the number of rows read.
// A negative count becomes 0, a larger one max_entries.
GUEST_INLINE s32 entries(const u8* rdram) {
    return std::clamp<s32>(read_s16(rdram, selection::entry_count), 0, pairing::max_entries);
}

GUEST_INLINE s32 c1(const u8* rdram) {
    return read_s32(rdram, record::column_1_count);
}

GUEST_INLINE s32 c2(const u8* rdram) {
    return read_s32(rdram, record::column_2_count);
}

// Signed, so that a value stepped below 0 compares as less than the lower bound and wraps.
GUEST_INLINE s8 value(const u8* rdram, u32 it) {
    return read_s8(rdram, it + pairing::shown_value);
}

GUEST_INLINE void set_value(u8* rdram, u32 it, s32 v) {
    write_u8(rdram, it + pairing::shown_value, static_cast<u8>(v));
}

GUEST_INLINE void sound(u8* rdram, u32 id) {
    write_u32(rdram, menu::sound_request, id);
}

// The depth stops at 0, so callers may take one off without checking first.
GUEST_INLINE void depth_down(u8* rdram) {
    const s16 d = read_s16(rdram, menu::history_depth);
    if (d > 0) {
        write_u16(rdram, menu::history_depth, static_cast<u16>(d - 1));
    }
}

GUEST_INLINE void set_kind(u8* rdram, u32 it, u16 kind) {
    write_u16(rdram, it + item::kind, kind);
}

GUEST_INLINE u16 kind(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::kind);
}

// Reads one halfword per command from list. A zero kind dims its item; any other kind clears the
// item's state bits, so a command dimmed by an earlier list is usable again.
GUEST_INLINE void command_row(u8* rdram, u32 list, u16 text) {
    for (u32 j = 0; j < pairing::command_items; j++) {
        const u32 it = item_at(rdram, pairing::command_row + j);
        const u16 k = read_u16(rdram, list + 2 * j);
        set_kind(rdram, it, k);
        if (k == 0) {
            add_flags(rdram, it, items::dimmed);
        } else {
            clear_flags(rdram, it, items::state_bits);
        }
    }
    write_u16(rdram, game::menu_actions::cancel_buttons, text);
}

// Marks are on between the first pick of an exchange and its end or cancel. A command_row call in
// between would clear them on items with a kind, since that clears state_bits.
GUEST_INLINE void command_marks(u8* rdram, bool marked) {
    for (u32 j = 0; j < pairing::command_items; j++) {
        const u32 it = item_at(rdram, pairing::command_row + j);
        if (marked) {
            add_flags(rdram, it, items::marked);
        } else {
            clear_flags(rdram, it, items::marked);
        }
    }
}

GUEST_INLINE s32 current(const u8* rdram) {
    return read_s32(rdram, record::current);
}

GUEST_INLINE u32 table_value(u8* rdram, guest_context* ctx, s32 n) {
    return call(rdram, ctx, func_80141FEC, {static_cast<u32>(n)});
}

GUEST_INLINE void refresh(u8* rdram, guest_context* ctx, u32 it) {
    call(rdram, ctx, func_8011D8D8, {it, refresh_depth});
}

// The entry item at cursor position x (0..C1+C2-1), -1 the command row.
GUEST_INLINE s32 cursor_of(const u8* rdram, s32 x) {
    // With a first column of 5, position 4 is item 5 and position 5 is the first item of column_2.
    // The gap between a short first column and column_2 is skipped this way.
    if (x < 0) {
        return static_cast<s32>(pairing::command_row);
    }
    return x < c1(rdram) ? x + 1 : x - c1(rdram) + static_cast<s32>(pairing::column_2);
}

// The walk layouts' common part: entry items out, the walk's command row.
GUEST_INLINE void walk_layout(u8* rdram) {
    // Zero also makes the store command in kind 6 take its first stage, where it only sets this
    // word to 1 and stays.
    write_u16(rdram, item_at(rdram, pairing::value_item) + pairing::value_state, 0);
    for (u32 j = pairing::column_1; j <= pairing::entry_items; j++) {
        const u32 it = item_at(rdram, j);
        add_flags(rdram, it, items::inactive);
        // Only the entry bits go; the low bits with the entry number stay readable in the kind.
        set_kind(rdram, it, static_cast<u16>(kind(rdram, it) & ~pairing::kind_entry_bits));
    }
    command_row(rdram, pairing::list_walk, pairing::text_walk);
    set_cursor(rdram, static_cast<s32>(pairing::command_row));
}

// Column c's k entries from item first, numbered from entry n, at column x.
GUEST_INLINE void column(u8* rdram, u32 first, s32 k, u32 n, float x, bool own_x) {
    // Only the number of items shown is clamped; the vertical placing below uses k as given.
    const s32 shown = std::clamp<s32>(k, 0, static_cast<s32>(pairing::column_size));
    const float offset = static_cast<float>(read_s16(rdram, game::menu_selection::slide));
    for (s32 i = 0; i < static_cast<s32>(pairing::column_size); i++) {
        const u32 it = item_at(rdram, first + static_cast<u32>(i));
        if (i < shown) {
            // Other code takes kind & 0xF as the entry number, so n + i has to stay below 16 for
            // the number to survive.
            set_kind(rdram, it,
                     static_cast<u16>((pairing::kind_entry + n + static_cast<u32>(i)) | pairing::kind_entry_bits));
            clear_flags(rdram, it, items::state_bits);
            // Rows are 16 apart and centred on 24 whatever the count. For k = 5 they run -8, 8,
            // 24, 40, 56; for k = 8 they run from -32 to 80.
            write_f32(rdram, it + item::y, static_cast<float>(8 * (8 - k) - 32 + 16 * i));
            // With own_x the resting x comes from the item's own description, otherwise from the
            // caller. The slide is added on top in both cases.
            const float home =
                own_x ? static_cast<float>(read_s16(rdram, read_u32(rdram, it + item::description) + desc::x)) : x;
            write_f32(rdram, it + item::x, home + offset);
            // The lowest value of the range in use: pairs run from 2 to 4, single entries from 0
            // to 1.
            set_value(rdram, it, pairs(rdram) ? 2 : 0);
        } else {
            // A zero kind is how the store command recognises a slot without an entry and skips
            // it.
            set_kind(rdram, it, 0);
            add_flags(rdram, it, items::inactive);
        }
    }
}

// Takes its x from the slide word, so the layout has to write slide before calling this. It also
// resets the shown value to 0; a caller wanting another value sets it afterwards.
GUEST_INLINE void value_item_layout(u8* rdram, u16 k) {
    const u32 it = item_at(rdram, pairing::value_item);
    set_kind(rdram, it, k);
    write_u16(rdram, it + pairing::value_state, 1);
    set_value(rdram, it, 0);
    write_f32(rdram, it + item::x, static_cast<float>(read_s16(rdram, game::menu_selection::slide)));
    write_f32(rdram, it + item::y, pairing::value_y);
    for (u32 j = pairing::spare_items; j < pairing::command_row; j++) {
        add_flags(rdram, item_at(rdram, j), items::inactive);
    }
}

// Not a plain test: it can change the shown value. If the table gives 3 and 5 is shown, the call
// puts 3 there and answers false, so the command has to be given again. Only a value that already
// matches goes on to the played check.
GUEST_INLINE bool decidable(u8* rdram, guest_context* ctx, s32 n) {
    const u32 it = item_at(rdram, pairing::value_item);
    // Without a current pairing there is no record to index, so this comes before both the table
    // and the record access.
    if (n < 0) {
        return false;
    }
    const u32 expected = table_value(rdram, ctx, n);
    // Both sides are cut to a byte because the value is stored as one signed byte while the table
    // answers with a word.
    if (static_cast<u8>(value(rdram, it)) != static_cast<u8>(expected)) {
        set_value(rdram, it, static_cast<s32>(expected));
        return false;
    }
    return read_s8(rdram, record::at(static_cast<u32>(n)) + record::played) == 0;
}

// The upper end of the value that L and R cycle on the command row. Seven entries give 2, so the
// value runs 0, 1, 2 and back to 0; nine give 0 to 5, ten or more 0 to 6.
GUEST_INLINE s32 largest_value(s32 n) {
    return n >= 10 ? 6 : n == 9 ? 5 : n >= 5 ? 2 : 1;
}

} // namespace

// Panel 9 in two columns from the column counts, 360 to the right.
void func_80142018(u8* rdram, guest_context* ctx) {
    (void)ctx;
    // Written first because value_item_layout and column both add the slide to the x they store.
    write_u16(rdram, game::menu_selection::slide, static_cast<u16>(pairing::columns_x));
    write_u16(rdram, game::menu_selection::scroll_y, 0);
    value_item_layout(rdram, pairing::kind_value);
    const s32 k1 = c1(rdram);
    column(rdram, pairing::column_1, k1, 0, 0.0f, true);
    // Numbering goes on where the first column stops: with counts 5 and 4 the columns hold entries
    // 0 to 4 and 5 to 8. The max keeps a negative count from giving a negative start.
    column(rdram, pairing::column_2, c2(rdram), static_cast<u32>(std::max(k1, 0)), 0.0f, true);
    write_u16(rdram, selection::side_a, 0);
    write_u16(rdram, selection::side_b, 0xFFFF);
}

// The variant layout: the entry counts' two columns either side of the middle.
void func_801421C8(u8* rdram, guest_context* ctx) {
    (void)ctx;
    write_u16(rdram, game::menu_selection::slide, 0);
    write_u16(rdram, game::menu_selection::scroll_y, 0);
    value_item_layout(rdram, pairing::kind_value_variant);
    // Here the counts come straight from the selection, not from the record's column counts that
    // func_80142018 uses.
    const s32 k1 = read_s16(rdram, selection::entry_count);
    const s32 k2 = read_s16(rdram, selection::second_count);
    column(rdram, pairing::column_1, k1, 0, -pairing::variant_column_x, false);
    // The second column's first number is bounded by max_entries, even though column receives k1
    // itself for the first.
    column(rdram, pairing::column_2, k2, static_cast<u32>(std::clamp<s32>(k1, 0, pairing::max_entries)),
           pairing::variant_column_x, false);
    write_u16(rdram, selection::side_a, 0);
    write_u16(rdram, selection::side_b, 0xFFFF);
}

// Sets panel 9 up for the entry count: columns, layout, the pairing list from
// the section's table and the command row; v0 = 9.
void func_8014235C(u8* rdram, guest_context* ctx) {
    const s32 n = entries(rdram);
    s32 col1 = n;
    s32 col2 = 0;
    // Up to column_size entries stay in one column. Beyond that the list is halved and an odd
    // entry goes to the first column, so a split of 11 gives 6 and 5. The first column is
    // therefore never the shorter one.
    if (n > static_cast<s32>(pairing::column_size)) {
        col2 = sra(n, 1);
        col1 = col2 + (n & 1);
    }
    write_u32(rdram, record::column_1_count, static_cast<u32>(col1));
    write_u32(rdram, record::column_2_count, static_cast<u32>(col2));
    // Reads the two column counts just stored, so it can't move above them. It also sets side_a to
    // 0, which is replaced further down.
    call(rdram, ctx, func_80142018);

    // The rows for all counts share one table, and this byte is the first row for n. With first =
    // 10 and n = 5, rows 10 to 13 fill records 0 to 3.
    const u32 first = read_u8(rdram, match::pairing_first_rows + static_cast<u32>(n));
    for (u32 r = 0; r < record::capacity; r++) {
        const u32 at = record::at(r);
        write_u8(rdram, at + record::played, 0);
        if (static_cast<s32>(r) < n - 1) {
            const u32 row = match::pairing_rows + match::pairing_row_size * (first + r);
            write_u8(rdram, at + record::side_a, read_u8(rdram, row + 0));
            write_u8(rdram, at + record::side_b, read_u8(rdram, row + 1));
        } else {
            // Records past the n - 1 pairings get 0xFF on both sides, which the signed byte reads
            // in the navigation turn into -1.
            write_u8(rdram, at + record::side_a, 0xFF);
            write_u8(rdram, at + record::side_b, 0xFF);
        }
    }
    write_u32(rdram, pairing::list_pointer, record::table);
    // Until a pairing becomes current, the play and decide commands are refused by decidable.
    write_u32(rdram, record::current, none);
    write_u32(rdram, game::menu_logic::grid_state, 0);
    write_u32(rdram, game::menu_logic::grid_progress, 0);
    // Reads back as -1, the position that stands for the command row. Were it 0, a press of down
    // from the exchange command to position 0 would look like no move.
    write_u16(rdram, selection::side_a, 0xFFFF);
    write_u16(rdram, selection::side_b, 0xFFFF);
    write_u32(rdram, pairing::first_position, none);
    write_u32(rdram, game::menu_entry::rows, none);
    write_u32(rdram, game::menu_entry::year, none);
    write_u32(rdram, game::menu_entry::month, none);
    // This word is the exchange's frame countdown on this panel. Zero sends func_80143244 to the
    // navigation rather than to the animation.
    write_u32(rdram, game::menu_entry::column, 0);
    // The mask leaves out bit 0, so both 4 and 5 take this list.
    if ((mode(rdram) & 0xEu) == 4) {
        command_row(rdram, pairing::list_humans, pairing::text_humans);
    } else {
        command_row(rdram, pairing::list_entries, pairing::text_entries);
    }
    set_cursor(rdram, static_cast<s32>(pairing::command_row));
    set_reg(ctx, v0, pairing::screen_stay);
}

// Panel 9 for the pairing walk; v0 = 9.
void func_80142600(u8* rdram, guest_context* ctx) {
    // Comes before walk_layout, which undoes part of it: this call shows the entry items and sets
    // value_state to 1, and walk_layout makes the items inactive again and returns the state to 0.
    call(rdram, ctx, func_80142018);
    write_u32(rdram, game::overlay_b_setup_words::argument, 0);
    // Replaces the 0 and 0xFFFF that func_80142018 has just left in the two sides.
    write_u16(rdram, selection::side_a, 0);
    write_u16(rdram, selection::side_b, 0);
    walk_layout(rdram);
    write_u16(rdram, game::menu_selection::slide_velocity, 0);
    write_u16(rdram, game::menu_selection::scroll_y_velocity, 0);
    write_u32(rdram, game::menu_logic::grid_state, 1);
    set_reg(ctx, v0, pairing::screen_stay);
}

// Panel 9 for the current pairing, item 0 showing its value; v0 = 9.
void func_80142738(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80142018);
    // Has to follow func_80142018, which resets the shown value to 0 on its way through
    // value_item_layout.
    set_value(rdram, item_at(rdram, pairing::value_item), static_cast<s32>(table_value(rdram, ctx, current(rdram))));
    walk_layout(rdram);
    set_reg(ctx, v0, pairing::screen_stay);
}

// The value step of entry item a0: up and down cycle its value, the C
// buttons set every entry's; v0 = 9, the handler's answer, or -1.
void func_80142A50(u8* rdram, guest_context* ctx) {
    // The item has to be one of the entry items, because the value reread after a C button is
    // expected to be one the handler has just set. Left and right step by one and wrap; without a
    // matching button nothing is written and -1 tells the navigation that it may try a column
    // change.
    const u32 it = reg_u32(ctx, a0);
    // The buttons come from the repeated word, not from the argument the navigation was given.
    const u16 p = read_u16(rdram, game::menu_commands::buttons_repeated);
    s32 v = value(rdram, it);
    s32 r = -1;
    if ((p & pad_lower) != 0) {
        v -= 1;
        r = static_cast<s32>(pairing::screen_stay);
    } else if ((p & pad_raise) != 0) {
        v += 1;
        r = static_cast<s32>(pairing::screen_stay);
    } else if ((p & (game::pad_c_up | game::pad_c_down)) != 0) {
        call(rdram, ctx, func_80120EA0, {read_u16(rdram, menu::screen_id), 0});
        r = static_cast<s32>(
            call(rdram, ctx, func_801435EC, {(p & game::pad_c_up) != 0 ? code_all_high : code_all_low}));
        // The handler has just rewritten every entry item, this one included. Keeping the old v
        // would put the former value back below.
        v = value(rdram, it);
    }
    if (r >= 0) {
        sound(rdram, sound_moved);
        const s32 low = pairs(rdram) ? 2 : 0;
        const s32 high = pairs(rdram) ? 4 : 1;
        // Wraps at both ends. In pairs mode 4 raised gives 5 and becomes 2, and 2 lowered gives 1
        // and becomes 4; otherwise the value flips between 0 and 1.
        v = v < low ? high : v > high ? low : v;
        set_value(rdram, it, v);
    }
    set_reg(ctx, v0, static_cast<u32>(r));
}

// The navigation step of panel 9 for pressed buttons a0: the pairing walk,
// the entry columns and the command row; v0 = 9 when the cursor moved, the
// value step's answer, or -1.
void func_80142B7C(u8* rdram, guest_context* ctx) {
    const u16 p = reg_u16(ctx, a0);
    const s32 k1 = c1(rdram);
    const s32 k2 = c2(rdram);
    const s32 m = largest_value(read_s16(rdram, selection::entry_count));
    const u32 shown = item_at(rdram, pairing::value_item);
    s32 r = -1;

    // An unavailable first entry item together with a current pairing is what identifies the walk.
    // After a cancelled walk current is -1, so this part is passed over although the items are
    // still inactive.
    if ((flags(rdram, item_at(rdram, pairing::column_1)) & items::unavailable) != 0 && current(rdram) >= 0) {
        const s32 before = current(rdram);
        if ((p & game::pad_up) != 0) {
            // The argument is the direction, -1 or 1. The current pairing is read again afterwards
            // and compared with the old one, so a call that leaves it alone makes no sound and
            // keeps the shown value.
            call(rdram, ctx, func_80142878, {static_cast<u32>(-1)});
        } else if ((p & game::pad_down) != 0) {
            call(rdram, ctx, func_80142878, {1});
        }
        const s32 now = current(rdram);
        const u32 rec = record::at(static_cast<u32>(now));
        // The sides are signed bytes, widened before they are stored as halfwords, so a 0xFF side
        // arrives in the selection as 0xFFFF.
        const s16 a = read_s8(rdram, rec + record::side_a);
        const s16 b = read_s8(rdram, rec + record::side_b);
        write_u16(rdram, selection::side_a, static_cast<u16>(a));
        write_u16(rdram, selection::side_b, static_cast<u16>(b));
        if (now != before) {
            // Only done on a change, so a value chosen with L or R stays while the walk rests on
            // the same pairing.
            set_value(rdram, shown, static_cast<s32>(table_value(rdram, ctx, now)));
            sound(rdram, sound_jump);
        }
        const u32 humans = call(rdram, ctx, func_80120764, {static_cast<u32>(static_cast<s32>(a))}) +
                           call(rdram, ctx, func_80120764, {static_cast<u32>(static_cast<s32>(b))});
        // The list for computers needs both calls to answer 0; one side with a nonzero answer is
        // enough for the players' list.
        if (humans == 0) {
            command_row(rdram, pairing::list_computers, pairing::text_computers);
        } else {
            command_row(rdram, pairing::list_players, pairing::text_players);
        }
        // The cursor is read again right below, so the same call goes on into the command row
        // branch, where L and R can step the shown value. r is still -1 after a walk step.
        set_cursor(rdram, static_cast<s32>(pairing::command_row));
    }

    const s32 cur = cursor(rdram);
    // In the entry columns side_a holds the cursor's position, counted through both columns from
    // 0, with -1 for the command row.
    s32 x = read_s16(rdram, selection::side_a);
    if (cur >= static_cast<s32>(pairing::column_1) && cur <= static_cast<s32>(pairing::entry_items)) {
        const bool row_active = (flags(rdram, item_at(rdram, pairing::command_row)) & items::unavailable) == 0;
        const bool second = cur > static_cast<s32>(pairing::column_size);
        if ((p & game::pad_up) != 0) {
            x -= 1;
            // With the command row unavailable, up and down run through both columns as one ring:
            // with counts 5 and 4, up from 0 gives 8 and down from 8 gives 0.
            if (!row_active) {
                x = x < 0 ? k1 + k2 - 1 : x;
            } else if (second ? x < k1 : x < 0) {
                x = -1;
            }
        } else if ((p & game::pad_down) != 0) {
            x += 1;
            if (!row_active) {
                x = x >= k1 + k2 ? 0 : x;
            } else if (second ? x >= k1 + k2 : x >= k1) {
                x = -1;
            }
        } else {
            const u32 it = item_at(rdram, static_cast<u32>(cur));
            // The value step goes first; a column change is tried only if it answers -1 and there
            // is a second column.
            r = static_cast<s32>(call(rdram, ctx, func_80142A50, {it}));
            if (r < 0 && k2 > 0) {
                if ((p & pad_columns) != 0) {
                    // Keeps the row when changing column, held to the last entry of the target.
                    // With counts 5 and 4, position 7 goes to 2, and position 4 would go to 9 but
                    // stops at 8.
                    x = second ? std::min(x - k1, k1 - 1) : std::min(x + k1, k1 + k2 - 1);
                } else if ((flags(rdram, it) & items::inactive) != 0) {
                    // On an inactive item the cursor moves one place towards the column's middle,
                    // down from the upper half and up from the lower. In a column of 5, positions
                    // 0 and 1 go down, 2 to 4 go up.
                    const bool upper = x < sra(k1, 1) || (x >= k1 && x < k1 + sra(k2, 1));
                    x += upper ? 1 : -1;
                }
            }
        }
        write_u16(rdram, selection::side_a, static_cast<u16>(x));
        // The move is judged by the item index, so a position that maps to the same item makes no
        // sound and leaves r as the value step set it.
        const s32 next = cursor_of(rdram, x);
        if (next != cur) {
            set_cursor(rdram, next);
            sound(rdram, sound_jump);
            r = static_cast<s32>(pairing::screen_stay);
        }
        write_u16(rdram, selection::side_b, 0xFFFF);
    } else if (cur >= static_cast<s32>(pairing::command_row) &&
               cur < static_cast<s32>(pairing::command_row + pairing::command_items)) {
        bool moved = false;
        // Up and down leave the row only when its first command is the exchange. The shown value
        // picks the column: 4 or more means the second. With counts 5 and 4, value 5 goes to 8 on
        // up and to 5 on down, value 2 to 4 and 0.
        if (kind(rdram, item_at(rdram, pairing::command_row)) == pairing::kind_exchange_command) {
            const s32 v = value(rdram, shown);
            s32 nx = x;
            if ((p & game::pad_up) != 0) {
                nx = (v >= 4 ? k1 + k2 : k1) - 1;
            } else if ((p & game::pad_down) != 0) {
                nx = v > 3 ? k1 : 0;
            }
            if (nx != x) {
                write_u16(rdram, selection::side_a, static_cast<u16>(nx));
                set_cursor(rdram, nx < k1 ? nx + 1 : nx - k1 + static_cast<s32>(pairing::column_2));
                sound(rdram, sound_jump);
                r = static_cast<s32>(pairing::screen_stay);
                moved = true;
            }
        }
        // Skipped after a move, so one press can't both leave the row and change the value.
        // Stepping the value leaves r at -1.
        if (!moved) {
            const s32 v = value(rdram, shown);
            if ((p & game::pad_l) != 0) {
                // Wraps between 0 and m: L at 0 gives m, R at m gives 0. A value above m also
                // returns to 0 on R.
                set_value(rdram, shown, v <= 0 ? m : v - 1);
                sound(rdram, sound_value);
            } else if ((p & game::pad_r) != 0) {
                set_value(rdram, shown, v >= m ? 0 : v + 1);
                sound(rdram, sound_value);
            }
        }
    }
    set_reg(ctx, v0, static_cast<u32>(r));
}

// One frame of panel 9's input: the exchange while it runs, else the
// navigation until the cursor rests on an item it can take.
void func_80143244(u8* rdram, guest_context* ctx) {
    // The countdown decides the path: nonzero means an exchange is running and the buttons are
    // ignored until it ends.
    const u32 p = reg_u32(ctx, a0);
    const s32 left = read_s32(rdram, game::menu_entry::column);
    if (left == 0) {
        u32 r = none;
        for (u32 t = 0; t < navigation_tries; t++) {
            // The same buttons are given again on each try, so a held up or down passes over
            // unavailable items in one frame. The answer returned is that of the last try.
            r = call(rdram, ctx, func_80142B7C, {p});
            if ((flags(rdram, item_at(rdram, static_cast<u32>(cursor(rdram)))) & items::unavailable) == 0) {
                break;
            }
        }
        set_reg(ctx, v0, r);
        return;
    }
    // The countdown starts at exchange_frames, so the first frame works with one less and the last
    // with 0, where the exchange itself is carried out.
    const s32 cd = left - 1;
    write_u32(rdram, game::menu_entry::column, static_cast<u32>(cd));
    // Both positions were stored as item index minus one, hence the + 1. They are not the cursor
    // positions that cursor_of takes, since they count the unused slots of the first column too.
    const u32 a = item_at(rdram, static_cast<u32>(read_s32(rdram, pairing::first_position) + 1));
    const u32 b = item_at(rdram, static_cast<u32>(read_s32(rdram, game::menu_entry::year) + 1));
    // The selected side follows the second picked item by its entry number, not by its place on
    // screen.
    write_u16(rdram, selection::side_a, kind(rdram, b) & 0xFu);
    const s32 ax = read_s32(rdram, pairing::first_start);
    const s32 ay = read_s32(rdram, pairing::first_start + 4);
    const s32 bx = read_s32(rdram, game::menu_entry::day);
    const s32 by = read_s32(rdram, game::menu_entry::day + 4);
    if (cd != 0) {
        const auto towards = [&](s32 from, s32 own) {
            // The share of the way still to go is cd out of exchange_frames. With a starting at 0,
            // b at 80 and half the frames left, a is at 80 + (0 - 80) / 2 = 40.
            return static_cast<float>(from + quot_s32((own - from) * cd, pairing::exchange_frames));
        };
        write_f32(rdram, a + item::x, towards(bx, ax));
        write_f32(rdram, a + item::y, towards(by, ay));
        write_f32(rdram, b + item::x, towards(ax, bx));
        write_f32(rdram, b + item::y, towards(ay, by));
    } else {
        // The entries themselves change places only now, on the last frame. A running exchange
        // therefore shows moving items over an unchanged selection.
        call(rdram, ctx, func_80120D98, {kind(rdram, a) & 0xFu, kind(rdram, b) & 0xFu});
        for (const u32 it : {a, b}) {
            write_u16(rdram, it + item::scale, static_cast<u16>(pairing::scale_rest));
            refresh(rdram, ctx, it);
            clear_flags(rdram, it, items::locked);
            set_kind(rdram, it, static_cast<u16>(kind(rdram, it) & ~pairing::kind_moving));
        }
        // The entries changed places in the selection; the items keep theirs.
        write_f32(rdram, a + item::x, static_cast<float>(ax));
        write_f32(rdram, a + item::y, static_cast<float>(ay));
        write_f32(rdram, b + item::x, static_cast<float>(bx));
        write_f32(rdram, b + item::y, static_cast<float>(by));
        // The items return to their own places, so their values have to be swapped to stay with
        // the entries. The first is saved because the next line overwrites it.
        const s8 va = value(rdram, a);
        set_value(rdram, a, value(rdram, b));
        set_value(rdram, b, va);
        // Makes the next exchange command count as a first pick again.
        write_u32(rdram, pairing::first_position, none);
        write_u32(rdram, game::menu_entry::rows, none);
        write_u32(rdram, game::menu_entry::year, none);
        write_u32(rdram, game::menu_entry::month, none);
        command_marks(rdram, false);
    }
    set_reg(ctx, v0, pairing::screen_stay);
}

// Panel 9's commands; v0 = the next screen (9 stays) or -1.
void func_801435EC(u8* rdram, guest_context* ctx) {
    // A result of -1 stands unless a case sets r, so refused commands and unknown codes both
    // answer -1.
    const s32 code = reg_s32(ctx, a0);
    const u32 shown = item_at(rdram, pairing::value_item);
    const s32 kind_m = kind_of_mode(rdram);
    s32 r = -1;
    switch (code) {
    case static_cast<s32>(code_walk):
        write_u16(rdram, menu::history_depth, 0);
        // Lays the panel out before the walk step; the reverse order would let this call write
        // over the sides again.
        call(rdram, ctx, func_80142600);
        call(rdram, ctx, func_80142878, {2});
        sound(rdram, sound_open);
        r = static_cast<s32>(pairing::screen_stay);
        break;
    case -static_cast<s32>(code_walk):
        call(rdram, ctx, func_80142600);
        // Has to come after func_80142600, which sets both sides to 0 and puts up the normal walk
        // command row replaced here.
        write_u16(rdram, selection::side_a, side_cleared);
        write_u16(rdram, selection::side_b, side_cleared);
        command_row(rdram, pairing::list_cancelled, pairing::text_cancelled);
        set_cursor(rdram, static_cast<s32>(pairing::command_row));
        // With no current pairing the navigation leaves out its walk part and decidable refuses to
        // play or decide.
        write_u32(rdram, record::current, none);
        r = static_cast<s32>(pairing::screen_stay);
        break;
    case static_cast<s32>(code_entries):
        write_u16(rdram, selection::entry_count, static_cast<u16>(pairing::max_entries));
        write_u16(rdram, selection::side_b, 0);
        write_u16(rdram, selection::side_a, 0);
        depth_down(rdram);
        call(rdram, ctx, func_8015EC58, {hide_entries_event});
        sound(rdram, sound_open);
        r = static_cast<s32>(pairing::screen_entries);
        break;
    case static_cast<s32>(code_play):
    case static_cast<s32>(code_play_b):
    case static_cast<s32>(code_play_c): {
        // A false answer may only mean that the shown value was put right, in which case the same
        // command can succeed the next time. The refusal takes one off the history depth.
        if (decidable(rdram, ctx, current(rdram))) {
            if (kind_m == 1) {
                call(rdram, ctx, func_8014449C);
            }
            call(rdram, ctx, func_80145BB8, {0});
            sound(rdram, sound_confirm);
            r = static_cast<s32>(pairing::screen_match);
        } else {
            depth_down(rdram);
        }
        break;
    }
    case static_cast<s32>(code_decide):
        if (decidable(rdram, ctx, current(rdram))) {
            if (kind_m == 1) {
                call(rdram, ctx, func_8014449C);
            }
            call(rdram, ctx, func_80145BB8, {0});
            call(rdram, ctx, func_80146F48, {1});
            call(rdram, ctx, func_80149014);
            const u32 c = call(rdram, ctx, func_80148F70);
            write_u32(rdram, menu::return_choice, c);
            if (kind_m == 1) {
                call(rdram, ctx, func_801507A4, {c | decided_flag});
            }
            sound(rdram, sound_confirm);
        }
        // Runs for both outcomes, and r stays -1 for both as well.
        depth_down(rdram);
        break;
    case static_cast<s32>(code_store): {
        r = static_cast<s32>(pairing::screen_store);
        if (kind_m == 4 || kind_m == 5) {
            for (u32 j = pairing::column_1; j <= pairing::entry_items; j++) {
                const u32 it = item_at(rdram, j);
                const u16 k = kind(rdram, it);
                // Slots without an entry have kind 0 and would otherwise be written as entry 0.
                if (k == 0) {
                    continue;
                }
                const u32 e = k & 0xFu;
                s32 v = value(rdram, it);
                // Brings the pairs range 2 to 4 down to 0 to 2; the single values 0 and 1 pass
                // unchanged.
                v = v >= 2 ? v - 2 : v;
                if (!pairs(rdram)) {
                    write_u8(rdram, selection::entry(e) + selection::entry_control, static_cast<u8>(v));
                } else {
                    // In pairs mode an item stands for two neighbouring entries: number 3 writes
                    // the same value to entries 6 and 7.
                    write_u8(rdram, selection::entry(2 * e) + selection::entry_control, static_cast<u8>(v));
                    write_u8(rdram, selection::entry(2 * e + 1) + selection::entry_control, static_cast<u8>(v));
                }
            }
        }
        if (kind_m == 7) {
            // The answer of func_80142600 replaces screen_store, so this kind stays on the panel
            // and goes over to the walk layout.
            r = static_cast<s32>(call(rdram, ctx, func_80142600));
            // Passes bit 5 of the mode as 0 or 1; a mode of 0x27, for instance, gives 1.
            call(rdram, ctx, func_800F428C, {(mode(rdram) >> 5) & 1u});
        } else if (kind_m == 6 && read_u16(rdram, shown + pairing::value_state) == 0) {
            write_u16(rdram, shown + pairing::value_state, 1);
            r = static_cast<s32>(pairing::screen_stay);
        }
        sound(rdram, sound_jump);
        break;
    }
    case static_cast<s32>(code_all_high):
    case static_cast<s32>(code_all_low): {
        const bool high = code == static_cast<s32>(code_all_high);
        // These are the two ends of the range that the value step cycles through, so the two have
        // to be changed together.
        const s32 v = high ? (pairs(rdram) ? 4 : 1) : (pairs(rdram) ? 2 : 0);
        for (u32 j = pairing::column_1; j <= pairing::entry_items; j++) {
            set_value(rdram, item_at(rdram, j), v);
        }
        depth_down(rdram);
        sound(rdram, sound_moved);
        r = static_cast<s32>(pairing::screen_stay);
        break;
    }
    case -static_cast<s32>(code_back):
        // Steps back from the second stage of kind 6 to the first before a further back leaves the
        // screen.
        if (kind_m == 6 && read_u16(rdram, shown + pairing::value_state) != 0) {
            write_u16(rdram, shown + pairing::value_state, 0);
            r = static_cast<s32>(pairing::screen_stay);
        } else {
            r = static_cast<s32>(pairing::screen_leave);
        }
        break;
    case static_cast<s32>(code_exchange): {
        const s32 at = cursor(rdram);
        const u32 it = item_at(rdram, static_cast<u32>(at));
        // The command is given twice per exchange. A negative first_position means this is the
        // first pick; otherwise the item under the cursor is the second one and the animation
        // starts.
        if (read_s32(rdram, pairing::first_position) < 0) {
            write_u32(rdram, pairing::first_position, static_cast<u32>(at - 1));
            write_u16(rdram, it + item::scale, static_cast<u16>(pairing::scale_picked));
            add_flags(rdram, it, items::locked);
            set_kind(rdram, it, static_cast<u16>(kind(rdram, it) | pairing::kind_moving));
            refresh(rdram, ctx, it);
            command_marks(rdram, true);
            // With the countdown at 0 this runs the navigation with down pressed, which moves the
            // cursor off the item just picked.
            call(rdram, ctx, func_80143244, {exchange_press});
        } else {
            write_u32(rdram, game::menu_entry::year, static_cast<u32>(at - 1));
            write_u16(rdram, it + item::scale, static_cast<u16>(pairing::scale_picked));
            set_kind(rdram, it, static_cast<u16>(kind(rdram, it) | pairing::kind_moving));
            const u32 first = item_at(rdram, static_cast<u32>(read_s32(rdram, pairing::first_position) + 1));
            // The starting points are kept as whole numbers for both items, because the animation
            // works them out afresh from these each frame and puts the items back on them at the
            // end.
            write_u32(rdram, pairing::first_start, static_cast<u32>(trunc_w_s(read_f32(rdram, first + item::x))));
            write_u32(rdram, pairing::first_start + 4, static_cast<u32>(trunc_w_s(read_f32(rdram, first + item::y))));
            write_u32(rdram, game::menu_entry::day, static_cast<u32>(trunc_w_s(read_f32(rdram, it + item::x))));
            write_u32(rdram, game::menu_entry::day + 4, static_cast<u32>(trunc_w_s(read_f32(rdram, it + item::y))));
            // Starts the animation: from the next call on, func_80143244 counts this down and
            // takes no navigation.
            write_u32(rdram, game::menu_entry::column, static_cast<u32>(pairing::exchange_frames));
            write_u32(rdram, game::menu_entry::row, 0);
            // A completed pair of picks takes two off the history depth, while the cancel below
            // takes one.
            depth_down(rdram);
            depth_down(rdram);
        }
        r = static_cast<s32>(pairing::screen_stay);
        break;
    }
    case -static_cast<s32>(code_exchange): {
        const s32 first = read_s32(rdram, pairing::first_position);
        // Without a picked item only the shared words, marks and depth are reset.
        if (first >= 0) {
            const u32 it = item_at(rdram, static_cast<u32>(first + 1));
            write_u16(rdram, it + item::scale, static_cast<u16>(pairing::scale_rest));
            clear_flags(rdram, it, items::locked);
            set_kind(rdram, it, static_cast<u16>(kind(rdram, it) & ~pairing::kind_moving));
            refresh(rdram, ctx, it);
            // Read after kind_moving is cleared; the low four bits hand the selection back to the
            // entry that had been picked.
            write_u16(rdram, selection::side_a, kind(rdram, it) & 0xFu);
        }
        write_u32(rdram, pairing::first_position, none);
        command_marks(rdram, false);
        depth_down(rdram);
        r = static_cast<s32>(pairing::screen_stay);
        break;
    }
    default: break;
    }
    set_reg(ctx, v0, static_cast<u32>(r));
}
