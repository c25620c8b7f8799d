// Screen 10: the cartridge title records as a list, a record's holder history,
// a new record or holder entry through the entry screen, the delete after the
// player confirmed it, and the way on to the controller-pak transfer.
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/title_record.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "title_steps.hpp"

using namespace guest;
using namespace game::title_steps;
namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace holder = game::title_record::holder;
namespace item = game::menu_item;

namespace {

// The action routine's frame: the two saved registers its return path restores.
constexpr u32 action_frame = 16;
// Offsets from sp inside the action routine's frame. func_80153D94 writes s3 and s4 at these
// offsets and func_80154568 reads them back, so both must keep the same layout.
constexpr u32 saved_s3 = 0;
constexpr u32 saved_s4 = 4;

GUEST_INLINE u32 list_item(const u8* rdram, u32 j) {
    return item_of(rdram, titles::list_items, j);
}

// A record counts as free when the first byte of its name is zero, so clearing a record's bytes is
// enough to free its place.
GUEST_INLINE bool in_use(const u8* rdram, u32 n) {
    return read_u8(rdram, title::at(n) + title::name) != 0;
}

GUEST_INLINE s16 list_cursor(const u8* rdram) {
    return read_s16(rdram, titles::list_cursor);
}

// At most ten characters of a text and a terminator into the entry screen's
// buffer, whatever the source holds.
GUEST_INLINE void copy_name(u8* rdram, u32 from) {
    // The bound stops one short of the buffer size, which keeps the last byte for the terminator.
    // A shorter text gets no terminator of its own here: it ends properly because prepare_holder
    // clears the whole buffer first.
    for (u32 i = 0; i + 1 < titles::text_buffer_size; i++) {
        const u8 c = read_u8(rdram, from + i);
        if (c == 0) {
            break;
        }
        write_u8(rdram, titles::text_buffer + i, c);
    }
    write_u8(rdram, titles::text_buffer + titles::text_buffer_size - 1, 0);
}

// The table index of a character id.
GUEST_INLINE u8 index_of(u8* rdram, guest_context* ctx, u32 id) {
    return static_cast<u8>(call(rdram, ctx, func_80009EF4, {id}));
}

// Fills the scratch entry with the side that won the match and puts the name
// to start from into the entry screen's buffer.
void prepare_holder(u8* rdram, guest_context* ctx) {
    const u32 record = title::at(static_cast<u32>(read_s32(rdram, title::current)));
    // x picks the side. The word tables below are reached at 4 * x and the halfword table at 2 *
    // x, so side 1 reads at offsets 4 and 2.
    const s32 x = read_s32(rdram, game::menu_selection::side_choice);
    const u32 x4 = static_cast<u32>(4 * x);
    const u16 m = read_u16(rdram, game::menu_selection_state::mode);
    // The number the new holder would get: a counter of 0 gives 1, a counter of 4 gives 5.
    // func_8015466C later reads it from next_entry to choose the slot, and steps back by one when
    // the name repeats.
    const u32 next = add_u32(read_u16(rdram, record + title::counter), 1);
    write_u32(rdram, title::next_entry, next);
    call(rdram, ctx, func_80031770, {title::scratch, title::holder_size});
    s32 n;
    // Without the list bit the characters come straight from the per-side setup tables. With it,
    // the side's match slot first gives a position in the match character list, and the id and
    // colour are read from there.
    if ((m & titles::mode_list) == 0) {
        write_u8(rdram, title::scratch + holder::first,
                 index_of(rdram, ctx, read_u32(rdram, game::overlay_b_setup_words::slot_ids + x4)));
        if ((m & titles::mode_pairs) == 0) {
            write_u8(rdram, title::scratch + holder::second, 0);
            write_u8(rdram, title::scratch + holder::second_attr, 0);
            write_u8(rdram, title::scratch + holder::first_attr,
                     read_u8(rdram, game::overlay_b_setup_words::slot_colours + x4 + 3));
        } else {
            write_u8(rdram, title::scratch + holder::second,
                     index_of(rdram, ctx, read_u32(rdram, titles::partner_ids + x4)));
            write_u8(rdram, title::scratch + holder::first_attr,
                     read_u8(rdram, game::overlay_b_setup_words::slot_colours + x4 + 3));
            write_u8(rdram, title::scratch + holder::second_attr, read_u8(rdram, titles::partner_colours + x4 + 3));
        }
        // n is the number of a default name, or negative for none. Here a side has a default only
        // when its controller word is 0; the halfword is read signed, so a negative one also ends
        // up on the no-default path.
        n = read_u32(rdram, game::overlay_b_setup_words::slot_controllers + x4) == 0
                ? read_s16(rdram, game::overlay_b_setup_words::slot_halfwords + static_cast<u32>(2 * x))
                : -1;
    } else {
        const u32 side = static_cast<u32>(titles::list_slot_size * x);
        const u32 w = read_u32(rdram, game::menu_logic::match_slots + side);
        write_u8(rdram, title::scratch + holder::first,
                 index_of(rdram, ctx, read_u16(rdram, game::match_character_list::ids + mul_u32(2, w))));
        write_u8(rdram, title::scratch + holder::first_attr, read_u8(rdram, game::match_character_list::colours + w));
        write_u8(rdram, title::scratch + holder::second, 0);
        write_u8(rdram, title::scratch + holder::second_attr, 0);
        // A nonzero byte in the side's elimination entry rules out a default name, otherwise the
        // list's entry byte for that character is the number.
        n = read_u8(rdram, game::elimination_record::table + side) != 0
                ? -1
                : read_u8(rdram, game::match_character_list::entry_bytes + w);
    }
    // Has to come before both copies below: it supplies the terminator of a short name, and it
    // leaves the buffer empty when neither copy runs.
    call(rdram, ctx, func_80031770, {titles::text_buffer, titles::text_buffer_size});
    if (n >= 0) {
        // The name's text comes through the image cache: none while it is not
        // loaded, and then the buffer stays empty.
        const u32 text = call(rdram, ctx, func_800E50DC, {titles::default_names + static_cast<u32>(n)});
        if (text != 0) {
            copy_name(rdram, text);
        }
    } else if (next >= 2) {
        // next is at least 2 only when the counter is at least 1, so there is a holder whose name
        // can be offered. With no default name and a counter of 0, the buffer stays empty.
        const u32 latest = call(rdram, ctx, func_8015394C, {record, read_u16(rdram, record + title::counter)});
        copy_name(rdram, latest + holder::name);
    }
}

// Leaves the list: the result of the mode's exit step.
u32 leave_list(u8* rdram, guest_context* ctx) {
    write_u32(rdram, title::next_entry, static_cast<u32>(titles::none));
    write_u32(rdram, title::current, static_cast<u32>(titles::none));
    return call(rdram, ctx, func_80141674);
}

// Leaves the screen, saving first when a holder entry was stored.
u32 leave_screen(u8* rdram, guest_context* ctx) {
    // The history item's value has two uses: the row to go back to while a record is viewed, and
    // entry_stored once a holder entry has been stored. Only the second leads to the save.
    const u32 history = list_item(rdram, titles::history_item);
    if (value_of(rdram, history) == titles::entry_stored) {
        call(rdram, ctx, func_800F1D38);
        call(rdram, ctx, func_800F0CDC, {read_u32(rdram, game::menu_entry::packed)});
        // Drops the stored mark, so that leaving again does not repeat the save.
        set_value(rdram, history, 0);
        write_u16(rdram, titles::entry_state, 0);
        set_flags(rdram, item_of(rdram, game::character_edit::start_items, titles::shared_history_item), titles::dim);
        // Both results of the stored case return here, without the leave popup and without
        // lowering the depth, which belong to the plain exit below.
        if ((read_u16(rdram, game::menu_selection_state::mode) & titles::mode_number) == titles::mode_season) {
            return call(rdram, ctx, func_8015E0C4, {titles::season_state});
        }
        return titles::entry_done_screen;
    }
    call(rdram, ctx, func_8015E4C4, {titles::popup_leave});
    const u32 r = call(rdram, ctx, func_80141674);
    lower_depth(rdram);
    return r;
}

} // namespace

