// The player card and its rows, the striped list, the image band over a
// template quad and the two name plates.
#include "composite_steps.hpp"

#include "game/menu/editors/character_edit.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/player_summary_words.hpp"
#include "game/menu/drawers/record_drawers.hpp"

using namespace game::menu_composites;
namespace item = game::menu_item;
namespace drawers = game::menu_drawers;
namespace cards = game::menu_cards;

namespace {

constexpr u32 status_glyph_flags = 0x80008000u; // no palette prologue
constexpr u32 row_icon_flags = 0x80000030u;
constexpr u32 row_text_flags = 0x80000032u;
constexpr u32 number_key = 0xC0000000u;
constexpr u32 bit_two_columns = 0x01000000u;
// Width of the field cut from a packed row word for either number: bits 0-17 for the first, bits
// 6-23 for the second. In rows 0 to 8 only the low six bits of that field reach the image key.
constexpr u32 column_mask = 0x3FFFFu;
constexpr u32 first_label_file = 113;
constexpr u32 plate_file = 84;
constexpr u32 first_stripe_glyph = 616;
constexpr s32 row_pitch = 12;
constexpr s32 row_texels = 448; // 14 texels
// Least widths, in texels, that a row's text image is laid out over: 35 for each of two numbers,
// 80 for a single value. They keep short numbers from being stretched across the quad.
constexpr s32 column_limit = 35;
constexpr s32 single_limit = 80;

// The file table holds 16-bit entries, so entry n lies 2 * n bytes in.
GUEST_INLINE u32 file_entry(const u8* rdram, u32 n) {
    return read_u16(rdram, drawers::image_files + mul_u32(n, 2));
}

} // namespace

// Row r of a player card: an icon and two numbers, or one value.
void func_80131048(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 p = reg_s32(ctx, a1);
    const s32 r = reg_s32(ctx, a2);
    const u32 tmpl = reg_u32(ctx, a3);
    // The 16 local bytes hold two pairs of words, x at 0 and y at 8. They live in guest memory, so
    // that guest routines can be handed their addresses.
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    const TemplateVertex v0 = template_vertex(rdram, tmpl, 0);
    const TemplateVertex v1 = template_vertex(rdram, tmpl, 1);
    const TemplateVertex v6 = template_vertex(rdram, tmpl, 6);
    const TemplateVertex v7 = template_vertex(rdram, tmpl, 7);
    // Rows lie 12 units apart, so the last row, r = 9, is drawn 108 below the template's own
    // position.
    const s32 dy = wrap_mul(row_pitch, r);
    ys.set(wrap_add(v1.y, dy), wrap_add(template_vertex(rdram, tmpl, 2).y, dy));
    // The sign test has to come with the bit test: a negative value such as -1 is 0xFFFFFFFF, has
    // bit 24 set as well, and would otherwise be split into two numbers.
    const bool two = p > 0 && (as_word(p) & bit_two_columns) != 0;
    if (two) {
        // The icon fills the gap from vertex 6 to vertex 7, with one number on either side of it.
        // If no image comes back, only the icon is left out and the numbers still follow.
        const u32 icon = list.hand_on(func_800ED8B0, {cards::row_icon_key, row_icon_flags});
        if (icon != 0) {
            xs.set(v6.x, v7.x);
            textured_quad(rdram, list, xs, ys, 0, 0, row_texels, row_texels);
        }
    }
    // Columns 0 and 1 are the two packed numbers and column 2 is the single value, so the loop
    // runs either twice or once. Column 2 keeps the defaults set at the top of the loop: the whole
    // word, the full width and the limit of 80.
    const u32 first = two ? 0 : 2;
    const u32 last = two ? 1 : 2;
    for (u32 column = first; column <= last; column++) {
        s32 m = p;
        s32 limit = single_limit;
        xs.set(v0.x, v1.x);
        if (column == 0) {
            m = static_cast<s32>(as_word(p) & column_mask);
            limit = column_limit;
            xs.set(v0.x, v6.x);
        } else if (column == 1) {
            // For p = 0x0100014C in rows 0 to 8, the first column keeps 0x14C & 0x3F = 12, and
            // this shift gives 5 for the second.
            m = static_cast<s32>(srl(as_word(p), 6) & column_mask);
            limit = column_limit;
            xs.set(v7.x, v1.x);
        }
        u32 key = 0;
        if (column < 2 && r <= 8) {
            key = (as_word(m) & 0x3Fu) | number_key;
        } else if (m < 0) {
            // Only the single value can get here, because the masked columns are never negative.
            // All negative values share one key, so their size is not shown.
            key = cards::negative_key;
        } else if (r == 9) {
            // Row 9 has its value turned into an image key by func_801273E8, while the other rows
            // put the number straight into the key.
            key = call(rdram, ctx, func_801273E8, {as_word(m)});
        } else {
            key = as_word(m) | number_key;
        }
        const u32 image = list.hand_on(func_800ED8B0, {key, row_text_flags});
        if (image != 0) {
            const s32 drawn = read_s16(rdram, image + texture_image::drawn_width);
            // An image narrower than the limit is laid out as if it were as wide as the limit: 20
            // texels in a limit of 35 cover 20/35 of the quad. A wider image, or the one for a
            // negative value, fills the quad exactly.
            const s32 w = (m < 0 || drawn >= limit) ? drawn : limit;
            const s32 s = wrap_mul(w, guest_vertex::texel);
            // Texels run from the right edge to the left.
            textured_quad(rdram, list, xs.first(), ys.first(), xs.second(), ys.second(),
                          {{s, 0, s, 0}, {0, 0, row_texels, row_texels}});
        }
    }
    list.store();
}

