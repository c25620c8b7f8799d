#pragma once

// Where one actor's action reaches another: the per-joint radii, the model
// joint boxes they come from, the overlay data of the contact test (joint
// lists by part code, joint sets, scales, jump tables of the candidate walk)
// and of the contact reaction (level thresholds, chance rows, the contact
// window counters), and the frame the contact test keeps on the guest stack
// for its mid-routine entries.

#include <cstdint>

namespace game::contact {

// f32[4][25]: radius of joint j of actor i.
inline constexpr std::uint32_t joint_radii = 0x8016EEF0u;
inline constexpr std::uint32_t radii_per_actor = 100;
inline constexpr std::uint32_t radius(std::uint32_t i, std::uint32_t j) {
    return joint_radii + radii_per_actor * i + 4 * j;
}
inline constexpr std::uint32_t first_radius_joint = 1;
inline constexpr std::uint32_t last_radius_joint = 19;

// Main segment: per actor twenty 124-byte joint boxes, two points (x, y, z)
// at +0x00 and +0x0C each.
inline constexpr std::uint32_t part_boxes = 0x80097520u;
inline constexpr std::uint32_t part_boxes_per_actor = 2480;
inline constexpr std::uint32_t part_box_size = 124;
inline constexpr std::uint32_t part_box_second = 0x0C;
inline constexpr std::uint32_t part_box(std::uint32_t i, std::uint32_t j) {
    return part_boxes + part_boxes_per_actor * i + part_box_size * j;
}

// Overlay data.
inline constexpr std::uint32_t joint_radius_weights = 0x8014E340u;   // f32[20]
inline constexpr std::uint32_t radius_scale_x = 0x80151C40u;         // f64: x dominates
inline constexpr std::uint32_t radius_scale_z = 0x80151C48u;         // f64: z dominates
inline constexpr std::uint32_t contact_part_lists = 0x8014E3D8u;     // u32 by part code: s8 joints ended by -1
inline constexpr std::uint32_t target_joint_set_one = 0x8014E430u;   // s8[1], kind 23
inline constexpr std::uint32_t target_joint_set_three = 0x8014E434u; // s8[3], kind 24
inline constexpr std::uint32_t wide_radius_scale = 0x80151DC0u;      // f64, kind 27
inline constexpr std::uint32_t first_hit_table = 0x80151CC0u;        // u32[22] by kind - 5, after the base point
inline constexpr std::uint32_t second_hit_table = 0x80151D18u;       // u32[22], after joint 5
inline constexpr std::uint32_t hit_table_entries = 22;

// The contact test's own frame on the guest stack.
inline constexpr std::uint32_t test_frame_size = 152;
inline constexpr std::uint32_t frame_list = 0x10;           // s8[4] candidates
inline constexpr std::uint32_t frame_points = 0x18;         // point buffer
inline constexpr std::uint32_t frame_kind = 0x3E;           // s16
inline constexpr std::uint32_t frame_candidate = 0x46;      // s16: position in the list
inline constexpr std::uint32_t frame_points_address = 0x4C; // u32
inline constexpr std::uint32_t frame_kind_less_5 = 0x5C;    // s32
inline constexpr std::uint32_t frame_saved_s0 = 0x68;       // s0..s7, then fp, ra
inline constexpr std::uint32_t frame_saved_fp = 0x88;
inline constexpr std::uint32_t frame_saved_ra = 0x8C;
inline constexpr std::uint32_t frame_saved_f20 = 0x90; // 8 bytes

// ActionRecord bytes the contact code reads.
inline constexpr std::uint32_t action_contact_parts = 0x0D; // s8[3]
inline constexpr std::uint32_t action_first_test = 0x09;    // s8
inline constexpr std::uint32_t action_second_test = 0x0A;   // u8
inline constexpr std::uint32_t action_contact_class = 0x11; // s8
inline constexpr std::uint32_t action_follow_up = 0x04;     // s16: the follow-up action slot
inline constexpr std::uint32_t action_strong_bit = 0x17;    // s8
inline constexpr std::uint32_t action_bits = 0x1C;          // u32

// The reaction's data.
inline constexpr std::uint32_t contact_window_frames = 0x80158A80u; // s16[4]
inline constexpr std::uint32_t contact_window_length = 60;
inline constexpr std::uint32_t level_thresholds = 0x8014E440u; // s16[4]
inline constexpr std::uint32_t action_slot_values_per_table = 0x448;

// Reaction chance rows (s16 chances in thousandths), overlay data.
inline constexpr std::uint32_t row_strong = 0x8014E520u;
inline constexpr std::uint32_t row_guard_pressed = 0x8014E4B0u;
inline constexpr std::uint32_t row_guard_low = 0x8014E4C0u;
inline constexpr std::uint32_t row_guard_plain = 0x8014E4A0u;
inline constexpr std::uint32_t row_guard_other = 0x8014E4C4u;
inline constexpr std::uint32_t row_54_pressed = 0x8014E4D8u;
inline constexpr std::uint32_t row_54_low = 0x8014E4E8u;
inline constexpr std::uint32_t row_54_plain = 0x8014E4C8u;
inline constexpr std::uint32_t row_54_other = 0x8014E4ECu;
inline constexpr std::uint32_t row_53_pressed = 0x8014E508u;
inline constexpr std::uint32_t row_53_low = 0x8014E518u;
inline constexpr std::uint32_t row_53_plain = 0x8014E4F0u;
inline constexpr std::uint32_t row_53_other = 0x8014E51Cu;
inline constexpr std::uint32_t row_pressed = 0x8014E488u;
inline constexpr std::uint32_t row_low = 0x8014E498u;
inline constexpr std::uint32_t row_by_count = 0x8014E438u;
inline constexpr std::uint32_t row_other = 0x8014E49Cu;

// {s16 upper bound, s16 chance} entries ended by a bound of -1.
inline constexpr std::uint32_t meter_band_table = 0x8014E530u;

} // namespace game::contact
