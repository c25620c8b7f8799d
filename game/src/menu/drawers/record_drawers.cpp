// The history-record drawers: a record's panel, the list of its entries, the
// paged list of titles or names with its cursor, and two icon plates.
#include "composite_steps.hpp"

#include "game/menu/drawers.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/menu/title_record.hpp"

using namespace game::menu_composites;
namespace item = game::menu_item;
namespace drawers = game::menu_drawers;
namespace records = game::menu_records;
namespace history = game::history_record;

namespace {

constexpr u32 text_flags = 0x8030u;
constexpr u32 list_text_flags = 1280;
constexpr u32 title_flags = 32;
constexpr u32 row_file = 85; // 86 for a highlighted record
constexpr u32 empty_file = 87;
constexpr u32 box_file = 84;
constexpr u32 icon_frame_file = 82;
constexpr u32 empty_glyph = 705;
constexpr u32 first_header_glyph = 713;
constexpr u32 untitled_glyph = 718;
constexpr u32 bit_flat = 0x40; // of the kind's low byte: no pulse, the extra row
constexpr u32 bit_icon = 0x80; // an icon texture instead of the latest entry
// Caps the rows func_801322C8 draws, whatever count the record holds.
constexpr u32 rows_shown = 6;
// Vertical distance between list rows in func_801329B8. Row j is moved down by 14 * (j + 1), which
// leaves the unmoved template box for the header.
constexpr s32 box_pitch = 14;

// The halfword is signed, so a highlight of -1 reaches the callee as 0xFFFFFFFF.
GUEST_INLINE u32 phase_of(const u8* rdram, u32 it) {
    return as_word(read_s16(rdram, it + item::highlight));
}

// The whole of icon file i as a repeating texture 64 texels wide.
GUEST_INLINE u32 load_icon(u8* rdram, const DrawList& list, u32 i) {
    // The table holds halfword file ids, hence the index times two. func_80132428 draws its quad
    // only when the result is nonzero.
    return list.hand_on(func_800ED27C, {read_u16(rdram, records::icon_files + mul_u32(i, 2)), 1, 0, 6, 0});
}

// x0 moves right so that an image narrower than n ends at x1.
GUEST_INLINE s32 right_fit(u8* rdram, u32 image, const Pair& xs, s32 n) {
    // The free part is scaled from texels to the width of xs. With n = 144, xs 0 to 72 and an
    // image 72 wide, the image takes 72 * 72 / 144 = 36, so x0 becomes 36 and 72 is returned. An
    // image of n or more leaves xs alone and returns n.
    const s32 d = read_s16(rdram, image + texture_image::drawn_width);
    if (d >= n) {
        return n;
    }
    const s32 span = wrap_sub(xs.second(), xs.first());
    xs.set(wrap_add(xs.first(), wrap_sub(span, quot_s32(wrap_mul(d, span), n))), xs.second());
    return d;
}

} // namespace

// Drawer of kind 0x79: the latest entries of record kind & 0x7F, newest first,
// spaced by the scroll counter; the first entry stands last when some are gone.
void func_801322C8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 record = history_at(read_u16(rdram, it + item::kind) & 0x7Fu);
    // The count is read only from a real record. A missing or empty one returns before a draw list
    // is opened, so the caller's list stays as it was.
    const u32 c = record != 0 ? read_u16(rdram, record + history::count) : 0u;
    if (c == 0) {
        return;
    }
    const DrawList list(rdram, ctx, pointer);
    const u32 tmpl = item_template(rdram, it);
    const bool more = c > rows_shown;
    const s32 s = read_s16(rdram, it + item::motion);
    // Distance between rows. At s = 0 it is 128 / 8 = 16, the resting value. A counter of 64 gives
    // 8 and one of -64 also gives 8, so the rows close up on both sides of zero.
    const s32 step = s > 0 ? sra(s, 3) : quot_s32(s + 128, 8);
    const u32 mode = read_u8(rdram, record + history::highlight);
    s32 d = 0;
    // k is the number shown beside an entry and starts at the full count, not at the number of
    // rows, so the newest entry carries the record's real count.
    u32 k = c;
    // Slots are walked from the highest used one down to 0. With c = 9, slots 5 to 1 are numbered
    // 9 to 5 at offsets 0 to 64 at rest. Slot 0 then comes as number 1 at 80 + 4 = 84, the extra
    // quarter step marking the gap in the numbering. With c = 4 the numbers run 4, 3, 2, 1 with no
    // gap.
    for (s32 h = static_cast<s32>(c < rows_shown ? c : rows_shown) - 1; h >= 0; h--) {
        if (h == 0) {
            if (more) {
                d = wrap_add(d, quot_s32(step, 4));
            }
            k = 1;
        }
        list.hand_on(func_801320D8,
                     {it, tmpl, record + mul_u32(static_cast<u32>(h), history::entry_size), as_word(d), k, mode});
        d = wrap_add(d, step);
        k = sub_u32(k, 1);
    }
    list.store();
}

