// Vertex and command buffers that builders reserve from in order, and the
// filler of one vertex.
#include "game/functions.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/kernel/meshes/vertex_command_buffers.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace buffers = game::vertex_command_buffers;
namespace vertex = game::scene_vertex;

namespace {

struct Half {
    u32 buffer;
    u32 capacity;
    u32 used;
    u32 entry_size;
};
constexpr Half vertex_half{buffers::vertices, buffers::vertex_capacity, buffers::vertices_used, buffers::vertex_size};
constexpr Half command_half{buffers::commands, buffers::command_capacity, buffers::commands_used,
                            buffers::command_size};

// count entries of one half, or of the game heap without a record; 0 when they do
// not fit. A refused reservation still counts, so later ones fail too until reset.
u32 reserve(u8* rdram, guest_context* ctx, u32 record, s16 count, const Half& half) {
    const u32 bytes = static_cast<u32>(count) * half.entry_size;
    if (record == 0) {
        return call(rdram, ctx, func_80000898, {bytes});
    }
    const u32 base = read_u32(rdram, record + half.buffer);
    const u32 used = read_u16(rdram, record + half.used);
    const u16 now_used = static_cast<u16>(used + static_cast<u32>(count));
    write_u16(rdram, record + half.used, now_used);
    // Buffers the heap could not give hold nothing.
    if (base == 0 || now_used > read_u16(rdram, record + half.capacity)) {
        return 0;
    }
    return base + used * half.entry_size;
}

} // namespace

// Nothing to do.
void func_8000FDDC(u8*, guest_context*) {}

// Fills one vertex: a1 x, a2 y, a3 s, then t and the four colour bytes on the stack.
void func_8000FDE4(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0);
    const u16 x = reg_u16(ctx, a1);
    const u16 y = reg_u16(ctx, a2);
    const u16 s = reg_u16(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u16 t = static_cast<u16>(read_u32(rdram, stack + 16));
    write_u16(rdram, v + vertex::x, x);
    write_u16(rdram, v + vertex::y, y);
    write_u16(rdram, v + vertex::z, 0);
    write_u16(rdram, v + vertex::flag, 0);
    write_u16(rdram, v + vertex::s, s);
    write_u16(rdram, v + vertex::t, t);
    for (u32 k = 0; k < 4; k++) {
        write_u8(rdram, v + vertex::red + k, static_cast<u8>(read_u32(rdram, stack + 20 + 4 * k)));
    }
}

// Sizes both buffers anew: the old ones go, the new ones start empty.
void func_8000FF48(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u16 vertex_capacity = reg_u16(ctx, a1);
    const u16 command_capacity = reg_u16(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x20);
    for (u32 field : {buffers::vertices, buffers::commands}) {
        const u32 block = read_u32(rdram, record + field);
        if (block != 0) {
            call(rdram, ctx, func_800009A0, {block});
        }
    }
    write_u16(rdram, record + buffers::vertex_capacity, vertex_capacity);
    write_u16(rdram, record + buffers::command_capacity, command_capacity);
    write_u16(rdram, record + buffers::vertices_used, 0);
    write_u16(rdram, record + buffers::commands_used, 0);
    write_u32(rdram, record + buffers::vertices,
              call(rdram, ctx, func_80000898, {vertex_capacity * buffers::vertex_size}));
    write_u32(rdram, record + buffers::commands,
              call(rdram, ctx, func_80000898, {command_capacity * buffers::command_size}));
}

// Empties both buffers for the next frame.
void func_8000FFD0(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    write_u16(rdram, record + buffers::vertices_used, 0);
    write_u16(rdram, record + buffers::commands_used, 0);
}

// Frees both buffers and leaves the record empty.
void func_8000FFDC(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x18);
    call(rdram, ctx, func_800009A0, {read_u32(rdram, record + buffers::vertices)});
    call(rdram, ctx, func_800009A0, {read_u32(rdram, record + buffers::commands)});
    write_u32(rdram, record + buffers::vertices, 0);
    write_u32(rdram, record + buffers::commands, 0);
    for (u32 field :
         {buffers::vertex_capacity, buffers::vertices_used, buffers::command_capacity, buffers::commands_used}) {
        write_u16(rdram, record + field, 0);
    }
}

// v0 = room for a1 vertices from the buffers at a0 (or the game heap for 0), or 0.
void func_80010024(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const s16 count = reg_s16(ctx, a1);
    const OriginalDepth stack_depth(ctx, 0x18);
    set_reg(ctx, v0, reserve(rdram, ctx, record, count, vertex_half));
}

// v0 = room for a1 commands from the buffers at a0 (or the game heap for 0), or 0.
void func_8001008C(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const s16 count = reg_s16(ctx, a1);
    const OriginalDepth stack_depth(ctx, 0x18);
    set_reg(ctx, v0, reserve(rdram, ctx, record, count, command_half));
}
