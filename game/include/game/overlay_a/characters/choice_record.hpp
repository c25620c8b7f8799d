#pragma once

// One entry of a character item's choice: the compact 8-byte record overlay A
// keeps per choice, and the 32-byte source record of asset file 941 it is cut from.

#include <cstdint>

namespace game::choice_record {

inline constexpr std::uint32_t size = 8;
inline constexpr std::uint32_t count = 1702;

inline constexpr std::uint32_t byte_0 = 0x0; // u8, byte 6 of the source
inline constexpr std::uint32_t flag_b = 0x1; // u8, byte 9 of the source; nonzero sets item flag 0x4000
inline constexpr std::uint32_t flag_a = 0x2; // u8, byte 10 of the source; nonzero sets item flag 0x2000
// +0x3 is not written.
inline constexpr std::uint32_t word = 0x4; // u32, the source's word +28

// Bits of the word the menus and the model description test.
inline constexpr std::uint32_t word_model_bit = 0x1000000;
inline constexpr std::uint32_t word_keep_bits = 0x80 | 0x200;

} // namespace game::choice_record

namespace game::choice_source_record {

inline constexpr std::uint32_t size = 32;
inline constexpr std::uint32_t byte_0 = 6;
inline constexpr std::uint32_t flag_b = 9;
inline constexpr std::uint32_t flag_a = 10;
inline constexpr std::uint32_t word = 28;

} // namespace game::choice_source_record
