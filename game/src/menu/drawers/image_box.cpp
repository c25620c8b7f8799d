// The image box of kind 0x51: one picture (a portrait, a fixed picture, one
// chosen by the item's value or a composed text) over the box's background
// and label, or for the strip sub-kinds a short column of framed pictures
// that slides open.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/frame/panels.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/season.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace texts = game::menu_texts;
namespace box = game::menu_image_box;
namespace drawers = game::menu_drawers;

namespace {

// The glyph image of the character code of record `n` in overlay A's list records.
GUEST_INLINE u32 record_code(const u8* rdram, u32 n) {
    // The lists hold record numbers, and this step turns such a number into the code that the
    // glyph lookups take.
    return read_u16(rdram, game::character_menu_record::table + mul_u32(box::record_size, n) + box::record_code);
}

// One strip picture: its frame over {left, right} x the box's rows moved by d,
// then the picture fitted to the frame less its right edge.
GUEST_INLINE void strip_picture(u8* rdram, const DrawList& list, u32 tmpl, s32 right, s32 d, u32 picture,
                                u32 frame_colour, bool picture_colour, u32 it, u32 minimum) {
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    const TemplateVertex v4 = template_vertex(rdram, tmpl, 4);
    const TemplateVertex v5 = template_vertex(rdram, tmpl, 5);
    // The rows come from template vertices 4 and 5, both moved by d, so the frame slides without
    // changing its height.
    xs.set(v4.x, right);
    ys.set(wrap_add(v4.y, d), wrap_add(v5.y, d));
    const u32 g = read_u8(rdram, it + item::shade);
    const u32 a = read_u8(rdram, it + item::alpha);
    list.put(cmd_primitive_colour, frame_colour);
    list.hand_on(func_80135B58, {box::frame_file, xs.at, ys.at, 0});
    // The callers pass false exactly when the frame colour already is grey_alpha(g, a); otherwise
    // the picture needs its own colour after the frame's.
    if (picture_colour) {
        list.put(cmd_primitive_colour, grey_alpha(g, a));
    }
    list.hand_on(func_80009618, {});
    xs.set(xs.first(), wrap_sub(right, 4));
    list.hand_on(func_8012E844, {picture, xs.at, ys.at, 0, minimum});
}

} // namespace

