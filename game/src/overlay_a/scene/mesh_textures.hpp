#pragma once

// The texture load of a scene mesh: its image and palette entries of the
// model's texture file, loaded by the mesh texture loader.

#include "game/functions.hpp"
#include "game/overlay_a/scene/mesh_header.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "zarn/guest.hpp"

namespace game::mesh_textures {

using namespace guest;

GUEST_INLINE void put_mesh_texture(u8* rdram, guest_context* ctx, u32 list_word, u32 h) {
    namespace header = game::mesh_header;
    const u32 file = read_u32(rdram, game::scene_models::texture_file);
    const u32 image = call(rdram, ctx, func_800EC434, {file, read_u8(rdram, h + header::image_entry)});
    const u32 palette = call(rdram, ctx, func_800EC434, {file, read_u16(rdram, h + header::palette_entry)});
    call(rdram, ctx, func_800E6A7C, {list_word, h, image + header::image_texels, palette});
}

} // namespace game::mesh_textures
