// The match character list: the many-entry slot fill with its random top-up
// from the groups, the rebuild with the match records, the partners of two
// single entries and the per-entry bytes.
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace menu_test {
namespace {

namespace match = game::menu_match;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace list = game::match_character_list;
namespace record = game::character_record;

// Lies outside the ids the world hands out, so a list position still holding it was not written,
// as opposed to one that was written as empty.
constexpr u16 untouched = 0x1234;

class MatchCharacters : public ::testing::Test {
protected:
    LogicWorld w;

    MatchCharacters() {
        for (u32 i = 0; i < list::count; i++) {
            w.put_u16(list::id_at(i), untouched);
            w.put_u8(list::colour_at(i), 0x77);
        }
    }
    // Sets up the many-entry mode with the wanted list length. Entries 0 to 3 become characters 1
    // to 4 with colours 0x0C to 0x0F and controls 1 to 4. Later entries are left alone, so a test
    // may set them before or after this call.
    void many(u16 extra_mode, s16 length) {
        w.put_u16(selection::mode, static_cast<u16>(0x0004 | 0x40 | extra_mode));
        w.put_u16(selection::second_count, static_cast<u16>(length));
        for (u32 n = 0; n < 4; n++) {
            w.entry(n, static_cast<s16>(id_of(1 + n)), static_cast<u8>(0x0C + n), static_cast<u8>(n + 1));
        }
    }
    // Writes ids and colours only; the controllers keep their values. An id of -1 means the slot
    // has no character.
    void slots(std::array<s32, 4> ids, std::array<s32, 4> colours) {
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(words::slot(words::slot_ids, i), static_cast<u32>(ids[i]));
            w.put_u32(words::slot(words::slot_colours, i), static_cast<u32>(colours[i]));
        }
    }
    std::vector<u8> record_bytes(u32 i) const { return w.bytes_at(list::record_at(i), list::record_size); }
};

TEST_F(MatchCharacters, FourEntriesFillTheSlotsAndTheListWithoutDrawing) {
    many(0, 4);
    // The length equals the four entries, so nothing is left to draw and the counter must still be
    // 9 afterwards.
    w.put_u32(match::pick_counter, 9);
    w.call(func_80144F58);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.slot_id(i), id_of(1 + i));
        EXPECT_EQ(w.slot_controller(i), static_cast<s32>(i + 1));
        EXPECT_EQ(w.slot_colour(i), static_cast<s32>(0x0C + i)) << "the whole byte";
        EXPECT_EQ(w.slot_scale(i), 5);
        EXPECT_EQ(w.list_id(i), id_of(1 + i));
        EXPECT_EQ(w.list_colour(i), 0x0C + i);
    }
    EXPECT_EQ(w.list_id(4), untouched);
    EXPECT_EQ(w.u32_at(match::pick_counter), 9u);
}

TEST_F(MatchCharacters, CopyModeListsTheSelectedEntriesAndMasksSlotColours) {
    // Bit 0x100 selects the copy: list positions past the fourth come from the menu entries
    // instead of random picks from the groups.
    many(0x100, 6);
    w.entry(4, static_cast<s16>(id_of(9)), 0x21, 0);
    w.entry(5, static_cast<s16>(id_of(8)), 0x22, 0);
    w.call(func_80144F58);
    EXPECT_EQ(w.list_id(5), id_of(8));
    EXPECT_EQ(w.list_colour(4), 0x21);
    EXPECT_EQ(w.list_id(6), untouched);
    // Entry 1 has colour 0x0D, so the slot drops bits 2 and 3 and keeps 1, while the list keeps
    // the whole byte, as 0x21 shows.
    EXPECT_EQ(w.slot_colour(1), 1);

    // A list shorter than the slots copies only its own entries.
    many(0x100, 2);
    // The six-entry run above filled this position, so it is marked again to show that a length of
    // 2 leaves it alone. Slot 3 is still filled from entry 3 despite the short length.
    w.put_u16(list::id_at(2), untouched);
    w.call(func_80144F58);
    EXPECT_EQ(w.list_id(1), id_of(2));
    EXPECT_EQ(w.list_id(2), untouched);
    EXPECT_EQ(w.slot_id(3), id_of(4));

    // More than the list holds stops at its 40 entries.
    for (u32 n = 0; n < 50; n++) {
        w.entry(n, static_cast<s16>(id_of(1 + n)), 0, 0);
    }
    // The first address after the id list. A copy that ran to all 50 entries would overwrite the
    // marker placed here.
    const u32 after_list = list::id_at(list::count);
    w.put_u32(after_list, 0xCAFEF00D);
    many(0x100, 50);
    w.call(func_80144F58);
    EXPECT_EQ(w.list_id(39), id_of(40));
    EXPECT_EQ(w.u32_at(after_list), 0xCAFEF00Du);
}

