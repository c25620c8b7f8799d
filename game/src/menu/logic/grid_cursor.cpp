// The grid cursor of the main logic: a cursor item slides from cell to cell,
// stamps the cell it arrives on, and once it stands still the pick is
// committed for the game mode and grid mode ends.
#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

using namespace guest;
namespace logic = game::menu_logic;
namespace menu = game::menu;
namespace sel = game::menu_selection;
namespace item = game::menu_item;
namespace entry = game::selection_entry;

namespace {

// Six halfwords the position lookup fills: three (x, y) points of a cell.
constexpr u32 points_frame = 32;
// The buffer takes 12 bytes, 16 to 27 of the 32-byte frame. Under the MIPS o32 convention a callee
// may store its four argument registers in the 16 bytes at the caller's sp, so the buffer has to
// start above them.
constexpr u32 points_at = 16;
constexpr u32 end_points_frame = 64;
constexpr u32 end_points_at = 16;
// The four end-point halfwords.
constexpr u32 from_x = 0;
// These are byte offsets into the block that func_80124924 fills and func_80124A88 reads back, so
// both must agree on them.
constexpr u32 from_y = 2;
constexpr u32 to_x = 4;
constexpr u32 to_y = 6;
constexpr s16 last_cell_y = 24;
// Progress is a fraction in 256ths of the way between the two end points.
constexpr s32 full_progress = 256;
constexpr u32 pairing_next = 2;
// Selects which of a cell's two values is stamped. A result of 0x83 from func_80141FC0 means cell
// 3, cell_value_b; 0x03 means cell 3, cell_value_a.
constexpr u32 mark_high_bit = 0x80;
constexpr u32 commit_screen = 12;

GUEST_INLINE u32 cell(u32 k) {
    return game::pairing_record::table + mul_u32(logic::grid_cell_size, k);
}

// The grid mode lives in return_choice. While it is nonzero the main logic hands its frames to
// func_80124D78, which writes 0 there to finish.
GUEST_INLINE s32 grid(const u8* rdram) {
    return read_s32(rdram, menu::return_choice);
}

// An index outside the entry table yields 0 instead of reading past it. The id is sign-extended to
// a full word, so a halfword of 0xFFFF comes out as 0xFFFFFFFF; the other fields are single
// unsigned bytes.
GUEST_INLINE u32 entry_word(const u8* rdram, s32 k, u32 field) {
    if (k < 0 || k >= static_cast<s32>(entry::count)) {
        return 0;
    }
    const u32 at = entry::at(static_cast<u32>(k));
    return field == entry::id ? static_cast<u32>(read_s16(rdram, at + entry::id)) : read_u8(rdram, at + field);
}

} // namespace

