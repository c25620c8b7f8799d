// Record lists of kinds 0x57 to 0x5A: a framed title row, a list of glyph rows
// or lists of record rows whose cells show a position, a name, marks and a
// value, spreading open with the item's counter; their row frames, cells and
// scroll bar.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/overlay_a/characters/item_choices.hpp"

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace list_words = game::menu_record_list;
namespace choices = game::item_choices;
namespace drawers = game::menu_drawers;

namespace {

constexpr u32 cmd_other_mode_h = 0xE3001001u;
constexpr u32 other_mode_w1 = 0x00008000u;
constexpr u32 class_57 = 0x5700, class_58 = 0x5800, class_59 = 0x5900, class_5a = 0x5A00;
// Marks a text id as a plain number. Position 12 becomes 0x4000000C, and func_8013A728 adds the
// top bit to make 0xC000000C.
constexpr u32 number_key = 0x40000000u;

// Returns a guest address, so a cell can treat vertex k as its own vertex 0 and count its end
// vertex from there.
GUEST_INLINE u32 template_at(const u8* rdram, u32 it, u32 k) {
    return vertex_at(item_template(rdram, it), k);
}

// What a row's cells are drawn over: the sync, the alpha and the textured
// combiner with the palette prologue, or (pass 0) a third of the alpha shaded.
GUEST_INLINE void row_bracket(u8* rdram, const DrawList& list, u32 it) {
    // Has to follow each row frame, because func_8013AEE4 leaves its own grey as the primitive
    // colour and draws from its own file. The colour here has zero red, green and blue with the
    // item's alpha.
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_primitive_colour, read_u8(rdram, it + item::alpha));
    list.put(cmd_textured, textured_w1);
    list.hand_on(func_80009618, {});
}
GUEST_INLINE void pass_bracket(u8* rdram, const DrawList& list, u32 it, u32 pass) {
    if (pass != 0) {
        row_bracket(rdram, list, it);
        return;
    }
    list.put(cmd_pipe_sync, 0);
    // The boxes behind the cells are drawn at a third of the item's alpha, so 255 becomes 85. Pass
    // 1 returns to the full alpha for the images.
    list.put(cmd_primitive_colour, read_u8(rdram, it + item::alpha) / 3);
    list.put(cmd_shaded, shaded_w1);
}

// The cursor frame of a list row, before its row frame.
GUEST_INLINE void cursor_frame(u8* rdram, const DrawList& list, u32 it, u32 rect, s32 dy) {
    // Without the frame's texture nothing is drawn and the row appears without its cursor frame.
    if (list.hand_on(func_800ED1D4, {read_u16(rdram, drawers::frame_file)}) == 0) {
        return;
    }
    // Uses the caller's first 16 local bytes, so the list must have been opened with at least that
    // much. The four signed halfwords are widened to words; the first two are the y pair and move
    // with the row, the last two are x and stay.
    const u32 r = list.local(0);
    for (u32 i = 0; i < 4; i++) {
        write_u32(rdram, r + 4 * i, as_word(wrap_add(read_s16(rdram, rect + 2 * i), i < 2 ? dy : 0)));
    }
    list.hand_on(func_801304E0, {r, as_word(read_s16(rdram, it + item::highlight))});
    list.put(cmd_call, drawers::frame_grid_list);
}

// The row visited at each count of a list walk: the cursor row last.
GUEST_INLINE s32 walk_row(s32 cursor, s32 counter) {
    const s32 h = counter / 2;
    return (counter & 1) == 0 ? cursor + h : cursor - h;
}

// The offset is taken from the whole product and divided once, so rounding does not add up over
// the rows. Step 19, spread 64 and row 3 give 3648 / 128 = 28; at the full spread of 128 the row
// lies at 57.
GUEST_INLINE s32 dy_of(s32 step, s32 spread, s32 r) {
    return quot_s32(wrap_mul(wrap_mul(step, spread), r), 128);
}

