// Screen 10: the list items, its set-up, the actions on records and holder
// entries, the delete, and the leave with and without a stored entry.
#include "../title_world.hpp"

#include "game/functions.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace holder = game::title_record::holder;
namespace item = game::menu_item;

constexpr u32 saved_titles = 0x5200; // the packed records 0..7 in the save image
// First byte past the name buffer; a pattern written here shows whether a long name spills over.
constexpr u32 text_after = titles::text_buffer + titles::text_buffer_size;
constexpr u32 long_text_at = 0x80D70000;

// Each test gets a fresh world in mode 2 with no current record and no pak, as the TitleWorld
// constructor leaves it.
class TitleList : public ::testing::Test {
protected:
    TitleWorld w;

    // Runs the screen's action step with action number s and returns its answer, often the number
    // of the screen to show next.
    u32 act(u32 s) { return w.call(func_80153D94, {s}); }
    u16 depth() const { return w.u16_at(game::menu::history_depth); }
    // Kinds of the eight list items in order; 0x7800 + n stands for record n, 0x78FF for the new
    // record item and 0xFFFF for an empty item.
    std::vector<u16> kinds() const {
        std::vector<u16> k;
        for (u32 j = 0; j < 8; j++) {
            k.push_back(w.kind(10, j));
        }
        return k;
    }
    // The packed name of save record k.
    std::string saved_name(u32 k) const { return w.string_at(w.image() + saved_titles + 112 * k); }
};

