// Screen 28's point editor: the pad step over the header, the option items
// and the five pool rows, and the entrant list built from a character row.
// The pad step's rows part runs through the section-8 pieces at the end.
#include "game/functions.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_halfwords.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/editors/point_editor.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/saved_registers.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace pts = game::point_editor;
namespace item = game::menu_item;
namespace panel = game::menu_panel;
namespace entry = game::selection_entry;

namespace {

// The pad step is a chain of functions that pass their state in guest registers: s0 holds the
// editor item's address, s1 the result, s2 the repeated buttons and v1 the working row.
// func_8015CD38 opens the stack frame, and each path through the chain ends in func_8015CEEC,
// which closes it. func_8015CFA4 fills the pool rows from the live options when a group opens, and
// the pad step then edits or walks them. func_8015D64C turns those rows into selection entries
// after saving the old ones, which the undo code of func_8015CFA4 puts back.
constexpr unsigned kept[] = {s0, s1, s2};

// The list pointer is read from the panel on each call, so no item address here outlives a change
// of the list.
GUEST_INLINE u32 item_of(const u8* rdram, u32 j) {
    return read_u32(rdram, panel::at(pts::panel) + panel::items) + mul_u32(j, item::size);
}

GUEST_INLINE void moved(u8* rdram) {
    write_u32(rdram, game::menu::sound_request, pts::sound_moved);
}

// Rows are halfwords, so row 3 lies 6 bytes in. The same five rows hold point values in modes 0
// and 1 and character ids in mode 2.
GUEST_INLINE u32 pool_row(u32 r) {
    return game::menu_slot_column::slot_words + 2 * r;
}

// A character id may be chosen: it is known, and not lockable or unlocked.
bool available(u8* rdram, guest_context* ctx, u32 id) {
    if (call(rdram, ctx, func_80009EF4, {id}) == 0) {
        return false;
    }
    const u32 lock = call(rdram, ctx, func_80009FF0, {id});
    // A lock number counts from 1 and names a mask bit: lock 3 tests bit 2. The zero test comes
    // first, so that the shift is only worked out for a real lock number.
    return lock == 0 || (read_u32(rdram, game::character_group_table::unlock_mask) & sll(1, lock - 1)) != 0;
}

// Up or down on the working row v1 with the moved sound; in mode 2 row 3
// is skipped.
void row_move(u8* rdram, guest_context* ctx, bool skip) {
    // The row is not clamped here: up from row 0 gives -1 and down from row 4 gives 5, and
    // func_8015CE74 takes either as leaving the rows. Up wins when both buttons are down, and with
    // neither the row and the sound stay as they were.
    const u32 b = reg_u32(ctx, s2);
    const s32 row = reg_s32(ctx, v1);
    // The row just before the skipped one: in mode 2, down from 2 lands on 4 and up from 4 lands
    // on 2.
    constexpr s32 below = pts::skipped_row - 1;
    if (b & game::pad_up) {
        set_reg(ctx, v1, static_cast<u32>(skip && row == pts::last_row ? below : row - 1));
    } else if (b & game::pad_down) {
        set_reg(ctx, v1, static_cast<u32>(skip && row == below ? pts::last_row : row + 1));
    } else {
        return;
    }
    moved(rdram);
}

// Class of the current character is not 0, taken so in grid sub-mode 4.
bool class_set(u8* rdram, guest_context* ctx) {
    if (read_s32(rdram, game::menu::word_8017197C) == 4) {
        return true;
    }
    // The id is a signed halfword, so it is sign-extended to fill the argument register.
    const u32 e = entry::at(read_u16(rdram, pts::current_entry));
    return call(rdram, ctx, func_8000A100, {static_cast<u32>(static_cast<s32>(read_s16(rdram, e + entry::id)))}) != 0;
}

GUEST_INLINE u16 flags(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::flags);
}

GUEST_INLINE void set_flags(u8* rdram, u32 it, u32 f) {
    write_u16(rdram, it + item::flags, static_cast<u16>(f));
}

// Starts a move of kind k (motion state bits) by count at speed 26.
void start_move(u8* rdram, u32 it, u16 count, u16 k) {
    write_u16(rdram, it + item::motion, count);
    write_u8(rdram, it + item::velocity, pts::move_speed);
    // The mask clears bits 4 to 7, so the new motion state replaces the old one instead of mixing
    // with it, while the other flags stay.
    set_flags(rdram, it, (flags(rdram, it) & 0xFF0Fu) | k);
}

