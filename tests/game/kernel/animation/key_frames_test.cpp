// Key frames: the joint format, decoding into the joints, interpolation and easing.
#include "animation_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/joint_record.hpp"

#include <gtest/gtest.h>

namespace animation_test {
namespace {

namespace anim = game::animation;
namespace slots = game::anim_stream_slot;
namespace joint = game::joint_record;
using Vec = AnimationWorld::Vec;
using Position = JointKey::Position;

// Marks output the decoder left alone: no case here expects a decoded -777, so a vector still
// holding it was not written.
constexpr float untouched = -777.0f;

// Compares exactly, without a tolerance. This works because the expected values in these tests are
// multiples of 0.5, which a float stores exactly; a new case with thirds or tenths could fail on
// rounding alone.
void expect_vec(const Vec& actual, const Vec& expected, const std::string& what) {
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}

// Works on single joints and hand-made key frames without adding an animation file: the bytes go
// straight into scratch memory and the decoder is pointed at them.
class KeyFrames : public ::testing::Test {
protected:
    // Decodes bytes at the scratch area; returns the bytes read.
    u32 decode(const std::vector<u8>& bytes) {
        m.put_bytes(scratch_at, bytes);
        // Both outputs are reset before each decode, so a position left over from an earlier case
        // cannot pass for a new one.
        m.put_vec(rotation_out, {untouched, untouched, untouched});
        m.put_vec(position_out, {untouched, untouched, untouched});
        // The guest function returns the address just past the joint, so the difference is its
        // length: 4 bytes for a rotation alone, 7 with a delta, 8 with an absolute position.
        return m.call(func_800132CC, {scratch_at, rotation_out, position_out}) - scratch_at;
    }
    // Makes bytes the slot's current key frame.
    void current_key_frame(const KeyFrame& frame) {
        m.put_u32(slots::buffer_word(0, 0), scratch_at);
        // Index 0 selects the buffer word set above, so both writes must name the same buffer.
        m.put_u8(AnimationWorld::slot(0) + slots::buffer_index, 0);
        m.put_bytes(scratch_at, encode_key_frame(frame));
    }

