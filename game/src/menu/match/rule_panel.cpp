// The rule bytes of a match and the rule panel: the set loaded for the mode,
// the edit copy the panel's items change, the commit and save, and the test
// for the one special rule combination.
#include "../frame/panel_items.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/save/save_image.hpp"

using namespace guest;
namespace options = game::menu_options;
namespace menu = game::menu;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace items = game::menu_panel_items;
using items::flags;
using items::item_of;
using items::set_flags;
namespace selection = game::menu_selection_state;
namespace preset = game::preset_setup_record;

namespace {

constexpr u32 rule_cursor = 12;
constexpr u32 cursor_down = 1024;
// A key is tested as a mask, so one set bit is enough. These two masks step the value by one and
// take precedence over the row keys below, which are looked at when neither mask matches.
constexpr u16 keys_down = 0x828;
constexpr u16 keys_up = 0x414;
constexpr u16 key_row_up = 0x200;
constexpr u16 key_row_down = 0x100;
constexpr s32 row_length = 8;
constexpr u8 full_alpha = 255;
constexpr u32 kind_1_fixed_set = 10;
constexpr u32 kind_1_preset_set = 9;
constexpr u32 editable_kind_11_state = 2;
constexpr u32 locking_history_screen = 15;

GUEST_INLINE u32 mode(const u8* rdram) {
    return read_u16(rdram, selection::mode);
}

GUEST_INLINE u32 option_record(u32 number) {
    return options::option_records + options::option_record_size * number;
}

// The rule byte an item edits, through its option record.
GUEST_INLINE u32 edited_rule(const u8* rdram, u32 it) {
    // The kind is stored as a halfword with its high byte first, so the byte at kind + 1 is the
    // low one and holds the option number. It is the same number func_801445BC gets with kind &
    // 0xFF.
    return options::edit_rules +
           read_u16(rdram, option_record(read_u8(rdram, it + item::kind + 1)) + options::option_rule);
}

GUEST_INLINE u32 preset_record(const u8* rdram) {
    return preset::at(read_s8(rdram, preset::current));
}

// Saved set k of the mode: 3 for many entries, 2 for pairs, else 0.
GUEST_INLINE u32 saved_set(u32 m) {
    // The many bit is tested first and wins if the pairs bit is set too. The default case of
    // func_8014449C uses the same numbering shifted by 11: sets 11, 13 and 14 for 0, 2 and 3.
    return (m & selection::sub_many) != 0 ? 3u : (m & selection::sub_pairs) >> 4;
}

GUEST_INLINE void show_display(u8* rdram, guest_context* ctx, u32 it) {
    // The shown value is taken as the truth and copied over the other two, so value, shown and
    // shown_before agree afterwards. It is read as signed and handed on sign-extended.
    const s8 v = read_s8(rdram, it + item::shown);
    write_u8(rdram, it + item::value, static_cast<u8>(v));
    write_u8(rdram, it + item::shown_before, static_cast<u8>(v));
    write_u16(rdram, it + item::display, static_cast<u16>(call(rdram, ctx, func_8011D91C, {it, static_cast<u32>(v)})));
}

GUEST_INLINE bool special(const u8* rdram, u32 record) {
    auto b = [&](u32 r) { return read_u8(rdram, record + r); };
    // Bytes 4, 5, 6 and 8 are checked in every mode; bytes 1 and 3 depend on the many bit. With 4
    // = 1, 5 = 2, 6 = 1 and 8 = 0, a byte 3 of 5 passes for many entries but fails otherwise,
    // where byte 1 must be 12 and byte 3 must lie in 2 to 4.
    if (b(4) != 1 || b(5) != 2 || b(6) != 1 || b(8) == 1) {
        return false;
    }
    if ((mode(rdram) & selection::sub_many) != 0) {
        return b(3) != 0;
    }
    return b(1) == 12 && b(3) >= 2 && b(3) <= 4;
}

} // namespace