// Rebuilds list items 0..7: the records in use, then one for a new record
// while there is room; the rest hidden.
void func_80153AB8(u8* rdram, guest_context* ctx) {
    // k counts filled items and i counts records, so gaps close up. With records 0 and 3 in use,
    // items 0 and 1 show them, item 2 offers a new record and the rest are hidden. An item's
    // record must therefore be taken from its kind, not from its position.
    u32 k = 0;
    for (u32 i = 0; i < title::cartridge_count; i++) {
        if (!in_use(rdram, i)) {
            continue;
        }
        const u32 it = list_item(rdram, k);
        clear_flags(rdram, it, titles::shown_bits);
        set_value(rdram, it, 0);
        set_kind(rdram, it, titles::record_kind + i);
        clear_flags(rdram, it, titles::chosen);
        // The 0 asks for the full check, including whether the record was named in the same pairs
        // or single mode as now. Any nonzero lock code puts the mark on the item.
        if (call(rdram, ctx, func_80153990, {i, 0}) != 0) {
            set_flags(rdram, it, titles::mark);
        } else {
            clear_flags(rdram, it, titles::mark);
        }
        k++;
    }
    // When records fill all the items, no new-record item is added.
    if (k < titles::record_items) {
        const u32 it = list_item(rdram, k);
        set_kind(rdram, it, titles::new_record_kind);
        set_value(rdram, it, 0);
        clear_flags(rdram, it, titles::low_bits);
        k++;
    }
    for (; k < titles::record_items; k++) {
        const u32 it = list_item(rdram, k);
        set_kind(rdram, it, titles::empty_kind);
        set_flags(rdram, it, titles::hide);
    }
}

