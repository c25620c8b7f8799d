// What every physical voice adds to a chunk's command list: the timed updates
// that fall on the chunk, then, while it plays, its sample loading and an
// envelope mix into the main and wet buffers with gain ramps between
// parameter changes; with the sample loader's parameters.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "game/sound/physical_voice.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_driver.hpp"
#include "game/sound/voice_bus.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sound;
using namespace game::audio_command;
namespace pv_field = game::physical_voice;
namespace update = game::voice_update;

namespace {

// Added before a division by chunk_samples that drops the remainder, so that the quotient comes
// out rounded to the nearest chunk.
constexpr s32 half_chunk = chunk_samples / 2;
constexpr u32 loader_restart = game::audio_filter::reset;
constexpr u32 loader_wave_table = game::audio_filter::set_wave_table;
constexpr s16 ramp_top = 0x7FFF;
constexpr s16 ramp_bottom = -0x8000;
constexpr u16 fraction_top = 0xFFFF;

GUEST_INLINE u32 driver(const u8* rdram) {
    return read_u32(rdram, synth_driver_pointer);
}

// index must lie between 0 and pan_span. It addresses 2-byte entries directly, and callers also
// look up pan_span minus their index.
GUEST_INLINE s32 table_gain(const u8* rdram, s32 index) {
    return read_s16(rdram, pan_gain_table + 2 * static_cast<u32>(index));
}

// A side's gain at a pan (side A) or at 127 - pan (side B), times the volume.
GUEST_INLINE s16 side_gain(const u8* rdram, s32 index, s32 volume) {
    // Both factors are fractions of 32768, so the shift by 15 brings the product back to that
    // scale: an entry of 16384 with a volume of 16384 gives 8192.
    return static_cast<s16>(sra(table_gain(rdram, index) * volume, 15));
}

// Works from the pan and volume fields as they stand now, so a caller that wants the new gain must
// store those two first.
GUEST_INLINE s16 gain_a(const u8* rdram, u32 pv) {
    return side_gain(rdram, read_s16(rdram, pv + pv_field::pan), read_s16(rdram, pv + pv_field::volume));
}
GUEST_INLINE s16 gain_b(const u8* rdram, u32 pv) {
    return side_gain(rdram, pan_span - read_s16(rdram, pv + pv_field::pan), read_s16(rdram, pv + pv_field::volume));
}

// Samples to whole chunks, to the nearest.
GUEST_INLINE s32 whole_chunks(s32 samples) {
    // A length below half_chunk becomes 0, which func_8002810C treats as a jump instead of a ramp.
    return chunk_samples * quot_s32(samples + half_chunk, chunk_samples);
}

GUEST_INLINE s16 squared_volume(s32 value) {
    // Squaring makes low settings fall off faster than a straight scale: 32767 gives 32766, but
    // 16384 gives only 8192.
    return static_cast<s16>(sra(static_cast<s32>(mul_u32(static_cast<u32>(value), static_cast<u32>(value))), 15));
}

GUEST_INLINE void set_mix(u8* rdram, u32 pv, s32 mix) {
    // Dry and wet read the pan table from opposite ends, so raising one index lowers the other. A
    // mix of 0 takes entry 0 for dry and entry pan_span for wet.
    write_u16(rdram, pv + pv_field::dry, static_cast<u16>(table_gain(rdram, mix)));
    write_u16(rdram, pv + pv_field::wet, static_cast<u16>(table_gain(rdram, pan_span - mix)));
}

// The fields are passed as raw 16-bit patterns; func_8002824C takes the sign of the start and step
// from the low halves and keeps the fraction unsigned.
GUEST_INLINE s16 ramp_value(u8* rdram, guest_context* ctx, u32 pv, u32 start, u32 step, u32 fraction) {
    return static_cast<s16>(call(rdram, ctx, func_8002824C,
                                 {read_u16(rdram, pv + start), read_u32(rdram, pv + pv_field::ramp_elapsed),
                                  read_u16(rdram, pv + step), read_u16(rdram, pv + fraction)}));
}

// A pan, volume or mix change: the ramps start again from where they are.
void change_gains(u8* rdram, guest_context* ctx, u32 pv, s16 kind, u32 u) {
    // The start gains must be settled before the new pan or volume is stored below. In the middle
    // of a ramp they become the values reached so far, so the next ramp carries on without a jump.
    if (read_s32(rdram, pv + pv_field::ramp_elapsed) < read_s32(rdram, pv + pv_field::ramp_length)) {
        const s16 a = ramp_value(rdram, ctx, pv, pv_field::gain_a, pv_field::step_a, pv_field::step_a_fraction);
        write_u16(rdram, pv + pv_field::gain_a, static_cast<u16>(a));
        const s16 b = ramp_value(rdram, ctx, pv, pv_field::gain_b, pv_field::step_b, pv_field::step_b_fraction);
        write_u16(rdram, pv + pv_field::gain_b, static_cast<u16>(b));
    } else {
        // The ramp has ended, so the gains it reached follow from the pan and volume still stored.
        // Those become both the target and the next start.
        write_u16(rdram, pv + pv_field::target_a, static_cast<u16>(gain_a(rdram, pv)));
        write_u16(rdram, pv + pv_field::target_b, static_cast<u16>(gain_b(rdram, pv)));
        write_u32(rdram, pv + pv_field::ramp_elapsed, read_u32(rdram, pv + pv_field::ramp_length));
        write_u16(rdram, pv + pv_field::gain_a, read_u16(rdram, pv + pv_field::target_a));
        write_u16(rdram, pv + pv_field::gain_b, read_u16(rdram, pv + pv_field::target_b));
    }
    // A ramp never starts from zero: func_8002810C also lifts a start of 0 or less to its unit,
    // and this keeps the stored gain in line with that.
    for (u32 side : {pv_field::gain_a, pv_field::gain_b}) {
        if (read_u16(rdram, pv + side) == 0) {
            write_u16(rdram, pv + side, 1);
        }
    }
    const s32 value = read_s32(rdram, u + update::value);
    if (kind == update::kind_pan) {
        write_u16(rdram, pv + pv_field::pan, static_cast<u16>(value));
    } else if (kind == update::kind_volume) {
        // Of the three kinds handled here, volume alone brings a new length and restarts the
        // count; pan and mix keep both as they are.
        write_u32(rdram, pv + pv_field::ramp_elapsed, 0);
        write_u16(rdram, pv + pv_field::volume, static_cast<u16>(squared_volume(value)));
        write_u32(rdram, pv + pv_field::ramp_length, static_cast<u32>(whole_chunks(read_s32(rdram, u + update::ramp))));
    } else {
        set_mix(rdram, pv, value);
    }
    // The steps are not computed here. The next func_80027EEC call that renders sees this flag,
    // works them out and sends them once, however many changes came before it.
    write_u32(rdram, pv + pv_field::ramps_due, 1);
}

// A complete start: sample, gains, mix and pitch at once.
void start_voice(u8* rdram, guest_context* ctx, u32 pv, u32 u) {
    // The flag is only raised, never lowered, at a start; the reset case of func_80027E48 is what
    // clears it.
    if (read_s16(rdram, u + update::unity) != 0) {
        write_u32(rdram, pv + pv_field::unity, 1);
    }
    call(rdram, ctx, func_800286E8, {pv, loader_wave_table, read_u32(rdram, u + update::start_wave_table)});
    write_u32(rdram, pv + pv_field::playing, 1);
    write_u32(rdram, pv + pv_field::ramps_due, 1);
    write_u32(rdram, pv + pv_field::ramp_elapsed, 0);
    const s32 ramp = read_s32(rdram, u + update::start_ramp);
    write_u32(rdram, pv + pv_field::ramp_length, static_cast<u32>(whole_chunks(ramp)));
    write_u16(rdram, pv + pv_field::volume,
              static_cast<u16>(squared_volume(read_s16(rdram, u + update::start_volume))));
    write_u16(rdram, pv + pv_field::pan, read_u8(rdram, u + update::start_pan));
    set_mix(rdram, pv, read_u8(rdram, u + update::start_mix));
    // With a ramp the sound rises from the smallest gain; without one it begins at full gain,
    // which needs the volume and pan stored just above. The test uses the length before rounding,
    // so a very short ramp still starts from 1.
    if (ramp != 0) {
        write_u16(rdram, pv + pv_field::gain_a, 1);
        write_u16(rdram, pv + pv_field::gain_b, 1);
    } else {
        write_u16(rdram, pv + pv_field::gain_a, static_cast<u16>(gain_a(rdram, pv)));
        write_u16(rdram, pv + pv_field::gain_b, static_cast<u16>(gain_b(rdram, pv)));
    }
    // The pitch is an f32, copied as its bits without conversion.
    write_u32(rdram, pv + pv_field::pitch, read_u32(rdram, u + update::value));
}

// The integer ramp step of one side; its fraction goes to the voice's field.
GUEST_INLINE s16 ramp_step(u8* rdram, guest_context* ctx, s16 start, s16 target, u32 length, u32 fraction) {
    // The two gains travel in floating-point registers. The four zeros only fill a0 to a3, which
    // pushes length and fraction to the stack slots at 0x10 and 0x14, where func_8002810C reads
    // them.
    set_f64(ctx, 12, start);
    set_f64(ctx, 14, target);
    return static_cast<s16>(call(rdram, ctx, func_8002810C, {0, 0, 0, 0, length, fraction}));
}

} // namespace

