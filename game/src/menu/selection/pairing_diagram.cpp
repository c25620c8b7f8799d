// The pairing diagram: the screen points of one pairing from the layout
// tables chosen by the entry counts, and the animated diagram that draws the
// groups' quads and steps a marker along each pairing.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/selection/pairing_diagram.hpp"
#include "game/sdk/pad_buttons.hpp"

using namespace guest;
namespace diagram = game::menu_diagram;
namespace vertex = game::guest_vertex;
using game::menu_lists::DrawList;
using game::menu_lists::ListRoom;

namespace {

constexpr u32 quad_vertices = 4;
constexpr u32 points_size = 12; // six s16
constexpr s32 marker_half = 2;
constexpr s32 reached_half = 4;

GUEST_INLINE s16 point(const u8* rdram, u32 at) {
    return static_cast<s16>(trunc_w_s(read_f32(rdram, at)));
}

// Four vertices (rows of two) from the caller's area and the commands that
// draw them; nothing when the area is full.
GUEST_INLINE void quad(u8* rdram, const DrawList& list, u32 area, s32 x0, s32 y0, s32 x1, s32 y1, u32 colours) {
    const u32 v = read_u32(rdram, area);
    const u32 end = read_u32(rdram, area + 4);
    if (v > end || end - v < quad_vertices * vertex::size) {
        return;
    }
    const s32 xs[] = {x0, x1, x0, x1};
    const s32 ys[] = {y0, y0, y1, y1};
    for (u32 k = 0; k < quad_vertices; k++) {
        const u32 at = v + vertex::size * k;
        write_u16(rdram, at + vertex::x, static_cast<u16>(xs[k]));
        write_u16(rdram, at + vertex::y, static_cast<u16>(ys[k]));
        write_u16(rdram, at + vertex::z, 0);
        write_u16(rdram, at + vertex::flag, 0);
        write_u16(rdram, at + vertex::s, 0);
        write_u16(rdram, at + vertex::t, 0);
        write_u32(rdram, at + vertex::red, read_u32(rdram, colours + 4 * k));
    }
    write_u32(rdram, area, v + quad_vertices * vertex::size);
    list.load(quad_vertices, 0, v);
    list.put(game::menu_lists::quad_0);
}

GUEST_INLINE u32 group_table(s32 n) {
    return n >= diagram::first_single && n <= diagram::last_single
               ? diagram::single_layouts[static_cast<u32>(n - diagram::first_single)]
               : 0;
}

// Entries of a list up to its last, at most entries_max.
template <typename Visit>
GUEST_INLINE void each_entry(const u8* rdram, u32 list, Visit visit) {
    for (u32 k = 0; k < diagram::entries_max; k++) {
        const u32 e = list + diagram::entry_size * k;
        visit(e, k);
        if (read_u8(rdram, e + diagram::entry_more) != 1) {
            break;
        }
    }
}

// The three points of the current step's pairing into a frame; false when
// the step has none.
struct Points {
    s32 x[3];
    s32 y[3];
};
GUEST_INLINE bool step_points(u8* rdram, guest_context* ctx, u32 record, Points& out) {
    const Frame frame(ctx, 16 + points_size);
    const u32 at = frame.address(16);
    const s32 step = read_s32(rdram, diagram::step);
    if (call(rdram, ctx, func_80160F9C, {record, static_cast<u32>(step), at}) == 0) {
        return false;
    }
    for (u32 k = 0; k < 3; k++) {
        out.x[k] = read_s16(rdram, at + 4 * k);
        out.y[k] = read_s16(rdram, at + 4 * k + 2);
    }
    return true;
}

} // namespace

// Draws the diagram of record a2: the colour, both groups' quads into the
// list at *a0 and, while switched on, the stepping marker into the list at *a1.
void func_8015FC20(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 q = reg_u32(ctx, a1);
    const u32 r = reg_u32(ctx, a2);
    {
        const DrawList list(rdram, ctx, p, 0, ListRoom::elsewhere);
        list.put(game::display_list::cmd_primitive_colour, 0xFFFFFF00u | read_u8(rdram, r + diagram::alpha));
        list.store();
    }
    if ((read_u16(rdram, diagram::pad) & game::pad_z) != 0) {
        write_u32(rdram, diagram::blink, read_u32(rdram, diagram::blink) ^ 1u);
    }
    const s32 n0 = read_s32(rdram, r + diagram::n0);
    const s32 n1 = read_s32(rdram, r + diagram::n1);
    call(rdram, ctx, func_8015FD7C,
         {p, r + diagram::vertex_next, read_u32(rdram, r + diagram::lists), group_table(n0)});
    if (n1 != 0) {
        call(rdram, ctx, func_8015FD7C,
             {p, r + diagram::vertex_next, read_u32(rdram, r + diagram::lists + 4), group_table(n1)});
    }
    if ((read_u32(rdram, diagram::blink) & 1u) != 0) {
        call(rdram, ctx, func_8016006C, {p, q, r});
    }
}

