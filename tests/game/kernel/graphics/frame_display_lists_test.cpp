// The frame's draw list and the display lists and tasks built from it, run
// through the graphics thread as the game runs them.
#include "graphics_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/os_task.hpp"
#include "game/kernel/scene_object.hpp"
#include "vetrin/os_task.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace graphics_test {
namespace {

namespace gfx = game::graphics;
namespace node = game::draw_node;
namespace obj = game::scene_object;
namespace task = game::os_task;

// The tests read tasks as plain words, at offset / 4, which works only while these offsets agree
// with the library's structure.
static_assert(offsetof(OSTask, ucode) == task::ucode && offsetof(OSTask, data_ptr) == task::data_ptr &&
              offsetof(OSTask, yield_data_size) == task::yield_data_size);

using Words = std::vector<u32>;

void append(Words& to, const Words& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Opens every task, including those that do not clear. The mask takes the top three bits off the
// static block's address, so 0x80123450 would become 0x00123450.
Words task_start(const GraphicsWorld& m, u16 norm) {
    return {0xDB060000, 0,    0xDB060004, m.u32_at(gfx::static_block) & 0x1FFFFFFFu,
            0xDB0E0000, norm, 0xDE000000, 0x01000010};
}

// The clear to one colour: colour image, fill cycle, one fill colour, 60 bands of four rows.
Words single_colour_clear(u32 frame_buffer) {
    Words w = {0xFF1001DF, frame_buffer ^ 0x80000000u, 0xE3000A01, 0x00300000, 0xE200001C, 0, 0xF7000000, 0x00010001};
    for (u32 i = 0; i < 60; i++) {
        // Band i covers rows 4i to 4i + 3, and both row numbers are shifted left by two. Band 0
        // gives 0xF677C00C and 0; band 59 covers rows 236 to 239 and gives 0xF677C3BC and 0x3B0.
        append(w, {0xF677C000u | ((4 * i + 3) << 2), (4 * i) << 2});
    }
    append(w, {0xE7000000, 0});
    return w;
}

// Sent once in each task, ahead of the first node and after the clear if there is one.
const Words render_state_full = {0xD7000002, 0xFFFFFFFF, 0xD9C0F9FA, 0,          0xD9FFFFFF,
                                 0x00200404, 0xE3000A01, 0,          0xE3001001, 0x00008000};

// A node drawn with its colour slot from the given set, no vertex load.
Words node_commands(const GraphicsWorld& m, u32 scene_object, u32 parity, u32 set) {
    // Parity picks one of the node's two 64-byte matrices and set picks a group of colours 16
    // bytes on; the two vary independently. The slot becomes a byte offset that wraps after
    // sixteen slots: slot 2 gives 8, slot 17 gives 4.
    const u32 n = m.node_of(scene_object);
    const u32 k = (m.u8_at(scene_object + obj::colour_slot) * 4u) & 0x3Cu;
    return {0xDC38000E, n + node::matrices + 64 * parity - 0x80000000u,
            0xDB0C0000, 0x00010000,
            0xFA000000, m.u32_at(gfx::primitive_colours + 16 * set + k),
            0xFB000000, m.u32_at(gfx::environment_colours + 16 * set + k),
            0xDE000000, m.u32_at(n + node::display_list) - 0x80000000u};
}

const Words task_end = {0xE9000000, 0, 0xDF000000, 0};

// The thread's function is not expected to return: the run ends with ThreadStopped, and a normal
// return fails the test. Requests have to be queued before this is called.
void run_thread(GraphicsWorld& m) {
    const u32 sp = m.reg(guest::sp);
    EXPECT_THROW(m.call(func_800033D4, {0}), ThreadStopped);
    EXPECT_EQ(m.reg(guest::sp), sp);
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.start_up();
        m.place_frame_data();
    }
    GraphicsWorld m;
};

TEST_F(FrameTest, OneTypeMakesOneTaskThatClearsAndShows) {
    const u32 first = m.add_object(0, 0, 0, 0, 0, lists_at);
    const u32 second = m.add_object(3, 0, 0, 0, 0, lists_at + 0x100);
    m.requests = {m.frame_request(0x1234)};
    run_thread(m);

    ASSERT_EQ(m.submissions.size(), 1u);
    const Submission& s = m.submissions[0];
    // A lone task is also the frame's last. In a frame of two tasks the first has only 3, and the
    // last has the bits of 0x60 as well.
    EXPECT_EQ(s.flags, 0x63u);
    EXPECT_EQ(s.frame_buffer, gfx::frame_buffer_a);
    Words expected = task_start(m, 0x1234);
    append(expected, single_colour_clear(gfx::frame_buffer_a));
    // Pins the helpers themselves to fixed words. The task start fills words 0 to 7 and the
    // clear's own set-up 8 to 15, so the first band begins at 16.
    EXPECT_EQ(expected[8], 0xFF1001DFu);
    EXPECT_EQ(expected[16], 0xF677C00Cu);
    append(expected, render_state_full);
    append(expected, node_commands(m, first, 0, 0));
    append(expected, node_commands(m, second, 0, 0));
    append(expected, task_end);
    EXPECT_EQ(s.words, expected);

    const u32 buffer = m.u32_at(gfx::display_list_buffers);
    // Word 12 is the address of the commands and word 13 their length in bytes, four for each
    // expected word.
    const std::array<u32, 16> task_words = {
        1,          2,          0x80038840, 0xD0, 0x80039570, 0x1000, 0x80049FA0,
        0x800,      0x80052790, 0x400,      0,    0,          buffer, static_cast<u32>(4 * expected.size()),
        0x80052B90, 0xC00};
    EXPECT_EQ(s.task, task_words);
    EXPECT_EQ(s.request, buffer + 0x28A0);
    EXPECT_EQ(m.u32_at(s.request), 0u);
}

TEST_F(FrameTest, TypesZeroZeroOneMakeTwoTasksWithTheirMicrocodes) {
    // The second argument is the type. The first two objects share type 0 although their classes
    // differ, so they share a task; the third has type 1 and needs one of its own.
    const u32 a = m.add_object(0, 0, 0, 0, 0, lists_at);
    const u32 b = m.add_object(6, 0, 0, 0, 0, lists_at + 0x100);
    const u32 c = m.add_object(4, 1, 0, 0, 0, lists_at + 0x200);
    m.requests = {m.frame_request(7)};
    run_thread(m);

    ASSERT_EQ(m.submissions.size(), 2u);
    const Submission& one = m.submissions[0];
    const Submission& two = m.submissions[1];
    EXPECT_EQ(one.flags, 3u);
    EXPECT_EQ(two.flags, 0x63u);
    EXPECT_EQ(one.task[task::ucode / 4], 0x80039570u);
    EXPECT_EQ(one.task[task::ucode_data / 4], 0x80049FA0u);
    EXPECT_EQ(two.task[task::ucode / 4], 0x8003A910u);
    EXPECT_EQ(two.task[task::ucode_data / 4], 0x8004A3C0u);
    // Consecutive tasks fill alternate buffers and read alternate colour sets.
    EXPECT_EQ(one.task[task::data_ptr / 4], m.u32_at(gfx::display_list_buffers));
    EXPECT_EQ(two.task[task::data_ptr / 4], m.u32_at(gfx::display_list_buffers + 4));

    Words expected_one = task_start(m, 7);
    append(expected_one, single_colour_clear(gfx::frame_buffer_a));
    append(expected_one, render_state_full);
    append(expected_one, node_commands(m, a, 0, 0));
    append(expected_one, node_commands(m, b, 0, 0));
    append(expected_one, task_end);
    EXPECT_EQ(one.words, expected_one);
    // Only the first task clears the screen.
    Words expected_two = task_start(m, 7);
    append(expected_two, render_state_full);
    // Still parity 0, because both tasks belong to the same frame, but colour set 1, because the
    // second task fills the second buffer.
    append(expected_two, node_commands(m, c, 0, 1));
    append(expected_two, task_end);
    EXPECT_EQ(two.words, expected_two);
}

// The test compares x and y with t = z + 150. At z = 50, t is 200, so 200 lies on the limit and is
// drawn while 201 is dropped; y behaves the same for negative values. A t of 0 or less is dropped
// whatever x and y are.
TEST_F(FrameTest, ViewTestDropsNodesBehindOrBesideTheView) {
    struct Case {
        float x, y, z;
        bool drawn;
    };
    const Case cases[] = {
        {0, 0, -150.0f, false},                     // z + 150 = 0
        {0, 0, -400.0f, false},                     // behind
        {0, 0, -149.5f, true},  {200, 0, 50, true}, // |x / t| = 1, the limit
        {201, 0, 50, false},    {0, -200, 50, true}, {0, -201, 50, false},
    };
    std::vector<u32> objects;
    for (const Case& c : cases) {
        objects.push_back(m.add_object(0, 1, c.x, c.y, c.z, lists_at));
        // Covers both 64-byte matrices, so that a write to a dropped node's matrix would show.
        for (u32 k = 0; k < 128; k += 4) {
            m.put_u32(m.node_of(objects.back()) + node::matrices + k, 0xAAAA0000u + k);
        }
    }
    m.call(func_80002A00, {0});
    std::vector<u32> drawn;
    // The count is read as a signed 16-bit number, so a negative one gives an empty list and not
    // thousands of entries.
    for (int i = 0; i < static_cast<std::int16_t>(m.u16_at(gfx::draw_count)); i++) {
        drawn.push_back(m.u32_at(gfx::draw_list + 4 * static_cast<u32>(i)));
    }
    std::vector<u32> expected;
    for (std::size_t i = 0; i < std::size(cases); i++) {
        const u32 n = m.node_of(objects[i]);
        if (cases[i].drawn) {
            expected.push_back(n);
        } else {
            // A dropped node's matrices are left as they were.
            EXPECT_EQ(m.u32_at(n + node::matrices), 0xAAAA0000u) << "case " << i;
        }
        // Dropped entries are marked 0xFF just like drawn ones.
        EXPECT_EQ(m.u8_at(gfx::entry_classes + static_cast<u32>(i)), 0xFF) << "case " << i;
    }
    EXPECT_EQ(drawn, expected);
}

TEST_F(FrameTest, DrawOrderFollowsClassAndTypePassesAndRefreshesMatrices) {
    // Class remap for view-tested nodes: class 2 is drawn with class 4.
    m.put_u8(gfx::class_remap + 2, 4);
    // Objects are added in an order unlike the expected one, so a list that merely kept the order
    // of creation would fail.
    const u32 late = m.add_object(5, 0);
    const u32 remapped = m.add_object(2, 1);
    const u32 tested = m.add_object(0, 1);
    const u32 matrix_only = m.add_object(0x80, 0);
    const u32 plain = m.add_object(0, 0);
    const u32 other = m.add_object(7, 0); // a class no pass draws
    m.call(func_80002A00, {1});

    const std::vector<u32> order = {m.node_of(tested), m.node_of(plain), m.node_of(remapped), m.node_of(late)};
    // Four entries only: the matrix-only object and the one of class 7 must not be in the list.
    // The test stops here on a mismatch, since the loop would read stale entries.
    ASSERT_EQ(m.u16_at(gfx::draw_count), order.size());
    for (std::size_t i = 0; i < order.size(); i++) {
        EXPECT_EQ(m.u32_at(gfx::draw_list + 4 * static_cast<u32>(i)), order[i]);
    }
    // Every drawn node and the matrix-only one get the fixed form of their view matrix
    // in the slot of parity 1.
    for (u32 s : {late, remapped, tested, matrix_only, plain}) {
        // Converts the object's view matrix into scratch with the game's own routine, to compare
        // with the second matrix of the node. The first one must stay zero, because the list was
        // built for parity 1.
        m.call(func_80033560, {s + obj::view_matrix, scratch_at});
        EXPECT_EQ(m.bytes_at(m.node_of(s) + node::matrices + 64, 64), m.bytes_at(scratch_at, 64));
        EXPECT_EQ(m.u32_at(m.node_of(s) + node::matrices), 0u);
    }
    EXPECT_EQ(m.u32_at(m.node_of(other) + node::matrices + 64), 0u);
    // Index 5 is the sixth object added. No pass took it, so its entry keeps its class and is not
    // marked 0xFF.
    EXPECT_EQ(m.u8_at(gfx::entry_classes + 5), 7u);
}

TEST_F(FrameTest, BandedClearSetsAFillColourOnlyWhereTheBandChanges) {
    // Bands from index 2: 0, 0, 5, 5, 9 and 9 for the rest.
    const u32 table[] = {1, 1, 0, 0, 5, 5};
    // Band i takes entry i + 2, as the request starts at index 2. The two leading 1s would show up
    // as fill colours if that start were ignored.
    for (u32 i = 0; i < 120; i++) {
        m.put_u32(gfx::band_colours + 4 * i, i < std::size(table) ? table[i] : 9);
    }
    const u32 r = m.frame_request(0, 1, 2);
    m.put_u32(r, gfx::frame_buffer_b);
    m.put_u16(gfx::buffer_index, 0);
    // Called directly and not through the thread, with 1 to ask for the clear. It returns the
    // address after the last command, which bounds the loop below.
    const u32 end = m.call(func_80002E40, {r, 1});
    Words words;
    for (u32 a = m.u32_at(gfx::display_list_buffers); a < end; a += 4) {
        words.push_back(m.u32_at(a));
    }
    Words expected = task_start(m, 0);
    append(expected, {0xFF1001DF, 0x003C7C00, 0xE3000A01, 0x00300000, 0xE200001C, 0});
    for (u32 i = 0; i < 60; i++) {
        // Bands 0 and 1 have colour 0 and get no fill colour command. Band 2 is the first with 5
        // and band 4 the first with 9; the bands between repeat the colour before them.
        if (i == 2) {
            append(expected, {0xF7000000, 5});
        } else if (i == 4) {
            append(expected, {0xF7000000, 9});
        }
        append(expected, {0xF677C000u | ((4 * i + 3) << 2), (4 * i) << 2});
    }
    append(expected, {0xE7000000, 0});
    append(expected, render_state_full);
    EXPECT_EQ(words, expected);
    // Ten words of render state and two that close the clear follow the last band, so its pair
    // starts 14 words from the end.
    EXPECT_EQ(words[words.size() - 14], 0xF677C3BCu);
    EXPECT_EQ(words[words.size() - 13], 0x000003B0u);
}

TEST_F(FrameTest, RunCommandsLoadVerticesAndSkipColoursOrListsAsAsked) {
    const u32 lit = m.add_object(0, 0, 0, 0, 0, lists_at);
    const u32 grey = m.add_object(0, 0, 0, 0, 0, lists_at + 0x40);
    const u32 bare = m.add_object(0, 0); // no display list
    const u32 other_type = m.add_object(4, 1, 0, 0, 0, lists_at + 0x80);
    m.put_u8(lit + obj::colour_slot, 2);
    m.put_u8(grey + obj::no_colour, 1);
    const u32 n = m.node_of(lit);
    m.put_u32(n + node::vertex_buffer, vertices_at);
    m.put_u16(n + node::vertex_count, 5);
    m.put_u16(n + node::first_vertex, 3);
    // A second node on the lit object's chain; it takes the object's list when drawn.
    const u32 extra = m.call(func_80001874, {lit});
    m.put_u32(extra + node::display_list, lists_at + 0xC0);
    // Selects the second colour set, 16 bytes on; slot 2 adds 8 more, which is where the next two
    // colours are written.
    m.put_u16(gfx::buffer_index, 1);
    m.put_u32(gfx::primitive_colours + 16 + 8, 0x11223344);
    m.put_u32(gfx::environment_colours + 16 + 8, 0x55667788);
    m.call(func_80002A00, {0});

    // The run gets the address of a cursor, not the cursor itself, and moves it past what it
    // writes. Commands therefore start at scratch_at + 0x100, clear of the cursor.
    m.put_u32(scratch_at, scratch_at + 0x100);
    EXPECT_EQ(m.call(func_80002B84, {scratch_at, 0, 0}), 3u); // the view-tested entry ends the run
    Words words;
    for (u32 a = scratch_at + 0x100; a < m.u32_at(scratch_at); a += 4) {
        words.push_back(m.u32_at(a));
    }
    const auto matrix = [&](u32 node_address) {
        return Words{0xDC38000E, node_address + node::matrices - 0x80000000u, 0xDB0C0000, 0x00010000};
    };
    Words expected = matrix(n);
    // The first word holds the count 5 shifted left by 12 and the end slot, 3 + 5 = 8, shifted
    // left by one to 0x10.
    append(expected, {0x01005010, 0x00710000}); // 5 vertices into slots 3..7
    append(expected, matrix(extra));
    // Both matrices of the chain come before any list. The colours and list then appear once for
    // each of the two nodes, both times with the object's list at lists_at and not the one at 0xC0
    // that was given to the extra node.
    append(expected, {0xFA000000, 0x11223344, 0xFB000000, 0x55667788, 0xDE000000, 0x00700000});
    append(expected, {0xFA000000, 0x11223344, 0xFB000000, 0x55667788, 0xDE000000, 0x00700000});
    append(expected, matrix(m.node_of(grey)));
    // Without colours the list follows the matrix directly; the object without a list ends after
    // its matrix.
    append(expected, {0xDE000000, 0x00700040});
    append(expected, matrix(m.node_of(bare)));
    EXPECT_EQ(words, expected);

    // The next run starts at the other type; past the end nothing is written.
    EXPECT_EQ(m.u32_at(gfx::draw_list + 12), m.node_of(other_type));
    const u32 cursor = m.u32_at(scratch_at);
    // The list has four entries, 0 to 3, so a start at 4 comes straight back as the result and the
    // cursor stays put.
    EXPECT_EQ(m.call(func_80002B84, {scratch_at, 0, 4}), 4u);
    EXPECT_EQ(m.u32_at(scratch_at), cursor);
}

} // namespace
} // namespace graphics_test