// The voice bus: clears the wet buffers, then every physical voice's chunk.
void func_80027310(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    game::AudioCommandWriter start(rdram, reg_u32(ctx, a1));
    // This has to come before the first voice, because the voices mix into these buffers one after
    // another and a later clear would wipe out what they added.
    start.put(clear_wet, stereo_chunk_bytes);
    u32 cur = start.cursor();
    const u32 bus = read_u32(rdram, driver(rdram) + game::synth_driver::bus);
    const u32 sources = read_u32(rdram, bus + game::voice_bus::sources);
    for (s32 i = 0; i < read_s32(rdram, bus + game::voice_bus::source_count); i++) {
        // The cursor is threaded through the voices: each appends its commands where the one
        // before stopped, and an idle voice hands it back unchanged.
        cur = call(rdram, ctx, func_800278D0, {read_u32(rdram, sources + 4 * static_cast<u32>(i)), t, cur});
    }
    set_reg(ctx, v0, cur);
}

// One physical voice's chunk: the updates due in it, each at its place, then the render.
void func_800278D0(u8* rdram, guest_context* ctx) {
    const u32 pv = reg_u32(ctx, a0);
    s32 t = reg_s32(ctx, a1);
    u32 cur = reg_u32(ctx, a2);
    const Frame frame(ctx, 24);
    // These two halfwords live in guest memory because the render call takes their addresses and
    // moves the first one on itself.
    const u32 o1 = frame.address(16);
    const u32 o2 = frame.address(18);
    write_u16(rdram, o1, 0);
    write_u16(rdram, o2, 0);
    s32 remaining = chunk_samples;
    const auto render = [&](s32 n) { cur = call(rdram, ctx, func_80027EEC, {pv, o1, o2, static_cast<u32>(n), cur}); };

    // The head is read again on each pass, since a handled record is unlinked at the bottom of the
    // loop.
    for (u32 u = read_u32(rdram, pv + pv_field::first_update); u != 0;
         u = read_u32(rdram, pv + pv_field::first_update)) {
        const s32 due = read_s32(rdram, u + update::time);
        // The distance to the update is rounded to whole chunks. One due 0.4 of a chunk ahead
        // gives 0 and acts before the render; one due 0.6 ahead gives a full chunk and acts after
        // it.
        const s32 s = chunk_samples * quot_s32(due - t + half_chunk, chunk_samples);
        // When the distance rounds to 0, t stays put so that small gaps add up. With updates at
        // 0.3 and 0.6 of a chunk, the second is still measured as 0.6 and lands on the next
        // boundary; moving t would make it 0.3 and too early.
        if (s != 0) {
            t = due;
        }
        // The record stays at the head for a later chunk, and all those behind it wait too, so the
        // list must be in time order.
        if (remaining < s) {
            break;
        }
        const s16 kind = read_s16(rdram, u + update::kind);
        const u32 value = read_u32(rdram, u + update::value);
        switch (kind) {
        case update::kind_release:
            // Here value is the address of a physical voice. func_80029778 steals only voices
            // whose steal_delay is 0, so this also makes it open to stealing again.
            write_u32(rdram, value + pv_field::steal_delay, 0);
            call(rdram, ctx, func_8002A04C, {value});
            break;
        case update::kind_wave_table:
            // Rendering comes before the change, so that the samples ahead of the update's place
            // still use the old settings. The cases below that call render follow the same order.
            render(s);
            call(rdram, ctx, func_800286E8, {pv, loader_wave_table, value});
            break;
        case update::kind_pitch:
            render(s);
            write_u32(rdram, pv + pv_field::pitch, value);
            break;
        case update::kind_unity:
            render(s);
            write_u32(rdram, pv + pv_field::unity, 1);
            break;
        case update::kind_volume:
        case update::kind_pan:
        case update::kind_mix:
            render(s);
            change_gains(rdram, ctx, pv, kind, u);
            break;
        // Start and sample do not render first. A voice at rest would add nothing there, as
        // func_80027EEC returns at once unless playing is 1.
        case update::kind_start: start_voice(rdram, ctx, pv, u); break;
        case update::kind_sample:
            if (read_s16(rdram, u + update::unity) != 0) {
                write_u32(rdram, pv + pv_field::unity, 1);
            }
            call(rdram, ctx, func_800286E8, {pv, loader_wave_table, value});
            write_u32(rdram, pv + pv_field::playing, 1);
            break;
        case update::kind_stop:
            render(s);
            call(rdram, ctx, func_80027E48, {pv, loader_restart, 0});
            break;
        default:
            render(s);
            // Any other kind is passed on as a parameter number, with its sign kept.
            call(rdram, ctx, func_80027E48, {pv, static_cast<u32>(static_cast<s32>(kind)), value});
            break;
        }
        remaining -= s;
        write_u16(rdram, o2, static_cast<u16>(read_u16(rdram, o2) + 2 * s));
        // The record is unlinked while its next field is still valid, and only then handed to
        // func_80029FD4.
        const u32 next = read_u32(rdram, u + update::next);
        write_u32(rdram, pv + pv_field::first_update, next);
        // An emptied list must clear its tail as well, or the next append in func_80027E48 would
        // link onto a record that has left the list.
        if (next == 0) {
            write_u32(rdram, pv + pv_field::last_update, 0);
        }
        call(rdram, ctx, func_80029FD4, {u});
    }
    // If an update already used up the chunk, the count is 0 and this adds nothing.
    render(remaining);
    // Every render adds to the count, even at a steady gain. Without this limit it would in time
    // wrap to a negative number and look like a ramp still running.
    if (read_s32(rdram, pv + pv_field::ramp_elapsed) > read_s32(rdram, pv + pv_field::ramp_length)) {
        write_u32(rdram, pv + pv_field::ramp_elapsed, read_u32(rdram, pv + pv_field::ramp_length));
    }
    set_reg(ctx, v0, cur);
}