// A record's panel at y offset a2: background, icon texture, title and latest
// entry, or the empty glyph.
void func_80132428(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const s32 dy = reg_s32(ctx, a2);
    // The low byte of the big-endian kind holds the record in its low six bits and two drawing
    // bits above them. 0xC3 is record 3 with both bits set, while 0xFF is kept for no record and
    // must be tested before masking.
    const u32 v = read_u8(rdram, it + item::kind + 1);
    u32 record = v != 0xFFu ? history_at(v & 0x3Fu) : 0u;
    // A record whose title byte is zero is handled as no record from here on, so the tests below
    // need only look at record.
    if (history_byte(rdram, record, history::title) == 0) {
        record = 0;
    }
    u32 latest = 0;
    u32 count = 0;
    if (record != 0) {
        count = read_u16(rdram, record + history::count);
        latest = call(rdram, ctx, func_8015394C, {record, count});
    } else if (read_u16(rdram, it + item::parameter) != 0) {
        return;
    }
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_primitive_colour, grey_alpha(read_u8(rdram, it + item::shade), alpha));
    list.put(cmd_textured, textured_w1);
    // The background is file 87 without a record, 86 for a highlighted record and 85 for the
    // others.
    const u32 file = record == 0                                        ? empty_file
                     : read_u8(rdram, record + history::highlight) != 0 ? row_file + 1
                                                                        : row_file;
    template_pairs(rdram, tmpl, 0, 9, xs, ys, dy);
    // The flat panel grows by 16 to make room for the extra row drawn further down at offset 16.
    // The bit counts only with a record, so an empty panel takes the pulse even when the bit is
    // set.
    if (record != 0 && (v & bit_flat) != 0) {
        ys.set(ys.first(), wrap_add(ys.second(), 16));
    } else {
        call(rdram, ctx, func_800E2890, {phase_of(rdram, it), xs.at, ys.at});
    }
    list.hand_on(func_80135B58, {file, xs.at, ys.at, 0});
    // xs and ys live in guest memory and were altered for the background, by the added 16 or
    // through the addresses given to the pulse. They are loaded again so that the contents keep
    // their template position.
    template_pairs(rdram, tmpl, 0, 9, xs, ys, dy);
    if (record != 0) {
        const u32 icon = read_u8(rdram, record + history::icon);
        // The bound keeps the file table from being read past its entries. A larger icon value
        // simply leaves the panel without an icon.
        if (icon < history::icon_count) {
            // With this bit the icon is drawn with the red, green and blue bytes at zero. Without
            // it the grey set for the background is still in force.
            if ((v & bit_icon) != 0) {
                list.put(cmd_primitive_colour, alpha);
            }
            if (load_icon(rdram, list, icon) != 0) {
                // Only the x range is narrowed to the icon. ys still spans the panel's height from
                // the reload above, and the title and glyph below rely on it too.
                xs.set(template_vertex(rdram, tmpl, 0).x, template_vertex(rdram, tmpl, 2).x);
                textured_quad(rdram, list, xs, ys, 0, 0, 4064, 992);
            }
        }
    }
    // Put again for the text whether or not an icon was drawn, because the shade grey may still be
    // the current colour.
    list.put(cmd_primitive_colour, alpha);
    list.hand_on(func_80009618, {});
    if (record != 0) {
        const u32 title = call(rdram, ctx, func_800EBF2C, {record + history::title, text_flags});
        if (title != 0) {
            xs.set(template_vertex(rdram, tmpl, 3).x, template_vertex(rdram, tmpl, 4).x);
            // right_fit runs while the arguments are evaluated, before draw_image starts. It
            // writes the new x0 into the guest words behind xs, so the title is drawn against the
            // right edge.
            draw_image(list, title, xs, ys, 0, right_fit(rdram, title, xs, 144));
        }
        // The latest entry and the icon bit exclude each other, and a record with no entries skips
        // the row though its title is still drawn.
        if (count != 0 && (v & bit_icon) == 0) {
            list.hand_on(func_80131F60, {tmpl, ys.at, latest, count});
        }
        // This row comes from the scratch entry, not from the record. Its offset 16 matches the
        // height added above, and its number drops by one when the extra flag is set. The mode -1
        // cannot equal a highlight byte, which lies between 0 and 255.
        if ((v & bit_flat) != 0) {
            const u32 rows = read_u32(rdram, game::title_record::next_entry);
            list.hand_on(func_801320D8,
                         {it, read_u32(rdram, records::extra_template), game::title_record::scratch, 16,
                          read_u8(rdram, records::extra_flag) != 0 ? sub_u32(rows, 1) : rows, as_word(-1)});
        }
    } else {
        const u32 glyph = call(rdram, ctx, func_800E50AC, {empty_glyph, image_request});
        if (glyph != 0) {
            xs.set(template_vertex(rdram, tmpl, 0).x, template_vertex(rdram, tmpl, 7).x);
            draw_fit(rdram, list, glyph, xs, ys, 256, 0);
        }
    }
    list.store();
}

