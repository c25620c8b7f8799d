// Drawers of colour and option choices: the colour reel of kind 0x54 (row
// boxes, reels of colour tiles and the current tiles), the option box of kind
// 0x55 and the option list of kind 0x56 with the choice texts they share.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/overlay_a/images/option_record.hpp"
#include "game/overlay_a/images/option_values.hpp"

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace reel = game::menu_colour_reel;
namespace option = game::menu_option_box;
namespace record = game::option_record;
namespace drawers = game::menu_drawers;

namespace {

// Four pool vertices over {x0, x1} x {y0, y1} loaded into slots 0-3 and the quad;
// returns the first, z = 0, colours and texture coordinates left to the caller.
GUEST_INLINE u32 colour_quad(u8* rdram, const DrawList& list, s32 x0, s32 y0, s32 x1, s32 y1) {
    // Callers write the colours after the quad is already queued. That works because the vertices
    // are read only when the list runs, and it is why the address of the first one is returned.
    const u32 v = take_vertices(rdram, 4);
    list.load(4, 0, v);
    put_corner(rdram, vertex_at(v, 0), x0, y0);
    put_corner(rdram, vertex_at(v, 1), x1, y0);
    put_corner(rdram, vertex_at(v, 2), x0, y1);
    put_corner(rdram, vertex_at(v, 3), x1, y1);
    list.put(quad_0);
    return v;
}

GUEST_INLINE void put_rgba(u8* rdram, u32 v, u32 r, u32 g, u32 b) {
    write_u8(rdram, v + game::guest_vertex::red, static_cast<u8>(r));
    write_u8(rdram, v + game::guest_vertex::green, static_cast<u8>(g));
    write_u8(rdram, v + game::guest_vertex::blue, static_cast<u8>(b));
    write_u8(rdram, v + game::guest_vertex::alpha, 255);
}

// The palette and reel length the item word's bits 6 and 7 choose.
GUEST_INLINE void palette_of(u32 word, u32& palette, s32& length) {
    // Bit 7 is tested first and wins if both bits are set. The length bounds the reel loop, so it
    // has to match the number of colours in the palette chosen with it.
    if ((word & 0x80u) != 0) {
        palette = reel::palette_seven;
        length = 7;
    } else if ((word & 0x40u) != 0) {
        palette = reel::palette_short;
        length = 5;
    } else {
        palette = reel::palette_long;
        length = 12;
    }
}

// Image `image` over {xs} x {ys} from slot 0: with limit n narrowed and
// centred (the minimum width then the image's own), or at minimum width `plain`.
GUEST_INLINE void fitted(u8* rdram, const DrawList& list, u32 image, const Pair& xs, const Pair& ys, s32 n) {
    // fit_width changes xs in guest memory and returns the minimum width, so it has to run before
    // the drawing call that reads the pair through its address.
    const s32 minimum = fit_width(rdram, image, xs, n);
    list.hand_on(func_8012E844, {image, xs.at, ys.at, 0, as_word(minimum)});
}
GUEST_INLINE void plain(const DrawList& list, u32 image, const Pair& xs, const Pair& ys, u32 minimum) {
    list.hand_on(func_8012E844, {image, xs.at, ys.at, 0, minimum});
}

// Row r's frame of a list item (file 88 or 86): pulsed on the cursor row,
// grey before and black after elsewhere.
GUEST_INLINE void row_box(u8* rdram, guest_context* ctx, const DrawList& list, u32 it, u32 file, bool cursor,
                          const Pair& xs, const Pair& ys) {
    const u32 a = read_u8(rdram, it + item::alpha);
    if (cursor) {
        // This routine gets the addresses of the pairs rather than copies, so it must run before
        // the frame is drawn from them. It is not handed the list pointer.
        call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
    } else {
        list.put(cmd_primitive_colour, 0x80808000u | a);
    }
    list.hand_on(func_80135B58, {file, xs.at, ys.at, 0});
    if (!cursor) {
        // Images drawn after the frame take this colour, so the grey must not outlast the frame.
        list.put(cmd_primitive_colour, a);
    }
}

} // namespace

