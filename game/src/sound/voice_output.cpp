// Per frame of a sounding channel: its envelope, pan sweep, vibrato and trill,
// and the pitch, volume and pan its voice is sent; the exponential that turns
// semitones into a pitch ratio, and the driver's random values.
#include "driver_common.hpp"

using namespace guest;
using namespace game::sound;

namespace {

constexpr u32 centre_pan = 64;
constexpr float silenced_ratio = 2.0f;
constexpr float two_to_minus_16 = 1.0f / 65536.0f;

// Ticks since a clock value, in envelope steps: (ticks times the scale) >> 10.
GUEST_INLINE u32 envelope_steps(u32 ticks, u32 scale) {
    return srl(mul_u32(ticks, scale), 10);
}

GUEST_INLINE u32 ticks_since(u32 now, u32 then) {
    return srl(now - then, 8);
}

// A level step as a whole number; the slopes of zero times are infinite or NaN,
// which convert as the console converts them.
GUEST_INLINE s32 whole(float value) {
    return trunc_w_s(value);
}

// The polynomial sum over the powers of y; c holds the coefficients in the
// game's order: first, second, third, fourth, constant, fifth, sixth.
struct Powers {
    float p1, p2, p3, p4, p5, p6;
};

GUEST_INLINE Powers powers(float x) {
    const float x2 = x * x;
    const float x3 = x * x2;
    const float x4 = x2 * x2;
    const float x5 = x * x4;
    const float x6 = x4 * x2;
    return {x, x2, x3, x4, x5, x6};
}

} // namespace

// Volume and pan of the channel's voice, sent when they changed.
void func_800241E8(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u32 voice = voice_at(rdram, reg_s32(ctx, a1));
    const s32 v = static_cast<s32>(read_u8(rdram, c + ch::volume)) * read_u8(rdram, c + ch::envelope_level) *
                  read_u8(rdram, c + ch::velocity);
    u32 t = srl(mul_u32(static_cast<u32>(static_cast<s32>(read_s16(rdram, c + ch::volume_scale))), static_cast<u32>(v)),
                13);
    if (t > 0x7FFFu) {
        t = 0x7FFFu;
    }
    const u32 master =
        read_u16(rdram, read_u32(rdram, c + ch::effect_table) != 0 ? sound_effect_volume : sound_music_volume);
    t = srl(mul_u32(t, master), 15);
    const s32 countdown = read_s32(rdram, c + ch::stop_countdown);
    if (countdown != -1) {
        t = quot_u32(mul_u32(static_cast<u32>(countdown), t), read_u32(rdram, c + ch::fade_length));
    }
    if (t != read_u16(rdram, c + ch::volume_sent)) {
        write_u16(rdram, c + ch::volume_sent, static_cast<u16>(t));
        call(rdram, ctx, func_80029A10,
             {voice, static_cast<u32>(static_cast<s32>(static_cast<s16>(t))), static_cast<u32>(frame_usec(rdram))});
    }
    const u32 p = static_cast<u32>(sra(read_s16(rdram, c + ch::pan_scale) * read_u8(rdram, c + ch::pan), 7)) & 0x7Fu;
    if (p != read_u8(rdram, c + ch::pan_sent)) {
        write_u8(rdram, c + ch::pan_sent, static_cast<u8>(p));
        call(rdram, ctx, func_800298F0, {voice, read_u32(rdram, sound_mono) != 0 ? centre_pan : p});
    }
}

// The pitch of the channel's voice with glide, bend and the offset m, sent when it changed.
void func_80024350(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u32 voice = voice_at(rdram, reg_s32(ctx, a1));
    const float m = bit_cast<float>(reg_u32(ctx, a2));
    float pitch = read_f32(rdram, c + ch::note_pitch);
    const u32 glide = read_u8(rdram, c + ch::glide_time);
    if (glide != 0) {
        const u32 ticks = read_u16(rdram, c + ch::note_ticks);
        if (glide < ticks) {
            write_f32(rdram, c + ch::glide_pitch, pitch);
        } else {
            const float from = read_f32(rdram, c + ch::glide_start);
            pitch = ((pitch - from) / static_cast<float>(glide)) * static_cast<float>(ticks) + from;
            write_f32(rdram, c + ch::glide_pitch, pitch);
        }
    }
    const float q = (m + read_f32(rdram, c + ch::bend)) + pitch;
    if (q == read_f32(rdram, c + ch::pitch_sent)) {
        return;
    }
    write_f32(rdram, c + ch::pitch_sent, q);
    float r = call_f32(rdram, ctx, func_80024A10,
                       static_cast<float>(read_f64(rdram, semitone_exponent) * static_cast<double>(q)));
    if (static_cast<double>(r) > read_f64(rdram, max_pitch_ratio)) {
        r = silenced_ratio;
        write_u8(rdram, c + ch::velocity, 0);
    }
    call(rdram, ctx, func_80029980, {voice, bit_cast<u32>(r)});
}

