// The slot column of kind 0x5B: five or six framed rows spreading open, each
// with a label glyph and the picture of its slot (an image by index, the slot
// character's image, or a placeholder for an empty slot); it ends the item's
// display list itself.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/picker_drawers.hpp"

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace column = game::menu_slot_column;

namespace {

constexpr u32 cmd_other_mode_h = 0xE3001001u; // texture filter word
constexpr u32 other_mode_w1 = 0x00008000u;

} // namespace

// One row moved down by a2: label image a3 at minimum width 80, then the
// picture (stack +16) with width limit stack +20 (bit 8: a character image)
// and flags stack +24 (bit 0: pulse it).
void func_8013BDBC(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const s32 dy = reg_s32(ctx, a2);
    const u32 label = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 picture = read_u32(rdram, stack + 16);
    const s32 limit = read_s32(rdram, stack + 20);
    u32 flags = read_u32(rdram, stack + 24);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    const auto corners = [&](u32 p, u32 q) {
        const TemplateVertex vp = template_vertex(rdram, tmpl, p);
        const TemplateVertex vq = template_vertex(rdram, tmpl, q);
        xs.set(vp.x, vq.x);
        ys.set(wrap_add(vp.y, dy), wrap_add(vq.y, dy));
    };
    const u32 label_image = call(rdram, ctx, func_800EBF2C, {label, flags & 0xFFFEu});
    if (label_image != 0) {
        corners(0, 1);
        list.hand_on(func_8012E844, {label_image, xs.at, ys.at, 0, column::label_width});
    }
    if ((as_word(limit) & 0x100u) != 0) {
        flags |= 0x8000u;
    }
    const u32 image = call(rdram, ctx, func_800EBF2C, {picture, flags & 0xFFFEu});
    if (image != 0) {
        corners(4, 5);
        if ((flags & 1u) != 0) {
            call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
        }
        const s32 minimum = fit_width(rdram, image, xs, limit);
        list.hand_on(func_8012E844, {image, xs.at, ys.at, 0, as_word(minimum)});
    }
    list.store();
}

// Drawer of kind 0x5B: rows 5 (or 4) down to 0 of the layout the item word
// selects, the cursor row pulsed, one row left out; then the list's end.
void func_8013BF9C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 selector = read_u16(rdram, it + item::parameter);
    const s32 v = read_s16(rdram, it + item::motion);
    const s32 spread = v >= 1 ? v : v + 128;
    const s32 cursor = read_s8(rdram, it + item::value);
    const s32 left_out = read_s16(rdram, it + item::target_x);
    const u32 a = read_u8(rdram, it + item::alpha);
    const u32 phase = as_word(read_s16(rdram, it + item::highlight));
    const u32 layout =
        column::layouts + mul_u32(column::layout_size, selector < column::last_layout ? selector : column::last_layout);
    const u32 rows = read_u32(rdram, layout + column::layout_rows);
    const u32 frame = read_u16(rdram, layout + column::layout_frame);
    const u32 picture_flags = read_u16(rdram, layout + column::layout_flags);
    const u32 tmpl = item_template(rdram, it);
    const TemplateVertex v2 = template_vertex(rdram, tmpl, 2);
    const TemplateVertex v3 = template_vertex(rdram, tmpl, 3);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    for (s32 i = (kind & 1u) != 0 ? 4 : 5; i >= 0; i--) {
        const u32 entry = rows + mul_u32(column::row_size, as_word(i));
        const u32 code = read_u16(rdram, entry);
        if (code == 0 || i == left_out) {
            continue;
        }
        const s32 step = read_s16(rdram, entry + 2);
        const s32 dy = quot_s32(wrap_mul(wrap_mul(step, spread), static_cast<s32>(column::row_spacing)), 128);
        list.put(cmd_pipe_sync, 0);
        list.put(cmd_other_mode_h, other_mode_w1);
        xs.set(v2.x, v3.x);
        ys.set(wrap_add(v2.y, dy), wrap_add(v3.y, dy));
        if (i == cursor) {
            call(rdram, ctx, func_800E2890, {phase, xs.at, ys.at});
        } else {
            list.put(cmd_primitive_colour, 0x80808000u | a);
        }
        list.hand_on(func_80135B58, {frame, xs.at, ys.at, 0});
        if (i != cursor) {
            list.put(cmd_primitive_colour, a);
        }
        list.hand_on(func_80009618, {});
        const u32 w = read_u16(rdram, column::slot_words + mul_u32(2, as_word(i)));
        u32 picture = 0;
        u32 limit = column::character_limit;
        if (selector < column::by_index_selectors) {
            picture = w | ((w & 0x8000u) != 0 ? column::marked_index_key : column::index_key);
            limit = column::index_limit;
        } else if (w == 0) {
            picture = call(rdram, ctx, func_800E50DC, {column::empty_slot_code});
        } else {
            const u32 d = call(rdram, ctx, func_80009EB4, {w});
            if (call(rdram, ctx, func_80147AAC, {d}) == 0) {
                picture = call(rdram, ctx, func_800E50DC, {column::unknown_character_code});
            } else {
                picture = call(rdram, ctx, func_80009980, {call(rdram, ctx, func_80009EB4, {w}), 0});
            }
        }
        const u32 label = call(rdram, ctx, func_800E50DC, {code});
        list.hand_on(func_8013BDBC, {it, as_word(dy), label, picture, limit, picture_flags | (i == cursor ? 1u : 0u)});
    }
    list.put(cmd_end, 0);
    list.store();
}
