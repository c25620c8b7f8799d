#pragma once

// The match-wide globals of the match overlay: phase and status bytes, flag
// words, the restart word, the present actors and their model ids, the
// settings the pause menu toggles, and the per-actor halves the state entry
// clears. The words the menus leave and take back are in
// game/overlay_b_setup_words.hpp. Each word has one name; where other
// routines know a word by another name, that name stands in brackets after
// its comment.

#include "game/kernel/controllers.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <cstdint>

namespace game::match_state {

inline constexpr std::uint32_t match_phase = 0x801589D6u;    // u8: of the phase machine
inline constexpr std::uint32_t match_status_b = 0x8016ED29u; // u8: cleared at start-up with the next [start_flags]
inline constexpr std::uint32_t match_status = 0x8016ED2Au;   // u8 [control_lock_bits, match_flags]
inline constexpr std::uint8_t match_ending = 0x80;
inline constexpr std::uint8_t match_event_held = 0x40;
inline constexpr std::uint8_t match_started = 0x01;             // in match_status_b: the start is released
inline constexpr std::uint8_t mode_bit = 0x40;                  // in match_status
inline constexpr std::uint32_t match_flags = 0x8016EA7Cu;       // u32 [replay_flags, world_flags]
inline constexpr std::uint32_t shared_event_bits = 0x8016EE60u; // u16 [event_flags]
// The option words the menus leave are game::overlay_b_setup_words::match_option
// and rule_flags.
inline constexpr std::uint32_t restart_word = 0x80153F10u;        // u32
inline constexpr std::uint32_t present_actor_count = 0x80158770u; // u16
inline constexpr std::uint32_t model_ids = 0x8016ECC2u; // s16 per actor, negative: slot empty [slot_start_values]
inline constexpr std::uint32_t model_id(std::uint32_t i) {
    return model_ids + 2 * i;
}
inline constexpr std::uint32_t settings_byte_a = 0x8009E995u;   // u8, main segment
inline constexpr std::uint32_t settings_byte_c = 0x8009E99Au;   // u8, main segment
inline constexpr std::uint32_t timed_event_shown = 0x80166E66u; // u16, toggled with settings_byte_b

// s16 per actor: the frames the quarter hold counts; every state entry clears it.
inline constexpr std::uint32_t quarter_hold_frames = 0x80166D80u;
inline constexpr std::uint32_t quarter_hold(std::uint32_t i) {
    return quarter_hold_frames + 2 * i;
}

} // namespace game::match_state