// The grade mark of a level bracket and the status mark of a status word.
GUEST_INLINE u32 grade_image(const u8* rdram, s32 level) {
    // Bracket 4 is what is left after the tests: levels 1 to 5, and negative ones, since the level
    // is read as a signed byte. Zero is tested first because it has its own image, number 5. Level
    // 16 gives bracket 2 and level 15 gives 3.
    u32 bracket = 4;
    if (level == 0) {
        bracket = 5;
    } else if (level >= 36) {
        bracket = 0;
    } else if (level >= 26) {
        bracket = 1;
    } else if (level >= 16) {
        bracket = 2;
    } else if (level >= 6) {
        bracket = 3;
    }
    return read_u32(rdram, list_words::grades + 4 * bracket);
}
GUEST_INLINE u32 status_image(u32 status) {
    // Bit 0x80 wins when both bits are set. A status with neither bit still gets an image,
    // status_c.
    if ((status & 0x80u) != 0) {
        return list_words::status_a;
    }
    return (status & 0x200u) != 0 ? list_words::status_b : list_words::status_c;
}

// Cell from template vertex k over n vertices with image id, limit, dy and flags.
GUEST_INLINE void cell(u8* rdram, const DrawList& list, u32 it, u32 k, u32 n, u32 id, u32 limit, s32 dy, u32 flags) {
    // The list pointer, vertex, n and id travel in a0 to a3, so limit, dy and flags land at stack
    // +16, +20 and +24, where func_8013A728 reads them.
    list.hand_on(func_8013A728, {template_at(rdram, it, k), n, id, limit, as_word(dy), flags});
}

} // namespace

// One cell from vertex a1 to the vertex a2 further on, moved by stack +20:
// a shaded box (flags bit 0 clear) or image a3 within width stack +16.
void func_8013A728(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 va = reg_u32(ctx, a1);
    const u32 n = reg_u32(ctx, a2);
    u32 id = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const s32 limit = read_s32(rdram, stack + 16);
    const s32 dy = read_s32(rdram, stack + 20);
    const u32 flags = read_u32(rdram, stack + 24);
    const TemplateVertex a = template_vertex(rdram, va, 0);
    const TemplateVertex b = template_vertex(rdram, va, n);
    // Only the bottom comes from a template y. The top is fixed at 6 above the row's offset, the
    // same rule the row frame in func_8013AEE4 uses, so cells and frame line up. With dy = 25 the
    // top is 19.
    s32 x0 = a.x, x1 = b.x, y0 = wrap_sub(dy, 6), y1 = wrap_add(b.y, dy);
    // The box branch never looks at the id. A cell whose mark is absent, with id 0, therefore
    // still gets its shaded box in pass 0 and just stays empty in pass 1.
    if ((flags & list_words::cell_image) == 0) {
        const DrawList list(rdram, ctx, pointer);
        const u32 v = take_vertices(rdram, 4);
        list.load(4, 0, v);
        put_corner(rdram, vertex_at(v, 0), x0, y0);
        put_corner(rdram, vertex_at(v, 1), x1, y0);
        put_corner(rdram, vertex_at(v, 2), x0, y1);
        put_corner(rdram, vertex_at(v, 3), x1, y1);
        for (u32 i = 0; i < 4; i++) {
            // The top left and bottom right corners are dark and the other two light, which shades
            // the box across its diagonal.
            const u8 grey = i == 0 || i == 3 ? 0x40 : 0xBF;
            put_colour(rdram, vertex_at(v, i), grey, 0x80);
        }
        list.put(quad_0);
        list.store();
        return;
    }
    if (id == 0) {
        return;
    }
    // Ids without the top bit get it here. Values that already have it, such as guest addresses
    // from 0x80000000 up, pass unchanged.
    if (static_cast<s32>(id) >= 0) {
        id |= 0x80000000u;
    }
    const u32 image = call(rdram, ctx, func_800EBF2C, {id, flags & list_words::cell_request_mask});
    if (image == 0) {
        return;
    }
    // The inset applies to images alone, as the boxes have returned by now, so an image sits
    // inside its box by 2 at the sides and 1 above and below.
    if ((flags & list_words::cell_inset) != 0) {
        x0 += 2;
        y0 += 1;
        x1 -= 2;
        y1 -= 1;
    }
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    xs.set(x0, x1);
    ys.set(y0, y1);
    s32 minimum = 0;
    const s32 p = read_s16(rdram, image + game::texture_image::drawn_width);
    // Without the fit flag the larger of limit and drawn width is used: an image 40 wide with
    // limit 24 gives 40, one 10 wide gives 24. With the flag, fit_width works on xs before the
    // draw reads it.
    if ((flags & list_words::cell_fit) == 0) {
        minimum = limit > p ? limit : p;
    } else {
        minimum = fit_width(rdram, image, xs, limit);
    }
    list.hand_on(func_8012E844, {image, xs.at, ys.at, 0, as_word(minimum)});
    list.store();
}

