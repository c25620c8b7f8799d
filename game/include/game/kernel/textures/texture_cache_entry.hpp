#pragma once

// One file of the shared texture cache (textures and palettes alike), kept
// while records refer to it.

#include <cstdint>

namespace game::texture_cache_entry {

inline constexpr std::uint32_t size = 12;

inline constexpr std::uint32_t next = 0x0;  // u32: next entry, 0 at the tail
inline constexpr std::uint32_t data = 0x4;  // u32: the loaded file, a heap block of its own
inline constexpr std::uint32_t id = 0x8;    // u16: asset id
inline constexpr std::uint32_t count = 0xA; // u16: references

} // namespace game::texture_cache_entry
