// The textured quads of the match's screen elements: a sprite's two display
// lists written once, its four vertices placed each frame it is drawn, and
// the tint an image's palette gives it.
#include "game/display_list_writer.hpp"
#include "game/functions.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/hud/hud.hpp"

#include "../screen_nodes.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace q = game::quad_sprite;
namespace dl = game::display_list;
using game::DisplayListWriter;
namespace screen = game::screen_nodes;

namespace {

// Mode value that makes func_800E4350 write the texture lookup commands. Any other non-zero mode
// gets the filtering commands, and 0 gets neither.
constexpr u16 palette_mode = 2;
constexpr u32 geometry_bit = 0x00200000;

// Widens a five-bit colour already shifted to the top of a byte: 0 stays 0, 8 gives 15 and 248
// gives 255. Inputs must be multiples of 8 no larger than 248, or the sum no longer fits the byte.
GUEST_INLINE u8 channel(u32 v) {
    return static_cast<u8>(v != 0 ? v + 7 : 0);
}

} // namespace

// Sets up quad sprite a0: its block, its body list for mode a1 (2: an
// intensity palette; 0: no texture commands) and its head list.
void func_800E4350(u8* rdram, guest_context* ctx) {
    const u32 sprite = reg_u32(ctx, a0);
    const u16 mode = reg_u16(ctx, a1);
    call(rdram, ctx, func_8000B878, {sprite});
    write_u8(rdram, sprite + 0, 1);
    write_u8(rdram, sprite + 1, 2);
    write_u8(rdram, sprite + 2, 4);
    call(rdram, ctx, func_8000B658, {sprite, 4, 24, 24});
    // A zero body address skips only the body. The size and the head list are still written, and
    // the head then ends itself.
    const u32 body = read_u32(rdram, sprite + q::body_list);
    if (body != 0) {
        DisplayListWriter out(rdram, body);
        if (mode != 0) {
            if (mode == palette_mode) {
                out.put(dl::cmd_texture_lookup, 0x0000C000);
            } else {
                out.put(dl::cmd_filtering, 0x00000000);
            }
        }
        // The low 24 bits, 0xDFFFFF, are the complement of geometry_bit, so the quad is drawn with
        // that bit cleared. The set command after the quad puts it back.
        out.put(0xD9DFFFFF, 0x00000000);
        // The list stores the vertex block's physical address once. func_800E47B0 can therefore
        // move the quad each frame by rewriting the vertices in place, without touching this list.
        out.put(0x01004008, call(rdram, ctx, virtual_to_physical_ctx, {read_u32(rdram, sprite + q::vertices)}));
        out.put(0x06000204, 0x00040206);
        out.put(dl::cmd_pipe_sync, 0x00000000);
        out.put(dl::cmd_set_geometry, geometry_bit);
        if (mode != 0) {
            // Second half of the mode setting. The operand used for the quad is replaced here, so
            // commands run later see this value instead. Both mode tests must choose the same
            // command, or the quad's setting would leak out.
            if (mode == palette_mode) {
                out.put(dl::cmd_texture_lookup, 0x00008000);
            } else {
                out.put(dl::cmd_filtering, 0x00002000);
            }
        }
        out.put(dl::cmd_end, 0x00000000);
    }
    // A sprite without an image keeps this 1 by 1 size. func_800E47B0 multiplies size by scale, so
    // the scale alone then sets how large the quad is.
    write_u16(rdram, sprite + q::width, 1);
    write_u16(rdram, sprite + q::height, 1);
    const u32 head = read_u32(rdram, sprite + q::head_list);
    if (head == 0) {
        return;
    }
    DisplayListWriter out(rdram, head);
    out.put(dl::cmd_render_mode, 0x0F0A4000);
    out.put(0xFCFFFFFF, 0xFFFE793C);
    out.put(dl::cmd_cycle_type, 0x00000000);
    const u32 body_now = read_u32(rdram, sprite + q::body_list);
    // The jump does not come back, so no end command follows it: the body's own end finishes the
    // drawing. Without a body the head must end here, or it would run on into whatever lies behind
    // it.
    if (body_now != 0) {
        out.put(dl::cmd_jump, call(rdram, ctx, virtual_to_physical_ctx, {body_now}));
    } else {
        out.put(dl::cmd_end, 0x00000000);
    }
}

// Writes the tint of sprite a0's image (its strongest palette entry, white
// for none) into the three colour bytes of record a1.
void func_800E457C(u8* rdram, guest_context* ctx) {
    const u32 sprite = reg_u32(ctx, a0);
    const u32 out = reg_u32(ctx, a1) + q::tint;
    const screen::Strongest best = screen::strongest_component(rdram, sprite);
    if (best.value == 0) {
        write_u8(rdram, out + 0, 255);
        write_u8(rdram, out + 1, 255);
        write_u8(rdram, out + 2, 255);
        return;
    }
    // The entry holds five bits each of red, green and blue from the top down, and bit 0 is
    // ignored. For 0xF801 the shifts give 0xF8, 0 and 0, so the tint is 255, 0, 0.
    const u16 e = best.entry;
    write_u8(rdram, out + 0, channel((e >> 8) & 0xF8u));
    write_u8(rdram, out + 1, channel((e >> 3) & 0xF8u));
    write_u8(rdram, out + 2, channel((e & 0x3Eu) << 2));
}

