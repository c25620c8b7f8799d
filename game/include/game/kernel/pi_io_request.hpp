#pragma once

// A request to the cartridge-bus device manager.

#include <cstdint>

namespace game::pi_io_request {

inline constexpr std::uint32_t kind = 0x00;        // u16
inline constexpr std::uint32_t priority = 0x02;    // u8
inline constexpr std::uint32_t status = 0x03;      // u8
inline constexpr std::uint32_t reply_queue = 0x04; // u32
inline constexpr std::uint32_t memory = 0x08;      // u32 guest address
inline constexpr std::uint32_t device = 0x0C;      // u32 device address
inline constexpr std::uint32_t length = 0x10;      // u32
inline constexpr std::uint32_t handle = 0x14;      // u32 handle, 0 for none

inline constexpr std::uint16_t kind_reply = 10;
inline constexpr std::uint16_t kind_read = 11;
inline constexpr std::uint16_t kind_write = 12;
inline constexpr std::uint16_t kind_handle_read = 15;
inline constexpr std::uint16_t kind_handle_write = 16;

} // namespace game::pi_io_request
