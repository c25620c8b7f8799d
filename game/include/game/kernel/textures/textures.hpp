#pragma once

// Guest globals of the kernel's textures: the grey mode, the shared texture
// cache, the game data greying reads, and the layout of a texture file.
// Each word has one name; where other parts of the game know a word by
// another name, that name stands in brackets after its comment.

#include <cstdint>

namespace game::textures {

inline constexpr std::uint32_t grey_mode = 0x800413A0; // u16: 1 = palettes are greyed as they load [grey_palette_mode]
inline constexpr std::uint32_t texture_cache = 0x800413A4; // u32: first TextureCacheEntry, 0 = empty

// Grey weights (f64 game data); red weighs 1.
inline constexpr std::uint32_t grey_green_weight = 0x8004AC30;
inline constexpr std::uint32_t grey_unsigned_step = 0x8004AC38; // from here a value converts with bit 31 set
inline constexpr std::uint32_t grey_blue_weight = 0x8004AC40;
inline constexpr std::uint32_t grey_scale = 0x8004AC48;

// Owned buffers never start smaller than these.
inline constexpr std::uint32_t min_texture_buffer = 2056;
inline constexpr std::uint32_t min_palette_buffer = 32;

} // namespace game::textures

namespace game::texture_file {

inline constexpr std::uint32_t width_minus_one = 0;  // u8
inline constexpr std::uint32_t height_minus_one = 1; // u8
inline constexpr std::uint32_t texel_size = 2;       // u8: 1 = 8-bit indices, else 4-bit
inline constexpr std::uint32_t s_mode = 4;           // u8: S clamp and mirror bits
inline constexpr std::uint32_t t_mode = 5;           // u8: T clamp and mirror bits
inline constexpr std::uint32_t log2_width = 6;       // u8
inline constexpr std::uint32_t log2_height = 7;      // u8
inline constexpr std::uint32_t texels = 8;           // rows; 4-bit texels two to a byte, high nibble first

inline constexpr std::uint8_t eight_bit = 1;

} // namespace game::texture_file
