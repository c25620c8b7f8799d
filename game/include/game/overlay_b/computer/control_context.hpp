#pragma once

// What the control step publishes for the control handlers of one actor (the
// actor, its target, the second linked actor and its target, the control
// record, point copies and profile traits), the per-actor control data kept
// outside the control record, and the overlay data the control code reads.

#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <cstdint>

namespace game::control_context {

// u32 words, each the guest address of a record; set before any measuring.
inline constexpr std::uint32_t current_record = 0x80168430u; // ActorControlRecord
inline constexpr std::uint32_t controlled_actor = 0x8016F088u;
inline constexpr std::uint32_t target = 0x80166F90u;        // named by the actor's linked_index
inline constexpr std::uint32_t second_actor = 0x8016F0A8u;  // named by its second_link_index
inline constexpr std::uint32_t second_target = 0x8016EEECu; // named by the second actor's linked_index

// Copies of the two reference points (x, y, z and the word after them).
inline constexpr std::uint32_t actor_point = 0x80166FD8u;
inline constexpr std::uint32_t actor_point_z = actor_point + 8;
inline constexpr std::uint32_t target_point = 0x8016F138u;
inline constexpr std::uint32_t target_point_z = target_point + 8;
inline constexpr std::uint32_t point_words = 4;
// Where two actors on a side plane are measured from (x, height, z).
inline constexpr std::uint32_t actor_plane_point = 0x8016F150u;
inline constexpr std::uint32_t target_plane_point = 0x8016EA90u;

// u8 copies of the controlled actor's profile bytes, named by their profile
// offset, and in the order they are copied.
inline constexpr std::uint32_t trait_19 = 0x80166F94u;
inline constexpr std::uint32_t trait_1a = 0x80166EA8u;
inline constexpr std::uint32_t trait_1e = 0x8016EA70u;
inline constexpr std::uint32_t trait_1f = 0x80168434u;
inline constexpr std::uint32_t trait_22 = 0x801671D8u; // c
inline constexpr std::uint32_t trait_23 = 0x8016ED28u; // p
inline constexpr std::uint32_t trait_24 = 0x8016F169u; // a
inline constexpr std::uint32_t trait_25 = 0x8016F0B2u; // b
inline constexpr std::uint32_t trait_26 = 0x8016F168u; // t
inline constexpr std::uint32_t trait_27 = 0x8016F14Au; // g
inline constexpr std::uint32_t trait_count = 10;
inline constexpr std::uint32_t trait_copies[trait_count] = {
    trait_19, trait_1a, trait_1e, trait_1f, trait_22, trait_23, trait_24, trait_25, trait_26, trait_27,
};
inline constexpr std::uint32_t trait_sources[trait_count] = {
    0x19, 0x1A, 0x1E, 0x1F, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27,
};

// Per actor i, outside the control record.
inline constexpr std::uint32_t profile_ids = 0x8016ECCAu; // s16: the profile's first own action
inline constexpr std::uint32_t profile_id(std::uint32_t i) {
    return profile_ids + 2 * i;
}
inline constexpr std::uint32_t profile_values_20 = 0x8016EA72u; // u16: its second, or 236
inline constexpr std::uint32_t profile_value_20(std::uint32_t i) {
    return profile_values_20 + 2 * i;
}
inline constexpr std::uint32_t move_choice_flags = 0x8016EEE8u; // s8
inline constexpr std::uint32_t move_choice_flag(std::uint32_t i) {
    return move_choice_flags + i;
}
// 15 move slots of 8 bytes: f32 reach at +0, u16 use count at +4.
inline constexpr std::uint32_t move_slots = 0x8016EAE0u;
inline constexpr std::uint32_t move_slot_count = 15;
inline constexpr std::uint32_t move_slot(std::uint32_t i, std::uint32_t slot) {
    return move_slots + 120 * i + 8 * slot;
}
inline constexpr std::uint32_t move_slot_reach = 0; // f32
inline constexpr std::uint32_t move_slot_uses = 4;  // s16
// Ten s16 handler indexes, newest first; 0 is never recorded.
inline constexpr std::uint32_t handler_histories = 0x8016ECD8u;
inline constexpr std::uint32_t handler_history_length = 10;
inline constexpr std::uint32_t handler_history(std::uint32_t i) {
    return handler_histories + 20 * i;
}
// Three bytes: long units, units 0..59, frames 0..29.
inline constexpr std::uint32_t condition_timers = 0x8016EA80u;
inline constexpr std::uint32_t condition_timer(std::uint32_t i) {
    return condition_timers + 3 * i;
}
// Sixteen s16 recent values per actor, kept by the actor loop.
inline constexpr std::uint32_t recent_state_length = 16;
inline constexpr std::uint32_t recent_state_history(std::uint32_t i) {
    return game::match_rules::state_history + 32 * i;
}

// Overlay data: guest function addresses by handler index. assumed: the
// table runs up to the weighted button table that follows it at 0x8014DB54.
inline constexpr std::uint32_t control_table = 0x8014D960u;
inline constexpr std::int32_t control_table_length = 125;
inline constexpr std::uint32_t control_handler(std::uint32_t n) {
    return control_table + 4 * n;
}
// Overlay data, f64: the slope of the chance factor over the meter estimate.
inline constexpr std::uint32_t chance_factor_slope = 0x801513E0u;
// Overlay data: s16 skill base by level.
inline constexpr std::uint32_t skill_bases = 0x8014D288u;
// Overlay data written at run time: per actor the handler of the last step
// and how many steps in a row it ran.
inline constexpr std::uint32_t last_handlers = 0x8014D290u;
inline constexpr std::uint32_t last_handler_steps = 0x8014D298u;
// Overlay data: the four corner points {f32 x, f32 z}.
inline constexpr std::uint32_t corner_count = 4;
// Overlay data, f64: added to the target offset measure.
inline constexpr std::uint32_t offset_measure_bias = 0x8014FAD0u;

// Overlay data for the plane point of an actor on a side plane: s8 lane
// codes by row and side (4 per row), and the f64 lane offsets.
inline constexpr std::uint32_t lane_codes = 0x8014D210u;
inline constexpr std::uint32_t lane_offset_below = 0x8014FA90u; // added left of the centre line
inline constexpr std::uint32_t lane_offset_above = 0x8014FA98u; // taken off right of it
inline constexpr std::uint32_t lane_unit = 0x8014FAA0u;         // times the lane code otherwise
inline constexpr std::int8_t centre_lane = 2;

// Main segment: the computer level chosen in the menus, u16 per actor.
inline constexpr std::uint32_t level_setting(std::uint32_t i) {
    return game::overlay_b_setup_words::slot_halfwords + 2 * i;
}
inline constexpr std::uint16_t level_count = 3; // a setting above 2 becomes 1
inline constexpr std::uint16_t level_fallback = 1;

// The action tables the control code reads (main segment): per actor i the
// kind of action a (s16), and the 32-byte action records whose byte +0x1E
// carries the move flags; the overlay's s16 animation base of each kind.
inline constexpr std::uint32_t action_kind(std::uint32_t i, std::uint32_t a) {
    return game::action_records::action_kinds + 0x448 * i + 2 * a;
}
inline constexpr std::uint32_t move_flag_byte(std::uint32_t i, std::uint32_t m) {
    return game::action_records::action_records + 0x4480 * i + 32 * m + 0x1E;
}
inline constexpr std::uint8_t flagged_move = 0x80;
inline constexpr std::uint8_t seventh_list_move = 0x02;
inline constexpr std::uint32_t animation_bases = 0x80168440u;

// Overlay data, f64: the perception blur's constants A, B and C.
inline constexpr std::uint32_t blur_a = 0x80150D30u;
inline constexpr std::uint32_t blur_b = 0x80150D38u;
inline constexpr std::uint32_t blur_c = 0x80150D40u;
// Overlay data, f64: where the four sides lie for the side distances.
inline constexpr std::uint32_t side_far = 0x80150D20u;  // sides 0 and 1 (+z, +x)
inline constexpr std::uint32_t side_near = 0x80150D28u; // sides 2 and 3 (-z, -x)

} // namespace game::control_context
