// Panel 23, the shared entry screen: code targets and parameters, the list
// window rule, the set-up and opener, the input step, the value steps and the
// commit, over synthetic S7 tables and a keyboard in the picker grid.
#include "../title_world.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/pair_record.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/menu/season.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/save/options_block.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <string>

namespace menu_test {
namespace {

namespace entry = game::menu_entry;
namespace item = game::menu_item;
namespace title = game::title_record;
namespace pad = game::menu_logic;

constexpr u32 entry_items_at = 0x80D80000;
constexpr u32 entry_descriptions_at = 0x80D84000;
constexpr u32 after_buffer = entry::buffer + entry::buffer_size; // must never be written
constexpr u8 fill0 = 0x81;
constexpr u8 fill1 = 0x40;

// The parameter entries of the fixture: code, max length, flags.
struct Param {
    // Only the low seven bits pick the table entry, so 0x5102 uses entry 2 and 0x5113 entry 0x13.
    u32 code;
    u8 max;
    u8 flags;
};
constexpr Param params[] = {
    {0x5102, 20, 0x08}, // free text with the follow-up
    {0x5103, 14, 0x00},
    {0x5113, 10, 0x00},             // holder name
    {0x5114, 12, entry::flag_date}, // holder date
    {0x510D, 11, entry::flag_date | entry::flag_preview_slot},
    {0x5110, 6, entry::flag_pair},
    {0x5115, 5, entry::flag_number},
    {0x5112, 24, entry::flag_preview_title},
    {0x5116, 60, 0xE0}, // a maximum beyond the buffers; preview hidden over bits 5 and 6
};

// Mode-button kinds: mode m button i = 0x0A00 + 16 m + i; mode 1 has no third.
u16 mode_button(u32 m, u32 i) {
    // 0 stands for a button that the mode doesn't have. Mode 2, button 3 gives 0x0A23, so a kind
    // read back from an item tells both its mode and its place.
    return (m == 1 && i == 2) ? 0 : static_cast<u16>(0x0A00 + 16 * m + i);
}

// Mode 3's step table, 5 rows of 3.
constexpr s16 steps[15] = {-100, -10, -1, 1, 10, 100, 500, -500, 999, -999, 7, -7, 250, -250, 3};

// The fixture lays out the nine panel items and the tables the entry screen reads, then drives it
// through open and press. Set the target text or packed value before open, which loads the working
// state from it; use put_buffer, at and writes to the step after open, or the set-up replaces
// them.
class EntryPanel : public ::testing::Test {
protected:
    TitleWorld w;

