#pragma once

// One 16-byte entry of a scene model's node table (a background layer): a mesh
// node drawing consecutive mesh slots, or an item node. The table ends at the
// first entry whose count is 0; entry k sets up scene node k.

#include <cstdint>

namespace game::background_layer_desc {

inline constexpr std::uint32_t size = 16;
inline constexpr std::uint32_t most_entries = 64;
inline constexpr std::uint32_t most_items = 48;

inline constexpr std::uint32_t first_mesh = 0x00; // u8: first mesh slot (mesh node)
inline constexpr std::uint32_t item_kind = 0x00;  // u8: kind (item node)
inline constexpr std::uint32_t mesh_count = 0x01; // u8: consecutive slots drawn; 0 ends the table
inline constexpr std::uint32_t flags = 0x02;      // u16, the bits below
inline constexpr std::uint32_t draw_key = 0x04;   // u16: mesh node's draw-order key / 1024
inline constexpr std::uint32_t item_flags = 0x04; // u16: item node's flags, the item_* bits below
inline constexpr std::uint32_t animation = 0x04;  // u16: bits 0-3 phase, 4-7 frame count (animated layers)
inline constexpr std::uint32_t x = 0x06;          // s16
inline constexpr std::uint32_t y = 0x08;          // s16
inline constexpr std::uint32_t z = 0x0A;          // s16
inline constexpr std::uint32_t rotation_y = 0x0C; // s16 degrees; a swinging layer's base angle
inline constexpr std::uint32_t rotation_z = 0x0E; // s16 degrees
inline constexpr std::uint32_t base_angle = rotation_y;

// Flags, as the scene loader reads them.
inline constexpr std::uint16_t item_node = 0x8000;
inline constexpr std::uint16_t far_key = 0x0800;     // draw-order key 20000.0
inline constexpr std::uint16_t no_geometry = 0x0200; // no geometry-mode command
inline constexpr std::uint16_t counted = 0x0100;     // counted in the loader's node counter
// The same word as the layer builder reads it.
inline constexpr std::uint16_t triggered = item_node;   // uses the next layer record
inline constexpr std::uint16_t hidden_unswung = 0x2000; // hidden while the swing counter is 0
inline constexpr std::uint16_t animated = 0x1000;       // frame-animated
inline constexpr std::uint16_t near_class = far_key;    // draw class 0 while the reference depth is negative
inline constexpr std::uint16_t swinging = 0x0400;
inline constexpr std::uint16_t no_culling = no_geometry; // no back-face culling command
inline constexpr std::uint16_t own_drawer = counted;
inline constexpr std::uint16_t swing_group = 0x000F;

// Item flags: the draw-order key, and whether the item starts idle; the low
// bits are the delays of the item's script.
inline constexpr std::uint16_t item_key_zero = 0x8000;
inline constexpr std::uint16_t item_back_bits = 0x3000; // equal to item_back: key -512.0
inline constexpr std::uint16_t item_back = 0x1000;
inline constexpr std::uint16_t item_front_bits = 0x2080; // both set: key -32.0
inline constexpr std::uint16_t item_idle = 0x2000;       // otherwise also key 0.0

// The same word of a triggered layer as the triggers and the rotation read
// it, and its low byte, the layer's sub-id.
inline constexpr std::uint32_t trigger_flags = item_flags;
inline constexpr std::uint16_t not_rotated = item_key_zero;
inline constexpr std::uint16_t accepts_triggers = item_idle;
inline constexpr std::uint32_t sub_id = 0x05;           // u8
inline constexpr std::uint8_t sub_id_no_restart = 0x80; // trigger code 5 leaves the layer alone
inline constexpr std::uint8_t sub_id_delay = 0x0F;      // trigger code 5's delay, in pairs of frames

// Animation fields.
inline constexpr std::uint16_t animation_phase = 0x000F;
inline constexpr std::uint32_t animation_frames_shift = 4;

} // namespace game::background_layer_desc
