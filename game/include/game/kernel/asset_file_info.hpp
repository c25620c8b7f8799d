#pragma once

// The 16-byte description of one asset file that the loader fills for its caller.

#include <cstdint>

namespace game::asset_file_info {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t rom_start = 0x0;     // u32, ROM address of the file's first byte
inline constexpr std::uint32_t rom_end = 0x4;       // u32, ROM address just past the file
inline constexpr std::uint32_t unpacked_size = 0x8; // u32, bytes the file takes once loaded
inline constexpr std::uint32_t packed_size = 0xC;   // s32, bytes stored in the ROM when compressed; 0 when stored

} // namespace game::asset_file_info
