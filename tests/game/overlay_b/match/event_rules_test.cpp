// The event rules and the ending decision: general events in index order
// with the first deciding one ending the match, event 256 without a
// follow-up, the outright win without statistics, the elimination that
// waits for every down actor, putting an actor out by variant, and the
// ending decision's sides by option and mode. The recorder and the
// follow-up are recorded as they run.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace event_rules_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

// A recorded result: the lists as the recorder read them, the code and flag.
struct Recorded {
    // Two winner and three loser places, copied in full; -1 marks an unused one. A result with
    // only actor 2 winning and actor 1 losing reads {2, -1}, {1, -1, -1}.
    std::vector<s8> winners, losers;
    u32 code, with_statistics;
    bool operator==(const Recorded&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Recorded. The indices are cast to int because an s8 would print as a character.
void PrintTo(const Recorded& r, std::ostream* out) {
    *out << "{w";
    for (const s8 k : r.winners) {
        *out << " " << int{k};
    }
    *out << " l";
    for (const s8 k : r.losers) {
        *out << " " << int{k};
    }
    *out << " code 0x" << std::hex << r.code << " stats " << r.with_statistics << "}";
}

// Starts each test with four actors in the rules (actor_flags 0x08) and the recorder watched. A
// test marks events or sets actors down, asks rule or decide for the answer, and compares what was
// recorded on the way.
class EventRules : public ::testing::Test {
protected:
    EventRules() {
        for (u32 k = 0; k < 4; k++) {
            w.put_actor(k, 0.0f, 0.0f);
            w.put_u8(a(k) + actor::actor_flags, 0x08);
            w.put_u16(rules::win_masks + 2 * k, static_cast<u16>(1u << k));
            w.put_u16(rules::loss_masks + 2 * k, static_cast<u16>(0x10u << k));
        }
        // These four routines are replaced by empty ones so that their own work stays out of the
        // tests. Their calls still go into the log, where several tests look for them.
        neighbours().effects["func_800EA1A0"] = [](u8*, guest_context*) {};
        neighbours().effects["func_80015E3C"] = [](u8*, guest_context*) {};
        neighbours().effects["func_800F69C4"] = [](u8*, guest_context*) {};
        neighbours().effects["func_8013D144"] = [](u8*, guest_context*) {};
        neighbours().watchers["func_80124B60"] = [this](const u8* rdram, const guest_context* ctx) {
            Recorded r;
            for (u32 n = 0; n < 2; n++) {
                r.winners.push_back(guest::read_s8(rdram, guest::reg_u32(ctx, guest::a0) + n));
            }
            for (u32 n = 0; n < 3; n++) {
                r.losers.push_back(guest::read_s8(rdram, guest::reg_u32(ctx, guest::a1) + n));
            }
            r.code = guest::reg_u32(ctx, guest::a2);
            r.with_statistics = guest::reg_u32(ctx, guest::a3) & 0xFF;
            recorded.push_back(r);
        };
    }
    u32 a(u32 k) { return OverlayBWorld::actor(k); }
    void mark(u32 k, u16 bits) {
        w.put_u16(a(k) + actor::extra_flags, static_cast<u16>(w.u16_at(a(k) + actor::extra_flags) | bits));
    }
    u16 events(u32 k) { return w.u16_at(a(k) + actor::extra_flags); }
    // The routine's answer is a byte, so the upper bits of the returned register are masked off
    // before comparing.
    u32 rule(u32 mask) { return w.call(func_80123F34, {mask}) & 0xFF; }
    u32 decide(u32 mode) { return w.call(func_80124668, {mode}) & 0xFF; }
    // Every actor back in the rules and not out, as before a result.
    void all_in() {
        // Leaves state_flags alone: an actor set down before this call is still down after it,
        // which the pair rules test relies on.
        for (u32 k = 0; k < 4; k++) {
            w.put_u8(a(k) + actor::actor_flags, 0x08);
            w.put_u16(a(k) + actor::extra_flags, 0);
        }
    }

    OverlayBWorld w;
    std::vector<Recorded> recorded;
};

TEST_F(EventRules, TheFirstDecidingGeneralEventEndsTheMatchAndTheSecondStaysMarked) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x100);
    mark(1, 8);
    mark(3, 8);
    w.put_u8(a(1) + actor::leader_index, 2);
    w.put_u8(a(3) + actor::leader_index, 0);
    EXPECT_EQ(rule(8), 1u);
    // The result lists the marked actor's leader as the winner and the marked actor as the loser.
    // The code is event 8's 0x2000 with 0x100000 added because the match ends; the follow-up on
    // the next line gets the bare 0x2000.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{{2, -1}, {1, -1, -1}, 0x102000, 1}}));
    EXPECT_EQ(first_args(first_call("func_8013D144"), 3), (std::vector<u32>{2, 1, 0x2000}));
    EXPECT_EQ(events(1) & 8, 0);
    EXPECT_EQ(events(1) & 1, 1) << "put out";
    EXPECT_EQ(events(3) & 8, 8) << "the second stays marked";
}

