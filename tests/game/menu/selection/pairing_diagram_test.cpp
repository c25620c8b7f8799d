// The pairing diagram: the points of one pairing from the layout tables by
// entry counts, and the animated drawer kept inside the buffers it is given
// while its step runs to the end.
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/selection/pairing_diagram.hpp"

#include <gtest/gtest.h>

#include <array>

namespace menu_test {
namespace {

namespace diagram = game::menu_diagram;

constexpr u32 record_at = 0x80C50000u;
constexpr u32 out_at = 0x80C50100u;
constexpr u32 pointers_at = 0x80C50200u;
constexpr u32 lists_at = 0x80C51000u;
constexpr u32 vertices_at = 0x80C58000u;
constexpr u32 list_a_at = 0x80C60000u;
constexpr u32 list_b_at = 0x80C68000u;
constexpr u32 list_bytes = 0x4000;
constexpr u16 untouched = 0xA5A5;

class Diagram : public ::testing::Test {
protected:
    LogicWorld w;

    void counts(s32 n0, s32 n1) {
        w.put_u32(record_at, static_cast<u32>(n0));
        w.put_u32(record_at + 4, static_cast<u32>(n1));
    }
    // Record d of a layout table: float k of it is base + 10 d + k + 0.75 (negative for odd k).
    void layout(u32 table, u32 records, float base) {
        for (u32 d = 0; d < records; d++) {
            for (u32 k = 0; k < 20; k++) {
                const float v = base + static_cast<float>(10 * d + k) + 0.75f;
                w.put_f32(table + diagram::record_size * d + 4 * k, (k & 1u) != 0 ? -v : v);
            }
        }
    }
    static s16 expected(u32 d, u32 offset, float base) {
        const u32 k = offset / 4;
        const float v = base + static_cast<float>(10 * d + k) + 0.75f;
        return static_cast<s16>(static_cast<s32>((k & 1u) != 0 ? -v : v));
    }
    u32 points(s32 i) {
        for (u32 k = 0; k < 6; k++) {
            w.put_u16(out_at + 2 * k, untouched);
        }
        return w.call(func_80160F9C, {record_at, static_cast<u32>(i), out_at});
    }
    s16 out(u32 k) const { return static_cast<s16>(w.u16_at(out_at + 2 * k)); }
};

TEST_F(Diagram, OneGroupOfFourHasThreePairings) {
    layout(0x8016ACB4u, 4, 100.0f);
    counts(4, 0);
    for (s32 i = 0; i < 3; i++) {
        ASSERT_EQ(points(i), 1u) << i;
        for (u32 k = 0; k < 6; k++) {
            EXPECT_EQ(out(k), expected(static_cast<u32>(i), diagram::form_a[k], 100.0f)) << i << " " << k;
        }
        EXPECT_EQ(guest::reg_u32(w.ctx(), guest::a2), out_at + 8) << "a2 moves on";
    }
    EXPECT_EQ(points(3), 0u);
    EXPECT_EQ(w.u16_at(out_at), untouched);
}

TEST_F(Diagram, TwoGroupsOfFiveTakeTheTotalTensSelector) {
    // Total 10: selector entries 0..7; entry 7 picks form B, record 2; entry 3 form A, record 1.
    layout(0x8016ADB8u, 4, 200.0f); // table A of total 10
    layout(0x8016B5ECu, 4, 300.0f); // table B of total 10
    for (u32 e = 0; e < 8; e++) {
        w.put_u8(0x8016AB54u + 2 * e, 0);
        w.put_u8(0x8016AB54u + 2 * e + 1, 0);
    }
    w.put_bytes(0x8016AB54u + 2 * 7, {0, 2});
    w.put_bytes(0x8016AB54u + 2 * 3, {1, 1});
    counts(5, 5);
    ASSERT_EQ(points(7), 1u);
    for (u32 k = 0; k < 6; k++) {
        EXPECT_EQ(out(k), expected(2, diagram::form_b[k], 300.0f)) << k;
    }
    ASSERT_EQ(points(3), 1u);
    for (u32 k = 0; k < 6; k++) {
        EXPECT_EQ(out(k), expected(1, diagram::form_a[k], 200.0f)) << k;
    }
    EXPECT_EQ(points(8), 0u);
    EXPECT_EQ(points(-1), 0u);
}

TEST_F(Diagram, CountsWithoutALayoutGiveNoPoints) {
    const std::array<std::array<s32, 2>, 7> cases{{{4, 4}, {9, 8}, {1, 7}, {2, 0}, {9, 0}, {0, 0}, {-3, 0}}};
    for (const auto& c : cases) {
        counts(c[0], c[1]);
        EXPECT_EQ(points(0), 0u) << c[0] << " " << c[1];
        EXPECT_EQ(w.u16_at(out_at), untouched);
    }
}

class AnimatedDiagram : public Diagram {
protected:
    // A list of n entries whose points lie in the group's layout table.
    void entries(u32 at, u32 n, u8 type_base) {
        for (u32 k = 0; k < n; k++) {
            const u32 e = at + diagram::entry_size * k;
            w.put_f32(e + diagram::entry_x0, -4.0f);
            w.put_f32(e + diagram::entry_y0, -2.5f);
            w.put_f32(e + diagram::entry_x1, 4.0f);
            w.put_f32(e + diagram::entry_y1, 2.5f);
            w.put_bytes(e + diagram::entry_type,
                        {static_cast<u8>(type_base + k), static_cast<u8>(k), 0, static_cast<u8>(k + 1 < n ? 1 : 0)});
        }
    }
    void buffers(u32 vertex_count) {
        vertex_end = vertices_at + 16 * vertex_count;
        for (u32 b = 0; b < 64; b += 2) {
            w.put_u16(vertex_end + b, untouched);
            w.put_u16(list_a_at + list_bytes + b, untouched);
            w.put_u16(list_b_at + list_bytes + b, untouched);
        }
    }
    void frame() {
        w.put_u32(pointers_at, list_a_at);
        w.put_u32(pointers_at + 4, list_b_at);
        w.put_u32(record_at + diagram::vertex_next, vertices_at);
        w.put_u32(record_at + diagram::vertex_end, vertex_end);
        w.call(func_8015FC20, {pointers_at, pointers_at + 4, record_at});
        EXPECT_LE(w.u32_at(pointers_at), list_a_at + list_bytes);
        EXPECT_LE(w.u32_at(pointers_at + 4), list_b_at + list_bytes);
        EXPECT_LE(w.u32_at(record_at + diagram::vertex_next), vertex_end);
        EXPECT_GE(w.u32_at(record_at + diagram::vertex_next), vertices_at);
    }
    void untouched_past_ends() {
        for (u32 b = 0; b < 64; b += 2) {
            EXPECT_EQ(w.u16_at(vertex_end + b), untouched);
            EXPECT_EQ(w.u16_at(list_a_at + list_bytes + b), untouched);
            EXPECT_EQ(w.u16_at(list_b_at + list_bytes + b), untouched);
        }
    }
    u32 vertex_end = 0;
};

TEST_F(AnimatedDiagram, StaysInsideItsBuffersAndTheStepReachesTheEnd) {
    // Each table only as long as the room before the next.
    layout(0x8016AC00u, 2, 40.0f);
    layout(0x8016ACB4u, 3, 30.0f);
    layout(0x8016ADB8u, 5, 10.0f);
    layout(0x8016B4E8u, 8, 20.0f);
    for (u32 e = 0; e < 8; e++) {
        w.put_bytes(0x8016AB44u + 2 * e, {static_cast<u8>(e & 1u), static_cast<u8>(e & 3u)});
    }
    counts(4, 5);
    w.put_u8(record_at + diagram::alpha, 0x80);
    entries(lists_at, 4, 0);
    entries(lists_at + 0x200, 5, 2);
    entries(lists_at + 0x400, 4, 0);
    entries(lists_at + 0x600, 5, 2);
    w.put_u32(record_at + diagram::lists, lists_at);
    w.put_u32(record_at + diagram::lists + 4, lists_at + 0x200);
    w.put_u32(record_at + diagram::originals, lists_at + 0x400);
    w.put_u32(record_at + diagram::originals + 4, lists_at + 0x600);
    w.put_u32(diagram::blink, 0);
    w.put_u32(diagram::laid_total, 0);
    w.put_u32(diagram::start_mode, 0);
    buffers(64);

    // Without the toggle only the quads are drawn: colour, then nine quads of two commands each.
    w.put_u16(diagram::pad, 0);
    frame();
    EXPECT_EQ(w.u32_at(list_a_at), 0xFA000000u);
    EXPECT_EQ(w.u32_at(list_a_at + 4) & 0xFFu, 0x80u);
    EXPECT_EQ(w.u32_at(pointers_at), list_a_at + 8 + 9 * 16);
    EXPECT_EQ(w.u32_at(record_at + diagram::vertex_next), vertices_at + 9 * 4 * 16);
    EXPECT_EQ(w.u32_at(pointers_at + 4), list_b_at);
    // Vertex corners: point of the entry's record plus its offsets, truncated.
    const s16 x0 = static_cast<s16>(w.u16_at(vertices_at));
    EXPECT_EQ(x0, static_cast<s16>(static_cast<s32>(30.75f - 4.0f)));
    EXPECT_EQ(static_cast<s16>(w.u16_at(vertices_at + 2)), static_cast<s16>(static_cast<s32>(-31.75f - 2.5f)));
    EXPECT_EQ(w.u16_at(vertices_at + 4), 0u);

    // Toggle on and start: the step runs through all nine pairings and ends at -1.
    w.put_u16(diagram::pad, 0xA000);
    frame();
    EXPECT_EQ(w.u32_at(diagram::blink) & 1u, 1u);
    EXPECT_EQ(w.u32_at(diagram::start_mode), 1u);
    EXPECT_EQ(w.u32_at(diagram::laid_total), 9u);
    w.put_u16(diagram::pad, 0);
    u32 frames = 1;
    while (static_cast<s32>(w.u32_at(diagram::step)) != -1 && frames < 2000) {
        frame();
        frames++;
    }
    EXPECT_EQ(static_cast<s32>(w.u32_at(diagram::step)), -1);
    EXPECT_EQ(frames, 9u * 64u);
    untouched_past_ends();
    // Finished: later frames draw no marker.
    frame();
    EXPECT_EQ(w.u32_at(pointers_at + 4), list_b_at);
}

TEST_F(AnimatedDiagram, AFullVertexAreaDrawsNoMore) {
    layout(0x8016B2A4u, 8, 5.0f);
    counts(8, 0);
    entries(lists_at, 16, 0);
    // A list without an end is cut at sixteen entries.
    for (u32 k = 0; k < 20; k++) {
        w.put_u8(lists_at + diagram::entry_size * k + diagram::entry_more, 1);
    }
    w.put_u32(record_at + diagram::lists, lists_at);
    w.put_u32(record_at + diagram::lists + 4, 0);
    w.put_u32(record_at + diagram::originals, 0);
    w.put_u32(record_at + diagram::originals + 4, 0);
    w.put_u32(diagram::blink, 1);
    w.put_u32(diagram::laid_total, 0);
    w.put_u32(diagram::start_mode, 2);
    buffers(10); // room for two quads
    for (int f = 0; f < 70; f++) {
        frame();
    }
    EXPECT_EQ(w.u32_at(record_at + diagram::vertex_next), vertices_at + 8 * 16);
    untouched_past_ends();
}

} // namespace
} // namespace menu_test
