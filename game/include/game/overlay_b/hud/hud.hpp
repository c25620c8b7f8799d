#pragma once

// The match's on-screen elements: the textured quads most of them are drawn
// as, the message banner and result text, the scripted labels, the selection
// box and the timed event banner, each with its records and globals.

#include <cstdint>

namespace game::quad_sprite {

// QuadSprite (52 bytes).
inline constexpr std::uint32_t size = 0x34;
inline constexpr std::uint32_t width = 0x08;     // s16: texels
inline constexpr std::uint32_t height = 0x0A;    // s16
inline constexpr std::uint32_t block = 0x10;     // u32
inline constexpr std::uint32_t vertices = 0x14;  // u32: four 16-byte vertices
inline constexpr std::uint32_t head_list = 0x18; // u32: 24 commands
inline constexpr std::uint32_t body_list = 0x1C; // u32: 17 commands
inline constexpr std::uint32_t texture = 0x20;   // u32
inline constexpr std::uint32_t palette = 0x24;   // u32: 16 u16 entries, 5-5-5-1
inline constexpr std::uint32_t palette_entries = 16;

// QuadPlacement (24 bytes).
inline constexpr std::uint32_t placement_size = 24;
inline constexpr std::uint32_t x = 0x00;        // s16
inline constexpr std::uint32_t y = 0x02;        // s16
inline constexpr std::uint32_t anchor_x = 0x04; // f32
inline constexpr std::uint32_t anchor_y = 0x08; // f32
inline constexpr std::uint32_t scale_x = 0x0C;  // f32
inline constexpr std::uint32_t scale_y = 0x10;  // f32
inline constexpr std::uint32_t colour = 0x14;   // u8 r, g, b, a

// Overlay data.
inline constexpr std::uint32_t full_extent = 0x8014F2E0u;      // f64
inline constexpr std::uint32_t component_shifts = 0x8014CC24u; // u8 red, green, blue

// The tint's destination in a label slot.
inline constexpr std::uint32_t tint = 0x20; // u8 r, g, b

} // namespace game::quad_sprite

namespace game::screen_node {

// What the screen elements set on their scene nodes' render nodes.
inline constexpr std::uint32_t hidden = 0x80;    // in the render node's first word
inline constexpr std::uint32_t far_bias = 0x24;  // f32: -5000.0
inline constexpr std::uint32_t near_bias = 0x20; // f32: 100.0

} // namespace game::screen_node

namespace game::match_banner {

inline constexpr std::uint32_t half_width = 0x8014C7E8u; // s16, overlay data
inline constexpr std::uint32_t parity = 0x8014C7EAu;     // u8, overlay data
inline constexpr std::uint32_t node = 0x801540C0u;       // SceneNode
inline constexpr std::uint32_t buffers = 0x801541A0u;    // 2 x 2048 bytes
inline constexpr std::uint32_t buffer_size = 2048;
inline constexpr std::uint32_t spare_half = 0x801551A0u;  // s16
inline constexpr std::uint32_t record_a = 0x801551A4u;    // TextImageRecord of the banner text
inline constexpr std::uint32_t state = 0x801551B0u;       // s16: -1 none
inline constexpr std::uint32_t counter = 0x801551B2u;     // s16: 0..3
inline constexpr std::uint32_t record_b = 0x801551B4u;    // TextImageRecord of the result
inline constexpr std::uint32_t result_text = 0x801551C0u; // 256 bytes
inline constexpr std::uint32_t result_text_size = 256;
inline constexpr std::uint32_t result_shown = 0x801552C0u; // s16
inline constexpr std::uint32_t result_code = 0x801552C2u;  // s16: -1 until built

// TextImageRecord (12 bytes).
inline constexpr std::uint32_t palette_id = 0x0; // s16: -1 not drawn
inline constexpr std::uint32_t scale = 0x2;      // s16
inline constexpr std::uint32_t centre_x = 0x4;   // s16
inline constexpr std::uint32_t top_y = 0x6;      // s16
inline constexpr std::uint32_t slot = 0x8;       // u32: TextSlot, 0 none

// Overlay data.
inline constexpr std::uint32_t palettes = 0x8014C7D0u; // u32 per palette id
inline constexpr std::uint32_t centring = 0x8014F2D8u; // f64
inline constexpr std::uint32_t joiner = 0x8014F2A0u;
inline constexpr std::uint32_t single_suffix = 0x8014F2A8u;
inline constexpr std::uint32_t team_suffix = 0x8014F2B0u;
inline constexpr std::uint32_t no_team = 0x8014F2B8u;
inline constexpr std::uint32_t other_suffix = 0x8014F2C0u;
inline constexpr std::uint32_t no_winner = 0x8014F2CCu;

inline constexpr std::uint16_t text_style = 0x8030;
inline constexpr std::uint32_t open_sound = 0x410;
inline constexpr std::int16_t release_marker = 4;
inline constexpr std::int16_t top_state = 5;

} // namespace game::match_banner

