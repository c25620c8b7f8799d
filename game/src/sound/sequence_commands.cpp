// The handlers of the stream commands, reached through the game's command
// table: each takes the channel and its first parameter byte and returns where
// the stream goes on (0 ends it).
#include "driver_common.hpp"

#include "game/sound/drum_map_entry.hpp"
#include "game/sound/sound_song.hpp"

using namespace guest;
using namespace game::sound;

namespace {

namespace song_field = game::sound_song;

constexpr u32 pitch_unset = 0x42C7CCCDu; // 99.9
constexpr u32 one_32nd = 0x3D000000u;

GUEST_INLINE u32 chan(const guest_context* ctx) {
    return reg_u32(ctx, a0);
}
GUEST_INLINE u32 param(const guest_context* ctx) {
    return reg_u32(ctx, a1);
}
GUEST_INLINE void continue_at(guest_context* ctx, u32 p) {
    set_reg(ctx, v0, p);
}

// A byte parameter stored in one channel byte; the stream goes on after it.
GUEST_INLINE void byte_to(u8* rdram, guest_context* ctx, u32 field) {
    write_u8(rdram, chan(ctx) + field, read_u8(rdram, param(ctx)));
    continue_at(ctx, param(ctx) + 1);
}

// A fixed byte value stored in one channel byte; no parameter.
GUEST_INLINE void set_byte(u8* rdram, guest_context* ctx, u32 field, u8 value) {
    write_u8(rdram, chan(ctx) + field, value);
    continue_at(ctx, param(ctx));
}

GUEST_INLINE u32 read_be16(const u8* rdram, u32 p) {
    return read_u16_unaligned(rdram, p);
}

// The driver's random value for range r.
GUEST_INLINE u32 driver_random(u8* rdram, guest_context* ctx, u32 r) {
    return call(rdram, ctx, func_80024D3C, {r});
}

// r, base: the channel byte becomes random(r) + base.
GUEST_INLINE void random_to(u8* rdram, guest_context* ctx, u32 field) {
    const u32 c = chan(ctx);
    const u32 p = param(ctx);
    const u32 base = read_u8(rdram, p + 1);
    const u32 value = driver_random(rdram, ctx, read_u8(rdram, p)) + base;
    write_u8(rdram, c + field, static_cast<u8>(value));
    continue_at(ctx, p + 2);
}

} // namespace

// Envelope select: entry n of the song's envelope table. A channel without a
// song has no table: the index is consumed and nothing changes.
void func_800226A0(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    u32 p = param(ctx);
    const u32 n = read_var(rdram, p);
    const u32 song = read_u32(rdram, c + ch::song);
    if (song != 0) {
        const u32 e = read_u32(rdram, song + song_field::envelopes) + mul_u32(game::sound_envelope::size, n);
        load_envelope(rdram, c, e, read_f64(rdram, envelope_select_scale));
    }
    continue_at(ctx, p);
}

// Loop end: back to the loop body while the count lasts.
void func_800227EC(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    u32 result = param(ctx);
    const float range = read_f32(rdram, c + ch::bend_range);
    const u32 depth = read_u8(rdram, c + ch::loop_depth);
    if (depth != 0) {
        const u32 k = depth - 1;
        bool repeat = true;
        const u8 count = read_u8(rdram, c + ch::loop_count + k);
        if (count != loop_for_ever) {
            const u8 left = static_cast<u8>(count - 1);
            write_u8(rdram, c + ch::loop_count + k, left);
            if (left == 0) {
                write_u8(rdram, c + ch::loop_depth, static_cast<u8>(k));
                repeat = false;
            }
        }
        if (repeat) {
            result = read_u32(rdram, c + ch::loop_body + 4 * k);
            write_u32(rdram, c + ch::aux_a, read_u32(rdram, c + ch::loop_aux_a + 4 * k));
            write_u32(rdram, c + ch::aux_b, read_u32(rdram, c + ch::loop_aux_b + 4 * k));
            write_u8(rdram, c + ch::volume, read_u8(rdram, c + ch::loop_volume + k));
            const float bend = read_f32(rdram, c + ch::loop_bend + 4 * k);
            write_f32(rdram, c + ch::bend_value, bend);
            write_f32(rdram, c + ch::bend, bend * range);
            write_u16(rdram, c + ch::aux_a_ticks, read_u16(rdram, c + ch::loop_aux_a_ticks + 2 * k));
            write_u16(rdram, c + ch::aux_b_ticks, read_u16(rdram, c + ch::loop_aux_b_ticks + 2 * k));
        }
    }
    write_u16(rdram, c + ch::volume_sent, 0xFFFF);
    write_u8(rdram, c + ch::mix_sent, 0xFF);
    write_u8(rdram, c + ch::pan_sent, 0xFF);
    write_u8(rdram, c + ch::pan, 0x40);
    write_u32(rdram, c + ch::pitch_sent, pitch_unset);
    write_u32(rdram, c + ch::bend_range, one_32nd);
    continue_at(ctx, result);
}

