#pragma once

// The pair bodies that signal each other through their cue flags: the
// approaches and their partners, the press countdown pair, the carry, the
// aimed swing with its follow-ups and the paired drive. Their per-actor
// globals and the overlay data they read.

#include <cstdint>

namespace game::cue_pairs {

// ---- Approaches ----
// Per side 0..3: f32 x offset, f32 z offset, s32 angle offset.
inline constexpr std::uint32_t approach_rows = 0x8014DF90u;
inline constexpr std::uint32_t approach_row_size = 12;
// Per side 0..3 for the seven-step approach: f32 x, f32 z; and s32 angle offsets.
inline constexpr std::uint32_t approach_offsets_b = 0x8014E170u;
inline constexpr std::uint32_t approach_offset_b_size = 8;

// ---- Press countdown ----
// s16 per actor: frames in state 78 since the last periodic action.
inline constexpr std::uint32_t periodic_frames = 0x801589C0u;
inline constexpr std::uint32_t periodic_frames_of(std::uint32_t i) {
    return periodic_frames + 2 * i;
}

// ---- Carry ----
// f32 per actor: the distance the holder keeps.
inline constexpr std::uint32_t carry_distance = 0x801589F0u;
inline constexpr std::uint32_t carry_distance_of(std::uint32_t i) {
    return carry_distance + 4 * i;
}
// Two u16 masks per axis b (0 or 1), 4 bytes apart.
inline constexpr std::uint32_t carry_axis_masks = 0x8014E2C0u;
inline constexpr std::uint32_t carry_axis_masks_b = 0x8014E2C2u;
inline constexpr std::uint32_t carry_diagonal_factor = 0x801519C0u; // f64

// ---- Aimed swing ----
inline constexpr std::uint32_t swing_distance = 0x80158A00u;   // f32 per actor
inline constexpr std::uint32_t swing_distance_2 = 0x80158A10u; // f32 per actor, the follow-ups'
inline constexpr std::uint32_t swing_distance_of(std::uint32_t i) {
    return swing_distance + 4 * i;
}
inline constexpr std::uint32_t swing_distance_2_of(std::uint32_t i) {
    return swing_distance_2 + 4 * i;
}
// The position test's f64 limits: K(n) is the one at 0x80151A10 + (n - 0x10),
// K(0x10) .. K(0x120).
inline constexpr std::uint32_t swing_limit(std::uint32_t n) {
    return 0x80151A10u + (n - 0x10u);
}

// ---- Paired drive ----
inline constexpr std::uint32_t drive_direction = 0x80158A20u; // u16 per actor: the drive's D-pad bits
inline constexpr std::uint32_t drive_direction_of(std::uint32_t i) {
    return drive_direction + 2 * i;
}
inline constexpr std::uint32_t drive_masks_a = 0x8014E2D0u;      // u16 per side
inline constexpr std::uint32_t drive_masks_b = 0x8014E2D8u;      // u16 per side
inline constexpr std::uint32_t drive_beyond_upper = 0x80151B58u; // f64: others counted beyond it (sides 0, 1)
inline constexpr std::uint32_t drive_beyond_lower = 0x80151B60u; // f64: (sides 2, 3)
inline constexpr std::uint32_t drive_limit_x_low = 0x80151B68u;  // f64
inline constexpr std::uint32_t drive_limit_z_low = 0x80151B70u;  // f64
inline constexpr std::uint32_t drive_limit_high = 0x80151B78u;   // f64

} // namespace game::cue_pairs
