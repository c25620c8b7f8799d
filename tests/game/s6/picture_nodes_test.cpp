/*
 * Checks how the four picture nodes are created, reset and programmed for a scene entry. A test
 * writes an entry with four picture words and delays, selects it through scene_entry_index and
 * calls func_8011DBE8 with a selection, a position along the entry's course; the entry's number
 * also chooses the program. Defaults are set first and the program then changes some fields, so
 * expected values mix the two. The last test reaches the same code through the step machine.
 */
#include "step_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/s6/step_machine.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace step_test {
namespace {

namespace st = game::s6_steps;
namespace pn = game::s6_picture_node;
namespace so = game::scene_object;

// Base of the picture definitions, spaced 0x10 apart for the four nodes.
constexpr u32 picture_defs = 0x80480000;

// A host-side copy of the six halfwords that programming may write, so that one comparison covers
// the whole node and an unexpected change in any of them fails.
struct Node {
    s16 offset_a, offset_b, scale, level;
    u16 state;
    s16 frame_value;
    bool operator==(const Node&) const = default;
};

// GoogleTest finds this by argument lookup and uses it when a comparison fails. The stream is set
// back to decimal after the state, or the frame would print in hex.
void PrintTo(const Node& n, std::ostream* out) {
    *out << "{a " << n.offset_a << ", b " << n.offset_b << ", scale " << n.scale << ", level " << n.level
         << ", state 0x" << std::hex << n.state << std::dec << ", frame " << n.frame_value << "}";
}

class S6Pictures : public testing::Test {
protected:
    StepWorld w;
    // Scene entry `program` with four pictures, programmed at selection s.
    void program(s32 program, s32 s, std::array<u16, 4> delays = {}) {
        // The entry and its index must be in memory before the call, which receives just the
        // selection. Nothing is reset between calls, so a test that programs twice works on the
        // nodes as the first call left them.
        w.scene_entry(static_cast<u32>(program),
                      {.pictures = {picture_defs, picture_defs + 0x10, picture_defs + 0x20, picture_defs + 0x30},
                       .delays = delays});
        w.put_u32(st::scene_entry_index, static_cast<u32>(program));
        w.call(func_8011DBE8, {static_cast<u32>(s)});
    }
    Node node(u32 i) const {
        const u32 n = w.picture(i);
        return {w.s16_at(n + pn::offset_a), w.s16_at(n + pn::offset_b), w.s16_at(n + pn::scale),
                w.s16_at(n + pn::level),    w.u16_at(n + pn::state),    w.s16_at(n + pn::frame_value)};
    }
    std::array<s16, 4> levels() const { return {node(0).level, node(1).level, node(2).level, node(3).level}; }
    std::array<s16, 4> scales() const { return {node(0).scale, node(1).scale, node(2).scale, node(3).scale}; }
};

TEST_F(S6Pictures, InitHangsSevenNodesUnderTheRoot) {
    // The fixture's init made them; make them again over dirty memory.
    w.fill_bytes(st::scene_nodes, 0x5A, st::picture_nodes + 4 * 236 - st::scene_nodes);
    // Nonzero values here make the three zero checks at the end meaningful.
    w.put_u32(st::entry_image, 1);
    w.put_u32(st::programmed_entry, 2);
    w.put_u32(st::scene_entry_index, 3);
    EXPECT_EQ(w.call(func_8011F4C0, {game::main_loop::second_chain, 0}), 0x80129FF8u);
    // The first three nodes are 0xE0 bytes apart, the four picture nodes 0xEC, which is 236. They
    // are linked as siblings in address order, the last with no successor.
    const u32 chain[] = {0x80129FF8, 0x8012A0D8, 0x8012A1B8, 0x8012A2B8, 0x8012A3A4, 0x8012A490, 0x8012A57C};
    const u8 kinds[] = {0, 3, 5, 0, 0, 0, 0};
    const float depths[] = {32767.0f, 32767.0f, -32767.0f, 8192.0f, 8192.0f, 8192.0f, 8192.0f};
    for (u32 k = 0; k < 7; k++) {
        SCOPED_TRACE(k);
        const u32 n = chain[k];
        EXPECT_EQ(w.u32_at(n + so::parent), game::main_loop::second_chain);
        EXPECT_EQ(w.u32_at(n + so::next_sibling), k + 1 < 7 ? chain[k + 1] : 0u);
        EXPECT_EQ(w.u32_at(n + so::vertices), k < 3 ? 0x80100118u : 0x80125FE0u);
        EXPECT_EQ(w.u32_at(n + so::display_list), k < 3 ? 0x80100158u : 0x80125FF0u);
        EXPECT_EQ(w.u8_at(n + so::draw_class), kinds[k]);
        const u32 record = w.u32_at(n + so::first_node);
        ASSERT_NE(record, 0u);
        EXPECT_EQ(w.u32_at(record + game::draw_node::object), n);
        EXPECT_EQ(w.f32_at(record + game::draw_node::depth_bias), depths[k]);
    }
    // The pictures' matrices are the console library's rotation by 0, 0, 0 at
    // scale 1 (the fixture has no trigonometry constants, so its diagonal
    // differs from the node start-up's identity).
    const u32 reference = data_at + 0x800;
    // 0x3F800000 is the bit pattern of 1.0f, the scale argument.
    w.call(func_80030EC0, {reference, 0, 0, 0, 0x3F800000u, 0, 0, 0});
    const auto rotation = w.bytes_at(reference, 64);
    for (u32 i = 0; i < 4; i++) {
        // Init sets scale, level, state and frame but leaves both offsets alone, so these still
        // hold the filler 0x5A5A.
        EXPECT_EQ(node(i), (Node{0x5A5A, 0x5A5A, 256, 0, 0, 0})) << i;
        EXPECT_EQ(w.bytes_at(w.picture(i) + so::local_matrix, 64), rotation) << i;
    }
    EXPECT_NE(w.bytes_at(st::scene_nodes + so::local_matrix, 64), rotation) << "scene nodes keep their start-up matrix";
    EXPECT_EQ(w.u32_at(st::entry_image), 0u);
    EXPECT_EQ(w.u32_at(st::programmed_entry), 0u);
    EXPECT_EQ(w.u32_at(st::scene_entry_index), 0u);
}

// Entry 5's program changes nothing, so the defaults show: offset_b is minus the selection, level
// equals it and scale is 256. A delay of 0 gives state 1, any other tested, 0xFFFF included, gives
// state 2.
TEST_F(S6Pictures, TheDefaultsFollowTheSelectionAndTheDelays) {
    program(5, 40, {0, 3, 0, 0xFFFF});
    EXPECT_EQ(node(0), (Node{0, -40, 256, 40, 1, 0}));
    EXPECT_EQ(node(1), (Node{0, -40, 256, 40, 2, 0}));
    EXPECT_EQ(node(3), (Node{0, -40, 256, 40, 2, 0}));
    EXPECT_EQ(w.u32_at(w.picture(2) + pn::picture), picture_defs + 0x20);
}

// With no picture the node drops its state, 0x13 to 0, and keeps its old picture word, offsets,
// scale, level and frame.
TEST_F(S6Pictures, APictureWordOf0ClearsOnlyTheStateBits) {
    const u32 n = w.picture(2);
    w.put_u32(n + pn::picture, 0x1234);
    // Fills offset_a, offset_b, scale, level, state and frame_value, which lie next to each other
    // in this order.
    w.put_halves(n + pn::offset_a, {7, 8, 99, 77, 0x13, 5});
    w.scene_entry(3, {.pictures = {picture_defs, picture_defs, 0, picture_defs}});
    w.put_u32(st::scene_entry_index, 3);
    w.call(func_8011DBE8, {10});
    EXPECT_EQ(node(2), (Node{7, 8, 99, 77, 0, 5}));
    EXPECT_EQ(w.u32_at(n + pn::picture), 0x1234u);
    EXPECT_EQ(node(1).level, 255) << "the others run their program";
}

// Node 0 falls by 8 a unit from 256 while the others rise by 8: at 16 both stand at 128. The
// rising level is capped at 255, but the falling one starts at a full 256.
TEST_F(S6Pictures, Program2CrossFadesOver32Units) {
    program(2, 0);
    EXPECT_EQ(levels(), (std::array<s16, 4>{256, 0, 0, 0}));
    program(2, 16);
    EXPECT_EQ(levels(), (std::array<s16, 4>{128, 128, 128, 128}));
    program(2, 32);
    EXPECT_EQ(levels(), (std::array<s16, 4>{0, 255, 255, 255}));
    EXPECT_EQ(node(0).offset_b, 0);
}

TEST_F(S6Pictures, Program1ShowsEachNodeInItsWindow) {
    program(1, 59);
    EXPECT_EQ(levels(), (std::array<s16, 4>{255, 0, 0, 0}));
    EXPECT_EQ(w.s32_at(st::skip_flag), 0);
    for (u32 i = 1; i < 4; i++) {
        // Node i is centred on 60 + 96 * i, so node 1 on 156. It rises by 8 a unit from 156 - 64 =
        // 92, reaches 255 at 124, holds through 187, is at 248 at 188 and gone by 220.
        const s32 at = 60 + 96 * static_cast<s32>(i);
        program(1, at - 64);
        EXPECT_EQ(levels()[i], 0) << i;
        program(1, at - 48);
        EXPECT_EQ(levels()[i], 128) << i;
        program(1, at - 32);
        EXPECT_EQ(levels()[i], 255) << i;
        program(1, at + 31);
        EXPECT_EQ(levels()[i], 255) << i;
        program(1, at + 32);
        EXPECT_EQ(levels()[i], 248) << i;
        program(1, at + 64);
        EXPECT_EQ(levels()[i], 0) << i;
    }
    // The flag was 0 at selection 59 and is 1 once the last node has faded, at 348 + 64 = 412.
    EXPECT_EQ(w.s32_at(st::skip_flag), 1);
    EXPECT_EQ(node(2).offset_b, 0);
}

// Early on one node is visible at a time, node 0 at 736 and later node 1 at 608. At selection 100
// the scales are 256 times the node's index, which leaves node 0 at 0.
TEST_F(S6Pictures, Program30ScalesTheNodesInTurn) {
    program(30, 20);
    EXPECT_EQ(scales(), (std::array<s16, 4>{0, 608, 0, 0}));
    program(30, 0);
    EXPECT_EQ(scales(), (std::array<s16, 4>{736, 0, 0, 0}));
    program(30, 100);
    EXPECT_EQ(scales(), (std::array<s16, 4>{0, 256, 512, 768}));
}

// The nodes move at different rates: by selection 120 node 1 has slid sideways to 82 and begun to
// fade, while node 2 has not moved.
TEST_F(S6Pictures, Program4SlidesAndMarksTheEnd) {
    program(4, 120);
    EXPECT_EQ(node(0), (Node{0, -20, 256, 255, 1, 0}));
    EXPECT_EQ(node(1), (Node{82, -20, 256, 175, 1, 0}));
    EXPECT_EQ(node(2), (Node{0, 0, 256, 255, 1, 0}));
    EXPECT_EQ(node(3), (Node{0, -20, 256, 255, 1, 0}));
    program(4, 800);
    EXPECT_EQ(node(1).level, 0);
    // At the far end node 2 also gains state bit 0x10 and keeps bit 1.
    EXPECT_EQ(node(2), (Node{0, -300, 256, 255, 1 | 0x10, 0}));
    EXPECT_EQ(node(3).offset_b, -133);
}

// The source of the frame value differs by program. Program 7 copies `frames`, 11 gives 57 - 11 =
// 46, and 22 and 20 use the selection; 20 also adds 10 a unit to the scale, 256 + 90.
TEST_F(S6Pictures, FrameValuePrograms) {
    w.put_u32(st::frames, 57);
    program(7, 9);
    EXPECT_EQ(node(3).frame_value, 57);
    program(11, 9);
    EXPECT_EQ(node(0).frame_value, 46);
    program(22, 9);
    EXPECT_EQ(node(1).frame_value, 9);
    program(20, 9);
    EXPECT_EQ(node(2), (Node{0, -9, 256 + 90, 9, 1, 9}));
}

TEST_F(S6Pictures, Program9AnimatesFromTheFrameTable) {
    // The bytes are signed: -2 and -1 must come out as negative frame values, not as 254 and 255.
    const std::int8_t table[14] = {3, -2, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, -1};
    for (u32 k = 0; k < 14; k++) {
        w.put_u8(st::frame_table + k, static_cast<u8>(table[k]));
    }
    for (u32 i = 0; i < 4; i++) {
        // The first halfword of a definition is its image key, here 400, 410, 420 and 430.
        w.put_u16(picture_defs + 0x10 * i, static_cast<u16>(400 + 10 * i));
    }
    struct Case {
        s32 counter;
        u32 k;
    };
    // The table moves on every four counts and repeats after 14 entries: 52 / 4 = 13 is the last,
    // 56 wraps to 0, and 176 / 4 = 44 leaves 2.
    for (const Case& c : {Case{0, 0}, Case{7, 1}, Case{52, 13}, Case{56, 0}, Case{4 * 14 * 3 + 8, 2}}) {
        SCOPED_TRACE(c.counter);
        calls().clear();
        w.put_u32(game::main_loop::frame_counter, static_cast<u32>(c.counter));
        program(9, 50);
        EXPECT_EQ(node(2), (Node{0, 0, 256, 255, 1, table[c.k]}));
        std::vector<std::vector<u32>> images;
        for (u32 i = 0; i < 4; i++) {
            // Images are requested for the table entry after the one shown. At counter 7 the frame
            // is table[1] = -2 and the keys use table[2] = 5, so 405, 415, 425, 435; after entry
            // 13 the next is entry 0.
            images.push_back({static_cast<u32>(400 + 10 * static_cast<s32>(i) + table[(c.k + 1) % 14]), 0});
        }
        EXPECT_EQ(args_of("image"), images);
    }
}

TEST(S6PictureBadPrograms, ProgramsOutside1To30KeepTheDefaults) {
    // 0 and 31 up have no program; 5, 10, 14 ... are programs that change nothing.
    std::optional<StepWorld> fresh;
    for (s32 p : {0, 31, 32, 40, 5, 10, 14, 16, 18, 19, 21, 23, 24, 26}) {
        SCOPED_TRACE(p);
        // Each number starts in a new world, so a change made under one program cannot hide in the
        // next.
        StepWorld& w = fresh.emplace();
        w.put_u32(st::frames, 57);
        w.scene_entry(static_cast<u32>(p), {.pictures = {picture_defs, picture_defs, picture_defs, picture_defs}});
        w.put_u32(st::scene_entry_index, static_cast<u32>(p));
        for (u32 i = 0; i < 4; i++) {
            // The defaults do not include the frame value, so this 3 has to survive the call.
            w.put_u16(w.picture(i) + pn::frame_value, 3);
        }
        w.call(func_8011DBE8, {70});
        for (u32 i = 0; i < 4; i++) {
            const u32 n = w.picture(i);
            EXPECT_EQ(w.s16_at(n + pn::offset_a), 0);
            EXPECT_EQ(w.s16_at(n + pn::offset_b), -70);
            EXPECT_EQ(w.s16_at(n + pn::scale), 256);
            EXPECT_EQ(w.s16_at(n + pn::level), 70);
            EXPECT_EQ(w.u16_at(n + pn::state), 1);
            EXPECT_EQ(w.s16_at(n + pn::frame_value), 3);
        }
        EXPECT_EQ(w.s32_at(st::skip_flag), 0);
        EXPECT_TRUE(calls_named("image").empty());
    }
}

TEST(S6PictureEntry, StepEntryResetsTheNodesBeforeTheFirstProgramming) {
    StepWorld w;
    for (u32 i = 0; i < 4; i++) {
        // Spoils scale, level, state and frame of every picture node.
        w.put_halves(w.picture(i) + pn::scale, {99, 77, 0x13, 5});
    }
    // Entries 1 to 3 have no picture, so programming leaves their scale, level and frame as found.
    // The clean values expected for them below can therefore come just from the reset at step
    // entry.
    w.scene_entry(2, {.pictures = {picture_defs, 0, 0, 0}});
    w.step(0, {.kind = 130, .duration = 100, .entry = 2});
    w.call(func_8011E6A4, {0});
    EXPECT_EQ(w.s16_at(w.picture(0) + pn::level), 256) << "program 2 at selection 0";
    EXPECT_EQ(w.u16_at(w.picture(0) + pn::state), 1);
    for (u32 i = 1; i < 4; i++) {
        EXPECT_EQ(w.s16_at(w.picture(i) + pn::scale), 256);
        EXPECT_EQ(w.s16_at(w.picture(i) + pn::level), 0);
        EXPECT_EQ(w.u16_at(w.picture(i) + pn::state), 0);
        EXPECT_EQ(w.s16_at(w.picture(i) + pn::frame_value), 0);
    }
}

} // namespace
} // namespace step_test
