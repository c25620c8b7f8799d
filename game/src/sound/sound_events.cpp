// The game's one-shot sounds: menu sounds by sound number, events through the
// event table, the looping ambient sound, and the figure events that add
// rumble, scene shakes and extra effects.
#include "event_calls.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/overlay_b/joint_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

using namespace guest;
using namespace game::sound_events;
namespace fs = game::figure_slots;

namespace {

GUEST_INLINE s32 event_effect(const u8* rdram, s32 n) {
    return read_s16(rdram, sound_event_table + mul_u32(2, static_cast<u32>(n)));
}

GUEST_INLINE u32 word_of(s32 value) {
    return static_cast<u32>(value);
}

} // namespace

// Starts event a0's effect with the driver's defaults; v0 = 1 if it has one.
void func_80015BAC(u8* rdram, guest_context* ctx) {
    const s16 n = reg_s16(ctx, a0);
    if (n < 1 || n > last_event) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s32 e = n < last_event ? event_effect(rdram, n) : read_s16(rdram, sound_event_77);
    if (e < 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    call(rdram, ctx, func_80003944, {word_of(e)});
    set_reg(ctx, v0, 1);
}

// Starts menu sound a0; v0 = its handle, or 0 for a number past the effects.
void func_80015C24(u8* rdram, guest_context* ctx) {
    const u16 n = reg_u16(ctx, a0);
    u32 e = n;
    if (static_cast<u16>(n - first_remapped_code) < remapped_codes) {
        e = read_u16(rdram, sound_code_remap + mul_u32(2, n));
    }
    if (e >= effect_count) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 handle = start_effect(rdram, ctx, e);
    call(rdram, ctx, func_800233B0, {handle, 0});
    set_reg(ctx, v0, handle);
}

// Stops sound a0 with a short fade if it still sounds.
void func_80015CB8(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    if ((call(rdram, ctx, func_800039F4, {handle}) & 0xFFFFu) != 0) {
        call(rdram, ctx, func_800230D8, {handle, stop_fade});
    }
}

// Fades every effect out.
void func_80015CF0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80022F8C, {effect_kind, all_effects_fade});
}

// Starts event a0's effect unless it still sounds; events below 1 start the ambient sound.
void func_80015D10(u8* rdram, guest_context* ctx) {
    const s16 n = reg_s16(ctx, a0);
    if (n < 1) {
        start_ambient(rdram, ctx);
        return;
    }
    const s32 e = event_effect(rdram, n);
    if (e >= 0) {
        start_tracked(rdram, ctx, word_of(e));
    }
}

// Fades the ambient sound out.
void func_80015DDC(u8* rdram, guest_context* ctx) {
    const u32 handle = read_u32(rdram, ambient_handle);
    if (handle != 0) {
        call(rdram, ctx, func_800230D8, {handle, ambient_fade});
        write_u32(rdram, ambient_handle, 0);
    }
}

// Sets the ambient sound's volume scale to a0.
void func_80015E0C(u8* rdram, guest_context* ctx) {
    const s16 scale = reg_s16(ctx, a0);
    const u32 handle = read_u32(rdram, ambient_handle);
    if (handle != 0) {
        call(rdram, ctx, func_800231E4, {handle, word_of(scale)});
    }
}

// Sound code a1 of the figure in slot a0: codes from 256 are events with
// rumble, scene shakes and the effects of landing by height.
void func_80015E3C(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const s16 code = reg_s16(ctx, a1);
    const u32 s = word_of(slot);
    s32 e = code;
    if (code >= event_code_base) {
        s32 n = code - event_code_base;
        const u32 r = read_u8(rdram, event_rumble_codes + word_of(n));
        if (r != 0 && read_s8(rdram, slot_rumble_enabled + s) != 0) {
            const s8 pad =
                static_cast<s8>(read_u32(rdram, game::overlay_b_setup_words::slot_controllers + mul_u32(4, s)) - 1);
            call(rdram, ctx, func_80016638,
                 {word_of(pad), word_of(read_s8(rdram, rumble_pulse_counts + r)),
                  word_of(read_s8(rdram, rumble_on_frames + r)), word_of(read_s8(rdram, rumble_off_frames + r))});
        }

        const float y = read_f32(rdram, game::joint_record::first + mul_u32(fs::pose_records_stride, s) + pose_height);
        if (static_cast<double>(y) >= read_f64(rdram, shake_height_threshold)) {
            if (n >= 24 && n <= 29) {
                call(rdram, ctx, func_8001BB10, {word_of(n - 24)});
            }
        } else if (n == 6 || n == 13) {
            n = 0;
        } else if (n >= 24 && n <= 27) {
            n = 8;
        } else if (n == 28 || n == 29) {
            n = 9;
        }

        if (n >= 45 && n <= 63) {
            const s32 tracked = event_effect(rdram, n);
            if (tracked >= 0) {
                start_tracked(rdram, ctx, word_of(tracked));
            }
            n = 0;
        }

        e = event_effect(rdram, n);
        if ((n == 33 || n == 34) && e >= 0 && still_sounds(rdram, ctx, read_u32(rdram, effect_handle_at(word_of(e))))) {
            e = -1;
        }
    }

    if (e < 0) {
        return;
    }
    if (word_of(e) < effect_count) {
        start_and_keep(rdram, ctx, word_of(e));
        const s32 id = read_s16(rdram, game::figures::slot_character_ids + mul_u32(2, s));
        if (id != plain_character && id < first_plain_group) {
            if (word_of(e) == landing_effect && read_s8(rdram, fs::slot_levels + s) < low_level) {
                start_and_keep(rdram, ctx, landing_extra);
            }
            if (word_of(e) == impact_effect) {
                start_and_keep(rdram, ctx, impact_extra);
            }
        }
    }
    if (e == 40 || e == 41) {
        call(rdram, ctx, func_8001BB78, {light_swing_frames});
    }
}

// Character sound of slot a0 and index a1: -1 when the character's flag is
// set, else event 77's effect.
void func_800161E4(u8* rdram, guest_context* ctx) {
    const u16 id = read_u16(rdram, game::figures::slot_character_ids + mul_u32(2, word_of(reg_s16(ctx, a0))));
    const s32 k = reg_s16(ctx, a1);
    const u32 table = read_u32(rdram, character_sound_tables + mul_u32(4, srl(id, 8) & 0x1Fu));
    const s32 index = k + 2 * static_cast<s32>(id & 0x1Fu) - 2;
    if (read_s16(rdram, table + mul_u32(2, word_of(index))) != 0) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    set_reg(ctx, v0, word_of(read_s16(rdram, sound_event_77)));
}
