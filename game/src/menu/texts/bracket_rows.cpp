// Entry rows and the bracket: the row of a background plate, a slot number
// band, a marker band and the entry's name picture; the drawer of kind 0x13
// (one row), the bracket drawer of kind 0x12 with its entries and bars, and
// the drawers of the kinds that draw nothing.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pair_record.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/picker_drawers.hpp"

#include <utility>

using namespace game::menu_lists;
namespace item = game::menu_item;
namespace bracket = game::menu_bracket;
namespace drawers = game::menu_drawers;
namespace state = game::menu_selection_state;
namespace node = game::pairing_record;

namespace {

// Draws the menu's entry rows and the bracket as display list commands. func_80137098 draws one
// row from its flags; func_80137668 works those out for a single row item and func_80137990 for an
// entry of the bracket. func_80137D4C walks the pairing nodes, sending entries to func_80137990
// and connecting lines to func_80137B08. These drawers open a DrawList from the pointer in a0,
// pass it on with hand_on and finish with store, on early exits too. Points and rectangles for
// called functions lie in the list's local space, whose size is given when it is opened.
constexpr u32 cursor_kind_mask = 0x30;
constexpr u32 cursor_kind = 0x20;
constexpr u32 cursor_frame_a = 0x8118;
constexpr u32 cursor_frame_b = 0x8119;
constexpr u32 cursor_frame_c = 0x811A;
constexpr u32 mode_numbered = 6;
constexpr u32 mode_named_a = 5;
constexpr u32 mode_named = 7;
constexpr u32 points_size = 12; // three (x, y) halfword points
constexpr s32 band_texels = 480;
constexpr s32 marker_texels = 992;
constexpr s32 trophy_texels = 2016;
constexpr s32 trophy_half = 24;
constexpr s32 bar_inset = 48;
constexpr s32 bar_half = 3;
constexpr u8 bar_edge = 64;
constexpr u8 bar_middle = 192;
constexpr u32 second_quad[] = {0x0704060Au, 0x00040A08u};

GUEST_INLINE u32 alpha_of(const u8* rdram, u32 it) {
    return read_u8(rdram, it + item::alpha);
}

// A row is chosen when its number equals either of the two side words, so up to two rows can be
// highlighted together.
GUEST_INLINE bool chosen_slot(const u8* rdram, s32 n) {
    return n == read_s16(rdram, state::side_a) || n == read_s16(rdram, state::side_b);
}

GUEST_INLINE u32 game_mode(const u8* rdram) {
    return read_u16(rdram, state::mode) & state::kind_mask;
}

// x of template vertex k, moved by dx.
GUEST_INLINE s32 tx(const u8* rdram, u32 tmpl, u32 k, s32 dx) {
    return wrap_add(template_vertex(rdram, tmpl, k).x, dx);
}
GUEST_INLINE s32 ty(const u8* rdram, u32 tmpl, u32 k, s32 dy) {
    return wrap_add(template_vertex(rdram, tmpl, k).y, dy);
}

// Four new vertices over {xs} x {ys} from the pool, loaded into slots 0-3, and the quad.
GUEST_INLINE void band_quad(u8* rdram, const DrawList& list, const Pair& xs, const Pair& ys, s32 s0, s32 t0, s32 s1,
                            s32 t1, s32 s2, s32 t2, s32 s3, s32 t3) {
    const u32 v = take_vertices(rdram, 4);
    list.load(4, 0, v);
    put_vertex(rdram, vertex_at(v, 0), xs.first(), ys.first(), s0, t0);
    put_vertex(rdram, vertex_at(v, 1), xs.second(), ys.first(), s1, t1);
    put_vertex(rdram, vertex_at(v, 2), xs.first(), ys.second(), s2, t2);
    put_vertex(rdram, vertex_at(v, 3), xs.second(), ys.second(), s3, t3);
    list.put(quad_0);
}

struct Point {
    s32 x, y;
};
struct NodePoints {
    Point p[3];
};

// The three points of bracket node k; none when the diagram has no points for it.
GUEST_INLINE bool node_points(u8* rdram, guest_context* ctx, const DrawList& list, s32 k, NodePoints& out) {
    const u32 at = list.local(0);
    const u32 supplied = call(rdram, ctx, func_80160F9C, {node::column_1_count, as_word(k) & 0xFFu, at});
    if (supplied == 0) {
        return false;
    }
    for (u32 i = 0; i < 3; i++) {
        out.p[i] = {read_s16(rdram, at + 4 * i), read_s16(rdram, at + 4 * i + 2)};
    }
    return true;
}

// winner is 0 while the node is undecided, 1 when the first side won and 2 when the second did.
// The bytes are signed, so a side without an entry can be negative, which func_80137990 draws as
// an empty plate.
struct Node {
    s32 winner, first, second;
};
GUEST_INLINE Node node_at(const u8* rdram, s32 k) {
    const u32 n = node::table + as_word(wrap_mul(k, static_cast<s32>(node::size)));
    return {read_s8(rdram, n + node::played), read_s8(rdram, n + node::side_a), read_s8(rdram, n + node::side_b)};
}

// A bracket entry at point p (its position word pair lies in this frame).
GUEST_INLINE void entry_at(u8* rdram, const DrawList& list, u32 it, Point p, s32 e, u32 g) {
    // The position lies behind the 12 bytes of node points, so writing it leaves those intact. The
    // list passed in needs at least points_size + 4 bytes of local space.
    const u32 position = list.local(points_size);
    write_u16(rdram, position, static_cast<u16>(p.x));
    write_u16(rdram, position + 2, static_cast<u16>(p.y));
    list.hand_on(func_80137990, {it, position, as_word(e), g});
}

GUEST_INLINE void bar(const DrawList& list, s32 x0, s32 y0, s32 x1, s32 y1) {
    list.hand_on(func_80137B08, {as_word(x0), as_word(y0), as_word(x1), as_word(y1)});
}

} // namespace

