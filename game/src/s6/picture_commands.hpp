#pragma once

// What S6's picture drawers write alike: the four loaded vertices moved to
// new screen corners and texture corners and drawn as one quad, and the
// 4-bit block load of an image into render tile 0.

#include "../overlay_a/images/emitter_lists.hpp"

#include "game/s6/frame_drawing.hpp"
#include "game/saved_registers.hpp"

#include <cstddef>

namespace game::s6_picture_commands {

using namespace guest;
using namespace game::s6_drawing;
using namespace game::display_list;
using game::overlay_a_emitters::ListWord;

struct Point {
    s32 x, y;
};

GUEST_INLINE u32 vertex_field(u32 command, u32 vertex) {
    return command | mul_u32(2, vertex);
}

GUEST_INLINE u32 position(s32 x, s32 y) {
    return sll(static_cast<u32>(x), 18) | sll(static_cast<u32>(y) & 0x3FFFu, 2);
}

GUEST_INLINE u32 texel(s32 s, s32 t) {
    return sll(static_cast<u32>(s), 21) | (sll(static_cast<u32>(t), 5) & 0xFFFFu);
}

// Screen corners of vertices 0 to 3.
GUEST_INLINE void put_positions(const ListWord& list, const Point (&p)[4]) {
    for (u32 v = 0; v < 4; v++) {
        list.put(vertex_field(position_command, v), position(p[v].x, p[v].y));
    }
}

// Texture corners (s0, t0), (s1, t0), (s0, t1), (s1, t1) of vertices 0 to 3, then the quad.
GUEST_INLINE void put_texels_and_quad(const ListWord& list, s32 s0, s32 t0, s32 s1, s32 t1) {
    const Point corners[4] = {{s0, t0}, {s1, t0}, {s0, t1}, {s1, t1}};
    for (u32 v = 0; v < 4; v++) {
        list.put(vertex_field(texel_command, v), texel(corners[v].x, corners[v].y));
    }
    list.put(quad_w0, quad_w1);
}

// The texels at `texels` as one block of 16-bit words through tile 7.
GUEST_INLINE void put_texel_block(const ListWord& list, u32 texels, u32 block) {
    list.put(0xFD500000u, physical(texels));
    list.put(0xF5500000u, 0x07000000u);
    list.put(cmd_load_sync, 0);
    list.put(0xF3000000u, block);
    list.put(cmd_pipe_sync, 0);
}

// A 64 x 64 4-bit image at `texels` into render tile 0 with palette 0.
GUEST_INLINE void put_texels_64(const ListWord& list, u32 texels) {
    put_texel_block(list, texels, block_64);
    list.put(tile_64, 0);
    list.put(cmd_tile_size, tile_64_size);
}

// A palette of `colours` 16-bit colours at `source` into texture word 0x100.
GUEST_INLINE void put_palette(const ListWord& list, u32 source, bool sixteen) {
    list.put(0xFD100000u, physical(source));
    list.put(cmd_tile_sync, 0);
    list.put(palette_tile, 0x07000000u);
    list.put(cmd_load_sync, 0);
    list.put(load_palette, sixteen ? palette_16 : palette_256);
    list.put(cmd_pipe_sync, 0);
}

// The guest frame of a routine whose entries share its epilogue: `size` bytes
// below the caller's sp, the saved registers at `saved`; v0 = the frame.
template <std::size_t N>
GUEST_INLINE u32 open_frame(u8* rdram, guest_context* ctx, u32 size, u32 saved, const unsigned (&regs)[N]) {
    const u32 frame = reg_u32(ctx, sp) - size;
    set_reg(ctx, sp, frame);
    game::save_registers(rdram, ctx, frame + saved, regs);
    return frame;
}

// The epilogue: the local list at `local_list` into the caller's word (s0),
// the registers back, the frame released.
template <std::size_t N>
GUEST_INLINE void close_frame(u8* rdram, guest_context* ctx, u32 size, u32 saved, u32 local_list,
                              const unsigned (&regs)[N]) {
    const u32 frame = reg_u32(ctx, sp);
    write_u32(rdram, reg_u32(ctx, s0), read_u32(rdram, frame + local_list));
    game::restore_registers(rdram, ctx, frame + saved, regs);
    set_reg(ctx, sp, frame + size);
}

} // namespace game::s6_picture_commands
