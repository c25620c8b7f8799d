// The text window with its blinking cursor cell, the gauge with its ticks and
// highlighted range, the stack of three portrait cards and the page of ten
// entry lines.
#include "composite_steps.hpp"

#include "game/menu/drawers.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/overlay_a/main_loop.hpp"

using namespace game::menu_composites;
namespace item = game::menu_item;
namespace drawers = game::menu_drawers;
namespace window = game::menu_window;
namespace records = game::menu_records;

namespace {

constexpr u32 card_file = 84;
constexpr u32 window_file = 87;
constexpr u32 gauge_file = 85;
constexpr u32 bar_file = 125;
constexpr u32 band_file = 71;
constexpr u32 bit_plain = 0x40; // kind 0x7C: outline only, narrow strips
constexpr u32 bit_full = 0x80;  // kind 0x7D: full picture, no ticks
constexpr u32 point_sampling = 0;
constexpr u32 bilinear = 0x2000;
constexpr s32 window_width = 208;
constexpr s32 cell_height = 13;
constexpr u32 strip_size = 64; // text keys of the six strips
constexpr s32 full_fill = 20;
constexpr u32 picture_flags = 0x80000024u;
constexpr u32 cursor_glyph_flags = 0x8034u;
constexpr u32 line_glyph_flags = 0x8030u;
constexpr s32 line_pitch = 12;
constexpr s32 line_limit = 120;

// Places tick n when s parts span the width w and each tick takes 14 parts; the trailing 1 is an
// inset. With w = 120, n = 12 and s = 172 the product is 20160, the quotient 117 and the result b0
// + 118, two units short of the edge at b0 + 120. s must not be zero.
GUEST_INLINE s32 gauge_x(s32 b0, s32 w, s32 n, s32 s) {
    return wrap_add(wrap_add(b0, quot_s32(wrap_mul(wrap_mul(14, w), n), s)), 1);
}

// The corners of a band from x a to x b, rows -6 to 8, into slots from `slot`:
// white, or shaded white to black across its diagonal.
GUEST_INLINE void gauge_band(u8* rdram, const DrawList& list, u32 slot, s32 a, s32 b, bool shaded) {
    // Corners run top left, top right, bottom left, bottom right, in slots slot to slot + 3. Both
    // callers draw right after this, so successive bands can reuse the same slots.
    const u32 v = take_vertices(rdram, 4);
    list.load(4, slot, v);
    const Rgba off = shaded ? black : white;
    shaded_corner(rdram, vertex_at(v, 0), a, -6, white);
    shaded_corner(rdram, vertex_at(v, 1), b, -6, off);
    shaded_corner(rdram, vertex_at(v, 2), a, 8, off);
    shaded_corner(rdram, vertex_at(v, 3), b, 8, white);
}

} // namespace

// Drawer of kind 0x31: three portrait cards of one character, spread by +0x48.
void func_80133AE8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    // The low four bits count up from 0xC01, and anything set in bits 4 to 6 adds 0x100 once: a
    // low byte of 0x12 gives 0xC01 + 2 + 0x100 = 0xD03.
    const u32 n = 0xC01u + (kind & 0x0Fu) + ((kind & 0x70u) != 0 ? 0x100u : 0u);
    const s32 spread = read_s16(rdram, it + item::motion);
    // Zero and negative motion are shifted up by 128, so rest at 0 means s = 128, the full spread,
    // and -32 gives 96. Positive motion is used as it is.
    const s32 s = spread > 0 ? spread : spread + 128;
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    // At s = 128 the three offsets are 32, 48 and 64; at s = 64 they are 16, 24 and 32. The gaps
    // shrink with s.
    for (s32 m = 4; m <= 8; m += 2) {
        const s32 d = quot_s32(wrap_mul(wrap_mul(s, 8), m), 128);
        template_pairs(rdram, tmpl, 0, 9, xs, ys, d);
        list.put(cmd_primitive_colour, grey_alpha(read_u8(rdram, it + item::shade), alpha));
        list.put(cmd_textured, textured_w1);
        list.hand_on(func_80135B58, {card_file, xs.at, ys.at, 0});
        // A primitive colour word keeps alpha in its low byte, so a bare alpha means black at that
        // opacity, unlike the grey used for the card behind.
        list.put(cmd_primitive_colour, alpha);
        list.hand_on(func_80009618, {});
        const u32 name = call(rdram, ctx, func_800EBF2C, {call(rdram, ctx, func_80009964, {n, 0}), image_request});
        if (name != 0) {
            // Only xs is replaced. ys keeps what template_pairs computed for this card, so the
            // picture follows the card's offset.
            xs.set(template_vertex(rdram, tmpl, 0).x, template_vertex(rdram, tmpl, 5).x);
            draw_image(list, name, xs, ys, 0, 160);
        }
    }
    // Every path out of the drawers here ends in store, early returns included, so a new return
    // needs the same call.
    list.store();
}

