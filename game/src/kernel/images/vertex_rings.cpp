// Vertex rings: three vertex buffers and lists used in turn, so each frame
// copies a piece's vertices into a buffer the renderer is no longer reading;
// and the setter of an object's colour slot.
#include "../kernel_calls.hpp"
#include "../textures/mesh_lists.hpp"
#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/images/image_record.hpp"
#include "game/kernel/images/mesh_piece_record.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/kernel/images/vertex_ring_record.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::kernel_calls;
using game::display_list::cmd_call;
using game::display_list::cmd_end;
using game::mesh_lists::ListWriter;
namespace ring = game::vertex_ring_record;
namespace piece = game::mesh_piece_record;
namespace image = game::image_record;
namespace object = game::scene_object;
namespace node = game::draw_node;
namespace vertex = game::scene_vertex;

namespace {

constexpr u8 colour_slot_on = 0x80;

GUEST_INLINE u32 buffer_word(u32 r, u32 k) {
    return r + ring::vertex_buffers + 4 * k;
}
GUEST_INLINE u32 list_word(u32 r, u32 k) {
    return r + ring::lists + 4 * k;
}

} // namespace

// Gives the ring its three vertex buffers and three lists from the game heap.
void func_8000D394(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x18);
    write_u16(rdram, r + ring::in_use, 1);
    write_u16(rdram, r + ring::current, 0);
    const u32 vertices = call(rdram, ctx, func_80010024, {0, ring::buffer_count * ring::buffer_vertices});
    write_u32(rdram, r + ring::vertex_block, vertices);
    const u32 lists = call(rdram, ctx, func_8001008C, {0, ring::buffer_count * ring::list_commands});
    write_u32(rdram, r + ring::list_block, lists);
    // Parts of a block the heap could not give stay absent.
    for (u32 k = 0; k < ring::buffer_count; k++) {
        write_u32(rdram, buffer_word(r, k), vertices != 0 ? vertices + ring::buffer_bytes * k : 0);
        write_u32(rdram, list_word(r, k), lists != 0 ? lists + ring::list_bytes * k : 0);
    }
}

// Releases the ring's buffers and lists.
void func_8000D430(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    if (read_u16(rdram, r + ring::in_use) == 0) {
        return;
    }
    const OriginalDepth stack_depth(ctx, 0x18);
    write_u16(rdram, r + ring::in_use, 0);
    release_if_held(rdram, ctx, read_u32(rdram, r + ring::vertex_block));
    zero_words(rdram, r + ring::vertex_block, ring::list_block - ring::vertex_block);
    release_if_held(rdram, ctx, read_u32(rdram, r + ring::list_block));
    zero_words(rdram, r + ring::list_block, ring::size - ring::list_block);
}

// Steps the ring (a0): the piece's (a2) vertices go into the next buffer, whose
// list calls the image's (a3) list and the piece's triangles; the object (a1)
// draws both.
void func_8000D4B4(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    const u32 s = reg_u32(ctx, a1);
    const u32 p = reg_u32(ctx, a2);
    const u32 m = reg_u32(ctx, a3);
    const Frame frame(ctx, 0x20);
    const u32 k = rem_u32(read_u16(rdram, r + ring::current) + 1u, ring::buffer_count);
    write_u16(rdram, r + ring::current, static_cast<u16>(k));
    const u32 buffer = read_u32(rdram, buffer_word(r, k));
    const u32 list = read_u32(rdram, list_word(r, k));
    // A buffer holds 64 vertices: a piece with more (or a negative count) would
    // write past it into the next frame's buffer, so the count is kept to 0..64.
    const s32 stored = read_s8(rdram, p + piece::vertex_count);
    const s32 most = static_cast<s32>(ring::buffer_vertices);
    const s32 count = stored < 0 ? 0 : (stored > most ? most : stored);

    const u32 vertices = read_u32(rdram, p + piece::vertices);
    if (buffer != 0 && vertices != 0) {
        call(rdram, ctx, func_80031450, {vertices, buffer, vertex::size * static_cast<u32>(count)});
    }
    if (list != 0) {
        ListWriter out(rdram, list);
        out.put(cmd_call, physical(read_u32(rdram, m + image::display_list)));
        out.put(cmd_call, physical(read_u32(rdram, p + piece::triangle_list)));
        out.put(cmd_end, 0);
    }

    write_u32(rdram, s + object::vertices, buffer);
    call(rdram, ctx, func_80001814, {s, static_cast<u32>(count)});
    const u32 n = read_u32(rdram, s + object::first_node);
    write_u32(rdram, n + node::vertex_buffer, buffer);
    write_u16(rdram, n + node::vertex_count, static_cast<u16>(count));
    write_u16(rdram, n + node::first_vertex, static_cast<u16>(read_s8(rdram, p + piece::first_vertex)));
    write_u32(rdram, n + node::display_list, list);
    call(rdram, ctx, func_800017AC, {s});
}

// Turns the object's colour slot a1 (0 to 3) on; v0 = the slot byte, whether
// stored or not.
void func_8000DCD4(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u8 slot = reg_u8(ctx, a1);
    const u8 value = slot | colour_slot_on;
    if ((slot & 0xFC) == 0) {
        write_u8(rdram, s + object::colour_slot, value);
    }
    set_reg(ctx, v0, value);
}
