#pragma once

// The controller pak and the rumble pak: block addresses on the accessory,
// the result codes, the file system's layout and the globals of its routines.

#include <cstdint>

namespace game::sdk {

// Blocks are 32 bytes, pages 8 blocks, a bank 128 pages.
inline constexpr std::uint32_t pak_block_size = 32;
inline constexpr std::uint32_t pak_blocks_per_page = 8;
inline constexpr std::uint32_t pak_page_size = 256;
inline constexpr std::uint32_t pak_pages_per_bank = 128;

// Block numbers of the accessory's registers.
inline constexpr std::uint16_t pak_bank_register = 0x400;
inline constexpr std::uint16_t pak_motor_register = 0x600;

// Frame layout of a block read or write after its pad byte: 3 or 35 bytes
// sent, 33 or 1 returned, the command, two address bytes, 32 data bytes and
// the data checksum.
inline constexpr std::uint32_t pak_frame_returned = 2;
inline constexpr std::uint32_t pak_frame_command = 3;
inline constexpr std::uint32_t pak_frame_address = 4;
inline constexpr std::uint32_t pak_frame_data = 6;
inline constexpr std::uint32_t pak_frame_checksum = 38;
inline constexpr std::uint32_t pak_frame_size = 39;
inline constexpr std::uint8_t pak_read_sent = 3;
inline constexpr std::uint8_t pak_read_returned = 33;
inline constexpr std::uint8_t pak_write_sent = 35;
inline constexpr std::uint8_t pak_write_returned = 1;

// Result codes of every controller-pak and rumble routine.
inline constexpr std::int32_t pak_ok = 0;
inline constexpr std::int32_t pak_no_accessory = 1;
inline constexpr std::int32_t pak_new_accessory = 2;
inline constexpr std::int32_t pak_inconsistent = 3;
inline constexpr std::int32_t pak_checksum_error = 4;
inline constexpr std::int32_t pak_invalid = 5;
inline constexpr std::int32_t pak_never_written = 6;
inline constexpr std::int32_t pak_no_space = 7;
inline constexpr std::int32_t pak_directory_full = 8;
inline constexpr std::int32_t pak_file_exists = 9;
inline constexpr std::int32_t pak_no_id = 10;
inline constexpr std::int32_t pak_device_error = 11;

// Blocks 1 to 6 are written only with the force flag.
inline constexpr std::uint16_t pak_protected_end = 7;
inline constexpr std::uint32_t pak_force = 1;

// Bank 0's page 0.
inline constexpr std::uint16_t pak_scratch_block = 0;
inline constexpr std::uint16_t pak_id_block = 1;
inline constexpr std::uint16_t pak_id_copies[] = {3, 4, 6};
inline constexpr std::uint16_t pak_label_block = 7;

// The id block.
inline constexpr std::uint32_t pak_id_rebuilt = 0x00; // u32, 0xFFFFFFFF once rebuilt
inline constexpr std::uint32_t pak_id_serial = 0x04;  // u32, the CPU count at the rebuild
inline constexpr std::uint32_t pak_id_kept = 0x08;    // 16 bytes kept by a rebuild
inline constexpr std::uint32_t pak_id_kept_size = 16;
inline constexpr std::uint32_t pak_id_device = 0x18;   // u16
inline constexpr std::uint32_t pak_id_banks = 0x1A;    // u8
inline constexpr std::uint32_t pak_id_version = 0x1B;  // u8
inline constexpr std::uint32_t pak_id_sum = 0x1C;      // u16
inline constexpr std::uint32_t pak_id_inverted = 0x1E; // u16
inline constexpr std::uint32_t pak_id_summed_halves = 14;
inline constexpr std::uint16_t pak_device_usable = 1u << 0;
// A rebuild probes banks below this.
inline constexpr std::uint32_t pak_max_banks = 62;

// Fixed parts of the mounted layout.
inline constexpr std::int32_t pak_directory_entries = 16;
inline constexpr std::int32_t pak_first_inode_block = 8;

// Inode entries.
inline constexpr std::uint16_t pak_page_last = 1;
inline constexpr std::uint16_t pak_page_free = 3;
inline constexpr std::uint32_t pak_page_checksum = 1; // byte of an inode page

// A directory entry (32 bytes).
inline constexpr std::uint32_t pak_entry_game_code = 0x00;  // u32
inline constexpr std::uint32_t pak_entry_company = 0x04;    // u16
inline constexpr std::uint32_t pak_entry_first_page = 0x06; // u16
inline constexpr std::uint32_t pak_entry_status = 0x08;     // u8
inline constexpr std::uint32_t pak_entry_reserved = 0x0A;   // u16
inline constexpr std::uint32_t pak_entry_extension = 0x0C;  // 4 bytes
inline constexpr std::uint32_t pak_entry_name = 0x10;       // 16 bytes
inline constexpr std::uint32_t pak_extension_size = 4;
inline constexpr std::uint32_t pak_name_size = 16;
inline constexpr std::uint8_t pak_entry_written = 1u << 1;

// The one-page inode cache.
inline constexpr std::uint32_t inode_cache = 0x8009E9A0u;         // 256 bytes
inline constexpr std::uint32_t inode_cache_bank = 0x80049B24u;    // u8
inline constexpr std::uint32_t inode_cache_channel = 0x80049B20u; // s32
inline constexpr std::uint8_t inode_cache_dropped = 0xFA;

// The check's work area: an inode page, its bank, the cross-bank link table.
inline constexpr std::uint32_t check_work_page = 0x000;
inline constexpr std::uint32_t check_work_bank = 0x100;
inline constexpr std::uint32_t check_work_links = 0x101;
inline constexpr std::uint32_t check_work_size = 0x201;
inline constexpr std::uint32_t check_link_table_size = 256;

// Rumble: one serial block per channel holding its motor frame.
inline constexpr std::uint32_t motor_blocks = 0x80086110u;
inline constexpr std::uint8_t rumble_probe_bank = 0xFE;
inline constexpr std::uint8_t rumble_bank = 0x80;
inline constexpr std::uint8_t motor_on_checksum = 0xEB; // of 32 bytes of 1

} // namespace game::sdk
