// Starting sound effects on the voiced channels, shared out by priority, and
// steering or stopping sounds by kind or by handle.
#include "driver_common.hpp"

#include "game/sound/sound_effect_table.hpp"

using namespace guest;
using namespace game::sound;

namespace {

namespace table_field = game::sound_effect_table;

constexpr u32 kind_effects = 1u;
constexpr u32 kind_songs = 2u;
constexpr s32 default_priority = -1;
constexpr u32 unity_scale = 128;

GUEST_INLINE u32 entry_of(u32 t, u32 e) {
    return t + table_field::entries + table_field::entry_size * e;
}

// The table of this start: the one-shot one, else the default.
GUEST_INLINE u32 choose_table(u8* rdram) {
    const u32 next = read_u32(rdram, sound_next_effect_table);
    if (next != 0) {
        write_u32(rdram, sound_next_effect_table, 0);
        return next;
    }
    return read_u32(rdram, sound_default_effect_table);
}

GUEST_INLINE void take_table_bank(u8* rdram, u32 t) {
    if (read_u32(rdram, sound_pending_bank) == 0) {
        write_u32(rdram, sound_pending_bank, read_u32(rdram, t + table_field::bank));
    }
}

GUEST_INLINE bool selected(const u8* rdram, u32 c, u32 mask) {
    const bool effect = read_u32(rdram, c + ch::effect_table) != 0;
    return effect ? (mask & kind_effects) != 0 : (mask & kind_songs) != 0;
}

// Fade over frames and stop, unless the channel is stopping already; a held
// channel runs again and stops at the next frame. True when it changed.
GUEST_INLINE bool fade_out(u8* rdram, u32 c, s32 frames) {
    if (read_s32(rdram, c + ch::stop_countdown) != -1) {
        return false;
    }
    const u32 flags = read_u32(rdram, c + ch::flags);
    if ((flags & ch::held) == 0) {
        write_s32(rdram, c + ch::fade_length, frames != 0 ? frames : 1);
        write_s32(rdram, c + ch::stop_countdown, frames);
    } else {
        write_s32(rdram, c + ch::fade_length, 1);
        write_s32(rdram, c + ch::stop_countdown, 0);
        write_u32(rdram, c + ch::flags, flags & ~ch::held);
    }
    return true;
}

// Runs f on every channel of handle h; returns how many f counted.
template <typename F>
GUEST_INLINE u32 for_handle(u8* rdram, u32 h, F f) {
    if (h == 0) {
        return 0;
    }
    u32 n = 0;
    for (s32 k = 0; k < channel_count(rdram); k++) {
        const u32 c = channel_at(rdram, k);
        if (read_u32(rdram, c + ch::handle) == h && f(c)) {
            n++;
        }
    }
    return n;
}

GUEST_INLINE s32 clamp(s32 value, s32 low, s32 high) {
    return value < low ? low : (value > high ? high : value);
}

} // namespace

// Plays effect e of the current table at full scale and its default priority.
void func_80022DF4(u8* rdram, guest_context* ctx) {
    const u32 e = reg_u32(ctx, a0);
    const u32 t = choose_table(rdram);
    u32 handle = 0;
    if (t != 0) {
        take_table_bank(rdram, t);
        handle = call(rdram, ctx, func_800251BC, {t, e, unity_scale, unity_scale, static_cast<u32>(default_priority)});
    }
    write_u32(rdram, sound_pending_bank, 0);
    set_reg(ctx, v0, handle);
}

