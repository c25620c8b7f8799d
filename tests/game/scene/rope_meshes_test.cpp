/*
 * Checks how rope meshes are built in guest memory: the command list of one segment, the vertex
 * heights and depths of a side, the call trace on stderr, and the creation of a complete side. The
 * fixture loads the overlays and fills the offset and height tables that the position code reads,
 * so a test only adds the state it is about. The trace counter outlives a single call, which is
 * why the fixture resets it both before and after each test.
 */
#include "guest_machine.hpp"
#include "scoped_env.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/scene/scene.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace rope_meshes_cases {
namespace {

using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;
using s16 = std::int16_t;
namespace ropes = game::ropes;

constexpr u32 buffer_at = 0x80500000;
constexpr u32 list_at = 0x80501000;

u32 side_node(u32 r) {
    return ropes::rope_side_objects + 220 * r;
}
// A side has seven cross-sections k along its length, each with three strands j of four vertices v
// at 16 bytes apiece. One section is therefore 192 bytes, and vertex(3, 2, 0) lies 16 * 44 = 704
// bytes into the buffer.
u32 vertex(u32 k, u32 j, u32 v) {
    return buffer_at + 16 * (12 * k + 4 * j + v);
}

class RopeMeshes : public ::testing::Test {
protected:
    RopeMeshes() {
        game::register_game_sections();
        zarn::init_function_map();
        zarn::load_overlays(0x1000, 0x80000400, 0x100000);
        m.put_bytes(ropes::vertex_y_offsets, {1, 0xFE, 3, 0xFC}); // 1, -2, 3, -4
        m.put_bytes(ropes::vertex_z_offsets, {5, 6, 0xF9, 0xF8}); // 5, 6, -7, -8
        m.put_bytes(ropes::strand_rest_heights, {40, 50, 60});
        for (u32 r = 0; r < 4; r++) {
            for (u32 i = 0; i < 6; i++) {
                // A side record is 40 bytes: six segment node pointers, then from 0x18 seven
                // 16-bit depths, one for each cross-section. The made-up addresses encode side and
                // segment, so side 2, segment 3 is 0x80512300 and a mix-up shows in the checks.
                m.put_u32(ropes::rope_side_records + 40 * r + 4 * i, 0x80510000 + 0x1000 * r + 0x100 * i);
            }
        }
        game::ropes::reset_rope_trace();
    }
    ~RopeMeshes() override { game::ropes::reset_rope_trace(); }
    zarn::test::GuestMachine m;
};

TEST_F(RopeMeshes, SegmentListIsThirteenCommands) {
    for (u16 two_cycle : {0, 1}) {
        m.put_u16(ropes::scene_two_cycle_flag, two_cycle);
        // Thirteen commands take 104 bytes, so this marker sits directly behind the list and must
        // survive the call.
        m.put_u32(list_at + 104, 0xABCDEF01);
        m.call(func_8001DFA4, {list_at});
        std::vector<u32> w;
        for (u32 i = 0; i < 26; i++) {
            w.push_back(m.u32_at(list_at + 4 * i));
        }
        const std::vector<u32> head{0xD9FFF9FF, 0x00000000, 0xE200001C, 0x0F0A4000};
        EXPECT_EQ(std::vector<u32>(w.begin(), w.begin() + 4), head);
        // The flag changes only the combine words and the cycle-type word; the commands before and
        // after are the same in both modes.
        const std::vector<u32> modes = two_cycle ? std::vector<u32>{0xFC45FEA3, 0xF00FF83F, 0xE3000A01, 0x00100000}
                                                 : std::vector<u32>{0xFC45FE8B, 0xFFFFF9FC, 0xE3000A01, 0x00000000};
        EXPECT_EQ(std::vector<u32>(w.begin() + 4, w.begin() + 8), modes);
        // Indices are doubled, so this pair of triangles uses vertices 2, 3, 14 and 3, 14, 15.
        // Adding 12 to an index reaches the same vertex in the next cross-section, which is how a
        // segment joins two sections.
        EXPECT_EQ(w[8], 0x0604061Cu);
        EXPECT_EQ(w[9], 0x00061C1Eu);
        EXPECT_EQ(w[18], 0x06101228u);
        EXPECT_EQ(w[19], 0x0012282Au);
        for (u32 c = 4; c < 10; c++) {
            EXPECT_EQ(w[2 * c] >> 24, 0x06u);
        }
        const std::vector<u32> tail{0xE7000000, 0x00000000, 0xD9FFFFFF, 0x00000400, 0xDF000000, 0x00000000};
        EXPECT_EQ(std::vector<u32>(w.begin() + 20, w.end()), tail);
        EXPECT_EQ(m.u32_at(list_at + 104), 0xABCDEF01u);
    }
}

TEST_F(RopeMeshes, StrandAtRestKeepsBaseHeightsAndOffsets) {
    m.call(func_8001DD50, {buffer_at, 2});
    for (u32 k = 0; k < 7; k++) {
        for (u32 j = 0; j < 3; j++) {
            for (u32 v = 0; v < 4; v++) {
                const s16 y_off[4] = {1, -2, 3, -4};
                const s16 z_off[4] = {5, 6, -7, -8};
                // The height is the strand's rest height plus the signed offset of the vertex:
                // strand 2, vertex 3 gives 60 - 4 = 56.
                EXPECT_EQ(static_cast<s16>(m.u16_at(vertex(k, j, v) + 2)), 40 + 10 * static_cast<s16>(j) + y_off[v]);
                EXPECT_EQ(static_cast<s16>(m.u16_at(vertex(k, j, v) + 4)), z_off[v]);
            }
        }
        EXPECT_EQ(m.u16_at(ropes::rope_side_records + 80 + 0x18 + 2 * k), 0);
    }
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(m.f32_at(0x80512000 + 0x100 * i + 0x14), 0.0f);
    }
}

