#pragma once

// Reads what the menu's emitters and drawers appended back out of guest
// memory: the commands between two list positions, the pool vertices a vertex
// load names, the slots a triangle command draws and the vertices a frame
// left in the pool.

#include "overlay_a_world.hpp"

#include <array>
#include <optional>
#include <ostream>
#include <vector>

namespace menu_test {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
using overlay_a_test::Command;

struct Vertex {
    s16 x = 0, y = 0, z = 0;
    u16 flag = 0;
    s16 s = 0, t = 0;
    u8 r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Vertex&) const = default;
};
void PrintTo(const Vertex& v, std::ostream* out);

// x, y, s, t of a vertex, the fields most emitters set.
struct Corner {
    s32 x, y, s, t;
    bool operator==(const Corner&) const = default;
};
void PrintTo(const Corner& c, std::ostream* out);

struct VertexLoad {
    u32 count;
    u32 first_slot;
    u32 address; // virtual (KSEG0) address of the first vertex
};

// Triangles (a, b, c) and (d, e, f) of a 0x07 command, slots undoubled.
using QuadSlots = std::array<u32, 6>;

class DrawDecoder {
public:
    explicit DrawDecoder(const zarn::test::GuestMachine& m) : m_(m) {}

    // Commands from `from` up to (not including) `to`.
    std::vector<Command> commands(u32 from, u32 to) const;
    Vertex vertex(u32 address) const;
    std::vector<Vertex> vertices(u32 address, u32 count) const;
    std::vector<Corner> corners(u32 address, u32 count) const;

    // A 0x01 command's count, first slot and vertex address; nothing for other commands.
    static std::optional<VertexLoad> load_of(const Command& c);
    // The vertices a 0x01 command loads.
    std::vector<Vertex> loaded(const Command& c) const;
    static std::optional<QuadSlots> quad_of(const Command& c);

    // The opcodes (top bytes) of commands, in order.
    static std::vector<u32> opcodes(const std::vector<Command>& cs);
    static std::size_t count_of(const std::vector<Command>& cs, u32 opcode);

private:
    const zarn::test::GuestMachine& m_;
};

Corner corner(const Vertex& v);

} // namespace menu_test