// Records in use are packed to the front without gaps, so 1, 4 and 6 land on items 0, 1 and 2. The
// new record item follows them only if one of the eight items is left, so a full list has none.
TEST_F(TitleList, ItemsListRecordsInUseThenANewRecordItem) {
    struct Case {
        std::vector<u32> used;
        std::vector<u16> kinds;
    };
    const Case cases[] = {
        {{}, {0x78FF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {{1, 4, 6}, {0x7801, 0x7804, 0x7806, 0x78FF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {{0, 1, 2, 3, 4, 5, 6}, {0x7800, 0x7801, 0x7802, 0x7803, 0x7804, 0x7805, 0x7806, 0x78FF}},
        {{0, 1, 2, 3, 4, 5, 6, 7}, {0x7800, 0x7801, 0x7802, 0x7803, 0x7804, 0x7805, 0x7806, 0x7807}},
    };
    for (const Case& c : cases) {
        // Records of the previous case would otherwise still be listed.
        w.fill_bytes(title::area, 0, title::area_size);
        for (u32 j = 0; j < 8; j++) {
            // All eight low flag bits are set beforehand: a listed item must lose the lower four
            // and keep 0x00F0, while an empty one must be left alone.
            w.put_u16(w.it(10, j) + item::flags, 0x00FF);
            w.put_u16(w.it(10, j) + item::parameter, 0x55);
        }
        for (u32 n : c.used) {
            w.put_title(n, {"R" + std::to_string(n)});
        }
        w.call(func_80153AB8);
        EXPECT_EQ(kinds(), c.kinds) << c.used.size();
        for (u32 j = 0; j < 8; j++) {
            if (c.kinds[j] == 0xFFFF) {
                EXPECT_EQ(w.flags(10, j), 0x00FF) << j;
            } else if (c.kinds[j] == 0x78FF) {
                EXPECT_EQ(w.flags(10, j), 0x00F0) << j;
                EXPECT_EQ(w.value(10, j), 0) << j;
            } else {
                EXPECT_EQ(w.flags(10, j), 0x00F0) << j;
                EXPECT_EQ(w.value(10, j), 0) << j;
            }
        }
    }
}

// Flag bit 2 is the lock mark. Record 2 gets it for its use status of 1, record 3 because its mode
// flag of 1 does not fit mode 2, which lacks bit 0x20. Bits 0, 1 and 3 stay clear on a locked
// item.
TEST_F(TitleList, ALockedRecordIsMarkedButStaysSelectable) {
    w.put_title(0, {"FREE"});
    w.put_title(2, {"CURRENT", 0, 0, 0, 1});
    w.put_title(3, {"OTHERMODE", 0, 1});
    w.put_u16(w.it(10, 0) + item::flags, 0x0004);
    w.call(func_80153AB8);
    EXPECT_EQ(w.flags(10, 0), 0x0000) << "a stale mark is cleared";
    EXPECT_EQ(w.flags(10, 1), 0x0004);
    EXPECT_EQ(w.flags(10, 2), 0x0004);
    EXPECT_EQ(w.flags(10, 1) & 0x000B, 0);
}

// The argument is a record number, with bit 0x80 added to keep the records in memory. Without that
// bit the area is cleared and filled again from the save, so unsaved edits are lost.
TEST_F(TitleList, SetUpReloadsUnlessToldToKeepAndPlacesTheCursor) {
    // The save holds record 3 as "SAVED"; memory holds an edited copy.
    w.put_title(3, {"SAVED"});
    // Packs the records into the save image, which makes SAVED the text a reload brings back.
    w.call(func_800F1D38);
    w.put_title(3, {"EDITED"});
    w.put_title(5, {"ONLY IN MEMORY"});
    // Drops the calls made while preparing, so the counts below belong to the set-up alone.
    neighbours().calls.clear();

    EXPECT_EQ(w.call(func_80153BE4, {3 | 0x80}), 10u);
    EXPECT_TRUE(calls_of("func_800F1D08").empty());
    EXPECT_EQ(w.string_at(title::at(3) + title::name), "EDITED");
    EXPECT_EQ(w.kind(10, 0), 0x7803);
    // The cursor takes the row of the record, not its number: record 3 is the first one listed,
    // hence row 0.
    EXPECT_EQ(w.u16_at(titles::list_cursor), 0u);
    EXPECT_EQ(w.kind(10, 8), 0x061E);
    EXPECT_EQ(w.kind(10, 9), 0x0620);
    EXPECT_EQ(w.flags(10, 10) & 1, 1);
    // The list items stand at their description's home position; item 1 of panel 10, for example,
    // is at x = 20, y = 47.
    for (u32 j = 0; j < 8; j++) {
        EXPECT_EQ(w.f32_at(w.it(10, j) + item::x), static_cast<float>(home_x(10, j)));
        EXPECT_EQ(w.f32_at(w.it(10, j) + item::y), static_cast<float>(home_y(10, j)));
    }
    EXPECT_EQ(w.call(func_80153BE4, {5 | 0x80}), 10u);
    // Record 5 is still in memory and is the second one listed, so it is on row 1.
    EXPECT_EQ(w.u16_at(titles::list_cursor), 1u);

    EXPECT_EQ(w.call(func_80153BE4, {3}), 10u);
    EXPECT_EQ(calls_of("func_800F1D08").size(), 1u);
    EXPECT_EQ(w.string_at(title::at(3) + title::name), "SAVED");
    EXPECT_EQ(w.u8_at(title::at(5) + title::name), 0) << "the area is cleared before the reload";
    EXPECT_EQ(w.u16_at(titles::list_cursor), 0u);

    // Fresh, or a record that is not listed: the cursor on item 8.
    EXPECT_EQ(w.call(func_80153BE4, {0xFFFFFFFFu}), 10u);
    EXPECT_EQ(w.u16_at(titles::list_cursor), 8u);
    EXPECT_EQ(w.call(func_80153BE4, {6 | 0x80}), 10u);
    EXPECT_EQ(w.u16_at(titles::list_cursor), 8u);
}

// Action 127 starts a new record. With all eight names set it must leave the area and the current
// record untouched and must not open the entry screen.
TEST_F(TitleList, NewRecordTakesTheFirstFreeRecordOrChangesNothing) {
    for (u32 n = 0; n < 8; n++) {
        w.put_title(n, {"R", 9});
    }
    w.put_s32(title::current, 4);
    const std::vector<u8> area = w.bytes_at(title::area, title::area_size);
    EXPECT_EQ(act(127), 10u);
    EXPECT_EQ(w.bytes_at(title::area, title::area_size), area);
    EXPECT_EQ(w.s32_at(title::current), 4);
    EXPECT_TRUE(calls_of("func_80159764").empty());

    // A zero first name byte alone makes a record free, even though its counter still holds 9.
    w.put_u8(title::at(2) + title::name, 0);
    w.put_u8(title::at(6) + title::name, 0);
    // Queues the answer of the entry screen's opener, which the action passes on as its own.
    neighbours().answers["func_80159764"] = {23};
    EXPECT_EQ(act(127), 23u);
    EXPECT_EQ(w.s32_at(title::current), 2);
    // Taking the record resets its counter, while the other free record, 6, keeps its old 9.
    EXPECT_EQ(w.u16_at(title::at(2) + title::counter), 0u);
    EXPECT_EQ(w.u16_at(title::at(6) + title::counter), 9u);
    ASSERT_EQ(calls_of("func_80159764").size(), 1u);
    EXPECT_EQ(calls_of("func_80159764")[0].args[0], 0x5112u);
}

// Mode bit 0x20 becomes the record's mode flag. The history depth drops by two but stops at 0: 3
// gives 1, while 2, 1 and 0 all give 0.
TEST_F(TitleList, NamingStoresTheChoiceAndModeAndLowersTheDepthTwice) {
    w.put_s32(title::current, 1);
    w.put_title(1, {"NAMED", 0, 0, 0});
    w.put_u16(titles::choice_cursor, 2);
    // Row 2 holds choice 7 here, so storing the row number instead of the item's choice would show
    // up.
    w.put_u16(w.it(12, 2) + item::kind, 0x7B07);
    struct Case {
        u16 mode;
        u16 depth;
        u8 flag;
        u16 depth_after;
    };
    for (const Case c : {Case{0x22, 1, 1, 0}, Case{0x02, 0, 0, 0}, Case{0x05, 3, 0, 1}, Case{0x25, 2, 1, 0}}) {
        w.put_u16(game::menu_selection_state::mode, c.mode);
        w.put_u16(game::menu::history_depth, c.depth);
        EXPECT_EQ(act(14), 0x200u);
        EXPECT_EQ(w.u8_at(title::at(1) + title::choice), 0x07);
        EXPECT_EQ(w.u8_at(title::at(1) + title::mode_flag), c.flag);
        EXPECT_EQ(depth(), c.depth_after) << c.depth;
    }
    // The action also writes the save, without a separate call from the test.
    EXPECT_EQ(saved_name(1), "NAMED");
    // Byte 110 of a packed record is its choice; the 112 skips record 0.
    EXPECT_EQ(w.u8_at(w.image() + saved_titles + 112 + 110), 0x07);
}

// Side 1 won, so each per-side table is read at its second element, which is why the words are
// written at +4 and the halfword at +2.
TEST_F(TitleList, HolderEntryTakesTheWinnersAndANameCutToTenCharacters) {
    // Characters: index i has id 0x100 + i.
    w.put_s32(title::current, 3);
    w.put_title(3, {"CUP", 2});
    w.put_s32(game::menu_selection::side_choice, 1);
    w.put_u32(game::overlay_b_setup_words::slot_ids + 4, id_of(12));
    w.put_u32(titles::partner_ids + 4, id_of(7));
    // Just the low byte of a colour word reaches the entry: 0x0102 is stored as 0x02.
    w.put_u32(game::overlay_b_setup_words::slot_colours + 4, 0x0102);
    w.put_u32(titles::partner_colours + 4, 0x0203);
    w.put_u32(game::overlay_b_setup_words::slot_controllers + 4, 2); // a player: no default name
    // The current holder (slot 2) has ten name bytes and no terminator after them.
    const u32 latest = title::holder_at(title::at(3), 2);
    w.put_bytes(latest + holder::name, std::vector<u8>(10, 'N'));
    // A copy that ran on past the tenth byte would pick up this X and the Y bytes after it.
    w.put_u8(latest + holder::terminator, 'X');
    w.put_bytes(latest + 18, std::vector<u8>(18, 'Y'));
    w.put_bytes(text_after, {0xA5, 0xA5, 0xA5, 0xA5});
    // Old bytes in the buffer make sure that the final zero is written and not merely left over.
    w.put_bytes(titles::text_buffer, std::vector<u8>(11, 0xEE));
    neighbours().answers["func_80159764"] = {23};

    // Bit 0x20 of the mode makes this a pair, so the partner's character and colour are taken as
    // well.
    w.put_u16(game::menu_selection_state::mode, 0x22);
    EXPECT_EQ(act(12), 23u);
    EXPECT_EQ(calls_of("func_80159764").at(0).args[0], 0x5113u);
    // The counter stands at 2 holders, so the prepared entry is number 3.
    EXPECT_EQ(w.s32_at(title::next_entry), 3);
    // Bytes 2 and 3 hold the two character indices, 12 and 7, and bytes 4 and 5 their colours; the
    // rest of the entry is zero.
    EXPECT_EQ(w.bytes_at(title::scratch, 18),
              (std::vector<u8>{0, 0, 12, 7, 0x02, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.bytes_at(titles::text_buffer, 11),
              (std::vector<u8>{'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 0}));
    EXPECT_EQ(w.bytes_at(text_after, 4), (std::vector<u8>{0xA5, 0xA5, 0xA5, 0xA5}));

    // Singles: no second holder; a computer side gives its default name, also cut.
    w.put_u16(game::menu_selection_state::mode, 0x02);
    // A controller word of 0 marks a computer side; the values 1 and 2 used elsewhere in this test
    // are players.
    w.put_u32(game::overlay_b_setup_words::slot_controllers + 4, 0);
    w.put_u16(game::overlay_b_setup_words::slot_halfwords + 2, 4);
    w.put_string(long_text_at, "ABCDEFGHIJKLMNOP");
    // The forced result is the guest address of the sixteen letter text, which the action must cut
    // to ten.
    forced("func_800E50DC") = {long_text_at};
    act(12);
    // The text number is 700 plus the side's halfword, here 4.
    EXPECT_EQ(calls_of("func_800E50DC").back().args[0], 704u);
    EXPECT_EQ(w.bytes_at(title::scratch, 7), (std::vector<u8>{0, 0, 12, 0, 0x02, 0, 0}));
    EXPECT_EQ(w.string_at(titles::text_buffer), "ABCDEFGHIJ");
    EXPECT_EQ(w.bytes_at(text_after, 4), (std::vector<u8>{0xA5, 0xA5, 0xA5, 0xA5}));

    // A record without holders starts from an empty name.
    w.put_u16(title::at(3) + title::counter, 0);
    w.put_u32(game::overlay_b_setup_words::slot_controllers + 4, 1);
    act(12);
    EXPECT_EQ(w.s32_at(title::next_entry), 1);
    EXPECT_EQ(w.bytes_at(titles::text_buffer, 11), std::vector<u8>(11, 0));
}

// In mode 0x40 the winner is reached through one more step: the slot of side 2, at 28 bytes per
// slot, holds list entry 5, and that entry supplies character 33 and colour 3. A zero in the
// elimination record marks the side as a computer's, and entry byte 9 leads to text 709.
TEST_F(TitleList, HolderEntryOfTheListModesTakesTheListEntry) {
    w.put_s32(title::current, 0);
    w.put_title(0, {"CUP", 0});
    w.put_s32(game::menu_selection::side_choice, 2);
    w.put_u16(game::menu_selection_state::mode, 0x40);
    w.put_u32(game::menu_logic::match_slots + 28 * 2, 5);
    // Ids are halfwords, so entry 5 is at byte 10, while the colours and entry bytes are indexed
    // by 5 directly.
    w.put_u16(game::match_character_list::ids + 2 * 5, id_of(33));
    w.put_u8(game::match_character_list::colours + 5, 3);
    w.put_u8(game::elimination_record::table + 28 * 2, 0);
    w.put_u8(game::match_character_list::entry_bytes + 5, 9);
    forced("func_800E50DC") = {long_text_at};
    w.put_string(long_text_at, "SHORT");
    act(12);
    EXPECT_EQ(w.bytes_at(title::scratch, 6), (std::vector<u8>{0, 0, 33, 0, 3, 0}));
    EXPECT_EQ(calls_of("func_800E50DC").back().args[0], 709u);
    EXPECT_EQ(w.string_at(titles::text_buffer), "SHORT");
    // A name not loaded yet leaves the buffer empty.
    forced("func_800E50DC") = {0};
    // Without old text in the buffer, an action that skipped the clearing would go unnoticed.
    w.put_string(titles::text_buffer, "OLD");
    act(12);
    EXPECT_EQ(w.bytes_at(titles::text_buffer, 11), std::vector<u8>(11, 0));
    // A player's side: no default name.
    w.put_u8(game::elimination_record::table + 28 * 2, 1);
    // The two earlier actions did ask for a name, so their calls have to go before checking that
    // none is made.
    neighbours().calls.clear();
    act(12);
    EXPECT_TRUE(calls_of("func_800E50DC").empty());
}

// Opening a record turns the list into a detail view and going back undoes it. Both keep answering
// 10, since the screen itself does not change.
TEST_F(TitleList, OpeningARecordAndGoingBack) {
    w.put_title(0, {"A"});
    w.put_title(4, {"B"});
    w.call(func_80153BE4, {4 | 0x80});
    ASSERT_EQ(w.u16_at(titles::list_cursor), 1u);
    // Record 4 sits on row 1, so the checks below tell record number and row apart.
    EXPECT_EQ(act(4), 10u);
    EXPECT_EQ(w.s32_at(title::current), 4);
    // The opened item keeps its record number and gains 0x80: 0x7800 + 0x80 + 4.
    EXPECT_EQ(w.kind(10, 1), 0x7884);
    EXPECT_EQ(w.flags(10, 1) & 0x000F, 0x0008);
    EXPECT_EQ(w.flags(10, 0) & 0x000F, 0x000A);
    EXPECT_EQ(w.flags(10, 1) & 0x00F0, 0x0010);
    // An item that was not opened moves up out of the list to y = -32.
    EXPECT_EQ(w.f32_at(w.it(10, 0) + item::y), -32.0f);
    EXPECT_EQ(w.u16_at(w.it(10, 0) + item::motion), 0x0080);
    EXPECT_EQ(w.kind(10, 8), 0x061F);
    EXPECT_EQ(w.kind(10, 9), 0x0624);
    EXPECT_EQ(w.kind(10, 10), 0x7904);
    EXPECT_EQ(w.flags(10, 10) & 0x00F3, 0x0050);
    EXPECT_EQ(w.value(10, 10), 1u);
    EXPECT_EQ(w.u8_at(w.it(10, 10) + item::alpha), 0xFF);
    // The detail item starts at the home of the opened row, not at its own.
    EXPECT_EQ(w.f32_at(w.it(10, 10) + item::y), static_cast<float>(home_y(10, 1)));
    EXPECT_EQ(w.u16_at(titles::list_cursor), 8u);
    const std::vector<Call> refreshed = calls_of("func_8011D8D8");
    ASSERT_EQ(refreshed.size(), 8u);
    // Each of the eight items is refreshed once; the opened one is passed -1, and item 0, which
    // was not opened, 0.
    EXPECT_EQ(refreshed[1].args[1], 0xFFFFFFFFu);
    EXPECT_EQ(refreshed[0].args[1], 0u);

    EXPECT_EQ(act(13), 10u);
    // The cursor returns to the row that was opened, not to the top of the list.
    EXPECT_EQ(w.u16_at(titles::list_cursor), 1u);
    EXPECT_EQ(w.value(10, 10), 0u);
    EXPECT_EQ(w.flags(10, 10) & 0x00F0, 0x0030);
    EXPECT_EQ(w.f32_at(w.it(10, 10) + item::y), static_cast<float>(home_y(10, 1)));
    EXPECT_EQ(w.flags(10, 0) & 0x000F, 0);
    EXPECT_EQ(w.flags(10, 0) & 0x00F0, 0x0050);
    EXPECT_EQ(w.kind(10, 8), 0x061E);
    EXPECT_EQ(w.kind(10, 9), 0x0620);
    EXPECT_EQ(w.flags(10, 5) & 0x000F, 0x000B) << "an empty item keeps its bits";
}

// The delete zeroes all 128 bytes of the current record, writes the save, lists the records anew
// and lowers the history depth by one.
TEST_F(TitleList, DeleteClearsSavesAndGoesBackOnce) {
    w.put_title(0, {"KEEP"});
    w.put_title(1, {"GONE"});
    // Both records are in the save before the delete, so an empty name there afterwards proves
    // that the save was rewritten.
    w.call(func_800F1D38);
    w.call(func_80153BE4, {1 | 0x80});
    act(1);
    // Set after the record is opened, so that the single step down is counted from a known 2.
    w.put_u16(game::menu::history_depth, 2);
    w.call(func_80153D20);
    EXPECT_EQ(w.record(1), std::vector<u8>(128, 0));
    EXPECT_EQ(saved_name(1), "");
    EXPECT_EQ(saved_name(0), "KEEP");
    // With only record 0 left, the new record item moves up to item 1.
    EXPECT_EQ(kinds()[1], 0x78FF);
    EXPECT_EQ(w.u16_at(titles::list_cursor), 8u);
    EXPECT_EQ(depth(), 1u);
    // Action 0x0624 only raises the message box with its code and stays on screen 10.
    EXPECT_EQ(act(0x0624), 10u);
    EXPECT_EQ(w.u32_at(game::message_box::code_word), 0x409u);
    EXPECT_EQ(w.u32_at(0x8011BC84), 47u);
}

// An entry counts as stored when the detail item's parameter is 0x800; 0x7FF does not. With one,
// the records are saved, the entry's marks are cleared and the depth stays at 2. Without one,
// nothing is saved and the step back to screen 19 lowers the depth to 1.
TEST_F(TitleList, LeavingSavesAStoredEntryFirst) {
    w.put_title(2, {"SAVE ME"});
    w.put_u32(game::menu_entry::packed, 0x1234);
    // One forced answer is enough, because only the mode 5 case reaches this entry; the stored
    // case in mode 2 answers 1115 instead.
    forced("func_8015E0C4") = {33};
    struct Case {
        u32 action;
        u16 stored;
        u16 mode;
        u32 result;
        u16 depth_after;
    };
    for (const Case c : {Case{11, 0x800, 2, 1115, 2}, Case{0x061F, 0x800, 5, 33, 2}, Case{11, 0, 2, 19, 1},
                         Case{0x061F, 0x7FF, 2, 19, 1}}) {
        // Calls are counted per case, so those of the case before must go.
        neighbours().calls.clear();
        w.put_u16(game::menu::history_depth, 2);
        w.put_u16(w.it(10, 10) + item::parameter, c.stored);
        w.put_u16(titles::entry_state, 9);
        w.put_u16(w.it(31, 10) + item::flags, 0);
        w.put_u16(game::menu_selection_state::mode, c.mode);
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
        EXPECT_EQ(act(c.action), c.result) << c.action;
        EXPECT_EQ(w.u32_at(game::menu::sound_request), 0x402u);
        EXPECT_EQ(depth(), c.depth_after);
        if (c.stored == 0x800) {
            EXPECT_EQ(calls_of("func_800F1D38").size(), 1u);
            ASSERT_EQ(calls_of("func_800F0CDC").size(), 1u);
            // The packed word of the entry screen is handed on unchanged.
            EXPECT_EQ(calls_of("func_800F0CDC")[0].args[0], 0x1234u);
            EXPECT_EQ(w.value(10, 10), 0u);
            EXPECT_EQ(w.u16_at(titles::entry_state), 0u);
            EXPECT_EQ(w.flags(31, 10), 0x0002);
            EXPECT_EQ(calls_of("func_8015E0C4").size(), c.mode == 5 ? 1u : 0u);
            EXPECT_TRUE(calls_of("func_80141674").empty());
        } else {
            EXPECT_TRUE(calls_of("func_800F1D38").empty());
            ASSERT_EQ(calls_of("func_8015E4C4").size(), 1u);
            EXPECT_EQ(static_cast<s32>(calls_of("func_8015E4C4")[0].args[0]), -1100);
            EXPECT_EQ(calls_of("func_80141674").size(), 1u);
            // With nothing stored, the entry state keeps the 9 written above.
            EXPECT_EQ(w.u16_at(titles::entry_state), 9u);
        }
    }
    EXPECT_EQ(saved_name(2), "SAVE ME");

    // Leaving the list forgets the record and the prepared entry.
    w.put_s32(title::current, 2);
    w.put_s32(title::next_entry, 3);
    w.put_u16(game::menu_selection_state::mode, 3);
    // Action 0x061E leaves the list itself; both words must return to -1 so that no later screen
    // works on record 2 or entry 3.
    EXPECT_EQ(act(0x061E), 6u) << "the count set-up's answer in mode 3";
    EXPECT_EQ(w.s32_at(title::current), -1);
    EXPECT_EQ(w.s32_at(title::next_entry), -1);
}

} // namespace
} // namespace menu_test
