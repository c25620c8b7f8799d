// The key grid of kind 0x62: an icon, a label and the chosen key while closed,
// a grid of glyph keys unfolding from the item's box while open; the key
// routine, whose second half the section-8 jump reaches with the screen's key
// background, and that jump.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/frame/panels.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/saved_registers.hpp"

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace texts = game::menu_texts;
namespace grid = game::menu_key_grid;
namespace drawers = game::menu_drawers;

namespace {

constexpr u32 kind_icon_low_a = 0x6234;
constexpr u32 kind_icon_low_b = 0x6235;
constexpr u32 kind_icon_low_c = 0x6237;
constexpr u32 kind_icon_low_d = 0x6238;
constexpr u32 icon_label = 2; // u16 of an icon entry: its label's glyph entry

// Assumed: the key routine's frame, which its second half works in. The list
// copy and the two pairs are the list's own words; the routine keeps the item,
// the key flags, the glyph image and the minimum width in s1-s4.
constexpr u32 key_locals = 16 + 20;
constexpr u32 key_xs = 24;
constexpr u32 key_ys = 32;
constexpr u32 key_saved = 16; // local offset of the saved s0-s4
constexpr unsigned key_registers[] = {s0, s1, s2, s3, s4};

// The icon of icon entry i over template T, its offsets from `phase`.
GUEST_INLINE void icon_block(u8* rdram, guest_context* ctx, const DrawList& list, u32 tmpl, u32 i, u32 phase) {
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    call(rdram, ctx, func_800E2810, {phase, xs.at, ys.at});
    draw_icon(list, tmpl, read_u16(rdram, texts::icons + mul_u32(4, i)), xs, ys);
}

// The label glyph of icon entry i over template T.
GUEST_INLINE void label(u8* rdram, guest_context* ctx, const DrawList& list, u32 it, u32 tmpl, u32 i) {
    const u32 j = read_u16(rdram, texts::icons + mul_u32(4, i & 0xFFu) + icon_label);
    const u32 code = read_u16(rdram, game::menu_panels::glyph_codes + mul_u32(4, j));
    const u32 flags = read_u16(rdram, game::menu_panels::glyph_flags + mul_u32(4, j));
    const u32 glyph = call(rdram, ctx, func_800E50DC, {code});
    list.hand_on(func_801358BC, {it, tmpl, glyph, flags, 0});
}

// The glyph image id of key k of the key table.
GUEST_INLINE u32 key_glyph(u8* rdram, guest_context* ctx, u32 k) {
    return call(rdram, ctx, func_800E50DC, {read_u16(rdram, grid::keys + mul_u32(grid::key_size, k))});
}

GUEST_INLINE u32 key_flags(const u8* rdram, u32 k) {
    return read_u16(rdram, grid::keys + mul_u32(grid::key_size, k) + 2);
}

// The open grid: columns of eight keys, the farthest first and the cursor key last.
void key_grid(u8* rdram, const DrawList& list, u32 it, u32 tmpl, u32 first, u32 n) {
    const s32 v = read_s16(rdram, it + item::motion);
    const s32 s = v >= 0 ? 128 - v : -v;
    const s32 c = read_s8(rdram, it + item::value);
    const s32 chosen = read_s8(rdram, it + item::shown_before);
    const s32 columns = static_cast<s32>((n + 7) / grid::keys_per_column);
    const s32 cc = quot_s32(c, 8);
    const s32 cp = c - 8 * cc;
    const double d1 = read_f64(rdram, grid::column_scale);
    const double d2 = read_f64(rdram, grid::column_step);
    for (s32 t = 2 * columns; t >= 1; t--) {
        const s32 q = (t & 1) == 0 ? cc + (t >> 1) : cc - (t >> 1);
        if (q < 0 || q >= columns) {
            continue;
        }
        for (s32 u = 16; u >= 1; u--) {
            const s32 p = (u & 1) == 0 ? cp + (u >> 1) : cp - (u >> 1);
            if (p < 0 || p >= 8) {
                continue;
            }
            const s32 key = 8 * q + p;
            if (key >= static_cast<s32>(n)) {
                continue;
            }
            const s32 dy = quot_s32(wrap_mul(p * static_cast<s32>(grid::row_spacing), s), 128);
            const s32 dx = trunc_w(d2 * (static_cast<double>(q) * (d1 * static_cast<double>(s))));
            u32 flags = 0;
            if (key == chosen) {
                flags |= grid::key_pulse;
            }
            if (key != c) {
                flags |= grid::key_dim;
            } else if (s == static_cast<s32>(grid::open_full)) {
                flags |= grid::key_frame;
            }
            list.hand_on(func_80136044, {tmpl, it, mul_u32(2, first + as_word(key)), as_word(dy), as_word(dx), flags});
        }
    }
}

} // namespace

