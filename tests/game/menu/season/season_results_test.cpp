// A season match's result in the record, the result groups and the titles;
// the special-character step and the season events handed to the event
// screen.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace menu_test {
namespace {

namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace groups = game::character_group_table;
namespace list = game::match_character_list;

// Characters of fixed ids: definition index -> id; all lockable, in this order.
struct Fixed {
    u32 index;
    u16 id;
};
// The order matters: lock_bit uses the position in this table as the bit number, so it must agree
// with the order passed to lockable in the fixture.
constexpr Fixed fixed[] = {{60, 3}, {61, 4}, {62, 5}, {63, 1}, {64, 0x204}, {65, 0xA08}, {66, 0x904}, {67, 0x905}};
constexpr u32 lock_bit(u16 id) {
    for (u32 n = 0; n < 8; n++) {
        if (fixed[n].id == id) {
            return 1u << n;
        }
    }
    // Definition 11 comes ninth in the lockable list, hence bit 8. An id that is not lockable
    // gives 0, which would quietly drop out of an expected mask.
    return id == 0x10B ? 1u << 8 : 0;
}

class SeasonResults : public ::testing::Test {
protected:
    SeasonWorld w;

    SeasonResults() {
        w.default_roster_and_pairs();
        w.user(10, 20, 1, 2);
        w.put_u16(selection::mode, 1);
        for (const Fixed& f : fixed) {
            w.put_u16(definitions_at + 64 * f.index + game::character_definition::id, f.id);
        }
        w.lockable({60, 61, 62, 63, 64, 65, 66, 67, 11}, 0);
        // Record 2 is the current match, so the calls under test read and write that record, the
        // same one that rec() and match() use.
        w.put_u8(game::preset_setup_record::current, 2);
        w.put_u8(work::week, 30);
    }
    u32 rec() const { return w.record(2); }
    void match(u8 kind, std::array<u16, 4> ids, std::array<u8, 4> controls) {
        w.put_kind(2, kind);
        for (u32 p = 0; p < 4; p++) {
            w.put_place(2, p, ids[p]);
            w.put_u8(rec() + season::record_controls + p, controls[p]);
        }
    }
    std::vector<u8> group(u32 g) const { return w.bytes_at(work::result(g), 4); }
    // The argument is a result code. Small values name a winner or a draw on the card, 0x40 and up
    // are read for a match outside it, and 0x80 and up name a chosen entry.
    void result(u32 c) { w.call(func_801507A4, {c}); }
    // The result is 33 when an event was handed to the event screen and -1 when there is none.
    s32 event(u32 check) { return static_cast<s32>(w.call(func_80151D28, {check})); }
    u32 mask() const { return w.u32_at(groups::unlock_mask); }
};

// A win goes into group 0 and into group 2, and the percentages are rounded down: 199 of 200 gives
// 99, and 6 of 11 gives 54. Group 5 is rebuilt from the season groups and not counted up itself,
// so it follows the stop at 199.
TEST_F(SeasonResults, CountsStopAt199AndPercentagesAreRebuilt) {
    match(0, {id_of(10), id_of(11), 0, 0}, {0x11, 0, 0, 0});
    w.put_bytes(work::result(0), {199, 1, 0, 0});
    w.put_bytes(work::result(2), {5, 5, 0, 0});
    result(1);
    EXPECT_EQ(group(0), (std::vector<u8>{199, 1, 0, 99}));
    EXPECT_EQ(group(2), (std::vector<u8>{6, 5, 0, 54}));
    EXPECT_EQ(group(5)[0], 199 + 0) << "the season sum of groups 0 and 1";
    result(1);
    EXPECT_EQ(group(0)[0], 199);
}

// The meaning of a code depends on the kind. With two sides, 3 is a draw; with three places, 3 is
// a win for place 2 and 5 is the draw. A code that names neither the user's place nor a draw
// counts as a loss, as 4 does in both forms.
TEST_F(SeasonResults, TheUsersOutcome) {
    struct Case {
        const char* what;
        u8 kind;
        u16 mode;
        u32 c;
        std::array<u8, 4> controls;
        u32 group;  // season group counted, 9 = none
        u32 column; // 0 win, 1 loss, 2 draw
    };
    const Case cases[] = {
        {"win in place 0", 0, 1, 1, {0x11, 0, 0, 0}, 0, 0},
        {"place 1 wins", 0, 1, 2, {0x11, 0, 0, 0}, 0, 1},
        {"place 1 wins for the user there", 0, 1, 2, {0, 0x11, 0, 0}, 0, 0},
        {"draw", 0, 1, 3, {0x11, 0, 0, 0}, 0, 2},
        {"other codes lose", 0, 1, 4, {0x11, 0, 0, 0}, 0, 1},
        {"pair match", 1, 0x21, 1, {0x11, 0x22, 0, 0}, 1, 0},
        {"three: place 2 wins", 3, 1, 3, {0, 0, 0x11, 0}, 0, 0},
        {"three: place 1 wins", 3, 1, 2, {0, 0, 0x11, 0}, 0, 1},
        {"three: draw", 3, 1, 5, {0, 0, 0x11, 0}, 0, 2},
        {"three: code 4", 3, 1, 4, {0, 0, 0x11, 0}, 0, 1},
        {"not the user's", 0, 1, 1, {0x01, 0x08, 0x40, 0}, 9, 0},
    };
    for (const Case& c : cases) {
        // The cases share one world, so the groups are cleared first; otherwise counts from the
        // previous case would add up.
        for (u32 g = 0; g < 6; g++) {
            w.put_bytes(work::result(g), {0, 0, 0, 0});
        }
        w.put_u16(selection::mode, c.mode);
        match(c.kind, {id_of(10), id_of(11), id_of(12), 0}, c.controls);
        result(c.c);
        for (u32 g = 0; g < 4; g++) {
            std::vector<u8> expected = {0, 0, 0, 0};
            // A match is counted twice, in season group g and in block group g + 2. Singles use 0
            // and 2, pair matches 1 and 3.
            if (c.group != 9 && (g == c.group || g == c.group + 2)) {
                expected[c.column] = 1;
                expected[3] = c.column == 0 ? 100 : 0;
            }
            EXPECT_EQ(group(g), expected) << c.what << " group " << g;
        }
        // The code is stored in the record even when no place belongs to the user and no group is
        // counted.
        EXPECT_EQ(w.u8_at(rec() + season::record_result), c.c) << c.what;
    }
}

// Rows are 12 bytes long, so with a count of 2 the last row starts at byte 12. The low bytes of
// its two halfwords are kept: 0x0134 and 0x0256 give 0x34 and 0x56. The result code follows as the
// third byte.
TEST_F(SeasonResults, TheRecordKeepsTheFinishAndTheLastRow) {
    match(0, {id_of(12), id_of(11), 0, 0}, {0, 0, 0, 0});
    w.put_u32(words::result_word, 0x1000);
    w.put_u16(game::match_rules::result_count, 2);
    w.put_u16(game::menu_selection::setup_records + 12, 0x0134);
    w.put_u16(game::menu_selection::setup_records + 14, 0x0256);
    result(2);
    EXPECT_EQ(w.bytes_at(rec() + 0x32, 4), (std::vector<u8>{0x34, 0x56, 2, 2}));
    // Without a finish row the pair reads as zeros.
    w.put_u16(game::match_rules::result_count, 0);
    // With a count of 0 the last row would lie 12 bytes before the table. The nines put there
    // would show up in the record if it were read.
    w.put_bytes(game::menu_selection::setup_records - 12, {9, 9, 9, 9});
    result(1);
    EXPECT_EQ(w.bytes_at(rec() + 0x32, 4), (std::vector<u8>{0, 0, 1, 2}));
}

// The high digit of the kind selects the title, so 0x30 uses holders + 2, and the low digit is the
// match kind. A win by the user as holder lengthens the run from 2 to 3. A new holder sets the run
// to 0, and the win count grows from 4 to 5 only when that new holder is the user.
TEST_F(SeasonResults, TitleHoldersRunsAndWins) {
    struct Case {
        const char* what;
        u8 kind;
        u32 c;
        u8 holder_before;
        u16 place0;
        u8 holder_after;
        u8 wins;
        u8 run;
    };
    const Case cases[] = {
        {"defended", 0x30, 1, 10, id_of(10), 10, 4, 3},
        {"lost", 0x30, 1, 10, id_of(12), 12, 4, 0},
        {"won back", 0x30, 1, 12, id_of(10), 10, 5, 0},
        {"held elsewhere", 0x30, 2, 12, id_of(10), 12, 4, 2},
        {"no finish: no change", 0x30, 1, 12, id_of(10), 12, 4, 2},
    };
    for (const Case& c : cases) {
        // Holder, win count and run are set again for each case, since the call changes them in
        // place.
        w.put_u8(work::holders + 2, c.holder_before);
        w.put_u8(game::season_work_area::kept + 4, 4);
        w.put_u8(season::title_run + 4, 2);
        w.put_u32(words::result_word, std::string(c.what) == "no finish: no change" ? 0x10000u : 0u);
        match(c.kind, {c.place0, id_of(13), 0, 0}, {0, 0, 0, 0});
        result(c.c);
        EXPECT_EQ(w.u8_at(work::holders + 2), c.holder_after) << c.what;
        EXPECT_EQ(w.u8_at(game::season_work_area::kept + 4), c.wins) << c.what;
        EXPECT_EQ(w.u8_at(season::title_run + 4), c.run) << c.what;
    }
    w.put_u32(words::result_word, 0);
    // The pair title has two holders, so both members of the winning side are stored, the second
    // in its own byte.
    match(0x21, {id_of(14), id_of(15), 0, 0}, {0, 0, 0, 0});
    result(1);
    EXPECT_EQ(w.u8_at(work::holders + 1), 14);
    EXPECT_EQ(w.u8_at(work::pair_holder_second), 15);
    // Finish 6 keeps the title only for kinds other than 2.
    w.put_u32(words::result_word, 0x10000u);
    match(0x32, {id_of(17), 0, 0, 0}, {0, 0, 0, 0});
    result(1);
    EXPECT_EQ(w.u8_at(work::holders + 2), 17);
    w.put_u32(words::result_word, 0);
    match(0x43, {id_of(14), id_of(15), id_of(16), 0}, {0, 0, 0, 0});
    result(2);
    EXPECT_EQ(w.u8_at(work::holders + 3), 15) << "kind 3: place 1 takes the title";
}

// Codes 0x41, 0x42 and 0x43 mean side A, side B and a draw, and are turned to the user's side:
// 0x41 is a win for a user on A and a loss on B. Code 0x40 counts nothing, nor does a match in
// which neither entry byte marks the user, such as 0x01 against 0x02.
TEST_F(SeasonResults, OutsideTheCardTheUsersSideCounts) {
    struct Case {
        u8 a_byte, b_byte;
        u32 c;
        s32 column; // -1 none
    };
    const Case cases[] = {{0x10, 0, 0x40, -1}, {0x10, 0, 0x41, 0}, {0x10, 0, 0x42, 1}, {0x10, 0, 0x43, 2},
                          {0, 0x21, 0x41, 1},  {0, 0x21, 0x42, 0}, {0, 0x21, 0x47, 0}, {0x01, 0x02, 0x41, -1}};
    for (const Case& c : cases) {
        for (u32 g = 0; g < 4; g++) {
            w.put_bytes(work::result(g), {0, 0, 0, 0});
        }
        w.put_u16(selection::side_a, 3);
        w.put_u16(selection::side_b, 5);
        w.put_u8(selection::entry(3) + selection::entry_colour, c.a_byte);
        w.put_u8(selection::entry(5) + selection::entry_colour, c.b_byte);
        result(c.c);
        for (u32 g : {0u, 2u}) {
            std::vector<u8> expected = {0, 0, 0, 0};
            if (c.column >= 0) {
                expected[static_cast<u32>(c.column)] = 1;
                expected[3] = c.column == 0 ? 100 : 0;
            }
            EXPECT_EQ(group(g), expected) << std::hex << c.c << " " << int(c.a_byte);
        }
        EXPECT_EQ(group(1), std::vector<u8>(4, 0));
    }
}

// The low digits of the code are the entry number, so 0x83 means entry 3. Its id is copied to both
// places and the stored result becomes 1. If the entry is the user, the controls become 0x11 and
// state_mid keeps the entry number; for entry 4, id 30, the controls are 0 and state_mid stays as
// it was.
TEST_F(SeasonResults, AChosenEntryTakesTheMatchPlaces) {
    w.entry(3, static_cast<s16>(id_of(10)), 0, 0);
    w.entry(4, static_cast<s16>(id_of(30)), 0, 0);
    result(0x83);
    EXPECT_EQ(w.place(2, 0), id_of(10));
    EXPECT_EQ(w.place(2, 1), id_of(10));
    EXPECT_EQ(w.control(2, 0), 0x11);
    EXPECT_EQ(w.control(2, 1), 0x11);
    EXPECT_EQ(w.u8_at(work::state_mid), 3);
    EXPECT_EQ(w.u8_at(rec() + season::record_result), 1);
    // Cleared so that the next check can tell an untouched state_mid from the 3 left by the first
    // call.
    w.put_u8(work::state_mid, 0);
    result(0x84);
    EXPECT_EQ(w.place(2, 0), id_of(30));
    EXPECT_EQ(w.control(2, 0), 0);
    EXPECT_EQ(w.u8_at(work::state_mid), 0);
}

// The word set to 0 selects the first listed entrant. His id replaces both places and his colour 3
// goes to state_late and the control byte. The user stood in the match, yet no result group
// changes in this mode.
TEST_F(SeasonResults, AManyEntrantResultNamesTheListedEntrant) {
    w.put_u16(selection::mode, 0x41);
    match(4, {id_of(10), id_of(11), 0, 0}, {0x11, 0x10, 0, 0});
    w.put_u32(game::menu_logic::match_slots + 28, 0);
    w.put_u16(list::id_at(0), id_of(40));
    w.put_u8(list::colour_at(0), 3);
    result(2);
    EXPECT_EQ(w.u8_at(work::state_late), 3);
    EXPECT_EQ(w.place(2, 0), id_of(40));
    EXPECT_EQ(w.place(2, 1), id_of(40));
    EXPECT_EQ(w.control(2, 1), 3);
    EXPECT_EQ(group(0), std::vector<u8>(4, 0)) << "no group counted";
}

// Code 1 with the user in place 0 would otherwise be a counted win. In mode 0x2011 neither the
// record nor group 0 is touched.
TEST_F(SeasonResults, TheFixedTwoPlayerModeRecordsNothing) {
    w.put_u16(selection::mode, 0x2011);
    match(0, {id_of(10), 0, 0, 0}, {0x11, 0, 0, 0});
    result(1);
    EXPECT_EQ(w.u8_at(rec() + season::record_result), 0);
    EXPECT_EQ(group(0), std::vector<u8>(4, 0));
}

// The calls build on the same flags byte, so their order matters. Meeting 4 sets 0x04 and unlocks
// the character. The match with 5 adds 0x20, giving 0x24. The match with 4 then exchanges 0x04 for
// 0x08, giving 0x28. For 6 the result is 0 and the flags stay.
TEST_F(SeasonResults, SpecialCharacters) {
    EXPECT_EQ(w.call(func_80151C04, {4, 0}), 131u);
    EXPECT_EQ(w.u8_at(work::flags), 0x04);
    EXPECT_EQ(mask(), lock_bit(4));
    w.put_u32(words::slot(words::slot_ids, 1), 5);
    w.put_u32(words::result_word, 1);
    EXPECT_EQ(w.call(func_80151C04, {5, 1}), 132u);
    EXPECT_EQ(w.u8_at(work::flags), 0x24);
    w.put_u32(words::slot(words::slot_ids, 0), 4);
    w.put_u32(words::result_word, 1);
    EXPECT_EQ(w.call(func_80151C04, {4, 1}), 133u) << "slot 0 needs bit 1";
    EXPECT_EQ(w.u8_at(work::flags), 0x28);
    EXPECT_EQ(w.call(func_80151C04, {6, 0}), 0u);
    EXPECT_EQ(w.u8_at(work::flags), 0x28);
}

// One call has to leave everything the event screen needs: the event number 128 as argument, state
// 13 and the option copy. It also sets flag 0x80, which the C test of event(2) looks at.
TEST_F(SeasonResults, EventsReachTheEventScreen) {
    w.put_bytes(work::block_counters, {1});
    w.put_u8(work::week, 5);
    const s32 r = event(0);
    EXPECT_EQ(r, 33);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 128u);
    EXPECT_EQ(w.u32_at(game::attract_screens::state_word), 13u);
    EXPECT_EQ(w.u8_at(words::option_copy), 4);
    EXPECT_EQ(w.u8_at(work::flags), 0x80);
}

