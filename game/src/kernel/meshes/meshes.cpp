// Meshes: mesh files converted into vertices and display lists, attached to
// scene objects and their draw nodes, split over three nodes, and released.
#include "../textures/mesh_lists.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/meshes/meshes.hpp"
#include "mesh_buffers.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/scene_object.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::meshes;
using namespace game::mesh_lists;
namespace record = game::mesh_record;
namespace mesh_file = game::mesh_file;
namespace node = game::draw_node;
namespace object = game::scene_object;
namespace vertex = game::scene_vertex;
namespace info = game::asset_file_info;

namespace {

constexpr u32 cmd_clear_geometry = 0xD9FFF9FF;
constexpr u32 cull_back = 0x00000400;
constexpr u32 cmd_two_triangles = 0x06000000;
constexpr u32 cmd_triangle = 0x05000000;
constexpr u32 render_mode = 0x0F0A4000;
constexpr u32 cmd_combine_tint_w0 = 0xFC45FEA3;
constexpr u32 combine_tint_w1 = 0xF00FF83F;
constexpr u32 cmd_combine_plain_w0 = 0xFC45FE8B;
constexpr u32 combine_plain_w1 = 0xFFFFF9FC;

// Texture coordinates are 10.5 fixed point, sampled at the texel's centre.
constexpr u32 st_shift = 5;
constexpr u32 st_centre = 8;
constexpr u8 wide_st_grey = 127;
constexpr u8 opaque = 255;

constexpr u32 frame_info = 16;

GUEST_INLINE s32 vertex_count(const u8* rdram, u32 mesh) {
    return read_s8(rdram, mesh + record::vertex_count);
}

// One triangle's three index bytes as the command's vertex-buffer offsets.
GUEST_INLINE u32 triangle_word(const u8* rdram, u32 t) {
    return (2 * (read_u8(rdram, t) & 0x7Fu)) << 16 | (2 * (read_u8(rdram, t + 1) & 0x7Fu)) << 8 |
           ((2 * read_u8(rdram, t + 2)) & 0xFFu);
}

GUEST_INLINE void clear_record(u8* rdram, u32 mesh) {
    for (u32 k = 0; k < record::untouched; k++) {
        write_u8(rdram, mesh + k, 0);
    }
    zero_words(rdram, mesh + record::texture_width, record::cleared_size - record::texture_width);
}

// One draw node's share of the mesh's vertices; an empty share has none.
GUEST_INLINE void set_share(u8* rdram, u32 n, u32 mesh, s32 count, s32 first) {
    write_u32(rdram, n + node::type, node::view_tested);
    write_u16(rdram, n + node::vertex_count, static_cast<u16>(count));
    write_u16(rdram, n + node::first_vertex, static_cast<u16>(first));
    const u32 vertices = read_u32(rdram, mesh + record::vertices) + vertex::size * static_cast<u32>(first);
    write_u32(rdram, n + node::vertex_buffer, count != 0 ? vertices : 0);
    write_u32(rdram, n + node::next, 0);
}

GUEST_INLINE void release_block(u8* rdram, guest_context* ctx, u32 address) {
    call(rdram, ctx, func_800009A0, {address});
}

// The triangles follow the vertices of the mesh file.
GUEST_INLINE u32 triangles_of(const u8* rdram, u32 mesh, u32 source) {
    return source + mesh_file::vertices + mesh_file::vertex_size * static_cast<u32>(vertex_count(rdram, mesh));
}

} // namespace

namespace game::mesh_lists {

void put_triangle_list(u8* rdram, u32 address, u32 triangles, s32 count) {
    if (address == 0) {
        return;
    }
    ListWriter list(rdram, address);
    u32 t = triangles;
    s32 left = count;
    list.put(cmd_clear_geometry, 0);
    list.put(cmd_set_geometry, cull_back);
    for (; left >= 2; left -= 2) {
        list.put(cmd_two_triangles | triangle_word(rdram, t), triangle_word(rdram, t + mesh_file::triangle_size));
        t += 2 * mesh_file::triangle_size;
    }
    if (left == 1) {
        list.put(cmd_triangle | triangle_word(rdram, t), 0);
    }
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_end, 0);
}

} // namespace game::mesh_lists

