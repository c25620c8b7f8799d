// Vertex and command buffers reserved in order, and the vertex filler.
#include "texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/meshes/vertex_command_buffers.hpp"

#include <gtest/gtest.h>

namespace texture_test {
namespace {

namespace pool = game::vertex_command_buffers;

// Address of the small structure that holds the pointers, capacities and used counts; the buffers
// themselves come from the heap.
constexpr u32 buffers_at = pools_at;

// The vertex and command sides follow the same rules, so the tests run once per row. buffer,
// capacity and used are offsets into the structure, and entry is the size of one element in bytes.
struct Half {
    const char* name;
    zarn::GuestFunction* reserve;
    u32 buffer;
    u32 capacity;
    u32 used;
    u32 entry;
};
const Half halves[] = {
    {"vertices", func_80010024, pool::vertices, pool::vertex_capacity, pool::vertices_used, 16},
    {"commands", func_8001008C, pool::commands, pool::command_capacity, pool::commands_used, 8},
};

TEST(VertexCommandBuffers, SizingFreesTheOldBuffersAndStartsEmpty) {
    TextureWorld w;
    // Stale counts are planted so that the zeros checked below must have been written by the
    // sizing call.
    w.put_u16(buffers_at + pool::vertices_used, 7);
    w.put_u16(buffers_at + pool::commands_used, 9);
    // Counts use their low 16 bits, so 0x10020 means 32 commands: 10 x 16 = 160 bytes and 32 x 8 =
    // 256 bytes.
    w.call(func_8000FF48, {buffers_at, 10, 0x10020});
    EXPECT_EQ(w.allocation_sizes(), (std::vector<u32>{160, 256}));
    EXPECT_TRUE(w.frees().empty()); // nothing to free yet
    EXPECT_EQ(w.u32_at(buffers_at + pool::vertices), w.allocated()[0]);
    EXPECT_EQ(w.u32_at(buffers_at + pool::commands), w.allocated()[1]);
    EXPECT_EQ(w.u16_at(buffers_at + pool::vertex_capacity), 10u);
    EXPECT_EQ(w.u16_at(buffers_at + pool::command_capacity), 32u);
    EXPECT_EQ(w.u16_at(buffers_at + pool::vertices_used), 0u);
    EXPECT_EQ(w.u16_at(buffers_at + pool::commands_used), 0u);

    const auto first = w.allocated();
    w.call(func_8000FF48, {buffers_at, 4, 4});
    EXPECT_EQ(w.frees(), first);
    EXPECT_EQ(w.allocation_sizes(), (std::vector<u32>{160, 256, 64, 32}));

    // Releasing frees both current buffers and clears the whole structure, so no stale pointer
    // remains to be freed twice.
    w.call(func_8000FFDC, {buffers_at});
    EXPECT_EQ(w.frees().size(), 4u);
    EXPECT_EQ(w.bytes_at(buffers_at, pool::size), std::vector<u8>(pool::size, 0));
}

TEST(VertexCommandBuffers, AnOverflowingReservationFailsUntilTheCountsAreReset) {
    for (const Half& h : halves) {
        TextureWorld w;
        w.call(func_8000FF48, {buffers_at, 4, 4});
        const u32 base = w.u32_at(buffers_at + h.buffer);
        SCOPED_TRACE(h.name);
        EXPECT_EQ(w.call(h.reserve, {buffers_at, 3}), base);
        EXPECT_EQ(w.call(h.reserve, {buffers_at, 1}), base + 3 * h.entry);
        EXPECT_EQ(w.call(h.reserve, {buffers_at, 1}), 0u);
        // The refused request is still counted: 3 + 1 + 1 = 5, past the capacity of 4. That is why
        // even a request for 0 entries fails next.
        EXPECT_EQ(w.u16_at(buffers_at + h.used), 5u);
        EXPECT_EQ(w.call(h.reserve, {buffers_at, 0}), 0u);
        w.call(func_8000FFD0, {buffers_at});
        EXPECT_EQ(w.u16_at(buffers_at + pool::vertices_used), 0u);
        EXPECT_EQ(w.u16_at(buffers_at + pool::commands_used), 0u);
        // After the reset a request for exactly the full capacity succeeds from the start of the
        // same buffer.
        EXPECT_EQ(w.call(h.reserve, {buffers_at, 4}), base);
        EXPECT_EQ(w.allocation_sizes().size(), 2u);
    }
}

TEST(VertexCommandBuffers, WithoutBuffersTheHeapServes) {
    for (const Half& h : halves) {
        TextureWorld w;
        // A null structure sends the request to the heap, sized as entries times element size: 96
        // bytes for vertices, 48 for commands.
        const u32 got = w.call(h.reserve, {0, 6});
        ASSERT_EQ(w.allocation_sizes(), std::vector<u32>{6 * h.entry}) << h.name;
        EXPECT_EQ(got, w.allocated()[0]);
        // Buffers the heap could not give hold nothing.
        neighbours().fail_allocations_from = 1;
        // The reservation above used allocation 0, so failing from 1 refuses both buffers.
        w.call(func_8000FF48, {buffers_at, 8, 8});
        EXPECT_EQ(w.u32_at(buffers_at + h.buffer), 0u);
        EXPECT_EQ(w.call(h.reserve, {buffers_at, 1}), 0u);
        // The repeat matters: an offset added to a null base would give a small nonzero address
        // here.
        EXPECT_EQ(w.call(h.reserve, {buffers_at, 1}), 0u);
    }
}

TEST(VertexFiller, FillsOneFlatVertex) {
    TextureWorld w;
    const u32 v = 0x80790000;
    w.fill_bytes(v, 0xEE, 20);
    // Coordinates keep their low 16 bits, so 0xFFFF0010 is stored as 0x0010 and -20 as 0xFFEC; the
    // colour 0x101 is cut to 0x01. The third coordinate and the halfword after it are written as
    // zero, and the 0xEE bytes show that nothing past byte 16 is touched.
    w.call(func_8000FDE4, {v, 0xFFFF0010, static_cast<u32>(-20), 0x340, 0x1000, 0x101, 2, 3, 0xFF});
    EXPECT_EQ(w.bytes_at(v, 20), (std::vector<u8>{0x00, 0x10, 0xFF, 0xEC, 0,    0,    0,    0,    0x03, 0x40,
                                                  0x10, 0x00, 0x01, 0x02, 0x03, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE}));
    // Nothing is expected of this call except that it returns.
    w.call(func_8000FDDC);
}

} // namespace
} // namespace texture_test
