#pragma once

// The console SDK's audio library as the game's sound code uses it: the effect's
// built-in parameter tables and the f64 constants its computations read, the
// synthesizer frame's time conversions, and the checked allocation every block
// of the sound system is carved with. The tables and constants are game data
// that comes with the ROM.

#include "zarn/guest_context.hpp"

#include <cstdint>

namespace game::sdk {

// The standard synthesizer's driver record (its start-up is the only writer).
inline constexpr std::uint32_t standard_synth_driver = 0x800487F0u; // u32
inline constexpr std::uint32_t standard_driver_output_rate = 0x44;  // s32 in that record

// Built-in effect tables of the standard set-up, by the configuration's kind byte.
inline constexpr std::uint32_t effect_table_kind1 = 0x80048540u;
inline constexpr std::uint32_t effect_table_kind2 = 0x800485A8u;
inline constexpr std::uint32_t effect_table_kind3 = 0x80048658u;
inline constexpr std::uint32_t effect_table_kind4 = 0x80048680u;
inline constexpr std::uint32_t effect_table_kind5 = 0x80048630u;
inline constexpr std::uint32_t effect_table_default = 0x800486A8u; // kinds 0 and 7 to 255

// f64 constants of the effect.
inline constexpr std::uint32_t low_pass_scale = 0x8004B160u;       // the coefficient routine's
inline constexpr std::uint32_t setup_low_pass_scale = 0x8004B180u; // the standard set-up's
inline constexpr std::uint32_t setup_depth_divisor = 0x8004B188u;
inline constexpr std::uint32_t setup_depth_wrap = 0x8004B190u; // added to a negative span
inline constexpr std::uint32_t handler_depth_divisor = 0x8004B2E0u;
inline constexpr std::uint32_t handler_depth_wrap = 0x8004B2E8u;
inline constexpr std::uint32_t modulation_limit = 0x8004B2F8u;  // the phase wraps above it
inline constexpr std::uint32_t modulation_period = 0x8004B300u; // by this much
inline constexpr std::uint32_t modulation_centre = 0x8004B308u; // taken off the phase's magnitude

// f64 constants of the microseconds-to-samples conversions.
inline constexpr std::uint32_t samples_divisor = 0x8004B090u;
inline constexpr std::uint32_t samples_rounding = 0x8004B098u;
inline constexpr std::uint32_t ramp_samples_divisor = 0x8004B0A0u;
inline constexpr std::uint32_t ramp_samples_rounding = 0x8004B0A8u;

// Guest code the effect's records point to.
inline constexpr std::uint32_t effect_pull_handler = 0x8002DFA0u;
inline constexpr std::uint32_t effect_set_source_handler = 0x8002E314u;
inline constexpr std::uint32_t effect_parameter_handler = 0x8002E328u;

inline constexpr float modulation_rate_unit = 1000.0f; // rates are in thousandths of a hertz

// One block of count x size bytes from the audio heap at heap (through the
// heap's allocator). The sound system's blocks are carved once at start-up and
// the game uses them unchecked, so a heap too small for them ends the program
// here, with the sizes, instead of handing out address 0.
std::uint32_t allocate_audio_block(std::uint8_t* rdram, guest_context* ctx, std::uint32_t heap, std::uint32_t count,
                                   std::uint32_t size);

} // namespace game::sdk

namespace game::sdk {

// Shared by the standard effect and the game's own: the constants a section's
// modulation depth is computed with, and the output rate its rate is relative to.
struct SectionConstants {
    std::int32_t output_rate;
    std::uint32_t depth_divisor; // f64
    std::uint32_t depth_wrap;    // f64, added to a negative span
};

// Clears a delay line of length samples.
void clear_delay_line(std::uint8_t* rdram, std::uint32_t line, std::uint32_t length);

// Where the chorus resampler and low-pass filter of the sections come from:
// from the heap, one of each per section that has one, or (heap 0) the given
// shared records.
struct SectionRecords {
    std::uint32_t heap;
    std::uint32_t chorus;
    std::uint32_t chorus_state;
    std::uint32_t filter;
    std::uint32_t filter_state;
};

// Computes a filter's coefficients once its cutoff is set.
using LowPassUpdate = void (*)(std::uint8_t* rdram, guest_context* ctx, std::uint32_t filter);

// Fills count DelaySections from a parameter table: offsets, coefficients,
// modulation, and the chorus and filter records of those that have one.
void load_delay_sections(std::uint8_t* rdram, guest_context* ctx, std::uint32_t sections, std::uint32_t count,
                         std::uint32_t table, const SectionConstants& k, const SectionRecords& records,
                         LowPassUpdate update);

// An effect record's sections and cleared delay line, carved from the heap and
// filled from a parameter table.
void build_delay_line(std::uint8_t* rdram, guest_context* ctx, std::uint32_t record, std::uint32_t table,
                      std::uint32_t heap, const SectionConstants& k, LowPassUpdate update);

// The body of a section parameter handler (a0 effect record, a1 id from 2 on,
// a2 address of the s32 value; v0 0): one section value changed at run time. A
// rate change takes the output rate at rate_offset of the driver record whose
// address is the word at driver_pointer; a depth change uses the two f64
// constants of the handler's chain.
void handle_section_parameter(std::uint8_t* rdram, guest_context* ctx, std::uint32_t driver_pointer,
                              std::uint32_t rate_offset, std::uint32_t depth_divisor, std::uint32_t depth_wrap);

} // namespace game::sdk

