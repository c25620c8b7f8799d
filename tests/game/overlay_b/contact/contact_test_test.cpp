// The contact test: its window and candidate list, the circle tests of its
// kinds, the joint radii, and the entries into its candidate loop and joint
// walk on a frame built by hand.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace contact_test_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace contact = game::contact;

constexpr u32 action_record = data_at;
// Part code n has its list at offset 16 * n, which leaves room for 15 joints and the end mark.
constexpr u32 joint_lists = data_at + 0x100; // 16 bytes per part code
constexpr u32 list_at = scratch_at;
// Closes a joint list and also fills the unused places of a candidate list.
constexpr s8 end = -1;
constexpr u16 level_a = 0x0008; // a contact level both actors share
// A state flag that the tests use to tell the two candidate selections apart; a guarded actor can
// also be hit at the last frame without passing the height check.
constexpr u16 guard = 0x0200;

// Actor 0 does the testing and the others are its candidates. Tests arrange positions, radii, part
// codes and window in guest memory, call the contact test or its list builder by address, and
// check the result together with the number of range tests made.
class ContactTest : public ::testing::Test {
protected:
    ContactTest() {
        for (u32 i = 0; i < 4; i++) {
            // The actors start 1000 apart along x, far beyond the 180.0 base test, so nobody is
            // reached until a test moves an actor closer.
            place(i, 1000.0f * static_cast<float>(i), 0.0f);
            const u32 b = actor::at(i);
            w.put_u8(b + actor::linked_index, actor::no_link);
            w.put_u8(b + actor::second_link_index, actor::no_link);
            w.put_u16(b + actor::state_flags, level_a);
            w.put_u16(b + actor::frame_flags, level_a);
            w.put_u16(b + actor::state_id, 30);
        }
        a = actor::at(0);
        w.put_u32(a + actor::action_record, action_record);
        window(2, 8, 4);
        // Gives each code from 0 to 19 a list holding just the end mark, so a code that a test
        // does not fill in adds no joints.
        for (s8 code = 0; code < 20; code++) {
            joints_of(code, {});
        }
        parts(1, 1, 1);
        // The call record and the installed effects outlive a single test; replacing the object
        // starts each one with none.
        neighbours() = Neighbours{};
    }

    // Actor i with all its joint points at (x, 0, z).
    void place(u32 i, float x, float z) {
        // Puts both sets of joint points at height 0, so a test that raises a joint has to do it
        // after this call.
        const u32 b = w.put_actor(i, x, z, 0);
        for (u32 k = 0; k < actor::joint_point_count; k++) {
            w.put_point(b + actor::joint_point(k), x, 0.0f, z);
            w.put_point(b + actor::joint_point_b(k), x, 0.0f, z);
        }
    }
    void window(u8 mark_a, u8 mark_b, s16 frame) {
        w.put_u8(a + actor::anim_frame_mark_a, mark_a);
        w.put_u8(a + actor::anim_frame_mark_b, mark_b);
        w.put_u16(a + actor::animation_frame, static_cast<u16>(frame));
    }
    void parts(s8 c0, s8 c1, s8 c2) {
        w.put_u8(action_record + contact::action_contact_parts, static_cast<u8>(c0));
        w.put_u8(action_record + contact::action_contact_parts + 1, static_cast<u8>(c1));
        w.put_u8(action_record + contact::action_contact_parts + 2, static_cast<u8>(c2));
    }
    // Writes the list and the table pointer that leads to it. The code is used as an unsigned
    // offset and must not be negative; a later call for the same code replaces its list.
    void joints_of(s8 code, const std::vector<s8>& joints) {
        const u32 list = joint_lists + 16 * static_cast<u32>(code);
        w.put_u32(contact::contact_part_lists + 4 * static_cast<u32>(code), list);
        u32 n = 0;
        for (const s8 j : joints) {
            w.put_u8(list + n++, static_cast<u8>(j));
        }
        w.put_u8(list + n, static_cast<u8>(end));
    }
    void radius(u32 i, u32 j, float r) { w.put_f32(contact::radius(i, j), r); }
    void flags(u32 i, u16 state_flags) { w.put_u16(actor::at(i) + actor::state_flags, state_flags); }

