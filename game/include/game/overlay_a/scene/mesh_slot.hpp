#pragma once

// One of the 48 mesh slots a scene model is loaded into (16 bytes): the mesh,
// its vertex copy and its display list. The layer builder knows the slots as
// its image table, the list at +0x0C drawing one image.

#include <cstdint>

namespace game::mesh_slot {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t header = 0x0;       // u32: game::mesh_header
inline constexpr std::uint32_t vertices = 0x8;     // u32: the mesh's vertex copy
inline constexpr std::uint32_t display_list = 0xC; // u32

} // namespace game::mesh_slot
