// Colour slots from tint bytes, the scene tint and its reset.
#include "graphics_world.hpp"

#include "game/functions.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

namespace graphics_test {
namespace {

namespace gfx = game::graphics;

// The tests check the primitive and environment colour tables, each made of two sets of four slots
// with four bytes to a slot. A tint call splits each of its bytes into a pair, one byte per table,
// and writes to the set chosen by the buffer index. The scene tint does this for slot 0 and raises
// a flag, and its reset restores the slots and clears the flag.
std::vector<u8> primitive(const GraphicsWorld& m, u32 set, u32 slot) {
    return m.bytes_at(gfx::primitive_colours + 16 * set + 4 * slot, 4);
}
std::vector<u8> environment(const GraphicsWorld& m, u32 set, u32 slot) {
    return m.bytes_at(gfx::environment_colours + 16 * set + 4 * slot, 4);
}

TEST(ColourSlots, TintBytesGivePrimitiveAndEnvironmentPairs) {
    // Below 0x80 the primitive byte is 0xFF - 2 x tint and the environment byte 0, so 0x7F gives
    // 0xFF - 0xFE = 0x01. From 0x80 on it is 2 x (tint - 0x80) with 0xFF, so 0xC0 gives 0x80.
    const struct {
        u8 tint;
        u8 primitive;
        u8 environment;
    } cases[] = {{0x00, 0xFF, 0x00}, {0x80, 0x00, 0xFF}, {0x7F, 0x01, 0x00},
                 {0xFF, 0xFE, 0xFF}, {0x01, 0xFD, 0x00}, {0xC0, 0x80, 0xFF}};
    for (const auto& c : cases) {
        GraphicsWorld m;
        m.put_bytes(scratch_at, {c.tint, c.tint, c.tint, c.tint});
        m.call(func_80001B40, {1, scratch_at});
        EXPECT_EQ(primitive(m, 0, 1), std::vector<u8>(4, c.primitive)) << int(c.tint);
        EXPECT_EQ(environment(m, 0, 1), std::vector<u8>(4, c.environment)) << int(c.tint);
    }
}

TEST(ColourSlots, EachChannelLandsInItsByteOfTheCurrentSet) {
    GraphicsWorld m;
    // This fills the slots with their reset colours, which later show where nothing was written.
    m.call(func_80001A4C);
    m.put_u16(gfx::buffer_index, 1);
    m.put_bytes(scratch_at, {0x00, 0x80, 0x7F, 0xFF});
    m.call(func_80001B40, {0x103, scratch_at}); // slot from the low byte
    EXPECT_EQ(primitive(m, 1, 3), (std::vector<u8>{0xFF, 0x00, 0x01, 0xFE}));
    EXPECT_EQ(environment(m, 1, 3), (std::vector<u8>{0x00, 0xFF, 0x00, 0xFF}));
    EXPECT_EQ(primitive(m, 0, 3), (std::vector<u8>{0, 0, 0, 0xFE}));
    // Slots from 4 on are ignored.
    m.call(func_80001B40, {4, scratch_at});
    // With set 1 current, slot 4 would start at byte 16 + 16 = 32, just past the end of the table.
    m.call(func_80001B40, {0xFF, scratch_at});
    for (u32 set = 0; set < 2; set++) {
        // Slot 3 is left out because in set 1 it still holds the tint written above.
        for (u32 slot = 0; slot < 3; slot++) {
            EXPECT_EQ(primitive(m, set, slot), (std::vector<u8>{0, 0, 0, 0xFE}));
            EXPECT_EQ(environment(m, set, slot), std::vector<u8>(4, 0xFF));
        }
    }
    EXPECT_EQ(m.u32_at(gfx::camera_matrix), 0u);
}

TEST(SceneTint, SetsSlotZeroAndTheFlagThenResetsAllSlots) {
    GraphicsWorld m;
    m.call(func_80001A4C);
    const u32 sp = m.reg(guest::sp);
    // Only the low byte of 0x11E counts: 0x1E is 30, which gives 255 - 60 = 195.
    m.call(func_8000DC3C, {10, 20, 0x11E, 40});
    EXPECT_EQ(m.reg(guest::sp), sp);
    EXPECT_EQ(primitive(m, 0, 0), (std::vector<u8>{235, 215, 195, 175}));
    EXPECT_EQ(environment(m, 0, 0), std::vector<u8>(4, 0));
    EXPECT_EQ(primitive(m, 0, 1), (std::vector<u8>{0, 0, 0, 0xFE}));
    EXPECT_EQ(primitive(m, 1, 0), (std::vector<u8>{0, 0, 0, 0xFE}));
    EXPECT_EQ(m.u16_at(game::ropes::scene_two_cycle_flag), 1u);

    m.call(func_8000DC78);
    for (u32 slot = 0; slot < 4; slot++) {
        EXPECT_EQ(primitive(m, 0, slot), (std::vector<u8>{0, 0, 0, 0xFE}));
        EXPECT_EQ(environment(m, 0, slot), std::vector<u8>(4, 0xFF));
    }
    EXPECT_EQ(m.u16_at(game::ropes::scene_two_cycle_flag), 0u);
    EXPECT_EQ(m.reg(guest::sp), sp);
}

} // namespace
} // namespace graphics_test
