#pragma once

// An actor's profile: 60 bytes unpacked from the game's assets, one per
// actor index; the actor's profile_record points to it. It describes the
// figure the actor plays. Each field has one name; where other routines of
// the overlay know a field by another name or by what they use it for, that
// stands in brackets after its comment.

#include "game/overlay_b/match_state.hpp"

#include <cstdint>

namespace game::profile_record {

inline constexpr std::uint32_t size = 60;
inline constexpr std::uint32_t at(std::uint32_t i) {
    return game::match_rules::profiles + size * i;
}

inline constexpr std::uint32_t speed_class = 0x00;      // s8: row of the walking speeds
inline constexpr std::uint32_t variant_row = 0x01;      // s8: row of the action variants against this actor
inline constexpr std::uint32_t level_class = 0x02;      // s8 [the level byte of the chance classes]
inline constexpr std::uint32_t tick_amount = 0x03;      // s8: what the gauge's tick adds
inline constexpr std::uint32_t slow_tick_amount = 0x04; // s8: what the slow tick adds
inline constexpr std::uint32_t bonus_class = 0x05;      // s8: row of the meter bonuses
// s8: non-zero lets the pick-up take a world object; also the index the
// decisions' tables and the repeated press take [reach byte, repeat chance byte]
inline constexpr std::uint32_t object_pickup = 0x06;
inline constexpr std::uint32_t divisor_class = 0x07;         // s8: row of the class-6 divisors
inline constexpr std::uint32_t object_kind_own = 0x08;       // s8: entry of the own-kind table, 0 none
inline constexpr std::uint32_t object_kind_preferred = 0x09; // s8: entry of the preferred-kind table, 0 none
inline constexpr std::uint32_t attack_traits = 0x0A;         // s8[5]: by the action's own trait index
inline constexpr std::uint32_t defence_traits = 0x0F;        // s8[5]: by the action's receiver trait index
inline constexpr std::uint32_t reach_scale_index = 0x14;     // s8: entry of the reach scales [reach_scale_class]
inline constexpr std::uint32_t rank = 0x15;                  // s8: taken in thirds [the delay byte]
// s16: two action indexes that mark action_entry_flags bit 1; the control
// step copies them [profile_id, profile_value_20]
inline constexpr std::uint32_t marked_action_a = 0x1C;
inline constexpr std::uint32_t marked_action_b = 0x20;
inline constexpr std::uint32_t profile_bits = 0x30;         // u32 [trait flags, profile_traits]
inline constexpr std::uint32_t action_feature_bits = 0x34;  // u32 [capability flags, profile_moves]
inline constexpr std::uint32_t action_presence_bits = 0x38; // u32 [second capability flags, profile_moves_b]

// profile_bits
inline constexpr std::uint32_t second_category_rule = 0x0002;
inline constexpr std::uint32_t long_hold = 0x0004; // the kind-0 pair start takes states 94/95

} // namespace game::profile_record
