// The slot screens 19 and 20, which show one character group at a time and
// slide into each other when the group changes, the four-slot values of the
// chosen characters, the random pick, and the row scrolls of screen 9.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "selection_rules.hpp"

using namespace guest;
using game::guest_calls::bits;
namespace menu = game::menu;
namespace sel = game::menu_selection;
namespace rules = game::menu_selection_rules;
namespace entry = game::selection_entry;
namespace panel = game::menu_panel;
namespace item = game::menu_item;

namespace {

// Picks the next or a random character group, places and slides the twin panels, scrolls the rows
// of the grid, and decides which slot value a character can still take. A group change in
// func_8011F3B0 loads the slide distance and the panels' side offsets; func_8011F2DC then runs the
// slide back to zero and has func_8011F068 rebuild both transforms. The same slide and velocity
// words also serve func_8011F5DC and func_8011F770 as the horizontal row position. Both character
// searches go through acceptable, which relies on func_801203B0. The functions that change the
// screen return it in v0 and leave menu::screen_id unwritten.
constexpr u32 random_range = 51;
// Draws of the random pick before it gives up; far more than a group screen
// with any pickable character ever needs.
constexpr u32 pick_draws = 1024; // assumed bound
constexpr float row_y = 24.0f;
constexpr float pair_row_shift = 120.0f;
constexpr u32 shifted_rows_first = 9;
constexpr u32 shifted_rows_last = 16;
constexpr s16 pair_row_count = 9;
constexpr s32 scroll_min_rows = 9;
constexpr s32 scroll_window = 128;
// Top bit of a parameter halfword, set while that axis still moves. The low bits keep the row or
// column, so column 5 in motion is stored as 0x8005.
constexpr s16 bar_moving = static_cast<s16>(0x8000);

GUEST_INLINE float to_float(s32 value) {
    return static_cast<float>(value);
}

// Any screen other than slot_screen_a maps to slot_screen_a, so the caller must already be on one
// of the twins.
GUEST_INLINE u32 twin_of(u32 screen) {
    return screen == sel::slot_screen_a ? sel::slot_screen_b : sel::slot_screen_a;
}

// items_word is the address of the pointer to the items, not of the first item; the pointer is
// read again on each call.
GUEST_INLINE u32 item_at(const u8* rdram, u32 items_word, u32 j) {
    return read_u32(rdram, items_word) + item::size * j;
}

// A position running toward a target: the velocity grows by step per frame
// and both stop exactly at the target.
struct Axis {
    s16 x;
    s16 v;
};

// The target is the band low to high; inside it the axis comes back unchanged, and with low equal
// to high it is a single point. The velocity is raised before the position, and an overshoot is
// cut to the edge. From x = 0 at rest to 10 with step 4: the first frame gives v = 4, x = 4, the
// second v = 8, x = 12, which becomes {10, 0}.
GUEST_INLINE Axis approach(Axis a, s32 low, s32 high, s16 step) {
    if (a.x < low) {
        a.v = static_cast<s16>(a.v + step);
        a.x = static_cast<s16>(a.x + a.v);
        if (a.x >= low) {
            a = {static_cast<s16>(low), 0};
        }
    } else if (a.x > high) {
        a.v = static_cast<s16>(a.v - step);
        a.x = static_cast<s16>(a.x + a.v);
        if (a.x <= high) {
            a = {static_cast<s16>(high), 0};
        }
    }
    return a;
}

// The velocity is dropped together with the overrun. If it were kept, an axis pushed against the
// edge would go on counting as moving.
GUEST_INLINE Axis clamp(Axis a, s32 top) {
    if (a.x < 0) {
        return {0, 0};
    }
    if (a.x > top) {
        return {static_cast<s16>(top), 0};
    }
    return a;
}

// func_801203B0 answers -1 for a character with nothing left to take. The result arrives as an
// unsigned word, so without the cast to s32 the comparison with 0 would accept everything.
GUEST_INLINE bool acceptable(u8* rdram, guest_context* ctx, u32 id) {
    return call(rdram, ctx, func_80147AAC, {id}) != 0 && static_cast<s32>(call(rdram, ctx, func_801203B0, {id})) >= 0;
}

// Writes the group number and the address of its record together. func_8011F3B0 uses it for each
// group it tries, and once more to go back when the search fails.
GUEST_INLINE void set_slot(u8* rdram, s32 slot) {
    write_u16(rdram, menu::selection_word_a, static_cast<u16>(slot));
    write_u32(rdram, menu::selection_list, sel::slot_record(static_cast<u32>(slot)));
}

} // namespace

