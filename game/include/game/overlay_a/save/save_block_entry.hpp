#pragma once

// One entry of overlay A's save block table (ROM data): where a block of the
// save image lies, what a transfer of it moves and what its checksum covers.

#include <cstdint>

namespace game::save_block_entry {

inline constexpr std::uint32_t size = 8;

inline constexpr std::uint32_t offset = 0x0;          // u16: image offset of the block
inline constexpr std::uint32_t transfer_length = 0x2; // u16: bytes read and written for the block, checksum included
inline constexpr std::uint32_t summed_length = 0x4;   // u16: bytes the checksum covers; it is stored right behind them

} // namespace game::save_block_entry
