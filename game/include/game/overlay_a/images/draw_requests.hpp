#pragma once

// Guest globals of mode overlay A's draw-request list and fade table: images
// asked for by key on every frame they are shown, and their rising levels.

#include <cstdint>

namespace game::draw_requests {

// u32: heap block of 64 game::draw_request_entry records.
inline constexpr std::uint32_t request_list = 0x8011BF80u;
// u32: heap block of 96 game::fade_entry records.
inline constexpr std::uint32_t fade_table = 0x8011B120u;

// u32: requests without a key of their own this frame; its low byte goes into their keys.
inline constexpr std::uint32_t anonymous_count = 0x8011B0B8u;
inline constexpr std::uint32_t anonymous_count_low_byte = 0x8011B0BBu;

// Words of the overlay's menu state that creating the lists resets.
inline constexpr std::uint32_t reset_to_zero[] = {0x8011B6A8u, 0x8011B6ACu, 0x8011C158u, 0x8011C258u, 0x8011B6B0u};
inline constexpr std::uint32_t reset_to_minus_one[] = {0x8011C114u, 0x8011C110u};

// Step modes (flags AND 3) and what they add per request.
inline constexpr std::uint32_t step_mode_mask = 3;
inline constexpr std::uint32_t step_per_tick = 32; // mode 0, per elapsed tick
inline constexpr std::uint32_t step_full = 255;    // mode 1
inline constexpr std::uint32_t step_slow = 16;     // mode 2
inline constexpr std::uint32_t step_fast = 32;     // mode 3

} // namespace game::draw_requests