    // Runs the whole contact test for actor 0 and returns the index of the actor reached, or -1
    // for nobody.
    s32 reached(s32 kind) { return static_cast<s32>(w.call_address(0x8012D8E0, {a, static_cast<u32>(kind)})); }
    // Runs only the list builder, on a buffer outside the stack. All four bytes are returned, so
    // the end marks after the last candidate are checked too.
    std::vector<s8> candidates(s32 kind) {
        w.call_address(0x8012E710, {a, static_cast<u32>(kind), list_at});
        std::vector<s8> out;
        for (u32 k = 0; k < 4; k++) {
            out.push_back(static_cast<s8>(w.u8_at(list_at + k)));
        }
        return out;
    }
    // Counts the circle tests recorded since neighbours() was last replaced, which tells how far
    // the walk went and not just how it ended.
    std::size_t range_tests() const { return calls_of("func_8013A43C").size(); }

    OverlayBWorld w;
    u32 a = 0;
};

// Both ends of the window belong to it: frames 2 and 8 reach actor 1, frames 1 and 9 return -1.
TEST_F(ContactTest, AFrameOutsideTheWindowGivesNoneBeforeAnyListIsBuilt) {
    flags(1, level_a | guard);
    place(1, 0.0f, 0.0f);
    const struct {
        s16 frame;
        s32 result;
    } cases[] = {{1, -1}, {2, 1}, {8, 1}, {9, -1}};
    for (const auto& c : cases) {
        window(2, 8, c.frame);
        // The address the list will have once the contact test has lowered the stack pointer by
        // its frame size. Bytes filled in beforehand stay 0x5A unless the test builds a list
        // there.
        const u32 list = w.reg(guest::sp) - contact::test_frame_size + contact::frame_list;
        w.fill(list, 0x5A, 4);
        EXPECT_EQ(reached(4), c.result) << c.frame;
        if (c.result == -1) {
            EXPECT_EQ(w.u32_at(list), 0x5A5A5A5Au) << c.frame << ": no list built";
        } else {
            EXPECT_EQ(w.u8_at(list), 1u) << c.frame;
        }
    }
}

// The linked actor changes places with the first entry: 1, 2, 3 becomes 3, 2, 1 for link 3 and 2,
// 1, 3 for link 2. A linked actor that is out of play is not brought in, and the list stays 1, 2.
TEST_F(ContactTest, TheLinkedActorMovesToTheFrontAndTheRestKeepsItsOrder) {
    const struct {
        u8 linked;
        bool third_out;
        std::vector<s8> list;
    } cases[] = {
        {3, false, {3, 2, 1, end}},  {2, false, {2, 1, 3, end}},
        {1, false, {1, 2, 3, end}},  {actor::no_link, false, {1, 2, 3, end}},
        {3, true, {1, 2, end, end}},
    };
    for (const auto& c : cases) {
        w.put_u8(a + actor::linked_index, c.linked);
        w.put_u16(actor::at(3) + actor::pad_index, c.third_out ? 0xFFFF : 3);
        EXPECT_EQ(candidates(1), c.list) << int{c.linked};
    }
}

// Actor 2 is missing from both lists because it is the second link. Actor 3 fails the flag mask,
// so it appears with state 85 and disappears again with 84.
TEST_F(ContactTest, KindZeroLeavesOutTheSecondLinkAndTakesTheStateNumber) {
    w.put_u8(a + actor::second_link_index, 2);
    flags(3, 0x0001); // excluded by the mask, taken by its state
    w.put_u16(actor::at(3) + actor::state_id, 85);
    EXPECT_EQ(candidates(0), (std::vector<s8>{1, 3, end, end}));
    w.put_u16(actor::at(3) + actor::state_id, 84);
    EXPECT_EQ(candidates(0), (std::vector<s8>{1, end, end, end}));
}

