#pragma once

// Block 4 of the save image: three slots for the series state at 0x800961D8
// with the first ten list entries, and the state's fields.

#include <cstdint>

namespace game::series_records {

inline constexpr std::uint32_t block = 4;
inline constexpr std::uint32_t slot_count = 3;

// The SeriesState (162 bytes).
inline constexpr std::uint32_t state_size = 162;
inline constexpr std::uint32_t id_count = 4;
// The four values of 0 to 3 packed two bits each into one saved byte, in order.
inline constexpr std::uint32_t pair_value_count = 4;
inline constexpr std::uint32_t pair_values[pair_value_count] = {0x800961E0u, 0x800961E1u, 0x800961E4u, 0x800961E5u};
inline constexpr std::uint32_t run_nine_size = 9;
inline constexpr std::uint32_t list_a_size = 49;
inline constexpr std::uint32_t list_b_size = 42;
inline constexpr std::uint32_t nibble_pair_count = 5;
inline constexpr std::uint32_t run_six_size = 6;
inline constexpr std::uint32_t run_five_size = 5;

// TallyRecord: three counts and the first count's percentage of their sum.
inline constexpr std::uint32_t tally_size = 4;
inline constexpr std::uint32_t tally_counts = 3;
inline constexpr std::uint32_t tally_percentage = 3;
inline constexpr std::uint32_t saved_tallies = 4;   // tallies 0 to 3
inline constexpr std::uint32_t pair_sum_tally = 4;  // tallies 2 + 3
inline constexpr std::uint32_t first_sum_tally = 5; // tallies 0 + 1

// The saved record (220 bytes; slot n at image offset records + 220 n).
inline constexpr std::uint32_t records = 0x55E0;
inline constexpr std::uint32_t record_size = 220;
inline constexpr std::uint32_t saved_ids = 0;   // 4 table indices
inline constexpr std::uint32_t saved_pairs = 4; // u8
inline constexpr std::uint32_t saved_value_a = 5;
inline constexpr std::uint32_t saved_value_b = 6;
inline constexpr std::uint32_t saved_value_c = 7;
inline constexpr std::uint32_t saved_run_five = 8;
inline constexpr std::uint32_t saved_tally_counts = 13; // 3 bytes per tally
inline constexpr std::uint32_t saved_nibbles = 25;
inline constexpr std::uint32_t saved_run_nine = 30;
inline constexpr std::uint32_t saved_entries = 39; // ten entries of 8 bytes of bit fields
inline constexpr std::uint32_t saved_entry_size = 8;
inline constexpr std::uint32_t saved_entry_count = 10;
inline constexpr std::uint32_t saved_list_a = 119;
inline constexpr std::uint32_t saved_list_b = 168;
inline constexpr std::uint32_t saved_run_six = 210;

// A participant that is in no index list.
inline constexpr std::uint32_t no_position = 63;

// ROM data of the overlay: the widths of an entry's nine fields.
inline constexpr std::uint32_t field_widths = 0x80106250u;
inline constexpr std::uint32_t field_count = 9;

} // namespace game::series_records
