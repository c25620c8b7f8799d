/*
 * Byte offsets into a record of sixteen 32-bit words: two single words, then seven pairs of a
 * buffer word and its size word.
 */
#pragma once

// The console's RSP task record as the game lays it out in guest memory.

#include <cstdint>

namespace game::os_task {

// The last word starts at 0x3C, and 0x3C + 4 = 64. rsp_task_request embeds this record at 0x10 and
// has its reply queue at 0x10 + 64 = 0x50, so the two layouts must change together.
inline constexpr std::uint32_t size = 64;

inline constexpr std::uint32_t type = 0x00;
inline constexpr std::uint32_t flags = 0x04;
inline constexpr std::uint32_t ucode_boot = 0x08;
inline constexpr std::uint32_t ucode_boot_size = 0x0C;
inline constexpr std::uint32_t ucode = 0x10;
inline constexpr std::uint32_t ucode_size = 0x14;
inline constexpr std::uint32_t ucode_data = 0x18;
inline constexpr std::uint32_t ucode_data_size = 0x1C;
inline constexpr std::uint32_t dram_stack = 0x20;
inline constexpr std::uint32_t dram_stack_size = 0x24;
inline constexpr std::uint32_t output_buff = 0x28;
inline constexpr std::uint32_t output_buff_size = 0x2C;
inline constexpr std::uint32_t data_ptr = 0x30;
inline constexpr std::uint32_t data_size = 0x34;
inline constexpr std::uint32_t yield_data_ptr = 0x38;
inline constexpr std::uint32_t yield_data_size = 0x3C;

// Values stored in the type word, not offsets like the constants above.
inline constexpr std::uint32_t type_graphics = 1;
inline constexpr std::uint32_t type_audio = 2;

} // namespace game::os_task
