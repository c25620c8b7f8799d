// The stream interpreter: the next event of a channel's main stream (commands
// up to one note or rest), what a note does to the channel and its voice, and
// the volume and pitch-bend streams that run beside it.
#include "driver_common.hpp"

#include "game/sound/drum_map_entry.hpp"
#include "game/sound/instrument_bank.hpp"
#include "game/sound/sound_effect_table.hpp"
#include "game/sound/sound_song.hpp"

using namespace guest;
using namespace game::sound;

namespace {

namespace drum = game::drum_map_entry;
namespace song_field = game::sound_song;

// The result holds 2-byte entries indexed by instrument number. A channel with a song uses the
// song's table, and one without falls back to its effect table's.
GUEST_INLINE u32 remap_table(const u8* rdram, u32 c) {
    const u32 song = read_u32(rdram, c + ch::song);
    if (song != 0) {
        return read_u32(rdram, song + song_field::remap);
    }
    return read_u32(rdram, read_u32(rdram, c + ch::effect_table) + game::sound_effect_table::remap);
}

GUEST_INLINE void volume_request(u8* rdram, guest_context* ctx, s32 i, u32 volume) {
    call(rdram, ctx, func_80029A10, {voice_at(rdram, i), volume, static_cast<u32>(frame_usec(rdram))});
}

// One step of an auxiliary stream at p (moved past it): its value, then, for a
// step with a count, the ticks it lasts.
GUEST_INLINE u32 read_step_value(const u8* rdram, u32& p, bool& counted) {
    // The top bit says whether a count follows and the low seven bits are the value: 0xC0 gives
    // value 64 with a count, 0x40 gives value 64 without one.
    const u32 b = read_u8(rdram, p);
    p += 1;
    counted = (b & 0x80u) != 0;
    return b & 0x7Fu;
}

GUEST_INLINE u16 read_step_count(const u8* rdram, u32& p) {
    // One byte covers 2 to 129 ticks. With the top bit set, a second byte supplies the low part:
    // 0x81 0x05 gives 256 + 2 + 5 = 263. A one-tick step is written without a count.
    const u32 b0 = read_u8(rdram, p);
    p += 1;
    if ((b0 & 0x80u) == 0) {
        return static_cast<u16>(b0 + 2);
    }
    const u32 b1 = read_u8(rdram, p);
    p += 1;
    return static_cast<u16>(sll(b0 & 0x7Fu, 8) + 2 + b1);
}

// Runs an auxiliary stream up to the channel clock; apply takes each step's value.
template <typename Apply>
GUEST_INLINE void run_aux(u8* rdram, u32 c, u32 ticks_field, u32 time_field, u32 stream_field, Apply apply) {
    // The body runs before the clock is tested, so a call consumes at least one tick. The tick
    // counter must be 1 or more on entry, because 0 would wrap to 65535.
    do {
        const u16 left = static_cast<u16>(read_u16(rdram, c + ticks_field) - 1);
        write_u16(rdram, c + ticks_field, left);
        write_u32(rdram, c + time_field, read_u32(rdram, c + time_field) + 256);
        if (left == 0) {
            u32 p = read_u32(rdram, c + stream_field);
            bool counted = false;
            // The value has to be read before the count, since both move the same p.
            apply(read_step_value(rdram, p, counted));
            write_u16(rdram, c + ticks_field, counted ? read_step_count(rdram, p) : 1);
            write_u32(rdram, c + stream_field, p);
        }
    } while (clock_diff(read_u32(rdram, c + time_field), read_u32(rdram, c + ch::clock)) < 0);
}

} // namespace