// One key of the grid: its cursor frame, then (past the section-8 jump) its
// background and its glyph, dimmed or pulsed by the key flags at stack +24.
void func_80136044(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 box = reg_u32(ctx, a1);
    const u32 it = reg_u32(ctx, a2);
    const u32 k = srl(reg_u32(ctx, a3), 1);
    const u32 stack = reg_u32(ctx, sp);
    const s32 dy = read_s32(rdram, stack + 16);
    const s32 dx = read_s32(rdram, stack + 20);
    const u32 flags = read_u32(rdram, stack + 24);
    const DrawList list(rdram, ctx, pointer, key_locals);
    game::save_registers(rdram, ctx, list.local(key_saved), key_registers);
    const u32 phase = as_word(read_s16(rdram, it + item::highlight));
    if ((flags & grid::key_frame) != 0 && list.hand_on(func_800ED1D4, {read_u16(rdram, drawers::frame_file)}) != 0) {
        const u32 rect = list.local(0);
        for (u32 i = 0; i < 4; i++) {
            const s32 offset = i < 2 ? dy : dx;
            write_u32(rdram, rect + 4 * i, as_word(wrap_add(read_s16(rdram, grid::frame_rect + 2 * i), offset)));
        }
        list.hand_on(func_801304E0, {rect, phase});
        list.put(cmd_call, drawers::frame_grid_list);
    }
    const u32 glyph = call(rdram, ctx, func_800E50AC,
                           {read_u16(rdram, grid::keys + mul_u32(grid::key_size, k)), key_flags(rdram, k) & 0xFFFEu});
    if (glyph == 0) {
        list.store();
        game::restore_registers(rdram, ctx, list.local(key_saved), key_registers);
        return;
    }
    const TemplateVertex b0 = template_vertex(rdram, box, 0);
    const TemplateVertex b1 = template_vertex(rdram, box, 1);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    xs.set(wrap_add(b0.x, dx), wrap_add(b1.x, dx));
    ys.set(wrap_add(b0.y, dy), wrap_add(b1.y, dy));
    if ((flags & grid::key_pulse) != 0) {
        call(rdram, ctx, func_800E2890, {phase, xs.at, ys.at});
    }
    if ((flags & grid::key_dim) != 0) {
        list.put(cmd_primitive_colour, 0x80808000u | read_u8(rdram, it + item::alpha));
    }
    set_reg(ctx, s0, list.word());
    set_reg(ctx, s1, it);
    set_reg(ctx, s2, flags);
    set_reg(ctx, s3, glyph);
    set_reg(ctx, s4, as_word(sra(b1.s, 5)));
    func_8016CBB8(rdram, ctx);
    list.store();
    game::restore_registers(rdram, ctx, list.local(key_saved), key_registers);
}

