/*
 * Turns guest memory back into display-list commands and vertices that tests can compare by value.
 * A range of the list is cut into 8-byte commands, the static decoders pick fields out of one
 * command by its top byte, and a decoded load leads on to the vertices at its address. Nothing is
 * cached here, so each result shows guest memory as it is at the time of the call.
 */
#include "draw_decoder.hpp"

#include <algorithm>

namespace menu_test {

void PrintTo(const Vertex& v, std::ostream* out) {
    *out << "{x " << v.x << ", y " << v.y << ", z " << v.z << ", flag " << v.flag << ", s " << v.s << ", t " << v.t
         << ", rgba " << +v.r << " " << +v.g << " " << +v.b << " " << +v.a << "}";
}

void PrintTo(const Corner& c, std::ostream* out) {
    *out << "{x " << c.x << ", y " << c.y << ", s " << c.s << ", t " << c.t << "}";
}

std::vector<Command> DrawDecoder::commands(u32 from, u32 to) const {
    std::vector<Command> all;
    // A tail shorter than 8 bytes is dropped, and equal bounds give an empty list.
    for (u32 at = from; at + 8 <= to; at += 8) {
        all.push_back({m_.u32_at(at), m_.u32_at(at + 4)});
    }
    return all;
}

Vertex DrawDecoder::vertex(u32 address) const {
    // The unsigned halfword is reinterpreted as signed, so 0xFFFB reads as -5.
    const auto s16_at = [&](u32 offset) { return static_cast<s16>(m_.u16_at(address + offset)); };
    return {s16_at(0),
            s16_at(2),
            s16_at(4),
            m_.u16_at(address + 6),
            s16_at(8),
            s16_at(10),
            m_.u8_at(address + 12),
            m_.u8_at(address + 13),
            m_.u8_at(address + 14),
            m_.u8_at(address + 15)};
}

std::vector<Vertex> DrawDecoder::vertices(u32 address, u32 count) const {
    std::vector<Vertex> all;
    for (u32 n = 0; n < count; n++) {
        all.push_back(vertex(address + 16 * n));
    }
    return all;
}

std::vector<Corner> DrawDecoder::corners(u32 address, u32 count) const {
    std::vector<Corner> all;
    for (const Vertex& v : vertices(address, count)) {
        all.push_back(corner(v));
    }
    return all;
}

std::optional<VertexLoad> DrawDecoder::load_of(const Command& c) {
    if ((c.w0 >> 24) != 0x01) {
        return std::nullopt;
    }
    const u32 count = (c.w0 >> 12) & 0xFF;
    // The low byte is twice the slot after the last one: with count 4 and low byte 0x08, end is 4
    // and the first slot is 0.
    const u32 end = (c.w0 & 0xFF) / 2;
    // Setting the top bit turns a physical address into its KSEG0 form and leaves a KSEG0 address
    // unchanged.
    return VertexLoad{count, end - count, c.w1 | 0x80000000u};
}

std::vector<Vertex> DrawDecoder::loaded(const Command& c) const {
    const auto load = load_of(c);
    return load ? vertices(load->address, load->count) : std::vector<Vertex>{};
}

std::optional<QuadSlots> DrawDecoder::quad_of(const Command& c) {
    if ((c.w0 >> 24) != 0x07) {
        return std::nullopt;
    }
    // The words 0x07000206 and 0x00000604 give slots 0, 1, 3 and 0, 3, 2.
    const auto slot = [](u32 word, u32 shift) { return ((word >> shift) & 0xFF) / 2; };
    return QuadSlots{slot(c.w0, 16), slot(c.w0, 8), slot(c.w0, 0), slot(c.w1, 16), slot(c.w1, 8), slot(c.w1, 0)};
}

std::vector<u32> DrawDecoder::opcodes(const std::vector<Command>& cs) {
    std::vector<u32> all;
    for (const Command& c : cs) {
        all.push_back(c.w0 >> 24);
    }
    return all;
}

std::size_t DrawDecoder::count_of(const std::vector<Command>& cs, u32 opcode) {
    return static_cast<std::size_t>(
        std::count_if(cs.begin(), cs.end(), [&](const Command& c) { return (c.w0 >> 24) == opcode; }));
}

Corner corner(const Vertex& v) {
    return {v.x, v.y, v.s, v.t};
}

} // namespace menu_test
