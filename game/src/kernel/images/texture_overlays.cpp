// Overlay images painted into a record's loaded texture: the overlay's palette
// goes into a free range of the record's palette and its texels are moved into
// that range, skipping the overlay's transparent colours.
#include "../kernel_calls.hpp"
#include "../textures/mesh_lists.hpp"
#include "game/functions.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/textures/textures.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::kernel_calls;
using game::mesh_lists::has_eight_bit_texels;
using game::mesh_lists::texture_width;
namespace record = game::mesh_record;
namespace file = game::texture_file;

namespace {

constexpr u32 palette_bytes_8 = 512;
constexpr u32 entries_4 = 16;
constexpr u32 top_index_4 = 15;

// The overlay's two files, each in a temporary block of its own size.
struct Overlay {
    u32 texture;
    u32 texture_bytes;
    u32 palette;
    u32 palette_bytes;
};

Overlay load_overlay(u8* rdram, guest_context* ctx, u32 description, u16 texture_id, u16 palette_id) {
    Overlay o{};
    o.texture_bytes = file_size(rdram, ctx, description, texture_id);
    o.texture = allocate(rdram, ctx, o.texture_bytes);
    if (o.texture != 0) {
        load_file(rdram, ctx, description, texture_id, o.texture);
    }
    o.palette_bytes = file_size(rdram, ctx, description, palette_id);
    o.palette = allocate(rdram, ctx, o.palette_bytes);
    if (o.palette != 0) {
        load_file(rdram, ctx, description, palette_id, o.palette);
    }
    return o;
}

void free_overlay(u8* rdram, guest_context* ctx, const Overlay& o) {
    release_if_held(rdram, ctx, o.palette);
    release_if_held(rdram, ctx, o.texture);
}

// Rows of stride bytes the overlay file holds from row first on, at most wanted.
GUEST_INLINE s32 rows_held(const Overlay& o, u32 stride, s32 first, s32 wanted) {
    if (stride == 0 || wanted <= 0) {
        return wanted > 0 ? wanted : 0;
    }
    const u32 bytes = o.texture_bytes > file::texels ? o.texture_bytes - file::texels : 0;
    const s32 held = static_cast<s32>(quot_u32(bytes, stride)) - first;
    if (held <= 0) {
        return 0;
    }
    return held < wanted ? held : wanted;
}

GUEST_INLINE bool transparent(const u8* rdram, u32 palette, s32 entry) {
    return read_u16(rdram, palette + 2 * static_cast<u32>(entry)) == 0;
}

GUEST_INLINE void copy_bytes(u8* rdram, u32 destination, u32 source, u32 count) {
    for (u32 i = 0; i < count; i++) {
        write_u8(rdram, destination + i, read_u8(rdram, source + i));
    }
}

// The copied palette entries are greyed like any palette loaded in grey mode.
GUEST_INLINE void grey_copied(u8* rdram, guest_context* ctx, u32 entries, u32 bytes) {
    if (read_u16(rdram, game::textures::grey_mode) == 1) {
        call(rdram, ctx, func_8000BA34, {entries, srl(bytes, 1)});
    }
}

GUEST_INLINE s32 smaller(s32 a, s32 b) {
    return a < b ? a : b;
}

// One nibble of a 4-bit texel byte: 4 the high one, 0 the low one.
GUEST_INLINE u32 nibble(u32 byte, u32 shift) {
    return (byte >> shift) & 15u;
}
GUEST_INLINE u32 with_nibble(u32 byte, u32 shift, u32 value) {
    return (byte & ~(15u << shift)) | value << shift;
}
GUEST_INLINE u32 moved_4(u32 index, u32 first) {
    const u32 moved = index + first;
    return moved < top_index_4 ? moved : top_index_4;
}

// Paints the 8-bit overlay's rows into the record's texture and copies its palette.
void paint_8(u8* rdram, guest_context* ctx, u32 mesh, const Overlay& o, u32 first, s32 count, s32 shift, s32 start) {
    const s32 w = read_u16(rdram, mesh + record::texture_width);
    const s32 h = read_u16(rdram, mesh + record::texture_height);
    if (static_cast<s32>(texture_width(rdram, o.texture)) != w) {
        return;
    }
    s32 rows;
    s32 from_row = 0;
    s32 to_row = 0;
    if (start > 0) {
        rows = h - start > 0 ? h - start : 0;
        from_row = start;
        to_row = start;
    } else {
        if (shift > h) {
            return;
        }
        const s32 distance = shift < 0 ? -shift : shift;
        rows = smaller(h - distance, static_cast<s32>(game::mesh_lists::texture_height(rdram, o.texture)));
        if (shift >= 0) {
            to_row = shift;
        } else {
            from_row = distance;
        }
    }

    // A 4-bit overlay gives two texels a byte, high nibble first.
    const bool overlay_8 = has_eight_bit_texels(rdram, o.texture);
    const u32 stride = overlay_8 ? static_cast<u32>(w) : quot_u32(static_cast<u32>(w), 2);
    const u32 row_texels = overlay_8 ? stride : 2 * stride;
    rows = rows_held(o, stride, from_row, rows);
    const u32 texture = read_u32(rdram, mesh + record::texture) + file::texels;
    const s32 last = count - 1;
    for (s32 r = 0; r < rows; r++) {
        const u32 from = o.texture + file::texels + static_cast<u32>(from_row + r) * stride;
        const u32 to = texture + static_cast<u32>(to_row + r) * static_cast<u32>(w);
        for (u32 x = 0; x < row_texels; x++) {
            s32 i;
            if (overlay_8) {
                i = read_u8(rdram, from + x);
            } else {
                i = static_cast<s32>(nibble(read_u8(rdram, from + quot_u32(x, 2)), (x & 1u) != 0 ? 0 : 4));
            }
            if (i > last) {
                i = last;
            }
            if (!transparent(rdram, o.palette, i)) {
                write_u8(rdram, to + x, static_cast<u8>(static_cast<u32>(i) + first));
            }
        }
    }

    // The byte count is kept to 8 bits.
    u32 bytes = (2 * static_cast<u32>(count)) & 0xFFu;
    if (o.palette_bytes < bytes) {
        bytes = o.palette_bytes;
    }
    if (palette_bytes_8 - 2 * first < bytes) {
        bytes = palette_bytes_8 - 2 * first;
    }
    const u32 entries = read_u32(rdram, mesh + record::palette) + 2 * first;
    copy_bytes(rdram, entries, o.palette, bytes);
    grey_copied(rdram, ctx, entries, bytes);
}

// Paints the 4-bit overlay into the record's texture byte by byte and copies
// count palette entries from entry from on.
void paint_4(u8* rdram, guest_context* ctx, u32 mesh, const Overlay& o, u32 first, s32 count, u32 from, bool fill) {
    const u32 w = read_u16(rdram, mesh + record::texture_width);
    const s32 h = read_u16(rdram, mesh + record::texture_height);
    if (texture_width(rdram, o.texture) != w || has_eight_bit_texels(rdram, o.texture)) {
        return;
    }
    const u32 stride = quot_u32(w, 2);
    // Never past either texture: the record's height and the rows the file holds bound it.
    const s32 rows =
        rows_held(o, stride, 0, smaller(static_cast<s32>(game::mesh_lists::texture_height(rdram, o.texture)), h));
    const u32 texture = read_u32(rdram, mesh + record::texture) + file::texels;
    const u32 palette = read_u32(rdram, mesh + record::palette);
    for (u32 k = 0; k < static_cast<u32>(rows) * stride; k++) {
        const u32 overlay_byte = read_u8(rdram, o.texture + file::texels + k);
        u32 d = read_u8(rdram, texture + k);
        for (u32 shift : {4u, 0u}) {
            if (fill) {
                // Only the record's transparent texels take the overlay.
                if (transparent(rdram, palette, static_cast<s32>(nibble(d, shift)))) {
                    d = with_nibble(d, shift, moved_4(nibble(overlay_byte, shift), first));
                }
            } else {
                const u32 n = nibble(overlay_byte, shift);
                if (!transparent(rdram, o.palette, static_cast<s32>(n))) {
                    d = with_nibble(d, shift, moved_4(n, first));
                }
            }
        }
        write_u8(rdram, texture + k, static_cast<u8>(d));
    }

    s32 entries = smaller(count, static_cast<s32>(quot_u32(o.palette_bytes, 2)));
    entries = smaller(entries, static_cast<s32>(entries_4) - static_cast<s32>(first));
    const u32 bytes = entries > 0 ? (2 * static_cast<u32>(entries)) & 0xFFu : 0;
    const u32 to = palette + 2 * first;
    copy_bytes(rdram, to, o.palette + 2 * from, bytes);
    grey_copied(rdram, ctx, to, bytes);
}

// A record without texture or palette data has nothing to paint into.
GUEST_INLINE bool has_texture_and_palette(const u8* rdram, u32 mesh) {
    return read_u32(rdram, mesh + record::texture) != 0 && read_u32(rdram, mesh + record::palette) != 0;
}

// Loads the overlay's files into temporary blocks around paint; nothing unless
// the record's texture has the texel size wanted and both ids are given.
template <typename Paint>
void with_overlay(u8* rdram, guest_context* ctx, u32 mesh, u16 texture_id, u16 palette_id, bool eight_bit,
                  const Paint& paint) {
    if (!has_texture_and_palette(rdram, mesh) || texture_id == 0 || palette_id == 0 ||
        has_eight_bit_texels(rdram, read_u32(rdram, mesh + record::texture)) != eight_bit) {
        return;
    }
    const Frame frame(ctx, loader_frame_size);
    const Overlay o = load_overlay(rdram, ctx, frame.address(frame_info), texture_id, palette_id);
    if (o.texture != 0 && o.palette != 0) {
        paint(o);
    }
    free_overlay(rdram, ctx, o);
}

} // namespace