// Drawer of kind 0x78: the panel of record (low byte & 0x3F).
void func_8013297C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const DrawList list(rdram, ctx, pointer);
    // Offset 0 keeps the panel at its template position. The callee reads the kind byte itself, so
    // bits 0x40 and 0x80 take effect here too.
    list.hand_on(func_80132428, {it, 0});
    list.store();
}

// Drawer of kind 0x7A: page kind & 7 of record titles (8 a page) or of
// character names (16, low byte bit 0x80), with the cursor's box and frame.
void func_801329B8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 v = kind & 7u;
    const bool names = (kind & 0x80u) != 0;
    const u32 per_page = names ? 16 : 8;
    const s32 limit = names ? 64 : 128;
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const u32 tmpl = item_template(rdram, it);
    // An index over all pages, not a row. It is compared with per_page * v + j below, so the
    // dimmed entry shows up on its own page alone.
    const u32 dimmed = read_u32(rdram, game::menu_entry::step);
    const DrawList list(rdram, ctx, pointer, 40);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    list.put(cmd_primitive_colour, alpha);
    // The page backgrounds start at index 5 of the image table, so page 2 uses entry 7.
    list.hand_on(func_800ED1D4, {read_u16(rdram, drawers::image_files + mul_u32(5 + v, 2))});
    list.put(0x0700020Au, 0x00000A08u);
    list.put(quad_0);
    list.hand_on(func_80009618, {});
    const u32 header = call(rdram, ctx, func_800E50AC, {first_header_glyph + v, drawers::glyph_request});
    if (header != 0) {
        template_pairs(rdram, tmpl, 0, 3, xs, ys);
        draw_fit(rdram, list, header, xs, ys, 160, 0);
    }
    // A nonzero shade turns the cursor off by making the row negative. The row word is signed, so
    // a negative value stored there has the same effect.
    const s32 q = read_u8(rdram, it + item::shade) == 0 ? read_s32(rdram, game::menu_entry::row) : -1;

    // Sets xs and ys to the box of row j. Names stand in two columns of eight that meet at x = 0:
    // j = 10 gives row 2, offset 14 * 3 = 42, and the right half. Titles use the full width and
    // one column.
    const auto box = [&](u32 j) {
        const s32 o = wrap_mul(box_pitch, static_cast<s32>((names ? (j & 7u) : j) + 1));
        template_pairs(rdram, tmpl, 0, 3, xs, ys, o);
        if (names) {
            if (j < 8) {
                xs.set(xs.first(), 0);
            } else {
                xs.set(0, xs.second());
            }
        }
    };
    const auto entry_text = [&](u32 j) {
        const u32 k = add_u32(mul_u32(per_page, v), j);
        u32 key = 0;
        if (names) {
            // The name ids are not contiguous. k = 15 gives 0xC10, while k = 16 gives 0xCF1 + 0x10
            // = 0xD01, the start of the second run.
            key = call(rdram, ctx, func_80009980, {k < 16 ? 0xC01u + k : add_u32(0xCF1u, k), 0});
        } else {
            const u32 record = history_at(k);
            key = history_byte(rdram, record, history::title) != 0 ? record + history::title
                                                                   : call(rdram, ctx, func_800E50DC, {untitled_glyph});
        }
        const u32 image = call(rdram, ctx, func_800EBF2C, {key, list_text_flags});
        if (image != 0) {
            // box sets the pairs afresh for this row, so the inset of 4 on either side never
            // builds up from one entry to the next.
            box(j);
            xs.set(wrap_add(xs.first(), 4), wrap_sub(xs.second(), 4));
            draw_fit(rdram, list, image, xs, ys, limit, 0);
        }
    };
    // All boxes are drawn before all texts, so the box file is loaded once and the text prologue
    // runs once for the page, instead of both for each row.
    for (u32 pass = 0; pass < 2; pass++) {
        list.put(cmd_pipe_sync, 0);
        if (pass == 0) {
            list.hand_on(func_800ED1D4, {box_file});
        } else {
            list.hand_on(func_80009618, {});
        }
        for (u32 j = 0; j < per_page; j++) {
            const bool dim = add_u32(mul_u32(per_page, v), j) == dimmed;
            if (dim) {
                list.put(cmd_primitive_colour, srl(alpha, 1));
            }
            if (pass == 0) {
                box(j);
                textured_quad(rdram, list, xs, ys, 0, 0, 2048, 512);
            } else {
                entry_text(j);
            }
            // The full alpha is put back at once, otherwise the rows after the dimmed one would be
            // dimmed as well.
            if (dim) {
                list.put(cmd_primitive_colour, alpha);
            }
        }
    }
    // The cursor is drawn after both passes so that it lies over the rows. Its box covers the text
    // already drawn there, which is why entry_text runs a second time at the end.
    if (q >= 0) {
        const u32 j = as_word(q);
        // The frame goes through a second copy, kept only when its texture loads.
        const u32 second = list.local(16);
        const u32 rect = list.local(24);
        write_u32(rdram, second, list.at());
        list.make_room();
        if (call(rdram, ctx, func_800ED1D4, {second, read_u16(rdram, drawers::frame_file)}) != 0) {
            box(j);
            // The frame's rectangle is four words with the y pair first and the x pair second.
            Pair{rdram, rect}.set(ys.first(), ys.second());
            Pair{rdram, rect + 8}.set(xs.first(), xs.second());
            list.make_room();
            call(rdram, ctx, func_801304E0, {second, rect, phase_of(rdram, it)});
            // Moves the real list to the end of what was written through the copy. Without this
            // the next command would overwrite the frame, and when the load fails it is skipped so
            // the list goes on from its old end.
            write_u32(rdram, list.word(), read_u32(rdram, second));
            list.put(cmd_call, records::frame_list);
        }
        // Needed even after the frame branch, which may not have run. xs and ys could still hold
        // the inset text box of the page's last row.
        box(j);
        call(rdram, ctx, func_800E2890, {phase_of(rdram, it), xs.at, ys.at});
        list.hand_on(func_80135B58, {box_file, xs.at, ys.at, 0});
        list.hand_on(func_80009618, {});
        entry_text(j);
    }
    list.store();
}