// The two end points of the cursor's current move; v0 = 1 when grid mode is 1.
void func_80124924(u8* rdram, guest_context* ctx) {
    const u32 out = reg_u32(ctx, a0);
    const u16 c = read_u16(rdram, game::menu_selection_state::entry_count);
    const s32 b = read_s32(rdram, game::pairing_record::current);
    const bool first = grid(rdram) == 1;
    Frame frame(ctx, points_frame);
    const u32 pts = frame.address(points_at);
    // The move from the next-to-last cell goes to a fixed point, (0, 24), and starts from the
    // third point of an earlier cell. With c = 10 and b = 8 that cell is 10 - 4 = 6 in grid mode 1
    // and 7 in the other modes.
    if (static_cast<s32>(c) - 2 == b && c > 8) {
        write_u16(rdram, out + to_y, static_cast<u16>(last_cell_y));
        write_u16(rdram, out + to_x, 0);
        const s32 node = static_cast<s8>(c & 0xFF) - 4 + (first ? 0 : 1);
        call(rdram, ctx, func_80160F9C, {game::pairing_record::column_1_count, static_cast<u32>(node), pts});
        write_u16(rdram, out + from_x, read_u16(rdram, pts + 8));
        write_u16(rdram, out + from_y, read_u16(rdram, pts + 10));
    } else {
        // In the ordinary case the cell's third point is the destination, and its first or second
        // point is the start, depending on the grid mode.
        call(rdram, ctx, func_80160F9C, {game::pairing_record::column_1_count, static_cast<u32>(b) & 0xFF, pts});
        write_u16(rdram, out + to_x, read_u16(rdram, pts + 8));
        write_u16(rdram, out + to_y, read_u16(rdram, pts + 10));
        const s16 p = read_s16(rdram, pts + 0);
        const s16 q = read_s16(rdram, pts + 4);
        if (p != q) {
            // Both starting points get one common x. When p and q have the same sign it is the one
            // nearer zero: -120 and -100 give -100, 120 and 100 give 100. A p of 0 gives 0.
            const s16 same = p < 0 ? (p > q ? p : q) : (p > 0 ? (p < q ? p : q) : 0);
            write_u16(rdram, pts + 0, static_cast<u16>(same));
            write_u16(rdram, pts + 4, static_cast<u16>(same));
        }
        const u32 from = first ? 0 : 4;
        write_u16(rdram, out + from_x, read_u16(rdram, pts + from));
        write_u16(rdram, out + from_y, read_u16(rdram, pts + from + 2));
    }
    set_reg(ctx, v0, first ? 1 : 0);
}

