// The result recorder, the entrant replacement and the entrant statistics:
// the record and result bits, the winners' and losers' marks, the display
// code from the value averages, the decided-event byte, the side bits, and
// every statistics byte per code, kind of winner and out or not. Each actor
// has its own win and loss mask bits.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace match_results_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

// Bits 0 to 3 belong to the winners and bits 4 to 7 to the losers, one bit per actor, so a result
// word shows exactly who was on which list: winner 2 over loser 0 with code 0x2000 gives 0x2000 |
// 0x0004 | 0x0010 = 0x2014.
constexpr u16 win_mask(u32 k) {
    return static_cast<u16>(0x0001u << k);
}
constexpr u16 loss_mask(u32 k) {
    return static_cast<u16>(0x0010u << k);
}

// The fixture runs the recorder on guest memory. Every value it seeds differs by actor, so a
// result taken from the wrong actor's row fails instead of matching by chance.
class MatchResults : public ::testing::Test {
protected:
    MatchResults() {
        for (u32 k = 0; k < 4; k++) {
            w.put_actor(k, 0.0f, 0.0f);
            w.put_u16(rules::win_masks + 2 * k, win_mask(k));
            w.put_u16(rules::loss_masks + 2 * k, loss_mask(k));
            w.put_u8(rules::winner_codes + k, static_cast<u8>(0xC0 + k));
            // The icon files lie 1172 bytes apart, one per actor. The recorder copies the first
            // loser's into the record, so 300 to 303 name the loser there.
            w.put_u16(game::menu_records::icon_files + 1172 * k, static_cast<u16>(300 + k));
            // 0x08 marks an actor as taking part. Bit 0x04, added in some tests, makes it
            // computer-controlled.
            w.put_u8(a(k) + actor::actor_flags, 0x08);
        }
        w.put_f64(rules::display_scale, 1.5);
        neighbours().effects["func_800EA1A0"] = [](u8*, guest_context*) {};
    }
    u32 a(u32 k) { return OverlayBWorld::actor(k); }
    // Winners and losers as lists in guest memory, -1 padded.
    void record(std::vector<s8> winners, std::vector<s8> losers, u32 code, u32 with_statistics = 0) {
        // Shorter lists are filled with -1, which reaches guest memory as the byte 0xFF and ends
        // the list. A longer list would be cut, so a test can name at most two winners and three
        // losers.
        winners.resize(2, -1);
        losers.resize(3, -1);
        for (u32 n = 0; n < 2; n++) {
            w.put_u8(data_at + n, static_cast<u8>(winners[n]));
        }
        for (u32 n = 0; n < 3; n++) {
            w.put_u8(data_at + 4 + n, static_cast<u8>(losers[n]));
        }
        // The losers start four bytes after the winners, clear of their two bytes. The last
        // argument is 0 unless a test asks for statistics.
        w.call(func_80124B60, {data_at, data_at + 4, code, with_statistics});
    }
    u32 bits() { return w.u32_at(game::overlay_b_setup_words::result_word); }
    s16 display_code() { return static_cast<s16>(w.u16_at(rules::end_display_code)); }

    OverlayBWorld w;
};

TEST_F(MatchResults, TheRecordHoldsTheClockTheFirstLosersValueAndTheBits) {
    w.put_halves(rules::match_clock, {12, 34, 5});
    w.put_u16(rules::result_count, 5);
    // Actor 1 starts with a winner bit from an earlier result. It is on neither list, so the bit
    // must be gone afterwards, while winner 2 receives it.
    w.put_u16(a(1) + actor::extra_flags, 0x0004);
    record({2}, {0}, 0x2000);
    EXPECT_EQ(bits(), 0x2000u | win_mask(2) | loss_mask(0));
    EXPECT_EQ(w.u16_at(0x8009D998), 12u);
    EXPECT_EQ(w.u16_at(0x8009D99A), 34u);
    // 300 is the icon file of actor 0, the first loser; the next record has loser 3 and so expects
    // 303.
    EXPECT_EQ(w.u16_at(0x8009D99C), 300u);
    EXPECT_EQ(w.u32_at(0x8009D9A0), bits());
    EXPECT_EQ(w.u16_at(0x8009DDBC), 1u);
    EXPECT_EQ(w.u8_at(0x8016EA8C), 2u);
    EXPECT_EQ(w.u16_at(a(1) + actor::extra_flags), 0u) << "the winner bit is the winners' alone";
    EXPECT_EQ(w.u16_at(a(2) + actor::extra_flags), 0x0004u);
    EXPECT_EQ(w.u16_at(a(0) + actor::extra_flags), 0x0001u);
    EXPECT_EQ(w.u8_at(a(0) + actor::actor_flags), 0u) << "no entrant: the loser leaves the rules";
    EXPECT_EQ(calls_of("func_800EA1A0").size(), 1u);
    record({1}, {3}, 0x2000);
    EXPECT_EQ(w.u16_at(0x8009D99C), 303u);
    // Loser 3 is still listed here, so the -1 comes from the event in the code and not from an
    // empty list.
    record({1}, {3}, 0x300000);
    EXPECT_EQ(static_cast<s16>(w.u16_at(0x8009D99C)), -1) << "no loser value for event 256";
}

