#pragma once

// What the message box and the pak file screen draw and ask alike: a message
// list shown through the keyed draw list, the two-row prompt with its cursor,
// and the close on a confirming button.

#include "game/functions.hpp"
#include "game/overlay_a/keyed_entry_record.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "game/sdk/serial/pak.hpp"
#include "zarn/guest.hpp"

namespace game::message_prompt {

using namespace guest;
namespace box = game::message_box;
namespace entry = game::keyed_entry_record;

GUEST_INLINE void show(u8* rdram, guest_context* ctx, u32 key, s32 x, s32 y, u32 style) {
    call(rdram, ctx, func_800E4D5C, {key, static_cast<u32>(x), static_cast<u32>(y), box::entry_flags, style});
}
GUEST_INLINE void show_number(u8* rdram, guest_context* ctx, u32 value, s32 x, s32 y, u32 style) {
    call(rdram, ctx, func_800E4F74, {value, static_cast<u32>(x), static_cast<u32>(y), box::entry_flags, style});
}

// Every entry of message list n, in order, up to the one of key 0.
GUEST_INLINE void show_list(u8* rdram, guest_context* ctx, u32 n) {
    for (u32 e = read_u32(rdram, box::message_lists + 4 * n); read_u16(rdram, e + entry::key) != 0; e += entry::size) {
        call(rdram, ctx, func_800E4D5C,
             {read_u16(rdram, e + entry::key), static_cast<u32>(read_s16(rdram, e + entry::x)),
              static_cast<u32>(read_s16(rdram, e + entry::y)), read_u16(rdram, e + entry::flags),
              read_u16(rdram, e + entry::style)});
    }
}

GUEST_INLINE u32 pressed(const u8* rdram) {
    return read_u16(rdram, box::buttons_pressed);
}
GUEST_INLINE void sound(u8* rdram, s32 id) {
    write_u32(rdram, box::sound_request, static_cast<u32>(id));
}
GUEST_INLINE s32 word(const u8* rdram, u32 at) {
    return read_s32(rdram, at);
}
GUEST_INLINE void set_word(u8* rdram, u32 at, s32 value) {
    write_u32(rdram, at, static_cast<u32>(value));
}

constexpr u32 prompt_cursor_style = 289;
constexpr u32 prompt_style = 32;
constexpr s32 prompt_row_height = 14;

// One frame of the two-row prompt of key at (x, y): D-up or D-down toggles the
// row; A answers by the row; B moves to the second row, and there cancels.
// Returns 1 (first row), -1 (second row or cancel) or 0 (no answer yet).
GUEST_INLINE s32 prompt(u8* rdram, guest_context* ctx, u32 key, s32 x, s32 y) {
    const u32 b = pressed(rdram);
    s32 answer = box::answer_none;
    const s32 row = word(rdram, box::prompt_row);
    if ((b & (game::pad_up | game::pad_down)) != 0) {
        set_word(rdram, box::prompt_row, row ^ 1);
        sound(rdram, box::sound_row);
    } else if ((b & game::pad_a) != 0) {
        answer = row == 1 ? box::answer_second : box::answer_first;
        sound(rdram, row == 1 ? box::sound_cancel : box::sound_confirm);
    } else if ((b & game::pad_b) != 0) {
        if (row == 1) {
            answer = box::answer_second;
            sound(rdram, box::sound_cancel);
        } else {
            set_word(rdram, box::prompt_row, 1);
            sound(rdram, box::sound_row);
        }
    }
    show(rdram, ctx, key, x, y, prompt_style);
    show(rdram, ctx, box::key_cursor, x, y + prompt_row_height * word(rdram, box::prompt_row), prompt_cursor_style);
    return answer;
}

GUEST_INLINE void flag(u8* rdram) {
    set_word(rdram, box::button_prompt, 1);
}

// The flag set; 1 when A, B or START was newly pressed, else 0.
GUEST_INLINE s32 close_on_confirm(u8* rdram) {
    flag(rdram);
    return (pressed(rdram) & (game::pad_a | game::pad_b | game::pad_start)) != 0 ? 1 : 0;
}

// Pak results whose message ends the pak's use: inconsistent, checksum error,
// no usable id, device error.
GUEST_INLINE bool unusable_pak(s32 r) {
    return r == game::sdk::pak_inconsistent || r == game::sdk::pak_checksum_error || r == game::sdk::pak_no_id ||
           r == game::sdk::pak_device_error;
}

} // namespace game::message_prompt
