// A season week's card: the week's event and kinds, the sixteen-pass fill,
// the match start, the list item and footer and the slot reset. The slot
// screen's actions are a recorded stand-in.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/overlay_a/save/list_areas.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/title_record.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace menu_test {
namespace {

namespace item = game::menu_item;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;

// Prepares a season in mode 1 with user index 10 and partner index 20. The fixed pick state makes
// the draws repeatable, so a failing fill fails the same way on each run.
class SeasonCard : public ::testing::Test {
protected:
    SeasonWorld w;

    SeasonCard() {
        w.default_roster_and_pairs();
        w.user(10, 20, 1, 2);
        w.put_u16(selection::mode, 1);
        w.pick_state(0, 0xABCDEF, 9);
        // Place n of the nine-week block holds event n, so an expected event can be read straight
        // from the week's place in its block.
        w.put_bytes(work::events, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    }
    // Returns the offset of the event's row, ten entries per event, and not the event number. The
    // call also writes the kinds of the ten matches and clears the used sets, so it changes the
    // world.
    u32 event_of(u32 week) { return w.call(func_8014FF40, {week}); }
    // Counts places rather than matches, so a character standing twice in one match gives 2.
    u32 count_of(u16 id) const {
        u32 n = 0;
        for (u32 r = 0; r < 10; r++) {
            for (u32 p = 0; p < 4; p++) {
                n += w.place(r, p) == id ? 1 : 0;
            }
        }
        return n;
    }
    // The week's event has to be worked out first: it sets the kinds that the fill goes by, and
    // its result is the row offset the fill takes as its argument.
    void fill(u32 week) { w.call(func_8014F890, {event_of(week)}); }
};

TEST_F(SeasonCard, TheWeeksEventComesFromItsPlaceInTheBlock) {
    struct Case {
        u32 week;
        u32 event;
    };
    // Weeks 9 and 10 lie on either side of a block end: week 9 is the ninth of its block and gives
    // event 8, offset 80, while week 10 opens the next block at event 0. Week 13 is three further
    // on, offset 30.
    for (const Case c : {Case{1, 0}, Case{9, 8}, Case{10, 0}, Case{13, 3}}) {
        EXPECT_EQ(event_of(c.week), 10 * c.event) << c.week;
    }
    // Without a block start the search stops at week 0 and at the ninth byte.
    for (u32 k = 0; k < 30; k++) {
        w.put_u16(season::week_table + 2 * k, 0);
    }
    // Week 5 is five steps from week 0, so byte 5 is taken and the offset is 50. Week 20 would
    // need twenty steps, but the count ends at 8, the last byte, which gives 80.
    EXPECT_EQ(event_of(5), 50u);
    EXPECT_EQ(event_of(20), 80u);
    EXPECT_EQ(event_of(0), 0u);
}

// The 0x5A pattern and the result 7 make it visible which records the call empties. A match with a
// code gets a new kind and keeps its result; one with a negative code loses both the pattern and
// the result.
TEST_F(SeasonCard, EachMatchTakesTheKindOfItsCodeAndANegativeCodeEmptiesIt) {
    for (u32 r = 0; r < 10; r++) {
        w.put_bytes(w.record(r) + 0x12, std::vector<u8>(13, 0x5A));
        w.put_u8(w.record(r) + season::record_result, 7);
    }
    w.mark_roster(3);
    w.mark_pair(3);
    EXPECT_EQ(event_of(3), 20u); // event 2
    // Even events have a code for the tenth match as well, so ten kinds are expected here, while
    // event 1 further down has only nine.
    const u8 even[10] = {0x00, 0x00, 0x00, 0x03, 0x10, 0x01, 0x01, 0x01, 0x01, 0x01};
    for (u32 r = 0; r < 10; r++) {
        EXPECT_EQ(w.u8_at(w.record(r) + season::record_kind), even[r]) << r;
        EXPECT_EQ(w.u8_at(w.record(r) + season::record_result), 7) << r;
    }
    EXPECT_FALSE(w.roster_marked(3)) << "the used sets are cleared";
    EXPECT_FALSE(w.pair_marked(3));

    EXPECT_EQ(event_of(2), 10u); // event 1: match 9 has no code
    EXPECT_EQ(w.bytes_at(w.record(9) + 0x12, 13), std::vector<u8>(13, 0));
    EXPECT_EQ(w.u8_at(w.record(9) + season::record_result), 0);
    // Match 4 held kind 0x10 from event 2, so the 0x00 shows that a new week replaces the old
    // kind.
    EXPECT_EQ(w.u8_at(w.record(4) + season::record_kind), 0x00);
}

// Event 1 is odd and has nine codes. One pass that failed to test for the negative code would be
// enough to put an id into match 9, hence the check of its four places.
TEST_F(SeasonCard, TheFillSkipsAMatchWithoutCodeInEveryPass) {
    w.put_u8(work::appearances, 0x44);
    fill(2); // event 1
    for (u32 r = 0; r < 9; r++) {
        EXPECT_NE(w.place(r, 0), 0) << r;
    }
    for (u32 p = 0; p < 4; p++) {
        EXPECT_EQ(w.place(9, p), 0) << p;
    }
}

TEST_F(SeasonCard, TheUserIsPlacedOnceAndNeverWhenBarredOrListed) {
    // Counter and seed change in each round, so the rule is tried over different draws. The rounds
    // share one world, so a place left from the round before would also raise the count above 1.
    for (u32 seed = 1; seed < 6; seed++) {
        w.pick_state(seed, seed * 1013, 9);
        w.put_u8(work::appearances, 0x44);
        fill(1);
        EXPECT_EQ(count_of(id_of(10)), 1u) << seed;
    }
    // Already on the card through character C's flagged match.
    w.put_u16(work::id_c, id_of(30));
    fill(1);
    // An id in C brings the user into match 2 as C's opponent before the general passes look for a
    // match. They must notice this, or the count below would be 2.
    EXPECT_EQ(w.place(2, 0), id_of(10));
    EXPECT_EQ(w.place(2, 1), id_of(30));
    EXPECT_EQ(count_of(id_of(10)), 1u);
    // Barred: the user takes no match.
    w.put_u16(work::id_c, 0);
    w.user(4, 20);
    w.put_u8(work::flags, 0x04);
    fill(2); // event 1 has no title match (the title-1 challenger may be index 4)
    EXPECT_EQ(count_of(id_of(4)), 0u);
}

TEST_F(SeasonCard, TheFillGivesEveryKindItsPlaces) {
    w.put_u8(work::appearances, 0x01); // a single week for the user
    fill(1);                           // event 0: title 1 at match 4
    EXPECT_EQ(w.place(4, 1), id_of(44)) << "the holder of title 1";
    for (u32 r = 5; r < 10; r++) {
        // The match with the user in front is left out of the four-place check; the other pair
        // matches must be full.
        if (w.place(r, 0) == id_of(10)) {
            continue;
        }
        for (u32 p = 0; p < 4; p++) {
            EXPECT_NE(w.place(r, p), 0) << "pair match " << r << " place " << p;
        }
    }
    EXPECT_NE(w.place(3, 2), 0) << "the kind-3 match has three places";
    EXPECT_EQ(w.place(3, 3), 0);
    // A kind no pass fills: the partner and the user by the last pass.
    w.put_u16(season::event_rows + 2 * 1, 0x010E);
    fill(1);
    EXPECT_EQ(w.place(1, 0), id_of(20));
    EXPECT_EQ(w.place(1, 1), id_of(10));
}

// The argument 0x23 is match 3 with bit 0x20 added. Match 3 has the many-entrant kind, which would
// normally give mode 0x0141 and 30 entrants, so mode 0x2011 and a count of 0 show that the bit
// overrides the kind.
TEST_F(SeasonCard, AStartWithBitFiveIsTheFixedTwoPlayerSetUp) {
    w.put_u8(work::week, 5);
    w.put_kind(3, 0x04);
    w.put_u16(selection::entry_count, 9);
    EXPECT_EQ(w.call(func_80150184, {0x23}), 17u);
    EXPECT_EQ(w.u16_at(selection::mode), 0x2011);
    EXPECT_EQ(w.u16_at(selection::entry_count), 0);
    EXPECT_EQ(w.u32_at(words::slot(words::slot_controllers, 0)), 1u);
    EXPECT_EQ(w.u32_at(words::slot(words::slot_controllers, 1)), 0u);
    EXPECT_EQ(w.u32_at(game::title_record::current), 0xFFFFFFFFu);
    EXPECT_EQ(w.u8_at(game::menu_match::option_match), 4) << "class 0x400 of week 5";
}

TEST_F(SeasonCard, AStartByKind) {
    struct Case {
        u8 kind;
        u16 mode;
        u16 count;
    };
    // The expected mode is the kind's base with 1 added: 0x0120 gives 0x0121 for a pair match,
    // 0x0140 gives 0x0141 for the many-entrant kind. Kinds 0x00 and 0x05 share the base 0x0110 and
    // differ only in the count, 2 against 8.
    for (const Case c : {Case{0x00, 0x0111, 2}, Case{0x01, 0x0121, 2}, Case{0x05, 0x0111, 8}, Case{0x04, 0x0141, 30}}) {
        // A new world for each case, because a start clears C and rewrites the mode and the
        // counts, which the next case would otherwise inherit.
        SeasonWorld x;
        x.default_roster_and_pairs();
        x.user(10, 20, 1, 2);
        x.put_u8(work::week, 3);
        x.put_kind(2, c.kind);
        x.put_place(2, 0, id_of(10));
        x.put_place(2, 1, id_of(11));
        x.put_u8(x.record(2) + season::record_controls, 0x11);
        x.put_u16(work::id_c, id_of(30));
        x.call(func_80150184, {2});
        // Bit 0x4000 is masked out here; the next test covers when it is set.
        EXPECT_EQ(x.u16_at(selection::mode) & 0xBFFF, c.mode) << int(c.kind);
        EXPECT_EQ(x.u16_at(selection::entry_count), c.count) << int(c.kind);
        EXPECT_EQ(x.u32_at(words::slot(words::slot_controllers, 0)), 1u) << int(c.kind);
        EXPECT_EQ(x.u32_at(words::slot(words::slot_controllers, 1)), 0u) << int(c.kind);
        EXPECT_EQ(x.u16_at(work::id_c), 0) << "a human place clears C";
        if (c.kind == 0x04) {
            EXPECT_EQ(x.u16_at(selection::second_count), 30);
            EXPECT_EQ(x.u32_at(words::argument), 30u);
        }
    }
}

// Bit 0x4000 needs two things: 0x08 at place 1 and some place with a bit in 0xF0. The control 0x11
// supplies 0x10, while 0x01 does not. The second start begins from 0x4111, so it also shows that
// an old bit is not kept.
TEST_F(SeasonCard, AFlaggedPlaceOneWithAHumanMarksTheMode) {
    w.put_kind(0, 0x00);
    w.put_bytes(w.record(0) + season::record_controls, {0x11, 0x08, 0, 0});
    w.call(func_80150184, {0});
    EXPECT_EQ(w.u16_at(selection::mode), 0x4111);
    w.put_bytes(w.record(0) + season::record_controls, {0x01, 0x08, 0, 0});
    w.call(func_80150184, {0});
    EXPECT_EQ(w.u16_at(selection::mode), 0x0111) << "0x08 alone has no bit in 0xF0";
}

TEST_F(SeasonCard, FooterByTheFirstUnplayedMatch) {
    struct Case {
        const char* what;
        u16 mode;
        u8 kind;
        u8 result;
        std::array<u8, 4> controls;
        bool same_places;
        u16 state;
    };
    // Which place counts depends on the kind. The many-entrant match looks for the user at place 0
    // only, so 0x11 at place 1 gives 11. The eight-entrant match goes by two equal places and not
    // by the controls. An ordinary match accepts bit 0x10 at a later place too, as with 0x12 at
    // place 3, but the partner's 0x22 is not enough.
    const Case cases[] = {
        {"played", 1, 0, 3, {0x11, 0, 0, 0}, false, 13},
        {"card mode", 11, 0, 0, {0x11, 0, 0, 0}, false, 10},
        {"many with the user", 1, 4, 0, {0x11, 0, 0, 0}, false, 12},
        {"many without", 1, 4, 0, {0x01, 0x11, 0, 0}, false, 11},
        {"eight, same places", 1, 5, 0, {0, 0, 0, 0}, true, 12},
        {"eight", 1, 5, 0, {0x11, 0, 0, 0}, false, 11},
        {"user in place 3", 1, 0, 0, {0, 0, 0, 0x12}, false, 12},
        {"partner in a pair match", 1, 1, 0, {0, 0x22, 0, 0}, false, 11},
        {"nobody of the user", 1, 0, 0, {0x01, 0x02, 0x08, 0x40}, false, 11},
    };
    for (const Case& c : cases) {
        w.put_u16(selection::mode, c.mode);
        w.put_u16(season::screen_state, 2);
        w.put_place(0, 0, id_of(5));
        w.put_place(0, 1, c.same_places ? id_of(5) : id_of(6));
        // Leaves match 0 as the only one on the card, so once it has a result there is no unplayed
        // match and state 13 follows.
        w.put_place(1, 0, 0);
        w.put_kind(0, c.kind);
        w.put_u8(w.record(0) + season::record_result, c.result);
        w.put_bytes(w.record(0) + season::record_controls,
                    {c.controls[0], c.controls[1], c.controls[2], c.controls[3]});
        w.put_u16(season::cursor, 5);
        w.call(func_80150FF8);
        EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), c.state) << c.what;
        EXPECT_EQ(w.kind(11), 0x7000 + 2 * c.state) << c.what;
        EXPECT_EQ(w.kind(12), 0x7001 + 2 * c.state) << c.what;
        // States 12 and 13 pull the cursor to item 11, the first footer item; 10 and 11 leave it
        // at 5.
        const bool to_footer = c.state == 12 || c.state == 13;
        EXPECT_EQ(w.u16_at(season::cursor), to_footer ? 11 : 5) << c.what;
        // Read as signed because the byte 0xFF stands for -1, no current match.
        EXPECT_EQ(static_cast<s8>(w.u8_at(game::preset_setup_record::current)), c.state == 13 ? -1 : 0) << c.what;
    }
}