// Drawer of kind 0x73: the card of player kind & 3 with its status, name and ten rows.
void func_801313C4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    // The two low bits of the kind select the player, and p then indexes the record, the files,
    // the labels and the row words alike.
    const u32 p = read_u16(rdram, it + item::kind) & 3u;
    const u32 rec = game::elimination_record::table + mul_u32(p, cards::player_size);
    const u32 c = read_u32(rdram, rec + cards::character);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    list.put(cmd_primitive_colour, scaled(alpha, 160));
    // The card image goes through the file table, entries 6 to 9 for players 0 to 3. The label
    // further down uses its file number directly, 113 to 116.
    list.hand_on(func_800ED1D4, {file_entry(rdram, 6 + p)});
    template_pairs(rdram, tmpl, 0, 5, xs, ys);
    textured_quad(rdram, list, xs, ys, 0, 0, 2016, 2016);
    list.put(cmd_primitive_colour, scaled(alpha, 80));
    list.hand_on(func_800ED1D4, {first_label_file + p});
    template_pairs(rdram, tmpl, 8, 11, xs, ys);
    textured_quad(rdram, list, xs, ys, 0, 0, 1024, 512);
    list.hand_on(func_80009618, {});

    // Only the answers 1 and 2 have a status glyph. Any other leaves code at 0 and the whole glyph
    // step is skipped.
    const u32 side = call(rdram, ctx, func_80120958, {p});
    u32 code = 0;
    if (side == 2) {
        list.put(cmd_primitive_colour, srl(alpha, 1));
        code = 1203;
    } else if (side == 1) {
        list.put(cmd_primitive_colour, scaled(alpha, 224));
        code = 1202;
    }
    if (code != 0) {
        const u32 key = call(rdram, ctx, func_800E50DC, {code});
        const u32 glyph = list.hand_on(func_800ED8B0, {key, status_glyph_flags});
        if (glyph != 0) {
            list.put(cmd_primitive_colour, scaled(alpha, 80));
            // Texture coordinates stop at the last texel, hence width and height less one: a glyph
            // 16 wide runs from texel 0 to texel 15.
            const s32 w = wrap_mul(read_s16(rdram, glyph + texture_image::drawn_width) - 1, guest_vertex::texel);
            const s32 h = wrap_mul(read_s16(rdram, glyph + texture_image::height) - 1, guest_vertex::texel);
            const TemplateVertex v0 = template_vertex(rdram, tmpl, 0);
            const TemplateVertex v1 = template_vertex(rdram, tmpl, 1);
            const TemplateVertex v3 = template_vertex(rdram, tmpl, 3);
            // A quarter turn: the glyph's rows run along the quad's width.
            textured_quad(rdram, list, v0.x, v1.y, v1.x, v3.y, {{0, 0, w, w}, {h, 0, h, 0}});
        }
    }

    list.put(cmd_primitive_colour, alpha);
    // The mark is 1200 while the status byte is zero. Once it is set, the second status byte
    // decides between 1201 and 1199, so that byte has no effect on its own.
    u32 mark = 1200;
    if (read_u8(rdram, rec + cards::status) != 0) {
        mark = read_u8(rdram, rec + cards::second_status) != 0 ? 1201 : 1199;
    }
    const u32 glyph = call(rdram, ctx, func_800E50AC, {mark, image_request});
    if (glyph != 0) {
        template_pairs(rdram, tmpl, 10, 11, xs, ys);
        draw_fit(rdram, list, glyph, xs, ys, 96, 4);
    }
    // c is a position in the match character list, not a character id. It indexes the 16-bit ids
    // and the byte colours together, so it has to be a valid position in both.
    const u32 name_key = call(rdram, ctx, func_80009980,
                              {read_u16(rdram, game::match_character_list::ids + mul_u32(c, 2)),
                               read_u8(rdram, game::match_character_list::colours + c)});
    const u32 name = call(rdram, ctx, func_800EBF2C, {name_key, image_request});
    if (name != 0) {
        template_pairs(rdram, tmpl, 8, 9, xs, ys);
        draw_fit(rdram, list, name, xs, ys, 120, 4);
    }
    const u32 words = game::player_summary_words::table + mul_u32(p, cards::row_words_size);
    for (u32 r = 0; r < cards::rows; r++) {
        // The list pointer travels as a0 and these three values arrive as a1 to a3. The row drawer
        // works out its own vertical offset from r, so each row gets the same template.
        list.hand_on(func_80131048, {read_u32(rdram, words + 4 * r), r, tmpl});
    }
    list.store();
}

