#pragma once

// Where one model of the cycling menu scene stands (16 bytes, one per slot):
// the current placement, then the base placement it returns to.

#include <cstdint>

namespace game::model_placement_entry {

inline constexpr std::uint32_t size = 16;
inline constexpr std::uint32_t x = 0x0;       // s16
inline constexpr std::uint32_t y = 0x2;       // s16
inline constexpr std::uint32_t z = 0x4;       // s16
inline constexpr std::uint32_t heading = 0x6; // s16
inline constexpr std::uint32_t base = 0x8;    // the same four halfwords

} // namespace game::model_placement_entry
