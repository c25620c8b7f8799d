#pragma once

// Lit scene objects for the lighting tests: an object drawn by one node whose
// vertices carry given normals, its world matrix a plain move, and the shade
// bytes the lighting pass leaves in those vertices. The level a vertex gets is
// modelled here from the shading rule, apart from the code under test.

#include "guest_machine.hpp"

#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lit_objects {

using u32 = std::uint32_t;
using u8 = std::uint8_t;

struct Normal {
    std::int8_t x, y, z;
};

// Gives draw node n the vertex buffer at `buffer` with these normals, their
// shade bytes spoiled (0xEE) so that a pass that skips them shows.
inline void give_vertices(zarn::test::GuestMachine& m, u32 n, u32 buffer, std::initializer_list<Normal> normals) {
    namespace vtx = game::scene_vertex;
    u32 v = buffer;
    for (const Normal& normal : normals) {
        m.put_u8(v + vtx::normal_x, static_cast<u8>(normal.x));
        m.put_u8(v + vtx::normal_y, static_cast<u8>(normal.y));
        m.put_u8(v + vtx::normal_z, static_cast<u8>(normal.z));
        m.put_u8(v + vtx::light, 0xEE);
        v += vtx::size;
    }
    m.put_u32(n + game::draw_node::vertex_buffer, buffer);
    m.put_u16(n + game::draw_node::vertex_count, static_cast<std::uint16_t>(normals.size()));
}

inline std::vector<u8> shades(const zarn::test::GuestMachine& m, u32 buffer, u32 count) {
    std::vector<u8> values;
    for (u32 i = 0; i < count; i++) {
        values.push_back(m.u8_at(buffer + game::scene_vertex::size * i + game::scene_vertex::light));
    }
    return values;
}

// Makes `object` a lit object without links, drawn by node n (centre at its
// origin), its world matrix the move to (x, y, z).
inline void place_lit_object(zarn::test::GuestMachine& m, u32 object, u32 n, float x, float y, float z) {
    namespace obj = game::scene_object;
    for (u32 k = 0; k < obj::size; k += 4) {
        m.put_u32(object + k, 0);
    }
    for (u32 k = 0; k < game::draw_node::size; k += 4) {
        m.put_u32(n + k, 0);
    }
    m.put_u32(object + obj::first_node, n);
    m.put_u8(object + obj::colour_slot, 1);
    m.put_u32(n + game::draw_node::object, object);
    const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    for (u32 k = 0; k < 16; k++) {
        m.put_f32(object + obj::world_matrix + 4 * k, move[k]);
    }
}

// The shade byte of a vertex whose unit normal meets the unit direction to the
// light at cosine `facing`, for an intensity and an ambient level given as the
// light's two bytes: the ambient level, plus intensity x facing when it faces
// the light, saturating at 255.
inline u8 expected_shade(double facing, u32 intensity, u32 ambient) {
    double level = ambient;
    if (facing > 0.0) {
        level += facing * intensity;
    }
    return level > 255.0 ? u8{255} : static_cast<u8>(static_cast<u32>(level) & 0xFF);
}

// Cosine between a normal and a direction.
inline double facing(Normal n, double dx, double dy, double dz) {
    const double x = n.x, y = n.y, z = n.z;
    return (x * dx + y * dy + z * dz) / (std::sqrt(x * x + y * y + z * z) * std::sqrt(dx * dx + dy * dy + dz * dz));
}

// A figure of two lit objects, the root straight below the light's position
// and its child straight above it, each drawn by one node (at `nodes` and
// `nodes` + 0x200, their vertices 0x100 after each node). Facing the light
// are the root's first normal and the child's second.
struct FigureTree {
    u32 root, child, nodes;

    static constexpr Normal root_normals[4] = {{0, 127, 0}, {0, -127, 0}, {127, 0, 0}, {0, 32, 124}};
    static constexpr Normal child_normals[2] = {{0, 127, 0}, {0, -127, 0}};

    // The light at (x, y, z); the root `apart` below it, the child as far above.
    void place(zarn::test::GuestMachine& m, float x, float y, float z, float apart) const {
        place_lit_object(m, root, nodes, x, y - apart, z);
        place_lit_object(m, child, nodes + 0x200, x, y + apart, z);
        m.put_u32(root + game::scene_object::first_child, child);
        give_vertices(m, nodes, nodes + 0x100, {root_normals[0], root_normals[1], root_normals[2], root_normals[3]});
        give_vertices(m, nodes + 0x200, nodes + 0x300, {child_normals[0], child_normals[1]});
    }
    std::vector<u8> root_shades(const zarn::test::GuestMachine& m) const { return shades(m, nodes + 0x100, 4); }
    std::vector<u8> child_shades(const zarn::test::GuestMachine& m) const { return shades(m, nodes + 0x300, 2); }

    // The levels the shading rule gives them for the light's two bytes.
    static std::vector<u8> expected_root(u32 intensity, u32 ambient) {
        std::vector<u8> out;
        for (const Normal& n : root_normals) {
            out.push_back(expected_shade(facing(n, 0, 1, 0), intensity, ambient));
        }
        return out;
    }
    static std::vector<u8> expected_child(u32 intensity, u32 ambient) {
        std::vector<u8> out;
        for (const Normal& n : child_normals) {
            out.push_back(expected_shade(facing(n, 0, -1, 0), intensity, ambient));
        }
        return out;
    }
};

} // namespace lit_objects