// Loads label a1's image into sprite a0 and makes it a tinted intensity image.
void func_800E4684(u8* rdram, guest_context* ctx) {
    const u32 sprite = reg_u32(ctx, a0);
    const u32 label = reg_u32(ctx, a1);
    const s16 id = read_s16(rdram, label + 4);
    // The label's id names the palette file and the texture is the file after it: id 100 loads
    // texture 101 with palette 100.
    call(rdram, ctx, func_8000BBAC,
         {sprite, static_cast<u32>(static_cast<s32>(id) + 1), static_cast<u32>(static_cast<s32>(id))});
    // The component and the tint both come from the palette as loaded, so they are taken before
    // func_8000FEAC is handed that palette. The tint goes into the label record, not the sprite.
    const u32 component = screen::strongest_component(rdram, sprite).component;
    call(rdram, ctx, func_800E457C, {sprite, label});
    call(rdram, ctx, func_8000FEAC, {read_u32(rdram, sprite + q::palette), component});
    screen::tinted_head(rdram, sprite);
}

// Places sprite a1 from placement a2: its four vertices, and node a0 (when
// not 0) drawing the sprite's head list.
void func_800E47B0(u8* rdram, guest_context* ctx) {
    const u32 node = reg_u32(ctx, a0);
    const u32 sprite = reg_u32(ctx, a1);
    const u32 p = reg_u32(ctx, a2);
    const s16 w = read_s16(rdram, sprite + q::width);
    const s16 h = read_s16(rdram, sprite + q::height);
    const double full = read_f64(rdram, q::full_extent);
    const auto x = static_cast<float>(read_s16(rdram, p + q::x));
    const auto y = static_cast<float>(read_s16(rdram, p + q::y));
    const float ax = read_f32(rdram, p + q::anchor_x);
    const float ay = read_f32(rdram, p + q::anchor_y);
    const float wide = read_f32(rdram, p + q::scale_x) * static_cast<float>(w);
    const float tall = read_f32(rdram, p + q::scale_y) * static_cast<float>(h);
    // The anchor is the fraction of the size lying left of or above the position. With x 100,
    // width 32, scale 2 and anchor 0.25, left is 100 - 16 = 84, and right is 148 for a full extent
    // of 1. Left and top are worked out in float, right and bottom in double; mixing them up can
    // shift an edge by one after truncation.
    const auto left = static_cast<s16>(trunc_w_s(x - wide * ax));
    const auto right = static_cast<s16>(trunc_w(static_cast<double>(x) + static_cast<double>(wide) * (full - ax)));
    const auto top = static_cast<s16>(trunc_w_s(y - tall * ay));
    const auto bottom = static_cast<s16>(trunc_w(static_cast<double>(y) + static_cast<double>(tall) * (full - ay)));
    // Texture coordinates count 32nds of a texel. A width of 32 gives 1024 - 16 = 1008, half a
    // texel short of the far edge, while the near edge starts at 48, one and a half texels in.
    const u32 s_end = static_cast<u16>((static_cast<u32>(w) << 5) - 16);
    const u32 t_end = static_cast<u16>((static_cast<u32>(h) << 5) - 16);
    const u32 v = read_u32(rdram, sprite + q::vertices);
    const u32 r = read_u8(rdram, p + q::colour + 0), g = read_u8(rdram, p + q::colour + 1);
    const u32 b = read_u8(rdram, p + q::colour + 2), a = read_u8(rdram, p + q::colour + 3);
    const struct {
        s16 x, y;
        // The body list is written once and picks its vertices by position in the block, so this
        // corner order must not change.
        u32 s, t;
    } corners[4] = {
        {left, top, 48, 48}, {left, bottom, 48, t_end}, {right, top, s_end, 48}, {right, bottom, s_end, t_end}};
    for (u32 n = 0; n < 4; n++) {
        // Vertices lie 16 bytes apart. Positions are sign-extended first, so a quad partly off the
        // left or top edge keeps its negative coordinates.
        call(rdram, ctx, func_8000FDE4,
             {v + 16 * n, static_cast<u32>(static_cast<s32>(corners[n].x)),
              static_cast<u32>(static_cast<s32>(corners[n].y)), corners[n].s, corners[n].t, r, g, b, a});
    }
    // With node 0 only the vertices are rewritten, and whatever draws the sprite already is left
    // alone.
    if (node != 0) {
        write_u32(rdram, node + game::scene_object::display_list, read_u32(rdram, sprite + q::head_list));
    }
}