// One entry row over template a2 with row flags a3: the background file at
// stack +16, the slot band file at stack +20, moved by (stack +24, stack +28).
void func_80137098(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 t = reg_u32(ctx, a2);
    const u32 fr = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 background = read_u32(rdram, stack + 16);
    const u32 band = read_u32(rdram, stack + 20);
    const s32 dx = read_s32(rdram, stack + 24);
    const s32 dy = read_s32(rdram, stack + 28);
    const u32 a = alpha_of(rdram, it);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 n = fr & bracket::slot_mask;
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    xs.set(tx(rdram, t, 8, dx), tx(rdram, t, 9, dx));
    ys.set(ty(rdram, t, 8, dy), ty(rdram, t, 9, dy));
    if ((fr & bracket::selected) != 0) {
        // The call takes the two pairs by address, so it must come after they are set and before
        // the background and the highlight read them.
        call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
    }
    if (background != 0) {
        list.hand_on(func_80135B58, {background, xs.at, ys.at, 0});
    }
    if ((fr & bracket::background_only) != 0) {
        list.store();
        return;
    }
    if ((fr & bracket::selected) != 0) {
        list.hand_on(func_8012F070, {it, xs.at, ys.at, 0, 1});
    }
    // The colour holds the alpha in its low byte and stays in force for the bands and the name,
    // until grey_name replaces it for the name alone.
    if ((fr & bracket::dark) != 0) {
        list.put(cmd_primitive_colour, 0x40404000u | a);
    }
    ys.set(ty(rdram, t, 0, dy), ty(rdram, t, 7, dy));
    // The bands lie 16 apart in their file, so slot 3 starts at 48. If the file call returns 0,
    // the band is left out and the row continues.
    if ((fr & bracket::no_bands) == 0 && list.hand_on(func_800ED53C, {mul_u32(n, 16), 16, band}) != 0) {
        // A normal row has its slot band between template vertices 0 and 1, an alternate row
        // between 2 and 3.
        const u32 b = (fr & bracket::alternate) != 0 ? 1 : 0;
        xs.set(tx(rdram, t, 2 * b, dx), tx(rdram, t, 2 * b + 1, dx));
        // The band's texture lies on its side.
        band_quad(rdram, list, xs, ys, band_texels, 0, band_texels, band_texels, 0, 0, 0, band_texels);
    }
    if ((fr & bracket::marker) != 0) {
        if ((fr & bracket::no_bands) == 0) {
            const u32 row = mul_u32(as_word(read_s8(rdram, it + item::value)), 16);
            if (list.hand_on(func_800ED53C, {row, 32, bracket::marker_file}) != 0) {
                if ((kind & bracket::alternate) != 0) {
                    xs.set(tx(rdram, t, 10, dx), tx(rdram, t, 5, dx));
                } else {
                    xs.set(tx(rdram, t, 2, dx), tx(rdram, t, 11, dx));
                }
                if ((fr & bracket::selected) != 0) {
                    call(rdram, ctx, func_800E2890, {frame_phase(rdram), xs.at, ys.at});
                }
                band_quad(rdram, list, xs, ys, 0, 0, marker_texels, 0, 0, band_texels, marker_texels, band_texels);
                // func_800E2890 may have been given ys for the marker, so the height is set again
                // for the name. After a drawn marker it ends at vertex 4; otherwise the name keeps
                // the height up to vertex 7.
                ys.set(ty(rdram, t, 0, dy), ty(rdram, t, 4, dy));
            }
        }
        // The name takes the width the bands leave free. With a marker it lies between vertices 1
        // and 2, in an alternate row from 0 to 2 beside the band on the right, and in a normal row
        // from 1 to 3.
        xs.set(tx(rdram, t, 1, dx), tx(rdram, t, 2, dx));
    } else if ((fr & bracket::alternate) != 0) {
        xs.set(tx(rdram, t, 0, dx), tx(rdram, t, 2, dx));
    } else {
        xs.set(tx(rdram, t, 1, dx), tx(rdram, t, 3, dx));
    }
    if ((fr & bracket::grey_name) != 0) {
        list.put(cmd_primitive_colour, 0x80808000u | a);
    }
    u32 key = 0;
    u32 request = bracket::name_request;
    // In this mode the name comes from the pair record whose number is stored for slot n; in other
    // modes func_8012079C supplies the key.
    if (game_mode(rdram) == mode_named) {
        key = game::pair_record::table + mul_u32(bracket::name_size, read_u8(rdram, game::menu_match::side_a_pair + n));
    } else {
        key = call(rdram, ctx, func_8012079C, {n});
        const u32 shift = (read_u16(rdram, state::mode) & state::sub_pairs) != 0 ? 1 : 0;
        // With sub pairs two entries belong to one row, so the flags are looked up at 2n: row 3
        // asks for entry 6. Bit 0x10 of the answer selects the marked form of the name.
        if ((call(rdram, ctx, func_80120884, {sll(n, shift)}) & 0x10u) != 0) {
            request = bracket::marked_name_request;
        }
    }
    const u32 r = call(rdram, ctx, func_800EBF2C, {key, request});
    if (r != 0) {
        draw_fitted(rdram, list, r, xs, ys, static_cast<s32>(bracket::name_limit), 4);
    }
    list.store();
}

