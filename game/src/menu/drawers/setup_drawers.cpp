// Drawers of the set-up screens: the team counts of panel 7 as a grid or a
// bar, the season slot name and character cards, and the background picture
// laid out as a scaled mesh.
#include "composite_steps.hpp"

#include "game/menu/season.hpp"
#include "game/menu/drawers/setup_drawers.hpp"

#include <algorithm>

using namespace game::menu_composites;
namespace item = game::menu_item;
namespace sd = game::menu_setup_drawers;

namespace {

constexpr u32 text_request = game::menu_drawers::text_request;
constexpr u32 texel = game::guest_vertex::texel;

// A quad over the rectangle with a texture extent of s x t texels.
GUEST_INLINE void quad(u8* rdram, const DrawList& list, s32 x0, s32 y0, s32 x1, s32 y1, s32 s, s32 t) {
    // The corners run top left, top right, bottom left, bottom right, and s and t follow the same
    // order. Extents are given in whole texels and scaled here to 1/32 texel units, so 64 becomes
    // 2048.
    textured_quad(rdram, list, x0, y0, x1, y1,
                  {{0, wrap_mul(s, texel), 0, wrap_mul(s, texel)}, {0, 0, wrap_mul(t, texel), wrap_mul(t, texel)}});
}

// Texels of a template width in 1/32 texel.
GUEST_INLINE s32 texels_of(s32 s) {
    // The quotient drops any fraction towards zero: a template s of 2560 gives 80 texels.
    return quot_s32(s, static_cast<s32>(texel));
}

// A card's rectangle V0..V1 moved out by the item's phase.
GUEST_INLINE void phased_card(u8* rdram, guest_context* ctx, u32 tmpl, u32 it, const Pair& xs, const Pair& ys) {
    template_pairs(rdram, tmpl, 0, 1, xs, ys);
    // The callee gets the guest addresses of both pairs and adjusts them in place, so the
    // rectangle has to be filled in before this call and read only after it.
    call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
}

GUEST_INLINE void combine(const DrawList& list) {
    // The pipe sync comes first because the RDP may still be drawing earlier primitives when the
    // texture state changes.
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
}

// The empty slot's caption over Va..Vb, centred when narrower than 128 texels.
GUEST_INLINE void empty_caption(u8* rdram, guest_context* ctx, const DrawList& list, u32 tmpl, u32 va, u32 vb,
                                const Pair& xs, const Pair& ys) {
    const u32 glyph = call(rdram, ctx, func_800E50AC, {sd::empty_caption, text_request});
    if (glyph != 0) {
        // This overwrites the pairs that held the card's rectangle, so callers must have emitted
        // the card before asking for the caption.
        template_pairs(rdram, tmpl, va, vb, xs, ys);
        draw_fit(rdram, list, glyph, xs, ys, sd::caption_limit, 0);
    }
}

GUEST_INLINE u32 physical_of(u8* rdram, guest_context* ctx, u32 address) {
    return call(rdram, ctx, virtual_to_physical_ctx, {address});
}

} // namespace

