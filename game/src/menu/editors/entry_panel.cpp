// Panel 23, the one entry screen for texts, dates and numbers: the targets of
// the entry codes, the set-up and opener, the per-frame input with its
// command row, the value steps and the commit with each code's follow-up.
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/pair_record.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/menu/season.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/save/options_block.hpp"
#include "game/overlay_a/save/setup_entries.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "../frame/panel_items.hpp"
#include "../titles/title_steps.hpp"

using namespace guest;
namespace entry = game::menu_entry;
namespace item = game::menu_item;
namespace title = game::title_record;
using game::menu_panel_items::add_flags;
using game::menu_panel_items::clear_flags;
using game::menu_panel_items::flags;
using game::menu_panel_items::set_flags;
using game::title_steps::kind_of;
using game::title_steps::set_kind;

namespace {

// The array pointer is read from entry::items on every call, so an address is good only as long as
// that pointer stays the same.
GUEST_INLINE u32 item_at(const u8* rdram, u32 j) {
    return read_u32(rdram, entry::items) + mul_u32(item::size, j);
}

GUEST_INLINE u32 grid(const u8* rdram) {
    return item_at(rdram, entry::grid_item);
}

GUEST_INLINE s32 word(const u8* rdram, u32 a) {
    return read_s32(rdram, a);
}

// The signed value is stored as its 32-bit pattern, so word() reads the same number back,
// negatives included.
GUEST_INLINE void put(u8* rdram, u32 a, s32 v) {
    write_u32(rdram, a, static_cast<u32>(v));
}

// There is one request word, so a later call replaces an earlier one. func_80156CC4 relies on this
// when a refusal follows its commit sound.
GUEST_INLINE void sound(u8* rdram, u32 id) {
    write_u32(rdram, game::menu::sound_request, id);
}

GUEST_INLINE u32 entry_index(u32 code) {
    return code & entry::code_index_mask;
}

// The table has two bytes per code, the maximum length and then the flags. Only the low byte of
// the doubled code counts: 0x5112 doubled is 0xA224, so its length is at offset 0x24 and its flags
// at 0x25.
GUEST_INLINE u8 entry_flags(const u8* rdram, u32 code) {
    return read_u8(rdram, game::menu_data::fill_levels + (mul_u32(code, 2) & 0xFFu) + 1);
}

// The table's maximum length, kept inside the 29-byte buffers.
GUEST_INLINE s32 max_length(const u8* rdram) {
    const u32 m = read_u8(rdram, game::menu_data::fill_levels + (mul_u32(read_u32(rdram, entry::code), 2) & 0xFFu));
    return static_cast<s32>(m > entry::longest ? entry::longest : m);
}

GUEST_INLINE bool unusable(const u8* rdram, u32 j) {
    return (flags(rdram, item_at(rdram, j)) & entry::unusable) != 0;
}

// Only the first byte is tested, so a text made of one space counts as not empty.
GUEST_INLINE bool buffer_empty(const u8* rdram) {
    return read_u8(rdram, entry::buffer) == 0;
}

// The first visible row sits in the grid item's parameter halfword, and entry::row counts from
// there. On the keyboard, key_address passes the same halfword to func_80128B0C.
GUEST_INLINE s32 scroll(const u8* rdram) {
    return read_u16(rdram, grid(rdram) + item::parameter);
}

GUEST_INLINE void set_scroll(u8* rdram, s32 v) {
    write_u16(rdram, grid(rdram) + item::parameter, static_cast<u16>(v));
}

GUEST_INLINE s32 days_shown(const u8* rdram) {
    return read_s16(rdram, grid(rdram) + entry::day_count);
}

// Last column and rows of the grid from the low byte of its kind.
void take_dimensions(u8* rdram) {
    // The defaults are the keyboard's fifteen columns and six rows, kept for a kind that has no
    // case below.
    s32 last = 14;
    s32 n = 6;
    switch (kind_of(rdram, grid(rdram)) & 0xFFu) {
    // Five columns by twenty rows make 100 cells. This is more than the six rows shown at once, so
    // this layout scrolls.
    case 0x40:
        last = 4;
        n = 20;
        break;
    case 0x44:
        last = 5;
        n = 2;
        break;
    case 0x45:
        // The rows are the day count divided by seven, rounded up: 28 days give 34 / 7 = 4 rows,
        // 29 to 31 days give 5. The day count must be in the grid item before this runs.
        last = 6;
        n = quot_s32(days_shown(rdram) + 6, 7);
        break;
    case 0x48:
        last = 5;
        n = 6;
        break;
    case 0x49:
        last = 2;
        n = 5;
        break;
    default: break;
    }
    // The last column is kept in first_position, where the input code reads it as the limit for
    // wrapping and clamping.
    put(rdram, game::menu_pairing::first_position, last);
    put(rdram, entry::rows, n);
}

// The Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool leap(s32 y) {
    return (rem_s32(y, 4) == 0 && rem_s32(y, 100) != 0) || rem_s32(y, 400) == 0;
}

s32 month_days(const u8* rdram, s32 m, s32 y) {
    // A month outside 1 to 12 gives 31, so the table below is not read outside its twelve entries.
    if (m < 1 || m > 12) {
        return 31;
    }
    if (m == 2) {
        return leap(y) ? 29 : 28;
    }
    return read_u8(rdram, entry::month_lengths + static_cast<u32>(m - 1));
}

// Mode 1 is the date, and its steps are 0 for the month, 1 for the day and 2 for the year. Only
// the day grid can end in a part-filled row, which is why the cursor needs extra checks there.
GUEST_INLINE bool day_step(const u8* rdram) {
    return read_u16(rdram, entry::mode) == 1 && word(rdram, entry::step) == 1;
}

// On the day grid a column past the month's last day goes to that day's column.
void clamp_day(u8* rdram) {
    const s32 r = word(rdram, entry::row);
    // Rows above 5 belong to the command row, which has no day cells. The row must already be
    // stored when this is called, since it is read from memory.
    if (!day_step(rdram) || r > 5) {
        return;
    }
    const s32 days = days_shown(rdram);
    // With 30 days, row 4 and column 5 the cell would be day 34, so the column becomes 29 % 7 = 1,
    // which is day 30.
    if (days < 7 * r + word(rdram, entry::column) + 1) {
        put(rdram, entry::column, rem_s32(days - 1, 7));
    }
}