TEST_F(MatchResults, EmptyListsGiveTheCodeAloneNoLoserAndNoDisplayCode) {
    // A leftover display code of 99 makes sure that the 0 below is written by the recorder and not
    // merely found there.
    w.put_u16(rules::end_display_code, 99);
    for (const u32 code : {0x104800u, 0x110800u, 0x120800u, 0x100800u}) {
        record({}, {}, code, 1);
        EXPECT_EQ(bits(), code);
        EXPECT_EQ(static_cast<s16>(w.u16_at(0x8009D99C)), -1);
        EXPECT_EQ(display_code(), 0);
        // This byte holds the first winner's index, as the 2 in the test before shows, and -1 when
        // nobody won.
        EXPECT_EQ(static_cast<s8>(w.u8_at(0x8016EA8C)), -1);
    }
}

TEST_F(MatchResults, TheDisplayCodeIsTheDifferenceOfTheAveragesTimesTheScale) {
    struct Case {
        std::array<s16, 4> values;
        std::vector<s8> winners, losers;
        s16 code;
    };
    // Both averages are whole-number divisions and the scaled difference loses its fraction: 55 x
    // 1.5 = 82.5 is stored as 82, and 10.5 as 10. A negative difference, such as 10 - 30, gives 0
    // and not a negative code.
    const Case cases[] = {
        {{100, 51, 20, 0}, {0, 1}, {2}, 82}, // (151 / 2 = 75) - 20 = 55, x 1.5
        {{10, 0, 30, 0}, {0}, {2}, 0},       // below the losers' average
        {{60, 0, 20, 41}, {0}, {2, 3}, 45},  // 60 - 30 = 30 x 1.5
        {{7, 0, 0, 0}, {0}, {}, 10},         // no loser: 7 x 1.5 = 10.5
    };
    for (const Case& c : cases) {
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(a(k) + actor::gauge, static_cast<u16>(c.values[k]));
            // The previous case's losers were taken out of the rules by the recorder, so the flags
            // are renewed to give each case the same start.
            w.put_u8(a(k) + actor::actor_flags, 0x08);
        }
        record(c.winners, c.losers, 0x1000);
        EXPECT_EQ(display_code(), c.code);
    }
}

TEST_F(MatchResults, TheDecidedEventByteTakesTheWinnersCodeOnlyForAGeneralDecidingResult) {
    struct Case {
        u32 code;
        u16 flag_d;
        u8 expected;
    };
    // Three outcomes are told apart. An event with bit 0x100000, a deciding result and flag bit
    // 0x0001 on the winner gives the winner's code 0xC1; an event lacking one of the other two
    // gives 0; a plain 0x2000 without the event bit leaves the byte alone.
    const Case cases[] = {
        {0x102000, 0x0001, 0xC1}, {0x101000, 0x0001, 0xC1}, {0x108000, 0x0003, 0xC1}, {0x102000, 0x0002, 0},
        {0x110000, 0x0001, 0},    {0x100400, 0x0001, 0},    {0x2000, 0x0001, 0x77},
    };
    for (const Case& c : cases) {
        // 0x77 is neither a winner's code nor 0, so an untouched byte can be told from a cleared
        // one.
        w.put_u8(0x800961CC, 0x77);
        w.put_u16(a(1) + actor::action_entry_flags, c.flag_d);
        record({1}, {2}, c.code);
        EXPECT_EQ(w.u8_at(0x800961CC), c.expected) << std::hex << c.code;
    }
}