// The key's second half, from the section-8 jump with a0 = the list word and
// a1 = the key background's file, in the frame of the key routine.
void func_801361FC(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    const u32 pointer = reg_u32(ctx, a0);
    const u32 background = reg_u32(ctx, a1);
    const u32 it = reg_u32(ctx, s1);
    const u32 flags = reg_u32(ctx, s2);
    const u32 glyph = reg_u32(ctx, s3);
    const s32 w = reg_s32(ctx, s4);
    const Pair xs{rdram, frame + key_xs};
    const Pair ys{rdram, frame + key_ys};
    const DrawList list(rdram, ctx, pointer);
    list.hand_on(func_80135B58, {background, xs.at, ys.at, 0});
    if ((flags & grid::key_dim) != 0) {
        list.put(cmd_primitive_colour, read_u8(rdram, it + item::alpha));
    }
    draw_fitted(rdram, list, glyph, xs, ys, w, 0);
    list.store();
}

// Drawer of kind 0x62: the key set of the kind's low byte, closed or open by
// the item word, or for two sub-kinds a picture chosen by the item word.
void func_80136310(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 v = item_template(rdram, it);
    const u32 set = game::menu_options::option_records + mul_u32(grid::set_size, kind & 0xFFu);
    const u32 first = read_u16(rdram, set + grid::set_first_key);
    const u32 n = read_u16(rdram, set + grid::set_key_count);
    const u32 icon = read_u16(rdram, set + grid::set_icon);
    const u32 g = read_u8(rdram, it + item::shade);
    const u32 a = read_u8(rdram, it + item::alpha);
    const u32 word = read_u16(rdram, it + item::parameter);
    const u32 phase = as_word(read_s16(rdram, it + item::highlight));
    const DrawList list(rdram, ctx, pointer, 16);
    if (kind == grid::picture_kind_a || kind == grid::picture_kind_b) {
        const u32 tmpl = vertex_at(v, 12);
        if (g != 0) {
            list.put(cmd_primitive_colour, grey_alpha(g, a));
        }
        icon_block(rdram, ctx, list, tmpl, icon, phase);
        if (g != 0) {
            list.put(cmd_primitive_colour, a);
        }
        const u32 picture = call(rdram, ctx, func_800F7660, {word, 0xFFFFFFFFu});
        list.hand_on(func_801358BC, {it, vertex_at(v, 10), picture, grid::picture_flags, phase});
        label(rdram, ctx, list, it, tmpl, icon);
        list.store();
        return;
    }
    const bool low =
        kind == kind_icon_low_a || kind == kind_icon_low_b || kind == kind_icon_low_c || kind == kind_icon_low_d;
    const u32 tmpl = vertex_at(v, low ? 6 : 2);
    if (word == 0) {
        if (g != 0) {
            list.put(cmd_primitive_colour, grey_alpha(g, a));
        }
        icon_block(rdram, ctx, list, tmpl, icon, phase);
        if (g != 0) {
            list.put(cmd_primitive_colour, a);
        }
        label(rdram, ctx, list, it, tmpl, icon);
        const u32 k = first + as_word(read_s8(rdram, it + item::shown_before));
        list.hand_on(func_801358BC, {it, v, key_glyph(rdram, ctx, k), key_flags(rdram, k), phase});
    } else {
        list.put(cmd_primitive_colour, 0x80808000u | a);
        icon_block(rdram, ctx, list, tmpl, icon, 0);
        list.put(cmd_primitive_colour, a);
        key_grid(rdram, list, it, v, first, n);
        label(rdram, ctx, list, it, tmpl, icon);
    }
    list.store();
}

// Section 8: the key routine's jump: the key background of the screen, then
// back into its second half (sp untouched).
void func_8016CBB8(u8* rdram, guest_context* ctx) {
    const u32 screen = read_u16(rdram, game::menu::screen_id);
    set_reg(ctx, a0, reg_u32(ctx, s0));
    set_reg(ctx, a2, screen);
    set_reg(ctx, a1, screen == grid::background_screen ? grid::background_that_screen : grid::background_other);
    func_801361FC(rdram, ctx);
}
