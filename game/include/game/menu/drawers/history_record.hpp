#pragma once

// The history records the menu shows: the same 128-byte records at 0x80099CA0
// that the character-record readers call group records (group_record.hpp),
// named as the menu's drawers use them. Each keeps a title, an icon, a count
// and the six latest of its entries.

#include "game/menu/title_record.hpp"
#include "game/overlay_a/save/group_record.hpp"

#include <cstdint>

namespace game::history_record {

inline constexpr std::uint32_t size = group_record::size;                // 128
inline constexpr std::uint32_t area_size = 5 * group_record::group_size; // 5120: every record there is
inline constexpr std::uint32_t entries = group_record::members;          // six HistoryEntry
inline constexpr std::uint32_t entry_count = group_record::member_count;
inline constexpr std::uint32_t entry_size = group_record::member_size; // 18
inline constexpr std::uint32_t title = 0x6C;                           // text up to +0x79; 0 first: empty
inline constexpr std::uint32_t count = 0x7A;                           // u16: entries ever added
inline constexpr std::uint32_t highlight = 0x7C;                       // u8: row image 85, else 86
inline constexpr std::uint32_t icon = 0x7D;                            // u8: icon index, 0-9 valid
inline constexpr std::uint32_t icon_count = 10;

static_assert(title == group_record::kept && count == group_record::value && highlight == group_record::flag &&
              icon == group_record::extra);

inline constexpr std::uint32_t at(std::uint32_t t) {
    return game::title_record::area + size * t;
}

// HistoryEntry (18 bytes).
namespace entry {
inline constexpr std::uint32_t value = 0x00;          // u16, shown as a three-number text
inline constexpr std::uint32_t holder = 0x02;         // u8: character index
inline constexpr std::uint32_t second_holder = 0x03;  // u8: character index, 0 = none
inline constexpr std::uint32_t variant = 0x04;        // u8
inline constexpr std::uint32_t second_variant = 0x05; // u8
inline constexpr std::uint32_t mark = 0x06;           // u8: mark number, 0 = none
inline constexpr std::uint32_t name = 0x07;           // text, 11 bytes
} // namespace entry

} // namespace game::history_record
