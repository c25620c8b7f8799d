#pragma once

// Blocks 9, 6 and 7 of the save image: the set-up of up to sixteen entries
// with its setup word (block 9), and the entry table with one character per
// entry (block 6) or two (block 7); the live globals they come from.

#include <cstdint>

namespace game::setup_entries {

inline constexpr std::uint32_t setup_block = 9;
inline constexpr std::uint32_t single_block = 6;
inline constexpr std::uint32_t double_block = 7;
inline constexpr std::uint32_t entry_count = 16;

// SetupState.
inline constexpr std::uint32_t mode_kept = 0xF80F; // bits a load leaves alone
inline constexpr std::uint32_t mode_single = 0x0010;
inline constexpr std::uint32_t mode_double = 0x0020;
inline constexpr std::uint32_t setup_entry_size = 12;
inline constexpr std::uint32_t entry_id = 0;     // u16
inline constexpr std::uint32_t entry_first = 2;  // u8, 0 to 3
inline constexpr std::uint32_t entry_second = 3; // u8, 0 to 3

// The setup word (u32 at image offset setup_word).
inline constexpr std::uint32_t word_double = 1u << 0;
inline constexpr std::uint32_t word_count_shift = 1;
inline constexpr std::uint32_t word_group_shift = 5;
inline constexpr std::uint32_t word_option_shift = 9;
inline constexpr std::uint32_t word_stored = 1u << 31;
inline constexpr std::uint32_t group_none_stored = 15;

// Block 9 in the image.
inline constexpr std::uint32_t setup_area = 0x61E0;
inline constexpr std::uint32_t setup_area_size = 120;
inline constexpr std::uint32_t triples = 0x61E0; // sixteen 3-byte triples
inline constexpr std::uint32_t triple_size = 3;
inline constexpr std::uint32_t setup_options = 0x6210;  // sixteen packed entry option records
inline constexpr std::uint32_t setup_settings = 0x6250; // packed settings record
inline constexpr std::uint32_t setup_word = 0x6254;     // u32

// The live kind of a two-character set-up's settings record.
inline constexpr std::uint32_t double_kind = 2;

// EntryTable.
inline constexpr std::uint32_t table_header = 0x8009DDE0u; // 40 bytes
inline constexpr std::uint32_t table_header_size = 40;
inline constexpr std::uint32_t table_entry_size = 22;
inline constexpr std::uint32_t entry_values = 0x8009ED24u; // one 4-bit value per entry

// EntryTableEntry.
inline constexpr std::uint32_t table_kept = 0; // 10 bytes; byte 0 non-zero when in use
inline constexpr std::uint32_t table_kept_size = 10;
inline constexpr std::uint32_t table_first_id = 12;  // u16
inline constexpr std::uint32_t table_second_id = 14; // u16
inline constexpr std::uint32_t table_first = 16;     // u8, 0 to 3
inline constexpr std::uint32_t table_second = 17;    // u8, 0 to 3
inline constexpr std::uint32_t table_tail = 18;      // 3 bytes, verbatim
inline constexpr std::uint32_t table_tail_size = 3;

// The two saved forms of the table, by image offset of the block.
struct TableForm {
    std::uint32_t base;
    std::uint32_t block;
    std::uint32_t entry_size; // of a packed entry, from base + 40
    std::uint32_t flags;      // packed entry byte of the 2-bit values and the per-entry value
    std::uint32_t settings;   // from base
    std::uint32_t options;    // from base
    std::uint32_t word;       // from base
};
inline constexpr TableForm single_form = {0x5EC0, single_block, 15, 11, 0x118, 284, 0x15C};
inline constexpr TableForm double_form = {0x6040, double_block, 16, 12, 0x128, 300, 0x16C};
inline constexpr std::uint32_t form_entries = 40;
// A packed entry: its ten kept bytes, the table index of its first id (and of
// its second in the two-character form), the flags byte, its three tail bytes.
inline constexpr std::uint32_t packed_first_index = 10;
inline constexpr std::uint32_t packed_second_index = 11;

// Per-entry values that a load turns into 14.
inline constexpr std::uint8_t value_eleven = 11;
inline constexpr std::uint8_t value_twelve = 12;
inline constexpr std::uint8_t value_loaded = 14;

} // namespace game::setup_entries