// The transforms of panels 19 and 20 from their pose records, slid when a0 is nonzero.
void func_8011F068(u8* rdram, guest_context* ctx) {
    const bool slid = reg_u32(ctx, a0) != 0;
    for (u32 screen : {sel::slot_screen_a, sel::slot_screen_b}) {
        const u32 p = panel::at(screen);
        const u32 k = read_u8(rdram, read_u32(rdram, p + panel::description) + sel::pose_index);
        const u32 r = sel::pose_records + sel::pose_record_size * k;
        const auto half = [&](u32 offset) { return static_cast<s32>(read_s16(rdram, r + offset)); };
        s32 x = half(sel::pose_position);
        if (slid) {
            // After a change with d = 1 and distance D, the slide and the leaving panel's offset
            // are both D and the entering panel's offset is 0. The leaving panel therefore starts
            // at its pose x and the entering one at x - D. When the slide reaches 0 they stand at
            // x + D and x.
            x += read_s16(rdram, p + panel::side_offset) - read_s16(rdram, sel::slide);
        }
        call(rdram, ctx, func_80030EC0,
             {p + panel::node_matrix, bits(to_float(half(sel::pose_angles))),
              bits(to_float(half(sel::pose_angles + 2))), bits(to_float(half(sel::pose_angles + 4))), bits(1.0f),
              bits(to_float(x)), bits(to_float(half(sel::pose_position + 2))),
              bits(to_float(half(sel::pose_position + 4)))});
    }
}

// Runs the twin screens' slide down to rest; the panels are drawn while it runs.
void func_8011F2DC(u8* rdram, guest_context* ctx) {
    Axis a{read_s16(rdram, sel::slide), read_s16(rdram, sel::slide_velocity)};
    // Both ends of the band are 0, so the slide comes to rest at exactly 0 from either side.
    a = approach(a, 0, 0, sel::slide_step);
    write_u16(rdram, sel::slide, static_cast<u16>(a.x));
    write_u16(rdram, sel::slide_velocity, static_cast<u16>(a.v));
    // The velocity becomes 0 on the frame the slide lands, so that same frame clears the state of
    // both panels.
    const u16 running = a.v != 0 ? 1 : 0;
    write_u16(rdram, panel::at(sel::slot_screen_a) + panel::state, running);
    write_u16(rdram, panel::at(sel::slot_screen_b) + panel::state, running);
    // This must follow the writes above, because func_8011F068 reads the slide from memory. With
    // twin_setup at zero it ignores the slide and uses the plain poses.
    call(rdram, ctx, func_8011F068, {read_u32(rdram, sel::twin_setup)});
}

