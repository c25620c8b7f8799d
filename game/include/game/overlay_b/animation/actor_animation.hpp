#pragma once

// An actor's animation as the match keeps it: the id and the record the game
// fills for it, the clock the per-frame step advances, the turn of the head
// toward the partner, what an ending animation hands over, the stance ids,
// and the control codes with which a state body ends an action.

#include <cstdint>

namespace game::actor_animation {

// ---- Per-actor globals of the overlay ----

inline constexpr std::uint32_t previous_animation_id = 0x80158B70u; // s16 per actor
inline constexpr std::uint32_t turn_records = 0x80158B78u;          // 12 bytes per actor
inline constexpr std::uint32_t animation_mode = 0x80158BA8u;        // s32 per actor, low byte to the model
inline constexpr std::uint32_t previous_id(std::uint32_t i) {
    return previous_animation_id + 2 * i;
}
inline constexpr std::uint32_t mode_word(std::uint32_t i) {
    return animation_mode + 4 * i;
}

// The turn record handed to the model: a joint turned toward the partner's.
inline constexpr std::uint32_t turn_record_size = 12;
inline constexpr std::uint32_t turn_vertical = 0x0;   // f32
inline constexpr std::uint32_t turn_horizontal = 0x4; // f32
inline constexpr std::uint32_t turn_word = 0x8;       // only ever cleared
inline constexpr std::uint32_t turn_record(std::uint32_t i) {
    return turn_records + turn_record_size * i;
}
inline constexpr std::uint32_t turn_joint = 5;              // the joint point measured on both actors
inline constexpr std::uint16_t turn_follows = 0x0100;       // motion_flags: the turn record is kept
inline constexpr std::uint16_t turn_level_bits = 0x0028;    // state_flags: no horizontal turn...
inline constexpr std::int16_t turn_kept_animation = 0x1725; // ...except in this animation

// f64 of the overlay's data: the turn's scales, step thresholds and limits.
inline constexpr std::uint32_t horizontal_scale = 0x80153400u;
inline constexpr std::uint32_t horizontal_step_above = 0x80153408u;
inline constexpr std::uint32_t horizontal_step_below = 0x80153410u;
inline constexpr std::uint32_t horizontal_limit_above = 0x80153418u;
inline constexpr std::uint32_t horizontal_limit_below = 0x80153420u;
inline constexpr std::uint32_t vertical_scale = 0x80153428u;
inline constexpr std::uint32_t vertical_step_above = 0x80153430u;
inline constexpr std::uint32_t vertical_step_below = 0x80153438u;
inline constexpr std::uint32_t vertical_limit_above = 0x80153440u;
inline constexpr std::uint32_t vertical_limit_below = 0x80153448u;
// The steps and limits the code itself holds.
inline constexpr float horizontal_step = 8.0f;
inline constexpr float horizontal_limit = 67.5f;
inline constexpr float vertical_step = 4.0f;
inline constexpr float vertical_limit = 30.0f;

inline constexpr std::int16_t no_animation = -1;

// ---- Control codes ----

inline constexpr std::uint32_t code_index = 0x003F;             // into the two byte tables
inline constexpr std::uint32_t code_set_slot = 0x0040;          // action slot from the slot table, then its effects
inline constexpr std::uint32_t code_count_action = 0x0080;      // next action from the id table, counted
inline constexpr std::uint32_t code_count_linked = 0x0100;      // ...for the linked actor
inline constexpr std::uint32_t code_by_posture = 0x0200;        // finish by the posture, not state 51
inline constexpr std::uint32_t code_try_pair = 0x0400;          // a paired start ends it early
inline constexpr std::uint32_t code_follow_up = 0x0800;         // with code_by_posture: the action follow-up
inline constexpr std::uint32_t code_follow_up_linked = 0x1000;  // ...run by the linked actor
inline constexpr std::uint32_t code_apply_pair = 0x2000;        // the action's effects between the two
inline constexpr std::uint32_t code_apply_from_linked = 0x4000; // ...from the linked actor

inline constexpr std::uint32_t code_slots = 0x8014ED80u;      // u8 by code_index: action slot
inline constexpr std::uint32_t code_action_ids = 0x8014EDA0u; // u8 by code_index: action id
inline constexpr std::int16_t resting_state = 51;
inline constexpr std::uint32_t follow_up_mode = 2;

// ---- Hand-over ----

inline constexpr std::uint32_t animation_hold_list = 0x8014ED40u;  // s16 ids, ended by 0
inline constexpr std::uint32_t follow_on_animations = 0x8014ED18u; // s16 id by posture code
inline constexpr std::uint32_t frame_mark_ranges = 0x80153450u;    // two {s16 first, s16 last, u32 table}
inline constexpr std::uint32_t frame_mark_range_size = 8;
inline constexpr std::uint32_t range_first = 0x0;
inline constexpr std::uint32_t range_last = 0x2;
inline constexpr std::uint32_t range_table = 0x4;

// Posture codes that hand over flags and a follow-on animation.
inline constexpr std::uint8_t first_posture = 18;
inline constexpr std::uint8_t first_lying_posture = 20;
inline constexpr std::uint8_t last_posture = 47;
inline constexpr std::uint16_t posture_motion_bit = 0x0001; // motion_flags: bit 0 of the code
inline constexpr std::uint16_t posture_state_bit = 0x0400;  // state_flags: codes 44 and 45

// Level codes: the height and the level bit of state_flags.
inline constexpr std::uint16_t level_bits = 0x00B8;
inline constexpr float raised_height = 90.0f;
inline constexpr float floor_height = 0.0f;

// ---- Stance choice ----

inline constexpr std::uint32_t stance_table_5 = 0x8014EE08u; // s16 by stance priority
inline constexpr std::uint32_t stance_table_2 = 0x8014EE18u;
inline constexpr std::uint32_t stance_table_3 = 0x8014EE28u;
// f64: distance limits to the linked actor.
inline constexpr std::uint32_t code0_near = 0x80153480u;
inline constexpr std::uint32_t code0_far = 0x80153488u;
inline constexpr std::uint32_t code1_near = 0x80153490u;
inline constexpr std::uint32_t code1_far = 0x80153498u;
// s16 by action kind, filled at run time.
inline constexpr std::int16_t weak_attribute = 25; // an attribute below it picks the weak stances

} // namespace game::actor_animation
