// The drawers of small menu items: scroll bar, two-sided number card, glyph,
// highlight frame, plate with a player's name, text panel and strip cell.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/life_cycle.hpp"

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace drawers = game::menu_drawers;
namespace vertex = game::guest_vertex;

namespace {

constexpr u32 cmd_palette_type = 0xE3001001u; // other-mode high: texture palette type
constexpr u32 palette_16_bit = 0x00008000u;
constexpr u32 perspective_on = 0x00080000u;
// The digits are stacked in one image, 48 rows each, so digit 3 starts at row 144.
constexpr u32 digit_rows = 48;
constexpr s32 columns_0_31 = 992; // s of texel column 31
constexpr s32 digit_t = 1504;     // rows 0-47
// In a two-digit number each half is widened by 16 units on its outer side, and the halves overlap
// around x = 0, the left one reaching to 8 and the right one starting at -8.
constexpr s32 digit_inset = 16;
constexpr s32 digit_middle = 8;
constexpr u16 empty_highlight = 0x8109;
constexpr u16 moving_highlight = 0x8126;
constexpr u16 filled_highlight_a = 0x810D;
constexpr u16 filled_highlight_b = 0x810E;
constexpr s32 full_fill = 20;
constexpr u32 panel_alpha_step = 24;
constexpr u32 text_panel_width = 200;
constexpr s32 glyph_limit = 64;
constexpr s32 name_limit = 160;
constexpr s32 name_inset = 4;
constexpr u32 cell_rows = 24;

GUEST_INLINE u32 phase_of(const u8* rdram, u32 it) {
    return as_word(read_s16(rdram, it + item::highlight));
}

// The pairs {V0.x, V1.x} and {V0.y, V1.y} of the item's template.
GUEST_INLINE void corners_0_1(u8* rdram, u32 it, const Pair& xs, const Pair& ys) {
    const u32 tmpl = item_template(rdram, it);
    const TemplateVertex v0 = template_vertex(rdram, tmpl, 0);
    const TemplateVertex v1 = template_vertex(rdram, tmpl, 1);
    xs.set(v0.x, v1.x);
    ys.set(v0.y, v1.y);
}

// One side of the number card: one digit over the card, or tens and ones
// side by side; the back side's texels run upside down, wound the other way.
GUEST_INLINE void draw_number(u8* rdram, guest_context* ctx, const DrawList& list, s32 n, const Pair& xs,
                              const Pair& ys, bool back) {
    // 47 splits into tens 4 and ones 7. The number is expected to lie within 0 to 99, because tens
    // itself selects a digit's rows.
    const s32 tens = quot_s32(n, 10);
    const s32 ones = n - wrap_mul(tens, 10);
    const s32 x0 = xs.first(), x1 = xs.second(), y0 = ys.first(), y1 = ys.second();
    // Swapping the top and bottom t turns the back's digits upside down.
    const s32 top_t = back ? digit_t : 0;
    const s32 bottom_t = back ? 0 : digit_t;
    // Makes one digit's 48 rows the current texture. It has to be called right before the
    // triangles that show that digit, because the next call replaces it.
    const auto band = [&](s32 digit) {
        list.hand_on(func_800ED53C,
                     {as_word(wrap_mul(static_cast<s32>(digit_rows), digit)), digit_rows, drawers::digit_file});
    };
    // A number below 10 is shown as a single digit across the whole card, without a leading zero.
    if (tens == 0) {
        const u32 v = take_vertices(rdram, 4);
        list.load(4, 0, v);
        put_quad(rdram, v, x0, y0, x1, y1, 0, top_t, columns_0_31, bottom_t);
        band(n);
        // Each index byte is twice a vertex number. The front draws 0, 1, 3 and 0, 3, 2; the back
        // draws 2, 3, 1 and 2, 1, 0, which is the opposite winding.
        list.put(back ? 0x07040602u : 0x07000206u, back ? 0x00040200u : 0x00000604u);
        return;
    }
    const u32 v = take_vertices(rdram, 8);
    list.load(8, 0, v);
    // Vertices 0 to 3 carry the tens and 4 to 7 the ones. The inner edges are fixed around x = 0,
    // so the card's rectangle must be centred there for the halves to match.
    put_quad(rdram, v, x0 - digit_inset, y0, digit_middle, y1, 0, top_t, columns_0_31, bottom_t);
    put_quad(rdram, vertex_at(v, 4), -digit_middle, y0, x1 + digit_inset, y1, 0, top_t, columns_0_31, bottom_t);
    (void)ctx;
    // The ones go first with vertices 4 to 7, then the tens with 0 to 3, each after its own digit
    // has been made current.
    band(ones);
    list.put(back ? 0x070C0E0Au : 0x07080A0Eu, back ? 0x000C0A08u : 0x00080E0Cu);
    band(tens);
    list.put(back ? 0x07040602u : 0x07000206u, back ? 0x00040200u : 0x00000604u);
}

GUEST_INLINE s32 moved_toward(const u8* rdram, s32 r, u32 target, s32 f, double step) {
    // Goes the fraction f * step of the way from r to the target and truncates towards zero. From
    // 100 to a target of 20 with a fraction of 0.5 the result is 60; f of 0 leaves r unchanged.
    return trunc_w(static_cast<double>(r) +
                   (read_f64(rdram, target) - static_cast<double>(r)) * static_cast<double>(f) * step);
}

} // namespace

