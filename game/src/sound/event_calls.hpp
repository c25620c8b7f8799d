#pragma once

// What the sound-event, music and rumble files share: effect starts through
// the kernel, the per-effect handles and the ambient sound.

#include "game/functions.hpp"
#include "game/sound/events.hpp"
#include "zarn/guest.hpp"

namespace game::sound_events {

using namespace guest;

GUEST_INLINE u32 effect_handle_at(u32 e) {
    return effect_handles + mul_u32(4, e);
}

// An effect at the plain volume and pan with its own priority; its handle or 0.
GUEST_INLINE u32 start_effect(u8* rdram, guest_context* ctx, u32 e) {
    return call(rdram, ctx, func_80003964, {e, effect_volume, effect_pan, 0, default_priority});
}

GUEST_INLINE bool still_sounds(u8* rdram, guest_context* ctx, u32 handle) {
    return call(rdram, ctx, func_800039F4, {handle}) == 1;
}

// Starts effect e and keeps its handle.
GUEST_INLINE void start_and_keep(u8* rdram, guest_context* ctx, u32 e) {
    write_u32(rdram, effect_handle_at(e), start_effect(rdram, ctx, e));
}

// Starts effect e unless its last start still sounds.
GUEST_INLINE void start_tracked(u8* rdram, guest_context* ctx, u32 e) {
    if (!still_sounds(rdram, ctx, read_u32(rdram, effect_handle_at(e)))) {
        start_and_keep(rdram, ctx, e);
    }
}

// Starts the looping ambient sound unless it runs; every kept handle is forgotten.
GUEST_INLINE void start_ambient(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, ambient_handle) != 0) {
        return;
    }
    write_u32(rdram, ambient_handle, call(rdram, ctx, func_80003944, {ambient_effect}));
    zero_words(rdram, effect_handles, 4 * effect_count);
}

} // namespace game::sound_events
