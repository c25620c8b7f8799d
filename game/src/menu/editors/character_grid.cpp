// The character grid panels: the members of the current group row as eight
// items, a cursor kept on a selectable item, the character under it mirrored
// into the preview item, and the steps that move a character between groups.
#include "game/functions.hpp"
#include "game/menu/editors/character_grid.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"

using namespace guest;
namespace grid = game::character_grid;
namespace item = game::menu_item;
namespace panel = game::menu_panel;
namespace row_layout = game::character_group_row;
namespace selection = game::menu_selection_state;

namespace {

constexpr u32 highest_entry = 3; // the entries searched for a colour, from here down to 0
constexpr u16 hide_mask = 0x0003;
constexpr u16 empty_keep = 0xFFFA;
constexpr u8 no_alpha = 0xFF;
constexpr u32 event_first_pick = 0x417; // the shared panel's code for the first pick
constexpr u32 event_edit_offer = 0x418; // and for the edit offered again
constexpr s32 depth_drop = 2;

GUEST_INLINE u32 item_at(const u8* rdram, u32 record, u32 n) {
    return read_u32(rdram, record + panel::items) + item::size * n;
}

GUEST_INLINE void set_flags(u8* rdram, u32 it, u16 bits) {
    write_u16(rdram, it + item::flags, static_cast<u16>(read_u16(rdram, it + item::flags) | bits));
}
GUEST_INLINE void clear_flags(u8* rdram, u32 it, u16 bits) {
    write_u16(rdram, it + item::flags, static_cast<u16>(read_u16(rdram, it + item::flags) & ~bits));
}

GUEST_INLINE s32 sub_mode(const u8* rdram) {
    return read_s32(rdram, game::menu::word_8017197C);
}

// Items outside the panel's twelve are never read: a cursor of -1 (a failed
// search) or beyond would index outside the item array.
GUEST_INLINE bool selectable(const u8* rdram, u32 record, s32 n) {
    if (n < 0 || n > static_cast<s32>(grid::last_item)) {
        return false;
    }
    return (read_u16(rdram, item_at(rdram, record, static_cast<u32>(n)) + item::flags) & grid::resting_mask) == 0;
}

// The selectable item nearest to c, the lower one first at equal distance; the
// upper side stops at the last member item. -1 when there is none.
GUEST_INLINE s32 nearest(const u8* rdram, u32 record, s32 c) {
    if (selectable(rdram, record, c)) {
        return c;
    }
    for (s32 d = 1;; d++) {
        const bool low = c - d >= 0;
        const bool high = c + d < static_cast<s32>(grid::members);
        if (!low && !high) {
            return -1;
        }
        if (low && selectable(rdram, record, c - d)) {
            return c - d;
        }
        if (high && selectable(rdram, record, c + d)) {
            return c + d;
        }
    }
}

// A cursor outside the panel's items starts the fix-up from item 0.
GUEST_INLINE s32 cursor_of(const u8* rdram, u32 record) {
    const s32 c = read_s16(rdram, record + panel::selected);
    return (c < 0 || c > static_cast<s32>(grid::last_item)) ? 0 : c;
}

GUEST_INLINE void set_cursor(u8* rdram, u32 record, s32 c) {
    write_u16(rdram, record + panel::selected, static_cast<u16>(c));
}

// The colour of the highest of selection entries 3..0 holding the id, 0 when none.
GUEST_INLINE u16 taken_colour(const u8* rdram, u16 id) {
    for (s32 n = highest_entry; n >= 0; n--) {
        const u32 e = selection::entry(static_cast<u32>(n));
        if (read_u16(rdram, e + selection::entry_id) == id) {
            return static_cast<u16>(read_u8(rdram, e + selection::entry_colour) & 3u);
        }
    }
    return 0;
}

// The finish of the set-up: the cursor on a selectable item (or the preview),
// the preview showing what the cursor is on, and its colour.
GUEST_INLINE void finish(u8* rdram, u32 record) {
    s32 c = cursor_of(rdram, record);
    if (!selectable(rdram, record, c)) {
        s32 found = nearest(rdram, record, c);
        if (found < 0) {
            found = nearest(rdram, record, c ^ 1);
        }
        c = found < 0 ? static_cast<s32>(grid::preview) : found;
    }
    set_cursor(rdram, record, c);
    const u32 preview = item_at(rdram, record, grid::preview);
    const u32 under = item_at(rdram, record, static_cast<u32>(c));
    write_u16(rdram, preview + item::kind,
              static_cast<u16>(grid::preview_kind + static_cast<u16>(read_s16(rdram, game::menu::selection_word_a))));
    write_u16(rdram, preview + item::parameter, read_u16(rdram, under + item::parameter));
    const u16 kind = read_u16(rdram, under + item::kind);
    if ((kind & 0xFF00u) == grid::member_kind) {
        write_u16(rdram, game::menu_logic::four_slot_value, static_cast<u16>(kind & 3u));
    }
}

GUEST_INLINE void mark_inactive(u8* rdram, u32 items) {
    set_flags(rdram, items + item::size * grid::preview, grid::flag_inactive);
    set_flags(rdram, items + item::size * grid::action, item::flag_hide | grid::flag_inactive);
}

// The action item offered (edit or done) with the given value.
GUEST_INLINE void offer_action(u8* rdram, u32 items, u16 value) {
    const u32 action = items + item::size * grid::action;
    clear_flags(rdram, action, static_cast<u16>(hide_mask | grid::flag_inactive));
    write_u16(rdram, action + item::parameter, value);
    write_u16(rdram, action + item::target_x, 0);
}

// Runs f with s0 = the panel record and a1 = its items, as the set-up's tail
// jumps enter it; the caller's s0 comes back.
GUEST_INLINE void enter_finish(u8* rdram, guest_context* ctx, zarn::GuestFunction* f, u32 record) {
    const u64 saved = reg_u64(ctx, s0);
    set_reg(ctx, s0, record);
    set_reg(ctx, a1, read_u32(rdram, record + panel::items));
    f(rdram, ctx);
    set_reg64(ctx, s0, saved);
}

} // namespace