// Drawer of kind 0x6A: the participants one player controls as a grid of
// names, or as a bar with a pip per participant and the player's label.
void func_8013D63C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    // The low four bits number the player. They index the table of 16-bit image numbers below, and
    // in the bar layout 0 stands for the pool instead of a player.
    const u32 n = kind & 15u;
    const s32 count = read_s8(rdram, it + item::value);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    // Two bytes with separate uses: the low byte is the first participant of the grid, the high
    // byte the length of the bar in pips. With 0x0503 the grid's names start at participant 3 and
    // a bar is 5 pips long.
    const u32 parameter = read_u16(rdram, it + item::parameter);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    const u32 image = read_u16(rdram, sd::player_images + mul_u32(n, 2));
    const TemplateVertex v0 = template_vertex(rdram, tmpl, 0);
    // Bit 0x80 clear selects the grid, which finishes and returns inside this block. Only the bar
    // layout goes on below it.
    if ((kind & 0x80u) == 0) {
        const TemplateVertex v6 = template_vertex(rdram, tmpl, 6);
        const TemplateVertex v7 = template_vertex(rdram, tmpl, 7);
        list.put(cmd_primitive_colour, alpha);
        // Two passes over the same cells. The first draws every background with the player's
        // image, the second the player label and the names, so text lands on top and the image is
        // requested once instead of once per cell.
        for (u32 pass = 0; pass < 2; pass++) {
            if (pass == 0) {
                list.hand_on(func_800ED1D4, {image});
                quad(rdram, list, v0.x, v6.y, v6.x, v7.y, 64, 64);
            } else {
                list.hand_on(func_80009618, {});
                list.hand_on(func_800E5058, {sd::first_player_glyph + n, image_request});
                quad(rdram, list, v0.x, v6.y, v6.x, v7.y, 24, 14);
            }
            for (s32 i = 0; i < count; i++) {
                // Cells fill row by row: the remainder of i gives the column and the quotient the
                // row. Cell 0 lies over V6 to V7 and the others are that rectangle shifted.
                const s32 dx = wrap_mul(sd::cell_width, rem_s32(i, sd::grid_columns));
                const s32 dy = wrap_mul(sd::cell_height, quot_s32(i, sd::grid_columns));
                xs.set(wrap_add(v6.x, dx), wrap_add(v7.x, dx));
                ys.set(wrap_add(v6.y, dy), wrap_add(v7.y, dy));
                // The background pass needs only the rectangle and stops here; the name lookup
                // belongs to the second pass.
                if (pass == 0) {
                    quad(rdram, list, xs.first(), ys.first(), xs.second(), ys.second(), 64, 64);
                    continue;
                }
                // Participants are numbered consecutively from the low byte of the parameter, so a
                // low byte of 3 and i of 2 ask for participant 5.
                const u32 name = call(rdram, ctx, func_8012070C, {add_u32(parameter & 0xFFu, as_word(i))});
                const u32 record = call(rdram, ctx, func_800EBF2C, {name, image_request});
                if (record != 0) {
                    draw_fit(rdram, list, record, xs, ys, sd::name_limit, 0);
                }
            }
        }
        list.store();
        return;
    }
    const TemplateVertex v1 = template_vertex(rdram, tmpl, 1);
    const TemplateVertex v2 = template_vertex(rdram, tmpl, 2);
    const TemplateVertex v3 = template_vertex(rdram, tmpl, 3);
    const TemplateVertex v4 = template_vertex(rdram, tmpl, 4);
    const TemplateVertex v5 = template_vertex(rdram, tmpl, 5);
    const TemplateVertex v8 = template_vertex(rdram, tmpl, 8);
    list.put(cmd_primitive_colour, grey_alpha(read_u8(rdram, it + item::shade), alpha));
    template_pairs(rdram, tmpl, 0, 4, xs, ys);
    // Only the background rectangle is moved by the highlight phase. The pips and labels further
    // down take their positions straight from the template vertices and stay still.
    call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
    list.hand_on(func_80135B58, {sd::bar_background, xs.at, ys.at, 0});
    list.hand_on(func_800ED1D4, {image});
    // The whole length of the bar is drawn first at half the item's alpha, 127 for an alpha of
    // 255. The pips of the participants actually held are then laid over it at full alpha.
    list.put(cmd_primitive_colour, 0x80808000u | srl(alpha, 1));
    const s32 bar = wrap_mul(sd::pip_width, static_cast<s32>(srl(parameter, 8)));
    // The texture extent stays 64 by 64 whatever the bar's length, so the image is stretched
    // across it.
    quad(rdram, list, v2.x, v3.y, wrap_add(v2.x, bar), v4.y, 64, 64);
    list.put(cmd_primitive_colour, alpha);
    for (s32 i = 0; i < count; i++) {
        const s32 dx = wrap_mul(sd::pip_width, i);
        quad(rdram, list, wrap_add(v0.x, dx), v3.y, wrap_add(v8.x, dx), v4.y, 64, 64);
    }
    list.hand_on(func_80009618, {});
    // Zero is the pool, which has its own label and no player glyph. The test also keeps n - 1,
    // the zero-based player number, from wrapping around.
    if (n != 0) {
        list.hand_on(func_800E5058, {sd::first_player_glyph + n, image_request});
        quad(rdram, list, v0.x, v0.y, v1.x, v1.y, 32, 14);
        const u32 pad = call(rdram, ctx, func_80120748, {n - 1});
        // A zero answer for the player selects the glyph for no pad.
        list.hand_on(func_800E5058, {pad == 0 ? sd::glyph_no_pad : sd::glyph_pad, image_request});
    } else {
        list.hand_on(func_800ED8B0, {sd::pool_label, image_request});
    }
    // Three quads share the top line of the bar: the player glyph from V0 to V1, this label from
    // V1 to V5, and the count from V5 to V3. Each label must be made current just before its quad.
    quad(rdram, list, v1.x, v0.y, v5.x, v1.y, 80, 14);
    list.hand_on(func_800EDAD0, {as_word(count), image_request});
    quad(rdram, list, v5.x, v0.y, v3.x, v1.y, 32, 14);
    list.store();
}

