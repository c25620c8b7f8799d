#pragma once

// The asset archive in the ROM and the kernel's tables of it.

#include <cstdint>

namespace game::assets {

// Files are numbered from 1; the offset table has one more word than there are files.
inline constexpr std::uint32_t file_count = 10311;
inline constexpr std::uint32_t offset_word_count = file_count + 1;
inline constexpr std::uint32_t offset_table_bytes = 4 * offset_word_count;
inline constexpr std::uint32_t size_table_bytes = 4 * file_count;

// An offset word with this bit set describes a compressed file.
inline constexpr std::uint32_t compressed_bit = 1;

// ROM addresses.
inline constexpr std::uint32_t rom_offset_table = 0x011778BEu;
inline constexpr std::uint32_t rom_archive_base = 0x00144AA0u;

// Globals: heap addresses of the two tables.
inline constexpr std::uint32_t offset_table = 0x80057200u; // u32, 10,312 big-endian offset words
inline constexpr std::uint32_t size_table = 0x80057204u;   // u32, unpacked size of each file by id - 1

} // namespace game::assets
