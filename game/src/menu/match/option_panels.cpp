// The option panel and the button-layout panel: the option bytes shown and
// stored with the sound setting and the save, the cursor highlight the option
// and rule panels share, and the per-controller button layouts.
#include "../frame/panel_items.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/overlay_a/main_loop.hpp"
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

namespace {

constexpr u32 cursor_start = 10;
// Clears bits 4 to 7, which take the motion state, and keeps the rest. On panel 28 the high byte
// holds the item's value count less one, so it must survive: flags 0x0723 become 0x0753 with
// highlight_open.
constexpr u16 flags_kept_by_highlight = 0xFF0F;
// The open and closed in these names tell how the item was found, not where it is heading: the
// open set is written when an open item closes, the closed set when a closed item opens.
constexpr u16 highlight_open = 0x50;
constexpr u16 highlight_closed = 0x10;
constexpr s16 open_motion = -128;
constexpr s16 closed_motion = 128;
constexpr u8 highlight_velocity = 26;
constexpr u16 closed_scale = 0x500;
constexpr float closed_x = -48.0f;
constexpr float closed_y = -36.0f;
constexpr u32 layout_fixed_entries = 2;
// Cursor rows of a controller's list: 0 and 1 are the fixed entries, and rows 2 to 9 stand for
// actions 0 to 7.
constexpr u32 layout_values = 10;
constexpr u16 pad_confirm_any = 0xD000;
constexpr u32 leave_screen = 512;

GUEST_INLINE void copy_options_in(u8* rdram) {
    // The same j picks both the item and the option byte. Just the shown byte is written here, so
    // value, shown_before and display stay stale until func_80143EC8 refreshes them.
    for (u32 j : options::copy_order) {
        write_u8(rdram, item_of(rdram, options::option_panel, j) + item::shown,
                 read_u8(rdram, options::option_bytes[j]));
    }
}

// The description record starts with two signed halfwords, x and then y, hence the offset of 2.
GUEST_INLINE s32 description_y(const u8* rdram, u32 it) {
    return read_s16(rdram, read_u32(rdram, it + item::description) + 2);
}

// Controller k's layout list: two fixed entries, then each action's code.
GUEST_INLINE void build_layout_list(u8* rdram, u32 k) {
    const u32 list = options::layout_lists + options::layout_list_size * k;
    const u32 record = options::layout_records + options::layout_record_size * k;
    for (u32 j = 0; j < options::layout_entries; j++) {
        // An entry packs its row above bit 4 and the button code below it. Row 3 with code 5 gives
        // 0x35, the code coming from record byte 1; the fixed rows give 0x00 and 0x10. A code has
        // to fit in four bits or it would alter the row.
        u32 entry = j * 16;
        if (j >= layout_fixed_entries) {
            entry |= read_u8(rdram, record + j - layout_fixed_entries);
        }
        write_u16(rdram, list + 2 * j, static_cast<u16>(entry));
    }
}

// The first assignable button pressed, as its code; -1 when none.
GUEST_INLINE s32 pressed_code(u16 buttons) {
    // When several assignable buttons go down in one frame, the order of code_test_order decides
    // which one counts.
    for (u32 code : options::code_test_order) {
        if ((buttons & options::code_bits[code]) != 0) {
            return static_cast<s32>(code);
        }
    }
    return -1;
}

// Gives action a of controller k's record the code; its old holder gets the action's old code.
GUEST_INLINE void assign(u8* rdram, u32 k, u32 a, u8 code) {
    const u32 record = options::layout_records + options::layout_record_size * k;
    // Read before the loop, because the old holder of the new code receives it. If action 2 has
    // code 5 and action 6 has code 1, giving 1 to action 2 leaves 5 on action 6. A record without
    // duplicates therefore stays without duplicates.
    const u8 old = read_u8(rdram, record + a);
    for (u32 j = 0; j < options::layout_actions; j++) {
        if (j != a && read_u8(rdram, record + j) == code) {
            write_u8(rdram, record + j, old);
        }
    }
    write_u8(rdram, record + a, code);
}

} // namespace

// Stores the option panel's values into the option bytes, applies the sound
// setting and saves.
void func_80143DDC(u8* rdram, guest_context* ctx) {
    for (u32 j : options::copy_order) {
        write_u8(rdram, options::option_bytes[j],
                 read_u8(rdram, item_of(rdram, options::option_panel, j) + item::shown));
    }
    const u8 sound = read_u8(rdram, item_of(rdram, options::option_panel, options::sound_item) + item::shown);
    // The argument is inverted: a shown value of 0 passes 1, and a nonzero value passes 0.
    call(rdram, ctx, func_800039D4, {sound == 0 ? 1u : 0u});
    // The save comes last, after the option bytes have been updated.
    call(rdram, ctx, func_800F0D2C);
}

