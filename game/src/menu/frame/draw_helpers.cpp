// Draw helpers the item drawers share: a list's scroll bar, the sixteen
// vertices of a nine-slice frame and one image file stretched over a rectangle.
#include "draw_lists.hpp"

#include "game/menu/drawers.hpp"
#include "game/overlay_a/images/indexed_image_header.hpp"

using namespace game::menu_lists;
namespace header = game::indexed_image_header;
namespace vertex = game::guest_vertex;
namespace drawers = game::menu_drawers;

namespace {

constexpr s32 frame_corner = 12; // grid lines this far inside the frame's edges
constexpr s32 frame_growth = 4;

} // namespace

// A vertical scroll bar over {sp+16} x {sp+20} for entries a1 .. a1 + a2 of a3:
// track, thumb and an end piece where entries lie beyond the shown ones.
void func_8012F7FC(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 first = reg_s32(ctx, a1);
    const s32 shown = reg_s32(ctx, a2);
    const s32 total = reg_s32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const Pair xs{rdram, read_u32(rdram, stack + 16)};
    const Pair ys{rdram, read_u32(rdram, stack + 20)};
    if (shown == 0 || total == 0) {
        return;
    }
    const DrawList list(rdram, ctx, pointer);
    if (list.hand_on(func_800ED1D4, {drawers::scroll_bar_file}) == 0) {
        return;
    }
    const s32 x0 = xs.first(), x1 = xs.second(), y0 = ys.first(), y1 = ys.second();
    const s32 w = wrap_sub(x1, x0);
    const bool short_range = wrap_sub(y1, y0) < w;
    const s32 a = short_range ? y1 : wrap_add(y0, w);
    const s32 b = short_range ? y0 : wrap_sub(y1, w);
    const s32 length = wrap_sub(b, a);
    const s32 u = wrap_add(a, quot_s32(wrap_mul(length, first), total));
    const s32 e = wrap_add(a, quot_s32(wrap_mul(length, wrap_add(first, shown)), total));
    const u32 v = take_vertices(rdram, 16);
    list.load(16, 0, v);
    // Track (texel columns 32-47) and thumb (16-31).
    put_quad(rdram, v, x0, a, x1, b, 1024, 0, 1504, 480);
    put_quad(rdram, vertex_at(v, 4), x0, u, x1, e, 512, 0, 992, 480);
    call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
    // End pieces on the pulsed pairs: columns 0-15 above, 48-63 upside down below.
    put_quad(rdram, vertex_at(v, 8), xs.first(), ys.first(), xs.second(), a, 0, 0, 480, 480);
    put_quad(rdram, vertex_at(v, 12), xs.first(), b, xs.second(), ys.second(), 1536, 480, 2016, 0);
    list.put(quad_0);
    list.put(quad_4);
    if (first != 0) {
        list.put(quad_8);
    }
    if (total > wrap_add(first, shown)) {
        list.put(quad_12);
    }
    list.store();
}

// Loads the sixteen vertices of a nine-slice frame around the rectangle
// {top, bottom, left, right} at a1, grown by 4 and pulsed by phase a2.
void func_801304E0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 r = reg_u32(ctx, a1);
    const u32 phase = reg_u32(ctx, a2);
    const Pair ys{rdram, r};
    const Pair xs{rdram, r + 8};
    const DrawList list(rdram, ctx, pointer);
    ys.set(wrap_sub(ys.first(), frame_growth), wrap_add(ys.second(), frame_growth));
    xs.set(wrap_sub(xs.first(), frame_growth), wrap_add(xs.second(), frame_growth));
    call(rdram, ctx, func_800E2890, {phase, ys.at, xs.at});
    const s32 top = ys.first(), bottom = ys.second(), left = xs.first(), right = xs.second();
    const s32 gx[4] = {left, wrap_add(left, frame_corner), wrap_sub(right, frame_corner), right};
    const s32 gy[4] = {top, wrap_add(top, frame_corner), wrap_sub(bottom, frame_corner), bottom};
    s32 c[4];
    for (u32 n = 0; n < 4; n++) {
        c[n] = wrap_mul(read_u8(rdram, drawers::frame_slices + n), vertex::texel);
    }
    const u32 v = take_vertices(rdram, 16);
    list.load(16, 0, v);
    for (u32 i = 0; i < 4; i++) {
        for (u32 j = 0; j < 4; j++) {
            put_vertex(rdram, vertex_at(v, 4 * i + j), gx[j], gy[i], c[j], c[i]);
        }
    }
    list.store();
}

// Image file a1 stretched over {a2} x {a3} as one quad in slots from sp+16.
void func_80135B58(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 file = reg_u32(ctx, a1);
    const Pair xs{rdram, reg_u32(ctx, a2)};
    const Pair ys{rdram, reg_u32(ctx, a3)};
    const u32 f = read_u32(rdram, reg_u32(ctx, sp) + 16);
    const DrawList list(rdram, ctx, pointer);
    const u32 h = list.hand_on(func_800ED1D4, {file});
    if (h != 0) {
        const u32 v = take_vertices(rdram, 4);
        list.put(cmd_vertices | 0x4000u | ((mul_u32(f, 2) + 8u) & 0xFFu),
                 call(rdram, ctx, virtual_to_physical_ctx, {v}));
        const s32 s = wrap_mul(read_u16(rdram, h + header::width), vertex::texel);
        const s32 t = wrap_mul(read_u16(rdram, h + header::height), vertex::texel);
        put_quad(rdram, v, xs.first(), ys.first(), xs.second(), ys.second(), 0, 0, s, t);
        // The first slot also turns the quad's split.
        switch (f) {
        case 0: list.put(0x07000206u, 0x00000604u); break;
        case 1: list.put(0x07040806u, 0x00040602u); break;
        case 2: list.put(0x070A0804u, 0x000A0406u); break;
        default: list.put(triangle(cmd_quad, f + 2, f, f + 1), triangle(0, f + 2, f + 1, f + 3)); break;
        }
    }
    list.store();
}