// The id in id_c and the first event value are the same: 260 is 0x104 and 259 is 0x103. The title
// passes from the user to a new holder, 6 or 7 depending on the user's id.
TEST_F(SeasonResults, TheTitleOneHolderEvent) {
    struct Case {
        u16 a;
        u16 c;
        u8 holder;
        u32 value_a, value_b;
    };
    for (const Case c : {Case{0x103, 0x104, 6, 260, 257}, Case{0x101, 0x103, 7, 259, 258}}) {
        w.put_u16(game::season_work_area::at, c.a);
        // The previous round changed holder and flags, so the user is made title holder again and
        // the flags are cleared before the next event.
        w.put_u8(work::holders, static_cast<u8>(c.a - 0x100));
        w.put_u8(work::week, 48);
        w.put_u8(work::flags, 0);
        match(0x10, {c.a, 0, 0, 0}, {0, 0, 0, 0});
        EXPECT_EQ(event(1), 33);
        EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 134u);
        EXPECT_EQ(w.u16_at(work::id_c), c.c);
        EXPECT_EQ(w.u8_at(work::holders), c.holder);
        EXPECT_EQ(w.u32_at(game::attract_screens::chosen_words), c.value_a);
        EXPECT_EQ(w.u32_at(season::event_value_b), c.value_b);
    }
}

