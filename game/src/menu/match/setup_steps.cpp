// The match set-up steps: the menu reset, the variant list of panel 5 and the
// entry list of panel 4 with their availability, the confirmed variant, the
// participant-count spinner, the team counts of panel 7 and the pads of the
// participant slots.
#include "../frame/panel_items.hpp"

#include "game/functions.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/match/setup_steps.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

using namespace guest;
namespace setup = game::menu_setup;
namespace menu = game::menu;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
using game::menu_panel_items::add_flags;
using game::menu_panel_items::clear_flags;
using game::menu_panel_items::flags;
using game::menu_panel_items::item_of;

namespace {

constexpr u32 search_down = 0x400;
constexpr u32 search_right = 0x100;
constexpr u16 flag_hidden = 0x0001;
constexpr u16 flag_faded = 0x0002;
constexpr u16 flag_unavailable = 0x0004;
constexpr u16 flag_grid = 0x0008;
// The union of the four flags above, 1 + 2 + 4 + 8. An item with any of them set cannot keep the
// selection in refresh_availability.
constexpr u16 no_cursor = 0x000F;

GUEST_INLINE u16 mode_word(const u8* rdram) {
    return read_u16(rdram, game::menu_selection_state::mode);
}
GUEST_INLINE u32 mode_number(const u8* rdram) {
    return mode_word(rdram) & setup::mode_number;
}
GUEST_INLINE u32 nth(u32 items, u32 j) {
    return items + mul_u32(item::size, j);
}
GUEST_INLINE u32 shared_code_item(const u8* rdram) {
    return item_of(rdram, setup::shared_panel, setup::shared_code_item);
}
GUEST_INLINE void set_value(u8* rdram, u32 it, s32 v) {
    write_u8(rdram, it + item::value, static_cast<u8>(v));
}
GUEST_INLINE s32 value_of(const u8* rdram, u32 it) {
    // The value byte is signed, so a stored 0xFF reads back as -1.
    return read_s8(rdram, it + item::value);
}
GUEST_INLINE void set_pad(u8* rdram, u32 slot, u8 pad) {
    write_u8(rdram, setup::slot_pads + mul_u32(setup::slot_size, slot), pad);
}

// Marks the items first..last that need more controllers than are present,
// then moves the selection off an item that cannot hold it.
void refresh_availability(u8* rdram, guest_context* ctx, u32 p, u32 items, u32 first, u32 last, u32 direction) {
    const s32 present = read_s32(rdram, game::main_loop::answered_pads);
    // Both ends of the range are included. Items holding no_entry are passed over and keep their
    // flags, as they have no entry record to look up.
    for (u32 j = first; j <= last; j++) {
        const u32 it = nth(items, j);
        const u16 kind = read_u16(rdram, it + item::kind);
        if (kind == setup::no_entry) {
            continue;
        }
        const s32 needs = read_u8(rdram, setup::entry_record(kind & 0xFFu) + setup::entry_needs);
        // With two controllers answered, an entry that needs three is flagged, and one that needs
        // two has the flag cleared. The flag can therefore go both ways when controllers are
        // plugged in or pulled out.
        if (present < needs) {
            add_flags(rdram, it, flag_unavailable);
        } else {
            clear_flags(rdram, it, flag_unavailable);
        }
    }
    const u32 pn = panel::at(p);
    const s32 selected = read_s16(rdram, pn + panel::selected);
    // This runs after the loop because it has to see the new flags. It also reacts to hidden,
    // faded and grid items, not just to unavailable ones, and stores whatever item the search
    // returns.
    if ((flags(rdram, nth(items, static_cast<u32>(selected))) & no_cursor) != 0) {
        const u32 next = call(rdram, ctx, func_80121BB4, {pn, direction});
        write_u16(rdram, pn + panel::selected, static_cast<u16>(next));
    }
}

} // namespace