// Fills the eight member items of panel a0 from the current group row.
void func_80147C3C(u8* rdram, guest_context* ctx) {
    const u32 record = panel::at(reg_u32(ctx, a0));
    const u32 items = read_u32(rdram, record + panel::items);
    const s32 row = read_s16(rdram, game::menu::selection_word_a);
    const u8 first_alpha = read_u8(rdram, items + item::alpha);
    const s32 mode = sub_mode(rdram);
    u32 n = 0;
    for (u32 c = 0; c < grid::members; c++) {
        const u16 id = static_cast<u16>(call(rdram, ctx, func_80009F40, {static_cast<u32>(row), c}));
        const u32 it = items + item::size * n;
        u16 kind = static_cast<u16>(grid::member_kind + (c << 4));
        write_u16(rdram, it + item::kind, kind);
        if (id == 0 || call(rdram, ctx, func_80147AAC, {id}) == 0) {
            continue;
        }
        const s32 free = static_cast<s32>(call(rdram, ctx, func_801203B0, {id}));
        if (free < 0) {
            set_flags(rdram, it, grid::flag_unavailable);
            kind = static_cast<u16>(kind | taken_colour(rdram, id));
        } else {
            clear_flags(rdram, it, grid::flag_unavailable);
            kind = static_cast<u16>(kind | static_cast<u16>(free));
        }
        write_u16(rdram, it + item::kind, kind);
        write_u16(rdram, it + item::parameter, id);
        write_u16(rdram, it + item::highlight, grid::character_highlight);
        clear_flags(rdram, it, hide_mask);
        if (mode == grid::edit_offered && static_cast<s32>(call(rdram, ctx, func_8000A100, {id})) < 0) {
            set_flags(rdram, it, grid::flag_unavailable);
        }
        n++;
    }
    if (mode == grid::second_pick) {
        // Empty places of this row the second pick may choose. Only member
        // items take them: a source row shorter than the filled part would
        // otherwise run on into the preview and action items.
        const s32 source_count = read_u16(rdram, read_u32(rdram, game::menu::selection_list) + row_layout::count);
        const s32 end = static_cast<s32>(n) - source_count + static_cast<s32>(grid::members);
        for (s32 k = static_cast<s32>(n); k < end && k < static_cast<s32>(grid::members); k++) {
            const u32 it = items + item::size * static_cast<u32>(k);
            write_u16(rdram, it + item::kind, grid::member_kind);
            write_u16(rdram, it + item::parameter, static_cast<u16>(grid::marker_value + k));
            write_u8(rdram, it + item::alpha, first_alpha);
            clear_flags(rdram, it, static_cast<u16>(hide_mask | grid::flag_unavailable));
            n = static_cast<u32>(k + 1);
        }
    }
    for (; n < grid::members; n++) {
        const u32 it = items + item::size * n;
        write_u16(rdram, it + item::kind, grid::member_kind);
        write_u16(rdram, it + item::parameter, 0);
        write_u16(rdram, it + item::flags, static_cast<u16>((read_u16(rdram, it + item::flags) & empty_keep) + 1));
    }
}