TEST_F(SeasonCard, TheListItemComesInAndTheOthersGoBack) {
    for (u32 j : {5u, 6u, 7u}) {
        // Item 7 differs from the other two only by its alpha of 0, so alpha alone decides that it
        // is passed over.
        w.put_u8(w.slot_item(j) + item::alpha, j == 7 ? 0 : 0x40);
        w.put_u16(w.slot_item(j) + item::flags, 0x0003);
        w.put_f32(w.slot_item(j) + item::y, 3.0f);
    }
    w.put_place(0, 0, id_of(5));
    w.call(func_80150058);
    EXPECT_EQ(w.flags(5), 0x0058);
    EXPECT_EQ(w.u8_at(w.slot_item(5) + item::alpha), 0xFF);
    EXPECT_EQ(w.u16_at(w.slot_item(5) + item::motion), 0xFF80);
    EXPECT_EQ(w.u8_at(w.slot_item(5) + item::velocity), 13);
    EXPECT_EQ(w.y(5), -40.0f);
    // The item going back keeps its bits 0x03 and gains 0x30. The item coming in loses them and
    // ends at 0x58.
    EXPECT_EQ(w.flags(6), 0x0033) << "slid back";
    EXPECT_EQ(w.y(6), -40.0f);
    EXPECT_EQ(w.flags(7), 0x0003) << "not shown: left";
    EXPECT_EQ(w.y(7), 3.0f);
    // The same call also works out the footer: match 0 has an entrant but no control mark of the
    // user, which is state 11.
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 11);
}

