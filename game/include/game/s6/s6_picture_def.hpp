#pragma once

// One picture of S6 (16 bytes, ROM data) that a picture node shows: its image,
// size, placement and flags, and the centre the animated quad turns about.

#include <cstdint>

namespace game::s6_picture_def {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t key = 0x0;           // u16: image-cache file id (flag from_cache) or scene-file entry
inline constexpr std::uint32_t width = 0x2;         // u16: texels a row
inline constexpr std::uint32_t height = 0x4;        // u16
inline constexpr std::uint32_t offset = 0x6;        // u16: placement offset; the quad's sizes and turning mode
inline constexpr std::uint32_t visible_width = 0x8; // u16; the quad's drift index and shake bit
inline constexpr std::uint32_t flags = 0xA;         // u16 (bits below)
inline constexpr std::uint32_t centre_x = 0xC;      // s16
inline constexpr std::uint32_t centre_y = 0xE;      // s16

inline constexpr std::uint16_t effect_mask = 0x001F;
inline constexpr std::uint16_t beside_node = 0x0100;
inline constexpr std::uint16_t centred = 0x0200;
inline constexpr std::uint16_t animated_quad = 0x0400;
inline constexpr std::uint16_t scene_palette = 0x0800;
inline constexpr std::uint16_t four_bit = 0x1000; // the quad's pulse mode
inline constexpr std::uint16_t unscaled = 0x2000;
inline constexpr std::uint16_t no_image = 0x4000;
inline constexpr std::uint16_t from_cache = 0x8000;

// The offset and visible-width halves as the animated quad reads them.
inline constexpr std::uint16_t vertical_size_mask = 0x000F;
inline constexpr std::uint32_t horizontal_size_shift = 4;
inline constexpr std::uint32_t turning_shift = 8;
inline constexpr std::uint16_t turning_mask = 0x3;
inline constexpr std::uint16_t drift_mask = 0x000F;
inline constexpr std::uint16_t shake = 0x0010;

} // namespace game::s6_picture_def