// The key under the cursor: the keyboard has two-character gaps after its
// fifth and tenth columns.
u32 key_address(u8* rdram, guest_context* ctx) {
    const u32 g = grid(rdram);
    const u32 c = read_u32(rdram, entry::column);
    u32 key = call(rdram, ctx, func_80128B0C, {kind_of(rdram, g), read_u16(rdram, g + item::parameter)});
    // Key rows are 64 bytes apart. Row 2, column 12 is 128 + 12 plus both gaps of two, so offset
    // 144 from the address func_80128B0C returns.
    key = add_u32(key, add_u32(c, mul_u32(64, read_u32(rdram, entry::row))));
    if (c >= 5) {
        key = add_u32(key, 2);
    }
    if (c >= 10) {
        key = add_u32(key, 2);
    }
    return key;
}

// Copies a text of at most 28 characters and its terminator into a cleared buffer.
void copy_text(u8* rdram, u32 to, u32 from) {
    // The whole buffer is cleared first and at most entry::longest bytes are copied, so a
    // terminator remains even when the source has none within that length.
    for (u32 i = 0; i < entry::buffer_size; i++) {
        write_u8(rdram, to + i, 0);
    }
    for (u32 i = 0; i < entry::longest; i++) {
        const u8 b = read_u8(rdram, from + i);
        if (b == 0) {
            break;
        }
        write_u8(rdram, to + i, b);
    }
}

void clear_buffer(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800094C0, {entry::buffer, entry::text_clear});
    // Zeroing every byte after the call means that a shorter new text is not followed by the tail
    // of the old one.
    for (u32 i = 0; i < entry::buffer_size; i++) {
        write_u8(rdram, entry::buffer + i, 0);
    }
}

// Shifts the text from the cursor one place right (the byte at max - 1 is
// lost) and puts a space at the cursor.
void insert_space(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800094C0, {entry::buffer, entry::text_clear});
    const s32 s = word(rdram, entry::step);
    // The copy runs from the end down, so that no byte is overwritten before it has moved. With a
    // maximum of 10 and the cursor at 3, bytes 8 to 3 go to 9 to 4, and then byte 3 becomes the
    // space.
    for (s32 i = max_length(rdram) - 2; i >= s && i >= 0; i--) {
        write_u8(rdram, entry::buffer + static_cast<u32>(i + 1), read_u8(rdram, entry::buffer + static_cast<u32>(i)));
    }
    if (s >= 0 && s < static_cast<s32>(entry::longest)) {
        write_u8(rdram, entry::buffer + static_cast<u32>(s), 0x20);
    }
}

// B on the text: the character at the cursor, or the one before it on the terminator.
void delete_character(u8* rdram, guest_context* ctx) {
    if (buffer_empty(rdram)) {
        return;
    }
    call(rdram, ctx, func_800094C0, {entry::buffer, entry::text_clear});
    s32 s = word(rdram, entry::step);
    if (read_u8(rdram, entry::buffer + static_cast<u32>(s)) != 0) {
        // Closing the gap runs upwards and leaves the cursor where it is: "ABCD" with the cursor
        // at 1 becomes "ACD", with the cursor now on C.
        for (u32 i = static_cast<u32>(s); i + 1 < entry::buffer_size; i++) {
            write_u8(rdram, entry::buffer + i, read_u8(rdram, entry::buffer + i + 1));
        }
        // The loop has no byte to copy into the last place, so the terminator there is written by
        // hand.
        write_u8(rdram, entry::buffer + entry::longest, 0);
    } else if (s > 0) {
        // On the terminator the cursor steps back first: "ABC" with the cursor at 3 becomes "AB"
        // with the cursor at 2. At position 0 nothing happens.
        s--;
        put(rdram, entry::step, s);
        write_u8(rdram, entry::buffer + static_cast<u32>(s), 0);
    }
}

// The cursor moves right only over an existing character and no further than the maximum less one.
// In "AB" with a maximum of 5 it stops at 2, so typing cannot leave a zero byte in the middle of
// the text.
GUEST_INLINE bool can_advance(const u8* rdram) {
    const s32 s = word(rdram, entry::step);
    return s < max_length(rdram) - 1 && read_u8(rdram, entry::buffer + static_cast<u32>(s)) != 0;
}

// Used when the cursor goes up from the command row. Twenty rows give scroll 14 and row 5, which
// is the last year row; five rows give scroll 0 and row 4.
void into_last_row(u8* rdram) {
    const s32 n = word(rdram, entry::rows);
    if (n > static_cast<s32>(entry::visible_rows)) {
        set_scroll(rdram, n - 6);
        put(rdram, entry::row, 5);
    } else {
        set_scroll(rdram, 0);
        put(rdram, entry::row, n - 1);
    }
}

// The command row and the grids share the column word, so a column taken from the command row may
// lie outside a narrow grid.
void clamp_column(u8* rdram) {
    const s32 last = word(rdram, game::menu_pairing::first_position);
    if (word(rdram, entry::column) > last) {
        put(rdram, entry::column, last);
    }
}

// The command row is a special value in entry::row, on which func_8015733C branches. The cursor
// item is not written here; func_8015703C derives it from the column on its next run.
void to_command_row(u8* rdram) {
    put(rdram, entry::column, 0);
    put(rdram, entry::row, static_cast<s32>(entry::command_row));
}

// Mode 2's L and R: between the first and the second part.
void toggle_part(u8* rdram) {
    // The exclusive or swaps steps 0 and 1. In mode 2 the year word holds the first part and the
    // month word holds ten times the second.
    const s32 s = word(rdram, entry::step) ^ 1;
    put(rdram, entry::step, s);
    if (s == 1) {
        put(rdram, entry::row, 5);
        // The second part has row 5 to itself, one column for each ten: 30 is at column 3. The
        // first part fills the rows from 0 in sixes, so 15 is at row 2, column 3.
        put(rdram, entry::column, quot_s32(word(rdram, entry::month), 10));
    } else {
        const s32 first = word(rdram, entry::year);
        put(rdram, entry::column, rem_s32(first, 6));
        put(rdram, entry::row, quot_s32(first, 6));
    }
}

// Packs the day into bits 0 to 4, the month into bits 5 to 8 and the year above them. Modulo 16
// bits, adding 0xC400 takes 1950 off the year: 14 July 1998 becomes 48 * 512 + 7 * 32 + 14 =
// 0x60EE.
GUEST_INLINE u32 pack_date(s32 y, s32 m, s32 d) {
    return static_cast<u32>(sll(static_cast<u32>(y), 9) + 0xC400u + sll(static_cast<u32>(m), 5) + static_cast<u32>(d)) &
           0xFFFFu;
}

} // namespace