TEST_F(SeasonCard, AResetEmptiesTheSlotAndClosesIt) {
    w.put_u8(season::slot, 1);
    w.put_u8(work::week, 9);
    w.put_bytes(season::summary(1), {10, 20, 1, 2});
    w.put_place(3, 0, id_of(9));
    // Packs slot 1 into the save image first. Without it the packed bytes could be zero from the
    // start, and the check after the reset would prove nothing.
    w.call(func_800F2E58, {1});
    EXPECT_NE(w.u8_at(w.SaveWorld::image() + 0x55E0 + 220 + 0), 0);
    EXPECT_EQ(static_cast<s32>(w.call(func_80152524)), -1);
    EXPECT_EQ(w.bytes_at(work::at, work::size), std::vector<u8>(work::size, 0));
    EXPECT_EQ(w.bytes_at(season::summary(1), 52), std::vector<u8>(52, 0));
    EXPECT_EQ(w.place(3, 0), 0);
    EXPECT_EQ(w.bytes_at(w.SaveWorld::image() + 0x55E0 + 220, 7), std::vector<u8>(7, 0)) << "the packed slot";
    ASSERT_EQ(calls_of("func_8015259C").size(), 1u);
    EXPECT_EQ(calls_of("func_8015259C")[0].args[0], 0x62Du);
}

} // namespace
} // namespace menu_test