namespace game::meshes {

void release_buffers(u8* rdram, guest_context* ctx, u32 mesh) {
    const u32 block = read_u32(rdram, mesh + record::block);
    if (block != 0) {
        release_block(rdram, ctx, block);
        for (u32 field : {record::block, record::vertices, record::texture_list, record::triangle_list}) {
            write_u32(rdram, mesh + field, 0);
        }
    } else {
        const bool pooled = read_u32(rdram, mesh + record::pool) != 0;
        for (u32 field : {record::vertices, record::texture_list, record::triangle_list}) {
            const u32 piece = read_u32(rdram, mesh + field);
            if (piece != 0) {
                if (!pooled) {
                    release_block(rdram, ctx, piece);
                }
                write_u32(rdram, mesh + field, 0);
            }
        }
    }
    for (u32 field : {record::texture, record::palette}) {
        const u32 data = read_u32(rdram, mesh + field);
        if (data != 0) {
            release_block(rdram, ctx, data);
            write_u32(rdram, mesh + field, 0);
        }
    }
}

} // namespace game::meshes

// Writes the mesh's triangle list from the mesh file at a1: back faces culled,
// triangles two to a command.
void func_8000B1F4(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u32 source = reg_u32(ctx, a1);
    put_triangle_list(rdram, read_u32(rdram, mesh + record::triangle_list), triangles_of(rdram, mesh, source),
                      read_s8(rdram, mesh + record::triangle_count));
}

// Converts the mesh file's vertices (a1) into 16-byte vertices at a0: scaled,
// offset, with texture coordinates and colours.
void func_8000B4EC(u8* rdram, guest_context* ctx) {
    const u32 destination = reg_u32(ctx, a0);
    const u32 source = reg_u32(ctx, a1);
    if (destination == 0) {
        return;
    }
    const u8 head = read_u8(rdram, source + mesh_file::scale);
    const s32 scale = (head & 0x7F) + 1;
    const bool wide = (head & mesh_file::wide_st) != 0;
    const s32 offset[3] = {read_s8(rdram, source + mesh_file::offsets) * 16,
                           read_s8(rdram, source + mesh_file::offsets + 1) * 16,
                           read_s8(rdram, source + mesh_file::offsets + 2) * 16};
    const u8 base = read_u8(rdram, source + mesh_file::st_base);
    const u32 s_base = base & 0xF0u;
    const u32 t_base = (static_cast<u32>(base) << 4) & 0xFFu;
    const u32 count = read_u8(rdram, source + mesh_file::vertex_count) & 0x7Fu;
    for (u32 i = 0; i < count; i++) {
        const u32 from = source + mesh_file::vertices + mesh_file::vertex_size * i;
        const u32 to = destination + vertex::size * i;
        for (u32 axis = 0; axis < 3; axis++) {
            const s32 p = (read_s8(rdram, from + axis) + offset[axis]) * scale;
            write_u16(rdram, to + vertex::x + 2 * axis, static_cast<u16>(p));
        }
        write_u16(rdram, to + vertex::flag, 0);
        u32 s;
        u32 t;
        if (wide) {
            s = read_u16(rdram, from + mesh_file::vertex_wide_s);
            t = read_u16(rdram, from + mesh_file::vertex_wide_t);
            for (u32 k = 0; k < 3; k++) {
                write_u8(rdram, to + vertex::red + k, wide_st_grey);
            }
        } else {
            s = read_u8(rdram, from + mesh_file::vertex_s) + s_base;
            t = read_u8(rdram, from + mesh_file::vertex_t) + t_base;
            for (u32 k = 0; k < 3; k++) {
                write_u8(rdram, to + vertex::red + k, read_u8(rdram, from + mesh_file::vertex_colour + k));
            }
        }
        write_u8(rdram, to + vertex::alpha, opaque);
        write_u16(rdram, to + vertex::s, static_cast<u16>(s << st_shift | st_centre));
        write_u16(rdram, to + vertex::t, static_cast<u16>(t << st_shift | st_centre));
    }
}

// One owned block for a mesh built by code: a1 vertices, a2 triangles, a3
// commands of the texture list.
void func_8000B658(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const s16 vertices = reg_s16(ctx, a1);
    const s16 triangles = reg_s16(ctx, a2);
    const s16 commands = reg_s16(ctx, a3);
    const OriginalDepth stack_depth(ctx, 0x20);
    const u32 vertex_bytes = vertex::size * static_cast<u32>(vertices);
    const s32 list_commands = commands + triangle_list_extra + quot_s32(triangles, 2);
    const u32 block = call(rdram, ctx, func_80000898, {8 * static_cast<u32>(list_commands) + vertex_bytes});
    // Without a block the mesh stays without vertices and lists.
    if (block == 0) {
        return;
    }
    write_u32(rdram, mesh + record::block, block);
    write_u32(rdram, mesh + record::vertices, block);
    write_u32(rdram, mesh + record::texture_list, block + vertex_bytes);
    write_u32(rdram, mesh + record::triangle_list, block + vertex_bytes + 8 * static_cast<u32>(commands));
}

