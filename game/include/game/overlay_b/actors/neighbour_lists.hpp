#pragma once

// The lists of the other actors a state builds, nearest first: one on plain
// distances, one on zones; and what the contact test between two actors
// reads.

#include <cstdint>

namespace game::neighbour_lists {

inline constexpr std::uint32_t list_entries = 4;

// ActorDistanceEntry: 12 bytes.
inline constexpr std::uint32_t distance_entry_size = 12;
inline constexpr std::uint32_t distance_list_size = 48;
inline constexpr std::uint32_t entry_index = 0x0;    // u8, 0xFF empty
inline constexpr std::uint32_t entry_angle = 0x4;    // s32
inline constexpr std::uint32_t entry_distance = 0x8; // f32

// ActorReachEntry: 44 bytes, the listed actor's zone at +0x0C. The zone part
// of the fourth entry holds the measuring actor's own zone.
inline constexpr std::uint32_t reach_entry_size = 44;
inline constexpr std::uint32_t reach_list_size = 176;
inline constexpr std::uint32_t entry_zone = 0x0C;
inline constexpr std::uint32_t own_zone = 0x90;

inline constexpr std::uint8_t empty_entry = 0xFF;

// state_flags bits the contact layers and the lists test.
inline constexpr std::uint16_t contact_layers = 0x00B8;
inline constexpr std::uint16_t any_layer = 0x0100;
inline constexpr std::uint16_t body_zone_states = 0x0280;
inline constexpr std::uint16_t contact_test_layers = 0x0028;
// motion_flags bits.
inline constexpr std::uint16_t left_out = 0x0040;
inline constexpr std::uint16_t body_zone = 0x2000;

// The drop of the contact test: a chance in thousandths and the state it enters.
inline constexpr std::uint32_t drop_chance = 300;
inline constexpr std::int16_t drop_state = 52;
inline constexpr std::int16_t drop_sub_step = 4;

} // namespace game::neighbour_lists
