// The control queries: frame counts of the run and glide states, distances to
// the floor's sides, whether an actor has turned away, and a value drawn from
// a threshold table.
#include "../control_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

namespace control_queries_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

constexpr u32 table_at = data_at;

class ControlQueries : public ::testing::Test {
protected:
    ControlQueries() { w.publish(0); }
    ControlWorld w;
};

TEST_F(ControlQueries, RunAndGlideFramesOnlyInTheirStates) {
    const u32 x = OverlayBWorld::actor(2);
    // 0xFFF0 must come back as -16, sign-extended. It also differs from -1, which is the answer
    // outside the run states; outside the glide states the answer is 0.
    w.put_u16(x + actor::step_frames, 0xFFF0);
    w.put_u16(x + actor::glide_frames, 37);
    const struct {
        // States 90 and 94 count as run, 91, 95 and 99 as glide. The whole halfword is compared:
        // 0x805A is 90 with the top bit set and belongs to neither.
        u16 state;
        s32 run, glide;
    } cases[] = {
        {90, -16, 0},
        {94, -16, 0},
        {92, -1, 0},
        {91, -1, 37},
        {95, -1, 37},
        {99, -1, 37},
        {93, -1, 0},
        {103, -1, 0},
        {0, -1, 0},
        {0x805A, -1, 0},
        {0x005E | 0x8000, -1, 0},
    };
    for (const auto& k : cases) {
        w.put_u16(x + actor::state_id, k.state);
        // Only the low half of the index counts.
        EXPECT_EQ(static_cast<s32>(w.call(func_8010A7BC, {0x10002})), k.run) << k.state;
        EXPECT_EQ(static_cast<s32>(w.call(func_8010A81C, {0x30002})), k.glide) << k.state;
    }
}

TEST_F(ControlQueries, DistancesToTheFloorsSides) {
    const u32 p = scratch_at;
    w.put_point(p, 30.0f, 7.0f, -50.0f);
    const struct {
        // The side is read from the low half of the argument, so 0x10001 gives the 210 of side 1.
        // 0x8000 and 0xFFFF are no sides and must not be used as an index.
        u32 side;
        float distance;
    } cases[] = {
        {0, 290.0f},
        {1, 210.0f},
        {2, 186.0f},
        {3, 266.0f},
        {0x10001, 210.0f},
        // No side: 0, whatever f0 held before.
        {4, 0.0f},
        {0xFFFF, 0.0f},
        {0x8000, 0.0f},
    };
    for (const auto& k : cases) {
        guest::set_f32(w.ctx(), 0, 55.0f);
        w.call(func_8010B034, {k.side, p});
        EXPECT_EQ(w.f0(), k.distance) << k.side;
    }
}

TEST_F(ControlQueries, TurnedAwayFromAQuarterTurnOn) {
    const u32 from = OverlayBWorld::actor(0);
    const u32 to = OverlayBWorld::actor(1);
    // The direction from one to the other as the distance routine gives it.
    w.call(func_8013A1A8, {from + actor::base_position, to + actor::base_position, scratch_at});
    // The direction is taken from the routine's output instead of being written down, so the turns
    // below hold wherever the world places the two actors.
    const s32 direction = static_cast<s32>(w.u32_at(scratch_at + 0xC));
    const struct {
        s32 turn;
        u32 away;
    } cases[] = {
        {0, 0}, {1023, 0}, {-1023, 0}, {1024, 1}, {-1024, 1}, {2048, 1}, {1500, 1}, {-600, 0},
    };
    for (const auto& k : cases) {
        s32 facing = direction + k.turn;
        // A full circle is 4096 units, so the sum is brought back into -2048 to 2047: a direction
        // of 1500 turned by 1024 is 2524 and becomes -1572. A quarter turn is 1024, the first turn
        // that counts as away on either side.
        facing = facing > 2047 ? facing - 4096 : facing < -2048 ? facing + 4096 : facing;
        w.put_u32(to + actor::facing, static_cast<u32>(facing));
        EXPECT_EQ(w.call(func_8010B0C8, {from, to}), k.away) << k.turn;
    }
    // After all these calls the stack pointer must be back where it began, so no call may leave
    // its frame behind.
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(ControlQueries, ValueTablesChooseByOneDraw) {
    // Pairs of a threshold and a value: the first threshold not below the draw wins, so 299 gives
    // 11 and 300 moves on to 0xFFEA, read as -22. The threshold 0xFFFF ends the table, and the 33
    // behind it must never be returned.
    w.put_halves(table_at, {299, 11, 599, 0xFFEA, 0xFFFF, 33});
    const struct {
        s16 draw;
        s32 value;
    } cases[] = {{0, 11}, {299, 11}, {300, -22}, {599, -22}, {600, 0}, {999, 0}};
    for (const auto& k : cases) {
        w.pool().script({k.draw});
        EXPECT_EQ(static_cast<s32>(w.call(func_8010B208, {table_at})), k.value) << k.draw;
        EXPECT_EQ(w.pool().draws(), 1u) << k.draw;
    }
    w.put_halves(table_at, {0xFFFF, 33});
    w.pool().script({0});
    EXPECT_EQ(w.call(func_8010B208, {table_at}), 0u) << "a lone terminator gives 0";
    // The draw is made even when the table has nothing to choose from, so the sequence of draws
    // does not depend on the table.
    EXPECT_EQ(w.pool().draws(), 1u);
}

TEST_F(ControlQueries, AValueTableWithoutTerminatorEndsOnItsLastAllowedEntry) {
    // Eighty rows with thresholds 0 to 79, all below the draw of 900, so none matches. The search
    // gives up after 64 rows and returns the value of the last one it read, 1000 + 63 = 1063, and
    // not the 0 that a terminator gives.
    for (u32 n = 0; n < 80; n++) {
        w.put_halves(table_at + 4 * n, {static_cast<u16>(n), static_cast<u16>(1000 + n)});
    }
    w.pool().script({900});
    EXPECT_EQ(w.call(func_8010B208, {table_at}), 1063u);
}

} // namespace
} // namespace control_queries_cases