namespace game::hud_labels {

inline constexpr std::uint32_t slots = 0x80158628u; // HudLabelSlot[4], 36 bytes
inline constexpr std::uint32_t slot_size = 36;
inline constexpr std::uint32_t sprites = 0x80158558u;   // QuadSprite[4]
inline constexpr std::uint32_t nodes = 0x801581E8u;     // SceneNode[4]
inline constexpr std::uint32_t alternate = 0x801586B8u; // QuadSprite
inline constexpr std::uint32_t count = 4;
inline constexpr std::uint32_t slot(std::uint32_t i) {
    return slots + slot_size * i;
}

// HudLabelSlot.
inline constexpr std::uint32_t command = 0x00;      // u32
inline constexpr std::uint32_t image = 0x04;        // s16
inline constexpr std::uint32_t frames = 0x06;       // u8
inline constexpr std::uint32_t target_alpha = 0x07; // u8
inline constexpr std::uint32_t target_x = 0x08;     // s16
inline constexpr std::uint32_t target_y = 0x0A;     // s16
inline constexpr std::uint32_t alpha = 0x0C;        // f32
inline constexpr std::uint32_t x = 0x10;            // f32
inline constexpr std::uint32_t y = 0x14;            // f32
inline constexpr std::uint32_t scale_x = 0x18;      // f32
inline constexpr std::uint32_t scale_y = 0x1C;      // f32
inline constexpr std::uint32_t colour = 0x20;       // u8 r, g, b

// Overlay data.
inline constexpr std::uint32_t rest_scale_x = 0x8014F2E8u; // f64
inline constexpr std::uint32_t rest_scale_y = 0x8014F2F0u; // f64

} // namespace game::hud_labels

namespace game::selection_box {

inline constexpr std::uint32_t value = 0x801581E4u;         // s8, -1 none
inline constexpr std::uint32_t offset = 0x801581E5u;        // s8, 0..110
inline constexpr std::uint32_t placed_offset = 0x8014CC40u; // s8, overlay data
inline constexpr std::uint32_t box_sprite = 0x80158098u;
inline constexpr std::uint32_t box_node = 0x80157FB8u;
inline constexpr std::uint32_t frame_sprite = 0x801581B0u;
inline constexpr std::uint32_t frame_node = 0x801580D0u;
inline constexpr std::uint32_t images = 0x80157F58u; // ImageRecord per value, 8 bytes
inline constexpr std::uint32_t sounds = 0x8014CC38u; // s16 per value 0..3, overlay data
inline constexpr std::int8_t value_count = 12;
inline constexpr std::int8_t hidden_offset = 110;
inline constexpr std::int16_t left_edge = 370;
inline constexpr std::int16_t bottom = 190;

} // namespace game::selection_box

namespace game::timed_event {

inline constexpr std::uint32_t buffer_index = 0x80155460u; // s16
inline constexpr std::uint32_t ended = 0x80155462u;        // s16: 0x80 once slid out
inline constexpr std::uint32_t ended_low = 0x80155463u;    // u8
inline constexpr std::uint32_t countdown = 0x80155464u;    // s8
inline constexpr std::uint32_t entry = 0x80155465u;        // s8
inline constexpr std::uint32_t slide = 0x80155466u;        // s16, 0..128
inline constexpr std::uint32_t y = 0x80155468u;            // s16
inline constexpr std::uint32_t event_id = 0x8015546Au;     // s8, 0 none
inline constexpr std::uint32_t image = 0x8015546Bu;        // s8

inline constexpr std::uint32_t node = 0x801552E0u;         // SceneNode
inline constexpr std::uint32_t buffer_words = 0x801553BCu; // u32[3]
inline constexpr std::uint32_t buffer_size = 2560;
inline constexpr std::uint32_t images = 0x801553C8u; // ImageRecord[19]
inline constexpr std::uint32_t image_count = 19;

// Overlay data, by event id.
inline constexpr std::uint32_t entry_lists = 0x8014CB94u;
inline constexpr std::uint32_t duration_lists = 0x8014CBF8u;
inline constexpr std::uint32_t label_scripts = 0x8014C9E4u;
inline constexpr std::uint32_t script_choice = 0x801567BCu; // s16

inline constexpr std::int16_t full_slide = 128;
inline constexpr std::int16_t slide_out_step = 20;
inline constexpr std::int8_t end_countdown = 120;

} // namespace game::timed_event

