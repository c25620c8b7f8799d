// Screen 11: title records or created characters between the cartridge and
// file 0 of the first controller's pak. Changes stay in memory, marked per
// side, until the player leaves with the save item.
#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/title_record.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "title_steps.hpp"

using namespace guest;
using namespace game::title_steps;
namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace item = game::menu_item;

namespace {

// Lets the player pick an operation and then slots in a two-column grid, changing records in
// memory only until they are saved. set_up chooses the item kinds for title records or characters
// and tries to read the pak; func_80154D3C then runs the actions. An operation opens the grid and
// a slot action applies it. The steps share step (the picked slot), code (the open view), column,
// row and transfer_flags, with none in step or code for nothing picked or viewed. save has to run
// before leave, which loads the title records again.
constexpr u32 swap_frame = 16 + title::size;
constexpr u32 swap_at = 16;

GUEST_INLINE u32 transfer_item(const u8* rdram, u32 j) {
    return item_of(rdram, titles::transfer_items, j);
}

GUEST_INLINE u16 flags(const u8* rdram) {
    return read_u16(rdram, titles::transfer_flags);
}
// The bit is ORed in, so the marks of both sides add up and the kind bit in the same word
// survives. set_up writes the whole word, which drops old marks on entry.
GUEST_INLINE void mark_side(u8* rdram, u16 side) {
    write_u16(rdram, titles::transfer_flags, static_cast<u16>(flags(rdram) | side));
}
GUEST_INLINE bool characters(const u8* rdram) {
    return (flags(rdram) & titles::kind_characters) != 0;
}

GUEST_INLINE bool pak_present(const u8* rdram) {
    const u32 status = read_u32(rdram, game::controllers::pad_states);
    return read_u8(rdram, status + titles::status_pak) == titles::pak_usable;
}

// Turns a grid slot into a character id, counted from cartridge_first_id or pak_first_id. The mask
// strips the column from a pak slot and works only while character_slots is a power of two: with
// 16 slots, slot 18 gives 18 & 15 = 2, so pak_first_id + 2.
GUEST_INLINE u32 character_id(s32 slot) {
    return slot < static_cast<s32>(titles::character_slots)
               ? titles::cartridge_first_id + static_cast<u32>(slot)
               : titles::pak_first_id + (static_cast<u32>(slot) & (titles::character_slots - 1));
}

// Set-up of both kinds; v0 = 11.
void set_up(u8* rdram, guest_context* ctx, bool of_characters) {
    if (of_characters) {
        call(rdram, ctx, func_8000A4C0);
    }
    write_u16(rdram, titles::transfer_flags, of_characters ? titles::kind_characters : 0);
    set_kind(rdram, transfer_item(rdram, 1), of_characters ? titles::swap_characters_kind : titles::swap_titles_kind);
    set_kind(rdram, transfer_item(rdram, 2), of_characters ? titles::copy_character_kind : titles::delete_title_kind);
    const u32 detail = transfer_item(rdram, titles::detail_item);
    set_value(rdram, detail, 1);
    // For title records func_801555C8 keeps the lock result of the slot under the cursor in this
    // field, so it starts at 0, the value for no lock.
    write_u16(rdram, detail + item::target_x, 0);
    set_flags(rdram, detail, titles::hide);
    set_flags(rdram, transfer_item(rdram, titles::second_detail_item), titles::hide);
    clear_flags(rdram, transfer_item(rdram, titles::choice_item), titles::shown_bits);
    clear_flags(rdram, transfer_item(rdram, titles::cancel_item), titles::shown_bits);
    write_u16(rdram, titles::transfer_cursor, 0);
    // Cleared before the pak is tried, so a missing pak and a failed read both leave the first
    // flag at 0. func_801555C8 then steps over the pak column, and the pak item below gets the
    // no_pak_bits kind.
    for (u32 k = 0; k < titles::entry_word_count; k++) {
        write_u32(rdram, titles::column_flag(titles::pak_column + k), 0);
    }
    const u16 column_kind = of_characters ? titles::cartridge_characters_kind : titles::cartridge_titles_kind;
    set_kind(rdram, transfer_item(rdram, titles::cartridge_item), column_kind);
    if (pak_present(rdram)) {
        const u32 r = call(rdram, ctx, of_characters ? func_800F4304 : func_800F46F4, {0});
        if (r == 0) {
            write_u32(rdram, titles::column_flag(titles::pak_column), 1);
        }
    }
    const u32 pak = transfer_item(rdram, titles::pak_item);
    if (read_u32(rdram, titles::column_flag(titles::pak_column)) == 0) {
        set_kind(rdram, pak, column_kind | titles::no_pak_bits);
        set_flags(rdram, pak, titles::mark);
    } else {
        set_kind(rdram, pak, column_kind | titles::pak_column_bit);
        clear_flags(rdram, pak, titles::mark);
    }
    set_value(rdram, pak, titles::pak_column_value);
    for (u32 word : {game::menu_entry::step, game::menu_entry::code, game::menu_entry::column, game::menu_entry::row}) {
        write_u32(rdram, word, static_cast<u32>(titles::none));
    }
    set_reg(ctx, v0, titles::transfer_screen);
}

// The title record under the cursor opens in the detail items.
void view(u8* rdram, u16 operation) {
    // code marks the view as open and also keeps the way back: the cursor less 3, to which
    // close_view adds 3 again, so 4 is kept as 1. It has to be taken before the cursor moves to
    // the choice item below.
    write_u32(rdram, game::menu_entry::code, static_cast<u32>(read_s16(rdram, titles::transfer_cursor) - 3));
    set_flags(rdram, transfer_item(rdram, titles::cartridge_item), titles::dim);
    set_flags(rdram, transfer_item(rdram, titles::pak_item), titles::dim);
    const u32 detail = transfer_item(rdram, titles::detail_item);
    set_kind(rdram, detail, kind_of(rdram, detail) | titles::chosen_kind_bit);
    start_motion(rdram, detail, titles::motion_down, titles::state_open);
    write_f32(rdram, detail + item::y, home_y(rdram, detail, titles::detail_offset));
    const u32 second = transfer_item(rdram, titles::second_detail_item);
    clear_flags(rdram, second, titles::shown_bits);
    start_motion(rdram, second, titles::motion_up, titles::state_slide_in);
    write_u8(rdram, second + item::alpha, titles::opaque);
    write_f32(rdram, second + item::y, home_y(rdram, detail));
    const u32 choice = transfer_item(rdram, titles::choice_item);
    clear_flags(rdram, choice, titles::dim);
    // The choice item takes the operation's own kind, view_kind, which func_80154D3C also accepts
    // as an action and answers by closing the view.
    set_kind(rdram, choice, operation);
    write_u16(rdram, titles::transfer_cursor, static_cast<u16>(titles::choice_item));
}

// Undoes view and returns to the grid, whose column and row stay as they were. The cursor is
// rebuilt from code, so code may be set to none only afterwards; once it is none, the next step
// back closes the grid instead.
void close_view(u8* rdram) {
    clear_flags(rdram, transfer_item(rdram, titles::cartridge_item), titles::dim);
    clear_flags(rdram, transfer_item(rdram, titles::pak_item), titles::dim);
    const u32 detail = transfer_item(rdram, titles::detail_item);
    start_motion(rdram, detail, titles::motion_up, titles::state_slide_in);
    set_kind(rdram, detail, kind_of(rdram, detail) & ~titles::chosen_kind_bit);
    const u32 second = transfer_item(rdram, titles::second_detail_item);
    start_motion(rdram, second, titles::motion_down, titles::state_return);
    write_f32(rdram, second + item::y, home_y(rdram, detail));
    set_flags(rdram, transfer_item(rdram, titles::choice_item), titles::dim);
    set_flags(rdram, transfer_item(rdram, titles::cancel_item), titles::dim);
    request_sound(rdram, titles::sound_open);
    write_u16(rdram, titles::transfer_cursor, static_cast<u16>(read_s32(rdram, game::menu_entry::code) + 3));
    write_u32(rdram, game::menu_entry::code, static_cast<u32>(titles::none));
}

// Goes back from the grid to the list of operations. The cursor returns to the item whose index
// open_grid left in the choice item's value, so that value must last while the grid is open. The
// choice item gets its save kind back.
void close_grid(u8* rdram, guest_context* ctx) {
    const u32 choice = transfer_item(rdram, titles::choice_item);
    write_u16(rdram, titles::transfer_cursor, value_of(rdram, choice));
    call(rdram, ctx, func_8015EC58, {titles::panel_grid_closed});
    for (u32 j = 0; j < titles::operation_items; j++) {
        clear_flags(rdram, transfer_item(rdram, j), titles::shown_bits);
    }
    clear_flags(rdram, transfer_item(rdram, titles::cartridge_item), titles::dim);
    clear_flags(rdram, transfer_item(rdram, titles::pak_item), titles::dim);
    const u32 detail = transfer_item(rdram, titles::detail_item);
    set_flags(rdram, detail, titles::dim);
    call(rdram, ctx, func_8011D8D8, {detail, 2});
    set_kind(rdram, choice, titles::save_leave_kind);
    clear_flags(rdram, choice, titles::dim);
    clear_flags(rdram, transfer_item(rdram, titles::cancel_item), titles::dim);
    request_sound(rdram, titles::sound_refuse);
}

// Starts an operation. Its item index goes into the choice item's value, where func_80154D3C finds
// the operation and close_grid the cursor. step and code are reset so that no earlier pick or view
// carries over.
void open_grid(u8* rdram, u32 operation_item) {
    set_value(rdram, transfer_item(rdram, titles::choice_item), operation_item);
    for (u32 j = 0; j < titles::operation_items; j++) {
        set_flags(rdram, transfer_item(rdram, j), titles::dim);
    }
    write_u16(rdram, titles::transfer_cursor, static_cast<u16>(titles::cartridge_item));
    clear_flags(rdram, transfer_item(rdram, titles::detail_item), titles::shown_bits);
    set_flags(rdram, transfer_item(rdram, titles::choice_item), titles::dim);
    set_flags(rdram, transfer_item(rdram, titles::cancel_item), titles::dim);
    write_u32(rdram, game::menu_entry::column, 0);
    write_u32(rdram, game::menu_entry::row, 0);
    write_u32(rdram, game::menu_entry::step, static_cast<u32>(titles::none));
    write_u32(rdram, game::menu_entry::code, static_cast<u32>(titles::none));
}

GUEST_INLINE u16 side_of(s32 record) {
    return record < static_cast<s32>(title::cartridge_count) ? titles::cartridge_changed : titles::pak_changed;
}

// A slot action on title record s under operation o.
void title_slot(u8* rdram, guest_context* ctx, s32 s, u16 o) {
    const u32 lock = call(rdram, ctx, func_80153990, {static_cast<u32>(s), 1});
    request_sound(rdram, titles::sound_open);
    const u32 record = title::at(static_cast<u32>(s));
    const bool used = read_u8(rdram, record + title::name) != 0;
    if (o == titles::view_kind) {
        if (used) {
            view(rdram, o);
        }
        return;
    }
    if (o == titles::delete_title_kind) {
        if (lock != 0) {
            call(rdram, ctx, func_800F8E0C, {titles::record_locked, lock & titles::lock_shown});
            request_sound(rdram, titles::sound_refuse);
        } else if (used) {
            // This branch only raises the question, with the record number as its argument; it
            // neither clears the record nor marks a side.
            call(rdram, ctx, func_800F8E0C, {titles::ask_delete, static_cast<u32>(s)});
        } else {
            request_sound(rdram, titles::sound_refuse);
        }
        return;
    }
    // What remains is a swap or a copy. The lock is tested on both presses, so neither the source
    // nor the target may be locked.
    if (lock != 0) {
        call(rdram, ctx, func_800F8E0C, {titles::record_locked, (lock & titles::lock_shown) | titles::lock_swap});
        request_sound(rdram, titles::sound_refuse);
        return;
    }
    const s32 j = read_s32(rdram, game::menu_entry::step);
    // Swap and copy take two presses: the first stores the slot in step and moves the cursor down
    // off it, the second finds step set and does the work. Only the source must be in use, so a
    // swap with an empty target moves the record.
    if (j == titles::none) {
        if (!used) {
            request_sound(rdram, titles::sound_refuse);
        } else {
            write_u32(rdram, game::menu_entry::step, static_cast<u32>(s));
            call(rdram, ctx, func_801555C8, {game::pad_down});
        }
        return;
    }
    const u32 from = title::at(static_cast<u32>(j));
    if (o == titles::swap_titles_kind) {
        // The source is kept in a buffer on the guest stack before the target is copied over it;
        // each call takes source, destination and size. A swap alters both records, so the
        // source's side is marked here too, while a copy marks just the target's side below.
        Frame frame(ctx, swap_frame);
        const u32 buffer = frame.address(swap_at);
        call(rdram, ctx, func_80031450, {from, buffer, title::size});
        call(rdram, ctx, func_80031450, {record, from, title::size});
        call(rdram, ctx, func_80031450, {buffer, record, title::size});
        mark_side(rdram, side_of(j));
    } else {
        call(rdram, ctx, func_80031450, {from, record, title::size});
    }
    mark_side(rdram, side_of(s));
    write_u32(rdram, game::menu_entry::step, static_cast<u32>(titles::none));
}

// Writes what changed: the pak first, the cartridge only when that worked.
void save(u8* rdram, guest_context* ctx) {
    u32 r = 0;
    if (flags(rdram) & titles::pak_changed) {
        r = call(rdram, ctx, characters(rdram) ? func_800F44F4 : func_800F47B4, {0});
    }
    write_u32(rdram, game::message_box::code_word, r);
    // A failed pak write stops the cartridge write. After a swap between the sides, the
    // cartridge's old record stands only in the pak data that was not written, and saving the
    // cartridge now would lose it.
    if (r != 0) {
        call(rdram, ctx, func_800F8E0C, {r | titles::pak_write_failed, 0});
    } else if (flags(rdram) & titles::cartridge_changed) {
        if (characters(rdram)) {
            for (u32 k = 0; k < titles::character_slots; k++) {
                call(rdram, ctx, func_800F1270, {titles::cartridge_first_id + k, 0xFFFFFFFFu});
            }
        } else {
            call(rdram, ctx, func_800F1D38);
        }
    }
}

// Leaves the screen; the cartridge title records are loaded again.
void leave(u8* rdram, guest_context* ctx, u32 sound) {
    // The cartridge title records are loaded afresh after this call, so title edits that were not
    // saved end here; cancel relies on that to discard them.
    call(rdram, ctx, func_80031770, {title::area, title::area_size});
    call(rdram, ctx, func_800F1D08);
    call(rdram, ctx, func_80153AB8);
    lower_depth(rdram);
    request_sound(rdram, sound);
}

} // namespace

