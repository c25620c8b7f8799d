// Panel 12: the title choices the save has unlocked, six rows at a time with a
// scroll bar and a preview of the current title record; the d-pad moves the
// cursor a row, the C buttons a page. The input step is one routine of many
// entries with section-8 pieces between them.
#include "game/functions.hpp"
#include "game/menu/title_record.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "title_steps.hpp"

using namespace guest;
using namespace game::title_steps;
namespace titles = game::menu_titles;
namespace title = game::title_record;

namespace {

constexpr u32 no_button = 0xFFFFFFFFu;

GUEST_INLINE u32 choice_item(const u8* rdram, u32 j) {
    return item_of(rdram, titles::choice_items, j);
}

GUEST_INLINE s32 count(const u8* rdram) {
    return read_s32(rdram, titles::choice_count);
}

GUEST_INLINE s32 window(const u8* rdram) {
    return read_u16(rdram, titles::choice_window);
}

// Rows 0..5 from the set bits 0..9 of the mask after the first skip of them.
void fill_rows(u8* rdram, u32 mask, u32 skip) {
    u32 k = 0;
    for (u32 n = 0; n < titles::choice_bits && k < titles::choice_rows; n++) {
        if ((mask & sll(1, n)) == 0) {
            continue;
        }
        if (skip > 0) {
            skip--;
            continue;
        }
        const u32 it = choice_item(rdram, k);
        set_kind(rdram, it, titles::choice_kind + n);
        clear_flags(rdram, it, titles::shown_bits);
        k++;
    }
    for (; k < titles::choice_rows; k++) {
        set_flags(rdram, choice_item(rdram, k), titles::hide);
    }
}

// The routine's common end: v0 = 12.
GUEST_INLINE void handled(guest_context* ctx) {
    set_reg(ctx, v0, titles::choice_screen);
}

} // namespace

// Fills the list from the save's choice mask with the window and cursor at
// the top, the scroll bar when more than six are unlocked, and the preview.
void func_801559E0(u8* rdram, guest_context* ctx) {
    const s32 current = read_s32(rdram, title::current);
    set_kind(rdram, choice_item(rdram, titles::preview_item), static_cast<u32>(titles::record_kind + current));
    write_u16(rdram, titles::choice_window, 0);
    const u32 mask = call(rdram, ctx, func_800F1AEC);
    fill_rows(rdram, mask, 0);
    s32 n = 0;
    for (u32 b = 0; b < titles::choice_bits; b++) {
        n += static_cast<s32>(srl(mask, b) & 1u);
    }
    write_u32(rdram, titles::choice_count, static_cast<u32>(n));
    write_u16(rdram, titles::choice_cursor, 0);
    const u32 bar = choice_item(rdram, titles::bar_item);
    if (n > static_cast<s32>(titles::choice_rows)) {
        clear_flags(rdram, bar, titles::shown_bits);
        set_kind(rdram, bar, titles::bar_kind + read_u16(rdram, titles::choice_window));
        set_value(rdram, bar, sll(static_cast<u32>(n), 8) | titles::choice_rows);
    } else {
        set_flags(rdram, bar, titles::hide);
    }
}

// The list's input step on the pressed buttons; v0 = 12 when one of the
// cursor buttons was pressed, else -1.
void func_80155B40(u8* rdram, guest_context* ctx) {
    const u32 pressed = read_u16(rdram, game::menu_commands::buttons_repeated);
    set_reg(ctx, v0, static_cast<u32>(read_s16(rdram, titles::choice_cursor)));
    set_reg(ctx, a0, static_cast<u32>(window(rdram)));
    set_reg(ctx, v1, pressed);
    if (pressed & game::pad_up) {
        func_8016CE44(rdram, ctx);
    } else {
        func_8016D050(rdram, ctx);
    }
}

// Up (v0 = row, a0 = window): the row above, or the window one up on row 0.
void func_80155B90(u8* rdram, guest_context* ctx) {
    const s32 row = reg_s32(ctx, v0);
    const s32 w = reg_s32(ctx, a0);
    if (row > 0) {
        set_reg(ctx, v0, static_cast<u32>(row - 1));
        func_80155C04(rdram, ctx);
        return;
    }
    set_reg(ctx, a0, static_cast<u32>(w - 1 < 0 ? 0 : w - 1));
    func_80155C0C(rdram, ctx);
}