TEST_F(MatchResults, ThePairRulesMarkTheWinningSideAndTheTwoActorRulesTheMarkedActors) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x200);
    // Bit 0x10 puts actor 1 on the marked side. A win of that side sets 0x100 and a loss sets
    // 0x200.
    w.put_u8(a(1) + actor::actor_flags, 0x18);
    record({1}, {2}, 0x1000);
    EXPECT_EQ(bits() & 0x300, 0x100u);
    record({2}, {1}, 0x1000);
    EXPECT_EQ(bits() & 0x300, 0x200u);
    record({2}, {}, 0x1000);
    EXPECT_EQ(bits() & 0x300, 0u) << "both a winner and a loser are needed";
    w.put_u32(game::overlay_b_setup_words::match_option, 0x100);
    // Actors 0 and 1 carry the mark while 2 and 3 are the winner and loser, which shows that these
    // bits follow the mark and not the lists: actor 0 marked gives 0x800000, actor 1 gives
    // 0x400000.
    w.put_u8(a(0) + actor::aux_flags, 0x08);
    record({2}, {3}, 0x1000);
    EXPECT_EQ(bits() & 0xC00000, 0x800000u);
    w.put_u8(a(1) + actor::aux_flags, 0x08);
    // Actor 0's mark has to go before the second record, otherwise both actors would be marked at
    // once.
    w.put_u8(a(0) + actor::aux_flags, 0);
    record({2}, {3}, 0x1000);
    EXPECT_EQ(bits() & 0xC00000, 0x400000u);
}

TEST_F(MatchResults, UnderTheEntrantRulesALoserWithEntrantsLeftKeepsTakingPart) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x400 | 0x800);
    // Entrants 4 up to but not including 5 are left, which is a single one. The losers are served
    // in list order, so actor 1 gets it and actor 2 finds the queue empty.
    w.put_u16(rules::next_entrant, 4);
    w.put_u16(rules::entrant_count, 5);
    // Ids are halfwords, so entrant 4 has its id at byte 8.
    w.put_u16(game::match_character_list::ids + 8, 0x1234);
    record({0}, {1, 2}, 0x1000);
    EXPECT_EQ(w.u8_at(a(1) + actor::actor_flags), 0x0Cu) << "computer-controlled, still in the rules";
    EXPECT_EQ(w.u8_at(a(1) + actor::aux_flags), 0x01u);
    EXPECT_EQ(w.u16_at(a(1) + actor::character_id), 0x1234u);
    EXPECT_EQ(w.u8_at(a(2) + actor::actor_flags), 0x04u) << "no entrant left";
    EXPECT_EQ(w.u8_at(a(2) + actor::aux_flags), 0u);
}

// The first four values are seeded before the call, and the rest are expected after it. The index
// and last bytes count only when option 0x40000 gives each slot its own group of entrants.
struct ReplacementCase {
    u32 options;
    s16 next, count;
    u8 index, last;
    u32 result;
    u8 index_after;
    u16 id_after;
    u8 flags_after;
};