// Drawer of kind 0x68: season slot kind & 3 as a card with its four texts, an
// empty-slot card, or (bit 0x80) the slot's heading.
void func_8013E0D8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 p = kind & 3u;
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    combine(list);
    // The heading is complete in itself: its card over V2 to V3, then one text over V0 to V1. It
    // returns before the shade and the highlight phase are applied, so it neither dims nor pulses.
    if ((kind & 0x80u) != 0) {
        template_pairs(rdram, tmpl, 2, 3, xs, ys);
        list.hand_on(func_80135B58, {sd::heading_card, xs.at, ys.at, 0});
        const u32 text = call(rdram, ctx, func_80138304, {sd::first_slot_text, p});
        const u32 record = call(rdram, ctx, func_800EBF2C, {text, image_request});
        if (record != 0) {
            template_pairs(rdram, tmpl, 0, 1, xs, ys);
            draw_image(list, record, xs, ys, 0, 80);
        }
        list.store();
        return;
    }
    // The card takes the item's shade as a grey level. The colour is replaced by plain alpha after
    // the card so that the shade does not reach the texts.
    list.put(cmd_primitive_colour, grey_alpha(read_u8(rdram, it + item::shade), alpha));
    phased_card(rdram, ctx, tmpl, it, xs, ys);
    // A character byte of zero marks the slot as empty. The same test picks the card's image and
    // decides whether texts or the caption follow.
    const bool filled = read_u8(rdram, sd::slot_summary(p) + sd::slot_character) != 0;
    list.hand_on(func_80135B58, {filled ? sd::filled_card : sd::empty_card, xs.at, ys.at, 0});
    list.put(cmd_primitive_colour, alpha);
    list.hand_on(func_80009618, {});
    if (!filled) {
        empty_caption(rdram, ctx, list, tmpl, 12, 13, xs, ys);
        list.store();
        return;
    }
    for (u32 j = 0; j < 4; j++) {
        const u32 text = call(rdram, ctx, func_80138304, {sd::first_slot_text + j, p});
        const u32 record = call(rdram, ctx, func_800EBF2C, {text, text_request});
        // A text without an image is skipped by itself; the remaining ones keep their own places.
        if (record == 0) {
            continue;
        }
        // Each text owns a pair of template vertices: text 0 uses V2 and V3, text 3 uses V8 and
        // V9.
        template_pairs(rdram, tmpl, 2 + 2 * j, 3 + 2 * j, xs, ys);
        // The right edge is pulled in by 4 units, so a text over 20 to 100 is drawn over 20 to 96.
        // The left edge is unchanged.
        xs.set(xs.first(), wrap_sub(xs.second(), 4));
        // The width passed on is the s coordinate of the text's second vertex in whole texels, so
        // the template decides it for each text.
        draw_image(list, record, xs, ys, 0, texels_of(template_vertex(rdram, tmpl, 3 + 2 * j).s));
    }
    list.store();
}