// The option bytes into the option panel's items.
void func_80143E68(u8* rdram, guest_context*) {
    copy_options_in(rdram);
}

// The option panel afresh: values, display values, the items the screen shows
// and item 7's height.
void func_80143EC8(u8* rdram, guest_context* ctx) {
    copy_options_in(rdram);
    // The current value, the previous value and the display value are brought in line with the
    // shown byte, and parameter 0 marks the item as closed. This loop clears the state bits of
    // items 0 to 7, so it has to run before item 0 may be made inactive below.
    for (u32 j = 0; j < 8; j++) {
        const u32 it = item_of(rdram, options::option_panel, j);
        const s8 v = read_s8(rdram, it + item::shown);
        write_u8(rdram, it + item::value, static_cast<u8>(v));
        write_u8(rdram, it + item::shown_before, static_cast<u8>(v));
        write_u16(rdram, it + item::display,
                  static_cast<u16>(call(rdram, ctx, func_8011D91C, {it, static_cast<u32>(v)})));
        write_u16(rdram, it + item::parameter, 0);
        set_flags(rdram, it, flags(rdram, it) & static_cast<u16>(~items::state_bits));
    }
    write_u16(rdram, panel::at(options::option_panel) + panel::selected, cursor_start);
    const u32 first = item_of(rdram, options::option_panel, 0);
    if ((read_u16(rdram, selection::mode) & selection::kind_mask) == 1) {
        set_flags(rdram, first, flags(rdram, first) | items::inactive);
    } else {
        set_flags(rdram, first, flags(rdram, first) & static_cast<u16>(~items::state_bits));
    }

    const u32 seven = item_of(rdram, options::option_panel, 7);
    const u32 eight = item_of(rdram, options::option_panel, 8);
    const u32 nine = item_of(rdram, options::option_panel, 9);
    auto show = [&](u32 it, bool on) {
        set_flags(rdram, it,
                  on ? flags(rdram, it) & static_cast<u16>(~items::state_bits) : flags(rdram, it) | items::inactive);
    };
    // Midway between the described heights of items 7 and 8, used where item 8 is off and item 7
    // stands alone. The quotient drops the fraction: 40 and 61 give 50.
    const s32 average = quot_s32(description_y(rdram, seven) + description_y(rdram, eight), 2);
    s32 m = 0;
    switch (static_cast<s32>(call(rdram, ctx, func_80120F08, {0}))) {
    case 13:
        show(eight, false);
        show(nine, true);
        m = average;
        break;
    case 9:
    case 14:
        show(eight, true);
        show(nine, true);
        // Item 8 is on here, so item 7 keeps its own described height.
        m = description_y(rdram, seven);
        break;
    case 17:
        show(eight, false);
        show(nine, false);
        m = average;
        break;
    default:
        show(eight, false);
        show(nine, false);
        m = read_s8(rdram, seven + item::shown);
        break;
    }
    write_f32(rdram, seven + item::y, static_cast<float>(m));
}

// Opens or closes the cursor item of panel 15, 17, 25 or 28 for editing.
void func_80144188(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    // Number of items the loop at the end walks. A panel number not listed returns before anything
    // is written.
    u32 count = 0;
    switch (n) {
    case 15:
    case 17: count = 14; break;
    case 25: count = 7; break;
    case 28: count = 20; break;
    default: return;
    }
    const u32 cursor = static_cast<u32>(read_s16(rdram, panel::at(n) + panel::selected));
    const u32 s = item_of(rdram, n, cursor);
    // Taken before parameter changes, since the loop below also depends on it. Parameter is 0 when
    // closed, 1 when opened and 2 when closing; 2 still reads as open, so a further call in that
    // state takes the closing branch again.
    const bool open = read_u16(rdram, s + item::parameter) != 0;
    if (open) {
        write_u16(rdram, s + item::parameter, 2);
        write_u16(rdram, s + item::motion, static_cast<u16>(open_motion));
        write_u8(rdram, s + item::velocity, highlight_velocity);
        set_flags(rdram, s, (flags(rdram, s) & flags_kept_by_highlight) | highlight_open);
    } else {
        write_u16(rdram, s + item::parameter, 1);
        write_u16(rdram, s + item::scale, closed_scale);
        write_u16(rdram, s + item::motion, static_cast<u16>(closed_motion));
        write_f32(rdram, s + item::x, closed_x);
        write_f32(rdram, s + item::y, closed_y);
        write_u8(rdram, s + item::velocity, highlight_velocity);
        set_flags(rdram, s, (flags(rdram, s) & flags_kept_by_highlight) | highlight_closed);
        call(rdram, ctx, func_8011D8D8, {s, 0});
    }
    for (u32 i = 0; i < count; i++) {
        // The cursor item keeps its dimmed flag untouched; the others are dimmed on opening and
        // restored on closing.
        if (i == cursor) {
            continue;
        }
        const u32 it = item_of(rdram, n, i);
        if (open) {
            set_flags(rdram, it, flags(rdram, it) & static_cast<u16>(~items::dimmed));
        } else {
            set_flags(rdram, it, flags(rdram, it) | items::dimmed);
            call(rdram, ctx, func_8011D8D8, {it, 0});
        }
    }
}

