// The display lists of a scene model's meshes, built once at its load: the
// mesh's colour-indexed texture, then its vertex batches, each followed by the
// batch's triangles two to a command where two fall in one batch.
#include "game/functions.hpp"
#include "game/overlay_a/scene/mesh_header.hpp"
#include "game/overlay_a/scene/scene_models.hpp"

#include "../images/emitter_lists.hpp"
#include "mesh_textures.hpp"
#include "../images/texture_commands.hpp"

using namespace guest;
using game::overlay_a_emitters::ListWord;
namespace dl = game::display_list;
namespace header = game::mesh_header;
namespace triangle = game::mesh_triangle;
namespace textures = game::overlay_a_textures;
namespace models = game::scene_models;

namespace {

constexpr u32 cmd_one_triangle = 0x05000000;
constexpr u32 cmd_two_triangles = 0x06000000;

// The clamp, mirror and mask bits both set-tile commands carry. The mask of s
// is not kept to its four bits.
GUEST_INLINE u32 tile_modes(const u8* rdram, u32 h) {
    return sll(read_u8(rdram, h + header::clamp_t) & 3u, 18) | sll(read_u8(rdram, h + header::mask_t) & 0xFu, 14) |
           sll(read_u8(rdram, h + header::clamp_s) & 3u, 8) | sll(read_u8(rdram, h + header::mask_s), 4);
}

// Triangle k's vertices, rotated so the one its record names comes first, as command bits.
GUEST_INLINE u32 triangle_bits(const u8* rdram, u32 triangles, u32 k) {
    const u32 t = triangles + triangle::size * k;
    const u32 a = read_u8(rdram, t + triangle::a);
    const u32 b = read_u8(rdram, t + triangle::b);
    const u32 c = read_u8(rdram, t + triangle::c);
    const u32 rotation = read_u8(rdram, t + triangle::rotation);
    u32 p = c, q = a, r = b;
    if (rotation == 0) {
        p = a, q = b, r = c;
    } else if (rotation == 1) {
        p = b, q = c, r = a;
    }
    return sll(p & 0x7Fu, 17) | sll(2 * q & 0xFFu, 8) | (2 * r & 0xFFu);
}

} // namespace

// Appends the colour-indexed texture load of mesh header a1: palette a3, texels a2.
void func_800E6A7C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 h = reg_u32(ctx, a1);
    const u32 texels = reg_u32(ctx, a2);
    const u32 palette = reg_u32(ctx, a3);
    const textures::BlockLoad load{(read_u16(rdram, h + header::texture_flags) & header::eight_bit) != 0,
                                   read_u16(rdram, h + header::width),
                                   read_u16(rdram, h + header::height),
                                   texels,
                                   palette,
                                   tile_modes(rdram, h),
                                   true};
    ListWord{rdram, pointer}.append([&](textures::ListWriter& list) { textures::put_block_load(list, load); });
}

// Appends mesh a1's texture, vertex batches (from the vertex copy a2) and triangles.
void func_800E6EF0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 h = reg_u32(ctx, a1);
    const u32 vertices = reg_u32(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x30);

    if ((read_u16(rdram, h + header::texture_flags) & header::untextured) == 0) {
        game::mesh_textures::put_mesh_texture(rdram, ctx, pointer, h);
    }
    const u32 triangles = call(rdram, ctx, func_800EC434,
                               {read_u32(rdram, models::mesh_file), read_u16(rdram, h + header::triangle_entry)});
    const u32 count = read_u16(rdram, h + header::triangle_count);
    u32 batch = h + header::batches;
    u32 consumed = 0;
    const ListWord list{rdram, pointer};
    for (u32 t = 0; t < count;) {
        if (t == read_u8(rdram, batch + header::batch_first_triangle)) {
            const u32 c = read_u8(rdram, batch + header::batch_vertices);
            const u32 first = call(rdram, ctx, virtual_to_physical_ctx, {vertices + header::vertex_size * consumed});
            list.put(dl::cmd_vertices | sll(c, 12) | sll(c & 0x7Fu, 1), first);
            consumed += c;
            batch += header::batch_size;
        }
        if (t + 1 < count && t + 1 != read_u8(rdram, batch + header::batch_first_triangle)) {
            list.put(cmd_two_triangles | triangle_bits(rdram, triangles, t), triangle_bits(rdram, triangles, t + 1));
            t += 2;
        } else {
            list.put(cmd_one_triangle | triangle_bits(rdram, triangles, t), 0);
            t += 1;
        }
    }
}
