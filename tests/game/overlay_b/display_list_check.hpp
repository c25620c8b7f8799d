#pragma once

// Walks a frame's display list the way the game's microcode reads it and
// reports the first command it could not run: an opcode the microcode does
// not know, an address that resolves outside guest memory, a vertex load past
// the microcode's vertex slots, a call deeper than its list stack, or a list
// that never ends.

#include "guest_machine.hpp"

#include <cstdint>
#include <string>

namespace display_list_check {

// Vertex slots a load may fill. Assumed: the largest vertex bank the game's
// mesh code builds (64 vertices); the microcode's own buffer size is not known here.
inline constexpr std::uint32_t assumed_vertex_slots = 64;
// Nested calls the walk follows: the depth of the renderer's list stack.
inline constexpr std::uint32_t call_depth_limit = 64;
// Commands the walk reads before it calls a list unterminated.
inline constexpr std::uint32_t command_limit = 1u << 20;

struct Result {
    std::uint32_t commands = 0; // commands read, those of called lists included
    std::uint32_t vertices = 0; // vertices loaded
    std::string fault;          // empty: the list is valid
};

// The list that starts at guest address `start` (a KSEG0 address or a
// physical one), with every segment at 0 until the list sets it.
Result check(const zarn::test::GuestMachine& m, std::uint32_t start);

} // namespace display_list_check