// Places item it at item j's description position.
void place_at(u8* rdram, u32 it, u32 j) {
    // The description starts with two signed halfwords, x then y, which become the item's float
    // position.
    const u32 d = read_u32(rdram, item_of(rdram, j) + item::description);
    write_f32(rdram, it + item::x, static_cast<float>(read_s16(rdram, d)));
    write_f32(rdram, it + item::y, static_cast<float>(read_s16(rdram, d + 2)));
}

} // namespace

// Screen 28's pad step: -1, or 28 when the focus moved or an option value changed.
void func_8015CD38(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp) - pts::frame_size;
    set_reg(ctx, sp, frame);
    // Saved before s0 to s2 are loaded below; func_8015CEEC restores them from the same offset.
    game::save_registers(rdram, ctx, frame + pts::frame_saved, kept);
    const s32 f = read_s16(rdram, pts::focus);
    const u32 editor = item_of(rdram, pts::editor_item);
    set_reg(ctx, s0, editor);
    set_reg(ctx, s1, pts::no_result);
    // Paths that change nothing leave s1 alone and so return -1.
    set_reg(ctx, s2, read_u16(rdram, game::menu_commands::buttons_repeated));
    const u32 b = reg_u32(ctx, s2);
    if (f == static_cast<s32>(pts::header_item)) {
        // The header's parameter is the open group's code, or 0 once the group is closed, so the
        // rows can only be entered while a group is open and the editor item is not busy.
        const bool open = read_u16(rdram, item_of(rdram, pts::header_item) + item::parameter) != 0;
        const bool idle = (read_u16(rdram, editor + item::flags) & pts::editor_busy_flags) == 0;
        if (open && idle && (b & (game::pad_up | game::pad_down)) != 0) {
            // Entry wraps around: up from the header lands on the last row, down on row 0.
            write_u8(rdram, editor + item::value, (b & game::pad_up) != 0 ? pts::last_row : 0);
            write_u16(rdram, pts::focus, pts::editor_item);
            moved(rdram);
            set_reg(ctx, s1, pts::result);
        }
        func_8015CEEC(rdram, ctx);
        return;
    }
    if (f >= 0 && f <= static_cast<s32>(pts::last_option_item)) {
        const u32 it = item_of(rdram, static_cast<u32>(f));
        // An item whose parameter is 0 is never passed to the call, and only a return of -1 from
        // it is reported as 28.
        if (read_u16(rdram, it + item::parameter) != 0 &&
            static_cast<s32>(call(rdram, ctx, func_8014435C, {it})) == -1) {
            set_reg(ctx, s1, pts::result);
        }
        func_8015CEEC(rdram, ctx);
        return;
    }
    if (f != static_cast<s32>(pts::editor_item)) {
        func_8016D1FC(rdram, ctx);
        return;
    }
    // The stored row is a signed byte; it goes into v1, where the functions of both modes expect
    // it.
    set_reg(ctx, v1, static_cast<u32>(static_cast<s32>(read_s8(rdram, editor + item::value))));
    if (read_u16(rdram, editor + item::parameter) == pts::character_mode) {
        func_8016D1A0(rdram, ctx);
    } else {
        func_8016D1B0(rdram, ctx);
    }
}

// After either mode: a row of 0..4 is kept, any other hands the focus to the header.
void func_8015CE74(u8* rdram, guest_context* ctx) {
    const u32 editor = reg_u32(ctx, s0);
    const u32 row = reg_u32(ctx, v1);
    // The unsigned compare catches both ends at once: -1 becomes 0xFFFFFFFF and 5 is above 4, so
    // both leave the rows. A move between rows keeps the result at -1; only leaving sets 28.
    if (row <= static_cast<u32>(pts::last_row)) {
        write_u8(rdram, editor + item::value, static_cast<u8>(row));
    } else {
        write_u8(rdram, editor + item::value, pts::no_row);
        write_u16(rdram, pts::focus, pts::header_item);
        set_reg(ctx, s1, pts::result);
    }
    func_8015CEEC(rdram, ctx);
}

