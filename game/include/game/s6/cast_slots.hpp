#pragma once

// Guest globals of S6's cast (game::s6_cast_slot records on the overlay's
// model slots) and of its model-slot services.

#include <cstdint>

namespace game::s6_cast {

inline constexpr std::uint32_t cast_slots = 0x80129F70u;   // four S6CastSlot records
inline constexpr std::uint32_t step_records = 0x80124EE8u; // S6StepRecord array
inline constexpr std::uint32_t step_size = 28;
inline constexpr std::uint32_t step_cast_words = 12;           // u32 x 4
inline constexpr std::uint32_t current_backdrop = 0x80129F5Cu; // u32: address of an S6BackdropEntry
inline constexpr std::uint32_t backdrop_flags = 4;             // u32
inline constexpr std::uint32_t backdrop_raised = 0x8000;       // the cast stands on the raised floor
inline constexpr std::uint32_t scene_id = 0x80129F6Cu;         // s32: zero picks the ramp floor
inline constexpr std::uint32_t light_slot = 0x80129CA0u;       // s32: slot whose light is refreshed next

// The model-slot services overlay A reaches through the function lookup.
inline constexpr std::uint32_t slot_setup = 0x801223A0u;  // the slot a0 set up from its character
inline constexpr std::uint32_t slot_driver = 0x80122558u; // once a frame: the slots' loads, walk and light

// Model-slot values S6 writes.
inline constexpr std::uint16_t path_variant = 0x8000; // the slot's own light
inline constexpr std::int16_t character_request = -5; // animation request of a direct character
inline constexpr std::uint32_t loading_mark = 0x80;   // display state bit while the set-up's load runs

// Animation classes of the pending variant word (bits 4..6) and what they start.
inline constexpr std::uint16_t class_mask = 0xF0;
struct ClassAnimation {
    std::uint16_t cls;
    std::uint32_t animation;
};
inline constexpr ClassAnimation class_animations[] = {{0x30, 15}, {0x40, 17}, {0x10, 5}, {0x20, 3}};
inline constexpr std::uint16_t class_shared = 0x50; // the shared character of the figures' table
inline constexpr std::uint32_t shared_character = 514;
inline constexpr std::uint32_t shared_choice = 19;
inline constexpr std::uint32_t look_animations = 0x80106680u; // s8 table of overlay A by target triple 18 byte 0
inline constexpr std::uint16_t look_variant_bit = 0x4;

// Target colour bytes of the S6 set-up: triple 3 byte 2 and triple 17 byte 0.
inline constexpr std::uint32_t triple_3_byte_2 = 0x2B4;
inline constexpr std::uint32_t triple_17_byte_0 = 0x2DC;
inline constexpr std::uint16_t variant_bit_3 = 0x8;
inline constexpr std::uint16_t variant_bit_2 = 0x4;
inline constexpr std::uint8_t triple_17_plain = 12;

} // namespace game::s6_cast
