#pragma once

// The menu's title records: 40 records of 128 bytes from 0x80099CA0, each a
// name and a history of up to six holders. Records 0..7 come from the
// cartridge save, 8 + 8k .. 15 + 8k from controller-pak file k. The same
// records are the group records of group_record.hpp and the history records
// of history_record.hpp; the names here are the title screens' own.

#include "game/overlay_a/save/group_record.hpp"

#include <cstdint>

namespace game::title_record {

// TitleRecordArea.
inline constexpr std::uint32_t area = 0x80099CA0u;
inline constexpr std::uint32_t size = group_record::size; // 128
inline constexpr std::uint32_t count = 40;
inline constexpr std::uint32_t area_size = size * count;                  // 5120
inline constexpr std::uint32_t cartridge_count = group_record::per_group; // records 0..7
inline constexpr std::uint32_t pak_first = cartridge_count;               // records 8..15 of pak file 0
inline constexpr std::uint32_t at(std::uint32_t n) {
    return area + size * n;
}

// TitleRecord fields.
inline constexpr std::uint32_t holders = group_record::members; // six TitleHolderEntry
inline constexpr std::uint32_t holder_count = group_record::member_count;
inline constexpr std::uint32_t holder_size = group_record::member_size; // 18
inline constexpr std::uint32_t name = 0x6C;                             // 12 bytes; nonzero first byte: in use
inline constexpr std::uint32_t name_size = 12;
inline constexpr std::uint32_t counter = 0x7A;    // u16: holder entries ever added
inline constexpr std::uint32_t mode_flag = 0x7C;  // u8: 0 or 1
inline constexpr std::uint32_t choice = 0x7D;     // u8: title choice
inline constexpr std::uint32_t use_status = 0x7E; // s16: worked out on unpack
inline constexpr std::uint32_t counter_limit = 120;

static_assert(name == group_record::kept && counter == group_record::value && mode_flag == group_record::flag &&
              choice == group_record::extra && use_status == group_record::location);

// Use status values.
inline constexpr std::int16_t status_free = group_record::location_none;
inline constexpr std::int16_t status_current = group_record::location_setup; // the save's current title

// TitleHolderEntry (18 bytes).
namespace holder {
inline constexpr std::uint32_t date = 0;        // u16
inline constexpr std::uint32_t first = 2;       // u8: character table index
inline constexpr std::uint32_t second = 3;      // u8: character table index, 0 none
inline constexpr std::uint32_t first_attr = 4;  // u8
inline constexpr std::uint32_t second_attr = 5; // u8
inline constexpr std::uint32_t repeat = 6;      // u8: 0..99
inline constexpr std::uint32_t name = 7;        // 10 bytes
inline constexpr std::uint32_t name_size = 10;
inline constexpr std::uint32_t terminator = 17;
inline constexpr std::uint32_t repeat_limit = 99;
} // namespace holder

// Slot s (1..6) of a record; 0 and 1 are both the first.
inline constexpr std::uint32_t holder_at(std::uint32_t record, std::uint32_t slot) {
    return record + holder_size * (slot - 1);
}
inline constexpr std::uint32_t last_slot = holder_count; // 6

// Words of the title code.
inline constexpr std::uint32_t current = 0x8009FDB0u;    // s32: current title record, -1 none
inline constexpr std::uint32_t scratch = 0x80171A40u;    // TitleEntryScratch (a TitleHolderEntry)
inline constexpr std::uint32_t next_entry = 0x8016EB68u; // s32: counter + 1 of the record, -1 none

} // namespace game::title_record