// One frame of the cursor on cell record a0: the move goes on, arrives or
// starts. v0 = the stamped value when it stopped on the last cell, else -1.
void func_80124A88(u8* rdram, guest_context* ctx) {
    const u32 current = reg_u32(ctx, a0);
    Frame frame(ctx, end_points_frame);
    const u32 ends = frame.address(end_points_at);
    // The end points are fetched before the state is examined, so a move started further down can
    // already be positioned in the same frame.
    const u32 first = call(rdram, ctx, func_80124924, {ends, 0});
    // Grid mode 1 carries the cell's value a, the other modes its value b. It is read before the
    // move advances, because it is what gets stamped on arrival.
    const s32 s = read_s8(rdram, current + (first == 1 ? logic::cell_value_a : logic::cell_value_b));
    s32 r = -1;
    // Both sides read as -1 unless the cursor arrives on the last cell during this call.
    write_u16(rdram, game::menu_selection_state::side_b, 0xFFFF);
    write_u16(rdram, game::menu_selection_state::side_a, 0xFFFF);
    // The cursor is the second item of the list that pick_record points to.
    const u32 cursor = read_u32(rdram, menu::pick_record) + item::size;

    if (read_s32(rdram, logic::grid_state) == logic::grid_moving) {
        const s32 speed = read_s32(rdram, logic::grid_speed);
        // The old speed is added and only then raised by 2. From progress 1 and speed 1 the
        // following frames give 2, 5, 10, 17, that is 1 + n * n after n frames, so the cursor
        // accelerates and arrives on the 16th with 257.
        const s32 progress = read_s32(rdram, logic::grid_progress) + speed;
        write_u32(rdram, logic::grid_progress, static_cast<u32>(progress));
        write_u32(rdram, logic::grid_speed, static_cast<u32>(speed + 2));
        if (progress >= full_progress) {
            // Zero progress stands for a cursor at rest: it hides the item below and lets
            // func_80124D78 get past its early return.
            write_u32(rdram, logic::grid_progress, 0);
            const u32 g = call(rdram, ctx, func_80141FC0, {read_u32(rdram, game::pairing_record::current)});
            if (g != 0) {
                write_u8(rdram, cell(g & 0x0F) + ((g & mark_high_bit) ? logic::cell_value_b : logic::cell_value_a),
                         static_cast<u8>(s));
                call(rdram, ctx, func_80142878, {pairing_next});
            } else {
                // With no further cell to go to, the last one becomes current, takes the value,
                // and supplies both sides. Setting r here is what tells func_80124D78 that there
                // is a pick to commit.
                const u32 last = sub_u32(read_u16(rdram, game::menu_selection_state::entry_count), 1);
                write_u32(rdram, game::pairing_record::current, last);
                write_u8(rdram, cell(last) + logic::cell_value_a, static_cast<u8>(s));
                write_u16(rdram, game::menu_selection_state::side_a,
                          static_cast<u16>(read_s8(rdram, cell(last) + logic::cell_value_a)));
                write_u16(rdram, game::menu_selection_state::side_b,
                          static_cast<u16>(read_s8(rdram, cell(last) + logic::cell_value_b)));
                r = s;
            }
            write_u32(rdram, logic::grid_state, logic::grid_stopped);
        }
    } else {
        const s32 g = grid(rdram);
        // Modes 3 and 4 still make the call, with 0, but start no movement, so progress is left as
        // it was.
        const u32 k = (g == 3 || g == 4) ? 0 : static_cast<u32>(g);
        call(rdram, ctx, func_8011FC68, {read_u32(rdram, game::pairing_record::current), k});
        if (k != 0) {
            // Starts at 1 and not 0, since 0 would be taken for a cursor at rest and end grid mode
            // in this very frame.
            write_u32(rdram, logic::grid_progress, 1);
            write_u32(rdram, logic::grid_speed, 1);
            write_u32(rdram, logic::grid_state, logic::grid_moving);
            const u16 high = s >= read_s32(rdram, game::pairing_record::column_1_count) ? logic::grid_cursor_high : 0;
            write_u16(rdram, cursor + item::kind,
                      static_cast<u16>(static_cast<u32>(s) | logic::grid_cursor_kind | high));
        }
    }

    // Read again because an arrival or a start above may just have changed it.
    const s32 progress = read_s32(rdram, logic::grid_progress);
    if (progress != 0) {
        write_u8(rdram, cursor + item::alpha, 255);
        write_u16(
            rdram, cursor + item::flags,
            static_cast<u16>(read_u16(rdram, cursor + item::flags) & ~(item::flag_hide | item::flag_target_clear)));
        const s32 fx = read_s16(rdram, ends + from_x);
        const s32 fy = read_s16(rdram, ends + from_y);
        const s32 tx = read_s16(rdram, ends + to_x);
        const s32 ty = read_s16(rdram, ends + to_y);
        // Moves linearly from the start to the end point. With fx = -100, tx = 0 and progress 64
        // the quotient is -25, so x is -75 plus the slide. The slide affects x alone, while y has
        // its own base.
        const s32 x = fx + read_s16(rdram, sel::slide) - quot_s32((fx - tx) * progress, full_progress);
        const double y = (read_f64(rdram, logic::grid_y_base) + fy) - quot_s32((fy - ty) * progress, full_progress);
        write_f32(rdram, cursor + item::x, static_cast<float>(x));
        write_f32(rdram, cursor + item::y, static_cast<float>(y));
    } else {
        write_u16(rdram, cursor + item::flags,
                  static_cast<u16>(read_u16(rdram, cursor + item::flags) | item::flag_hide));
    }
    set_reg(ctx, v0, static_cast<u32>(r));
}