// Flag 0x01 alone is enough for event 133, with 3 as the chosen word. That word is cleared
// beforehand so that the 3 must come from the call.
TEST_F(SeasonResults, MeetingASpecialCharacterAfterAMatch) {
    w.put_u8(work::flags, 0x01);
    w.put_u32(game::attract_screens::chosen_words, 0);
    EXPECT_EQ(event(1), 33);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 133u);
    EXPECT_EQ(w.u32_at(game::attract_screens::chosen_words), 3u);
    // Week 53 with title 1 held and character 3 locked: met, and back to 17.
    w.put_u8(work::flags, 0);
    w.put_u8(work::week, 53);
    w.put_u8(work::holders, 10);
    match(0x10, {id_of(10), 0, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(event(1), 33);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 131u);
    EXPECT_EQ(w.u32_at(game::attract_screens::state_word), 17u);
    EXPECT_EQ(mask(), lock_bit(3));
}

// The first call unlocks 0x904 and 0x905 together and sets flag 0x40. As nothing is left to
// unlock, the same call then reaches the test of id_c and gives 129. With flag 0x80 set, that
// event is skipped, the flag is cleared and the argument stays 0.
TEST_F(SeasonResults, TheWeekFiftyThreeUnlockAndTheCharacterCTest) {
    w.put_u8(work::week, 53);
    EXPECT_EQ(event(2), 33);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 130u);
    EXPECT_EQ(mask(), lock_bit(0x904) | lock_bit(0x905));
    EXPECT_EQ(w.u8_at(work::flags), 0x40);
    // Both unlocked: on to the C test.
    w.put_u16(work::id_c, id_of(30));
    EXPECT_EQ(event(2), 33);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 129u);
    w.put_u8(work::flags, 0x80);
    w.put_u32(game::menu_commands::argument_word, 0);
    EXPECT_EQ(event(2), -1);
    EXPECT_EQ(w.u8_at(work::flags), 0);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 0u);
}