// Drawer of kind 0x13: one row, its background and band by the game mode, the
// cursor frame when the row is one of the chosen two.
void func_80137668(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 kind = read_u16(rdram, it + item::kind);
    const u32 k = kind & 0x0Fu;
    const DrawList list(rdram, ctx, pointer, 16);
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_primitive_colour, alpha_of(rdram, it));
    list.put(cmd_textured, textured_w1);
    const u32 m = game_mode(rdram);
    u32 band = bracket::band_file;
    // Modes not handled below keep 0, and func_80137098 then draws no background plate.
    u32 background = 0;
    if (m == mode_numbered) {
        band = bracket::band_file_mode_6;
        // Here the plates change by halves, not by row: rows 0 to 4 get the even one, the rest the
        // odd one. Modes 5 and 7 alternate by the lowest bit of the kind.
        background = k < 5 ? bracket::background_even : bracket::background_odd;
    } else if (m == mode_named_a || m == mode_named) {
        background = (kind & 1u) != 0 ? bracket::background_odd : bracket::background_even;
    }
    // The low byte of the item's kind serves directly as row flags, with the row number in its low
    // four bits.
    u32 fr = kind & 0xFFu;
    if (chosen_slot(rdram, static_cast<s32>(k))) {
        fr |= bracket::selected;
    }
    if ((fr & bracket::selected) != 0 && (kind & cursor_kind_mask) == cursor_kind) {
        // Kind byte 0x23 has bit 0x40 clear and takes frame a, 0xE3 takes frame b and 0x63 frame
        // c. The low byte of the frame number indexes the rectangles, giving 24, 25 and 26.
        const u32 f = (kind & 0x40u) == 0 ? cursor_frame_a : (kind & 0x80u) != 0 ? cursor_frame_b : cursor_frame_c;
        if (list.hand_on(func_800ED1D4, {read_u16(rdram, drawers::frame_file)}) != 0) {
            const u32 rect = list.local(0);
            const u32 e = drawers::highlight_rects + mul_u32(f & 0xFFu, drawers::highlight_rect_size);
            // The table holds signed halfwords while the called function gets a rectangle of
            // words, so the four values are widened with their sign.
            for (u32 i = 0; i < 4; i++) {
                write_u32(rdram, rect + 4 * i, as_word(read_s16(rdram, e + 2 * i)));
            }
            list.hand_on(func_801304E0, {rect, frame_phase(rdram)});
            list.put(cmd_call, drawers::frame_grid_list);
        }
    }
    list.hand_on(func_80137098, {it, item_template(rdram, it), fr, background, band, 0, 0});
    list.store();
}

