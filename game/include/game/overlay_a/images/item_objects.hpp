#pragma once

// Guest globals of mode overlay A's item objects: the game::item_object
// records, their descriptors and pictures, and the words their scripts set.

#include <cstdint>

namespace game::item_objects {

inline constexpr std::uint32_t records = 0x80117850u; // room for 48
inline constexpr std::uint32_t record_capacity = 48;
inline constexpr std::uint32_t record_count = 0x80117CD0u;

// Overlay A data: descriptor of kind k at descriptors + 16 k.
inline constexpr std::uint32_t descriptors = 0x80102AD8u;
inline constexpr std::uint32_t descriptor(std::uint32_t kind) {
    return descriptors + 16u * kind;
}
// Kinds 19 on of func_800E7E74 draw from D8's pictures, the others from D4's.
inline constexpr std::int32_t last_small_picture = 18;
inline constexpr std::int32_t first_large_picture = 19;
inline constexpr std::int32_t last_picture = 27; // item draws take pictures 0..27

// Five groups of {u16 file, u16 first picture number}; a sixth entry's first
// number ends group 4. File 0 has no pictures; bit 15 set: a file per picture.
inline constexpr std::uint32_t picture_groups = 0x801025C0u;
inline constexpr std::uint32_t group_count = 5;
inline constexpr std::uint32_t file_per_picture = 0x8000u;

// Overlay A data: colour table, 7 x 3 bytes; items take entry 4.
inline constexpr std::uint32_t colour_table = 0x80102680u;
inline constexpr std::uint32_t item_colour = colour_table + 3 * 4;

// Lists every item list starts and ends with.

inline constexpr std::uint32_t sound_cue = 0x80117CECu; // u32 request
inline constexpr std::uint32_t cue_420 = 0x420;
inline constexpr std::uint32_t cue_421 = 0x421;
inline constexpr std::uint32_t cue_422 = 0x422;
inline constexpr std::uint32_t stop_looping = 0x80117CF0u; // u32: kind 8 ends instead of restarting

} // namespace game::item_objects
