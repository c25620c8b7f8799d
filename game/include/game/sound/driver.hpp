#pragma once

// The sound driver: its globals, the game data its streams and voices read
// (command handlers, f64 constants; they come with the ROM) and the guest code
// its records point to.

#include <cstdint>

namespace game::sound {

// ---- Globals ----

inline constexpr std::uint32_t sound_client = 0x80083A20u;               // SynthPlayer
inline constexpr std::uint32_t sound_channel_count = 0x80083A34u;        // s32
inline constexpr std::uint32_t sound_voice_array = 0x80083A38u;          // u32: Voice of channel 4 on
inline constexpr std::uint32_t sound_channel_array = 0x80083A3Cu;        // u32: SoundChannel array
inline constexpr std::uint32_t sound_voiced_channels = 0x80083A40u;      // u32: channel 4
inline constexpr std::uint32_t sound_frame_rate = 0x80083A44u;           // s32: 50 or 60
inline constexpr std::uint32_t sound_frame_usec = 0x80083A48u;           // s32
inline constexpr std::uint32_t sound_effect_volume = 0x80083A4Cu;        // u16, 0x8000 = 1.0
inline constexpr std::uint32_t sound_music_volume = 0x80083A4Eu;         // u16
inline constexpr std::uint32_t sound_serial = 0x80083A50u;               // s32: the next handle
inline constexpr std::uint32_t sound_random_seed = 0x80083A54u;          // u32
inline constexpr std::uint32_t sound_pending_bank = 0x80083A58u;         // u32: for the start under way
inline constexpr std::uint32_t sound_default_bank = 0x80083A5Cu;         // u32
inline constexpr std::uint32_t sound_song_fx_enable = 0x80083A60u;       // s32
inline constexpr std::uint32_t sound_fx_preset = 0x80083A64u;            // s32
inline constexpr std::uint32_t sound_default_effect_table = 0x80083A68u; // u32
inline constexpr std::uint32_t sound_next_effect_table = 0x80083A6Cu;    // u32: one start only
inline constexpr std::uint32_t sound_marker_callback = 0x80083A70u;      // u32: guest code, 0 = none
inline constexpr std::uint32_t sound_queue_qr = 0x80083A74u;             // s32
inline constexpr std::uint32_t sound_queue_qw = 0x80083A78u;             // s32
inline constexpr std::uint32_t sound_queue_size = 0x80083A7Cu;           // s32: slots
inline constexpr std::uint32_t sound_queue_buffer = 0x80083A80u;         // u32
inline constexpr std::uint32_t sound_mono = 0x80047F20u;                 // s32

// ---- Game data ----

inline constexpr std::uint32_t sound_command_table = 0x80047F24u;   // 128 handler addresses
inline constexpr std::uint32_t sound_fx_preset_count = 0x800481D0u; // s32
// f64 constants.
inline constexpr std::uint32_t envelope_select_scale = 0x8004AEB0u; // D of envelope select
inline constexpr std::uint32_t drum_envelope_scale = 0x8004AEB8u;   // D of a drum map's envelope
inline constexpr std::uint32_t semitone_exponent = 0x8004AEC0u;     // E
inline constexpr std::uint32_t max_pitch_ratio = 0x8004AEC8u;       // M
inline constexpr std::uint32_t bend_centre = 0x8004AED0u;           // C
inline constexpr std::uint32_t exp_negative = 0x8004AED8u;          // B1, B2, B3, B4, B0, B5, B6
inline constexpr std::uint32_t exp_positive = 0x8004AF10u;          // A1, A2, A3, A4, A0, A5, A6
inline constexpr std::uint32_t fine_tune_divisor = 0x8004AF48u;
inline constexpr std::uint32_t inline_envelope_scale = 0x8004AF50u;      // K1
inline constexpr std::uint32_t vibrato_depth_divisor = 0x8004AF58u;      // K2
inline constexpr std::uint32_t vibrato_step_scale = 0x8004AF60u;         // K3
inline constexpr std::uint32_t vibrato_down_step_scale = 0x8004AF68u;    // K4
inline constexpr std::uint32_t vibrato_down_depth_divisor = 0x8004AF70u; // K5
inline constexpr std::uint32_t detune_divisor = 0x8004AF78u;             // K6
inline constexpr std::uint32_t bend_range_scale = 0x8004AF80u;           // K7

// ---- Code and fixed values ----

inline constexpr std::uint32_t player_handler = 0x80023930u;
inline constexpr std::uint32_t master_channels = 4; // channels 0 to 3, without a voice
inline constexpr std::uint32_t tempo_unit = 0x6000; // the increment of tempo 120 times the frame rate
inline constexpr std::int32_t beats_unit = 120;
inline constexpr std::int32_t pal_rate = 50;
inline constexpr std::int32_t ntsc_rate = 60;
inline constexpr std::int32_t usec_per_second = 1000000;
inline constexpr std::uint32_t random_seed_start = 0x12345678u;
inline constexpr std::uint16_t full_master_volume = 0x7FFF;
inline constexpr std::int32_t default_fx_preset = 2;
inline constexpr std::int32_t queue_min_slots = 64;
inline constexpr std::int32_t queue_max_slots = 1024;
inline constexpr std::uint8_t rest_key = 0x60;
inline constexpr std::uint8_t marker_command = 0xAB;
inline constexpr std::uint16_t hold_for_ever = 0x7FFF;
inline constexpr std::uint8_t loop_for_ever = 0xFF;

// Assumed: the most events a start at a marker skips on one channel before it
// gives up and plays the channel on from there (a stream that loops without
// the marker would skip for ever).
inline constexpr std::uint32_t marker_skip_limit = 0x10000;

} // namespace game::sound