namespace menu_test {
namespace {

// Follows the whole way back from a won match: the result is entered for the current match, the
// list item is shown and the footer is worked out again. Match 0 is the only one filled, so its
// result closes the card.
TEST(SeasonReturn, TheSlotScreenComesBackAfterAMatch) {
    SeasonWorld w;
    w.default_roster_and_pairs();
    w.user(10, 20, 1, 2);
    w.put_u16(game::menu_selection_state::mode, 1);
    w.put_u8(season::slot, 0);
    w.put_u8(work::week, 7);
    w.call(func_800F2E58, {0});
    w.put_u8(game::preset_setup_record::current, 0);
    w.put_kind(0, 0);
    w.put_place(0, 0, id_of(10));
    w.put_place(0, 1, id_of(11));
    w.put_u8(w.record(0) + season::record_controls, 0x11);
    for (u32 j = 0; j < 8; j++) {
        w.put_u16(w.slot_item(j) + game::menu_item::flags, 0x0002);
    }
    EXPECT_EQ(w.call(func_80153828, {1}), 13u);
    EXPECT_EQ(w.u16_at(season::screen_state), 2);
    EXPECT_EQ(w.u16_at(game::menu_selection_state::entry_count), 2);
    EXPECT_EQ(w.u8_at(w.record(0) + season::record_result), 1) << "the result step ran";
    EXPECT_EQ(w.u8_at(work::result(0)), 1) << "a win of the user";
    EXPECT_EQ(w.flags(5), 0x0008) << "shown, and marked by the played footer";
    EXPECT_EQ(w.flags(4), 0x0003);
    EXPECT_EQ(w.u16_at(season::cursor), 11);
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 13) << "the only match is played";