// The title and the user's id together select the unlock: 0x204 with title 3 opens 0xA08, and
// 0x101 with title 4 opens 0x10B. The mask keeps the earlier bit. The result is -1, and the 0x55
// in the argument word proves that no event was sent.
TEST_F(SeasonResults, CaseThreeOnlyUnlocks) {
    w.put_u16(game::season_work_area::at, 0x204);
    match(0x30, {0x204, 0, 0, 0}, {0, 0, 0, 0});
    w.put_u32(game::menu_commands::argument_word, 0x55);
    EXPECT_EQ(event(3), -1);
    EXPECT_EQ(mask(), lock_bit(0xA08));
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 0x55u);
    w.put_u16(game::season_work_area::at, 0x101);
    match(0x40, {0x101, 0, 0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(event(3), -1);
    EXPECT_EQ(mask(), lock_bit(0xA08) | lock_bit(0x10B));
}

// The first call sets bit 0 of the value that func_800F1AEC returns. With that bit set, the same
// call finds nothing more to do and returns -1.
TEST_F(SeasonResults, TheTitleChoiceIsUnlockedOnce) {
    w.put_u16(game::season_work_area::at, 1);
    EXPECT_EQ(event(4), 33);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), 135u);
    EXPECT_EQ(w.call(func_800F1AEC) & 1u, 1u);
    EXPECT_EQ(event(4), -1);
}

} // namespace
} // namespace menu_test