// v0 = the guest address of the text entry code a0 edits, 0 for none.
void func_80155D34(u8* rdram, guest_context* ctx) {
    // The address is worked out from the current slot, record or row index on each call. Set-up
    // and commit both call this, so those indices must stay the same while an entry is open, or
    // the commit would write to another record.
    const u32 code = reg_u32(ctx, a0);
    // The subtraction is unsigned, so a code below first_code wraps to a large number and fails
    // the span test along with those above it.
    const u32 n = sub_u32(code, entry::first_code);
    u32 target = 0;
    if (n < entry::code_span) {
        switch (code) {
        case 0x5102:
        case 0x510D:
        case 0x5110:
        case 0x5113: target = game::menu_titles::text_buffer; break;
        case 0x5103:
        case 0x5114: target = game::character_edit::second_text_buffer; break;
        case 0x510A: target = add_u32(read_u32(rdram, game::menu::selection_list), entry::record_text); break;
        case 0x510B:
            // This table holds guest pointers of four bytes, so the target is the text the chosen
            // entry points to and not a place in the table.
            target = read_u32(rdram, game::options_block::default_names +
                                         mul_u32(4, static_cast<u32>(read_s16(rdram, entry::panel3_cursor))));
            break;
        case 0x510C:
            target = entry::slot_records +
                     mul_u32(entry::slot_record_size, static_cast<u32>(read_s8(rdram, game::menu_season::slot)));
            break;
        case 0x510F:
            target = entry::slot_records + entry::slot_second_text +
                     mul_u32(entry::slot_record_size, static_cast<u32>(read_s8(rdram, game::menu_season::slot)));
            break;
        case 0x5111:
            target =
                game::preset_setup_record::table +
                mul_u32(entry::card_record_size, static_cast<u32>(read_s8(rdram, game::preset_setup_record::current)));
            break;
        case 0x5112: {
            // No current record, or one outside the area, has no name to edit.
            const s32 current = read_s32(rdram, title::current);
            if (current >= 0 && current < static_cast<s32>(title::count)) {
                target = title::at(static_cast<u32>(current)) + title::name;
            }
            break;
        }
        case 0x5115: target = game::setup_entries::table_header; break;
        case 0x5116:
            target = game::pair_record::table + mul_u32(entry::row_text_size, read_u32(rdram, entry::row_index));
            break;
        default: break;
        }
    }
    set_reg(ctx, v0, target);
}

// Sets panel 23 up for code a0; v0 = 0 when the code has no target, else -1.
void func_80155E9C(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0);
    const u32 target = call(rdram, ctx, func_80155D34, {code});
    // The return comes before the first write, so a refused code leaves the state of the previous
    // entry untouched.
    if (target == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 index = entry_index(code);
    // max_length and the commit look the code up here, so it must be stored before any input is
    // handled.
    write_u32(rdram, entry::code, code);
    const u8 f = entry_flags(rdram, code);
    const u32 header = item_at(rdram, entry::header_item);
    // Positions start from the x in the item's description and not from the present one, so the
    // shifts of 8 below do not add up when the panel is opened again.
    const auto desc_x = [&](u32 it) {
        return static_cast<float>(read_s16(rdram, read_u32(rdram, it + item::description) + entry::description_x));
    };
    write_f32(rdram, header + entry::header_x, desc_x(header));

    const u32 preview = item_at(rdram, entry::preview_item);
    if ((f & entry::flag_no_preview) != 0) {
        add_flags(rdram, preview, item::flag_hide);
    } else {
        clear_flags(rdram, preview, item::flag_hide);
        // The title preview is tested before the slot preview, so it wins if a code has both
        // flags. It is also the one that moves the header, by 8 to the right.
        if ((f & entry::flag_preview_title) != 0) {
            set_kind(rdram, preview, entry::title_preview_kind + read_u32(rdram, title::current));
            write_u32(rdram, preview + entry::second_description, entry::preview_title);
            write_f32(rdram, preview + entry::header_x, desc_x(preview) - 8.0f);
            write_f32(rdram, header + entry::header_x, desc_x(header) + 8.0f);
        } else if ((f & entry::flag_preview_slot) != 0) {
            set_kind(rdram, preview,
                     entry::slot_preview_kind + static_cast<u32>(read_s8(rdram, game::menu_season::slot)));
            write_u32(rdram, preview + entry::second_description, entry::preview_slot);
            write_f32(rdram, preview + entry::header_x, desc_x(preview) - 8.0f);
        } else {
            set_kind(rdram, preview, entry::preview_kind | index);
            write_u32(rdram, preview + entry::second_description, entry::preview_plain);
            write_f32(rdram, preview + entry::header_x, desc_x(preview));
        }
    }

    set_kind(rdram, header, entry::header_kind | index);
    if (code == entry::holder_name_code) {
        write_u16(rdram, header + item::parameter, static_cast<u16>(read_u32(rdram, title::next_entry)));
    } else if (code == entry::card_text_code) {
        write_u16(rdram, header + item::parameter,
                  static_cast<u16>(static_cast<u32>(read_s8(rdram, game::preset_setup_record::current)) | 0x8000u));
    } else if (code == entry::row_text_code) {
        write_u16(rdram, header + item::parameter, static_cast<u16>(read_u32(rdram, entry::row_index)));
    }

    // The caller must put the value into entry::packed before opening a date, pair or number code.
    // func_80156CC4 does so before it goes on from the holder's name to the date.
    const s32 value = word(rdram, entry::packed);
    const u32 g = grid(rdram);
    u16 m = 0;
    // The first matching flag decides the mode: 1 for a date, 2 for a pair, 3 for a number, and 0
    // for text when none is set.
    if ((f & entry::flag_date) != 0) {
        m = 1;
        // The value is formatted with the target's address, and copy_text below reads the target,
        // so this call has to come before those copies.
        call(rdram, ctx, func_801275B4, {target, static_cast<u32>(value), 1});
        // This undoes pack_date: 0x60EE gives 48 for the year, counted from first_year, then month
        // 7 and day 14. The remainder keeps the year within the grid's hundred cells.
        put(rdram, entry::year, rem_s32(static_cast<s32>(sra(static_cast<u32>(value), 9)), 100) + entry::first_year);
        put(rdram, entry::month, static_cast<s32>(sra(static_cast<u32>(value), 5) & 15u));
        put(rdram, entry::day, value & 31);
        set_kind(rdram, g, entry::month_kind);
        write_u16(rdram, g + item::parameter, 0);
    } else if ((f & entry::flag_pair) != 0) {
        m = 2;
        call(rdram, ctx, func_801278B0, {target, static_cast<u32>(value), 1});
        // The value is eight times the first part plus the tens of the second: 125 gives 15 and a
        // remainder of 5, kept as 50.
        put(rdram, entry::year, quot_s32(value, 8));
        put(rdram, entry::month, 10 * rem_s32(value, 8));
        set_kind(rdram, g, entry::pair_kind);
        write_u16(rdram, g + item::parameter, 0);
    } else if ((f & entry::flag_number) != 0) {
        m = 3;
        call(rdram, ctx, func_80127AAC, {target, static_cast<u32>(value), 1});
        set_kind(rdram, g, entry::number_kind);
        write_u16(rdram, g + item::parameter, 0);
    } else {
        // The text branch leaves the grid's parameter as it was, where the other three reset it to
        // 0.
        set_kind(rdram, g, entry::text_kind);
    }
    write_u16(rdram, entry::mode, m);

    for (u32 i = 0; i < 4; i++) {
        const u32 it = item_at(rdram, i);
        // The table has four halfwords for each mode, so mode 2 and item 3 read entry 11. A kind
        // of 0 marks a button the mode does not have.
        const u16 k = read_u16(rdram, entry::mode_buttons + mul_u32(2, mul_u32(m, 4) + i));
        set_kind(rdram, it, k);
        if (k != 0) {
            clear_flags(rdram, it, item::flag_hide);
        } else {
            add_flags(rdram, it, item::flag_hide);
        }
    }

    copy_text(rdram, entry::original, target);
    // Editing works on this copy. For a text code the target keeps its old contents until
    // func_80156CC4 writes the buffer back, so cancelling needs no undo.
    copy_text(rdram, entry::buffer, target);

    to_command_row(rdram);
    put(rdram, entry::step, 0);
    write_u16(rdram, entry::cursor, entry::ok_item);

    const u32 ok = item_at(rdram, entry::ok_item);
    if (code == entry::card_text_code) {
        set_kind(rdram, ok, entry::ok_empty_kind);
        clear_flags(rdram, ok, entry::disabled);
    } else {
        set_kind(rdram, ok, entry::ok_kind);
        // Dates, pairs and numbers have a value from the start, so OK is usable at once. A text
        // needs at least one character.
        if (m != 0 || !buffer_empty(rdram)) {
            clear_flags(rdram, ok, entry::disabled);
        } else {
            add_flags(rdram, ok, entry::disabled);
            // An empty holder's name starts on the first key, because its cancel item is hidden
            // below and the cursor could not rest there.
            if (code == entry::holder_name_code) {
                put(rdram, entry::column, 0);
                put(rdram, entry::row, 0);
                write_u16(rdram, entry::cursor, entry::grid_item);
            } else {
                write_u16(rdram, entry::cursor, entry::cancel_item);
            }
        }
    }

    const u32 cancel = item_at(rdram, entry::cancel_item);
    if (code == entry::holder_name_code) {
        add_flags(rdram, cancel, item::flag_hide);
    } else {
        clear_flags(rdram, cancel, item::flag_hide);
    }
    if (code == entry::holder_date_code) {
        write_u16(rdram, title::scratch + title::holder::date, 0);
    }

    // The dimensions depend on the grid's kind, so this must come after the kind has been set for
    // the mode.
    take_dimensions(rdram);
    // The four button items end up hidden for every mode, whatever the earlier loop chose. The
    // kinds it gave them stay in place.
    for (u32 i = 0; i < 4; i++) {
        add_flags(rdram, item_at(rdram, i), item::flag_hide);
    }
    set_reg(ctx, v0, 0xFFFFFFFFu);
}

