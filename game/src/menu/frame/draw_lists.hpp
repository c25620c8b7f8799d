#pragma once

// What the menu's emitters and item drawers share: a copy of the caller's
// list position in their own stack frame with room for the coordinate pairs
// they hand to other functions, appends that check the frame's halves first,
// vertices taken from the pool, and the template corners of an item.

#include "menu_checks.hpp"

#include "game/display_list_writer.hpp"
#include "game/functions.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/guest_vertex.hpp"
#include "game/menu/frame/item_model.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/frame/texture_image.hpp"
#include "zarn/guest.hpp"

namespace game::menu_lists {

using namespace guest;
using namespace game::display_list;

inline constexpr u32 cmd_textured = 0xFC5196A3u; // colour (env - texel) x prim + texel, alpha texel x prim
inline constexpr u32 textured_w1 = 0x112CFE7Fu;
inline constexpr u32 cmd_shaded = 0xFC51FEA3u; // colour (env - shade) x prim + shade, alpha prim
inline constexpr u32 shaded_w1 = 0x44FE773Bu;
inline constexpr u32 cmd_texture_image_ci16 = 0xFD500000u;
inline constexpr u32 cmd_load_tile_ci16 = 0xF5500000u;
inline constexpr u32 cmd_tile_ci4 = 0xF5400000u;
inline constexpr u32 cmd_load_block = 0xF3000000u;
inline constexpr u32 load_tile = 0x07000000u; // tile 7 in word 1

// The quad over slots 0, 1, 3, 2 (triangles 0-1-3, 0-3-2), and shifted by 4, 8 and 12 slots.
inline constexpr u32 quad_0[] = {0x07000206u, 0x00000604u};
inline constexpr u32 quad_4[] = {0x07080A0Eu, 0x00080E0Cu};
inline constexpr u32 quad_8[] = {0x07101216u, 0x00101614u};
inline constexpr u32 quad_12[] = {0x07181A1Eu, 0x00181E1Cu};

// A signed value as the register word that holds it.
GUEST_INLINE u32 as_word(s32 value) {
    return static_cast<u32>(value);
}

// 32-bit arithmetic that wraps as the console's registers do.
GUEST_INLINE s32 wrap_add(s32 a, s32 b) {
    return static_cast<s32>(add_u32(static_cast<u32>(a), static_cast<u32>(b)));
}
GUEST_INLINE s32 wrap_sub(s32 a, s32 b) {
    return static_cast<s32>(sub_u32(static_cast<u32>(a), static_cast<u32>(b)));
}
GUEST_INLINE s32 wrap_mul(s32 a, s32 b) {
    return static_cast<s32>(mul_u32(static_cast<u32>(a), static_cast<u32>(b)));
}

// Loads n vertices into slots first .. first + n - 1.
GUEST_INLINE u32 load_vertices(u32 n, u32 first) {
    return cmd_vertices | sll(n & 0xFFu, 12) | (mul_u32(first + n, 2) & 0xFFu);
}

// A triangle pair of slots, doubled and kept to their bytes.
GUEST_INLINE u32 triangle(u32 command, u32 a, u32 b, u32 c) {
    return command | sll(mul_u32(a, 2) & 0xFFu, 16) | sll(mul_u32(b, 2) & 0xFFu, 8) | (mul_u32(c, 2) & 0xFFu);
}

// Whether a list lies in the menu's list area, so that appends check the
// frame's half, or may also be another list that the text panels draw into;
// such a list is still checked whenever it stands in the menu's area.
enum class ListRoom { menu_area, elsewhere };

// A list position copied from the word at a0 into this function's frame, with
// `locals` bytes of the frame for records handed on by address.
class DrawList {
public:
    GUEST_INLINE DrawList(u8* rdram, guest_context* ctx, u32 pointer, u32 locals = 0,
                          ListRoom room = ListRoom::menu_area)
        : rdram_(rdram), ctx_(ctx), frame_(ctx, 24 + locals), word_(frame_.address(16)), pointer_(pointer),
          checked_(room == ListRoom::menu_area) {
        write_u32(rdram, word_, read_u32(rdram, pointer));
    }
    // The copy's address, for the functions this one calls.
    GUEST_INLINE u32 word() const { return word_; }
    GUEST_INLINE u32 local(u32 offset) const { return frame_.address(24 + offset); }
    GUEST_INLINE u32 at() const { return read_u32(rdram_, word_); }

