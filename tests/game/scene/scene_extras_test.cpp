#include "../sdk/sdk_fixture.hpp"
#include "character_world.hpp"
#include "venue_spies.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/scene/scene.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/figures/figure_slots.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using character_test::CharacterWorld;
using character_test::neighbours;
using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;
namespace sx = game::scene_extras;

// An image file: 8-byte header (an 8 x 8 image) and its texels.
std::vector<u8> image_file() {
    std::vector<u8> f(40, 0x11);
    f[4] = 0;
    f[5] = 0;
    f[6] = 3;
    f[7] = 3;
    return f;
}

class SceneExtras : public ::testing::Test {
protected:
    SceneExtras() {
        venue_test::calls().clear();
        w.put_u32(game::graphics::draw_node_pool, 0x80600000);
        // Game data: each prop kind's model entries are those of its group.
        for (const sx::ModelGroup& g : sx::model_groups) {
            w.put_u32(sx::prop_kind_entries + (g.list - sx::prop_group_lists), g.entries);
        }
        for (u32 k = 0; k < 18; k++) {
            w.put_asset(sx::held_item_first_asset + k, std::vector<u8>(64, 0));
        }
        for (u32 id = 0x15ED; id < 0x15ED + 32; id++) {
            w.put_asset(id, image_file());
        }
        for (u32 id = 0x712; id <= 0x738; id++) {
            w.put_asset(id, image_file());
        }
        for (u32 id = 0x4FE; id <= 0x501; id++) {
            w.put_asset(id, image_file());
        }
    }
    CharacterWorld w;
};

TEST_F(SceneExtras, LoadThenReleaseLeavesNoHeapBlock) {
    w.call(func_80020460);
    EXPECT_FALSE(venue_test::outstanding_blocks().empty());
    for (u32 g = 0; g < 21; g++) {
        EXPECT_NE(w.u32_at(sx::prop_group_lists + 4 * g), 0u) << g;
    }
    w.call(func_80020D2C);
    EXPECT_EQ(venue_test::outstanding_blocks(), std::set<u32>{});
    for (u32 g = 0; g < 21; g++) {
        EXPECT_EQ(w.u32_at(sx::prop_group_lists + 4 * g), 0u) << g;
    }
}

TEST_F(SceneExtras, LoadCreatesEveryNodeHiddenWithItsQuads) {
    w.call(func_80020460);
    const std::vector<std::vector<int>> prop_quad{
        {-40, -40, 16, 0x3F0}, {40, -40, 0x3EF, 0x3F0}, {-40, 40, 16, 15}, {40, 40, 0x3EF, 15}};
    for (u32 i = 0; i < 4; i++) {
        const u32 v = sx::prop_quad_vertices + 16 * i;
        const std::vector<int> got{static_cast<std::int16_t>(w.u16_at(v)), static_cast<std::int16_t>(w.u16_at(v + 2)),
                                   static_cast<std::int16_t>(w.u16_at(v + 8)),
                                   static_cast<std::int16_t>(w.u16_at(v + 10))};
        EXPECT_EQ(got, prop_quad[i]);
        EXPECT_EQ(w.u32_at(v + 12), 0x000000FFu);
    }
    for (u32 k = 0; k < 4; k++) {
        for (u32 base : {sx::prop_nodes, sx::held_item_nodes, sx::marker_nodes}) {
            const u32 r = w.u32_at(base + 220 * k + 0x14);
            ASSERT_NE(r, 0u);
            EXPECT_EQ(w.u32_at(r) & 0x80, 0x80u);
        }
        EXPECT_EQ(static_cast<std::int8_t>(w.u8_at(sx::prop_states + 92 * k + 3)), -1);
        EXPECT_EQ(static_cast<std::int8_t>(w.u8_at(sx::held_item_links + 2 * k)), -1);
        EXPECT_EQ(w.u8_at(sx::marker_flags + 2 * k + 1), 0xFF);
        const u32 marker = w.u32_at(sx::marker_nodes + 220 * k + 0x14);
        EXPECT_EQ(w.u32_at(marker + 0x34), sx::marker_lists);
        EXPECT_EQ(w.f32_at(marker + 0x24), -2000.0f);
    }
    // Both marker lists are complete quads.
    EXPECT_EQ(w.u32_at(sx::marker_lists + 8 * 23), 0xDF000000u);
    EXPECT_EQ(w.u32_at(sx::marker_lists + 0x200 + 8 * 23), 0xDF000000u);
    w.call(func_80020D2C);
}

