#pragma once

// One channel of the sound driver: a song's master stream, one song channel or
// one sound effect, with its streams, clock, envelope, modulators and loop stack.

#include <cstdint>

namespace game::sound_channel {

inline constexpr std::uint32_t size = 316;

inline constexpr std::uint32_t flags = 0x00;             // u32, bits below
inline constexpr std::uint32_t stream = 0x04;            // u32: next main-stream byte, 0 = free
inline constexpr std::uint32_t wave = 0x08;              // u32: WaveTable to start at the next run, 0 = none
inline constexpr std::uint32_t clock = 0x0C;             // s32, 1/256 tick
inline constexpr std::uint32_t stop_countdown = 0x10;    // s32: frames, -1 = not stopping
inline constexpr std::uint32_t aux_a_time = 0x14;        // s32
inline constexpr std::uint32_t aux_b_time = 0x18;        // s32
inline constexpr std::uint32_t fade_length = 0x1C;       // s32: frames
inline constexpr std::uint32_t vibrato_depth = 0x20;     // f32: semitones
inline constexpr std::uint32_t bend = 0x24;              // f32: semitones
inline constexpr std::uint32_t pitch_sent = 0x28;        // f32
inline constexpr std::uint32_t note_pitch = 0x2C;        // f32
inline constexpr std::uint32_t pitch_offset = 0x30;      // f32: detune plus the API's offset
inline constexpr std::uint32_t aux_b = 0x34;             // u32: pitch-bend stream
inline constexpr std::uint32_t aux_a = 0x38;             // u32: channel-volume stream
inline constexpr std::uint32_t next_event = 0x3C;        // s32: clock of the next main-stream event
inline constexpr std::uint32_t note_start = 0x40;        // s32
inline constexpr std::uint32_t handle = 0x44;            // s32
inline constexpr std::uint32_t priority = 0x48;          // s32
inline constexpr std::uint32_t glide_start = 0x4C;       // f32
inline constexpr std::uint32_t glide_pitch = 0x50;       // f32
inline constexpr std::uint32_t release_at = 0x54;        // s32: clock at which the release starts
inline constexpr std::uint32_t attack_slope = 0x58;      // f32
inline constexpr std::uint32_t decay_slope = 0x5C;       // f32
inline constexpr std::uint32_t release_rate = 0x60;      // f32
inline constexpr std::uint32_t envelope_scale = 0x64;    // u32: 1024 / rate byte
inline constexpr std::uint32_t bend_range = 0x6C;        // f32: semitones per stream B step
inline constexpr std::uint32_t bend_value = 0x70;        // f32
inline constexpr std::uint32_t song = 0x74;              // u32: SoundSong, 0 on effect channels
inline constexpr std::uint32_t effect_table = 0x78;      // u32: SoundEffectTable, 0 on song channels
inline constexpr std::uint32_t bank = 0x7C;              // u32: InstrumentBank
inline constexpr std::uint32_t stream_start = 0x80;      // u32
inline constexpr std::uint32_t drum_map = 0x84;          // u32: DrumMapEntry 0, 0 = none
inline constexpr std::uint32_t aux_b_start = 0x88;       // u32
inline constexpr std::uint32_t aux_a_start = 0x8C;       // u32
inline constexpr std::uint32_t detune = 0x90;            // f32
inline constexpr std::uint32_t sweep_time = 0x94;        // s32
inline constexpr std::uint32_t tempo_scale = 0x98;       // s16, 128 = 1.0
inline constexpr std::uint32_t note_length = 0x9A;       // u16: ticks, 0x7FFF holds for ever
inline constexpr std::uint32_t tempo_increment = 0x9C;   // u16: scaled, in force
inline constexpr std::uint32_t volume_scale = 0x9E;      // s16, 128 = 1.0
inline constexpr std::uint32_t volume_sent = 0xA0;       // u16, 0xFFFF forces a resend
inline constexpr std::uint32_t aux_a_ticks = 0xA2;       // u16
inline constexpr std::uint32_t aux_b_ticks = 0xA4;       // u16
inline constexpr std::uint32_t effect_index = 0xA6;      // u16
inline constexpr std::uint32_t tempo_base = 0xA8;        // u16: increment before scaling
inline constexpr std::uint32_t note_ticks = 0xAA;        // u16: ticks since the note started
inline constexpr std::uint32_t fixed_length = 0xAC;      // u16, 0 = notes carry their length
inline constexpr std::uint32_t instrument = 0xAE;        // u16
inline constexpr std::uint32_t pan_scale = 0xB0;         // s16, 128 = 1.0
inline constexpr std::uint32_t gate_length = 0xB2;       // u16
inline constexpr std::uint32_t gate_gap = 0xB4;          // u16
inline constexpr std::uint32_t vibrato_delay = 0xB6;     // u8
inline constexpr std::uint32_t own_length = 0xB7;        // u8: the next note carries its length
inline constexpr std::uint32_t glide_time = 0xB8;        // u8
inline constexpr std::uint32_t transpose = 0xB9;         // s8
inline constexpr std::uint32_t transpose_off = 0xBA;     // u8
inline constexpr std::uint32_t velocity = 0xBB;          // u8
inline constexpr std::uint32_t volume = 0xBC;            // u8
inline constexpr std::uint32_t pan = 0xBD;               // u8
inline constexpr std::uint32_t pan_sent = 0xBE;          // u8, 0xFF forces a resend
inline constexpr std::uint32_t envelope_rate = 0xBF;     // u8, never 0
inline constexpr std::uint32_t start_level = 0xC0;       // u8
inline constexpr std::uint32_t peak_level = 0xC1;        // u8
inline constexpr std::uint32_t sustain_level = 0xC2;     // u8
inline constexpr std::uint32_t envelope_phase = 0xC3;    // u8, phases below
inline constexpr std::uint32_t envelope_level = 0xC4;    // u8
inline constexpr std::uint32_t attack_time = 0xC6;       // u8
inline constexpr std::uint32_t decay_time = 0xC7;        // u8
inline constexpr std::uint32_t release_time = 0xC8;      // u8
inline constexpr std::uint32_t voice_in_use = 0xC9;      // u8: kept by the reset
inline constexpr std::uint32_t mix = 0xCA;               // u8
inline constexpr std::uint32_t mix_base = 0xCB;          // u8
inline constexpr std::uint32_t mix_sent = 0xCC;          // u8, 0xFF forces a resend
inline constexpr std::uint32_t release_level = 0xCD;     // u8
inline constexpr std::uint32_t trill_upper = 0xCE;       // u8: frames, 0 = off
inline constexpr std::uint32_t trill_base = 0xCF;        // u8: frames
inline constexpr std::uint32_t trill_countdown = 0xD0;   // u8
inline constexpr std::uint32_t trill_offset = 0xD1;      // s8
inline constexpr std::uint32_t velocity_bytes = 0xD2;    // u8: notes carry a velocity byte
inline constexpr std::uint32_t fixed_velocity = 0xD3;    // u8
inline constexpr std::uint32_t sweep_speed = 0xD4;       // u8, 0 = off
inline constexpr std::uint32_t vibrato_speed = 0xD5;     // u8, 0 = off
inline constexpr std::uint32_t legato = 0xD6;            // u8
inline constexpr std::uint32_t tie = 0xD7;               // u8
inline constexpr std::uint32_t trill_interval = 0xD8;    // u8: semitones
inline constexpr std::uint32_t sweep_fraction = 0xD9;    // u8
inline constexpr std::uint32_t sweep_direction = 0xDA;   // u8: 0 rising
inline constexpr std::uint32_t loop_depth = 0xDB;        // u8
inline constexpr std::uint32_t vibrato_step = 0xDC;      // f32
inline constexpr std::uint32_t loop_body = 0xE0;         // 4 x u32
inline constexpr std::uint32_t loop_aux_a = 0xF0;        // 4 x u32
inline constexpr std::uint32_t loop_aux_b = 0x100;       // 4 x u32
inline constexpr std::uint32_t loop_aux_a_ticks = 0x110; // 4 x u16
inline constexpr std::uint32_t loop_aux_b_ticks = 0x118; // 4 x u16
inline constexpr std::uint32_t loop_count = 0x120;       // 4 x u8, 0xFF for ever
inline constexpr std::uint32_t loop_volume = 0x124;      // 4 x u8
inline constexpr std::uint32_t loop_bend = 0x128;        // 4 x f32
inline constexpr std::uint32_t loop_entries = 4;

inline constexpr std::uint32_t held = 1u;   // flags: the handler skips the channel
inline constexpr std::uint32_t master = 2u; // flags: a song's master channel

inline constexpr std::uint8_t phase_idle = 0;
inline constexpr std::uint8_t phase_attack = 1;
inline constexpr std::uint8_t phase_decay = 2;
inline constexpr std::uint8_t phase_sustain = 3;
inline constexpr std::uint8_t phase_release = 4;
inline constexpr std::uint8_t phase_finished = 5;

} // namespace game::sound_channel