// -1 when the 19-byte rule record at a0 holds the special combination, else 0.
void func_80144100(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, special(rdram, reg_u32(ctx, a0)) ? 0xFFFFFFFFu : 0u);
}

// One frame of value input on the rule item at a0; -1 when its stored value changed.
void func_8014435C(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    set_reg(ctx, v0, 0);
    // While the item has motion left, input is ignored and v0 stays 0.
    if (read_s16(rdram, it + item::motion) != 0) {
        return;
    }
    const s32 count = read_u16(rdram, option_record(read_u8(rdram, it + item::kind + 1)) + options::option_value_count);
    // Stepping starts from the value field, which is not written here. The result goes to the
    // shown field, and that is what func_80144A4C and func_80144ACC commit.
    s32 v = read_s8(rdram, it + item::value);
    const u16 p = read_u16(rdram, game::menu_commands::buttons_repeated);
    if ((p & keys_down) != 0) {
        // Both directions wrap: with four values, 0 steps down to 3 and 3 steps up to 0.
        v = v - 1 < 0 ? count - 1 : v - 1;
    } else if ((p & keys_up) != 0) {
        v = v + 1 >= count ? 0 : v + 1;
    } else if (count > row_length) {
        // Row moves do not wrap. With 12 values, 2 moves down a row to 10, while 5 would reach 13
        // and is held at 11. A move down needs a value in the first row of eight.
        if ((p & key_row_up) != 0 && v >= row_length) {
            v -= row_length;
        } else if ((p & key_row_down) != 0 && v < row_length) {
            v += row_length;
            if (v >= count) {
                v = count - 1;
            }
        }
    }
    // With no key pressed v is still the value field, so a shown field that differs from it is set
    // back to it, and this too requests the sound and returns -1.
    if (v != read_s8(rdram, it + item::shown)) {
        write_u8(rdram, it + item::shown, static_cast<u8>(v));
        write_u32(rdram, menu::sound_request, options::sound_moved);
        set_reg(ctx, v0, 0xFFFFFFFFu);
    }
}

// Loads the rule bytes for the current mode.
void func_8014449C(u8* rdram, guest_context* ctx) {
    const u32 m = mode(rdram);
    switch (m & selection::kind_mask) {
    case 5: call(rdram, ctx, func_800F2064); return;
    case 11: {
        // The preset record's rules are copied byte for byte into the live settings, without going
        // through a numbered rule set.
        const u32 from = preset_record(rdram) + options::preset_rules;
        for (u32 r = 0; r < options::rule_count; r++) {
            write_u8(rdram, game::save_image::live_settings + r, read_u8(rdram, from + r));
        }
        return;
    }
    case 1: {
        u32 n = kind_1_fixed_set;
        if ((m & selection::fixed_two) == 0) {
            const u8 b = read_u8(rdram, preset_record(rdram) + options::preset_kind);
            // Bits 4 to 6 of the preset byte decide first: 0x53 gives set 9. For another pattern
            // the low three bits index the table, so 0x23 reads its entry 3.
            n = (b & 0x70) == 0x50 ? kind_1_preset_set : read_u8(rdram, options::kind_1_rule_sets + (b & 7u));
        }
        call(rdram, ctx, func_800EF454, {n});
        if ((m & 0x4000) != 0) {
            // Set after the load call, so rule byte 11 ends as 1 whichever set n named.
            write_u8(rdram, game::save_image::live_settings + 11, 1);
        }
        return;
    }
    default:
        call(rdram, ctx, func_800EF454,
             {(m & selection::sub_many) != 0 ? 14u : 11u + ((m & selection::sub_pairs) >> 4)});
        return;
    }
}

