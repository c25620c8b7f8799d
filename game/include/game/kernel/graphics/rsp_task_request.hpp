#pragma once

// The kernel's request to run one RSP task, handed to its task threads.

#include <cstdint>

namespace game::rsp_task_request {

inline constexpr std::uint32_t size = 0x58;

inline constexpr std::uint32_t link = 0x00;          // u32, written 0
inline constexpr std::uint32_t flags = 0x08;         // u32
inline constexpr std::uint32_t frame_buffer = 0x0C;  // u32
inline constexpr std::uint32_t task = 0x10;          // the 64-byte OSTask
inline constexpr std::uint32_t reply_queue = 0x50;   // u32
inline constexpr std::uint32_t reply_message = 0x54; // u32: the message sent there when done

// Flag: show the frame buffer once the task is done.
inline constexpr std::uint32_t flag_show_frame = 0x40;

} // namespace game::rsp_task_request
