#pragma once

#include <cstdint>

namespace zarn_host {

// The frame-capture tool's in-application API table, version 1.1.2, in its slot order. Only
// the two slots the trigger calls carry their types.
struct CaptureApi {
    using Slot = void (*)();
    Slot get_api_version;
    Slot set_capture_option_u32;
    Slot set_capture_option_f32;
    Slot get_capture_option_u32;
    Slot get_capture_option_f32;
    Slot set_focus_toggle_keys;
    Slot set_capture_keys;
    Slot get_overlay_bits;
    Slot mask_overlay_bits;
    Slot remove_hooks;
    Slot unload_crash_handler;
    Slot set_capture_file_path_template;
    Slot get_capture_file_path_template;
    std::uint32_t (*get_num_captures)();
    Slot get_capture;
    Slot trigger_capture;
    Slot is_target_control_connected;
    Slot launch_replay_ui;
    Slot set_active_window;
    Slot start_frame_capture;
    Slot is_frame_capturing;
    Slot end_frame_capture;
    void (*trigger_multi_frame_capture)(std::uint32_t frame_count);
};

// The library's entry: fills the table for a version and returns 1, or returns 0.
using CaptureGetApi = int (*)(int version, void** api);

inline constexpr const char* capture_api_entry = "RENDERDOC_GetAPI";
inline constexpr int capture_api_version = 10102;

} // namespace zarn_host
