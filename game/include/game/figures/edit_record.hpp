#pragma once

// The 54-byte edit record of a figure's option values and its packed 21-byte code.

#include <cstdint>

namespace game::edit_record {

inline constexpr std::uint32_t size = 54;
inline constexpr std::uint32_t code_size = 21;

// The coded fields in code order: record offset and width in bits.
struct Field {
    std::uint8_t offset;
    std::uint8_t bits;
};
inline constexpr Field code_fields[] = {
    {0x00, 3}, {0x01, 3}, {0x02, 1}, {0x03, 7}, {0x04, 5}, {0x05, 5}, {0x06, 6}, {0x07, 5}, {0x08, 5}, {0x1B, 3},
    {0x1C, 5}, {0x1D, 5}, {0x1E, 3}, {0x1F, 5}, {0x21, 3}, {0x22, 5}, {0x24, 5}, {0x25, 0}, {0x27, 3}, {0x28, 5},
    {0x2A, 5}, {0x2B, 5}, {0x2D, 5}, {0x2E, 5}, {0x30, 5}, {0x31, 5}, {0x32, 5}, {0x33, 5}, {0x34, 5}, {0x35, 5},
    {0x0A, 3}, {0x0B, 0}, {0x09, 3}, {0x0F, 4}, {0x0C, 7}, {0x12, 7}, {0x15, 5}, {0x18, 5},
};

} // namespace game::edit_record

namespace game::bit_stream {

// The 8-byte state of a bit stream over a byte buffer.
inline constexpr std::uint32_t buffer = 0x00;     // u32
inline constexpr std::uint32_t size_bytes = 0x04; // u8
inline constexpr std::uint32_t bit = 0x05;        // u8, within the current byte
inline constexpr std::uint32_t byte_index = 0x06; // u16
inline constexpr std::uint32_t size = 8;

} // namespace game::bit_stream
