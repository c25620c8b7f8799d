// The slot assignment panel before a match: the choice list that maps too
// many human players onto the controllers present, the per-slot markers and
// the step in which each human slot's controller confirms.
#include "../frame/panel_items.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/match/setup_steps.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

using namespace guest;
namespace options = game::menu_options;
namespace match = game::menu_match;
namespace menu = game::menu;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace items = game::menu_panel_items;
using items::flags;
using items::item_of;
using items::set_flags;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;

namespace {

constexpr u32 cursor_right = 256;
// Added to the count of waiting slots in func_801456C8. Four slots can raise that count by 4 at
// most, so a sum of 16 or more proves that a slot was reopened.
constexpr u32 reopened = 16;
constexpr u32 leave_screen = 512;
constexpr u32 stay = 18;
constexpr u32 start_item = 7;

// Zero stands for a slot without a controller. Other values count from 1, so controller 3 reads
// pad record 2.
GUEST_INLINE s32 controller(const u8* rdram, u32 i) {
    return read_s32(rdram, words::slot(words::slot_controllers, i));
}

// One word per slot: 1 while its controller still has to confirm, 0 once it has or when the slot
// shows no marker.
GUEST_INLINE u32 waiting(u32 i) {
    return game::attract_screens::screen_words + 4 * i;
}

// Returns the address of a list of signed choice codes, which func_80145874 copies into the
// panel's items. A negative byte ends a list early.
GUEST_INLINE u32 choice_list(const u8* rdram, u32 m) {
    switch (m & selection::kind_mask) {
    case 11:
        // The bits are compared together, so a mode with both 0x40 and 0x20 set gets list_preset,
        // not one of the special lists.
        switch (m & 0xF0u) {
        case 0x40: return options::list_preset_40;
        case 0x80: return options::list_preset_80;
        case 0x20: return options::list_preset_20;
        default: return options::list_preset;
        }
    case 4:
    case 5: {
        if ((m & selection::sub_single) != 0) {
            return options::list_single;
        }
        const u32 h = read_u16(rdram, item_of(rdram, options::slot_panel, match::slot_panel_item) + match::human_count);
        if (h == 3) {
            return controller(rdram, 3) == controller(rdram, 2) ? options::list_three_shared : options::list_three;
        }
        if (h == 4) {
            return options::list_four;
        }
        // Reached for any human count but 3 and 4; from here the controllers decide. With slot 3
        // empty the result is list_one, even when the count is 2.
        if (controller(rdram, 3) != 0) {
            return controller(rdram, 1) != 0 ? options::list_two : options::list_two_b;
        }
        return options::list_one;
    }
    default: return (m & selection::sub_pairs) != 0 ? options::list_pairs : game::menu_setup::list_default;
    }
}

} // namespace

// The four slot markers: active with their position and controller where a
// human slot has a position (a0 == 0), else inactive; the waiting flags follow.
void func_801455BC(u8* rdram, guest_context* ctx) {
    const u32 m = read_u16(rdram, selection::mode);
    // Index of the first of four entries in marker_positions, or -1 to hide the markers.
    // sub_single wins when sub_80 is set too. With sub_80 alone, slot 2 reads entry 4 + 2 = 6, at
    // byte offset 12.
    const s32 row = reg_u32(ctx, a0) != 0              ? -1
                    : (m & selection::sub_single) != 0 ? 0
                    : (m & selection::sub_80) != 0     ? 4
                                                       : 8;
    for (u32 i = 0; i < 4; i++) {
        const u32 it = item_of(rdram, options::slot_panel, options::first_marker + i);
        const s32 c = controller(rdram, i);
        s16 position = -1;
        if (row >= 0) {
            position = read_s16(rdram, options::marker_positions + 2 * static_cast<u32>(row + static_cast<s32>(i)));
        }
        // A marker needs a row, a position other than -1 and a controller above 0. Failing one of
        // them also clears the waiting flag, so the slot cannot hold up the confirmation.
        if (row >= 0 && position != -1 && c > 0) {
            set_flags(rdram, it, flags(rdram, it) & static_cast<u16>(~items::state_bits));
            write_f32(rdram, it + item::x, static_cast<float>(position));
            // The controller number travels in the low four bits of the kind, where func_801456C8
            // reads it back; this relies on marker_kind having those bits clear. The bare
            // marker_kind written below then reads as controller 0 and is skipped.
            write_u16(rdram, it + item::kind, static_cast<u16>(options::marker_kind + c));
            write_u32(rdram, waiting(i), 1);
        } else {
            set_flags(rdram, it, flags(rdram, it) | items::inactive);
            write_u32(rdram, waiting(i), 0);
            write_u16(rdram, it + item::kind, options::marker_kind);
        }
    }
}

