#pragma once

// Guest globals of the kernel's image code: flat sprites and screen fills, the
// characters' palette backups, extra palettes and paint masks, and the
// characters' vertex banks.

#include <cstdint>

namespace game::images {

// f64 game data: texture coordinates of a sprite cell start this far before it.
inline constexpr std::uint32_t texture_coordinate_offset = 0x8004AC68;

// A sprite list made without a capacity holds this many bytes.
inline constexpr std::uint32_t sprite_list_bytes = 2560;
inline constexpr std::int32_t sprite_cell_height = 32;
inline constexpr std::int32_t sprite_cell_width_8 = 32;
inline constexpr std::int32_t sprite_cell_width_4 = 64;

inline constexpr std::uint32_t fill_list_bytes = 768;
inline constexpr std::uint32_t fill_strips = 60;
inline constexpr float fill_depth_bias = -60000.0f; // fills are drawn behind everything

} // namespace game::images

namespace game::character_palettes {

inline constexpr std::uint32_t character_count = 4;
inline constexpr std::uint32_t appearance_size = 1300;

// Three MeshRecords in each character's appearance record; the first has a backup.
inline constexpr std::uint32_t first_texture_record = 0x8009B4E0;
inline constexpr std::uint32_t second_texture_record = 0x8009B1A0;
inline constexpr std::uint32_t third_texture_record = 0x8009B16C;

inline constexpr std::uint32_t backup_size = 8;
inline constexpr std::uint32_t backup_texture_bytes = 2056;

inline constexpr std::uint32_t extra_palette_slots = 25;

inline constexpr std::uint32_t paint_suppressed = 0x8009E997; // u8: nonzero skips the default painting
inline constexpr std::uint32_t paint_colours = 0x800974B8;    // u16 RGBA5551 table
inline constexpr std::uint16_t default_paint = 0xF801;

// Paint masks (game data): a word a row, bit 31 the leftmost texel, clear bits painted.
inline constexpr std::uint32_t first_mask = 0x800415B0;
inline constexpr std::uint32_t second_mask = 0x800416B0;
inline constexpr std::uint32_t third_mask = 0x800417B0;
inline constexpr std::uint32_t third_mask_wide = 0x800418B0; // for a 64-texel-wide third texture
inline constexpr std::uint32_t mask_rows = 64;
inline constexpr std::uint8_t wide_width_minus_one = 0x3F;

} // namespace game::character_palettes

namespace game::vertex_banks {

inline constexpr std::uint32_t slot_count = 4;
inline constexpr std::uint32_t bank_count = 3;
// Bank b of slot s is the u32 at table + 16 b + 4 s; 0 = none.
inline constexpr std::uint32_t table = 0x8005B0E0;
inline constexpr std::uint32_t bank_bytes = 1024;
// u32: nonzero while the table must be cleared before use.
inline constexpr std::uint32_t banks_empty = 0x800413A8;

inline constexpr std::uint32_t bank_word(std::uint32_t bank, std::uint32_t slot) {
    return table + 4 * slot_count * bank + 4 * slot;
}

} // namespace game::vertex_banks
