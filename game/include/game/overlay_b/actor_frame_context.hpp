#pragma once

// The current-actor block: filled by the state step for one actor before its
// state handler runs, read by the handlers and the state bodies, most of
// which take its address. A link byte's record is found by the record rule
// of game::actor_record::linked, unchecked. Each field has one name; where
// other routines know a field by another name, that name stands in brackets
// after its comment.

#include <cstdint>

namespace game::actor_frame_context {

inline constexpr std::uint32_t address = 0x801588F0u;
inline constexpr std::uint32_t size = 0x3C;

inline constexpr std::uint32_t actor_index = 0x00;       // u8: the current actor
inline constexpr std::uint32_t linked_index_copy = 0x01; // u8: its linked_index (the partner)
inline constexpr std::uint32_t second_link_copy = 0x02;  // u8: its second_link_index
inline constexpr std::uint32_t leader_index_copy = 0x03; // u8: its leader_index
inline constexpr std::uint32_t aux_link_copy = 0x04;     // u8: its aux_link_index
inline constexpr std::uint32_t current_actor = 0x08;     // u32: its ActorRecord
inline constexpr std::uint32_t linked_actor = 0x0C;      // u32: the partner's record
inline constexpr std::uint32_t second_link_actor = 0x10; // u32
inline constexpr std::uint32_t leader_actor = 0x14;      // u32 [contact_source_actor, actor_419]
inline constexpr std::uint32_t aux_link_actor = 0x18;    // u32
inline constexpr std::uint32_t buttons_a = 0x1C;         // u16: held this frame [buttons_held]
inline constexpr std::uint32_t buttons_b = 0x1E;         // u16: newly pressed this frame [buttons_pressed]
inline constexpr std::uint32_t buttons_recent = 0x20;    // u16: held this frame or the one before [input_half_32]
inline constexpr std::uint32_t buttons_recent_b = 0x22;  // u16: pressed this frame or the one before
inline constexpr std::uint32_t stick_active = 0x24;      // s16: 1 when the stick is pushed past 40 [input_byte_30]
inline constexpr std::uint32_t stick_x = 0x26;           // s16
inline constexpr std::uint32_t stick_y = 0x28;           // s16
inline constexpr std::uint32_t linked_distance = 0x30;   // f32: floor distance to the partner
inline constexpr std::uint32_t linked_angle = 0x38;      // s32: direction to the partner

} // namespace game::actor_frame_context
