#pragma once

// The cartridge as the resident game reads it: one transfer request shared by
// every copy, the cartridge handle, the save-memory handle, and the address
// mode overlays load at.

#include <cstdint>

namespace game::rom_dma {

// A copy goes in pieces of at most this many bytes.
inline constexpr std::uint32_t piece_size = 512;

// Address of the cartridge handle the boot thread stores.
inline constexpr std::uint32_t cart_handle = 0x8004BF88u; // u32

// The one transfer request, a game::pi_io_request record.
inline constexpr std::uint32_t request = 0x8004BF90u;

// Direction of every cartridge transfer here: read.
inline constexpr std::uint32_t direction_read = 0;

// The save-memory handle, a game::guest_pi_handle record, and what it holds.
inline constexpr std::uint32_t save_handle = 0x8004BFA8u;
inline constexpr std::uint8_t save_type = 3;
inline constexpr std::uint8_t save_latency = 5;
inline constexpr std::uint8_t save_page_size = 0x0D;
inline constexpr std::uint8_t save_release = 2;
inline constexpr std::uint8_t save_pulse_width = 0x0C;
inline constexpr std::uint8_t save_domain = 1;
inline constexpr std::uint32_t save_base = 0xA8000000u;

// Mode overlays run from their entry at their shared load address.
inline constexpr std::uint32_t overlay_entry = 0x800E1B90u;

} // namespace game::rom_dma