// Sets up screen 10 (a0 = -1 fresh, else a record index, | 0x80 to keep the
// edited records) with the cursor on that record; v0 = 10.
void func_80153BE4(u8* rdram, guest_context* ctx) {
    const s32 a = reg_s32(ctx, a0);
    // The sign is tested first because -1 has every bit set, the keep bit included; the bit test
    // alone would take a fresh start for a request to keep the edited records.
    if (a < 0 || (static_cast<u32>(a) & titles::keep_records) == 0) {
        call(rdram, ctx, func_80031770, {title::area, title::area_size});
        call(rdram, ctx, func_800F1D08);
    }
    call(rdram, ctx, func_80153AB8);
    clear_flags(rdram, list_item(rdram, titles::first_button), titles::shown_bits);
    clear_flags(rdram, list_item(rdram, titles::second_button), titles::shown_bits);
    const u32 history = list_item(rdram, titles::history_item);
    set_flags(rdram, history, titles::hide);
    set_kind(rdram, list_item(rdram, titles::first_button), titles::leave_list_kind);
    set_kind(rdram, list_item(rdram, titles::second_button), titles::transfer_kind);
    set_value(rdram, history, 0);
    // Puts each row back at the position in its description, two signed halfwords for x and y. The
    // record view overwrites y with raised_y, so a row could otherwise keep that height.
    for (u32 j = 0; j < titles::record_items; j++) {
        const u32 it = list_item(rdram, j);
        const u32 d = read_u32(rdram, it + item::description);
        write_f32(rdram, it + item::x, static_cast<float>(read_s16(rdram, d + 0)));
        write_f32(rdram, it + item::y, static_cast<float>(read_s16(rdram, d + 2)));
    }
    // The cursor stays on the first button when no record was asked for or when no item shows the
    // wanted one.
    u16 cursor = static_cast<u16>(titles::first_button);
    if (a >= 0) {
        // The mask leaves only the record number, without the keep bit. The list builds its kinds
        // with an addition and this uses an or, so the two agree only while record_kind has none
        // of the record bits set.
        const u32 wanted = titles::record_kind | (static_cast<u32>(a) & titles::record_bits);
        for (u32 j = 0; j < titles::record_items; j++) {
            if (kind_of(rdram, list_item(rdram, j)) == wanted) {
                cursor = static_cast<u16>(j);
                break;
            }
        }
    }
    write_u16(rdram, titles::list_cursor, cursor);
    set_reg(ctx, v0, titles::list_screen);
}

