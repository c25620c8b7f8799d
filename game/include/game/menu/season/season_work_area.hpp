#pragma once

// SeasonWorkArea: the season slot in use, unpacked (162 bytes at
// 0x800961D8). Overlay A's slot packer names the same bytes in
// game/overlay_a/series_records.hpp.

#include <cstdint>

namespace game::season_work_area {

inline constexpr std::uint32_t at = 0x800961D8u;
inline constexpr std::uint32_t size = 162;

inline constexpr std::uint32_t id_b = 0x800961DAu;        // s16: the user's partner
inline constexpr std::uint32_t id_c = 0x800961DCu;        // s16
inline constexpr std::uint32_t id_d = 0x800961DEu;        // s16
inline constexpr std::uint32_t colour_a = 0x800961E0u;    // u8 0..3
inline constexpr std::uint32_t colour_b = 0x800961E1u;    // u8 0..3
inline constexpr std::uint32_t week = 0x800961E2u;        // u8: 54 and above = season over
inline constexpr std::uint32_t appearances = 0x800961E3u; // u8: high nibble pair, low nibble single appearances left
inline constexpr std::uint32_t state_late = 0x800961E4u;  // u8 0..3: 3 at week 53 qualifies
inline constexpr std::uint32_t state_mid = 0x800961E5u;   // u8 0..3: 3 at week 22 qualifies
inline constexpr std::uint32_t events = 0x800961E6u;      // u8 per week of the block
inline constexpr std::uint32_t event_count = 9;
inline constexpr std::uint32_t roster = 0x800961F0u; // u8 character index per place, 0 = empty
inline constexpr std::uint32_t roster_size = 49;
inline constexpr std::uint32_t fixed_places = 39;   // places 39..48 are optional
inline constexpr std::uint32_t pairs = 0x80096221u; // 21 pairs of two character indexes
inline constexpr std::uint32_t pair_count = 21;
inline constexpr std::uint32_t pair_bytes = 42;
inline constexpr std::uint32_t results = 0x8009624Bu; // 6 result groups of 4 bytes
inline constexpr std::uint32_t result_size = 4;
inline constexpr std::uint32_t result_groups = 6;
inline constexpr std::uint32_t result_wins = 0;
inline constexpr std::uint32_t result_percentage = 3;
inline constexpr std::uint32_t kept = 0x80096263u; // 10 bytes kept by the unpacker
inline constexpr std::uint32_t kept_size = 10;
inline constexpr std::uint32_t holders = 0x8009626Du; // holder of title t at holders + t - 1
inline constexpr std::uint32_t holder_count = 6;
inline constexpr std::uint32_t pair_holder_second = 0x80096272u; // title 2's second member
inline constexpr std::uint32_t block_counters = 0x80096273u;
inline constexpr std::uint32_t block_counter_count = 5;
inline constexpr std::uint32_t flags = 0x80096278u;
inline constexpr std::uint8_t flag_bar_4 = 0x04; // roster index 4 is barred from picks
inline constexpr std::uint8_t flag_bar_5 = 0x10; // roster index 5 is barred

inline constexpr std::uint32_t roster_place(std::uint32_t k) {
    return roster + k;
}
inline constexpr std::uint32_t pair_byte(std::uint32_t k) {
    return pairs + k;
}
inline constexpr std::uint32_t result(std::uint32_t g) {
    return results + result_size * g;
}

} // namespace game::season_work_area