// Drawer of kind 0x0C: a scroll bar over the item for entries +0x61 .. of +0x62.
void func_8012FC18(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
    list.put(cmd_palette_type, palette_16_bit);
    list.put(cmd_primitive_colour, read_u8(rdram, it + item::alpha));
    corners_0_1(rdram, it, xs, ys);
    // The guest is big-endian, so the byte at + 1 is the low half of a 16-bit field and the byte
    // at + 0 the high half.
    list.hand_on(func_8012F7FC, {read_u8(rdram, it + item::kind + 1), read_u8(rdram, it + item::parameter + 1),
                                 read_u8(rdram, it + item::parameter), xs.at, ys.at});
    list.store();
}

// Drawer of kind 0x08: a card with a two-digit number on each side.
void func_8012FD1C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    // Subtracting the segment base turns the list's virtual address into the physical one.
    list.put(cmd_call, drawers::number_card_list - 0x80000000u);
    corners_0_1(rdram, it, xs, ys);
    // The pulse is applied once, before either side is drawn, so both numbers use the same
    // rectangle.
    call(rdram, ctx, func_800E2890, {phase_of(rdram, it), xs.at, ys.at});
    const u32 variant = read_u8(rdram, it + item::kind + 1);
    // The low byte of the kind describes a scale: the high nibble is the step, with 0 counting as
    // 1, and the low nibble the offset. For 0x52 a stored value of 3 is shown as 2 + 5 * 3 = 17.
    const s32 m = (variant & 0xF0u) != 0 ? static_cast<s32>(srl(variant & 0xF0u, 4)) : 1;
    const s32 k = static_cast<s32>(variant & 0x0Fu);
    const s32 p = read_s8(rdram, it + item::shown_before);
    const s32 q = read_s8(rdram, it + item::shown);
    // The parity of the earlier value decides which side it is on. Going from 4 to 5 puts 4 in
    // front and 5 on the back; going from 5 to 6 keeps 5 on the back and puts 6 in front. A value
    // so stays on its side from one change to the next.
    const bool odd = (p & 1) != 0;
    const s32 front = k + wrap_mul(m, odd ? q : p);
    const s32 back = k + wrap_mul(m, odd ? p : q);
    draw_number(rdram, ctx, list, front, xs, ys, false);
    draw_number(rdram, ctx, list, back, xs, ys, true);
    list.store();
}

// Drawer of kind 0x09: glyph 471 + the low nibble, fitted into the item.
void func_801303A0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    corners_0_1(rdram, it, xs, ys);
    const u32 code = drawers::first_glyph_code + (read_u16(rdram, it + item::kind) & 0x0Fu);
    const u32 glyph = call(rdram, ctx, func_800E50AC, {code, drawers::glyph_request});
    if (glyph != 0) {
        draw_fitted(rdram, list, glyph, xs, ys, glyph_limit, 0);
    }
    list.store();
}

