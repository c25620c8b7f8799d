// The audio library's delay-line effect: its standard set-up from a parameter
// table, the handlers that connect its source and change a section at run time,
// the low-pass coefficients and the chorus modulation step. The game's own
// effect builds the same records through the shared helpers at the end.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/delay_section.hpp"
#include "game/sdk/audio/effect_parameters.hpp"
#include "game/sdk/audio/effect_record.hpp"
#include "game/sdk/audio/low_pass_filter.hpp"
#include "game/sdk/audio/resampler.hpp"
#include "game/sound/synth_config.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
namespace fx = game::effect_record;
namespace section_field = game::delay_section;
namespace lp = game::low_pass_filter;
namespace params = game::effect_parameters;
namespace chorus_field = game::resampler;

namespace {

// compute_low_pass splits this amount between the gain and the first nonzero coefficient, so the
// two add up to 0x4000.
constexpr u32 full_gain = 0x4000;
constexpr u32 first_coefficient = 8; // the ones below stay 0

GUEST_INLINE u32 effect_table(const u8* rdram, u32 config) {
    // The custom kind brings its own table address in the configuration; a kind not listed falls
    // back to the default table.
    switch (read_u8(rdram, config + game::synth_config::effect_kind)) {
    case 1: return effect_table_kind1;
    case 2: return effect_table_kind2;
    case 3: return effect_table_kind3;
    case 4: return effect_table_kind4;
    case 5: return effect_table_kind5;
    case game::synth_config::effect_kind_custom: return read_u32(rdram, config + game::synth_config::effect_table);
    default: return effect_table_default;
    }
}

// Rates are thousandths of a hertz; the phase runs over 2 units per cycle.
GUEST_INLINE float modulation_increment(s32 rate_word, s32 output_rate) {
    // A rate word of 500 is 0.5 Hz, which at 32000 samples a second gives 0.5 * 2 / 32000 =
    // 0.00003125 per sample.
    const float hertz = static_cast<float>(rate_word) / modulation_rate_unit;
    return static_cast<float>(static_cast<double>(hertz) * 2.0 / static_cast<double>(output_rate));
}

// The depth is a share of the span between the section's two offsets.
GUEST_INLINE float modulation_depth(const u8* rdram, s32 depth_word, u32 span, const SectionConstants& k) {
    double length = static_cast<s32>(span);
    // The span is unsigned but is converted as a signed number, so the constant at depth_wrap is
    // added when the top bit is set. A span of 800 skips this.
    if (static_cast<s32>(span) < 0) {
        length += read_f64(rdram, k.depth_wrap);
    }
    const double share = static_cast<double>(static_cast<float>(depth_word)) / read_f64(rdram, k.depth_divisor);
    return static_cast<float>(share * length);
}

// A section's offsets, coefficients and, when it is modulated, its modulation
// from its eight parameter words; whether it is modulated.
bool load_delay_section(u8* rdram, u32 section, u32 words, const SectionConstants& k) {
    const auto word = [&](u32 n) { return read_u32(rdram, words + 4 * n); };
    const u32 input = word(params::input);
    const u32 output = word(params::output);
    write_u32(rdram, section + section_field::input, input);
    write_u32(rdram, section + section_field::output, output);
    write_u16(rdram, section + section_field::feedback, static_cast<u16>(word(params::feedback)));
    write_u16(rdram, section + section_field::feed_forward, static_cast<u16>(word(params::feed_forward)));
    write_u16(rdram, section + section_field::gain, static_cast<u16>(word(params::gain)));
    const s32 rate = static_cast<s32>(word(params::modulation_rate));
    // A rate of 0 means no modulation. increment, depth, drift and phase are then left unwritten,
    // and load_delay_sections stores a null chorus pointer on the false result.
    if (rate == 0) {
        return false;
    }
    write_f32(rdram, section + section_field::increment, modulation_increment(rate, k.output_rate));
    write_f32(rdram, section + section_field::depth,
              modulation_depth(rdram, static_cast<s32>(word(params::modulation_depth)), output - input, k));
    write_u32(rdram, section + section_field::drift, 0);
    write_f32(rdram, section + section_field::phase, 1.0f);
    return true;
}

// A filter's gain, first-use flag and coefficients from its cutoff.
void compute_low_pass(u8* rdram, u32 filter, u32 scale_address) {
    // h is half the cutoff. A cutoff of 8192 gives h = 4096 and a gain of 16384 - 4096 = 12288.
    const s32 h = sra(read_s16(rdram, filter + lp::cutoff), 1);
    write_u32(rdram, filter + lp::first_use, 1);
    write_u16(rdram, filter + lp::gain, static_cast<u16>(full_gain - static_cast<u32>(h)));
    for (u32 i = 0; i < first_coefficient; i++) {
        write_u16(rdram, filter + lp::coefficients + 2 * i, 0);
    }
    write_u16(rdram, filter + lp::coefficients + 2 * first_coefficient, static_cast<u16>(h));
    const double scale = read_f64(rdram, scale_address);
    const double ratio = static_cast<double>(h) / scale;
    double power = ratio;
    for (u32 i = first_coefficient + 1; i < lp::coefficient_count; i++) {
        // Coefficient 8 already holds h, so the power is raised before each write and coefficient
        // 9 starts at the square. With h = 4096 and a scale of 16384 the ratio is 0.25, and
        // coefficients 8, 9 and 10 are 4096, 1024 and 256. Fractions are cut off, not rounded.
        power = power * ratio;
        write_u16(rdram, filter + lp::coefficients + 2 * i, static_cast<u16>(trunc_w(power * scale)));
    }
}

} // namespace

