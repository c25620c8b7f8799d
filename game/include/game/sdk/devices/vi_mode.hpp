#pragma once

// A video mode record (80 bytes of game data): the video-interface register
// values of one TV standard, with one field record per field.

#include <cstdint>

namespace game::vi_mode {

inline constexpr std::uint32_t size = 80;

inline constexpr std::uint32_t control = 0x04;
inline constexpr std::uint32_t width = 0x08;
inline constexpr std::uint32_t burst = 0x0C;
inline constexpr std::uint32_t vertical_sync = 0x10;
inline constexpr std::uint32_t horizontal_sync = 0x14;
inline constexpr std::uint32_t leap = 0x18;
inline constexpr std::uint32_t horizontal_start = 0x1C;
inline constexpr std::uint32_t x_scale = 0x20;

inline constexpr std::uint32_t fields = 0x28;
inline constexpr std::uint32_t field_size = 20;
inline constexpr std::uint32_t field_origin = 0x00;
inline constexpr std::uint32_t field_y_scale = 0x04;
inline constexpr std::uint32_t field_vertical_start = 0x08;
inline constexpr std::uint32_t field_vertical_burst = 0x0C;
inline constexpr std::uint32_t field_vertical_interrupt = 0x10;

constexpr std::uint32_t field(std::uint32_t mode, std::uint32_t number) {
    return mode + fields + field_size * number;
}

} // namespace game::vi_mode