TEST_F(EventRules, EveryGeneralMaskHasItsCodeAndEvent256NoFollowUp) {
    struct Case {
        u32 mask, code;
    };
    for (const Case& c : {Case{8, 0x2000}, Case{64, 0x8000}, Case{32, 0x1000}, Case{256, 0x200000}}) {
        recorded.clear();
        neighbours().calls.clear();
        w.put_u32(game::overlay_b_setup_words::match_option, 0x200);
        mark(0, static_cast<u16>(c.mask));
        w.put_u8(a(0) + actor::leader_index, 3);
        EXPECT_EQ(rule(c.mask), 1u);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].code, c.code | 0x100000);
        EXPECT_EQ(calls_of("func_8013D144").size(), c.code == 0x200000 ? 0u : 1u) << c.mask;
        // Takes off the out bit that the rule has just set, so that actor 0 does not start the
        // next mask as already out.
        w.put_u16(a(0) + actor::extra_flags, 0);
    }
    EXPECT_EQ(rule(8), 0u) << "nothing marked";
    EXPECT_EQ(rule(4), 0u) << "no rule for another mask";
}

TEST_F(EventRules, AGeneralEventThatDoesNotDecideIsRecordedAndTheNextIsLookedAt) {
    // No option: putting an actor out never ends the match.
    mark(0, 32);
    mark(2, 32);
    w.put_u8(a(0) + actor::leader_index, 1);
    w.put_u8(a(2) + actor::leader_index, 3);
    EXPECT_EQ(rule(32), 0u);
    // Both marked actors are recorded in index order, and neither code has 0x100000, since putting
    // an actor out did not end the match.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{{1, -1}, {0, -1, -1}, 0x1000, 1}, {{3, -1}, {2, -1, -1}, 0x1000, 1}}));
    EXPECT_TRUE(calls_of("func_8013D144").empty());
}

TEST_F(EventRules, AnOutrightWinRecordsWithoutStatisticsAndTakesTheFirstMarked) {
    mark(2, 512);
    mark(3, 512);
    EXPECT_EQ(rule(512), 1u);
    // The winner here is the marked actor itself, not a leader, and there are no losers. The code
    // is 0x400 with the ending bit 0x100000.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{{2, -1}, {-1, -1, -1}, 0x100400, 0}}));
    EXPECT_EQ(events(2) & 512, 0);
    EXPECT_EQ(events(3) & 512, 512);
    EXPECT_EQ(events(2) & 1, 0) << "nobody is put out";
}

TEST_F(EventRules, AnEliminationWaitsForEveryDownActorToBeAccountedFor) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
    w.put_u16(rules::next_entrant, 4);
    w.put_u16(rules::entrant_count, 4);
    mark(1, 16);
    w.put_u8(a(1) + actor::leader_index, 0);
    // Actor 2 is down, neither replaced, in state 169 nor marked: wait.
    w.put_u16(a(2) + actor::state_flags, 0x0020);
    EXPECT_EQ(rule(16), 0u);
    EXPECT_TRUE(recorded.empty());
    // The mark must survive a wait, because the same event is asked about again on later calls.
    EXPECT_EQ(events(1) & 16, 16);
    // Actor 3 not down but rising (level byte 2): wait too.
    w.put_u16(a(2) + actor::state_id, 169);
    w.put_u8(a(3) + actor::anim_level, 2);
    EXPECT_EQ(rule(16), 0u);
    w.put_u8(a(3) + actor::anim_level, 1);
    // An actor out or not in the rules is not waited for.
    w.put_u16(a(0) + actor::state_flags, 0x0020);
    w.put_u16(a(0) + actor::extra_flags, 0x0001);
    // Empties the log so that first_call below finds the calls of this pass, the one that goes
    // through.
    neighbours().calls.clear();
    EXPECT_EQ(rule(16), 0u) << "two still in: the match goes on";
    EXPECT_EQ(recorded, (std::vector<Recorded>{{{0, -1}, {1, -1, -1}, 0x10000, 0}}));
    EXPECT_EQ(first_args(first_call("func_801251AC"), 3)[2], 0x10000u) << "the statistics pass comes first";
    EXPECT_EQ(first_args(first_call("func_80015E3C"), 2), (std::vector<u32>{0, 2}));
    // 17 is 16 + 1: the elimination mark is gone and the out bit is on.
    EXPECT_EQ(events(1) & 17, 1);
}