    GUEST_INLINE void put(u32 w0, u32 w1) const {
        const u32 at = read_u32(rdram_, word_);
        if (checks(at)) {
            menu_checks::check_list_room(rdram_, at, 8);
        }
        DisplayListWriter list(rdram_, at);
        list.put(w0, w1);
        write_u32(rdram_, word_, list.cursor());
    }
    GUEST_INLINE void put(const u32 (&words)[2]) const { put(words[0], words[1]); }
    // A vertex load of n pool vertices from `first_vertex` into slots from `slot`.
    GUEST_INLINE void load(u32 n, u32 slot, u32 first_vertex) const {
        put(load_vertices(n, slot), call(rdram_, ctx_, virtual_to_physical_ctx, {first_vertex}));
    }
    // Before a call that appends without checking: the reserve must still be free.
    GUEST_INLINE void make_room() const {
        if (checks(at())) {
            menu_checks::check_list_room(rdram_, at(), 0);
        }
    }
    // Calls func with the copy's address first, then the rest (stack words from
    // the fifth on); v0.
    GUEST_INLINE u32 hand_on(zarn::GuestFunction* func, std::initializer_list<u32> rest) const {
        make_room();
        set_reg(ctx_, a0, word_);
        const u32* values = rest.begin();
        const u32 count = static_cast<u32>(rest.size());
        for (u32 i = 0; i < count && i < 3; i++) {
            set_reg(ctx_, a1 + i, values[i]);
        }
        if (count <= 3) {
            func(rdram_, ctx_);
            return reg_u32(ctx_, v0);
        }
        const Frame arguments(ctx_, 16 + 4 * (count - 3));
        for (u32 i = 3; i < count; i++) {
            write_u32(rdram_, arguments.address(16 + 4 * (i - 3)), values[i]);
        }
        func(rdram_, ctx_);
        return reg_u32(ctx_, v0);
    }
    GUEST_INLINE void store() const { write_u32(rdram_, pointer_, read_u32(rdram_, word_)); }

private:
    GUEST_INLINE bool checks(u32 at) const {
        const u32 area = read_u32(rdram_, menu_draw::list_area);
        return checked_ || (area != 0 && at - area < 2 * menu_draw::list_half);
    }