// The envelope's frame: attack, decay, sustain, release, by the ticks since their start.
void func_800244CC(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u32 now = read_u32(rdram, c + ch::clock);
    if (clock_diff(read_u32(rdram, c + ch::release_at), now) < 0 &&
        read_u8(rdram, c + ch::envelope_phase) < ch::phase_release) {
        write_u8(rdram, c + ch::envelope_phase, ch::phase_release);
        write_u8(rdram, c + ch::release_level, read_u8(rdram, c + ch::envelope_level));
    }
    const u32 scale = read_u32(rdram, c + ch::envelope_scale);
    u32 level = 0;
    switch (read_u8(rdram, c + ch::envelope_phase)) {
    case ch::phase_attack: {
        const u32 x = envelope_steps(ticks_since(now, read_u32(rdram, c + ch::note_start)), scale);
        if (x < read_u8(rdram, c + ch::attack_time)) {
            level = add_u32(read_u8(rdram, c + ch::start_level),
                            static_cast<u32>(whole(read_f32(rdram, c + ch::attack_slope) * static_cast<float>(x))));
        } else {
            write_u8(rdram, c + ch::envelope_phase, ch::phase_decay);
            level = read_u8(rdram, c + ch::peak_level);
        }
        break;
    }
    case ch::phase_decay: {
        const u32 ticks = ticks_since(now, read_u32(rdram, c + ch::note_start)) - read_u8(rdram, c + ch::attack_time);
        const u32 x = envelope_steps(ticks, scale);
        if (x < read_u8(rdram, c + ch::decay_time)) {
            level = add_u32(read_u8(rdram, c + ch::peak_level),
                            static_cast<u32>(whole(read_f32(rdram, c + ch::decay_slope) * static_cast<float>(x))));
        } else {
            write_u8(rdram, c + ch::envelope_phase, ch::phase_sustain);
            level = read_u8(rdram, c + ch::sustain_level);
        }
        break;
    }
    case ch::phase_release: {
        const u32 x = envelope_steps(ticks_since(now, read_u32(rdram, c + ch::release_at)), scale);
        if (x < read_u8(rdram, c + ch::release_time)) {
            const float from = static_cast<float>(read_u8(rdram, c + ch::release_level));
            level = sub_u32(
                read_u8(rdram, c + ch::release_level),
                static_cast<u32>(whole(from * (read_f32(rdram, c + ch::release_rate) * static_cast<float>(x)))));
        } else {
            write_u8(rdram, c + ch::envelope_phase, ch::phase_finished);
            level = 0;
        }
        break;
    }
    default: return;
    }
    write_u8(rdram, c + ch::envelope_level, static_cast<u8>(level));
}

// The pan sweep, run up to the channel clock, turning at either end.
void func_800246C4(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    do {
        const u32 a = read_u8(rdram, c + ch::sweep_fraction) + read_u8(rdram, c + ch::sweep_speed);
        write_u32(rdram, c + ch::sweep_time, read_u32(rdram, c + ch::sweep_time) + 256);
        if (a < 64) {
            write_u8(rdram, c + ch::sweep_fraction, static_cast<u8>(a));
            continue;
        }
        write_u8(rdram, c + ch::sweep_fraction, static_cast<u8>(a & 63u));
        const u32 k = srl(a, 6);
        if (read_u8(rdram, c + ch::sweep_direction) == 0) {
            const u32 p = read_u8(rdram, c + ch::pan) + k;
            write_u8(rdram, c + ch::pan, static_cast<u8>(p));
            if ((p & 0x80u) != 0) {
                write_u8(rdram, c + ch::pan, 127);
                write_u8(rdram, c + ch::sweep_direction, 1);
            }
        } else {
            const u8 p = static_cast<u8>(read_u8(rdram, c + ch::pan) - k);
            write_u8(rdram, c + ch::pan, p);
            if (p == 0 || (p & 0x80u) != 0) {
                write_u8(rdram, c + ch::pan, 0);
                write_u8(rdram, c + ch::sweep_direction, 0);
            }
        }
    } while (clock_diff(read_u32(rdram, c + ch::sweep_time), read_u32(rdram, c + ch::clock)) < 0);
}