// Drawer of kind 0x7B: icon i (the low byte) in its pulsed frame.
void func_80133248(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 i = read_u8(rdram, it + item::kind + 1);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    template_pairs(rdram, tmpl, 2, 3, xs, ys);
    call(rdram, ctx, func_800E2890, {phase_of(rdram, it), xs.at, ys.at});
    list.hand_on(func_80135B58, {icon_frame_file, xs.at, ys.at, 0});
    load_icon(rdram, list, i);
    // The pulse worked on xs and ys for the frame alone. Reloading them keeps the icon still while
    // the frame moves around it.
    template_pairs(rdram, tmpl, 2, 3, xs, ys);
    textured_quad(rdram, list, xs, ys, 0, 0, 4064, 1024);
    list.store();
}

// Drawer of kind 0x83: the icon and title of record kind & 0x7F.
void func_80133430(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 record = history_at(read_u16(rdram, it + item::kind) & 0x7Fu);
    const u32 tmpl = item_template(rdram, it);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    load_icon(rdram, list, history_byte(rdram, record, history::icon));
    template_pairs(rdram, tmpl, 2, 3, xs, ys);
    textured_quad(rdram, list, xs, ys, 0, 0, 4064, 1024);
    list.hand_on(func_80009618, {});
    // The title goes over the icon in the same rectangle, vertices 2 to 3. A zero title byte
    // leaves the icon by itself.
    if (history_byte(rdram, record, history::title) != 0) {
        const u32 title = call(rdram, ctx, func_800EBF2C, {record + history::title, title_flags});
        if (title != 0) {
            template_pairs(rdram, tmpl, 2, 3, xs, ys);
            draw_fit(rdram, list, title, xs, ys, 144, 0);
        }
    }
    list.store();
}