// The match's rules: the phase machine, the world step's order and
// histories, the clocks and counts, the results and the start-up's
// hand-over. Overlay storage unless marked main segment or overlay data.
namespace game::match_rules {

// The phase machine.
inline constexpr std::uint32_t start_frames = 0x801589D0u;       // s16
inline constexpr std::uint32_t end_frames = 0x801589D2u;         // s16
inline constexpr std::uint32_t featured_actor = 0x801589D4u;     // s8
inline constexpr std::uint32_t end_display_code = 0x801589E0u;   // s16
inline constexpr std::uint32_t keep_entry_records = 0x801589E2u; // s16
inline constexpr std::uint8_t ended_by_time = 0x10;
inline constexpr std::uint8_t end_display_pending = 0x20;
inline constexpr std::uint8_t result_known = 0x40;
inline constexpr std::uint8_t match_over = 0x80;
inline constexpr std::uint32_t result_count = 0x8009DDBCu;  // s16, main segment
inline constexpr std::uint32_t display_codes = 0x8014E190u; // u16 per featured actor, overlay data
inline constexpr std::uint32_t win_masks = 0x8014E1ACu;     // u16 per actor, overlay data
inline constexpr std::uint32_t loss_masks = 0x8014E1B4u;    // u16 per actor, overlay data
inline constexpr std::uint32_t end_display_frame = 90;
inline constexpr std::int16_t end_wait_over = 30000;

// The world step.
inline constexpr std::uint32_t actor_order_start = 0x801589D5u; // s8
inline constexpr std::uint32_t state_history = 0x8016ED30u;     // s16 x 16 per actor
inline constexpr std::uint32_t state_history_entries = 16;
inline constexpr std::uint32_t history_of(std::uint32_t i) {
    return state_history + 32 * i;
}
inline constexpr std::uint32_t input_pad = 0x8016F160u; // s16 per actor
inline constexpr std::uint32_t pad_record_size = 12;
inline constexpr std::uint32_t pad_held = 0x4;    // u16
inline constexpr std::uint32_t pad_pressed = 0x6; // u16
inline constexpr std::uint32_t pad_stick_x = 0xA; // s8
inline constexpr std::uint32_t pad_stick_y = 0xB; // s8
inline constexpr std::uint32_t pad_record(std::uint32_t pad) {
    return game::controllers::pad_states + pad_record_size * pad;
}

// The clocks and counts.
inline constexpr std::uint32_t match_clock = 0x8016F0ACu;   // ClockRecord
inline constexpr std::uint32_t display_clock = 0x80166F88u; // ClockRecord
inline constexpr std::uint32_t count_clock = 0x801589D8u;   // ClockRecord
inline constexpr std::uint32_t actor_clocks = 0x8016F090u;  // ClockRecord per actor
inline constexpr std::uint32_t actor_clock(std::uint32_t i) {
    return actor_clocks + 6 * i;
}
inline constexpr std::uint32_t count_remaining = 0x8016ECC0u;    // s8
inline constexpr std::uint32_t hold_actor = 0x801589DFu;         // s8
inline constexpr std::uint32_t hold_seconds_shown = 0x801589DEu; // s8
inline constexpr std::uint32_t count_starts = 0x8014E198u;       // u8 per count setting, overlay data
inline constexpr std::uint32_t time_limits = 0x8014E1C4u;        // s16 minutes per setting, overlay data
inline constexpr std::uint32_t hold_sounds = 0x8014E1BAu;        // u16 per second, overlay data
inline constexpr std::uint32_t display_rule_half = 0x8016EE20u;  // u16
inline constexpr std::int16_t frames_per_second = 30;

// The results.
inline constexpr std::uint32_t result_minutes = 0x0;     // s16
inline constexpr std::uint32_t result_seconds = 0x2;     // s16
inline constexpr std::uint32_t result_loser_value = 0x4; // s16
inline constexpr std::uint32_t result_word = 0x8;        // u32
inline constexpr std::uint32_t loser_value_stride = 1172;
inline constexpr std::uint32_t first_winner = 0x8016EA8Cu;       // s8: its countdown marks the match [named_actor]
inline constexpr std::uint32_t decided_event_code = 0x800961CCu; // u8, main segment
inline constexpr std::uint32_t winner_codes = 0x8014E1E4u;       // u8 per actor, overlay data
inline constexpr std::uint32_t display_scale = 0x80151988u;      // f64, overlay data
inline constexpr std::uint32_t next_entrant = 0x801589E6u;       // s16
inline constexpr std::uint32_t entrant_count = 0x801589E4u;      // s16
inline constexpr std::uint32_t side_masks = 0x8014E19Cu;         // u32 per actor, overlay data

// ActorMatchStats: 28 bytes per actor, main segment.
inline constexpr std::uint32_t match_stats_size = 28;
inline constexpr std::uint32_t stats_of(std::uint32_t i) {
    return game::elimination_record::table + match_stats_size * i;
}
inline constexpr std::uint32_t stats_entrant = 0x18; // u32

// ActorEntryRecord: 8 bytes per actor, main segment.
inline constexpr std::uint32_t entry_of(std::uint32_t i) {
    return game::overlay_b_setup_words::results + 8 * i;
}

// The start-up's hand-over, main segment.
inline constexpr std::uint32_t profile_source_size = 244;
inline constexpr std::uint32_t profile_source_part = 200;
inline constexpr std::uint32_t profiles = 0x80096280u; // 60 bytes per actor
inline constexpr std::uint32_t profile_size = 60;
inline constexpr std::uint32_t profile_controller = 0x2E; // s16 in a profile
// Overlay storage set by the start-up.
inline constexpr std::uint32_t start_half = 0x8016F148u; // u16
// The mode's data files and where they go.
inline constexpr std::uint32_t action_records_file = 0x3AC;
inline constexpr std::uint32_t animation_base_file = 0x3AE;
inline constexpr std::uint32_t block_files = 0x3B0;
inline constexpr std::uint32_t block_file_count = 6;
inline constexpr std::uint32_t block_size = 0x2D0;
// The set-up's overlay tables: masks per actor, placements (x then z, 8 bytes
// an actor), links and the facing per quarter.
inline constexpr std::uint32_t computer_masks = 0x8014E1E8u; // u32 per actor
inline constexpr std::uint32_t rules_places = 0x8014E1F8u;
inline constexpr std::uint32_t lone_place = 0x8014E200u;
inline constexpr std::uint32_t many_places = 0x8014E218u;
inline constexpr std::uint32_t ring_places = 0x8014E238u;
inline constexpr std::uint32_t even_places = 0x8014E258u;
inline constexpr std::uint32_t odd_places = 0x8014E278u;
inline constexpr std::uint32_t partner_places = 0x8014E298u;
inline constexpr std::uint32_t many_links = 0x8014E2B8u; // s8 per actor

} // namespace game::match_rules
