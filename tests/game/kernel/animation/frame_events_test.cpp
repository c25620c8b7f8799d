// Animation frame events: sounds and expressions as frames are posed, shared
// object placement and attachment cells.
#include "animation_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/joint_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

namespace animation_test {
namespace frame_events_cases {
namespace {

namespace anim = game::animation;
namespace slots = game::anim_stream_slot;
namespace joint = game::joint_record;

constexpr s32 walk = 5650;
constexpr u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

std::unique_ptr<AnimationWorld> make_world() {
    auto m = std::make_unique<AnimationWorld>();
    m->add_file(walk, animation_file(
                          0, 6, {simple_key_frame(1), simple_key_frame(2), simple_key_frame(3), simple_key_frame(4)}));
    m->set_up();
    return m;
}

void put_events(AnimationWorld& m, s32 id, std::vector<std::pair<u8, u8>> events) {
    events.resize(8, {0, 0});
    for (u32 i = 0; i < 8; i++) {
        m.put_u8(m.descriptor(id) + 20 + 2 * i, events[i].first);
        m.put_u8(m.descriptor(id) + 21 + 2 * i, events[i].second);
    }
}

std::vector<Call> sounds_and_expressions() {
    std::vector<Call> found;
    for (const Call& c : neighbours().calls) {
        if (c.name == "sound" || c.name == "expression") {
            found.push_back(c);
        }
    }
    return found;
}

TEST(FrameEvents, PosedFramesFireTheirEventsAndSoundsOnlyWhileEnabled) {
    for (const bool enabled : {true, false}) {
        auto world = make_world();
        AnimationWorld& m = *world;
        // Frame byte 0 never matches: posing frame f fires the events of byte f + 1.
        put_events(m, walk, {{0, 5}, {1, 6}, {3, 171}, {3, 7}, {6, 8}, {7, 9}});
        m.put_u16(anim::sounds_enabled, enabled ? 1 : 0);
        for (s32 f = 0; f < 8; f++) {
            m.pose(0, walk, f);
        }
        std::vector<Call> expected = {{"expression", {0, 0}}}; // the animation changed
        if (enabled) {
            expected.push_back({"sound", {0, 0x106}});
        }
        expected.push_back({"expression", {0, 1}});
        if (enabled) {
            expected.push_back({"sound", {0, 0x107}});
            expected.push_back({"sound", {0, 0x108}});
        }
        // Frame 6 is past the animation's six frames and is never posed.
        EXPECT_EQ(sounds_and_expressions(), expected) << "sounds enabled " << enabled;
    }
}

class DirectEvents : public ::testing::Test {
protected:
    void SetUp() override {
        m.put_u16(AnimationWorld::slot(1) + slots::animation, static_cast<u16>(walk));
        m.put_f64(anim::event_facing_scale, 0.5);
        m.put_f64(anim::event_facing_offset, 0.0);
        m.put_f64(anim::event_entry_scale, 0.34);
        m.put_f64(anim::event_entry_scale_high, 0.34);
        const u8 objects[] = {0, 3, 9, 10};
        for (u32 i = 0; i < 4; i++) {
            m.put_u8(anim::event_objects + i, objects[i]);
        }
        const u8 joints[] = {0, 5, 6, 7, 0, 7, 0, 0};
        for (u32 e = 0; e < 8; e++) {
            m.put_u8(anim::attachment_joints + e, joints[e]);
        }
        m.put_u8(anim::event_releases + 1, 2);
    }
    void place(s32 j, float x, float z) {
        m.put_vec(AnimationWorld::joint(1, j) + joint::world_centroid, {x, 100.0f, z});
    }
    void set_facing(float degrees) { m.put_f32(AnimationWorld::joint(1, 0) + joint::world_yaw, degrees); }
    // Fires one event on frame 9; returns the neighbour calls it made.
    std::vector<Call> fire(u8 code) {
        put_events(m, walk, {{9, code}});
        neighbours().calls.clear();
        m.call(func_8001355C, {1, 9});
        return neighbours().calls;
    }

