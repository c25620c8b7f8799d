#pragma once

// An actor's actions: the 32-byte action records of the four actors' sets and
// of the common table, the kind and variant tables beside them, the action
// statistics, and the reach the match set-up measures for each actor.

#include "game/menu/selection/statistic_row.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <cstdint>

namespace game::action_tables {

// The ActionRecord's fields: action_records.hpp.
inline constexpr std::uint32_t record_size = action_records::record_size;

// Main-segment tables, one set per actor index.
inline constexpr std::uint32_t set_stride = 0x4480;
inline constexpr std::uint32_t set_size = 548;
inline constexpr std::uint32_t common_actions = 0x8009CE50u; // ActionRecord per index
inline constexpr std::uint32_t index_table_stride = 1096;
inline constexpr std::uint32_t variant_rows = 0x80087330u; // four 2-bit entries a byte, first in bits 7-6
inline constexpr std::uint32_t variant_row_size = 720;

inline constexpr std::uint32_t set_record(std::int32_t set, std::int32_t index) {
    return game::action_records::action_records + set_stride * static_cast<std::uint32_t>(set) +
           record_size * static_cast<std::uint32_t>(index);
}
inline constexpr std::uint32_t index_entry(std::uint32_t table, std::int32_t set, std::int32_t index) {
    return table + index_table_stride * static_cast<std::uint32_t>(set) + 2 * static_cast<std::uint32_t>(index);
}

// Action indexes that mark action_entry_flags bit 2.
inline constexpr std::uint16_t marked_first_a = 70, marked_last_a = 72;
inline constexpr std::uint16_t marked_first_b = 81, marked_last_b = 83;
// action_entry_flags bits the setter derives.
inline constexpr std::uint16_t entry_flag_copied = 0x0001;
inline constexpr std::uint16_t entry_profile_action = 0x0002;
inline constexpr std::uint16_t entry_marked = 0x0004;

// Statistics: {u32 chosen, u32 counted} per (actor, category).
inline constexpr std::uint32_t stats_row = 696;
inline constexpr std::uint32_t stats_entry = 8;
inline constexpr std::uint32_t stats_second = 4;
inline constexpr std::uint32_t category_count = 87;
inline constexpr std::int16_t no_category = 87;
inline constexpr std::uint32_t counter_full = 0xFFFFFFFFu;
inline constexpr std::uint32_t stats_at(std::int32_t actor, std::int32_t category) {
    return game::statistic_row::table + stats_row * static_cast<std::uint32_t>(actor) +
           stats_entry * static_cast<std::uint32_t>(category);
}

// Overlay data.
inline constexpr std::uint32_t categories = 0x8014D0C8u;         // u8 per action index
inline constexpr std::uint32_t reach_step_actions = 0x8014D1ECu; // s16 per reach step
inline constexpr std::uint32_t reach_scales = 0x8014EF80u;       // f32 per profile scale class

// The reach pass: 17 steps, one a call, shared by all actors.
inline constexpr std::uint32_t reach_step = 0x8014D20Eu; // s16
inline constexpr std::int16_t reach_last_step = 16;
inline constexpr std::int16_t reach_average_step = 11; // averages actions 256..264
inline constexpr std::int16_t reach_average_first = 256;
inline constexpr std::int16_t reach_average_last = 264;
inline constexpr std::int16_t reach_animation_step = 14; // its entry is an animation id
inline constexpr std::int16_t reach_rest_animation = 5648;
inline constexpr std::uint16_t reach_stance = 0x0008; // state_flags while measuring
// ActionReachTable: {f32 distance, u16 frames} per (actor, step 0..14).
inline constexpr std::uint32_t reach_row = 120;
inline constexpr std::uint32_t reach_entry = 8;
inline constexpr std::uint32_t reach_distance = 0x0;
inline constexpr std::uint32_t reach_frames = 0x4;
inline constexpr std::uint32_t reach_at(std::int32_t actor, std::int32_t step) {
    return game::control_context::move_slots + reach_row * static_cast<std::uint32_t>(actor) +
           reach_entry * static_cast<std::uint32_t>(step);
}

} // namespace game::action_tables