// Drawer of kind 0x74: ten shaded stripes and a glyph on each.
void func_80131B84(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_primitive_colour, scaled(alpha, 96));
    list.put(cmd_shaded, shaded_w1);
    const TemplateVertex v0 = template_vertex(rdram, tmpl, 0);
    const TemplateVertex v2 = template_vertex(rdram, tmpl, 2);
    // The ten offsets run from -60 to 48 in steps of 12, which sets the stripes around the
    // template position instead of below it.
    for (s32 r = 0; r < 10; r++) {
        const s32 d = -60 + row_pitch * r;
        const u32 v = take_vertices(rdram, 4);
        // The load command only records the address of the vertices, which are read when the
        // finished list runs. Filling them in after it is therefore fine. Each stripe takes four
        // new ones, since reusing them would change the stripes already queued.
        list.load(4, 0, v);
        // White and black alternate around the corners, so each diagonal joins two corners of the
        // same colour.
        shaded_corner(rdram, vertex_at(v, 0), v0.x, v0.y + d, white);
        shaded_corner(rdram, vertex_at(v, 1), v2.x, v0.y + d, black);
        shaded_corner(rdram, vertex_at(v, 2), v0.x, v2.y + d, black);
        shaded_corner(rdram, vertex_at(v, 3), v2.x, v2.y + d, white);
        list.put(quad_0);
    }
    // All stripes are finished before the glyphs start. The mode then changes once instead of once
    // per row, and the glyphs lie on top. The sync lets pending drawing finish before the mode
    // changes.
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
    list.put(cmd_primitive_colour, alpha);
    for (s32 r = 0; r < 10; r++) {
        const s32 d = -60 + row_pitch * r;
        const u32 glyph = list.hand_on(func_800E5058, {first_stripe_glyph + as_word(r), image_request});
        if (glyph != 0) {
            template_pairs(rdram, tmpl, 0, 1, xs, ys, d);
            draw_image(list, glyph, xs, ys, 4, 80);
        }
    }
    list.store();
}

// Drawer of kind 0x75: a 64-row band of one of four images over template slots 0-3 or 4-7.
void func_80131E84(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 c = read_u16(rdram, it + item::parameter);
    const DrawList list(rdram, ctx, pointer);
    list.put(cmd_textured, textured_w1);
    // The parameter packs two choices: bits 0-1 pick the band and bits 2-3 the file. For c = 6 the
    // band starts at row 2 * 64 = 128 of file entry 1.
    list.hand_on(func_800ED53C,
                 {mul_u32(c & 3u, 64), 64, read_u16(rdram, cards::band_files + mul_u32(srl(c, 2) & 3u, 2))});
    // This body loads no vertices of its own, so the template must already be in the vertex slots.
    // Bit 0 of the kind picks the first or the second group of four.
    list.put((read_u16(rdram, it + item::kind) & 1u) != 0 ? quad_0 : quad_4);
    list.store();
}