// Actor 1 stands on the same spot as actor 0 and kind 4 reaches it, so the -1 of the other kinds
// cannot come from distance or window.
TEST_F(ContactTest, KindsZeroAndAboveTwentySevenReachNobody) {
    flags(1, level_a | guard);
    place(1, 0.0f, 0.0f);
    EXPECT_EQ(reached(4), 1) << "the same actor is reached by kind 4";
    EXPECT_NE(candidates(0)[0], end) << "kind 0 has candidates";
    EXPECT_EQ(reached(0), -1);
    EXPECT_EQ(reached(28), -1);
    EXPECT_EQ(reached(-1), -1);
}

TEST_F(ContactTest, AKindAboveTheTableListsNobody) {
    w.put_u16(actor::at(1) + actor::state_id, static_cast<u16>(-1));
    // The -3 goes to the guest as the word 0xFFFFFFFD; a kind below zero must give the same empty
    // list as one above 27.
    for (const s32 kind : {28, 40, -3}) {
        EXPECT_EQ(candidates(kind), (std::vector<s8>{end, end, end, end})) << kind;
    }
}

// The wide selection applies only at frame 8, the window's end. Kinds 5, 8 and 12 also need level
// 2 exactly, since 0, 1 and 3 stay narrow, while kinds 9 and 26 turn wide at levels 0 and 1.
// Frames 1 and 9 lie outside the window and give an empty list.
TEST_F(ContactTest, AtTheLastFrameTheWideSelectionNeedsLevelTwoForKindsFiveEightTwelve) {
    // Actor 1 is guarded (taken by the wide selection only), actor 2 plain
    // (taken by the narrow one only), actor 3 out.
    flags(1, guard);
    flags(2, level_a);
    w.leave_out(3);
    const std::vector<s8> wide{1, end, end, end};
    const std::vector<s8> narrow{2, end, end, end};
    const std::vector<s8> empty{end, end, end, end};
    const struct {
        s32 kind;
        u8 level;
        s16 frame;
        std::vector<s8> list;
    } cases[] = {
        {5, 2, 8, wide}, {8, 2, 8, wide},  {12, 2, 8, wide},  {5, 1, 8, narrow}, {8, 3, 8, narrow}, {12, 0, 8, narrow},
        {9, 0, 8, wide}, {26, 1, 8, wide}, {5, 2, 7, narrow}, {9, 2, 2, narrow}, {26, 0, 1, empty}, {12, 2, 9, empty},
    };
    for (const auto& c : cases) {
        w.put_u8(a + actor::anim_level, c.level);
        window(2, 8, c.frame);
        EXPECT_EQ(candidates(c.kind), c.list) << c.kind << " level " << int{c.level} << " frame " << c.frame;
    }
}

TEST_F(ContactTest, ADistanceEqualToTheReachHitsButTheHeightGapMustBeSmaller) {
    // Kind 23: part code 3 against the candidate's joint 1, with the height check.
    w.put_u8(contact::target_joint_set_one, 1);
    parts(3, 3, 3);
    radius(0, 3, 10.0f);
    radius(1, 1, 20.0f);
    w.leave_out(2);
    w.leave_out(3);
    const struct {
        float d;
        float gap;
        s32 result;
    } cases[] = {{30.0f, 0.0f, 1},   {30.0f, 29.5f, 1},   {30.0f, 30.0f, -1},
                 {30.25f, 0.0f, -1}, {29.0f, -29.75f, 1}, {0.0f, -30.0f, -1}};
    for (const auto& c : cases) {
        place(1, 0.0f, c.d);
        // Must follow place, which sets all joint heights back to 0.
        w.put_f32(actor::at(1) + actor::joint_point(1) + 4, c.gap);
        EXPECT_EQ(reached(23), c.result) << c.d << " " << c.gap;
    }
}

