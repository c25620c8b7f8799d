#pragma once

// One port's accessory: the controller pak's mounted file system, or the
// rumble pak's motor frame.

#include <cstdint>

namespace game::pak_handle {

inline constexpr std::uint32_t size = 104;

inline constexpr std::uint32_t status = 0x00;          // u32 flags below
inline constexpr std::uint32_t queue = 0x04;           // u32: serial completion queue
inline constexpr std::uint32_t channel = 0x08;         // s32: port 0 to 3
inline constexpr std::uint32_t id_block = 0x0C;        // 32 bytes
inline constexpr std::uint32_t label = 0x2C;           // 32 bytes
inline constexpr std::uint32_t version = 0x4C;         // s32
inline constexpr std::uint32_t entry_count = 0x50;     // s32
inline constexpr std::uint32_t inode_table = 0x54;     // s32: first block of inode table 0
inline constexpr std::uint32_t inode_backup = 0x58;    // s32: first block of inode table 1
inline constexpr std::uint32_t directory = 0x5C;       // s32: first block of the directory
inline constexpr std::uint32_t first_data_page = 0x60; // s32: in bank 0
inline constexpr std::uint32_t bank_count = 0x64;      // u8
inline constexpr std::uint32_t current_bank = 0x65;    // u8, 0xFF: none selected yet

inline constexpr std::uint32_t status_mounted = 1u << 0;
inline constexpr std::uint32_t status_entries_dropped = 1u << 1;
inline constexpr std::uint32_t status_id_unusable = 1u << 2;
inline constexpr std::uint32_t status_motor_ready = 1u << 3;

inline constexpr std::uint8_t no_bank = 0xFF;

} // namespace game::pak_handle