// Resets the menu's selection state for a fresh pass through the set-up screens.
void func_80140FA0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8011E5A0);
    write_u16(rdram, menu::selection_count, 0);
    write_u16(rdram, menu::selection_word_a, 0);
    // The list address is set back to the group table along with the zero count, so both describe
    // an empty selection.
    write_u32(rdram, menu::selection_list, game::character_group_table::table);
    write_u32(rdram, game::menu_selection_state::side_a, 0);
    write_u32(rdram, menu::word_800B1380, 0);
    write_u32(rdram, game::overlay_b_setup_words::argument, 0);
    write_u16(rdram, menu::history_depth, 0);
    write_u32(rdram, menu::word_8017197C, 0);
    for (const u32 p : {setup::slot_panel_a, setup::slot_panel_b}) {
        write_u16(rdram, item_of(rdram, p, 8) + item::parameter, 0);
        write_u16(rdram, panel::at(p) + panel::selected, 0);
    }
    for (u32 j = 0; j < 10; j++) {
        clear_flags(rdram, item_of(rdram, setup::status_panel, j), flag_hidden | flag_faded);
    }
    call(rdram, ctx, func_8015EC58, {0xFFFFFFFFu});
    // Items 0 and 7 are hidden after the loop has uncovered all ten; the other way round they
    // would stay visible.
    add_flags(rdram, item_of(rdram, setup::status_panel, 0), flag_hidden);
    add_flags(rdram, item_of(rdram, setup::status_panel, 7), flag_hidden);
    // Bit 0 alone is cleared; the rest of the word is kept.
    write_u32(rdram, setup::flag_word, read_u32(rdram, setup::flag_word) & ~1u);
}

// Opens the variant list of the mode: panel 5's items from the option table.
void func_801410B4(u8* rdram, guest_context* ctx) {
    (void)ctx;
    const u16 m = mode_word(rdram);
    // The variant bits are dropped here because the confirmation ORs its choice into the mode.
    // Bits of an earlier choice would otherwise remain beside the new one.
    write_u16(rdram, game::menu_selection_state::mode, m & static_cast<u16>(~setup::variant_bits));
    u32 first = 0;
    u32 n = 2;
    // The mode picks a run of table rows: mode 0 takes rows 5 and 6, mode 2 rows 0 to 3, mode 7
    // rows 7 and 8, mode 11 rows 0 to 4, and the others rows 0 and 1.
    switch (m & setup::mode_number) {
    case 0: first = 5; break;
    case 2: n = 4; break;
    case 7: first = 7; break;
    case 11: n = 5; break;
    default: break;
    }
    for (u32 i = 0; i < n; i++) {
        const u32 e = setup::option_table + mul_u32(setup::option_size, first + i);
        const u32 it = item_of(rdram, setup::variant_panel, i);
        write_u16(rdram, it + item::kind, read_u16(rdram, e + setup::option_kind));
        write_u16(rdram, it + item::extra, read_u16(rdram, e + setup::option_value));
        clear_flags(rdram, it, flag_hidden | flag_faded);
    }
    const u32 pn = panel::at(setup::variant_panel);
    // An earlier cursor position is kept if it still fits. Row 4 from mode 11 is out of range for
    // mode 2 with its four items, so the cursor returns to 0.
    if (read_s16(rdram, pn + panel::selected) >= static_cast<s32>(n)) {
        write_u16(rdram, pn + panel::selected, 0);
    }
    for (u32 i = n; i < setup::variant_items; i++) {
        add_flags(rdram, item_of(rdram, setup::variant_panel, i), flag_hidden);
    }
}

// Confirms the selected variant of panel 5 into the mode halfword.
void func_801411C8(u8* rdram, guest_context* ctx) {
    const u32 pn = panel::at(setup::variant_panel);
    const u32 it = item_of(rdram, setup::variant_panel, static_cast<u32>(read_s16(rdram, pn + panel::selected)));
    const u16 m = mode_word(rdram);
    // Mode 0 takes no variant: its list leads out of the screen, whichever item is selected. The
    // history gets one entry shorter but never drops below zero, and the mode word is not changed.
    if ((m & setup::mode_number) == 0) {
        call(rdram, ctx, func_8015EC58, {static_cast<u32>(read_s16(rdram, menu::screen_id))});
        const s16 depth = read_s16(rdram, menu::history_depth);
        if (depth > 0) {
            write_u16(rdram, menu::history_depth, static_cast<u16>(depth - 1));
        }
        set_reg(ctx, v0, setup::leave_screen);
        return;
    }
    u16 bits = 0;
    u16 count = 0;
    // The item's kind, not its position, names the variant, so the choice does not depend on how
    // the list is laid out. A kind with no case, such as 0x60D, takes the default variant.
    switch (read_u16(rdram, it + item::kind)) {
    case 0x60A:
        bits = setup::variant_single;
        count = 2;
        break;
    case 0x60B:
        bits = setup::variant_pairs;
        count = 4;
        break;
    case 0x60C:
        bits = setup::variant_many;
        count = 4;
        break;
    case 0x60E:
        bits = setup::variant_80;
        count = 3;
        break;
    default: func_801412C0(rdram, ctx); return;
    }
    // Mode and count are both stored before func_801412E0, which reads the mode again and sets v0.
    write_u16(rdram, game::menu_selection_state::mode, m | bits);
    write_u16(rdram, game::menu_selection_state::choice_value, count);
    func_801412E0(rdram, ctx);
}