// The strip of an image box: a2 = spread 0..128, a3 = mode (0 and 1 three
// fixed frames, 2 and 3 a list of eight with a cursor and a scroll bar),
// stack +16 = the box's right edge, stack +20 = the pictures' minimum width.
void func_80138430(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const s32 spread = reg_s32(ctx, a2);
    const u32 mode = reg_u32(ctx, a3);
    // The fifth and sixth arguments lie on the caller's stack, behind the list word and the three
    // values in a1 to a3.
    const u32 stack = reg_u32(ctx, sp);
    const s32 right = read_s32(rdram, stack + 16);
    const u32 minimum = read_u32(rdram, stack + 20);
    const u32 tmpl = item_template(rdram, it);
    const u32 g = read_u8(rdram, it + item::shade);
    const u32 a = read_u8(rdram, it + item::alpha);
    const s32 value = read_s16(rdram, it + item::target_x);
    const DrawList list(rdram, ctx, pointer, 16);
    // Bit 1 of the mode chooses between the fixed frames and the list, and bit 0 picks the variant
    // within either.
    if ((mode & 2u) == 0) {
        const u32 u = mode & 1u;
        // The variant selects the highest value that has a picture, and also sets bit 6 of the
        // request.
        const s32 threshold = static_cast<s32>(u != 0 ? box::long_strip_threshold : box::strip_threshold);
        const u32 request = box::number_request | sll(u, 6);
        const double scale = read_f64(rdram, box::spread_scale);
        const double step = read_f64(rdram, box::spread_step);
        for (u32 i = 0; i < 3; i++) {
            const u32 entry = box::strip_frames + mul_u32(box::strip_frame_size, i);
            // A frame record holds a row offset and one picture number per variant. Number 0
            // stands for the item's current value, which falls back to the no-picture glyph above
            // the threshold.
            const u32 id = read_u16(rdram, entry + (u != 0 ? 4 : 2));
            u32 picture = 0;
            if (id != 0) {
                picture = call(rdram, ctx, func_800EC0F0, {id, request});
            } else if (value <= threshold) {
                picture = call(rdram, ctx, func_800EC0F0, {as_word(value), request});
            } else {
                picture = call(rdram, ctx, func_800E50AC, {box::no_picture_code, request});
            }
            if (picture == 0) {
                continue;
            }
            const s32 offset = read_s16(rdram, entry);
            // The offset grows with the spread, so at spread 0 the three frames lie on the box
            // itself. The product is truncated at the end, so regrouping the factors could move a
            // frame by one unit.
            const s32 d = trunc_w(step * (static_cast<double>(offset) * (scale * static_cast<double>(spread))));
            // The frame of the current value takes the item's shade, while the fixed ones stay at
            // grey 0x80.
            const u32 frame_colour = id == 0 ? grey_alpha(g, a) : grey_alpha(0x80, a);
            strip_picture(rdram, list, tmpl, right, d, picture, frame_colour, id != 0, it, minimum);
        }
        list.store();
        return;
    }
    const u32 l = (mode & 1u) == 0 ? game::character_edit::height_list : game::character_edit::build_list;
    // c is the list entry in the top slot and s the slot of the cursor: value 10 with c = 6 puts
    // the cursor in slot 4.
    const s32 c = read_s8(rdram, it + item::value);
    const s32 s = wrap_sub(value, c);
    const s32 step = wrap_mul(spread, static_cast<s32>(box::strip_row));
    s32 o = 0;
    // The offset is summed undivided and divided by 128 at use, so rounding does not build up from
    // row to row. At spread 128 slot j lies j * strip_row below the box. It advances in the loop
    // header, so a skipped slot still takes up its row.
    for (s32 j = 0; j < static_cast<s32>(box::strip_slots); j++, o = wrap_add(o, step)) {
        // The cursor's slot is left for after the loop, so that its frame and picture are drawn
        // over its neighbours.
        if (j == s) {
            continue;
        }
        const u32 n = read_u8(rdram, l + as_word(wrap_add(j, c)));
        const u32 picture = call(rdram, ctx, func_800E50AC, {record_code(rdram, n), box::picture_request});
        if (picture != 0) {
            strip_picture(rdram, list, tmpl, right, quot_s32(o, 128), picture, grey_alpha(0x80, a), true, it, minimum);
        }
    }
    if (s < static_cast<s32>(box::strip_slots)) {
        const s32 d = quot_s32(wrap_mul(step, s), 128);
        // The cursor frame is left out when the call for its file returns 0; the picture below is
        // drawn either way.
        if (list.hand_on(func_800ED1D4, {read_u16(rdram, drawers::frame_file)}) != 0) {
            const s32 fill = static_cast<s32>(call(rdram, ctx, func_80155E6C, {read_u16(rdram, it + item::kind)}));
            // The first two values are the rows and move with the slot; the last two are the
            // columns.
            s32 rect[4] = {wrap_add(read_s16(rdram, box::strip_rect), d),
                           wrap_add(read_s16(rdram, box::strip_rect + 2), d), read_s16(rdram, box::strip_rect + 4),
                           read_s16(rdram, box::strip_rect + 6)};
            // Below the full level the right column is pulled towards base in proportion to the
            // fill, and a fill of 0 would put it at base itself.
            if (fill < static_cast<s32>(box::full_fill)) {
                const double base = read_f64(rdram, box::fill_base);
                const double scale = read_f64(rdram, box::fill_scale);
                rect[3] = trunc_w(base + scale * ((static_cast<double>(rect[3]) - base) * static_cast<double>(fill)));
            }
            // The rectangle covers all 16 local bytes, which are also the two pairs, so
            // strip_picture and the bar below set the pairs afresh.
            const u32 r = list.local(0);
            for (u32 i = 0; i < 4; i++) {
                write_u32(rdram, r + 4 * i, as_word(rect[i]));
            }
            list.hand_on(func_801304E0, {r, as_word(read_s16(rdram, it + item::highlight))});
            list.put(cmd_call, drawers::frame_grid_list);
        }
        const u32 n = read_u8(rdram, l + as_word(value));
        const u32 picture = call(rdram, ctx, func_800E50AC, {record_code(rdram, n), box::picture_request});
        if (picture != 0) {
            strip_picture(rdram, list, tmpl, right, d, picture, grey_alpha(g, a), false, it, minimum);
        }
    }
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    // The bar stands 4 to 12 units right of the box and grows with the strip: at spread 64 it has
    // half of bar_height, plus 7 units at either end.
    xs.set(wrap_add(right, 4), wrap_add(right, 12));
    ys.set(-7, wrap_add(quot_s32(wrap_mul(spread, static_cast<s32>(box::bar_height)), 128), 7));
    list.hand_on(func_8012F7FC,
                 {as_word(c), box::strip_slots, as_word(read_s16(rdram, it + item::target_y)), xs.at, ys.at});
    list.store();
}