namespace game::sdk {

void clear_delay_line(u8* rdram, u32 line, u32 length) {
    // The game counts with 16 bits, which never ends for a line of 65536 samples
    // or more: every sample of the line is cleared instead.
    for (u32 i = 0; i < length; i++) {
        write_u16(rdram, line + 2 * i, 0);
    }
}

void load_delay_sections(u8* rdram, guest_context* ctx, u32 sections, u32 count, u32 table, const SectionConstants& k,
                         const SectionRecords& records, LowPassUpdate update) {
    u32 words = table + params::first_section;
    for (u32 n = 0; n < count; n++) {
        const u32 section = sections + n * section_field::size;
        if (load_delay_section(rdram, section, words, k)) {
            // With a heap, each section that needs a record gets its own, carved out in section
            // order. With heap 0 the caller's records are used, and every modulated section of the
            // call gets the same chorus record and state; the same holds for the filter below.
            const u32 chorus = records.heap != 0 ? allocate_audio_block(rdram, ctx, records.heap, 1, chorus_field::size)
                                                 : records.chorus;
            write_u32(rdram, section + section_field::chorus, chorus);
            const u32 state = records.heap != 0
                                  ? allocate_audio_block(rdram, ctx, records.heap, 1, chorus_field::state_size)
                                  : records.chorus_state;
            write_u32(rdram, chorus + chorus_field::state, state);
            write_f32(rdram, chorus + chorus_field::position, 0.0f);
            write_u32(rdram, chorus + chorus_field::first_use, 1);
        } else {
            write_u32(rdram, section + section_field::chorus, 0);
        }
        const u32 cutoff = read_u32(rdram, words + 4 * params::cutoff);
        // A cutoff of 0 means no filter, and the null pointer makes handle_section_parameter
        // ignore later cutoff changes for this section.
        if (cutoff != 0) {
            const u32 filter =
                records.heap != 0 ? allocate_audio_block(rdram, ctx, records.heap, 1, lp::size) : records.filter;
            write_u32(rdram, section + section_field::low_pass, filter);
            const u32 state = records.heap != 0 ? allocate_audio_block(rdram, ctx, records.heap, 1, lp::state_size)
                                                : records.filter_state;
            write_u32(rdram, filter + lp::state, state);
            // The cutoff must be in the record before update runs, since compute_low_pass works
            // out the coefficients from it.
            write_u16(rdram, filter + lp::cutoff, static_cast<u16>(cutoff));
            update(rdram, ctx, filter);
        } else {
            write_u32(rdram, section + section_field::low_pass, 0);
        }
        words += 4 * params::words_per_section;
    }
}

void build_delay_line(u8* rdram, guest_context* ctx, u32 record, u32 table, u32 heap, const SectionConstants& k,
                      LowPassUpdate update) {
    // The count is kept in one byte and read back from there, so the sections allocated match the
    // number stored: 258 in the table gives 2 of both.
    write_u8(rdram, record + fx::section_count, static_cast<u8>(read_u32(rdram, table + params::section_count)));
    const u32 length = read_u32(rdram, table + params::line_length);
    write_u32(rdram, record + fx::line_length, length);
    const u32 count = read_u8(rdram, record + fx::section_count);
    const u32 sections = allocate_audio_block(rdram, ctx, heap, count, section_field::size);
    write_u32(rdram, record + fx::sections, sections);
    const u32 line = allocate_audio_block(rdram, ctx, heap, length, 2);
    write_u32(rdram, record + fx::line_base, line);
    write_u32(rdram, record + fx::write_pointer, line);
    // The line is cleared so that delayed reads give silence until the effect has written samples
    // there.
    clear_delay_line(rdram, line, length);
    load_delay_sections(rdram, ctx, sections, count, table, k, {heap, 0, 0, 0, 0}, update);
}

void handle_section_parameter(u8* rdram, guest_context* ctx, u32 driver_pointer, u32 rate_offset, u32 depth_divisor,
                              u32 depth_wrap) {
    const u32 record = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    // The value is read before the id is checked, so a2 must point to a readable word whatever the
    // id.
    const s32 value = read_s32(rdram, reg_u32(ctx, a2));
    set_reg(ctx, v0, 0);
    // Ids count from 2, in runs of eight per section. Id 13 gives c = 11, which is parameter 3 of
    // section 1. Ids 0 and 1 give a negative remainder and are ignored; v0 is 0 in either case.
    const s32 c = static_cast<s32>(id - 2);
    const s32 which = rem_s32(c, static_cast<s32>(params::words_per_section));
    if (which < 0 || which >= static_cast<s32>(params::words_per_section)) {
        return;
    }
    // The index has to name one of the record's sections.
    const s32 index = quot_s32(c, static_cast<s32>(params::words_per_section));
    const u32 section = read_u32(rdram, record + fx::sections) + static_cast<u32>(index) * section_field::size;
    const u32 input = read_u32(rdram, section + section_field::input);
    const u32 output = read_u32(rdram, section + section_field::output);
    switch (static_cast<u32>(which)) {
    // Both offsets are rounded down to a multiple of 8, so 805 is stored as 800. The stored depth
    // is not worked out again when an offset changes; it follows the new span once a depth value
    // is sent after the offsets.
    case params::input: write_u32(rdram, section + section_field::input, static_cast<u32>(value) & ~7u); break;
    case params::output: write_u32(rdram, section + section_field::output, static_cast<u32>(value) & ~7u); break;
    case params::feedback: write_u16(rdram, section + section_field::feedback, static_cast<u16>(value)); break;
    case params::feed_forward: write_u16(rdram, section + section_field::feed_forward, static_cast<u16>(value)); break;
    case params::gain: write_u16(rdram, section + section_field::gain, static_cast<u16>(value)); break;
    case params::modulation_rate: {
        // Only a rate change reads the driver record.
        const s32 rate = read_s32(rdram, read_u32(rdram, driver_pointer) + rate_offset);
        write_f32(rdram, section + section_field::increment, modulation_increment(value, rate));
        break;
    }
    case params::modulation_depth:
        // The output rate is passed as 0 because modulation_depth uses just the two constant
        // addresses.
        write_f32(rdram, section + section_field::depth,
                  modulation_depth(rdram, value, output - input, {0, depth_divisor, depth_wrap}));
        break;
    case params::cutoff: {
        const u32 filter = read_u32(rdram, section + section_field::low_pass);
        // A section set up without a filter has no record to change, so its new cutoff is dropped.
        // Otherwise the whole coefficient table is rebuilt and first_use is set to 1 again.
        if (filter != 0) {
            write_u16(rdram, filter + lp::cutoff, static_cast<u16>(value));
            call(rdram, ctx, func_8002BA60, {filter});
        }
        break;
    }
    }
}

} // namespace game::sdk

