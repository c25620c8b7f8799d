#pragma once

// Steps the composite item drawers (player card, record panels and lists, text
// window, gauge, page list) share: template pairs, textured quads from the pool,
// shaded corners, fitted and plain image draws.

#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/drawers/history_record.hpp"

namespace game::menu_composites {

using namespace game::menu_lists;
namespace texture_image = game::texture_image;
namespace guest_vertex = game::guest_vertex;

inline constexpr u32 image_request = 48; // the image cache's style of plain texts and glyphs

// alpha x f / 256.
GUEST_INLINE u32 scaled(u32 alpha, u32 f) {
    return srl(mul_u32(alpha & 0xFFu, f), 8);
}

// {Va.x, Vb.x} and {Va.y + dy, Vb.y + dy} of a template.
GUEST_INLINE void template_pairs(const u8* rdram, u32 tmpl, u32 a, u32 b, const Pair& xs, const Pair& ys, s32 dy = 0) {
    const TemplateVertex va = template_vertex(rdram, tmpl, a);
    const TemplateVertex vb = template_vertex(rdram, tmpl, b);
    xs.set(va.x, vb.x);
    ys.set(wrap_add(va.y, dy), wrap_add(vb.y, dy));
}

// Four pool vertices into slots 0-3, then the quad over them; s and t per corner:
// top-left, top-right, bottom-left, bottom-right.
struct CornerTexels {
    s32 s[4];
    s32 t[4];
};
GUEST_INLINE void textured_quad(u8* rdram, const DrawList& list, s32 x0, s32 y0, s32 x1, s32 y1,
                                const CornerTexels& st) {
    const u32 v = take_vertices(rdram, 4);
    list.load(4, 0, v);
    const s32 xs[4] = {x0, x1, x0, x1};
    const s32 ys[4] = {y0, y0, y1, y1};
    for (u32 n = 0; n < 4; n++) {
        put_vertex(rdram, vertex_at(v, n), xs[n], ys[n], st.s[n], st.t[n]);
    }
    list.put(quad_0);
}
// The same with s s0..s1 from left to right and t t0..t1 from top to bottom.
GUEST_INLINE void textured_quad(u8* rdram, const DrawList& list, const Pair& xs, const Pair& ys, s32 s0, s32 t0, s32 s1,
                                s32 t1) {
    textured_quad(rdram, list, xs.first(), ys.first(), xs.second(), ys.second(), {{s0, s1, s0, s1}, {t0, t0, t1, t1}});
}

struct Rgba {
    u8 r, g, b, a;
};
inline constexpr Rgba white{255, 255, 255, 255};
inline constexpr Rgba black{0, 0, 0, 255};
inline constexpr Rgba red{255, 0, 0, 255};

// Position, z = 0 and colour; s and t untouched.
GUEST_INLINE void shaded_corner(u8* rdram, u32 v, s32 x, s32 y, Rgba c) {
    put_corner(rdram, v, x, y);
    write_u8(rdram, v + guest_vertex::red, c.r);
    write_u8(rdram, v + guest_vertex::green, c.g);
    write_u8(rdram, v + guest_vertex::blue, c.b);
    write_u8(rdram, v + guest_vertex::alpha, c.a);
}

// The image quad of a text or glyph over the pairs from vertex slot `slot` with
// a minimum width.
GUEST_INLINE void draw_image(const DrawList& list, u32 image, const Pair& xs, const Pair& ys, u32 slot, s32 minimum) {
    list.hand_on(func_8012E844, {image, xs.at, ys.at, slot, as_word(minimum)});
}
// The same fitted with limit n: a narrower image is centred in the x pair.
GUEST_INLINE void draw_fit(u8* rdram, const DrawList& list, u32 image, const Pair& xs, const Pair& ys, s32 n,
                           u32 slot) {
    draw_image(list, image, xs, ys, slot, fit_width(rdram, image, xs, n));
}

// Record t of the history area, or 0 past its 5120 bytes: the drawers' indices
// reach further than the save area holds, and what lies beyond is no record.
GUEST_INLINE u32 history_at(u32 t) {
    return t < history_record::area_size / history_record::size ? history_record::at(t) : 0u;
}
GUEST_INLINE u32 history_byte(const u8* rdram, u32 record, u32 offset) {
    return record != 0 ? read_u8(rdram, record + offset) : 0u;
}

} // namespace game::menu_composites
