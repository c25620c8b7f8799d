// The standard effect's pull: the auxiliary bus folded into one input that is
// written into the circular delay line, then every section (line reads and
// writes, feed-forward and feedback mixes, the chorus read and the low-pass
// filter) mixed into the result, which goes back to both auxiliary buffers.
// The section walk and the chorus read are shared with the game's own effect.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/delay_section.hpp"
#include "game/sdk/audio/effect_record.hpp"
#include "game/sdk/audio/low_pass_filter.hpp"
#include "game/sdk/audio/resampler.hpp"
#include "game/sdk/audio/standard_synth.hpp"
#include "standard_chain.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::standard_chain;
namespace fx = game::effect_record;
namespace section_field = game::delay_section;
namespace chorus_field = game::resampler;
namespace lp = game::low_pass_filter;
namespace layout = game::audio_command::standard_layout;

namespace {

// Scale between a fraction and Q15 fixed point, where 1.0 is 0x8000.
constexpr float q15 = 32768.0f;

// These four wrappers give the guest routines below the plain signatures that DelayPass holds, so
// run_delay_sections can call them as pointers. With five arguments, the write pointer is the one
// the callee reads from the guest stack at sp + 0x10.
GUEST_INLINE u32 line_load(u8* rdram, guest_context* ctx, u32 record, u32 at, u32 buffer, s32 count, u32 cur) {
    return call(rdram, ctx, func_8002E730, {record, at, buffer, static_cast<u32>(count), cur});
}
GUEST_INLINE u32 line_save(u8* rdram, guest_context* ctx, u32 record, u32 at, u32 buffer, s32 count, u32 cur) {
    return call(rdram, ctx, func_8002E8A0, {record, at, buffer, static_cast<u32>(count), cur});
}
GUEST_INLINE u32 section_read(u8* rdram, guest_context* ctx, u32 record, u32 section, u32 buffer, s32 count, u32 cur) {
    return call(rdram, ctx, func_8002E518, {record, section, buffer, static_cast<u32>(count), cur});
}
GUEST_INLINE u32 low_pass(u8* rdram, guest_context* ctx, u32 filter, u32 buffer, s32 count, u32 cur) {
    return call(rdram, ctx, func_8002EA10, {filter, buffer, static_cast<u32>(count), cur});
}

// A line transfer of count samples at address, split in two where it passes
// the line's end; a load ends by naming the whole count again.
u32 line_transfer(u8* rdram, guest_context* ctx, bool save, u32 record, u32 address, u32 buffer, s32 count, u32 cur) {
    const u32 base = read_u32(rdram, record + fx::line_base);
    const u32 span = 2 * read_u32(rdram, record + fx::line_length);
    const u32 end = base + span;
    // Delays count back from the write pointer, so an address may fall before the line's start.
    // One span is added, once, so a delay may reach back no more than one line. With base 0x1000
    // and span 0x200, address 0x0F40 becomes 0x1140.
    if (address < base) {
        address += span;
    }
    const u32 bytes = 2 * static_cast<u32>(count);
    StandardList list(rdram, cur);
    // A save takes its DMEM address from the output field of the set-buffer command, a load from
    // the input field. The line's address goes into the command as a physical one.
    const auto piece = [&](u32 dmem, u32 at, u32 n) {
        if (save) {
            list.set_buffer(0, dmem, n);
            list.put(game::audio_command::op_save, physical_of(rdram, ctx, at));
        } else {
            list.set_buffer(dmem, 0, n);
            list.put(game::audio_command::op_load, physical_of(rdram, ctx, at));
        }
    };
    // With end 0x1200, 0x80 bytes at 0x11C0 become 0x40 bytes up to the end and 0x40 from base.
    // Both sizes are kept even, so no sample is cut in half.
    if (address + bytes > end) {
        const u32 first = (end - address) & ~1u;
        piece(buffer, address, first);
        piece(buffer + first, base, 2 * srl(address + bytes - end, 1));
    } else {
        piece(buffer, address, bytes);
    }
    // The mixes that follow a load take their byte count from the last set-buffer command, which
    // after a split names just the second piece.
    if (!save) {
        list.set_buffer(0, 0, bytes);
    }
    return list.cursor();
}

} // namespace

