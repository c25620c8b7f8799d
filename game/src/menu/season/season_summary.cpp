// Drawers of the unpacked season slot: the table of labelled season values and
// the five titles with their holders, each text or image placed in a layout
// cell by one cell routine; both unfold with the item's open progress.
#include "../drawers/composite_steps.hpp"

#include "game/menu/season/season_work_area.hpp"
#include "game/menu/drawers/setup_drawers.hpp"

using namespace game::menu_composites;
namespace item = game::menu_item;
namespace sd = game::menu_setup_drawers;

namespace {

constexpr u32 texel = game::guest_vertex::texel;
constexpr u32 align_centre = 1;
constexpr u32 align_right = 2;
constexpr u32 palette_bright = 128;

// The open progress: a value of 0 or below counts from 128 down.
GUEST_INLINE s32 progress_of(const u8* rdram, u32 it) {
    const s32 s = read_s16(rdram, it + item::motion);
    return s <= 0 ? s + 128 : s;
}

GUEST_INLINE s32 unfold(s32 m, s32 s) {
    return quot_s32(wrap_mul(m, s), 128);
}

// The opening both drawers share: the background unfolded by the progress.
GUEST_INLINE void open_panel(u8* rdram, guest_context* ctx, const DrawList& list, u32 it, u32 tmpl, s32 s,
                             const Pair& xs, const Pair& ys) {
    const u32 alpha = read_u8(rdram, it + item::alpha);
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
    list.put(cmd_primitive_colour, grey_alpha(read_u8(rdram, it + item::shade), alpha));
    const TemplateVertex v0 = template_vertex(rdram, tmpl, 0);
    const TemplateVertex v1 = template_vertex(rdram, tmpl, 1);
    xs.set(v0.x, v1.x);
    ys.set(v0.y, wrap_add(v1.y, unfold(102, s)));
    call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
    list.hand_on(func_80135B58, {sd::summary_background, xs.at, ys.at, 0});
    list.put(cmd_primitive_colour, alpha);
    list.hand_on(func_80009618, {});
}

// The rows of a table: offset m unfolds from the top by the progress.
struct Rows {
    u8* rdram;
    u32 tmpl;
    s32 s;
    Pair ys;
    GUEST_INLINE void at(s32 m) const {
        const s32 dy = unfold(m, s);
        ys.set(wrap_add(template_vertex(rdram, tmpl, 2).y, dy), wrap_add(template_vertex(rdram, tmpl, 3).y, dy));
    }
};

GUEST_INLINE void cell(const DrawList& list, u32 code, u32 palette, u32 tmpl, u32 k, const Pair& ys, u32 align) {
    list.hand_on(func_8013FD94, {code, palette, vertex_at(tmpl, k), ys.at, align});
}

GUEST_INLINE u32 value(const u8* rdram, u32 at) {
    return read_u8(rdram, at);
}

// A title holder's name in cell V4: the season's own character is lit.
GUEST_INLINE void holder(u8* rdram, guest_context* ctx, const DrawList& list, u32 tmpl, u32 index_at, const Pair& ys) {
    const u32 id = call(rdram, ctx, func_80009EB4, {read_u8(rdram, index_at)});
    const u32 own = read_u16(rdram, game::season_work_area::at);
    u32 costume = 0;
    if (id == own) {
        costume = read_u8(rdram, game::season_work_area::colour_a);
    } else if (id == read_u16(rdram, game::season_work_area::id_b)) {
        costume = read_u8(rdram, game::season_work_area::colour_b);
    }
    const u32 palette = id == own ? sd::own_palette : sd::holder_palette;
    cell(list, call(rdram, ctx, func_80009964, {id, costume}), palette, tmpl, 4, ys, 0);
}

} // namespace

