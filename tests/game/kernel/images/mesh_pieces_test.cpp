// Mesh pieces: a mesh file's vertices and triangle list from a pool or the
// game heap, and their release.
#include "../textures/texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/images/mesh_piece_record.hpp"
#include "game/kernel/meshes/meshes.hpp"
#include "game/kernel/meshes/vertex_command_buffers.hpp"

#include <gtest/gtest.h>

namespace texture_test {
namespace {

namespace piece = game::mesh_piece_record;
namespace pool = game::vertex_command_buffers;

constexpr u32 piece_at = 0x807B0000;
constexpr u32 mesh_id = 41;

MeshFile four_by_three() {
    MeshFile m = simple_mesh(4, 0);
    m.lit = true;
    // An odd number of triangles, so the list needs both the command for two triangles and the one
    // for a single triangle.
    m.triangles = {{0, 1, 2}, {1, 2, 3}, {3, 2, 0}};
    return m;
}

// Triangle commands hold vertex numbers doubled: {0, 1, 2} and {1, 2, 3} become 00 02 04 and 02 04
// 06 in one command, and the last, {3, 2, 0}, becomes 06 04 00 in a command of its own.
const std::vector<Command> four_by_three_triangles = {{0xD9FFF9FF, 0},          {0xD9FFFFFF, 0x00000400},
                                                      {0x06000204, 0x00020406}, {0x05060400, 0x00000000},
                                                      {0xE7000000, 0},          {0xDF000000, 0}};

// The vertices the mesh converter makes of the file.
std::vector<u8> converted(TextureWorld& w, const MeshFile& m) {
    constexpr u32 out = 0x807B8000;
    // Puts the file into the guest's file buffer and so replaces what a load left there. The
    // guest's converter then writes 16 bytes for each vertex, which makes its output the
    // reference.
    w.put_bytes(game::meshes::file_buffer, mesh_file(m));
    w.call(func_8000B4EC, {out, game::meshes::file_buffer});
    return w.bytes_at(out, 16 * m.vertices.size());
}

TEST(MeshPiece, LoadsFromTheHeapPieceByPiece) {
    TextureWorld w;
    w.put_asset(mesh_id, mesh_file(four_by_three()));
    // Set before the load to show that loading keeps it; the caller chooses the first vertex slot,
    // not the file.
    w.put_u8(piece_at + piece::first_vertex, 5);
    // A pool of 0 selects the game heap. The set bit above the low 16 bits of the id must not
    // matter: the same mesh is loaded.
    w.call(func_8000CB04, {piece_at, 0, 0x10000 | mesh_id});

    // 4 vertices, then 3 / 2 + 5 commands.
    ASSERT_EQ(w.allocation_sizes(), (std::vector<u32>{64, 48}));
    EXPECT_EQ(w.u8_at(piece_at + piece::in_use), 1u);
    EXPECT_EQ(w.u8_at(piece_at + piece::vertex_count), 4u);
    EXPECT_EQ(w.u8_at(piece_at + piece::triangle_count), 3u);
    EXPECT_EQ(w.u8_at(piece_at + piece::first_vertex), 5u);
    EXPECT_EQ(w.u32_at(piece_at + piece::vertices), w.allocated()[0]);
    EXPECT_EQ(w.u32_at(piece_at + piece::triangle_list), w.allocated()[1]);
    EXPECT_EQ(w.u32_at(piece_at + piece::pool), 0u);
    EXPECT_EQ(w.list_at(w.allocated()[1]), four_by_three_triangles);
    EXPECT_EQ(w.bytes_at(w.allocated()[0], 64), converted(w, four_by_three()));
}

TEST(MeshPiece, PoolPiecesAreClearedOnReleaseButNotFreed) {
    TextureWorld w;
    w.put_asset(mesh_id, mesh_file(four_by_three()));
    const u32 p = w.make_pool(16, 16);
    w.call(func_8000CB04, {piece_at, p, mesh_id});
    EXPECT_TRUE(w.allocation_sizes().empty());
    // The piece points straight into the pool's vertex and command areas, at their starts because
    // the pool is new.
    EXPECT_EQ(w.u32_at(piece_at + piece::vertices), pools_at + 0x1000);
    EXPECT_EQ(w.u32_at(piece_at + piece::triangle_list), pools_at + 0x4000);
    // The list takes 3 / 2 + 5 = 6 of the pool's 16 commands.
    EXPECT_EQ(w.u16_at(p + pool::commands_used), 6u);
    EXPECT_EQ(w.list_at(pools_at + 0x4000), four_by_three_triangles);

    w.call(func_8000CC00, {piece_at});
    // The memory belongs to the pool, so release may only forget the pointers, the one to the pool
    // included.
    EXPECT_TRUE(w.frees().empty());
    for (u32 field : {piece::vertices, piece::triangle_list, piece::pool}) {
        EXPECT_EQ(w.u32_at(piece_at + field), 0u) << field;
    }
    EXPECT_EQ(w.u8_at(piece_at + piece::in_use), 0u);
}

TEST(MeshPiece, HeapPiecesAreFreedOnce) {
    TextureWorld w;
    w.put_asset(mesh_id, mesh_file(four_by_three()));
    w.call(func_8000CB04, {piece_at, 0, mesh_id});
    const auto blocks = w.allocated();
    w.call(func_8000CC00, {piece_at});
    w.call(func_8000CC00, {piece_at});
    // Freed in the order they were allocated, vertices before the list. The second release adds
    // nothing, since the first cleared the pointers.
    EXPECT_EQ(w.frees(), blocks);
}

TEST(MeshPiece, AMeshWithoutTrianglesHasNoList) {
    TextureWorld w;
    w.put_asset(mesh_id, mesh_file(simple_mesh(3, 0)));
    w.call(func_8000CB04, {piece_at, 0, mesh_id});
    // Three vertices of 16 bytes and nothing more: without triangles not even an empty list is
    // allocated.
    EXPECT_EQ(w.allocation_sizes(), std::vector<u32>{48});
    EXPECT_EQ(w.u32_at(piece_at + piece::triangle_list), 0u);
    EXPECT_EQ(w.bytes_at(w.allocated()[0], 48), converted(w, simple_mesh(3, 0)));
}

} // namespace
} // namespace texture_test