// The trill's offset this frame: the interval on the upper note, 0 on the base note.
void func_8002477C(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u8 left = static_cast<u8>(read_u8(rdram, c + ch::trill_countdown) - 1);
    write_u8(rdram, c + ch::trill_countdown, left);
    if (left == 0) {
        if (read_u8(rdram, c + ch::trill_offset) == 0) {
            write_u8(rdram, c + ch::trill_offset, read_u8(rdram, c + ch::trill_interval));
            write_u8(rdram, c + ch::trill_countdown, read_u8(rdram, c + ch::trill_upper));
        } else {
            write_u8(rdram, c + ch::trill_offset, 0);
            write_u8(rdram, c + ch::trill_countdown, read_u8(rdram, c + ch::trill_base));
        }
    }
    set_f32(ctx, 0, static_cast<float>(read_s8(rdram, c + ch::trill_offset)));
}

// The vibrato's offset in semitones, after its delay.
void func_800247D4(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const s32 t = static_cast<s32>(read_u16(rdram, c + ch::note_ticks)) - read_u8(rdram, c + ch::vibrato_delay);
    if (t <= 0) {
        set_f32(ctx, 0, 0.0f);
        return;
    }
    const float phase = read_f32(rdram, c + ch::vibrato_step) * static_cast<float>(t);
    const float sine = call_f32(rdram, ctx, func_800312B0, phase);
    set_f32(ctx, 0, read_f32(rdram, c + ch::vibrato_depth) * sine);
}

// An exponential of f12 by the game's two polynomials: one for positive
// arguments, the reciprocal of one for negative ones.
void func_80024A10(u8* rdram, guest_context* ctx) {
    const float x = reg_f32(ctx, 12);
    if (x == 0.0f) {
        set_f32(ctx, 0, 1.0f);
        return;
    }
    auto k = [&](u32 table, u32 n) { return read_f64(rdram, table + 8 * n); };
    if (x > 0.0f) {
        const Powers p = powers(x);
        const double a = k(exp_positive, 0), a2 = k(exp_positive, 1), a3 = k(exp_positive, 2), a4 = k(exp_positive, 3),
                     a0 = k(exp_positive, 4), a5 = k(exp_positive, 5), a6 = k(exp_positive, 6);
        const double sum = (((((a0 + a * static_cast<double>(p.p1)) + a2 * static_cast<double>(p.p2)) +
                              a3 * static_cast<double>(p.p3)) +
                             a4 * static_cast<double>(p.p4)) +
                            a5 * static_cast<double>(p.p5)) +
                           a6 * static_cast<double>(p.p6);
        set_f32(ctx, 0, static_cast<float>(sum));
        return;
    }
    const Powers p = powers(-x);
    const double b = k(exp_negative, 0), b2 = k(exp_negative, 1), b3 = k(exp_negative, 2), b4 = k(exp_negative, 3),
                 b0 = k(exp_negative, 4), b5 = k(exp_negative, 5), b6 = k(exp_negative, 6);
    const double sum =
        (((((b * static_cast<double>(p.p1) + b0) + b2 * static_cast<double>(p.p2)) + b3 * static_cast<double>(p.p3)) +
          b4 * static_cast<double>(p.p4)) +
         b5 * static_cast<double>(p.p5)) +
        b6 * static_cast<double>(p.p6);
    set_f32(ctx, 0, static_cast<float>(b0 / sum));
}

// A random value from -(r / 2) to just under r / 2: eight steps of the shift register.
void func_80024D3C(u8* rdram, guest_context* ctx) {
    const s32 r = reg_s32(ctx, a0);
    u32 s = 0;
    for (int n = 0; n < 8; n++) {
        s = read_u32(rdram, sound_random_seed);
        write_u32(rdram, sound_random_seed, sll(s, 1) | (srl(s, 27) & 1u));
    }
    s = read_u32(rdram, sound_random_seed);
    const float f =
        static_cast<float>(r) * ((static_cast<float>(static_cast<s32>(s)) * two_to_minus_16) * two_to_minus_16);
    set_f32(ctx, 0, f);
    set_reg(ctx, v0, static_cast<u32>(trunc_w_s(f)));
}