// Drawer of kind 0x6B: season slot kind & 3's character with its week text and
// marker, or the empty-slot card.
void func_801407C4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 p = read_u16(rdram, it + item::kind) & 3u;
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    const u32 r = sd::slot_summary(p);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    combine(list);
    list.put(cmd_primitive_colour, grey_alpha(read_u8(rdram, it + item::shade), alpha));
    phased_card(rdram, ctx, tmpl, it, xs, ys);
    const u32 character = read_u8(rdram, r + sd::slot_character);
    list.hand_on(func_80135B58, {character != 0 ? sd::filled_card : sd::empty_card, xs.at, ys.at, 0});
    list.put(cmd_primitive_colour, alpha);
    list.hand_on(func_80009618, {});
    // An empty slot shows only its card and the caption. Everything below relies on a nonzero
    // character.
    if (character == 0) {
        empty_caption(rdram, ctx, list, tmpl, 8, 9, xs, ys);
        list.store();
        return;
    }
    const TemplateVertex v2 = template_vertex(rdram, tmpl, 2);
    const TemplateVertex v3 = template_vertex(rdram, tmpl, 3);
    // The name takes two steps: the stored character byte is converted to an id, and the id
    // together with the slot's costume byte gives the name's key.
    const u32 id = call(rdram, ctx, func_80009EB4, {character});
    const u32 name = call(rdram, ctx, func_80009964, {id, read_u8(rdram, r + sd::slot_costume)});
    const u32 record = call(rdram, ctx, func_800EBF2C, {name, text_request});
    if (record != 0) {
        const TemplateVertex v4 = template_vertex(rdram, tmpl, 4);
        const TemplateVertex v5 = template_vertex(rdram, tmpl, 5);
        // The name takes its x range from V4 and V5 but its y range from V2 and V3, which puts it
        // on the same line as the week text.
        xs.set(v4.x, v5.x);
        ys.set(v2.y, v3.y);
        draw_image(list, record, xs, ys, 0, texels_of(v5.s));
    }
    const u32 week = read_u16(rdram, r + sd::slot_week);
    // Week 0 has neither text nor marker, so the drawer ends with the name and the week table is
    // not read.
    if (week == 0) {
        list.store();
        return;
    }
    const u32 text = call(rdram, ctx, func_80127FE0, {week});
    const u32 week_record = call(rdram, ctx, func_800EBF2C, {text, 0});
    if (week_record != 0) {
        xs.set(v2.x, v3.x);
        ys.set(v2.y, v3.y);
        draw_image(list, week_record, xs, ys, 0, texels_of(v3.s));
    }
    // The week table holds 16-bit entries, and the marker is bits 8 to 10. An entry of 0x0523
    // gives marker 5.
    const u32 marker = srl(read_u16(rdram, game::menu_season::week_table + mul_u32(week, 2)), 8) & 7u;
    template_pairs(rdram, tmpl, 6, 7, xs, ys);
    // The y range from V6 and V7 is replaced at once by that of V0 and V1. The marker so spans the
    // card's height as the template gives it, without the phase applied to the card.
    ys.set(template_vertex(rdram, tmpl, 0).y, template_vertex(rdram, tmpl, 1).y);
    list.hand_on(func_80136CA4, {marker, xs.at, ys.at});
    list.store();
}