// One colour tile: the pairs at a1 and a2 moved by (a3, stack +16) in place,
// shaded from half the colour word's channels at (x0, y0) to halfway to white
// at (x1, y1).
void func_801392B0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const Pair xs{rdram, reg_u32(ctx, a1)};
    const Pair ys{rdram, reg_u32(ctx, a2)};
    const s32 dx = reg_s32(ctx, a3);
    // The first four arguments come in registers and the stack keeps 16 bytes reserved for them,
    // so the fifth starts at +16 and the sixth at +20. The sixth is the address of the colour, not
    // the colour itself.
    const u32 stack = reg_u32(ctx, sp);
    const s32 dy = read_s32(rdram, stack + 16);
    const u32 c = read_u16(rdram, read_u32(rdram, stack + 20));
    // The moved values are written back into the caller's pairs. A caller that draws several tiles
    // must set both pairs again before each call, or the offsets add up.
    xs.set(wrap_add(xs.first(), dx), wrap_add(xs.second(), dx));
    ys.set(wrap_add(ys.first(), dy), wrap_add(ys.second(), dy));
    const DrawList list(rdram, ctx, pointer);
    const u32 v = colour_quad(rdram, list, xs.first(), ys.first(), xs.second(), ys.second());
    // Red is in the low five bits, then green, then blue. Shifting by three widens a channel to
    // eight bits with a maximum of 248.
    const u32 r = sll(c & 0x1Fu, 3), g = sll(srl(c, 5) & 0x1Fu, 3), b = sll(srl(c, 10) & 0x1Fu, 3);
    // A channel of 20 widens to 160 and gives 80 at the first corner, 160 at the next two and (160
    // + 255) / 2 = 207 at the last.
    put_rgba(rdram, vertex_at(v, 0), srl(r, 1), srl(g, 1), srl(b, 1));
    put_rgba(rdram, vertex_at(v, 1), r, g, b);
    put_rgba(rdram, vertex_at(v, 2), r, g, b);
    put_rgba(rdram, vertex_at(v, 3), srl(r + 255, 1), srl(g + 255, 1), srl(b + 255, 1));
    list.store();
}