// Enters screen 11 for title records (a0 = 0) or created characters: the
// pak is set up, once more on a failure; v0 = 11, or the current screen when
// the pak could not be set up.
void func_80154780(u8* rdram, guest_context* ctx) {
    const u32 of_characters = reg_u32(ctx, a0);
    u32 r = call(rdram, ctx, func_800F0050, {0});
    if (r != 0) {
        write_u32(rdram, game::message_box::code_word, r);
        r = call(rdram, ctx, func_800F0050, {0});
    }
    if (r != 0) {
        write_u32(rdram, game::message_box::code_word, r);
        call(rdram, ctx, func_800F8E0C, {r | titles::pak_set_up_failed, 0});
        call(rdram, ctx, func_8015EC58, {titles::panel_pak_failed});
        set_reg(ctx, v0, static_cast<u32>(read_s16(rdram, game::menu::screen_id)));
        return;
    }
    // When the second try works, the word still holds the first failure's code, so it is cleared.
    write_u32(rdram, game::message_box::code_word, 0);
    if (of_characters == 0) {
        call(rdram, ctx, func_800F1D08);
        set_reg(ctx, v0, call(rdram, ctx, func_80154834));
    } else {
        set_reg(ctx, v0, call(rdram, ctx, func_80155884));
    }
}