// Kind 23 or -5 hides the prop; the same figure and kind again changes nothing.
TEST_F(SceneExtras, PropOfAnUnknownKindIsHidden) {
    w.call(func_80020460);
    const u32 s = sx::prop_states + 92 * 1;
    for (u32 kind : {23u, 0xFFFBu}) {
        w.call(func_800210A0, {1, 0xFFFF, kind, 0});
        EXPECT_EQ(static_cast<std::int8_t>(w.u8_at(s + 3)), -1);
        EXPECT_EQ(w.u8_at(s + 1), 0);
        EXPECT_EQ(w.u32_at(w.u32_at(sx::prop_nodes + 220 + 0x14)) & 0x80, 0x80u);
    }
    const std::vector<u8> before = w.bytes_at(s, 92);
    w.call(func_800210A0, {1, 0xFFFF, 0xFFFF, 0});
    EXPECT_EQ(w.bytes_at(s, 92), before);
    w.call(func_80020D2C);
}

TEST_F(SceneExtras, HangingPropSitsOnNode17ByKind) {
    w.call(func_80020460);
    const u32 s = sx::prop_states + 92 * 2;
    w.call(func_800210A0, {2, 1, 3, 0});
    EXPECT_EQ(w.u32_at(sx::prop_nodes + 440), 0x8008A878u);
    EXPECT_EQ(w.f32_at(s + 4), -20.0f);
    EXPECT_EQ(w.f32_at(s + 8), -5.0f);
    EXPECT_EQ(w.f32_at(s + 12), 30.0f);
    w.call(func_800210A0, {2, 0xFFFF, 3, 0});
    w.call(func_800210A0, {2, 1, 18, 0});
    EXPECT_EQ(w.f32_at(s + 4), 10.0f);
    EXPECT_EQ(w.f32_at(s + 12), 40.0f);
    w.call(func_80020D2C);
}

TEST_F(SceneExtras, HeldItemCodeTenOrVariantThreeIsRemoved) {
    w.call(func_80020460);
    for (const auto& [code, variant] : {std::pair{10u, 0u}, std::pair{11u, 1u}, std::pair{2u, 3u}}) {
        w.put_u8(sx::held_item_links + 2, 1);
        w.call(func_800216F8, {1, 2, code, variant});
        EXPECT_EQ(static_cast<std::int8_t>(w.u8_at(sx::held_item_links + 2)), -1);
        EXPECT_EQ(w.u32_at(sx::held_item_nodes + 220), 0u);
    }
    w.call(func_80020D2C);
}

TEST_F(SceneExtras, MarkerSetToItsValueChangesNothing) {
    w.call(func_80020460);
    const u32 r = w.u32_at(sx::marker_nodes + 220 * 2 + 0x14);
    w.call(func_800218DC, {2, 0});
    EXPECT_EQ(w.u32_at(r) & 0x80, 0u);
    EXPECT_EQ(w.u8_at(sx::marker_flags + 5), 0);
    w.put_u32(r, 0x81);
    w.call(func_800218DC, {2, 0}); // already 0: left alone
    EXPECT_EQ(w.u32_at(r), 0x81u);
    w.call(func_800218DC, {2, 0xFFFF});
    EXPECT_EQ(w.u8_at(sx::marker_flags + 5), 0xFF);
    w.call(func_80020D2C);
}