// Loads mesh file a1 into the record: vertices and lists in one owned block, or
// from the record's pool (or the game heap piece by piece).
void func_8000B6DC(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u16 id = reg_u16(ctx, a1);
    const Frame frame(ctx, frame_info + info::size);
    call(rdram, ctx, func_80003E98, {frame.address(frame_info), id, file_buffer});

    const u8 counts = read_u8(rdram, file_buffer + mesh_file::vertex_count);
    write_u8(rdram, mesh + record::lighting, counts & mesh_file::lighting);
    write_u8(rdram, file_buffer + mesh_file::vertex_count, counts & 0x7F);
    write_u8(rdram, mesh + record::in_use, 1);
    write_u8(rdram, mesh + record::vertex_count, counts & 0x7F);
    write_u8(rdram, mesh + record::triangle_count, read_u8(rdram, file_buffer + mesh_file::triangle_count));
    const u8 parts = read_u8(rdram, file_buffer + mesh_file::part_counts);
    write_u8(rdram, mesh + record::part_b_count, parts >> 4);
    write_u8(rdram, mesh + record::part_a_count, parts & 15);

    const u32 pool = read_u32(rdram, mesh + record::pool);
    const s32 vertices = vertex_count(rdram, mesh);
    const s32 triangles = read_s8(rdram, mesh + record::triangle_count);
    if (pool == 0 && vertices > 0 && triangles > 0) {
        const u32 vertex_bytes = vertex::size * static_cast<u32>(vertices);
        const u32 block =
            call(rdram, ctx, func_80000898, {vertex_bytes + 4 * (static_cast<u32>(triangles) & 0x7E) + block_extra});
        // Without a block the mesh stays without vertices and lists.
        if (block != 0) {
            write_u32(rdram, mesh + record::block, block);
            write_u32(rdram, mesh + record::vertices, block);
            write_u32(rdram, mesh + record::texture_list, block + vertex_bytes);
            write_u32(rdram, mesh + record::triangle_list, block + vertex_bytes + record::texture_list_size);
        }
    } else {
        if (vertices > 0) {
            write_u32(rdram, mesh + record::vertices,
                      call(rdram, ctx, func_80010024, {pool, static_cast<u32>(vertices)}));
        }
        if (triangles > 0) {
            const u32 list_commands = static_cast<u32>(quot_s32(triangles, 2)) + triangle_list_extra;
            write_u32(rdram, mesh + record::triangle_list, call(rdram, ctx, func_8001008C, {pool, list_commands}));
            write_u32(rdram, mesh + record::texture_list,
                      call(rdram, ctx, func_8001008C, {pool, texture_list_commands}));
        }
    }

    if (vertices > 0) {
        call(rdram, ctx, func_8000B4EC, {read_u32(rdram, mesh + record::vertices), file_buffer});
    }
    if (triangles > 0) {
        call(rdram, ctx, func_8000B1F4, {mesh, file_buffer});
        call(rdram, ctx, func_8000E770, {mesh});
    }
}

// Clears a mesh record before its first load.
void func_8000B878(u8* rdram, guest_context* ctx) {
    clear_record(rdram, reg_u32(ctx, a0));
}

// Makes the object of a mesh (a2 draw class, a3 x, then y and z on the stack)
// and clears its record.
void func_8000B8C4(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 mesh = reg_u32(ctx, a1);
    const s8 draw_class = reg_s8(ctx, a2);
    const u32 x = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 y = read_u32(rdram, stack + 16);
    const u32 z = read_u32(rdram, stack + 20);
    const OriginalDepth stack_depth(ctx, 0x20);
    call(rdram, ctx, func_80001740, {s, static_cast<u32>(static_cast<s32>(draw_class)), x, y, z});
    clear_record(rdram, mesh);
}