// The button-layout panel: every controller on entry 1 with its layout list.
void func_80144BE0(u8* rdram, guest_context*) {
    for (u32 k = 0; k < 4; k++) {
        // Row 1 is the resting row, from which a controller can confirm.
        write_u16(rdram, item_of(rdram, options::layout_panel, k) + item::parameter, 1);
        build_layout_list(rdram, k);
    }
}

// One frame of the button-layout panel for the four controllers; 512 once the
// layouts are confirmed and saved, else the current screen id.
void func_80144C64(u8* rdram, guest_context* ctx) {
    // Countdown for leaving: an absent controller takes 1, one resting on row 1 takes 1, one
    // confirming there takes 2, and one on another row takes 0. With two controllers present, both
    // on row 1 and one confirming, 4 - 1 - 1 - 2 - 1 = -1 leaves the screen; without the press the
    // total is 0 and it stays.
    s32 s = 4;
    const s32 present = read_s32(rdram, game::main_loop::answered_pads);
    for (u32 k = 0; k < 4; k++) {
        const u32 it = item_of(rdram, options::layout_panel, k);
        if (static_cast<s32>(k) >= present) {
            write_u16(rdram, it + item::parameter, 1);
            s--;
            continue;
        }
        const s32 before = read_s16(rdram, it + item::parameter);
        s32 v = before;
        u32 sound = 0;
        const u16 repeat = read_u16(rdram, game::main_loop::repeat_masks + 2 * k);
        // A direction goes before the buttons, so a press in the same frame as a move is not
        // looked at. Down wins over up, and the cursor wraps: up from row 0 goes to 9, down from 9
        // goes to 0.
        if ((repeat & (game::pad_down | game::pad_up)) != 0) {
            v += (repeat & game::pad_down) != 0 ? 1 : -1;
            v = v < 0 ? static_cast<s32>(layout_values) - 1 : (v >= static_cast<s32>(layout_values) ? 0 : v);
        } else {
            const u16 b = read_u16(rdram, options::pad_pressed + options::pad_record_size * k);
            if ((b & game::pad_start) != 0) {
                // Start confirms on row 1. From another row it just returns there without
                // counting, so confirming takes a second press.
                if (v == 1) {
                    s -= 2;
                } else {
                    v = 1;
                }
            } else if (v == 0) {
                if ((b & game::pad_b) != 0) {
                    v = 1;
                } else if ((b & game::pad_a) != 0) {
                    call(rdram, ctx, func_800EF4DC, {k});
                    sound = options::sound_refuse;
                }
            } else if (v == 1) {
                s -= (b & pad_confirm_any) != 0 ? 2 : 1;
            } else {
                const s32 code = pressed_code(b);
                if (code >= 0) {
                    // Row v edits action v - 2, so row 5 assigns the pressed button to action 3.
                    assign(rdram, k, static_cast<u32>(v - 2), static_cast<u8>(code));
                    sound = options::sound_entered;
                }
            }
        }
        // Compared with the row at the start of the frame, so the jump sound covers both direction
        // moves and the returns to row 1.
        if (v != before) {
            write_u16(rdram, it + item::parameter, static_cast<u16>(v));
            sound = options::sound_jump;
        }
        // Rebuilt after the input is handled, so a code assigned in this frame is already in the
        // list.
        build_layout_list(rdram, k);
        if (sound != 0) {
            call(rdram, ctx, func_80015C24, {sound});
        }
    }
    if (s < 0) {
        call(rdram, ctx, func_80015C24, {options::sound_commit});
        // The records of the four controllers are handed over, absent ones included, before the
        // save.
        for (u32 k = 0; k < 4; k++) {
            call(rdram, ctx, func_800F26C0, {options::layout_records + options::layout_record_size * k, k});
        }
        call(rdram, ctx, func_800F0D2C);
        set_reg(ctx, v0, leave_screen);
        return;
    }
    set_reg(ctx, v0, read_u16(rdram, menu::screen_id));
}