TEST_F(MatchCharacters, RandomFillAddsOnePerRowVisitAndStopsAfterARoundAddingNone) {
    // Eleven are wanted but only ten can be had: the four entries and six eligible group members.
    // The fill therefore has to end by itself, not by reaching the length.
    many(0, 11);
    // Eligible: 5, 7, 9, 12, 10, 11. Not: 1 (already a slot), 6 (locked),
    // 8 (in the second lockable list).
    w.lockable({6}, 0);
    // The second list is zero-terminated too. It is written directly because lockable only sets
    // the first one.
    w.put_bytes(0x8004136Cu, {8, 0});
    w.group(0, {id_of(1), id_of(5)});
    w.group(2, {id_of(6)});
    w.group(3, {id_of(7)});
    w.group(4, {id_of(8)});
    w.group(5, {id_of(9), id_of(12)});
    w.group(6, {id_of(10)});
    w.group(7, {id_of(11)});
    w.put_u32(match::pick_counter, 0);
    w.put_u32(game::main_loop::frame_counter, 17);
    w.seed(4242);

    w.call(func_80144F58);
    EXPECT_EQ(w.list_id(4), id_of(5));
    EXPECT_EQ(w.list_id(5), id_of(7));
    // The shuffle decides which of the two members comes first, so either is accepted here and the
    // second round must bring the other.
    const std::set<u16> row_5 = {id_of(9), id_of(12)};
    EXPECT_TRUE(row_5.count(w.list_id(6)));
    EXPECT_EQ(w.list_id(7), id_of(10));
    EXPECT_EQ(w.list_id(8), id_of(11));
    EXPECT_TRUE(row_5.count(w.list_id(9)));
    EXPECT_NE(w.list_id(9), w.list_id(6)) << "the second round adds row 5's other member";
    EXPECT_EQ(w.list_id(10), untouched) << "a round adding none ends the fill";
    for (u32 i = 4; i < 10; i++) {
        EXPECT_LT(w.list_colour(i), 2);
    }
    // Two picks per swap (one swap per candidate), one per colour: round one
    // 3+3+5+3+3, round two to row 5 2+2+5, then 2+2 and rows 0..5 2+2+4.
    EXPECT_EQ(w.u32_at(match::pick_counter), 38u);
}

TEST_F(MatchCharacters, RandomFillColoursFollowThePickSequence) {
    many(0, 6);
    w.group(1, {id_of(20)});
    w.group(4, {id_of(21)});
    w.put_u32(match::pick_counter, 3);
    w.put_u32(game::main_loop::frame_counter, -9);
    w.seed(77);
    u32 seed = 77;
    u32 counter = 3;
    std::array<u32, 2> colours{};
    for (u32 k = 0; k < 2; k++) {
        // With a single candidate the two swap picks are taken modulo 1 and always give 0, but
        // they still advance the seed and the counter. The colours therefore fall on counters 5
        // and 8. Counter 5 sums six seeds and adds the frame; counter 8 sums one seed and
        // subtracts it. Leaving out the swap picks would shift both colours.
        expected_pick(counter++, seed, -9, 1);
        expected_pick(counter++, seed, -9, 1);
        colours[k] = expected_pick(counter++, seed, -9, 2);
    }
    w.call(func_80144F58);
    EXPECT_EQ(w.list_id(4), id_of(20));
    EXPECT_EQ(w.list_id(5), id_of(21));
    EXPECT_EQ(w.list_colour(4), colours[0]);
    EXPECT_EQ(w.list_colour(5), colours[1]);
}

TEST_F(MatchCharacters, ManyEntriesWithCountZeroLeaveAnEmptyListAndZeroRecords) {
    w.put_u16(selection::mode, 0x0044);
    w.put_u32(words::argument, 0);
    // Filled with a non-zero byte so that the zeros checked below must have been written by the
    // rebuild.
    w.fill_bytes(list::records, 0xAA, list::record_size * list::count);
    w.call(func_80147838);
    EXPECT_EQ(w.bytes_at(list::records, 9760), std::vector<u8>(9760, 0));
    for (u32 i = 0; i < list::count; i++) {
        EXPECT_EQ(w.list_id(i), list::empty_id);
        EXPECT_EQ(w.list_colour(i), list::empty_colour);
    }
}

