#pragma once

// The command accessory: its device type, the game's configuration bytes and
// the driver's result codes.

#include <cstdint>

namespace game::sdk {

// Five bytes of the game's data sent in order by the set-up.
inline constexpr std::uint32_t accessory_config_bytes = 0x80048520u;
inline constexpr std::uint32_t accessory_config_count = 5;

// Status type bytes r0, r1 of this accessory.
inline constexpr std::uint8_t accessory_type_low = 0x00;
inline constexpr std::uint8_t accessory_type_high = 0x01;

// Status bits.
inline constexpr std::uint8_t accessory_busy = 1u << 0;      // not ready in the answer check
inline constexpr std::uint8_t accessory_not_ready = 1u << 1; // after the configuration
inline constexpr std::uint8_t accessory_address_error = 1u << 2;
// Bit of the answer's first byte that says not ready.
inline constexpr std::uint8_t accessory_answer_not_ready = 1u << 6;

inline constexpr std::int32_t accessory_ok = 0;
inline constexpr std::int32_t accessory_no_answer = 1;
inline constexpr std::int32_t accessory_transfer_failure = 4;
inline constexpr std::int32_t accessory_bad_answer = 5;
inline constexpr std::int32_t accessory_wrong_device = 11;
inline constexpr std::int32_t accessory_not_ready_result = 15;

} // namespace game::sdk