// v0 = the address of the character under the entry cursor.
void func_801564A0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, key_address(rdram, ctx));
}

// Lays the date grid out for the current step with the cursor on the current value.
void func_80156500(u8* rdram, guest_context*) {
    const u32 g = grid(rdram);
    // The index is the current value counted from zero, and the width is the number of columns in
    // the step's grid. Together they give the cell to put the cursor on.
    const s32 s = word(rdram, entry::step);
    s32 index = 0;
    s32 width = 6;
    if (s == 0) {
        set_kind(rdram, g, entry::month_kind);
        index = word(rdram, entry::month) - 1;
    } else if (s == 2) {
        set_kind(rdram, g, entry::year_kind);
        index = word(rdram, entry::year) - entry::first_year;
        width = 5;
    } else if (s == 1) {
        set_kind(rdram, g, entry::day_kind);
        // The day count must be written before take_dimensions, which works out the number of rows
        // from it.
        write_u16(rdram, g + entry::day_count,
                  static_cast<u16>(month_days(rdram, word(rdram, entry::month), word(rdram, entry::year))));
        index = word(rdram, entry::day) - 1;
        width = 7;
    }
    set_scroll(rdram, 0);
    take_dimensions(rdram);
    // Column 14 lies outside the date grids, whose last column is 6 at most. With it the grid is
    // laid out but the cursor and its row are left alone.
    if (word(rdram, entry::column) == 14) {
        return;
    }
    const s32 r = quot_s32(index, width);
    put(rdram, entry::column, rem_s32(index, width));
    if (r >= 6) {
        const s32 top = word(rdram, entry::rows) - 6;
        // The wanted row becomes the top one unless that would scroll past the end. Year index 48
        // is grid row 9, giving scroll 9 and row 0; index 92 is grid row 18, giving scroll 14 and
        // row 4.
        const s32 sc = r < top ? r : top;
        set_scroll(rdram, sc);
        put(rdram, entry::row, r - sc);
    } else {
        put(rdram, entry::row, r);
    }
}

// Date step: takes the month, day or year under the cursor and repacks the date.
void func_801567D0(u8* rdram, guest_context* ctx) {
    const s32 s = word(rdram, entry::step);
    const s32 r = word(rdram, entry::row);
    const s32 c = word(rdram, entry::column);
    if (s == 0) {
        put(rdram, entry::month, 6 * r + c + 1);
    } else if (s == 2) {
        // The scroll is added because entry::row counts visible rows: row 0 at scroll 9 and column
        // 3 is the 48th year after first_year.
        put(rdram, entry::year, 5 * (r + scroll(rdram)) + c + entry::first_year);
    } else if (s == 1) {
        const s32 d = 7 * r + c + 1;
        // A cell after the month's last day is ignored: neither the date nor the step changes.
        if (d > days_shown(rdram)) {
            return;
        }
        put(rdram, entry::day, d);
    }
    const s32 y = word(rdram, entry::year);
    const s32 m = word(rdram, entry::month);
    // A new month or year may be too short for the stored day. The 31st with February 2023 chosen
    // becomes the 28th, and 29 February becomes the 28th when the year is not a leap year.
    const s32 most = month_days(rdram, m, y);
    if (word(rdram, entry::day) > most) {
        put(rdram, entry::day, most);
    }
    const u32 date = pack_date(y, m, word(rdram, entry::day));
    write_u32(rdram, entry::packed, date);
    clear_buffer(rdram, ctx);
    call(rdram, ctx, func_801275B4, {entry::buffer, date, 1});
    // The steps run from month to day to year. After the year the cursor goes to OK; otherwise the
    // new step must be stored before func_80156500, which lays the grid out from it.
    if (s == 2) {
        to_command_row(rdram);
    } else {
        put(rdram, entry::step, s + 1);
        call(rdram, ctx, func_80156500);
    }
}

