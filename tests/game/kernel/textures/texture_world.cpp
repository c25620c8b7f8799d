/*
 * Builds the input files the texture and mesh tests feed to the game code, and prepares and reads
 * back the emulated memory it works on. A test describes a file as a struct, turns it into
 * big-endian bytes here, places them as an asset or at an address, and calls a game function. It
 * then reads the resulting display lists as command pairs. Heap requests and asset loads come from
 * the records kept by neighbours(), which the test world shares with the game's surroundings.
 */
#include "texture_world.hpp"

#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/textures/textures.hpp"
#include "game/kernel/meshes/vertex_command_buffers.hpp"

#include <bit>
#include <ostream>

namespace texture_test {

namespace gfx = game::graphics;
namespace record = game::mesh_record;
namespace tex = game::textures;
namespace pool = game::vertex_command_buffers;

// An 8-byte header followed by texels. A size other than 0 replaces the computed length, and must
// be at least 8 because the header is written without a check.
std::vector<u8> texture_file(const TextureFile& t, u8 seed) {
    const u32 w = 1u << t.log2_width;
    const u32 h = 1u << t.log2_height;
    // Two 4-bit texels share a byte, and an odd count is rounded up, so 1 x 1 still takes one
    // byte.
    const u32 texel_bytes = t.eight_bit ? w * h : (w * h + 1) / 2;
    std::vector<u8> bytes(t.size != 0 ? t.size : 8 + texel_bytes);
    bytes[0] = static_cast<u8>(w - 1);
    bytes[1] = static_cast<u8>(h - 1);
    bytes[2] = t.eight_bit ? 1 : 0;
    bytes[4] = t.s_mode;
    bytes[5] = t.t_mode;
    bytes[6] = t.log2_width;
    bytes[7] = t.log2_height;
    // Texels count up from the seed and wrap at 256, so neighbouring bytes differ and a shifted
    // copy is noticed.
    for (std::size_t i = 8; i < bytes.size(); i++) {
        bytes[i] = static_cast<u8>(seed + i);
    }
    return bytes;
}

std::vector<u8> palette_file(const std::vector<u16>& entries) {
    std::vector<u8> bytes;
    for (u16 e : entries) {
        bytes.push_back(static_cast<u8>(e >> 8));
        bytes.push_back(static_cast<u8>(e));
    }
    return bytes;
}

std::vector<u8> mesh_file(const MeshFile& m) {
    std::vector<u8> bytes = {m.scale,
                             static_cast<u8>((m.lit ? 0x80 : 0) | m.vertices.size()),
                             static_cast<u8>(m.triangles.size()),
                             m.part_counts,
                             static_cast<u8>(m.offsets[0]),
                             static_cast<u8>(m.offsets[1]),
                             static_cast<u8>(m.offsets[2]),
                             m.st_base};
    for (const auto& v : m.vertices) {
        bytes.insert(bytes.end(), v.begin(), v.end());
    }
    for (const auto& t : m.triangles) {
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    return bytes;
}

// Vertex i has position bytes i, i + 1 and i + 2, which tells vertices apart after conversion.
// Triangles fan out from vertex 0 and wrap round, so at least one vertex is needed when triangles
// are asked for.
MeshFile simple_mesh(u32 vertices, u32 triangles) {
    MeshFile m;
    for (u32 i = 0; i < vertices; i++) {
        const u8 b = static_cast<u8>(i);
        m.vertices.push_back({b, static_cast<u8>(b + 1), static_cast<u8>(b + 2), b, b, 10, 20, 30});
    }
    for (u32 i = 0; i < triangles; i++) {
        m.triangles.push_back({0, static_cast<u8>((i + 1) % vertices), static_cast<u8>((i + 2) % vertices)});
    }
    return m;
}

void PrintTo(const Command& c, std::ostream* out) {
    *out << std::hex << std::uppercase << "[" << c.w0 << " " << c.w1 << "]" << std::dec;
}

TextureWorld::TextureWorld() {
    // Draw nodes are taken from this address, so the first node a test makes is found at
    // node_pool_at.
    put_u32(gfx::draw_node_pool, node_pool_at);
    put_u64(gfx::centre_scale, std::bit_cast<std::uint64_t>(1.0));
}

u32 TextureWorld::record_with_list(int i) {
    put_u32(record(i) + record::texture_list, list(i));
    return record(i);
}

// There is one pool area, so a second call resets the first pool. Vertices start at + 0x1000 and
// commands at + 0x4000, which leaves room for 0x3000 / 16 = 768 vertices between them.
u32 TextureWorld::make_pool(u16 vertices, u16 commands) {
    const u32 p = pools_at;
    put_u32(p + pool::vertices, pools_at + 0x1000);
    put_u16(p + pool::vertex_capacity, vertices);
    put_u16(p + pool::vertices_used, 0);
    put_u32(p + pool::commands, pools_at + 0x4000);
    put_u16(p + pool::command_capacity, commands);
    put_u16(p + pool::commands_used, 0);
    return p;
}

u32 TextureWorld::place_texture(u32 address, const TextureFile& t) {
    put_bytes(address, texture_file(t));
    return address;
}

// Reads a fixed number of commands whatever they are, which lets a test look past the end of a
// list.
std::vector<Command> TextureWorld::commands_at(u32 address, std::size_t count) const {
    std::vector<Command> commands;
    for (std::size_t i = 0; i < count; i++) {
        const u32 at = address + static_cast<u32>(8 * i);
        commands.push_back({u32_at(at), u32_at(at + 4)});
    }
    return commands;
}

std::vector<Command> TextureWorld::list_at(u32 address) const {
    std::vector<Command> commands;
    for (u32 at = address;; at += 8) {
        commands.push_back({u32_at(at), u32_at(at + 4)});
        // 0xDF ends a list and 0xDE goes on to another one, which is not followed. The limit of 64
        // stops the read when neither is found.
        const u32 op = commands.back().w0 >> 24;
        if (op == 0xDF || op == 0xDE || commands.size() >= 64) {
            return commands;
        }
    }
}

void TextureWorld::grey_weights(double green, double blue, double scale, double step) {
    // The game reads these weights as doubles, so their bit patterns are stored as 64-bit words.
    put_u64(tex::grey_green_weight, std::bit_cast<std::uint64_t>(green));
    put_u64(tex::grey_unsigned_step, std::bit_cast<std::uint64_t>(step));
    put_u64(tex::grey_blue_weight, std::bit_cast<std::uint64_t>(blue));
    put_u64(tex::grey_scale, std::bit_cast<std::uint64_t>(scale));
}

std::vector<u32> TextureWorld::allocation_sizes() const {
    std::vector<u32> sizes;
    for (const auto& a : neighbours().allocations) {
        sizes.push_back(a.size);
    }
    return sizes;
}

std::vector<u32> TextureWorld::allocated() const {
    std::vector<u32> addresses;
    for (const auto& a : neighbours().allocations) {
        addresses.push_back(a.address);
    }
    return addresses;
}

int TextureWorld::loads_of(u32 id) const {
    int count = 0;
    for (const auto& l : neighbours().loads) {
        count += l.id == id ? 1 : 0;
    }
    return count;
}

} // namespace texture_test