// The expected radius is built with the same precision steps as the guest's and compared as bits,
// so a different order of rounding shows up even when the values are nearly equal.
TEST_F(ContactTest, RadiiTakeTheLargerSpanScaledThenWeightedBitForBit) {
    const double scale_x = 1.1, scale_z = 0.7;
    w.put_f64(contact::radius_scale_x, scale_x);
    w.put_f64(contact::radius_scale_z, scale_z);
    const u32 i = 2;
    // The call below passes only the actor's address; its index decides which row of radii is read
    // here. With row 2, results written to row 0 would not go unnoticed.
    w.put_u8(actor::at(i) + actor::index, static_cast<u8>(i));
    // Entries 0 and 20 lie just outside the range 1 to 19 that is computed, and must keep this
    // pattern.
    const u32 sentinel = 0x7F7F1234u;
    w.put_u32(contact::radius(i, 0), sentinel);
    w.put_u32(contact::radius(i, 20), sentinel);
    struct Box {
        float ax, az, bx, bz;
    };
    std::vector<Box> boxes(20);
    for (u32 j = 1; j <= 19; j++) {
        const float f = static_cast<float>(j);
        // dx below, equal to and above dz in turn, with both signs.
        switch (j % 3) {
        case 0: boxes[j] = {f, 2.0f, f + 3.3f, 2.0f + 4.1f * f}; break;
        case 1: boxes[j] = {0.0f, 0.0f, -1.7f * f, 1.7f * f}; break;
        default: boxes[j] = {5.0f * f, 1.0f, 0.25f, -0.5f * f}; break;
        }
        const u32 box = contact::part_box(i, j);
        // The two heights differ by 150, more than any span of the boxes, so a radius that took
        // height into account would come out wrong.
        w.put_point(box, boxes[j].ax, 100.0f, boxes[j].az);
        w.put_point(box + contact::part_box_second, boxes[j].bx, -50.0f, boxes[j].bz);
        w.put_f32(contact::joint_radius_weights + 4 * j, 0.5f + 0.125f * f);
    }
    w.call_address(0x8012D780, {actor::at(i)});
    for (u32 j = 1; j <= 19; j++) {
        const float dx = std::abs(boxes[j].ax - boxes[j].bx);
        const float dz = std::abs(boxes[j].az - boxes[j].bz);
        // Equal spans take the z scale. The product is formed in double and rounded to float
        // before the weight is applied in float; weighting first could change the last bit.
        const float r = dx <= dz ? static_cast<float>(static_cast<double>(dz) * scale_z)
                                 : static_cast<float>(static_cast<double>(dx) * scale_x);
        const float weighted = r * (0.5f + 0.125f * static_cast<float>(j));
        EXPECT_EQ(w.u32_at(contact::radius(i, j)), std::bit_cast<u32>(weighted)) << j;
    }
    EXPECT_EQ(w.u32_at(contact::radius(i, 0)), sentinel);
    EXPECT_EQ(w.u32_at(contact::radius(i, 20)), sentinel);
}

// An empty list moves the walk on to the next part instead of ending it: in the second half codes
// 2 and 3 are still empty, and joint 7 of the third code is found. Its reach of 5 + 20 equals the
// distance of 25, which is a hit.
TEST_F(ContactTest, APartCodeWithAnEmptyJointListAddsNoTest) {
    flags(1, level_a | guard);
    w.leave_out(2);
    w.leave_out(3);
    place(1, 0.0f, 25.0f);
    radius(0, 7, 5.0f);
    radius(1, 1, 20.0f);
    parts(2, 3, 4);
    joints_of(2, {});
    joints_of(3, {});
    joints_of(4, {});
    EXPECT_EQ(reached(6), -1);
    EXPECT_EQ(range_tests(), 1u) << "only the 180.0 test of the base points";

    // Starts the count of range tests again for the second call.
    neighbours() = Neighbours{};
    joints_of(4, {7});
    EXPECT_EQ(reached(6), 1);
    EXPECT_EQ(range_tests(), 2u) << "the base test and joint 7 against the base point";
}

