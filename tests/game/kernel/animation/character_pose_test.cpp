// The pose builder: stream steps by frame, easing, overrides, part matrices,
// body placement and re-anchoring; and the body parts' vertex statistics.
#include "animation_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/animation/pose_request.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/joint_record.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace animation_test {
namespace character_pose_cases {
namespace {

namespace anim = game::animation;
namespace slots = game::anim_stream_slot;
namespace joint = game::joint_record;
namespace object = game::scene_object;
namespace rq = game::pose_request;
using Vec = AnimationWorld::Vec;

// An animation of n frames has n / 2 + 1 key frames here, one for each even frame and one for the
// last: 6 frames take 4, 10 frames take 6.
constexpr s32 walk = 5650;  // 6 frames, key frames 10, 20, 30 and a short 40
constexpr s32 old = 5660;   // 4 frames, every key frame 5
constexpr s32 slow = 5670;  // 10 frames, key frames 100 to 150
constexpr s32 still = 5680; // 2 frames: no rotation, joint 1 at (10, 0, 0)
constexpr u32 walk_last_size = 80;

// Each call builds a whole new machine and thereby clears the shared neighbour record. The files
// must all be added before set_up writes the archive.
std::unique_ptr<AnimationWorld> make_world() {
    auto m = std::make_unique<AnimationWorld>();
    m->add_file(walk,
                animation_file(0, 6,
                               {simple_key_frame(10), simple_key_frame(20), simple_key_frame(30), simple_key_frame(40)},
                               walk_last_size));
    m->add_file(old, animation_file(0, 4, {simple_key_frame(5), simple_key_frame(5), simple_key_frame(5)}));
    std::vector<KeyFrame> slow_frames;
    for (u32 k = 0; k < 6; k++) {
        // Steps of ten give key frame k the value 100 + 10k, so a joint's rotation tells which key
        // frame it came from.
        slow_frames.push_back(simple_key_frame(100 + 10 * k));
    }
    m->add_file(slow, animation_file(0, 10, slow_frames));
    // Everything left out of the key frame is zero, and its entry 0 belongs to joint 1. Both key
    // frames are equal, so nothing moves between frames.
    KeyFrame rest{};
    rest[0] = {0, 0, 0, JointKey::Position::absolute, 10, 0, 0};
    m->add_file(still, animation_file(0, 2, {rest, rest}));
    m->set_up();
    return m;
}

// The address must match the one the machine's pose call uses for the same slot. Values stay in
// place from one pose to the next unless the builder rewrites them.
void set_request(AnimationWorld& m, s32 slot, Vec at, s32 facing) {
    const u32 r = requests_at + 16 * static_cast<u32>(slot);
    m.put_vec(r, at);
    m.put_u32(r + rq::facing, static_cast<u32>(facing));
}

// A tolerance of 0 asks for exact equality, which suits whole-number results; the default leaves
// room for rounding in the matrix work.
void expect_near(const Vec& actual, const Vec& expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class Pose : public ::testing::Test {
protected:
    Vec rotation(s32 j) const { return m.vec_at(AnimationWorld::joint(0, j) + joint::rotation); }
    float yaw(s32 j) const { return m.f32_at(AnimationWorld::joint(0, j) + joint::world_yaw); }
    std::size_t reads() const { return neighbours().dmas.size(); }

    // The machine has to be declared before the reference to it, because members are initialised
    // in declaration order and the reference is bound by dereferencing the pointer.
    std::unique_ptr<AnimationWorld> world = make_world();
    AnimationWorld& m = *world;
};

// Even frames decode a key frame and odd ones blend towards the next: frame 1 lies halfway from 10
// to 20, at 15. Frame 0 makes two reads, and frames 1 and 3 add one each, which reaches all four
// pieces. Frame 4 therefore has nothing left to read and only collects the outstanding piece that
// frame 5 decodes.
TEST_F(Pose, FramesDecodeInterpolateAndTheLastTwoEndTheStream) {
    const struct {
        s32 frame;
        float rx; // joint 1 rotation x after the frame
        float x;  // joint 1 position x (a root joint)
        std::size_t reads;
        u8 outstanding;
    } frames[] = {
        {0, 10, 10, 2, 1}, {1, 15, 15, 3, 1}, {2, 20, 20, 3, 1},
        {3, 25, 25, 4, 1}, {4, 30, 30, 4, 0}, // n - 2: decodes, then takes the last read
        {5, 40, 40, 4, 0},                    // n - 1: decodes the last key frame instead of interpolating
        {6, 40, 40, 4, 0},                    // past the end: nothing decoded
    };
    for (const auto& f : frames) {
        m.pose(0, walk, f.frame);
        const std::string what = "frame " + std::to_string(f.frame);
        EXPECT_EQ(rotation(1).x, f.rx) << what;
        EXPECT_EQ(rotation(1).y, f.rx + 1) << what;
        EXPECT_EQ(m.f32_at(AnimationWorld::joint(0, 1) + joint::position), f.x) << what;
        EXPECT_EQ(reads(), f.reads) << what;
        EXPECT_EQ(m.u8_at(AnimationWorld::slot(0) + slots::read_outstanding), f.outstanding) << what;
        // The last frame is stored even when it lies past the end, as frame 6 shows, although the
        // pose stays as it was.
        EXPECT_EQ(static_cast<s16>(m.u16_at(AnimationWorld::slot(0) + slots::last_frame)), f.frame) << what;
    }
    // The fourth read is cut to what is left of the file instead of asking for a full piece.
    EXPECT_EQ(neighbours().dmas[3].length, walk_last_size);
    EXPECT_EQ(m.u8_at(AnimationWorld::slot(0) + slots::first_update), 0);
}

TEST_F(Pose, AFrameAlreadyPosedOrPastTheEndOnlyPlacesTheBody) {
    for (s32 f = 0; f < 3; f++) {
        m.pose(0, walk, f);
    }
    // The planted 99 would be overwritten by 20 if frame 2 were decoded a second time.
    m.put_f32(AnimationWorld::joint(0, 1) + joint::rotation, 99.0f);
    set_request(m, 0, {1, 2, 3}, 1024);
    m.pose(0, walk, 2);
    EXPECT_EQ(rotation(1).x, 99.0f);
    // The facing is -(360/4096 x (units + 2048)) degrees.
    EXPECT_EQ(yaw(0), -270.0f);
    // For 1024 units the body turns by -(360/4096 x 3072) = -270 degrees, and a joint's world yaw
    // adds its own y rotation to that. The request's x of 1 arrives as -1, so placing the body
    // mirrors that axis.
    EXPECT_EQ(yaw(1), rotation(1).y - 270.0f);
    EXPECT_EQ(m.vec_at(AnimationWorld::joint(0, 0) + joint::position).x, -1.0f);
}

TEST_F(Pose, ANewAnimationStartsAtFrameZeroAndReleasesTheAttachments) {
    m.pose(0, old, 0);
    m.pose(0, old, 1);
    // Marks entry 2 of slot 0 as attached, with column 1 and row 3. The release call further down
    // must carry the row before the column.
    m.put_u8(anim::attachment_columns + 2, 1);
    m.put_u8(anim::attachment_rows + 2, 3);
    // Clearing here leaves only what the change of animation causes; the poses of the old one have
    // made calls and reads of their own.
    neighbours().calls.clear();
    neighbours().dmas.clear();

    // Frame 3 is asked for, yet the pose is key frame 10 and the stored last frame is 0, so the
    // requested number does not carry over into a new animation.
    m.pose(0, walk, 3); // a new animation is taken from its start
    EXPECT_EQ(rotation(1).x, 10.0f);
    EXPECT_EQ(m.u16_at(AnimationWorld::slot(0) + slots::last_frame), 0);
    EXPECT_EQ(m.u16_at(AnimationWorld::slot(0) + slots::animation), walk);
    EXPECT_EQ(m.u8_at(AnimationWorld::slot(0) + slots::same_animation), 0);
    EXPECT_EQ(m.calls_named("expression"), (std::vector<Call>{{"expression", {0, 0}}}));
    EXPECT_EQ(m.calls_named("cell"), (std::vector<Call>{{"cell", {0, 0, 3, 1}}}));
    ASSERT_FALSE(neighbours().dmas.empty());
    EXPECT_EQ(neighbours().dmas[0].device, m.rom_start(walk) + anim::file_head_size);
    EXPECT_EQ(neighbours().dmas[0].priority, 1u);

    // Frame 0 again after others restarts the same animation.
    m.pose(0, walk, 2);
    neighbours().dmas.clear();
    // Going back to frame 0 reads from the first piece again, but the slot notes that the
    // animation is the same. That note is what separates a restart from a change.
    m.pose(0, walk, 0);
    EXPECT_EQ(m.u8_at(AnimationWorld::slot(0) + slots::same_animation), 1);
    ASSERT_FALSE(neighbours().dmas.empty());
    EXPECT_EQ(neighbours().dmas[0].device, m.rom_start(walk) + anim::file_head_size);
    EXPECT_EQ(rotation(1).x, 10.0f);
}

// With both factors at 1 the two effects are easy to tell apart. Frames 0 to 4 stay at the old
// pose's 5. Frame 5 blends from 120 all the way to 130, frame 6 decodes 130 and frame 7 blends on
// to 140.
TEST_F(Pose, EasingAppliesToFramesZeroToFourOnly) {
    // Full easing keeps the previous pose; full interpolation reaches the next key frame.
    for (u32 s = 0; s < anim::ease_steps; s++) {
        m.put_f32(anim::ease_factors + 4 * s, 1.0f);
    }
    m.put_f32(anim::interpolation_factors, 1.0f);
    // Two frames of another animation leave a previous pose behind, without which there would be
    // nothing to ease from.
    m.pose(0, old, 0);
    m.pose(0, old, 1);
    const u32 flags = anim::pose_ease | anim::pose_keep_positions;
    const float expected[] = {5, 5, 5, 5, 5, 130, 130, 140};
    for (s32 f = 0; f < 8; f++) {
        m.pose(0, slow, f, flags);
        EXPECT_EQ(rotation(1).x, expected[f]) << "frame " << f;
        EXPECT_EQ(rotation(7).z, expected[f] + 2) << "frame " << f;
    }
}

TEST_F(Pose, EasingNeedsItsFlagAPreviousPoseAndAnotherAnimation) {
    const u32 flags = anim::pose_ease | anim::pose_keep_positions;
    const struct {
        const char* name;
        s32 before; // animation posed before, 0 none
        u32 flags;
        float rx; // joint 1 rotation x at frame 0 of the slow animation
    } cases[] = {
        {"eased", old, flags, 5 + (100 - 5) * 0.5f},
        {"without the flag", old, anim::pose_keep_positions, 100},
        {"restart of the same animation", slow, flags, 100},
        {"first update", 0, flags, 100},
    };
    for (const auto& c : cases) {
        // A new machine per case keeps the slot's first-update state and its previous animation
        // from carrying over.
        auto fresh = make_world();
        if (c.before != 0) {
            fresh->pose(0, c.before, 0);
            fresh->pose(0, c.before, 1);
        }
        // The shown rotation is what easing starts from. It is set to 5 in every case, so a result
        // of 100 proves that easing was skipped, while the eased case gives 5 + 95 x 0.5 = 52.5.
        fresh->put_f32(AnimationWorld::joint(0, 1) + joint::shown_rotation, 5.0f);
        fresh->pose(0, slow, 0, c.flags);
        EXPECT_EQ(fresh->f32_at(AnimationWorld::joint(0, 1) + joint::rotation), c.rx) << c.name;
    }
}

TEST_F(Pose, OverrideTurnsJointFive) {
    // The two override words are 30 and 45. They replace joint 5's key-frame rotation altogether,
    // giving x 120, y 45 and a fixed z of 180, while its neighbour joint 6 keeps the key frame's
    // 10.
    m.put_f32(scratch_at, 30.0f);
    m.put_f32(scratch_at + 4, 45.0f);
    m.pose(0, walk, 0, 0, scratch_at);
    expect_near(rotation(5), {120, 45, 180}, "override", 0);
    expect_near(m.vec_at(AnimationWorld::joint(0, 5) + joint::shown_rotation), {120, 45, 180}, "shown", 0);
    EXPECT_EQ(rotation(6).x, 10.0f);
}

TEST_F(Pose, PartMatricesChainJointsThroughTheirPivotsAndPlaceTheBody) {
    // The vertex statistics must be there before the pose, because the world centroid and top are
    // derived from them.
    m.call(func_80011310, {0});
    set_request(m, 0, {5, 6, 7}, -2048); // facing 0 degrees
    m.pose(0, still, 0);
    const auto position = [&](s32 j) { return m.vec_at(AnimationWorld::joint(0, j) + joint::position); };
    // Pivot j is (j, -j): a child sits at its parent's position plus the pivot difference.
    expect_near(position(0), {-5, 6, 7}, "root");
    // From joint 1 at x 10 the pivot differences add up along the chain: joint 9 is at 10 + (9 -
    // 1) = 18 and y 0 - 8 = -8.
    expect_near(position(1), {10, 0, 0}, "joint 1");
    expect_near(position(2), {11, -1, 0}, "joint 2");
    expect_near(position(3), {12, -2, 0}, "joint 3");
    expect_near(position(9), {18, -8, 0}, "joint 9");
    // Part 1 = centroid (2, 0.5, 0) less its pivot, at joint 1, then the body's
    // translation; x negated.
    expect_near(m.vec_at(AnimationWorld::joint(0, 1) + joint::world_centroid), {-6, 7.5f, 7}, "world centroid");
    // The top takes the centroid's x and z and the highest vertex y, here (2, 2, 0). Less the
    // pivot (1, -1) and moved to joint 1 that is (11, 3, 0); mirrored and placed at (-5 mirrored
    // back to 5, 6, 7) it gives (-6, 9, 7).
    expect_near(m.vec_at(AnimationWorld::joint(0, 1) + joint::world_top), {-6, 9, 7}, "world top");
    EXPECT_NEAR(yaw(0), 0.0f, 0.0f);
    EXPECT_EQ(m.vec_at(AnimationWorld::joint(0, 3) + joint::shown_position).x, position(3).x);

    // Joint 4 is in scale group 0: scaled by its body variant, offset by the group's x.
    m.put_f32(group_offsets_at + 4, 1.5f);
    m.put_u8(anim::body_variants, 1);
    // Recomputes the part matrices from the joints already posed, so the new offset and variant
    // take effect without another frame.
    m.call(func_800122A8, {0});
    const u32 local = AnimationWorld::part(0, 4) + object::local_matrix;
    EXPECT_NEAR(m.f32_at(local), 2.0f, 1e-4f);
    // Elements 12 and 13 hold the translation. Joint 4 is at (13, -3) with pivot (4, -4), so x is
    // 1.5 - 4 + 13 = 10.5 and y is 4 - 3 = 1; neither the offset nor the pivot is doubled by the
    // scale.
    EXPECT_NEAR(m.f32_at(local + 4 * 12), 1.5f - 4 + 13, 1e-4f);
    EXPECT_NEAR(m.f32_at(local + 4 * 13), 4 - 3, 1e-4f);
    const u32 other = AnimationWorld::part(0, 5) + object::local_matrix;
    // Joint 5 is the control: no scale and no offset, just its pivot taken from its position.
    EXPECT_NEAR(m.f32_at(other), 1.0f, 1e-4f);
    EXPECT_NEAR(m.f32_at(other + 4 * 12), -5 + 14, 1e-4f);
}

TEST_F(Pose, ReanchoringKeepsJointOneWhereItWas) {
    const struct {
        u32 flags;
        bool moves;
        bool with_y;
    } cases[] = {
        {0, false, false}, {anim::pose_reanchor, true, false}, {anim::pose_reanchor | anim::pose_with_y, true, true}};
    for (const auto& c : cases) {
        auto fresh = make_world();
        AnimationWorld& w = *fresh;
        w.call(func_80011310, {0});
        set_request(w, 0, {100, 20, 50}, 1024);
        for (s32 f = 0; f < 3; f++) {
            w.pose(0, old, f);
        }
        // Measured before the switch, while the old animation still holds joint 1 at its key-frame
        // value of 5; the new one begins at 10, so the joint would jump if nothing made up for it.
        const Vec before = w.vec_at(AnimationWorld::joint(0, 1) + joint::world_centroid);
        const u32 r = w.pose(0, walk, 0, c.flags);
        const Vec after = w.vec_at(AnimationWorld::joint(0, 1) + joint::world_centroid);
        // Read after the pose, since re-anchoring writes the corrected position back into the
        // request.
        const Vec request = w.vec_at(r);
        const std::string what = "flags " + std::to_string(c.flags);
        if (c.moves) {
            EXPECT_NEAR(after.x, before.x, 1e-3f) << what;
            EXPECT_NEAR(after.z, before.z, 1e-3f) << what;
            EXPECT_NE(request.x, 100.0f) << what;
        } else {
            // Without the flag the joint has to move noticeably; otherwise the cases with the flag
            // would pass without proving anything.
            EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.z - before.z), 1.0f) << what;
            EXPECT_EQ(request.x, 100.0f) << what;
            EXPECT_EQ(request.z, 50.0f) << what;
        }
        if (c.with_y) {
            EXPECT_NEAR(after.y, before.y, 1e-3f) << what;
        } else {
            // Unless height is included, the request's y stays at 20 even when x and z are
            // corrected.
            EXPECT_EQ(request.y, 20.0f) << what;
        }
    }
}

TEST_F(Pose, PartStatisticsGiveBoxCentroidAndTop) {
    const u32 v7 = m.u32_at(AnimationWorld::part(0, 7) + object::vertices);
    // Vertices are 16 bytes apart, so this is the third one. Its -7 and 100 become the new
    // smallest x and largest y of part 7.
    m.put_halves(v7 + 32, {static_cast<u16>(-7), 100, 0});
    m.put_u8(AnimationWorld::part(0, 7) + object::vertex_count, 3);
    m.put_u8(AnimationWorld::part(0, 6) + object::vertex_count, 0);
    const u32 j6 = AnimationWorld::joint(0, 6);
    // With no vertices there is no mean to take, and the planted centroid has to survive the call.
    m.put_vec(j6 + joint::centroid, {-1, -1, -1});
    m.put_f64(anim::centroid_scale, 2.0);
    m.call(func_80011310, {0});

    const auto at = [&](s32 j, u32 field) { return m.vec_at(AnimationWorld::joint(0, j) + field); };
    // Part j holds (j, 2j, -j) and (3j, -j, j); the scale numerator 2 doubles the mean.
    expect_near(at(5, joint::box_max), {15, 10, 5}, "max", 0);
    expect_near(at(5, joint::box_min), {5, -5, -5}, "min", 0);
    // Part 5 holds (5, 10, -5) and (15, -5, 5): the mean (10, 2.5, 0) doubles to (20, 5, 0). The
    // top keeps that x and z but takes the largest y, 10, which is not doubled.
    expect_near(at(5, joint::centroid), {20, 5, 0}, "centroid", 0);
    expect_near(at(5, joint::top), {20, 10, 0}, "top", 0);
    expect_near(at(7, joint::box_max), {21, 100, 7}, "max of three", 0);
    expect_near(at(7, joint::box_min), {-7, -7, -7}, "min of three", 0);
    // The three y values 14, -7 and 100 add up to 107, which is divided by three and doubled; x is
    // (7 + 21 - 7) / 3 x 2 = 14.
    expect_near(at(7, joint::centroid), {14, 107.0f * 2 / 3, 0}, "centroid of three");
    expect_near(at(6, joint::centroid), {-1, -1, -1}, "no vertices", 0);
}

} // namespace
} // namespace character_pose_cases
} // namespace animation_test