// Grid mode's turn of the main logic: once the cursor stands still, the pick
// is committed for the game mode and grid mode ends.
void func_80124D78(u8* rdram, guest_context* ctx) {
    // Taken before func_80124A88 runs, which can change the current cell. The sides written
    // further down therefore belong to the cell the frame began with.
    const u32 b = read_u32(rdram, game::pairing_record::current);
    const u32 m = read_u16(rdram, game::menu_selection_state::mode) & game::menu_selection_state::kind_mask;
    s32 r = -1;
    // In the remaining modes the cursor routine is not run, so r stays -1 and nothing counts as
    // picked.
    if (m == 5 || (m == 1 && read_s16(rdram, game::menu_selection_state::entry_count) == 8)) {
        r = static_cast<s32>(call(rdram, ctx, func_80124A88, {cell(b)}));
    }
    // The cursor is still on its way. Returning with return_choice untouched brings the main logic
    // back here on a later frame.
    if (read_u32(rdram, logic::grid_progress) != 0) {
        return;
    }
    if (m == 1) {
        if (r >= 0) {
            write_u32(rdram, game::overlay_b_setup_words::slot_ids, entry_word(rdram, r, entry::id));
            write_u32(rdram, game::overlay_b_setup_words::slot_colours, entry_word(rdram, r, entry::slot_value));
            const u32 next = call(rdram, ctx, func_80153828, {static_cast<u32>(r) | 0x80});
            write_u16(rdram, menu::screen_id, static_cast<u16>(next));
        }
    } else if (m >= 4 && m <= 6) {
        // Of modes 4 to 6 only 5 has run the cursor, so a pick can be present here in that mode
        // alone.
        if (r >= 0) {
            write_u32(rdram, game::message_box::code_word, static_cast<u32>(r));
            if (read_u16(rdram, game::menu_selection_state::mode) & sel::mode_pairs) {
                // A pick stands for two neighbouring entries: r = 3 fills the first two slots from
                // entries 6 and 7. The controller comes from the first of them.
                const s32 e = 2 * r;
                write_u32(rdram, game::overlay_b_setup_words::slot_ids, entry_word(rdram, e, entry::id));
                write_u32(rdram, game::overlay_b_setup_words::slot_colours, entry_word(rdram, e, entry::slot_value));
                write_u32(rdram, game::overlay_b_setup_words::slot_ids + 4, entry_word(rdram, e + 1, entry::id));
                write_u32(rdram, game::overlay_b_setup_words::slot_colours + 4,
                          entry_word(rdram, e + 1, entry::slot_value));
                write_u32(rdram, game::overlay_b_setup_words::slot_controllers,
                          entry_word(rdram, e, entry::controller));
            } else {
                write_u32(rdram, game::overlay_b_setup_words::slot_ids, entry_word(rdram, r, entry::id));
                write_u32(rdram, game::overlay_b_setup_words::slot_colours, entry_word(rdram, r, entry::slot_value));
                write_u32(rdram, game::overlay_b_setup_words::slot_controllers,
                          entry_word(rdram, r, entry::controller));
                write_u16(rdram, game::overlay_b_setup_words::slot_halfwords,
                          read_u8(rdram, game::menu_match::option_0));
            }
            u32 x;
            // A current title of 0 or more lets func_80153D94 propose the screen; otherwise the
            // present one is passed on. Either way func_8014A590 returns the id that is finally
            // stored.
            if (read_s32(rdram, game::title_record::current) >= 0) {
                write_u32(rdram, sel::side_choice, 0);
                x = call(rdram, ctx, func_80153D94, {commit_screen});
            } else {
                x = static_cast<u32>(read_s16(rdram, menu::screen_id));
            }
            write_u16(rdram, menu::screen_id, static_cast<u16>(call(rdram, ctx, func_8014A590, {0, x, 0})));
        } else {
            if (m == 4) {
                call(rdram, ctx, func_800F1F64);
            } else if (m == 5) {
                call_address(rdram, ctx, logic::grid_overlay_a_step);
            }
            // This must follow func_80124A88, which resets both sides to 0xFFFF. The cell bytes
            // are signed, so 0xFF is stored as 0xFFFF.
            write_u16(rdram, game::menu_selection_state::side_a,
                      static_cast<u16>(read_s8(rdram, cell(b) + logic::cell_value_a)));
            write_u16(rdram, game::menu_selection_state::side_b,
                      static_cast<u16>(read_s8(rdram, cell(b) + logic::cell_value_b)));
        }
    }
    // Reached whether or not anything was picked, so grid mode ends as soon as the cursor is at
    // rest, also in modes that match neither branch above.
    write_u32(rdram, menu::return_choice, 0);
}
