// The menu's quad emitters: an image over a rectangle in one load or in
// strips, quads from template corners, shaded and named-image quads, and the
// drawers of the default kinds and of kind 0x30 (plate or frame with a portrait).
#include "draw_lists.hpp"

#include "game/menu/drawers.hpp"
#include "game/overlay_a/images/indexed_image_header.hpp"

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace image = game::texture_image;
namespace header = game::indexed_image_header;
namespace vertex = game::guest_vertex;
namespace drawers = game::menu_drawers;

namespace {

// Vertex s and t count in steps of texel to one image texel, so sizes and columns are multiplied
// by it before they go into a vertex.
constexpr s32 texel = vertex::texel;
constexpr s32 strip_width_low = 128; // images under 20 rows
constexpr s32 strip_width_high = 112;
constexpr s32 strip_height_limit = 20;
// The strip loop gives up above this count. Seven inner boundaries make 18 vertices, and index 0
// of the boundary array stays unused.
constexpr u32 most_boundaries = 7; // eight strips
// Serves twice in draw_single: as the cap on the words of one block load, and as the value 1.0 of
// the load's per-line step, which has 11 fraction bits.
constexpr s32 most_block_words = 2048;
// A named image's quad is 12 units tall whatever the image's height; the scale in a2 acts on its
// width alone.
constexpr s32 named_image_half_height = 6;

GUEST_INLINE s32 larger(s32 a, s32 b) {
    return a > b ? a : b;
}

// x / 64 rounded toward zero, as the game shifts it.
GUEST_INLINE s32 by_64(s32 x) {
    // A plain shift rounds down, so negative values get 63 added first: -65 becomes -2 and shifts
    // to -1, where -65 itself would shift to -2.
    return sra(x < 0 ? wrap_add(x, 63) : x, 6);
}

// The single load: the whole image in texture memory, four vertices into slots 0-3.
GUEST_INLINE void draw_single(u8* rdram, const DrawList& list, u32 img, const Pair& xs, const Pair& ys, s32 e) {
    const s32 w = read_s16(rdram, img + image::row_width);
    const s32 h = read_s16(rdram, img + image::height);
    // Four 4-bit texels fill one 16-bit word, rounded up: a 64 x 16 image is 1024 texels, so 256
    // words.
    const s32 words = sra(wrap_add(wrap_mul(w, h), 3), 2);
    const s32 t = words < most_block_words ? words : most_block_words;
    // A row of 16 texels fills one 64-bit word. The floor of 1 keeps images narrower than 16 from
    // dividing by zero in the next step.
    const s32 per_line = larger(1, quot_s32(w, 16));
    // 2048 / per_line rounded up: a width of 64 gives 4 words a line and a step of 512, a width of
    // 48 gives 3 and 683.
    const s32 step = quot_s32(most_block_words - 1 + per_line, per_line);
    const u32 w16 = read_u16(rdram, img + image::row_width);
    // The texture image command takes a physical address, so the base of the cached segment comes
    // off the pointer.
    list.put(cmd_texture_image_ci16, read_u32(rdram, img + image::texels) - 0x80000000u);
    list.put(cmd_load_tile_ci16, load_tile);
    list.put(cmd_load_sync, 0);
    // The load's count field holds the index of the last word, hence t - 1; both fields are 12
    // bits wide.
    list.put(cmd_load_block, load_tile | sll(static_cast<u32>(t - 1) & 0xFFFu, 12) | (static_cast<u32>(step) & 0xFFFu));
    list.put(cmd_pipe_sync, 0);
    // The row length in 64-bit words lands in the bits from 9 up. Width 64 gives 78 * 32 = 0x9C0,
    // masked to 0x800, which is 4 words; the 14 rounds even widths up.
    list.put(cmd_tile_ci4 | (mul_u32(w16 + 14, 32) & 0x3FE00u), 0);
    // Tile corners are inclusive and have two fraction bits: a width of 64 is written as 63 * 4 =
    // 252.
    list.put(cmd_tile_size,
             sll(static_cast<u32>(wrap_mul(w - 1, 4)) & 0xFFFu, 12) | (static_cast<u32>(wrap_mul(h - 1, 4)) & 0xFFFu));
    const u32 v = take_vertices(rdram, 4);
    list.load(4, 0, v);
    list.put(quad_0);
    const s32 x0 = xs.first(), x1 = xs.second(), y0 = ys.first(), y1 = ys.second();
    // The right edge gets column e, not the drawn width. If the minimum made e larger, the drawn
    // columns fill just their share of the rectangle: 32 of 64 columns cover its left half.
    put_quad(rdram, v, x0, y0, x1, y1, 0, 0, wrap_mul(e, texel), wrap_mul(h, texel));
}

} // namespace