// Drawers of kinds 0x10, 0x14 and 0x15: nothing.
void func_80137978(u8*, guest_context*) {}
void func_80137980(u8*, guest_context*) {}
void func_80137988(u8*, guest_context*) {}

// A bracket entry: entry e (signed) at the position {x, y} at a2 with entry
// flags stack +16 (low byte the entry count), as a row of the entry template.
void func_80137990(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 position = reg_u32(ctx, a2);
    const s32 e = reg_s32(ctx, a3);
    const u32 g = read_u32(rdram, reg_u32(ctx, sp) + 16);
    const DrawList list(rdram, ctx, pointer);
    list.put(cmd_primitive_colour, alpha_of(rdram, it));
    // The row number keeps four bits of e, so an empty entry of -1 becomes 15. The tests below
    // therefore use the signed e and not the number in the flags.
    u32 fr = (g & bracket::entry_flags_kept) | (as_word(e) & 0x0Fu);
    // The node's selected flag alone is not enough to add the highlight here: the entry must also
    // exist, have a visible row and be one of the two chosen slots.
    if (e >= 0 && (g & bracket::background_only) == 0 && (g & bracket::selected) != 0 && chosen_slot(rdram, e)) {
        fr |= bracket::selected;
    }
    const u32 parity = (as_word(e) & 1u) == 0 ? bracket::background_even : bracket::background_odd;
    u32 background = parity;
    // The low byte of g divides the entries into two sides. With a count of 4, entries 0 to 3 get
    // normal rows and 4 to 7 alternate ones. An entry of -1 falls in the first case and becomes an
    // empty plate.
    if (e < static_cast<s32>(g & bracket::entry_count_mask)) {
        if (e < 0 || (g & bracket::background_only) != 0) {
            fr |= bracket::background_only;
            background = bracket::background_empty;
        }
    } else {
        fr |= bracket::alternate;
        if ((g & bracket::background_only) != 0) {
            fr |= bracket::background_only;
            background = bracket::background_empty;
        }
    }
    list.hand_on(func_80137098, {it, read_u32(rdram, bracket::entry_template), fr, background, bracket::band_file,
                                 as_word(read_s16(rdram, position)), as_word(read_s16(rdram, position + 2))});
    list.store();
}

