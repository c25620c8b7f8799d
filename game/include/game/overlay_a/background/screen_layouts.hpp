#pragma once

// Guest globals of overlay A's menu camera: the installed layout table, the
// six key-framed channels, the camera vector they feed, the last view and the
// following of a point.

#include <cstdint>

namespace game::screen_layouts {

inline constexpr std::uint32_t table = 0x80117E00u;          // u32
inline constexpr std::uint32_t entry_index = 0x80117E58u;    // s32
inline constexpr std::uint32_t current_screen = 0x801061C4u; // s32, -1 none
inline constexpr std::uint32_t field_of_view = 0x801061C0u;  // s32 degrees, or the channel-driven view
inline constexpr std::int32_t channel_view = 33;
inline constexpr std::int32_t no_screen = -1;

inline constexpr std::uint32_t channel_count = 6;
inline constexpr std::uint32_t channel_time = 0x80117E78u;      // s32 x 6
inline constexpr std::uint32_t channel_direction = 0x80117E90u; // s32 x 6: 1, -1, 0 stopped
inline constexpr std::uint32_t channel_value = 0x80117EA8u;     // f32 x 6
inline constexpr std::uint32_t channel_splines = 0x80117EC0u;   // 6 x 256-byte coefficient tables
inline constexpr std::uint32_t spline_bytes = 256;

// Position x, y, z, then angles a, b, c in degrees (f32).
inline constexpr std::uint32_t camera_vector = 0x80117E08u;
inline constexpr std::uint32_t camera_angles = camera_vector + 12;
inline constexpr std::uint32_t eye = 0x80117E20u;            // f32 x 3
inline constexpr std::uint32_t look_at = 0x80117E2Cu;        // f32 x 3
inline constexpr std::uint32_t follow_angles = 0x80117E38u;  // f32 x 3
inline constexpr std::uint32_t followed_point = 0x80117E44u; // f32 x 3
inline constexpr std::uint32_t follow_cleared = 0x80117E50u; // u32
inline constexpr std::uint32_t follow_restart = 0x80117E5Cu; // s32: 0 = take the angles from the channels

// f64 constants of overlay A data.
inline constexpr std::uint32_t vertical_degrees = 0x801088C0u;
inline constexpr std::uint32_t horizontal_degrees = 0x801088C8u;
inline constexpr std::uint32_t view_scale = 0x801088D0u;

// The point ahead of the camera it looks at, and the fixed perspective.
inline constexpr float look_distance = 500.0f;
inline constexpr float aspect = 1.3333334f;
inline constexpr float near_plane = 100.0f;
inline constexpr float far_plane = 4000.0f;

} // namespace game::screen_layouts