// Loads a quad of an item's template corners 2 and 3 moved by two offset pairs,
// textured by an image file's whole size or by the template's own coordinates.
void func_8012E310(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 tmpl = reg_u32(ctx, a1);
    const u32 file = reg_u32(ctx, a2);
    const Pair xo{rdram, reg_u32(ctx, a3)};
    // The fifth argument lies on the caller's stack at sp + 16, above the 16 bytes kept for the
    // four register arguments.
    const Pair yo{rdram, read_u32(rdram, reg_u32(ctx, sp) + 16)};
    const DrawList list(rdram, ctx, pointer);
    const u32 t2 = vertex_at(tmpl, 2);
    const u32 t3 = vertex_at(tmpl, 3);
    // Corner 2 is top left and corner 3 bottom right. The first offset of a pair moves the left or
    // top edge and the second the opposite one, so a pair can widen the quad as well as shift it.
    const s32 left = wrap_add(read_s16(rdram, t2 + vertex::x), xo.first());
    const s32 right = wrap_add(read_s16(rdram, t3 + vertex::x), xo.second());
    const s32 top = wrap_add(read_s16(rdram, t2 + vertex::y), yo.first());
    const s32 bottom = wrap_add(read_s16(rdram, t3 + vertex::y), yo.second());
    // Clearing the low five bits drops the fraction of a texel: 0x0415 becomes 0x0400, column 32.
    s32 s0 = read_u16(rdram, t2 + vertex::s) & 0xFFE0;
    s32 s1 = read_u16(rdram, t3 + vertex::s) & 0xFFE0;
    s32 t0 = read_u16(rdram, t2 + vertex::t) & 0xFFE0;
    s32 t1 = read_u16(rdram, t3 + vertex::t) & 0xFFE0;
    if (file != 0) {
        s0 = 0;
        t0 = 0;
        s1 = wrap_mul(read_u16(rdram, file + header::width), texel);
        t1 = wrap_mul(read_u16(rdram, file + header::height), texel);
    }
    // Slots 0-3 are loaded here, but no triangle command is written; drawing them is left to what
    // follows in the list.
    const u32 v = take_vertices(rdram, 4);
    list.load(4, 0, v);
    put_quad(rdram, v, left, top, right, bottom, s0, t0, s1, t1);
    list.store();
}

// Drawer of the default kinds: the item's frame, pulsed by its highlight phase.
void func_8012E514(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 tmpl = reg_u32(ctx, a2);
    const u32 file = reg_u32(ctx, a3);
    // The 16 extra bytes are guest stack for two pairs of words, since the routines called below
    // take the pairs by address.
    const DrawList list(rdram, ctx, pointer, 16);
    const u32 xs = list.local(0);
    const u32 ys = list.local(8);
    call(rdram, ctx, func_800E2810,
         {static_cast<u32>(static_cast<s32>(read_s16(rdram, it + item::highlight))), xs, ys});
    // The list pointer goes in front of these arguments, so ys becomes the fifth one, which
    // func_8012E310 reads from the stack.
    list.hand_on(func_8012E310, {tmpl, file, xs, ys});
    list.store();
}

// A named image's quad around the origin, scaled in 1/64 and anchored by a3's sign.
void func_8012E594(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 img = reg_u32(ctx, a1);
    const s32 f = reg_s32(ctx, a2);
    const s32 mode = reg_s32(ctx, a3);
    // An image not in the cache yet has no record to read.
    if (img == 0) {
        return;
    }
    const DrawList list(rdram, ctx, pointer);
    const s32 w = read_s16(rdram, img + image::drawn_width);
    const s32 h = read_s16(rdram, img + image::height);
    // Both anchored modes keep this reversed s, with the image's last column on the left edge; the
    // centred mode below turns it round.
    s32 left = 0, right = 0, s_left = wrap_mul(w, texel), s_right = 0;
    // Negative puts the left edge on the origin, positive the right edge, zero the middle. With w
    // = 64 and f = 64 the quad spans 0 to 64, -64 to 0, or -32 to 32, as 4096 / 127 is 32.
    if (mode < 0) {
        right = by_64(wrap_mul(f, w));
    } else if (mode > 0) {
        left = by_64(wrap_mul(-w, f));
    } else {
        const s32 half = quot_s32(wrap_mul(f, w), 127);
        left = -half;
        right = half;
        s_left = 0;
        s_right = wrap_mul(w, texel);
    }
    const u32 v = take_vertices(rdram, 4);
    list.load(4, 0, v);
    const s32 th = wrap_mul(h, texel);
    put_vertex(rdram, vertex_at(v, 0), left, -named_image_half_height, s_left, 0);
    put_vertex(rdram, vertex_at(v, 1), right, -named_image_half_height, s_right, 0);
    put_vertex(rdram, vertex_at(v, 2), left, named_image_half_height, s_left, th);
    put_vertex(rdram, vertex_at(v, 3), right, named_image_half_height, s_right, th);
    put_colour(rdram, vertex_at(v, 0), 0, 255);
    put_colour(rdram, vertex_at(v, 1), 255, 255);
    put_colour(rdram, vertex_at(v, 2), 255, 255);
    put_colour(rdram, vertex_at(v, 3), 0, 255);
    list.put(quad_0);
    list.store();
}

