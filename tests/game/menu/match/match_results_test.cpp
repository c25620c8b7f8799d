// Computer-decided matches: the drawn winner, finish and time, the result
// class, and the elimination run of the many-entrant sub-kind. Every pick
// runs through the real generator from a chosen seed and counter, and the
// expected draws come from the generator's formula.
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/match/match_results.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>

namespace menu_test {
namespace {

namespace results = game::menu_results;
namespace record = game::elimination_record;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace match = game::menu_match;

// Used both for the guest's frame counter and for the expected picks. The two must agree, because
// every pick adds or subtracts it.
constexpr s32 frame = 77;

// The picks the menu will draw from a seed and counter.
struct Draws {
    u32 counter;
    u32 seed;
    // One call matches one menu pick and moves both counter and seed. The modulus affects only the
    // returned value, so a pick whose result is not needed can be stepped over with any m.
    u32 next(u32 m) { return expected_pick(counter++, seed, frame, m); }
};

// How many of the seven picks fell into 0 to 3 (a), 4 to 7 (b) and 8 or more (c).
struct Bands {
    u32 a = 0, b = 0, c = 0;
};

// Takes the sequence by value, so looking ahead does not advance the caller's copy. With m 11 the
// bands cover four, four and three values; with m 8 the third can never be hit.
Bands bands_of(Draws d, u32 m) {
    Bands out;
    for (int k = 0; k < 7; k++) {
        const u32 r = d.next(m);
        (r < 4 ? out.a : r < 8 ? out.b : out.c)++;
    }
    return out;
}

// The first seed from `from` whose seven winner picks fall into the bands.
u32 seed_with(u32 counter, u32 m, Bands want, u32 from = 1) {
    for (u32 s = from; s < from + 200000; s++) {
        const Bands b = bands_of({counter, s}, m);
        if (b.a == want.a && b.b == want.b && b.c == want.c) {
            return s;
        }
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

class DecidedResults : public ::testing::Test {
protected:
    LogicWorld w;

    // The plain starting point: no sub-kind, no rules, no time limit and no style. Tests switch on
    // only what they need.
    DecidedResults() {
        w.put_u32(game::main_loop::frame_counter, static_cast<u32>(frame));
        w.put_u16(selection::mode, 0);
        w.put_u32(words::match_option, 0);
        w.put_u32(words::rule_flags, 0);
        w.put_u8(words::rule_value, 0);
        w.put_u8(words::match_style, 0);
    }
    // Counter and seed together fix every later pick, so both must be set before each decision
    // that is compared with a Draws.
    void start(u32 counter, u32 seed) {
        w.put_u32(match::pick_counter, counter);
        w.seed(seed);
    }
    u32 bits() const { return w.u32_at(words::result_word); }
    u32 seconds() const {
        return 60 * w.u16_at(game::menu_selection::setup_records + results::finish_minutes) +
               w.u16_at(game::menu_selection::setup_records + results::finish_seconds);
    }
    u32 decide() {
        w.call(func_80149014);
        return bits();
    }
};

// The finish order's ten picks, then the time pick.
u32 time_after_finish(Draws& d, u32 full) {
    // The ten results are not needed here, but skipping the picks would leave the seed and counter
    // wrong for the time pick.
    for (int k = 0; k < 10; k++) {
        d.next(5);
    }
    // The pick covers 0 to full - 61, so times run from 60 to full - 1 seconds. A limit of 300
    // gives 60 to 299, and the full time itself is never drawn.
    return d.next(full - 60) + 60;
}

TEST_F(DecidedResults, WinnerBandsTieToTheFirstSideAndAFinishBitIsAdded) {
    // Time code 1 (300 s) makes the picks run to 11; rule bit 0x20 is the only finish.
    w.put_u8(words::rule_value, 1);
    w.put_u32(words::rule_flags, 0x20);
    struct Case {
        Bands bands;
        u32 winner;
    };
    // Ties go to the earlier band: 3-3-1 is won by the first side and 1-3-3 by the second. A draw
    // needs more picks in the third band than in either other, as in 2-2-3.
    const Case cases[] = {
        {{4, 2, 1}, 0x201}, {{3, 3, 1}, 0x201}, {{2, 4, 1}, 0x102}, {{1, 3, 3}, 0x102}, {{2, 2, 3}, 0x800}};
    for (const Case& c : cases) {
        const u32 counter = 3;
        const u32 seed = seed_with(counter, 11, c.bands);
        start(counter, seed);
        Draws d{counter, seed};
        // Steps past the winner picks, so that d stands where the finish order begins.
        for (int k = 0; k < 7; k++) {
            d.next(11);
        }
        const u32 got = decide();
        if (c.winner == 0x800) {
            // A draw with a time limit and no style ends by time either way, at the full time.
            EXPECT_EQ(got, 0x800u | 0x4000u);
            EXPECT_EQ(seconds(), 300u);
            continue;
        }
        EXPECT_EQ(got, c.winner | 0x2000u) << c.bands.a << c.bands.b << c.bands.c;
        EXPECT_EQ(seconds(), time_after_finish(d, 300));
        // A decided match uses 7 winner picks, 10 for the finish order and 1 for the time, so the
        // counter goes from 3 to 21.
        EXPECT_EQ(w.u32_at(match::pick_counter), d.counter);
    }
}

TEST_F(DecidedResults, EightWideWinnerPicksNeverDraw) {
    w.put_u32(words::rule_flags, 0x10); // finish 0x1000 always holds
    for (u32 s = 1; s <= 300; s++) {
        // Counters 0 to 7 cover every number of summed seeds and both signs of the frame.
        start(s & 7u, 1000 + 37 * s);
        const Bands b = bands_of({s & 7u, 1000 + 37 * s}, 8);
        ASSERT_EQ(b.c, 0u);
        const u32 got = decide();
        // Seven picks shared between two bands cannot tie, so the larger band decides, and no
        // third band is left to give a draw.
        EXPECT_EQ(got, (b.a >= b.b ? 0x201u : 0x102u) | 0x1000u) << s;
    }
}

TEST_F(DecidedResults, AWinnerWithoutAPossibleFinishEndsAsAPlainDraw) {
    for (u32 s = 1; s <= 40; s++) {
        start(s, 5000 + 91 * s);
        Draws d{s, 5000 + 91 * s};
        for (int k = 0; k < 7; k++) {
            // Without a time limit or style the winner picks run to 8, so a side does win. With no
            // rule flag set, none of the ten finish picks can hold, and the result falls back to
            // 0x800 without the 0x4000 bit.
            d.next(8);
        }
        EXPECT_EQ(decide(), 0x800u) << s;
        // No time limit counts as 3600 seconds, which gives times from 60 to 3599.
        const u32 t = time_after_finish(d, 3600);
        EXPECT_EQ(seconds(), t);
        EXPECT_GE(seconds(), 60u);
        EXPECT_LE(seconds(), 3599u);
    }
}

TEST_F(DecidedResults, FullTimeDrawRecordsSixtyMinutesInOneFinishRecord) {
    // Style 1 and no time limit: the picks run to 11; option 0x20000 makes a draw 0x4800.
    w.put_u8(words::match_style, 1);
    w.put_u32(words::match_option, 0x20000);
    // A leftover count, which shows that the decision sets the count to 1 and does not add to the
    // old value.
    w.put_u16(game::match_rules::result_count, 5);
    const u32 seed = seed_with(0, 11, {2, 2, 3});
    start(0, seed);
    EXPECT_EQ(decide(), 0x4800u);
    const u32 f = game::menu_selection::setup_records;
    // The full time is stored as 60 minutes and 0 seconds; it is not carried into hours.
    EXPECT_EQ(w.u16_at(f + results::finish_minutes), 60u);
    EXPECT_EQ(w.u16_at(f + results::finish_seconds), 0u);
    EXPECT_EQ(w.u16_at(f + results::finish_mark), 0xFFFFu);
    EXPECT_EQ(w.u32_at(f + results::finish_bits), 0x4800u);
    EXPECT_EQ(w.u16_at(game::match_rules::result_count), 1u);
    EXPECT_EQ(w.u32_at(match::pick_counter), 7u) << "the full time takes no time pick";
}

TEST_F(DecidedResults, ManySidedMatchesPickAPositionAndEightFoldsToOneWithBit80) {
    {
        w.put_u16(selection::mode, 0x80);
        w.put_u32(words::rule_flags, 0x20);
        for (u32 s = 1; s <= 40; s++) {
            start(s, 300 + s);
            Draws d{s, 300 + s};
            // One pick gives the position and sets its bit: 2 becomes 4, and 3 becomes 8, which is
            // then replaced by 1. The low byte is compared alone because the finish bits lie above
            // it.
            u32 want = 1u << d.next(4);
            want = want == 8 ? 1 : want;
            const u32 got = decide() & 0xFFu;
            EXPECT_EQ(got, want) << s;
        }
    }
}

TEST_F(DecidedResults, DrawnPartnersMarkSlotsWhoseCharacterIsNotThePartner) {
    // Index 5's partner field is 9; slot 2 holds 9 (no mark), slot 3 holds 3 (marked).
    w.relate(5, 0, 0, 0, 9);
    w.relate(6, 0, 0, 0, 4);
    w.put_u32(words::rule_flags, 0x200 | 0x20);
    // Slots 0 and 1 hold ids, while slots 2 and 3 hold bare indexes to set against the partner
    // fields 9 and 4.
    const s32 ids[] = {id_of(5), id_of(6), 9, 3};
    for (u32 k = 0; k < 4; k++) {
        w.put_u32(words::slot(words::slot_ids, k), static_cast<u32>(ids[k]));
    }
    start(2, 4242);
    const u32 got = decide();
    EXPECT_EQ(got & 0xC00000u, 0x400000u);
    // The mark is added to the result word only; the finish record keeps the bits without it.
    EXPECT_EQ(w.u32_at(game::menu_selection::setup_records + results::finish_bits) & 0xC00000u, 0u);
}

TEST(ResultClass, ByTheModesSubKind) {
    LogicWorld w;
    struct Case {
        u16 mode;
        u32 bits;
        u32 cls;
    };
    // Under 0x40 and 0x80 the class is the number of the set bit plus one, so 8 gives 4 and 0x10
    // gives 5. Under 0x10 only the first two bits have their own class and 8 gives 3. In the plain
    // mode 0x800 is class 3, and no bits give 0.
    const Case cases[] = {{0x00, 0x201, 1}, {0x00, 0x102, 2}, {0x00, 0x800, 3}, {0x00, 0x4800, 3}, {0x00, 0, 0},
                          {0x40, 8, 4},     {0x80, 8, 4},     {0x40, 0, 0},     {0x80, 0, 0},      {0x40, 1, 1},
                          {0xC0, 4, 3},     {0x40, 0x10, 5},  {0x10, 2, 2},     {0x10, 8, 3},      {0x10, 1, 1}};
    for (const Case& c : cases) {
        w.put_u16(selection::mode, c.mode);
        w.put_u32(words::result_word, c.bits);
        EXPECT_EQ(w.call(func_80148F70), c.cls) << std::hex << c.mode << " " << c.bits;
    }
}

class EliminationRun : public DecidedResults {
protected:
    // Sets each position's first entrant, its side and its controller. An entrant is real only if
    // its number is below the count in words::argument, so higher numbers make a position that
    // holds nobody.
    void table(std::array<u32, 4> entrants, std::array<u32, 4> sides, std::array<u32, 4> controllers) {
        for (u32 p = 0; p < 4; p++) {
            w.put_u32(results::start_entrants + 4 * p, entrants[p]);
            w.put_u32(results::start_sides + 4 * p, sides[p]);
            w.put_u32(words::slot(words::slot_controllers, p), controllers[p]);
        }
    }
    u8 at(u32 p, u32 offset) const { return w.u8_at(record::at(p) + offset); }
};

TEST_F(EliminationRun, OneEntrantEliminatesNobody) {
    w.put_u32(words::argument, 1);
    table({2, 0, 3, 1}, {0, 1, 0, 1}, {1, 1, 1, 1});
    for (u32 b = 0; b < 112; b++) {
        // Dirty records show that the run clears them even when it makes no elimination.
        w.put_u8(record::table + b, 0x5A);
    }
    w.put_u8(game::menu_selection::category_sizes, 0);
    start(0, 99);
    w.call(func_8014861C);
    EXPECT_EQ(bits(), 2u) << "position 1 started with entrant 0";
    EXPECT_EQ(w.u32_at(match::pick_counter), 0u);
    for (u32 p = 0; p < 4; p++) {
        for (u32 b = 0; b < 0x18; b++) {
            EXPECT_EQ(at(p, b), 0u) << p << " " << b;
        }
        // The last entrant numbers are the only part not zero: -3, -2, -1 and 0 for the four
        // positions.
        EXPECT_EQ(w.u32_at(record::at(p) + record::last_entrant), static_cast<u32>(-3 + static_cast<s32>(p)));
    }
}

TEST_F(EliminationRun, ThirtyEntrantsGiveTwentyNineConsistentEliminations) {
    w.put_u32(words::argument, 30);
    // Slot 2 is a computer: it starts on side 1.
    table({0, 1, 2, 3}, {0, 0, 0, 1}, {1, 2, 0, 3});
    // The sizes add up to the 30 entrants, and each position's last entrant is the running total
    // less one: 5 gives 4, 15 gives 14, 22 gives 21 and 30 gives 29.
    w.put_bytes(game::menu_selection::category_sizes, {5, 10, 7, 8});
    // All 20 runs use the same world, so totals of 29 each time also show that no counts carry
    // over from the run before.
    for (u32 s = 1; s <= 20; s++) {
        start(s, 777 * s);
        w.call(func_8014861C);
        u32 made = 0;
        u32 suffered = 0;
        for (u32 p = 0; p < 4; p++) {
            const u32 side0 = at(p, record::made_side_0);
            const u32 side1 = at(p, record::made_side_1);
            made += side0 + side1;
            suffered += at(p, record::suffered_side_0) + at(p, record::suffered_side_1);
            u32 v0 = 0, v1 = 0, b0 = 0, b1 = 0;
            for (u32 q = 0; q < 4; q++) {
                v0 += at(p, record::victims_side_0 + q);
                v1 += at(p, record::victims_side_1 + q);
                b0 += at(p, record::buckets_side_0 + q);
                b1 += at(p, record::buckets_side_1 + q);
            }
            EXPECT_EQ(at(p, record::victims_side_0 + p) + at(p, record::victims_side_1 + p), 0)
                << "no self-elimination";
            EXPECT_EQ(v0, side0);
            EXPECT_EQ(v1, side1);
            EXPECT_EQ(b0 + at(p, record::stand_in_side_0), side0);
            EXPECT_EQ(b1 + at(p, record::stand_in_side_1), side1);
            EXPECT_EQ(at(p, record::on_side_0) != 0, side0 + at(p, record::suffered_side_0) > 0);
            EXPECT_EQ(at(p, record::on_side_1) != 0, side1 + at(p, record::suffered_side_1) > 0);
        }
        EXPECT_EQ(made, 29u);
        EXPECT_EQ(suffered, 29u);
        EXPECT_EQ(std::popcount(bits()), 1) << "one survivor";
        EXPECT_LT(bits(), 16u);
        // Drawn picks do not affect these values, so they are the same for every seed.
        const u32 ends[] = {4, 14, 21, 29};
        for (u32 p = 0; p < 4; p++) {
            EXPECT_EQ(w.u32_at(record::at(p) + record::last_entrant), ends[p]);
        }
    }
}

TEST_F(EliminationRun, FirstEliminationDrawsPositionsAndBucketsInOrder) {
    // Two entrants on positions 0 and 1 (2 and 3 hold none): one elimination.
    w.put_u32(words::argument, 2);
    table({0, 1, 5, 6}, {0, 1, 0, 0}, {1, 1, 1, 1});
    const u32 seed = 31337;
    start(4, seed);
    Draws d{4, seed};
    // P from 0: repeated while its entrant is not real; Q from 0 while equal to P.
    u32 p = 0;
    // Each pick is added to the previous position, not taken as the position itself. Picks 2 and 3
    // go from 0 to 2, which holds no real entrant, and then to 5 & 3 = 1, which does.
    do {
        p = (p + d.next(4)) & 3u;
    } while (p > 1);
    // Starts again from 0, not from p. Unlike p, q may stop at position 2 or 3, as only being
    // equal to p repeats the pick.
    u32 q = 0;
    do {
        q = (q + d.next(4)) & 3u;
    } while (q == p);
    const u32 qside = q == 1 ? 1 : 0;
    const bool q_real = q <= 1;
    const u32 bucket = q_real ? d.next(4) : 0;
    d.next(4); // the side flip
    w.call(func_8014861C);
    // The elimination is recorded with the eliminator q, under its side and at the victim's
    // position p.
    EXPECT_EQ(at(q, (qside == 0 ? record::victims_side_0 : record::victims_side_1) + p), 1);
    if (q_real) {
        EXPECT_EQ(at(q, (qside == 0 ? record::buckets_side_0 : record::buckets_side_1) + bucket), 1);
    } else {
        EXPECT_EQ(at(q, qside == 0 ? record::stand_in_side_0 : record::stand_in_side_1), 1);
    }
    EXPECT_EQ(bits(), 1u << (1 - p)) << "the other real entrant survives";
    EXPECT_EQ(w.u32_at(match::pick_counter), d.counter);
}

TEST_F(EliminationRun, AStartTableWithoutRealEntrantsEndsTheRun) {
    w.put_u32(words::argument, 30);
    table({40, 41, 42, 43}, {0, 0, 0, 0}, {1, 1, 1, 1});
    // Left in place as a marker, since a run without a winner must not write the result word. The
    // run has to stop before its first pick, because repeating until a real entrant turns up would
    // never end here.
    w.put_u32(words::result_word, 0x201);
    start(0, 5);
    w.call(func_8014861C);
    EXPECT_EQ(bits(), 0x201u) << "no position wins";
    EXPECT_EQ(w.u32_at(match::pick_counter), 0u);
}

TEST_F(EliminationRun, TheManyEntrantDecisionEndsInTheRun) {
    w.put_u16(selection::mode, 0x40);
    w.put_u32(words::argument, 12);
    table({0, 1, 2, 3}, {0, 1, 0, 1}, {1, 1, 1, 1});
    start(1, 2024);
    const u32 got = decide();
    // One bit below 16 means that a position won and no finish bits were added. Twelve entrants
    // with one survivor make the 11 eliminations counted below.
    EXPECT_EQ(std::popcount(got), 1);
    EXPECT_LT(got, 16u);
    u32 made = 0;
    for (u32 p = 0; p < 4; p++) {
        made += at(p, record::made_side_0) + at(p, record::made_side_1);
    }
    EXPECT_EQ(made, 11u);
}

} // namespace
} // namespace menu_test
