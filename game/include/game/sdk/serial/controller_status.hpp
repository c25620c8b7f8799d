#pragma once

// One channel's answer to the status command.

#include <cstdint>

namespace game::controller_status {

inline constexpr std::uint32_t size = 4;

inline constexpr std::uint32_t type = 0;   // u16: (r1 << 8) | r0
inline constexpr std::uint32_t status = 2; // u8: accessory bits r2
inline constexpr std::uint32_t error = 3;  // u8: the channel's error code

// Accessory status bits.
inline constexpr std::uint8_t accessory_present = 1u << 0;
inline constexpr std::uint8_t accessory_exchanged = 1u << 1;
inline constexpr std::uint8_t address_checksum_error = 1u << 2;

} // namespace game::controller_status