// The colour reel at spread a2 (0..128): the row boxes and their pictures, the
// reels of every colour of the row's palette, and the current tiles on top,
// outlined while the item rests.
void func_801394F8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const s32 spread = reg_s32(ctx, a2);
    const u32 word = read_u16(rdram, it + item::parameter);
    const u32 tmpl = item_template(rdram, it);
    const TemplateVertex v0 = template_vertex(rdram, tmpl, 0);
    const TemplateVertex v1 = template_vertex(rdram, tmpl, 1);
    const TemplateVertex v2 = template_vertex(rdram, tmpl, 2);
    const TemplateVertex v3 = template_vertex(rdram, tmpl, 3);
    const TemplateVertex v4 = template_vertex(rdram, tmpl, 4);
    const s32 cursor = read_s8(rdram, it + item::value);
    const u32 mask = word & reel::row_mask;
    // When no palette bit is set, position 0 of a reel is not a palette colour but the row's own
    // entry in chosen_colours.
    const bool own_colours = (word & reel::palette_bits) == 0;
    u32 palette = 0;
    s32 length = 0;
    palette_of(word, palette, length);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    // Rows move apart as the reel opens: row 2 sits at 0 for spread 0, at 16 for spread 64 and at
    // 32 for spread 128.
    const auto row_dy = [spread](s32 r) { return quot_s32(wrap_mul(wrap_mul(r, spread), 16), 128); };
    // The item's bytes from target_x on hold one colour value per shown row. They are indexed by
    // r, the count of rows shown so far, and not by the mask bit j.
    const auto value_of = [&](s32 r) { return read_u8(rdram, it + item::target_x + as_word(r)); };
    list.put(cmd_textured, textured_w1);
    s32 r = 0;
    for (u32 j = 0; j < reel::rows; j++) {
        // j walks the mask bits and r counts the ones that are set. With bits 0 and 2 set, the
        // rows shown are r = 0 and r = 1. All three loops must count the same way for boxes, reels
        // and tiles to line up.
        if ((mask & sll(1, j)) == 0) {
            continue;
        }
        // When shut, every row has the same offset, so one box is enough. The tile loop at the end
        // has no such stop and still draws a tile for each row.
        if (r != 0 && spread == 0) {
            break;
        }
        const s32 dy = row_dy(r);
        // The right edge moves by spread / 2 - 64: 64 units in when shut, 32 in at spread 64 and
        // not at all when fully open.
        const s32 dx = quot_s32(wrap_sub(wrap_mul(64, spread), 8192), 128);
        xs.set(v2.x, wrap_add(v4.x, dx));
        ys.set(wrap_add(v2.y, dy), wrap_add(v4.y, dy));
        row_box(rdram, ctx, list, it, reel::box_file, r == cursor, xs, ys);
        if (spread != 0) {
            const u32 id = read_u8(rdram, game::character_edit::colour_list + value_of(r)) | reel::picture_key;
            const u32 picture = call(rdram, ctx, func_800EBF2C, {id, reel::picture_request});
            if (picture != 0) {
                list.hand_on(func_80009618, {});
                xs.set(v2.x, v3.x);
                ys.set(wrap_add(v2.y, dy), wrap_add(v3.y, dy));
                plain(list, picture, xs, ys, reel::picture_width);
            }
        }
        r++;
    }
    // The boxes and pictures need the textured mode and the tiles the shaded one, so the tiles get
    // loops of their own after a single change of mode.
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_shaded, shaded_w1);
    if (spread != 0) {
        r = 0;
        for (u32 j = 0; j < reel::rows; j++) {
            if ((mask & sll(1, j)) == 0) {
                continue;
            }
            const u32 b = value_of(r);
            const s32 k = static_cast<s32>(b & 0xFu);
            // Bits 4-5 of the value choose a bank of 16 two-byte colours and the low four bits a
            // place in it. The value 0x23 is place 3 of the bank that starts 64 bytes in.
            const u32 bank = palette + mul_u32(2, b & 0x30u);
            const s32 dy = row_dy(r);
            // This equals 8 * (r - 2) when shut and 0 when fully open, so the rows slide from a
            // side-by-side stagger into one common column. At spread 64, row 0 stands at -8.
            const s32 x = wrap_sub(wrap_sub(8 * r, 16), quot_s32(wrap_mul(wrap_mul(r - 2, spread), 8), 128));
            // Tiles are drawn from the farthest to the nearest, so that nearer ones cover farther
            // ones where the reel is partly shut and they overlap. With k = 3 and length 5 the
            // order is 0, 1, 2, 4. Place k itself is skipped here and drawn last, in the loop
            // below.
            for (s32 step = 0; step < 23; step++) {
                // +12 first, then -h and +h for h from 11 down to 1.
                const s32 h = step == 0 ? 12 : 12 - (step + 1) / 2;
                const s32 m = step == 0 || (step & 1) == 0 ? k + h : k - h;
                if (m < 0 || m >= length) {
                    continue;
                }
                const u32 colour = m == 0 && own_colours ? game::character_edit::chosen_colours + mul_u32(2, as_word(r))
                                                         : bank + mul_u32(2, as_word(m));
                // The tile call moved the pairs in place, so they start again from the template
                // for every tile.
                xs.set(v0.x, v1.x);
                ys.set(v0.y, v1.y);
                list.hand_on(func_801392B0,
                             {xs.at, ys.at, as_word(wrap_add(x, quot_s32(wrap_mul(wrap_mul(m, spread), 8), 128))),
                              as_word(dy), colour});
            }
            r++;
        }
    }
    // The outline appears only when the item has no state bits set and its motion counter is zero.
    const bool resting = (word & reel::state_bits) == 0 && read_s16(rdram, it + item::motion) == 0;
    r = 0;
    for (u32 j = 0; j < reel::rows; j++) {
        if ((mask & sll(1, j)) == 0) {
            continue;
        }
        const u32 b = value_of(r);
        const s32 k = static_cast<s32>(b & 0xFu);
        const u32 colour = k == 0 && own_colours ? game::character_edit::chosen_colours + mul_u32(2, as_word(r))
                                                 : palette + mul_u32(2, b);
        const s32 dy = row_dy(r);
        // The same position the reel gives place k, so the current tile fills the gap left there.
        // When shut the k term vanishes and the tiles stand 8 units apart, row 0 at -16 and row 2
        // at 0.
        const s32 x = wrap_sub(wrap_add(8 * (r - 2), quot_s32(wrap_mul(wrap_mul(k, spread), 8), 128)),
                               quot_s32(wrap_mul(wrap_mul(r - 2, spread), 8), 128));
        if (resting) {
            // A white quad one unit larger on each side goes in first; the tile then covers its
            // middle and leaves a border one unit wide.
            const u32 v = colour_quad(rdram, list, wrap_sub(wrap_add(v0.x, x), 1), wrap_sub(wrap_add(v0.y, dy), 1),
                                      wrap_add(wrap_add(v1.x, x), 1), wrap_add(wrap_add(v1.y, dy), 1));
            for (u32 n = 0; n < 4; n++) {
                put_rgba(rdram, vertex_at(v, n), 255, 255, 255);
            }
        }
        xs.set(v0.x, v1.x);
        ys.set(v0.y, v1.y);
        list.hand_on(func_801392B0, {xs.at, ys.at, as_word(x), as_word(dy), colour});
        r++;
    }
    // The list goes back to the textured mode it was in before the tiles.
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_textured, textured_w1);
    list.store();
}