// v0 = the selectable item of panel record a1 nearest to index a0, or -1.
void func_80147EB8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(nearest(rdram, reg_u32(ctx, a1), reg_s32(ctx, a0))));
}

// Sets grid panel a0 up: cursor, members, preview and action by sub-mode.
void func_80147F70(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 record = panel::at(p);
    const s32 mode = sub_mode(rdram);
    write_u16(rdram, game::menu_logic::four_slot_value, 0);
    const s16 saved = read_s16(rdram, game::menu::selection_count);
    if (saved < 0 && mode == grid::set_up) {
        set_cursor(rdram, record, static_cast<s32>(grid::action));
        write_u16(rdram, game::menu::selection_count, 0);
    } else {
        set_cursor(rdram, record, saved);
    }
    call(rdram, ctx, func_80147C3C, {p});
    const u32 items = read_u32(rdram, record + panel::items);
    const u32 preview = items + item::size * grid::preview;
    if (mode == grid::set_up) {
        set_flags(rdram, preview, grid::flag_inactive);
        offer_action(rdram, items, grid::action_done);
        enter_finish(rdram, ctx, func_8014808C, record);
    } else if (mode == grid::edit_offered) {
        clear_flags(rdram, preview, grid::flag_inactive);
        offer_action(rdram, items, grid::action_edit);
        enter_finish(rdram, ctx, func_8014808C, record);
    } else {
        enter_finish(rdram, ctx, func_80148074, record);
    }
}

// The set-up's finish for sub-modes other than 1 and 0x80 (s0 = panel record,
// a1 = its items): preview and action inactive, then the finish.
void func_80148074(u8* rdram, guest_context* ctx) {
    mark_inactive(rdram, reg_u32(ctx, a1));
    finish(rdram, reg_u32(ctx, s0));
}

// The set-up's finish (s0 = panel record).
void func_8014808C(u8* rdram, guest_context* ctx) {
    finish(rdram, reg_u32(ctx, s0));
}

void func_80148274(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0xFFFFFFFFu);
}

// One step of the group edit on grid panel a0, then the members again and the
// cursor on a selectable item.
void func_801483B4(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 record = panel::at(p);
    const u32 items = read_u32(rdram, record + panel::items);
    const u32 preview = items + item::size * grid::preview;
    const u32 action = items + item::size * grid::action;
    switch (sub_mode(rdram)) {
    case grid::edit_offered:
        set_flags(rdram, preview, grid::flag_inactive);
        set_flags(rdram, action, static_cast<u16>(grid::flag_inactive | item::flag_hide));
        write_u32(rdram, game::menu::word_8017197C, static_cast<u32>(grid::first_pick));
        set_cursor(rdram, record, 0);
        break;
    case grid::cancel_first:
        write_u8(rdram, action + item::alpha, no_alpha);
        offer_action(rdram, items, grid::action_edit);
        clear_flags(rdram, preview, grid::flag_inactive);
        set_cursor(rdram, record, static_cast<s32>(grid::action));
        call(rdram, ctx, func_8015EC58, {event_edit_offer});
        write_u32(rdram, game::menu::word_8017197C, static_cast<u32>(grid::edit_offered));
        break;
    case grid::cancel_second:
        write_u32(rdram, game::menu::word_8017197C, static_cast<u32>(grid::first_pick));
        call(rdram, ctx, func_8015EC58, {event_first_pick});
        break;
    case grid::first_pick: write_u32(rdram, game::menu::word_8017197C, static_cast<u32>(grid::second_pick)); break;
    case grid::second_pick: {
        call(rdram, ctx, func_8014827C);
        call(rdram, ctx, func_8015EC58, {event_first_pick});
        const s32 depth = read_s16(rdram, game::menu::history_depth) - depth_drop;
        write_u16(rdram, game::menu::history_depth, static_cast<u16>(depth < 0 ? 0 : depth));
        write_u32(rdram, game::menu::word_8017197C, static_cast<u32>(grid::first_pick));
        break;
    }
    default: break;
    }
    call(rdram, ctx, func_80147C3C, {p});
    const s32 c = cursor_of(rdram, record);
    set_cursor(rdram, record, selectable(rdram, record, c) ? c : nearest(rdram, record, c));
}