// Drawer of kind 0x81: the nine-slice highlight frame, faded and zoomed by the
// item's alpha while the selected item is idle.
void func_8013065C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u16 kind = read_u16(rdram, it + item::kind);
    const u32 v = kind & 0xFFu;
    const DrawList list(rdram, ctx, pointer, 16);
    // The empty kind is tested first, so the frame's image is not requested for it. For that kind,
    // or if the request yields zero, the list is ended with nothing drawn.
    if (kind == empty_highlight || list.hand_on(func_800ED1D4, {read_u16(rdram, drawers::frame_file)}) == 0) {
        list.put(cmd_end, 0);
        list.store();
        return;
    }
    // The y pair comes first in memory and the x pair 8 bytes after it. The frame drawer receives
    // only the address r for both, so this layout must be kept.
    const u32 r = list.local(0);
    const Pair ys{rdram, r};
    const Pair xs{rdram, r + 8};
    // The low byte of the kind normally selects the rectangle. A moving highlight takes the index
    // of its starting rectangle from the low byte of the parameter instead.
    const u32 e =
        drawers::highlight_rects +
        mul_u32(kind == moving_highlight ? read_u8(rdram, it + item::parameter + 1) : v, drawers::highlight_rect_size);
    // The order is top, bottom, left, right, matching the pairs at r and the target values below.
    s32 rect[4] = {read_s16(rdram, e), read_s16(rdram, e + 2), read_s16(rdram, e + 4), read_s16(rdram, e + 6)};
    if (kind == moving_highlight) {
        const s32 motion = read_s16(rdram, it + item::motion);
        // Positive motion is used as it is and the rest is raised by 128, so -96 gives 32 and 0
        // gives 128.
        const s32 f = motion > 0 ? motion : motion + 128;
        const double step = read_f64(rdram, drawers::highlight_step);
        for (u32 n = 0; n < 4; n++) {
            rect[n] = moved_toward(rdram, rect[n], drawers::highlight_target + 8 * n, f, step);
        }
    } else if (kind == filled_highlight_a || kind == filled_highlight_b) {
        const s32 g = static_cast<s32>(call(rdram, ctx, func_80155E6C, {read_u16(rdram, it + item::parameter)}));
        // Only the right edge follows the fill. A fill of 0 puts it at the fill base, and from 20
        // upward the table's own edge is kept.
        if (g < full_fill) {
            const double base = read_f64(rdram, drawers::fill_base);
            const double scale = read_f64(rdram, drawers::fill_scale);
            rect[3] = trunc_w(base + scale * ((static_cast<double>(rect[3]) - base) * static_cast<double>(g)));
        }
    }
    const u32 selected = read_u32(rdram, game::menu::current_item);
    // Fade and zoom apply only while the selected item's value byte is zero; otherwise the frame
    // keeps its plain rectangle.
    if (read_u8(rdram, selected + item::value) == 0) {
        const s32 a = read_s8(rdram, it + item::alpha);
        s32 z = 0;
        if (a >= 0) {
            // For 0 to 127 the frame fades as it grows: an alpha of 0 gives 254 at the original
            // size, 64 gives 126 with a zoom of 64. An alpha of -1 puts no colour and leaves the
            // size alone.
            list.put(cmd_primitive_colour, as_word(254 - 2 * a) & 0xFFu);
            z = a;
        } else if (a != -1) {
            list.put(cmd_primitive_colour, as_word(2 * a) & 0xFFu);
            z = a ^ 255;
        }
        // Each edge moves by half the size times z / 128. A frame 80 units high with z of 64 grows
        // by 20 at the top and 20 at the bottom. Both amounts are worked out before any edge is
        // changed.
        const s32 hy = quot_s32(wrap_mul(quot_s32(rect[1] - rect[0], 2), z), 128);
        const s32 hx = quot_s32(wrap_mul(quot_s32(rect[3] - rect[2], 2), z), 128);
        rect[0] -= hy;
        rect[1] += hy;
        rect[2] -= hx;
        rect[3] += hx;
    }
    ys.set(rect[0], rect[1]);
    xs.set(rect[2], rect[3]);
    list.hand_on(func_801304E0, {r, phase_of(rdram, it)});
    list.store();
}

