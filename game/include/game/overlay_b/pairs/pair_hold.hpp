#pragma once

// A paired hold: the two actors glide into place beside each other, hold,
// and the leading one decides the follow-up. The placement bits of the
// leading actor's status_bits_b, the hold's records and tables, and the
// progress bits the two bodies pass through pair_step_bits.

#include <cstdint>

namespace game::pair_hold {

// status_bits_b placement bits of the leading actor, in the order they are applied.
inline constexpr std::uint32_t turning = 0x800;
inline constexpr std::uint32_t facing_partner = 0x100;
inline constexpr std::uint32_t at_side = 0x200;
inline constexpr std::uint32_t in_place = 0x400;
inline constexpr std::uint32_t far_glide = 0x80000;
inline constexpr std::uint32_t handed_on = 0x200000;
inline constexpr std::uint32_t close = 0x80; // with turning or facing_partner: the close variant
inline constexpr std::uint32_t heavy_pair = 0x10000000;

inline constexpr std::int16_t short_glide = 6;
inline constexpr std::int16_t long_glide = 10;

// Per actor index: 16 bytes, the kept distance (f32 at +4) and direction (s32 at +0xC).
inline constexpr std::uint32_t pair_hold_params = 0x80158AA0u;
inline constexpr std::uint32_t params_size = 16;
inline constexpr std::uint32_t params_distance = 0x4;
inline constexpr std::uint32_t params_angle = 0xC;
inline constexpr std::uint32_t params_of(std::uint32_t i) {
    return pair_hold_params + params_size * i;
}

// u16 masks of buttons_a by quarter: the first shift, then the second.
inline constexpr std::uint32_t pair_shift_masks = 0x8014E560u;
inline constexpr std::uint32_t pair_shift_masks_second = 0x8014E568u;
// Action slots the follow-up decision chooses (s16).
inline constexpr std::uint32_t hold_codes_plain = 0x8014E570u;  // 16
inline constexpr std::uint32_t hold_codes_marked = 0x8014E590u; // 8
inline constexpr std::uint32_t hold_codes_early = 0x8014E5A0u;  // 8

// The leading actor's pair_step_bits in a hold.
inline constexpr std::uint16_t hold_over = 0x0001;
inline constexpr std::uint16_t deciding = 0x0002;
inline constexpr std::uint16_t taken_over = 0x0004;
inline constexpr std::uint16_t leaving = 0x0008;

// The follow-up decision's codes to the body.
inline constexpr std::int16_t decided = 0;
inline constexpr std::int16_t re_paired = 1;
inline constexpr std::int16_t back_to_hold = 2;
inline constexpr std::int16_t partner_follows = 3;
inline constexpr std::int16_t leave = 4;

// response_bits.
inline constexpr std::uint8_t response_from_list = 0x02;
inline constexpr std::uint8_t response_granted = 0x04;
inline constexpr std::uint8_t response_tried = 0x08;

} // namespace game::pair_hold