// End of stream: the channel leaves its sound.
void func_80025630(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    for (u32 field : {ch::aux_a, ch::aux_b, ch::song, ch::effect_table, ch::handle, ch::wave}) {
        write_u32(rdram, c + field, 0);
    }
    continue_at(ctx, 0);
}

// Instrument.
void func_80025650(u8* rdram, guest_context* ctx) {
    u32 p = param(ctx);
    write_u16(rdram, chan(ctx) + ch::instrument, static_cast<u16>(read_var(rdram, p)));
    continue_at(ctx, p);
}

// Glide time; the glide starts from the current note.
void func_80025680(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const u8 g = read_u8(rdram, param(ctx));
    write_u8(rdram, c + ch::glide_time, g);
    if (g != 0) {
        write_u32(rdram, c + ch::glide_pitch, read_u32(rdram, c + ch::note_pitch));
    }
    continue_at(ctx, param(ctx) + 1);
}

void func_800256A0(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::glide_time, 0);
}

// An envelope written in the stream.
void func_800256AC(u8* rdram, guest_context* ctx) {
    load_envelope(rdram, chan(ctx), param(ctx), read_f64(rdram, inline_envelope_scale));
    continue_at(ctx, param(ctx) + game::sound_envelope::size);
}

// Tempo in beats per minute: the song's channels all take it, scaled; an effect only itself.
void func_800257D4(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const s32 b = read_u8(rdram, param(ctx));
    const s32 q = quot_s32(b * static_cast<s32>(tempo_unit), beats_unit);
    const s32 inc = quot_s32(q, read_s32(rdram, sound_frame_rate));
    const s32 scaled = sra(read_s16(rdram, c + ch::tempo_scale) * inc, 7);
    if (read_u32(rdram, c + ch::effect_table) != 0) {
        write_u16(rdram, c + ch::tempo_increment, static_cast<u16>(inc));
    } else {
        const u32 song = read_u32(rdram, c + ch::song);
        for (s32 k = 0; k < channel_count(rdram); k++) {
            const u32 other = channel_at(rdram, k);
            if (read_u32(rdram, other + ch::song) == song) {
                write_u16(rdram, other + ch::tempo_base, static_cast<u16>(inc));
                write_u16(rdram, other + ch::tempo_increment, static_cast<u16>(scaled));
            }
        }
    }
    continue_at(ctx, param(ctx) + 1);
}

// Gate gap.
void func_800258B8(u8* rdram, guest_context* ctx) {
    write_u16(rdram, chan(ctx) + ch::gate_length, 0);
    write_u16(rdram, chan(ctx) + ch::gate_gap, read_u8(rdram, param(ctx)));
    continue_at(ctx, param(ctx) + 1);
}

// Gate length.
void func_800258CC(u8* rdram, guest_context* ctx) {
    write_u16(rdram, chan(ctx) + ch::gate_gap, 0);
    write_u16(rdram, chan(ctx) + ch::gate_length, static_cast<u16>(read_be16(rdram, param(ctx))));
    continue_at(ctx, param(ctx) + 2);
}

// Vibrato: delay, speed, depth.
void func_800258F0(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const u32 p = param(ctx);
    const u8 s = read_u8(rdram, p + 1);
    write_u8(rdram, c + ch::vibrato_delay, read_u8(rdram, p));
    write_u8(rdram, c + ch::vibrato_speed, s);
    write_f32(rdram, c + ch::vibrato_depth,
              static_cast<float>(static_cast<double>(read_u8(rdram, p + 2)) / read_f64(rdram, vibrato_depth_divisor)));
    write_f32(rdram, c + ch::vibrato_step,
              static_cast<float>(read_f64(rdram, vibrato_step_scale) / static_cast<double>(s)));
    continue_at(ctx, p + 3);
}

// Vibrato that starts the other way.
void func_80025960(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const u32 p = param(ctx);
    const u8 s = read_u8(rdram, p + 1);
    write_u8(rdram, c + ch::vibrato_delay, read_u8(rdram, p));
    write_u8(rdram, c + ch::vibrato_speed, s);
    write_f32(rdram, c + ch::vibrato_step,
              static_cast<float>(read_f64(rdram, vibrato_down_step_scale) / static_cast<double>(s)));
    const float depth = -static_cast<float>(read_u8(rdram, p + 2));
    write_f32(rdram, c + ch::vibrato_depth,
              static_cast<float>(static_cast<double>(depth) / read_f64(rdram, vibrato_down_depth_divisor)));
    continue_at(ctx, p + 3);
}