// Drawer of kind 0x54: the colour reel, spread by the animation counter unless
// the item word's state holds it shut.
void func_80139C6C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 state = read_u16(rdram, it + item::parameter) & reel::state_bits;
    const s32 v = read_s16(rdram, it + item::motion);
    s32 spread = 0;
    if (!(state == reel::state_shut || (state == reel::state_opening && v == 0))) {
        // Positive counts are used as they are, while zero and negative ones count up to 128: v =
        // -32 gives 96 and v = 0 gives fully open. Zero is therefore ambiguous, and the opening
        // state is tested above to make it mean shut.
        spread = v >= 1 ? v : v + 128;
    }
    const DrawList list(rdram, ctx, pointer);
    list.hand_on(func_801394F8, {it, as_word(spread)});
    list.store();
}

// The texts of choice entry a2 moved down by a3: its text image fitted to 32
// and its bank image at 144.
void func_80139CE0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 entry = reg_u32(ctx, a2);
    const s32 dy = reg_s32(ctx, a3);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    // Both images share this height, so ys is set once. xs is set for each, as fitting the first
    // image may have narrowed it.
    ys.set(wrap_add(template_vertex(rdram, tmpl, 0).y, dy), wrap_add(template_vertex(rdram, tmpl, 1).y, dy));
    const u32 text = call(rdram, ctx, func_80127ED8, {read_u8(rdram, entry + record::choice_text)});
    const u32 image = call(rdram, ctx, func_800EBF2C, {text, option::picture_request});
    if (image != 0) {
        xs.set(template_vertex(rdram, tmpl, 5).x, template_vertex(rdram, tmpl, 4).x);
        fitted(rdram, list, image, xs, ys, static_cast<s32>(option::text_limit));
    }
    const u32 bank = call(rdram, ctx, func_800F60B8, {read_u16(rdram, entry + record::choice_bank)});
    const u32 bank_image = call(rdram, ctx, func_800EBF2C, {bank, option::glyph_request});
    if (bank_image != 0) {
        xs.set(template_vertex(rdram, tmpl, 4).x, template_vertex(rdram, tmpl, 3).x);
        plain(list, bank_image, xs, ys, option::bank_width);
    }
    list.store();
}