    // The first return left an entry count of 2, so the 8 must come from this second return with
    // 0x40.
    EXPECT_EQ(w.call(func_80153828, {0x40}), 13u);
    EXPECT_EQ(w.u16_at(game::menu_selection_state::entry_count), 8);
}

// With a result count of 0 there is no finish row to read, and the record must take zero for it
// while still keeping the result 4.
TEST(CardReturn, TheCardSlotReopensWithTheResult) {
    SeasonWorld w;
    w.put_u16(game::menu_selection_state::mode, 11);
    w.put_u8(season::slot, 2);
    w.put_u8(game::preset_setup_record::current, 0);
    w.put_u16(game::match_rules::result_count, 0);
    neighbours().calls.clear();
    EXPECT_EQ(w.call(func_8014A2EC, {4}), 13u);
    EXPECT_EQ(w.u16_at(season::screen_state), 2);
    EXPECT_EQ(w.u8_at(w.record(0) + season::record_result), 4);
    EXPECT_EQ(w.u8_at(w.record(0) + season::record_result_first), 0) << "no finish row reads as zero";
    EXPECT_EQ(calls_of("func_800F27D8").size(), 1u);
    EXPECT_EQ(w.u16_at(season::cursor), 11);
    neighbours().calls.clear();
    // A return value of 0 carries no result, so the slot may not be written again; the calls were
    // cleared just above so that the first write is not counted.
    w.call(func_8014A2EC, {0});
    EXPECT_TRUE(calls_of("func_800F27D8").empty()) << "nothing to store";
}

} // namespace
} // namespace menu_test