// Number step: takes the first or second part under the cursor and repacks.
void func_80156A10(u8* rdram, guest_context* ctx) {
    const s32 s = word(rdram, entry::step);
    if (s == 0) {
        put(rdram, entry::year, 6 * word(rdram, entry::row) + word(rdram, entry::column));
    } else if (s == 1) {
        put(rdram, entry::month, 10 * word(rdram, entry::column));
    }
    // Both parts are read back from memory, so the one not chosen in this step keeps its value.
    const s32 second = word(rdram, entry::month);
    // First part 15 and second part 50 pack to 8 * 15 + 5 = 125. The largest first part on the
    // grid is 6 * 3 + 5 = 23, so the result fits in a byte.
    const u32 value = static_cast<u32>(8 * word(rdram, entry::year) + quot_s32(second, 10)) & 0xFFu;
    write_u32(rdram, entry::packed, value);
    clear_buffer(rdram, ctx);
    call(rdram, ctx, func_801278B0, {entry::buffer, value, 1});
    if (s == 1) {
        to_command_row(rdram);
    } else {
        put(rdram, entry::step, 1);
        // After the first part the cursor jumps to row 5, on the column of the current second
        // part, so pressing A again confirms it unchanged.
        put(rdram, entry::row, 5);
        put(rdram, entry::column, quot_s32(second, 10));
    }
}

// Text step: the key under the cursor goes to the text cursor.
void func_80156BB8(u8* rdram, guest_context* ctx) {
    if (read_u16(rdram, entry::mode) != 0) {
        return;
    }
    const u32 key = key_address(rdram, ctx);
    call(rdram, ctx, func_800094C0, {entry::buffer, entry::text_clear});
    const s32 s = word(rdram, entry::step);
    if (s < 0 || s >= static_cast<s32>(entry::longest)) {
        return;
    }
    // The key replaces the character at the cursor and does not push the rest along; making room
    // is the job of insert_space.
    write_u8(rdram, entry::buffer + static_cast<u32>(s), read_u8(rdram, key));
    // At the last place the cursor stays put, so with a maximum of 10 further keys keep
    // overwriting position 9.
    if (s < max_length(rdram) - 1) {
        put(rdram, entry::step, s + 1);
    }
}

// Commits the entry; v0 = 512 to leave, a0 to stay open, or a follow-up's screen.
void func_80156CC4(u8* rdram, guest_context* ctx) {
    // Taken before the first call, because arguments and results pass through the same registers.
    const u32 stay = reg_u32(ctx, a0);
    sound(rdram, entry::sound_commit);
    u32 result = entry::leave;
    // Kept in a local because going on to the holder's date stores a new code, while the follow-up
    // test at the end still needs the committed one.
    const u32 code = read_u32(rdram, entry::code);
    const u8 f = entry_flags(rdram, code);
    const u32 slot = mul_u32(entry::slot_record_size, static_cast<u32>(read_s8(rdram, game::menu_season::slot)));
    const s32 current = read_s32(rdram, title::current);

    if (code == entry::slot_date_code) {
        const u32 date = read_u32(rdram, entry::packed);
        write_u16(rdram, entry::slot_records + slot + entry::slot_date, static_cast<u16>(date));
        call(rdram, ctx, func_800F0CDC, {date});
    } else if (code == entry::holder_date_code) {
        call(rdram, ctx, func_8015466C);
        // The next screen comes from this call, so the follow-up at the end runs only if it
        // returns entry::leave.
        result = call(rdram, ctx, func_80153BE4, {static_cast<u32>(current) | entry::reload_none});
        call(rdram, ctx, func_80153D94, {static_cast<u32>(current)});
        const u32 list = read_u32(rdram, game::menu_panel::at(entry::list_panel_id) + game::menu_panel::items);
        write_u16(rdram, list + mul_u32(item::size, entry::list_stored_item) + item::parameter,
                  entry::list_stored_value);
        add_flags(rdram, list + mul_u32(item::size, entry::list_hidden_item), item::flag_hide);
        call(rdram, ctx, func_80120EA0, {entry::panel_id, read_u16(rdram, entry::cursor)});
    } else if (code == entry::slot_byte_code) {
        write_u8(rdram, entry::slot_records + slot + entry::slot_byte, static_cast<u8>(read_u32(rdram, entry::packed)));
    } else {
        // e is the text's length in steps of two bytes, rounded up: a text of three bytes gives 4.
        // Working in pairs keeps the comparison below lined up with two-byte characters.
        u32 e = 0;
        if (!buffer_empty(rdram)) {
            e = 2;
            while (e < entry::longest && read_u8(rdram, entry::buffer + e) != 0) {
                e += 2;
            }
        }
        const u8 fill0 = read_u8(rdram, entry::fill_pair);
        const u8 fill1 = read_u8(rdram, entry::fill_pair + 1);
        // Fill pairs are removed from the end only, those inside the text stay. One character
        // followed by two fill pairs goes from e = 6 to e = 2.
        while (e > 0 && read_u8(rdram, entry::buffer + e - 2) == fill0 &&
               read_u8(rdram, entry::buffer + e - 1) == fill1) {
            write_u8(rdram, entry::buffer + e - 2, 0);
            write_u8(rdram, entry::buffer + e - 1, 0);
            e -= 2;
        }
        // Among the texts only the holder's name may be committed with nothing left. Otherwise the
        // refusal sound replaces the commit sound, and the target has not been touched yet.
        if (e == 0 && code != entry::holder_name_code) {
            sound(rdram, entry::sound_refuse);
            set_reg(ctx, v0, stay);
            return;
        }
        write_u32(rdram, game::character_edit::commit_flag, 1);
        const u32 target = call(rdram, ctx, func_80155D34, {code});
        if (target != 0) {
            call(rdram, ctx, func_800094C0, {target, entry::text_clear});
            // One byte more than the maximum takes the terminator along. max_length is capped, so
            // the read stays inside the buffer.
            const u32 n = static_cast<u32>(max_length(rdram)) + 1;
            for (u32 i = 0; i < n; i++) {
                write_u8(rdram, target + i, read_u8(rdram, entry::buffer + i));
            }
        }
        switch (code) {
        case entry::record_text_code: call(rdram, ctx, func_800F10D0); break;
        case entry::table_text_code: call(rdram, ctx, func_800F0F3C); break;
        case entry::card_text_code: result = call(rdram, ctx, func_8014BC6C); break;
        case entry::title_name_code:
            // The record index is checked because a negative or too large one would put the write
            // outside the title table.
            if (current >= 0 && current < static_cast<s32>(title::count)) {
                write_u8(rdram, title::at(static_cast<u32>(current)) + title::choice,
                         static_cast<u8>(entry::choice_entered));
            }
            call(rdram, ctx, func_80120EA0, {entry::panel_id, read_u16(rdram, entry::cursor)});
            result = entry::choice_screen;
            call(rdram, ctx, func_801559E0);
            break;
        case entry::holder_name_code: {
            for (u32 i = 0; i < entry::scratch_name_size; i++) {
                write_u8(rdram, entry::scratch_name + i, 0);
            }
            // The copy stops one byte short of the size, so the last byte cleared above remains as
            // terminator.
            for (u32 i = 0; i + 1 < entry::scratch_name_size; i++) {
                const u8 b = read_u8(rdram, game::menu_titles::text_buffer + i);
                if (b == 0) {
                    break;
                }
                write_u8(rdram, entry::scratch_name + i, b);
            }
            // The same-holder test looks at the entry before the next one.
            const s32 next = read_s32(rdram, title::next_entry);
            if (next >= 2) {
                call(rdram, ctx, func_80154598, {static_cast<u32>(next)});
            }
            // The date has to be in entry::packed before the next call, whose set-up unpacks it
            // into year, month and day.
            write_u32(rdram, entry::packed, call(rdram, ctx, func_800F0CCC));
            call(rdram, ctx, func_80159764, {entry::holder_date_code});
            // The panel is already set up for the date, so the caller is told to stay. As this is
            // not entry::leave, the name's own follow-up is skipped.
            result = stay;
            break;
        }
        default: break;
        }
    }
    // The follow-up belongs to a plain exit; a refusal, a second step or a move to another screen
    // does not reach it.
    if (result == entry::leave && (f & entry::flag_follow_up) != 0) {
        call(rdram, ctx, func_8014A448, {code});
    }
    set_reg(ctx, v0, result);
}

