/*
 * Exercises the state behind the moving ropes: impulses that start a motion, grabs that tie a
 * strand to an actor's body parts, and the per-frame step that runs the timers. All of them work
 * on one table of strand records, which the tests seed, change through a call and read back.
 * Callers name a side, while the table is ordered by rope, so the fixture installs a side-to-rope
 * mapping in which sides 0 and 2 are swapped; using the wrong index then touches the wrong record.
 */
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using u32 = std::uint32_t;
using u8 = std::uint8_t;
namespace ropes = game::ropes;

// Four ropes of three 40-byte records make 480 bytes. The tests use these fields: kind at 0x00,
// timer at 0x02, pull position at 0x04, height and outward offset at 0x08 and 0x0C, their targets
// at 0x14 and 0x18, and their steps at 0x20 and 0x24.
u32 strand(u32 rope, u32 k) {
    return ropes::rope_strands + 120 * rope + 40 * k;
}
// The call takes integer argument words, so a float is handed over as its raw bit pattern; a plain
// conversion would pass 50 instead of the bits of 50.0.
u32 bits(float f) {
    u32 b;
    std::memcpy(&b, &f, 4);
    return b;
}

class RopeStrands : public ::testing::Test {
protected:
    RopeStrands() {
        // Sides 0..3 use ropes 2, 1, 0, 3.
        m.put_bytes(ropes::rope_index_of_side, {2, 1, 0, 3});
        m.put_bytes(ropes::strand_rest_heights, {10, 20, 30});
        m.put_u64(ropes::grab_average_factor, 0x3FE0000000000000ull); // 0.5
        m.put_u64(ropes::grab_step_numerator, 0x4018000000000000ull); // 6.0
        m.put_u64(ropes::grab_target_factor, 0x3FE0000000000000ull);  // 0.5
    }
    std::vector<u8> strands() const { return m.bytes_at(ropes::rope_strands, 480); }
    // Leaves no byte zero and gives neighbouring records different contents, so a stray clear or
    // copy shows up in a comparison.
    void fill_strands() {
        for (u32 i = 0; i < 120; i++) {
            m.put_u32(ropes::rope_strands + 4 * i, 0x01010101u * (i % 7 + 1));
        }
    }
    zarn::test::GuestMachine m;
};

TEST_F(RopeStrands, ImpulseKindsOutsideOneToElevenChangeNothing) {
    fill_strands();
    const std::vector<u8> before = strands();
    for (u32 kind : {0u, 12u, 0xFFFFu}) {
        m.call(func_8001E7F0, {kind, 0, bits(50.0f)});
        EXPECT_EQ(strands(), before) << kind;
    }
}

TEST_F(RopeStrands, PullIsNegatedOnRopesZeroAndOneAndLimited) {
    struct Case {
        u32 side;
        float pull;
        u32 rope;
        float stored;
    };
    // The sign depends on the rope, not the side: side 0 is rope 2 and keeps +, side 2 is rope 0
    // and turns 100 into -100. The limit of 180 holds in both directions.
    const Case cases[] = {
        {0, 250.0f, 2, 180.0f}, {1, 250.0f, 1, -180.0f}, {2, 100.0f, 0, -100.0f}, {3, -250.0f, 3, -180.0f}};
    for (const Case& c : cases) {
        m.call(func_8001E7F0, {1, c.side, bits(c.pull)});
        EXPECT_EQ(m.f32_at(strand(c.rope, 2) + 0x04), c.stored) << c.side;
        EXPECT_EQ(m.u16_at(strand(c.rope, 2) + 0x00), 1);
        EXPECT_EQ(m.u16_at(strand(c.rope, 2) + 0x02), 6);
    }
}

TEST_F(RopeStrands, ImpulseSevenSetsStartsTargetsAndSteps) {
    m.call(func_8001E7F0, {7, 0, bits(20.0f)});
    // These are the bits of the float nearest 1/7, matching the timer of 7: the steps cover the
    // way from start to target in seven frames.
    const float seventh = std::bit_cast<float>(0x3E124925u);
    // Starts are half their targets, so strand 0 goes from 10 to 20 in steps of about 1.43.
    const float d_start[3] = {10.0f, 20.0f, 32.5f};
    const float d_target[3] = {20.0f, 40.0f, 65.0f};
    for (u32 k = 0; k < 3; k++) {
        const u32 r = strand(2, k);
        const float h0 = k == 0 ? 0.0f : -1.5f;
        const float h1 = k == 0 ? 0.0f : -3.0f;
        EXPECT_EQ(m.u16_at(r), 7);
        EXPECT_EQ(m.u16_at(r + 2), 7);
        EXPECT_EQ(m.f32_at(r + 0x08), h0);
        EXPECT_EQ(m.f32_at(r + 0x14), h1);
        EXPECT_EQ(m.f32_at(r + 0x0C), d_start[k]);
        EXPECT_EQ(m.f32_at(r + 0x18), d_target[k]);
        EXPECT_EQ(m.f32_at(r + 0x20), (h1 - h0) * seventh);
        EXPECT_EQ(m.f32_at(r + 0x24), (d_target[k] - d_start[k]) * seventh);
    }
}

