#pragma once

// Each actor's gauge and meter: the per-actor timer halves of the overlay's
// BSS behind the meter states, the option bits and event tables of the
// empty-gauge event, and the trait bytes with the countdown behind
// condition_flags bit 0x20.

#include <cstdint>

namespace game::gauge_meter {

// s16 per actor, by the actor's index byte.
inline constexpr std::uint32_t gauge_tick_count = 0x80158A30u;   // mode-1 tick calls since the last tick
inline constexpr std::uint32_t meter_drift_timer = 0x80158A38u;  // frames to the next drift step
inline constexpr std::uint32_t meter_empty_timer = 0x80158A40u;  // frames left of the emptied state
inline constexpr std::uint32_t meter_full_timer = 0x80158A48u;   // frames left of the full state
inline constexpr std::uint32_t meter_hold_a_timer = 0x80158A50u; // frames left of held state A
inline constexpr std::uint32_t meter_hold_b_timer = 0x80158A58u; // frames left of held state B
inline constexpr std::uint32_t gauge_drop_frames = 0x80158A60u;  // frames condition bit 0x20 stays set [flag_countdown]
inline constexpr std::uint32_t gauge_last_change = 0x8016F080u;  // size of the last recorded change
inline constexpr std::uint32_t of(std::uint32_t array, std::int32_t index) {
    return array + 2 * static_cast<std::uint32_t>(index);
}

// Full values of the timers.
inline constexpr std::int16_t drift_frames = 120;
inline constexpr std::int16_t empty_frames = 300;
inline constexpr std::int16_t full_frames = 600;
inline constexpr std::int16_t hold_a_frames = 600;
inline constexpr std::int16_t hold_b_frames = 300;
inline constexpr std::int16_t drop_frames = 30;
inline constexpr std::int16_t shortening = 60;

// meter_flags (condition_flags) bits.
inline constexpr std::uint8_t emptied = 0x01;
inline constexpr std::uint8_t full = 0x02;
inline constexpr std::uint8_t held = 0x04;
inline constexpr std::uint8_t held_b = 0x08;
inline constexpr std::uint8_t held_either = 0x0C; // fixed trait value, gauge read as gauge_max
inline constexpr std::uint8_t shown_mark = 0x10;
inline constexpr std::uint8_t dropping = 0x20;

// Meter values a state leaves behind and its bounds.
inline constexpr std::int16_t meter_top = 100;
inline constexpr std::int16_t meter_capped = 99;
inline constexpr std::int16_t meter_middle = 50;
inline constexpr std::int16_t after_empty = 40;
inline constexpr std::int16_t after_full = 70;
inline constexpr std::int16_t after_hold = 60;

// Gauge tick thresholds; the amounts are the profile's tick_amount and slow_tick_amount.
inline constexpr std::int16_t tick_calls = 60;
inline constexpr std::int16_t slow_tick_calls = 90;

// mode_options bits of the empty-gauge event, its chances and the event bit
// tables (u16 by index 0 or 1, overlay data).
inline constexpr std::uint32_t empty_events = 0x100;
inline constexpr std::uint32_t one_shot_events = 0x1000;
inline constexpr std::int16_t event_chance = 500;
inline constexpr std::int16_t one_shot_chance = 250;
inline constexpr std::uint32_t event_bits_a = 0x8014E2E0u;
inline constexpr std::uint32_t event_bits_b = 0x8014E2E4u;

// Traits: the value read while a held state is on.
inline constexpr std::int32_t even_trait = 50;
inline constexpr std::uint32_t trait_count = 5;

} // namespace game::gauge_meter
