#pragma once

// Overlay A's guest machine for the scene models, mesh lists and backdrop: the
// sprite world (draw-node pool, matrix and sine routines, the stand-ins of the
// camera and tint work) with the 64 scene nodes set up as the background's
// set-up leaves them, the loader's three buffers at fixture addresses between
// sentinels, and a stand-in of the graphics thread that answers every frame
// request at once and records it. Model files are built here from their parts.

#include "sprite_world.hpp"

#include <array>
#include <vector>

namespace scene_test {

using namespace sprite_test;
using guest::s8;

// The background's root and its parent; the 64 nodes follow the root.
inline constexpr u32 root_node = 0x80108EC0;
inline constexpr u32 root_parent = 0x80108DD8;
inline constexpr u32 first_node = root_node + 220;
inline constexpr u32 node_bytes = 64 * 220;

// The loader's buffers, each between 16-byte sentinels.
inline constexpr u32 vertex_buffer_at = 0x80A00010;
inline constexpr u32 mesh_list_at = 0x80A08010;
inline constexpr u32 node_list_at = 0x80A0C010;
inline constexpr u32 node_list_bytes = 0x2000;
// Model data of the overlay: mesh headers and node tables.
inline constexpr u32 model_data_at = 0x80A10000;
inline constexpr u8 sentinel_byte = 0xC5;

inline constexpr u32 mesh_file_id = 700; // ids after it have no file, so it may grow
inline constexpr u32 texture_file_id = 720;

// What the graphics thread stand-in saw: the request word of each request.
std::vector<u32>& frame_requests();

// An offset table file: a count stored low byte first, then big-endian offsets
// from the file's start, then the entries one after another.
std::vector<u8> offset_file(const std::vector<std::vector<u8>>& entries);
// Offset of entry k inside offset_file(entries).
u32 entry_offset(const std::vector<std::vector<u8>>& entries, u32 k);

// A scene node table entry.
struct NodeEntry {
    u8 first_or_kind;
    u8 count;
    u16 flags;
    u16 key_or_item_flags;
    s16 x, y, z, rotation_y, rotation_z;
};

class SceneWorld : public SpriteWorld {
public:
    SceneWorld();
    ~SceneWorld();

    u32 node(u32 i) const { return first_node + 220 * i; }
    u32 render_node(u32 i) const { return u32_at(node(i) + 0x14); }

    // Sentinel bytes around [address, address + size).
    void guard(u32 address, u32 size);
    // Whether the sentinels of guard() still stand.
    bool guarded(u32 address, u32 size) const;

    // A node table at address, ended by an entry of count 0.
    void put_node_table(u32 address, const std::vector<NodeEntry>& entries);

    // 16-byte vertices, every byte its own.
    static std::vector<u8> vertices(u32 count, u8 seed);
};

} // namespace scene_test
