#pragma once

// The control record of an actor that no controller drives: the control step
// measures the scene into it and runs the handler it names, which writes the
// actor's buttons and stick for the frame. Each field has one name; where the
// control step's routines know a field by another name, that name stands in
// brackets after its comment.

#include <cstdint>

namespace game::actor_control_record {

inline constexpr std::uint32_t size = 108;
inline constexpr std::uint32_t count = 4;
inline constexpr std::uint32_t table = 0x80167028u;
inline constexpr std::uint32_t at(std::uint32_t i) {
    return table + size * i;
}
// u32: the record of the actor whose control step runs.

inline constexpr std::uint32_t handler = 0x00;               // s16: index into the control table [handler_index]
inline constexpr std::uint32_t handler_step = 0x02;          // s16: 0 at every handler change
inline constexpr std::uint32_t step_counter = 0x04;          // s16: 0 at every handler change
inline constexpr std::uint32_t buttons_held = 0x06;          // u16: for this frame
inline constexpr std::uint32_t buttons_pressed = 0x08;       // u16: for this frame
inline constexpr std::uint32_t kept_buttons = 0x0A;          // u16: kept across frames by a handler
inline constexpr std::uint32_t stick_x = 0x0C;               // s8
inline constexpr std::uint32_t stick_y = 0x0D;               // s8
inline constexpr std::uint32_t handler_byte = 0x0E;          // u8
inline constexpr std::uint32_t countdown = 0x10;             // s16
inline constexpr std::uint32_t level = 0x12;                 // s16: 0..2
inline constexpr std::uint32_t skill = 0x14;                 // s16: a chance in thousandths, 10..990
inline constexpr std::uint32_t state_class = 0x16;           // s16: decisions run only in class 1 [own_situation]
inline constexpr std::uint32_t own_gauge_estimate = 0x18;    // s16 [own_value_10]
inline constexpr std::uint32_t own_meter_estimate = 0x1A;    // s16 [own_value_14]
inline constexpr std::uint32_t own_quadrant = 0x1C;          // s16
inline constexpr std::uint32_t own_side = 0x1E;              // s16 [own_direction_quarter]
inline constexpr std::uint32_t seen_state = 0x20;            // s16
inline constexpr std::uint32_t target_class = 0x22;          // s16 [target_situation]
inline constexpr std::uint32_t target_gauge_estimate = 0x24; // s16 [target_value_10]
inline constexpr std::uint32_t target_meter_estimate = 0x26; // s16 [target_value_14]
inline constexpr std::uint32_t target_state_estimate = 0x28; // s16 [target_state_value]
inline constexpr std::uint32_t target_quadrant = 0x2A;       // s16
inline constexpr std::uint32_t target_side = 0x2C;           // s16 [target_direction_quarter]
inline constexpr std::uint32_t switch_target_state = 0x2E;   // s16
inline constexpr std::uint32_t flag_wait_frames = 0x30;      // s16
inline constexpr std::uint32_t state_wait_frames = 0x32;     // s16
inline constexpr std::uint32_t special_countdown = 0x34;     // s16: random 0..7 at set-up [setup_random]
// f32: the blurred copy of the distance the decisions compare; the measured
// floor distance is target_floor_distance [blurred_distance]
inline constexpr std::uint32_t target_distance = 0x38;
inline constexpr std::uint32_t height_gap = 0x3C;            // f32
inline constexpr std::uint32_t target_offset = 0x40;         // 16-byte distance record to the target
inline constexpr std::uint32_t target_dx = 0x40;             // f32
inline constexpr std::uint32_t target_floor_distance = 0x44; // f32
inline constexpr std::uint32_t target_dz = 0x48;             // f32
inline constexpr std::uint32_t target_angle = 0x4C;          // s32
inline constexpr std::uint32_t corner_distances = 0x50;      // f32[4]
inline constexpr std::uint32_t shape_measure = 0x60;         // f32 [target_offset_measure]
inline constexpr std::uint32_t control_flags = 0x64;         // u16
inline constexpr std::uint32_t class_value = 0x66;           // s16
inline constexpr std::uint32_t handler_parameter = 0x68;     // s16
inline constexpr std::uint32_t handler_half = 0x6A;          // s16

inline constexpr std::uint32_t corner_distance(std::uint32_t k) {
    return corner_distances + 4 * k;
}

// control_flags: bits 0-1 belong to the running handler and every switch
// clears them; bits 2-3 are kept; bits 4-15 say how the two actors' postures
// pair up and are rebuilt every control step.
inline constexpr std::uint16_t handler_flags = 0x0003;
inline constexpr std::uint16_t kept_flags = 0x000F;
inline constexpr std::uint16_t posture_pair_flags = 0xFFF0;

} // namespace game::actor_control_record
