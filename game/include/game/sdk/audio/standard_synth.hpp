#pragma once

// The audio library's standard synthesizer chain, which the game carries but
// never starts: the game data its filters read (the pan table and f64
// constants; they come with the ROM) and the guest code its filter records
// point to. Its driver word is standard_synth_driver (game/sdk/audio.hpp).

#include <cstdint>

namespace game::sdk::standard {

// 128 s16 gains: entry p is the left gain at pan p, entry 127 - p the right one.
inline constexpr std::uint32_t pan_table = 0x800486D0u;
inline constexpr std::int32_t pan_span = 127;

// f64 constants of the mixer's exponent split (no callers).
inline constexpr std::uint32_t split_limit = 0x8004B1E8u; // the value is scaled down while at or above it
inline constexpr std::uint32_t split_scale = 0x8004B1F0u;
inline constexpr std::uint32_t split_floor = 0x8004B1F8u; // and doubled while below this

// f64 constants of the volume ramp ratio (Kxxx: the f64 at 0x8004Bxxx).
inline constexpr std::uint32_t ramp_log_table = 0x8004B200u; // 8 f64
inline constexpr std::uint32_t ramp_log_entries = 8;
inline constexpr std::uint32_t ramp_k240 = 0x8004B240u; // the least volume, over the samples the step
inline constexpr std::uint32_t ramp_k248 = 0x8004B248u; // step to the exponent's count
inline constexpr std::uint32_t ramp_k250 = 0x8004B250u; // the ratio's mantissa stays below it
inline constexpr std::uint32_t ramp_k258 = 0x8004B258u; // scale while above
inline constexpr std::uint32_t ramp_k260 = 0x8004B260u; // and at or above this
inline constexpr std::uint32_t ramp_k268 = 0x8004B268u; // mantissa to table index + 8
inline constexpr std::uint32_t ramp_k270 = 0x8004B270u;
inline constexpr std::uint32_t ramp_k278 = 0x8004B278u;
inline constexpr std::uint32_t ramp_k280 = 0x8004B280u;
inline constexpr std::uint32_t ramp_k288 = 0x8004B288u; // the fraction to 16 bits

// f64 constants of the resampler and the effect's chorus read.
inline constexpr std::uint32_t pitch_limit = 0x8004B290u;
inline constexpr std::uint32_t pitch_clamp_bits = 0x3FFFFEB0u; // 1.99996
inline constexpr std::uint32_t chorus_ratio_base = 0x8004B2F0u;

// f64 constants of the microseconds-to-samples conversions.
inline constexpr std::uint32_t samples_divisor = 0x8004B310u;
inline constexpr std::uint32_t samples_rounding = 0x8004B318u;
inline constexpr std::uint32_t aligned_samples_divisor = 0x8004B320u;
inline constexpr std::uint32_t aligned_samples_rounding = 0x8004B328u;

// Guest code the filter records point to.
inline constexpr std::uint32_t adpcm_pull = 0x8002C290u;
inline constexpr std::uint32_t pcm_pull = 0x8002C6D4u;
inline constexpr std::uint32_t loader_parameters = 0x8002CA70u;
inline constexpr std::uint32_t auxiliary_bus_pull = 0x8002CDA0u;
inline constexpr std::uint32_t auxiliary_bus_parameters = 0x8002CE7Cu;
inline constexpr std::uint32_t mixer_pull = 0x8002CEB0u;
inline constexpr std::uint32_t mixer_parameters = 0x8002D3B0u;
inline constexpr std::uint32_t main_bus_pull = 0x8002DB80u;
inline constexpr std::uint32_t main_bus_parameters = 0x8002DCC0u;
inline constexpr std::uint32_t resampler_pull = 0x8002DCF0u;
inline constexpr std::uint32_t resampler_parameters = 0x8002DEDCu;
inline constexpr std::uint32_t output_save_pull = 0x8002EB40u;
inline constexpr std::uint32_t output_save_parameters = 0x8002EBE8u;

// The largest chunk the frame pulls, in samples.
inline constexpr std::int32_t largest_chunk = 160;

} // namespace game::sdk::standard