void func_800259D4(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::vibrato_speed, 0);
}

// Fixed note length.
void func_800259E4(u8* rdram, guest_context* ctx) {
    u32 p = param(ctx);
    write_u16(rdram, chan(ctx) + ch::fixed_length, static_cast<u16>(read_var(rdram, p)));
    continue_at(ctx, p);
}

// The next note carries its own length.
void func_80025A14(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::own_length, 1);
}

void func_80025A24(u8* rdram, guest_context* ctx) {
    byte_to(rdram, ctx, ch::transpose);
}

void func_80025A34(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::transpose_off, 1);
}

// Detune: replaces the last detune inside the channel's pitch offset.
void func_80025A44(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const float d =
        static_cast<float>(static_cast<double>(read_s8(rdram, param(ctx))) / read_f64(rdram, detune_divisor));
    write_f32(rdram, c + ch::pitch_offset,
              (read_f32(rdram, c + ch::pitch_offset) - read_f32(rdram, c + ch::detune)) + d);
    write_f32(rdram, c + ch::detune, d);
    continue_at(ctx, param(ctx) + 1);
}

void func_80025A9C(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::legato, 1);
}

void func_80025AAC(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::legato, 0);
}

void func_80025AB8(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::tie, 1);
}

void func_80025AC8(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::tie, 0);
}

// Loop start: pushes the loop body and the state a repeat restores. The stack
// has four entries; a deeper loop start is ignored, its count byte consumed.
void func_80025AD4(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const u32 p = param(ctx);
    const u32 j = read_u8(rdram, c + ch::loop_depth);
    if (j < ch::loop_entries) {
        write_u8(rdram, c + ch::loop_count + j, read_u8(rdram, p));
        write_u32(rdram, c + ch::loop_body + 4 * j, p + 1);
        write_u32(rdram, c + ch::loop_aux_a + 4 * j, read_u32(rdram, c + ch::aux_a));
        write_u32(rdram, c + ch::loop_aux_b + 4 * j, read_u32(rdram, c + ch::aux_b));
        write_u8(rdram, c + ch::loop_volume + j, read_u8(rdram, c + ch::volume));
        write_u32(rdram, c + ch::loop_bend + 4 * j, read_u32(rdram, c + ch::bend_value));
        write_u16(rdram, c + ch::loop_aux_a_ticks + 2 * j, read_u16(rdram, c + ch::aux_a_ticks));
        write_u16(rdram, c + ch::loop_aux_b_ticks + 2 * j, read_u16(rdram, c + ch::aux_b_ticks));
        write_u8(rdram, c + ch::loop_depth, static_cast<u8>(j + 1));
    }
    continue_at(ctx, p + 1);
}

// Trill: interval, frames on the upper note, frames on the base note.
void func_80025B40(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const u32 p = param(ctx);
    write_u8(rdram, c + ch::trill_interval, read_u8(rdram, p));
    write_u8(rdram, c + ch::trill_upper, read_u8(rdram, p + 1));
    write_u8(rdram, c + ch::trill_base, read_u8(rdram, p + 2));
    continue_at(ctx, p + 3);
}

void func_80025B68(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::trill_upper, 0);
}

void func_80025B74(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::velocity_bytes, 1);
}

void func_80025B84(u8* rdram, guest_context* ctx) {
    set_byte(rdram, ctx, ch::velocity_bytes, 0);
}

// Fixed velocity.
void func_80025B90(u8* rdram, guest_context* ctx) {
    write_u8(rdram, chan(ctx) + ch::velocity_bytes, 0);
    byte_to(rdram, ctx, ch::fixed_velocity);
}

// Pan (0 to 255 in the stream).
void func_80025BA4(u8* rdram, guest_context* ctx) {
    write_u8(rdram, chan(ctx) + ch::pan_sent, 0xFF);
    write_u8(rdram, chan(ctx) + ch::pan, static_cast<u8>(read_u8(rdram, param(ctx)) >> 1));
    continue_at(ctx, param(ctx) + 1);
}

// Two parameter bytes, skipped.
void func_80025BC0(u8*, guest_context* ctx) {
    continue_at(ctx, param(ctx) + 2);
}

// Drum map from entry m of the song's table. A channel without a song has no
// table: the entry number is consumed and nothing changes.
void func_80025BC8(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    u32 p = param(ctx);
    const u32 m = read_var(rdram, p);
    const u32 song = read_u32(rdram, c + ch::song);
    if (song != 0) {
        write_u32(rdram, c + ch::drum_map,
                  read_u32(rdram, song + song_field::drum_maps) + mul_u32(game::drum_map_entry::size, m));
    }
    continue_at(ctx, p);
}

