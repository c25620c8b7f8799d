// Icon cell boards: a background with small icons at fixed cells, cut from one
// texture (background rows 0-15, a strip of 24-texel icons below): the
// selector board of kind 0x82 in nine layouts with texts or character images
// over its cells, and the fixed icon sets of kind 0x07.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace cells = game::menu_icon_cells;
namespace state = game::menu_selection_state;

namespace {

constexpr s32 icon_width = 768; // 24 texels in 10.5 fixed point
// Rows 16 to 32 of the texture in the same 10.5 format (0x200 / 32 = 16), directly below the
// background rows.
constexpr s32 icon_top = 0x200;
constexpr s32 icon_bottom = 0x400;

// The centre of a cell, signed, in units that icon_rect and text_rect scale by three quarters on
// both axes.
struct Cell {
    s32 cx, cy;
};
GUEST_INLINE Cell cell_at(const u8* rdram, u32 n) {
    // A cell is two signed bytes, x then y, so cell 5 starts at byte 10 of the table.
    const u32 c = cells::cells + mul_u32(2, n);
    return {read_s8(rdram, c), read_s8(rdram, c + 1)};
}

// The icon rectangle of a cell into the pairs.
GUEST_INLINE void icon_rect(const Cell& c, const Pair& xs, const Pair& ys) {
    // The edges themselves are scaled, so the icon's size shrinks along with its position: centre
    // (20, 16) gives x 6 to 24 and y 6 to 18.
    xs.set(quot_s32(wrap_mul(c.cx - 12, 48), 64), quot_s32(wrap_mul(c.cx + 12, 48), 64));
    ys.set(quot_s32(wrap_mul(c.cy - 8, 12), 16), quot_s32(wrap_mul(c.cy + 8, 12), 16));
}
GUEST_INLINE void text_rect(const Cell& c, const Pair& xs, const Pair& ys) {
    // Here just the centre is scaled and the box around it stays 48 by 16: centre (20, 16) gives x
    // -9 to 39 and y 4 to 20.
    const s32 x = quot_s32(wrap_mul(c.cx, 48), 64);
    const s32 y = quot_s32(wrap_mul(c.cy, 12), 16);
    xs.set(x - 24, x + 24);
    ys.set(y - 8, y + 8);
}

// The four vertices of icon u over the pairs, at the next pool place.
GUEST_INLINE void icon_quad(u8* rdram, u32 u, const Pair& xs, const Pair& ys) {
    // The drawers take the background's four vertices first and the icons' after it, so that one
    // load starting at the background covers them all. A vertex taken in between would shift the
    // slots that slot_quad names.
    const u32 v = take_vertices(rdram, 4);
    // Icon 3 spans s 2304 to 3072, which is texels 72 to 96 of the strip.
    const s32 s0 = wrap_mul(static_cast<s32>(u), icon_width);
    put_quad(rdram, v, xs.first(), ys.first(), xs.second(), ys.second(), s0, icon_top, wrap_add(s0, icon_width),
             icon_bottom);
}

// The triangles of the quad in slots first..first+3.
GUEST_INLINE void slot_quad(const DrawList& list, u32 first) {
    // With first = 4 the triangles are 4, 5, 7 and 4, 7, 6, which share the diagonal 4-7.
    list.put(triangle(0x07000000u, first, first + 1, first + 3), triangle(0, first, first + 3, first + 2));
}

GUEST_INLINE u32 load_from(u32 count) {
    // The low byte is twice the slot after the last one, as the load starts at slot 0: count 12
    // gives 0xC000 | 0x18.
    return cmd_vertices | sll(count, 12) | (mul_u32(count, 2) & 0xFFu);
}

// A text or image at slot 4 with a pipe sync before it, both only when the cache has it.
GUEST_INLINE void cell_image(u8* rdram, guest_context* ctx, const DrawList& list, u32 id, u32 request, const Pair& xs,
                             const Pair& ys, bool pulsed, s32 limit) {
    // A zero result leaves the list untouched. The image reuses slot 4, so the callers put the
    // icon triangles that need the slots from 4 up before they come here.
    const u32 image = call(rdram, ctx, func_800EBF2C, {id, request});
    if (image == 0) {
        return;
    }
    list.put(cmd_pipe_sync, 0);
    // The pulse rewrites the two pairs in place, so it has to come before fit_width, which works
    // on the x pair.
    if (pulsed) {
        call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
    }
    const s32 minimum = fit_width(rdram, image, xs, limit);
    list.hand_on(func_8012E844, {image, xs.at, ys.at, 4, as_word(minimum)});
}

} // namespace

