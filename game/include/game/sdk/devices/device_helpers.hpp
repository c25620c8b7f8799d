#pragma once

// Registers of the RSP and the audio interface that the small SDK helpers use.

#include <cstdint>

namespace game::sdk {

inline constexpr std::uint32_t sp_memory_address = 0xA4040000u; // RSP-side address
inline constexpr std::uint32_t sp_dram_address = 0xA4040004u;
inline constexpr std::uint32_t sp_length_to_rsp = 0xA4040008u;
inline constexpr std::uint32_t sp_length_to_memory = 0xA404000Cu;
inline constexpr std::uint32_t sp_status = 0xA4040010u;
inline constexpr std::uint32_t sp_program_counter = 0xA4080000u;
inline constexpr std::uint32_t sp_status_halted = 0x1u;
inline constexpr std::uint32_t sp_status_busy = 0x1Cu; // transfer busy or full

inline constexpr std::uint32_t ai_status = 0xA450000Cu;

// The second entry of the rope style continuation, past the main segment.
inline constexpr std::uint32_t rope_style_entry = 0x8003B748u;

} // namespace game::sdk
