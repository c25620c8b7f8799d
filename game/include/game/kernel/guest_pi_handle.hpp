#pragma once

// A cartridge-bus handle: the device's bus timing and base address and, for the
// disk drive, its transfer record with two block records.

#include <cstdint>

namespace game::guest_pi_handle {

inline constexpr std::uint32_t next = 0x00;        // u32: next handle in the game's list
inline constexpr std::uint32_t type = 0x04;        // u8
inline constexpr std::uint32_t latency = 0x05;     // u8
inline constexpr std::uint32_t page_size = 0x06;   // u8
inline constexpr std::uint32_t release = 0x07;     // u8: release duration
inline constexpr std::uint32_t pulse_width = 0x08; // u8
inline constexpr std::uint32_t domain = 0x09;      // u8
inline constexpr std::uint32_t base = 0x0C;        // u32
inline constexpr std::uint32_t speed = 0x10;       // u32

// Transfer record: 96 bytes from here.
inline constexpr std::uint32_t transfer = 0x14;
inline constexpr std::uint32_t transfer_size = 96;

// Disk-drive transfer record.
inline constexpr std::uint32_t transfer_command = 0x14; // s32
inline constexpr std::uint32_t transfer_mode = 0x18;    // u16
inline constexpr std::uint32_t block_number = 0x1A;     // u16
inline constexpr std::uint32_t sector_number = 0x1C;    // s32
inline constexpr std::uint32_t control_shadow = 0x24;   // u32
inline constexpr std::uint32_t blocks = 0x2C;           // two block records
inline constexpr std::uint32_t block_size = 36;
inline constexpr std::uint32_t block_error = 0x00;       // s32
inline constexpr std::uint32_t block_memory = 0x04;      // u32
inline constexpr std::uint32_t block_sector_size = 0x0C; // s32

inline constexpr std::uint8_t type_disk_drive = 2;

} // namespace game::guest_pi_handle
