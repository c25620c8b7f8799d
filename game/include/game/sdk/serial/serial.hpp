#pragma once

// The serial interface as the game's SDK code drives it: the 64-byte command
// blocks it hands to the runtime's controller emulation, their framing bytes,
// the packing caches and the access lock every serial user holds.

#include <cstdint>

namespace game::sdk {

// A command block: 60 frame bytes, then the control word.
inline constexpr std::uint32_t si_block_size = 64;
inline constexpr std::uint32_t si_frame_area = 0x3C;
inline constexpr std::uint32_t si_control = 0x3C; // u32, 1 before every write transfer

// Framing bytes.
inline constexpr std::uint8_t si_skip_channel = 0x00;
inline constexpr std::uint8_t si_channel_reset = 0xFD;
inline constexpr std::uint8_t si_end = 0xFE;
inline constexpr std::uint8_t si_pad = 0xFF;

// The error flags a transfer leaves in a frame's bytes-returned byte.
inline constexpr std::uint8_t si_error_flags = 0xC0;
// As error codes: (byte >> 4) & 0x0C.
inline constexpr std::uint8_t si_error_code_mask = 0x0C;
inline constexpr std::uint8_t si_error_transfer = 4;
inline constexpr std::uint8_t si_error_no_answer = 8;

// Frame commands.
inline constexpr std::uint8_t si_command_status = 0x00;
inline constexpr std::uint8_t si_command_read = 0x01;
inline constexpr std::uint8_t si_command_pak_read = 0x02;
inline constexpr std::uint8_t si_command_pak_write = 0x03;
inline constexpr std::uint8_t si_command_accessory_read = 0x0B;
inline constexpr std::uint8_t si_command_accessory_write = 0x0C;
inline constexpr std::uint8_t si_command_accessory_config = 0x0D;
// What the packing cache holds when nothing reusable is packed.
inline constexpr std::uint8_t si_nothing_packed = 0xFE;

// The two blocks: controller frames, and one-channel accessory frames.
inline constexpr std::uint32_t si_command_block = 0x80090250u;
inline constexpr std::uint32_t si_accessory_block = 0x8009F0C0u;

// Controller frames: 8 bytes per channel.
inline constexpr std::uint32_t si_controller_frame_size = 8;
inline constexpr std::uint32_t si_max_channels = 4;

inline constexpr std::uint32_t si_channel_count = 0x800974B0u; // u8
inline constexpr std::uint32_t si_last_command = 0x8009DD90u;  // u8
inline constexpr std::uint32_t si_last_channel = 0x80049B30u;  // s32

// The access lock: one message in a one-slot queue.
inline constexpr std::uint32_t si_access_queue = 0x800B1368u;
inline constexpr std::uint32_t si_access_slot = 0x80084EE0u;
inline constexpr std::uint32_t si_access_ready = 0x80048850u; // s32, 1 once the queue exists

// The emulation's directions.
inline constexpr std::uint32_t si_write = 1;
inline constexpr std::uint32_t si_read_back = 0;

} // namespace game::sdk
