#pragma once

// The match-wide globals of the match overlay: phase and status bytes, flag
// words, the restart word, the present actors and their model ids, the
// settings the pause menu toggles, and the per-actor halves the state entry
// clears. The words the menus leave and take back are in
// game/overlay_b_setup_words.hpp.

#include <cstdint>

namespace game::match_state {

inline constexpr std::uint32_t match_phase = 0x801589D6u;      // u8: of the phase machine
inline constexpr std::uint32_t match_status_b = 0x8016ED29u;   // u8: cleared at start-up with the next
inline constexpr std::uint32_t match_status = 0x8016ED2Au;     // u8
inline constexpr std::uint8_t match_ending = 0x80;
inline constexpr std::uint8_t match_event_held = 0x40;
inline constexpr std::uint8_t match_started = 0x01;           // in match_status_b: the start is released
inline constexpr std::uint8_t mode_bit = 0x40;                // in match_status
inline constexpr std::uint32_t match_flags = 0x8016EA7Cu;      // u32
inline constexpr std::uint32_t actor_mask_words = 0x8014EE38u; // u32 per actor, overlay data
inline constexpr std::uint32_t shared_event_bits = 0x8016EE60u;  // u16
// The option word the menus leave and the option flags word, main segment.
inline constexpr std::uint32_t option_word = 0x8008DC00u;     // u32
inline constexpr std::uint32_t option_flags = 0x8009EE18u;    // u32
inline constexpr std::uint32_t restart_word = 0x80153F10u;     // u32
inline constexpr std::uint32_t present_actor_count = 0x80158770u;  // u16
inline constexpr std::uint32_t model_ids = 0x8016ECC2u;        // s16 per actor, negative: slot empty
inline constexpr std::uint32_t model_id(std::uint32_t i) {
    return model_ids + 2 * i;
}
// Names the actor value and rule routines give these words.
inline constexpr std::uint32_t mode_options = option_word;
inline constexpr std::uint32_t play_options = option_flags;
inline constexpr std::uint32_t play_options_low = option_flags + 2;  // u16: the word's low half
inline constexpr std::uint32_t control_lock_bits = match_status;
inline constexpr std::uint32_t slot_start_values = model_ids;
inline constexpr std::uint32_t settings_byte_a = 0x8009E995u;  // u8, main segment
inline constexpr std::uint32_t settings_byte_b = 0x8009E996u;  // u8, main segment
inline constexpr std::uint32_t settings_byte_c = 0x8009E99Au;  // u8, main segment
inline constexpr std::uint32_t timed_event_shown = 0x80166E66u;  // u16, toggled with settings_byte_b

// s16 per actor: the frames the quarter hold counts; every state entry clears it.
inline constexpr std::uint32_t quarter_hold_frames = 0x80166D80u;
inline constexpr std::uint32_t quarter_hold(std::uint32_t i) {
    return quarter_hold_frames + 2 * i;
}

} // namespace game::match_state
