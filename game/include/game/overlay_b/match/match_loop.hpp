#pragma once

// The match overlay's frame around the play: the top loop's fades and music,
// the match set-up's records, the pause panel and its menu, and the frame
// function's request records and zoom. The camera's records are in
// camera_state.hpp, the HUD's in hud.hpp, the match-wide globals in
// match_state.hpp.

#include "game/figures/figure_slots.hpp"
#include "game/kernel/controllers.hpp"

#include <cstdint>

namespace game::match_loop {

// The top loop.
inline constexpr std::uint32_t pad_size = 12;
inline constexpr std::uint32_t pad_pressed = 0x6; // u16
inline constexpr std::uint32_t pad(std::uint32_t i) {
    return game::controllers::pad_states + pad_size * i;
}
inline constexpr std::uint32_t override_track = 0x801588D0u; // s16: -1 none
inline constexpr std::uint32_t override_id = 0x801588D2u;    // s16
inline constexpr std::uint32_t fade_level = 0x80158772u;     // s16: 0..255
inline constexpr std::uint32_t fade_rect = 0x80158778u;      // SceneNode

inline constexpr std::int16_t end_running = 0;
inline constexpr std::int16_t end_frozen = 1;
inline constexpr std::int16_t end_resume = 2;
inline constexpr std::int16_t end_restart = 3;
inline constexpr std::int16_t end_leave = 4;
inline constexpr std::int16_t end_post_step = 5;
inline constexpr std::int16_t countdown_frames = 60;
inline constexpr std::int16_t music_delay_frames = 90;
inline constexpr std::int16_t track_offset = 22;
inline constexpr std::uint16_t last_indexed_track = 68;
inline constexpr std::int16_t fallback_track = 21;

// The match set-up.
inline constexpr std::uint32_t request_records = 0x80158710u; // FrameRequest x 2, 8 bytes
inline constexpr std::uint32_t request_record(std::uint32_t k) {
    return request_records + 8 * k;
}
inline constexpr std::uint32_t scene_vector = 0x8015886Cu; // f32 x 3
inline constexpr std::uint32_t variants = 0x8009EE10u;     // u16 per slot, main segment
inline constexpr std::uint32_t model_object_size = 0x157C;
inline constexpr std::uint32_t model_object(std::uint32_t i) {
    return game::figure_slots::figure_nodes + model_object_size * i;
}
inline constexpr std::uint32_t object_transform = 0x1C;
inline constexpr std::uint32_t screen_width = 480;

// The frame function.
inline constexpr std::uint32_t record_index = 0x8014CCB8u;     // u32: 0 or 1
inline constexpr std::uint32_t frame_count = 0x8014CCBCu;      // u32
inline constexpr std::uint32_t scene_byte_a = 0x8014CCB6u;     // u8, overlay data
inline constexpr std::uint32_t scene_byte_b = 0x8014CCB7u;     // u8, overlay data
inline constexpr std::uint32_t zoom_factor = 0x8014F3B0u;      // f64, overlay data
inline constexpr std::uint32_t lean_threshold = 0x8014F3B8u;   // f64, overlay data
inline constexpr std::uint32_t zoom_easing = 0x8014F3C0u;      // f64, overlay data
inline constexpr std::uint32_t figure_positions = 0x800975C0u; // f32 x 3, + 0x9B0 per slot, main segment
inline constexpr std::uint32_t figure_sway = 0x80097504u;      // f32, + 0x9B0 per slot
inline constexpr std::uint32_t figure_stride = 0x9B0;
inline constexpr std::uint16_t banner_kind = 0x21;
inline constexpr std::uint16_t request_post_base = 19;

} // namespace game::match_loop

namespace game::pause_menu {

inline constexpr std::uint32_t panel = 0x80153F20u;      // SceneNode
inline constexpr std::uint32_t panel_list = 0x80153F30u; // u32: this frame's list
inline constexpr std::uint32_t buffers = 0x80153FFCu;    // u32 x 3
inline constexpr std::uint32_t buffer_count = 3;
inline constexpr std::uint32_t buffer_size = 4096;
inline constexpr std::uint32_t buffer_index = 0x8014C700u; // u8: 0..2
inline constexpr std::uint32_t question = 0x80154008u;     // s16: 0 none, 1 confirm, 2 decline
inline constexpr std::uint32_t cursor = 0x8015400Au;       // s16: 0..5
inline constexpr std::uint32_t item_flags = 0x8015400Cu;   // s8 per item: negative skipped
inline constexpr std::uint32_t item_count = 6;
inline constexpr std::uint32_t pad_index = 0x80154016u; // s16: 0..3
inline constexpr std::uint32_t images = 0x80154018u;    // u32 per image
inline constexpr std::uint32_t first_image = 1320;
inline constexpr std::uint32_t image_count = 41;
inline constexpr std::uint32_t image_x = 0x8014C640u;         // s16 per image, overlay data
inline constexpr std::uint32_t image_y = 0x8014C68Cu;         // s16 per image, overlay data
inline constexpr std::uint32_t highlights = 0x8014C6D8u;      // s16 image id per item, overlay data
inline constexpr std::uint32_t arrow_marks = 0x8014C6E4u;     // s16 image id per item, overlay data
inline constexpr std::uint32_t opening_offsets = 0x8014C6F0u; // s8 per slide step, overlay data
inline constexpr std::uint32_t slide_step = 0x8014C6F7u;      // u8: 0 closed .. 6 open
inline constexpr std::uint32_t close_unpaused = 0x8014C701u;  // u8, overlay data
inline constexpr std::uint32_t saved_volume = 0x8014C702u;    // u8
inline constexpr std::uint8_t open_step = 6;

// Image ids of the menu.
inline constexpr std::uint32_t palette_normal = 1320;
inline constexpr std::uint32_t palette_unavailable = 1321;
inline constexpr std::uint32_t palette_pads = 1322;
inline constexpr std::uint32_t arrow = 1331;

inline constexpr std::uint32_t move_sound = 0x409;
inline constexpr std::uint32_t choose_sound = 0x408;
inline constexpr std::uint32_t pause_sound = 0x410;

} // namespace game::pause_menu
