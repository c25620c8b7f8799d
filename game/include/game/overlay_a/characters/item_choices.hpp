#pragma once

// Guest globals of the item choice accessors the menus use: the edited
// character's items, the choice menu, the item page list, the text files of the
// choice names and the ROM tables of item order, classes and pairs.

#include <cstdint>

namespace game::item_choices {

inline constexpr std::uint32_t edited_items = 0x8011BF98u; // u16 x 169, expanded items

// The choice menu of one item.
inline constexpr std::uint32_t menu_ids = 0x8011C3B0u;       // u16 per entry
inline constexpr std::uint32_t menu_positions = 0x8011B880u; // u16 per entry
inline constexpr std::uint32_t menu_length = 0x8011BCA0u;    // u16

// The items of a page that have a category.
inline constexpr std::uint32_t page_items = 0x8011B438u;  // u8 per entry
inline constexpr std::uint32_t page_length = 0x8011BC80u; // s32

// Text files 149..153 as the image cache answered them.
inline constexpr std::uint32_t text_files = 0x80107EE4u; // u32 x 5
inline constexpr std::uint32_t first_text_file = 149;
inline constexpr std::uint32_t text_file_count = 5;
inline constexpr std::uint32_t item_name_file = 4;        // file 153: one name per item
inline constexpr std::uint32_t names_per_file_shift = 10; // record index t: file t >> 10, text t & 0x3FF
inline constexpr std::uint32_t name_in_file_mask = 0x3FF;

// S7's page table: 8-byte records.
inline constexpr std::uint32_t page_table = 0x8016D370u;
inline constexpr std::uint32_t page_record_size = 8;
inline constexpr std::uint32_t page_record_count = 2; // u16
inline constexpr std::uint32_t page_record_items = 4; // u32 address of item bytes

// ROM data of the overlay.
inline constexpr std::uint32_t first_choice_items = 0x801069E0u; // 28 item bytes
inline constexpr std::uint32_t first_choice_item_count = 28;
inline constexpr std::uint32_t item_order = 0x8010688Cu;        // item bytes
inline constexpr std::uint32_t item_order_length = 0x801069BEu; // u16
inline constexpr std::uint32_t kept_items = 0x801069B8u;        // u32 address of item bytes
inline constexpr std::uint32_t kept_item_count = 0x801069B6u;   // u16
inline constexpr std::uint32_t category_classes = 0x80106A30u;  // u8 class per category
inline constexpr std::uint32_t class_values = 0x80106A00u;      // u16 per class
inline constexpr std::uint32_t class_category_count = 129;
inline constexpr std::uint32_t key_pairs = 0x80106AB4u; // {s16 key, s16 value}, negative key ends

// Items 39..43 take the record after their choice's, and menu ids 2 up.
inline constexpr std::uint32_t first_shifted_item = 39;
inline constexpr std::uint32_t last_shifted_item = 43;
inline constexpr std::uint32_t shifted_record_step = 1;
inline constexpr std::uint32_t shifted_menu_step = 2;

// The item whose appearance in the order list marks the later items.
inline constexpr std::uint32_t order_mark_item = 107;

} // namespace game::item_choices