// The image a message names, loaded and drawn as a scaled quad.
void func_8012E7DC(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 message = reg_u32(ctx, a1);
    const u32 scale = reg_u32(ctx, a2);
    const u32 flags = reg_u32(ctx, a3);
    const u32 anchor = read_u32(rdram, reg_u32(ctx, sp) + 16);
    const DrawList list(rdram, ctx, pointer);
    // A result of 0 needs no test here: func_8012E594 returns on it before it touches the list.
    const u32 img = list.hand_on(func_800E5058, {message, flags | drawers::named_image_request});
    list.hand_on(func_8012E594, {img, scale, anchor});
    list.store();
}

// Draws image a1 stretched over the rectangle {a2} x {a3}: one texture load,
// or up to eight strips; v0 = the vertices loaded, 0 when nothing is drawn.
void func_8012E844(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 img = reg_u32(ctx, a1);
    const Pair xs{rdram, reg_u32(ctx, a2)};
    const Pair ys{rdram, reg_u32(ctx, a3)};
    const u32 stack = reg_u32(ctx, sp);
    const u32 first_slot = read_u32(rdram, stack + 16);
    const s32 minimum = read_s32(rdram, stack + 20);
    // Set before the first test so that the early returns below report no vertices.
    set_reg(ctx, v0, 0);
    if (img == 0) {
        return;
    }
    const s32 w = read_s16(rdram, img + image::row_width);
    const s32 h = read_s16(rdram, img + image::height);
    const s32 d = read_s16(rdram, img + image::drawn_width);
    // e is the number of columns the whole rectangle stands for. With 100 drawn columns, a minimum
    // of 200 and a rectangle from 0 to 400, the picture ends at 200.
    const s32 e = larger(d, minimum);
    const s32 strip = h < strip_height_limit ? strip_width_low : strip_width_high;
    // The choice goes by the stored row width, not the drawn width. The single load ignores
    // first_slot and uses slots 0-3.
    if (w < strip) {
        const DrawList list(rdram, ctx, pointer);
        draw_single(rdram, list, img, xs, ys, e);
        list.store();
        set_reg(ctx, v0, 4);
        return;
    }
    // The strips divide by the width X0..X1 spans; a zero one draws nothing.
    if (e == 0) {
        return;
    }
    const s32 x0 = xs.first(), x1 = xs.second(), y0 = ys.first(), y1 = ys.second();
    const s32 span = wrap_sub(x1, x0);
    s32 boundary[most_boundaries + 1] = {};
    u32 boundaries = 0;
    // The strict comparison avoids an empty last strip: with strips of 112, 224 columns give one
    // boundary and 300 give two.
    for (u32 k = 1; wrap_mul(static_cast<s32>(k), strip) < d; k++) {
        // This return comes before the list is opened or vertices are taken, so an image too wide
        // for eight strips leaves both untouched.
        if (k > most_boundaries) {
            return;
        }
        // Positions are worked out from x0 afresh instead of being summed, so rounding does not
        // build up from strip to strip.
        boundary[k] = wrap_add(x0, quot_s32(wrap_mul(wrap_mul(static_cast<s32>(k), strip), span), e));
        boundaries = k;
    }
    const s32 right_end = wrap_add(x0, quot_s32(wrap_mul(d, span), e));
    const u32 count = 4 + 2 * boundaries;

    const DrawList list(rdram, ctx, pointer);
    const u32 v = take_vertices(rdram, count);
    list.load(count, first_slot, v);
    // The strips end on the last row and column, h - 1 and d - 1, while the single load runs to
    // the full height.
    const s32 bottom_t = wrap_mul(h - 1, texel);
    put_vertex(rdram, vertex_at(v, 0), x0, y0, 0, 0);
    put_vertex(rdram, vertex_at(v, 1), x0, y1, 0, bottom_t);
    // Even vertices lie on the top edge, odd ones on the bottom. Neighbouring strips share the
    // pair at their boundary, so no gap can open between them.
    for (u32 k = 1; k <= boundaries; k++) {
        const s32 s = wrap_mul(wrap_mul(static_cast<s32>(k), strip), texel);
        put_vertex(rdram, vertex_at(v, 2 * k), boundary[k], y0, s, 0);
        put_vertex(rdram, vertex_at(v, 2 * k + 1), boundary[k], y1, s, bottom_t);
    }
    const s32 last_s = wrap_mul(d - 1, texel);
    put_vertex(rdram, vertex_at(v, 2 * boundaries + 2), right_end, y0, last_s, 0);
    put_vertex(rdram, vertex_at(v, 2 * boundaries + 3), right_end, y1, last_s, bottom_t);

    const u32 texels = read_u32(rdram, img + image::texels);
    const bool other_diagonal = (read_u16(rdram, img + image::flags) & image::flag_other_diagonal) != 0;
    for (u32 j = 0; j <= boundaries; j++) {
        // Inner edges reach one column past the seam so that filtering finds its neighbours: with
        // strips of 112, strip 1 of 3 is handed columns 111 and 225. The first strip is held at 0
        // and the last ends at d.
        const s32 a = wrap_mul(static_cast<s32>(j), strip);
        const s32 last_column = j == boundaries ? d : wrap_mul(static_cast<s32>(j + 1), strip) + 1;
        list.hand_on(func_800EDEFC,
                     {texels, 0, static_cast<u32>(w), static_cast<u32>(h), static_cast<u32>(larger(0, a - 1)), 0,
                      static_cast<u32>(last_column), static_cast<u32>(h)});
        const u32 p = first_slot + 2 * j;
        // The flag picks which diagonal splits the strip: p + 1 to p + 2 when set, p to p + 3 when
        // clear. Shared corners must follow the same top, bottom order as the vertices above.
        if (other_diagonal) {
            list.put(triangle(cmd_quad, p + 2, p, p + 1), triangle(0, p + 2, p + 1, p + 3));
        } else {
            list.put(triangle(cmd_quad, p, p + 2, p + 3), triangle(0, p, p + 3, p + 1));
        }
    }
    list.store();
    set_reg(ctx, v0, count);
}