// Input on the command row: OK commits, cancel leaves (or steps back).
void func_8015703C(u8* rdram, guest_context* ctx) {
    const u32 stay = reg_u32(ctx, a0);
    u32 result = stay;
    // The column is moved off an unusable command before the buttons are read, so A cannot act on
    // a disabled OK or a hidden cancel.
    if (unusable(rdram, entry::ok_item)) {
        put(rdram, entry::column, static_cast<s32>(entry::cancel_column));
    } else if (unusable(rdram, entry::cancel_item)) {
        put(rdram, entry::column, 0);
    }
    const bool on_ok = word(rdram, entry::column) < static_cast<s32>(entry::cancel_column);
    write_u16(rdram, entry::cursor, on_ok ? entry::ok_item : entry::cancel_item);
    const u16 held = read_u16(rdram, game::menu_commands::buttons_repeated);
    const u16 fresh = read_u16(rdram, game::message_box::buttons_pressed);
    namespace pad = game::menu_logic;
    if ((held & (game::pad_left | game::pad_right)) != 0) {
        // There are two commands, so left and right do the same. If the other one is unusable, the
        // test at the top moves the column back on the next run.
        put(rdram, entry::column, on_ok ? static_cast<s32>(entry::cancel_column) : 0);
        sound(rdram, entry::sound_jump);
    } else if ((held & game::pad_up) != 0) {
        // The order matters: the row is set first, then the column is brought within the grid, and
        // clamp_day uses both to keep off the cells after the last day.
        into_last_row(rdram);
        clamp_column(rdram);
        clamp_day(rdram);
        sound(rdram, entry::sound_moved);
        write_u16(rdram, entry::cursor, entry::grid_item);
    } else if ((held & game::pad_down) != 0) {
        put(rdram, entry::row, 0);
        set_scroll(rdram, 0);
        // Row 0 of the day grid is full in every month, so clamp_day is not needed on this way in.
        clamp_column(rdram);
        sound(rdram, entry::sound_moved);
        write_u16(rdram, entry::cursor, entry::grid_item);
    } else if (on_ok) {
        if ((fresh & (game::pad_a | game::pad_start)) != 0) {
            result = call(rdram, ctx, func_80156CC4, {stay});
        } else if ((fresh & game::pad_b) != 0) {
            // B on OK only moves to cancel, and a second B cancels. Start works the other way
            // round: on cancel it moves to OK, where the next one commits.
            put(rdram, entry::column, static_cast<s32>(entry::cancel_column));
            sound(rdram, entry::sound_moved);
        }
    } else if ((fresh & game::pad_start) != 0) {
        put(rdram, entry::column, 0);
        sound(rdram, entry::sound_jump);
    } else if ((fresh & (game::pad_a | game::pad_b)) != 0) {
        const u32 code = read_u32(rdram, entry::code);
        if (code == entry::holder_date_code) {
            // Cancelling the holder's date goes back to the name step, with the name that was
            // already taken over cleared.
            call(rdram, ctx, func_800F1D08);
            for (u32 i = 0; i < entry::scratch_name_size; i++) {
                write_u8(rdram, entry::scratch_name + i, 0);
            }
            write_u8(rdram, game::menu_records::extra_flag, 0);
            result = call(rdram, ctx, func_80159764, {entry::holder_name_code});
        } else {
            // The row texts' cancel, or the refusal, in the section-8 piece
            // that takes the code in v1: through its call, so that a mod's
            // replacement of it runs here.
            set_reg(ctx, v1, code);
            set_reg(ctx, a2, entry::leave);
            call(rdram, ctx, func_8016CB84);
            result = reg_u32(ctx, v0);
        }
    }
    set_reg(ctx, v0, result);
}

// Cancel of the row texts: one text back while there is one, else a2.
void func_801572BC(u8* rdram, guest_context* ctx) {
    const s32 n = read_s32(rdram, entry::row_index);
    if (n > 0) {
        // The index is lowered before opening, because the set-up picks its target by it:
        // cancelling on text 2 opens text 1, and on text 0 the value in a2 is returned.
        put(rdram, entry::row_index, n - 1);
        set_reg(ctx, v0, call(rdram, ctx, func_80159764, {entry::row_text_code}));
        return;
    }
    set_reg(ctx, v0, reg_u32(ctx, a2));
}

// Stores the sound in v0 and returns a2.
void func_80157324(u8* rdram, guest_context* ctx) {
    sound(rdram, reg_u32(ctx, v0));
    set_reg(ctx, v0, reg_u32(ctx, a2));
}

