#pragma once

// The 52-byte description of one menu scene model (a background set): its two
// asset files, its meshes and node table, its banner entries, and the
// parameters of its particles and of the background's root. Where the
// background code knows a field by another name, it stands in brackets.

#include <cstdint>

namespace game::background_set {

inline constexpr std::uint32_t size = 52;

inline constexpr std::uint32_t mesh_file = 0x00;      // u16 asset id, loaded into the mesh-file word [multi_image_file]
inline constexpr std::uint32_t texture_file = 0x02;   // u16 asset id, loaded into the texture-file word [banner_file]
inline constexpr std::uint32_t mesh_count = 0x04;     // u16 [image_count]
inline constexpr std::uint32_t value = 0x06;          // u16, answered to menu code
inline constexpr std::uint32_t mesh_headers = 0x08;   // u32: array of mesh-header addresses, one per mesh [image_list]
inline constexpr std::uint32_t node_table = 0x0C;     // u32: the background_layer_desc entries [layer_descriptors]
inline constexpr std::uint32_t banner_entries = 0x10; // u32
inline constexpr std::uint32_t particle_period = 0x14;    // s16 frames, 0 = no particles
inline constexpr std::uint32_t particle_spread = 0x16;    // s16
inline constexpr std::uint32_t particle_x_offset = 0x18;  // s16
inline constexpr std::uint32_t particle_parameter = 0x1A; // s16, stored times 6
inline constexpr std::uint32_t particle_y_offset = 0x1C;  // s16
inline constexpr std::uint32_t alternate_x_offset = 0x1E; // u16: nonzero flips the x offset every period
inline constexpr std::uint32_t root_scale = 0x20;         // u16 2048ths, times the fade level
inline constexpr std::uint32_t root_z_offset = 0x22;      // u16

} // namespace game::background_set
