// The standard voice's envelope mixer: it applies the voice's timed parameter
// updates at their sample times, splitting the pull into sub-frames there, and
// mixes each sub-frame into the main and auxiliary buffers with volumes that
// ramp exponentially towards their targets.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/envelope_mixer.hpp"
#include "game/sdk/audio/standard_synth.hpp"
#include "game/sdk/audio/standard_voice.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "standard_chain.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::standard_chain;
namespace mixer = game::envelope_mixer;
namespace filter = game::audio_filter;
namespace update = game::voice_update;
namespace layout = game::audio_command::standard_layout;

namespace {

// Together these form 0x7FFF.FFFF, the largest 16.16 ratio, which a segment without samples gets
// when its volume has to rise.
constexpr s16 ramp_top = 0x7FFF;
constexpr u16 fraction_top = 0xFFFF;

// The entries are signed 16-bit values and the index is not checked, so callers must keep it from
// 0 to pan_span.
GUEST_INLINE s32 pan_gain(const u8* rdram, s32 index) {
    return read_s16(rdram, standard::pan_table + 2 * static_cast<u32>(index));
}

// Treats both factors as fractions of 32768: a gain of 0x7FFF and a volume of 0x4000 give 16383,
// since the shift drops the remainder.
GUEST_INLINE s16 scaled(s32 gain, s32 volume) {
    return static_cast<s16>(sra(gain * volume, 15));
}

// Squares a volume on the same scale, so 0x4000 becomes 0x2000. The multiplication is unsigned
// because an update's value is a full 32-bit word, and a large one then wraps instead of
// overflowing a signed product.
GUEST_INLINE s16 squared(s32 value) {
    return static_cast<s16>(sra(static_cast<s32>(mul_u32(static_cast<u32>(value), static_cast<u32>(value))), 15));
}

GUEST_INLINE s32 pan_of(const u8* rdram, u32 m) {
    return read_s16(rdram, m + mixer::pan);
}
GUEST_INLINE s32 volume_of(const u8* rdram, u32 m) {
    return read_s16(rdram, m + mixer::volume);
}
GUEST_INLINE s16 left_gain(const u8* rdram, u32 m) {
    return scaled(pan_gain(rdram, pan_of(rdram, m)), volume_of(rdram, m));
}
// Reads the same table from its other end: at pan 0 the left side takes entry 0 and the right side
// takes entry pan_span.
GUEST_INLINE s16 right_gain(const u8* rdram, u32 m) {
    return scaled(pan_gain(rdram, standard::pan_span - pan_of(rdram, m)), volume_of(rdram, m));
}

// One amount sets both sends from mirrored table entries, so dry and wet cannot be set apart from
// each other here.
GUEST_INLINE void set_amounts(u8* rdram, u32 m, s32 amount) {
    write_u16(rdram, m + mixer::dry, static_cast<u16>(pan_gain(rdram, amount)));
    write_u16(rdram, m + mixer::wet, static_cast<u16>(pan_gain(rdram, standard::pan_span - amount)));
}

// Goes through the mixer's own parameter handler and not straight to the source, so that a start
// or reset also updates the running and first_use fields.
GUEST_INLINE void own_parameter(u8* rdram, guest_context* ctx, u32 m, u32 id, u32 value = 0) {
    call(rdram, ctx, func_8002D3B0, {m, id, value});
}

// A side's current volume after the samples of its segment so far.
GUEST_INLINE s16 ramped(u8* rdram, guest_context* ctx, u32 m, u32 current, u32 high, u32 low) {
    // The start volume travels in f12, which uses up the first argument slot; that is why the
    // integer list begins with an unused 0 and the elapsed count lands in a1.
    set_f32(ctx, 12, static_cast<float>(read_s16(rdram, m + current)));
    call(rdram, ctx, func_8002DADC,
         {0, read_u32(rdram, m + mixer::segment_elapsed), static_cast<u32>(static_cast<s32>(read_s16(rdram, m + high))),
          read_u16(rdram, m + low)});
    return static_cast<s16>(trunc_w_s(reg_f32(ctx, 0)));
}

// A volume, pan or amount change: the current volumes move to where the ramp is.
void change_volumes(u8* rdram, guest_context* ctx, u32 m, s16 kind, u32 u) {
    // The position must be fixed before the new value is stored below, because the gains are
    // worked out from the pan and volume fields, which still hold the old settings here. A segment
    // of length 0 counts as finished.
    if (read_s32(rdram, m + mixer::segment_elapsed) < read_s32(rdram, m + mixer::segment_length)) {
        const s16 left = ramped(rdram, ctx, m, mixer::left_current, mixer::left_ratio_high, mixer::left_ratio_low);
        write_u16(rdram, m + mixer::left_current, static_cast<u16>(left));
        const s16 right = ramped(rdram, ctx, m, mixer::right_current, mixer::right_ratio_high, mixer::right_ratio_low);
        write_u16(rdram, m + mixer::right_current, static_cast<u16>(right));
    } else {
        // The targets are worked out again and not trusted from memory: only a sub-frame that
        // plays stores them, and two updates due at the same sample have none between them.
        write_u16(rdram, m + mixer::left_target, static_cast<u16>(left_gain(rdram, m)));
        write_u16(rdram, m + mixer::right_target, static_cast<u16>(right_gain(rdram, m)));
        write_u32(rdram, m + mixer::segment_elapsed, read_u32(rdram, m + mixer::segment_length));
        write_u16(rdram, m + mixer::left_current, read_u16(rdram, m + mixer::left_target));
        write_u16(rdram, m + mixer::right_current, read_u16(rdram, m + mixer::right_target));
    }
    // The ramp multiplies, so a current volume of 0 could never rise again; 1 is the smallest
    // value it can grow from.
    for (u32 side : {mixer::left_current, mixer::right_current}) {
        if (read_u16(rdram, m + side) == 0) {
            write_u16(rdram, m + side, 1);
        }
    }
    const s32 value = read_s32(rdram, u + update::value);
    if (kind == update::kind_pan) {
        write_u16(rdram, m + mixer::pan, static_cast<u16>(value));
    } else if (kind == update::kind_volume) {
        // Of the three kinds only a volume change begins a new segment, with the elapsed count
        // back at 0 and the length taken from the update.
        write_u32(rdram, m + mixer::segment_elapsed, 0);
        write_u16(rdram, m + mixer::volume, static_cast<u16>(squared(value)));
        write_u32(rdram, m + mixer::segment_length, read_u32(rdram, u + update::ramp));
    } else {
        set_amounts(rdram, m, value);
    }
    // Makes the next sub-frame that plays compute new targets and ratios and send them; without it
    // the envelope would go on with the old ones.
    write_u32(rdram, m + mixer::first_use, 1);
}

// A complete start: sample, volume, pan, amounts and pitch at once.
void start_voice(u8* rdram, guest_context* ctx, u32 m, u32 u) {
    // The wave table has to reach the source before the start does, and the start passes through
    // the mixer's handler, which sets running to 1. Until then sub-frames return without pulling
    // anything.
    if (read_s16(rdram, u + update::unity) != 0) {
        own_parameter(rdram, ctx, m, filter::unity_pitch);
    }
    own_parameter(rdram, ctx, m, filter::set_wave_table, read_u32(rdram, u + update::start_wave_table));
    own_parameter(rdram, ctx, m, filter::start);
    write_u32(rdram, m + mixer::first_use, 1);
    write_u32(rdram, m + mixer::segment_elapsed, 0);
    const u32 length = read_u32(rdram, u + update::start_ramp);
    write_u32(rdram, m + mixer::segment_length, length);
    // Volume and pan must both be stored before the gains are computed below, since left_gain and
    // right_gain read them back from the mixer's fields.
    write_u16(rdram, m + mixer::volume, static_cast<u16>(squared(read_s16(rdram, u + update::start_volume))));
    write_u16(rdram, m + mixer::pan, read_u8(rdram, u + update::start_pan));
    set_amounts(rdram, m, read_u8(rdram, u + update::start_mix));
    // With a ramp both sides begin at 1, the lowest volume a multiplying ramp can leave. Without
    // one they begin at their final gains, so the voice is at full level from its first sample.
    if (length != 0) {
        write_u16(rdram, m + mixer::left_current, 1);
        write_u16(rdram, m + mixer::right_current, 1);
    } else {
        write_u16(rdram, m + mixer::left_current, static_cast<u16>(left_gain(rdram, m)));
        write_u16(rdram, m + mixer::right_current, static_cast<u16>(right_gain(rdram, m)));
    }
    // For a start, the update's value field holds the pitch. The mixer keeps no pitch of its own,
    // so this goes directly to the source.
    pass_to_source(rdram, ctx, m, filter::set_pitch, read_u32(rdram, u + update::value));
}

// The high half of a side's ramp ratio; the low half goes to the mixer's field.
GUEST_INLINE s16 ramp_ratio(u8* rdram, guest_context* ctx, u32 m, s16 current, s16 target, u32 low) {
    // The two doubles fill all four register slots, hence the four zeros: the segment length and
    // the address for the low half are then the fifth and sixth arguments, which the callee reads
    // from the stack.
    set_f64(ctx, 12, current);
    set_f64(ctx, 14, target);
    return static_cast<s16>(
        call(rdram, ctx, func_8002D85C, {0, 0, 0, 0, read_u32(rdram, m + mixer::segment_length), m + low}));
}

GUEST_INLINE u32 halves(const u8* rdram, u32 m, u32 high, u32 low) {
    return (static_cast<u32>(read_u16(rdram, m + high)) << 16) | read_u16(rdram, m + low);
}

// The value is cut to 16 bits so that a negative volume cannot spill into the flags above it.
GUEST_INLINE u32 volume_command(u32 flags, u32 value) {
    return game::audio_command::op_volume + (flags << 16) + static_cast<u16>(value);
}

// x^n by squaring over the bits of n.
template <typename T>
GUEST_INLINE T power(T x, u32 n) {
    // For x = 2 and n = 5 the set bits 1 and 4 multiply in 2 and then 16, which gives 32. An n of
    // 0 returns 1.
    T result = 1;
    while (n != 0) {
        if ((n & 1) != 0) {
            result *= x;
        }
        x *= x;
        n >>= 1;
    }
    return result;
}

} // namespace