// Drawer of kind 0x82: the selector board of layout mode +0x62 & 15 around the
// current value (the kind's low byte).
void func_8013C2B8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 mode = read_u16(rdram, it + item::parameter) & 0xFu;
    u32 k = read_u8(rdram, it + item::kind + 1);
    const u32 background_id = read_u16(rdram, cells::background_file);
    const u32 board_id = read_u16(rdram, cells::board_file);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    // Both files are requested before the mode decides which of them the board is drawn with; the
    // results are not used here.
    call(rdram, ctx, func_800EBF2C, {background_id, 0});
    call(rdram, ctx, func_800EBF2C, {board_id, 0});
    // In these modes 0xFF counts as value 0. Left as it is, its top bits would select the icons
    // and skip the texts and images further down.
    if ((mode == 2 || mode == 4 || mode == 6 || mode == 7 || mode == 8) && k == 0xFF) {
        k = 0;
    }
    // Defaults for the modes below: value first + i belongs to cell first_cell + i, its icon index
    // is first + i * step, and a negative text_kind means that the mode has no texts.
    u32 texture = background_id;
    u32 request = 0x30;
    u32 step = 1;
    s32 text_kind = -1;
    u32 first = 0;
    u32 first_cell = 0;
    u32 n = 0; // modes 9-15: a board of no cells
    switch (mode) {
    case 0: n = 2; break;
    case 1:
        first_cell = 5;
        n = 4;
        break;
    case 2: {
        // The call packs two bytes: the first value of the group that holds k, and above it a
        // number kept in step. In this mode step is no stride; it picks the icon and the entry of
        // category_sizes.
        const u32 q = call(rdram, ctx, func_80121B70, {k});
        first = q & 0xFFu;
        step = srl(q, 8) & 0xFFu;
        n = 2;
        text_kind = 7;
        texture = board_id;
        break;
    }
    case 3:
        first_cell = 2;
        n = 3;
        break;
    case 4:
        // Values come in groups of five: k = 7 gives first = 5 and the second count, k = 3 gives
        // first = 0 and the entry count. The starting cell is then looked up by the number of
        // cells.
        first = 5 * (k / 5);
        n = read_u16(rdram, first == 0 ? state::entry_count : state::second_count);
        first_cell = read_u8(rdram, cells::first_cells + n);
        text_kind = first == 0 ? 4 : 5;
        texture = board_id;
        request = 0x20;
        break;
    case 5:
        n = 2;
        // The two cells show icons 0 and 5, while the pulse test and the state entries still use
        // values 0 and 1.
        step = 5;
        break;
    case 6:
        first_cell = 18;
        n = 1;
        first = k;
        text_kind = 2;
        texture = board_id;
        request = 0x20;
        break;
    case 7:
        first_cell = 19;
        n = 2;
        // Values are shown in even and odd pairs: k = 5 gives first = 4, so cells 19 and 20 stand
        // for 4 and 5.
        first = k & ~1u;
        text_kind = 3;
        texture = board_id;
        request = 0x20;
        break;
    case 8:
        first_cell = 19;
        n = 2;
        text_kind = 8;
        texture = board_id;
        request = 0x20;
        break;
    default: break;
    }
    const u32 tmpl = item_template(rdram, it);
    const TemplateVertex v0 = template_vertex(rdram, tmpl, 0);
    const TemplateVertex v1 = template_vertex(rdram, tmpl, 1);
    list.put(cmd_textured, textured_w1);
    // Taken before any icon, since the load further down starts at this address and expects the
    // background in slots 0 to 3.
    const u32 background = take_vertices(rdram, 4);
    put_quad(rdram, background, v0.x, v0.y, v1.x, v1.y, 0, 0, 0xFE0, 0x200);
    u32 count = 4;
    // Icon vertices are needed when bit 7 of k is set, whatever the mode, or when the mode has no
    // texts.
    const bool icons = (k & 0x80u) != 0 || text_kind < 0;
    if (mode == 2) {
        // Both cells get the same icon and both pulse. The first is drawn from slots 4 to 7 below,
        // and the second cell receives the text.
        const u32 u = call(rdram, ctx, func_80120748, {step});
        for (u32 i = 0; i < 2; i++) {
            icon_rect(cell_at(rdram, first_cell + i), xs, ys);
            call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
            icon_quad(rdram, u, xs, ys);
        }
        count = 12;
    } else if (icons) {
        for (u32 i = 0; i < n; i++) {
            const u32 j = first + i * step;
            icon_rect(cell_at(rdram, first_cell + i), xs, ys);
            // The pulse changes the pairs, so it must run before icon_quad copies them into
            // vertices.
            if (first + i == k) {
                call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
            }
            // For the held value the icon number comes from the setup words, one 32-bit word per
            // index j; otherwise the call maps j to its icon.
            const u32 u = k == cells::held_value
                              ? read_u32(rdram, game::overlay_b_setup_words::slot_controllers + mul_u32(4, j))
                              : call(rdram, ctx, func_80120748, {j});
            icon_quad(rdram, u, xs, ys);
            count += 4;
        }
    }
    // The count includes the background's four: four icons make 4 + 16 = 20 vertices in a single
    // load.
    list.put(load_from(count), call(rdram, ctx, virtual_to_physical_ctx, {background}));
    list.hand_on(func_800ED1D4, {texture});
    list.put(quad_0);
    if (mode == 2) {
        list.put(cmd_pipe_sync, 0);
        slot_quad(list, 4);
        list.hand_on(func_80009618, {});
        // The position within the group goes in the low bits and the group's size from bit 8 up: k
        // = 7, first = 5 and size 4 give 0x402.
        const u32 argument =
            (sub_u32(k, first) & 0xFFFFu) | sll(read_u8(rdram, game::menu_selection::category_sizes + step), 8);
        const u32 text = call(rdram, ctx, func_80127338, {as_word(text_kind), argument});
        text_rect(cell_at(rdram, first_cell + 1), xs, ys);
        // Bit 0 is the pulse mark used in this file and is masked off before the request is passed
        // on: 0x8031 becomes 0x8030.
        const u32 flags = request | 0x8001u;
        cell_image(rdram, ctx, list, text, flags & 0x8030u, xs, ys, true, static_cast<s32>(cells::text_limit));
        list.store();
        return;
    }
    if (icons) {
        for (u32 i = 0; i < n; i++) {
            // A negative state entry marks a cell without a character image. With bit 7 of k set
            // all icons are drawn; otherwise a cell that has an image leaves its icon out. Its
            // vertices stay loaded, so slot 4 + 4 * i holds for the others.
            const bool text_entry = read_s16(rdram, state::entry(first + i)) < 0;
            if ((k & 0x80u) != 0 || (text_kind < 0 && text_entry)) {
                list.put(cmd_pipe_sync, 0);
                slot_quad(list, 4 + 4 * i);
            }
        }
    }
    // With bit 6 or 7 of k set the board ends with its icons. Otherwise a cell gets a text, if the
    // mode has texts, or its character image; just the text of value k pulses.
    if ((k & 0xC0u) == 0) {
        list.hand_on(func_80009618, {});
        for (u32 i = 0; i < n; i++) {
            const u32 j = first + i;
            const bool text_entry = read_s16(rdram, state::entry(j)) < 0;
            text_rect(cell_at(rdram, first_cell + i), xs, ys);
            if (text_entry && text_kind >= 0) {
                const u32 text = call(rdram, ctx, func_80127338, {as_word(text_kind), j & 0xFFFFu});
                const u32 flags = request | 0x8000u | (j == k ? 1u : 0u);
                cell_image(rdram, ctx, list, text, flags & 0xFFFEu, xs, ys, (flags & 1u) != 0,
                           static_cast<s32>(cells::text_limit));
            } else if (!text_entry) {
                const u32 image = call(rdram, ctx, func_8012070C, {j});
                cell_image(rdram, ctx, list, image, cells::image_request, xs, ys, false,
                           static_cast<s32>(cells::image_limit));
            }
        }
    }
    list.store();
}

