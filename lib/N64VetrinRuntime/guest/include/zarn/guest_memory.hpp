#pragma once

#include <cstdint>

namespace zarn {

// The whole 32-bit guest address space maps into this reservation, so a stray
// access faults inside it.
inline constexpr std::uint64_t guest_reservation_size = 0x100000000ull;
// The guest's RAM window 0x80000000..0x9FFFFFFF, the only read-write part.
inline constexpr std::uint64_t guest_rw_size = 0x20000000ull;
inline constexpr std::uint32_t guest_ram_base = 0x80000000u;

// Reserves the guest address space and opens the RAM window. Null on failure.
std::uint8_t* allocate_guest_memory();

// Gives the whole reservation back. False when the system refused.
bool release_guest_memory(std::uint8_t* rdram);

// Returns the RAM window to all zeros.
bool clear_guest_memory(std::uint8_t* rdram);

} // namespace zarn
