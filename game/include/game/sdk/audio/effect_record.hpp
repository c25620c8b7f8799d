#pragma once

// The delay-line effect: a filter base, the circular line of s16 samples and
// its sections.

#include <cstdint>

namespace game::effect_record {

inline constexpr std::uint32_t size = 44;

// +0x00 .. +0x13: the AudioFilter base (kind 5).
inline constexpr std::uint32_t line_base = 0x14;         // u32: the delay line
inline constexpr std::uint32_t write_pointer = 0x18;     // u32: inside the line
inline constexpr std::uint32_t line_length = 0x1C;       // u32: in samples
inline constexpr std::uint32_t sections = 0x20;          // u32: DelaySection array
inline constexpr std::uint32_t section_count = 0x24;     // u8
inline constexpr std::uint32_t parameter_handler = 0x28; // u32: called with (record, id, address of the value)

} // namespace game::effect_record
