#pragma once

#include <cstdint>

// The console's RSP task record: sixteen words in guest memory, read as host words.
struct OSTask {
    std::uint32_t type;
    std::uint32_t flags;
    std::uint32_t ucode_boot;
    std::uint32_t ucode_boot_size;
    std::uint32_t ucode;
    std::uint32_t ucode_size;
    std::uint32_t ucode_data;
    std::uint32_t ucode_data_size;
    std::uint32_t dram_stack;
    std::uint32_t dram_stack_size;
    std::uint32_t output_buff;
    std::uint32_t output_buff_size;
    std::uint32_t data_ptr;
    std::uint32_t data_size;
    std::uint32_t yield_data_ptr;
    std::uint32_t yield_data_size;
};
static_assert(sizeof(OSTask) == 64);

namespace vetrin {

inline constexpr std::uint32_t task_type_graphics = 1;
inline constexpr std::uint32_t task_type_audio = 2;

} // namespace vetrin
