// The set-up entry list of kinds 0x69 and 0x6C: three rows of stored set-ups
// with their numbers, names, types, characters on coloured plates and side
// marks, the cursor and the scroll bar, or the list's heading.
#include "composite_steps.hpp"

#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/menu/drawers/setup_drawers.hpp"
#include "game/menu/match/setup_steps.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/menu/title_record.hpp"

#include <algorithm>

using namespace game::menu_composites;
namespace item = game::menu_item;
namespace drawers = game::menu_drawers;
namespace sd = game::menu_setup_drawers;
namespace setup = game::menu_setup;

namespace {

constexpr u32 text_request = drawers::text_request;
constexpr u32 mark_request = 0x80000030u; // the prologue is already in the list
constexpr u32 palette_lit = 0x430;
constexpr u32 palette_other = 0x330;
constexpr u32 texel = game::guest_vertex::texel;
// Widest a character name is drawn, in texels. It is also the divisor in right_align, so it must
// stay above zero.
constexpr s32 plate_limit = 104;
constexpr s32 text_limit = 80;
// Assumed: the title picture is loaded with no wrap mode and no masks.
constexpr u32 title_tile[4] = {0, 0, 0, 0};

// Entry fields.
constexpr u32 entry_name = 0x00;  // text; 0 none, 255 a title record's name
// Read as a title record index only when the first name byte is 255; otherwise the name text
// starts at offset 0 of the entry itself.
constexpr u32 entry_title = 0x01; // u8: that title record
// Up to four characters fit: ids at 0x12 to 0x19, then one flag byte each at 0x1A to 0x1D,
// directly followed by the type at 0x1E.
constexpr u32 entry_ids = 0x12;   // s16 per character
constexpr u32 entry_flags = 0x1A; // u8 per character
// Bits 0-2 choose the layout of the row and bits 0x70 its background. 0x13, for example, is laid
// out as type 3 on the marked background.
constexpr u32 entry_type = 0x1E;  // u8
constexpr u32 entry_number_a = 0x32;
constexpr u32 entry_number_b = 0x33;
// Zero makes func_8013E954 draw an icon in place of the texts and side marks; other values pick
// the texts, marks and labels.
constexpr u32 entry_mode = 0x34;
constexpr u32 entry_glyph_a = 0x35; // u8
constexpr u32 entry_glyph_b = 0x36; // u16
constexpr u8 title_name_mark = 255;

GUEST_INLINE u32 entry_at(s32 e) {
    return add_u32(game::preset_setup_record::table, mul_u32(as_word(e), sd::entry_size));
}
GUEST_INLINE u32 title_at(u32 t) {
    return add_u32(game::title_record::area, mul_u32(t, sd::title_record_size));
}
// Maps the signed motion to 1..128 for motions from -127 to 128: 32 stays 32, -32 becomes 96, and
// 0, the resting state, becomes 128, which is the full row spacing.
GUEST_INLINE s32 progress_of(const u8* rdram, u32 it) {
    const s32 s = read_s16(rdram, it + item::motion);
    return s <= 0 ? s + 128 : s;
}
// At s = 128 row r lies r whole pitches down; at s = 64 it lies half as far. Row 0 never moves, so
// the rows spread out from it. The product is taken before the division to keep the fraction.
GUEST_INLINE s32 row_offset(s32 s, s32 r) {
    return quot_s32(wrap_mul(wrap_mul(sd::row_pitch, s), r), 128);
}
GUEST_INLINE u32 first_entry(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::kind) & 0x7Fu;
}

// {Va.x, Vb.x} and {Vc.y + dy, Vd.y + dy}.
GUEST_INLINE void cell_pairs(const u8* rdram, u32 tmpl, u32 va, u32 vb, u32 vc, u32 vd, s32 dy, const Pair& xs,
                             const Pair& ys) {
    // The x and y edges come from separate vertex pairs, so one template serves as a grid: a
    // column from va and vb is combined with a line from vc and vd. Only y takes the row offset.
    xs.set(template_vertex(rdram, tmpl, va).x, template_vertex(rdram, tmpl, vb).x);
    ys.set(wrap_add(template_vertex(rdram, tmpl, vc).y, dy), wrap_add(template_vertex(rdram, tmpl, vd).y, dy));
}

