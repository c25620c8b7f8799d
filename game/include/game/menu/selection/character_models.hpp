#pragma once

// Guest globals of the menu's character models in overlay A's four model
// slots (game::model_slot records): the words of the model protocol the menu
// shares with overlay A, the section's placement and animation tables, and
// the animation codes and modes the per-frame update tells apart.

#include <cstdint>

namespace game::menu_models {

// ---- Per-slot words (overlay A data), word n at base + 4 n ----
inline constexpr std::uint32_t next_paths = 0x8011BF58u;   // low byte: the path after this one
inline constexpr std::uint32_t second_codes = 0x8011B0C4u; // mode -10: second base code, 0 = none

inline constexpr std::uint32_t slot_word(std::uint32_t base, std::uint32_t n) {
    return base + 4 * n;
}

// ---- Single words (overlay A data) ----
inline constexpr std::uint32_t stick_y = 0x8011C383u;        // s8
inline constexpr std::uint32_t walk_speed = 0x8011BF65u;     // u8, top three bits
inline constexpr std::uint32_t object_records = 0x8011B788u; // 60 bytes per slot for the model object
inline constexpr std::uint32_t object_record_size = 60;

inline constexpr std::uint32_t zoom_toggle = 0x01000000u;
inline constexpr std::uint32_t counter_idle_bit = 0x1000u; // sequence_flags: counter 5 idles
inline constexpr std::uint16_t hold_phase = 0x2000;        // held button that keeps phase 1
inline constexpr std::uint32_t phase_mask = 0xFu;
inline constexpr std::uint32_t kept_state = 0xFF0u;

// Path word bits.
inline constexpr std::uint32_t path_number = 0xFFu;
inline constexpr std::uint32_t path_skip = 0x100u;
inline constexpr std::uint32_t path_waiting = 0x400u;
inline constexpr std::uint32_t path_ready = 0x800u;
inline constexpr std::uint32_t path_walkway = 0x4000u;
inline constexpr std::uint32_t path_short = 0x8000u;
inline constexpr std::uint32_t path_switch_keep = 0xFF00u;

// ---- Section data (read as loaded) ----
inline constexpr std::uint32_t mode6_codes = 0x801620F8u; // u16 by slot + table_offset
inline constexpr std::uint32_t extra_spots = 0x80162B14u; // s16 x, s16 z, u16 heading, 8 bytes each
inline constexpr std::uint32_t extra_spot_size = 8;
inline constexpr std::uint32_t path_table = 0x80162A54u;    // u32 path address by path number
inline constexpr std::uint32_t orbit_entries = 0x801620ACu; // s16 x, y, z, radius; mode m at - 8 m
inline constexpr std::uint32_t mode6_spots = 0x801620B0u;   // s16 x, y, z, heading, 8 bytes each
inline constexpr std::uint32_t mode7_spots = 0x801621BCu;   // s16 x, y, z, heading at + 2 w
inline constexpr std::uint32_t spot_size = 8;
inline constexpr std::uint32_t heading_degrees = 0x8016DF20u; // f64
inline constexpr std::uint32_t turn_degrees = 0x8016DF28u;    // f64, on a heading times 360
inline constexpr std::uint32_t zoom_rate = 0x8016DF60u;       // f64 per stick unit
inline constexpr std::uint32_t orbit_degrees = 0x8016DF68u;   // f64, on a heading times 360
inline constexpr std::uint32_t dispatch_table = 0x8016DFB0u;  // the dispatch's jump table
inline constexpr std::uint32_t dispatch_at = 0x8012DC50u;
inline constexpr std::uint32_t dispatch_entry = 0x8012DC3Cu; // where the section-2 fragment continues

// ---- Modes of the mode word ----
inline constexpr std::int32_t mode_fixed = -1;
inline constexpr std::int32_t mode_single = -2;
inline constexpr std::int32_t mode_lifts = -4;
inline constexpr std::int32_t mode_still = -5;
inline constexpr std::int32_t mode_spots = -6;
inline constexpr std::int32_t mode_stances = -7;
inline constexpr std::int32_t mode_walk_in = -8;
inline constexpr std::int32_t mode_pair = -9;
inline constexpr std::int32_t mode_cycling = -10;
inline constexpr std::int32_t mode_side_by_side = -11;
inline constexpr std::int32_t mode_edit_last = -17; // the only orbit mode with its own animation
inline constexpr std::int32_t cases = 10;           // dispatch cases of modes -11..-2
inline constexpr std::int32_t case_bias = 11;
// Mode -2 on a variant with part bits takes the lift modes' counter case.
inline constexpr std::uint32_t variant_part_bits = 0xF00;
inline constexpr std::uint32_t case_single_parts = 8;
inline constexpr std::int32_t parts_marker = -2; // t0 into the dispatch when part bits are set

// ---- Animation codes ----
inline constexpr std::int32_t code_idle = -1;
inline constexpr std::int32_t code_stand = -5;
inline constexpr std::int32_t code_stance = -7;
inline constexpr std::int32_t code_after_226 = -8;
inline constexpr std::int32_t code_by_class = -9;
inline constexpr std::int32_t code_enter = 224;
inline constexpr std::int32_t code_walk = 225;
inline constexpr std::int32_t code_stop = 226;
inline constexpr std::int32_t code_turn_a = 227;
inline constexpr std::int32_t code_turn_b = 230;
inline constexpr std::int32_t code_orbit = 5645;
inline constexpr std::int32_t code_bow = 5649;
inline constexpr std::int32_t code_run = 5710;
inline constexpr std::int32_t code_short = 5724;
inline constexpr std::int32_t code_wave = 5952;
inline constexpr std::int32_t code_wave_end = 5953;
inline constexpr std::int32_t code_edit = 6222;

inline constexpr std::int32_t playback_loop = 0;
inline constexpr std::int32_t playback_once = 1;
inline constexpr std::int32_t playback_hold = 2;

} // namespace game::menu_models
