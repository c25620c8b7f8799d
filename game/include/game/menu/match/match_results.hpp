#pragma once

// Guest words of the computer-decided match: the result bits and finish
// record the match overlay would leave, the words the draw reads and the
// elimination run's starting tables.

#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <cstdint>

namespace game::menu_results {

inline constexpr std::uint32_t finish_size = menu_selection::setup_record_size;
inline constexpr std::uint32_t finish_minutes = 0x0; // u16
inline constexpr std::uint32_t finish_seconds = 0x2; // u16
inline constexpr std::uint32_t finish_mark = 0x4;    // u16: 0xFFFF from the draw
inline constexpr std::uint32_t finish_bits = 0x8;    // u32

// Section data: starting entrant numbers and side flags of the four ring positions.
inline constexpr std::uint32_t start_entrants = 0x8016E1B8u; // 4 x s32
inline constexpr std::uint32_t start_sides = 0x8016E1C8u;    // 4 x s32

// Result bits.
inline constexpr std::uint32_t side_a_wins = 0x201;
inline constexpr std::uint32_t side_b_wins = 0x102;
inline constexpr std::uint32_t draw = 0x800;
inline constexpr std::uint32_t full_time_draw = 0x4800;
inline constexpr std::uint32_t finish_time = 0x400;
inline constexpr std::uint32_t finish_rule_20 = 0x2000;
inline constexpr std::uint32_t finish_style = 0x10000;
inline constexpr std::uint32_t finish_rule_10 = 0x1000;
inline constexpr std::uint32_t finish_rule_1001 = 0x8000;
inline constexpr std::uint32_t time_out = 0x4000;
inline constexpr std::uint32_t style_out = 0x20000;
inline constexpr std::uint32_t partner_c_differs = 0x800000;
inline constexpr std::uint32_t partner_d_differs = 0x400000;

} // namespace game::menu_results