// Any other variant: the default bits and a count of two.
void func_801412C0(u8* rdram, guest_context* ctx) {
    write_u16(rdram, game::menu_selection_state::mode, mode_word(rdram) | setup::variant_default);
    write_u16(rdram, game::menu_selection_state::choice_value, 2);
    func_801412E0(rdram, ctx);
}

// The confirmation's result: mode 11 reloads the title records first.
void func_801412E0(u8* rdram, guest_context* ctx) {
    if (mode_number(rdram) == 11) {
        // For mode 11 the value returned by func_80153BE4 becomes the confirmation's result; other
        // modes return 3.
        set_reg(ctx, v0, call(rdram, ctx, func_80153BE4, {0xFFFFFFFFu}));
    } else {
        set_reg(ctx, v0, 3);
    }
    func_80141300(rdram, ctx);
}

// The confirmation returns with v0 as it stands.
void func_80141300(u8* rdram, guest_context* ctx) {
    (void)rdram;
    (void)ctx;
}

// Sets a pair of values by a code; no caller in the game.
void func_8014130C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const s32 code = reg_s32(ctx, a2);
    switch (code) {
    case 1:
        // Code 1 leaves exactly one of the pair at 1: a nonzero first value becomes 1 and clears
        // the second, while a zero first value gives the 1 to the second.
        if (value_of(rdram, a) != 0) {
            set_value(rdram, a, 1);
            set_value(rdram, b, 0);
        } else {
            set_value(rdram, b, 1);
        }
        break;
    case 2:
        set_value(rdram, a, 1);
        set_value(rdram, b, 1);
        break;
    case 3:
        set_value(rdram, a, 2);
        set_value(rdram, b, 1);
        break;
    default: break;
    }
    // The display fields are refreshed even for a code that changed nothing. Each unit is worth
    // 128, so a value of 2 is displayed as 256.
    for (const u32 it : {a, b}) {
        write_u16(rdram, it + item::display, static_cast<u16>(mul_u32(static_cast<u32>(value_of(rdram, it)), 128)));
    }
    // Codes above 3 return 2; the rest, including zero and negative ones, return 1.
    set_reg(ctx, v0, code > 3 ? 2 : 1);
}

// Refreshes which items of panel p need more controllers than are present.
void func_80141398(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 items = read_u32(rdram, panel::at(p) + panel::items);
    // The entry panel is checked over its six items and searched downwards. For another panel
    // items 1 to 8 are checked, item 0 keeps its flags, and the search goes right.
    if (p == setup::entry_panel) {
        refresh_availability(rdram, ctx, p, items, 0, setup::entry_items - 1, search_down);
    } else {
        refresh_availability(rdram, ctx, p, items, 1, 8, search_right);
    }
}

// Fills panel 4 with the entries of the confirmed variant.
void func_801414A0(u8* rdram, guest_context* ctx) {
    const u32 items = read_u32(rdram, panel::at(setup::entry_panel) + panel::items);
    u32 list = 0;
    // The masked bits must equal one variant exactly. No variant bit, or two at once, leaves the
    // list at 0, which stands for the default list.
    switch (mode_word(rdram) & 0xF0u) {
    case setup::variant_many: list = setup::list_many; break;
    case setup::variant_pairs: list = game::menu_options::list_pairs; break;
    case setup::variant_80: list = setup::list_80; break;
    default: break;
    }
    if (list == 0) {
        call(rdram, ctx, func_80141524, {0, items});
    } else {
        call(rdram, ctx, func_8014152C, {list, items});
    }
}