TEST_F(MatchCharacters, PlainRebuildListsTheSlotsWithCharactersAndPreparesTheirRecords) {
    w.put_u16(selection::mode, 0x0004);
    w.put_u16(records_at + record::size * 7 + record::height, 35);
    // Replaces the default byte, the index 7, with a value no other record has. Finding 0x5A in
    // the list record shows that it was prepared from this character's record.
    w.put_u8(records_at + record::size * 7 + record::byte_4, 0x5A);
    // The gap at slot 2 is not closed up: slot 3's character stays at list position 3, and
    // position 2 is empty although its slot has colour 3.
    slots({static_cast<s32>(id_of(3)), static_cast<s32>(id_of(4)), -1, static_cast<s32>(id_of(7))}, {1, 2, 3, 2});
    w.call(func_80147838);
    EXPECT_EQ(w.list_id(2), list::empty_id);
    EXPECT_EQ(w.list_colour(2), list::empty_colour);
    EXPECT_EQ(w.list_id(3), id_of(7));
    EXPECT_EQ(w.list_colour(3), 2);
    EXPECT_EQ(w.list_id(4), list::empty_id);
    EXPECT_EQ(w.u8_at(list::record_at(3) + 1), 0x5A);
    EXPECT_EQ(w.u8_at(list::record_at(3) + 3), 255) << "height 35 of 35";
    EXPECT_EQ(record_bytes(2), std::vector<u8>(list::record_size, 0));
}

TEST_F(MatchCharacters, SingleEntriesGetTheirRecordedPartners) {
    w.put_u16(selection::mode, 0x0004 | 0x10);
    w.put_u32(words::rule_flags, 0);
    // Slot 0's partner is itself (colour 0: the partner takes colour 1); slot
    // 1's partner is locked.
    w.relate(3, 0, 0, 0, 3);
    w.relate(4, 0, 0, 0, 6);
    w.lockable({6}, 0);
    // Slots 2 and 3 start with recognisable values. The found partner overwrites slot 2's id and
    // colour, while slot 3 keeps 0x66 because its partner is locked.
    slots({static_cast<s32>(id_of(3)), static_cast<s32>(id_of(4)), 0x55, 0x66}, {0, 1, 9, 9});
    w.call(func_80147838);
    EXPECT_EQ(w.list_id(0), id_of(3));
    EXPECT_EQ(w.list_id(2), id_of(3));
    EXPECT_EQ(w.list_colour(2), 1);
    EXPECT_EQ(w.slot_id(2), id_of(3));
    EXPECT_EQ(w.slot_colour(2), 1);
    EXPECT_EQ(w.list_id(3), 0) << "id 0, not the empty id";
    EXPECT_EQ(w.list_colour(3), 0);
    EXPECT_EQ(w.slot_id(3), 0x66) << "slot words of an unfound partner stay";
    EXPECT_EQ(record_bytes(3), std::vector<u8>(list::record_size, 0));
    EXPECT_EQ(w.list_id(4), list::empty_id);
}

TEST_F(MatchCharacters, PartnerColourMovesPastTheOtherSlotsCharacter) {
    w.put_u16(selection::mode, 0x0004 | 0x10);
    w.put_u32(words::rule_flags, 0);
    // Both partners are character 5, which is slot 1's character in colour 0.
    w.relate(3, 0, 0, 0, 5);
    w.relate(5, 0, 0, 0, 5);
    // The partners are worked out in order, and the first is stored in slot 2 before the second is
    // coloured. Character 5 ends up three times, in colours 0, 1 and 2; without that stored word
    // the second partner would stop at colour 1.
    slots({static_cast<s32>(id_of(3)), static_cast<s32>(id_of(5)), 0, 0}, {2, 0, 0, 0});
    w.call(func_80147838);
    // Slot 0's partner: 0, +1 past slot 1 (5 in colour 0) = 1.
    EXPECT_EQ(w.list_colour(2), 1);
    // Slot 1's partner (itself, its colour 0): 1; past slot 0 (3): no; past
    // slot word 2 (5 in colour 1): 2.
    EXPECT_EQ(w.list_colour(3), 2);
}

TEST_F(MatchCharacters, DrawnPartnersRepeatNoListedCharacter) {
    for (u32 seed : {1u, 99u, 12345u, 0xDEADBEEFu}) {
        // A new world for each seed, so no slot words, list or records carry over from the
        // previous draw.
        LogicWorld v;
        v.put_u16(selection::mode, 0x0004 | 0x10);
        v.put_u32(words::rule_flags, 0x200);
        // Neither partner is selectable; the related fields point at the slots'
        // own characters, which a drawn partner may not be.
        v.lockable({30, 31}, 0);
        // Every related field leads to a refused character: 3 and 4 are the slots' own, 30 and 31
        // are locked. That leaves only the open pick to supply a partner.
        v.relate(3, 4, 3, 30, 30);
        v.relate(4, 3, 4, 31, 31);
        v.seed(seed);
        for (u32 i = 0; i < 4; i++) {
            v.put_u32(words::slot(words::slot_ids, i), i < 2 ? id_of(3 + i) : 0);
            v.put_u32(words::slot(words::slot_colours, i), 0);
        }
        v.call(func_80147838);
        const u16 a = v.list_id(2);
        const u16 b = v.list_id(3);
        for (u16 p : {a, b}) {
            EXPECT_NE(p, 0) << seed;
            EXPECT_NE(p, id_of(3)) << seed;
            EXPECT_NE(p, id_of(4)) << seed;
            EXPECT_NE(p, id_of(30)) << seed;
            EXPECT_NE(p, id_of(31)) << seed;
            // The subtraction is unsigned, so an id below 0x100 would wrap to a huge value and
            // fail as well.
            EXPECT_LE(p - id_base, 50u) << "the open pick draws indexes below 51";
        }
        EXPECT_NE(a, b) << seed;
        // The world stores each index in byte 4 of its record, so the prepared record names the
        // drawn character.
        EXPECT_EQ(v.u8_at(list::record_at(2) + 1), a - id_base) << "a drawn partner's record";
        EXPECT_EQ(v.u8_at(list::record_at(3) + 1), b - id_base);
    }
}