// Pull: the updates due in the count, each between the sub-frames around it.
void func_8002CEB0(u8* rdram, guest_context* ctx) {
    const PullArgs p = pull_args(rdram, ctx);
    const u32 m = p.filter;
    s32 count = p.count;
    u32 cur = p.cur;
    // The two offsets live in guest stack memory because the sub-frame function and the source
    // take them by address and move them on.
    const Frame frame(ctx, 32);
    const u32 in_at = frame.address(24);
    const u32 out_at = frame.address(26);
    write_u16(rdram, in_at, 0);
    write_u16(rdram, out_at, 0);
    const auto sub_frame = [&](s32 n) {
        cur = call(rdram, ctx, func_8002D484, {m, in_at, out_at, static_cast<u32>(n), p.offset, cur});
    };
    // Update times are absolute, on the same clock as the pull's offset. With offset 1000, count
    // 184 and updates at 1040 and 1100, the pieces are 40, 60 and finally 84 samples.
    s32 last = static_cast<s32>(p.offset);
    for (u32 u = read_u32(rdram, m + mixer::first_update); u != 0; u = read_u32(rdram, m + mixer::first_update)) {
        const s32 due = read_s32(rdram, u + update::time);
        const s32 samples = due - last;
        last = due;
        // An update past this pull stays at the head of the queue for a later one. One due exactly
        // at the end is still applied now.
        if (samples > count) {
            break;
        }
        const s16 kind = read_s16(rdram, u + update::kind);
        const u32 value = read_u32(rdram, u + update::value);
        // Where a case calls sub_frame, it does so before the change, so that the samples up to
        // the due time still use the old settings. Release, start and sample updates mix nothing
        // for the samples ahead of them.
        switch (kind) {
        case update::kind_release:
            // Here the value is the voice's address. The voice only joins the waiting list, and it
            // becomes free when the frame ends.
            write_u32(rdram, value + game::standard_voice::sample_offset, 0);
            call(rdram, ctx, func_8002F2A4, {driver(rdram), value});
            break;
        case update::kind_volume:
        case update::kind_pan:
        case update::kind_mix:
            sub_frame(samples);
            change_volumes(rdram, ctx, m, kind, u);
            break;
        case update::kind_start: start_voice(rdram, ctx, m, u); break;
        case update::kind_sample:
            if (read_s16(rdram, u + update::unity) != 0) {
                own_parameter(rdram, ctx, m, filter::unity_pitch);
            }
            own_parameter(rdram, ctx, m, filter::set_wave_table, value);
            own_parameter(rdram, ctx, m, filter::start);
            break;
        case update::kind_stop:
            // The reset clears running, so this sub-frame has to come first; later ones return at
            // once until another start.
            sub_frame(samples);
            own_parameter(rdram, ctx, m, filter::reset);
            break;
        default:
            // Any other kind is itself a parameter id and is handed on together with its value.
            sub_frame(samples);
            own_parameter(rdram, ctx, m, static_cast<u32>(static_cast<s32>(kind)), value);
            break;
        }
        // Two bytes per sample. The offset moves even when nothing was mixed, so a voice that
        // starts 40 samples into the pull is written from byte 80.
        write_u16(rdram, out_at, static_cast<u16>(read_u16(rdram, out_at) + 2 * samples));
        count -= samples;
        // The link must be read before the record is given back, because the free list reuses the
        // same field.
        const u32 next = read_u32(rdram, u + update::next);
        write_u32(rdram, m + mixer::first_update, next);
        // An emptied queue also needs its tail cleared, or the next add_update would link its
        // record behind one that is already free.
        if (next == 0) {
            write_u32(rdram, m + mixer::last_update, 0);
        }
        call(rdram, ctx, func_8002F238, {u});
    }
    sub_frame(count);
    // Holds a finished segment at its length, which change_volumes takes as ended, so that the
    // count does not keep growing over a long note.
    if (read_s32(rdram, m + mixer::segment_length) < read_s32(rdram, m + mixer::segment_elapsed)) {
        write_u32(rdram, m + mixer::segment_elapsed, read_u32(rdram, m + mixer::segment_length));
    }
    set_reg(ctx, v0, cur);
}