// The cells of a kind 0x59 row: position a2, record a3, moved by stack +16, pass stack +20.
void func_8013A9E0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 position = reg_u32(ctx, a2);
    const u32 b = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const s32 dy = read_s32(rdram, stack + 16);
    const u32 pass = read_u32(rdram, stack + 20);
    u32 w = read_u16(rdram, choices::edited_items + mul_u32(2, b)) & 0xFFu;
    const u32 e = call(rdram, ctx, func_800F7A94, {b & 0xFFu, w & 0xFFFu});
    u32 status = 0;
    u32 grade = 0;
    // The disabled look waits until the counter is at rest; while the list is moving, the row
    // keeps its normal grade and status.
    if ((read_u16(rdram, it + item::parameter) & list_words::list_disabled) != 0 &&
        read_s16(rdram, it + item::motion) == 0) {
        grade = list_words::disabled_grade;
        // The read above kept just the low byte, so bits 0x2000 and 0x4000 are set only here, and
        // mark_c and mark_d appear on disabled rows at rest. The low byte remains intact for the
        // number and name below.
        w |= 0x6000u;
    } else {
        status = status_image(read_u32(rdram, e + 4));
        grade = grade_image(rdram, read_s8(rdram, e));
    }
    // The pass number becomes flag bit 0, so the same calls draw boxes in pass 0 and images in
    // pass 1.
    const u32 f = pass | 0x30u;
    const DrawList list(rdram, ctx, pointer);
    cell(rdram, list, it, 5, 1, pass == 1 && (w & 0x8000u) != 0 ? list_words::extra_mark : 0, 8, dy + 12,
         pass + 0x100u);
    // Position 0 drops the number cell completely, its box included, unlike a mark with id 0.
    if (position != 0) {
        cell(rdram, list, it, 0, 1, position | number_key, 24, dy, f);
    }
    // The name stands on the row's first line, from vertex 1 to vertex 4. The cells moved by 12
    // form a second line, which the class 0x59 frame makes room for with its extra 12 at the
    // bottom.
    cell(rdram, list, it, 1, 3, call(rdram, ctx, func_800F7660, {b, 0xFFFFFFFFu}), 320, dy, f);
    cell(rdram, list, it, 10, 1, status, 8, dy + 12, f);
    cell(rdram, list, it, 7, 1, grade, 8, dy + 12, f);
    cell(rdram, list, it, 8, 1, (w & 0x2000u) != 0 ? list_words::mark_c : 0, 8, dy + 12, f);
    cell(rdram, list, it, 9, 1, (w & 0x4000u) != 0 ? list_words::mark_d : 0, 8, dy + 12, f);
    cell(rdram, list, it, 5, 1, (w & 0xFFFu) | number_key, 24, dy + 12, f);
    cell(rdram, list, it, 6, 1, call(rdram, ctx, func_800F7660, {b, w & 0xFFFu}), 256, dy + 12, f + 0x700u);
    list.store();
}