// The reach is 5 + 20 = 25, so at distance 25 both points pass the circle test and the height
// decides. A gap of 40 fails and 24.5 passes.
TEST_F(ContactTest, TheJointWalkOfTheVerticalKindsNeedsTheHeightOrAGuardAtTheLastFrame) {
    flags(1, level_a);
    w.leave_out(2);
    w.leave_out(3);
    place(1, 0.0f, 25.0f);
    w.put_f32(actor::at(1) + actor::joint_point(1) + 4, 40.0f);
    w.put_f32(actor::at(1) + actor::joint_point(5) + 4, 40.0f);
    radius(0, 7, 5.0f);
    radius(1, 1, 20.0f);
    radius(1, 5, 20.0f);
    // Codes 2 and 3 keep their empty lists, so all joint tests counted below come from code 1.
    parts(1, 2, 3);
    joints_of(1, {7});
    EXPECT_EQ(reached(9), -1) << "in reach, but 40 high";
    EXPECT_EQ(range_tests(), 3u) << "base test, then the base point and joint 5";
    w.put_f32(actor::at(1) + actor::joint_point(5) + 4, 24.5f);
    EXPECT_EQ(reached(9), 1) << "joint 5 within the height";
    // Joint 5 goes back up to 40, so the hit that follows comes from the guard flag at frame 8 and
    // not from the height.
    w.put_f32(actor::at(1) + actor::joint_point(5) + 4, 40.0f);
    flags(1, level_a | guard);
    window(2, 8, 8);
    EXPECT_EQ(reached(9), 1) << "a guarded candidate at the last frame";
}

// Codes 0, 20, -1 and 25 add no range test, so with the first set only the base test remains. In
// the second set code 5 comes first and misses, and the total is 1 + 4 = 5.
TEST_F(ContactTest, ASegmentCodeOutsideTheTableIsSkipped) {
    w.leave_out(2);
    w.leave_out(3);
    place(1, 0.0f, 25.0f);
    parts(0, 20, -1);
    EXPECT_EQ(reached(1), -1);
    EXPECT_EQ(range_tests(), 1u);
    neighbours() = Neighbours{};
    parts(5, 0, 25);
    EXPECT_EQ(reached(1), -1);
    EXPECT_EQ(range_tests(), 5u) << "four tests for code 5, none for 0 and 25";
}

TEST_F(ContactTest, TheSegmentOfALimbCodeEndsAtItsSecondPoint) {
    w.leave_out(2);
    w.leave_out(3);
    place(1, 0.0f, 100.0f);
    radius(0, 6, 10.0f);
    radius(1, 1, 10.0f);
    parts(6, 6, 6);
    // The first point stays at the origin, 100 from actor 1 and beyond the reach of 10 + 10. This
    // second point is 15 away and hits.
    w.put_point(a + actor::joint_point_b(8), 0.0f, 0.0f, 85.0f);
    EXPECT_EQ(reached(17), 1);
    EXPECT_EQ(range_tests(), 3u) << "base test, the first point, then the second";
}

// ---- the entries, on a frame built by hand ----

constexpr u32 frame_at = 0x80430000;
// The entry that leaves the contact test with a hit. Both hit tables point to it, so a joint that
// reaches goes straight to the return.
constexpr u32 hit_exit = 0x8012DB20;

// Enters the contact test in the middle of its code. A test calls frame first and walking after
// it, then calls an entry, and expect_left_the_frame checks that the exit undid the whole stack
// frame.
class ContactEntries : public ContactTest {
protected:
    ContactEntries() {
        flags(2, level_a | guard);
        flags(3, level_a | guard);
        // Within the reach of joint 7 (10 + 10) of actor 0 at the origin.
        place(2, 0.0f, 15.0f);
        place(3, 15.0f, 0.0f);
        w.leave_out(1);
        // With all other radii at 0, a different joint of actor 0 reaches at most 10 and misses
        // the candidates 15 away.
        for (u32 i = 0; i < 4; i++) {
            for (u32 j = 0; j < 25; j++) {
                radius(i, j, 0.0f);
            }
        }
        radius(0, 7, 10.0f);
        radius(2, 1, 10.0f);
        radius(3, 1, 10.0f);
        // The tables begin at kind 5, so kind 6 uses the second word, at byte offset 4.
        w.put_u32(contact::first_hit_table + 4 * (kind - 5), hit_exit);
        w.put_u32(contact::second_hit_table + 4 * (kind - 5), hit_exit);
        joints_of(1, {7});
        parts(1, 1, 1);
    }

