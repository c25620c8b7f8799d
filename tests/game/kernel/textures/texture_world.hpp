#pragma once

// A guest machine for textures and meshes: the character tests' world (its
// stand-ins for the game heap and the asset archive's ROM), a draw-node pool,
// mesh records and synthetic texture, palette and mesh files.

#include "../character_world.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace texture_test {

using namespace character_test;
using s8 = std::int8_t;
using s16 = std::int16_t;

// Clear of the character world's data, its heap and its asset tables.
inline constexpr u32 records_at = 0x80700000;
inline constexpr u32 record_stride = 0x40;
inline constexpr u32 lists_at = 0x80710000;
inline constexpr u32 list_stride = 0x100;
inline constexpr u32 objects_at = 0x80740000;
inline constexpr u32 object_stride = 0x100;
inline constexpr u32 pools_at = 0x80760000;
inline constexpr u32 node_pool_at = 0x80800000;

// A texture file: the header bytes, then texels counting up from seed.
struct TextureFile {
    u8 log2_width = 5;
    u8 log2_height = 5;
    bool eight_bit = true;
    u8 s_mode = 0;
    u8 t_mode = 0;
    u32 size = 0; // 0: header and texels exactly
};
std::vector<u8> texture_file(const TextureFile& t, u8 seed = 1);

// A palette file of count entries.
std::vector<u8> palette_file(const std::vector<u16>& entries);

// A mesh file.
struct MeshFile {
    u8 scale = 0; // byte 0
    bool lit = false;
    u8 part_counts = 0; // byte 3
    std::array<s8, 3> offsets{};
    u8 st_base = 0;
    std::vector<std::array<u8, 8>> vertices;
    std::vector<std::array<u8, 3>> triangles;
};
std::vector<u8> mesh_file(const MeshFile& m);
// count vertices of distinct bytes and a fan of triangles.
MeshFile simple_mesh(u32 vertices, u32 triangles);

// One 64-bit command.
struct Command {
    u32 w0;
    u32 w1;
    bool operator==(const Command&) const = default;
};
void PrintTo(const Command& c, std::ostream* out);

class TextureWorld : public CharacterWorld {
public:
    TextureWorld();

    u32 record(int i) const { return records_at + record_stride * static_cast<u32>(i); }
    u32 list(int i) const { return lists_at + list_stride * static_cast<u32>(i); }
    u32 object(int i) const { return objects_at + object_stride * static_cast<u32>(i); }

    // A record that owns a texture list at list(i).
    u32 record_with_list(int i);
    // Vertex and command buffers of their own areas at pools_at.
    u32 make_pool(u16 vertices, u16 commands);
    // Places texture data (header and texels) directly, as a loaded record holds it.
    u32 place_texture(u32 address, const TextureFile& t);

    std::vector<Command> commands_at(u32 address, std::size_t count) const;
    // Commands from address up to and including the first end or jump.
    std::vector<Command> list_at(u32 address) const;

    // The grey weights of the game data, with the usual unsigned step 2^31.
    void grey_weights(double green, double blue, double scale, double step = 2147483648.0);

    // Sizes and addresses the heap handed out, and what was freed.
    std::vector<u32> allocation_sizes() const;
    std::vector<u32> allocated() const;
    const std::vector<u32>& frees() const { return neighbours().frees; }
    // How often a file was read from the ROM.
    int loads_of(u32 id) const;
};

} // namespace texture_test
