// Glyphs, icons with a label glyph and two-half pictures of menu items: the
// routine that fits a cached image into an item's box, the drawers of kinds
// 0x01-0x04, 0x06 and 0x65, and the label of a saved list's entry.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/panels.hpp"
#include "game/menu/drawers/texts.hpp"

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace texts = game::menu_texts;
namespace description = game::item_description;

namespace {

constexpr u32 label_text = 0x510C;
constexpr u32 label_date = 0x510D;
constexpr u32 label_name = 0x510E;
constexpr u32 label_tail = 0x510F;
constexpr u32 default_names = 7;
constexpr u32 entry_date = 0x18;  // u16
constexpr u32 entry_time = 0x1A;  // u8
constexpr u32 entry_name = 0x1B;  // u8
constexpr u32 entry_tail = 0x1C;  // text
constexpr s32 half_texels = 2016; // texel 63 in 10.5 fixed point
constexpr u32 fit_centre = 0x0001;
constexpr u32 fit_right = 0x0002;
constexpr u32 fit_narrow = 0x0004;
constexpr u32 fit_keep_width = 0x8000;

GUEST_INLINE u32 phase_of(const u8* rdram, u32 it) {
    return as_word(read_s16(rdram, it + item::highlight));
}

GUEST_INLINE u32 tinted(const u8* rdram, u32 it) {
    const u32 g = read_u8(rdram, it + item::shade);
    return sll(g, 24) | sll(g, 16) | sll(g, 8) | read_u8(rdram, it + item::alpha);
}

GUEST_INLINE bool grey_item(const u8* rdram, u32 it) {
    const u32 d = read_u32(rdram, it + item::description);
    return (read_u8(rdram, d + description::value_type) & texts::grey_item) != 0;
}

GUEST_INLINE u32 list_entry(u32 n) {
    return game::menu_entry::slot_records + mul_u32(texts::list_header_size, n);
}

} // namespace

// Fits image a3 into the box of the vertex pair at a2 (flags stack +16: centre,
// right edge, narrow box) and draws it with the pulse phase at stack +20.
void func_801358BC(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 corners = reg_u32(ctx, a2);
    const u32 id = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 f = read_u32(rdram, stack + 16);
    const u32 phase = read_u32(rdram, stack + 20);
    const DrawList list(rdram, ctx, pointer, 16);
    const u32 r = call(rdram, ctx, func_800EBF2C, {id, f & 0xFFF0u});
    if (r == 0) {
        list.store();
        return;
    }
    list.hand_on(func_80009618, {});
    const TemplateVertex c0 = template_vertex(rdram, corners, 0);
    const TemplateVertex c1 = template_vertex(rdram, corners, 1);
    s32 x0 = c0.x, x1 = c1.x;
    s32 w = sra(c1.s, 5);
    if (w == 0) {
        w = sra(c0.s, 5);
    }
    if ((f & (fit_keep_width | fit_narrow)) == fit_narrow) {
        w = quot_s32(wrap_mul(w, 7), 12);
    }
    const s32 p = read_s16(rdram, r + game::texture_image::drawn_width);
    const s32 span = wrap_sub(x1, x0);
    if ((f & fit_centre) != 0) {
        if (w != 0 && p < w) {
            const s32 q = quot_s32(wrap_mul(span, p), w);
            const s32 d = quot_s32(wrap_sub(span, q), 2);
            x0 = wrap_add(x0, d);
            x1 = wrap_sub(x1, d);
            w = p;
        }
    } else if ((f & fit_right) != 0) {
        if (w != 0 && p < w) {
            x0 = wrap_sub(x1, quot_s32(wrap_mul(span, p), w));
            w = p;
        }
    }
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    xs.set(x0, x1);
    ys.set(c0.y, c1.y);
    call(rdram, ctx, func_800E2890, {phase, xs.at, ys.at});
    list.hand_on(func_8012E844, {r, xs.at, ys.at, 0, as_word(w)});
    list.store();
}

// Drawer of kinds 0x01-0x04: the glyph of character code a3 fitted into the item.
void func_80135AD4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 corners = reg_u32(ctx, a2);
    const u32 code = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 flags = read_u32(rdram, stack + 16);
    const u32 phase = read_u32(rdram, stack + 20);
    const u32 glyph = call(rdram, ctx, func_800E50DC, {code});
    call(rdram, ctx, func_801358BC, {pointer, it, corners, glyph, flags, phase});
}