// The next (a0 = 1) or previous (-1) group with a selectable character; v0 =
// the twin screen that slides in with it, or the current screen when no
// group in a whole turn has one (the group stays as it was).
void func_8011F3B0(u8* rdram, guest_context* ctx) {
    const s32 d = reg_s32(ctx, a0);
    const u32 screen = read_u16(rdram, menu::screen_id);
    // approach adds to the velocity it finds, so a new slide has to begin from zero. This happens
    // before the search and therefore also when the search fails.
    write_u16(rdram, sel::slide_velocity, 0);
    const s32 start = read_s16(rdram, menu::selection_word_a);
    s32 slot = start;
    bool found = false;
    // One full turn ends on the starting group itself. If that is the one group with a selectable
    // character, it counts as found and the twin screen slides in with the same group.
    for (u32 turn = 0; turn < sel::slot_count && !found; turn++) {
        slot += d;
        if (slot > static_cast<s32>(sel::slot_count) - 1) {
            slot = 0;
        } else if (slot < 0) {
            slot = static_cast<s32>(sel::slot_count) - 1;
        }
        set_slot(rdram, slot);
        const s32 count = read_s16(rdram, sel::slot_record(static_cast<u32>(slot)) + sel::slot_entry_count);
        for (s32 i = 0; i < count && !found; i++) {
            found =
                acceptable(rdram, ctx, call(rdram, ctx, func_80009F40, {static_cast<u32>(slot), static_cast<u32>(i)}));
        }
        // This mode is tested for equality, not as a flag. In it a group with at most seven
        // entries is accepted even when none of its characters can be picked.
        if (!found && read_s32(rdram, menu::word_8017197C) == sel::menu_mode_open_slots && count <= 7) {
            found = true;
        }
    }
    // The search has written each group it tried into the shared words, so the starting group must
    // be put back before returning.
    if (!found) {
        set_slot(rdram, start);
        set_reg(ctx, v0, screen);
        return;
    }
    const u32 other = twin_of(screen);
    const u32 pe = panel::at(screen);
    const u32 po = panel::at(other);
    // With d = -1 the product is negative; the halfword keeps its two's complement form, and
    // func_8011F068 reads it back as signed.
    const u16 offset = static_cast<u16>(d * sel::slide_distance);
    write_u16(rdram, po + panel::side_offset, 0);
    write_u16(rdram, sel::slide, offset);
    write_u16(rdram, pe + panel::side_offset, offset);
    for (u32 p : {pe, po}) {
        write_u16(rdram, p + panel::slide, 0);
        write_u16(rdram, p + panel::slide_speed, 0);
    }
    // Rebuilds both transforms at once, so the panels already stand at the start of the slide
    // before func_8011F2DC takes its first step.
    call(rdram, ctx, func_8011F068, {read_u32(rdram, sel::twin_setup)});
    set_reg(ctx, v0, other);
}

