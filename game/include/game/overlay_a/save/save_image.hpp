#pragma once

// Where the records of the save image lie (offsets into the image whose
// address is game::save_memory::image), and the guest globals of the packed
// settings records and of the small blocks 8 and 12.

#include <cstdint>

namespace game::save_image {

// Block numbers the store routines write.
inline constexpr std::uint32_t characters_block = 0;
inline constexpr std::uint32_t options_block = 1;
inline constexpr std::uint32_t cleared_block = 8;
inline constexpr std::uint32_t setup_block = 9;
inline constexpr std::uint32_t loose_block = 12;

// Block 1: the four user game::settings_record slots, packed.
inline constexpr std::uint32_t user_settings = 0x518A;
inline constexpr std::uint32_t user_slot_count = 4;
// Settings records 0 to 10 are stock, from 11 on user records.
inline constexpr std::int32_t first_user_record = 11;

// Block 8: eight bytes that are only ever cleared.
inline constexpr std::uint32_t cleared_bytes = 0x61C0;
inline constexpr std::uint32_t cleared_size = 8;

// Block 9: the packed copy of the live settings record.
inline constexpr std::uint32_t setup_settings = 0x6250;

// Block 12: 64 bytes mirrored in the main segment.
inline constexpr std::uint32_t loose_bytes = 0x6680;
inline constexpr std::uint32_t loose_size = 64;
inline constexpr std::uint32_t loose_live = 0x80088418u;

// The settings record the menus edit.
inline constexpr std::uint32_t live_settings = 0x8009F298u;

// ROM data of the overlay: the stock settings records (0 to 3 are also the
// templates of kinds 0 to 3), the field list of each kind, and the widths of
// the six fields of a packed game::entry_option_record.
inline constexpr std::uint32_t stock_settings = 0x80106308u;
inline constexpr std::uint32_t settings_field_lists = 0x80106224u; // four u32 list addresses
inline constexpr std::uint32_t entry_option_widths = 0x80106244u;  // six u8

} // namespace game::save_image