    EntryPanel() {
        w.put_u32(entry::items, entry_items_at);
        for (u32 j = 0; j < 9; j++) {
            const u32 it = entry_items_at + item::size * j;
            for (u32 b = 0; b < item::size; b++) {
                w.put_u8(it + b, 0);
            }
            const u32 d = entry_descriptions_at + 0x20 * j;
            w.put_u32(it + item::description, d);
            // Each item gets its own x, so a header position shows which description it was
            // derived from: item 6 has 58 and item 7 has 61.
            w.put_u16(d + entry::description_x, static_cast<u16>(40 + 3 * j));
        }
        // All 128 entries are cleared first, so a code that is not in params has maximum 0 and no
        // flags. An entry is two bytes, the maximum and then the flags.
        for (u32 n = 0; n < 128; n++) {
            w.put_u8(game::menu_data::fill_levels + 2 * n, 0);
            w.put_u8(game::menu_data::fill_levels + 2 * n + 1, 0);
        }
        for (const Param& p : params) {
            w.put_u8(game::menu_data::fill_levels + 2 * (p.code & 0x7F), p.max);
            w.put_u8(game::menu_data::fill_levels + 2 * (p.code & 0x7F) + 1, p.flags);
        }
        for (u32 m = 0; m < 4; m++) {
            for (u32 i = 0; i < 4; i++) {
                w.put_u16(entry::mode_buttons + 2 * (4 * m + i), mode_button(m, i));
            }
        }
        // February is 0 here, so the 28 and 29 days expected by the date tests can't come from
        // this table; they depend on the year.
        const u8 lengths[12] = {31, 0, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (u32 m = 0; m < 12; m++) {
            w.put_u8(entry::month_lengths + m, lengths[m]);
        }
        for (u32 i = 0; i < 15; i++) {
            // Negative steps are stored as their 16-bit pattern, -100 as 0xFF9C, and have to be
            // read back as signed values.
            w.put_u16(entry::value_steps + 2 * i, static_cast<u16>(steps[i]));
        }
        w.put_u8(entry::fill_pair, fill0);
        w.put_u8(entry::fill_pair + 1, fill1);
        // The keyboard: the picker grid already holds layout 0.
        w.put_u32(game::menu_texts::grid_key, 0);
        for (u32 r = 0; r < 6; r++) {
            for (u32 k = 0; k < 64; k++) {
                w.put_u8(game::menu_texts::grid + 64 * r + k, key_byte(r, k));
            }
        }
        w.put_u8(after_buffer, 0xEE);
        // No sound is requested while this holds all ones, so sound() gives -1 until a step asks
        // for one.
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
    }

    // The result stays within 0x21 to 0x7A, so a key is never the terminator or fill0.
    // Neighbouring rows differ by 7, which exposes a read from the wrong row as well as from the
    // wrong column.
    static u8 key_byte(u32 r, u32 k) { return static_cast<u8>(0x21 + (7 * r + k) % 90); }

    u32 it(u32 j) const { return entry_items_at + item::size * j; }
    u16 kind(u32 j) const { return w.u16_at(it(j) + item::kind); }
    u16 flags(u32 j) const { return w.u16_at(it(j) + item::flags); }
    bool hidden(u32 j) const { return (flags(j) & item::flag_hide) != 0; }
    bool disabled(u32 j) const { return (flags(j) & entry::disabled) != 0; }
    s32 word(u32 a) const { return static_cast<s32>(w.u32_at(a)); }
    s32 sound() const { return word(game::menu::sound_request); }
    u16 cursor() const { return w.u16_at(entry::cursor); }
    std::string text(u32 a) const { return w.string_at(a); }

    void target_text(const std::string& s) {
        // The 40 bytes are cleared before the new text goes in, so the tail of a longer earlier
        // text can't remain behind a short one.
        for (u32 i = 0; i < 40; i++) {
            w.put_u8(game::menu_titles::text_buffer + i, 0);
        }
        w.put_string(game::menu_titles::text_buffer, s);
    }
    // The text must be shorter than buffer_size: the zeros written first then end it, and a longer
    // one would run into the guard byte after the buffer.
    void put_buffer(const std::string& s) {
        for (u32 i = 0; i < entry::buffer_size; i++) {
            w.put_u8(entry::buffer + i, 0);
        }
        for (u32 i = 0; i < s.size(); i++) {
            w.put_u8(entry::buffer + i, static_cast<u8>(s[i]));
        }
    }
    // The result is the panel to show next: 23 when the entry screen opens, or another number when
    // the code leads elsewhere.
    u32 open(u32 code) { return w.call(func_80159764, {code}); }
    // Rows 0 to 5 are grid rows and row 6 is the command row, where column 0 is OK and column 8 is
    // cancel.
    void at(s32 column, s32 row) {
        w.put_u32(entry::column, static_cast<u32>(column));
        w.put_u32(entry::row, static_cast<u32>(row));
    }
    // Directions are passed as held and act through the repeat word; the buttons are passed as
    // fresh. The sound request is reset each time, so sound() afterwards belongs to this step
    // alone.
    u32 press(u16 held, u16 fresh = 0) {
        w.put_u16(game::menu_commands::buttons_repeated, held);
        w.put_u16(game::message_box::buttons_pressed, fresh);
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
        return w.call(func_8015733C);
    }
    // For the year grid this parameter of item 8 is the number of rows scrolled off the top.
    void set_grid_value(u16 v) { w.put_u16(it(8) + item::parameter, v); }
    u16 grid_value() const { return w.u16_at(it(8) + item::parameter); }
};

TEST_F(EntryPanel, Targets) {
    w.put_u32(title::current, 3);
    w.put_u8(game::menu_season::slot, 2);
    // The byte is read as signed, so 0xFF selects the record before the first: the target for
    // 0x5111 becomes the base minus one record of 56 bytes.
    w.put_u8(game::preset_setup_record::current, 0xFF); // -1
    w.put_u32(entry::row_index, 2);
    w.put_u32(game::menu::selection_list, 0x80123400);
    w.put_u16(entry::panel3_cursor, 2);
    w.put_u32(game::options_block::default_names + 8, 0x80135000);
    // A target of 0 means that the code has no text or value to edit. The others show the record
    // strides: slot 2 adds 104, thus 52 each, row 2 adds 44, thus 22 each, and title 3 lies 3 *
    // 128 bytes past the first title name.
    const std::pair<u32, u32> cases[] = {
        {0x5101, 0},
        {0x5117, 0},
        {0x5104, 0},
        {0x5109, 0},
        {0x510E, 0},
        {0x0102, 0},
        {0x5102, 0x8011B550},
        {0x510D, 0x8011B550},
        {0x5110, 0x8011B550},
        {0x5113, 0x8011B550},
        {0x5103, 0x8011B572},
        {0x5114, 0x8011B572},
        {0x5112, 0x80099E8C},
        {0x510A, 0x80123422},
        {0x510B, 0x80135000},
        {0x510C, 0x8016EA78 + 104},
        {0x510F, 0x8016EA94 + 104},
        {0x5111, 0x800B1018 - 56},
        {0x5115, 0x8009DDE0},
        {0x5116, 0x8009DE0A + 44},
    };
    for (const auto& [code, target] : cases) {
        EXPECT_EQ(w.call(func_80155D34, {code}), target) << std::hex << code;
    }
    // A current record outside the area has no name to edit.
    for (u32 current : {0xFFFFFFFFu, 40u, 0x7FFFFFFFu}) {
        w.put_u32(title::current, current);
        EXPECT_EQ(w.call(func_80155D34, {0x5112}), 0u) << current;
    }
    // 39 is the last index accepted and 40 the first refused, and the negative value above is
    // refused too, so both ends of the range are checked.
    w.put_u32(title::current, 39);
    EXPECT_EQ(w.call(func_80155D34, {0x5112}), 0x80099D0Cu + 128 * 39);
}

TEST_F(EntryPanel, ParameterEntryByTheLowSevenBits) {
    EXPECT_EQ(w.call(func_80155E6C, {0x5102}), 20u);
    // 0x5182 differs from 0x5102 in bit 7, which the lookup masks off: both read entry 2.
    EXPECT_EQ(w.call(func_80155E6C, {0x5182}), 20u);
    EXPECT_EQ(w.call(func_80155E84, {0x5102}), 0x08u);
    EXPECT_EQ(w.call(func_80155E84, {0x5182}), 0x08u);
    EXPECT_EQ(w.call(func_80155E84, {0x5110}), u32{entry::flag_pair});
}

TEST_F(EntryPanel, ListWindow) {
    const u32 list = it(3);
    w.put_u16(list + item::target_y, 20);
    struct Case {
        u32 window, index;
        u16 first;
        u8 row;
    };
    // The list has 20 entries. From index 20 - 6 = 14 on, the window stays at the last full page,
    // so index 15 is row 1 of a window starting at 14. Below that the window starts at a multiple
    // of its size: index 5 gives 0 and index 6 gives 6.
    const Case cases[] = {{6, 14, 14, 0}, {6, 15, 14, 1}, {6, 19, 14, 5}, {6, 5, 0, 5}, {6, 6, 6, 0}, {8, 3, 0, 3}};
    for (const Case& c : cases) {
        w.call(func_801592F0, {list, c.window, c.index});
        EXPECT_EQ(w.u16_at(list + item::target_x), c.first) << c.index;
        EXPECT_EQ(w.u8_at(list + item::value), c.row) << c.index;
    }
}

TEST_F(EntryPanel, SetUpOfTextCodes) {
    target_text("");
    EXPECT_EQ(open(0x5113), 23u);
    EXPECT_EQ(word(entry::code), 0x5113);
    // With cancel hidden and OK disabled by the empty text, the command row can't take the cursor,
    // so it starts on the keyboard, item 8.
    EXPECT_EQ(cursor(), 8u);
    EXPECT_EQ(word(entry::column), 0);
    EXPECT_EQ(word(entry::row), 0);
    EXPECT_TRUE(hidden(4));
    EXPECT_TRUE(disabled(5));
    EXPECT_EQ(kind(8), 0x7C00u);
    EXPECT_EQ(kind(7), 0x7D13u);

    EXPECT_EQ(open(0x5102), 23u);
    // This code keeps its cancel item, so the empty text sends the cursor there, to row 6, and not
    // to the keyboard.
    EXPECT_EQ(cursor(), 4u);
    EXPECT_EQ(word(entry::row), 6);
    EXPECT_TRUE(disabled(5));
    EXPECT_FALSE(hidden(4));
    EXPECT_EQ(kind(5), 0x663u);

    target_text("AB");
    EXPECT_EQ(open(0x5102), 23u);
    EXPECT_EQ(cursor(), 5u);
    EXPECT_FALSE(disabled(5));
    EXPECT_EQ(text(entry::buffer), "AB");
    EXPECT_EQ(text(entry::original), "AB");
    // Both kinds carry the low seven bits of the code: 0x13 gave 0x7D13 for item 7, and the
    // preview adds bit 7, so 0x02 gives 0x7D82.
    EXPECT_EQ(kind(6), 0x7D82u);
    EXPECT_FALSE(hidden(6));
    EXPECT_EQ(w.u32_at(it(6) + entry::second_description), entry::preview_plain);
    // The mode buttons take their kinds, then all four are hidden.
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(kind(i), mode_button(0, i));
        EXPECT_TRUE(hidden(i));
    }
    // 14 is the last keyboard column, where a move to the right wraps, so a row has 15 keys.
    EXPECT_EQ(word(game::menu_pairing::first_position), 14);
    EXPECT_EQ(word(entry::rows), 6);
}

TEST_F(EntryPanel, SetUpOfDatesAndPreviews) {
    w.put_u32(entry::packed, 0);
    w.put_u8(game::menu_season::slot, 3);
    EXPECT_EQ(open(0x510D), 23u);
    // The year field counts from 1950, so a packed 0 gives 1950 with month 0 and day 0, which
    // stand for nothing chosen yet.
    EXPECT_EQ(word(entry::year), 1950);
    EXPECT_EQ(word(entry::month), 0);
    EXPECT_EQ(word(entry::day), 0);
    EXPECT_EQ(w.u16_at(entry::mode), 1u);
    EXPECT_EQ(cursor(), 5u);
    EXPECT_EQ(word(entry::row), 6);
    EXPECT_EQ(kind(8), 0x7C44u);
    EXPECT_EQ(kind(6), 0x6803u);
    // The slot preview shifts the header 8 to the left of item 6's own x, 58 - 8 = 50. The title
    // preview below shifts that of item 7 to the right instead, 61 + 8 = 69.
    EXPECT_FLOAT_EQ(w.f32_at(it(6) + entry::header_x), 40.0f + 18 - 8);

    // 0x645D is (50 << 9) + (2 << 5) + 29: year 1950 + 50, month 2, day 29.
    w.put_u32(entry::packed, 0x645D);
    w.put_u32(title::current, 5);
    open(0x5112 - 0); // title preview
    EXPECT_EQ(kind(6), 0x78C5u);
    EXPECT_FLOAT_EQ(w.f32_at(it(7) + entry::header_x), 40.0f + 21 + 8);
    open(0x5114);
    EXPECT_EQ(word(entry::year), 2000);
    EXPECT_EQ(word(entry::month), 2);
    EXPECT_EQ(word(entry::day), 29);

    // Flag bit 7 hides the preview whatever bits 5 and 6 say.
    w.put_u32(entry::row_index, 0);
    open(0x5116);
    EXPECT_TRUE(hidden(6));

    w.put_u32(entry::packed, 29);
    open(0x5110);
    // In pair mode the year and month words hold the two parts of the number. 29 unpacks to 3 and
    // 50, the same values that TwoPartNumber packs into 29.
    EXPECT_EQ(word(entry::year), 3);
    EXPECT_EQ(word(entry::month), 50);
    EXPECT_EQ(kind(8), 0x7C48u);
}

TEST_F(EntryPanel, OpenerWithoutTargetDropsTheHistoryEntry) {
    w.put_u16(game::menu::screen_id, 17);
    w.put_u16(game::menu::history_depth, 2);
    // The opener answers with the current screen, so the menu stays where it is, and takes one
    // entry off the history depth. At depth 0 it must not count below zero, as the second call
    // checks.
    EXPECT_EQ(open(0x5104), 17u);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 1u);
    w.put_u16(game::menu::history_depth, 0);
    EXPECT_EQ(open(0x5109), 17u);
    EXPECT_EQ(w.u16_at(game::menu::history_depth), 0u);
}

TEST_F(EntryPanel, CopiesStayInsideTheBuffers) {
    // No terminator within the buffer's 29 bytes.
    target_text(std::string(36, 'Q'));
    w.put_u32(entry::row_index, 0);
    w.put_string(game::pair_record::table, std::string(36, 'Q'));
    open(0x5116);
    // The buffer has 29 bytes, so at most 28 characters are copied and the last byte stays free
    // for the terminator.
    EXPECT_EQ(text(entry::buffer), std::string(28, 'Q'));
    EXPECT_EQ(text(entry::original), std::string(28, 'Q'));
    EXPECT_EQ(w.u8_at(after_buffer), 0xEE);
    // A table maximum of 60: inserting, appending and committing never pass the buffer.
    at(3, 0);
    // Position 27 is the last one that may hold a character. A step on to 28 would let the next
    // key overwrite the terminator.
    w.put_u32(entry::step, 27);
    press(0, game::pad_c_up);
    press(0, game::pad_a);
    press(0, game::pad_a);
    EXPECT_LE(word(entry::step), 27);
    EXPECT_EQ(w.u8_at(after_buffer), 0xEE);
    EXPECT_EQ(w.u8_at(entry::buffer + 28), 0u);
    // The marker sits just past the 29 bytes a commit may write. Byte 28 must come back as the
    // terminator and byte 29 unchanged.
    w.put_u8(game::pair_record::table + 29, 0xDD);
    w.call(func_80156CC4, {23});
    EXPECT_EQ(w.u8_at(game::pair_record::table + 28), 0u);
    EXPECT_EQ(w.u8_at(game::pair_record::table + 29), 0xDD);
}

TEST_F(EntryPanel, KeyboardMoves) {
    target_text("AB");
    open(0x5102);
    // The columns wrap within the row: right from 14 gives 0, and left from there gives 14 again.
    at(14, 2);
    press(game::pad_right);
    EXPECT_EQ(word(entry::column), 0);
    EXPECT_EQ(word(entry::row), 2);
    EXPECT_EQ(sound(), 0x409);
    press(game::pad_left);
    EXPECT_EQ(word(entry::column), 14);
    // Leaving the grid at the top or at the bottom leads to the same command row, 6, as long as
    // one of its items can take the cursor.
    at(4, 0);
    press(game::pad_up);
    EXPECT_EQ(word(entry::row), 6);
    at(4, 5);
    press(game::pad_down);
    EXPECT_EQ(word(entry::row), 6);
    // From the command row Up goes into the last grid row.
    at(2, 6);
    press(game::pad_up);
    EXPECT_EQ(word(entry::row), 5);
    EXPECT_EQ(cursor(), 8u);
}

TEST_F(EntryPanel, NoCommandRowWraps) {
    target_text("AB");
    open(0x5102);
    // These flags leave neither cancel nor OK able to take the cursor. Start, which would
    // otherwise go to the command row, then does nothing, and Up and Down wrap between rows 0 and
    // 5.
    w.put_u16(it(4) + item::flags, 0x0001);
    w.put_u16(it(5) + item::flags, 0x0008);
    at(3, 0);
    press(0, game::pad_start);
    EXPECT_EQ(word(entry::row), 0);
    EXPECT_EQ(cursor(), 8u);
    press(game::pad_up);
    EXPECT_EQ(word(entry::row), 5);
    press(game::pad_down);
    EXPECT_EQ(word(entry::row), 0);
    EXPECT_EQ(grid_value(), 0u);
}

TEST_F(EntryPanel, TextEditing) {
    target_text("ABC");
    open(0x5102);
    at(2, 1);
    // The step word is the position in the text. 3 is the terminator of a three-character text, so
    // the delete has to look one place back.
    w.put_u32(entry::step, 3);
    // B on the terminator deletes the character before it.
    press(0, game::pad_b);
    EXPECT_EQ(text(entry::buffer), "AB");
    EXPECT_EQ(word(entry::step), 2);
    EXPECT_EQ(sound(), 0x403);
    // B on a character deletes it.
    w.put_u32(entry::step, 0);
    // At position 0 the character under the cursor goes, the rest closes up from the right, and
    // the step stays.
    press(0, game::pad_b);
    EXPECT_EQ(text(entry::buffer), "B");
    // Append the key under the cursor: column 7 is past the first gap.
    at(7, 1);
    w.put_u32(entry::step, 1);
    press(0, game::pad_a);
    // The column is not the byte offset: gaps in the key row take two bytes each, so column 7
    // reads byte 9 and column 12, past a second gap, reads byte 16.
    EXPECT_EQ(w.u8_at(entry::buffer + 1), key_byte(1, 7 + 2));
    EXPECT_EQ(word(entry::step), 2);
    EXPECT_EQ(sound(), 0x408);
    at(12, 0);
    EXPECT_EQ(w.u8_at(w.call(func_801564A0)), key_byte(0, 12 + 4));

    put_buffer("");
    w.put_u32(entry::step, 0);
    // Deleting from an empty text must leave the step at 0 instead of taking it to -1; the sound
    // is the same as for a real deletion.
    press(0, game::pad_b);
    EXPECT_EQ(text(entry::buffer), "");
    EXPECT_EQ(sound(), 0x403);
    EXPECT_EQ(word(entry::step), 0);
    // An empty buffer disables OK and moves a cursor on OK to cancel.
    EXPECT_TRUE(disabled(5));
}

TEST_F(EntryPanel, SpaceIntoAFullBuffer) {
    target_text("ABCDEFGHIJ");
    open(0x5113); // max 10
    at(0, 0);
    w.put_u32(entry::step, 1);
    // C-up inserts a space at the cursor and shifts the rest to the right. The text already has
    // its maximum of 10 characters, so the J falls off the end.
    press(0, game::pad_c_up);
    EXPECT_EQ(text(entry::buffer), "A BCDEFGHI");
    EXPECT_EQ(sound(), 0x408);
    // Appending at the last position overwrites it and stays there.
    w.put_u32(entry::step, 9);
    press(0, game::pad_a);
    EXPECT_EQ(w.u8_at(entry::buffer + 9), key_byte(0, 0));
    EXPECT_EQ(word(entry::step), 9);
}

TEST_F(EntryPanel, NumberStaysInRange) {
    // For this code the packed word holds the plain number, with no fields in it.
    w.put_u32(entry::packed, 995);
    open(0x5115);
    EXPECT_EQ(w.u16_at(entry::mode), 3u);
    EXPECT_EQ(word(entry::rows), 5);
    struct Case {
        s32 column, row, before, after;
    };
    // The key picks step 3 * row + column, and the sum is held to 1 through 1000. Column 2, row 1
    // is step 5, +100: 995 + 100 stops at 1000. Column 0, row 3 is step 9, -999: 998 - 999 = -1
    // becomes 1.
    const Case cases[] = {{2, 1, 995, 1000}, {0, 0, 50, 1}, {2, 2, 2, 1000}, {0, 3, 998, 1}, {1, 0, 500, 490}};
    for (const Case& c : cases) {
        w.put_u32(entry::packed, static_cast<u32>(c.before));
        at(c.column, c.row);
        press(0, game::pad_a);
        EXPECT_EQ(word(entry::packed), c.after) << c.before;
        EXPECT_EQ(sound(), 0x408);
    }
}

TEST_F(EntryPanel, DateValues) {
    w.put_u32(entry::packed, (50 << 9) | (2 << 5) | 1);
    open(0x5114);
    // Day step of February 2000: day 29 packs as 0x645D.
    w.put_u32(entry::step, 1);
    at(0, 0);
    w.call(func_80156500);
    EXPECT_EQ(w.u16_at(it(8) + entry::day_count), 29u);
    EXPECT_EQ(kind(8), 0x7C45u);
    EXPECT_EQ(word(entry::rows), 5);
    // Days run seven to a row from 1, so row 4, column 0 is 4 * 7 + 1 = 29, and the next column is
    // 30.
    at(0, 4); // day 29
    w.call(func_801567D0);
    EXPECT_EQ(word(entry::packed), 0x645D);
    EXPECT_EQ(word(entry::step), 2);
    EXPECT_EQ(kind(8), 0x7C40u);

    // February 2001 has 28 days; a day past the end does nothing.
    w.put_u32(entry::year, 2001);
    w.put_u32(entry::month, 2);
    w.put_u32(entry::day, 3);
    w.put_u32(entry::step, 1);
    at(0, 0);
    w.call(func_80156500);
    EXPECT_EQ(w.u16_at(it(8) + entry::day_count), 28u);
    // The year, month and day words were written directly, so the packed word still holds the old
    // date. Comparing it before and after proves that a refused key doesn't pack at all.
    const u32 before = w.u32_at(entry::packed);
    at(1, 4); // day 30
    w.call(func_801567D0);
    EXPECT_EQ(w.u32_at(entry::packed), before);
    EXPECT_EQ(word(entry::day), 3);
    EXPECT_EQ(word(entry::step), 1);

    // Day 31 becomes 30 when April is taken.
    w.put_u32(entry::day, 31);
    w.put_u32(entry::step, 0);
    at(3, 0);
    w.call(func_801567D0);
    EXPECT_EQ(word(entry::month), 4);
    EXPECT_EQ(word(entry::day), 30);
    // The day is cut to the new month's length before packing, so the word holds 30 and not 31:
    // (51 << 9) + (4 << 5) + 30 = 0x669E.
    EXPECT_EQ(word(entry::packed), ((51 << 9) + (4 << 5) + 30) & 0xFFFF);

    // Year keys with the grid scrolled by s rows.
    w.put_u32(entry::step, 2);
    w.call(func_80156500);
    // The hundred years from 1950 to 2049 stand five to a row, which makes 20 rows. No more than
    // six are in view, so the scroll value has to be added to the cursor row.
    EXPECT_EQ(word(entry::rows), 20);
    set_grid_value(3);
    at(4, 2);
    w.call(func_801567D0);
    EXPECT_EQ(word(entry::year), 1950 + 5 * (2 + 3) + 4);
    // The year is the last part of a date, so picking it sends the cursor to OK on the command
    // row.
    EXPECT_EQ(word(entry::row), 6);
    EXPECT_EQ(word(entry::column), 0);
}

TEST_F(EntryPanel, YearLayoutScrollsToTheYear) {
    w.put_u32(entry::packed, (99 << 9) | (1 << 5) | 1); // 2049
    open(0x5114);
    w.put_u32(entry::step, 2);
    at(0, 0);
    w.call(func_80156500);
    // 2049 is year 99, in row 19, column 4. The scroll ends at 20 - 6 = 14 rows, which leaves the
    // cursor on row 19 - 14 = 5.
    EXPECT_EQ(grid_value(), 14u);
    EXPECT_EQ(word(entry::row), 5);
    EXPECT_EQ(word(entry::column), 4);
}

TEST_F(EntryPanel, TwoPartNumber) {
    w.put_u32(entry::packed, 0);
    open(0x5110);
    at(3, 0);
    press(0, game::pad_a);
    EXPECT_EQ(word(entry::year), 3);
    EXPECT_EQ(word(entry::step), 1);
    // Taking the first part packs nothing final yet: the step moves to 1 and the cursor jumps to
    // the last grid row, where the second part is chosen.
    EXPECT_EQ(word(entry::row), 5);
    at(5, 5);
    press(0, game::pad_a);
    EXPECT_EQ(word(entry::month), 50);
    EXPECT_EQ(word(entry::packed), 29);
    EXPECT_EQ(word(entry::row), 6);
    // L toggles back to the first part at its key.
    at(0, 5);
    press(0, game::pad_l);
    EXPECT_EQ(word(entry::step), 0);
    EXPECT_EQ(word(entry::row), 0);
    EXPECT_EQ(word(entry::column), 3);
}

TEST_F(EntryPanel, FillPairsOnlyCommit) {
    // Two whole fill pairs make a text that is not empty byte for byte but has no character left
    // once the pairs are dropped.
    const std::string fills = {static_cast<char>(fill0), static_cast<char>(fill1), static_cast<char>(fill0),
                               static_cast<char>(fill1)};
    target_text("XY");
    open(0x5102);
    put_buffer(fills);
    neighbours().calls.clear();
    // For this code an effectively empty text is refused: the panel stays, the target keeps its
    // old text and the follow-up doesn't run.
    EXPECT_EQ(w.call(func_80156CC4, {23}), 23u);
    EXPECT_EQ(sound(), 0x403);
    EXPECT_EQ(text(game::menu_titles::text_buffer), "XY");
    EXPECT_TRUE(calls_of("func_8014A448").empty());

    // The holder name commits empty and chains into the holder date.
    w.put_u16(w.image() + 0x5188, 0x645D);
    w.put_u32(title::next_entry, 1);
    target_text("ZZ");
    open(0x5113);
    put_buffer(fills);
    EXPECT_EQ(w.call(func_80156CC4, {23}), 23u);
    EXPECT_EQ(text(game::menu_titles::text_buffer), "");
    EXPECT_EQ(word(entry::code), 0x5114);
    EXPECT_EQ(word(entry::packed), 0x645D);
    EXPECT_EQ(word(entry::year), 2000);
    EXPECT_EQ(w.u16_at(entry::mode), 1u);
}

TEST_F(EntryPanel, CommitOfATextRunsTheFollowUpOnce) {
    target_text("AB");
    open(0x5102);
    // Characters are byte pairs: a trailing fill pair is dropped.
    put_buffer(std::string("CD") + static_cast<char>(fill0) + static_cast<char>(fill1));
    neighbours().calls.clear();
    // One forced value makes the wrapper return 0 for the next call without running the routine;
    // the call is still recorded with its arguments.
    forced("func_8014A448") = {0}; // the footer check needs the slot screen: recorded only
    EXPECT_EQ(w.call(func_80156CC4, {23}), 512u);
    EXPECT_EQ(text(game::menu_titles::text_buffer), "CD");
    EXPECT_EQ(word(game::character_edit::commit_flag), 1);
    ASSERT_EQ(calls_of("func_8014A448").size(), 1u);
    EXPECT_EQ(calls_of("func_8014A448")[0].args[0], 0x5102u);
    EXPECT_EQ(sound(), 0x42A);
    // No follow-up for a code without bit 3.
    open(0x5103);
    put_buffer("Q");
    neighbours().calls.clear();
    // The forced value above was used up, so a call to the follow-up here would run for real; the
    // empty record shows that it isn't made.
    EXPECT_EQ(w.call(func_80156CC4, {23}), 512u);
    EXPECT_TRUE(calls_of("func_8014A448").empty());
    EXPECT_EQ(text(game::character_edit::second_text_buffer), "Q");
}

// A committed holder name is compared with the entry before the next one of
// the current record: the same name raises the repeat count, another clears it.
TEST_F(EntryPanel, TheHolderNameIsComparedWithTheEntryBeforeTheNext) {
    w.put_title(2, {"T", 3});
    w.put_holder(2, 2, "AB", 4);
    w.put_holder(2, 3, "CD", 7);
    w.put_s32(title::current, 2);
    const struct {
        s32 next;
        u8 repeat;
    } cases[] = {{3, 5}, {4, 0}};
    // With next entry 3 the name is compared with holder 2, \"AB\" with count 4, and the count
    // becomes 5. With next entry 4 it is compared with holder 3, \"CD\", and becomes 0.
    for (const auto& c : cases) {
        w.put_s32(title::next_entry, c.next);
        // 0x55 is neither expected result, so a commit that leaves the count alone can't pass.
        w.put_u8(title::scratch + game::title_record::holder::repeat, 0x55);
        open(0x5113);
        put_buffer("AB");
        w.call(func_80156CC4, {23});
        EXPECT_EQ(text(title::scratch + game::title_record::holder::name), "AB") << c.next;
        EXPECT_EQ(w.u8_at(title::scratch + game::title_record::holder::repeat), c.repeat) << c.next;
    }
}

TEST_F(EntryPanel, HolderDateStoresTheEntryAndReturnsToTheList) {
    w.put_u32(title::current, 2);
    w.put_u32(entry::packed, 0x645D);
    open(0x5114);
    forced("func_80153BE4") = {10};
    neighbours().calls.clear();
    // The commit returns what the list routine gives back, here the forced 10. The storing routine
    // isn't forced, so it is recorded and also really runs.
    EXPECT_EQ(w.call(func_80156CC4, {23}), 10u);
    EXPECT_EQ(calls_of("func_8015466C").size(), 1u);
    ASSERT_EQ(calls_of("func_80153BE4").size(), 1u);
    EXPECT_EQ(calls_of("func_80153BE4")[0].args[0], 0x82u);
    EXPECT_EQ(w.value(10, 10), 0x800u);
    EXPECT_TRUE((w.flags(10, 9) & 1) != 0);
}

TEST_F(EntryPanel, CommandRow) {
    target_text("AB");
    open(0x5102);
    at(0, 6);
    // Between the two commands a move to the right goes straight from column 0 to column 8; the
    // columns between them are no stops.
    press(game::pad_right);
    EXPECT_EQ(word(entry::column), 8);
    EXPECT_EQ(sound(), 0x401);
    // Cancel with A leaves.
    EXPECT_EQ(press(0, game::pad_a), 512u);
    EXPECT_EQ(sound(), 0x403);
    // OK with A commits.
    forced("func_8014A448") = {0};
    at(0, 6);
    EXPECT_EQ(press(0, game::pad_a), 512u);
    EXPECT_EQ(sound(), 0x42A);
    // Cancel on the row texts steps back one text while there is one.
    w.put_u32(entry::row_index, 2);
    w.put_string(game::pair_record::table + 22, "R1");
    open(0x5116);
    at(8, 6);
    // The row texts are 22 bytes apart, so going back from row 2 loads the one at offset 22, and
    // the panel stays open. The other codes leave with 512 when cancelled in this test.
    EXPECT_EQ(press(0, game::pad_b), 23u);
    EXPECT_EQ(word(entry::row_index), 1);
    EXPECT_EQ(text(entry::buffer), "R1");
}

TEST_F(EntryPanel, TitleNameCommitOpensTheChoiceList) {
    w.put_u32(title::current, 4);
    w.put_title(4, {"OLD"});
    open(0x5112);
    put_buffer("NEWER");
    // The name goes straight into record 4, and the result is panel 12 with its choice cursor
    // reset to 0, so the list starts at its top whatever was chosen before.
    EXPECT_EQ(w.call(func_80156CC4, {23}), 12u);
    EXPECT_EQ(w.string_at(title::at(4) + title::name), "NEWER");
    EXPECT_EQ(w.u8_at(title::at(4) + title::choice), 10u);
    EXPECT_EQ(w.u16_at(game::menu_titles::choice_cursor), 0u);
}

TEST_F(EntryPanel, CancelOfTheHolderDateGoesBackToTheName) {
    w.put_u32(entry::packed, 0x645D);
    open(0x5114);
    w.put_string(entry::scratch_name, "NAMEDNAME");
    w.put_u8(game::menu_records::extra_flag, 7);
    // The name entry reopened by the cancel loads this empty text. OK is then disabled, which is
    // why the cursor is expected on the keyboard, item 8.
    target_text("");
    at(8, 6);
    neighbours().calls.clear();
    EXPECT_EQ(press(0, game::pad_b), 23u);
    EXPECT_EQ(calls_of("func_800F1D08").size(), 1u);
    // All 11 bytes have to be zero, not just the first, so no part of the discarded nine-character
    // name stays behind.
    EXPECT_EQ(w.bytes_at(entry::scratch_name, 11), std::vector<u8>(11, 0));
    EXPECT_EQ(w.u8_at(game::menu_records::extra_flag), 0u);
    EXPECT_EQ(word(entry::code), 0x5113);
    EXPECT_EQ(cursor(), 8u);
}

TEST_F(EntryPanel, CursorItemChangeStartsItsMove) {
    target_text("AB");
    open(0x5102);
    at(3, 2);
    w.put_u16(entry::cursor, 8);
    w.put_u16(it(5) + item::flags, 0x0060);
    w.put_u8(it(5) + item::velocity, 5);
    // Start leads from the keyboard to OK, item 5, and that item then starts its own move: the
    // motion is set to 8 and the velocity returns to 0.
    press(0, game::pad_start);
    EXPECT_EQ(cursor(), 5u);
    EXPECT_EQ(word(entry::row), 6);
    EXPECT_EQ(sound(), 0x401);
    EXPECT_EQ(w.u16_at(it(5) + item::motion), 8u);
    EXPECT_EQ(w.u8_at(it(5) + item::velocity), 0u);
    // Bits 5 and 6 from the earlier state are cleared and bits 4 and 7 set, turning 0x60 into
    // 0x90.
    EXPECT_EQ(flags(5), 0x0090u);
}

TEST_F(EntryPanel, BackToTheProfilePanel) {
    const u32 items25 = 0x80DA0000;
    w.put_u32(game::menu_panel::at(25) + game::menu_panel::items, items25);
    for (u32 b = 0; b < item::size * 8; b++) {
        w.put_u8(items25 + b, 0);
    }
    for (u32 j = 0; j < 8; j++) {
        w.put_u32(items25 + item::size * j + item::description, 0x80DA8000 + 0x20 * j);
    }
    struct Case {
        s16 value, count;
        u8 top;
    };
    // The window is 8 rows. 30 of 34 lies past 34 - 8 = 26, so the top is the last full page, 26;
    // 12 of 40 starts at the multiple of 8 below it; 5 of 40 starts at 0.
    const Case cases[] = {{30, 34, 26}, {12, 40, 8}, {5, 40, 0}};
    for (const Case& c : cases) {
        const u32 list = items25 + item::size * 4;
        w.put_u16(entry::profile_cursor, 4);
        w.put_u16(list + item::target_x, static_cast<u16>(c.value));
        w.put_u16(list + item::target_y, static_cast<u16>(c.count));
        // 25 is passed in place of an entry code, and the opener returns to that panel. The list's
        // value is also saved to the slot words, and the item's value and shown bytes both get the
        // new top.
        EXPECT_EQ(open(25), 25u);
        EXPECT_EQ(w.u16_at(game::menu_slot_column::slot_words), static_cast<u16>(c.value));
        EXPECT_EQ(w.u8_at(list + item::value), c.top) << c.value;
        EXPECT_EQ(w.u8_at(list + item::shown), c.top) << c.value;
    }
}

} // namespace
} // namespace menu_test

// Overlay A's and the title screens' routines the commit calls: recorded, then run.
#define ENTRY_RECORDING_WRAP(mangled, fn)                                    \
    extern "C" void __real_##mangled(guest::u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(guest::u8* rdram, guest_context* ctx) { \
        menu_test::record_call(#fn, rdram, ctx);                             \
        std::vector<menu_test::u32>& f = menu_test::forced(#fn);             \
        if (!f.empty()) {                                                    \
            guest::set_reg(ctx, guest::v0, f.front());                       \
            f.erase(f.begin());                                              \
            return;                                                          \
        }                                                                    \
        __real_##mangled(rdram, ctx);                                        \
    }
// The first argument has to be the exact mangled symbol, since the linker's wrap option pairs the
// __wrap_ and __real_ names by it. Each wrapped symbol must also be named to the linker. Forced
// values are used front first, one per call, and once they run out the real routine is called.
ENTRY_RECORDING_WRAP(_Z13func_8014A448PhP13guest_context, func_8014A448)
ENTRY_RECORDING_WRAP(_Z13func_8015466CPhP13guest_context, func_8015466C)
ENTRY_RECORDING_WRAP(_Z13func_80153BE4PhP13guest_context, func_80153BE4)