// A quad over the pairs with an extent of s x t texels.
GUEST_INLINE void quad(u8* rdram, const DrawList& list, const Pair& xs, const Pair& ys, s32 s, s32 t) {
    textured_quad(rdram, list, xs, ys, 0, 0, wrap_mul(s, texel), wrap_mul(t, texel));
}

// An image narrower than n texels moved to the right edge of the x pair; the width it is drawn with.
GUEST_INLINE s32 right_align(u8* rdram, u32 image, const Pair& xs, s32 n) {
    // The left edge moves in proportion to the missing width. With n = 104, a pair of 100..204 and
    // an image 40 wide, the shift is 104 - 104 * 40 / 104 = 64, giving 164..204 and a result of
    // 40. An image of n or more leaves the pair alone and is drawn n wide.
    const s32 w = read_s16(rdram, image + texture_image::drawn_width);
    if (w >= n) {
        return n;
    }
    const s32 span = wrap_sub(xs.second(), xs.first());
    xs.set(wrap_add(xs.first(), wrap_sub(span, quot_s32(wrap_mul(span, w), n))), xs.second());
    return w;
}

// A result of 0 means there is no image to draw. Callers that draw the result test for it first
// and leave that cell empty.
GUEST_INLINE u32 image_of(u8* rdram, guest_context* ctx, u32 id, u32 palette) {
    return call(rdram, ctx, func_800EBF2C, {id, palette});
}

// The entry's arguments as the row routines take them.
struct Row {
    u32 pointer;
    u32 tmpl;
    u32 entry;
    s32 dy;
};
// Take these before the first call: nested calls pass their own arguments in the same registers
// and overwrite them.
GUEST_INLINE Row row_args(guest_context* ctx) {
    return {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_s32(ctx, a3)};
}

} // namespace