// The channel's next event: commands up to one note or rest, or the end of its stream.
void func_80023C20(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const s32 i = reg_s32(ctx, a1);
    u32 p = read_u32(rdram, c + ch::stream);
    u32 b = 0;
    // Bytes with the top bit set are commands, and run_command gives back the position to go on
    // from, with 0 ending the stream. The byte that leaves the loop is a key from 0 to 127.
    while (p != 0) {
        b = read_u8(rdram, p);
        if ((b & 0x80u) == 0) {
            break;
        }
        p = run_command(rdram, ctx, c, p, b);
    }
    if (p == 0) {
        // The stored 0 makes later calls skip the loop, and clearing voice_in_use keeps them from
        // shutting the voice down again.
        write_u32(rdram, c + ch::stream, 0);
        if (read_u8(rdram, c + ch::voice_in_use) != 0) {
            write_u8(rdram, c + ch::voice_in_use, 0);
            volume_request(rdram, ctx, i, 0);
            call(rdram, ctx, func_80029B50, {voice_at(rdram, i)});
        }
        return;
    }

    u32 key = b;
    write_u32(rdram, c + ch::stream, p);
    write_u32(rdram, c + ch::glide_start, read_u32(rdram, c + ch::glide_pitch));
    u32 q = p + 1;
    if (read_u8(rdram, c + ch::velocity_bytes) == 0) {
        write_u8(rdram, c + ch::velocity, read_u8(rdram, c + ch::fixed_velocity));
    } else {
        u32 v = read_u8(rdram, q);
        q += 1;
        // A velocity byte with its top bit set also becomes the fixed velocity and ends the
        // velocity bytes: 0xE4 plays this note at 100 and later ones too, with no byte of their
        // own. A rest consumes the byte but leaves the current velocity alone.
        if ((v & 0x80u) != 0) {
            v &= 0x7Fu;
            write_u8(rdram, c + ch::velocity_bytes, 0);
            write_u8(rdram, c + ch::fixed_velocity, static_cast<u8>(v));
        }
        if (key != rest_key) {
            write_u8(rdram, c + ch::velocity, static_cast<u8>(v));
        }
    }
    u32 length = read_u16(rdram, c + ch::fixed_length);
    // A fixed length of 0 means that each event carries its length. Otherwise own_length lets a
    // single event override the fixed length, and is used up by it.
    if (length == 0) {
        length = read_var(rdram, q);
    } else if (read_u8(rdram, c + ch::own_length) != 0) {
        write_u8(rdram, c + ch::own_length, 0);
        length = read_var(rdram, q);
    }
    write_u32(rdram, c + ch::stream, q);
    write_u16(rdram, c + ch::note_length, static_cast<u16>(length));
    // The event starts where the previous one ended, not at the current clock, so late processing
    // adds no drift. Times are in 1/256 ticks: a length of 48 moves next_event by 12288.
    const u32 start = read_u32(rdram, c + ch::next_event);
    write_u32(rdram, c + ch::note_start, start);
    write_u16(rdram, c + ch::note_ticks, 0);
    write_u8(rdram, c + ch::trill_offset, 0);
    write_u8(rdram, c + ch::trill_countdown, read_u8(rdram, c + ch::trill_base));
    write_u32(rdram, c + ch::next_event, start + sll(length, 8));

    const u32 song = read_u32(rdram, c + ch::song);
    // With a drum map the instrument is picked per key further down, so the silent test applies
    // only without one.
    if (song != 0 && read_u32(rdram, c + ch::drum_map) == 0 &&
        read_u16(rdram, read_u32(rdram, song + song_field::remap) + 2 * read_u16(rdram, c + ch::instrument)) ==
            song_field::silent_instrument) {
        key = rest_key;
    }
    // A master channel has no voice to sound on: its notes rest.
    if (i < 0) {
        key = rest_key;
    }
    if (key == rest_key) {
        // The timing fields are already set, so a rest still takes up its full length.
        start_release(rdram, c);
        return;
    }
    const u32 map = read_u32(rdram, c + ch::drum_map);
    // The key selects a map entry, which then replaces the key itself, so the other fields are
    // read first. The envelope comes from the song's table, so a drum map needs a song. The pan
    // must be stored before the sweep restarts, as that takes its direction from it.
    if (map != 0) {
        const u32 e = map + drum::size * key;
        write_u16(rdram, c + ch::instrument, read_u16(rdram, e + drum::instrument));
        write_u8(rdram, c + ch::pan, static_cast<u8>(read_u8(rdram, e + drum::pan) >> 1));
        const u32 envelope = read_u32(rdram, song + song_field::envelopes) +
                             mul_u32(game::sound_envelope::size, read_u16(rdram, e + drum::envelope));
        load_envelope(rdram, c, envelope, read_f64(rdram, drum_envelope_scale));
        key = read_u8(rdram, e + drum::key);
    }
    if (read_u8(rdram, c + ch::legato) == 0) {
        call(rdram, ctx, func_8002445C, {c});
    }
    if (read_u8(rdram, c + ch::sweep_speed) != 0) {
        call(rdram, ctx, func_800246A8, {c});
    }
    const u32 x = read_u16(rdram, remap_table(rdram, c) + 2 * read_u16(rdram, c + ch::instrument));
    const u32 bank = read_u32(rdram, c + ch::bank);
    // A tied note keeps the wave and voice as they are, and only its pitch and mix are updated
    // below.
    if (read_u8(rdram, c + ch::tie) == 0) {
        write_u32(rdram, c + ch::wave, read_u32(rdram, read_u32(rdram, bank + game::instrument_bank::waves) + 4 * x));
        // A voice in use whose last sent volume is not zero is silenced here instead of going
        // through func_8002416C in this call.
        if (read_u8(rdram, c + ch::voice_in_use) != 0 && read_u16(rdram, c + ch::volume_sent) != 0) {
            write_u16(rdram, c + ch::volume_sent, 0);
            volume_request(rdram, ctx, i, 0);
        } else {
            call(rdram, ctx, func_8002416C, {c, static_cast<u32>(i)});
        }
    }
    const float tuning = read_f32(rdram, read_u32(rdram, bank + game::instrument_bank::tunings) + 4 * x);
    write_f32(rdram, c + ch::note_pitch, static_cast<float>(key) + tuning);
    // transpose_off must be 0 or 1, as it works as a factor: key 60 with tuning 0.5 and transpose
    // -12 gives 48.5, or 60.5 when it is 1.
    const s8 t = static_cast<s8>((1 - static_cast<s32>(read_u8(rdram, c + ch::transpose_off))) *
                                 read_s8(rdram, c + ch::transpose));
    write_f32(rdram, c + ch::note_pitch, static_cast<float>(t) + read_f32(rdram, c + ch::note_pitch));
    const u32 mix = read_u8(rdram, c + ch::mix);
    // The mix is sent only when it changes, and a new mix_base alone sends nothing here. The
    // result runs from the base towards 128: base 32 and mix 64 give (96 * 64 >> 7) + 32 = 80.
    if (mix != read_u8(rdram, c + ch::mix_sent)) {
        write_u8(rdram, c + ch::mix_sent, static_cast<u8>(mix));
        const u32 base = read_u8(rdram, c + ch::mix_base);
        call(rdram, ctx, func_80029850, {voice_at(rdram, i), (srl((128 - base) * mix, 7) + base) & 0xFFu});
    }
}