// Drawer of kind 0x7C: the text window's six strips, its scroll bar and the
// blinking cell around the cursor with the character under it enlarged.
void func_80133CCC(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const s32 t = static_cast<s32>(kind & 0xFFu);
    const u32 v = t == 69 ? as_word(read_s16(rdram, it + item::target_x)) : read_u16(rdram, it + item::parameter);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    // The counter advances once per call, so the blink speed depends on how often this drawer
    // runs. Overflow does no harm, because only bits 1 and 2 are used below.
    const u32 blink = add_u32(read_u32(rdram, window::blink), 1);
    write_u32(rdram, window::blink, blink);
    const DrawList list(rdram, ctx, pointer, 16);
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
    list.put(cmd_primitive_colour, srl(alpha, 1));
    list.hand_on(func_800ED1D4, {window_file});
    list.put(quad_0);
    const u32 strips = call(rdram, ctx, func_80128B0C, {as_word(t), v});

    const s32 r = read_s32(rdram, game::menu_entry::row);
    s32 z = 0;
    // The cell exists for rows below 6. Otherwise z stays 0, which skips the cell, its outline and
    // the scroll bar alike; z = 1 means the full cell and z = -1 the outline alone.
    if (r < 6) {
        const s32 c = read_s32(rdram, game::menu_entry::column);
        s32 divisor = 0;
        switch (t) {
        case 64: divisor = 5; break;
        case 68:
        case 72: divisor = 6; break;
        case 69: divisor = 7; break;
        case 73: divisor = 3; break;
        default: break;
        }
        s32 x0 = 0, x1 = 0;
        if (divisor != 0) {
            // Multiplying before dividing keeps neighbouring cells joined, since x1 is the next
            // column's x0. With divisor 5, column 2 runs from 416 / 5 = 83 to 624 / 5 = 124.
            x0 = quot_s32(wrap_mul(window_width, c), divisor);
            x1 = quot_s32(wrap_mul(window_width, c + 1), divisor);
        } else {
            // Here the width counts 32 half cells and a column takes two. Without bit 0x80, half a
            // cell is left free after column 4 and a whole one after column 9: column 10 gets u =
            // 20 + 1 + 2 = 23 and spans 208 * 23 / 32 = 149 to 208 * 25 / 32 = 162.
            s32 u = wrap_mul(2, c);
            if ((t & 0x80) != 0) {
                u += 2;
            } else {
                u += c > 4 ? 1 : 0;
                u += c >= 10 ? 2 : 0;
            }
            x0 = quot_s32(wrap_mul(window_width, u), 32);
            x1 = quot_s32(wrap_mul(window_width, u + 2), 32);
        }
        const s32 y0 = wrap_mul(cell_height, r);
        const s32 y1 = wrap_mul(cell_height, r + 1);
        // e runs through 3, 4, 5 and 6, holding each for two calls: blink = 5 gives 2 + 3 = 5. The
        // rings grow outward and then snap back.
        const s32 e = static_cast<s32>(srl(blink, 1) & 3u) + 3;
        const u32 cell = take_vertices(rdram, 12);
        // Slots 20 to 23 take the glyph quad, 24 to 27 the outer ring and 28 to 31 the inner ring.
        // The strip loop below loads slots 0 to 3 only, which leaves these for the cell drawn
        // after the text.
        list.load(12, 20, cell);
        put_quad(rdram, cell, x0 - 5, y0 - 5, x1 + 5, y1 + 5, 0, 0, 768, 768);
        for (u32 ring = 0; ring < 2; ring++) {
            const s32 g = e - static_cast<s32>(ring);
            const u32 at = vertex_at(cell, 4 + 4 * ring);
            shaded_corner(rdram, vertex_at(at, 0), x0 - g, y0 - g, red);
            shaded_corner(rdram, vertex_at(at, 1), x1 + g, y0 - g, red);
            shaded_corner(rdram, vertex_at(at, 2), x0 - g, y1 + g, red);
            shaded_corner(rdram, vertex_at(at, 3), x1 + g, y1 + g, red);
        }
        z = (kind & bit_plain) != 0 ? -1 : 1;
    }
    list.put(cmd_primitive_colour, alpha);
    const s32 lines = read_s32(rdram, game::menu_entry::rows);
    // Six rows fit the window, so the scroll bar is drawn from seven rows on.
    if (z != 0 && lines >= 7) {
        const Pair xs{rdram, list.local(0)};
        const Pair ys{rdram, list.local(8)};
        template_pairs(rdram, tmpl, 4, 5, xs, ys);
        list.hand_on(func_8012F7FC, {v, 6, as_word(lines), xs.at, ys.at});
    }
    // Point sampling is meant for the strips alone. Bilinear filtering is put back after the loop,
    // so a return added in between would leave the wrong mode set.
    list.put(cmd_filtering, point_sampling);
    list.hand_on(func_80009618, {});
    for (u32 i = 0; i < 6; i++) {
        const u32 image = call(rdram, ctx, func_800EBF2C,
                               {add_u32(strips, mul_u32(strip_size, i)), (kind & bit_plain) != 0 ? 48u : 52u});
        if (image == 0) {
            continue;
        }
        const s32 w = read_s16(rdram, image + texture_image::row_width);
        const s32 h = read_s16(rdram, image + texture_image::height);
        const u32 texels = read_u32(rdram, image + texture_image::texels);
        // Four 4-bit texels fill one 16-bit word, rounded up: 208 by 13 gives (2704 + 3) >> 2 =
        // 676 words. The data is loaded as 16-bit texels and then read through a 4-bit tile.
        const s32 words = sra(wrap_add(wrap_mul(w, h), 3), 2);
        const s32 row_words = quot_s32(w, 16);
        // dxt is 2048 divided by the 64-bit words in a row, rounded up, and tells the block load
        // when a row ends: w = 208 has 13 words and gives 2060 / 13 = 158. Widths below 16 would
        // divide by zero, so they take 2048.
        const u32 dxt = row_words >= 1 ? as_word(quot_s32(2047 + row_words, row_words)) : 2048u;
        list.put(cmd_texture_image_ci16, sub_u32(texels, 0x80000000u));
        list.put(cmd_load_tile_ci16, load_tile);
        list.put(cmd_load_sync, 0);
        // The field holds the last index, hence the - 1, and the count is capped at 2048 words,
        // the 4 KB of texture memory.
        list.put(cmd_load_block, load_tile | sll(as_word((words < 2048 ? words : 2048) - 1), 12) | dxt);
        list.put(cmd_pipe_sync, 0);
        // The row length is held from bit 9 up in 64-bit words, and the 448 rounds it up: w = 208
        // gives 7104, of which the mask leaves 6656, or 13 words.
        list.put(cmd_tile_ci4 | (as_word(wrap_add(wrap_mul(w, 32), 448)) & 0x3FE00u), 0);
        list.put(cmd_tile_size, (sll(as_word(w - 1), 14) & 0xFFC000u) | (sll(as_word(h - 1), 2) & 0xFFCu));
        // Strip i takes four vertices from 6 + 2 * i, so its last two are the first two of the
        // next strip, and the six strips use vertices 6 to 19.
        list.put(load_vertices(4, 0), call(rdram, ctx, virtual_to_physical_ctx, {vertex_at(tmpl, 6 + 2 * i)}));
        list.put(0x02140004u, 0x000001C0u);
        list.put(0x02140006u, 0x1C0001C0u);
        list.put(quad_0);
    }
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_filtering, bilinear);
    // The cell comes after the strips so that it covers the text: first a half-opaque fill between
    // the outer ring's corners, then the outline, then the glyph. With z = -1 the outline is all
    // that is drawn.
    if (z != 0) {
        list.put(cmd_shaded, shaded_w1);
        if (z > 0) {
            list.put(cmd_primitive_colour, srl(alpha, 1));
            list.put(triangle(cmd_quad, 24, 25, 27), triangle(0, 24, 27, 26));
        }
        list.put(cmd_primitive_colour, alpha);
        list.put(cmd_call, window::outline_list);
        if (z > 0) {
            const u32 g = call(rdram, ctx, func_801286D4, {call(rdram, ctx, func_801564A0, {})});
            if (list.hand_on(func_800ED8B0, {g, cursor_glyph_flags}) != 0) {
                list.put(triangle(cmd_quad, 20, 21, 23), triangle(0, 20, 23, 22));
            }
        }
    }
    list.store();
}

