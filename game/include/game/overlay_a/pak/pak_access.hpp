#pragma once

// Guest globals of overlay A's controller-pak layer: the file-system record of
// the open pak and the port it describes, the game's own file on it, the file
// list of the pak screen, and the identity of the game's file.

#include "game/overlay_a/save/save_memory.hpp"

#include <cstdint>

namespace game::pak_access {

// The open pak: its file-system record (game::pak_handle) and its port, 255 when none.
inline constexpr std::uint32_t record = 0x801184C0u;
inline constexpr std::uint8_t no_port = game::save_memory::no_pak_port;

// What the last list build found.
inline constexpr std::uint32_t free_bytes = 0x80118538u; // s32
inline constexpr std::uint32_t file_count = 0x8011853Cu; // s32
inline constexpr std::uint32_t max_files = 0x80118540u;  // s32

// Bit 0: the port held another pak than the record described.
inline constexpr std::uint32_t flags = 0x8011C38Cu;
inline constexpr std::uint32_t flag_exchanged = 1;

// The game's file: company and game codes, 16-byte name and 4-byte extension
// in the pak's character code (ROM data).
inline constexpr std::uint32_t company_code = 0x3552;
inline constexpr std::uint32_t game_code = 0x51444C50u;
inline constexpr std::uint32_t file_name = 0x801062E4u;
inline constexpr std::uint32_t file_extension = 0x801062F4u;
inline constexpr std::uint32_t file_size = 8192;

// ROM data of the list: pak character code to the game's text, the two
// separator bytes between name and extension, the text of an index past the list.
inline constexpr std::uint32_t character_table = 0x8010647Cu;
inline constexpr std::uint32_t separator = 0x80106580u;
inline constexpr std::uint32_t separator_size = 2;
inline constexpr std::uint32_t no_name_text = 0x80108914u;

// Results produced here besides those of the file system.
inline constexpr std::int32_t rumble_pak = 64;
inline constexpr std::int32_t bad_index = -1;

} // namespace game::pak_access
