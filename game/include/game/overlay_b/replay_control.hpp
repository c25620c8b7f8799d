#pragma once

// The match's replay: rings of every actor's last 600 frames and of the
// world objects, the control record of a replay being set up or played, the
// flags word that says what it does, and the scales and tables of the
// overlay's data that recording and playback use.

#include <cstdint>

namespace game::replay_control {

// replay_flags (u32); the match-wide flags word of game::match_state.
inline constexpr std::uint32_t start_pending = 0x00000001u;
inline constexpr std::uint32_t playing = 0x00000002u;
inline constexpr std::uint32_t recording_off = 0x00000004u;
inline constexpr std::uint32_t view_pending = 0x00000008u;
inline constexpr std::uint32_t pass_bits = 0x000000F8u; // view hand-over and the four set with it
inline constexpr std::uint32_t event_setup = 0x00000100u;
inline constexpr std::uint32_t new_position = 0x00010000u;

// ReplayControl, 0x14 bytes.
inline constexpr std::uint32_t control = 0x80166CC0u;
inline constexpr std::uint32_t focus_actor = 0x00;         // u8
inline constexpr std::uint32_t second_actor = 0x01;        // u8
inline constexpr std::uint32_t write_index = 0x02;         // s16: 0..599
inline constexpr std::uint32_t repeat_count = 0x04;        // s16: endless_repeats never counts down
inline constexpr std::uint32_t start_offset = 0x06;        // s16
inline constexpr std::uint32_t start_position = 0x08;      // s16
inline constexpr std::uint32_t play_position = 0x0A;       // s16
inline constexpr std::uint32_t end_mark = 0x0C;            // s16
inline constexpr std::uint32_t view_bits = 0x0E;           // u16
inline constexpr std::uint32_t frames_per_position = 0x10; // s16
inline constexpr std::uint32_t sub_frame = 0x12;           // s16
inline constexpr std::int16_t endless_repeats = 9999;

// ReplayActorFrame: four rings of ring_length 12-byte entries.
inline constexpr std::int32_t ring_length = 600;
inline constexpr std::uint32_t actor_frames = 0x80158BC0u;
inline constexpr std::uint32_t actor_frame_size = 12;
inline constexpr std::uint32_t actor_ring_size = actor_frame_size * ring_length;
inline constexpr std::uint32_t actor_frame(std::uint32_t actor, std::uint32_t position) {
    return actor_frames + actor_ring_size * actor + actor_frame_size * position;
}
inline constexpr std::uint32_t frame_x = 0x00;         // s16
inline constexpr std::uint32_t frame_z = 0x02;         // s16
inline constexpr std::uint32_t frame_y = 0x04;         // s16
inline constexpr std::uint32_t frame_facing = 0x06;    // s16
inline constexpr std::uint32_t frame_animation = 0x08; // s16: no_animation for an actor out of play
inline constexpr std::uint32_t frame_word = 0x0A;      // u16: animation frame and mode bits
inline constexpr std::int16_t no_animation = -1;
inline constexpr std::uint16_t frame_number_bits = 0x03FF;
inline constexpr std::uint16_t frame_start_bits = 0x03FE; // clear on animation frames 1 and 2
inline constexpr std::uint16_t mode_held = 0x8000;        // animation modes 2 and 3
inline constexpr std::uint16_t mode_blended = 0x4000;     // animation mode 6

// The world objects' packed blocks, one per write index.
inline constexpr std::uint32_t object_frames = 0x8015FC40u;
inline constexpr std::uint32_t object_frame_size = 48;
inline constexpr std::uint32_t object_frame(std::uint32_t position) {
    return object_frames + object_frame_size * position;
}

// f64 of the overlay's data.
inline constexpr std::uint32_t recording_scale = 0x801534A0u;
inline constexpr std::uint32_t play_scale = 0x801534C8u;
inline constexpr std::uint32_t object_scale = 0x801534D0u;
inline constexpr std::uint32_t object_byte_scale = 0x801534D8u;

// Tables of the overlay's data, one entry per actor.
inline constexpr std::uint32_t actor_replay_bits = 0x8014EE38u; // u32
inline constexpr std::uint32_t replay_view_bits = 0x8014EE48u;  // u16
inline constexpr std::uint32_t replay_draw_masks = 0x8014EE50u; // u32

// The camera request half the playback hands its view bits to.
inline constexpr std::uint32_t display_mode_bits = 0x80166E62u; // u16
// Main-segment byte: non-zero keeps the automatic trigger off.

// The automatic trigger: key frame plus this, with both actors flagged.
inline constexpr std::int32_t trigger_delay = 15;
inline constexpr std::uint8_t replay_actor = 0x08;  // actor_flags
inline constexpr std::uint16_t event_mask = 0x000F; // shared_event_bits: no trigger, no start

} // namespace game::replay_control
