#pragma once

// A cartridge transfer request (the console's I/O message) as the game fills it.

#include <cstdint>

namespace game::pi_dma_request {

inline constexpr std::uint32_t size = 24;

inline constexpr std::uint32_t priority = 0x02; // u8
inline constexpr std::uint32_t queue = 0x04;    // u32: reply queue
inline constexpr std::uint32_t ram = 0x08;      // u32: guest RAM address
inline constexpr std::uint32_t device = 0x0C;   // u32: ROM offset
inline constexpr std::uint32_t length = 0x10;   // u32: bytes

// Direction argument of the transfer entry: device to RAM.
inline constexpr std::uint32_t direction_read = 0;

} // namespace game::pi_dma_request