// Drawer of kind 0x0B: the 320 x 240 background picture as a mesh of quads
// scaled by the stored factor; the list ends here.
void func_80140BF4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const DrawList list(rdram, ctx, pointer, 8);
    const u32 texels_at = list.local(0);
    const u32 palette_at = list.local(4);
    // The callee reports the addresses of texels and palette through the two local words, so they
    // are read only after it has succeeded. On zero the list is ended without a picture.
    if (call(rdram, ctx, func_800ED17C, {sd::mesh_image, texels_at, palette_at}) == 0) {
        list.put(cmd_end, 0);
        list.store();
        return;
    }
    const u32 texels = read_u32(rdram, texels_at);
    list.put(cmd_textured, textured_w1);
    // The palette is loaded once, ahead of the mesh, since all quads share it. The syncs separate
    // the tile change, the load and later drawing, so these commands must stay in this order.
    list.put(0xE2001E01u, 0);
    list.put(0xFD100000u, physical_of(rdram, ctx, read_u32(rdram, palette_at)));
    list.put(cmd_tile_sync, 0);
    list.put(0xF5000100u, load_tile);
    list.put(cmd_load_sync, 0);
    list.put(0xF0000000u, 0x073FC000u);
    list.put(cmd_pipe_sync, 0);
    const double f = read_f64(rdram, sd::mesh_factor);
    for (u32 r = 0; r < sd::mesh_rows; r++) {
        // Rows alternate between two halves of the vertex buffer: even rows go to slot 0 onward,
        // odd rows to slot mesh_columns onward. The row loaded before therefore stays available as
        // the upper edge of the current quads.
        const u32 slot = (r & 1u) != 0 ? sd::mesh_columns : 0u;
        const u32 v = take_vertices(rdram, sd::mesh_columns);
        list.load(sd::mesh_columns, slot, v);
        const s32 row = wrap_mul(24, static_cast<s32>(r));
        for (u32 j = 0; j < sd::mesh_columns; j++) {
            const s32 column = wrap_mul(64, static_cast<s32>(j));
            // Column 160 and row 104 land on the origin and the factor scales around that point.
            // With a factor of 1, column 0 of row 24 goes to (-160, -80). Texture coordinates are
            // not scaled, so the factor changes the picture's size and not the part shown.
            put_vertex(rdram, vertex_at(v, j), trunc_w(static_cast<double>(column - 160) * f),
                       trunc_w(static_cast<double>(row - 104) * f), wrap_mul(column, texel), wrap_mul(row, texel));
        }
        // The first row only supplies upper vertices; quads need two rows.
        if (r == 0) {
            continue;
        }
        // The slots of the row above: 0 when the current row sits at mesh_columns, and
        // mesh_columns when it sits at 0.
        const u32 previous = sd::mesh_columns - slot;
        for (u32 j = 0; j + 1 < sd::mesh_columns; j++) {
            const s32 column = wrap_mul(64, static_cast<s32>(j));
            // Each quad covers 64 by 24 texels and asks for one more on every side, so that
            // filtering at the seams has its neighbours. The range is clamped to the picture: the
            // first quad of row 24 asks for columns 0 to 65 and rows 0 to 25.
            const s32 x0 = std::max(column - 1, 0);
            const s32 x1 = std::min(column + 65, sd::mesh_width - 1);
            const s32 y0 = std::max(row - 25, 0);
            const s32 y1 = std::min(row + 1, sd::mesh_height - 1);
            // A 320 x 240 picture is far larger than the console's 4 KB texture memory, so every
            // quad brings in its own piece. This has to come before the quad's triangles.
            list.hand_on(func_800EDEFC, {texels, 1, as_word(sd::mesh_width), as_word(sd::mesh_height), as_word(x0),
                                         as_word(y0), as_word(x1), as_word(y1)});
            // a and b are the upper corners from the previous row, c and d the lower ones from
            // this row. The quad is split along a to c into triangles a, b, c and a, c, d.
            const u32 a = previous + j;
            const u32 b = previous + j + 1;
            const u32 c = slot + j + 1;
            const u32 d = slot + j;
            list.put(triangle(cmd_quad, a, b, c), triangle(0, a, c, d));
        }
    }
    // Both ways out of this drawer end the list themselves, so nothing can be appended after it.
    list.put(cmd_end, 0);
    list.store();
}