// Drawer of kind 0x7D: the gauge of sub-kind k with its fill level, ticks,
// highlighted range, picture and label.
void func_80134778(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    // The mask drops the full-picture bit, so both forms of a gauge share one sub-kind: low bytes
    // 0x0C and 0x8C both give 0x510C.
    const u32 k = (kind & 0x7Fu) | 0x5100u;
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    const bool full = (kind & bit_full) != 0;
    const auto glyph = [&](u32 code) { return call(rdram, ctx, func_800E50DC, {code}); };
    u32 label = 0;
    if (full) {
        label = glyph(653);
    } else {
        switch (k) {
        case 0x510C:
        case 0x5113: label = glyph(684); break;
        case 0x510D: label = glyph(685); break;
        case 0x510F: label = glyph(687); break;
        case 0x5110: label = glyph(688); break;
        case 0x5111: label = window::label_key_b; break;
        case 0x5112: label = glyph(697); break;
        case 0x5114: label = glyph(699); break;
        case 0x5115: label = window::label_key_a; break;
        case 0x5116: label = call(rdram, ctx, func_801280B4, {read_u16(rdram, it + item::parameter)}); break;
        default: label = glyph(654); break;
        }
    }
    const u32 picture = full ? game::menu_entry::original : game::menu_entry::buffer;
    const s32 f = static_cast<s32>(call(rdram, ctx, func_80155E6C, {k}));
    const TemplateVertex t0 = template_vertex(rdram, tmpl, 0);
    const TemplateVertex t1 = template_vertex(rdram, tmpl, 1);
    const TemplateVertex t2 = template_vertex(rdram, tmpl, 2);
    const TemplateVertex t3 = template_vertex(rdram, tmpl, 3);
    const s32 b0 = t2.x;
    const s32 b1 = t3.x;
    // Levels below 20 fill that many twentieths of the track, so f = 12 on a track of 200 gives w
    // = 120. Levels of 20 or more fill it all.
    const s32 w = f < full_fill ? quot_s32(wrap_mul(wrap_sub(b1, b0), f), full_fill) : wrap_sub(b1, b0);
    const s32 edge = wrap_add(b0, w);
    // Each of the f ticks counts 14 parts, with 4 more at the end. f = 0 still gives 4, which
    // keeps gauge_x from dividing by zero. s is also the least width passed for the picture below,
    // so picture and ticks can share one scale.
    const s32 s = wrap_add(wrap_mul(14, f), 4);

    const DrawList list(rdram, ctx, pointer, 16);
    const u32 bar = take_vertices(rdram, 6);
    list.load(6, 0, bar);
    put_vertex(rdram, vertex_at(bar, 0), t0.x, t0.y, 0, 0);
    put_vertex(rdram, vertex_at(bar, 1), t1.x, t0.y, 4064, 0);
    put_vertex(rdram, vertex_at(bar, 2), t0.x, t1.y, 0, 992);
    put_vertex(rdram, vertex_at(bar, 3), t1.x, t1.y, 4064, 992);
    // Vertices 4 and 5 split the box at edge. Triangles 0-4-5 and 0-5-2 cover the filled side;
    // 1-4-5 and 1-5-3 cover the rest, which just the full form draws.
    put_vertex(rdram, vertex_at(bar, 4), edge, -7, 4064, 0);
    put_vertex(rdram, vertex_at(bar, 5), edge, 7, 4064, 480);
    const Rgba colours[6] = {white, black, black, white, white, black};
    for (u32 n = 0; n < 6; n++) {
        shaded_corner(rdram, vertex_at(bar, n), read_s16(rdram, vertex_at(bar, n) + guest_vertex::x),
                      read_s16(rdram, vertex_at(bar, n) + guest_vertex::y), colours[n]);
    }
    list.put(cmd_primitive_colour, grey_alpha(read_u8(rdram, it + item::shade), alpha));
    list.put(cmd_textured, textured_w1);
    list.hand_on(func_800ED1D4, {gauge_file});
    list.put(triangle(cmd_quad, 0, 4, 5), triangle(0, 0, 5, 2));
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_primitive_colour, srl(alpha, 2));
    list.put(cmd_shaded, shaded_w1);
    list.put(quad_0);
    const u32 image = call(rdram, ctx, func_800EBF2C, {picture, picture_flags});
    // Without a picture the drawer stops after the bar, so ticks, highlighted range and label are
    // left out too.
    if (image == 0) {
        list.store();
        return;
    }
    bool outline = false;
    s32 xl = 0, xh = 0;
    if (full) {
        list.put(triangle(cmd_quad, 1, 4, 5), triangle(0, 1, 5, 3));
    } else {
        for (s32 i = 0; i < f; i++) {
            gauge_band(rdram, list, 8, gauge_x(b0, w, i, s), gauge_x(b0, w, i + 1, s), true);
            list.put(quad_8);
        }
        // The range is hidden while the pulse byte is below 64 and for columns from 15 on.
        if (read_s32(rdram, game::menu_entry::column) < 15 && (read_u8(rdram, game::menu::pulse) & 0xC0u) != 0) {
            const u32 h = call(rdram, ctx, func_80155E84, {k});
            const s32 q = read_s32(rdram, game::menu_entry::step);
            // lo and hi are tick edges, so hi lies just past the range. The lowest set bit of h
            // decides: bit 0 reads a byte pair for step q, bit 1 marks two of every three ticks,
            // so q = 2 gives 6 to 8, and bit 2 gives 0 to 7 whatever q is. With none set, one tick
            // is marked.
            s32 lo = q, hi = q + 1;
            if ((h & 1u) != 0) {
                const u32 range = add_u32(window::ranges, mul_u32(as_word(q), 2));
                lo = read_u8(rdram, range);
                hi = read_u8(rdram, range + 1);
            } else if ((h & 2u) != 0) {
                lo = wrap_mul(3, q);
                hi = wrap_add(lo, 2);
            } else if ((h & 4u) != 0) {
                lo = 0;
                hi = 7;
            }
            xl = gauge_x(b0, w, lo, s);
            xh = gauge_x(b0, w, hi, s);
            list.put(cmd_primitive_colour, srl(alpha, 1));
            gauge_band(rdram, list, 16, xl, xh, false);
            list.put(triangle(cmd_quad, 16, 17, 19), triangle(0, 16, 19, 18));
            outline = true;
        }
    }
    const s32 drawn = read_s16(rdram, image + texture_image::drawn_width);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
    list.put(cmd_primitive_colour, alpha);
    list.hand_on(func_80009618, {});
    xs.set(b0, edge);
    ys.set(t2.y, t3.y);
    draw_image(list, image, xs, ys, 4, s > drawn ? s : drawn);
    const u32 text = call(rdram, ctx, func_800EBF2C, {label, image_request});
    if (text != 0) {
        xs.set(t0.x, t1.x);
        ys.set(t0.y, t1.y);
        draw_image(list, text, xs, ys, 0, 48);
    }
    if (outline) {
        const u32 ring = take_vertices(rdram, 8);
        list.load(8, 24, ring);
        // The outer ring lies one unit outside the band and the inner ring on its corners. They
        // fill slots 24 to 31, the same slots the text window fills before it calls outline_list.
        // The ring is drawn last so that the picture cannot cover it.
        const s32 px[8] = {xl - 1, xh + 1, xl - 1, xh + 1, xl, xh, xl, xh};
        const s32 py[8] = {-7, -7, 9, 9, -6, -6, 8, 8};
        for (u32 n = 0; n < 8; n++) {
            shaded_corner(rdram, vertex_at(ring, n), px[n], py[n], red);
        }
        list.put(cmd_call, window::outline_list);
    }
    list.store();
}

