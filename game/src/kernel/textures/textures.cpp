// Textures and palettes of meshes: loading into buffers a record owns or
// through the shared, reference-counted texture cache, greying palettes, and
// mirroring textures.
#include "../kernel_calls.hpp"
#include "game/functions.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/textures/texture_cache_entry.hpp"
#include "game/kernel/textures/textures.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::textures;
using namespace game::kernel_calls;
namespace record = game::mesh_record;
namespace entry = game::texture_cache_entry;
namespace file = game::texture_file;

namespace {

// One file from the cache, loaded on a miss; 0 when the heap cannot hold it.
u32 take_cached(u8* rdram, guest_context* ctx, u32 description, u16 id) {
    u32 tail = 0;
    u32 e = read_u32(rdram, texture_cache);
    while (e != 0 && read_u16(rdram, e + entry::id) != id) {
        tail = e;
        e = read_u32(rdram, e + entry::next);
    }
    if (e == 0) {
        e = allocate(rdram, ctx, entry::size);
        if (e == 0) {
            return 0;
        }
        const u32 data = allocate(rdram, ctx, file_size(rdram, ctx, description, id));
        if (data == 0) {
            release(rdram, ctx, e);
            return 0;
        }
        load_file(rdram, ctx, description, id, data);
        write_u32(rdram, e + entry::next, 0);
        write_u32(rdram, e + entry::data, data);
        write_u16(rdram, e + entry::id, id);
        write_u16(rdram, e + entry::count, 0);
        write_u32(rdram, tail != 0 ? tail + entry::next : texture_cache, e);
    }
    write_u16(rdram, e + entry::count, static_cast<u16>(read_u16(rdram, e + entry::count) + 1));
    return read_u32(rdram, e + entry::data);
}

// Drops one reference to the cached file at data; the last one frees it.
void drop_cached(u8* rdram, guest_context* ctx, u32 data) {
    u32 previous = 0;
    for (u32 e = read_u32(rdram, texture_cache); e != 0; e = read_u32(rdram, e + entry::next)) {
        if (read_u32(rdram, e + entry::data) != data) {
            previous = e;
            continue;
        }
        const u16 count = static_cast<u16>(read_u16(rdram, e + entry::count) - 1);
        write_u16(rdram, e + entry::count, count);
        if (count == 0) {
            write_u32(rdram, previous != 0 ? previous + entry::next : texture_cache, read_u32(rdram, e + entry::next));
            release(rdram, ctx, data);
            release(rdram, ctx, e);
        }
        return;
    }
}

} // namespace

// v0 = the number of files in the texture cache.
void func_8000B1D0(u8* rdram, guest_context* ctx) {
    u32 count = 0;
    for (u32 e = read_u32(rdram, texture_cache); e != 0; e = read_u32(rdram, e + entry::next)) {
        count++;
    }
    set_reg(ctx, v0, count);
}

// Greys a1 palette entries at a0 in place, keeping their alpha bits.
void func_8000BA34(u8* rdram, guest_context* ctx) {
    const u32 palette = reg_u32(ctx, a0);
    const u16 count = reg_u16(ctx, a1);
    const double green_weight = read_f64(rdram, grey_green_weight);
    const double blue_weight = read_f64(rdram, grey_blue_weight);
    const double step = read_f64(rdram, grey_unsigned_step);
    const double scale = read_f64(rdram, grey_scale);
    for (u32 i = 0; i < count; i++) {
        const u32 at = palette + 2 * i;
        const u32 c = read_u16(rdram, at);
        const u32 red = c >> 11;
        const u32 green = trunc_uw(static_cast<double>((c >> 6) & 31u) * green_weight, step);
        const u32 blue = trunc_uw(static_cast<double>((c >> 1) & 31u) * blue_weight, step);
        const u32 v = trunc_uw(static_cast<double>(red + green + blue) * scale, step);
        write_u16(rdram, at, static_cast<u16>(v << 11 | v << 6 | v << 1 | (c & 1u)));
    }
}