// The quads of one group's entries (a2) at their points of layout table a3,
// vertices from the area whose next and end words are at a1.
void func_8015FD7C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 area = reg_u32(ctx, a1);
    const u32 entries = reg_u32(ctx, a2);
    const u32 table = reg_u32(ctx, a3);
    if (entries == 0 || table == 0) {
        return;
    }
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    const bool blinking = (read_u32(rdram, diagram::blink) & 1u) != 0;
    u32 colours = diagram::colours_low;
    each_entry(rdram, entries, [&](u32 e, u32) {
        const u32 type = read_u8(rdram, e + diagram::entry_type);
        const bool marked = read_u8(rdram, e + diagram::entry_mark) != 0 && blinking;
        if (type <= 1) {
            colours = marked ? diagram::colours_low_marked : diagram::colours_low;
        } else if (type <= 3) {
            colours = marked ? diagram::colours_high_marked : diagram::colours_high;
        }
        const u32 rec = table + diagram::record_size * read_u8(rdram, e + diagram::entry_index);
        const float tx = read_f32(rdram, rec);
        const float ty = read_f32(rdram, rec + 4);
        quad(rdram, list, area, trunc_w_s(tx + read_f32(rdram, e + diagram::entry_x0)),
             trunc_w_s(ty + read_f32(rdram, e + diagram::entry_y0)),
             trunc_w_s(tx + read_f32(rdram, e + diagram::entry_x1)),
             trunc_w_s(ty + read_f32(rdram, e + diagram::entry_y1)), colours);
    });
    list.store();
}

// One frame of the stepping animation: a new layout restarts it; once
// started by the pad the marker runs along each pairing in 64 frames.
void func_8016006C(u8* rdram, guest_context* ctx) {
    const u32 q = reg_u32(ctx, a1);
    const u32 r = reg_u32(ctx, a2);
    const s32 n0 = read_s32(rdram, r + diagram::n0);
    const s32 n1 = read_s32(rdram, r + diagram::n1);
    const s32 total = n0 + n1;
    if (total != read_s32(rdram, diagram::laid_total)) {
        for (u32 g = 0; g < 2; g++) {
            const u32 list = read_u32(rdram, r + diagram::lists + 4 * g);
            const u32 original = read_u32(rdram, r + diagram::originals + 4 * g);
            if (list != 0 && original != 0) {
                call(rdram, ctx, func_801605BC, {list, original});
            }
            if (list != 0) {
                call(rdram, ctx, func_80160564, {list});
            }
        }
        write_u32(rdram, diagram::laid_total, static_cast<u32>(total));
        write_u32(rdram, diagram::laid_n0, static_cast<u32>(n0));
        write_u32(rdram, diagram::laid_n1, static_cast<u32>(n1));
        write_u32(rdram, diagram::step, 0);
        write_u32(rdram, diagram::frames, 0);
    }
    if (read_s32(rdram, diagram::step) == -1) {
        return;
    }
    if (read_s32(rdram, diagram::start_mode) == 0) {
        const u16 pad = read_u16(rdram, diagram::pad);
        if ((pad & game::pad_a) != 0) {
            write_u32(rdram, diagram::start_mode, 1);
        } else if (pad >= game::pad_b && pad <= diagram::pad_start_b_high) {
            write_u32(rdram, diagram::start_mode, 2);
        }
    }
    if (read_s32(rdram, diagram::start_mode) == 0) {
        return;
    }
    call(rdram, ctx, func_80160840, {q, r + diagram::vertex_next, r});
    const s32 frame = read_s32(rdram, diagram::frames) + 1;
    write_u32(rdram, diagram::frames, static_cast<u32>(frame));
    if (frame == diagram::half_step || frame == diagram::step_frames) {
        call(rdram, ctx, func_80160614, {q, r + diagram::vertex_next, r});
    }
    if (frame == diagram::step_frames) {
        write_u32(rdram, diagram::frames, 0);
        const s32 next = read_s32(rdram, diagram::step) + 1;
        write_u32(rdram, diagram::step, static_cast<u32>(next >= total ? -1 : next));
    }
}