TEST_F(RopeMeshes, PulledStrandFollowsTheRatioAndBoundsTheSegments) {
    const u32 strand2 = ropes::rope_strands + 120 * 1 + 80;
    m.put_f32(strand2 + 0x04, 0.0f);   // pulled at the middle
    m.put_f32(strand2 + 0x08, -28.0f); // down
    m.put_f32(strand2 + 0x0C, 56.0f);  // outwards
    m.call(func_8001DD50, {buffer_at, 1});
    // Point 3 sits at x = -2: ratio (x + 224) / (P + 224) = 222 / 224.
    const float ratio = 222.0f / 224.0f;
    // Strand 2 rests at 60 and vertex 0 adds 1, so the sum is about -27.75 + 61 = 33.25, stored as
    // 33 because the cast drops the fraction.
    EXPECT_EQ(static_cast<s16>(m.u16_at(vertex(3, 2, 0) + 2)), static_cast<s16>(-28.0f * ratio + 60.0f + 1.0f));
    const s16 depth = static_cast<s16>(56.0f * ratio);
    EXPECT_EQ(static_cast<s16>(m.u16_at(ropes::rope_side_records + 40 + 0x18 + 6)), depth);
    // Point 4 (x = 72) is past the pull: ratio (224 - x) / (224 - P).
    const s16 depth4 = static_cast<s16>(56.0f * ((224.0f - 72.0f) / 224.0f));
    // The product is close to 38, where truncation could give 37 or 38, so the expected value
    // repeats the float expression instead of naming an integer.
    EXPECT_EQ(static_cast<s16>(m.u16_at(ropes::rope_side_records + 40 + 0x18 + 8)), depth4);
    // A segment's node takes the larger depth of its two end sections. Points 2, 3 and 4 are about
    // 37, 55 and 38 deep, so segments 2 and 3, which share point 3, both get 55.
    EXPECT_EQ(m.f32_at(0x80511000 + 0x100 * 3 + 0x14), static_cast<float>(depth));
    EXPECT_EQ(m.f32_at(0x80511000 + 0x100 * 2 + 0x14), static_cast<float>(depth));
}

TEST_F(RopeMeshes, TraceCoversTheFirst120CallsThenTheStartOfEachBlockOf4096) {
    zarn::test::ScopedEnv trace("QZV_TRACE", "");
    testing::internal::CaptureStderr();
    // 8200 calls run past the second multiple of 4096, so the trace has to resume twice. Expected
    // are 120 + 24 + 9 = 153 lines; the last block is cut short by the end of the loop.
    for (u32 n = 1; n <= 8200; n++) {
        m.call(func_8001DD50, {buffer_at, 3});
    }
    const std::string out = testing::internal::GetCapturedStderr();
    std::vector<u32> counts;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // The return address differs by caller, so the comparison stops just before its digits.
        const std::string prefix = "[vosk][rope] dest=0x80500000 idx=3 ra=0x";
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        counts.push_back(static_cast<u32>(std::stoul(line.substr(line.find("n=") + 2))));
    }
    std::vector<u32> want;
    for (u32 n = 1; n <= 120; n++) {
        want.push_back(n);
    }
    for (u32 n = 4096; n < 4120; n++) {
        want.push_back(n);
    }
    for (u32 n = 8192; n <= 8200; n++) {
        want.push_back(n);
    }
    EXPECT_EQ(counts, want);
}

