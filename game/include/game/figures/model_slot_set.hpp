#pragma once

// A figure's 25 loaded part assets (52-byte entries, the kernel's mesh record
// format) and the 60-byte summary of its key colours.

#include "game/kernel/images/mesh_record.hpp"

#include <cstdint>

namespace game::model_slot_set {

inline constexpr std::uint32_t size = 1300;
inline constexpr std::uint32_t part_count = 25;
inline constexpr std::uint32_t part_slot_size = game::mesh_record::size;

// PartSlot fields read here.
inline constexpr std::uint32_t header = game::mesh_record::texture; // u32: asset header, first byte a style code
inline constexpr std::uint32_t data = game::mesh_record::palette;   // u32: loaded data, palettes as u16 words
inline constexpr std::uint8_t style_probe = 0x3F;

// Halfwords of the loaded data the set-up tests.
inline constexpr std::uint32_t data_08 = 0x08;
inline constexpr std::uint32_t data_0A = 0x0A;
inline constexpr std::uint32_t data_0E = 0x0E;
inline constexpr std::uint32_t data_16 = 0x16;

} // namespace game::model_slot_set

namespace game::model_set_summary {

inline constexpr std::uint32_t size = 60;
inline constexpr std::uint32_t empty_mask = 0x05; // always 0

} // namespace game::model_set_summary

namespace game::asset_ref_entry {

// s16 asset id (0 = none), then two s8 colour choices; any byte alignment.
inline constexpr std::uint32_t size = 4;
inline constexpr std::uint32_t id = 0x00;
inline constexpr std::uint32_t choice_0 = 0x02;
inline constexpr std::uint32_t choice_1 = 0x03;

} // namespace game::asset_ref_entry
