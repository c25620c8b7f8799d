#pragma once

// An actor's input of the last ten frames: filled every frame from its pad
// or from its control record before its state step.

#include <cstdint>

namespace game::actor_input_record {

inline constexpr std::uint32_t size = 54;
inline constexpr std::uint32_t count = 4;
inline constexpr std::uint32_t table = 0x80166EB0u;
inline constexpr std::uint32_t at(std::uint32_t i) {
    return table + size * i;
}

inline constexpr std::uint32_t history_slots = 10;      // slot 0 = this frame, slot n = n frames ago
inline constexpr std::uint32_t history_a = 0x00;        // u16[10]: held buttons
inline constexpr std::uint32_t history_b = 0x14;        // u16[10]: newly pressed buttons
inline constexpr std::uint32_t buttons_a = 0x28;        // u16: held this frame
inline constexpr std::uint32_t buttons_b = 0x2A;        // u16: newly pressed this frame
inline constexpr std::uint32_t stick_x = 0x2C;          // s16
inline constexpr std::uint32_t stick_y = 0x2E;          // s16
inline constexpr std::uint32_t stick_active = 0x30;     // u8: 1 when either stick axis is beyond 40
inline constexpr std::uint32_t buttons_recent = 0x32;   // u16: slot 0 OR slot 1 of history_a
inline constexpr std::uint32_t buttons_recent_b = 0x34; // u16: slot 0 OR slot 1 of history_b

inline constexpr std::int16_t stick_threshold = 40;

// The actor's button configuration: per actor a row of nine bytes (the first
// eight used), each the physical code of the button that feeds a slot; the
// overlay's data gives each slot's game bit, and slot 8 the bit of any other
// button pressed.
inline constexpr std::uint32_t button_map_row_size = 9;
inline constexpr std::uint32_t button_map_slots = 8;
inline constexpr std::uint32_t button_map_bits = 0x8014EEF0u; // u16[9]
inline constexpr std::uint32_t other_buttons_slot = 8;
inline constexpr std::uint16_t passed_through = 0x1FC0; // bits the remap keeps as they are
inline constexpr std::uint16_t mapped_buttons = 0xE03F;
// The physical bit of each code 0..8.
inline constexpr std::uint16_t physical_bits[9] = {0x8000, 0x4000, 0x0020, 0x0010, 0x0008,
                                                   0x0004, 0x0002, 0x0001, 0x2000};

// The bits the routines test in the input halves.

// The pattern byte of the two main buttons (button_a and button_b).
inline constexpr std::uint16_t button_pair = 0xC000;
inline constexpr std::uint8_t pattern_held = 0x01; // held eight frames in a row
inline constexpr std::uint8_t pattern_released = 0x02;
inline constexpr std::uint8_t pattern_first = 0x04;  // 0x8000
inline constexpr std::uint8_t pattern_second = 0x08; // 0x4000
inline constexpr std::uint8_t pattern_both = 0x10;
inline constexpr std::uint8_t pattern_direction = 0x20; // with any of 0x0F00
inline constexpr std::uint32_t held_frames_needed = 8;

} // namespace game::actor_input_record