// Loads mesh file a3 into the record with pool a2 and draws it with the object
// a0, linked under parent, first child and next sibling from the stack.
void func_8000B94C(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 mesh = reg_u32(ctx, a1);
    const u32 pool = reg_u32(ctx, a2);
    const u16 id = reg_u16(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 parent = read_u32(rdram, stack + 16);
    const u32 child = read_u32(rdram, stack + 20);
    const u32 sibling = read_u32(rdram, stack + 24);
    const OriginalDepth stack_depth(ctx, 0x28);

    write_u32(rdram, mesh + record::pool, pool);
    call(rdram, ctx, func_8000B6DC, {mesh, id});
    write_u8(rdram, s + object::colour_slot, read_u8(rdram, mesh + record::lighting));
    write_u32(rdram, s + object::vertices, read_u32(rdram, mesh + record::vertices));
    const s32 count = vertex_count(rdram, mesh);
    call(rdram, ctx, func_80001814, {s, static_cast<u32>(count)});

    const u32 n = read_u32(rdram, s + object::first_node);
    write_u32(rdram, n + node::type, node::view_tested);
    write_u32(rdram, n + node::vertex_buffer, read_u32(rdram, mesh + record::vertices));
    write_u16(rdram, n + node::vertex_count, static_cast<u16>(count));
    write_u16(rdram, n + node::first_vertex, static_cast<u16>(read_s8(rdram, mesh + record::first_vertex)));
    const u32 texture_list = read_u32(rdram, mesh + record::texture_list);
    const u32 triangle_list = read_u32(rdram, mesh + record::triangle_list);
    if (texture_list != 0) {
        write_u32(rdram, n + node::display_list, texture_list);
    } else if (triangle_list != 0) {
        write_u32(rdram, n + node::display_list, triangle_list);
    }

    call(rdram, ctx, func_800017AC, {s});
    write_u32(rdram, s + object::parent, parent);
    write_u32(rdram, s + object::first_child, child);
    write_u32(rdram, s + object::next_sibling, sibling);
}

// Splits the mesh's vertices over three draw nodes: part A (object a2) and part
// B (object a3) follow those objects' matrices, the rest stays with object a0.
void func_8000C7F0(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 mesh = reg_u32(ctx, a1);
    const u32 object_a = reg_u32(ctx, a2);
    const u32 object_b = reg_u32(ctx, a3);
    const OriginalDepth stack_depth(ctx, 0x28);
    for (u32 field : {record::part_a_node, record::part_b_node}) {
        if (read_u32(rdram, mesh + field) == 0) {
            write_u32(rdram, mesh + field, call(rdram, ctx, func_80001874, {s}));
        }
    }
    const s32 n = vertex_count(rdram, mesh);
    const s32 a = read_u8(rdram, mesh + record::part_a_count);
    const s32 b = read_u8(rdram, mesh + record::part_b_count);

    // Part B's vertices come first in the array, then part A's, then the rest.
    const u32 rest = read_u32(rdram, s + object::first_node);
    set_share(rdram, rest, mesh, n - a - b, a + b);
    u32 last = rest;

    const u32 part_a = read_u32(rdram, mesh + record::part_a_node);
    if (a > 0) {
        write_u32(rdram, last + node::next, part_a);
        write_u32(rdram, part_a + node::object, object_a);
        set_share(rdram, part_a, mesh, a, b);
        last = part_a;
    } else {
        set_share(rdram, part_a, mesh, 0, 0);
    }

    const u32 part_b = read_u32(rdram, mesh + record::part_b_node);
    if (b > 0) {
        write_u32(rdram, last + node::next, part_b);
        write_u32(rdram, part_b + node::object, object_b);
        set_share(rdram, part_b, mesh, b, 0);
    } else {
        set_share(rdram, part_b, mesh, 0, 0);
    }
}

// Gives the object a display list of its own.
void func_8000C9E0(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, a0) + object::display_list, reg_u32(ctx, a1));
}

// Releases a loaded mesh: the object's own display list, the vertices and lists
// (a pool's stay with the pool) and the owned texture and palette.
void func_8000C9E8(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 mesh = reg_u32(ctx, a1);
    if (read_u8(rdram, mesh + record::in_use) == 0) {
        return;
    }
    const OriginalDepth stack_depth(ctx, 0x20);
    write_u8(rdram, mesh + record::in_use, 0);
    const u32 own_list = read_u32(rdram, s + object::display_list);
    if (own_list != 0) {
        release_block(rdram, ctx, own_list);
        write_u32(rdram, s + object::display_list, 0);
    }
    call(rdram, ctx, func_80001814, {s, 0});
    release_buffers(rdram, ctx, mesh);
}

// Writes the untextured first list: cull test, shading render mode and
// combiner (the tint's when the tint flag is set), then the triangles.
void func_8000E770(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u32 address = read_u32(rdram, mesh + record::texture_list);
    if (address == 0) {
        return;
    }
    ListWriter list(rdram, address);
    put_cull(list, rdram, mesh);
    put_render_state(list, rdram,
                     {render_mode, cmd_combine_plain_w0, combine_plain_w1, cmd_combine_tint_w0, combine_tint_w1});
    put_triangles_or_end(list, rdram, mesh);
}
