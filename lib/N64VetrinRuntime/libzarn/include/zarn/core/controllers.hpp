#pragma once

// The console's controllers over the serial interface: the game writes a
// 64-byte command block for the peripheral chip and reads it back with the
// replies filled in. Controller status and reads are answered from the host's
// input, Controller Pak blocks (pad 0 alone) from the pak image, and each pad's
// rumble pak identity is kept here; a pad's motor writes reach the host under
// that pad's controller number.

#include "zarn/guest_context.hpp"

#include <cstddef>
#include <cstdint>

namespace zarn {

inline constexpr std::size_t pif_block_size = 64;

// a0 = direction (1: the game wrote the block, run its commands; 0: the game
// reads it back), a1 = guest address of the block. Status and read frames are
// answered from the current input in both directions, so a read-back always
// reports the pads as they are now. Posts the SI event message; v0 = 0.
void pif_ram_access(std::uint8_t* rdram, guest_context* ctx);

// The 8-bit CRC the pak answers for 32 data bytes.
std::uint8_t pak_data_crc(const std::uint8_t* data);

} // namespace zarn
