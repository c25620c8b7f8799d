#pragma once

// One step of S6's sequence (28 bytes, ROM data): the backdrop, scene entry,
// cast, duration, end fade and flags of one timed stretch of the sequence.

#include <cstdint>

namespace game::s6_step_record {

inline constexpr std::uint32_t size = 28;

inline constexpr std::uint32_t kind = 0;        // u8: per-kind effect, caption list and caption-pair key
inline constexpr std::uint32_t parameter = 1;   // u8: tested for nonzero by some kinds
inline constexpr std::uint32_t flags = 2;       // u16 (bits below)
inline constexpr std::uint32_t duration = 4;    // u16: units of 2 ticks, 0 = never ends by time
inline constexpr std::uint32_t camera = 6;      // u16: nonzero = camera value set on entry
inline constexpr std::uint32_t scene_entry = 8; // s16: S6SceneEntry index, also the picture program
inline constexpr std::uint32_t backdrop = 10;   // s16: S6BackdropEntry index
inline constexpr std::uint32_t cast_words = 12; // u32 x 4, 0 = slot empty
inline constexpr std::uint32_t cast_count = 4;

inline constexpr std::uint8_t kind_bit2_start = 129; // first step of the bit-2 part of the table
inline constexpr std::uint8_t last_effect_kind = 97;

// Flags.
inline constexpr std::uint16_t fade_type_mask = 0x000F;   // 1..8 end fade, odd negative
inline constexpr std::uint16_t keep_frame_value = 0x0010; // keep the picture nodes' frame value
inline constexpr std::uint16_t whole_slot_loads = 0x0020;
inline constexpr std::uint16_t last_step = 0x0040;
inline constexpr std::uint16_t framed_panel = 0x0080;
inline constexpr std::uint16_t keep_state = 0x0100; // clear: state step and colour reset on entry
inline constexpr std::uint16_t panel_level = 0x0200;
inline constexpr std::uint16_t sprite_warm_up = 0x0400;
inline constexpr std::uint16_t caption_pair = 0x0800;
inline constexpr std::uint16_t colour_mask = 0xF000;

} // namespace game::s6_step_record