// Returns a2.
void func_8015732C(u8*, guest_context* ctx) {
    set_reg(ctx, v0, reg_u32(ctx, a2));
}

// The entry screen's per-frame input: v0 = 23 to stay, 512 to leave, or a screen id.
void func_8015733C(u8* rdram, guest_context* ctx) {
    namespace pad = game::menu_logic;
    const u32 g = grid(rdram);
    // The kind and the cursor item are kept from before the input, so that the end of the function
    // can tell whether this frame changed them.
    const u16 kind_before = kind_of(rdram, g);
    const u16 cursor_before = read_u16(rdram, entry::cursor);
    // When neither command can be used, the command row is out of reach and the grid wraps from
    // top to bottom and back.
    const bool no_command = unusable(rdram, entry::ok_item) && unusable(rdram, entry::cancel_item);
    const u16 m = read_u16(rdram, entry::mode);
    const bool grid_layout = (kind_before & entry::grid_layout_bit) != 0;
    u32 result = entry::stay;

    // The command row has its own handler, but both ways meet again below, so the cursor motion
    // and the state of OK are updated in either case.
    if (word(rdram, entry::row) == static_cast<s32>(entry::command_row)) {
        result = call(rdram, ctx, func_8015703C, {entry::stay});
    } else {
        write_u16(rdram, entry::cursor, entry::grid_item);
        const u16 held = read_u16(rdram, game::menu_commands::buttons_repeated);
        const u16 fresh = read_u16(rdram, game::message_box::buttons_pressed);
        const s32 n = word(rdram, entry::rows);
        const s32 last = word(rdram, game::menu_pairing::first_position);
        // The tests form one chain, so a frame does one action at most and directions come before
        // the buttons.
        if ((held & game::pad_up) != 0) {
            s32 r = word(rdram, entry::row) - 1;
            sound(rdram, entry::sound_moved);
            // Some rows have no cells and are stepped over: row 4 in mode 2, so up from 5 goes to
            // 3, and row 2 in mode 3, so up from 3 goes to 1.
            if (m == 2 && r == 4) {
                r = 3;
            } else if (m == 3 && r == 2) {
                r = 1;
            }
            if (r < 0) {
                // Above the top visible row the grid scrolls first, and the cursor leaves it only
                // at scroll 0.
                if (scroll(rdram) > 0) {
                    set_scroll(rdram, scroll(rdram) - 1);
                    r = 0;
                } else if (no_command) {
                    if (n > static_cast<s32>(entry::visible_rows)) {
                        set_scroll(rdram, n - 6);
                        r = 5;
                    } else {
                        r = n - 1;
                    }
                } else {
                    // The column is kept, so a cursor at or beyond cancel_column arrives on cancel
                    // and one before it on OK.
                    r = static_cast<s32>(entry::command_row);
                }
            }
            put(rdram, entry::row, r);
        } else if ((held & game::pad_down) != 0) {
            s32 r = word(rdram, entry::row) + 1;
            // The row is stored before its final value is known, because clamp_day reads it. With
            // 31 days, going down from row 3, column 6 lands on column 30 % 7 = 2, the 31st.
            put(rdram, entry::row, r);
            sound(rdram, entry::sound_moved);
            clamp_day(rdram);
            if (m == 2 && r == 4) {
                r = 5;
            } else {
                if (m == 3 && r == 2) {
                    r = 3;
                }
                // The test uses the row within the whole grid. On the years, row 6 at scroll 13 is
                // grid row 19, so the grid scrolls to 14; at scroll 14 it is 20 and the cursor
                // leaves.
                if (r + scroll(rdram) >= n) {
                    if (no_command) {
                        r = 0;
                        set_scroll(rdram, 0);
                    } else {
                        r = static_cast<s32>(entry::command_row);
                    }
                } else if (r > 5) {
                    r = 5;
                    set_scroll(rdram, scroll(rdram) + 1);
                }
            }
            put(rdram, entry::row, r);
        } else if ((held & game::pad_left) != 0) {
            s32 c = word(rdram, entry::column) - 1;
            // Wrapping left goes to the grid's last column, and clamp_day then corrects it: with
            // 30 days in row 4, column 0 goes to 6 and then to 1.
            put(rdram, entry::column, c < 0 ? last : c);
            clamp_day(rdram);
            sound(rdram, entry::sound_moved);
        } else if ((held & game::pad_right) != 0) {
            s32 c = word(rdram, entry::column) + 1;
            if (c > last) {
                c = 0;
            }
            const s32 r = word(rdram, entry::row);
            // Moving right past the last day wraps to the row's start: with 30 days in row 4,
            // column 2 would be day 31, so the cursor goes to column 0.
            if (day_step(rdram) && r < 6 && days_shown(rdram) < 7 * r + c + 1) {
                c = 0;
            }
            put(rdram, entry::column, c);
            sound(rdram, entry::sound_moved);
        } else if ((fresh & game::pad_a) != 0) {
            if (m == 0) {
                call(rdram, ctx, func_80156BB8);
            } else if (m == 1) {
                call(rdram, ctx, func_801567D0);
            } else if (m == 2) {
                call(rdram, ctx, func_80156A10);
            } else if (m == 3) {
                // The steps are signed halfwords, three to a row: row 3, column 1 is at byte 20.
                // The step is added to the value and the sum kept between lowest_value and
                // highest_value.
                const u32 at =
                    entry::value_steps + static_cast<u32>(6 * word(rdram, entry::row) + 2 * word(rdram, entry::column));
                s32 v = word(rdram, entry::packed) + read_s16(rdram, at);
                v = v > entry::highest_value ? entry::highest_value : v;
                v = v < entry::lowest_value ? entry::lowest_value : v;
                put(rdram, entry::packed, v);
                clear_buffer(rdram, ctx);
                call(rdram, ctx, func_80127AAC, {entry::buffer, static_cast<u32>(v), 1});
            }
            sound(rdram, entry::sound_entered);
        } else if ((fresh & game::pad_b) != 0) {
            if (grid_layout) {
                to_command_row(rdram);
            } else {
                delete_character(rdram, ctx);
                // With C-left pressed in the same frame as B, the cursor also moves one place left
                // after the deletion.
                if ((fresh & game::pad_c_left) != 0 && word(rdram, entry::step) > 0) {
                    put(rdram, entry::step, word(rdram, entry::step) - 1);
                }
            }
            sound(rdram, entry::sound_refuse);
        } else if ((fresh & game::pad_c_right) != 0) {
            if (grid_layout) {
                to_command_row(rdram);
            } else {
                insert_space(rdram, ctx);
                // C-right inserts a space and moves past it, while C-up further down inserts one
                // and leaves the cursor on it.
                if (can_advance(rdram)) {
                    put(rdram, entry::step, word(rdram, entry::step) + 1);
                }
                sound(rdram, entry::sound_entered);
            }
        } else if ((fresh & (game::pad_r | game::pad_l)) != 0) {
            const bool right = (fresh & game::pad_r) != 0;
            if (m == 1) {
                // The step wraps at both ends: R on the year (2) goes to the month (0), and L on
                // the month goes to the year.
                s32 s = word(rdram, entry::step) + (right ? 1 : -1);
                s = s > 2 ? 0 : s < 0 ? 2 : s;
                put(rdram, entry::step, s);
                call(rdram, ctx, func_80156500);
            } else if (m == 2) {
                toggle_part(rdram);
            } else if (right) {
                // R makes its sound only when the cursor moves, L makes it even at position 0.
                if (can_advance(rdram)) {
                    put(rdram, entry::step, word(rdram, entry::step) + 1);
                    sound(rdram, entry::sound_refuse);
                }
            } else {
                if (word(rdram, entry::step) > 0) {
                    put(rdram, entry::step, word(rdram, entry::step) - 1);
                }
                sound(rdram, entry::sound_refuse);
            }
        } else if ((fresh & game::pad_c_up) != 0 && m == 0) {
            insert_space(rdram, ctx);
            sound(rdram, entry::sound_entered);
        } else if ((fresh & (game::pad_start | game::pad_c_down)) != 0 && !no_command) {
            to_command_row(rdram);
            // Written here as well as the row, so that the motion below starts on OK in this same
            // frame.
            write_u16(rdram, entry::cursor, entry::ok_item);
            sound(rdram, entry::sound_jump);
        }
    }

    // take_dimensions looks at the low byte of the kind alone, so a change in the high byte does
    // not call for new dimensions.
    if (kind_of(rdram, g) != kind_before && (kind_of(rdram, g) & 0xFFu) != (kind_before & 0xFFu)) {
        take_dimensions(rdram);
    }
    const u16 now = read_u16(rdram, entry::cursor);
    // The motion is restarted only when the cursor has moved to another item, so resting on one
    // does not set it back each frame.
    if (now != cursor_before) {
        const u32 it = item_at(rdram, now);
        write_u16(rdram, it + item::motion, 8);
        write_u8(rdram, it + item::velocity, 0);
        set_flags(rdram, it, static_cast<u16>((flags(rdram, it) | 0x90u) & ~0x60u));
    }
    // Typing and deleting can change whether the text is empty, so OK is set anew each frame. The
    // other modes have a value throughout and are left alone.
    if (read_u16(rdram, entry::mode) == 0) {
        const u32 ok = item_at(rdram, entry::ok_item);
        if (read_u32(rdram, entry::code) == entry::card_text_code) {
            clear_flags(rdram, ok, entry::disabled);
            set_kind(rdram, ok, buffer_empty(rdram) ? entry::ok_empty_kind : entry::ok_kind);
        } else if (!buffer_empty(rdram)) {
            clear_flags(rdram, ok, entry::disabled);
        } else {
            add_flags(rdram, ok, entry::disabled);
            // OK has just been disabled, so the cursor may not stay on it.
            if (read_u16(rdram, entry::cursor) == entry::ok_item) {
                write_u16(rdram, entry::cursor, entry::cancel_item);
            }
        }
    }
    set_reg(ctx, v0, result);
}