// A shaded quad over {a2} x {a3} in slots from sp+16, white and black on
// opposite corners, with its colour and combiner commands.
void func_8012F070(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const Pair xs{rdram, reg_u32(ctx, a2)};
    const Pair ys{rdram, reg_u32(ctx, a3)};
    const u32 stack = reg_u32(ctx, sp);
    const u32 f = read_u32(rdram, stack + 16);
    const u32 end_alpha = read_u32(rdram, stack + 20);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const DrawList list(rdram, ctx, pointer);
    list.put(cmd_pipe_sync, 0);
    // Three eighths of the item's alpha: 255 * 0x60 >> 8 is 95.
    list.put(cmd_primitive_colour, srl(mul_u32(alpha, 0x60), 8));
    list.put(cmd_shaded, shaded_w1);
    const u32 v = take_vertices(rdram, 4);
    // The load command names its end, not its start: the low bits hold twice the slot after the
    // last one, so f = 4 gives 16.
    list.put(cmd_vertices | 0x4000u | mul_u32((f + 4) & 0x7Fu, 2), call(rdram, ctx, virtual_to_physical_ctx, {v}));
    // Here the corners run row by row, unlike the strips' columns. The split joins corners 0 and
    // 3, the two white ones.
    list.put(triangle(cmd_quad, f, f + 1, f + 3), triangle(0, f, f + 3, f + 2));
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
    // With end_alpha zero the reduced alpha stays in force for whatever is drawn next.
    if (end_alpha != 0) {
        list.put(cmd_primitive_colour, alpha);
    }
    const s32 x0 = xs.first(), x1 = xs.second(), y0 = ys.first(), y1 = ys.second();
    put_corner(rdram, vertex_at(v, 0), x0, y0);
    put_corner(rdram, vertex_at(v, 1), x1, y0);
    put_corner(rdram, vertex_at(v, 2), x0, y1);
    put_corner(rdram, vertex_at(v, 3), x1, y1);
    put_colour(rdram, vertex_at(v, 0), 255, 255);
    put_colour(rdram, vertex_at(v, 1), 0, 255);
    put_colour(rdram, vertex_at(v, 2), 0, 255);
    put_colour(rdram, vertex_at(v, 3), 255, 255);
    list.store();
}