// The cells of a kind 0x5A row: list position a2, moved by a3, flags stack +16.
void func_8013ACD8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 p = reg_u32(ctx, a2);
    const s32 dy = reg_s32(ctx, a3);
    const u32 f = read_u32(rdram, reg_u32(ctx, sp) + 16);
    // p indexes two parallel halfword tables, one with the id and one with the number to show. The
    // number is thus the stored position and need not follow the order of the list.
    const u32 r16 = read_u16(rdram, choices::menu_ids + mul_u32(2, p));
    const u32 e = call(rdram, ctx, func_800F7A94, {0xFFFFFFFFu, r16});
    const DrawList list(rdram, ctx, pointer);
    cell(rdram, list, it, 5, 1, read_u16(rdram, choices::menu_positions + mul_u32(2, p)) | number_key, 24, dy, f);
    cell(rdram, list, it, 6, 1, call(rdram, ctx, func_800F7660, {0xFFFFFFFFu, r16}), 256, dy, f);
    cell(rdram, list, it, 10, 1, status_image(read_u32(rdram, e + 4)), 8, dy, f);
    cell(rdram, list, it, 7, 1, grade_image(rdram, read_s8(rdram, e)), 8, dy, f);
    // The added bits do not overlap the 0x30 or 0x31 that func_8013B298 passes, so the sum acts as
    // an or and bit 0 still tells the passes apart.
    cell(rdram, list, it, 8, 1, read_u8(rdram, e + 2) != 0 ? list_words::flag_mark : 0, 8, dy, f + 0x402u);
    cell(rdram, list, it, 9, 1, read_u8(rdram, e + 1) != 0 ? list_words::flag_mark : 0, 8, dy, f + 0x102u);
    list.store();
}

// The frame of a row of list class a2 moved by a3 in row mode stack +16.
void func_8013AEE4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind_class = reg_u32(ctx, a2);
    const s32 dy = reg_s32(ctx, a3);
    const u32 mode = read_u32(rdram, reg_u32(ctx, sp) + 16);
    u32 first = 0, last = 0, file = 0;
    s32 bottom_extra = 0;
    // Picks the template vertices for the left and the right and bottom edges, and the frame file.
    // An unknown class returns before the list is opened and draws nothing.
    switch (kind_class) {
    case class_57:
        first = 12;
        last = 13;
        file = (mode & list_words::alternate_frame) != 0 ? 87 : 90;
        break;
    case class_58:
        first = 14;
        last = 15;
        file = 90;
        break;
    case class_59:
        first = 0;
        last = 11;
        bottom_extra = 12;
        file = (mode & list_words::alternate_frame) != 0 ? 89 : 88;
        break;
    case class_5a:
        first = 5;
        last = 11;
        file = 88;
        break;
    default: return;
    }
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_other_mode_h, other_mode_w1);
    list.put(cmd_textured, textured_w1);
    const TemplateVertex v0 = template_vertex(rdram, item_template(rdram, it), first);
    const TemplateVertex v1 = template_vertex(rdram, item_template(rdram, it), last);
    xs.set(v0.x, v1.x);
    ys.set(wrap_sub(dy, 6), wrap_add(wrap_add(v1.y, dy), bottom_extra));
    if (kind_class == class_59) {
        call(rdram, ctx, func_800EBF2C, {89, 0});
    }
    // The pulse is applied only when both low mode bits are clear. It gets the addresses of xs and
    // ys, so it must come before the frame is drawn from them.
    if ((mode & 3u) == 0) {
        call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
    }
    const u32 a = read_u8(rdram, it + item::alpha);
    // Mode bit 1 replaces the item's shade with a fixed mid grey. With alpha 0xFF the colour word
    // is then 0x808080FF.
    const u32 g = (mode & 2u) == 0 ? read_u8(rdram, it + item::shade) : 0x80u;
    list.put(cmd_primitive_colour, sll(g, 24) | sll(g, 16) | sll(g, 8) | a);
    list.hand_on(func_80135B58, {file, xs.at, ys.at, 0});
    list.store();
}

