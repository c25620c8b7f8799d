#pragma once

// Eleven words per player that the summary screen's word drawer shows: each
// packs a side-0 count, its side-1 counterpart and a two-sided marker; word
// 10 is the score.

#include <cstdint>

namespace game::player_summary_words {

inline constexpr std::uint32_t table = 0x80171988u; // the card's rows: ten of the words per player
inline constexpr std::uint32_t words = 11;
inline constexpr std::uint32_t size = 4 * words;
inline constexpr std::uint32_t count = 4;
inline constexpr std::uint32_t at(std::uint32_t p, std::uint32_t i) {
    return table + size * p + 4 * i;
}

inline constexpr std::uint32_t score = 10;
inline constexpr std::uint32_t groups = 10; // words 0..9
inline constexpr std::uint32_t two_sided = 0x01000000u;
inline constexpr std::uint32_t side_1_shift = 6;
inline constexpr std::uint32_t extra_shift = 12;
inline constexpr std::uint32_t extra_side_1_shift = 18;
inline constexpr std::uint32_t field_mask = 0x3F;
inline constexpr std::int32_t score_cap = 4000000;
inline constexpr std::uint32_t own = 0xFFFFFFFFu; // the diagonal word i == p

} // namespace game::player_summary_words