// Drawer of kind 0x64: page kind & 3 of ten entry lines with the selected line's bar.
void func_80135318(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 p = read_u16(rdram, it + item::kind) & 3u;
    const s32 selected = static_cast<s32>(read_u16(rdram, it + item::parameter) & 0x0Fu);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_pipe_sync, 0);
    if (static_cast<s32>(p) >= read_s32(rdram, game::main_loop::answered_pads)) {
        list.put(cmd_shaded, shaded_w1);
        list.put(cmd_pipe_sync, 0);
        list.put(cmd_primitive_colour, srl(alpha, 2));
        list.put(quad_4);
        list.store();
        return;
    }
    list.put(cmd_textured, textured_w1);
    if (list.hand_on(func_800ED1D4, {read_u16(rdram, drawers::image_files + mul_u32(6 + p, 2))}) != 0) {
        list.put(cmd_pipe_sync, 0);
        list.put(cmd_primitive_colour, srl(alpha, 1));
        list.put(quad_4);
    }
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_primitive_colour, alpha);
    list.hand_on(func_800ED53C, {mul_u32(p, 16) + 16, 16, band_file});
    list.put(quad_0);
    list.hand_on(func_800ED1D4, {bar_file});
    template_pairs(rdram, tmpl, 8, 13, xs, ys, wrap_mul(line_pitch, selected));
    call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
    textured_quad(rdram, list, xs, ys, 0, 0, 3072, 512);
    list.hand_on(func_80009618, {});
    const u32 codes = game::menu_options::layout_lists + mul_u32(p, 32);
    for (s32 i = 0; i < 10; i++) {
        const s32 dy = wrap_mul(line_pitch, i);
        const u32 e = read_u16(rdram, codes + 2 * static_cast<u32>(i));
        // The code's upper part picks the prefix and its low nibble the second glyph: 0x25 uses
        // prefix 2 and second entry 5. Codes up to 31 have prefix 0 or 1 and are drawn as a single
        // glyph across the whole line.
        const u32 prefix = read_u16(rdram, window::prefix_codes + mul_u32(srl(e, 4), 2));
        if (e <= 31) {
            const u32 glyph = call(rdram, ctx, func_800E50AC, {prefix, drawers::glyph_request});
            if (glyph != 0) {
                template_pairs(rdram, tmpl, 8, 13, xs, ys, dy);
                if (i == selected) {
                    call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
                }
                draw_fit(rdram, list, glyph, xs, ys, line_limit, 0);
            }
            continue;
        }
        const u32 low = mul_u32(e & 15u, 2);
        const u32 glyph =
            call(rdram, ctx, func_800E50AC, {prefix, read_u16(rdram, window::second_flags + low) | line_glyph_flags});
        if (glyph != 0) {
            template_pairs(rdram, tmpl, 8, 12, xs, ys, dy);
            draw_image(list, glyph, xs, ys, 0, 96);
        }
        const u32 second =
            call(rdram, ctx, func_800E50AC, {read_u16(rdram, window::second_codes + low), image_request});
        if (second != 0) {
            // On a selected two-part line just this second glyph goes through func_800E2890; the
            // prefix stays at its template place.
            template_pairs(rdram, tmpl, 9, 13, xs, ys, dy);
            if (i == selected) {
                call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
            }
            draw_image(list, second, xs, ys, 0, 16);
        }
    }
    list.store();
}
