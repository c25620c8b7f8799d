#pragma once

// One file of the pak screen's list: the file-state record the file system
// fills (game::pak_file_state), then the name shown for it.

#include "game/sdk/serial/pak_file_state.hpp"

#include <cstdint>

namespace game::pak_file_list_entry {

inline constexpr std::uint32_t size = 80;

inline constexpr std::uint32_t state = 0x00; // 32 bytes, the file-state query's answer
inline constexpr std::uint32_t state_size = 32;
inline constexpr std::uint32_t file_size = game::pak_file_state::file_size; // u32, bytes
inline constexpr std::uint32_t game_code = game::pak_file_state::game_code; // u32
inline constexpr std::uint32_t company = game::pak_file_state::company;     // u16
inline constexpr std::uint32_t extension = game::pak_file_state::extension; // 4 bytes
inline constexpr std::uint32_t extension_size = 4;
inline constexpr std::uint32_t name = game::pak_file_state::name; // 16 bytes
inline constexpr std::uint32_t name_size = 16;
inline constexpr std::uint32_t display_name = 0x20; // 48 bytes, zero-terminated game text
inline constexpr std::uint32_t display_name_size = 48;

} // namespace game::pak_file_list_entry
