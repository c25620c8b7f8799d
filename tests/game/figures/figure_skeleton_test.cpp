/*
 * Checks how a figure slot's nodes are linked, by running guest functions on simulated memory and
 * reading the results back. The fixture writes slot 1's description, the accessory table and some
 * leftover render data; a test may adjust these before it calls func_800166B4 and inspects node
 * links, render nodes and the recorded bind calls. The first test covers the small decoders by
 * themselves: four-bit fields of a code pick table entries and its top bits give a draw value. The
 * call recorder is shared state, so the fixture empties it before each test.
 */
#include "character_world.hpp"
#include "death_test.hpp"
#include "slot_spies.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using character_test::CharacterWorld;
using slot_test::calls;
using slot_test::render_node_of;
using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;
namespace fs = game::figure_slots;
namespace figures = game::figures;

constexpr u32 slot = 1;
constexpr u32 d = figures::figure_descriptions + 600 * slot;

// A slot holds 25 nodes of 220 bytes, 5500 in all, so i runs from 0 to 24.
u32 node(u32 i) {
    return fs::figure_nodes + 5500 * slot + 220 * i;
}
// 52 bytes an entry, again 25 to a slot, so a node and its entry share one index.
u32 entry(u32 i) {
    return figures::model_slot_sets + 1300 * slot + 52 * i;
}