    // The test's frame in place: list, position, kind, and saved registers
    // the exits must bring back.
    void frame(std::vector<s8> list, s16 position = 0) {
        w.fill(frame_at, 0, contact::test_frame_size);
        // Pads a short list with end marks to the four bytes of the frame's field.
        list.resize(4, end);
        for (u32 k = 0; k < 4; k++) {
            w.put_u8(frame_at + contact::frame_list + k, static_cast<u8>(list[k]));
        }
        w.put_u16(frame_at + contact::frame_candidate, static_cast<u16>(position));
        w.put_u16(frame_at + contact::frame_kind, static_cast<u16>(kind));
        w.put_u32(frame_at + contact::frame_kind_less_5, static_cast<u32>(kind - 5));
        w.put_u32(frame_at + contact::frame_points_address, frame_at + contact::frame_points);
        // Ten different words for s0 to s7, fp and ra, so an exit that restores two registers in
        // the wrong order is noticed.
        for (u32 k = 0; k < 10; k++) {
            w.put_u32(frame_at + contact::frame_saved_s0 + 4 * k, 0x5A000000u + k);
        }
        w.put_u64(frame_at + contact::frame_saved_f20, 0x4045000012345678ull);
        w.set_reg(guest::sp, frame_at);
        w.set_reg(guest::s2, a);
        // These live values differ from the saved ones, so an exit that fails to restore a
        // register shows. They also overwrite what walking sets, which is why walking has to come
        // after frame.
        w.set_reg(guest::fp, contact::joint_radii);
        for (const unsigned r :
             {guest::s0, guest::s1, guest::s3, guest::s4, guest::s5, guest::s6, guest::s7, guest::ra}) {
            w.set_reg(r, 0xDEAD0000u + r);
        }
    }
    // The walk's registers at joint list s0 of part n against candidate i.
    void walking(u32 i, u32 n) {
        w.set_reg(guest::s1, actor::at(i));
        w.set_reg(guest::s0, joint_lists + 16 * 1);
        w.set_reg(guest::s4, n);
        w.set_reg(guest::s7, static_cast<u32>(kind - 5));
        w.set_reg(guest::s3, 1);
        w.set_reg(guest::s6, contact::first_hit_table + 4 * (kind - 5));
        w.set_reg(guest::s5, contact::second_hit_table + 4 * (kind - 5));
    }
    // Besides the result, the ten saved registers and f20 must hold the values stored in the
    // frame, and the stack pointer must end one frame size higher.
    void expect_left_the_frame(s32 result, const char* entry) {
        EXPECT_EQ(static_cast<s32>(w.reg(guest::v0)), result) << entry;
        const unsigned saved[] = {guest::s0, guest::s1, guest::s2, guest::s3, guest::s4,
                                  guest::s5, guest::s6, guest::s7, guest::fp, guest::ra};
        for (u32 k = 0; k < 10; k++) {
            EXPECT_EQ(w.reg(saved[k]), 0x5A000000u + k) << entry << ": register " << saved[k];
        }
        EXPECT_EQ(std::bit_cast<u64>(guest::reg_f64(w.ctx(), 20)), 0x4045000012345678ull) << entry;
        EXPECT_EQ(w.reg(guest::sp), frame_at + contact::test_frame_size) << entry;
    }

    // Kind 6 makes kind - 5 equal to 1, so a table access that left out the index would read a
    // different word from the one set up.
    static constexpr s32 kind = 6;
};

TEST_F(ContactEntries, TheCandidateLoopReturnsTheFirstCandidateReached) {
    place(2, 0.0f, 500.0f); // out of the 180.0 test
    frame({2, 3});
    w.call_address(0x8012D978, {frame_at + contact::frame_list});
    expect_left_the_frame(3, "candidate loop");

    // Position 1 starts the loop at actor 3, which now stands 500 away; the end mark after it then
    // gives -1.
    frame({2, 3}, 1);
    place(3, 0.0f, 500.0f);
    w.call_address(0x8012D978, {frame_at + contact::frame_list});
    expect_left_the_frame(-1, "candidate loop from the second");
}