namespace game::sdk {

// Works out where in the line a chorus section reads and at what rate, and moves the chorus on by
// one chunk. It updates position and drift, so call it once per section and chunk. The section's
// output and input must differ, as their distance is the divisor.
ChorusRead chorus_read(u8* rdram, guest_context* ctx, u32 record, u32 section, s32 count, u32 ratio_base) {
    const u32 chorus = read_u32(rdram, section + section_field::chorus);
    const u32 input = read_u32(rdram, section + section_field::input);
    const u32 output = read_u32(rdram, section + section_field::output);
    call(rdram, ctx, func_8002EAAC, {section, static_cast<u32>(count)});
    const float m = reg_f32(ctx, 0);
    // The modulation is cut to a whole Q15 step before it is taken from the base ratio.
    const s32 q = trunc_w_s(m / static_cast<float>(static_cast<s32>(output - input)) * q15);
    const float ratio =
        static_cast<float>(read_f64(rdram, ratio_base) - static_cast<double>(static_cast<float>(q) / q15));
    // t is how far the read moves in this chunk, in samples. The whole part k is consumed and the
    // fraction is kept for the next chunk. With count 160, ratio 0.99 and position 0.5, t is
    // 158.9, so k is 158 and position becomes 0.9.
    const float t = static_cast<float>(count) * ratio + read_f32(rdram, chorus + chorus_field::position);
    const s32 k = trunc_w_s(t);
    write_f32(rdram, chorus + chorus_field::position, t - static_cast<float>(k));
    const s32 drift = read_s32(rdram, section + section_field::drift);
    // The read begins at the section's output delay, shifted by the drift built up in earlier
    // chunks.
    const u32 p = read_u32(rdram, record + fx::write_pointer) + 2 * (static_cast<u32>(drift) - output);
    // The load starts on an 8-byte boundary, and align is the number of extra samples this puts in
    // front. For p = 0x1006, align is 3 and the load starts at 0x1000, with 3 samples more than k.
    const u32 align = srl(p, 1) & 3;
    // The write pointer advances by count while the read used k samples, so the difference is
    // carried over. In the example above drift drops by 2.
    write_u32(rdram, section + section_field::drift, static_cast<u32>(drift + k - count));
    return {static_cast<u32>(k) + align, p - 2 * align, align, static_cast<u16>(trunc_w_s(ratio * q15))};
}

// Queues the commands of every section in array order, threading the write pointer cur through the
// pass's callbacks. The caller must already have saved this chunk's input at the line's write
// pointer and cleared pass.result, since sections only add to it. Sections run in order over one
// line, so a later one can load what an earlier one saved.
u32 run_delay_sections(u8* rdram, guest_context* ctx, u32 record, u32 cur, const DelayPass& pass) {
    using game::audio_command::op_mix;
    // Gains are read as u16, so a negative one cannot sign-extend into the opcode bits.
    const auto mix = [&](u32 gain, u32 source, u32 destination) {
        game::AudioCommandWriter list(rdram, cur);
        list.put(op_mix | gain, (source << 16) | destination);
        cur = list.cursor();
    };
    // All the sections measure their delays from this one value; the record's pointer moves only
    // after the loop.
    const u32 wp = read_u32(rdram, record + fx::write_pointer);
    u32 a = pass.work_a;
    u32 b = pass.work_b;
    u32 previous = 0;
    const u32 sections = read_u32(rdram, record + fx::sections);
    const u32 count = read_u8(rdram, record + fx::section_count);
    for (u32 n = 0; n < count; n++) {
        const u32 s = sections + n * section_field::size;
        const u32 output = read_u32(rdram, s + section_field::output);
        const u32 in = wp - 2 * read_u32(rdram, s + section_field::input);
        const u32 out = wp - 2 * output;
        if (in == previous) {
            const u32 swap = a;
            a = b;
            b = swap;
        } else {
            cur = pass.load(rdram, ctx, record, in, a, pass.count, cur);
        }
        cur = pass.read(rdram, ctx, record, s, b, pass.count, cur);
        const u32 chorus = read_u32(rdram, s + section_field::chorus);
        const u32 filter = read_u32(rdram, s + section_field::low_pass);
        const u16 feed_forward = read_u16(rdram, s + section_field::feed_forward);
        if (feed_forward != 0) {
            mix(feed_forward, a, b);
            if (chorus == 0 && filter == 0) {
                cur = pass.save(rdram, ctx, record, out, b, pass.count, cur);
            }
        }
        // b already holds the feed-forward mix here but is not yet low-pass filtered. The sum goes
        // back into the line at the section's input.
        const u16 feedback = read_u16(rdram, s + section_field::feedback);
        if (feedback != 0) {
            mix(feedback, b, a);
            cur = pass.save(rdram, ctx, record, in, a, pass.count, cur);
        }
        if (filter != 0) {
            cur = pass.filter(rdram, ctx, filter, b, pass.count, cur);
        }
        // A chorus section's b was resampled from a drifting position, so it is not written back
        // at the fixed output address.
        if (chorus == 0) {
            cur = pass.save(rdram, ctx, record, out, b, pass.count, cur);
        }
        // A section with zero gain adds nothing to the result, but its line writes above still
        // count.
        const u16 gain = read_u16(rdram, s + section_field::gain);
        if (gain != 0) {
            mix(gain, b, pass.result);
        }
        previous = wp + 2 * output;
    }

    const u32 bytes = 2 * static_cast<u32>(pass.count);
    const u32 base = read_u32(rdram, record + fx::line_base);
    const u32 span = 2 * read_u32(rdram, record + fx::line_length);
    u32 next = wp + bytes;
    // The pointer wraps only when it passes the end; landing exactly on the end leaves it there.
    // From 0x11C0, 0x80 bytes reach 0x1240, past 0x1200, and wrap to 0x1040.
    if (base + span < next) {
        next -= span;
    }
    write_u32(rdram, record + fx::write_pointer, next);
    game::AudioCommandWriter copy(rdram, cur);
    // Copies the result over the input buffer, so both hold the effect.
    copy.put(game::audio_command::op_move | pass.result, (pass.input << 16) | bytes);
    return copy.cursor();
}

} // namespace game::sdk