// Panel 4 from the default entry list.
void func_80141524(u8* rdram, guest_context* ctx) {
    // Only a0 is replaced; the item address the caller passed in a1 goes through to func_8014152C
    // unchanged.
    set_reg(ctx, a0, setup::list_default);
    func_8014152C(rdram, ctx);
}

// Panel 4 from a list of entry numbers; returns screen 4.
void func_8014152C(u8* rdram, guest_context* ctx) {
    const u32 list = reg_u32(ctx, a0);
    const u32 items = reg_u32(ctx, a1);
    u32 i = 0;
    // A list never names more entries than the panel's six items.
    for (; i < setup::entry_items; i++) {
        // A negative byte ends the list. The bytes 3, 5, -1 fill items 0 and 1 with entries 3 and
        // 5 and leave items 2 to 5 for the second loop.
        const s8 b = read_s8(rdram, list + i);
        if (b < 0) {
            break;
        }
        const u32 it = nth(items, i);
        clear_flags(rdram, it, flag_hidden | flag_unavailable);
        write_u16(rdram, it + item::kind, static_cast<u16>(setup::entry_kind + static_cast<u32>(b)));
    }
    for (; i < setup::entry_items; i++) {
        const u32 it = nth(items, i);
        // The no_entry kind makes refresh_availability skip the item, and the hidden flag keeps
        // the cursor off it.
        write_u16(rdram, it + item::kind, setup::no_entry);
        add_flags(rdram, it, flag_hidden);
    }
    // The cursor goes to the first entry before the refresh, which then moves it on if that entry
    // needs too many controllers.
    write_u16(rdram, panel::at(setup::entry_panel) + panel::selected, 0);
    refresh_availability(rdram, ctx, setup::entry_panel, items, 0, setup::entry_items - 1, search_down);
    set_reg(ctx, v0, setup::entry_panel);
}

// Sets up the count screen by the mode number.
void func_80141674(u8* rdram, guest_context* ctx) {
    const u16 m = mode_word(rdram);
    switch (m & setup::mode_number) {
    case 2: set_reg(ctx, v0, 19); return;
    case 3: set_reg(ctx, v0, 6); return;
    case 11: break;
    default: set_reg(ctx, v0, call(rdram, ctx, func_80141CF8)); return;
    }
    // A negative argument clears word_8017197C without calling func_80153BE4. The slot pads it
    // also writes are replaced by the loop below.
    call(rdram, ctx, func_80141828, {0xFFFFFFFFu});
    const u32 it = shared_code_item(rdram);
    write_u16(rdram, it + item::kind, setup::shared_code_kind);
    call(rdram, ctx, func_8011D8D8, {it, 0xFFFFFFFEu});
    clear_flags(rdram, it, flag_faded);
    // The many bit is tested first, then 80, then single. Many entries change the pad table but
    // keep code 1, the same code as when none of these bits is set.
    u32 pads = setup::pads_other;
    u16 code = 1;
    if ((m & setup::variant_many) != 0) {
        pads = setup::pads_many;
    } else if ((m & setup::variant_80) != 0) {
        pads = setup::pads_80;
        code = 3;
    } else if ((m & setup::variant_single) != 0) {
        pads = setup::pads_single;
        code = 0;
    }
    for (u32 i = 0; i < setup::slot_total; i++) {
        // The pad tables have four bytes, so slots from 4 upwards get pad 0.
        set_pad(rdram, i, i < 4 ? read_u8(rdram, pads + i) : 0);
    }
    write_u16(rdram, it + item::parameter, code);
    set_reg(ctx, v0, 19);
}

// Gives the participant slots the pads of entry record k & 0xFF; for k >= 0
// the title records are read again.
void func_80141828(u8* rdram, guest_context* ctx) {
    const s32 k = reg_s32(ctx, a0);
    // The low byte of k picks the record, while its sign decides whether func_80153BE4 runs. A
    // negative k returns -1 instead of that call's result.
    const u32 rec = setup::entry_record(static_cast<u32>(k) & 0xFFu);
    for (u32 i = 0; i < setup::slot_total; i++) {
        set_pad(rdram, i, i < 4 ? read_u8(rdram, rec + setup::entry_pads + i) : 0);
    }
    write_u32(rdram, menu::word_8017197C, 0);
    if (k >= 0) {
        set_reg(ctx, v0, call(rdram, ctx, func_80153BE4, {0xFFFFFFFFu}));
    } else {
        set_reg(ctx, v0, 0xFFFFFFFFu);
    }
}

