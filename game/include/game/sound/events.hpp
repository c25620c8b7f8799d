#pragma once

// The game's own sound calls over the kernel's: effects by sound or event
// number with one handle kept per effect, the looping ambient sound, the
// background music by track, and the rumble pulse trains of the four pads.
// Each word has one name; where other routines know a word by another name,
// that name stands in brackets after its comment.

#include <cstdint>

namespace game::sound_events {

using u32 = std::uint32_t;

// ---- Sound and event numbers (game data) ----

inline constexpr u32 sound_event_table = 0x80041AC8; // s16 effect per event 0..76; negative = none
inline constexpr u32 sound_event_77 = 0x80041B64;    // s16, the effect of event 77
inline constexpr std::int32_t last_event = 77;
// Sound codes 0x401..0x42B read their effect from here (u16 at + 2 * code).
inline constexpr u32 sound_code_remap = 0x800413CC;
inline constexpr u32 first_remapped_code = 0x401;
inline constexpr u32 remapped_codes = 43;

// Figure events carry an event number above this.
inline constexpr std::int32_t event_code_base = 256;

// Rumble of figure events (game data): a code per event, a train per code.
inline constexpr u32 event_rumble_codes = 0x80041B7F;  // u8 per event: 0 = none
inline constexpr u32 rumble_on_frames = 0x80041B68;    // s8 per code
inline constexpr u32 rumble_off_frames = 0x80041B70;   // s8 per code
inline constexpr u32 rumble_pulse_counts = 0x80041B78; // s8 per code

inline constexpr u32 slot_rumble_enabled = 0x80090298; // s8 per slot [pad_driven]

// Figures at or above this height (f64) shake the scene instead of landing.
inline constexpr u32 shake_height_threshold = 0x8004AD68;
inline constexpr u32 pose_height = 0x10; // f32 in the slot's pose record 0

// Character ids that leave out the extra effects of events 33 and 35.
inline constexpr std::int32_t plain_character = 266;
inline constexpr std::int32_t first_plain_group = 2560;
inline constexpr std::int32_t low_level = 20;

// Per character group (id >> 8): the address of its s16 sound flags.
inline constexpr u32 character_sound_tables = 0x80041E9C;

// ---- Effects ----

inline constexpr u32 effect_count = 150;
inline constexpr u32 effect_handles = 0x80073A70; // u32 per effect: its last tracked start
inline constexpr u32 ambient_handle = 0x80041EC4; // u32, 0 = none
inline constexpr u32 ambient_effect = 51;
inline constexpr u32 ambient_fade = 30;
inline constexpr u32 stop_fade = 2;
inline constexpr u32 effect_volume = 128;
inline constexpr u32 effect_pan = 128;
inline constexpr u32 default_priority = 0xFFFFFFFF; // -1: the effect's own

// Effects an event adds: 149 to event 33 at a low level, 147 to event 35.
inline constexpr u32 landing_effect = 33;
inline constexpr u32 landing_extra = 149;
inline constexpr u32 impact_effect = 35;
inline constexpr u32 impact_extra = 147;
// Effects 40 and 41 swing the light rig for this many frames.
inline constexpr u32 light_swing_frames = 20;

// Fade of every effect channel: kind 1 over 4 frames.
inline constexpr u32 effect_kind = 1;
inline constexpr u32 all_effects_fade = 4;

// ---- Music ----

inline constexpr u32 track_count = 69;
inline constexpr u32 music_track_assets = 0x800419B0;      // s16 per track: negative = silence
inline constexpr u32 music_track_volumes = 0x80041A3C;     // s16 per track
inline constexpr u32 music_current_track = 0x80041ED0;     // s16, -1 while a fade runs
inline constexpr u32 music_buffer_index = 0x80041ECE;      // s16, 0 or 1
inline constexpr std::int32_t first_sequence_asset = 1078; // lower ids are effects
inline constexpr u32 sequence_buffers = 0x8005B470;
inline constexpr u32 sequence_buffer_size = 0x9700;
inline constexpr std::int32_t min_music_fade = 2;
inline constexpr u32 music_pan = 128;

// ---- Rumble ----

inline constexpr u32 pad_count = 4;
inline constexpr u32 rumble_requests = 0x80073CC8; // four 4-byte records, one per pad
inline constexpr u32 request_size = 4;
inline constexpr u32 request_pulses = 0; // u8: bits 0..6 pulses left, bit 7 motor on
inline constexpr u32 request_on = 1;     // u8: frames on per pulse
inline constexpr u32 request_off = 2;    // u8: frames off after a pulse
inline constexpr u32 request_left = 3;   // s8: frames left in the phase
inline constexpr std::uint8_t pulse_mask = 0x7F;
inline constexpr std::uint8_t motor_bit = 0x80;

inline constexpr u32 rumble_boost_flags = 0x80097490; // s8 per pad
inline constexpr u32 rumble_last_mode = 0x8006E270;   // s16
inline constexpr u32 reset_mode = 1;                  // handed to the kernel on a mode change

} // namespace game::sound_events