// Clears the marks of entry list a0.
void func_80160564(u8* rdram, guest_context* ctx) {
    each_entry(rdram, reg_u32(ctx, a0), [&](u32 e, u32) { write_u8(rdram, e + diagram::entry_mark, 0); });
}

// Copies entry list a1 into a0, up to its last entry.
void func_801605BC(u8* rdram, guest_context* ctx) {
    const u32 to = reg_u32(ctx, a0);
    const u32 from = reg_u32(ctx, a1);
    each_entry(rdram, from, [&](u32 e, u32 k) {
        for (u32 w = 0; w < diagram::entry_size; w += 4) {
            write_u32(rdram, to + diagram::entry_size * k + w, read_u32(rdram, e + w));
        }
    });
}

// The step change: the entries of the current pairing are marked and the
// point reached is drawn into the list at *a0.
void func_80160614(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 area = reg_u32(ctx, a1);
    const u32 r = reg_u32(ctx, a2);
    const s32 step = read_s32(rdram, diagram::step);
    for (u32 g = 0; g < 2; g++) {
        const u32 list = read_u32(rdram, r + diagram::lists + 4 * g);
        if (list == 0) {
            continue;
        }
        each_entry(rdram, list, [&](u32 e, u32) {
            if (static_cast<s32>(read_u8(rdram, e + diagram::entry_index)) == step) {
                write_u8(rdram, e + diagram::entry_mark, 1);
            }
        });
    }
    Points pts{};
    if (!step_points(rdram, ctx, r, pts)) {
        return;
    }
    const u32 k = read_s32(rdram, diagram::frames) >= diagram::step_frames ? 2 : 1;
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    quad(rdram, list, area, pts.x[k] - reached_half, pts.y[k] - reached_half, pts.x[k] + reached_half,
         pts.y[k] + reached_half, diagram::colours_high_marked);
    list.store();
}

// One animation frame: the marker between the pairing's first and second
// point in the first half of the step, the second and third in the other.
void func_80160840(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 area = reg_u32(ctx, a1);
    const u32 r = reg_u32(ctx, a2);
    Points pts{};
    if (!step_points(rdram, ctx, r, pts)) {
        return;
    }
    const s32 frame = read_s32(rdram, diagram::frames);
    const u32 k = frame < diagram::half_step ? 0 : 1;
    const s32 t = frame < diagram::half_step ? frame : frame - diagram::half_step;
    const s32 x = pts.x[k] + quot_s32((pts.x[k + 1] - pts.x[k]) * t, diagram::half_step);
    const s32 y = pts.y[k] + quot_s32((pts.y[k + 1] - pts.y[k]) * t, diagram::half_step);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    quad(rdram, list, area, x - marker_half, y - marker_half, x + marker_half, y + marker_half, diagram::colours_low);
    list.store();
}

// The three points of pairing a1 of count record a0 into the six halfwords
// at a2; v0 = 1, or 0 when the pairing or the counts have no layout.
void func_80160F9C(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    const s32 i = reg_s8(ctx, a1);
    const u32 out = reg_u32(ctx, a2);
    const s32 n0 = read_s32(rdram, r);
    const s32 n1 = read_s32(rdram, r + 4);
    u32 table = 0;
    bool form_a = true;
    s32 d = i;
    set_reg(ctx, v0, 0);
    if (n1 != 0) {
        const s32 total = n0 + n1;
        if (i < 0 || i >= total - 2 || total < diagram::first_total || total > diagram::last_total) {
            return;
        }
        const u32 t = static_cast<u32>(total - diagram::first_total);
        const u32 s = diagram::selectors[t] + 2 * static_cast<u32>(i);
        form_a = read_u8(rdram, s) == diagram::selector_form_a;
        d = read_s8(rdram, s + 1);
        table = form_a ? diagram::layouts_a[t] : diagram::layouts_b[t];
    } else {
        if (i < 0 || i >= n0 - 1 || n0 < diagram::first_single || n0 > diagram::last_single) {
            return;
        }
        table = diagram::single_layouts[static_cast<u32>(n0 - diagram::first_single)];
    }
    const u32 rec = table + static_cast<u32>(static_cast<s32>(diagram::record_size) * d);
    const auto& offsets = form_a ? diagram::form_a : diagram::form_b;
    for (u32 k = 0; k < offsets.size(); k++) {
        write_u16(rdram, out + 2 * k, static_cast<u16>(point(rdram, rec + offsets[k])));
    }
    set_reg(ctx, a2, out + 8);
    set_reg(ctx, v0, 1);
}