// One image aligned in a layout cell: a text, a number or a glyph by its code.
void func_8013FD94(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 code = reg_s32(ctx, a1);
    const u32 palette = reg_u32(ctx, a2);
    const u32 vk = reg_u32(ctx, a3);
    const u32 sp_in = reg_u32(ctx, sp);
    const u32 ys_at = read_u32(rdram, sp_in + 16);
    const u32 align = read_u32(rdram, sp_in + 20);
    u32 image = 0;
    if (code < 0) {
        image = call(rdram, ctx, func_800EBF2C, {as_word(code), palette | image_request});
    } else if ((as_word(code) & 0xFF00u) == 0) {
        // assumed: the number image takes the cell's palette argument with the
        // request bits, as the text and glyph lookups beside it do.
        image = call(rdram, ctx, func_800EC0F0, {as_word(code), palette | image_request});
    } else {
        image = call(rdram, ctx, func_800E50AC, {as_word(code), palette | image_request});
    }
    if (image == 0) {
        return;
    }
    const DrawList list(rdram, ctx, pointer, 8);
    const Pair xs{rdram, list.local(0)};
    const TemplateVertex a = template_vertex(rdram, vk, 0);
    const TemplateVertex b = template_vertex(rdram, vk, 1);
    s32 x0 = a.x;
    s32 x1 = b.x;
    const s32 cell_w = quot_s32(b.s, static_cast<s32>(texel));
    const s32 w = read_s16(rdram, image + texture_image::drawn_width);
    s32 width = cell_w;
    if ((align & (align_right | align_centre)) != 0 && cell_w != 0 && w < cell_w) {
        const s32 span = wrap_sub(x1, x0);
        const s32 q = quot_s32(wrap_mul(span, w), cell_w);
        if ((align & align_right) != 0) {
            x0 = wrap_add(x0, wrap_sub(span, q));
        } else {
            const s32 margin = quot_s32(wrap_sub(span, q), 2);
            x0 = wrap_add(x0, margin);
            x1 = wrap_sub(x1, margin);
        }
        width = w;
    }
    xs.set(x0, x1);
    list.hand_on(func_8012E844, {image, xs.at, ys_at, 0, as_word(width)});
    list.store();
}

// Drawer of kind 0x6D: the season's values with their labels.
void func_8013FF6C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 tmpl = item_template(rdram, it);
    const s32 s = progress_of(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    open_panel(rdram, ctx, list, it, tmpl, s, xs, ys);
    const Rows rows{rdram, tmpl, s, ys};
    const u32 v = sd::season_values;
    rows.at(3);
    cell(list, 1144, 0, tmpl, 14, ys, 0);
    cell(list, value(rdram, v), 0, tmpl, 16, ys, align_right);
    cell(list, sd::separator, 0, tmpl, 17, ys, 0);
    cell(list, value(rdram, v + 1), 0, tmpl, 18, ys, align_right);
    cell(list, sd::separator, 0, tmpl, 19, ys, 0);
    cell(list, value(rdram, v + 2), 0, tmpl, 20, ys, align_right);
    cell(list, 1145, 0, tmpl, 25, ys, align_right);
    cell(list, value(rdram, v + 3), palette_bright, tmpl, 26, ys, align_right);
    rows.at(17);
    cell(list, 1146, 0, tmpl, 22, ys, align_right);
    cell(list, value(rdram, sd::season_total_a), palette_bright, tmpl, 23, ys, align_right);
    cell(list, 1147, 0, tmpl, 25, ys, align_right);
    cell(list, value(rdram, sd::season_total_b), palette_bright, tmpl, 26, ys, align_right);
    for (u32 k = 0; k < 5; k++) {
        rows.at(31 + 14 * static_cast<s32>(k));
        cell(list, 1149 + k, 0, tmpl, 2, ys, 0);
        cell(list, value(rdram, v + 4 + 2 * k), 0, tmpl, 3, ys, align_right);
        cell(list, 1148, 0, tmpl, 5, ys, 0);
        cell(list, value(rdram, v + 5 + 2 * k), 0, tmpl, 6, ys, align_right);
    }
    rows.at(101);
    for (u32 k = 0; k < 2; k++) {
        cell(list, k == 0 ? 428 : 427, 0, tmpl, 8 + 3 * k, ys, 0);
        cell(list, sd::value_glyph_base + value(rdram, game::season_work_area::state_late + k), 0, tmpl, 9 + 3 * k, ys,
             0);
    }
    list.store();
}

// Drawer of kind 0x6E: the five titles and who holds them; title 1 has two holders.
void func_80140484(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 tmpl = item_template(rdram, it);
    const s32 s = progress_of(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    open_panel(rdram, ctx, list, it, tmpl, s, xs, ys);
    const Rows rows{rdram, tmpl, s, ys};
    s32 slot = 0;
    for (u32 k = 0; k < 5; k++) {
        rows.at(16 * slot);
        cell(list, sd::first_title_glyph + k, 0, tmpl, 2, ys, 0);
        holder(rdram, ctx, list, tmpl, game::season_work_area::holders + k, ys);
        if (k == 1) {
            rows.at(16 * slot + 14);
            holder(rdram, ctx, list, tmpl, game::season_work_area::pair_holder_second, ys);
            slot++;
        }
        slot++;
    }
    list.store();
}