// Deletes the current record once the player confirmed it, and saves.
void func_80153D20(u8* rdram, guest_context* ctx) {
    // Zeroes the whole record, its name included, which makes it free for in_use and for the
    // rebuild below.
    call(rdram, ctx, func_80031770, {title::at(static_cast<u32>(read_s32(rdram, title::current))), title::size});
    call(rdram, ctx, func_80153D94, {titles::back_to_list});
    // The rebuild follows the return to the list, since that step still works on the item kinds of
    // the old list. The save comes after the record is cleared, so that it covers the deletion.
    call(rdram, ctx, func_80153AB8);
    call(rdram, ctx, func_800F1D38);
    // Must follow the back_to_list action, which sets the cursor to the row the record was opened
    // from.
    write_u16(rdram, titles::list_cursor, static_cast<u16>(titles::first_button));
    lower_depth(rdram);
}

// The action routine of screen 10 (a0 = action or record index); v0 = the
// screen to go on with.
void func_80153D94(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    Frame frame(ctx, action_frame);
    // s3 and s4 carry the record index and the result between the routine's pieces, so the
    // caller's values are kept in the frame. func_80154568 reads them through sp and has to run
    // while this frame still exists, which holds on both ways out.
    write_u32(rdram, frame.address(saved_s3), reg_u32(ctx, s3));
    write_u32(rdram, frame.address(saved_s4), reg_u32(ctx, s4));
    // The result for actions that stay on this screen: the return to the list, the delete
    // question, and a new record when no place is free.
    u32 r = titles::list_screen;
    switch (s) {
    case titles::new_record: {
        for (u32 i = 0; i < title::cartridge_count; i++) {
            if (!in_use(rdram, i)) {
                write_u32(rdram, title::current, i);
                // The first free record becomes the current one. With its counter at 0, the first
                // holder prepared for it gets number 1.
                write_u16(rdram, title::at(i) + title::counter, 0);
                r = call(rdram, ctx, func_80159764, {titles::name_entry});
                break;
            }
        }
        break;
    }
    case titles::add_holder:
        // Runs before the entry screen opens, because it fills the name buffer and sets
        // next_entry.
        prepare_holder(rdram, ctx);
        r = call(rdram, ctx, func_80159764, {titles::holder_entry});
        break;
    case titles::back_to_list: {
        const s16 c = list_cursor(rdram);
        for (u32 j = 0; j < titles::record_items; j++) {
            const u32 it = list_item(rdram, j);
            if (static_cast<s32>(j) == c) {
                set_kind(rdram, it, kind_of(rdram, it) & ~titles::chosen_kind_bit);
                clear_flags(rdram, it, titles::chosen);
            } else if (kind_of(rdram, it) != titles::empty_kind) {
                clear_flags(rdram, it, titles::chosen | titles::dim);
            }
            start_motion(rdram, it, titles::motion_up, titles::state_slide_in);
        }
        set_kind(rdram, list_item(rdram, titles::first_button), titles::leave_list_kind);
        set_kind(rdram, list_item(rdram, titles::second_button), titles::transfer_kind);
        const u32 history = list_item(rdram, titles::history_item);
        start_motion(rdram, history, titles::motion_down, titles::state_return);
        // The row that func_80154440 left in the history item. Opened from row 2, the history
        // takes row 2's home height and the cursor returns to 2. It must be read before the value
        // is zeroed below.
        const u16 back = value_of(rdram, history);
        write_f32(rdram, history + item::y, home_y(rdram, list_item(rdram, back)));
        write_u16(rdram, titles::list_cursor, back);
        set_value(rdram, history, 0);
        break;
    }
    case titles::record_named: {
        const u32 record = title::at(static_cast<u32>(read_s32(rdram, title::current)));
        const u32 row = item_of(rdram, titles::choice_items, static_cast<u32>(read_s16(rdram, titles::choice_cursor)));
        // Keeps the low byte of the kind shown on the choice row under the cursor. That kind, not
        // the row number, identifies the title, since the choice list skips locked titles and
        // scrolls.
        write_u8(rdram, record + title::choice, static_cast<u8>(kind_of(rdram, row)));
        // func_80153990 compares this flag with the pairs bit of the current mode and adds
        // lock_mode to its code when they differ.
        write_u8(rdram, record + title::mode_flag,
                 (read_u16(rdram, game::menu_selection_state::mode) & titles::mode_pairs) ? 1 : 0);
        call(rdram, ctx, func_800F1D38);
        lower_depth(rdram);
        lower_depth(rdram);
        r = titles::leave;
        break;
    }
    case titles::leave_screen:
    case titles::leave_view_kind:
        r = leave_screen(rdram, ctx);
        request_sound(rdram, titles::sound_confirm);
        break;
    case titles::leave_list_kind:
        r = leave_list(rdram, ctx);
        request_sound(rdram, titles::sound_confirm);
        break;
    case titles::transfer_kind:
        call(rdram, ctx, func_8015E4C4, {titles::popup_transfer});
        r = call(rdram, ctx, func_80154780, {0});
        request_sound(rdram, titles::sound_confirm);
        break;
    // Only asks the question; the record is cleared in func_80153D20 after the player agrees.
    case titles::delete_kind: call(rdram, ctx, func_800F8E0C, {titles::ask_delete_current, 0}); break;
    default:
        // Any other action value is taken as a record index and handed on in s3. The record view
        // ends in the return path itself, so this case returns instead of going on to the shared
        // end below.
        set_reg(ctx, s3, s);
        func_80154440(rdram, ctx);
        return;
    }
    set_reg(ctx, s4, r);
    func_80154564(rdram, ctx);
}