// Paints an overlay into an 8-bit texture: a3 first palette entry, then on the
// stack the entry count, a row shift and a start row (0 or 128 up: none).
void func_8000BFE8(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u32 first = reg_u8(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const s32 count = static_cast<u8>(read_u32(rdram, stack + 16));
    const s32 shift = static_cast<s8>(read_u32(rdram, stack + 20));
    const s32 start = static_cast<s8>(read_u32(rdram, stack + 24));
    with_overlay(rdram, ctx, mesh, reg_u16(ctx, a1), reg_u16(ctx, a2), true,
                 [&](const Overlay& o) { paint_8(rdram, ctx, mesh, o, first, count, shift, start); });
}

// Paints an overlay into a 4-bit texture: a3 first palette entry, then on the
// stack the entry count, the first overlay entry copied and the mode (0: fill
// only the record's transparent texels).
void func_8000C490(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u32 first = reg_u8(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const s32 count = static_cast<u8>(read_u32(rdram, stack + 16));
    const u32 from = static_cast<u8>(read_u32(rdram, stack + 20));
    const bool fill = static_cast<u8>(read_u32(rdram, stack + 24)) == 0;
    with_overlay(rdram, ctx, mesh, reg_u16(ctx, a1), reg_u16(ctx, a2), false,
                 [&](const Overlay& o) { paint_4(rdram, ctx, mesh, o, first, count, from, fill); });
}
