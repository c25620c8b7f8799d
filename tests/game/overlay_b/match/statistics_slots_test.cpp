// The statistics rotation: cleared, moved on (29 wraps to 0 and empties the
// slot it reaches), added to (a count and a byte sum) and averaged.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace statistics_slots_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

// Each actor holds an index byte at 0x454 and thirty two-byte pairs, a count then a sum, from
// 0x455 to 0x490. The tests write that state straight into guest memory, call the routine under
// test and read the bytes back.
class StatisticsSlots : public ::testing::Test {
protected:
    u32 pair(u32 i, u32 k) { return OverlayBWorld::actor(i) + 0x455 + 2 * k; }
    void put_pair(u32 i, u32 k, u8 count, u8 sum) { w.put_bytes(pair(i, k), {count, sum}); }
    std::vector<u8> pair_of(u32 i, u32 k) { return w.bytes_at(pair(i, k), 2); }
    OverlayBWorld w;
};

TEST_F(StatisticsSlots, ClearingEmptiesTheIndexAndAllThirtyPairsOnly) {
    const u32 a = OverlayBWorld::actor(2);
    // The fill runs from 0x450 to 0x493, past both ends of the block, so a clear that strays
    // outside it shows up.
    w.fill(a + 0x450, 0x33, 0x44);
    w.call(func_8011FF90, {a});
    EXPECT_EQ(w.u8_at(a + 0x454), 0u);
    EXPECT_EQ(w.bytes_at(a + 0x455, 60), std::vector<u8>(60, 0));
    EXPECT_EQ(w.u8_at(a + 0x491), 0x33u) << "the byte after the last pair stays";
    EXPECT_EQ(w.u32_at(a + 0x450), 0x33333333u);
}

TEST_F(StatisticsSlots, AdvancingMovesEveryActorOnAndEmptiesTheSlotItReaches) {
    const u8 start[4] = {0, 5, 28, 29};
    for (u32 i = 0; i < 4; i++) {
        w.put_u8(OverlayBWorld::actor(i) + 0x454, start[i]);
        // With no pair left at zero, the one emptied slot stands out, and the slot just left must
        // keep its numbers.
        for (u32 k = 0; k < 30; k++) {
            put_pair(i, k, 9, 90);
        }
    }
    w.call(func_8011FFCC);
    const u8 next[4] = {1, 6, 29, 0};
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.u8_at(OverlayBWorld::actor(i) + 0x454), next[i]);
        for (u32 k = 0; k < 30; k++) {
            EXPECT_EQ(pair_of(i, k), k == next[i] ? (std::vector<u8>{0, 0}) : (std::vector<u8>{9, 90}))
                << i << " " << k;
        }
    }
}

TEST_F(StatisticsSlots, AddingCountsOnceAndSumsTheLowByte) {
    const u32 a = OverlayBWorld::actor(1);
    w.put_u8(a + 0x454, 7);
    put_pair(1, 7, 254, 250);
    struct Case {
        u32 amount, skip;
        std::vector<u8> after;
    };
    const Case cases[] = {
        {5, 0, {255, 255}},       // 250 + 5
        {0x102, 0, {0, 1}},       // the count wraps; the sum takes 0x02
        {256, 0, {1, 1}},         // the count only
        {0, 0, {1, 1}},           // nothing for 0
        {9, 1, {1, 1}},           // skipped
        {9, 0xFFFF0000, {2, 10}}, // the skip flag is a half
        {0xFFFF, 0, {3, 9}},      // -1: 255 added to the sum
    };
    // The cases share one pair with no reset between them, so their order matters: the last adds
    // 255 to the 10 left before it, and 265 wraps to 9.
    for (const Case& c : cases) {
        w.call(func_80120098, {a, c.amount, c.skip});
        EXPECT_EQ(pair_of(1, 7), c.after) << c.amount;
    }
    EXPECT_EQ(pair_of(1, 6), (std::vector<u8>{0, 0}));
}

TEST_F(StatisticsSlots, TheAverageIsTheSumOverTheCountOrZero) {
    const u32 a = OverlayBWorld::actor(3);
    const u32 count_out = data_at;
    const u32 average_out = data_at + 2;
    // The outputs start nonzero, so the zeros expected below must be written by the call even when
    // no slot holds a count.
    w.put_u16(count_out, 77);
    w.put_u16(average_out, 77);
    w.call(func_801200E8, {a, count_out, average_out});
    EXPECT_EQ(w.u16_at(count_out), 0u);
    EXPECT_EQ(w.u16_at(average_out), 0u);
    // The first, a middle and the last slot are filled. Their sums total 507, more than a byte
    // holds, so the total has to be kept wider than the slots.
    put_pair(3, 0, 2, 250);
    put_pair(3, 14, 1, 250);
    put_pair(3, 29, 4, 7);
    w.call(func_801200E8, {a, count_out, average_out});
    EXPECT_EQ(w.u16_at(count_out), 7u);
    EXPECT_EQ(w.u16_at(average_out), 72u) << "507 / 7, truncated";
}

} // namespace
} // namespace statistics_slots_cases
