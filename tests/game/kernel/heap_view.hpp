#pragma once

// Reads the game heap's blocks straight from guest memory, and shapes the heap
// for a test: set up and dirtied, or nearly used up.

#include "guest_machine.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace heap_view {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

struct Block {
    u32 address; // the header's
    u32 units;
    bool allocated;
    bool operator==(const Block&) const = default;
};

// Granules an allocation of this many bytes takes, its header included.
u32 units_for(u32 bytes);

// Every block of the arena in address order; empty before the heap is set up.
std::vector<Block> blocks(const zarn::test::GuestMachine& machine);
std::vector<Block> allocated(const zarn::test::GuestMachine& machine);
// The free list from the block after the rover, once round.
std::vector<Block> free_list(const zarn::test::GuestMachine& machine);

// What breaks the heap's block chain, in words; empty when it holds: the
// blocks tile the arena, each header is an allocated or a free one, no two
// free blocks lie side by side, the free list from the rover runs once round
// the free blocks in address order, and the allocation count matches.
std::vector<std::string> chain_faults(const zarn::test::GuestMachine& machine);

// Granules of the allocated block whose usable memory starts at payload; 0 when
// no allocated block starts there.
u32 units_at(const zarn::test::GuestMachine& machine, u32 payload);

bool in_arena(u32 address);

// Sets the heap up and fills its free memory with value, as earlier use leaves it.
void dirty(zarn::test::GuestMachine& machine, u8 value);
// Allocates until one free block of units granules is left, which can give only
// less; returns what it allocated.
std::vector<u32> leave_free(zarn::test::GuestMachine& machine, u32 units);

} // namespace heap_view