// Renders one chunk of a playing voice: its samples, then the envelope mix,
// with the ramps computed again after a change.
void func_80027EEC(u8* rdram, guest_context* ctx) {
    const u32 pv = reg_u32(ctx, a0);
    const u32 pos = reg_u32(ctx, a1);
    const s32 n = reg_s32(ctx, a3);
    // The cursor is the fifth argument, so it arrives on the stack.
    u32 cur = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    // The count is only tested for zero: one call renders one whole chunk, which fits the caller's
    // rounding.
    if (n == 0 || read_s32(rdram, pv + pv_field::playing) != 1) {
        set_reg(ctx, v0, cur);
        return;
    }
    // The loader's commands must precede the envelope command, which mixes the samples they
    // produce.
    cur = call(rdram, ctx, func_800289C0, {pv, pos, cur});
    game::AudioCommandWriter list(rdram, cur);
    u32 envelope = op_envelope;
    if (read_u32(rdram, pv + pv_field::ramps_due) != 0) {
        write_u32(rdram, pv + pv_field::ramps_due, 0);
        const u32 length = read_u32(rdram, pv + pv_field::ramp_length);
        // Each target is stored before its step is worked out, because the step is computed from
        // the stored field.
        write_u16(rdram, pv + pv_field::target_a, static_cast<u16>(gain_a(rdram, pv)));
        write_u16(rdram, pv + pv_field::step_a,
                  static_cast<u16>(ramp_step(rdram, ctx, read_s16(rdram, pv + pv_field::gain_a),
                                             read_s16(rdram, pv + pv_field::target_a), length,
                                             pv + pv_field::step_a_fraction)));
        write_u16(rdram, pv + pv_field::target_b, static_cast<u16>(gain_b(rdram, pv)));
        write_u16(rdram, pv + pv_field::step_b,
                  static_cast<u16>(ramp_step(rdram, ctx, read_s16(rdram, pv + pv_field::gain_b),
                                             read_s16(rdram, pv + pv_field::target_b), length,
                                             pv + pv_field::step_b_fraction)));
        // Joins a whole step and its fraction, or dry and wet, into one 32-bit command word.
        const auto halves = [&](u32 high, u32 low) {
            return (static_cast<u32>(read_u16(rdram, pv + high)) << 16) | read_u16(rdram, pv + low);
        };
        list.put(volume_left_target | read_u16(rdram, pv + pv_field::target_a),
                 halves(pv_field::step_a, pv_field::step_a_fraction));
        list.put(volume_left_start | read_u16(rdram, pv + pv_field::gain_a), halves(pv_field::dry, pv_field::wet));
        list.put(volume_right_target | read_u16(rdram, pv + pv_field::target_b),
                 halves(pv_field::step_b, pv_field::step_b_fraction));
        // The right side's start gain rides in the low half of this command. When no ramp is due,
        // the plain command carries no gains, and the mixer goes on from what mixer_state holds.
        envelope = op_envelope | envelope_first | read_u16(rdram, pv + pv_field::gain_b);
    }
    // The command list needs the physical address of the state, not the one the CPU uses.
    list.put(envelope, call(rdram, ctx, virtual_to_physical_ctx, {read_u32(rdram, pv + pv_field::mixer_state)}));
    write_u16(rdram, pos, static_cast<u16>(read_u16(rdram, pos) + chunk_bytes));
    // May run past ramp_length; func_800278D0 trims it once the chunk is done.
    write_u32(rdram, pv + pv_field::ramp_elapsed, read_u32(rdram, pv + pv_field::ramp_elapsed) + chunk_samples);
    set_reg(ctx, v0, list.cursor());
}

