#pragma once

// Guest globals of mode overlay A's tint combiner and backdrop plane. The tint
// levels are game::sprites::screen_tint; the list it starts with is
// game::scene_models::layer_setup_list.

#include <cstdint>

namespace game::backdrop_plane {

// Overlay A data: ten 16-byte vertices; band k uses 2k, 2k+1 over 2k+2, 2k+3.
inline constexpr std::uint32_t vertices = 0x80102698u;
inline constexpr std::uint32_t vertex_count = 10;

// The flip-book: a table of {s16 current file, u16 duration, s16 next file}
// read at table + 2 x position; a negative next file jumps, its next halfword
// giving the entry (4-byte units) whose first halfword is the next file.
inline constexpr std::uint32_t duration_bits = 0x0FFF;
inline constexpr std::uint32_t entry_current = 0;  // s16 file id
inline constexpr std::uint32_t entry_duration = 2; // u16, duration_bits counted
inline constexpr std::uint32_t entry_next = 4;     // s16 file id, negative: jump
inline constexpr std::uint32_t entry_jump = 6;     // s16 entry of the next file id
inline constexpr std::uint32_t jump_unit = 4;

inline constexpr std::int32_t neutral_level = 128;

} // namespace game::backdrop_plane
