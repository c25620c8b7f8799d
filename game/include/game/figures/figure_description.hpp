#pragma once

// The 600-byte description of a figure: the assets of its 25 parts, lists of
// further asset references, its fixed models, flags and small values.

#include <cstdint>

namespace game::figure_description {

using u32 = std::uint32_t;

inline constexpr u32 size = 600;

// Part record i at 8 * i.
inline constexpr u32 part_record_size = 8;
inline constexpr u32 part_model = 0x00;   // s16
inline constexpr u32 part_texture = 0x02; // s16
inline constexpr u32 part_palette = 0x04; // s16
inline constexpr u32 part_choice_0 = 0x06;
inline constexpr u32 part_choice_1 = 0x07;

// AssetRefEntry lists.
inline constexpr u32 primary_list = 0x0C8;
inline constexpr u32 fallback_list = 0x10C;
inline constexpr u32 alternative_list = 0x150;
inline constexpr u32 extra_list = 0x194;
inline constexpr u32 list_1D8 = 0x1D8;
inline constexpr u32 list_1DC = 0x1DC;
inline constexpr u32 list_1F4 = 0x1F4;
inline constexpr u32 list_1FC = 0x1FC;
inline constexpr u32 list_204 = 0x204;
inline constexpr u32 list_20C = 0x20C;
inline constexpr u32 list_214 = 0x214;

inline constexpr u32 fixed_models = 0x224;        // eight pairs of s16 ids
inline constexpr u32 flags = 0x244;               // u32
inline constexpr u32 colour_choices = 0x248;      // two u8
inline constexpr u32 attachment_codes = 0x24A;    // three s16
inline constexpr u32 accessory_copy_code = 0x250; // s16
inline constexpr u32 model_value_0 = 0x252;       // three s8
inline constexpr u32 model_value_1 = 0x253;
inline constexpr u32 model_value_2 = 0x254;
inline constexpr u32 palette_variant = 0x255; // u8
inline constexpr u32 colour_variant = 0x256;  // u8

// Flag bits.
inline constexpr u32 fixed_set = 0x01; // fixed parts 4, 5, 20; no fixed models
inline constexpr u32 blended_part = 0x02;
inline constexpr u32 special_kind = 0x04;
inline constexpr u32 extra_value_list = 0x08;
inline constexpr u32 body_lists_first = 0x10;
inline constexpr u32 alternate_blend = 0x20;
inline constexpr u32 mirrored_images = 0x40;

} // namespace game::figure_description
