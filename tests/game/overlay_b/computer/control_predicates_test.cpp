// The control predicates: whether to act with the second linked actor, with
// its draws in their order, and the far-side test of the controlled actor.
#include "../control_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

namespace control_predicates_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace setup = game::overlay_b_setup_words;

TEST(ControlPredicates, ActingTogetherAsksInItsOrder) {
    // The controlled actor 0, its second actor 2; the asking actor X is 1,
    // whose partner is actor 0.
    struct Case {
        // The defaults pass each test, so a case names only what it changes, and a refusal can be
        // put down to that one change.
        const char* name;
        u16 x_flags = 0x0008;
        u32 mode = 0x0200, play = 0;
        u8 marks = 0x08;
        // The first gate is the difference between these two gauges: 151 - 100 = 51 is just
        // enough, 50 is not.
        s16 snapshot = 151, x_gauge = 100, option_frames = 0;
        u8 partner_index = 0;
        u16 partner_flags = 0;
        s16 own_14 = 50, seen = 0;
        float second_x = 70.0f, second_z = 95.0f; // quadrant 0
        // The first draw passes up to 300 and fails from 301. The second value is there for the
        // cases that ask a second time.
        std::vector<s16> draws = {300, 500};
        // The number of draws tells where the routine stopped: 0 means it refused before the first
        // chance, 1 after it, 2 after the second.
        u32 result = 1, draws_made = 1;
    };
    std::vector<Case> cases;
    const auto add = [&](Case k) { cases.push_back(k); };
    add({.name = "all pass"});
    add({.name = "not ready", .x_flags = 0xFFF7, .result = 0, .draws_made = 0});
    add({.name = "no pair rules", .mode = 0xFFFFFDFF, .result = 0, .draws_made = 0});
    add({.name = "pairs held back", .play = 0x0040, .result = 0, .draws_made = 0});
    add({.name = "second actor unmarked", .marks = 0xE7, .result = 0, .draws_made = 0});
    add({.name = "second actor mark 0x10", .marks = 0x10});
    add({.name = "gap 51, failed chance", .draws = {301}, .result = 0});
    // The size of the difference counts and not its sign: 49 - 100 = -51 passes like 51.
    add({.name = "gap -51", .snapshot = 49});
    // The other way through the first gate when the gap is too small: more than 2700 option
    // frames, a partner that exists and bit 0x0010 in the partner's flags. The next three cases
    // take away one of these at a time and end without a draw.
    add({.name = "gap 50, long options, partner grouped",
         .snapshot = 150,
         .option_frames = 2701,
         .partner_flags = 0x0010,
         .draws = {0}});
    add({.name = "gap 50, options short",
         .snapshot = 150,
         .option_frames = 2700,
         .partner_flags = 0x0010,
         .result = 0,
         .draws_made = 0});
    add({.name = "gap 50, no partner",
         .snapshot = 150,
         .option_frames = 2701,
         .partner_index = 0xFF,
         .partner_flags = 0x0010,
         .result = 0,
         .draws_made = 0});
    add({.name = "gap 50, partner not grouped",
         .snapshot = 150,
         .option_frames = 2701,
         .partner_flags = 0xFFEF,
         .result = 0,
         .draws_made = 0});
    // The estimate must be below 90. It is tested after the draw, so one draw is used although the
    // answer is no.
    add({.name = "own value 90", .own_14 = 90, .result = 0});
    add({.name = "own value 89", .own_14 = 89});
    // For target classes 8, 9 and 13 a second draw follows, and here passing means not acting: 500
    // or less refuses, 501 goes ahead.
    add({.name = "held target, passed 500", .seen = 8, .draws = {0, 500}, .result = 0, .draws_made = 2});
    add({.name = "held target 9, failed 500", .seen = 9, .draws = {0, 501}, .draws_made = 2});
    add({.name = "held target 13, passed 500", .seen = 13, .draws = {0, 0}, .result = 0, .draws_made = 2});
    add({.name = "situation 10: no second test", .seen = 10, .draws = {0, 0}});
    // The point (-70, -95) lies in quadrant 2 and refuses, again after the first draw. Quadrants 0
    // and 1 both go ahead.
    add({.name = "second actor on its own half", .second_x = -70.0f, .second_z = -95.0f, .result = 0});
    add({.name = "second actor in quadrant 1", .second_x = 70.0f, .second_z = -95.0f});
    add({.name = "no go-ahead, all else passing", .snapshot = 150, .result = 0, .draws_made = 0});

    for (const Case& k : cases) {
        // A new world for each case, so no flags or gauges carry over from the one before.
        ControlWorld w;
        w.publish(0);
        const u32 a = OverlayBWorld::actor(0);
        const u32 x = OverlayBWorld::actor(1);
        const u32 second = OverlayBWorld::actor(2);
        const u32 c = ControlWorld::record(0);
        w.put_u16(x + actor::state_flags, k.x_flags);
        w.put_u32(setup::match_option, k.mode);
        w.put_u32(setup::rule_flags, k.play);
        w.put_u8(second + actor::mark_bits, k.marks);
        w.put_u16(a + actor::gauge_snapshot, static_cast<u16>(k.snapshot));
        w.put_u16(x + actor::gauge, static_cast<u16>(k.x_gauge));
        // With this gauge in place of X's, 150 - 1000 would be far beyond 50, and the refusals at
        // gap 50 would go on to a draw.
        w.put_u16(a + actor::gauge, 1000); // the controlled actor's own value is not the one compared
        w.put_u16(a + actor::option_frames, static_cast<u16>(k.option_frames));
        // Actor 0 is X's partner, so 0xFF in its index byte is what makes the partner count as
        // absent.
        w.put_u8(a + actor::index, k.partner_index);
        w.put_u16(a + actor::state_flags, k.partner_flags);
        w.put_u16(c + rec::own_meter_estimate, static_cast<u16>(k.own_14));
        w.put_u16(c + rec::target_class, static_cast<u16>(k.seen));
        w.put_f32(second + actor::base_x, k.second_x);
        w.put_f32(second + actor::base_z, k.second_z);
        w.pool().script(k.draws);
        EXPECT_EQ(w.call(func_801076D4, {x}), k.result) << k.name;
        EXPECT_EQ(w.pool().draws(), k.draws_made) << k.name;
    }
}