// Builds the rule panel's items from the mode's option list and the edit
// copy; a0 != 0 also shows each at full alpha. v0 = the number of rule items.
void func_801445BC(u8* rdram, guest_context* ctx) {
    const u32 m = mode(rdram);
    u32 n = 8;
    u32 list = 0;
    // The first matching bit wins, and with none of them set the panel has eight items from list
    // 0. The list number is a byte offset into a table of four-byte list addresses, so 12 selects
    // the fourth.
    if ((m & selection::sub_many) != 0) {
        n = 7;
        list = 12;
    } else if ((m & selection::sub_pairs) != 0) {
        list = 8;
    } else if ((m & selection::sub_80) != 0) {
        n = 7;
        list = 16;
    } else if ((m & selection::variant_400) != 0) {
        n = 2;
        list = 20;
    }
    const bool show = reg_u32(ctx, a0) != 0;
    const u32 kinds = read_u32(rdram, options::option_lists + list);
    for (u32 i = 0; i < n; i++) {
        const u32 it = item_of(rdram, options::rule_panel, i);
        const u16 kind = read_u16(rdram, kinds + 2 * i);
        const u32 r = option_record(kind & 0xFFu);
        write_u16(rdram, it + item::kind, kind);
        // The high byte of the flags takes the highest value, one less than the count: four values
        // give 0x0300. Because the whole halfword is replaced, flags left from an earlier build,
        // such as inactive or locked, are dropped, so locking has to follow the build.
        set_flags(rdram, it, static_cast<u16>((read_u16(rdram, r + options::option_value_count) - 1) * 256));
        write_u16(rdram, it + item::extra, read_u16(rdram, r + options::option_extra));
        const u8 value = read_u8(rdram, options::edit_rules + read_u16(rdram, r + options::option_rule));
        write_u8(rdram, it + item::value, value);
        write_u8(rdram, it + item::shown_before, value);
        write_u8(rdram, it + item::shown, value);
        write_u16(rdram, it + item::display,
                  static_cast<u16>(call(rdram, ctx, func_8011D91C, {it, static_cast<u32>(static_cast<s8>(value))})));
        write_u16(rdram, it + item::parameter, 0);
        if (show) {
            write_u8(rdram, it + item::alpha, full_alpha);
        }
    }
    // Items past the end of a shorter list keep their old contents but are made inactive.
    for (u32 i = n; i < options::rule_items; i++) {
        const u32 it = item_of(rdram, options::rule_panel, i);
        set_flags(rdram, it, flags(rdram, it) | items::inactive);
    }
    set_reg(ctx, v0, n);
}

// Marks item 12 when the edit copy holds the special combination; v0 = -1 then, else 0.
void func_80144780(u8* rdram, guest_context* ctx) {
    const u32 kind = mode(rdram) & selection::kind_mask;
    // Modes 2 and 3 never show the mark, whatever the rule bytes hold. The test reads the edit
    // copy, so this function has to run again after a commit.
    const bool on = kind != 2 && kind != 3 && special(rdram, options::edit_rules);
    const u32 mark = item_of(rdram, options::rule_panel, options::mark_item);
    set_flags(rdram, mark,
              on ? flags(rdram, mark) | items::marked : flags(rdram, mark) & static_cast<u16>(~items::marked));
    set_reg(ctx, v0, on ? 0xFFFFFFFFu : 0u);
}

