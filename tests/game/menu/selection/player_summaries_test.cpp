// The statistic rows filled from the elimination records, the summary words
// built from the rows with their reveal one group per frame, and the set-up
// of the two summary panels.
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection/player_summaries.hpp"
#include "game/menu/player_summary_words.hpp"
#include "game/menu/selection/statistic_row.hpp"
#include "game/overlay_a/pak/message_box.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace menu_test {
namespace player_summaries_cases {
namespace {

namespace record = game::elimination_record;
namespace row = game::statistic_row;
namespace summary = game::player_summary_words;
namespace screens = game::menu_summaries;
namespace selection = game::menu_selection_state;
namespace panel = game::menu_panel;
namespace item = game::menu_item;

// Each panel's items get their own 0x1000 bytes from here, so panel 21 has its array at 0x80C55000
// and panel 22 at 0x80C56000, and a write to one can't show up in the other.
constexpr u32 items_at = 0x80C40000u;
// A value that none of the expected results equals: a cell that still holds it after a call was
// not written.
constexpr u32 sentinel = 0x77777777u;

class Summaries : public ::testing::Test {
protected:
    LogicWorld w;

    Summaries() {
        // A panel record holds a pointer to its items. It has to be in place before a set-up
        // function runs, because it() computes the same addresses to seed and check the items.
        for (u32 n : {screens::summary_panel, screens::companion_panel}) {
            w.put_u32(panel::at(n) + panel::items, items_at + 0x1000 * n);
        }
    }
    u32 it(u32 n, u32 j) const { return items_at + 0x1000 * n + item::size * j; }
    // Read as signed, because a player's own word is -1 and a score can be below zero.
    s32 word(u32 p, u32 i) const { return static_cast<s32>(w.u32_at(summary::at(p, i))); }
    s32 entry(u32 p, u32 j) const { return static_cast<s32>(w.u32_at(row::value(p, j))); }
    void stat(u32 p, u32 j, s32 v) { w.put_u32(row::value(p, j), static_cast<u32>(v)); }
    void sides(u32 p, u8 a, u8 b) {
        w.put_u8(record::at(p) + record::on_side_0, a);
        w.put_u8(record::at(p) + record::on_side_1, b);
    }
    // The reveal keeps its progress in a halfword inside one of the summary panel's items. The
    // high byte counts the groups built, so 0x300 stands for three.
    u32 reveal_state() const {
        return w.u16_at(it(screens::summary_panel, screens::reveal_item) + screens::reveal_state);
    }
};

TEST_F(Summaries, StatisticRowsTakeTheRecordBytesInTheirOrderAndTheWeightedScores) {
    for (u32 p = 0; p < 4; p++) {
        for (u32 b = 0; b < 0x18; b++) {
            // Every byte differs from the others and none is zero. Player 0 gets 0x01 to 0x18 and
            // player 3 gets 0xC1 to 0xD8, so a swapped field or player shows, and a player whose
            // side flags are not overwritten below counts as being on both sides.
            w.put_u8(record::at(p) + b, static_cast<u8>(0x40 * p + b + 1));
        }
        for (u32 j = 0; j < row::entry_count; j++) {
            w.put_u32(row::table + row::size * p + row::entry_size * j, sentinel);
            w.put_u32(row::value(p, j), sentinel);
        }
        // Words 0 to 9 start at zero so that the marks stand out. The score word starts at the
        // sentinel because this step must leave it alone.
        for (u32 i = 0; i < summary::words; i++) {
            w.put_u32(summary::at(p, i), i == summary::score ? sentinel : 0);
        }
    }
    // Players 2 and 3 took part on one side only; player 1's side-0 buckets are 1, 0, 2, 0.
    sides(2, 1, 0);
    sides(3, 0, 0);
    w.put_bytes(record::at(1) + record::buckets_side_0, {1, 0, 2, 0});
    // Pairs with rule bit 0x200: players 0 and 1 are on side 1 and score the bonus.
    w.put_u16(selection::mode, selection::sub_pairs);
    w.put_u32(0x800974B4u, 0x200);
    w.call(func_80149948);

    // Entries 0..21 in the order of the record's fields.
    const u32 sources[22] = {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x16, 0x17, 0x02,
                             0x03, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
    for (u32 p = 0; p < 4; p++) {
        for (u32 j = 0; j < 22; j++) {
            // The bytes are widened without sign: player 3's 0xC1 and above must arrive as
            // positive numbers.
            EXPECT_EQ(entry(p, j), w.u8_at(record::at(p) + sources[j])) << p << " " << j;
        }
        // The same byte is also stored unweighted in entry 9. For player 0 it is 0x18, so entry 23
        // is 2400.
        EXPECT_EQ(entry(p, 23), 100 * w.u8_at(record::at(p) + 0x17));
        EXPECT_EQ(entry(p, 24), p <= 1 ? 3000 : 0);
        EXPECT_EQ(w.u32_at(row::value(p, 25)), sentinel) << "entries past 24 are left";
        EXPECT_EQ(w.u32_at(row::table + row::size * p), sentinel) << "first words are left";
        EXPECT_EQ(w.u32_at(summary::at(p, summary::score)), sentinel) << "word 10 is not written here";
    }
    // The four buckets weigh 2000, 1000, 500 and 100, so 1, 0, 2, 0 gives 2000 + 1000 = 3000.
    EXPECT_EQ(entry(1, 22), 3000);
    EXPECT_EQ(entry(0, 22), 2000 * 0x0D + 1000 * 0x0E + 500 * 0x0F + 100 * 0x10);
    // Both sides: words 0..9 marked, the own word -1; one side: only the own word.
    for (u32 i = 0; i < 10; i++) {
        // Bit 24 alone marks a player who was on both sides. The own word is -1 whatever the sides
        // are.
        EXPECT_EQ(static_cast<u32>(word(0, i)), i == 0 ? 0xFFFFFFFFu : 0x01000000u) << i;
        EXPECT_EQ(word(2, i), i == 2 ? -1 : 0) << i;
        EXPECT_EQ(word(3, i), i == 3 ? -1 : 0) << i;
    }
}

TEST_F(Summaries, WordsPackSideZeroSideOneAndTheExtrasBySides) {
    for (u32 p = 0; p < 4; p++) {
        for (u32 n = 0; n < 25; n++) {
            stat(p, n, static_cast<s32>(0x100 * (p + 1) + 0x41 + n)); // low six bits differ per statistic
        }
    }
    sides(0, 0, 0); // neither flag: R(B)
    sides(1, 1, 0); // side 0 only: R(A)
    sides(2, 1, 1); // both
    sides(3, 0, 1); // side 1 only: R(B)
    const auto R = [&](u32 p, u32 n) { return static_cast<u32>(entry(p, n)); };
    for (u32 i = 0; i < 10; i++) {
        w.call(func_801580A4, {i});
    }
    // The statistic each group takes for side 0 and for side 1. Group 9 is checked apart from the
    // loop because it packs statistics 20 and 21 as well.
    const u32 a_of[10] = {0, 1, 2, 3, 8, 9, 12, 13, 14, 15};
    const u32 b_of[10] = {4, 5, 6, 7, 10, 11, 16, 17, 18, 19};
    for (u32 i = 0; i < 9; i++) {
        for (u32 p = 0; p < 4; p++) {
            // With both sides, the side-0 value goes in whole and the low six bits of side 1 are
            // ORed in from bit 6. Player 2's group 4 joins 0x349 with 0x0B << 6 = 0x2C0 and the
            // mark, which gives 0x10003C9.
            u32 want = p == 1   ? R(p, a_of[i])
                       : p == 2 ? R(p, a_of[i]) | 0x1000000u | ((R(p, b_of[i]) & 0x3F) << 6)
                                : R(p, b_of[i]);
            if (i == p) {
                want = 0xFFFFFFFFu;
            }
            EXPECT_EQ(static_cast<u32>(word(p, i)), want) << p << " " << i;
        }
    }
    // A player without the side-0 flag gets statistic 21 at bit 12: 0x154 | (0x16 << 12) =
    // 0x16154. Only with both sides does statistic 20 take bit 12 and push 21 up to bit 18.
    EXPECT_EQ(static_cast<u32>(word(0, 9)), R(0, 19) | ((R(0, 21) & 0x3F) << 12));
    EXPECT_EQ(static_cast<u32>(word(1, 9)), R(1, 15) | ((R(1, 20) & 0x3F) << 12));
    EXPECT_EQ(static_cast<u32>(word(2, 9)),
              R(2, 15) | ((R(2, 20) & 0x3F) << 12) | 0x1000000u | ((R(2, 19) & 0x3F) << 6) | ((R(2, 21) & 0x3F) << 18));
    for (u32 p = 0; p < 4; p++) {
        EXPECT_EQ(word(p, 10), entry(p, 22) - entry(p, 23) + entry(p, 24));
    }
}

TEST_F(Summaries, ScoresAboveFourMillionShowAsFourMillion) {
    struct Case {
        s32 plus, minus, bonus, shown;
    };
    // The limit applies to the finished sum: 4000000 - 1 + 2 is one too many and is cut, while
    // 3997000 + 3000 meets the limit exactly. There is no lower limit, so 100 - 5000 stays at
    // -4900.
    const Case cases[] = {{4000001, 0, 0, 4000000}, {3997000, 0, 3000, 4000000}, {3999999, 0, 0, 3999999},
                          {4000000, 1, 2, 4000000}, {100, 5000, 0, -4900},       {0x7FFFFFFF, 0, 0, 4000000}};
    for (const Case& c : cases) {
        stat(1, 22, c.plus);
        stat(1, 23, c.minus);
        stat(1, 24, c.bonus);
        w.call(func_801580A4, {9});
        EXPECT_EQ(word(1, 10), c.shown) << c.plus;
    }
    // Any group's build caps a score left over.
    w.put_u32(summary::at(3, 10), 5000000);
    w.call(func_801580A4, {0});
    EXPECT_EQ(word(3, 10), 4000000);
}

TEST_F(Summaries, RevealBuildsOneGroupPerFrameThenShowsTheCommands) {
    w.put_u16(selection::mode, 0x0002);
    for (u32 p = 0; p < 4; p++) {
        for (u32 b = 0; b < 0x18; b++) {
            w.put_u8(record::at(p) + b, static_cast<u8>(p + b + 1));
        }
        for (u32 i = 0; i < summary::words; i++) {
            w.put_u32(summary::at(p, i), sentinel);
        }
    }
    // Both low flag bits are set beforehand, so that finding them clear later proves the code
    // cleared them.
    w.put_u16(it(21, 6) + item::flags, 0x0003);
    w.put_u16(it(21, 7) + item::flags, 0x0003);
    EXPECT_EQ(w.call(func_80157FE0, {0}), 21u);
    EXPECT_EQ(w.u16_at(it(21, 7) + item::kind), 0x612u);
    EXPECT_EQ(w.u16_at(it(21, 6) + item::flags) & 3u, 0u) << "item 6 shown in the season menu";
    EXPECT_EQ(w.u16_at(panel::at(21) + panel::selected), 5u);
    EXPECT_EQ(reveal_state(), 0u);
    EXPECT_EQ(entry(1, 0), 1 + 0x04 + 1) << "the rows were refilled";
    // Words cleared, then only the diagonal from the rows' step; player 0 is on both sides.
    EXPECT_EQ(word(1, 5), 0x01000000);
    // With neither flag set, a build replaces the mark by the plain side-1 statistic. Group 2
    // takes statistic 6, which is record byte 0x0A, here 1 + 10 + 1 = 12.
    w.put_u8(record::at(1) + record::on_side_0, 0);
    w.put_u8(record::at(1) + record::on_side_1, 0);

    w.put_u16(game::message_box::buttons_pressed, 0);
    for (u32 f = 0; f < 10; f++) {
        const u32 before = w.u32_at(summary::at(1, f));
        EXPECT_EQ(w.call(func_801583F0), 0xFFFFFFFFu);
        // Group 1 is player 1's own word, -1 before and after the build, so it can't show a
        // change.
        if (f != 1) {
            EXPECT_NE(w.u32_at(summary::at(1, f)), before) << "group " << f << " built on frame " << f;
        }
        if (f + 1 < 10 && f + 1 != 1) {
            EXPECT_EQ(w.u32_at(summary::at(1, f + 1)), 0x01000000u) << "group " << f + 1 << " not yet";
        }
        EXPECT_EQ(reveal_state(), (f + 1) << 8);
    }
    // The tenth group does not bring up the commands. That takes one more call, which clears the
    // flags and moves the cursor from item 5 to item 7.
    EXPECT_EQ(w.u16_at(panel::at(21) + panel::selected), 5u);
    w.call(func_801583F0);
    EXPECT_EQ(w.u16_at(it(21, 7) + item::flags) & 3u, 0u);
    EXPECT_EQ(w.u16_at(panel::at(21) + panel::selected), 7u);
}

TEST_F(Summaries, APressOnTheFirstFrameBuildsAllAndTheNextShowsTheCommands) {
    w.put_u16(selection::mode, 0x0001);
    EXPECT_EQ(w.call(func_80157FE0, {0}), 21u);
    EXPECT_EQ(w.u16_at(it(21, 7) + item::kind), 0x611u);
    EXPECT_EQ(w.u16_at(it(21, 6) + item::flags) & 1u, 1u) << "item 6 hidden outside the season menu";
    // The statistics go in after the set-up, because the set-up refills the rows from the records
    // and would overwrite them.
    for (u32 n = 0; n < 25; n++) {
        stat(2, n, static_cast<s32>(n + 1));
    }
    w.put_u16(it(21, 7) + item::flags, 0x0001);
    w.put_u16(game::message_box::buttons_pressed, 0x8000);
    w.call(func_801583F0);
    EXPECT_EQ(reveal_state(), 0xA00u);
    EXPECT_EQ(word(2, 9), 20 | (22 << 12)) << "R(19) and R(21) of group 9 for a player on neither side";
    EXPECT_EQ(word(2, 10), 23 - 24 + 25);
    // The frame that builds everything still leaves item 7 hidden; the next call shows it without
    // needing a press.
    EXPECT_EQ(w.u16_at(it(21, 7) + item::flags) & 1u, 1u);
    w.put_u16(game::message_box::buttons_pressed, 0);
    w.call(func_801583F0);
    // The final step clears the flags of both items, including item 6, which the set-up had hidden
    // in this mode.
    EXPECT_EQ(w.u16_at(it(21, 6) + item::flags) & 3u, 0u);
    EXPECT_EQ(w.u16_at(it(21, 7) + item::flags) & 3u, 0u);
    EXPECT_EQ(w.u16_at(panel::at(21) + panel::selected), 7u);
}

TEST_F(Summaries, NextGroupStepBuildsOneOrAllAndAnswersBoth) {
    for (u32 n = 0; n < 25; n++) {
        stat(0, n, static_cast<s32>(n + 1));
    }
    struct Case {
        u32 last;
        u32 answer;
        std::vector<u32> built;
    };
    // The answer holds the new group count in the high byte and the argument in the low byte, so 3
    // gives 0x403. From 8 on the step to the last group builds all ten again, and after 9 there is
    // nothing left to build.
    const Case cases[] = {{3, 0x403, {4}}, {0, 0x100, {1}}, {8, 0x908, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {9, 0xA09, {}}};
    for (const Case& c : cases) {
        for (u32 i = 0; i < summary::words; i++) {
            w.put_u32(summary::at(0, i), sentinel);
        }
        EXPECT_EQ(w.call(func_80158318, {c.last}), c.answer) << c.last;
        for (u32 i = 0; i < 10; i++) {
            const bool built = std::find(c.built.begin(), c.built.end(), i) != c.built.end();
            // Small statistics never produce the sentinel, and neither does the own word's -1, so
            // a changed word means its group was built.
            EXPECT_EQ(w.u32_at(summary::at(0, i)) != sentinel, built) << c.last << " " << i;
        }
    }
}

TEST_F(Summaries, CompanionPanelByMenuModeAndVariant) {
    struct Case {
        u16 mode;
        u32 variant;
        u16 kind;
        bool first_shown;
    };
    // Kind 0x612 needs both the season menu and variant 0. Variant 1 changes the kind but keeps
    // item 0 shown. Mode 0x12 acts like 0x02, so bit 0x10 plays no part, whereas 0x03 is a
    // different menu.
    const Case cases[] = {{0x02, 0, 0x612, true},
                          {0x02, 1, 0x611, true},
                          {0x12, 0, 0x612, true},
                          {0x03, 0, 0x611, false},
                          {0x01, 1, 0x611, false}};
    for (const Case& c : cases) {
        w.put_u16(selection::mode, c.mode);
        // The flags and the state start at values the set-up must replace; otherwise zeros found
        // afterwards would prove nothing.
        w.put_u16(it(22, 0) + item::flags, 0x0003);
        w.put_u16(panel::at(22) + panel::state, 5);
        EXPECT_EQ(w.call(func_80157F74, {c.variant}), 22u);
        EXPECT_EQ(w.u16_at(it(22, 1) + item::kind), c.kind) << c.mode;
        EXPECT_EQ((w.u16_at(it(22, 0) + item::flags) & 3u) == 0, c.first_shown) << c.mode;
        EXPECT_EQ(w.u16_at(panel::at(22) + panel::selected), 1u);
        EXPECT_EQ(w.u16_at(panel::at(22) + panel::state), 0u);
    }
}

} // namespace
} // namespace player_summaries_cases
} // namespace menu_test
