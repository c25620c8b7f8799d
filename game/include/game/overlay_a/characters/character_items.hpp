#pragma once

// Guest globals of a character's packed profile and item areas: overlay A's
// layout tables, the item category table, the choice data on the heap, and the
// section 3 block the model description passes through.

#include <cstdint>

namespace game::character_items {

// ROM data of the overlay.
inline constexpr std::uint32_t profile_field_widths = 0x801066A0u; // 50 x u8 bit widths
inline constexpr std::uint32_t item_field_table = 0x80106E40u;     // 169 x 5 bytes: width, four categories
inline constexpr std::uint32_t item_field_size = 5;
inline constexpr std::uint32_t item_field_width = 0;
inline constexpr std::uint32_t item_field_categories = 1;
inline constexpr std::uint32_t item_list_table = 0x8010718Cu; // 3 x u32, zero-terminated item byte lists
inline constexpr std::uint32_t item_list_count = 3;
inline constexpr std::uint32_t item_slot_table = 0x80106B38u;    // u16 animation slot per item
inline constexpr std::uint32_t animation_id_table = 0x80107198u; // u16 animation id per choice record

inline constexpr std::uint32_t profile_field_count = 50;
inline constexpr std::uint32_t item_count = 169;
inline constexpr std::uint32_t categories_per_item = 4;

// Expanded item: the value in bits 0-11, the 3-bit flag field in bits 13-15.
inline constexpr std::uint32_t item_value_mask = 0xFFF;
inline constexpr std::uint32_t item_flag_shift = 13;
inline constexpr std::uint32_t item_flag_bits = 3;
inline constexpr std::uint16_t item_flag_0 = 0x2000;
inline constexpr std::uint16_t item_flag_1 = 0x4000;
inline constexpr std::uint16_t item_flag_2 = 0x8000;

// Profile fields with a meaning of their own.
inline constexpr std::uint32_t field_list = 0; // item list 0, 1, 2
inline constexpr std::uint32_t field_build = 1;
inline constexpr std::uint32_t field_variant = 2;
inline constexpr std::uint32_t field_stance = 8;
inline constexpr std::uint32_t first_character_field = 31; // 31..34: character table indices
inline constexpr std::uint32_t last_character_field = 34;
inline constexpr std::uint32_t slot_field_a = 40; // item numbers (animation slots when stored)
inline constexpr std::uint32_t slot_field_b = 43;

// List 1 names four slots by fixed items.
inline constexpr std::uint32_t fixed_slot_list = 1;
inline constexpr std::uint16_t fixed_slots[4] = {45, 50, 55, 60};
inline constexpr std::uint16_t fixed_slot_items[4] = {18, 19, 20, 21};

// Items 140..143 keep their categories only while this halfword is 1.
inline constexpr std::uint32_t late_items_switch = 0x8011C89Cu; // u16
inline constexpr std::uint32_t first_late_item = 140;
inline constexpr std::uint32_t past_late_items = 144;

// Overlay A's data.
inline constexpr std::uint32_t item_category_table = 0x8011BCA8u; // 169 x 4 category numbers
inline constexpr std::uint32_t item_category_table_size = 676;
inline constexpr std::uint32_t category_list_number = 0x8011B2E8u; // u32, list the table was built for

// Choice data: pointers to heap blocks, 0 when not loaded.
inline constexpr std::uint32_t choice_list_file = 0x80107EFCu;  // u16 N, N x {u16 first, u16 count}, u16 ids
inline constexpr std::uint32_t choice_index_file = 0x80107EF8u; // u16 record index per choice id
inline constexpr std::uint32_t choice_records = 0x80107F00u;    // game::choice_record array
inline constexpr std::uint32_t choice_list_asset = 147;
inline constexpr std::uint32_t choice_index_asset = 148;
inline constexpr std::uint32_t choice_source_asset = 941;

// Expanded images of the stored character data.
inline constexpr std::uint32_t profile_image_size = 100; // 50 x u16
inline constexpr std::uint32_t slot_image_size = 1752;   // 292 x 6 bytes
inline constexpr std::uint32_t slot_image_entry = 6;
inline constexpr std::uint32_t slot_image_id = 0;     // u16 choice id
inline constexpr std::uint32_t slot_image_flag_0 = 2; // u8
inline constexpr std::uint32_t slot_image_flag_1 = 3;
inline constexpr std::uint32_t slot_image_flag_2 = 4;
// Where the stored images go in the block the report fills.
inline constexpr std::uint32_t report_slot_data = 4;      // 200 bytes
inline constexpr std::uint32_t report_profile_data = 204; // 40 bytes

// The model description's entries and the section 3 block between them.
inline constexpr std::uint32_t description_field1_block = 0x8003B5B0u;
inline constexpr std::uint32_t description_build_3_4 = 0x800F6FDCu;
inline constexpr std::uint32_t description_build_1 = 0x800F6FFCu;
inline constexpr std::uint32_t description_build_0 = 0x800F702Cu;
inline constexpr std::uint32_t description_rest = 0x800F7034u;

} // namespace game::character_items
