#pragma once

// The device registers as translated code reaches them (through
// guest::read_device_u32 and guest::write_device_u32); the register file's
// history and set-up are in zarn/device_registers.hpp.

#include <cstdint>

namespace zarn {

namespace device {
// Physical addresses of the status registers.
inline constexpr std::uint32_t sp_status = 0x04040010u;
inline constexpr std::uint32_t vi_current_line = 0x04400010u;
inline constexpr std::uint32_t ai_status = 0x0450000Cu;
inline constexpr std::uint32_t pi_status = 0x04600010u;
inline constexpr std::uint32_t disk_status = 0x05000508u;

inline constexpr std::uint32_t sp_status_halted = 0x1u;

// Key of a device address: kernel-segment addresses (0x80000000 to 0xBFFFFFFF)
// by their physical address, any other address as it is.
constexpr std::uint32_t physical(std::uint32_t address) {
    return address - 0x80000000u < 0x40000000u ? (address & 0x1FFFFFFFu) : address;
}
} // namespace device

std::uint32_t device_read32(std::uint32_t address);
void device_write32(std::uint32_t address, std::uint32_t value);

} // namespace zarn
