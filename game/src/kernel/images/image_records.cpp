// Image records: a texture and its palette loaded for screens built by code,
// with the display list that sets them up.
#include "../kernel_calls.hpp"
#include "../textures/mesh_lists.hpp"
#include "game/functions.hpp"
#include "game/kernel/images/image_record.hpp"
#include "game/kernel/textures/textures.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::kernel_calls;
using namespace game::mesh_lists;
namespace image = game::image_record;

// Loads a texture (a1) and its palette (a2) into the image and writes its list;
// nothing unless both ids are given. Earlier buffers are the caller's to release.
void func_8000CC78(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const u16 texture_id = reg_u16(ctx, a1);
    const u16 palette_id = reg_u16(ctx, a2);
    if (texture_id == 0 || palette_id == 0) {
        return;
    }
    const Frame frame(ctx, loader_frame_size);
    const u32 description = frame.address(frame_info);

    const u32 texture_bytes = file_size(rdram, ctx, description, texture_id);
    write_u32(rdram, m + image::texture_size, texture_bytes);
    const u32 texture = allocate(rdram, ctx, texture_bytes);
    write_u32(rdram, m + image::texture, texture);
    if (texture != 0) {
        load_file(rdram, ctx, description, texture_id, texture);
    }
    const u32 palette_bytes = file_size(rdram, ctx, description, palette_id);
    const u32 palette = allocate(rdram, ctx, palette_bytes);
    write_u32(rdram, m + image::palette, palette);
    if (palette != 0) {
        load_file(rdram, ctx, description, palette_id, palette);
        if (read_u16(rdram, game::textures::grey_mode) == 1) {
            call(rdram, ctx, func_8000BA34, {palette, srl(palette_bytes, 1)});
        }
    }
    const u32 list = call(rdram, ctx, func_8001008C, {0, image::list_commands});
    write_u32(rdram, m + image::display_list, list);

    // Without texture data there is neither a size nor a list to write.
    if (texture == 0) {
        return;
    }
    write_u16(rdram, m + image::width, static_cast<u16>(texture_width(rdram, texture)));
    write_u16(rdram, m + image::height, static_cast<u16>(texture_height(rdram, texture)));
    if (list == 0) {
        return;
    }
    ListWriter out(rdram, list);
    put_textured_render_state(out, rdram);
    put_texture_loads(out, rdram, texture, palette, has_eight_bit_texels(rdram, texture));
    out.put(cmd_end, 0);
}

// Releases a loaded image: its list, texture and palette.
void func_8000D320(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    if (read_u32(rdram, m + image::texture_size) == 0) {
        return;
    }
    const OriginalDepth stack_depth(ctx, 0x18);
    write_u32(rdram, m + image::texture_size, 0);
    for (u32 field : {image::display_list, image::texture, image::palette}) {
        release_word(rdram, ctx, m + field);
    }
}