TEST_F(MatchResults, TheEntrantReplacementByVariant) {
    for (u32 e = 0; e < 8; e++) {
        w.put_u16(game::match_character_list::ids + 2 * e, static_cast<u16>(0x100 + e));
        // The entry bytes repeat 0, 1, 2, so entrant 5 has 5 % 3 = 2, which differs from the 9
        // seeded in the slot's halfword.
        w.put_u8(game::match_character_list::entry_bytes + e, static_cast<u8>(e % 3));
    }
    // Under 0x400 alone the slots share one queue and take the next entrant, 5 of 7. With 0x40400
    // a slot steps through its own group, and its last byte is an exclusive end: from index 3 the
    // step reaches 4, equal to the end, so there is no replacement. From 2 it takes 3, and since 3
    // + 1 = 4 the 0x04 bit marks it as the last.
    const ReplacementCase cases[] = {
        {0x0, 5, 7, 4, 9, 0, 0, 0, 0},
        {0x400, 5, 7, 4, 9, 1, 5, 0x105, 0x01},
        {0x400, 7, 7, 4, 9, 0, 0, 0, 0},
        {0x40400, 0, 0, 1, 4, 1, 2, 0x102, 0x01},
        {0x40400, 0, 0, 2, 4, 1, 3, 0x103, 0x05}, // the last entrant of the slot
        {0x40400, 0, 0, 3, 4, 0, 0, 0, 0},
    };
    for (const ReplacementCase& c : cases) {
        const u32 x = a(3);
        w.put_u32(game::overlay_b_setup_words::match_option, c.options);
        w.put_u16(rules::next_entrant, static_cast<u16>(c.next));
        w.put_u16(rules::entrant_count, static_cast<u16>(c.count));
        w.put_u8(x + actor::setup_block_index, c.index);
        w.put_u8(x + actor::entrant_last, c.last);
        // The old id must be cleared when no entrant is left, so it starts nonzero.
        w.put_u16(x + actor::character_id, 0x7777);
        w.put_u8(x + actor::aux_flags, 0);
        w.put_u32(rules::stats_of(3) + 0x18, 0xAAAA);
        w.put_u16(game::overlay_b_setup_words::slot_halfwords + 6, 9);
        EXPECT_EQ(w.call(func_80125900, {3}), c.result)
            << std::hex << c.options << " " << c.next << " " << int{c.index};
        EXPECT_EQ(w.u8_at(x + actor::setup_block_index), c.index_after);
        EXPECT_EQ(w.u16_at(x + actor::character_id), c.id_after);
        EXPECT_EQ(w.u8_at(x + actor::aux_flags), c.flags_after);
        if (c.result == 1) {
            // On success the word behind the 24 statistics bytes takes the new entrant's index,
            // which ties the record to whoever now holds the slot.
            EXPECT_EQ(w.u32_at(rules::stats_of(3) + 0x18), c.index_after);
        }
        // The shared queue moves on to 6 and the slot's halfword takes the entrant's entry byte.
        // In the other cases the seeded 9 must survive.
        if (c.options == 0x400 && c.result == 1) {
            EXPECT_EQ(w.u16_at(rules::next_entrant), 6u);
            EXPECT_EQ(w.u16_at(game::overlay_b_setup_words::slot_halfwords + 6), 5u % 3);
        } else {
            EXPECT_EQ(w.u16_at(game::overlay_b_setup_words::slot_halfwords + 6), 9u);
        }
    }
}

struct StatisticsCase {
    u32 code;
    bool computer_winner;
    bool winner_out;
};

// The bytes the statistics must hold after one result of winner 1 over
// losers 0 (controller-driven) and 3 (computer), from the record's table.
std::array<std::array<u8, 24>, 4> expected_statistics(const StatisticsCase& c) {
    // A controller-driven winner still in, with code 0x1000, books bytes 22, 4 and 7 once and byte
    // 13 twice. Bytes 4 to 7 and 8 to 11 have one place per loser, here 0 and 3.
    std::array<std::array<u8, 24>, 4> s{};
    const auto pick = [&](u32 pad_byte, u32 computer_byte) { return c.computer_winner ? computer_byte : pad_byte; };
    if (!c.winner_out) {
        s[1][pick(22, 2)] += 1;
        s[1][pick(4, 8) + 0] += 1;
        s[1][pick(4, 8) + 3] += 1;
    }
    // The codes are tested in this order and the event bit 0x100000 plays no part, so 0x102000
    // books like 0x2000. Whatever is left over counts as the fourth kind.
    const u32 by_code = c.code & 0x2000 ? 0 : c.code & 0x1000 ? 1 : c.code & 0x8000 ? 2 : 3;
    // The step is 2 because two losers are listed, and it is booked even for a winner who is out.
    s[1][pick(12, 16) + by_code] += 2;
    if (by_code == 3 && c.winner_out) {
        s[1][pick(20, 21)] += 2;
    }
    // A controller-driven loser books byte 23 and a computer loser byte 3, whatever the code and
    // the winner.
    s[0][23] += 1;
    s[3][3] += 1;
    return s;
}