// The scroll bar of a record list, a2 longer than its template.
void func_8013B138(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const s32 extra = reg_s32(ctx, a2);
    const u32 kind = read_u16(rdram, it + item::kind) & 0xFF00u;
    const TemplateVertex v16 = template_vertex(rdram, item_template(rdram, it), 16);
    const TemplateVertex v19 = template_vertex(rdram, item_template(rdram, it), 19);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    xs.set(v16.x, v19.x);
    // Both ends start from the y of vertex 16, so a2 is the full height of the bar and the bar
    // grows along with the spreading rows.
    ys.set(v16.y, wrap_add(v16.y, extra));
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
    list.put(cmd_other_mode_h, other_mode_w1);
    list.put(cmd_primitive_colour, read_u8(rdram, it + item::alpha));
    // The row counts 6, 8 and 9 repeat the window limits of func_8013B298 and have to change
    // together with them. A kind that matches none leaves 0 and draws no bar.
    u32 shown = 0;
    if (kind == class_59) {
        shown = 6;
    } else if (kind == class_58) {
        // The glyph list's bar stands 28 further left than the template places it.
        xs.set(v16.x - 28, v19.x - 28);
        shown = 8;
    } else if (kind == class_5a) {
        shown = 9;
    }
    if (shown != 0) {
        list.hand_on(func_8012F7FC, {as_word(read_s16(rdram, it + item::target_x)), shown,
                                     as_word(read_s16(rdram, it + item::target_y)), xs.at, ys.at});
    }
    list.store();
}