// Set-up of the transfer of title records; v0 = 11.
void func_80154834(u8* rdram, guest_context* ctx) {
    set_up(rdram, ctx, false);
}

// v0 = -1 while the first controller has a usable pak, else 0x200.
void func_80154994(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, pak_present(rdram) ? 0xFFFFFFFFu : titles::leave);
}

// Copies created character a0 over a1, or swaps them (a2 = 0x0625).
void func_801549B4(u8* rdram, guest_context* ctx) {
    const s32 source = reg_s32(ctx, a0);
    const s32 target = reg_s32(ctx, a1);
    const u32 operation = reg_u32(ctx, a2);
    const u32 from = character_id(source);
    const u32 to = character_id(target);
    if (operation != titles::swap_characters_kind) {
        for (u32 k = 0; k < titles::text_records; k++) {
            const u32 a = call(rdram, ctx, func_8000A63C, {from, k});
            const u32 b = call(rdram, ctx, func_8000A63C, {to, k});
            call(rdram, ctx, func_80031450, {a, b, titles::text_record_size});
        }
        const u32 a = call(rdram, ctx, func_8000A784, {from});
        const u32 b = call(rdram, ctx, func_8000A784, {to});
        call(rdram, ctx, func_80031450, {a, b, titles::character_record_size});
    } else {
        for (u32 k = 0; k < titles::text_records; k++) {
            // The swap borrows the character editor's copy areas as buffers, each text record at
            // its own offset, so whatever they held is overwritten.
            const u32 buffer = game::character_edit::text_copies + mul_u32(titles::text_record_size, k);
            const u32 a = call(rdram, ctx, func_8000A63C, {from, k});
            const u32 b = call(rdram, ctx, func_8000A63C, {to, k});
            call(rdram, ctx, func_80031450, {a, buffer, titles::text_record_size});
            call(rdram, ctx, func_80031450, {b, a, titles::text_record_size});
            call(rdram, ctx, func_80031450, {buffer, b, titles::text_record_size});
        }
        const u32 a = call(rdram, ctx, func_8000A784, {from});
        const u32 b = call(rdram, ctx, func_8000A784, {to});
        call(rdram, ctx, func_80031450, {a, game::character_edit::record_copy, titles::character_record_size});
        call(rdram, ctx, func_80031450, {b, a, titles::character_record_size});
        call(rdram, ctx, func_80031450, {game::character_edit::record_copy, b, titles::character_record_size});
        mark_side(rdram,
                  source < static_cast<s32>(titles::character_slots) ? titles::cartridge_changed : titles::pak_changed);
    }
    mark_side(rdram,
              target < static_cast<s32>(titles::character_slots) ? titles::cartridge_changed : titles::pak_changed);
}