// The integer step of a gain ramp from f12 to f14 over a sample count, per 8
// samples; its 16-bit fraction goes through the address.
void func_8002810C(u8* rdram, guest_context* ctx) {
    double current = reg_f64(ctx, 12);
    double target = reg_f64(ctx, 14);
    const u32 frame = reg_u32(ctx, sp);
    const s32 n = read_s32(rdram, frame + 0x10);
    const u32 fraction_out = read_u32(rdram, frame + 0x14);
    if (n == 0) {
        // With no samples to ramp over, the step is the largest one in the right direction, so the
        // target is reached at once. Equal gains count as rising.
        const bool rising = target >= current;
        write_u16(rdram, fraction_out, rising ? fraction_top : 0);
        set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(rising ? ramp_top : ramp_bottom)));
        return;
    }
    const double unit = read_f64(rdram, ramp_unit);
    // Both ends are kept at or above the unit, so a fade to silence aims at the unit and not at 0.
    if (target < unit) {
        target = unit;
    }
    const double inverse = unit / static_cast<double>(n);
    if (current <= 0.0) {
        current = unit;
    }
    const double a = (target - current) * inverse * read_f64(rdram, ramp_interval);
    const s32 i = trunc_w(a);
    const s16 whole = static_cast<s16>(i);
    // Splits the step so that its fraction is never negative, which the unsigned field needs. With
    // a unit of 1, a step of -2.25 gives i = -2, b = 0.75 and j = 0, so the result is -3 with a
    // fraction of 0.75; a step of 2.25 gives 2 and 0.25.
    const double b = unit + (a - static_cast<double>(whole));
    const s32 j = trunc_w(b);
    const double f = (b - static_cast<double>(static_cast<s16>(j))) * read_f64(rdram, ramp_fraction_scale);
    const double offset = read_f64(rdram, ramp_fraction_offset);
    const s32 fraction = f >= offset ? trunc_w(f - offset) : trunc_w(f);
    write_u16(rdram, fraction_out, static_cast<u16>(fraction));
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s16>(i + j - 1))));
}

