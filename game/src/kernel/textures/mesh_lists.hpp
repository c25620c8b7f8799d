#pragma once

// What the texture and mesh list builders write alike: 64-bit commands appended
// in order, the cull test that opens a mesh's list and the jump that ends it.

#include "game/kernel/textures/textures.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/display_list_writer.hpp"
#include "zarn/guest.hpp"

namespace game::mesh_lists {

using namespace guest;
using namespace game::display_list;
namespace record = game::mesh_record;

inline constexpr u32 cmd_cull = 0x03000000;
inline constexpr u32 one_cycle = 0x00000000;
inline constexpr u32 two_cycle = 0x00100000;

// Meshes with more vertices than this are not culled as a whole.
inline constexpr s32 cull_vertex_limit = 8;

using ListWriter = game::DisplayListWriter;

// Skips the mesh when the few vertices it has all lie outside the view.
GUEST_INLINE void put_cull(ListWriter& list, const u8* rdram, u32 mesh) {
    const s32 count = read_s8(rdram, mesh + record::vertex_count);
    if (read_u32(rdram, mesh + record::vertices) == 0 || count > cull_vertex_limit) {
        return;
    }
    const s32 first = read_s8(rdram, mesh + record::first_vertex);
    list.put(cmd_cull + 2 * (static_cast<u32>(first) & 0x7FFF), (2 * static_cast<u32>(first + count)) & 0xFFFF);
}

// Goes on to the triangles for good, or ends a mesh that has none.
GUEST_INLINE void put_triangles_or_end(ListWriter& list, const u8* rdram, u32 mesh) {
    const u32 triangles = read_u32(rdram, mesh + record::triangle_list);
    if (triangles != 0) {
        list.put(cmd_jump, physical(triangles));
    } else {
        list.put(cmd_end, 0);
    }
}

// A texture's size in texels from its header.
GUEST_INLINE u32 texture_width(const u8* rdram, u32 texture) {
    return sll(1, read_u8(rdram, texture + game::texture_file::log2_width));
}
GUEST_INLINE u32 texture_height(const u8* rdram, u32 texture) {
    return sll(1, read_u8(rdram, texture + game::texture_file::log2_height));
}
GUEST_INLINE bool has_eight_bit_texels(const u8* rdram, u32 texture) {
    return read_u8(rdram, texture + game::texture_file::texel_size) == game::texture_file::eight_bit;
}

// A render mode and the combiner and cycle type the tint flag selects.
struct RenderState {
    u32 render_mode;
    u32 plain_w0, plain_w1;
    u32 tint_w0, tint_w1;
};
void put_render_state(ListWriter& list, const u8* rdram, const RenderState& state);
// The textured render mode and the combiner the tint flag selects.
void put_textured_render_state(ListWriter& list, const u8* rdram);
// The palette into texture memory: 256 entries for 8-bit texels, else 16.
void put_palette_load(ListWriter& list, u32 palette, bool eight_bit);
// Palette format and load, texture load, render tile and tile size of a texture.
void put_texture_loads(ListWriter& list, const u8* rdram, u32 texture, u32 palette, bool eight_bit);
// The triangle list of count triangles (three index bytes each) at triangles:
// back faces culled, two triangles to a command.
void put_triangle_list(u8* rdram, u32 address, u32 triangles, s32 count);

} // namespace game::mesh_lists
