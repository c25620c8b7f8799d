#pragma once

// The match camera: its current, goal and published eye and target, the zoom,
// the actors' view points, the shot state of the pair and close-up cameras
// and where their tuning doubles lie in the overlay's data.

#include <cstdint>

namespace game::camera_state {

// ActorViewPoint: 20 bytes an actor, x, y, z f32 first.
inline constexpr std::uint32_t view_points = 0x80158720u;
inline constexpr std::uint32_t view_point_size = 20;
inline constexpr std::uint32_t view_point(std::uint32_t i) {
    return view_points + view_point_size * i;
}

// The figure records of the main segment the camera reads, one an actor.
inline constexpr std::uint32_t figure_records = 0x80097500u;
inline constexpr std::uint32_t figure_record_size = 0x9B0;
inline constexpr std::uint32_t figure_height = 0x00;  // f32: zero on the floor
inline constexpr std::uint32_t figure_heading = 0x68; // f32: degrees
inline constexpr std::uint32_t figure_record(std::uint32_t i) {
    return figure_records + figure_record_size * i;
}

// CameraState, f32 each.
inline constexpr std::uint32_t extra_goal = 0x80158878u;
inline constexpr std::uint32_t extra_value = 0x8015887Cu;
inline constexpr std::uint32_t zoom = 0x80158880u;
inline constexpr std::uint32_t current = 0x80158884u; // C0..C5: eye x, y, z, target x, y, z (z mirrored)
inline constexpr std::uint32_t goal = 0x8015889Cu;    // G0..G5
inline constexpr std::uint32_t current_copy = 0x801588B8u;
inline constexpr std::uint32_t render_camera = 0x80158854u; // eye x, y, z, target x, y, z (z as drawn)
inline constexpr std::uint32_t component(std::uint32_t base, std::uint32_t k) {
    return base + 4 * k;
}

// The frame function's request halves and run flags.
inline constexpr std::uint32_t camera_enabled = 0x8014CCC0u; // s16
inline constexpr std::uint32_t close_up_run = 0x80158700u;   // s16

// The pair camera.
inline constexpr std::uint32_t shot_kind = 0x8014CCC4u;        // s16: 0 none, 1..18, 19 follow
inline constexpr std::uint32_t kind_active = 0x8014CCC6u;      // s16
inline constexpr std::uint32_t last_random_kind = 0x8014CCC2u; // s16
inline constexpr std::uint32_t kind_frames = 0x80158702u;      // s16
inline constexpr std::uint32_t side_angle = 0x80158704u;       // f32, radians
inline constexpr std::int16_t follow_kind = 19;

// The close-up camera.
inline constexpr std::uint32_t last_shot = 0x8014CCECu;      // s16
inline constexpr std::uint32_t current_shot = 0x8014CCEEu;   // s16: 20..36
inline constexpr std::uint32_t shot_lift = 0x8014CCF0u;      // s16: shots 31 and 32
inline constexpr std::uint32_t side_index = 0x8014CCF2u;     // s16: 0..3
inline constexpr std::uint32_t shot_angle = 0x80158708u;     // f32, radians
inline constexpr std::uint32_t shot_radii = 0x8014CC48u;     // s16 per shot, overlay data
inline constexpr std::uint32_t shot_heights = 0x8014CC6Cu;   // s16 per shot, overlay data
inline constexpr std::uint32_t side_quarters = 0x8014CCE8u;  // u8 per side, overlay data
inline constexpr std::uint32_t side_fallbacks = 0x8014CCC8u; // f32 per side, overlay data
inline constexpr std::uint32_t extra_values = 0x8014CCD8u;   // f32[3], overlay data

// The option byte whose bit 2 makes the group camera take the actor mask as it is.
inline constexpr std::uint32_t option_byte_mask = 0x8008DC02u;

// The guest frames of the pair and close-up chains, which their inner entries
// continue. assumed: the pair chain's frame is 0x80 bytes with the event code
// as an s16 at +0x16 and the saved registers from +0x20 (f20..f30, then s0..s3,
// s7, fp); the close-up chain's is 0x70 bytes with them from +0x18.
inline constexpr std::uint32_t pair_frame_size = 0x80;
inline constexpr std::uint32_t pair_frame_event = 0x16;
inline constexpr std::uint32_t pair_frame_saved = 0x20;
inline constexpr std::uint32_t close_up_frame_size = 0x70;
inline constexpr std::uint32_t close_up_frame_saved = 0x18;

// The smallest magnitude an angle's wrap still counts as below zero.
inline constexpr double below_zero = -7.006492321624085e-46;

} // namespace game::camera_state