// Pull: one chunk of the effect over the auxiliary buffers.
void func_8002DFA0(u8* rdram, guest_context* ctx) {
    using namespace game::audio_command;
    const PullArgs p = pull_args(rdram, ctx);
    const u32 record = p.filter;
    const u32 bytes = 2 * static_cast<u32>(p.count);
    // The source must be pulled first, as its commands fill the auxiliary buffers folded below.
    u32 cur = pull(rdram, ctx, read_u32(rdram, record + game::audio_filter::source), p.out, static_cast<u32>(p.count),
                   p.offset, p.cur);
    StandardList fold(rdram, cur);
    fold.set_buffer(0, 0, bytes);
    // Mixing adds to the destination, so mixing left into itself rescales it in place by one plus
    // the gain. Right is then added with its own gain.
    fold.mix(fold_left_gain, layout::dmem_aux_left, layout::dmem_aux_left);
    fold.mix(fold_right_gain, layout::dmem_aux_right, layout::dmem_aux_left);
    // The input goes into the line before any section runs, so a section with a short delay can
    // read this chunk's samples.
    cur = line_save(rdram, ctx, record, read_u32(rdram, record + fx::write_pointer), layout::dmem_aux_left, p.count,
                    fold.cursor());
    StandardList clear(rdram, cur);
    // The right buffer is free once folded into the left one. It becomes the sum of the sections
    // and must start at zero.
    clear.clear(layout::dmem_aux_right, bytes);
    const DelayPass pass{layout::dmem_work_a,
                         layout::dmem_work_b,
                         layout::dmem_aux_left,
                         layout::dmem_aux_right,
                         p.count,
                         line_load,
                         line_save,
                         section_read,
                         low_pass};
    set_reg(ctx, v0, run_delay_sections(rdram, ctx, record, clear.cursor(), pass));
}