// A bracket bar from (a1, a2) to (a3, stack +16): six vertices, bright along
// the middle, as two quads.
void func_80137B08(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    s32 xa = reg_s32(ctx, a1);
    s32 ya = reg_s32(ctx, a2);
    s32 xb = reg_s32(ctx, a3);
    s32 yb = read_s32(rdram, reg_u32(ctx, sp) + 16);
    // Left and right below rely on xa being the smaller x. Each y is swapped along with its x, so
    // a slanted bar keeps its slope.
    if (!(xa < xb)) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    const DrawList list(rdram, ctx, pointer);
    const u32 v = take_vertices(rdram, 6);
    list.load(6, 0, v);
    // Both ends are drawn 48 inside the given points: from 0 to 200 the bar covers 48 to 152. The
    // points must be more than 96 apart for left to stay left of right.
    const s32 left = wrap_add(xa, bar_inset);
    const s32 right = wrap_sub(xb, bar_inset);
    // The three rows lie at -3, 0 and +3 around the line with greys 64, 192 and 64. The two quads
    // share the middle row, so the bar fades toward both edges.
    for (u32 row = 0; row < 3; row++) {
        const s32 offset = (static_cast<s32>(row) - 1) * bar_half;
        const u8 grey = row == 1 ? bar_middle : bar_edge;
        put_corner(rdram, vertex_at(v, 2 * row), left, wrap_add(ya, offset));
        put_corner(rdram, vertex_at(v, 2 * row + 1), right, wrap_add(yb, offset));
        put_colour(rdram, vertex_at(v, 2 * row), grey, 255);
        put_colour(rdram, vertex_at(v, 2 * row + 1), grey, 255);
    }
    list.put(quad_0);
    list.put(second_quad);
    list.store();
}

