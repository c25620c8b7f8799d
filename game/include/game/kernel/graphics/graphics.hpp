#pragma once

// Guest globals of the game's graphics kernel: the graphics thread and its
// queues, the frame's display-list buffers and draw list, the draw-node pool and
// object table, colour slots, cameras, and the game data these read.

#include <cstdint>

namespace game::graphics {

// ---- Graphics thread ----

inline constexpr std::uint32_t thread_record = 0x80053790;
inline constexpr std::uint32_t thread_entry = 0x800033D4;
inline constexpr std::uint32_t thread_id = 3;
inline constexpr std::uint32_t thread_priority = 70;
inline constexpr std::uint32_t retrace_client = 0x80055940; // the thread's RetraceClient record
// The stack grows down from the retrace client record, which ends it.
inline constexpr std::uint32_t thread_stack_top = retrace_client;
inline constexpr std::uint32_t thread_queue = 0x80055948; // retrace, task-done and pre-NMI messages
inline constexpr std::uint32_t thread_queue_slots = 0x80055960;
inline constexpr std::uint32_t thread_queue_length = 16;
inline constexpr std::uint32_t request_queue = 0x800559A0;
inline constexpr std::uint32_t request_queue_slot = 0x800559B8;
inline constexpr std::uint32_t reply_queue = 0x800559C0;
inline constexpr std::uint32_t reply_queue_slot = 0x800559D8;
inline constexpr std::uint32_t request_word = 0x800559DC; // u32: FrameRequest of the next frame, or 0

// Kinds of the scheduler messages (first halfword of the record a message points at).
inline constexpr std::int16_t message_retrace = 1;
inline constexpr std::int16_t message_task_done = 2;
inline constexpr std::int16_t message_pre_nmi = 4;

// Most tasks in flight; a frame starts no sooner than this many retraces after the last.
inline constexpr std::int32_t max_tasks_in_flight = 2;
inline constexpr std::int32_t retraces_per_frame = 2;

inline constexpr std::uint32_t setup_flag = 0x8003BAD4;   // u8: start-up runs while it is 1
inline constexpr std::uint32_t pre_nmi_seen = 0x8003BAD2; // u16

// ---- Video mode and frame buffers ----

inline constexpr std::uint32_t vi_mode_tv1 = 0x80049A30;   // game data: TV type 1
inline constexpr std::uint32_t vi_mode_tv2 = 0x80049A80;   // game data: TV type 2
inline constexpr std::uint32_t vi_mode_other = 0x80049AD0; // game data: any other type
inline constexpr std::uint32_t vi_mode = 0x80055BC0;       // the mode record in use
inline constexpr std::uint32_t vi_mode_size = 80;
inline constexpr std::uint32_t vi_mode_width = 0x08;
inline constexpr std::uint32_t vi_mode_x_scale = 0x20;
inline constexpr std::uint32_t vi_mode_origin_a = 0x28;
inline constexpr std::uint32_t vi_mode_origin_b = 0x3C;
inline constexpr std::uint32_t vi_special_features = 0x6A;

inline constexpr std::uint32_t frame_buffer_a = 0x8038F800;
inline constexpr std::uint32_t frame_buffer_b = 0x803C7C00;
inline constexpr std::uint32_t screen_width = 480;
inline constexpr std::uint32_t screen_height = 240;
inline constexpr std::uint32_t frame_buffer_size = screen_width * screen_height * 2;

// ---- Display-list buffers ----

inline constexpr std::uint32_t display_list_buffers = 0x80052780; // two u32 buffer addresses
inline constexpr std::uint32_t display_list_buffer_size = 10520;
inline constexpr std::uint32_t buffer_index = 0x8003BAD0; // s16: buffer being filled, 0 or 1
// Inside a buffer: the display list from 0, then the task request and its reply message.
inline constexpr std::uint32_t buffer_task_request = 0x28A0;
inline constexpr std::uint32_t buffer_reply_kind = 0x28F8; // s16 kind of the reply message

inline constexpr std::uint32_t static_block = 0x800B1384; // u32: heap copy of the static display list
inline constexpr std::uint32_t static_block_rom = 0x4C0C0;
inline constexpr std::uint32_t static_block_size = 160;

// The frame task's microcode and buffers.
inline constexpr std::uint32_t ucode_boot = 0x80038840;
inline constexpr std::uint32_t ucode_boot_size = 0xD0;
inline constexpr std::uint32_t ucode_main = 0x80039570; // selector 0
inline constexpr std::uint32_t ucode_main_data = 0x80049FA0;
inline constexpr std::uint32_t ucode_alt = 0x8003A910; // any other selector
inline constexpr std::uint32_t ucode_alt_data = 0x8004A3C0;
inline constexpr std::uint32_t ucode_size = 0x1000;
inline constexpr std::uint32_t ucode_data_size = 0x800;
inline constexpr std::uint32_t dram_stack = 0x80052790;
inline constexpr std::uint32_t dram_stack_size = 0x400;
inline constexpr std::uint32_t yield_buffer = 0x80052B90;
inline constexpr std::uint32_t yield_buffer_size = 0xC00;

inline constexpr std::uint32_t task_flags = 2;
inline constexpr std::uint32_t request_flags = 3;
inline constexpr std::uint32_t last_request_flags = 0x63; // the frame's last task also shows the frame

// ---- Screen clear ----

inline constexpr std::uint32_t band_colours = 0x800559E0; // 120 u32 (two runs of 60)
inline constexpr std::uint32_t band_colours_b = 0x80055AD0;
inline constexpr std::uint32_t band_count = 60;
inline constexpr std::uint32_t band_colour_a = 0x1BFE1BFE;
inline constexpr std::uint32_t band_colour_b = 0x19E819E8;
inline constexpr std::uint32_t band_level_scale = 0x8004A7D0; // f64 game data

// ---- Colour slots: two sets (by buffer index) of four RGBA words ----

inline constexpr std::uint32_t primitive_colours = 0x80057158;
inline constexpr std::uint32_t environment_colours = 0x80057178;
inline constexpr std::uint32_t colour_set_size = 16;
inline constexpr std::uint32_t colour_slot_count = 4;
inline constexpr std::uint32_t initial_primitive = 0x000000FE;
inline constexpr std::uint32_t initial_environment = 0xFFFFFFFF;

// ---- Draw nodes, object table and draw list ----

inline constexpr std::uint32_t draw_node_pool = 0x80055C10; // u32 pool address
inline constexpr std::uint32_t pool_capacity = 600;
inline constexpr std::uint32_t node_count = 0x80056580;    // s16, nodes taken from the pool
inline constexpr std::uint32_t object_count = 0x80056582;  // s16, object-table entries
inline constexpr std::uint32_t draw_count = 0x80056584;    // s16, draw-list entries this frame
inline constexpr std::uint32_t object_table = 0x80055C20;  // 600 u32 DrawNode addresses
inline constexpr std::uint32_t entry_classes = 0x80056588; // u8 per object-table entry
inline constexpr std::uint8_t class_taken = 0xFF;
inline constexpr std::uint32_t draw_list = 0x800567E0;   // u32 DrawNode addresses in drawing order
inline constexpr std::uint32_t class_remap = 0x8003BAD8; // u8 per class, game data
inline constexpr std::uint32_t view_limit = 0x8004A808;  // f64 game data
inline constexpr float view_depth_offset = 150.0f;

// ---- Scene passes and lighting ----

inline constexpr std::uint32_t camera_matrix = 0x80057198;
inline constexpr std::uint32_t light_scale = 0x80057140;         // f32
inline constexpr std::uint32_t light_ambient = 0x80057144;       // f32
inline constexpr std::uint32_t light_position = 0x80057148;      // 3 x f32
inline constexpr std::uint32_t centre_scale = 0x8004A7E8;        // f64 game data
inline constexpr std::uint32_t light_limit = 0x8004A7F0;         // f64 game data
inline constexpr std::uint32_t screen_depth_offset = 0x8004A7F8; // f64 game data
inline constexpr std::uint32_t depth_key_scale = 0x8004A800;     // f64 game data

// Arc tangent (f64 game data): thresholds beyond which it works on 1/t, and the
// constants the result is then taken from.
struct AtanConstants {
    std::uint32_t upper_limit;
    std::uint32_t lower_limit;
    std::uint32_t upper_offset;
    std::uint32_t lower_offset;
};
inline constexpr AtanConstants atan_constants{0x8004A810, 0x8004A818, 0x8004A820, 0x8004A828};
inline constexpr std::uint32_t half_turn_bits = 0x40490FDB; // f32 pi

// ---- Game data at addresses the build cannot check ----
//
// The angle routine reads its own arc-tangent thresholds and its two quarter
// turns from the game image, but where they lie is not known. These addresses
// are assumed (the eight doubles right after the one-argument form's), not
// taken from the game: nothing here checks them against a ROM.
namespace unchecked {
inline constexpr AtanConstants angle_atan_constants{0x8004A830, 0x8004A838, 0x8004A840, 0x8004A848};
inline constexpr std::uint32_t angle_quarter_turn = 0x8004A850;     // f64, added when a >= 0
inline constexpr std::uint32_t angle_quarter_turn_neg = 0x8004A858; // f64, when a < 0
} // namespace unchecked

// ---- Cameras ----

inline constexpr std::uint32_t perspective_matrix = 0x8005AA40;
inline constexpr std::uint32_t look_at_matrix = 0x8005AA80;
inline constexpr std::uint32_t camera_eye = 0x8005AAC0;          // 3 x f32
inline constexpr std::uint32_t camera_target = 0x8005AACC;       // 3 x f32
inline constexpr std::uint32_t rolled_camera_count = 0x800413AC; // u16
inline constexpr std::uint32_t horizon_distance = 0x8004AC50;    // f64 game data
inline constexpr std::uint32_t horizon_depth_limit = 0x8004AC58; // f64 game data
inline constexpr std::uint32_t horizon_row_scale = 0x8004AC60;   // f64 game data
inline constexpr std::int32_t horizon_row_max = 240;

inline constexpr float camera_fov = 33.0f;
inline constexpr std::uint32_t camera_aspect_bits = 0x3FAAAAAB; // 4/3
inline constexpr float camera_near = 16.0f;
inline constexpr float camera_far = 8192.0f;
inline constexpr float camera_scale = 1.0f;

// ---- Tint ----

inline constexpr std::uint8_t neutral_tint[4] = {128, 128, 128, 255};

// ---- Rotations ----

inline constexpr std::uint32_t degrees_to_radians = 0x800413C0;            // f32 game data
inline constexpr std::uint32_t inverse_perspective_numerator = 0x8004AC70; // f64 game data

} // namespace game::graphics