// Derives a low-pass filter's gain and coefficient table from its cutoff.
void func_8002BA60(u8* rdram, guest_context* ctx) {
    // Run-time changes and the set-up in func_8002BB04 share this calculation, each with its own
    // scale address.
    compute_low_pass(rdram, reg_u32(ctx, a0), low_pass_scale);
}

// The standard effect: its record, sections and delay line from the table the
// configuration names, all carved from the heap.
void func_8002BB04(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 config = reg_u32(ctx, a1);
    const u32 heap = reg_u32(ctx, a2);
    call(rdram, ctx, func_8002DB60,
         {record, 0, effect_set_source_handler, static_cast<u32>(game::audio_filter::kind_effect)});
    // The handlers are stored after func_8002DB60 has run on the record, so that call cannot
    // replace them.
    write_u32(rdram, record + game::audio_filter::pull_handler, effect_pull_handler);
    write_u32(rdram, record + fx::parameter_handler, effect_parameter_handler);

    const SectionConstants k{read_s32(rdram, config + game::synth_config::output_rate), setup_depth_divisor,
                             setup_depth_wrap};
    build_delay_line(rdram, ctx, record, effect_table(rdram, config), heap, k,
                     [](u8* r, guest_context*, u32 filter) { compute_low_pass(r, filter, setup_low_pass_scale); });
}