// Parameters: a queued update, the source, a reset and the start; the rest go to the source.
void func_8002D3B0(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    const u32 value = reg_u32(ctx, a2);
    switch (id) {
    case filter::add_update: {
        // Appends at the tail without sorting. The pull stops at the first update beyond its
        // count, so updates must be added in time order, and each record's next field must already
        // be 0, as take_update leaves it.
        const u32 last = read_u32(rdram, m + mixer::last_update);
        write_u32(rdram, last != 0 ? last + update::next : m + mixer::first_update, value);
        write_u32(rdram, m + mixer::last_update, value);
        break;
    }
    case filter::set_source: write_u32(rdram, m + filter::source, value); break;
    case filter::reset:
        // A reset leaves the queued updates alone; it only silences the voice, and the volume of 1
        // stands until an update sets another.
        write_u32(rdram, m + mixer::first_use, 1);
        write_u32(rdram, m + mixer::running, 0);
        write_u16(rdram, m + mixer::volume, 1);
        pass_to_source(rdram, ctx, m, filter::reset, value);
        break;
    case filter::start:
        write_u32(rdram, m + mixer::running, 1);
        pass_to_source(rdram, ctx, m, filter::start, value);
        break;
    default: pass_to_source(rdram, ctx, m, id, value); break;
    }
    set_reg(ctx, v0, 0);
}

