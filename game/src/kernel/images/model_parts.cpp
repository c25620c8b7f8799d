// Models made of mesh records: loading every part with its shared texture, the
// display list drawing the textured parts in order, binding a part to a scene
// object, and releasing parts and whole models.
#include "../kernel_calls.hpp"
#include "../meshes/mesh_buffers.hpp"
#include "../textures/mesh_lists.hpp"
#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/scene_object.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::kernel_calls;
using namespace game::mesh_lists;
namespace record = game::mesh_record;
namespace object = game::scene_object;
namespace node = game::draw_node;

namespace {

// The model list: two commands a part and room for its state and end.
constexpr u32 list_bytes_per_part = 16;
constexpr u32 list_bytes_extra = 64;
constexpr u32 plain_node = 0;

GUEST_INLINE u32 part(u32 records, s32 index) {
    return records + record::size * static_cast<u32>(index);
}

// A loaded part is drawn when it has a texture and triangles.
GUEST_INLINE bool drawn(const u8* rdram, u32 mesh, u16 palette_id) {
    return palette_id != 0 && read_s8(rdram, mesh + record::triangle_count) > 0;
}

// Loads the part's vertices into their slots and calls its lists.
void put_part(ListWriter& list, u8* rdram, guest_context* ctx, u32 mesh) {
    const u32 vertices = read_u32(rdram, mesh + record::vertices);
    if (vertices != 0) {
        const u32 n = static_cast<u32>(read_s8(rdram, mesh + record::vertex_count));
        const u32 first = static_cast<u32>(read_s8(rdram, mesh + record::first_vertex));
        list.put(cmd_vertices | n << 12 | ((first + n) & 0x7Fu) << 1,
                 call(rdram, ctx, virtual_to_physical_ctx, {vertices}));
    }
    u32 lists = read_u32(rdram, mesh + record::texture_list);
    if (lists == 0) {
        lists = read_u32(rdram, mesh + record::triangle_list);
    }
    if (lists != 0) {
        list.put(cmd_call, physical(lists));
    }
}

// The part's vertices go with the object, which gets a draw node for them; v0 = the node.
u32 bind_vertices(u8* rdram, guest_context* ctx, u32 s, u32 mesh) {
    write_u32(rdram, s + object::vertices, read_u32(rdram, mesh + record::vertices));
    call(rdram, ctx, func_80001814, {s, static_cast<u32>(read_s8(rdram, mesh + record::vertex_count))});
    return read_u32(rdram, s + object::first_node);
}

} // namespace

// Releases one part's buffers when it is loaded.
void func_8000F524(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    if (read_u8(rdram, mesh + record::in_use) == 0) {
        return;
    }
    const OriginalDepth stack_depth(ctx, 0x20);
    write_u8(rdram, mesh + record::in_use, 0);
    game::meshes::release_buffers(rdram, ctx, mesh);
}

// Loads a3 parts (a0) from the mesh ids (a1) and shared textures (a2, palette
// ids; the texture is the next file, 0: none); v0 = the model's display list.
void func_8000F804(u8* rdram, guest_context* ctx) {
    const u32 records = reg_u32(ctx, a0);
    const u32 ids = reg_u32(ctx, a1);
    const u32 palettes = reg_u32(ctx, a2);
    const s32 count = reg_s32(ctx, a3);
    const OriginalDepth stack_depth(ctx, 0x28);
    const u32 list_address =
        allocate(rdram, ctx, mul_u32(static_cast<u32>(count), list_bytes_per_part) + list_bytes_extra);
    for (s32 i = 0; i < count; i++) {
        const u32 mesh = part(records, i);
        const u16 palette_id = read_u16(rdram, palettes + 2 * static_cast<u32>(i));
        call(rdram, ctx, func_8000B6DC, {mesh, static_cast<u32>(read_s16(rdram, ids + 2 * static_cast<u32>(i)))});
        if (palette_id != 0) {
            call(rdram, ctx, func_8000BCFC, {mesh, static_cast<u32>(palette_id + 1), palette_id});
            call(rdram, ctx, func_8000DCF0, {mesh, 1});
        }
    }
    if (list_address != 0) {
        ListWriter list(rdram, list_address);
        put_textured_render_state(list, rdram);
        for (s32 i = 0; i < count; i++) {
            const u32 mesh = part(records, i);
            if (drawn(rdram, mesh, read_u16(rdram, palettes + 2 * static_cast<u32>(i)))) {
                put_part(list, rdram, ctx, mesh);
            }
        }
        list.put(cmd_end, 0);
    }
    set_reg(ctx, v0, list_address);
}

// Releases a3 parts (a0), giving their textures back to the shared cache, and
// frees the model's list (a1).
void func_8000FA6C(u8* rdram, guest_context* ctx) {
    const u32 records = reg_u32(ctx, a0);
    const u32 list = reg_u32(ctx, a1);
    const s32 count = reg_s32(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x20);
    for (s32 i = 0; i < count; i++) {
        const u32 mesh = part(records, i);
        call(rdram, ctx, func_8000BEA8, {mesh});
        call(rdram, ctx, func_8000F524, {mesh});
    }
    release_if_held(rdram, ctx, list);
}

// Draws part a3 of the parts at a1 with the object a0 through list a2, as a
// plain node.
void func_8000FCDC(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 mesh = part(reg_u32(ctx, a1), reg_s32(ctx, a3));
    const u32 list = reg_u32(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x18);
    write_u32(rdram, s + object::display_list, list);
    const u32 n = bind_vertices(rdram, ctx, s, mesh);
    write_u32(rdram, n + node::type, plain_node);
}

// Draws part a3 of the parts at a1 with the object a0 through list a2, its
// vertices loaded into their slots, lit as the part says.
void func_8000FD38(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 mesh = part(reg_u32(ctx, a1), reg_s32(ctx, a3));
    const u32 list = reg_u32(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x18);
    write_u8(rdram, s + object::colour_slot, read_u8(rdram, mesh + record::lighting));
    const u32 n = bind_vertices(rdram, ctx, s, mesh);
    write_u32(rdram, n + node::type, node::view_tested);
    write_u16(rdram, n + node::vertex_count, static_cast<u16>(read_s8(rdram, mesh + record::vertex_count)));
    write_u16(rdram, n + node::first_vertex, static_cast<u16>(read_s8(rdram, mesh + record::first_vertex)));
    write_u32(rdram, n + node::vertex_buffer, read_u32(rdram, mesh + record::vertices));
    write_u32(rdram, n + node::display_list, list);
}