// Plays effect e with volume, pan and priority; with the restart flag an
// instance of it already on a channel starts again there.
void func_80022E74(u8* rdram, guest_context* ctx) {
    const u32 e = reg_u32(ctx, a0);
    const u32 volume = reg_u32(ctx, a1);
    const u32 pan = reg_u32(ctx, a2);
    const u32 restart = reg_u32(ctx, a3);
    s32 priority = read_s32(rdram, reg_u32(ctx, sp) + 16);
    const u32 t = choose_table(rdram);
    u32 handle = 0;
    if (t != 0) {
        take_table_bank(rdram, t);
        bool restarted = false;
        if (restart != 0 && channel_count(rdram) > static_cast<s32>(master_channels)) {
            for (s32 k = static_cast<s32>(master_channels); k < channel_count(rdram); k++) {
                const u32 c = channel_at(rdram, k);
                if (read_u16(rdram, c + ch::effect_index) == static_cast<u16>(e) &&
                    read_u32(rdram, c + ch::effect_table) == t) {
                    if (priority == default_priority) {
                        priority = read_s32(rdram, entry_of(t, e) + table_field::entry_priority);
                    }
                    handle = call(rdram, ctx, func_8002510C, {c, t, e, volume, pan, static_cast<u32>(priority)});
                    restarted = true;
                    break;
                }
            }
        }
        if (!restarted) {
            handle = call(rdram, ctx, func_800251BC, {t, e, volume, pan, static_cast<u32>(priority)});
        }
    }
    write_u32(rdram, sound_pending_bank, 0);
    set_reg(ctx, v0, handle);
}

// Fades out and stops every playing channel of the kinds in the mask.
void func_80022F8C(u8* rdram, guest_context* ctx) {
    const u32 mask = reg_u32(ctx, a0);
    const s32 frames = reg_s32(ctx, a1);
    for (s32 k = 0; k < channel_count(rdram); k++) {
        const u32 c = channel_at(rdram, k);
        if (read_u32(rdram, c + ch::stream) != 0 && selected(rdram, c, mask)) {
            fade_out(rdram, c, frames);
        }
    }
}

// The number of playing channels of the kinds in the mask.
void func_80023058(u8* rdram, guest_context* ctx) {
    const u32 mask = reg_u32(ctx, a0);
    u32 n = 0;
    for (s32 k = 0; k < channel_count(rdram); k++) {
        const u32 c = channel_at(rdram, k);
        if (read_u32(rdram, c + ch::stream) != 0 && selected(rdram, c, mask)) {
            n++;
        }
    }
    set_reg(ctx, v0, n);
}

// Fades out and stops a sound; returns the channels changed.
void func_800230D8(u8* rdram, guest_context* ctx) {
    const s32 frames = reg_s32(ctx, a1);
    set_reg(ctx, v0, for_handle(rdram, reg_u32(ctx, a0), [&](u32 c) { return fade_out(rdram, c, frames); }));
}

// The channels a sound still has.
void func_8002318C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, for_handle(rdram, reg_u32(ctx, a0), [](u32) { return true; }));
}

// A sound's volume scale (128 = 1.0).
void func_800231E4(u8* rdram, guest_context* ctx) {
    const u16 scale = reg_u16(ctx, a1);
    set_reg(ctx, v0, for_handle(rdram, reg_u32(ctx, a0), [&](u32 c) {
                write_u16(rdram, c + ch::volume_scale, scale);
                return true;
            }));
}

// A sound's pan scale.
void func_80023244(u8* rdram, guest_context* ctx) {
    const u16 scale = reg_u16(ctx, a1);
    set_reg(ctx, v0, for_handle(rdram, reg_u32(ctx, a0), [&](u32 c) {
                write_u16(rdram, c + ch::pan_scale, scale);
                write_u8(rdram, c + ch::pan_sent, 0xFF);
                return true;
            }));
}

// A sound's pitch offset in semitones, on top of its detune.
void func_800232B4(u8* rdram, guest_context* ctx) {
    const float offset = bit_cast<float>(reg_u32(ctx, a1));
    set_reg(ctx, v0, for_handle(rdram, reg_u32(ctx, a0), [&](u32 c) {
                write_f32(rdram, c + ch::pitch_offset, offset + read_f32(rdram, c + ch::detune));
                return true;
            }));
}