// One sub-frame of a running voice: its source's samples mixed into the main
// and auxiliary buffers, with the volumes and ramps sent after a change.
void func_8002D484(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const u32 in_at = reg_u32(ctx, a1);
    const u32 out_at = reg_u32(ctx, a2);
    const s32 samples = reg_s32(ctx, a3);
    const u32 args = reg_u32(ctx, sp);
    const u32 offset = read_u32(rdram, args + 0x10);
    u32 cur = read_u32(rdram, args + 0x14);
    // Returning here leaves first_use and the elapsed count untouched, so a pending volume change
    // waits for the next sub-frame that really plays.
    if (samples == 0 || read_s32(rdram, m + mixer::running) != 1) {
        set_reg(ctx, v0, cur);
        return;
    }
    // The source puts its samples where in_at points and may move that offset, so it is read again
    // only after the pull.
    cur = pull(rdram, ctx, read_u32(rdram, m + filter::source), in_at, static_cast<u32>(samples), offset, cur);
    StandardList list(rdram, cur);
    const u32 at = read_u16(rdram, out_at);
    // All four destination buffers share one offset, which keeps left, right and both auxiliary
    // channels in step.
    list.set_buffer(read_u16(rdram, in_at), layout::dmem_main_left + at, 2 * static_cast<u32>(samples));
    list.set_auxiliary(layout::dmem_main_right + at, layout::dmem_aux_left + at, layout::dmem_aux_right + at);
    u32 envelope = layout::envelope_continue;
    if (read_u32(rdram, m + mixer::first_use) != 0) {
        write_u32(rdram, m + mixer::first_use, 0);
        // Both ratios run from the current volume to the new target over the whole segment length,
        // so change_volumes or start_voice must have set the current volumes first.
        const s16 left = left_gain(rdram, m);
        write_u16(rdram, m + mixer::left_target, static_cast<u16>(left));
        write_u16(rdram, m + mixer::left_ratio_high,
                  static_cast<u16>(ramp_ratio(rdram, ctx, m, read_s16(rdram, m + mixer::left_current), left,
                                              mixer::left_ratio_low)));
        const s16 right = right_gain(rdram, m);
        write_u16(rdram, m + mixer::right_target, static_cast<u16>(right));
        write_u16(rdram, m + mixer::right_ratio_high,
                  static_cast<u16>(ramp_ratio(rdram, ctx, m, read_s16(rdram, m + mixer::right_current), right,
                                              mixer::right_ratio_low)));
        // These settings must precede the envelope command, whose first flag makes it start from
        // them. With the continue flag it resumes from the saved state instead, and none of them
        // need to be sent.
        list.put(volume_command(layout::volume_left_current, read_u16(rdram, m + mixer::left_current)), 0);
        list.put(volume_command(layout::volume_right_current, read_u16(rdram, m + mixer::right_current)), 0);
        list.put(volume_command(layout::volume_left_target, read_u16(rdram, m + mixer::left_target)),
                 halves(rdram, m, mixer::left_ratio_high, mixer::left_ratio_low));
        list.put(volume_command(layout::volume_right_target, read_u16(rdram, m + mixer::right_target)),
                 halves(rdram, m, mixer::right_ratio_high, mixer::right_ratio_low));
        list.put(volume_command(layout::volume_auxiliary, read_u16(rdram, m + mixer::dry)),
                 read_u16(rdram, m + mixer::wet));
        envelope = layout::envelope_first;
    }
    list.put(game::audio_command::op_envelope + (envelope << 16),
             physical_of(rdram, ctx, read_u32(rdram, m + mixer::state)));
    // The next sub-frame's source samples go behind these, not over them.
    write_u16(rdram, in_at, static_cast<u16>(read_u16(rdram, in_at) + 2 * samples));
    write_u32(rdram, m + mixer::segment_elapsed,
              read_u32(rdram, m + mixer::segment_elapsed) + static_cast<u32>(samples));
    set_reg(ctx, v0, list.cursor());
}