TEST_F(RopeStrands, ImpulseNineOnRopeZeroAlsoSetsRopeThree) {
    m.call(func_8001E7F0, {9, 2, bits(0.0f)}); // side 2 is rope 0
    for (u32 k = 0; k < 3; k++) {
        EXPECT_EQ(m.f32_at(strand(0, k) + 0x04), -220.0f);
        EXPECT_EQ(m.f32_at(strand(3, k) + 0x04), 220.0f);
        EXPECT_EQ(m.f32_at(strand(3, k) + 0x0C), 5.0f);
        EXPECT_EQ(m.u16_at(strand(3, k)), 9);
        EXPECT_EQ(m.u16_at(strand(1, k)), 0);
    }
}

TEST_F(RopeStrands, ImpulseElevenClearsTheWholeRope) {
    // The records must be non-zero first, or the zeros below would prove nothing.
    fill_strands();
    m.call(func_8001E7F0, {11, 3, bits(0.0f)});
    EXPECT_EQ(m.bytes_at(strand(3, 0), 120), std::vector<u8>(120, 0));
    EXPECT_NE(m.u32_at(strand(2, 0)), 0u);
}

// Grab code 7 (7 & 3 = 3) holds the mean of the parts of codes 6 and 5.
TEST_F(RopeStrands, GrabCodeSevenAveragesCodesSixAndFive) {
    // Codes index this table: 5 is part 4, 6 is part 9 and 7 is part 13. Part 13 gets a position
    // too, so using it for code 7 instead of the mean of 9 and 4 would give different numbers.
    m.put_bytes(ropes::grab_part_table, {0, 0, 0, 0, 0, 4, 9, 13});
    const u32 actor = 1;
    const auto part = [&](u32 p) { return ropes::actor_part_records + 2480 * actor + 124 * p; };
    for (u32 p : {4u, 9u, 13u}) {
        m.put_f32(part(p), 10.0f * static_cast<float>(p));
        m.put_f32(part(p) + 4, 100.0f + static_cast<float>(p));
        m.put_f32(part(p) + 8, -static_cast<float>(p));
    }
    for (u32 i = 0; i < 12; i++) {
        m.put_u32(ropes::rope_grab_slots + 4 * i, 0x00000000); // actor 0, code 0: skipped
    }
    // A slot is two halfwords, actor then code, with three slots to a side; this one is side 0,
    // strand 1.
    m.put_halves(ropes::rope_grab_slots + 12 * 0 + 4 * 1, {static_cast<std::uint16_t>(actor), 7});
    // A negative actor is skipped even with a code.
    m.put_halves(ropes::rope_grab_slots + 12 * 3 + 4 * 2, {0xFFFF, 6});
    fill_strands();
    const std::vector<u8> before = strands();
    m.call(func_8001E3B8);
    // Side 0 is rope 2 (no negation): pull = mean x, outward = mean z - 230, h = mean(y - 2) - rest.
    const u32 r = strand(2, 1);
    EXPECT_EQ(m.f32_at(r + 0x04), (40.0f + 90.0f) * 0.5f);
    EXPECT_EQ(m.f32_at(r + 0x0C), (-4.0f + -9.0f) * 0.5f - 230.0f);
    // The mean height is (102 + 107) / 2 = 104.5, less the rest height 20 of strand 1, which gives
    // 84.5.
    EXPECT_EQ(m.f32_at(r + 0x08), ((104.0f - 2.0f) + (109.0f - 2.0f)) * 0.5f - 20.0f);
    EXPECT_EQ(m.u16_at(r), 0);
    EXPECT_EQ(m.u16_at(r + 2), 6);
    std::vector<u8> after = strands();
    // Puts the old bytes of the one strand that may change back into the copy, at 2 * 120 + 40, so
    // that comparing the whole table tests all the others.
    std::copy(before.begin() + 240 + 40, before.begin() + 240 + 80, after.begin() + 240 + 40);
    EXPECT_EQ(after, before); // only strand 1 of rope 2 moved
}

// A strand at rest reloads its timer to 6 whenever it runs out and never moves.
TEST_F(RopeStrands, StrandAtRestOnlyReloadsItsTimer) {
    m.put_u64(ropes::stop_threshold, 0x3FB999999999999Aull);
    for (u32 side = 0; side < 4; side++) {
        m.put_u32(ropes::rope_side_objects + 220 * side + 0x0C, 0x80500000 + 0x1000 * side);
        for (u32 i = 0; i < 6; i++) {
            m.put_u32(ropes::rope_side_records + 40 * side + 4 * i, 0x80510000 + 0x100 * i);
        }
    }
    for (u32 i = 0; i < 12; i++) {
        // Actor -1 with code 0 leaves each slot empty, so no grab can disturb the strand.
        m.put_u32(ropes::rope_grab_slots + 4 * i, 0xFFFF0000);
    }
    m.put_f32(strand(1, 2) + 0x04, 33.0f);
    std::vector<std::uint16_t> timers;
    for (int frame = 0; frame < 8; frame++) {
        m.call(func_8001F354);
        timers.push_back(m.u16_at(strand(1, 2) + 2));
        EXPECT_EQ(m.f32_at(strand(1, 2) + 0x04), 33.0f);
        EXPECT_EQ(m.f32_at(strand(1, 2) + 0x08), 0.0f);
    }
    // The timer starts at 0, so the first frame already reloads it; after that a 1 is followed
    // directly by 6 and no frame ends on 0.
    EXPECT_EQ(timers, (std::vector<std::uint16_t>{6, 5, 4, 3, 2, 1, 6, 5}));
}

} // namespace
