#pragma once

// An animated item a menu scene places on one of its nodes: a small picture
// that plays a frame script. The background set code knows the same record as
// a background layer record.

#include "game/overlay_a/background_layer_desc.hpp"

#include <cstdint>

namespace game::item_object {

inline constexpr std::uint32_t size = 24;

inline constexpr std::uint32_t description = 0x00;  // u32: the node description entry of the scene model
inline constexpr std::uint32_t node = 0x04;         // u32: its scene object
inline constexpr std::uint32_t descriptor = 0x08;   // u32: its item descriptor
inline constexpr std::uint32_t kind = 0x0C;         // u16
inline constexpr std::uint32_t layer_state = 0x0E;  // u16: 0 while the layer is drawn normally
inline constexpr std::uint32_t frame = 0x10;        // s16: -1 = idle or finished
inline constexpr std::uint32_t colour_index = 0x12; // u16
inline constexpr std::uint32_t red = 0x14;          // u8
inline constexpr std::uint32_t green = 0x15;        // u8
inline constexpr std::uint32_t blue = 0x16;         // u8
inline constexpr std::uint32_t alpha = 0x17;        // u8

inline constexpr std::int16_t frame_idle = -1;

} // namespace game::item_object

// The node table entry fields items read (game::background_layer_desc).
namespace game::item_description {

namespace entry = game::background_layer_desc;

inline constexpr std::uint32_t kind = entry::item_kind; // u8
// u16: low byte start delay of kinds 4 and 8, low 4 bits of kind 5
inline constexpr std::uint32_t flags = entry::item_flags;
inline constexpr std::uint32_t x = entry::x;                // s16
inline constexpr std::uint32_t y = entry::y;                // s16
inline constexpr std::uint32_t z = entry::z;                // s16
inline constexpr std::uint32_t options = entry::rotation_y; // u16

inline constexpr std::uint16_t option_toward_minus_x = 0x0001; // kind 7 flies toward -x
inline constexpr std::uint16_t option_large = 0x0200;          // kind 7's large variant

} // namespace game::item_description

// An item descriptor of overlay A's data (16 bytes), one per kind.
namespace game::item_descriptor {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t list = 0x0;          // u32: display list called before the picture
inline constexpr std::uint32_t vertices = 0x4;      // u32: the quad's vertex array
inline constexpr std::uint32_t vertex_count = 0x8;  // u16, its low byte used
inline constexpr std::uint32_t base_picture = 0xA;  // u16
inline constexpr std::uint32_t picture_count = 0xC; // u8 (kind 2)
inline constexpr std::uint32_t log2_width = 0xD;    // u8
inline constexpr std::uint32_t log2_height = 0xE;   // u8

} // namespace game::item_descriptor

namespace game {
namespace background_layer_record = item_object;
} // namespace game