TEST_F(MatchResults, TheStatisticsBookEveryByteByCodeKindOfWinnerAndOut) {
    std::vector<StatisticsCase> cases;
    for (const u32 code : {0x2000u, 0x1000u, 0x8000u, 0x10000u, 0x102000u, 0x110000u}) {
        for (const bool computer : {false, true}) {
            for (const bool out : {false, true}) {
                cases.push_back({code, computer, out});
            }
        }
    }
    for (const StatisticsCase& c : cases) {
        w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
        // The bookings add to what is there, so the four records of 28 bytes are cleared for each
        // case.
        w.fill(game::elimination_record::table, 0, 4 * 28);
        w.put_u8(a(1) + actor::actor_flags, c.computer_winner ? 0x0C : 0x08);
        w.put_u8(a(0) + actor::actor_flags, 0x08);
        w.put_u8(a(3) + actor::actor_flags, 0x0C);
        w.put_u16(a(1) + actor::extra_flags, c.winner_out ? 0x0001 : 0);
        for (u32 n = 0; n < 2; n++) {
            w.put_u8(data_at + n, n == 0 ? 1 : 0xFF);
        }
        w.put_bytes(data_at + 4, {0, 3, 0xFF});
        w.call(func_801251AC, {data_at, data_at + 4, c.code});
        const auto expected = expected_statistics(c);
        for (u32 k = 0; k < 4; k++) {
            // All 24 bytes are compared, so a booking in a wrong place fails as surely as a
            // missing one.
            EXPECT_EQ(w.bytes_at(rules::stats_of(k), 24), std::vector<u8>(expected[k].begin(), expected[k].end()))
                << std::hex << c.code << " computer " << c.computer_winner << " out " << c.winner_out << " actor " << k;
        }
    }
    // Without the entrant rules nothing is booked.
    w.put_u32(game::overlay_b_setup_words::match_option, 0x100);
    w.fill(game::elimination_record::table, 0, 4 * 28);
    w.call(func_801251AC, {data_at, data_at + 4, 0x2000});
    EXPECT_EQ(w.bytes_at(game::elimination_record::table, 4 * 28), std::vector<u8>(4 * 28, 0));
}

TEST_F(MatchResults, TheRecorderBooksStatisticsBeforeMarkingTheLosersOut) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
    // Booking must come first because the recorder also changes the loser's flags, and these
    // decide between byte 23 and byte 3.
    record({1}, {0}, 0x2000, 1);
    EXPECT_EQ(w.u8_at(rules::stats_of(1) + 22), 1u);
    EXPECT_EQ(w.u8_at(rules::stats_of(1) + 4), 1u);
    EXPECT_EQ(w.u8_at(rules::stats_of(0) + 23), 1u);
    w.fill(game::elimination_record::table, 0, 4 * 28);
    // 0x100 is nonzero as a word but its low byte is 0, so nothing may be booked.
    record({1}, {0}, 0x2000, 0x100);
    EXPECT_EQ(w.bytes_at(game::elimination_record::table, 4 * 28), std::vector<u8>(4 * 28, 0)) << "the flag is a byte";
}

TEST_F(MatchResults, TheOutcomeLabelFollowsTheResultBits) {
    // The outcome routine runs: the label script and timed event it picks
    // come from the bits just recorded.
    neighbours().effects.erase("func_800EA1A0");
    namespace hud = game::hud;
    const struct {
        u32 code;
        u16 script;
        s16 delay;
        u32 event;
    } cases[] = {
        {0x2000, 0, 30, 3},  {0x1000, 1, 30, 5},  {0x4000, 4, 30, 10},
        {0x8000, 3, 30, 10}, {0x20000, 5, 30, 7}, {0x800, 6, 0, 10},
    };
    for (const auto& c : cases) {
        // Calls are cleared per case, so that exactly one timed event can be asked for below.
        neighbours().calls.clear();
        w.put_u16(hud::frozen, 0);
        w.put_u16(hud::pending_script, 0xFFFF);
        // No case expects 77, so even the delay of 0 for code 0x800 has to be written.
        w.put_u16(hud::script_delay, 77);
        record({2}, {0}, c.code);
        EXPECT_EQ(w.u16_at(hud::pending_script), c.script) << std::hex << c.code;
        EXPECT_EQ(static_cast<s16>(w.u16_at(hud::script_delay)), c.delay) << std::hex << c.code;
        const auto events = calls_of("func_800EA5A8");
        ASSERT_EQ(events.size(), 1u) << std::hex << c.code;
        EXPECT_EQ(events[0].args[0], c.event) << std::hex << c.code;
    }
}

} // namespace
} // namespace match_results_cases