// Drawer of kind 0x84: a name plate in the frame the item word chooses.
void func_801336A4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 w = read_u16(rdram, it + item::parameter);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    // The cast to signed is what lets the -1 answer be told apart; 0 and every other answer have
    // frames of their own.
    const s32 side = static_cast<s32>(call(rdram, ctx, func_8016CC74, {w}));
    const u32 frame = side == -1  ? drawers::frame_file_a
                      : side == 0 ? drawers::frame_file_c
                                  : drawers::frame_file_other;
    template_pairs(rdram, tmpl, 2, 3, xs, ys);
    list.hand_on(func_80135B58, {frame, xs.at, ys.at, 0});
    list.hand_on(func_80009618, {});
    s32 left = template_vertex(rdram, tmpl, 0).x;
    if ((kind & 4u) == 0) {
        const u32 glyph = call(rdram, ctx, func_800E50AC, {655 + (kind & 3u), image_request});
        if (glyph != 0) {
            template_pairs(rdram, tmpl, 2, 3, xs, ys);
            xs.set(template_vertex(rdram, tmpl, 0).x, template_vertex(rdram, tmpl, 1).x);
            draw_image(list, glyph, xs, ys, 0, 8);
        }
        // The name starts at vertex 4 whenever bit 2 of the kind is clear, even if the glyph had
        // no image, so names stay aligned. With the bit set there is no glyph and the name starts
        // at vertex 0.
        left = template_vertex(rdram, tmpl, 4).x;
    }
    // With bit 4 of the kind clear the plate shows the text being edited, and w only decides the
    // frame. With it set, the name is looked up from w and the two low bits of the kind.
    const u32 key = (kind & 0x10u) == 0 ? read_u32(rdram, game::character_edit::current_text)
                                        : call(rdram, ctx, func_80009964, {w, kind & 3u});
    const u32 name = call(rdram, ctx, func_800EBF2C, {key, image_request});
    if (name != 0) {
        template_pairs(rdram, tmpl, 2, 3, xs, ys);
        xs.set(left, template_vertex(rdram, tmpl, 5).x);
        draw_fit(rdram, list, name, xs, ys, 84, 0);
    }
    list.store();
}

// Drawer of kind 0x33: the plate of character id 0xC01 + n (0xD01 + n) with its
// name and the name of the player slot that holds it.
void func_801338D4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 n = kind & 0x0Fu;
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    // For n = 3 the id is 0xC04, or 0xD04 when any of bits 4-6 of the kind is set. The second
    // group has no holder, so second stays 0 and the last step is skipped.
    u32 id = 0xC01u + n;
    u32 second = 0;
    if ((kind & 0x70u) != 0) {
        id = 0xD01u + n;
    } else {
        const u32 k = call(rdram, ctx, func_80009DBC, {id});
        // This is the address of the player's name text, and it is passed as the key in the place
        // where the other name uses a looked-up key.
        second = add_u32(drawers::player_names, mul_u32(k, drawers::player_size));
    }
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_primitive_colour, grey_alpha(read_u8(rdram, it + item::shade), alpha));
    list.put(cmd_textured, textured_w1);
    template_pairs(rdram, tmpl, 0, 9, xs, ys);
    list.hand_on(func_80135B58, {plate_file, xs.at, ys.at, 0});
    list.put(cmd_primitive_colour, alpha);
    list.hand_on(func_80009618, {});
    const u32 name = call(rdram, ctx, func_800EBF2C, {call(rdram, ctx, func_80009964, {id, 0}), image_request});
    if (name != 0) {
        template_pairs(rdram, tmpl, 0, 5, xs, ys);
        // Both names take their x range from their own vertices but their height from vertices 0
        // and 9, the full plate, so they share one line.
        ys.set(template_vertex(rdram, tmpl, 0).y, template_vertex(rdram, tmpl, 9).y);
        draw_image(list, name, xs, ys, 0, 160);
    }
    if (second != 0) {
        const u32 text = call(rdram, ctx, func_800EBF2C, {second, image_request});
        if (text != 0) {
            template_pairs(rdram, tmpl, 6, 9, xs, ys);
            ys.set(template_vertex(rdram, tmpl, 0).y, template_vertex(rdram, tmpl, 9).y);
            draw_image(list, text, xs, ys, 0, 96);
        }
    }
    list.store();
}
