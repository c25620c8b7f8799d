#pragma once

// The side planes: the vertical plane at each side of the floor an actor can
// hold on to and climb in. Its climbing animations, the speed and chance
// tables and the doubles of the overlay's data that its step and its states
// read.

#include <cstdint>

namespace game::side_plane {

// state_flags
inline constexpr std::uint16_t on_plane = 0x0080;    // the side-plane mode
inline constexpr std::uint16_t place_flags = 0x00B8; // bits 3, 4, 5 and 7
inline constexpr std::uint16_t place_3 = 0x0008;
inline constexpr std::uint16_t place_5 = 0x0020;
// feedback_bits: hit events raised by a partner's attack, and how a hit is taken.
inline constexpr std::uint16_t hit_event_0 = 0x0001;
inline constexpr std::uint16_t hit_event_1 = 0x0002;
inline constexpr std::uint16_t hit_event_2 = 0x0004;
inline constexpr std::uint16_t stunned = 0x0008;
inline constexpr std::uint16_t holding = 0x0010;
// condition_flags
inline constexpr std::uint8_t meter_empty = 0x01;
inline constexpr std::uint8_t meter_full = 0x02;
inline constexpr std::uint8_t second_form = 0x04;

// Animations.
inline constexpr std::int16_t hanging = 6482;
inline constexpr std::int16_t first_form_base = 6485;
inline constexpr std::int16_t second_form_base = 6492;
inline constexpr std::int16_t climbing_up_base = 6496; // + the meter's fifth, at most 4
inline constexpr std::int16_t leaving = 6539;
inline constexpr std::int16_t held_fall_base = 6550; // + 4 for the second fall
// The playback mode of the climbing animations.
inline constexpr std::uint32_t climb_mode = 14;

// States.
inline constexpr std::int16_t getting_on = 171;
inline constexpr std::int16_t falling = 172;
inline constexpr std::int16_t knocked = 173;
inline constexpr std::int16_t shaken = 177;

// f32 by climbing form: up, first sideways, down, second sideways.
inline constexpr std::uint32_t up_speeds = 0x8014D220u;
inline constexpr std::uint32_t side_speeds = 0x8014D228u;
inline constexpr std::uint32_t down_speeds = 0x8014D230u;
inline constexpr std::uint32_t side_speeds_b = 0x8014D238u;
// s16 fall chances by column p for hit events 0, 1 and 2, and s16 knock
// chances by column q for a stunned actor.
inline constexpr std::uint32_t fall_chances[3] = {0x8014D240u, 0x8014D248u, 0x8014D250u};
inline constexpr std::uint32_t knock_chances[3] = {0x8014D258u, 0x8014D25Cu, 0x8014D260u};
// u16 per side: the direction bits of the side, and s32 per side: the
// facing of an actor on its plane.

// f64 of the overlay's data.
inline constexpr std::uint32_t reach_limit = 0x8014FA00u; // the move onto a plane
inline constexpr std::uint32_t height_limit = 0x8014FA08u;
inline constexpr std::uint32_t drop_gravity = 0x8014FA28u;
inline constexpr std::uint32_t drop_floor = 0x8014FA30u;
inline constexpr std::uint32_t plane_height = 0x8014FA38u;
inline constexpr std::uint32_t climb_down_floor = 0x8014FA40u;
inline constexpr std::uint32_t drive_limit = 0x8014FA60u;
inline constexpr std::uint32_t leap_gravity = 0x8014FA80u;
inline constexpr std::uint32_t leap_floor = 0x8014FA88u;
inline constexpr std::uint32_t up_meter_top = 0x8014FAA8u; // speed = base - FAB0 x (FAA8 - n)
inline constexpr std::uint32_t up_meter_step = 0x8014FAB0u;
inline constexpr std::uint32_t trait_scale = 0x8014FAB8u; // factor = FAC8 x (FAC0 + FAB8 x traits)
inline constexpr std::uint32_t trait_base = 0x8014FAC0u;
inline constexpr std::uint32_t trait_factor = 0x8014FAC8u;

} // namespace game::side_plane