TEST(ControlPredicates, TheFarSideTestByHalfQuarterAndQuadrant) {
    // In these cases actors 0 and 1 get a 1 only with side 2 or 3, and actors 2 and 3 only with
    // side 0 or 1; the quadrant then decides. Actor 2 on side 0 gets 0 in quadrant 0 and 1 in
    // quadrant 1. Sides outside 0 to 3, such as -1, 4 and 5, give 0.
    const struct {
        u32 index;
        s16 side, quadrant;
        u32 result;
    } cases[] = {
        {1, 0, 0, 0}, {1, 0, 1, 0},  {1, 1, 3, 0},  {0, 1, 2, 0}, {2, 0, 0, 0}, {2, 0, 1, 1}, {2, 1, 3, 1},
        {3, 1, 0, 0}, {3, 0, 2, 1},  {0, 2, 2, 0},  {0, 2, 0, 1}, {1, 3, 1, 1}, {1, 3, 2, 0}, {2, 2, 0, 0},
        {3, 3, 1, 0}, {0, -1, 0, 0}, {2, -1, 1, 0}, {0, 4, 0, 0}, {2, 5, 1, 0},
    };
    for (const auto& k : cases) {
        ControlWorld w;
        w.put_u32(setup::match_option, 0x0200);
        w.publish(k.index);
        const u32 a = OverlayBWorld::actor(k.index);
        w.put_u16(a + actor::direction_quarter, static_cast<u16>(k.side));
        w.put_u16(ControlWorld::record(k.index) + rec::own_quadrant, static_cast<u16>(k.quadrant));
        // The option mode's rules let everyone act.
        EXPECT_EQ(w.call(func_8014416C, {k.index}) & 0xFF, 0u);
        // The plain answer comes first, while nobody is held, as the reference for the two calls
        // below.
        EXPECT_EQ(w.call(func_801078A4), k.result) << k.index << " " << k.side << " " << k.quadrant;
        // Another actor held by the rules changes nothing; the controlled
        // actor held ends it at once.
        w.put_u8(OverlayBWorld::actor((k.index + 1) % 4) + actor::hold_flags, 0x01);
        EXPECT_EQ(w.call(func_801078A4), k.result) << k.index << " " << k.side << " " << k.quadrant;
        // The other actor's hold stays set, so this adds the controlled actor's own. It shows in
        // the cases that gave 1 before, such as actor 2 on side 0 in quadrant 1.
        w.put_u8(a + actor::hold_flags, 0x01);
        EXPECT_EQ(w.call(func_801078A4), 0u) << k.index << " " << k.side << " " << k.quadrant;
    }
}

} // namespace
} // namespace control_predicates_cases
