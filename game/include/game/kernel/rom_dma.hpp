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

// The one transfer request (PiDmaRequest).
inline constexpr std::uint32_t request = 0x8004BF90u;
namespace pi_request {
inline constexpr std::uint32_t size = 24;
inline constexpr std::uint32_t kind = 0x00;     // u16, not written
inline constexpr std::uint32_t priority = 0x02; // u8, written 0
inline constexpr std::uint32_t status = 0x03;   // u8, not written
inline constexpr std::uint32_t queue = 0x04;    // u32: reply queue
inline constexpr std::uint32_t ram = 0x08;      // u32: RAM address of the piece
inline constexpr std::uint32_t device = 0x0C;   // u32: ROM address of the piece
inline constexpr std::uint32_t length = 0x10;   // u32: bytes in the piece
} // namespace pi_request

// Direction of every cartridge transfer here: read.
inline constexpr std::uint32_t direction_read = 0;

// The save-memory handle (GuestPiHandle).
inline constexpr std::uint32_t save_handle = 0x8004BFA8u;
namespace pi_handle {
inline constexpr std::uint32_t next = 0x00;          // u32
inline constexpr std::uint32_t type = 0x04;          // u8
inline constexpr std::uint32_t latency = 0x05;       // u8
inline constexpr std::uint32_t page_size = 0x06;     // u8
inline constexpr std::uint32_t release = 0x07;       // u8
inline constexpr std::uint32_t pulse_width = 0x08;   // u8
inline constexpr std::uint32_t domain = 0x09;        // u8
inline constexpr std::uint32_t base = 0x0C;          // u32
inline constexpr std::uint32_t speed = 0x10;         // u32
inline constexpr std::uint32_t transfer_state = 0x14; // 96 bytes
inline constexpr std::uint32_t transfer_state_size = 96;
} // namespace pi_handle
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