namespace game::sdk {

// Shared by the standard synthesizer and the game's own.

// (microseconds x rate) / the f64 at divisor + the f64 at rounding, through
// single precision, truncated.
std::int32_t microseconds_to_samples(const std::uint8_t* rdram, std::int32_t microseconds, std::int32_t rate,
                                     std::uint32_t divisor, std::uint32_t rounding);

// Parameter-update records kept in a free list linked through their first word,
// whose head is the word at free_list.
std::uint32_t take_update(std::uint8_t* rdram, std::uint32_t free_list);
void give_update(std::uint8_t* rdram, std::uint32_t free_list, std::uint32_t record);

// A voice unlinked and linked after the list head at head; every voice of the
// list at from moved so.
void move_voice(std::uint8_t* rdram, guest_context* ctx, std::uint32_t voice, std::uint32_t head);
void move_all_voices(std::uint8_t* rdram, guest_context* ctx, std::uint32_t from, std::uint32_t head);

// The sample loader's parameters (reset, set wave table) over the SampleLoader
// fields at fields (a PhysicalVoice's lie 8 bytes lower than its own).
void set_loader_parameter(std::uint8_t* rdram, guest_context* ctx, std::uint32_t fields, std::uint32_t id,
                          std::uint32_t value);

// count ADPCM samples of a loader into DMEM at the s16 offset at pos, with the
// loop and the silence past the end; decode is the chain's fetch-and-decode
// step (cur, record, samples, bytes, output, input, flags), and a loop piece
// starts loop_gap bytes past the 32-byte frames of the piece before it.
struct AdpcmLoad {
    zarn::GuestFunction* decode;
    std::int32_t loop_gap;
};
std::uint32_t load_adpcm(std::uint8_t* rdram, guest_context* ctx, std::uint32_t record, std::uint32_t fields,
                         std::uint32_t pos, std::int32_t count, std::uint32_t cur, const AdpcmLoad& load);

// A pitch ratio clamped (above the f64 at limit, to clamp_bits) and quantised
// to 1/32768, both stored back; the input samples count outputs take from the
// carried fraction on, whose new value is stored; and the command's pitch field.
struct PitchStep {
    std::int32_t input;
    std::uint32_t pitch;
};
PitchStep pitch_step(std::uint8_t* rdram, std::uint32_t ratio_at, std::uint32_t carry_at, std::uint32_t limit,
                     std::uint32_t clamp_bits, std::int32_t count);

// A modulated section's read: its ratio from the modulation step and the f64
// at ratio_base; the samples to load from line (align samples before the read
// position, at most 3), the pitch field. The chorus position and the section's
// drift move on.
struct ChorusRead {
    std::uint32_t samples;
    std::uint32_t line;
    std::uint32_t align;
    std::uint32_t pitch;
};
ChorusRead chorus_read(std::uint8_t* rdram, guest_context* ctx, std::uint32_t record, std::uint32_t section,
                       std::int32_t count, std::uint32_t ratio_base);

// One chunk of every section of an effect whose input already stands at the
// write pointer: line loads and saves, feed-forward and feedback mixes, the
// section read and filter, the gains into result; then the write pointer moves
// on by the chunk and result is moved to input.
using LineStep = std::uint32_t (*)(std::uint8_t* rdram, guest_context* ctx, std::uint32_t record, std::uint32_t at,
                                   std::uint32_t buffer, std::int32_t count, std::uint32_t cur);
using SectionStep = std::uint32_t (*)(std::uint8_t* rdram, guest_context* ctx, std::uint32_t record,
                                      std::uint32_t section, std::uint32_t buffer, std::int32_t count,
                                      std::uint32_t cur);
using FilterStep = std::uint32_t (*)(std::uint8_t* rdram, guest_context* ctx, std::uint32_t filter,
                                     std::uint32_t buffer, std::int32_t count, std::uint32_t cur);
struct DelayPass {
    std::uint32_t work_a;
    std::uint32_t work_b;
    std::uint32_t input;
    std::uint32_t result;
    std::int32_t count;
    LineStep load;
    LineStep save;
    SectionStep read;
    FilterStep filter;
};
std::uint32_t run_delay_sections(std::uint8_t* rdram, guest_context* ctx, std::uint32_t record, std::uint32_t cur,
                                 const DelayPass& pass);

} // namespace game::sdk