    std::unique_ptr<AnimationWorld> world = make_world();
    AnimationWorld& m = *world;
};

TEST_F(DirectEvents, SharedObjectsArePlacedByQuarterAndFacing) {
    m.put_f32(AnimationWorld::joint(1, 0) + joint::position + 4, 1.5f);
    const struct {
        float x, z, facing;
        u8 code;
        std::vector<Call> calls;
    } cases[] = {
        {1, 2, 0, 201, {{"object", {3, 0, bits(1)}}}},            // quarter 0, facing parity alike
        {1, 2, -2, 201, {{"object", {3, 1, bits(2)}}}},           // parities differ: even -> odd side of x
        {-3, 1, -2, 201, {{"object", {3, 3, bits(1)}}}},          // quarter 3
        {2, 1, 0, 201, {{"object", {3, 0, bits(2)}}}},            // quarter 1, parities differ: odd -> even side of z
        {-1, -2, 0, 201, {{"object", {3, 2, bits(-1)}}}},         // quarter 2
        {1, 2, -4.5f, 202, {{"object", {9, 1, bits(2)}}}},        // object 9: facing 2 + 3
        {1, 2, 10, 202, {{"object", {9, 0xFFFFFFFEu, bits(1)}}}}, // -5 + 3, remainder keeps the sign
        {1, 2, 0, 203, {{"object", {10, 0, bits(1)}}}},
        {1, 2, 0, 200, {}}, // object code 0
        {1, 2, 0, 195, {}}, // codes 190 to 199 do nothing
    };
    for (const auto& c : cases) {
        place(1, c.x, c.z);
        set_facing(c.facing);
        EXPECT_EQ(fire(c.code), c.calls) << int(c.code) << " at " << c.x << "," << c.z << " facing " << c.facing;
    }
    // Object 10 waits while the body is on the ground.
    m.put_f32(AnimationWorld::joint(1, 0) + joint::position + 4, 0.0f);
    EXPECT_TRUE(fire(203).empty());
}

TEST_F(DirectEvents, AttachmentCellsFollowTheirJointsQuarter) {
    place(5, -3, 1);  // quarter 3
    place(6, 2, 1);   // quarter 1
    place(7, -1, -2); // quarter 2
    EXPECT_EQ(fire(221), (std::vector<Call>{{"cell", {1, 1, 3, 2}}}));
    EXPECT_EQ(fire(225), (std::vector<Call>{{"cell", {1, 2, 1, 1}}}));
    EXPECT_EQ(fire(233), (std::vector<Call>{{"cell", {1, 5, 2, 0}}}));
    EXPECT_EQ(m.u8_at(anim::attachment_columns + 8 + 5), 0);
    EXPECT_EQ(m.u8_at(anim::attachment_rows + 8 + 5), 2);

    // Taking an entry again frees its old cell after taking the new one.
    place(5, 1, 2); // quarter 0
    EXPECT_EQ(fire(221), (std::vector<Call>{{"cell", {1, 1, 0, 2}}, {"cell", {1, 0, 3, 2}}}));
    EXPECT_EQ(m.u8_at(anim::attachment_rows + 8 + 1), 0);

    EXPECT_EQ(fire(241), (std::vector<Call>{{"cell", {1, 0, 1, 1}}})); // the release table names entry 2
    EXPECT_EQ(fire(220), (std::vector<Call>{{"cell", {1, 0, 0, 2}}})); // entries 1 to 3
    EXPECT_EQ(fire(230), (std::vector<Call>{{"cell", {1, 0, 2, 0}}})); // entries 5 to 7
    for (u32 e = 1; e < 8; e++) {
        EXPECT_EQ(m.u8_at(anim::attachment_columns + 8 + e), 0xFF) << e;
    }
}

TEST_F(DirectEvents, OnlyEventsOfTheFrameFireInDescriptorOrder) {
    put_events(m, walk, {{8, 171}, {9, 175}, {9, 172}, {9, 0}, {10, 173}});
    m.call(func_8001355C, {1, 9});
    EXPECT_EQ(m.calls_named("expression"), (std::vector<Call>{{"expression", {1, 5}}, {"expression", {1, 2}}}));
}

} // namespace
} // namespace frame_events_cases
} // namespace animation_test
