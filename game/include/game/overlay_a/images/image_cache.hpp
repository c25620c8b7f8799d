#pragma once

// Guest globals of mode overlay A's image cache: the table of ImageCacheEntry
// records its drawing code and the menu sub-overlays ask for images.

#include <cstdint>

namespace game::image_cache {

// 128 game::image_cache_entry records (overlay A's zero-initialised data), used in table order.
inline constexpr std::uint32_t table = 0x8011A830u;
inline constexpr std::uint32_t entry_count = 128;

// Keys from 1 up to this are asset file ids.
inline constexpr std::int32_t last_file_id = 10311;
// File ids are loaded by their low 16 bits.
inline constexpr std::uint32_t file_id_mask = 0xFFFFu;

// A character code becomes a text key with both top bits set (bit 30 tells the
// text renderer it is a code, not a string address).
inline constexpr std::uint32_t character_key = 0xC0000000u;

inline constexpr std::uint32_t entry(std::uint32_t index) {
    return table + 16 * index;
}

} // namespace game::image_cache
