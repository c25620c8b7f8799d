#include "character_world.hpp"
#include "slot_spies.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/functions.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace figure_display_cases {
namespace {

using character_test::CharacterWorld;
using u32 = std::uint32_t;
using u8 = std::uint8_t;
namespace fs = game::figure_slots;

constexpr u32 slot = 2;

u32 node(u32 i) {
    return fs::figure_nodes + 5500 * slot + 220 * i;
}
u32 blob(u32 i) {
    return fs::blob_nodes + 4400 * slot + 220 * i;
}
u32 bits(float f) {
    u32 b;
    std::memcpy(&b, &f, 4);
    return b;
}

class DisplayBytes : public ::testing::Test {
protected:
    DisplayBytes() {
        for (u32 i = 0; i < 25; i++) {
            w.put_u8(node(i) + 0x18, 0x11);
            w.put_u32(node(i), 0x80001000); // every part has a parent
        }
        for (u32 i = 0; i < 20; i++) {
            w.put_u8(blob(i) + 0x18, 0x22);
            w.put_u8(fs::blob_kinds + i, i % 3 == 0 ? 0 : 1);
        }
        for (u32 s = 0; s < 4; s++) {
            w.put_u8(fs::slot_rebuild_steps + s, 0xFF);
        }
    }
    CharacterWorld w;
};

TEST_F(DisplayBytes, WholeFigureValueSkipsNodeZeroAndHidesWhatIsNotThere) {
    w.put_u32(node(20), 0); // part 20 detached
    w.call(func_80014E38, {slot, 3});
    EXPECT_EQ(w.u8_at(node(0) + 0x18), 0x11);
    EXPECT_EQ(w.u8_at(blob(0) + 0x18), 0x22);
    for (u32 i = 1; i < 25; i++) {
        EXPECT_EQ(w.u8_at(node(i) + 0x18), i == 20 ? 0x80 : 3) << i;
    }
    for (u32 i = 1; i < 20; i++) {
        EXPECT_EQ(w.u8_at(blob(i) + 0x18), i % 3 == 0 ? 0x80 : 3) << i;
    }
}

TEST_F(DisplayBytes, ShowIsRefusedDuringARebuildAndOtherModesHide) {
    w.put_u8(node(1) + 0x18, 0x84);
    w.put_u8(fs::slot_rebuild_steps + slot, 2);
    EXPECT_EQ(w.call(func_80015834, {slot, 1}), 0u);
    EXPECT_EQ(w.u8_at(node(3) + 0x18), 0x11);
    w.put_u8(fs::slot_rebuild_steps + slot, 0xFF);
    EXPECT_EQ(w.call(func_80015834, {slot, 1}), 1u);
    EXPECT_EQ(w.u8_at(node(3) + 0x18), 0x04);
    for (u32 mode : {0u, 2u, 0xFFFFu}) {
        w.put_u8(node(1) + 0x18, 0x05);
        EXPECT_EQ(w.call(func_80015834, {slot, mode}), mode == 0xFFFF ? 0xFFFFFFFFu : mode);
        EXPECT_EQ(w.u8_at(node(7) + 0x18), 0x85) << mode;
    }
}

TEST_F(DisplayBytes, PerFrameChoiceIsSkippedWhileHidden) {
    w.put_u8(node(1) + 0x18, 0x90);
    w.call(func_80014F60, {slot});
    for (u32 i = 2; i < 25; i++) {
        EXPECT_EQ(w.u8_at(node(i) + 0x18), 0x11);
    }
}

// The choice by position: the inner square, the raised ring, then the side's facing.
TEST_F(DisplayBytes, NodeValueByPosition) {
    w.put_u64(fs::shade_high_limit, 0x4049000000000000ull);  // K1 50.0
    w.put_u64(fs::shade_low_limit, 0x4024000000000000ull);   // K2 10.0
    w.put_u64(fs::shade_half_width, 0x4070E00000000000ull);  // K3 270.0
    w.put_u32(game::ropes::rope_side_facing + 4 * 0, 0x105); // low byte stored
    w.put_u32(game::ropes::rope_side_facing + 4 * 1, 0);
    w.put_u32(game::ropes::rope_side_facing + 4 * 2, 5);
    w.put_u32(game::ropes::rope_side_facing + 4 * 3, 0);
    struct Case {
        float x, y, z;
        u8 value;
    };
    const Case cases[] = {
        {223.9f, 0.0f, -223.9f, 4},   // inside the first square
        {224.0f, 0.0f, 0.0f, 5},      // on its edge: outside; x + z >= 0, x - z >= 0: side 0, low byte 5
        {229.0f, 50.0f, 0.0f, 4},     // raised and inside 230
        {229.0f, 49.0f, 0.0f, 2},     // ring below K1, above K2 and inside K3: side 0 faces -> 2
        {0.0f, 20.0f, 260.0f, 1},     // x - z < 0: side 1, not facing -> 1
        {-260.0f, 20.0f, 0.0f, 1},    // x + z < 0 and x - z < 0: side 3, not facing -> 1
        {-260.0f, 5.0f, 10.0f, 0},    // below K2: side 3's low byte
        {-100.0f, 20.0f, -280.0f, 5}, // outside K3, side 2
    };
    for (const Case& c : cases) {
        w.call(func_8001507C, {node(4), bits(c.x), bits(c.y), bits(c.z)});
        EXPECT_EQ(w.u8_at(node(4) + 0x18), c.value) << c.x << " " << c.y << " " << c.z;
    }
}

} // namespace
} // namespace figure_display_cases