// Record view of the record in s3: the list moves up, the record's history
// slides in under the cursor's item.
void func_80154440(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, s3);
    write_u32(rdram, title::current, s);
    // Read before the cursor moves to the first button at the end, because the row is still needed
    // for the chosen item, the history's value and its height.
    const s16 c = list_cursor(rdram);
    for (u32 j = 0; j < titles::record_items; j++) {
        const u32 it = list_item(rdram, j);
        if (static_cast<s32>(j) == c) {
            set_flags(rdram, it, titles::chosen);
            set_kind(rdram, it, kind_of(rdram, it) | titles::chosen_kind_bit);
            call(rdram, ctx, func_8011D8D8, {it, 0xFFFFFFFFu});
        } else {
            set_flags(rdram, it, titles::chosen | titles::dim);
            call(rdram, ctx, func_8011D8D8, {it, 0});
        }
        start_motion(rdram, it, titles::motion_down, titles::state_open);
        write_f32(rdram, it + item::y, titles::raised_y);
    }
    set_kind(rdram, list_item(rdram, titles::first_button), titles::leave_view_kind);
    set_kind(rdram, list_item(rdram, titles::second_button), titles::delete_kind);
    const u32 history = list_item(rdram, titles::history_item);
    // The record index sits in the low bits of the kind, so the history item itself tells which
    // record it shows.
    set_kind(rdram, history, titles::history_kind | s);
    clear_flags(rdram, history, titles::shown_bits);
    write_u8(rdram, history + item::alpha, titles::opaque);
    start_motion(rdram, history, titles::motion_up, titles::state_slide_in);
    // Remembers the opened row for the back_to_list action, which reads it to place the history
    // and the cursor.
    set_value(rdram, history, static_cast<u16>(c));
    // Uses home_y because the loop above has already replaced the y of every row with raised_y.
    write_f32(rdram, history + item::y, home_y(rdram, list_item(rdram, static_cast<u32>(c))));
    write_u16(rdram, titles::list_cursor, static_cast<u16>(titles::first_button));
    set_reg(ctx, s4, titles::list_screen);
    func_80154564(rdram, ctx);
}

// The action routine's return path: v0 = s4, then its saved registers back.
void func_80154564(u8* rdram, guest_context* ctx) {
    // The result has to be copied out of s4 first, as the next step overwrites s4 with the
    // caller's value.
    set_reg(ctx, v0, reg_u32(ctx, s4));
    func_80154568(rdram, ctx);
}

// Expects sp to point at the frame that func_80153D94 opened; with any other sp it would load
// unrelated words into s3 and s4. It leaves v0 alone, so the result set before it survives.
void func_80154568(u8* rdram, guest_context* ctx) {
    const u32 at = reg_u32(ctx, sp);
    set_reg(ctx, s3, read_u32(rdram, at + saved_s3));
    set_reg(ctx, s4, read_u32(rdram, at + saved_s4));
}