// Lays out the four team counts of panel 7 as a grid (a0 nonzero) or as bars.
void func_801418A4(u8* rdram, guest_context* ctx) {
    const bool grid = reg_u32(ctx, a0) != 0;
    const s32 setting = read_s16(rdram, game::menu_selection_state::second_count);
    // y is the running height of the grid and sum the number of participants in the teams before
    // this one; both grow from one team to the next.
    s32 y = 0;
    u32 sum = 0;
    for (u32 i = 0; i < 4; i++) {
        const u32 it = item_of(rdram, setup::team_panel, i);
        const u8 count = read_u8(rdram, game::menu_selection::category_sizes + i);
        write_u8(rdram, it + item::value, count);
        if (grid) {
            write_u16(rdram, it + item::kind, static_cast<u16>(setup::team_kind_grid + i));
            write_f32(rdram, it + item::y, static_cast<float>(y - 42));
            add_flags(rdram, it, flag_grid);
            // A team takes 6 units plus 12 for each started row of five. Counts of 7 and 3 take 30
            // and 18, so the first three teams lie at -42, -12 and 6.
            y += 6 + 12 * static_cast<s32>(quot_u32(count + 4u, 5));
        } else {
            write_u16(rdram, it + item::kind, static_cast<u16>(setup::team_kind_bar + i));
            // In the bar layout the height comes from the item's description record, which undoes
            // a position left by the grid.
            write_f32(rdram, it + item::y,
                      static_cast<float>(read_s16(rdram, read_u32(rdram, it + item::description) + desc::y)));
            clear_flags(rdram, it, flag_grid);
        }
        // Two numbers share the parameter. The high byte is the setting less 3, the most one team
        // can have while the other three keep one each; the low byte is the sum of the teams
        // before it. For 16 split evenly, the third team gets 0x0D08.
        write_u16(rdram, it + item::parameter, static_cast<u16>(sll(static_cast<u32>(setting - 3), 8) + sum));
        sum += count;
    }
    const u32 pool = item_of(rdram, setup::team_panel, setup::pool_item);
    const u32 mark = item_of(rdram, setup::team_panel, setup::pool_mark_item);
    clear_flags(rdram, mark, flag_unavailable);
    const s32 home_x = read_s16(rdram, read_u32(rdram, mark + item::description) + desc::x);
    const u32 pn = panel::at(setup::team_panel);
    if (grid) {
        add_flags(rdram, pool, flag_hidden);
        // The grid mirrors the mark's home position: 60 becomes -60. The bar layout puts it back.
        write_f32(rdram, mark + item::x, static_cast<float>(-home_x));
        write_u16(rdram, pn + panel::state, 1);
        write_u16(rdram, pn + panel::selected, setup::pool_mark_item);
        const u32 shared = shared_code_item(rdram);
        write_u16(rdram, shared + item::parameter, 1);
        write_u16(rdram, shared + item::kind, setup::shared_code_kind);
    } else {
        write_u16(rdram, pool + item::kind, setup::pool_kind_bar);
        // The pool starts empty, as the counts just loaded are taken as fully handed out.
        // func_80141A80 fills and drains it.
        set_value(rdram, pool, 0);
        clear_flags(rdram, pool, flag_hidden | flag_faded);
        // Subtracting 1024 takes 4 from the high byte, one participant for each team. With a
        // setting of 16 the high byte is 12, the most the pool can hold.
        write_u16(rdram, pool + item::parameter, static_cast<u16>(sll(static_cast<u32>(setting), 8) - 1024u));
        write_f32(rdram, mark + item::x, static_cast<float>(home_x));
        write_u16(rdram, pn + panel::state, 0);
        write_u16(rdram, pn + panel::selected, 0);
    }
    set_reg(ctx, v0, setup::team_panel);
}