// Drawer of kind 0x12: the bracket of the pairing nodes up to the final entry
// and its trophy, the current node and the chosen entries selected.
void func_80137D4C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const s32 l = read_s16(rdram, state::entry_count);
    // Outside grid state 1 there is no current node; -1 matches no node number, so none is marked
    // as selected.
    const s32 cur = read_u32(rdram, game::menu_logic::grid_state) == 1 ? read_s32(rdram, node::current) : -1;
    const DrawList list(rdram, ctx, pointer, points_size + 4);
    write_u32(rdram, bracket::cleared_word, 0);
    write_u32(rdram, bracket::drawn_alpha, alpha_of(rdram, it));
    list.put(cmd_textured, textured_w1);
    // The word carries the first column's count in its low byte and entry flags above it. A
    // nonzero item parameter adds background_only, which turns all entries of the bracket into
    // empty plates.
    u32 base = read_u32(rdram, node::column_1_count);
    if (read_u16(rdram, it + item::parameter) != 0) {
        base |= bracket::background_only;
    }
    const auto sel = [cur](s32 k) { return cur == k ? bracket::selected : 0u; };
    NodePoints q{};
    Point trophy{0, -12};
    Point final_at{0, 24};
    bool final_known = true;
    s32 start = 0;
    // Below nine entries the last node has its own points: with l = 8 the loop starts at node 6
    // and the final entry sits at that node's third point. If the points are missing, the final
    // entry and trophy are skipped, but the loop still runs.
    if (l < 9) {
        // A node the diagram gives no points for draws nothing from it.
        final_known = node_points(rdram, ctx, list, l - 2, q);
        trophy = {q.p[2].x, -36};
        final_at = q.p[2];
        start = l - 2;
    } else {
        // From nine entries on, the last node's two sides are placed at the third points of the
        // two nodes before it. With l = 12, node 10's sides use nodes 8 and 9, and the loop starts
        // at 9. The final entry and trophy keep their fixed positions.
        const Node last = node_at(rdram, l - 2);
        const u32 g = base | sel(l - 2);
        if (node_points(rdram, ctx, list, l - 4, q)) {
            entry_at(rdram, list, it, q.p[2], last.first, g);
        }
        if (node_points(rdram, ctx, list, l - 3, q)) {
            entry_at(rdram, list, it, q.p[2], last.second, g);
        }
        start = l - 3;
    }
    if (final_known) {
        // Node l - 1 stands for no pairing of its own here; its first side is the entry shown as
        // the final one.
        entry_at(rdram, list, it, final_at, node_at(rdram, l - 1).first, base | sel(l - 1));
        if (list.hand_on(func_800ED1D4, {bracket::trophy_file}) != 0) {
            const u32 v = take_vertices(rdram, 4);
            list.load(4, 0, v);
            put_quad(rdram, v, trophy.x - trophy_half, trophy.y - trophy_half, trophy.x + trophy_half,
                     trophy.y + trophy_half, 0, 0, trophy_texels, trophy_texels);
            list.put(quad_0);
        }
    }
    for (s32 k = start; k >= 0; k--) {
        NodePoints p;
        if (!node_points(rdram, ctx, list, k, p)) {
            continue;
        }
        const Point p0 = p.p[0], p1 = p.p[1], p2 = p.p[2];
        const Node nk = node_at(rdram, k);
        // The bars of the previous node left the bar drawing mode set, so the textured mode must
        // be restored before entries are drawn.
        list.put(cmd_pipe_sync, 0);
        list.put(cmd_textured, textured_w1);
        const u32 f = base | (nk.winner != 0 ? bracket::dark : 0u) | sel(k);
        Point j{p0.x, 0};
        s32 far = 0;
        // Different x values mean that one side starts a column further out. Its entry is drawn a
        // second time at the joint j, in the inner column. For p0 = (-200, 40) and p1 = (-100,
        // 80), the first side is repeated at (-100, 40) and far is -200.
        if (p0.x != p1.x) {
            s32 e = 0, side = 0;
            if ((p0.x < 0 && p0.x < p1.x) || (p0.x > 0 && p1.x < p0.x)) {
                j = {p1.x, p0.y};
                e = nk.first;
                side = 2;
                far = p0.x;
            } else {
                j = {p0.x, p1.y};
                e = nk.second;
                side = 1;
                far = p1.x;
            }
            // A side is greyed when the other one won, so the first side compares with 2 and the
            // second with 1. The repeated entry uses the same rule as its original.
            entry_at(rdram, list, it, j, e, f | (nk.winner == side ? bracket::grey_name : 0u));
        }
        entry_at(rdram, list, it, p0, nk.first, f | (nk.winner == 2 ? bracket::grey_name : 0u));
        entry_at(rdram, list, it, p1, nk.second, f | (nk.winner == 1 ? bracket::grey_name : 0u));
        list.put(cmd_pipe_sync, 0);
        list.put(bracket::cmd_bar, bracket::bar_w1);
        // This bar joins the outer entry to its repetition at the joint. With both sides in one
        // column j.y is a placeholder, and the bars below use just j.x.
        if (p0.x != p1.x) {
            bar(list, j.x, j.y, far, j.y);
        }
        // The two bars leave the third point 3 above and 3 below its y, one bar_half each way, so
        // they start side by side and do not lie on the same line.
        bar(list, p2.x, p2.y - bar_half, j.x, p0.y);
        bar(list, p2.x, p2.y + bar_half, j.x, p1.y);
    }
    list.store();
}

// Drawers of kinds 0x11, 0x66 and 0x67: nothing.
void func_801382EC(u8*, guest_context*) {}
void func_801382F4(u8*, guest_context*) {}
void func_801382FC(u8*, guest_context*) {}