// Drawer of kind 0x32: a textured plate and, for a player's plate, the name of
// player slot v & 15 on it.
void func_80130A38(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    // The plate's variant comes from the third argument, not from the item. Bits 0x80 and 0x40
    // select the two corner pieces, and the low nibble is the player slot for the named plate.
    const u32 v = reg_u32(ctx, a2) & 0xFFu;
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    list.hand_on(func_800ED1D4, {drawers::plate_file});
    const u32 tmpl = item_template(rdram, it);
    const bool corner = (v & 0xC0u) != 0;
    TemplateVertex va{}, vb{};
    s32 s0 = 0, s1 = 0, t0 = 0, t1 = 0;
    u32 phase = 0;
    if (corner) {
        // Bit 0x80 takes V0 and V5, otherwise V2 and V7 are used; with both bits set 0x80 wins.
        va = template_vertex(rdram, tmpl, (v & 0x80u) ? 0 : 2);
        vb = template_vertex(rdram, tmpl, (v & 0x80u) ? 5 : 7);
        // Template coordinates are in 1/32 texel. A corner piece is always 16 texels square from
        // its first vertex: an s of 512 gives texels 16 to 31. The full plate below reads its far
        // edge from the second vertex instead.
        s0 = sra(va.s, 5);
        s1 = s0 + 15;
        t0 = sra(va.t, 5);
        t1 = t0 + 15;
        // Corner pieces pulse with the shared frame phase, the full plate with its own item's
        // highlight.
        phase = frame_phase(rdram);
    } else {
        va = template_vertex(rdram, tmpl, 1);
        vb = template_vertex(rdram, tmpl, 6);
        s0 = sra(va.s, 5);
        s1 = sra(vb.s, 5);
        t0 = sra(va.t, 5);
        t1 = sra(vb.t, 5);
        phase = phase_of(rdram, it);
    }
    xs.set(va.x, vb.x);
    ys.set(va.y, vb.y);
    // This adjusts the pairs in place, so the quad is built from them afterwards and not from va
    // and vb.
    call(rdram, ctx, func_800E2890, {phase, xs.at, ys.at});
    const u32 q = take_vertices(rdram, 4);
    list.load(4, 0, q);
    put_quad(rdram, q, xs.first(), ys.first(), xs.second(), ys.second(), wrap_mul(s0, vertex::texel),
             wrap_mul(t0, vertex::texel), wrap_mul(s1, vertex::texel), wrap_mul(t1, vertex::texel));
    list.put(quad_0);
    if (!corner) {
        const u32 name = drawers::player_names + mul_u32(v & 0x0Fu, drawers::player_size);
        const u32 text = call(rdram, ctx, func_800EBF2C, {name, drawers::text_request});
        if (text != 0) {
            // The name starts again from the template's corners and so does not pulse with the
            // plate. It is inset by 4 units on both sides: 20 to 180 becomes 24 to 176.
            xs.set(va.x + name_inset, vb.x - name_inset);
            ys.set(va.y, vb.y);
            draw_fitted(rdram, list, text, xs, ys, name_limit, 4);
        }
    }
    list.store();
}

// Drawer of kind 0x21: a text panel, its alpha pulsed unless the low nibble is set.
void func_80130DC0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u16 kind = read_u16(rdram, it + item::kind);
    u32 panel_alpha = 255;
    if ((kind & 0x0Fu) == 0) {
        // The mask keeps the index within the 16 words of the pulse table, for negative highlights
        // too.
        const u32 phase = static_cast<u32>(read_s16(rdram, it + item::highlight)) & 15u;
        // A table entry of 2 gives 255 - 48 = 207. Entries must not exceed 10, or the unsigned
        // result wraps.
        panel_alpha = 255 - mul_u32(panel_alpha_step, read_u32(rdram, drawers::panel_pulse + 4 * phase));
    }
    const DrawList list(rdram, ctx, pointer);
    list.hand_on(func_80009618, {});
    list.hand_on(func_80129E80, {kind, text_panel_width, read_u8(rdram, it + item::alpha), panel_alpha});
    // Put after the panel, so the setting applies to what follows in the list.
    list.put(cmd_perspective, perspective_on);
    list.store();
}

// Drawer of kind 0x24: cell n (the low byte) of the 24-row strip of image file 9.
void func_80130E8C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const s32 n = read_u8(rdram, it + item::kind + 1);
    const DrawList list(rdram, ctx, pointer, 16);
    // Without the strip image nothing is put in the list for the cell.
    if (list.hand_on(func_800ED1D4, {drawers::strip_file}) != 0) {
        const Pair xs{rdram, list.local(0)};
        const Pair ys{rdram, list.local(8)};
        list.put(cmd_textured, textured_w1);
        corners_0_1(rdram, it, xs, ys);
        call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
        const u32 v = take_vertices(rdram, 4);
        list.load(4, 0, v);
        // Cell 2 starts at row 48 and ends at row 71. The last row is inclusive, hence the - 1,
        // which keeps the next cell's first row out.
        const s32 first_row = wrap_mul(static_cast<s32>(cell_rows), n);
        put_quad(rdram, v, xs.first(), ys.first(), xs.second(), ys.second(), 0, wrap_mul(first_row, vertex::texel),
                 columns_0_31, wrap_mul(first_row + static_cast<s32>(cell_rows) - 1, vertex::texel));
        list.put(quad_0);
    }
    list.store();
}