TEST_F(MatchCharacters, OpenPartnerPickEndsWhenNoCharacterFits) {
    // Kind 1: only roster characters may be drawn, and the roster holds the
    // two slots' characters only.
    w.put_u16(selection::mode, 0x0001 | 0x10);
    w.put_u32(words::rule_flags, 0x200);
    // Every roster position holds 3 except one that holds 4, so each character the pick may draw
    // is already in a slot. The pick has to give up and leave id 0 with a zero record, not repeat
    // forever.
    std::vector<u8> roster(match::season_roster_size, 3);
    roster[1] = 4;
    w.put_bytes(game::season_work_area::roster, roster);
    w.lockable({30}, 0);
    w.relate(3, 4, 3, 3, 30);
    w.relate(4, 3, 4, 4, 30);
    slots({static_cast<s32>(id_of(3)), static_cast<s32>(id_of(4)), 0, 0}, {0, 0, 0, 0});
    w.call(func_80147838);
    EXPECT_EQ(w.list_id(2), 0);
    EXPECT_EQ(w.list_id(3), 0);
    EXPECT_EQ(record_bytes(2), std::vector<u8>(list::record_size, 0));
}

TEST_F(MatchCharacters, EntryBytesComeFromTheCodeOfEachListedCharacter) {
    // Outside kind 1 every entry takes option byte 0's code.
    w.put_u16(selection::mode, 0x0004);
    w.put_u8(match::option_0, 2);
    slots({-1, -1, -1, -1}, {0, 0, 0, 0});
    w.call(func_80147838);
    // Code 2 gives 0x40 + 6 = 0x46, and positions without a character get it too.
    for (u32 i : {0u, 3u, 39u}) {
        EXPECT_EQ(w.u8_at(list::entry_bytes + i), 0x40 + 3 * 2);
    }
    EXPECT_EQ(w.u16_at(words::slot_halfwords + 6), 0x40 + 3 * 2);

    // Kind 1: the code of the character's position in the roster (0..38) or
    // in the records' index bytes (39..48); none gives code 1.
    S7DataImage d = standard_s7_data();
    d.kind_1_records.resize(49);
    for (u32 n = 0; n < 49; n++) {
        // Each record's code is its position modulo 4, so the byte reveals which position was
        // found. Character 7 at roster position 7 has code 3 and gives 0x49; the decoy record 2
        // would give 0x46. Character 62 at position 42 has code 2, and character 11 is nowhere, so
        // it takes code 1 and gives 0x43.
        d.kind_1_records[n] = {0, 0, 0, 0, 0, static_cast<u8>(n & 3), 0};
    }
    d.kind_1_records[2][0] = 7; // a decoy: positions below 39 read the roster
    d.kind_1_records[42][0] = 62;
    // The image must be written after the edits, since they change only the C++ copy.
    d.write(w);
    std::vector<u8> roster(match::season_roster_size, 0);
    roster[7] = 7;
    w.put_bytes(game::season_work_area::roster, roster);
    w.put_u16(selection::mode, 0x0001);
    slots({static_cast<s32>(id_of(7)), static_cast<s32>(id_of(62)), static_cast<s32>(id_of(11)), -1}, {0, 0, 0, 0});
    w.call(func_80147838);
    EXPECT_EQ(w.u8_at(list::entry_bytes + 0), 0x40 + 3 * 3);
    EXPECT_EQ(w.u8_at(list::entry_bytes + 1), 0x40 + 3 * 2);
    EXPECT_EQ(w.u8_at(list::entry_bytes + 2), 0x40 + 3 * 1);
    EXPECT_EQ(w.u16_at(words::slot_halfwords + 0), 0x40 + 3 * 3);
}

} // namespace
} // namespace menu_test
