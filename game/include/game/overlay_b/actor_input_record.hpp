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

inline constexpr std::uint32_t history_slots = 10;    // slot 0 = this frame, slot n = n frames ago
inline constexpr std::uint32_t history_a = 0x00;      // u16[10]: held buttons
inline constexpr std::uint32_t history_b = 0x14;      // u16[10]: newly pressed buttons
inline constexpr std::uint32_t buttons_a = 0x28;      // u16: held this frame
inline constexpr std::uint32_t buttons_b = 0x2A;      // u16: newly pressed this frame
inline constexpr std::uint32_t stick_x = 0x2C;        // s16
inline constexpr std::uint32_t stick_y = 0x2E;        // s16
inline constexpr std::uint32_t stick_active = 0x30;   // u8: 1 when either stick axis is beyond 40
inline constexpr std::uint32_t buttons_recent = 0x32;    // u16: slot 0 OR slot 1 of history_a
inline constexpr std::uint32_t buttons_recent_b = 0x34;  // u16: slot 0 OR slot 1 of history_b

inline constexpr std::int16_t stick_threshold = 40;

} // namespace game::actor_input_record