// The side marks of a row by its type and mode.
void func_8013E530(u8* rdram, guest_context* ctx) {
    const Row row = row_args(ctx);
    const u32 t = read_u8(rdram, row.entry + entry_type) & 7u;
    const s32 m = read_u8(rdram, row.entry + entry_mode);
    const DrawList list(rdram, ctx, row.pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    // Draws over whatever the pairs hold at that moment, so cell_pairs has to run before each use.
    const auto mark = [&](u32 glyph) {
        list.hand_on(func_800E5058, {glyph, mark_request});
        quad(rdram, list, xs, ys, 14, 14);
    };
    if (t <= 2) {
        u32 left = 755;
        u32 right = 755;
        if (m == 1) {
            left = 753;
            right = 754;
        } else if (m == 2) {
            left = 754;
            right = 753;
        }
        cell_pairs(rdram, row.tmpl, 0, 14, 14, 15, row.dy, xs, ys);
        mark(left);
        cell_pairs(rdram, row.tmpl, 15, 1, 14, 15, row.dy, xs, ys);
        mark(right);
    } else if (m <= 4) {
        const u32 va = m < 3 ? 0 : 15;
        const u32 vb = m < 3 ? 14 : 1;
        if (t == 3 && m == 3) {
            cell_pairs(rdram, row.tmpl, va, vb, 14, 15, row.dy, xs, ys);
        } else if ((m & 1) != 0) {
            cell_pairs(rdram, row.tmpl, va, vb, 2, 6, row.dy, xs, ys);
        } else {
            cell_pairs(rdram, row.tmpl, va, vb, 6, 3, row.dy, xs, ys);
        }
        mark(753);
    }
    list.store();
}

// The number and glyph texts of a row, then its side marks.
void func_8013E954(u8* rdram, guest_context* ctx) {
    const Row row = row_args(ctx);
    const u32 t = read_u8(rdram, row.entry + entry_type) & 7u;
    const u32 m = read_u8(rdram, row.entry + entry_mode);
    const DrawList list(rdram, ctx, row.pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    // Mode 0 ends the row here with one icon, or with nothing if the file yields no image. Neither
    // the texts nor the side marks follow.
    if (m == 0) {
        if (list.hand_on(func_800ED1D4, {read_u16(rdram, game::menu_texts::panel_icon)}) != 0) {
            cell_pairs(rdram, row.tmpl, 10, 11, 10, 11, row.dy, xs, ys);
            quad(rdram, list, xs, ys, 31, 31);
        }
        list.store();
        return;
    }
    // Does nothing for a text without an image, so the number and the glyph text can be missing
    // independently of each other.
    const auto text = [&](u32 id, u32 vc, u32 vd) {
        const u32 image = image_of(rdram, ctx, id, image_request);
        if (image == 0) {
            return;
        }
        cell_pairs(rdram, row.tmpl, 3, 4, vc, vd, row.dy, xs, ys);
        // The fit divides by the limit behind the game's own divide check.
        if (text_limit == 0) {
            func_8013EA80(rdram, ctx);
        }
        draw_fit(rdram, list, image, xs, ys, text_limit, 0);
    };
    const auto number = [&]() {
        return call(rdram, ctx, func_801274AC,
                    {read_u8(rdram, row.entry + entry_number_a), read_u8(rdram, row.entry + entry_number_b)});
    };
    const auto glyphs = [&]() {
        return call(rdram, ctx, func_80127490,
                    {read_u8(rdram, row.entry + entry_glyph_a), read_u16(rdram, row.entry + entry_glyph_b)});
    };
    if (t != 2) {
        text(number(), 2, 6);
        text(glyphs(), 6, 3);
    } else if (m != 3) {
        text(number(), 16, 17);
    } else {
        text(glyphs(), 16, 17);
    }
    // The list has to be stored before the call: func_8013E530 opens its own list from row.pointer
    // and must continue behind the commands put here.
    list.store();
    call(rdram, ctx, func_8013E530, {row.pointer, row.tmpl, row.entry, as_word(row.dy)});
}

// The divide check of the row texts: a zero divisor ends the game here.
void func_8013EA80(u8* rdram, guest_context* ctx) {
    (void)rdram;
    (void)ctx;
    do_break(0x8013EA80u);
}

// A special row: one character and a label glyph.
void func_8013ED24(u8* rdram, guest_context* ctx) {
    const Row row = row_args(ctx);
    const u32 t = read_u8(rdram, row.entry + entry_type) & 7u;
    const u32 m = read_u8(rdram, row.entry + entry_mode);
    // A special row shows the second character of the entry: its flags are at index 1 here and its
    // id is read at entry_ids + 2 below.
    const u32 f = read_u8(rdram, row.entry + entry_flags + 1);
    u32 label = 0;
    // The order of the tests matters. Type 5 in mode 5 gets label 1157, not 723, yet still takes
    // the mode 5 path below, where the label stands alone.
    if (t == 5 && m != 0) {
        label = 1157;
    } else if (m == 5) {
        label = 723;
    } else if (m != 0) {
        label = 1158;
    } else {
        label = (f & 0x40u) != 0 ? 1155 : 1159;
    }
    // Bit 0x40 wins over 0x10 here, while func_8013F038 tests its lit bits first. Flags 0x50
    // therefore give palette_other in this row and palette_lit in a normal one.
    const u32 palette = (f & 0x40u) != 0 ? palette_other : (f & 0x10u) != 0 ? palette_lit : image_request;
    const DrawList list(rdram, ctx, row.pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    const u32 glyph = call(rdram, ctx, func_800E50AC, {label, image_request});
    if (m == 5) {
        if (glyph != 0) {
            cell_pairs(rdram, row.tmpl, 16, 17, 16, 17, row.dy, xs, ys);
            draw_fit(rdram, list, glyph, xs, ys, plate_limit, 0);
        }
        list.store();
        return;
    }
    const u32 id = as_word(read_s16(rdram, row.entry + entry_ids + 2));
    const u32 name = image_of(rdram, ctx, call(rdram, ctx, func_80009964, {id, f & 3u}), palette);
    if (name != 0) {
        cell_pairs(rdram, row.tmpl, 3, 9, 16, 17, row.dy, xs, ys);
        draw_fit(rdram, list, name, xs, ys, 144, 0);
    }
    if (glyph != 0) {
        cell_pairs(rdram, row.tmpl, 14, 2, 16, 17, row.dy, xs, ys);
        // right_align is evaluated before draw_image runs, so the image is drawn over the pair
        // already moved; draw_image receives the pair's address, not a copy of its values.
        draw_image(list, glyph, xs, ys, 0, right_align(rdram, glyph, xs, plate_limit));
    }
    list.store();
}

// The characters of a row on their plates; special rows go to func_8013ED24 (v0 = 1).
void func_8013F038(u8* rdram, guest_context* ctx) {
    const Row row = row_args(ctx);
    const u32 t = read_u8(rdram, row.entry + entry_type) & 7u;
    const u32 m = read_u8(rdram, row.entry + entry_mode);
    const bool single_mode = (read_u16(rdram, game::menu_selection_state::mode) & setup::mode_number) == 1;
    // Type 5 is special in every mode, type 4 in every mode but 0. Type 4 in mode 0 is special
    // only when the selection's mode number is 1 and the first character lacks flag 0x10. This is
    // decided before a list is opened, so func_8013ED24 can work from the same pointer.
    if (t == 5 || (t == 4 && (m != 0 || (single_mode && (read_u8(rdram, row.entry + entry_flags) & 0x10u) == 0)))) {
        call(rdram, ctx, func_8013ED24, {row.pointer, row.tmpl, row.entry, as_word(row.dy)});
        set_reg(ctx, v0, 1);
        return;
    }
    // Types 1 and 4 show four characters, type 3 three, and the others two.
    u32 cells = sd::cells_two;
    u32 n = 2;
    if (t == 3) {
        cells = sd::cells_three;
        n = 3;
    } else if (t == 1 || t == 4) {
        cells = sd::cells_four;
        n = 4;
    }
    const DrawList list(rdram, ctx, row.pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    for (u32 j = 0; j < n; j++) {
        // Each cell takes three table bytes: the vertices of its upper and lower y, then its side.
        // Side 0 uses x from vertex 14 to 2 and aligns names to the right edge; another value uses
        // 5 to 15 and leaves the pair as it is.
        const u32 c = cells + 3 * j;
        const bool left = read_u8(rdram, c + 2) == 0;
        cell_pairs(rdram, row.tmpl, left ? 14 : 5, left ? 2 : 15, read_u8(rdram, c), read_u8(rdram, c + 1), row.dy, xs,
                   ys);
        const u32 f = read_u8(rdram, row.entry + entry_flags + j);
        const u32 palette = (f & 0x30u) != 0 ? palette_lit : (f & 0x40u) != 0 ? palette_other : image_request;
        const u32 id = as_word(read_s16(rdram, row.entry + entry_ids + 2 * j));
        const u32 name = image_of(rdram, ctx, call(rdram, ctx, func_80009964, {id, f & 3u}), palette);
        if (name == 0) {
            continue;
        }
        const s32 w = left ? right_align(rdram, name, xs, plate_limit)
                           : std::min<s32>(read_s16(rdram, name + texture_image::drawn_width), plate_limit);
        draw_image(list, name, xs, ys, 0, w);
    }
    list.store();
    // Set last, because the calls above leave their own results in v0. The row drawer goes on to
    // the plates and texts only on 0.
    set_reg(ctx, v0, 0);
}

// One row of the list: entry a2 at y offset a3 with the grey level at sp+16.
void func_8013F2F8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const s32 e = reg_s32(ctx, a2);
    const s32 dy = reg_s32(ctx, a3);
    // The fifth argument lies on the stack above the four register slots. The list drawer passes
    // 128 for ordinary rows and 0 for the selected one.
    const u32 grey = read_u32(rdram, reg_u32(ctx, sp) + 16);
    const u32 tmpl = item_template(rdram, it);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 p = entry_at(e);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_primitive_colour, grey_alpha(grey, alpha));
    cell_pairs(rdram, tmpl, 0, 1, 0, 1, dy, xs, ys);
    const s32 cursor_entry = static_cast<s32>(first_entry(rdram, it)) + read_s8(rdram, it + item::value);
    // Only the entry under the cursor has its box passed through the highlight routine. The
    // background below is drawn from the same two pairs, so this has to come first.
    if (e == cursor_entry) {
        call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
    }
    // Both backgrounds are requested whichever one the row shows, and the results are dropped; the
    // choice follows from type bits 0x70.
    image_of(rdram, ctx, sd::row_image, 0);
    image_of(rdram, ctx, sd::row_image_marked, 0);
    const u32 type = read_u8(rdram, p + entry_type);
    const u32 background = (type & 0x70u) == 0 ? sd::row_image : sd::row_image_marked;
    list.hand_on(func_80135B58, {background, xs.at, ys.at, 0});
    const u32 first_byte = read_u8(rdram, p + entry_name);
    const u32 title = title_at(read_u8(rdram, p + entry_title));
    if (first_byte == title_name_mark) {
        const u32 id =
            read_u16(rdram, game::menu_records::icon_files + mul_u32(read_u8(rdram, title + sd::title_image), 2));
        // The picture shares the box of the name, vertices 6 to 7. It goes into the list before
        // the name text so that the text is drawn over it.
        if (list.hand_on(func_800ED27C, {id, title_tile[0], title_tile[1], title_tile[2], title_tile[3]}) != 0) {
            cell_pairs(rdram, tmpl, 6, 7, 0, 2, dy, xs, ys);
            quad(rdram, list, xs, ys, 127, 32);
        }
    }
    // The colour word is now the alpha alone, with red, green and blue at zero, so the texts do
    // not take on the grey level of the background.
    list.put(cmd_primitive_colour, alpha);
    list.hand_on(func_80009618, {});
    // An entry whose first character id is 0 counts as empty: on top of the background it gets
    // just one glyph, without number, name or type.
    if (read_s16(rdram, p + entry_ids) == 0) {
        const u32 glyph = call(rdram, ctx, func_800E50AC, {sd::empty_entry_glyph, text_request});
        if (glyph != 0) {
            cell_pairs(rdram, tmpl, 8, 9, 8, 9, dy, xs, ys);
            draw_fit(rdram, list, glyph, xs, ys, 256, 0);
        }
        list.store();
        return;
    }
    const u32 number = image_of(rdram, ctx, call(rdram, ctx, func_801283C8, {as_word(e)}), image_request);
    if (number != 0) {
        cell_pairs(rdram, tmpl, 0, 6, 0, 2, dy, xs, ys);
        draw_image(list, number, xs, ys, 0, 64);
    }
    // Without a name the type text starts at vertex 6 and may be 256 wide. With one, the name
    // takes the space from 6 to 7 and the type starts at 7 with half the width. This depends on
    // the name byte, not on whether an image was found.
    u32 type_from = 6;
    s32 type_width = 256;
    if (first_byte != 0) {
        const u32 text = first_byte == title_name_mark ? title + sd::title_name : p;
        const u32 name = image_of(rdram, ctx, text, image_request);
        if (name != 0) {
            cell_pairs(rdram, tmpl, 6, 7, 0, 2, dy, xs, ys);
            draw_image(list, name, xs, ys, 0, 128);
        }
        type_from = 7;
        type_width = 128;
    }
    const u32 type_text = image_of(rdram, ctx, call(rdram, ctx, func_801285A8, {type}), image_request);
    if (type_text != 0) {
        cell_pairs(rdram, tmpl, type_from, 1, 0, 2, dy, xs, ys);
        draw_image(list, type_text, xs, ys, 0, type_width);
    }
    // A nonzero result means a special row was drawn complete, so the plates, number texts and
    // side marks are left out.
    if (list.hand_on(func_8013F038, {tmpl, p, as_word(dy)}) != 0) {
        list.store();
        return;
    }
    list.hand_on(func_80129F94, {});
    // Eight vertices are loaded at once and serve two quads, slots 0-3 and 4-7. The load command
    // holds their address, so they can be filled in after it.
    const u32 v = take_vertices(rdram, 8);
    list.load(8, 0, v);
    const u32 corners[2][2] = {{2, 3}, {4, 5}};
    for (u32 q = 0; q < 2; q++) {
        cell_pairs(rdram, tmpl, corners[q][0], corners[q][1], corners[q][0], corners[q][1], dy, xs, ys);
        put_quad(rdram, vertex_at(v, 4 * q), xs.first(), ys.first(), xs.second(), ys.second(), 0, 0,
                 wrap_mul(15, texel), wrap_mul(31, texel));
    }
    list.put(quad_0);
    list.put(quad_4);
    list.hand_on(func_8013E954, {tmpl, p, as_word(dy)});
    list.store();
}

// Drawer of kinds 0x69 and 0x6C: three rows of the entry list with the cursor
// and the scroll bar, or (bit 0x80) the list's heading.
void func_8013F9B4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
    // Bit 0x80 selects the heading. The low seven bits, otherwise the first visible entry, then
    // matter only in their lowest four, which pick the heading text.
    if ((kind & 0x80u) != 0) {
        template_pairs(rdram, tmpl, 2, 3, xs, ys);
        list.hand_on(func_80135B58, {sd::heading_image, xs.at, ys.at, 0});
        const u32 id = call(rdram, ctx, func_801283C8, {(kind & 15u) | 0x8000u});
        const u32 heading = list.hand_on(func_800ED8B0, {id, image_request});
        template_pairs(rdram, tmpl, 0, 1, xs, ys);
        draw_image(list, heading, xs, ys, 0, 80);
        list.store();
        return;
    }
    const s32 s = progress_of(rdram, it);
    const s32 first = static_cast<s32>(first_entry(rdram, it));
    const s32 selected = read_s8(rdram, it + item::value);
    const s32 last = read_u16(rdram, it + item::parameter);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    // The last index is inclusive: with first = 0 and last = 1 two rows appear. The selected row
    // is skipped here and drawn after the cursor frame, so it lies on top while the rows are still
    // close together.
    for (s32 r = 0; r < 3 && first + r <= last; r++) {
        if (r != selected) {
            list.hand_on(func_8013F2F8, {it, as_word(first + r), as_word(row_offset(s, r)), 128});
        }
    }
    if (read_u8(rdram, it + item::shade) == 0 &&
        list.hand_on(func_800ED1D4, {read_u16(rdram, drawers::frame_file)}) != 0) {
        // The rectangle's four words reuse the 16 bytes of locals behind xs and ys, destroying
        // both pairs. The scroll bar therefore sets them again before use.
        const u32 rect = list.local(0);
        for (u32 i = 0; i < 4; i++) {
            // Only the first two words move with the selection, by whole pitches and not by
            // row_offset, so the frame stands at the resting place of the row even during the
            // motion.
            const s32 offset = i < 2 ? wrap_mul(sd::row_pitch, selected) : 0;
            write_u32(rdram, rect + 4 * i, as_word(wrap_add(read_s16(rdram, sd::cursor_rect + 2 * i), offset)));
        }
        list.hand_on(func_801304E0, {rect, as_word(read_s16(rdram, it + item::highlight))});
        list.put(cmd_call, drawers::frame_grid_list);
    }
    if (selected < 3) {
        list.hand_on(func_8013F2F8, {it, as_word(first + selected), as_word(row_offset(s, selected)), 0});
    }
    // A scroll bar appears from four entries on, since three fit without scrolling.
    if (last >= 3) {
        list.put(cmd_primitive_colour, alpha);
        const TemplateVertex v12 = template_vertex(rdram, tmpl, 12);
        const TemplateVertex v13 = template_vertex(rdram, tmpl, 13);
        xs.set(v12.x, v13.x);
        // The bar grows with the rows: its lower edge lies s / 128 of the way from vertex 12 to
        // vertex 13, so s = 64 gives half the height and s = 128 all of it.
        ys.set(v12.y, wrap_add(v12.y, quot_s32(wrap_mul(wrap_sub(v13.y, v12.y), s), 128)));
        // The entry count is last + 1 because last is an index.
        list.hand_on(func_8012F7FC, {as_word(first), 3, as_word(last + 1), xs.at, ys.at});
    }
    list.store();
}
