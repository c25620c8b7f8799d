// Mesh pieces: a mesh file's vertices and triangle list, from a pool or the
// game heap, for scenes that copy the vertices on every frame.
#include "../kernel_calls.hpp"
#include "../textures/mesh_lists.hpp"
#include "game/functions.hpp"
#include "game/kernel/images/mesh_piece_record.hpp"
#include "game/kernel/meshes/meshes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::kernel_calls;
using game::meshes::file_buffer;
namespace piece = game::mesh_piece_record;
namespace mesh_file = game::mesh_file;

// Writes the piece's triangle list from the mesh file at a1.
void func_8000B370(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 source = reg_u32(ctx, a1);
    const u32 vertices = static_cast<u32>(read_s8(rdram, p + piece::vertex_count));
    game::mesh_lists::put_triangle_list(rdram, read_u32(rdram, p + piece::triangle_list),
                                        source + mesh_file::vertices + mesh_file::vertex_size * vertices,
                                        read_s8(rdram, p + piece::triangle_count));
}

// Loads mesh file a2 into the piece, its buffers from pool a1 (0: the game heap).
void func_8000CB04(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 pool = reg_u32(ctx, a1);
    const u16 id = reg_u16(ctx, a2);
    const Frame frame(ctx, loader_frame_size);
    load_file(rdram, ctx, frame.address(frame_info), id, file_buffer);

    const u8 counts = read_u8(rdram, file_buffer + mesh_file::vertex_count) & 0x7F;
    write_u8(rdram, file_buffer + mesh_file::vertex_count, counts);
    write_u8(rdram, p + piece::in_use, 1);
    write_u8(rdram, p + piece::vertex_count, counts);
    write_u8(rdram, p + piece::triangle_count, read_u8(rdram, file_buffer + mesh_file::triangle_count));
    write_u32(rdram, p + piece::pool, pool);

    const s32 vertices = read_s8(rdram, p + piece::vertex_count);
    const s32 triangles = read_s8(rdram, p + piece::triangle_count);
    if (vertices > 0) {
        write_u32(rdram, p + piece::vertices, call(rdram, ctx, func_80010024, {pool, static_cast<u32>(vertices)}));
    }
    if (triangles > 0) {
        const s32 commands = quot_s32(triangles, 2) + static_cast<s32>(game::meshes::triangle_list_extra);
        write_u32(rdram, p + piece::triangle_list, call(rdram, ctx, func_8001008C, {pool, static_cast<u32>(commands)}));
    }
    if (vertices > 0) {
        call(rdram, ctx, func_8000B4EC, {read_u32(rdram, p + piece::vertices), file_buffer});
    }
    if (triangles > 0) {
        call(rdram, ctx, func_8000B370, {p, file_buffer});
    }
}

// Releases a loaded piece; buffers from a pool stay with the pool.
void func_8000CC00(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    if (read_u8(rdram, p + piece::in_use) == 0) {
        return;
    }
    const OriginalDepth stack_depth(ctx, 0x20);
    write_u8(rdram, p + piece::in_use, 0);
    const bool pooled = read_u32(rdram, p + piece::pool) != 0;
    for (u32 field : {piece::vertices, piece::triangle_list}) {
        const u32 block = read_u32(rdram, p + field);
        if (block != 0) {
            if (!pooled) {
                release(rdram, ctx, block);
            }
            write_u32(rdram, p + field, 0);
        }
    }
    write_u32(rdram, p + piece::pool, 0);
}
