#pragma once

// Guest globals of mode overlay A's scene models: the 16 background_set
// descriptors, the loader's files, buffers and write positions, the mesh
// slots and the scene nodes the node table sets up.

#include <cstdint>

namespace game::scene_models {

// Overlay A data: descriptor n at descriptors + 52 n.
inline constexpr std::uint32_t descriptors = 0x80105D70u;
inline constexpr std::uint32_t descriptor_count = 16;
inline constexpr std::uint32_t descriptor_only = 15; // selects its descriptor and loads nothing

inline constexpr std::uint32_t nodes = 0x80117504u; // u32: the 64 scene nodes, 220 bytes each
inline constexpr std::uint32_t node_count = 64;
inline constexpr std::uint32_t current_descriptor = 0x80117510u; // u32
inline constexpr std::uint32_t current_node_table = 0x80117514u; // u32
inline constexpr std::uint32_t mesh_list_position = 0x80117520u; // u32
inline constexpr std::uint32_t mesh_list_buffer = 0x80117524u;   // u32: 0x2000 bytes
inline constexpr std::uint32_t vertex_position = 0x80117528u;    // u32
inline constexpr std::uint32_t vertex_buffer = 0x8011752Cu;      // u32: 0x4000 bytes
inline constexpr std::uint32_t mesh_list_bytes = 0x2000;
inline constexpr std::uint32_t vertex_bytes = 0x4000;
inline constexpr std::uint32_t texture_file = 0x80117530u; // u32: heap block, 0 = not loaded
inline constexpr std::uint32_t mesh_file = 0x80117534u;    // u32: heap block, only during a load

// game::mesh_slot records; room for 48 before the word after them.
inline constexpr std::uint32_t mesh_slots = 0x80117538u;
inline constexpr std::uint32_t mesh_slot_count = 48;

inline constexpr std::uint32_t node_list_position = 0x8011783Cu; // u32, set each frame
inline constexpr std::uint32_t items_cleared = 0x80117CD8u;      // u32, cleared at a load
inline constexpr std::uint32_t counted_nodes = 0x80117CE4u;      // u32: nodes with the counted flag

// Overlay A data: the list every mesh node's and backdrop's list starts with.
inline constexpr std::uint32_t layer_setup_list = 0x801007E0u;

inline constexpr float far_key = 20000.0f;
inline constexpr float key_unit = 1024.0f;
inline constexpr float item_keys[] = {0.0f, -512.0f, -32.0f, -256.0f}; // zero, back, front pair, other

inline constexpr std::uint32_t descriptor(std::uint32_t n) {
    return descriptors + 52u * n;
}
inline constexpr std::uint32_t mesh_slot(std::uint32_t k) {
    return mesh_slots + 16u * k;
}

} // namespace game::scene_models