// Reads a section's output: straight from the line, or through the chorus
// resampler at a modulated position.
void func_8002E518(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 s = reg_u32(ctx, a1);
    const u32 buffer = reg_u32(ctx, a2);
    const s32 count = reg_s32(ctx, a3);
    u32 cur = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    const u32 chorus = read_u32(rdram, s + section_field::chorus);
    if (chorus == 0) {
        const u32 wp = read_u32(rdram, record + fx::write_pointer);
        set_reg(ctx, v0,
                line_load(rdram, ctx, record, wp - 2 * read_u32(rdram, s + section_field::output), buffer, count, cur));
        return;
    }
    const ChorusRead read = chorus_read(rdram, ctx, record, s, count, standard::chorus_ratio_base);
    // Loads the raw samples into a separate buffer, as their number differs from count when the
    // ratio is not 1.
    cur = line_load(rdram, ctx, record, read.line, layout::dmem_chorus, static_cast<s32>(read.samples), cur);
    StandardList list(rdram, cur);
    // Skips the samples loaded only for alignment; the count is that of the output, not of the
    // samples loaded.
    list.set_buffer(layout::dmem_chorus + 2 * read.align, buffer, 2 * static_cast<u32>(count));
    const u32 first = read_u32(rdram, chorus + chorus_field::first_use) & 0xFF;
    list.put(game::audio_command::op_resample + (first << 16) + read.pitch,
             physical_of(rdram, ctx, read_u32(rdram, chorus + chorus_field::state)));
    // The flag was put into the command above; clearing it makes later chunks continue from the
    // saved resampler state.
    write_u32(rdram, chorus + chorus_field::first_use, 0);
    set_reg(ctx, v0, list.cursor());
}

// Loads count samples of the line at an address into a DMEM buffer.
void func_8002E730(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0,
            line_transfer(rdram, ctx, false, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_s32(ctx, a3),
                          read_u32(rdram, reg_u32(ctx, sp) + 0x10)));
}

// Saves count samples of a DMEM buffer into the line at an address.
void func_8002E8A0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0,
            line_transfer(rdram, ctx, true, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_s32(ctx, a3),
                          read_u32(rdram, reg_u32(ctx, sp) + 0x10)));
}

// Low-pass filters count samples of a DMEM buffer in place.
void func_8002EA10(u8* rdram, guest_context* ctx) {
    const u32 filter = reg_u32(ctx, a0);
    const u32 buffer = reg_u32(ctx, a1);
    StandardList list(rdram, reg_u32(ctx, a3));
    // Input and output name the same buffer, which makes the filter work in place.
    list.set_buffer(buffer, buffer, 2 * reg_u32(ctx, a2));
    // The coefficient table has to be loaded before the filter command that uses it.
    list.put(game::audio_command::op_load_table | layout::pole_table_size,
             physical_of(rdram, ctx, filter + lp::coefficients));
    const u32 first = read_u32(rdram, filter + lp::first_use) & 0xFF;
    list.put(game::audio_command::op_pole_filter + (first << 16) + read_u16(rdram, filter + lp::gain),
             physical_of(rdram, ctx, read_u32(rdram, filter + lp::state)));
    // Cleared after use, so the next chunk carries on from the filter's saved state.
    write_u32(rdram, filter + lp::first_use, 0);
    set_reg(ctx, v0, list.cursor());
}