// One frame of confirmation: -1 when every human slot confirmed, 512 when a
// waiting controller went back, else 18.
void func_801456C8(u8* rdram, guest_context* ctx) {
    u32 w = 0;
    s32 result = -1;
    for (u32 i = 0; i < 4; i++) {
        const u32 it = item_of(rdram, options::slot_panel, options::first_marker + i);
        const u32 p = read_u16(rdram, it + item::kind) & 0xFu;
        if (p == 0) {
            continue;
        }
        const u16 b = read_u16(rdram, options::pad_pressed + options::pad_record_size * (p - 1));
        if (read_u32(rdram, waiting(i)) != 0) {
            // Counted before the buttons are looked at, so a slot confirming in this frame still
            // keeps w above 0. The answer -1 comes in a later frame at the earliest.
            w++;
            // A is read from the slot's own pad, but Start comes from one word shared by the four
            // slots, so a single press confirms all that wait. Confirming wins over B in the same
            // frame.
            if ((b & game::pad_a) != 0 ||
                (read_u16(rdram, game::message_box::buttons_pressed) & game::pad_start) != 0) {
                write_u32(rdram, waiting(i), 0);
                set_flags(rdram, it, flags(rdram, it) | items::dimmed);
                write_u32(rdram, menu::sound_request, options::sound_commit);
            } else if ((b & game::pad_b) != 0) {
                result = static_cast<s32>(leave_screen);
            }
        } else if ((b & game::pad_b) != 0) {
            write_u32(rdram, waiting(i), 1);
            set_flags(rdram, it, flags(rdram, it) & static_cast<u16>(~items::dimmed));
            w += reopened;
            write_u32(rdram, menu::sound_request, options::sound_refuse);
        }
    }
    const u32 first = item_of(rdram, options::slot_panel, 0);
    // Also true when no marker shows a controller. result is still -1 here, since it changes only
    // in a branch that has already raised w.
    if (w == 0) {
        write_u16(rdram, first + item::kind, options::all_confirmed);
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    write_u16(rdram, first + item::kind, options::confirming);
    // The marker set-up puts the waiting flag of every shown slot back to 1, so one slot's step
    // back makes the others confirm again too. With one slot waiting and one reopened, w is 1 + 16
    // = 17.
    if (w >= reopened) {
        call(rdram, ctx, func_801455BC, {0});
    }
    set_reg(ctx, v0, result >= 0 ? static_cast<u32>(result) : stay);
}

// Applies choice a0 (its low byte): the four controller numbers, then the markers.
void func_80145814(u8* rdram, guest_context* ctx) {
    const u32 choice = options::choice_table + options::choice_size * (reg_u32(ctx, a0) & 0xFFu);
    for (u32 i = 0; i < 4; i++) {
        write_u32(rdram, words::slot(words::slot_controllers, i),
                  read_u8(rdram, choice + options::choice_controllers + i));
    }
    // The markers are built from slot_controllers, so the four words must be written first.
    call(rdram, ctx, func_801455BC, {0});
}

// Sets the slot assignment panel up: the choice list while its cursor is on a
// choice, else the slot markers; a0 != 0 also marks the start panel's item 7.
void func_80145874(u8* rdram, guest_context* ctx) {
    // Read before the first call, because the calls below put their own arguments into a0.
    const bool mark_start = reg_u32(ctx, a0) != 0;
    const u32 base = panel::at(options::slot_panel);
    write_u16(rdram, item_of(rdram, options::slot_panel, 0) + item::kind, options::confirming);
    if (read_s16(rdram, base + panel::selected) != 0) {
        call(rdram, ctx, func_801455BC, {1});
        const u32 list = choice_list(rdram, read_u16(rdram, selection::mode));
        u32 j = 0;
        // Fills the items from 1 on until a negative code or the last choice item. The next loop
        // continues from the same j and empties what a longer list may have left.
        for (; j < options::choice_items; j++) {
            const s8 code = read_s8(rdram, list + j);
            if (code < 0) {
                break;
            }
            const u32 it = item_of(rdram, options::slot_panel, 1 + j);
            write_u16(rdram, it + item::kind, static_cast<u16>(options::choice_kind + static_cast<u32>(code)));
            set_flags(rdram, it, flags(rdram, it) & static_cast<u16>(~(items::inactive | items::marked)));
        }
        for (; j < options::choice_items; j++) {
            const u32 it = item_of(rdram, options::slot_panel, 1 + j);
            write_u16(rdram, it + item::kind, options::empty_choice);
            set_flags(rdram, it, flags(rdram, it) | items::inactive);
        }
        // With 2 controllers present, a choice that needs 3 gets the mark and one that needs 2
        // loses it. Empty items are skipped, as their kind holds no choice code.
        const s32 present = read_s32(rdram, game::main_loop::answered_pads);
        for (u32 i = 1; i <= options::choice_items; i++) {
            const u32 it = item_of(rdram, options::slot_panel, i);
            const u16 kind = read_u16(rdram, it + item::kind);
            if (kind == options::empty_choice) {
                continue;
            }
            const s32 needs =
                read_u8(rdram, options::choice_table + options::choice_size * (kind & 0xFFu) + options::choice_needs);
            set_flags(rdram, it,
                      present < needs ? flags(rdram, it) | items::marked
                                      : flags(rdram, it) & static_cast<u16>(~items::marked));
        }
        const u32 cursor =
            item_of(rdram, options::slot_panel, static_cast<u32>(read_s16(rdram, base + panel::selected)));
        // Has to follow the loops above, which bring the item flags up to date. If the cursor's
        // item cannot be chosen, func_80121BB4 supplies the new index.
        if ((flags(rdram, cursor) & items::unavailable) != 0) {
            write_u16(rdram, base + panel::selected,
                      static_cast<u16>(call(rdram, ctx, func_80121BB4, {base, cursor_right})));
        }
    } else {
        call(rdram, ctx, func_801455BC, {0});
        for (u32 i = 1; i <= options::choice_items; i++) {
            const u32 it = item_of(rdram, options::slot_panel, i);
            set_flags(rdram, it, flags(rdram, it) | items::inactive);
        }
    }
    if (mark_start) {
        const u32 it = item_of(rdram, options::start_panel, start_item);
        set_flags(rdram, it, flags(rdram, it) | items::dimmed);
        write_u16(rdram, base + panel::state, 0);
    }
}