// The effect's parameter handler for its source: id 1 connects the stage it pulls from.
void func_8002E314(u8* rdram, guest_context* ctx) {
    // Any other id is ignored, and v0 is 0 either way. The record keeps the address in a2 itself,
    // not what it points to.
    if (reg_u32(ctx, a1) == game::audio_filter::set_source) {
        write_u32(rdram, reg_u32(ctx, a0) + game::audio_filter::source, reg_u32(ctx, a2));
    }
    set_reg(ctx, v0, 0);
}

// Changes one section value of a standard effect while it runs.
void func_8002E328(u8* rdram, guest_context* ctx) {
    handle_section_parameter(rdram, ctx, standard_synth_driver, standard_driver_output_rate, handler_depth_divisor,
                             handler_depth_wrap);
}

// Advances a section's chorus modulation by count samples; f0 = the read offset in samples.
void func_8002EAAC(u8* rdram, guest_context* ctx) {
    const u32 section = reg_u32(ctx, a0);
    const s32 count = reg_s32(ctx, a1);
    float phase = read_f32(rdram, section + section_field::phase) +
                  read_f32(rdram, section + section_field::increment) * static_cast<float>(count);
    write_f32(rdram, section + section_field::phase, phase);
    // The period is taken off at most once per call, so increment times count has to stay below it
    // for the phase to remain in range. With a limit of 1 and a period of 2, a phase of 1.25 wraps
    // to -0.75.
    if (static_cast<double>(phase) > read_f64(rdram, modulation_limit)) {
        phase = static_cast<float>(static_cast<double>(phase) - read_f64(rdram, modulation_period));
        write_f32(rdram, section + section_field::phase, phase);
    }
    // Taking the magnitude folds the rising phase into a triangle wave, from which the centre is
    // subtracted. With a centre of 0.5, a phase of -0.75 gives 0.25, and at a depth of 80 the
    // result is 20 samples.
    const float magnitude = __builtin_fabsf(phase);
    const float wave = static_cast<float>(static_cast<double>(magnitude) - read_f64(rdram, modulation_centre));
    set_f32(ctx, 0, read_f32(rdram, section + section_field::depth) * wave);
}