// A sound's tempo scale, 1 to 256 (128 = 1.0).
void func_80023324(u8* rdram, guest_context* ctx) {
    const s32 scale = clamp(reg_s32(ctx, a1), 1, 256);
    set_reg(ctx, v0, for_handle(rdram, reg_u32(ctx, a0), [&](u32 c) {
                write_u16(rdram, c + ch::tempo_scale, static_cast<u16>(scale));
                const u32 base = read_u16(rdram, c + ch::tempo_base);
                write_u16(rdram, c + ch::tempo_increment,
                          static_cast<u16>(srl(mul_u32(static_cast<u32>(scale), base), 7)));
                return true;
            }));
}

// A sound's effect-mix base, 0 to 127.
void func_800233B0(u8* rdram, guest_context* ctx) {
    const s32 base = clamp(reg_s32(ctx, a1), 0, 127);
    set_reg(ctx, v0, for_handle(rdram, reg_u32(ctx, a0), [&](u32 c) {
                write_u8(rdram, c + ch::mix_base, static_cast<u8>(base));
                write_u8(rdram, c + ch::mix_sent, 0xFF);
                return true;
            }));
}

// Starts effect e of table T on channel c; returns its handle.
void func_8002510C(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u32 t = reg_u32(ctx, a1);
    const u32 e = reg_u32(ctx, a2);
    const u32 volume = reg_u32(ctx, a3);
    const u32 pan = read_u32(rdram, reg_u32(ctx, sp) + 16);
    const u32 priority = read_u32(rdram, reg_u32(ctx, sp) + 20);
    call(rdram, ctx, func_80024DD0, {c});
    const u32 handle = read_u32(rdram, sound_serial);
    write_u16(rdram, c + ch::effect_index, static_cast<u16>(e));
    write_u32(rdram, c + ch::effect_table, t);
    write_u16(rdram, c + ch::volume_scale, static_cast<u16>(volume));
    write_u16(rdram, c + ch::pan_scale, static_cast<u16>(pan));
    write_u32(rdram, c + ch::handle, handle);
    write_u32(rdram, c + ch::priority, priority);
    write_u32(rdram, sound_serial, handle + 1);
    const u32 bank = read_u32(rdram, t + table_field::bank);
    if (bank != 0) {
        write_u32(rdram, c + ch::bank, bank);
    }
    const u32 stream = read_u32(rdram, entry_of(t, e) + table_field::entry_stream);
    write_u32(rdram, c + ch::stream_start, stream);
    write_u32(rdram, c + ch::stream, stream);
    set_reg(ctx, v0, handle);
}

// Starts effect e of table T on a free channel, or on the first effect of the
// lowest priority below its own; 0 when there is none.
void func_800251BC(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    const u32 e = reg_u32(ctx, a1);
    const u32 volume = reg_u32(ctx, a2);
    const u32 pan = reg_u32(ctx, a3);
    s32 priority = read_s32(rdram, reg_u32(ctx, sp) + 16);
    if (priority == default_priority) {
        priority = read_s32(rdram, entry_of(t, e) + table_field::entry_priority);
    }
    s32 best = priority + 1;
    u32 taken = 0;
    u32 victim = 0;
    if (channel_count(rdram) > static_cast<s32>(master_channels)) {
        for (s32 k = static_cast<s32>(master_channels); k < channel_count(rdram); k++) {
            const u32 c = channel_at(rdram, k);
            if (read_u32(rdram, c + ch::stream) == 0) {
                taken = c;
                break;
            }
            const s32 p = read_s32(rdram, c + ch::priority);
            if (read_u32(rdram, c + ch::effect_table) != 0 && p < best) {
                victim = c;
                best = p;
            }
        }
    }
    if (taken == 0) {
        if (priority <= best) {
            set_reg(ctx, v0, 0);
            return;
        }
        taken = victim;
    }
    call(rdram, ctx, func_8002510C, {taken, t, e, volume, pan, static_cast<u32>(priority)});
}
