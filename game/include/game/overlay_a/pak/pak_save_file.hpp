#pragma once

// The game's 8,192-byte file on a controller pak: the custom characters in the
// save image's record forms (without their checksums) and eight group records
// in their 112-byte form. The file has no checksum of its own.

#include <cstdint>

namespace game::pak_save_file {

inline constexpr std::uint32_t size = 8192;

inline constexpr std::uint32_t character_count = 16;
inline constexpr std::uint32_t characters = 0; // game::character_save_record forms, 268 bytes each
inline constexpr std::uint32_t character_size = 268;
inline constexpr std::uint32_t extensions = 4288; // game::character_save_extension forms, 180 bytes each
inline constexpr std::uint32_t extension_size = 180;
inline constexpr std::uint32_t groups = 7172; // eight game::group_record::saved forms
inline constexpr std::uint32_t group_count = 8;

} // namespace game::pak_save_file