// Drawer of kind 0x51: the picture of the sub-kind (kind & 0xFF7F) over its
// background and label, narrowed by the sub-kind's fill level; the strip of
// the strip sub-kinds while the item word holds it open.
void func_80138B20(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    // Bit 7 is a flag and not part of the sub-kind: 0x5186 is handled as 0x5106. Further down the
    // flag test reads the unmasked kind.
    const u32 k = kind & 0xFF7Fu;
    const u32 word = read_u16(rdram, it + item::parameter);
    const s32 v = read_s16(rdram, it + item::target_x);
    u32 request = box::picture_request;
    // Stays -1 for sub-kinds without a strip; otherwise it is the mode handed to func_80138430.
    s32 mode = -1;
    u32 picture = 0;
    switch (k) {
    // The item word holds the number in bits 0 to 11 and a two-bit variant above it: 0x2045 gives
    // 0x45 and 2. The label below uses the same two bits.
    case box::portrait: picture = call(rdram, ctx, func_80009964, {word & 0xFFFu, srl(word, 12) & 3u}); break;
    case 0x5101: picture = read_u32(rdram, game::character_edit::current_text); break;
    case 0x5102: picture = game::menu_titles::text_buffer; break;
    case 0x5103: picture = game::character_edit::second_text_buffer; break;
    case 0x5104:
    case 0x5105: {
        const bool long_numbers = k == 0x5105;
        const s32 limit = static_cast<s32>(long_numbers ? box::long_number_limit : box::number_limit);
        // A value below the limit becomes a picture key by setting the number_key bits, and the
        // two variants differ in limit, request and strip mode.
        if (v < limit) {
            picture = as_word(v) | box::number_key;
            request = long_numbers ? box::long_number_request : box::number_request;
        } else {
            picture = call(rdram, ctx, func_800E50DC, {box::no_picture_code});
        }
        mode = long_numbers ? 1 : 0;
        break;
    }
    case 0x5106:
    case 0x5107: picture = as_word(read_s8(rdram, it + item::value)) | box::number_key; break;
    case 0x5108:
    case 0x5109: {
        // The value indexes a list of record numbers, and the record supplies the glyph code, as
        // for the strip's own pictures.
        const u32 l = k == 0x5108 ? game::character_edit::height_list : game::character_edit::build_list;
        picture = call(rdram, ctx, func_800E50DC, {record_code(rdram, read_u8(rdram, l + as_word(v)))});
        mode = k == 0x5108 ? 2 : 3;
        break;
    }
    case 0x510C:
    case 0x510D:
    case 0x510E:
    case 0x510F:
    case 0x5110:
        picture = call(rdram, ctx, func_80138304, {k, as_word(read_s8(rdram, game::menu_season::slot))});
        break;
    // Unknown sub-kinds leave before the list is opened, so nothing is drawn.
    default: return;
    }
    s32 spread = 0;
    // The strip is open while the item word is nonzero. Motion 96 and motion -32 both give a
    // spread of 32, and motion 0 gives the full 128.
    if (mode >= 0 && word != 0) {
        const s32 motion = read_s16(rdram, it + item::motion);
        spread = motion >= 0 ? 128 - motion : -motion;
    }
    const s32 f = static_cast<s32>(call(rdram, ctx, func_80155E6C, {k}));
    // A fill level of 0 hides the whole box, background and label included.
    if (f == 0) {
        return;
    }
    const u32 tmpl = item_template(rdram, it);
    const TemplateVertex v2 = template_vertex(rdram, tmpl, 2);
    const TemplateVertex v3 = template_vertex(rdram, tmpl, 3);
    const TemplateVertex v4 = template_vertex(rdram, tmpl, 4);
    const TemplateVertex v5 = template_vertex(rdram, tmpl, 5);
    const u32 a = read_u8(rdram, it + item::alpha);
    const u32 g = read_u8(rdram, it + item::shade);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    s32 x1 = v5.x;
    if (f < static_cast<s32>(box::full_fill)) {
        // The fill level counts in twentieths of the width: from -40 to 40 with f = 5 the right
        // edge is -40 + 5 * 80 / 20 = -20.
        x1 = wrap_add(v4.x, quot_s32(wrap_mul(f, wrap_sub(v5.x, v4.x)), 20));
    }
    // Kept apart from the pair, which the pulse and the picture change later; the strip needs the
    // plain edge.
    const s32 right = x1;
    xs.set(v4.x, x1);
    ys.set(v4.y, v5.y);
    const u32 background = read_u16(rdram, box::backgrounds + mul_u32(4, k & 0x7Fu));
    if (background != 0) {
        list.put(cmd_textured, textured_w1);
        // The background begins further over, at vertex 2, but shares the rows and the narrowed
        // right edge with the picture.
        xs.set(v2.x, xs.second());
        const s32 width = static_cast<s32>(sll(as_word(sra(v3.s, 5)), 5));
        // The height is cut to whole texels like the width, but from the unsigned low 16 bits, so
        // it cannot come out negative.
        const s32 height = static_cast<s32>(sll(srl(as_word(v3.t) & 0xFFFFu, 5), 5));
        u32 ba = a;
        if ((kind & box::scale_by_motion) != 0) {
            const s32 motion = read_s16(rdram, it + item::motion);
            // Motion 0 counts as 128 and keeps the full alpha. Motion 64 halves it, so 200 becomes
            // 100, and motion -32 gives 96/128 of it.
            const s32 m = motion > 0 ? motion : motion + 128;
            ba = as_word(quot_s32(wrap_mul(m, static_cast<s32>(a)), 128)) & 0xFFu;
        }
        if (g != 0) {
            list.put(cmd_primitive_colour, grey_alpha(g, ba));
        }
        list.hand_on(func_800ED1D4, {read_u16(rdram, texts::icons + mul_u32(4, background & 0xFFu))});
        // A closed box pulses. The picture later reuses the changed rows and right edge and so
        // moves with its background.
        if (spread == 0) {
            call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
        }
        const u32 q = take_vertices(rdram, 4);
        list.load(4, 0, q);
        put_quad(rdram, q, xs.first(), ys.first(), xs.second(), ys.second(), 0, 0, width, height);
        list.put(quad_0);
        if (g != 0) {
            list.put(cmd_primitive_colour, ba);
        }
        u32 entry = 0;
        bool labelled = true;
        if (k == box::portrait) {
            entry = box::portrait_labels + (srl(word, 12) & 3u);
        } else {
            // An icon entry is two 16-bit words, the file and the label selector. A selector of 0
            // means no label, and otherwise its low byte picks the glyph.
            const u32 selector = read_u16(rdram, texts::icons + mul_u32(4, background & 0xFFu) + 2);
            entry = selector & 0xFFu;
            labelled = selector != 0;
        }
        if (labelled) {
            const u32 glyph =
                call(rdram, ctx, func_800E50DC, {read_u16(rdram, game::menu_panels::glyph_codes + mul_u32(4, entry))});
            list.hand_on(func_801358BC,
                         {it, tmpl, glyph, read_u16(rdram, game::menu_panels::glyph_flags + mul_u32(4, entry)), 0});
        }
        // Back to the item's own alpha, as ba may have been scaled by the motion.
        list.put(cmd_primitive_colour, a);
    }
    s32 w = sra(v5.s, 5);
    u32 r = 0;
    // An open strip draws its own pictures, so the single one is fetched just for a closed box.
    if (spread == 0 && picture != 0) {
        r = call(rdram, ctx, func_800EBF2C, {picture, request});
    }
    if (k == box::portrait) {
        // Both tests are needed first: w is a divisor below, and r is the address the drawn width
        // is read from.
        if (w != 0 && r != 0) {
            const s32 p = read_s16(rdram, r + game::texture_image::drawn_width);
            if (p < w) {
                const s32 span = wrap_sub(xs.second(), xs.first());
                const s32 q = quot_s32(wrap_mul(p, span), w);
                const s32 d = quot_s32(wrap_sub(span, q), 2);
                xs.set(wrap_add(xs.first(), d), wrap_sub(xs.second(), d));
                w = p;
            }
        }
    } else if (f < static_cast<s32>(box::full_fill)) {
        // The minimum width shrinks in step with the box: 64 texels at f = 5 become 16.
        w = quot_s32(wrap_mul(w, f), 20);
    }
    if (spread == 0 && r != 0) {
        list.hand_on(func_80009618, {});
        // The background moved the left edge to vertex 2, so it is set to the box's own again; the
        // right edge gives up 4 units, as in strip_picture.
        xs.set(v4.x, wrap_sub(xs.second(), 4));
        list.hand_on(func_8012E844, {r, xs.at, ys.at, 0, as_word(w)});
    }
    if (spread != 0) {
        // These five values arrive as a1 to a3 and the two stack words of func_80138430.
        list.hand_on(func_80138430, {it, as_word(spread), as_word(mode), as_word(right), as_word(w)});
    }
    list.store();
}