// A value split into a mantissa and a power-of-two exponent (through a2).
void func_8002D758(u8* rdram, guest_context* ctx) {
    const double value = reg_f64(ctx, 12);
    const u32 exponent_at = reg_u32(ctx, a2);
    // Written first so that a value of zero, which returns early, still leaves an exponent of 0.
    write_u32(rdram, exponent_at, 0);
    if (value == 0.0) {
        set_f64(ctx, 0, value);
        return;
    }
    // Both loops work on the magnitude and the sign returns at the end. Each doubling lowers the
    // exponent by one, so value = mantissa * 2^exponent holds only while the scale in ROM is a
    // half.
    double v = value < 0.0 ? -value : value;
    s32 exponent = 0;
    while (v >= read_f64(rdram, standard::split_limit)) {
        v *= read_f64(rdram, standard::split_scale);
        exponent++;
    }
    while (v < read_f64(rdram, standard::split_floor)) {
        v += v;
        exponent--;
    }
    write_u32(rdram, exponent_at, static_cast<u32>(exponent));
    set_f64(ctx, 0, value < 0.0 ? -v : v);
}

// f12 times 2^(a0 & 31); v0 that power.
void func_8002D838(u8*, guest_context* ctx) {
    // Only five bits count, so 33 scales by 2. The power is unsigned, which keeps 2^31 positive
    // when it becomes a double.
    const u32 n = reg_u32(ctx, a0) & 31;
    const u32 scale = 1u << n;
    set_f64(ctx, 0, reg_f64(ctx, 12) * static_cast<double>(scale));
    set_reg(ctx, v0, scale);
}