void func_80025C10(u8* rdram, guest_context* ctx) {
    write_u32(rdram, chan(ctx) + ch::drum_map, 0);
    continue_at(ctx, param(ctx));
}

// One parameter byte, skipped.
void func_80025C1C(u8*, guest_context* ctx) {
    continue_at(ctx, param(ctx) + 1);
}

// Jump: the three streams go on at offsets from their starts.
void func_80025C24(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const u32 p = param(ctx);
    write_u16(rdram, c + ch::aux_a_ticks, 1);
    write_u32(rdram, c + ch::aux_a, read_u32(rdram, c + ch::aux_a_start) + read_be16(rdram, p + 2));
    write_u16(rdram, c + ch::aux_b_ticks, 1);
    write_u32(rdram, c + ch::aux_b, read_u32(rdram, c + ch::aux_b_start) + read_be16(rdram, p + 4));
    continue_at(ctx, read_u32(rdram, c + ch::stream_start) + read_be16(rdram, p));
}

void func_80025C94(u8* rdram, guest_context* ctx) {
    byte_to(rdram, ctx, ch::mix);
}

void func_80025CA4(u8* rdram, guest_context* ctx) {
    random_to(rdram, ctx, ch::transpose);
}

void func_80025CF4(u8* rdram, guest_context* ctx) {
    random_to(rdram, ctx, ch::volume);
}

void func_80025D44(u8* rdram, guest_context* ctx) {
    random_to(rdram, ctx, ch::pan);
}

void func_80025D94(u8* rdram, guest_context* ctx) {
    byte_to(rdram, ctx, ch::volume);
}

// Spawn: starts effect e of the channel's table as part of the channel's
// sound. A channel without an effect table has none to start from: the
// effect number is consumed and nothing starts.
void func_80025DA4(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    u32 p = param(ctx);
    const u32 e = read_var(rdram, p);
    const u32 table = read_u32(rdram, c + ch::effect_table);
    if (table != 0) {
        const s32 priority = read_s32(rdram, c + ch::priority) + 1;
        write_s32(rdram, c + ch::priority, priority);
        const u32 h =
            call(rdram, ctx, func_800251BC,
                 {table, e, static_cast<u32>(static_cast<s32>(read_s16(rdram, c + ch::volume_scale))),
                  static_cast<u32>(static_cast<s32>(read_s16(rdram, c + ch::pan_scale))), static_cast<u32>(priority)});
        write_s32(rdram, c + ch::priority, read_s32(rdram, c + ch::priority) - 1);
        if (h != 0) {
            for (s32 k = 0; k < channel_count(rdram); k++) {
                const u32 other = channel_at(rdram, k);
                if (read_u32(rdram, other + ch::handle) == h) {
                    write_u32(rdram, other + ch::handle, read_u32(rdram, c + ch::handle));
                    write_u32(rdram, other + ch::bank, read_u32(rdram, c + ch::bank));
                }
            }
        }
    }
    continue_at(ctx, p);
}

// Bend range in semitones per step of stream B.
void func_80025E74(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const float range =
        static_cast<float>(read_f64(rdram, bend_range_scale) * static_cast<double>(read_u8(rdram, param(ctx))));
    write_f32(rdram, c + ch::bend_range, range);
    write_f32(rdram, c + ch::bend, read_f32(rdram, c + ch::bend_value) * range);
    continue_at(ctx, param(ctx) + 1);
}

void func_80025EB0(u8* rdram, guest_context* ctx) {
    byte_to(rdram, ctx, ch::sweep_speed);
}

// Effect preset, when songs may choose it.
void func_80025EC0(u8* rdram, guest_context* ctx) {
    const u32 p = param(ctx);
    if (read_s32(rdram, sound_song_fx_enable) == 1) {
        call(rdram, ctx, func_80026770, {read_u8(rdram, p)});
    }
    continue_at(ctx, p + 1);
}

// Marker: a song's running master tells the game's callback.
void func_80025F04(u8* rdram, guest_context* ctx) {
    const u32 c = chan(ctx);
    const u32 id = read_u8(rdram, param(ctx));
    u32 p = param(ctx) + 1;
    read_var(rdram, p);
    const u32 callback = read_u32(rdram, sound_marker_callback);
    if ((read_u32(rdram, c + ch::flags) & (ch::held | ch::master)) == ch::master && callback != 0) {
        call_address(rdram, ctx, callback, {read_u32(rdram, c + ch::handle), id});
    }
    continue_at(ctx, p);
}

void func_80025F74(u8* rdram, guest_context* ctx) {
    write_u16(rdram, chan(ctx) + ch::fixed_length, 0);
    continue_at(ctx, param(ctx));
}