// Drawer of kinds 0x57-0x5A: the title row, the glyph list or the record lists
// of the kind's low byte a2.
void func_8013B298(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 k = reg_u32(ctx, a2);
    const u32 kind = read_u16(rdram, it + item::kind) & 0xFF00u;
    const s32 v = read_s16(rdram, it + item::motion);
    // Maps the counter to how far the rows are open. At rest v = 0 gives 128, fully open; 64 and
    // -64 both give 64, half open.
    const s32 spread = v >= 1 ? v : v + 128;
    const s32 c = read_s8(rdram, it + item::value);
    const u32 word = read_u16(rdram, it + item::parameter);
    // For these kinds target_x holds the index of the first visible row and target_y the number of
    // rows in the list. The scroll bar reads the same two fields.
    const s32 first = read_s16(rdram, it + item::target_x);
    const s32 count = read_s16(rdram, it + item::target_y);
    const DrawList list(rdram, ctx, pointer, 16);
    const auto frame = [&](u32 kind_class, s32 dy, u32 mode) {
        list.hand_on(func_8013AEE4, {it, kind_class, as_word(dy), mode});
    };
    const auto row_mode = [&](s32 r) {
        return r == c ? (v != 0 ? list_words::cursor_moving : list_words::cursor_at_rest) : list_words::other_row;
    };
    if (kind == class_57) {
        frame(class_57, 0, k == 6 ? list_words::alternate_frame : 0);
        row_bracket(rdram, list, it);
        const u32 title = call(rdram, ctx, func_800E50DC, {read_u16(rdram, list_words::titles + mul_u32(2, k))});
        cell(rdram, list, it, 12, 1, title, 144, 0, 0x8033);
    } else if (kind == class_58) {
        // The title row is drawn at rest, and while the list moves only if the parameter is
        // nonzero.
        if (v == 0 || word != 0) {
            frame(class_57, 0, list_words::cursor_moving);
            row_bracket(rdram, list, it);
            cell(rdram, list, it, 12, 2, call(rdram, ctx, func_800E50DC, {k + 0x35E}), 144, 0, 0x8033);
        }
        const s32 window = count < 8 ? count : 8;
        const u32 first_code = read_u16(rdram, list_words::glyph_lists + mul_u32(4, k));
        // 16 counts reach from 7 rows before the cursor to 8 after it, enough for any cursor in a
        // window of 8. The cursor row comes at count 1, so it is drawn over its neighbours. A
        // larger window needs a higher start.
        for (s32 counter = 16; counter >= 1; counter--) {
            const s32 r = walk_row(c, counter);
            if (r < 0 || r >= window) {
                continue;
            }
            const s32 dy = dy_of(19, spread, r);
            // The frame shows only at rest and goes in before the row, so the row's own frame is
            // drawn over it.
            if (v == 0 && r == c) {
                cursor_frame(rdram, list, it, list_words::cursor_rect_58, dy);
            }
            frame(class_58, dy, row_mode(r));
            row_bracket(rdram, list, it);
            // The glyph ids of a list run on from its first code: first code 700, first row 3 and
            // r = 2 give 705.
            const u32 glyph =
                call(rdram, ctx, func_800E50DC, {as_word(wrap_add(wrap_add(first, r), static_cast<s32>(first_code)))});
            cell(rdram, list, it, 14, 1, glyph, 144, dy, 0x8031);
        }
        // 152 is 8 rows of 19, so the bar keeps the height of the open rows; at spread 64 it is
        // 76. Lists that fit the window have no bar.
        if (count > 8) {
            list.hand_on(func_8013B138, {it, as_word(quot_s32(wrap_mul(spread, 152), 128))});
        }
    } else if (kind == class_59 || kind == class_5a) {
        const bool disabled = (word & list_words::list_disabled) != 0;
        s32 p0 = first;
        // A disabled list at rest is treated as empty, which folds it to one row.
        const s32 l = disabled && v == 0 ? 0 : count;
        s32 window = 1;
        if (l == 0) {
            // With one row left, r can only be 0, so the cursor is added to the base instead.
            // First 4 and cursor 2 show record 6 in the top row.
            p0 = wrap_add(p0, c);
        } else {
            const s32 most = kind == class_59 ? 6 : 9;
            window = l < most ? l : most;
        }
        const bool list_59 = kind == class_59;
        // The starts cover the windows as above: 12 reaches 5 back and 6 on for 6 rows, 19 reaches
        // 9 both ways for 9 rows.
        for (s32 counter = list_59 ? 12 : 19; counter >= 1; counter--) {
            const s32 r = walk_row(c, counter);
            if (r < 0 || r >= window) {
                continue;
            }
            const s32 dy = dy_of(list_59 ? 25 : 13, spread, r);
            // A disabled list gives all its rows the same mode, the cursor row included.
            u32 mode = disabled ? list_words::disabled : row_mode(r);
            if (list_59) {
                if (v == 0 && !disabled && r == c) {
                    cursor_frame(rdram, list, it, list_words::cursor_rect_59, dy);
                }
                const s32 p = wrap_add(p0, r);
                const u32 b = read_u8(rdram, choices::page_items + as_word(p));
                // The frame depends on a flag of the record itself. It is added to the row mode
                // and func_8013AEE4 tests it as a separate bit, so the pulse and grey rules still
                // follow the row mode.
                if ((read_u16(rdram, choices::edited_items + mul_u32(2, b)) & list_words::alternate_record) != 0) {
                    mode += list_words::alternate_frame;
                }
                frame(class_59, dy, mode);
                // The cells are handed on twice, first as shaded boxes and then as images, so no
                // box can cover a neighbouring cell's image in the same row.
                for (u32 pass = 0; pass < 2; pass++) {
                    pass_bracket(rdram, list, it, pass);
                    // Positions are shown from 1, so index p goes out as p + 1, and only p = -1
                    // would give the 0 that hides the number.
                    list.hand_on(func_8013A9E0, {it, as_word(p + 1), b, as_word(dy), pass});
                }
            } else {
                // l is 0 for an empty list and for a disabled one at rest, so the one row left in
                // either case gets no cursor frame.
                if (v == 0 && l != 0 && r == c) {
                    cursor_frame(rdram, list, it, list_words::cursor_rect_5a, dy);
                }
                frame(class_5a, dy, mode);
                for (u32 pass = 0; pass < 2; pass++) {
                    pass_bracket(rdram, list, it, pass);
                    list.hand_on(func_8013ACD8, {it, as_word(wrap_add(p0, r)), as_word(dy), pass | 0x30u});
                }
            }
        }
        // The bar appears from one row more than the window holds, 7 or 10. Its heights are 6 * 25
        // = 150 and 9 * 13 = 117, scaled by the spread. The folded state has l = 0 and so shows no
        // bar.
        if (list_59 && l >= 7) {
            list.hand_on(func_8013B138, {it, as_word(quot_s32(wrap_mul(spread, 150), 128))});
        } else if (!list_59 && l >= 10) {
            list.hand_on(func_8013B138, {it, as_word(quot_s32(wrap_mul(spread, 117), 128))});
        }
    }
    list.store();
}
