#pragma once

// One entry of mode overlay A's image cache: an asset file loaded into a heap
// block, or a text image the text renderer drew into one of its slots.

#include <cstdint>

namespace game::image_cache_entry {

inline constexpr std::uint32_t size = 16;

inline constexpr std::uint32_t key =
    0x0; // s32: -1 free; 1..10311 asset file id; any other negative value the text slot
inline constexpr std::uint32_t data = 0x4;  // u32: the image (heap block or text slot); 0 while the file waits to load
inline constexpr std::uint32_t keep = 0x8;  // s32: raised by requests, lowered by the ageing pass; released below 0
inline constexpr std::uint32_t flags = 0xC; // u32

inline constexpr std::uint32_t flag_pending = 0x1; // the file is not loaded yet
inline constexpr std::uint32_t flag_text = 0x2;    // a text image

inline constexpr std::int32_t key_free = -1;
inline constexpr std::int32_t keep_new = 2;  // a new entry's count
inline constexpr std::int32_t keep_most = 2; // what the ageing pass leaves at the most

} // namespace game::image_cache_entry
