#pragma once

// The console's device registers (video and audio interfaces, RSP, cartridge
// bus, disk drive, cartridge space) as the game's SDK code reads and writes
// them. They lie outside guest memory; one small register file answers for all
// of them, keyed by physical address. Status registers read as the hardware
// would report an idle console (bus idle, RSP halted, video line 0, audio queue
// empty) whatever is written to them; any other register reads back what was
// last written, 0 before that. With the trace switch set every write is logged.
// Translated code reaches these through guest::read_device_u32 and
// guest::write_device_u32.

#include "zarn/device_access.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zarn {

// A write the game made, numbered in the order of all writes (from 1).
struct DeviceWrite {
    std::uint32_t address; // physical
    std::uint32_t value;
    std::uint64_t sequence;
};
// The last write to a register, if any.
std::optional<DeviceWrite> device_last_write(std::uint32_t address);
// The most recent writes to any register, oldest first (at most this many).
inline constexpr std::size_t device_write_history = 256;
std::vector<DeviceWrite> recent_device_writes();

// What a register reads as from now on, as the hardware side changes it (a busy
// bus, a running RSP); a later game write to a register that is not a status
// register replaces it.
void device_set_register(std::uint32_t address, std::uint32_t value);

} // namespace zarn