// Drawer of kind 0x07: the icon set of the kind's low byte (two to four
// icons, or one glyph) over its pulsed background.
void func_8013CFD4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 k = read_u8(rdram, it + item::kind + 1);
    const u32 g = read_u8(rdram, it + item::shade);
    const u32 a = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    const TemplateVertex v0 = template_vertex(rdram, tmpl, 0);
    const TemplateVertex v1 = template_vertex(rdram, tmpl, 1);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    xs.set(v0.x, v1.x);
    ys.set(v0.y, v1.y);
    // The pulse moves the pairs, and the quad below is built from them rather than from the
    // template's corners.
    call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
    const u32 background = take_vertices(rdram, 4);
    // Shifting down and up by 5 drops the fraction of a texel: 0x7F5 becomes 0x7E0, which is 63
    // whole texels.
    put_quad(rdram, background, xs.first(), ys.first(), xs.second(), ys.second(), 0, 0,
             static_cast<s32>(sll(as_word(sra(v1.s, 5)), 5)), static_cast<s32>(sll(as_word(sra(v1.t, 5)), 5)));
    // The low byte of the kind selects a record, whose first byte selects a set of four signed
    // bytes. They are signed because a negative byte ends a set early.
    const u32 e = read_u8(rdram, cells::set_records + mul_u32(cells::set_record_stride, k));
    s32 b[4];
    for (u32 i = 0; i < 4; i++) {
        b[i] = read_s8(rdram, cells::icon_sets + mul_u32(4, e) + i);
    }
    // Takes the address of the file number, not the number itself. A nonzero shade tints the quad,
    // and the colour is then put back to black with the item's alpha, so that the tint does not
    // reach what is drawn next.
    const auto background_quad = [&](u32 texture) {
        list.hand_on(func_800ED1D4, {read_u16(rdram, texture)});
        if (g != 0) {
            list.put(cmd_primitive_colour, sll(g, 24) | sll(g, 16) | sll(g, 8) | a);
        }
        list.put(quad_0);
        if (g != 0) {
            list.put(cmd_primitive_colour, a);
        }
    };
    // The first byte doubles as a marker for the glyph variant, which has no icons and loads the
    // background's four vertices alone.
    if (b[0] == static_cast<s32>(cells::glyph_set)) {
        list.put(load_from(4), call(rdram, ctx, virtual_to_physical_ctx, {background}));
        background_quad(cells::board_file);
        list.hand_on(func_80009618, {});
        const u32 glyph = call(rdram, ctx, func_800E50AC, {cells::glyph_code, cells::glyph_request});
        if (glyph != 0) {
            const TemplateVertex v2 = template_vertex(rdram, tmpl, 2);
            const TemplateVertex v3 = template_vertex(rdram, tmpl, 3);
            xs.set(v2.x, v3.x);
            ys.set(v2.y, v3.y);
            // Template vertices 2 and 3 bound the glyph, and the s of vertex 3 in whole texels is
            // the width limit.
            const s32 minimum = fit_width(rdram, glyph, xs, sra(v3.s, 5));
            list.hand_on(func_8012E844, {glyph, xs.at, ys.at, 0, as_word(minimum)});
        }
        list.store();
        return;
    }
    // The bytes 4, 9, 1, -1 give n = 3 and cells 2 to 4. Two icons use cells 0 and 1, four use
    // cells 5 to 8; these are the same runs as in modes 0, 3 and 1 of the selector board.
    const u32 n = b[2] < 0 ? 2 : b[3] < 0 ? 3 : 4;
    const u32 first_cell = n == 2 ? 0 : n == 3 ? 2 : 5;
    for (u32 i = 0; i < n; i++) {
        icon_rect(cell_at(rdram, first_cell + i), xs, ys);
        icon_quad(rdram, as_word(b[i]), xs, ys);
    }
    // The icons follow the background in the pool, so n = 4 loads 20 vertices and icon i sits at
    // slot 4 + 4 * i.
    list.put(load_from(4 + 4 * n), call(rdram, ctx, virtual_to_physical_ctx, {background}));
    background_quad(cells::background_file);
    for (u32 i = 0; i < n; i++) {
        slot_quad(list, 4 + 4 * i);
    }
    list.store();
}
