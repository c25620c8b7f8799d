#pragma once

// The 20-byte start of every stage of the audio signal chain: the stage it pulls
// from and the guest code addresses of its two handlers.

#include <cstdint>

namespace game::audio_filter {

inline constexpr std::uint32_t size = 20;

inline constexpr std::uint32_t source = 0x00;            // u32: the stage pulled from, 0 = none
inline constexpr std::uint32_t pull_handler = 0x04;      // u32: guest code address
inline constexpr std::uint32_t parameter_handler = 0x08; // u32: guest code address
inline constexpr std::uint32_t input_offset = 0x0C;      // s16: DMEM
inline constexpr std::uint32_t output_offset = 0x0E;     // s16: DMEM
inline constexpr std::uint32_t kind = 0x10;              // s32, below

inline constexpr std::int32_t kind_sample_loader = 0;
inline constexpr std::int32_t kind_resampler = 1;
inline constexpr std::int32_t kind_output_save = 3;
inline constexpr std::int32_t kind_envelope_mixer = 4;
inline constexpr std::int32_t kind_effect = 5;
inline constexpr std::int32_t kind_auxiliary_bus = 6;
inline constexpr std::int32_t kind_main_bus = 7;

// Parameter ids the parameter handlers understand.
inline constexpr std::uint32_t set_source = 1;
inline constexpr std::uint32_t add_source = 2;
inline constexpr std::uint32_t add_update = 3;
inline constexpr std::uint32_t reset = 4;
inline constexpr std::uint32_t set_wave_table = 5;
inline constexpr std::uint32_t set_output = 6;
inline constexpr std::uint32_t set_pitch = 7;
inline constexpr std::uint32_t unity_pitch = 8;
inline constexpr std::uint32_t start = 9;

} // namespace game::audio_filter
