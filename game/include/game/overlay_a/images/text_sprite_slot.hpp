#pragma once

// One of the 128 cached text images: what it shows, where its pixels are and
// how it was measured.

#include <cstdint>

namespace game::text_sprite_slot {

inline constexpr std::uint32_t size = 24;
inline constexpr std::uint32_t count = 128;
inline constexpr std::uint32_t table_size = size * count;

inline constexpr std::uint32_t key = 0x00;                   // u32 text address, or a number with bit 30; 0 = free
inline constexpr std::uint32_t image = 0x04;                 // u32 heap block of 4-bit pixels
inline constexpr std::uint32_t image_size = 0x08;            // u32 bytes
inline constexpr std::uint32_t row_width = 0x0C;             // u16 pixels, a multiple of 16
inline constexpr std::uint32_t height = 0x0E;                // u16 pixels
inline constexpr std::uint32_t width = 0x10;                 // u16 pixels of text
inline constexpr std::uint32_t flags = 0x12;                 // u16 TextSpriteFlags it was built with
inline constexpr std::uint32_t text_length = 0x14;           // u16 bytes of the text (0 for numbers)
inline constexpr std::uint32_t checksum = 0x16;              // u16 (0 for numbers)
inline constexpr std::uint32_t text_signature = text_length; // u32 length << 16 | checksum

inline constexpr std::uint32_t key_free = 0;
inline constexpr std::uint32_t key_released = 0xFFFFFFFF; // image waits to be freed
inline constexpr std::uint32_t key_number = 0x40000000;   // the rest of the key is the value
inline constexpr std::uint32_t number_value_mask = 0x3FFFFF;

} // namespace game::text_sprite_slot