    u8* rdram_;
    guest_context* ctx_;
    Frame frame_;
    u32 word_;
    u32 pointer_;
    bool checked_;
};

// The next n pool vertices, checked against the frame's half; the pool pointer
// moves past them.
GUEST_INLINE u32 take_vertices(u8* rdram, u32 n) {
    const u32 first = read_u32(rdram, menu_draw::vertex_write);
    menu_checks::check_vertex_room(rdram, first, n);
    write_u32(rdram, menu_draw::vertex_write, first + mul_u32(n, guest_vertex::size));
    return first;
}

GUEST_INLINE u32 vertex_at(u32 first, u32 n) {
    return first + mul_u32(n, guest_vertex::size);
}

// Position (low halfwords), z = 0 and texture coordinates; flag and colour untouched.
GUEST_INLINE void put_vertex(u8* rdram, u32 v, s32 x, s32 y, s32 s, s32 t) {
    write_u16(rdram, v + guest_vertex::x, static_cast<u16>(x));
    write_u16(rdram, v + guest_vertex::y, static_cast<u16>(y));
    write_u16(rdram, v + guest_vertex::z, 0);
    write_u16(rdram, v + guest_vertex::s, static_cast<u16>(s));
    write_u16(rdram, v + guest_vertex::t, static_cast<u16>(t));
}

// A quad of four vertices from `v`: top-left, top-right, bottom-left, bottom-right.
GUEST_INLINE void put_quad(u8* rdram, u32 v, s32 x0, s32 y0, s32 x1, s32 y1, s32 s0, s32 t0, s32 s1, s32 t1) {
    put_vertex(rdram, vertex_at(v, 0), x0, y0, s0, t0);
    put_vertex(rdram, vertex_at(v, 1), x1, y0, s1, t0);
    put_vertex(rdram, vertex_at(v, 2), x0, y1, s0, t1);
    put_vertex(rdram, vertex_at(v, 3), x1, y1, s1, t1);
}

// Position and z = 0 only.
GUEST_INLINE void put_corner(u8* rdram, u32 v, s32 x, s32 y) {
    write_u16(rdram, v + guest_vertex::x, static_cast<u16>(x));
    write_u16(rdram, v + guest_vertex::y, static_cast<u16>(y));
    write_u16(rdram, v + guest_vertex::z, 0);
}

GUEST_INLINE void put_colour(u8* rdram, u32 v, u8 grey, u8 alpha) {
    write_u8(rdram, v + guest_vertex::red, grey);
    write_u8(rdram, v + guest_vertex::green, grey);
    write_u8(rdram, v + guest_vertex::blue, grey);
    write_u8(rdram, v + guest_vertex::alpha, alpha);
}

// Two s32 words in a frame: {left, right} or {top, bottom}.
struct Pair {
    u8* rdram;
    u32 at;
    GUEST_INLINE s32 first() const { return read_s32(rdram, at); }
    GUEST_INLINE s32 second() const { return read_s32(rdram, at + 4); }
    GUEST_INLINE void set(s32 a, s32 b) const {
        write_u32(rdram, at, static_cast<u32>(a));
        write_u32(rdram, at + 4, static_cast<u32>(b));
    }
};

// Vertex k of an item's template: x, y, s, t.
struct TemplateVertex {
    s32 x, y, s, t;
};
GUEST_INLINE TemplateVertex template_vertex(const u8* rdram, u32 vertices, u32 k) {
    const u32 v = vertex_at(vertices, k);
    return {read_s16(rdram, v + guest_vertex::x), read_s16(rdram, v + guest_vertex::y),
            read_s16(rdram, v + guest_vertex::s), read_s16(rdram, v + guest_vertex::t)};
}
GUEST_INLINE u32 item_template(const u8* rdram, u32 it) {
    return read_u32(rdram, read_u32(rdram, it + menu_item::model) + item_model::vertices);
}

// The menu frame counter as a pulse phase.
GUEST_INLINE u32 frame_phase(const u8* rdram) {
    return static_cast<u32>(static_cast<s32>(read_s16(rdram, menu_drawers::frame_counter)));
}

// Primitive colour word: grey level in the colour bytes (when nonzero) and alpha.
GUEST_INLINE u32 grey_alpha(u32 grey, u32 alpha) {
    const u32 g = grey & 0xFFu;
    return (g != 0 ? sll(g, 24) | sll(g, 16) | sll(g, 8) : 0u) | (alpha & 0xFFu);
}

// An icon over template vertices `tmpl`, offset by the pairs: textured with
// image file `image`, or for image 0 a shaded quad followed by the textured
// combiner again.
GUEST_INLINE void draw_icon(const DrawList& list, u32 tmpl, u32 image, const Pair& xs, const Pair& ys) {
    if (image != 0) {
        list.put(cmd_textured, textured_w1);
        const u32 r = list.hand_on(func_800ED1D4, {image});
        list.hand_on(func_8012E310, {tmpl, r, xs.at, ys.at});
    } else {
        list.put(cmd_shaded, shaded_w1);
        list.hand_on(func_8012E310, {tmpl, 0, xs.at, ys.at});
    }
    list.put(quad_0);
    if (image == 0) {
        list.put(cmd_pipe_sync, 0);
        list.put(cmd_textured, textured_w1);
    }
}

// The minimum width for an image of drawn width D fitted into {x0, x1} with
// limit N; a narrower image is centred in the pair.
GUEST_INLINE s32 fit_width(u8* rdram, u32 image, const Pair& xs, s32 n) {
    if (n == 0) {
        return 0;
    }
    const s32 d = read_s16(rdram, image + texture_image::drawn_width);
    if (d >= n) {
        return n;
    }
    const s32 x0 = xs.first();
    const s32 x1 = xs.second();
    const s32 span = wrap_sub(x1, x0);
    const s32 q = quot_s32(wrap_mul(d, span), n);
    const s32 m = quot_s32(wrap_sub(span, q), 2);
    xs.set(wrap_add(x0, m), wrap_sub(x1, m));
    return d;
}

// A text or glyph image fitted into {xs} x {ys} with limit n: the palette
// prologue, then the image quad from vertex slot `first_slot`.
GUEST_INLINE void draw_fitted(u8* rdram, const DrawList& list, u32 image, const Pair& xs, const Pair& ys, s32 n,
                              u32 first_slot) {
    list.hand_on(func_80009618, {});
    const s32 minimum = fit_width(rdram, image, xs, n);
    list.hand_on(func_8012E844, {image, xs.at, ys.at, first_slot, static_cast<u32>(minimum)});
}

} // namespace game::menu_lists