// Drawer of kind 0x55: the current choice of option set a2 in its framed box
// with the set's title; bit 15 of the item word shows the box and title only.
void func_80139E78(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 set = game::character_edit::part_records + mul_u32(record::size, reg_u32(ctx, a2));
    const u32 tmpl = item_template(rdram, it);
    const u32 g = read_u8(rdram, it + item::shade);
    const u32 a = read_u8(rdram, it + item::alpha);
    const u32 word = read_u16(rdram, it + item::parameter);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    const auto corners = [&](u32 p, u32 q) {
        const TemplateVertex vp = template_vertex(rdram, tmpl, p);
        const TemplateVertex vq = template_vertex(rdram, tmpl, q);
        xs.set(vp.x, vq.x);
        ys.set(vp.y, vq.y);
    };
    list.put(cmd_textured, textured_w1);
    corners(0, 3);
    // With a shade of zero no colour is sent, and the frame is drawn in whatever colour the list
    // already has.
    if (g != 0) {
        list.put(cmd_primitive_colour, grey_alpha(g, a));
    }
    call(rdram, ctx, func_800E2890, {as_word(read_s16(rdram, it + item::highlight)), xs.at, ys.at});
    list.hand_on(func_80135B58, {option::frame_file, xs.at, ys.at, 0});
    if (g != 0) {
        list.put(cmd_primitive_colour, a);
    }
    list.hand_on(func_80009618, {});
    if ((word & option::box_only) == 0) {
        const u32 count = read_u8(rdram, set + record::choice_count);
        // A set without choice records uses the item word itself as the picture id. Otherwise the
        // word is a code to be looked up in the records.
        if (count == 0) {
            const u32 picture = call(rdram, ctx, func_800EBF2C, {word | option::picture_key, option::picture_request});
            if (picture != 0) {
                corners(4, 3);
                plain(list, picture, xs, ys, option::picture_width);
            }
        } else {
            const u32 choices = read_u32(rdram, set + record::values);
            // The first record is the fallback. With codes 4, 7 and 9 the word 7 finds the second
            // record, and the word 5 matches none and shows the first.
            u32 entry = choices;
            for (u32 i = 0; i < count; i++) {
                const u32 e = choices + mul_u32(record::choice_size, i);
                if (read_u8(rdram, e + record::choice_code) == word) {
                    entry = e;
                    break;
                }
            }
            list.hand_on(func_80139CE0, {it, entry, 0});
            // The code is taken from the record found, not from the word, so the picture agrees
            // with the texts even after the fallback.
            const u32 id = read_u8(rdram, entry + record::choice_code) | option::picture_key;
            const u32 picture = call(rdram, ctx, func_800EBF2C, {id, option::picture_request});
            if (picture != 0) {
                corners(6, 8);
                fitted(rdram, list, picture, xs, ys, static_cast<s32>(option::text_limit));
            }
        }
    }
    const u32 title =
        call(rdram, ctx, func_800E50AC, {read_u16(rdram, set + record::title_code), option::glyph_request});
    if (title != 0) {
        corners(0, 1);
        fitted(rdram, list, title, xs, ys, static_cast<s32>(option::title_limit));
    }
    list.store();
}