// Drawer of kind 0x06: icon a2 of the icon table (or a shaded quad for none)
// with its label glyph; grey for a greyed item.
void func_80135D84(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 k = reg_u32(ctx, a2);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    const bool grey = grey_item(rdram, it);
    const u32 shade = read_u8(rdram, it + item::shade);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 entry = texts::icons + mul_u32(4, k);
    const u32 tmpl = item_template(rdram, it);
    if (grey) {
        list.put(cmd_primitive_colour, 0x80808000u | alpha);
    } else if (shade != 0) {
        list.put(cmd_primitive_colour, tinted(rdram, it));
    }
    call(rdram, ctx, func_800E2810, {phase_of(rdram, it), xs.at, ys.at});
    draw_icon(list, tmpl, read_u16(rdram, entry), xs, ys);
    if (shade != 0 || grey) {
        list.put(cmd_primitive_colour, alpha);
    }
    const u32 label =
        read_u8(rdram, texts::icons + mul_u32(4, read_u8(rdram, it + item::kind + 1)) + texts::icon_label);
    const u32 code = read_u16(rdram, game::menu_panels::glyph_codes + mul_u32(4, label));
    u32 flags = read_u16(rdram, game::menu_panels::glyph_flags + mul_u32(4, label));
    if (grey) {
        flags = (flags & texts::grey_flags_kept) | texts::grey_flags_set;
    }
    const u32 glyph = call(rdram, ctx, func_800E50DC, {code});
    list.hand_on(func_801358BC, {it, tmpl, glyph, flags, 0});
    list.store();
}

// Image pair a1 as two halves side by side over the box {a2} x {a3}, each
// mapping texels 0-63.
void func_80136CA4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 n = reg_u32(ctx, a1);
    const Pair xs{rdram, reg_u32(ctx, a2)};
    const Pair ys{rdram, reg_u32(ctx, a3)};
    const DrawList list(rdram, ctx, pointer);
    const s32 x0 = xs.first(), x1 = xs.second(), y0 = ys.first(), y1 = ys.second();
    const s32 xm = quot_s32(wrap_add(x0, x1), 2);
    for (u32 half = 0; half < 2; half++) {
        const u32 id = read_u16(rdram, texts::image_pairs + mul_u32(4, n) + 2 * half);
        if (list.hand_on(func_800ED1D4, {id}) == 0) {
            continue;
        }
        const u32 v = take_vertices(rdram, 4);
        list.load(4, 0, v);
        const s32 left = half == 0 ? x0 : xm;
        const s32 right = half == 0 ? xm : x1;
        put_quad(rdram, v, left, y0, right, y1, 0, 0, half_texels, half_texels);
        list.put(quad_0);
    }
    list.store();
}

// Drawer of kind 0x65: the two-half picture of pair kind & 15, over image 90
// for bit 0x80.
void func_80136F28(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    list.put(cmd_primitive_colour, tinted(rdram, it));
    if ((kind & 0x80u) != 0) {
        const u32 r = list.hand_on(func_800ED1D4, {texts::picture_image});
        call(rdram, ctx, func_800E2810, {phase_of(rdram, it), xs.at, ys.at});
        list.hand_on(func_8012E310, {tmpl, r, xs.at, ys.at});
        list.put(quad_0);
    }
    const TemplateVertex c0 = template_vertex(rdram, tmpl, 0);
    const TemplateVertex c1 = template_vertex(rdram, tmpl, 1);
    xs.set(c0.x, c1.x);
    ys.set(c0.y, c1.y);
    call(rdram, ctx, func_800E2890, {phase_of(rdram, it), xs.at, ys.at});
    list.hand_on(func_80136CA4, {kind & 0x0Fu, xs.at, ys.at});
    list.store();
}

// The label image id of saved-list entry a1 for sub-kind a0: its text, date,
// default name, tail text or (any other sub-kind) time.
void func_80138304(u8* rdram, guest_context* ctx) {
    const u32 sub = reg_u32(ctx, a0);
    const u32 e = list_entry(reg_u32(ctx, a1));
    switch (sub) {
    case label_text: set_reg(ctx, v0, e); break;
    case label_date: call(rdram, ctx, func_80127704, {read_u16(rdram, e + entry_date), 0}); break;
    case label_name: {
        const u32 t = read_u8(rdram, e + entry_name);
        if (t < default_names) {
            call(rdram, ctx, func_800F0F28, {t});
        } else {
            set_reg(ctx, v0, texts::label_fallback);
        }
        break;
    }
    case label_tail: set_reg(ctx, v0, e + entry_tail); break;
    default: func_80138404(rdram, ctx); return;
    }
    func_80138424(rdram, ctx);
}

// The label's last row, entered with the entry number still in a1: the time of its byte +0x1A.
void func_80138404(u8* rdram, guest_context* ctx) {
    const u32 e = list_entry(reg_u32(ctx, a1));
    call(rdram, ctx, func_80127980, {read_u8(rdram, e + entry_time), 0});
    func_80138424(rdram, ctx);
}

// The label's shared return: v0 as the row left it.
void func_80138424(u8*, guest_context*) {}