TEST(AccessoryCodes, FieldsMapThroughTheTableAndDrawValuesShift) {
    CharacterWorld w;
    w.put_bytes(fs::accessory_node_table, {0, 2, 5, 9, 0xFD, 7, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0x80});
    struct Case {
        u32 field;
        u32 code;
        u32 part;
    };
    // Field f is bits 4f to 4f + 3 of the code. 0x0321 has 2 in field 1, and table byte 2 is 5.
    // Table bytes are signed: 0xFD comes back as 0xFFFFFFFD.
    const Case cases[] = {{0, 0x0321, 2},          {1, 0x0321, 5},  {2, 0x0321, 9},          {3, 0x0321, 0},
                          {0, 0x0004, 0xFFFFFFFD}, {2, 0xF800, 11}, {0, 0x000F, 0xFFFFFF80}, {7, 0xFFFF, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(w.call(func_80017840, {c.field, c.code}), c.part) << c.field << " " << c.code;
        EXPECT_EQ(w.call(func_8001788C, {c.field, c.code}), c.part) << c.field << " " << c.code;
    }
    // The top four bits are a signed number that comes back doubled; bit 11 has no effect. 0x1800
    // holds 1 and gives 2, 0xF800 holds -1 and gives -2, 0x8000 holds -8 and gives -16.
    for (const auto& [code, value] : {std::pair{0x1800u, 2u}, std::pair{0x0800u, 0u}, std::pair{0xF800u, 0xFFFFFFFEu},
                                      std::pair{0x7FFFu, 14u}, std::pair{0x8000u, 0xFFFFFFF0u}}) {
        EXPECT_EQ(w.call(func_8001787C, {code}), value) << code;
    }
}

class Skeleton : public ::testing::Test {
protected:
    Skeleton() {
        calls().clear();
        for (u32 i = 1; i <= 19; i++) {
            w.put_u16(d + 8 * i, static_cast<u16>(100 + i));
        }
        // 0xA0 is 8 * 20, the model id of part 20. The 0xB0 of the next loop is 8 * 22, so
        // accessories 0 to 2 use nodes 22 to 24.
        w.put_u16(d + 0xA0, 120);
        for (u32 k = 0; k < 3; k++) {
            w.put_u16(d + 0xB0 + 8 * k, static_cast<u16>(122 + k));
        }
        w.put_bytes(fs::accessory_node_table, {0, 2, 5, 9, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        w.put_u16(d + 0x24A, 0x0321); // on part 1 (table value 2), joint B part 5, joint A part 9
        w.put_u16(d + 0x24C, 0x0030); // field 0 is 0: switched off
        w.put_u16(d + 0x24E, 0x1803); // on part 9, draw value 2
        // Four bits per accessory: field 2 holds 4, and table byte 4 is 7.
        w.put_u16(d + 0x250, 0x0400); // accessory 2 copies part 7's centre
        // A render node left from before on accessory 1, which the build switches off.
        w.put_u32(node(23) + 0x14, render_node_of(node(23)));
        // Junk that the build has to clear; with zeros here the later checks would prove nothing.
        for (u32 f : {0x2Cu, 0x30u, 0x34u}) {
            w.put_u32(render_node_of(node(23)) + f, 0xABCDABCD);
        }
        // Coordinate f of part p is 10p + f, so a copied value tells its source: 71 is the y of
        // part 7.
        for (u32 part : {5u, 7u, 12u, 19u}) {
            for (u32 f = 0; f < 3; f++) {
                w.put_f32(render_node_of(node(part)) + 0x0C + 4 * f, static_cast<float>(10 * part + f));
            }
        }
    }
    float draw_value(u32 i) const { return w.f32_at(render_node_of(node(i)) + 0x24); }
    CharacterWorld w;
};

TEST_F(Skeleton, LinksPartsAccessoriesAndLimbs) {
    w.call(__real__Z13func_800166B4PhP13guest_context, {d, slot});
    // Body parts hang under node 0 in one sibling chain ending at 19.
    EXPECT_EQ(w.u32_at(node(0) + 4), node(1));
    // A node keeps its parent at +0, its first child at +4 and its next sibling at +8.
    for (u32 i = 2; i <= 19; i++) {
        EXPECT_EQ(w.u32_at(node(i)), node(0));
        EXPECT_EQ(w.u32_at(node(i) + 8), i == 19 ? 0u : node(i + 1));
    }
    EXPECT_EQ(w.u32_at(node(20)), node(5));
    EXPECT_EQ(w.u32_at(node(5) + 4), node(20));
    // Table value 2 means part 1.
    EXPECT_EQ(w.u32_at(node(22)), node(1));
    EXPECT_EQ(w.u32_at(node(1) + 4), node(22));
    EXPECT_EQ(w.u32_at(node(24)), node(9));
    EXPECT_EQ(w.u32_at(node(9) + 4), node(24));
    EXPECT_EQ(w.u8_at(node(23) + 0x18), 0x80);
    EXPECT_EQ(w.u32_at(node(23)), 0u);
    EXPECT_EQ(w.u32_at(render_node_of(node(23)) + 0x30), 0u);
    EXPECT_EQ(w.u32_at(render_node_of(node(23)) + 0x34), 0u);
    EXPECT_EQ(w.u32_at(render_node_of(node(23)) + 0x2C), 0u);

    std::vector<std::vector<u32>> binds;
    for (const auto& c : calls()) {
        if (c.name == "bind") {
            binds.push_back(c.args);
        }
    }
    // Accessories are bound before the body's joints. The arguments are a node, its entry and the
    // two nodes it joins. Accessory 2's code 0x1803 has zeros in fields 1 and 2, so both of its
    // joints are 0.
    const std::vector<std::vector<u32>> want{
        {node(22), entry(22), node(9), node(5)},  {node(24), entry(24), 0, 0},
        {node(2), entry(2), node(1), node(3)},    {node(4), entry(4), node(3), node(5)},
        {node(7), entry(7), node(6), node(1)},    {node(14), entry(14), node(13), node(1)},
        {node(11), entry(11), node(9), node(12)}, {node(16), entry(16), node(17), node(19)},
        {node(1), entry(1), node(7), node(14)}};
    EXPECT_EQ(binds, want);

    EXPECT_EQ(draw_value(22), 0.0f);
    EXPECT_EQ(draw_value(24), 2.0f);
    for (u32 f = 0; f < 3; f++) {
        EXPECT_EQ(w.f32_at(render_node_of(node(24)) + 0x0C + 4 * f), static_cast<float>(70 + f));
    }
    // Part 12's y was set to 121 and is lowered by 5. Part 3, checked below, takes part 5's z of
    // 52.
    EXPECT_EQ(w.f32_at(render_node_of(node(12)) + 0x10), 121.0f - 5.0f);
    EXPECT_EQ(w.f32_at(render_node_of(node(19)) + 0x10), 191.0f - 5.0f);
    EXPECT_EQ(w.f32_at(render_node_of(node(3)) + 0x14), 52.0f);
    const std::pair<u32, float> values[] = {{20, 3.0f}, {5, -4.0f},  {7, -5.0f}, {14, -5.0f},
                                            {6, -7.0f}, {13, -7.0f}, {8, 7.0f},  {15, 7.0f}};
    for (const auto& [part, value] : values) {
        EXPECT_EQ(draw_value(part), value) << part;
    }
}

// Flag 0x04 changes the draw values of parts 20 and 5 from 3 and -4 to -3 and 2; with 0x20 added
// both become 0. The second build runs over the nodes the first one left behind.
TEST_F(Skeleton, DrawValuesFollowTheFlags) {
    w.put_u32(d + 0x244, 0x04);
    w.call(__real__Z13func_800166B4PhP13guest_context, {d, slot});
    EXPECT_EQ(draw_value(20), -3.0f);
    EXPECT_EQ(draw_value(5), 2.0f);
    w.put_u32(d + 0x244, 0x24);
    w.call(__real__Z13func_800166B4PhP13guest_context, {d, slot});
    EXPECT_EQ(draw_value(20), 0.0f);
    EXPECT_EQ(draw_value(4), -4.0f);
    EXPECT_EQ(draw_value(5), 0.0f);
}

TEST_F(Skeleton, PartTwentyOffDetachesIt) {
    // A model id of 0 is allowed for part 20, while for part 13 it ends the program.
    w.put_u16(d + 0xA0, 0);
    w.put_u32(node(20) + 0x14, render_node_of(node(20)));
    w.put_u32(render_node_of(node(20)) + 0x30, 0x1234);
    w.call(__real__Z13func_800166B4PhP13guest_context, {d, slot});
    EXPECT_EQ(w.u8_at(node(20) + 0x18), 0x80);
    EXPECT_EQ(w.u32_at(node(20)), 0u);
    EXPECT_EQ(w.u32_at(node(5) + 4), 0u);
    EXPECT_EQ(w.u32_at(render_node_of(node(20)) + 0x30), 0u);
    EXPECT_EQ(draw_value(20), 3.0f); // its render node stays and still gets its value
}

using SkeletonDeathTest = Skeleton;

// The call ends the process, so EXPECT_EXIT runs it in a child and matches the pattern against its
// error output.
TEST_F(SkeletonDeathTest, MissingPartEndsWithAClearMessage) {
    w.put_u16(d + 8 * 13, 0);
    EXPECT_EXIT(w.call(__real__Z13func_800166B4PhP13guest_context, {d, slot}), testing::ExitedWithCode(1),
                "\\[vosk\\]\\[figure\\] the figure of slot 1 has no model for part 13");
}

} // namespace