// Sets the rule panel up: the rule bytes, the edit copy, the items and the cursor.
void func_8014487C(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8014449C);
    // The edit copy is filled before the items are built, since func_801445BC takes its values
    // from there and not from the live settings.
    for (u32 r = 0; r < options::rule_count; r++) {
        write_u8(rdram, options::edit_rules + r, read_u8(rdram, game::save_image::live_settings + r));
    }
    const u32 base = panel::at(options::rule_panel);
    const u32 n = call(rdram, ctx, func_801445BC, {0});
    // The panel's state field holds the number of rule items; func_80144A4C later uses it as its
    // loop bound.
    write_u16(rdram, base + panel::state, static_cast<u16>(n));
    const u32 mark = item_of(rdram, options::rule_panel, options::mark_item);
    const u32 lock = item_of(rdram, options::rule_panel, options::lock_item);
    write_u16(rdram, mark + item::parameter, 0);
    write_u16(rdram, lock + item::parameter, 0);

    const u32 kind = mode(rdram) & selection::kind_mask;
    bool locked = false;
    // Two results are decided here: whether the rule items are locked, and whether the lock item
    // is inactive. Mode 1 and history screen 15 lock the rules with the lock item inactive. Mode
    // 11 with the shown panel in state 2 locks them and clears the lock item's state bits. Modes 2
    // and 3 clear those bits without locking.
    if (kind == 1 ||
        static_cast<s32>(call(rdram, ctx, func_80120F08, {0})) == static_cast<s32>(locking_history_screen)) {
        set_flags(rdram, lock, flags(rdram, lock) | items::inactive);
        locked = true;
    } else if (kind == 11 &&
               read_u16(rdram, panel::at(options::rules_shown_panel) + panel::state) == editable_kind_11_state) {
        set_flags(rdram, lock, flags(rdram, lock) & static_cast<u16>(~items::state_bits));
        locked = true;
    } else if (kind == 2 || kind == 3) {
        set_flags(rdram, lock, flags(rdram, lock) & static_cast<u16>(~items::state_bits));
    } else {
        set_flags(rdram, lock, flags(rdram, lock) | items::inactive);
    }
    for (u32 i = 0; i < n; i++) {
        const u32 it = item_of(rdram, options::rule_panel, i);
        show_display(rdram, ctx, it);
        set_flags(rdram, it,
                  locked ? flags(rdram, it) | items::locked : flags(rdram, it) & static_cast<u16>(~items::locked));
    }
    // Item 12 is selected first, because func_80121BB4 gets just the panel and a direction. When
    // func_80144780 has set the mark, the selection is replaced by the item that search returns.
    write_u16(rdram, base + panel::selected, rule_cursor);
    if (call(rdram, ctx, func_80144780) != 0) {
        write_u16(rdram, base + panel::selected,
                  static_cast<u16>(call(rdram, ctx, func_80121BB4, {base, cursor_down})));
    }
}

// Commits every rule item's value into the edit copy.
void func_80144A4C(u8* rdram, guest_context* ctx) {
    const u32 n = read_u16(rdram, panel::at(options::rule_panel) + panel::state);
    for (u32 i = 0; i < n; i++) {
        const u32 it = item_of(rdram, options::rule_panel, i);
        // The shown value is what gets committed. The live settings stay as they were until
        // func_80144B68 copies the edit copy over them.
        write_u8(rdram, edited_rule(rdram, it), read_u8(rdram, it + item::shown));
    }
    call(rdram, ctx, func_80144780);
}

// Commits the cursor item's value; the first option rebuilds the item list.
void func_80144ACC(u8* rdram, guest_context* ctx) {
    const u32 base = panel::at(options::rule_panel);
    const u32 s = item_of(rdram, options::rule_panel, static_cast<u32>(read_s16(rdram, base + panel::selected)));
    // Without a nonzero parameter on the cursor item nothing is committed, but the two calls at
    // the end still run.
    if (read_u16(rdram, s + item::parameter) != 0) {
        write_u8(rdram, edited_rule(rdram, s), read_u8(rdram, s + item::shown));
        if (read_u16(rdram, s + item::kind) == options::first_rule_kind) {
            // The commit above must come first: the rebuild reloads every listed item from the
            // edit copy and would otherwise bring back the old value. Its result replaces the item
            // count in the panel state.
            write_u16(rdram, base + panel::state, static_cast<u16>(call(rdram, ctx, func_801445BC, {0})));
        }
    }
    call(rdram, ctx, func_80144188, {options::rule_panel});
    call(rdram, ctx, func_80144780);
}

// The edit copy into the rule bytes; a0 != 0 also saves them as the mode's saved set.
void func_80144B68(u8* rdram, guest_context* ctx) {
    for (u32 r = 0; r < options::rule_count; r++) {
        write_u8(rdram, game::save_image::live_settings + r, read_u8(rdram, options::edit_rules + r));
    }
    if (reg_u32(ctx, a0) != 0) {
        // The save call receives just the set number, so the live settings are filled before it.
        call(rdram, ctx, func_800F1A0C, {saved_set(mode(rdram))});
    }
}