// Drawer of kind 0x56: a window of up to eight choices of option set a2 from
// the item's first position, the cursor row last and framed while the item
// rests, with a scroll bar for longer lists.
void func_8013A2D0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 set = game::character_edit::part_records + mul_u32(record::size, reg_u32(ctx, a2));
    const u32 tmpl = item_template(rdram, it);
    const s32 v = read_s16(rdram, it + item::motion);
    // The same reading of the counter as in the colour reel, but with no shut state: zero always
    // means fully open.
    const s32 spread = v >= 1 ? v : v + 128;
    // For this drawer target_y holds the number of choices and target_x the first one shown, where
    // the reel keeps its row values from target_x on.
    const s32 n = read_s16(rdram, it + item::target_y);
    const s32 first = read_s16(rdram, it + item::target_x);
    const s32 cursor = read_s8(rdram, it + item::value);
    const u32 phase = as_word(read_s16(rdram, it + item::highlight));
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    s32 rows = n;
    if (n > static_cast<s32>(option::window_rows)) {
        rows = static_cast<s32>(option::window_rows);
        const TemplateVertex v6 = template_vertex(rdram, tmpl, 6);
        const TemplateVertex v7 = template_vertex(rdram, tmpl, 7);
        xs.set(v6.x, v7.x);
        // The bar's lower end moves with the spread, so it grows together with the rows and gains
        // the whole of bar_growth at 128.
        ys.set(v6.y, wrap_add(v7.y, quot_s32(wrap_mul(spread, static_cast<s32>(option::bar_growth)), 128)));
        list.hand_on(func_8012F7FC, {as_word(first), option::window_rows, as_word(n), xs.at, ys.at});
    }
    const u32 count = read_u8(rdram, set + record::choice_count);
    const u32 choices = read_u32(rdram, set + record::values);
    const TemplateVertex v2 = template_vertex(rdram, tmpl, 2);
    const TemplateVertex v3 = template_vertex(rdram, tmpl, 3);
    const TemplateVertex v4 = template_vertex(rdram, tmpl, 4);
    // Rows are visited from the farthest to the cursor, which counter 1 reaches with h = 0. With
    // cursor 2 and four rows the order is 0, 1, 3, 2, so the cursor row covers its neighbours
    // while the list is still opening.
    for (s32 counter = 18; counter >= 1; counter--) {
        const s32 h = counter / 2;
        const s32 r = cursor + ((counter & 1) == 0 ? h : -h);
        if (r < 0 || r >= rows) {
            continue;
        }
        const s32 dy = quot_s32(wrap_mul(wrap_mul(spread, 16), r), 128);
        // The frame request stands last in the condition because it also works on the list; it
        // must run only for the cursor row of a fully open list.
        if (v == 0 && r == cursor && list.hand_on(func_800ED1D4, {read_u16(rdram, drawers::frame_file)}) != 0) {
            // The rectangle uses the same 16 bytes as xs and ys. It has to be handed over before
            // the pairs are set for the row, which overwrites it. Only its first two words move
            // with the row.
            const u32 rect = list.local(0);
            for (u32 i = 0; i < 4; i++) {
                const s32 offset = i < 2 ? dy : 0;
                write_u32(rdram, rect + 4 * i, as_word(wrap_add(read_s16(rdram, option::cursor_rect + 2 * i), offset)));
            }
            list.hand_on(func_801304E0, {rect, phase});
            list.put(cmd_call, drawers::frame_grid_list);
        }
        xs.set(v2.x, v3.x);
        ys.set(wrap_add(v2.y, dy), wrap_add(v3.y, dy));
        row_box(rdram, ctx, list, it, option::frame_file, r == cursor, xs, ys);
        list.hand_on(func_80009618, {});
        // The row's place in the whole list: first = 5 and r = 2 give entry 7. The count only
        // decides which table is read, so the item's first and n must fit that table.
        const u32 p = as_word(wrap_add(first, r));
        if (count == 0) {
            const u32 id = read_u8(rdram, game::character_edit::value_list + p) | option::picture_key;
            const u32 picture = call(rdram, ctx, func_800EBF2C, {id, option::picture_request});
            if (picture != 0) {
                xs.set(v4.x, v3.x);
                ys.set(wrap_add(v4.y, dy), wrap_add(v3.y, dy));
                plain(list, picture, xs, ys, option::picture_width);
            }
        } else {
            list.hand_on(func_80139CE0, {it, choices + mul_u32(record::choice_size, p), as_word(dy)});
        }
    }
    list.store();
}