    static constexpr u32 rotation_out = scratch_at + 0x200;
    static constexpr u32 position_out = scratch_at + 0x210;
    AnimationWorld m;
};

// The first four bytes form a big-endian word: x in bits 0 to 9, y in 10 to 19, z in 20 to 29, and
// the position kind in the top two bits (00 none, 10 absolute, 11 delta). With a unit of 0.5,
// bytes 00 00 01 02 give x = 258 * 0.5 = 129.
TEST_F(KeyFrames, JointBitLayout) {
    m.put_f64(anim::rotation_unit, 0.5);
    // The delta row needs this start value and must stay ahead of the absolute rows, which
    // overwrite it: 0x03 gives 10 + 1.5, 0x85 gives 20 - 2.5 and 0x7F gives 30 + 63.5.
    m.put_vec(anim::last_absolute_position, {10.0f, 20.0f, 30.0f});
    // Counted over the whole 32-bit position word, x has bits 0 to 9 and sign bit 10, y has 11 to
    // 20 and sign 21, z has 22 to 30 and sign 31. So 00 00 04 07 is magnitude 7 with the sign set,
    // -7. The rotation unit does not scale these.
    const struct {
        std::vector<u8> bytes;
        u32 length;
        Vec rotation;
        Vec position; // untouched without one
    } cases[] = {
        // Deltas: 7-bit magnitudes, bit 7 the sign, in units of 0.5 from the last absolute position.
        {{0xC0, 0, 0, 0, 0x03, 0x85, 0x7F}, 7, {0, 0, 0}, {11.5f, 17.5f, 93.5f}},
        {{0x00, 0x00, 0x01, 0x02}, 4, {129.0f, 0, 0}, {untouched, untouched, untouched}},
        {{0x00, 0x00, 0x04, 0x00}, 4, {0, 0.5f, 0}, {untouched, untouched, untouched}},
        {{0x00, 0x10, 0x00, 0x00}, 4, {0, 0, 0.5f}, {untouched, untouched, untouched}},
        {{0x3F, 0xFF, 0xFF, 0xFF}, 4, {511.5f, 511.5f, 511.5f}, {untouched, untouched, untouched}},
        // Absolute positions: x in 10 bits with bit 2 its sign, y from bit 3 with
        // bit 13, z from bit 14 with bit 23.
        {{0x80, 0, 0, 0, 0x00, 0x00, 0x01, 0x05}, 8, {0, 0, 0}, {261, 0, 0}},
        {{0x80, 0, 0, 0, 0x00, 0x00, 0x04, 0x07}, 8, {0, 0, 0}, {-7, 0, 0}},
        {{0x80, 0, 0, 0, 0x00, 0x00, 0x08, 0x00}, 8, {0, 0, 0}, {0, 1, 0}},
        {{0x80, 0, 0, 0, 0x00, 0x3F, 0xF8, 0x00}, 8, {0, 0, 0}, {0, -1023, 0}},
        {{0x80, 0, 0, 0, 0x7F, 0xC0, 0x00, 0x00}, 8, {0, 0, 0}, {0, 0, 511}},
        {{0x80, 0, 0, 0, 0x80, 0x40, 0x00, 0x00}, 8, {0, 0, 0}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        const std::string what = ::testing::PrintToString(c.bytes);
        EXPECT_EQ(decode(c.bytes), c.length) << what;
        expect_vec(m.vec_at(rotation_out), c.rotation, what);
        expect_vec(m.vec_at(position_out), c.position, what);
    }
    // Only absolute positions become the last one.
    expect_vec(m.vec_at(anim::last_absolute_position), {0, 0, -1}, "last absolute");
}

// Checks the test encoder and the guest decoder against each other, with fields at their limits:
// 1023 for a rotation, x and y, 511 for z, 127 for deltas.
TEST_F(KeyFrames, EncodedJointsDecodeToTheirValues) {
    const JointKey keys[] = {
        {1023, 0, 512, Position::none},
        {3, 700, 1, Position::absolute, -1023, 1023, -511},
        {0, 0, 0, Position::absolute, 1023, -1, 0},
        {5, 6, 7, Position::delta, -127, 127, -1},
    };
    // The second and third keys overwrite this. Were it still in force at the end, the delta would
    // give x = 100 - 63.5 = 36.5 instead of 959.5.
    m.put_vec(anim::last_absolute_position, {100.0f, 200.0f, 300.0f});
    for (const JointKey& k : keys) {
        const std::vector<u8> bytes = encode_joint(k);
        EXPECT_EQ(decode(bytes), bytes.size());
        expect_vec(m.vec_at(rotation_out),
                   {static_cast<float>(k.rx), static_cast<float>(k.ry), static_cast<float>(k.rz)}, "rotation");
        if (k.kind == Position::absolute) {
            expect_vec(m.vec_at(position_out),
                       {static_cast<float>(k.x), static_cast<float>(k.y), static_cast<float>(k.z)}, "absolute");
        }
    }
    // The delta adds to the last joint's absolute position (1023, -1, 0).
    expect_vec(m.vec_at(position_out), {1023 - 63.5f, -1 + 63.5f, -0.5f}, "delta");
}

TEST_F(KeyFrames, DecodingFillsJointsAndADeltaAddsToTheLastAbsolutePosition) {
    KeyFrame frame{};
    // A key frame starts at joint 1, so joint j sits at index j - 1. Distinct multiples of j
    // expose swapped joints or axes.
    for (u32 j = 1; j <= 19; j++) {
        frame[j - 1] = {j, 2 * j, 3 * j, Position::none};
    }
    frame[0].kind = Position::absolute;
    frame[0].x = 10;
    frame[0].y = -20;
    frame[0].z = 30;
    frame[1].kind = Position::delta;
    // Deltas count in halves: 3 and -5 put joint 2 at 10 + 1.5 and -20 - 2.5, while z stays at
    // joint 1's 30.
    frame[1].x = 3;
    frame[1].y = -5;
    for (s32 j = 1; j < 20; j++) {
        m.put_vec(AnimationWorld::joint(0, j) + joint::position, {untouched, untouched, untouched});
    }
    current_key_frame(frame);
    m.call(func_80012BF0, {0});

    for (s32 j = 1; j < 20; j++) {
        const float f = static_cast<float>(j);
        expect_vec(m.vec_at(AnimationWorld::joint(0, j) + joint::rotation), {f, 2 * f, 3 * f},
                   "rotation of joint " + std::to_string(j));
    }
    expect_vec(m.vec_at(AnimationWorld::joint(0, 1) + joint::position), {10, -20, 30}, "absolute");
    expect_vec(m.vec_at(AnimationWorld::joint(0, 2) + joint::position), {11.5f, -22.5f, 30}, "delta");
    expect_vec(m.vec_at(AnimationWorld::joint(0, 3) + joint::position), {untouched, untouched, untouched}, "none");
    expect_vec(m.vec_at(anim::last_absolute_position), {10, -20, 30}, "last absolute");
    // Another slot's joints are not touched.
    EXPECT_EQ(m.f32_at(AnimationWorld::joint(1, 1) + joint::rotation), 0.0f);
}

// A stream whose second key frame is the target of an interpolation.
class Blending : public KeyFrames {
protected:
    void SetUp() override {
        // The other key frames are left blank, so blending toward the wrong one would show as a
        // zero target. Joints 2 and 3 get positions too, which lets the tests show that a child
        // joint's is ignored.
        KeyFrame target{};
        for (u32 j = 1; j <= 19; j++) {
            target[j - 1] = {10, 20, 30, j <= 3 ? Position::absolute : Position::none, 8, 4, -8};
        }
        m.add_file(5641, animation_file(0, 8, {KeyFrame{}, target, KeyFrame{}, KeyFrame{}}));
        m.set_up();
        m.call(func_80011E20, {0, 5641});
    }
    void set_all(u32 field, Vec v) {
        for (s32 j = 1; j < 20; j++) {
            m.put_vec(AnimationWorld::joint(0, j) + field, v);
        }
    }
    Vec at(s32 j, u32 field) const { return m.vec_at(AnimationWorld::joint(0, j) + field); }
};

TEST_F(Blending, InterpolationMovesHalfWayForPhaseZeroAndPositionsOnlyOfRootJoints) {
    set_all(joint::rotation, {0, 0, 0});
    set_all(joint::position, {0, 0, 0});
    m.call(func_80012C94, {0, 3}); // phase 3 is phase 0
    expect_vec(at(1, joint::rotation), {5, 10, 15}, "joint 1");
    expect_vec(at(7, joint::rotation), {5, 10, 15}, "joint 7");
    // Half of the target (8, 4, -8). Joint 2 has the same target position but is no root joint, so
    // it stays at zero.
    expect_vec(at(1, joint::position), {4, 2, -4}, "root joint position");
    expect_vec(at(2, joint::position), {0, 0, 0}, "child joint position");
    EXPECT_EQ(neighbours().dmas.size(), 3u);
}

// Each turn is first brought above -180 and up to 180, then halved and added. The sum is not
// reduced, hence 360 rather than 0. A limit of 1000 is beyond any wrapped turn and so rules the
// flip out.
TEST_F(Blending, InterpolationTakesTheShortWayRound) {
    const struct {
        double flip_limit;
        Vec from;
        Vec expected; // toward (10, 20, 30) by 0.5
    } cases[] = {
        {1000, {350, 20, 30}, {360, 20, 30}},   // -340 wraps to +20
        {1000, {-300, 20, 30}, {-325, 20, 30}}, // 310 wraps to -50
        {1000, {190, 20, 30}, {280, 20, 30}},   // -180 is at the floor: +180
        // A turn beyond the flip limit on x or z goes the other way on both.
        {90, {-90, 20, 30}, {-130, 20, 120}}, // d = (100, 0, 0) -> (-80, 0, 180)
        {90, {10, 20, -70}, {100, 20, -110}}, // d = (0, 0, 100) -> (180, 0, -80)
    };
    for (const auto& c : cases) {
        // Past this limit on x or z, both take the turn half a circle away: 100 becomes -80 and 0
        // becomes 180. From x = -90 and z = 30 that gives -90 - 40 = -130 and 30 + 90 = 120.
        m.put_f64(anim::interpolation_wrap.flip_limit, c.flip_limit);
        // Restarting the animation makes the second key frame the target again for each case.
        m.call(func_80011E20, {0, 5641});
        set_all(joint::rotation, c.from);
        m.call(func_80012C94, {0, 0});
        expect_vec(at(1, joint::rotation), c.expected,
                   ::testing::PrintToString(c.from.x) + "," + ::testing::PrintToString(c.from.z));
    }
}

// The result is joint + (shown - joint) * factor, so a factor of 1 would give the shown pose. The
// difference wraps as well: 350 counts as -10, and a quarter of that is -2.5.
TEST_F(Blending, EasingBlendsTowardTheShownPoseByTheStepsFactor) {
    // Factors are 4-byte floats indexed by step; this is the one for step 2, the second argument
    // below.
    m.put_f32(anim::ease_factors + 4 * 2, 0.25f);
    set_all(joint::rotation, {0, 0, 0});
    set_all(joint::shown_rotation, {40, 350, -8});
    set_all(joint::position, {0, 0, 0});
    set_all(joint::shown_position, {8, 16, 4});
    m.call(func_80012624, {0, 2, 0});
    expect_vec(at(3, joint::rotation), {10, -2.5f, -2}, "rotation");
    expect_vec(at(1, joint::position), {2, 4, 1}, "root joint position");
    expect_vec(at(2, joint::position), {0, 0, 0}, "child joint position");
}

// Step 0 subtracts joint 1's shown x and z: joint 5 goes from (5, 16, 3) to (4, 16, 2). With
// pose_with_y the height is included, 16 - 8 = 8, and pose_keep_positions turns the rebasing off.
TEST_F(Blending, EasingsFirstStepRebasesTheShownPositionsOnJointOne) {
    const struct {
        u32 flags;
        Vec joint_5; // shown position of joint 5 afterwards
    } cases[] = {
        {0, {4, 16, 2}},
        {anim::pose_with_y, {4, 8, 2}},
        {anim::pose_keep_positions, {5, 16, 3}},
    };
    for (const auto& c : cases) {
        set_all(joint::shown_position, {5, 16, 3});
        // Has to follow set_all, which writes joint 1 too.
        m.put_vec(AnimationWorld::joint(0, 1) + joint::shown_position, {1, 8, 1});
        m.call(func_80012624, {0, 0, c.flags});
        expect_vec(at(5, joint::shown_position), c.joint_5, "flags " + std::to_string(c.flags));
        const bool rebased = (c.flags & anim::pose_keep_positions) == 0;
        EXPECT_EQ(at(1, joint::shown_position).x, rebased ? 0.0f : 1.0f);
        // Not on later steps.
        set_all(joint::shown_position, {5, 16, 3});
        m.call(func_80012624, {0, 1, c.flags});
        expect_vec(at(5, joint::shown_position), {5, 16, 3}, "later step");
    }
}

// Interpolation flips when one axis is over the limit; easing needs both.
TEST_F(Blending, EasingFlipsOnlyWhenBothXAndZTurnTooFar) {
    m.put_f64(anim::ease_wrap.flip_limit, 90.0);
    // A factor of 1 applies the whole turn, so the result shows directly which one was chosen:
    // 100, or 100 - 180 = -80.
    m.put_f32(anim::ease_factors + 4, 1.0f);
    const struct {
        Vec shown;
        Vec expected;
    } cases[] = {
        {{100, 0, 10}, {100, 0, 10}},   // only x beyond: taken as it is
        {{100, 0, 100}, {-80, 0, -80}}, // both: the other way round
    };
    for (const auto& c : cases) {
        set_all(joint::rotation, {0, 0, 0});
        set_all(joint::shown_rotation, c.shown);
        m.call(func_80012624, {0, 1, 0});
        expect_vec(at(4, joint::rotation), c.expected, ::testing::PrintToString(c.shown.z));
    }
}

} // namespace
} // namespace animation_test