TEST_F(EventRules, TheLastEliminationEndsTheEntrantMatchOnlyWithNoEntrantsLeftAndFewerThanTwoIn) {
    struct Case {
        s16 next, count;
        u32 out_already; // actors out before the elimination of actor 1
        u32 decided;
    };
    // Actor 1 goes out on top of the mask. With 0x5, actors 0 and 2 were out already, so just
    // actor 3 is left and the match ends if next equals count; with 4 of 6, entrants are still to
    // come, so it goes on. With 0x1, actors 2 and 3 remain and nothing is decided.
    const Case cases[] = {{4, 4, 0x1, 0}, {4, 4, 0x5, 1}, {4, 6, 0x5, 0}, {6, 6, 0x9, 1}};
    for (const Case& c : cases) {
        recorded.clear();
        w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
        w.put_u16(rules::next_entrant, static_cast<u16>(c.next));
        w.put_u16(rules::entrant_count, static_cast<u16>(c.count));
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(a(k) + actor::extra_flags, (c.out_already >> k) & 1 ? 0x0001 : 0);
            // An actor already out lost its place in the rules when it went out.
            w.put_u8(a(k) + actor::actor_flags, (c.out_already >> k) & 1 ? 0 : 0x08);
            w.put_u8(a(k) + actor::aux_flags, 0);
        }
        mark(1, 16);
        EXPECT_EQ(rule(16), c.decided) << c.next << " " << c.count << " " << c.out_already;
        if (c.decided != 0) {
            // The elimination records itself first and the ending decision adds a second result,
            // whose code has both 0x10000 and 0x100000.
            ASSERT_EQ(recorded.size(), 2u);
            EXPECT_EQ(recorded[1].code & 0xFFFF0000u, 0x110000u) << "the ending decision recorded";
        } else {
            EXPECT_EQ(recorded.size(), 1u);
        }
    }
}

TEST_F(EventRules, PuttingAnActorOutByVariant) {
    struct Case {
        u32 options;
        // Values for aux_flags: bit 0x4 marks one of the last entrants and bit 0x1 an actor that
        // has been replaced, so 5 is both.
        u8 flags_59[4];
        u16 out[4];
        s16 state3;
        u32 result;
    };
    const Case cases[] = {
        {0x100, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 1},
        {0x20000, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 1},
        {0x0, {0, 0, 0, 0}, {1, 1, 1, 0}, 0, 0},
        // Entrant groups: fewer than three last entrants, not over.
        {0x40400, {4, 4, 0, 0}, {1, 1, 1, 0}, 0, 0},
        {0x40400, {4, 4, 4, 0}, {1, 1, 0, 0}, 0, 0}, // actors 2 and 3 still count
        {0x40400, {4, 5, 4, 0}, {1, 1, 1, 0}, 0, 0}, // actor 1 replaced counts
        {0x40400, {4, 4, 4, 0}, {1, 1, 1, 1}, 169, 1},
        {0x40400, {4, 4, 4, 0}, {1, 1, 1, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        w.put_u32(game::overlay_b_setup_words::match_option, c.options);
        for (u32 k = 0; k < 4; k++) {
            w.put_u8(a(k) + actor::aux_flags, c.flags_59[k]);
            w.put_u16(a(k) + actor::extra_flags, c.out[k]);
        }
        w.put_u16(a(3) + actor::state_id, static_cast<u16>(c.state3));
        EXPECT_EQ(w.call(func_8012444C, {0}) & 0xFF, c.result) << std::hex << c.options;
        EXPECT_EQ(events(0) & 1, 1);
    }
}

TEST_F(EventRules, TheTimeLimitRecordsADrawWithStatistics) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x100);
    EXPECT_EQ(decide(0x4000), 1u);
    // The code is made of the mode 0x4000, 0x800 for a result with no winner and the ending bit
    // 0x100000.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{{-1, -1}, {-1, -1, -1}, 0x104800, 1}}));
}