// The pad step's end: v0 = the result; the caller's registers come back.
void func_8015CEEC(u8* rdram, guest_context* ctx) {
    // The result must be taken out of s1 before the restore overwrites that register.
    set_reg(ctx, v0, reg_u32(ctx, s1));
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + pts::frame_saved, kept);
    set_reg(ctx, sp, frame + pts::frame_size);
}

// Opens (1081..1083) or closes (negated) the point editor of a group, runs
// the memory item (1080), or undoes the entrant list (-1079).
void func_8015CFA4(u8* rdram, guest_context* ctx) {
    const s32 code = reg_s32(ctx, a0);
    const u32 editor = item_of(rdram, pts::editor_item);
    const u32 header = item_of(rdram, pts::header_item);
    if (code == static_cast<s32>(pts::code_memory)) {
        // The memory item does nothing, not even a sound, in sub-mode 4 or when the current
        // character's class is not 0.
        if (read_s32(rdram, game::menu::word_8017197C) != 4 && !class_set(rdram, ctx)) {
            call(rdram, ctx, func_80144188, {pts::cursor_screen});
            write_u32(rdram, game::menu::sound_request, pts::sound_open);
        }
        return;
    }
    if (code == pts::code_undo) {
        write_u16(rdram, editor + item::parameter, pts::character_mode);
        write_u8(rdram, editor + item::value, 0);
        // Copies back what func_8015D64C saved before it wrote its entrants, and the count word
        // returns to the current entry's index plus 1.
        move_words(rdram, game::menu_selection_state::entries, pts::saved_entries, pts::entries_bytes);
        write_u32(rdram, game::menu::word_800B1380, read_u16(rdram, pts::current_entry) + 1u);
        return;
    }
    // The sign picks opening or closing and the size picks the group: -1082 closes group 1082.
    // Codes outside the three groups are ignored.
    const s32 group = code < 0 ? -code : code;
    if (group < static_cast<s32>(pts::code_first_group) || group > static_cast<s32>(pts::code_characters)) {
        return;
    }
    const u32 m = static_cast<u32>(group) - pts::code_first_group;
    // The three groups' buttons are the last three items up to last_button, in group order, so
    // 1083 belongs to last_button itself.
    const u32 button_index = pts::last_button - 2 + m;
    const u32 button = item_of(rdram, button_index);
    if (code > 0) {
        // Everything up to last_button is dimmed, locked and sent back first; the focused item is
        // then picked out again below, so this loop has to come before it.
        for (u32 j = 0; j <= pts::last_button; j++) {
            const u32 it = item_of(rdram, j);
            set_flags(rdram, it, flags(rdram, it) | pts::flag_faded | pts::flag_locked);
            call(rdram, ctx, func_8011D8D8, {it, pts::depth_back});
        }
        // The focus still names the item that was focused before opening. It must be read here,
        // since the focus is rewritten further down. This item loses its fade but stays locked.
        const u32 focused = item_of(rdram, static_cast<u32>(read_s16(rdram, pts::focus)));
        set_flags(rdram, focused, flags(rdram, focused) & ~pts::flag_faded);
        start_move(rdram, focused, pts::count_in, pts::move_in);
        place_at(rdram, focused, pts::position_item);
        call(rdram, ctx, func_8011D8D8, {focused, pts::depth_button});
        set_flags(rdram, editor, flags(rdram, editor) & ~(pts::flag_hidden | pts::flag_faded));
        write_u8(rdram, editor + item::alpha, pts::full_alpha);
        start_move(rdram, editor, pts::count_out, pts::move_out);
        // The editor starts from the place of its group's button, and closing sends it back there.
        place_at(rdram, editor, button_index);
        write_u16(rdram, editor + item::kind, pts::editor_kind);
        call(rdram, ctx, func_8011D8D8, {editor, pts::depth_editor});
        // The pad step reads this as the mode: 1081 gives 0, 1082 gives 1 and 1083 gives 2.
        write_u16(rdram, editor + item::parameter, static_cast<u16>(m));
        // With a class set, the editor is shown locked in its second kind with no row, and the
        // focus goes to the header; otherwise editing starts on row 0.
        if (class_set(rdram, ctx)) {
            write_u8(rdram, editor + item::value, pts::no_row);
            write_u16(rdram, editor + item::kind, pts::editor_kind + 1);
            set_flags(rdram, editor, flags(rdram, editor) | pts::flag_locked);
            write_u16(rdram, pts::focus, pts::header_item);
        } else {
            write_u8(rdram, editor + item::value, 0);
            set_flags(rdram, editor, flags(rdram, editor) & ~pts::flag_locked);
            write_u16(rdram, pts::focus, pts::editor_item);
        }
        start_move(rdram, header, pts::count_in, pts::move_in);
        place_at(rdram, header, pts::last_button);
        // A nonzero parameter is what lets the pad step go from the header into the rows.
        write_u16(rdram, header + item::parameter, static_cast<u16>(group));
        for (u32 i = 0; i < pts::pool_rows; i++) {
            // Each group owns five consecutive options: group 1082 has m = 1, so its row 3 reads
            // option group_options + 8.
            write_u16(rdram, pool_row(i),
                      read_u16(rdram, game::option_halfwords::live_copy + 2 * (pts::group_options + 5 * m + i)));
        }
        // The character group's last row comes from an option of its own, so this must follow the
        // loop, which has just filled that row from the regular run.
        if (static_cast<u32>(group) == pts::code_characters) {
            write_u16(rdram, pool_row(pts::last_row),
                      read_u16(rdram, game::option_halfwords::live_copy + 2 * pts::character_last_option));
        }
        // With 0 remaining, right cannot raise a value until func_8016D254 has worked out the real
        // figure.
        write_u16(rdram, pts::remaining, 0);
        return;
    }
    start_move(rdram, button, pts::count_out, pts::move_out);
    start_move(rdram, editor, pts::count_in, pts::move_back);
    place_at(rdram, editor, button_index);
    // Closing the character group drops the entrant sub-mode set by func_8015D64C, but sub-mode 4
    // is kept.
    if (static_cast<u32>(group) == pts::code_characters && read_s32(rdram, game::menu::word_8017197C) != 4) {
        write_u32(rdram, game::menu::word_8017197C, 0);
    }
    // The option items lose their fade in any case, but stay locked in sub-mode 4 or while a class
    // is set. The items after them are always unlocked.
    const bool unlock = read_s32(rdram, game::menu::word_8017197C) != 4 && !class_set(rdram, ctx);
    const u16 cleared = unlock ? pts::flag_faded | pts::flag_locked : pts::flag_faded;
    for (u32 j = 0; j <= pts::last_option_item; j++) {
        const u32 it = item_of(rdram, j);
        set_flags(rdram, it, flags(rdram, it) & ~cleared);
    }
    for (u32 j = pts::last_option_item + 1; j <= pts::last_button; j++) {
        const u32 it = item_of(rdram, j);
        set_flags(rdram, it, flags(rdram, it) & ~(pts::flag_faded | pts::flag_locked));
    }
    start_move(rdram, header, pts::count_out, pts::move_out);
    // Clears the open mark, so up and down on the header no longer enter the rows.
    write_u16(rdram, header + item::parameter, 0);
}

