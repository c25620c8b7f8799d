// Display lists for images of 4-bit colour-index texels with a 16-colour
// palette: the texture part alone, and a whole textured quad.
#include "game/functions.hpp"
#include "game/scene/scene.hpp"
#include "zarn/guest.hpp"

using namespace guest;

namespace {

// Header bytes of a texture buffer; the texels follow the 8-byte header.
constexpr u32 header_size = 8;
constexpr u32 mode_s = 4;
constexpr u32 mode_t = 5;
constexpr u32 log_width = 6;
constexpr u32 log_height = 7;
constexpr u32 short_list_kind = 7;

class Writer {
public:
    Writer(u8* rdram, u32 at) : rdram_(rdram), at_(at) {}
    void put(u32 first, u32 second) {
        write_u32(rdram_, at_, first);
        write_u32(rdram_, at_ + 4, second);
        at_ += 8;
    }
    u32 at() const { return at_; }

private:
    u8* rdram_;
    u32 at_;
};

// Load-block step: the line length of 2048 texels spread over the row.
GUEST_INLINE u32 texel_step(u32 width) {
    const u32 words = srl(width, 4);
    return words == 0 ? 0x800u : quot_u32(0x7FF + words, words);
}

// The palette load, texel load and tile set-up that both lists share.
void write_texture(u8* rdram, Writer& list, u32 image) {
    const u32 texture = read_u32(rdram, image);
    const u32 palette = read_u32(rdram, image + 4);
    const u32 s_mode = read_u8(rdram, texture + mode_s);
    const u32 t_mode = read_u8(rdram, texture + mode_t);
    const u32 wl = read_u8(rdram, texture + log_width);
    const u32 hl = read_u8(rdram, texture + log_height);
    const u32 w = sll(1, wl);
    const u32 h = sll(1, hl);
    u32 texels = srl(w * h + 3, 2) - 1;
    if (texels > 0x7FF) {
        texels = 0x7FF;
    }
    const u32 line = (w * 32 + 0x1C0) & 0x3FE00;
    const u32 tile = (t_mode & 3) << 18 | (hl & 0xF) << 14 | (s_mode & 3) << 8 | (wl & 0xF) << 4;
    const u32 size = ((w - 1) * 4) << 12 | (h - 1) * 4;
    list.put(0xFD100000, palette ^ 0x80000000u);
    list.put(0xE8000000, 0x00000000);
    list.put(0xF5000100, 0x07000000);
    list.put(0xE6000000, 0x00000000);
    list.put(0xF0000000, 0x0703C000);
    list.put(0xE7000000, 0x00000000);
    list.put(0xFD500000, texture + header_size + 0x80000000u);
    list.put(0xF5500000, 0x07000000 | tile);
    list.put(0xE6000000, 0x00000000);
    list.put(0xF3000000, texels << 12 | 0x07000000 | (texel_step(w) & 0xFFF));
    list.put(0xE7000000, 0x00000000);
    list.put(0xF5400000 | line, tile);
    list.put(0xF2000000, size);
}

} // namespace

// Writes the texture part of image record a0 at a1 (kind a2 below 7 also sets
// the texture filter); v0 = the closing end command, which the caller overwrites.
void func_8001F8D0(u8* rdram, guest_context* ctx) {
    const u32 image = reg_u32(ctx, a0);
    Writer list(rdram, reg_u32(ctx, a1));
    const u16 kind = reg_u16(ctx, a2);
    list.put(0xE200001C, 0x00504340);
    if (kind < short_list_kind) {
        list.put(0xE2001E01, 0x00000003);
    }
    list.put(0xFC119623, 0xFF2FFFFF);
    list.put(0xE3000A01, 0x00000000);
    write_texture(rdram, list, image);
    set_reg(ctx, v0, list.at());
    list.put(0xDF000000, 0x00000000);
}

// Writes at a1 a complete list drawing image record a0 on the four vertices at a2.
void func_80020088(u8* rdram, guest_context* ctx) {
    const u32 image = reg_u32(ctx, a0);
    const u32 start = reg_u32(ctx, a1);
    const u32 vertices = reg_u32(ctx, a2);
    const u32 vertex_address = call(rdram, ctx, virtual_to_physical_ctx, {vertices});
    Writer list(rdram, start);
    list.put(0xE200001C, 0x00504340);
    list.put(0xFCFFFFFF, 0xFFFCF279);
    list.put(0xE3000A01, 0x00000000);
    write_texture(rdram, list, image);
    list.put(0xD9DFFFFB, 0x00000000);
    list.put(0xE3001201, 0x00000000);
    list.put(0x01004008, vertex_address);
    list.put(0x06000204, 0x00040206);
    list.put(0xE7000000, 0x00000000);
    list.put(0xD9FFFFFF, 0x00200004);
    list.put(0xE3001201, 0x00002000);
    list.put(0xDF000000, 0x00000000);
}
