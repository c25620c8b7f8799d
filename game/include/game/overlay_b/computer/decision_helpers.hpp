#pragma once

// What the helpers of the control decisions read beside the control
// context: the overlay doubles they compare distances with, the timed
// gate's tables, and the match countdown.

#include <cstdint>

namespace game::decision_helpers {

// f64 of the overlay's data, by the helper that compares with it.
inline constexpr std::uint32_t joint_far = 0x80150048u;  // partner response: handler 8 beyond
inline constexpr std::uint32_t joint_near = 0x80150050u; // partner response: handler 3 within
inline constexpr std::uint32_t joint_partner_near = 0x80150058u;
inline constexpr std::uint32_t third_near = 0x801500F8u;     // third-actor gate: handler 3 within
inline constexpr std::uint32_t timed_z_kind_1 = 0x80150100u; // timed gate: handler 26 beyond
inline constexpr std::uint32_t timed_z_kind_2 = 0x80150108u;
inline constexpr std::uint32_t alone_near = 0x80150110u; // confirm checks
inline constexpr std::uint32_t scan_near = 0x80150118u;
inline constexpr std::uint32_t scan_close = 0x80150120u;
inline constexpr std::uint32_t scan_far = 0x80150128u;
inline constexpr std::uint32_t rear_partner_near = 0x80150130u;
inline constexpr std::uint32_t rear_target_near = 0x80150138u;
inline constexpr std::uint32_t chance_partner_near = 0x80150140u;
inline constexpr std::uint32_t chance_far = 0x80150148u;
inline constexpr std::uint32_t state1_far = 0x80150D48u; // the state-1 rule: retarget beyond
inline constexpr std::uint32_t state1_z = 0x80150D50u;   // handler 63 from this z on

// The distances the confirm check takes with and without the 0x1000 flag.
inline constexpr float flagged_far = 150.0f;
inline constexpr float plain_far = 180.0f;

// The timed gate: {s8 minutes, s8 seconds} by trait, in two tables, and u16
// countdown offsets by trait for match kinds 1 and 2.
inline constexpr std::uint32_t time_thresholds = 0x8014D5D8u;
inline constexpr std::uint32_t time_thresholds_b = 0x8014D5E8u; // with play option 0x0100
inline constexpr std::uint32_t time_threshold_size = 3;
inline constexpr std::uint32_t countdown_offsets_1 = 0x8014D270u;
inline constexpr std::uint32_t countdown_offsets_2 = 0x8014D27Cu;

} // namespace game::decision_helpers