// With a frame count of 3, lists come on the 1st, 3rd and 5th steps; the 7th ends it.
TEST_F(SceneExtras, FlipbookBuildsEverySecondStepAndEnds) {
    w.call(func_80020460);
    w.put_u8(sx::flipbook_frame_counts + 6, 3);
    w.call(func_800210A0, {0, 0xFFFF, 21, 0});
    const u32 b = sx::flipbook_buffers;
    std::vector<int> frames;
    for (int step = 1; step <= 8; step++) {
        w.call(func_8001FBFC, {0});
        frames.push_back(w.u8_at(b + 0x602));
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(static_cast<std::int8_t>(w.u8_at(sx::prop_states + 3)), -1);
    EXPECT_EQ(w.u8_at(sx::prop_states), 1);
    // The ending list (the 4th, in buffer 0 again) is empty.
    EXPECT_EQ(w.u32_at(b + 0x000), 0xDF000000u);
    EXPECT_EQ(w.u32_at(b + 0x200), 0xFA000000u);
    w.call(func_80020D2C);
}

// The per-frame placement over freshly loaded extras: every prop, held item
// and marker starts hidden and unused.
class ScenePlacement : public SceneExtras {
protected:
    ScenePlacement() {
        w.call(func_80020460);
        sdk_test::place_trig(w, sdk_test::triangle_trig());                      // exact at angle 0
        w.put_u64(sx::prop_angle_scale, 0x3F50624DD2F1A9FCull);                  // 0.001
        w.put_u64(sx::height_limit_high, 0x4059000000004B83ull);                 // a hair above 100.0
        w.put_u64(sx::height_limit_low, 0x4049000000000000ull);                  // 50.0
        w.put_u64(game::figure_slots::square_half_width, 0x4070400000000000ull); // 260.0
        // Side facing words: low bytes 5, 0, 3, 0; side 1 is non-zero all the same.
        const u32 facing[] = {0x105, 0x200, 0x3, 0x0};
        for (u32 q = 0; q < 4; q++) {
            w.put_u32(game::ropes::rope_side_facing + 4 * q, facing[q]);
        }
        w.put_f32(game::graphics::camera_eye, 500.0f);
        w.put_f32(game::graphics::camera_eye + 4, 300.0f);
        w.put_f32(game::graphics::camera_eye + 8, -700.0f);
    }
    ~ScenePlacement() override { w.call(func_80020D2C); }
    static u32 state(u32 i) { return sx::prop_states + 92 * i; }
    static u32 prop(u32 i) { return sx::prop_nodes + 220 * i; }
    static u32 figure_node(u32 f, u32 n) { return 0x80088460 + 5500 * f + 220 * n; }
    // A free-standing prop of a model kind at (x, y, z), unrotated.
    void free_prop(u32 i, float x, float y, float z, u8 points = 0) {
        w.put_u8(state(i) + 1, points);
        w.put_u8(state(i) + 2, 0xFF);
        w.put_u8(state(i) + 3, 5);
        w.put_f32(state(i) + 4, x);
        w.put_f32(state(i) + 8, y);
        w.put_f32(state(i) + 12, z);
    }
    std::vector<float> floats(u32 at, u32 n = 3) const {
        std::vector<float> v;
        for (u32 k = 0; k < n; k++) {
            v.push_back(w.f32_at(at + 4 * k));
        }
        return v;
    }
};

// A free prop's display byte by where it stands: inside the ring, above it,
// over the ropes' square, or behind the side of its quadrant.
TEST_F(ScenePlacement, FreePropDisplayByteByPosition) {
    struct Case {
        float x, y, z;
        u8 byte;
    };
    const Case cases[] = {
        {223.5f, 0.0f, -223.5f, 4},   // inside, strictly
        {224.0f, 0.0f, 0.0f, 5},      // on the edge, low: quadrant 0's low byte
        {229.5f, 101.0f, -229.5f, 4}, // above the first limit, within 230
        {230.0f, 101.0f, 0.0f, 2},    // 230 is out; square test holds, side 0 faces
        {229.5f, 100.0f, 0.0f, 2},    // 100.0 is below the limit in double precision
        {-240.0f, 60.0f, 10.0f, 1},   // quadrant 3: side 3 does not face
        {10.0f, 60.0f, 240.0f, 2},    // quadrant 1: non-zero word, low byte 0
        {10.0f, 49.0f, 240.0f, 0},    // below the second limit: the low byte itself
        {5.0f, 60.0f, -270.0f, 3},    // quadrant 2, outside the square: its low byte
    };
    for (const Case& c : cases) {
        free_prop(0, c.x, c.y, c.z);
        w.call(func_80021978);
        EXPECT_EQ(w.u8_at(prop(0) + 0x18), c.byte) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(floats(state(0) + 0x20), (std::vector<float>{c.x, c.y, c.z}));
    }
}

// Contact points: entries c..2c-1 of the point tables, placed with the prop;
// the last one decides the display byte.
TEST_F(ScenePlacement, ContactPointsFollowThePropAndTheLastOneCounts) {
    w.put_bytes(sx::prop_point_x, {0x7F, 0x7F, 10, 100});
    w.put_bytes(sx::prop_point_z, {0x7F, 0x7F, 0xFB, 7});
    free_prop(1, 200.0f, 0.0f, 0.0f, 2);
    w.call(func_80021978);
    EXPECT_EQ(floats(state(1) + 0x20), (std::vector<float>{200.0f, 0.0f, 0.0f}));
    EXPECT_EQ(floats(state(1) + 0x2C), (std::vector<float>{210.0f, 0.0f, -5.0f}));
    EXPECT_EQ(floats(state(1) + 0x38), (std::vector<float>{300.0f, 0.0f, 7.0f}));
    EXPECT_EQ(w.u8_at(prop(1) + 0x18), 5); // the origin alone would be inside (4)
}

// The further angle, scaled from the game's units, turns the prop about y:
// 1000 units are 1.0, where the triangle sine is 1 and the cosine 0.
TEST_F(ScenePlacement, TurnAngleRotatesTheContactPoints) {
    w.put_f32(game::graphics::degrees_to_radians, 1.0f);
    w.put_bytes(sx::prop_point_x, {0x7F, 10});
    w.put_bytes(sx::prop_point_z, {0x7F, 0xFB});
    free_prop(1, 200.0f, 0.0f, 0.0f, 1);
    w.put_u32(state(1) + 0x1C, 1000);
    w.call(func_80021978);
    EXPECT_EQ(floats(state(1) + 0x2C), (std::vector<float>{195.0f, 0.0f, -10.0f}));
}

TEST_F(ScenePlacement, HangingPropTakesItsFiguresNode17) {
    const u32 hang = figure_node(1, 17);
    w.put_u8(hang + 0x18, 0x86);
    for (u32 k = 0; k < 16; k++) {
        w.put_f32(hang + 0x5C + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    }
    w.put_f32(hang + 0x5C + 48, 100.0f);
    w.put_f32(hang + 0x5C + 52, 50.0f);
    free_prop(2, -20.0f, -5.0f, 30.0f);
    w.put_u8(state(2) + 2, 1);
    w.put_u32(prop(2), hang);
    w.call(func_80021978);
    EXPECT_EQ(w.u8_at(prop(2) + 0x18), 0x86);
    EXPECT_EQ(floats(state(2) + 0x20), (std::vector<float>{80.0f, 45.0f, 30.0f}));
}

TEST_F(ScenePlacement, FlipbookPropStepsEveryFrame) {
    w.put_u8(sx::flipbook_frame_counts + 6, 3);
    w.call(func_800210A0, {3, 0xFFFF, 21, 0});
    w.call(func_80021978);
    const u32 b = sx::flipbook_buffers + 1544 * 3;
    EXPECT_EQ(w.u8_at(b + 0x602), 1);
    EXPECT_EQ(w.u8_at(b + 0x600), 1);
    EXPECT_EQ(w.u32_at(w.u32_at(prop(3) + 0x14) + 0x34), b);
    EXPECT_EQ(w.u32_at(b), 0xFA000000u);
}

TEST_F(ScenePlacement, HeldItemFollowsItsFiguresNode) {
    const u32 item = sx::held_item_nodes + 220;
    w.put_bytes(sx::held_item_links + 2, {2, 5});
    w.put_u8(figure_node(2, 5) + 0x18, 0x87);
    w.put_u32(item, 0);
    w.put_f32(item + 0x1C + 48, 7.0f);
    w.put_u8(sx::held_item_nodes + 440 + 0x18, 0x55); // slot 2 holds nothing
    w.call(func_80021978);
    EXPECT_EQ(w.u8_at(item + 0x18), 0x87);
    EXPECT_EQ(w.bytes_at(item + 0x5C, 64), w.bytes_at(item + 0x1C, 64));
    EXPECT_EQ(w.f32_at(item + 0x5C + 48), 7.0f);
    EXPECT_EQ(w.u8_at(sx::held_item_nodes + 440 + 0x18), 0x55);
}

// A marker shows while its actor's animation is 0x27E0, above body part 1.
TEST_F(ScenePlacement, MarkersShowWhileTheirActorHasTheValue) {
    namespace anim = game::anim_stream_slot;
    const u16 values[] = {0x27E0, 0x27E0, 0x27E1, 0};
    const u8 shown[] = {0xFF, 0xFF, 0, 0xFF};
    const u8 counters[] = {0, 2, 5, 9};
    for (u32 k = 0; k < 4; k++) {
        w.put_u16(anim::first + anim::size * k + anim::animation, values[k]);
        w.put_bytes(sx::marker_flags + 2 * k, {counters[k], shown[k]});
        w.put_u8(figure_node(k, 1) + 0x18, static_cast<u8>(0x90 + k));
        const u32 part = game::ropes::actor_part_records + 2480 * k + 124;
        w.put_f32(part, 10.0f + k);
        w.put_f32(part + 4, 20.0f);
        w.put_f32(part + 8, -30.0f);
    }
    w.call(func_80021978);
    const u32 expected_shown[] = {0, 0, 0xFF, 0xFF};
    const u32 expected_counter[] = {1, 3, 5, 9};
    const u32 expected_list[] = {sx::marker_lists, sx::marker_lists + 0x200};
    for (u32 k = 0; k < 4; k++) {
        const u32 n = sx::marker_nodes + 220 * k;
        const u32 r = w.u32_at(n + 0x14);
        EXPECT_EQ(w.u8_at(sx::marker_flags + 2 * k + 1), expected_shown[k]) << k;
        EXPECT_EQ(w.u8_at(sx::marker_flags + 2 * k), expected_counter[k]) << k;
        if (k < 2) {
            EXPECT_EQ(w.u32_at(r), 1u) << k; // shown, tested against the view
            EXPECT_EQ(w.u8_at(n + 0x18), 0x90 + k) << k;
            EXPECT_EQ(w.u16_at(r + 0x2C), 4) << k;
            EXPECT_EQ(w.u16_at(r + 0x2E), 0) << k;
            EXPECT_EQ(w.u32_at(r + 0x30), sx::marker_quad_vertices) << k;
            EXPECT_EQ(w.u32_at(r + 0x34), expected_list[k]) << k;
            EXPECT_EQ(floats(n + 0x1C + 48), (std::vector<float>{-(10.0f + k), 20.0f, -30.0f})) << k;
            EXPECT_EQ(w.bytes_at(n + 0x5C, 64), w.bytes_at(n + 0x1C, 64)) << k;
        } else {
            EXPECT_EQ(w.u32_at(r) & 0x80, 0x80u) << k;
        }
    }
}

} // namespace