// D-down (a0 = window): the row below, or the window one down on row 5.
void func_80155BBC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(read_s16(rdram, titles::choice_cursor)));
    set_reg(ctx, v1, titles::last_row);
    func_8016CE68(rdram, ctx);
}

// D-down with the row in v0 and the last row in v1.
void func_80155BC8(u8* rdram, guest_context* ctx) {
    const s32 row = reg_s32(ctx, v0);
    const s32 last = reg_s32(ctx, v1);
    const s32 w = reg_s32(ctx, a0);
    if (row < last) {
        set_reg(ctx, v0, static_cast<u32>(row + 1));
        func_80155C04(rdram, ctx);
        return;
    }
    const s32 n = count(rdram);
    if (n > static_cast<s32>(titles::choice_rows)) {
        const s32 end = n - static_cast<s32>(titles::choice_rows);
        set_reg(ctx, a0, static_cast<u32>(w + 1 > end ? end : w + 1));
        func_80155C0C(rdram, ctx);
        return;
    }
    func_80155C10(rdram, ctx);
}

// Stores the new row (v0) with the moved sound.
void func_80155C04(u8* rdram, guest_context* ctx) {
    write_u16(rdram, titles::choice_cursor, static_cast<u16>(reg_u32(ctx, v0)));
    request_sound(rdram, titles::sound_moved);
    handled(ctx);
}

// Window start a0 wanted.
void func_80155C0C(u8* rdram, guest_context* ctx) {
    func_80155C10(rdram, ctx);
}

// Moves the window to a0 when it is another one and refills the rows.
void func_80155C10(u8* rdram, guest_context* ctx) {
    const s32 w = reg_s32(ctx, a0);
    if (w != window(rdram)) {
        write_u16(rdram, titles::choice_window, static_cast<u16>(w));
        fill_rows(rdram, call(rdram, ctx, func_800F1AEC), static_cast<u32>(w));
        request_sound(rdram, titles::sound_moved);
        set_kind(rdram, choice_item(rdram, titles::bar_item), titles::bar_kind + static_cast<u32>(w));
    }
    handled(ctx);
}

// Section 8: Up with the moved sound when the row will change.
void func_8016CE44(u8* rdram, guest_context* ctx) {
    if (reg_s32(ctx, v0) > 0) {
        request_sound(rdram, titles::sound_moved);
    }
    func_80155B90(rdram, ctx);
}

// Section 8: D-down (v0 = row, v1 = last row) with the moved sound when the
// row will change.
void func_8016CE68(u8* rdram, guest_context* ctx) {
    if (reg_s32(ctx, v0) < reg_s32(ctx, v1)) {
        request_sound(rdram, titles::sound_moved);
    }
    func_80155BC8(rdram, ctx);
}

// Section 8: C-up, D-down and C-down (v1 = pressed, v0 = row, a0 = window).
void func_8016D050(u8* rdram, guest_context* ctx) {
    const u32 pressed = reg_u32(ctx, v1);
    const s32 row = reg_s32(ctx, v0);
    if (pressed & game::pad_c_up) {
        func_8016D0E4(rdram, ctx);
        return;
    }
    if (pressed & game::pad_down) {
        func_80155BBC(rdram, ctx);
        return;
    }
    if (pressed & game::pad_c_down) {
        if (row < static_cast<s32>(titles::last_row)) {
            set_reg(ctx, v0, titles::last_row);
            func_8016D114(rdram, ctx);
            return;
        }
        const s32 n = count(rdram);
        if (n > static_cast<s32>(titles::choice_rows)) {
            set_reg(ctx, a0, static_cast<u32>(n - static_cast<s32>(titles::choice_rows)));
            func_80155C0C(rdram, ctx);
            return;
        }
        func_80155C10(rdram, ctx);
        return;
    }
    set_reg(ctx, v0, no_button);
}

// Section 8: C-up: to row 0, or the window a page up on row 0.
void func_8016D0E4(u8* rdram, guest_context* ctx) {
    const s32 row = reg_s32(ctx, v0);
    const s32 w = reg_s32(ctx, a0);
    if (row > 0) {
        set_reg(ctx, v0, 0);
        func_8016D114(rdram, ctx);
        return;
    }
    const s32 up = w - static_cast<s32>(titles::choice_rows);
    set_reg(ctx, a0, static_cast<u32>(up < 0 ? 0 : up));
    func_80155C0C(rdram, ctx);
}

// Section 8: stores the row (v0) with the moved sound.
void func_8016D114(u8* rdram, guest_context* ctx) {
    func_80155C04(rdram, ctx);
}
