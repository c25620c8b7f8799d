#pragma once

// Small steps the menu commands, the attract commands and the demo scripts
// share: signed words, the mode word with its four slot words, the menu
// buttons, the light value of the posed models and a fade moved towards a
// target.

#include "game/functions.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "zarn/guest.hpp"

namespace game::command_words {

using namespace guest;
namespace mc = game::menu_commands;

GUEST_INLINE s32 word(const u8* rdram, u32 at) {
    return read_s32(rdram, at);
}
GUEST_INLINE void set(u8* rdram, u32 at, s32 value) {
    write_u32(rdram, at, static_cast<u32>(value));
}
GUEST_INLINE u32 arg(s32 v) {
    return static_cast<u32>(v);
}
GUEST_INLINE s32 counter(const u8* rdram) {
    return word(rdram, game::attract_screens::frame_counter);
}

// The menu mode word and the four slot character words.
GUEST_INLINE void set_mode(u8* rdram, s32 mode) {
    set(rdram, game::model_slots::menu_mode, mode);
    for (u32 k = 0; k < 4; k++) {
        set(rdram, game::model_slots::driver_ids + 4 * k, mode);
    }
}

GUEST_INLINE u32 pressed(const u8* rdram) {
    return read_u16(rdram, game::message_box::buttons_pressed);
}
GUEST_INLINE bool confirmed(const u8* rdram) {
    return (pressed(rdram) & mc::confirm) != 0;
}

// The second light value of the posed models: 128 without a glow, else
// (255 - glow) / 4 + 64.
GUEST_INLINE s32 light_of(const u8* rdram) {
    const s32 g = read_s16(rdram, game::background_scene::glow);
    return g == 0 ? 128 : quot_s32(255 - g, 4) + 64;
}

// Models lit for the attract and demo scenes.
GUEST_INLINE void light_models(u8* rdram, guest_context* ctx, s32 z, s32 light) {
    call(rdram, ctx, func_800F5350, {arg(-1), 0, 1000, arg(z), 255, arg(light)});
}

// The fade moved by step towards target without passing it; the new fade.
GUEST_INLINE s32 fade_towards(u8* rdram, s32 target, s32 step) {
    s32 f = word(rdram, mc::fade);
    if (f < target) {
        f = f + step > target ? target : f + step;
    } else if (f > target) {
        f = f - step < target ? target : f - step;
    }
    set(rdram, mc::fade, f);
    return f;
}

GUEST_INLINE void set_screen(u8* rdram, guest_context* ctx, s32 code) {
    call_address(rdram, ctx, mc::s7_set_screen, {arg(code)});
}

} // namespace game::command_words