// Slides screen 9's rows toward row a0's position; v0 = -1 while moving.
void func_8011F5DC(u8* rdram, guest_context* ctx) {
    const s32 k = reg_s32(ctx, a0);
    const s32 t = read_s16(rdram, static_cast<u32>(static_cast<s32>(sel::row_targets) + 2 * k));
    const s16 v_in = read_s16(rdram, sel::slide_velocity);
    const Axis a = approach({read_s16(rdram, sel::slide), v_in}, t, t, sel::row_step);
    write_u16(rdram, sel::slide, static_cast<u16>(a.x));
    write_u16(rdram, sel::slide_velocity, static_cast<u16>(a.v));
    // At rest both before and after the step, so the items are left untouched. On a frame that
    // arrives with some velocity v_in is still nonzero, so the rows are written at the target and
    // the result is 0.
    if (v_in == 0 && a.v == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 first = item_at(rdram, menu::pick_record, 0);
    write_f32(rdram, first + item::x, to_float(a.x));
    write_f32(rdram, first + item::y, row_y);
    const bool pairs = read_s16(rdram, game::menu_selection_state::entry_count) == pair_row_count;
    for (u32 j = 1; j <= sel::row_last_item; j++) {
        const u32 it = item_at(rdram, menu::pick_record, j);
        // The first halfword of an item's description is its own x within the row set. With a
        // slide of 40 and an offset of 100 the item goes to 140; in the nine-row mode items 9 to
        // 16 then move 120 to the left, to 20.
        const s32 dx = read_s16(rdram, read_u32(rdram, it + item::description));
        float x = to_float(a.x + dx);
        if (pairs && j >= shifted_rows_first && j <= shifted_rows_last) {
            x -= pair_row_shift;
        }
        write_f32(rdram, it + item::x, x);
    }
    set_reg(ctx, v0, a.v != 0 ? 0xFFFFFFFFu : 0);
}

// Scrolls screen 9's grid in both axes toward the cursor (modes with nine
// or more rows); v0 = -1 while either axis moves.
void func_8011F770(u8* rdram, guest_context* ctx) {
    const s32 n = read_s16(rdram, game::menu_selection_state::entry_count);
    if (n < scroll_min_rows) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s32 cx = read_s16(rdram, game::menu_selection_state::side_a);
    const s32 cy = read_s16(rdram, game::menu_selection_state::side_b);
    // Near the start the scroll may rest anywhere from five to two rows before the cursor: with cx
    // = 7 the band runs from row 2 to row 5. Once both cursors reach row_height, low and high are
    // equal and the scroll aims at exactly 16 rows before the cursor.
    const bool near = cx < sel::row_height || cy < sel::row_height;
    const s32 m1 = near ? -5 : -16;
    const s32 m2 = near ? -2 : -16;
    const s16 vy_in = read_s16(rdram, sel::scroll_y_velocity);
    const s16 vx_in = read_s16(rdram, sel::slide_velocity);
    Axis y = approach({read_s16(rdram, sel::scroll_y), vy_in}, (cx + m1) * sel::row_height, (cx + m2) * sel::row_height,
                      sel::row_step);
    Axis x = approach({read_s16(rdram, sel::slide), vx_in}, (cy + m1) * sel::row_height, (cy + m2) * sel::row_height,
                      sel::row_step);
    const s32 top = n * sel::row_height - scroll_window;
    // Clamping comes before the writes and the rest test because the band can lie below zero. For
    // cx = 1 it is rows -4 to -1, so a scroll resting at 0 would step negative; the clamp turns
    // that into {0, 0} and it stays at rest.
    y = clamp(y, top);
    x = clamp(x, top);
    write_u16(rdram, sel::scroll_y, static_cast<u16>(y.x));
    write_u16(rdram, sel::scroll_y_velocity, static_cast<u16>(y.v));
    write_u16(rdram, sel::slide, static_cast<u16>(x.x));
    write_u16(rdram, sel::slide_velocity, static_cast<u16>(x.v));
    if (vy_in == 0 && vx_in == 0 && y.v == 0 && x.v == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const bool moving = y.v != 0 || x.v != 0;
    const s32 row_y_top = quot_s32(y.x, sel::row_height);
    const s32 col = quot_s32(x.x, sel::row_height);
    const u32 first = item_at(rdram, menu::pick_record, 0);
    const u32 bar = item_at(rdram, menu::pick_record, sel::row_bar_item);
    const u32 last = item_at(rdram, menu::pick_record, sel::row_last_item);
    write_f32(
        rdram, first + item::x,
        static_cast<float>(read_f64(rdram, sel::row_base_x) - static_cast<double>(rem_s32(x.x, sel::row_height))));
    // Item 0 moves by the part of a row left over from the division, while the whole rows and
    // columns go into its parameter below.
    write_f32(rdram, first + item::y, to_float(24 - rem_s32(y.x, sel::row_height)));
    write_f32(rdram, last + item::x, static_cast<float>(read_f64(rdram, sel::row_bar_x) - static_cast<double>(x.x)));
    // The column takes the low four bits and the row the bits above, so row 3 and column 5 give
    // 0x35. A column of 16 or more would run into the row bits.
    write_u16(rdram, first + item::parameter, static_cast<u16>((row_y_top << 4) | col));
    write_u16(rdram, last + item::parameter, static_cast<u16>(col | (x.v != 0 ? bar_moving : 0)));
    write_u16(rdram, bar + item::parameter, static_cast<u16>(row_y_top | (y.v != 0 ? bar_moving : 0)));
    write_f32(rdram, bar + item::y, to_float(-40 - y.x));
    // While moving, one more row on either side stays in range, since partly scrolled rows show at
    // the edges. Rows outside lo to hi get parameter 1, those inside get 0.
    const s32 lo = moving ? row_y_top - 1 : row_y_top;
    const s32 hi = row_y_top + sel::window_rows - 1 + (moving ? 1 : 0);
    // Row i belongs to item i + 1, because item 0 is placed separately above; the loop therefore
    // covers n - 1 items.
    for (s32 i = 0; i + 1 < n; i++) {
        const u32 it = item_at(rdram, menu::pick_record, static_cast<u32>(i + 1));
        write_f32(rdram, it + item::y, to_float(sel::row_height * i - y.x - 32));
        write_u16(rdram, it + item::parameter, (i < lo || i > hi) ? 1 : 0);
    }
    set_reg(ctx, v0, moving ? 0xFFFFFFFFu : 0);
}

// The first four-slot value character a0 can still take, -1 when none.
void func_801203B0(u8* rdram, guest_context* ctx) {
    const s16 b = reg_s16(ctx, a0);
    const u16 m = read_u16(rdram, game::menu_selection_state::mode);
    // A negative f matches any slot value, so taken(-1) asks whether some entry holds the
    // character at all.
    const auto taken = [&](s32 f) {
        for (u32 i = 0; i < entry::count; i++) {
            const u32 e = entry::at(i);
            if (read_s16(rdram, e + entry::id) == b && (f < 0 || read_u8(rdram, e + entry::slot_value) == f)) {
                return true;
            }
        }
        return false;
    };
    if ((m & sel::mode_first_locked) && read_s16(rdram, entry::at(0) + entry::id) == b) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    // With one slot per character the answer is 0 or -1: a single entry holding the character,
    // whatever its slot value, uses it up.
    if ((read_u32(rdram, menu::word_8017197C) & sel::menu_mode_one_slot) || rules::mode_number(rdram) == 1) {
        set_reg(ctx, v0, taken(-1) ? 0xFFFFFFFFu : 0);
        return;
    }
    // The lowest free value wins. If entries hold this character with values 0 and 2, the result
    // is 1.
    for (s32 f = 0; f < 4; f++) {
        if (!taken(f)) {
            set_reg(ctx, v0, static_cast<u32>(f));
            return;
        }
    }
    set_reg(ctx, v0, 0xFFFFFFFFu);
}

// C-up on the slot screens: a random selectable character, in the current
// group or the twin screen's. After its bounded draws without one, the group
// and the screen stay as they are.
void func_80120474(u8* rdram, guest_context* ctx) {
    const u32 screen = read_u16(rdram, menu::screen_id);
    s32 id = 0;
    s32 slot = 0;
    bool found = false;
    for (u32 draw = 0; draw < pick_draws && !found; draw++) {
        const s32 r = static_cast<s32>(call(rdram, ctx, func_80031280));
        // The remainder keeps the drawn number within the range of 51 before func_80009EB4 turns
        // it into a character id. Draws that give an id of 0 or less, or a group past the last,
        // count toward the bound.
        id = static_cast<s32>(call(rdram, ctx, func_80009EB4, {static_cast<u32>(rem_s32(r, random_range))}));
        if (id <= 0) {
            continue;
        }
        slot = static_cast<s32>(call(rdram, ctx, func_80009DBC, {static_cast<u32>(id)}));
        if (slot > static_cast<s32>(sel::slot_count) - 1) {
            continue;
        }
        found = acceptable(rdram, ctx, static_cast<u32>(id)) &&
                call(rdram, ctx, func_80147A6C, {static_cast<u32>(id)}) != 0;
    }
    if (!found) {
        set_reg(ctx, v0, screen);
        return;
    }
    const u32 index = call(rdram, ctx, func_80147B3C, {static_cast<u32>(slot), static_cast<u32>(id)});
    write_u16(rdram, menu::selection_count, static_cast<u16>(index));
    const u32 pe = panel::at(screen);
    u32 result = screen;
    // Within the same group the cursor of the current panel moves and the screen stays. For
    // another group both side offsets are cleared and the twin screen is returned.
    if (slot == read_s16(rdram, menu::selection_word_a)) {
        write_u16(rdram, pe + panel::selected, static_cast<u16>(index));
    } else {
        const u32 other = twin_of(screen);
        write_u16(rdram, pe + panel::side_offset, 0);
        write_u16(rdram, panel::at(other) + panel::side_offset, 0);
        write_u16(rdram, pe + panel::selected, 9);
        result = other;
    }
    // Zero makes func_8011F068 place the panels by their plain poses, so a random pick changes
    // screens without a slide.
    write_u32(rdram, sel::twin_setup, 0);
    // The group may be stored only after the comparison above; earlier, it would always look
    // unchanged.
    write_u16(rdram, menu::selection_word_a, static_cast<u16>(slot));
    set_reg(ctx, v0, result);
}
