#pragma once

// The video manager's 48-byte context: what the next retrace programs into the
// video interface.

#include <cstdint>

namespace game::vi_context {

inline constexpr std::uint32_t size = 48;

inline constexpr std::uint32_t state = 0x00;                // u16 bits below
inline constexpr std::uint32_t retraces_per_message = 0x02; // u16
inline constexpr std::uint32_t frame_buffer = 0x04;         // u32
inline constexpr std::uint32_t mode = 0x08;                 // u32 ViMode record
inline constexpr std::uint32_t control = 0x0C;              // u32
inline constexpr std::uint32_t message_queue = 0x10;        // u32, 0 for none
inline constexpr std::uint32_t message = 0x14;              // u32
inline constexpr std::uint32_t x_scale = 0x20;              // u32 register value
inline constexpr std::uint32_t y_scale_factor = 0x24;       // f32
inline constexpr std::uint32_t y_offset = 0x28;             // u16
inline constexpr std::uint32_t y_scale = 0x2C;              // u32 register value

inline constexpr std::uint16_t state_x_scale = 0x02;
inline constexpr std::uint16_t state_y_scale_factor = 0x04;
inline constexpr std::uint16_t state_black = 0x20;
inline constexpr std::uint16_t state_repeat_line = 0x40;
inline constexpr std::uint16_t state_y_offset = 0x80;

} // namespace game::vi_context