// The ramp ratio from a current to a target volume over a segment, per 8
// samples, as a 16.16 value: v0 the high half, the low half through the address.
void func_8002D85C(u8* rdram, guest_context* ctx) {
    double current = reg_f64(ctx, 12);
    double target = reg_f64(ctx, 14);
    const u32 args = reg_u32(ctx, sp);
    const s32 samples = read_s32(rdram, args + 0x10);
    const u32 low_at = read_u32(rdram, args + 0x14);
    // No samples means no ramp: the ratio is the largest possible or 0, so the target is reached
    // at once. This also keeps the division below from dividing by zero.
    if (samples == 0) {
        const bool rising = target >= current;
        write_u16(rdram, low_at, rising ? fraction_top : 0);
        set_reg(ctx, v0, rising ? static_cast<u32>(ramp_top) : 0);
        return;
    }
    const double least = read_f64(rdram, standard::ramp_k240);
    const double step = least / static_cast<double>(samples);
    // The floor keeps the target and the current volume above zero, so that their quotient has a
    // usable logarithm.
    if (least > target) {
        target = least;
    }
    if (current <= 0.0) {
        current = least;
    }
    double r = target / current;
    const s32 i = trunc_w(read_f64(rdram, standard::ramp_k248) * step);
    s32 e = 0;
    if (r != 0.0) {
        // The same split as func_8002D758, but with constants of its own: r ends up as the
        // mantissa and e as the exponent.
        double m = r < 0.0 ? -r : r;
        while (m >= read_f64(rdram, standard::ramp_k250)) {
            m *= read_f64(rdram, standard::ramp_k258);
            e++;
        }
        while (m < read_f64(rdram, standard::ramp_k260)) {
            m += m;
            e--;
        }
        r = r < 0.0 ? -m : m;
    }
    // The mantissa picks one of the table's eight entries; a ROM whose
    // constants would send it past them takes the nearest one.
    s32 k = trunc_w(read_f64(rdram, standard::ramp_k268) * r) - 8;
    // Taking 8 away turns products from 8 to 15 into indexes 0 to 7: 12.9 is cut to 12 and picks
    // entry 4.
    k = k < 0 ? 0
              : (k >= static_cast<s32>(standard::ramp_log_entries) ? static_cast<s32>(standard::ramp_log_entries) - 1
                                                                   : k);
    // The logarithm of a mantissa times 2^e is the mantissa's logarithm plus e, so a table for the
    // mantissa alone is enough. Eight entries make it a coarse approximation.
    const double logarithm = read_f64(rdram, standard::ramp_log_table + 8 * static_cast<u32>(k));
    const double a = (logarithm + static_cast<double>(e)) * read_f64(rdram, standard::ramp_k270) /
                     read_f64(rdram, standard::ramp_k278);
    const double unit = read_f64(rdram, standard::ramp_k280);
    // Takes the root of the ratio without a power function: a small step is added to unit and
    // raised to i, which shrinks as the segment grows, so longer ramps change less per sample.
    const double p = unit * power(a + unit, static_cast<u32>(i));
    // From one sample to eight, matching func_8002DADC, which applies the ratio once per 8
    // samples.
    const double q = power(p, 8);
    // A ratio of 1.5 is stored as high half 1 and low half 0x8000. The low half's sign means
    // nothing, as its readers take it as unsigned.
    const s16 high = static_cast<s16>(trunc_w(q));
    const s16 low = static_cast<s16>(
        trunc_w(read_f64(rdram, standard::ramp_k288) * (q - static_cast<double>(static_cast<float>(high)))));
    write_u16(rdram, low_at, static_cast<u16>(low));
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(high)));
}

// A current volume after some samples of its ramp: it moves once every 8.
void func_8002DADC(u8*, guest_context* ctx) {
    const float start = reg_f32(ctx, 12);
    // Only complete groups of 8 count, so after 7 samples the volume is still the start volume.
    const s32 n = sra(reg_s32(ctx, a1), 3);
    if (n == 0) {
        set_f32(ctx, 0, start);
        return;
    }
    // Puts the 16.16 halves together again: high 0 and low 0x8000 make 0.5, so a start of 8000 is
    // 2000 after 16 samples.
    const float ratio =
        (static_cast<float>(reg_u16(ctx, a3)) + static_cast<float>(static_cast<s32>(sll(reg_u32(ctx, a2), 16)))) /
        65536.0f;
    set_f32(ctx, 0, start * power(ratio, static_cast<u32>(n)));
}