// The action routine of screen 11 (a0 = action); v0 = 11, 0x200 after a
// leave, or the edit screen for a created character.
void func_80154D3C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const bool of_characters = characters(rdram);
    const s32 column = read_s32(rdram, game::menu_entry::column);
    const s32 row = read_s32(rdram, game::menu_entry::row);
    // Slots are numbered column by column: with 8 rows, column 1 and row 3 give 11. step holds
    // such a number, and func_801555C8 compares it by the same formula.
    const s32 s = column * static_cast<s32>(of_characters ? titles::character_rows : titles::title_rows) + row;
    // The choice item's value is an item index, and that item's kind is the operation. It has this
    // meaning only after open_grid has stored the index.
    const u16 o = kind_of(rdram, transfer_item(rdram, value_of(rdram, transfer_item(rdram, titles::choice_item))));
    switch (a) {
    case titles::slot_action:
        if (!of_characters) {
            title_slot(rdram, ctx, s, o);
            break;
        }
        // Viewing a character goes to the edit screen, so this branch returns early: v0 comes from
        // func_80158AC4 and the depth is not lowered.
        if (o == titles::view_kind) {
            const u32 n = read_u32(rdram, game::menu::word_800B1380);
            const u32 id = (column != 0 ? titles::pak_first_id : titles::cartridge_first_id) + static_cast<u32>(row);
            call(rdram, ctx, func_80120648, {n, 0, id, 0, titles::edit_control});
            write_u32(rdram, game::menu::word_8017197C, static_cast<u32>(titles::edit_sub_mode));
            write_u32(rdram, game::menu::word_800B1380, add_u32(n, 1));
            call(rdram, ctx, func_8015E4C4, {titles::popup_edit});
            request_sound(rdram, titles::sound_open);
            set_reg(ctx, v0, call(rdram, ctx, func_80158AC4, {sub_u32(read_u32(rdram, game::menu::word_800B1380), 1)}));
            return;
        }
        // Characters take the same two presses, without the lock and empty tests of title records.
        // The confirm sound below replaces the one requested by the cursor move.
        if (read_s32(rdram, game::menu_entry::step) == titles::none) {
            write_u32(rdram, game::menu_entry::step, static_cast<u32>(s));
            call(rdram, ctx, func_801555C8, {game::pad_down});
        } else {
            call(rdram, ctx, func_801549B4, {read_u32(rdram, game::menu_entry::step), static_cast<u32>(s), o});
            write_u32(rdram, game::menu_entry::step, static_cast<u32>(titles::none));
        }
        request_sound(rdram, titles::sound_confirm);
        break;
    case titles::view_action_a:
    case titles::view_action_b:
    case titles::view_kind: {
        // Going back undoes one layer at a time: a pick, then an open view, then the grid. A
        // dropped pick is split into column and row again: 18 gives 18 >> 4 = 1 and 18 & 15 = 2
        // for characters, 11 gives 1 and 3 for titles. The shifts must agree with the row counts
        // used for s.
        const s32 p = read_s32(rdram, game::menu_entry::step);
        if (p != titles::none) {
            const u32 shift = of_characters ? 4 : 3;
            write_u32(rdram, game::menu_entry::column, static_cast<u32>(sra(p, shift)));
            write_u32(rdram, game::menu_entry::row, static_cast<u32>(p) & (sll(1, shift) - 1));
            write_u32(rdram, game::menu_entry::step, static_cast<u32>(titles::none));
            request_sound(rdram, titles::sound_refuse);
        } else if (read_s32(rdram, game::menu_entry::code) != titles::none) {
            close_view(rdram);
        } else {
            close_grid(rdram, ctx);
        }
        break;
    }
    case titles::save_leave_kind:
        save(rdram, ctx);
        leave(rdram, ctx, titles::sound_confirm);
        set_reg(ctx, v0, titles::leave);
        return;
    case titles::cancel_kind:
        leave(rdram, ctx, titles::sound_refuse);
        set_reg(ctx, v0, titles::leave);
        return;
    // An action without a case of its own is taken as the index of an operation item, so a new
    // action needs a case above or it opens the grid.
    default: open_grid(rdram, a); break;
    }
    // Only actions that stay on this screen get here; leave lowers the depth itself.
    if (a != titles::view_action_b) {
        lower_depth(rdram);
    }
    set_reg(ctx, v0, titles::transfer_screen);
}

// Set-up of the transfer of created characters; v0 = 11.
void func_80155884(u8* rdram, guest_context* ctx) {
    set_up(rdram, ctx, true);
}
