#pragma once

// One of overlay A's four animated character model slots (780 bytes; the four
// form one heap block).

#include <cstdint>

namespace game::model_slot {

inline constexpr std::uint32_t size = 780;
inline constexpr std::uint32_t count = 4;

inline constexpr std::uint32_t flags = 0x000;           // u32, model description flags
inline constexpr std::uint32_t animation_table = 0x004; // u16 x 292, 0 = no override
inline constexpr std::uint32_t animation_entries = 292;
inline constexpr std::uint32_t value_120 = 0x24C;         // u16, expanded item 120
inline constexpr std::uint32_t value_121 = 0x24E;         // u16, expanded item 121
inline constexpr std::uint32_t value_122 = 0x250;         // u16, expanded item 122
inline constexpr std::uint32_t choice_bits = 0x252;       // u16, bit 1 from item 120's choice, bit 0 from item 122's
inline constexpr std::uint32_t position = 0x254;          // f32 x 3
inline constexpr std::uint32_t facing = 0x260;            // u32, 12-bit angle
inline constexpr std::uint32_t requested_id = 0x264;      // s16, -1 none
inline constexpr std::uint32_t loaded_id = 0x266;         // s16
inline constexpr std::uint32_t pending_id = 0x268;        // s16
inline constexpr std::uint32_t requested_variant = 0x26A; // u16
inline constexpr std::uint32_t loaded_costume = 0x26C;    // s16
inline constexpr std::uint32_t pending_variant = 0x26E;   // u16
inline constexpr std::uint32_t current_colours = 0x270;   // 19 x 3 bytes
inline constexpr std::uint32_t target_colours = 0x2A9;    // 19 x 3 bytes
inline constexpr std::uint32_t colour_set_choice =
    0x2DF;                                          // s8, the last target triple's first byte: colour-set table index
inline constexpr std::uint32_t loaded_size = 0x2E2; // s16
inline constexpr std::uint32_t requested_size = 0x2E4;    // s16
inline constexpr std::uint32_t animation_request = 0x2E6; // s16
inline constexpr std::uint32_t animation_id = 0x2E8;      // s16
inline constexpr std::uint32_t frame_counter = 0x2EA;     // s16
inline constexpr std::uint32_t drawn_frame = 0x2EC;       // s16
inline constexpr std::uint32_t last_frame = 0x2EE;        // s16
inline constexpr std::uint32_t load_countdown = 0x2F0;    // s16
inline constexpr std::uint32_t next_request = 0x2F2;      // s16
inline constexpr std::uint32_t draw_parameter = 0x2F5;    // s8
// u16 over the zero byte and the drawing parameter; the menu models set it
// to 0, 1 or 2 [playback_mode]
inline constexpr std::uint32_t draw_half = 0x2F4;
inline constexpr std::uint32_t previous_animation = 0x2F6; // s16
inline constexpr std::uint32_t display_state = 0x2FC;      // u32
inline constexpr std::uint32_t scene_value = 0x2FE;        // u16
inline constexpr std::uint32_t light_refresh = 0x300;      // s16
inline constexpr std::uint32_t light_intensity = 0x304;    // u8
inline constexpr std::uint32_t light_second = 0x305;       // u8
inline constexpr std::uint32_t light_direction = 0x306;    // s16 x 3

// Flag bits of the description.
inline constexpr std::uint32_t flag_list_other = 0x1;
inline constexpr std::uint32_t flag_list_1 = 0x2;
inline constexpr std::uint32_t flag_list_2 = 0x4;
inline constexpr std::uint32_t flag_build_0 = 0x8; // profile field 1 of 0, or 7 and above
inline constexpr std::uint32_t flag_build_1 = 0x10;
inline constexpr std::uint32_t flag_build_2 = 0x20;
inline constexpr std::uint32_t flag_build_3 = 0x40;
inline constexpr std::uint32_t flag_build_4 = 0x80;
inline constexpr std::uint32_t flag_build_5 = 0x100;
inline constexpr std::uint32_t flag_build_6 = 0x200;
inline constexpr std::uint32_t flag_field2_one = 0x400;
inline constexpr std::uint32_t flag_field2_other = 0x800;
inline constexpr std::uint32_t flag_stance_1 = 0x4000; // profile field 8 of 1; 2..5 the next bits up
inline constexpr std::uint32_t stance_count = 5;

inline constexpr std::uint16_t choice_bit_120 = 2;
inline constexpr std::uint16_t choice_bit_122 = 1;

} // namespace game::model_slot