// Builds the entrant list from the current character and the other pool
// rows than r; the chosen row's character sets the grid's group and cursor.
void func_8015D64C(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    const u32 chosen = static_cast<u32>(static_cast<s32>(read_s16(rdram, pool_row(r))));
    // Stays 0 when the chosen row's character may not be chosen; the grid then falls back to the
    // first entrant's group below.
    u32 x = 0;
    if (available(rdram, ctx, chosen)) {
        x = call(rdram, ctx, func_80009EB4, {chosen});
    }
    // The save must come before the first write to the entries, or undo would bring back the new
    // list.
    move_words(rdram, pts::saved_entries, game::menu_selection_state::entries, pts::entries_bytes);
    const u32 current = entry::at(read_u16(rdram, pts::current_entry));
    const u32 first = entry::at(0);
    // The current entry moves to the front. It is read before the loop fills entries from 1 on,
    // which may overwrite its old place.
    write_u16(rdram, first + entry::id, read_u16(rdram, current + entry::id));
    write_u8(rdram, first + entry::slot_value, read_u8(rdram, current + entry::slot_value));
    u32 counter = 1;
    for (u32 i = 0; i < pts::pool_rows; i++) {
        const s16 v = read_s16(rdram, pool_row(i));
        // Row r and empty rows leave no gap: rows 7, 0, 9, 4, 2 with r = 2 fill entries 1 to 3
        // from 7, 4 and 2, and the counter ends at 4.
        if (i == r || v == 0) {
            continue;
        }
        const u32 e = entry::at(counter);
        write_u16(rdram, e + entry::id,
                  static_cast<u16>(call(rdram, ctx, func_80009EB4, {static_cast<u32>(static_cast<s32>(v))})));
        write_u8(rdram, e + entry::slot_value, 0);
        counter++;
    }
    // The count includes the current character in entry 0, so it is 1 when no pool row adds an
    // entrant.
    write_u32(rdram, game::menu::word_800B1380, counter);
    if (x == 0) {
        const u32 id = static_cast<u32>(static_cast<s32>(read_s16(rdram, first + entry::id)));
        write_u16(rdram, game::menu::selection_word_a, static_cast<u16>(call(rdram, ctx, func_80009DBC, {id})));
        write_u16(rdram, game::menu::selection_count, 0xFFFF);
    } else {
        const u32 g = call(rdram, ctx, func_80009DBC, {x}) & 0xFFFFu;
        write_u16(rdram, game::menu::selection_word_a, static_cast<u16>(g));
        const u32 members =
            read_u16(rdram, game::character_group_table::table + mul_u32(g, pts::group_row_size) + pts::group_members);
        // The cursor position counts only the available members ahead of x: if x is third in its
        // group and the second is locked, it gets 1, not 2. If x is not found, the position stays
        // 0.
        u32 seen = 0;
        u32 at = 0;
        for (u32 j = 0; j < members; j++) {
            const u32 id = call(rdram, ctx, func_80009F40, {g, j});
            if (id == x) {
                at = seen;
                break;
            }
            if (available(rdram, ctx, id)) {
                seen++;
            }
        }
        write_u16(rdram, game::menu::selection_count, static_cast<u16>(at));
    }
    write_u32(rdram, game::menu::word_8017197C, pts::grid_mode_entrants);
    set_reg(ctx, v0, pts::entrants_result);
}