// Places a scrolling list's window of a1 rows on index a2.
void func_801592F0(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const s32 w = reg_s32(ctx, a1);
    const s32 i = reg_s32(ctx, a2);
    const s32 length = read_s16(rdram, it + item::target_y);
    // target_x receives the top row and value the place inside the window, and the two add up to
    // the index. With 20 entries and a window of 6, index 4 gives 0 and 4, index 10 gives 10 and
    // 0, and index 17 gives 14 and 3.
    if (i < w) {
        write_u16(rdram, it + item::target_x, 0);
        write_u8(rdram, it + item::value, static_cast<u8>(i));
    } else if (length - w < i) {
        write_u16(rdram, it + item::target_x, static_cast<u16>(length - w));
        // The result is cut to a byte, so taking the low byte of the length gives the same number
        // as taking all of it.
        write_u8(rdram, it + item::value, static_cast<u8>(w + i - static_cast<s32>(static_cast<u32>(length) & 0xFFu)));
    } else {
        write_u16(rdram, it + item::target_x, static_cast<u16>(i));
        write_u8(rdram, it + item::value, 0);
    }
}

// Opens the entry screen for code a0, or (a0 = 25) goes back to the profile panel.
void func_80159764(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0);
    if (code == entry::profile_panel_id) {
        // The panel is loaded first, and the item and its value are read from its list afterwards.
        call(rdram, ctx, func_80144188, {entry::profile_panel_id});
        const s16 j = read_s16(rdram, entry::profile_cursor);
        const u32 list = read_u32(rdram, game::menu_panel::at(entry::profile_panel_id) + game::menu_panel::items);
        const u32 it = list + mul_u32(item::size, static_cast<u32>(j));
        const s16 value = read_s16(rdram, it + item::target_x);
        write_u16(rdram, game::menu_slot_column::slot_words, static_cast<u16>(value));
        if (j == 4 || j == 5) {
            const s32 count = read_s16(rdram, it + item::target_y);
            const s32 window = static_cast<s32>(entry::profile_window);
            s32 top = 0;
            // A value near the end shows the last full window, one further up has four rows above
            // it, and one within the first window leaves the list at its top.
            if (value > count - window) {
                top = count - window;
            } else if (value >= window) {
                top = value - 4;
            }
            // The position and both shown copies get the same row, so no difference between them
            // is left over from before.
            write_u8(rdram, it + item::value, static_cast<u8>(top));
            write_u8(rdram, it + item::shown_before, static_cast<u8>(top));
            write_u8(rdram, it + item::shown, static_cast<u8>(top));
        } else if (j == 2 || j == 3) {
            write_u32(rdram, it + item::y, 0);
        }
        set_reg(ctx, v0, entry::profile_panel_id);
        return;
    }
    if (call(rdram, ctx, func_80155E9C, {code}) != 0) {
        set_reg(ctx, v0, entry::stay);
        return;
    }
    // The code had no target, so one step is taken off the screen history, unless it is already
    // empty, and the present screen's id is returned in place of 23.
    const s16 depth = read_s16(rdram, game::menu::history_depth);
    if (depth > 0) {
        write_u16(rdram, game::menu::history_depth, static_cast<u16>(depth - 1));
    }
    set_reg(ctx, v0, read_u16(rdram, game::menu::screen_id));
}
