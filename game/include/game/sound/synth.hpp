#pragma once

// The game's own synthesizer: where its records live, the game data its voices
// and its delay-line effect read (gain table, effect presets, f64 constants;
// they come with the ROM), and the guest code its records point to.

#include <cstdint>

namespace game::sound {

// The globals block; the driver record is its start.
inline constexpr std::uint32_t synth_globals = 0x8009E918u;
inline constexpr std::uint32_t synth_globals_pointer = 0x800484C0u; // u32
inline constexpr std::uint32_t synth_driver_pointer = 0x800484C4u;  // u32
inline constexpr std::uint32_t fx_driver_pointer = 0x8009EE20u;     // u32: the driver, for the effect code

// The effect's buffers, sized once for the largest preset.
inline constexpr std::uint32_t fx_sections_buffer = 0x8009EE30u;  // u32
inline constexpr std::uint32_t fx_delay_buffer = 0x8009EE34u;     // u32
inline constexpr std::uint32_t fx_chorus_resampler = 0x8009EE38u; // u32: shared by every modulated section
inline constexpr std::uint32_t fx_chorus_state = 0x8009EE3Cu;     // u32
inline constexpr std::uint32_t fx_lowpass = 0x8009EE40u;          // u32: shared by every filtered section
inline constexpr std::uint32_t fx_lowpass_state = 0x8009EE44u;    // u32

// Effect presets: a list of parameter-table addresses ended by 0, and the table
// the game's set-up always asks for.
inline constexpr std::uint32_t sound_fx_preset_table = 0x800481D4u;
inline constexpr std::uint32_t game_fx_table = 0x80048048u;

// Second set-up chain: its tables by the configuration's kind byte.
inline constexpr std::uint32_t chain_fx_table_kind1 = 0x80048220u;
inline constexpr std::uint32_t chain_fx_table_kind2 = 0x80048288u;
inline constexpr std::uint32_t chain_fx_table_kind3 = 0x80048338u;
inline constexpr std::uint32_t chain_fx_table_kind4 = 0x80048360u;
inline constexpr std::uint32_t chain_fx_table_kind5 = 0x80048310u;
inline constexpr std::uint32_t chain_fx_table_default = 0x80048388u;

// s16 gains indexed by pan or effect mix p: side A takes entry p, side B 127 - p.
inline constexpr std::uint32_t pan_gain_table = 0x800483B0u;
inline constexpr std::int32_t pan_span = 127;

// f64 constants of the ramp step.
inline constexpr std::uint32_t ramp_unit = 0x8004B018u;            // the unit gain and least start
inline constexpr std::uint32_t ramp_interval = 0x8004B020u;        // samples per gain step
inline constexpr std::uint32_t ramp_fraction_scale = 0x8004B028u;  // a step's fraction to 16 bits
inline constexpr std::uint32_t ramp_fraction_offset = 0x8004B030u; // large fractions convert from it

// f64 constants of sample loading and of the effect.
inline constexpr std::uint32_t pitch_limit = 0x8004B040u;
inline constexpr std::uint32_t chorus_ratio_base = 0x8004B080u;
inline constexpr std::uint32_t fx_depth_divisor = 0x8004AF90u;
inline constexpr std::uint32_t fx_depth_wrap = 0x8004AF98u;
inline constexpr std::uint32_t chain_depth_divisor = 0x8004AFB8u;
inline constexpr std::uint32_t chain_depth_wrap = 0x8004AFC0u;
inline constexpr std::uint32_t spare_depth_divisor = 0x8004B070u;
inline constexpr std::uint32_t spare_depth_wrap = 0x8004B078u;

// Guest code the driver's records point to.
inline constexpr std::uint32_t voice_bus_handler = 0x80027310u;
inline constexpr std::uint32_t effect_handler = 0x80028BA0u;

// The largest pitch a voice plays at (just under 2).
inline constexpr std::uint32_t max_pitch_bits = 0x3FFFFEB0u;

// A stolen voice fades its old sound out over this many samples, then restarts.
inline constexpr std::int32_t steal_fade = 368;
inline constexpr std::int32_t steal_delay = 552;

// DMEM of one voice chunk and of the effect.
inline constexpr std::uint32_t dmem_decoded = 0x170;
inline constexpr std::uint32_t dmem_section_a = 0x000;
inline constexpr std::uint32_t dmem_section_b = 0x170;
inline constexpr std::uint32_t dmem_chorus = 0x2E0;

} // namespace game::sound