// One frame of the players shifting their team counts with the d-pad.
void func_80141A80(u8* rdram, guest_context* ctx) {
    const u32 pool_it = item_of(rdram, setup::team_panel, setup::pool_item);
    s32 pool = value_of(rdram, pool_it);
    const s32 selected = read_s16(rdram, panel::at(setup::team_panel) + panel::selected);
    u32 result = 0xFFFFFFFFu;
    for (u32 i = 0; i < 4; i++) {
        const u32 p = call(rdram, ctx, func_80120748, {i});
        u32 b = 0;
        // A p of 0 gives no buttons, and a p of 1 counts only while row 0 is selected. The
        // selected row also takes the menu's repeated buttons, whatever its p is.
        if (p != 0 && !(p == 1 && selected != 0)) {
            b = read_u16(rdram, setup::pad_pressed + mul_u32(p, 2));
        }
        if (static_cast<s32>(i) == selected) {
            b |= read_u16(rdram, game::menu_commands::buttons_repeated);
        }
        const u32 it = item_of(rdram, setup::team_panel, i);
        const s32 before = value_of(rdram, it);
        s32 v = before;
        // Left needs a count of at least 2, so a team cannot be emptied, and right needs something
        // in the pool. The counts plus the pool keep the same total: from 4, 4, 4, 4 a team must
        // first go to 3 before another can reach 5. Teams are handled in order, so what team 0
        // gives up can be taken by team 1 in the same frame.
        if ((b & game::pad_left) != 0 && v >= 2) {
            v--;
            pool++;
        } else if ((b & game::pad_right) != 0 && pool != 0) {
            v++;
            pool--;
        }
        if (v != before) {
            set_value(rdram, it, v);
            write_u32(rdram, menu::sound_request, setup::sound_count_moved);
            result = setup::team_panel;
        }
    }
    // If one team gives and another takes in the same frame, the pool is unchanged and this part
    // is skipped, though the result still reports the move.
    if (pool != value_of(rdram, pool_it)) {
        set_value(rdram, pool_it, pool);
        const u32 mark = item_of(rdram, setup::team_panel, setup::pool_mark_item);
        // The mark is unavailable while anyone is left in the pool and comes back once the pool is
        // empty.
        if (pool != 0) {
            add_flags(rdram, mark, flag_unavailable);
        } else {
            clear_flags(rdram, mark, flag_unavailable);
        }
    }
    set_reg(ctx, v0, result);
}

// Stores the team counts (a0 < 0) or derives them from the participant count.
void func_80141BF0(u8* rdram, guest_context* ctx) {
    const s32 direction = reg_s32(ctx, a0);
    write_u32(rdram, menu::word_8017197C, 0);
    if (direction < 0) {
        // On this path the counts shown on panel 7 become the category sizes, the same bytes
        // func_801418A4 loads them from.
        write_u16(rdram, shared_code_item(rdram) + item::parameter, 2);
        for (u32 i = 0; i < 4; i++) {
            write_u8(rdram, game::menu_selection::category_sizes + i,
                     read_u8(rdram, item_of(rdram, setup::team_panel, i) + item::value));
        }
        set_reg(ctx, v0, 19);
        return;
    }
    const s32 n = read_s16(rdram, game::menu_selection_state::second_count);
    // These cases skip panel 7. With four participants each team would hold just one, the least a
    // team may have, so there would be nothing to shift.
    if ((mode_word(rdram) & setup::variant_halves) != 0 || n == 4) {
        for (u32 i = 0; i < 4; i++) {
            write_u8(rdram, game::menu_selection::category_sizes + i, 0);
        }
        write_u16(rdram, game::menu_selection_state::choice_value, 4);
        set_reg(ctx, v0, 19);
        return;
    }
    write_u16(rdram, game::menu_selection_state::choice_value, static_cast<u16>(n));
    for (u32 i = 0; i < 4; i++) {
        // The sizes must be written before func_801418A4, which reads them to lay out the bars. A
        // count of 16 gives four teams of 4; the spinner stores multiples of 4 when the halves bit
        // is clear, so the division leaves no remainder there.
        write_u8(rdram, game::menu_selection::category_sizes + i, static_cast<u8>(quot_s32(n, 4)));
    }
    set_reg(ctx, v0, call(rdram, ctx, func_801418A4, {0}));
}

