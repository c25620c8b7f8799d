#pragma once

// One of the match's four actors: its state, its resources, where it stands
// and faces, its body points, its links to the other actors, its current
// animation and action. Single flag bits are named where they are set or
// tested. Each field has one name; where other routines of the overlay know a
// field by another name, that name stands in brackets after its comment.

#include <cstdint>

namespace game::actor_record {

inline constexpr std::uint32_t size = 0x494;
inline constexpr std::uint32_t count = 4;
inline constexpr std::uint32_t table = 0x801671E0u;
inline constexpr std::uint32_t at(std::uint32_t i) {
    return table + size * i;
}
// The record a link byte names, read as signed and not checked: an empty link
// (-1) gives the address one record below the first.
inline constexpr std::uint32_t linked(std::int8_t link) {
    return table + size * static_cast<std::uint32_t>(static_cast<std::int32_t>(link));
}
inline constexpr std::uint8_t no_link = 0xFF;
inline constexpr std::int16_t no_pad = -1; // pad_index of an actor out of play

inline constexpr std::uint32_t index = 0x000;                 // s8: the record's own slot 0..3
inline constexpr std::uint32_t pad_index = 0x002;             // s16: driving pad, no_pad when out of play
inline constexpr std::uint32_t animation_frames_left = 0x004; // s16: counted down from base_frames [anim_countdown]
inline constexpr std::uint32_t animation_frame = 0x006;       // s16: also the step of the shift tables [anim_frame]
inline constexpr std::uint32_t animation_id = 0x008;          // s16
inline constexpr std::uint32_t state_id = 0x00A;              // s16: index into the state table
inline constexpr std::uint32_t sub_step = 0x00C;              // s16: 0 on entry
inline constexpr std::uint32_t state_frames = 0x00E;          // s16: 0 on entry, +1 every state step
inline constexpr std::uint32_t gauge = 0x010;                 // s16: low byte (+0x11) is result byte 0 [value_10]
inline constexpr std::uint32_t gauge_max = 0x012;             // s16 [value_12]
inline constexpr std::uint32_t meter = 0x014;                 // s16: 0..100 [value_14]
inline constexpr std::uint32_t move_frames = 0x016;           // s16: per-state frame count or countdown
// s16: counted down by a held actor's presses [release_counter, countdown_18]
inline constexpr std::uint32_t recovery_count = 0x018;
inline constexpr std::uint32_t state_counter_a = 0x01A;    // s16: strike, recovery and ground states
inline constexpr std::uint32_t state_counter_b = 0x01C;    // s16
inline constexpr std::uint32_t half_1E = 0x01E;            // s16
inline constexpr std::uint32_t half_20 = 0x020;            // s16
inline constexpr std::uint32_t rest_mark = 0x022;          // s16: -1 from the standing and ground states
inline constexpr std::uint32_t get_up_attempts = 0x024;    // s16
inline constexpr std::uint32_t anim_list_ptr = 0x028;      // u32: next s16 id of an animation list
inline constexpr std::uint32_t contact_flags = 0x02C;      // u32: of the contact last received
inline constexpr std::uint32_t status_bits = 0x030;        // u32
inline constexpr std::uint32_t status_bits_b = 0x034;      // u32: pairings and abilities [flags_34]
inline constexpr std::uint32_t status_bits_b_low = 0x037;  // u8: its lowest byte
inline constexpr std::uint32_t pairing_bits = 0x038;       // u32: requested action bits of a pair
inline constexpr std::uint32_t state_marks = 0x03C;        // u16: 0 on entry; read with move_style_bits as one word
inline constexpr std::uint32_t move_style_bits = 0x03E;    // u16
inline constexpr std::uint32_t state_flags = 0x040;        // u16: 0xB8 contact layers [flag half A]
inline constexpr std::uint32_t frame_flags = 0x042;        // u16: bit 0 runs the state step again [flag half B]
inline constexpr std::uint32_t motion_flags = 0x044;       // u16 [flag half C]
inline constexpr std::uint32_t motion_flags_low = 0x045;   // u8: its low byte
inline constexpr std::uint32_t action_entry_flags = 0x046; // u16 [flag half D]
inline constexpr std::uint32_t half_48 = 0x048;            // u16
inline constexpr std::uint32_t landing_flags = 0x04A;      // u16 [contact_detail_bits]
inline constexpr std::uint32_t feedback_bits = 0x04C;      // u16
inline constexpr std::uint32_t extra_flags = 0x04E;        // u16: low byte also read alone (+0x4F) [event_bits]
// u8: mode byte, 0x04 input from the control step [role_flags]
inline constexpr std::uint32_t actor_flags = 0x050;
inline constexpr std::uint32_t link_flags = 0x051;         // u8
inline constexpr std::uint32_t hold_reply_bits = 0x052;    // u8
inline constexpr std::uint32_t frame_marks = 0x053;        // u8: 0 at every state step
inline constexpr std::uint32_t input_match_bits = 0x054;   // u8
inline constexpr std::uint32_t meter_flags = 0x055;        // u8 [condition_flags]
inline constexpr std::uint32_t stance_flags = 0x056;       // u8
inline constexpr std::uint32_t response_bits = 0x057;      // u8
inline constexpr std::uint32_t contact_block_bits = 0x058; // u8
inline constexpr std::uint32_t aux_flags = 0x059;          // u8 [flags_59]
inline constexpr std::uint32_t mark_bits = 0x05A;          // u8
inline constexpr std::uint32_t contact_options = 0x05B;    // u8 [flags_5B]
inline constexpr std::uint32_t mark_block_bits = 0x05C;    // u8: 0 at every state step
inline constexpr std::uint32_t posture = 0x05D;            // u8: copy of anim_end_posture
inline constexpr std::uint32_t contact_count = 0x05E;      // u8
inline constexpr std::uint32_t byte_5F = 0x05F;            // u8
inline constexpr std::uint32_t repetitions = 0x060;        // u8: of the repeated-strike state
inline constexpr std::uint32_t byte_61 = 0x061;            // u8
inline constexpr std::uint32_t attribute_slot = 0x062;     // s8: becomes result byte 7 [lowest_trait]
inline constexpr std::uint32_t setup_block_index = 0x063;  // u8 [entrant_index]
inline constexpr std::uint32_t entrant_last = 0x064;       // u8: one past the last entrant of the slot
inline constexpr std::uint32_t repetition_total = 0x066;   // s16
inline constexpr std::uint32_t direction_quarter = 0x068;  // s16: side 0..3 of the floor the actor is on
inline constexpr std::uint32_t target_quarter = 0x06A;     // s16: a second side, by state [approach_side]
inline constexpr std::uint32_t landing_count = 0x06C;      // s16 [walk_count]
inline constexpr std::uint32_t step_frames = 0x06E;        // s16
inline constexpr std::uint32_t glide_frames = 0x070;       // s16
inline constexpr std::uint32_t half_72 = 0x072;            // s16
inline constexpr std::uint32_t contact_value = 0x074;      // s16: a kind taken from the action kinds
inline constexpr std::uint32_t character_id = 0x076;       // s16 [entrant_id]
inline constexpr std::uint32_t test_side_flags = 0x078;    // u16
inline constexpr std::uint32_t option_frames = 0x07A;      // s16
inline constexpr std::uint32_t gauge_snapshot = 0x07C;     // s16
inline constexpr std::uint32_t press_count = 0x07E;        // s16
inline constexpr std::uint32_t aim_facing = 0x080;         // s32: the steering's target angle
inline constexpr std::uint32_t target_facing = 0x084;      // s32 [approach_facing]
// u32: movement results, 0 every state step [direction_mask]
inline constexpr std::uint32_t quarter_test_bits = 0x088;
inline constexpr std::uint32_t position = 0x08C; // f32 x, y (height), z
inline constexpr std::uint32_t position_x = 0x08C;
inline constexpr std::uint32_t position_y = 0x090;
inline constexpr std::uint32_t position_z = 0x094;
inline constexpr std::uint32_t facing = 0x098; // s32: 4096 per turn, kept in -2048..2047

// Two sets of twenty 16-byte points (x, y, z f32 and a word) that follow the
// model's joints; entries 1..19 are used. Point 1 of the first set is the
// actor's reference point on the floor.
inline constexpr std::uint32_t joint_points = 0x09C;
inline constexpr std::uint32_t joint_points_b = 0x22C;
inline constexpr std::uint32_t joint_point_size = 0x10;
inline constexpr std::uint32_t joint_point_count = 20;
inline constexpr std::uint32_t joint_point(std::uint32_t k) {
    return joint_points + joint_point_size * k;
}
inline constexpr std::uint32_t joint_point_b(std::uint32_t k) {
    return joint_points_b + joint_point_size * k;
}
inline constexpr std::uint32_t base_position = 0x0AC; // f32 x, y, z and a word: joint point 1
inline constexpr std::uint32_t base_x = 0x0AC;
inline constexpr std::uint32_t base_y = 0x0B0;
inline constexpr std::uint32_t base_z = 0x0B4;
inline constexpr std::uint32_t base_word = 0x0B8;

inline constexpr std::uint32_t spline_points = 0x3BC; // three 16-byte control points
inline constexpr std::uint32_t velocity = 0x3EC;      // f32 x, y, z: per-frame step
inline constexpr std::uint32_t velocity_x = 0x3EC;
inline constexpr std::uint32_t velocity_y = 0x3F0;
inline constexpr std::uint32_t velocity_z = 0x3F4;
inline constexpr std::uint32_t turn_step = 0x3F8;   // s32: target facing or turn step, by state
inline constexpr std::uint32_t pair_offset = 0x3FC; // f32 x, y, z: a stored placement
inline constexpr std::uint32_t pair_facing = 0x408; // s32
inline constexpr std::uint32_t spline_t = 0x40C;    // f32
inline constexpr std::uint32_t spline_step = 0x410; // f32
// u8[5]: result bytes 1, 4, 2, 3, 5; the trait reads take them signed [traits]
inline constexpr std::uint32_t attributes = 0x414;
inline constexpr std::uint32_t attribute_count = 5;

// Links: indexes of other actors, no_link when empty.
// s8: leader of the pair holding this actor [contact_source_index]
inline constexpr std::uint32_t leader_index = 0x419;
inline constexpr std::uint32_t aux_link_index = 0x41A;            // s8: third link
inline constexpr std::uint32_t linked_index = 0x41B;              // s8: the partner
inline constexpr std::uint32_t target_index = 0x41C;              // s8
inline constexpr std::uint32_t second_link_index = 0x41D;         // s8
inline constexpr std::uint32_t hold_flags = 0x41E;                // u8: copy of contact_block_bits of the second link
inline constexpr std::uint32_t pair_step_bits = 0x420;            // u16: 0 on entry [cue_flags]
inline constexpr std::uint32_t hold_partner_index = 0x422;        // s8: a leader's first held actor
inline constexpr std::uint32_t hold_second_partner_index = 0x423; // s8: its second
inline constexpr std::uint32_t profile_record = 0x424;            // u32: the actor's profile

// The record of the current animation, filled when the animation id changes.
inline constexpr std::uint32_t anim_record = 0x428; // 27 bytes, to +0x442
inline constexpr std::uint32_t anim_record_size = 27;
inline constexpr std::uint32_t anim_facing_offset = 0x428;  // s32: turn added when the animation ends
inline constexpr std::uint32_t base_frames = 0x42C;         // u8: frame count [anim_length]
inline constexpr std::uint32_t anim_loops = 0x42D;          // u8
inline constexpr std::uint32_t anim_level = 0x42E;          // u8 [level_byte]
inline constexpr std::uint32_t anim_end_posture = 0x42F;    // u8: the resting state that follows
inline constexpr std::uint32_t anim_frame_mark_a = 0x430;   // u8: first frame of the active window
inline constexpr std::uint32_t anim_frame_mark_b = 0x431;   // u8: its last frame
inline constexpr std::uint32_t object_launch_kind = 0x434;  // u8
inline constexpr std::uint32_t object_launch_frame = 0x435; // u8
inline constexpr std::uint32_t anim_hold_frame = 0x436;     // u8 [frame_window_lo]
inline constexpr std::uint32_t anim_hold_frame_end = 0x437; // u8 [frame_window_hi]
inline constexpr std::uint32_t anim_frame_mark_c = 0x438;   // u8
inline constexpr std::uint32_t anim_frame_mark_d = 0x439;   // u8
inline constexpr std::uint32_t anim_approach_frame = 0x43A; // u8
inline constexpr std::uint32_t anim_frame_mark_e = 0x43B;   // u8
inline constexpr std::uint32_t anim_frame_mark_f = 0x43C;   // u8 [frame_limit]
inline constexpr std::uint32_t anim_key_frame = 0x442;      // u8

// The current action.
inline constexpr std::uint32_t action_table = 0x444;     // s8: owner of the action set used
inline constexpr std::uint32_t action_repeat = 0x446;    // u16
inline constexpr std::uint32_t action_slot = 0x448;      // s16
inline constexpr std::uint32_t action_kind = 0x44A;      // s16
inline constexpr std::uint32_t action_record_id = 0x44C; // u16: variant column
inline constexpr std::uint32_t next_action_id = 0x44E;   // s16: statistics category, no_action none
inline constexpr std::uint32_t action_record = 0x450;    // u32: the 32-byte action record
inline constexpr std::uint32_t stat_index = 0x454;       // s8
inline constexpr std::uint32_t stat_pairs = 0x455;       // u8[60]: 30 (count, sum) pairs
inline constexpr std::int16_t no_action = 87;

} // namespace game::actor_record