// A ramp's gain after some samples: it moves once every 8.
void func_8002824C(u8*, guest_context* ctx) {
    const s16 start = reg_s16(ctx, a0);
    const s32 q = sra(reg_s32(ctx, a1), 3);
    const s16 step = reg_s16(ctx, a2);
    const u16 fraction = reg_u16(ctx, a3);
    if (q == 0) {
        set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(start)));
        return;
    }
    // The fractions are summed over all the steps before the shift, so they are not lost one by
    // one. From 1000 with step -3, fraction 0xC000 and 32 samples, q is 4, carried is 3 and the
    // gain is 1000 + 3 - 12 = 991.
    const s32 carried = sra(static_cast<s32>(mul_u32(static_cast<u32>(q), fraction)), 16);
    const s16 value = static_cast<s16>(start + carried + step * q);
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(value)));
}

// The sample loader's parameters: a restart from the sample's start, or a new wave table.
void func_800286E8(u8* rdram, guest_context* ctx) {
    const u32 pv = reg_u32(ctx, a0);
    // The base is moved back so that the offsets used by the SDK's loader fall on this voice's own
    // loader fields.
    game::sdk::set_loader_parameter(rdram, ctx, pv - pv_field::loader_fields_shift, reg_u32(ctx, a1), reg_u32(ctx, a2));
}