// Section 8: mode 2 moves the row and skips row 3.
void func_8016D1A0(u8* rdram, guest_context* ctx) {
    // The rows hold character ids in this mode, so the remaining points are not worked out.
    row_move(rdram, ctx, true);
    func_8015CE74(rdram, ctx);
}

// Section 8: modes 0 and 1: left lowers the row's value down to 1, right
// raises it up to 5 while points remain; else the row moves.
void func_8016D1B0(u8* rdram, guest_context* ctx) {
    const u32 b = reg_u32(ctx, s2);
    const u32 at = pool_row(reg_u32(ctx, v1) & 0xFFu);
    const s32 v = read_s16(rdram, at);
    // A value change comes before a row move in the same step. Left needs a value of at least 2,
    // so a value of 1 is not lowered and falls through to the other tests.
    if ((b & game::pad_left) != 0 && v >= pts::value_min + 1) {
        // Only the row is written here; func_8016D254 then derives the remaining points, so
        // lowering 3 to 2 frees one.
        write_u16(rdram, at, static_cast<u16>(v - 1));
    } else if ((b & game::pad_right) != 0 && v < pts::value_max && read_s16(rdram, pts::remaining) != 0) {
        write_u16(rdram, at, static_cast<u16>(v + 1));
    } else {
        func_8016D210(rdram, ctx);
        return;
    }
    write_u32(rdram, game::menu::sound_request, pts::sound_value);
    func_8016D254(rdram, ctx);
}

// Section 8: the other foci end the step at once.
void func_8016D1FC(u8* rdram, guest_context* ctx) {
    func_8015CEEC(rdram, ctx);
}

// Section 8: the row moves up or down.
void func_8016D210(u8* rdram, guest_context* ctx) {
    // The points are worked out again even when no button is down, so the first step on the rows
    // after opening replaces the 0 stored there.
    row_move(rdram, ctx, false);
    func_8016D254(rdram, ctx);
}

// Section 8: the remaining points are worked out again.
void func_8016D254(u8* rdram, guest_context* ctx) {
    // The total is summed afresh from all five rows rather than adjusted by one, so it always
    // agrees with them: five rows of 3 take 15 from the points. v1 is left untouched for
    // func_8015CE74, which stores the row.
    s32 sum = 0;
    for (u32 i = 0; i < pts::pool_rows; i++) {
        sum += read_s16(rdram, pool_row(i));
    }
    write_u16(rdram, pts::remaining, static_cast<u16>(pts::points - sum));
    func_8015CE74(rdram, ctx);
}
