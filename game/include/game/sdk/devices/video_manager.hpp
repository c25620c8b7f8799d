#pragma once

// The game's video manager: its two contexts, the mode records the set-up picks
// from, its retrace bookkeeping and the video-interface registers.

#include <cstdint>

namespace game::sdk {

inline constexpr std::uint32_t vi_contexts = 0x80049B90u; // two ViContext records
inline constexpr std::uint32_t vi_second_context = 0x80049BC0u;
inline constexpr std::uint32_t vi_current_context = 0x80049BF0u;   // u32
inline constexpr std::uint32_t vi_next_context = 0x80049BF4u;      // u32
inline constexpr std::uint32_t vi_retrace_countdown = 0x80084EF0u; // u16
inline constexpr std::uint32_t vi_extra_lines = 0x800488ACu;       // s32 game data

// Mode records (game data) by TV type: 0, 2 and any other.
inline constexpr std::uint32_t vi_mode_tv0 = 0x80049C50u;
inline constexpr std::uint32_t vi_mode_tv2 = 0x80049CA0u;
inline constexpr std::uint32_t vi_mode_default = 0x80049C00u;
inline constexpr std::uint32_t vi_initial_frame_buffer = 0x80000000u;
// The set-up starts its swap no later than this line.
inline constexpr std::uint32_t vi_setup_last_line = 10;

// Kinds of the manager's event messages.
inline constexpr std::uint16_t vi_event_retrace = 13;
inline constexpr std::uint16_t vi_event_counter = 14;
// The manager's record: its event queue.
inline constexpr std::uint32_t vi_manager_events = 0x0C;

// Video-interface registers (device addresses).
inline constexpr std::uint32_t vi_control = 0xA4400000u;
inline constexpr std::uint32_t vi_origin = 0xA4400004u;
inline constexpr std::uint32_t vi_width = 0xA4400008u;
inline constexpr std::uint32_t vi_vertical_interrupt = 0xA440000Cu;
inline constexpr std::uint32_t vi_current_line = 0xA4400010u;
inline constexpr std::uint32_t vi_burst = 0xA4400014u;
inline constexpr std::uint32_t vi_vertical_sync = 0xA4400018u;
inline constexpr std::uint32_t vi_horizontal_sync = 0xA440001Cu;
inline constexpr std::uint32_t vi_leap = 0xA4400020u;
inline constexpr std::uint32_t vi_horizontal_start = 0xA4400024u;
inline constexpr std::uint32_t vi_vertical_start = 0xA4400028u;
inline constexpr std::uint32_t vi_vertical_burst = 0xA440002Cu;
inline constexpr std::uint32_t vi_x_scale = 0xA4400030u;
inline constexpr std::uint32_t vi_y_scale = 0xA4400034u;

} // namespace game::sdk