// The list names only actor 2 while s1 points at actor 3, so the result 3 can only come from the
// register.
TEST_F(ContactEntries, TheExitReturnsTheCandidateOfS1) {
    frame({2});
    w.set_reg(guest::s1, actor::at(3));
    w.call_address(hit_exit);
    expect_left_the_frame(3, "exit");
}

// Joint 7 reaches 10 + 10 = 20 and actor 2 stands 15 away. The walk then jumps through the hit
// table to the exit, which returns the actor in s1.
TEST_F(ContactEntries, TheJointWalkHitGoesOnThroughTheHitTable) {
    frame({2, 3});
    walking(2, 0);
    w.call_address(0x8012DC04, {7});
    expect_left_the_frame(2, "joint walk");
}

TEST_F(ContactEntries, AfterTheThirdPartTheWalkMovesToTheNextCandidate) {
    // A distance of 100 still passes the 180.0 base test but is beyond the joint reach of 20, so
    // actor 2 is lost in the joint walk itself.
    place(2, 0.0f, 100.0f); // joint 7 misses actor 2's points
    frame({2, 3});
    walking(2, 2);
    w.call_address(0x8012DC04, {7});
    expect_left_the_frame(3, "walk on to actor 3");

    frame({2});
    walking(2, 2);
    w.call_address(0x8012DC04, {7});
    expect_left_the_frame(-1, "an empty rest");

    frame({2, 3});
    walking(2, 1);
    place(3, 0.0f, -100.0f);
    w.call_address(0x8012DC04, {7});
    expect_left_the_frame(-1, "parts 2 and 3 of actor 2, then actor 3, all missed");
}

// This entry lies after the load of joint 7's radius and uses the value already in f2. With actor
// 2's radius of 10, an f2 of 10.0 gives a reach of 20, equal to the distance, and hits; 9.5 gives
// 19.5 and misses.
TEST_F(ContactEntries, TheEntryAfterTheFirstTermTakesItsReachFromF2) {
    radius(0, 7, 0.0f); // the term in memory would miss
    place(2, 0.0f, 20.0f);
    frame({2});
    walking(2, 2);
    w.set_reg(guest::v1, 2);
    w.set_reg(guest::v0, 4);
    guest::set_f32(w.ctx(), 2, 10.0f);
    w.call_address(0x8012DC3C, {7});
    expect_left_the_frame(2, "with f2");

    // The exit has restored the registers and released the frame, so the second run needs both set
    // up again.
    frame({2});
    walking(2, 2);
    w.set_reg(guest::v1, 2);
    w.set_reg(guest::v0, 4);
    guest::set_f32(w.ctx(), 2, 9.5f);
    w.call_address(0x8012DC3C, {7});
    expect_left_the_frame(-1, "f2 short of the reach");
}

// The entry takes the index of the next part in v0. From 1 it passes the empty code 4 and comes to
// code 5, where joint 3 has radius 0 and falls short of 15, and joint 7 hits.
TEST_F(ContactEntries, ThePartEntryWalksTheNextPartsAndSkipsAnEmptyList) {
    parts(1, 4, 5);
    joints_of(4, {});
    joints_of(5, {3, 7});
    radius(0, 3, 0.0f);
    frame({2});
    walking(2, 0);
    w.set_reg(guest::v0, 1);
    w.call_address(0x8012DDE0, {});
    expect_left_the_frame(2, "part 2 empty, part 3 reaches with its second joint");

    frame({2, 3});
    walking(2, 0);
    // Index 3 is past the last part, so actor 2 is given up without another joint test and actor 3
    // is walked from its first part, where joint 7 reaches it.
    w.set_reg(guest::v0, 3);
    w.call_address(0x8012DDE0, {});
    expect_left_the_frame(3, "no parts left: the next candidate");
}

} // namespace
} // namespace contact_test_cases