// Sets up the participant-count spinner, item 0 of panel 8, from the stored setting.
void func_80141CF8(u8* rdram, guest_context* ctx) {
    // Many entries use second_count and the others entry_count, the same split func_80141EC8 makes
    // when it stores the value.
    const u16 m = mode_word(rdram);
    const s32 n = read_s16(rdram, (m & setup::variant_many) != 0 ? game::menu_selection_state::second_count
                                                                 : game::menu_selection_state::entry_count);
    const u32 it = item_of(rdram, setup::spinner_panel, 0);
    s32 value = 0;
    u16 kind = 0;
    u32 high = 0;
    const bool six = (m & setup::mode_number) == 6;
    if ((m & setup::variant_halves) != 0) {
        // The count is limited to 30 first, so the spinner starts at 15 at most.
        value = quot_s32(n < 30 ? n : 30, 2);
        kind = 0x820;
        high = 0x2F;
    } else if ((m & setup::variant_quarters) != 0) {
        value = quot_s32(n, 4);
        kind = 0x840;
        high = 0x1A;
    } else if (six) {
        value = n;
        kind = 0x800;
        high = 0x15;
    } else {
        // The spinner counts from zero here: a stored 8 is shown as 7, and func_80141EC8 adds the
        // one back.
        value = static_cast<s8>(static_cast<u8>(n - 1));
        kind = 0x801;
        high = 0x2F;
    }
    write_u16(rdram, it + item::kind, kind);
    // The high byte of the flags is replaced by the limit chosen above, while the low byte with
    // the state flags is kept.
    write_u16(rdram, it + item::flags, static_cast<u16>(sll(high, 8) | (flags(rdram, it) & 0xFFu)));
    write_u8(rdram, it + item::shown_before, static_cast<u8>(value));
    write_u8(rdram, it + item::shown, static_cast<u8>(value));
    write_u8(rdram, it + item::value, static_cast<u8>(value));
    write_u16(rdram, it + item::parameter, static_cast<u16>(value));
    write_u16(rdram, it + item::display, static_cast<u16>(mul_u32(static_cast<u32>(value), 128)));
    // Mode 6 returns here, before items 1 to 3 of the panel are touched.
    if (six) {
        set_reg(ctx, v0, 8);
        return;
    }
    add_flags(rdram, item_of(rdram, setup::spinner_panel, 1), flag_hidden);
    add_flags(rdram, item_of(rdram, setup::spinner_panel, 3), flag_hidden);
    u16 second = 0x900;
    if ((m & setup::variant_many) != 0) {
        second = 0x902;
    } else if ((m & setup::variant_pairs) != 0) {
        second = 0x981;
    }
    write_u16(rdram, item_of(rdram, setup::spinner_panel, 2) + item::kind, second);
    set_reg(ctx, v0, 19);
}

// Stores the spinner's value back into the settings.
void func_80141EC8(u8* rdram, guest_context* ctx) {
    const u16 m = mode_word(rdram);
    const s32 value = read_s8(rdram, item_of(rdram, setup::spinner_panel, 0) + item::shown);
    if ((m & setup::variant_many) != 0) {
        // This reverses the division in func_80141CF8: a spinner value of 4 is stored as 8 for
        // halves and as 16 otherwise.
        const u32 factor = (m & setup::variant_halves) != 0 ? 2 : 4;
        write_u16(rdram, game::menu_selection_state::second_count,
                  static_cast<u16>(mul_u32(static_cast<u32>(value), factor)));
        // func_80141BF0 reads second_count, so it has to be stored before this call. The result is
        // 19 or the team panel, depending on that count and the halves bit.
        set_reg(ctx, v0, call(rdram, ctx, func_80141BF0, {0}));
        return;
    }
    write_u32(rdram, game::menu_selection_state::side_a, 0);
    const u16 count = static_cast<u16>(value + 1);
    write_u16(rdram, game::menu_selection_state::entry_count, count);
    const u32 shared = shared_code_item(rdram);
    if ((m & setup::variant_pairs) != 0) {
        write_u16(rdram, shared + item::parameter, 7);
        // A pair counts as two: a spinner value of 3 stores an entry count of 4 and a choice value
        // of 8. Without the pairs bit both are 4.
        write_u16(rdram, game::menu_selection_state::choice_value, static_cast<u16>(mul_u32(count, 2)));
    } else {
        write_u16(rdram, shared + item::parameter, 6);
        write_u16(rdram, game::menu_selection_state::choice_value, count);
    }
    clear_flags(rdram, shared, flag_faded);
    write_u32(rdram, menu::word_8017197C, 0);
    set_reg(ctx, v0, 19);
}