// Drawer of kind 0x30: a plate or a frame image, then a character's portrait
// fitted into the item's inner corners.
void func_8012F2D4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 word = read_u16(rdram, it + item::parameter);
    const u32 tmpl = item_template(rdram, it);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 grey = read_u8(rdram, it + item::shade);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};

    u32 key = 0;
    const bool portrait = (word & 0x1000u) == 0;
    if (portrait) {
        // Bit 0x8000 wins over 0x4000 when both are set.
        if (word & 0x8000u) {
            key = call(rdram, ctx, func_800E50DC, {drawers::portrait_message_a});
        } else if (word & 0x4000u) {
            key = call(rdram, ctx, func_800E50DC, {drawers::portrait_message_b});
        } else {
            key = call(rdram, ctx, func_80009964, {word, read_u16(rdram, it + item::kind) & 3u});
        }
    }
    // Template corners 2 and 3 bound the plate or frame; corners 0 and 1 bound the portrait
    // further down.
    const TemplateVertex t2 = template_vertex(rdram, tmpl, 2);
    const TemplateVertex t3 = template_vertex(rdram, tmpl, 3);
    xs.set(t2.x, t3.x);
    ys.set(t2.y, t3.y);
    // The pairs are passed by address together with the highlight, so the corners are read back
    // from them after this call and not from t2 and t3.
    call(rdram, ctx, func_800E2890,
         {static_cast<u32>(static_cast<s32>(read_s16(rdram, it + item::highlight))), xs.at, ys.at});
    // The load is written before the space is claimed. The branches that draw claim it; a missing
    // frame file claims nothing and writes no quad either.
    const u32 v = read_u32(rdram, game::menu_draw::vertex_write);
    list.load(4, 4, v);
    const bool plate = (word & 0xF000u) != 0;
    if (plate) {
        // The plate gets three quarters of the item's alpha, 191 for 255, while the frame image
        // further down gets all of it.
        list.put(cmd_primitive_colour, grey_alpha(grey, srl(mul_u32(alpha, 0xC0), 8)));
        take_vertices(rdram, 4);
        put_corner(rdram, vertex_at(v, 0), xs.first(), ys.first());
        put_corner(rdram, vertex_at(v, 1), xs.second(), ys.first());
        put_corner(rdram, vertex_at(v, 2), xs.first(), ys.second());
        put_corner(rdram, vertex_at(v, 3), xs.second(), ys.second());
        put_colour(rdram, vertex_at(v, 0), 0, 255);
        put_colour(rdram, vertex_at(v, 1), 255, 255);
        put_colour(rdram, vertex_at(v, 2), 255, 255);
        put_colour(rdram, vertex_at(v, 3), 0, 255);
        list.put(cmd_shaded, shaded_w1);
        list.put(quad_4);
        list.put(cmd_pipe_sync, 0);
    }
    list.put(cmd_textured, textured_w1);
    if (!plate) {
        list.put(cmd_primitive_colour, grey_alpha(grey, alpha));
        // Bits 8-11 of the word decide: 0xA gives -1, 0xC gives 0 and the rest 1, so 0x0A05 takes
        // frame_file_a.
        const s32 look = static_cast<s32>(call(rdram, ctx, func_8016CC74, {word}));
        const u32 file = look < 0    ? drawers::frame_file_a
                         : look == 0 ? drawers::frame_file_c
                                     : drawers::frame_file_other;
        const u32 frame = list.hand_on(func_800ED1D4, {file});
        if (frame != 0) {
            take_vertices(rdram, 4);
            const s32 s = wrap_mul(read_u16(rdram, frame + header::width), texel);
            const s32 t = wrap_mul(read_u16(rdram, frame + header::height), texel);
            put_quad(rdram, v, xs.first(), ys.first(), xs.second(), ys.second(), 0, 0, s, t);
            list.put(quad_4);
        }
    }
    // Drops the item's grey level, so the portrait is drawn with the alpha alone.
    list.put(cmd_primitive_colour, alpha);
    if (portrait) {
        const u32 picture = call(rdram, ctx, func_800EBF2C, {key, drawers::text_request});
        if (picture != 0) {
            const TemplateVertex t0 = template_vertex(rdram, tmpl, 0);
            const TemplateVertex t1 = template_vertex(rdram, tmpl, 1);
            xs.set(t0.x, t1.x);
            ys.set(t0.y, t1.y);
            // The last but one argument is corner 1's s in whole texels: 0x0800 becomes 64.
            draw_fitted(rdram, list, picture, xs, ys, sra(t1.s, 5), 0);
        }
    }
    list.store();
}
