#pragma once

// The menu sub-overlay's display-list area and vertex pool: two halves each,
// one per frame parity, and the write pointers into the current halves.

#include <cstdint>

namespace game::menu_draw {

inline constexpr std::uint32_t list_area = 0x8016E658u;    // u32: heap block of the display lists
inline constexpr std::uint32_t list_write = 0x8016E65Cu;   // u32: where the next command goes
inline constexpr std::uint32_t parity = 0x8016E660u;       // u32: 0 or 1
inline constexpr std::uint32_t vertex_pool = 0x8016E664u;  // u32: heap block of the vertices
inline constexpr std::uint32_t vertex_write = 0x8016EC20u; // u32: where the next vertex goes

inline constexpr std::uint32_t list_area_size = 0x14000;
inline constexpr std::uint32_t list_half = 0xA000;
inline constexpr std::uint32_t vertex_pool_size = 0x8000;
inline constexpr std::uint32_t vertex_half = 0x4000;

} // namespace game::menu_draw