// Loads a texture and a palette (id 0 keeps the present one) into the record's
// own buffers, greying the palette in grey mode, and rebuilds its texture list.
void func_8000BBAC(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u16 texture_id = reg_u16(ctx, a1);
    const u16 palette_id = reg_u16(ctx, a2);
    const Frame frame(ctx, loader_frame_size);
    const u32 description = frame.address(frame_info);

    if (texture_id != 0) {
        u32 size = file_size(rdram, ctx, description, texture_id);
        u32 buffer = read_u32(rdram, mesh + record::texture);
        // A texture buffer only ever grows.
        if (buffer != 0 && read_u32(rdram, mesh + record::texture_capacity) < size) {
            release(rdram, ctx, buffer);
            buffer = 0;
        }
        if (buffer == 0) {
            if (size < min_texture_buffer) {
                size = min_texture_buffer;
            }
            buffer = allocate(rdram, ctx, size);
            write_u32(rdram, mesh + record::texture, buffer);
            write_u32(rdram, mesh + record::texture_capacity, buffer != 0 ? size : 0);
        }
        if (buffer != 0) {
            load_file(rdram, ctx, description, texture_id, buffer);
        }
    }

    if (palette_id != 0) {
        const u32 size = file_size(rdram, ctx, description, palette_id);
        u32 buffer = read_u32(rdram, mesh + record::palette);
        if (buffer != 0 && size > min_palette_buffer) {
            release(rdram, ctx, buffer);
            buffer = 0;
        }
        if (buffer == 0) {
            buffer = allocate(rdram, ctx, size > min_palette_buffer ? size : min_palette_buffer);
            write_u32(rdram, mesh + record::palette, buffer);
        }
        if (buffer != 0) {
            load_file(rdram, ctx, description, palette_id, buffer);
            if (read_u16(rdram, grey_mode) == 1) {
                call(rdram, ctx, func_8000BA34, {buffer, srl(size, 1)});
            }
        }
    }

    call(rdram, ctx, func_8000DCF0, {mesh, 0});
}

// Takes a texture and a palette from the shared cache into the record and
// rebuilds its texture list; palettes are not greyed on this path.
void func_8000BCFC(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u16 texture_id = reg_u16(ctx, a1);
    const u16 palette_id = reg_u16(ctx, a2);
    const Frame frame(ctx, loader_frame_size);
    const u32 description = frame.address(frame_info);
    write_u32(rdram, mesh + record::texture, take_cached(rdram, ctx, description, texture_id));
    write_u32(rdram, mesh + record::palette, take_cached(rdram, ctx, description, palette_id));
    call(rdram, ctx, func_8000DCF0, {mesh, 0});
}

// Gives the record's texture and palette back to the cache and forgets them.
void func_8000BEA8(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x18);
    for (u32 field : {record::texture, record::palette}) {
        const u32 data = read_u32(rdram, mesh + field);
        if (data != 0) {
            drop_cached(rdram, ctx, data);
            write_u32(rdram, mesh + field, 0);
        }
    }
}

// Mirrors the record's texture horizontally.
void func_8000C7D4(u8* rdram, guest_context* ctx) {
    const u32 texture = read_u32(rdram, reg_u32(ctx, a0) + record::texture);
    const OriginalDepth stack_depth(ctx, 0x18);
    if (texture != 0) {
        call(rdram, ctx, func_8000F660, {texture});
    }
}

// Mirrors every row of a texture horizontally in place.
void func_8000F660(u8* rdram, guest_context* ctx) {
    const u32 texture = reg_u32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x28);
    const u32 w = sll(1, read_u8(rdram, texture + file::log2_width));
    const u32 h = sll(1, read_u8(rdram, texture + file::log2_height));
    const bool eight_bit = read_u8(rdram, texture + file::texel_size) == file::eight_bit;
    const u32 scratch = allocate(rdram, ctx, w);
    if (scratch == 0) {
        return;
    }
    // Two 4-bit texels share a byte, so their row reverses its bytes and swaps their nibbles.
    const u32 row_bytes = eight_bit ? w : quot_u32(w, 2);
    for (u32 row = 0; row < h; row++) {
        const u32 texels = texture + file::texels + row * row_bytes;
        for (u32 i = 0; i < row_bytes; i++) {
            u32 b = read_u8(rdram, texels + row_bytes - 1 - i);
            if (!eight_bit) {
                b = (b << 4 | b >> 4) & 0xFFu;
            }
            write_u8(rdram, scratch + i, static_cast<u8>(b));
        }
        for (u32 i = 0; i < row_bytes; i++) {
            write_u8(rdram, texels + i, read_u8(rdram, scratch + i));
        }
    }
    release(rdram, ctx, scratch);
}
