#include "character_world.hpp"
#include "venue_spies.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics.hpp"
#include "game/scene/scene.hpp"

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
    const std::vector<std::vector<int>> prop_quad{{-40, -40, 16, 0x3F0}, {40, -40, 0x3EF, 0x3F0}, {-40, 40, 16, 15},
                                                  {40, 40, 0x3EF, 15}};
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

} // namespace