namespace game::hud {

// Globals of the HUD.
inline constexpr std::uint32_t entry_count = 0x801586F2u;    // u16: N
inline constexpr std::uint32_t frozen = 0x80166E60u;         // s16
inline constexpr std::uint32_t clock_phase = 0x80166E64u;    // u16
inline constexpr std::uint32_t meters_enabled = 0x80166E68u; // u16
inline constexpr std::uint32_t frame_counter = 0x801552D0u;  // u16
inline constexpr std::uint32_t meter_frames = 0x801552D2u;   // u16
inline constexpr std::uint32_t clock_start = 0x80156A5Cu;    // s16: -1 idle
inline constexpr std::uint32_t clock_script = 0x8014C7F0u;   // overlay data: the clock's label script
inline constexpr std::uint32_t visibility = 0x801586F0u;     // u16
inline constexpr std::uint32_t entry_counts = 0x8014CC28u;   // u8 per set-up word, overlay data
inline constexpr std::uint32_t max_entries = 4;
inline constexpr std::uint32_t node_size = 220;               // SceneNode
inline constexpr std::uint32_t quad_size = 52;                // QuadSprite
inline constexpr std::uint32_t layout_settings = 0x8009E996u; // u8, main segment

// Panel A.
inline constexpr std::uint32_t panel_a_request = 0x80155C14u;       // s16
inline constexpr std::uint32_t panel_a_frame = 0x80155C16u;         // u16
inline constexpr std::uint32_t panel_a_white = 0x80155918u;         // SceneNode
inline constexpr std::uint32_t panel_a_red = 0x801559F8u;           // SceneNode
inline constexpr std::uint32_t panel_a_white_sprites = 0x80155AA4u; // + 52 v, v >= 1
inline constexpr std::uint32_t panel_a_red_sprites = 0x80155B44u;   // + 52 v
inline constexpr std::uint32_t panel_a_sounds = 0x8014CC2Eu;        // s16 per value, overlay data
inline constexpr std::uint32_t panel_a_scale = 0x8014F2F8u;         // f64, overlay data
inline constexpr std::uint32_t panel_a_white_quads = 0x80155AD8u;   // IA sprites of values 1..3
inline constexpr std::uint32_t panel_a_red_quads = 0x80155B78u;

// The count display.
inline constexpr std::uint32_t count_value = 0x801567B2u;         // s16
inline constexpr std::uint32_t count_frame = 0x801567B0u;         // s16
inline constexpr std::uint32_t digit_positions = 0x801567B4u;     // s16 per slot
inline constexpr std::uint32_t digits_shown = 0x801567B8u;        // s16 per slot
inline constexpr std::uint32_t digit_white_nodes = 0x80155C18u;   // + 220 k
inline constexpr std::uint32_t digit_red_nodes = 0x80155DD0u;     // + 220 k
inline constexpr std::uint32_t digit_white_sprites = 0x80155F90u; // + 0x208 k + 52 d
inline constexpr std::uint32_t digit_red_sprites = 0x801563A0u;   // + 0x208 k + 52 d
inline constexpr std::uint32_t digit_x = 0x8014C9F8u;             // s16[3], overlay data
inline constexpr std::uint32_t count_sounds = 0x8014CC42u;        // s16 per value, overlay data
inline constexpr std::uint32_t count_mode = 0x8009F29Bu;          // u8, main segment

// Delayed label scripts.
inline constexpr std::uint32_t pending_script = 0x801567BEu;    // u16: below 7 a request
inline constexpr std::uint32_t script_delay = 0x801567C0u;      // s16
inline constexpr std::uint32_t outcome_scripts = 0x8014C9ACu;   // u32[7], overlay data
inline constexpr std::uint32_t outcome_scripts_b = 0x8014C9C8u; // u32[7], overlay data
inline constexpr std::uint32_t label_script = 0x801586ECu;      // u32

// Panel C.
inline constexpr std::uint32_t panel_c_index = 0x80156A58u; // s16
inline constexpr std::uint32_t panel_c_frame = 0x80156A5Au; // u16
inline constexpr std::uint32_t panel_c_white = 0x801567C8u;
inline constexpr std::uint32_t panel_c_red = 0x801568A8u;
inline constexpr std::uint32_t panel_c_white_sprites = 0x80156988u; // + 52 c
inline constexpr std::uint32_t panel_c_red_sprites = 0x801569F0u;   // + 52 c
inline constexpr std::uint32_t panel_c_ids = 0x8014CA00u;           // s16 palette ids (white), overlay data
inline constexpr std::uint32_t panel_c_red_ids = 0x8014CA04u;       // s16 palette ids (red), overlay data

// Per-slot elements (220-byte nodes, 52-byte quads).
inline constexpr std::uint32_t label_nodes = 0x80156A90u;
inline constexpr std::uint32_t label_quads = 0x80156ED0u;
inline constexpr std::uint32_t icon_nodes = 0x80156FA8u;
inline constexpr std::uint32_t full_a_quads = 0x80157330u;
inline constexpr std::uint32_t full_b_quads = 0x80157400u;
inline constexpr std::uint32_t empty_quads = 0x801574D0u;
inline constexpr std::uint32_t indicator_nodes = 0x801575C0u;
inline constexpr std::uint32_t indicator_quads = 0x80157930u;
inline constexpr std::uint32_t second_indicator_nodes = 0x80157778u; // slot i + 2
inline constexpr std::uint32_t second_indicator_quads = 0x80157998u;
inline constexpr std::uint32_t bar_nodes = 0x80157B18u;
inline constexpr std::uint32_t bar_quads = 0x80157E88u;
inline constexpr std::uint32_t marker_node = 0x80157A00u;
inline constexpr std::uint32_t marker_quad = 0x80157AE0u;

// Images (ImageRecord, 8 bytes) the per-slot elements share.
inline constexpr std::uint32_t icon_images = 0x80157318u;        // full A, full B, empty
inline constexpr std::uint32_t indicator_images = 0x801575A0u;   // q = 0..3
inline constexpr std::uint32_t marker_image = 0x801575A8u;       // indicator image 1
inline constexpr std::uint32_t indicator_ids = 0x8014CA8Cu;      // s16 palette id by q, overlay data
inline constexpr std::uint32_t label_palettes = 0x8014CA9Cu;     // s16 palette id by variant, overlay data
inline constexpr std::uint32_t label_offsets_low = 0x8014CAC4u;  // s8 by label word, entries 0..1
inline constexpr std::uint32_t label_offsets_high = 0x8014CACCu; // s8 by label word, entries 2..3

// MeterState, 12 bytes a HUD entry.
inline constexpr std::uint32_t meters = 0x80156A60u;
inline constexpr std::uint32_t meter_size = 12;
inline constexpr std::uint32_t meter(std::uint32_t i) {
    return meters + meter_size * i;
}
inline constexpr std::uint32_t meter_flags = 0x0;           // u8
inline constexpr std::uint32_t meter_blink = 0x1;           // u8
inline constexpr std::uint32_t meter_pulse = 0x2;           // u8
inline constexpr std::uint32_t meter_flash = 0x3;           // u8
inline constexpr std::uint32_t meter_value = 0x4;           // s16
inline constexpr std::uint32_t meter_full_time = 0x6;       // s16
inline constexpr std::uint32_t meter_label_x = 0x8;         // s16
inline constexpr std::uint32_t meter_label_y = 0xA;         // s16
inline constexpr std::uint32_t palette_cache = 0x80156FA0u; // u8 per entry

// HudImageTable: 26 ImageRecords.
inline constexpr std::uint32_t images = 0x80156E00u;
inline constexpr std::uint32_t image_size = 8;

// Slot tables, overlay data.
inline constexpr std::uint32_t label_x = 0x8014CAD4u;
inline constexpr std::uint32_t label_y = 0x8014CADCu;
inline constexpr std::uint32_t indicator_x = 0x8014CA94u;
inline constexpr std::uint32_t icon_x = 0x8014CAE4u;
inline constexpr std::uint32_t icon_y = 0x8014CB04u;
inline constexpr std::uint32_t bar_offset = 0x8014CAECu;
inline constexpr std::uint32_t bar_anchor = 0x8014CAF4u;    // f32
inline constexpr std::uint32_t blink_periods = 0x8014CB0Cu; // u8

// The clock.
inline constexpr std::uint32_t clock_nodes = 0x80155470u;     // + 220 k, k = 0..4
inline constexpr std::uint32_t glyphs = 0x801558C0u;          // ImageRecord per glyph 0..10
inline constexpr std::uint32_t clock_digits = 0x801552D4u;    // s8 per node
inline constexpr std::uint32_t clock_x = 0x8014C9ECu;         // u16[5], overlay data
inline constexpr std::uint32_t clock_list_size = 0x8014F308u; // f64: commands of a clock node's list
inline constexpr std::uint32_t clock_node_count = 5;
inline constexpr std::uint32_t glyph_count = 11;
inline constexpr std::uint32_t separator_glyph = 10;
// The archive's glyph images: glyph g's texture and the palette they share.
inline constexpr std::uint16_t glyph_palette_file = 0x446;
inline constexpr std::uint16_t first_glyph_file = 0x447;

} // namespace game::hud