TEST_F(EventRules, TheCountRulesDecideByHowManyAreStillUp) {
    struct Case {
        u16 down[4];
        u32 result;
        Recorded expected;
    };
    // One actor up means it wins and the three down lose. None up is a draw with 0x800 in the
    // code. With three up the match goes on: actor 2 is recorded as a loser, without the ending
    // bit, and the answer is 0.
    const Case cases[] = {
        {{0x20, 0, 0x20, 0x20}, 1, {{1, -1}, {0, 2, 3}, 0x110000, 0}},
        {{0x20, 0x20, 0x20, 0x20}, 1, {{-1, -1}, {-1, -1, -1}, 0x110800, 0}},
        {{0, 0, 0x20, 0}, 0, {{-1, -1}, {2, -1, -1}, 0x10000, 0}},
    };
    for (const Case& c : cases) {
        recorded.clear();
        w.put_u32(game::overlay_b_setup_words::match_option, 0x10000);
        // The row before may have left actors out; they have to be back in the rules before the
        // next count.
        all_in();
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(a(k) + actor::state_flags, c.down[k]);
        }
        EXPECT_EQ(decide(0x10000), c.result);
        EXPECT_EQ(recorded, std::vector<Recorded>{c.expected});
    }
    // A down actor replaced or waiting in state 169 puts the decision off at once.
    recorded.clear();
    w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
    w.put_u16(a(1) + actor::state_flags, 0x20);
    w.put_u8(a(1) + actor::aux_flags, 0x01);
    EXPECT_EQ(decide(0x10000), 0u);
    w.put_u8(a(1) + actor::aux_flags, 0);
    w.put_u16(a(1) + actor::state_id, 169);
    // The time limit waits in the same way as the count does.
    EXPECT_EQ(decide(0x4000), 0u);
    EXPECT_TRUE(recorded.empty());
}

TEST_F(EventRules, TheTwoActorRulesCompareTheFirstAndLastActorsDownCounts) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x100);
    // With actor 2 left out and actor 1 out of the rules, actors 0 and 3 are the two sides that
    // remain.
    w.leave_out(2);
    w.put_u8(a(1) + actor::actor_flags, 0);
    // A = actor 0, B = actor 3; neither down: the tie.
    EXPECT_EQ(decide(0x10000), 1u);
    EXPECT_EQ(recorded.back(), (Recorded{{-1, -1}, {-1, -1, -1}, 0x120800, 1}));
    w.put_u16(a(3) + actor::state_flags, 0x20);
    EXPECT_EQ(decide(0x10000), 1u);
    EXPECT_EQ(recorded.back().code, 0x110000u);
    EXPECT_EQ(recorded.back().winners[0], 0) << "the side with fewer down wins";
    EXPECT_EQ(recorded.back().losers[0], 3);
    std::vector<u32> summed;
    for (const Call& c : calls_of("func_800F69C4")) {
        summed.push_back(c.args[0]);
    }
    EXPECT_EQ(summed, (std::vector<u32>{0, 3, 0, 3}));
}

TEST_F(EventRules, ThePairRulesWithBothSidesAtZeroRecordTwoResults) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x200 | 0x30);
    w.put_u32(rules::side_masks + 0, 0x10);
    w.put_u32(rules::side_masks + 4, 0x20);
    all_in();
    EXPECT_EQ(decide(0x10000), 1u);
    // With no one down neither side is ahead, and the result is recorded twice, with each side as
    // the winner once.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{{0, 1}, {2, 3, -1}, 0x110000, 1}, {{2, 3}, {0, 1, -1}, 0x110000, 1}}));
    recorded.clear();
    w.put_u16(a(0) + actor::state_flags, 0x20);
    w.put_u16(a(3) + actor::state_flags, 0x20);
    all_in();
    EXPECT_EQ(decide(0x10000), 1u);
    // One actor down on each side is an equal count above zero, which gives a single draw instead
    // of the two results.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{{-1, -1}, {-1, -1, -1}, 0x120800, 1}}));
    recorded.clear();
    w.put_u16(a(0) + actor::state_flags, 0);
    all_in();
    EXPECT_EQ(decide(0x10000), 1u);
    // Actor 3 is still down while actor 0 is up again, so the first side has fewer down and wins.
    EXPECT_EQ(recorded, (std::vector<Recorded>{{{0, 1}, {2, 3, -1}, 0x110000, 1}}));
    // Another mode records nothing; no option records nothing for the count.
    recorded.clear();
    EXPECT_EQ(decide(0x8000), 1u);
    w.put_u32(game::overlay_b_setup_words::match_option, 0);
    EXPECT_EQ(decide(0x10000), 1u);
    EXPECT_TRUE(recorded.empty());
}

} // namespace
} // namespace event_rules_cases