TEST_F(RopeMeshes, NoTraceWithoutTheSwitch) {
    zarn::test::ScopedEnv trace("QZV_TRACE", nullptr);
    testing::internal::CaptureStderr();
    // After the fixture's reset this is call number 1, which the trace would cover if it were on.
    m.call(func_8001DD50, {buffer_at, 0});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The whole mesh through the vertex loop and its blocks past the main segment.
TEST_F(RopeMeshes, CreationLaysOutTextureAndColourOfEveryVertex) {
    m.put_u8(game::overlay_b_setup_words::option_copy, 2);
    m.put_u8(ropes::rope_style_codes + 2, 1); // style 1: offset 4, three strands of four
    // Each table entry is its base plus its own index, so a stored colour tells which entry was
    // read: 0x16 in red means entry 6, that is offset 4 plus vertex 2.
    for (u32 i = 0; i < 16; i++) {
        m.put_u8(ropes::rope_reds + i, static_cast<u8>(0x10 + i));
        m.put_u8(ropes::rope_greens + i, static_cast<u8>(0x40 + i));
        m.put_u8(ropes::rope_blues + i, static_cast<u8>(0x80 + i));
    }
    m.put_bytes(ropes::vertex_t_values, {2, 0xFF, 5, 7});
    m.put_u32(game::graphics::draw_node_pool, 0x80600000);
    // Registers 29 and 22 are the stack pointer and a callee-saved register in the MIPS
    // convention, so a caller relies on finding both unchanged.
    const u32 sp_before = m.reg(29);
    const u32 s6_before = 0x12345678;
    m.set_reg(22, s6_before);
    m.call(func_8001E178, {1});
    EXPECT_EQ(m.reg(29), sp_before);
    EXPECT_EQ(m.reg(22), s6_before); // the loop's registers come back
    const u32 buffer = m.u32_at(side_node(1) + 0x0C);
    ASSERT_NE(buffer, 0u);
    ASSERT_NE(m.u32_at(side_node(1) + 0x10), 0u);
    EXPECT_EQ(m.u32_at(m.u32_at(side_node(1) + 0x10)), 0xD9FFF9FFu);
    for (u32 k = 0; k < 7; k++) {
        for (u32 j = 0; j < 3; j++) {
            for (u32 v = 0; v < 4; v++) {
                const u32 at = buffer + 16 * (12 * k + 4 * j + v);
                const int x = 74 * static_cast<int>(k) - 224;
                EXPECT_EQ(static_cast<s16>(m.u16_at(at)), x);
                const int s = static_cast<s16>(m.u16_at(at + 8));
                // Solves the formula for r % 8, since the true random number is unknown here: at x
                // = -224 a remainder of 5 is stored as (5 - 224) * 32 + 7168 = 160, and 160 / 32 -
                // 224 + 224 is 5 again. The division is exact only because s is a multiple of 32,
                // which the next check confirms.
                const int random = s / 32 - 224 - x; // (r % 8 + x) * 32 + 7168
                EXPECT_EQ(s % 32, 0);
                EXPECT_GE(random, 0);
                EXPECT_LT(random, 8);
                const s16 t_values[4] = {2, -1, 5, 7};
                EXPECT_EQ(static_cast<s16>(m.u16_at(at + 10)), t_values[v] * 32);
                EXPECT_EQ(m.u8_at(at + 12), 0x10 + 4 + v);
                EXPECT_EQ(m.u8_at(at + 13), 0x40 + 4 + v);
                EXPECT_EQ(m.u8_at(at + 14), 0x80 + 4 + v);
                EXPECT_EQ(m.u8_at(at + 15), 255);
            }
        }
    }
    for (u32 i = 0; i < 6; i++) {
        const u32 n = m.u32_at(ropes::rope_side_records + 40 + 4 * i);
        ASSERT_NE(n, 0u);
        // Segment i starts at section i and spans 24 vertices, two sections of 12, so neighbouring
        // segments share the section between them.
        EXPECT_EQ(m.u32_at(n + 0x30), buffer + 192 * i);
        EXPECT_EQ(m.u16_at(n + 0x2C), 24);
        // The node sits midway between its end sections: for segment 0 that is (-224 - 150) / 2 =
        // -187.
        EXPECT_EQ(m.f32_at(n + 0x0C), static_cast<float>(-187 + 74 * static_cast<int>(i)));
        EXPECT_EQ(m.f32_at(n + 0x10), 200.0f);
    }
}

} // namespace
} // namespace rope_meshes_cases
