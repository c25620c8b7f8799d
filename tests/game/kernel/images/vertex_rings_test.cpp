// Vertex rings: three buffers and lists used in turn by a piece and an image on
// a scene object; and the object's colour slot.
#include "../textures/texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/images/image_record.hpp"
#include "game/kernel/images/mesh_piece_record.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/kernel/images/vertex_ring_record.hpp"

#include <gtest/gtest.h>

namespace texture_test {
namespace vertex_rings_cases {
namespace {

namespace ring = game::vertex_ring_record;
namespace piece = game::mesh_piece_record;
namespace image = game::image_record;
namespace obj = game::scene_object;
namespace node = game::draw_node;

constexpr u32 ring_at = 0x807C0000;
constexpr u32 piece_at = 0x807C1000;
constexpr u32 piece_vertices = 0x807C1100;
constexpr u32 piece_triangles = 0x807C2000;
constexpr u32 image_at = 0x807C3000;
constexpr u32 image_list = 0x807C4000;

// Display list commands hold physical addresses: 0x807C4000 becomes 0x007C4000.
u32 phys(u32 address) {
    return address - 0x80000000u;
}

// A piece of three vertices with its first slot at 2, and an image with a list.
void place_piece_and_image(TextureWorld& w) {
    w.put_u8(piece_at + piece::in_use, 1);
    w.put_u8(piece_at + piece::vertex_count, 3);
    w.put_u8(piece_at + piece::first_vertex, 2);
    w.put_u32(piece_at + piece::vertices, piece_vertices);
    w.put_u32(piece_at + piece::triangle_list, piece_triangles);
    // The bytes 1 to 48 are all different and none is 0 or 0xEE, so a copied vertex cannot be
    // mistaken for cleared or filled memory.
    for (u32 i = 0; i < 48; i++) {
        w.put_u8(piece_vertices + i, static_cast<u8>(i + 1));
    }
    w.put_u32(image_at + image::display_list, image_list);
}

TEST(VertexRing, AFreshRingHasThreeBuffersAndListsInTwoBlocks) {
    TextureWorld w;
    w.call(func_8000D394, {ring_at});
    // One block of 3072 bytes is cut into three buffers of 64 vertices, and one of 96 bytes into
    // three lists of four commands. The ring's pointers lead into these two blocks, so only the
    // block addresses may be freed.
    ASSERT_EQ(w.allocation_sizes(), (std::vector<u32>{192 * 16, 12 * 8}));
    const u32 vertices = w.allocated()[0];
    const u32 lists = w.allocated()[1];
    EXPECT_EQ(w.u16_at(ring_at + ring::in_use), 1u);
    EXPECT_EQ(w.u16_at(ring_at + ring::current), 0u);
    EXPECT_EQ(w.u32_at(ring_at + ring::vertex_block), vertices);
    EXPECT_EQ(w.u32_at(ring_at + ring::list_block), lists);
    for (u32 k = 0; k < 3; k++) {
        EXPECT_EQ(w.u32_at(ring_at + ring::vertex_buffers + 4 * k), vertices + 1024 * k);
        EXPECT_EQ(w.u32_at(ring_at + ring::lists + 4 * k), lists + 32 * k);
    }
}

TEST(VertexRing, StepsUseBuffersOneTwoZeroAndDrawThePieceWithTheImage) {
    TextureWorld w;
    place_piece_and_image(w);
    w.call(func_8000D394, {ring_at});
    w.fill_bytes(w.allocated()[0], 0xEE, 3072);
    const u32 s = w.object(0);
    // A fresh ring stands at 0 and a step advances before it writes, so the first step fills
    // buffer 1 and the third comes back to buffer 0.
    for (u32 k : {1u, 2u, 0u}) {
        SCOPED_TRACE(k);
        w.call(func_8000D4B4, {ring_at, s, piece_at, image_at});
        const u32 buffer = w.u32_at(ring_at + ring::vertex_buffers + 4 * k);
        const u32 list = w.u32_at(ring_at + ring::lists + 4 * k);
        EXPECT_EQ(w.u16_at(ring_at + ring::current), k);
        // 16 bytes a vertex, nothing more.
        EXPECT_EQ(w.bytes_at(buffer, 48), w.bytes_at(piece_vertices, 48));
        EXPECT_EQ(w.u8_at(buffer + 48), 0xEEu);
        // 0xDE calls another list and 0xDF ends this one. The image's list runs before the piece's
        // triangles, so that the triangles are drawn with what it sets up.
        EXPECT_EQ(w.commands_at(list, 3),
                  (std::vector<Command>{
                      {0xDE000000, phys(image_list)}, {0xDE000000, phys(piece_triangles)}, {0xDF000000, 0}}));
        EXPECT_EQ(w.u32_at(s + obj::vertices), buffer);
        const u32 n = w.u32_at(s + obj::first_node);
        ASSERT_NE(n, 0u);
        // The node must be moved along with the ring: it takes the buffer and list of this step,
        // or the object would go on being drawn from an earlier one.
        EXPECT_EQ(w.u32_at(n + node::vertex_buffer), buffer);
        EXPECT_EQ(w.u16_at(n + node::vertex_count), 3u);
        EXPECT_EQ(w.u16_at(n + node::first_vertex), 2u);
        EXPECT_EQ(w.u32_at(n + node::display_list), list);
        EXPECT_EQ(w.u32_at(game::graphics::object_table), n);
    }
    // The object enters the object table once.
    EXPECT_EQ(w.u16_at(game::graphics::object_count), 1u);
}

// A buffer holds 64 vertices: larger pieces are cut to 64 and negative counts
// to none, so no step writes into the buffer after its own.
TEST(VertexRing, APieceLargerThanABufferFillsItAndNoMore) {
    const struct {
        s8 stored;
        // The stored count is a signed byte, so 0xFF is -1 and 0x80 is -128. Without the cut, 65
        // vertices would write 1040 bytes into a buffer of 1024.
        u32 used;
    } cases[] = {{64, 64}, {65, 64}, {127, 64}, {-1, 0}, {-128, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        TextureWorld w;
        place_piece_and_image(w);
        w.put_u8(piece_at + piece::vertex_count, static_cast<u8>(c.stored));
        // The source holds 128 vertices, more than the largest stored count of 127, so even an
        // uncut copy would read patterned bytes. Its 2048 bytes end at 0x807C1900, below the
        // triangle list.
        for (u32 i = 0; i < 128 * 16; i++) {
            w.put_u8(piece_vertices + i, static_cast<u8>(i * 7 + 1));
        }
        w.call(func_8000D394, {ring_at});
        const u32 block = w.allocated()[0];
        w.fill_bytes(block, 0xEE, 3072);
        const u32 s = w.object(0);
        w.call(func_8000D4B4, {ring_at, s, piece_at, image_at});
        // Entry 1, because the first step of a fresh ring uses buffer 1. That leaves buffer 2
        // directly behind it in the same block to catch an overrun.
        const u32 buffer = w.u32_at(ring_at + ring::vertex_buffers + 4);
        EXPECT_EQ(w.bytes_at(buffer, 16 * c.used), w.bytes_at(piece_vertices, 16 * c.used));
        EXPECT_EQ(w.bytes_at(buffer + 16 * c.used, 1024 - 16 * c.used), std::vector<u8>(1024 - 16 * c.used, 0xEE));
        EXPECT_EQ(w.bytes_at(buffer + 1024, 1024), std::vector<u8>(1024, 0xEE)) << "the next buffer";
        const u32 n = w.u32_at(s + obj::first_node);
        ASSERT_NE(n, 0u);
        // The node gets the cut count, not the stored one: for 127 it must say 64, or drawing
        // would reach past the copied vertices.
        EXPECT_EQ(w.u16_at(n + node::vertex_count), c.used);
    }
}

TEST(VertexRing, ReleaseFreesBothBlocksOnce) {
    TextureWorld w;
    w.call(func_8000D394, {ring_at});
    const auto blocks = w.allocated();
    w.call(func_8000D430, {ring_at});
    // The first release clears the whole record, in_use and block addresses included, so the
    // second one finds nothing to free.
    w.call(func_8000D430, {ring_at});
    EXPECT_EQ(w.frees(), blocks);
    EXPECT_EQ(w.bytes_at(ring_at, ring::size), std::vector<u8>(ring::size, 0));
}

// Blocks the heap cannot give stay absent, and stepping writes nothing through them.
TEST(VertexRing, WithoutItsBlocksARingStepsWithoutWriting) {
    TextureWorld w;
    place_piece_and_image(w);
    // This must be set before the ring is made, since both blocks are requested there; from index
    // 0 on no request succeeds.
    neighbours().fail_allocations_from = 0;
    w.call(func_8000D394, {ring_at});
    // The zeros run from vertex_block to the record's end, so the derived pointers are covered
    // too. Adding the offsets to a null block would leave 1024 and 2048 in the buffer entries,
    // which look like addresses.
    EXPECT_EQ(w.bytes_at(ring_at + ring::vertex_block, ring::size - ring::vertex_block),
              std::vector<u8>(ring::size - ring::vertex_block, 0));
    const u32 s = w.object(0);
    w.call(func_8000D4B4, {ring_at, s, piece_at, image_at});
    // The ring still advances and the object still gets its node, but the node's list is 0.
    EXPECT_EQ(w.u16_at(ring_at + ring::current), 1u);
    EXPECT_EQ(w.u32_at(s + obj::vertices), 0u);
    EXPECT_EQ(w.u32_at(w.u32_at(s + obj::first_node) + node::display_list), 0u);
    w.call(func_8000D430, {ring_at});
    EXPECT_TRUE(w.frees().empty());
}

TEST(ColourSlot, OnlySlotsZeroToThreeAreStoredButTheByteIsAlwaysReturned) {
    const struct {
        u32 slot;
        u32 result;
        u8 stored;
    } cases[] = {{0, 0x80, 0x80}, {3, 0x83, 0x83}, {4, 0x84, 0x11}, {0xFF, 0xFF, 0x11}};
    for (const auto& c : cases) {
        TextureWorld w;
        const u32 s = w.object(0);
        w.put_u8(s + obj::colour_slot, 0x11);
        EXPECT_EQ(w.call(func_8000DCD4, {s, c.slot}), c.result) << c.slot;
        EXPECT_EQ(w.u8_at(s + obj::colour_slot), c.stored) << c.slot;
    }
}

} // namespace
} // namespace vertex_rings_cases
} // namespace texture_test