// The envelope starts again at a note: attack from the start level, release at the gate.
void func_8002445C(u8* rdram, guest_context* ctx) {
    // The note's start, length and next event must be stored before this call, since the release
    // time is worked out from them.
    const u32 c = reg_u32(ctx, a0);
    const u32 start = read_u32(rdram, c + ch::note_start);
    u32 release = 0;
    const u32 gate = read_u16(rdram, c + ch::gate_length);
    if (read_s16(rdram, c + ch::note_length) == static_cast<s16>(hold_for_ever)) {
        // This is the furthest point that a signed 32-bit clock difference still counts as ahead.
        release = start + 0x7FFFFFFFu;
    } else if (gate != 0) {
        // A gate length counts from the note's start and ignores the note's length, whereas the
        // gap below counts back from the next event: length 48 and gap 4 release after 44 ticks.
        release = start + sll(gate, 8);
    } else {
        release = read_u32(rdram, c + ch::next_event) - sll(read_u16(rdram, c + ch::gate_gap), 8);
    }
    write_u32(rdram, c + ch::release_at, release);
    write_u8(rdram, c + ch::envelope_phase, ch::phase_attack);
    write_u8(rdram, c + ch::envelope_level, read_u8(rdram, c + ch::start_level));
}

// The pan sweep starts again at a note; a pan of 64 or more sweeps down first.
void func_800246A8(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    write_u8(rdram, c + ch::sweep_fraction, 0);
    write_u32(rdram, c + ch::sweep_time, read_u32(rdram, c + ch::note_start));
    // Only bit 0x40 of the pan is kept, so pan 70 stores 0x40 and pan 40 stores 0.
    write_u8(rdram, c + ch::sweep_direction, read_u8(rdram, c + ch::pan) & 0x40u);
}

// Stream A: the channel volume, up to the channel clock.
void func_80024838(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    // Step values are seven bits wide, so the volume is set between 0 and 127.
    run_aux(rdram, c, ch::aux_a_ticks, ch::aux_a_time, ch::aux_a,
            [&](u32 value) { write_u8(rdram, c + ch::volume, static_cast<u8>(value)); });
}

// Stream B: the pitch bend, up to the channel clock.
void func_800248FC(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const double centre = read_f64(rdram, bend_centre);
    run_aux(rdram, c, ch::aux_b_ticks, ch::aux_b_time, ch::aux_b, [&](u32 value) {
        const float bend = static_cast<float>(static_cast<double>(value) - centre);
        // bend_value keeps the offset before scaling. The range is applied as each step is read,
        // so a range changed in mid-step reaches bend here only at the next one.
        write_f32(rdram, c + ch::bend_value, bend);
        write_f32(rdram, c + ch::bend, read_f32(rdram, c + ch::bend_range) * bend);
    });
}
