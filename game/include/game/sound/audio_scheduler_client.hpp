#pragma once

// The audio thread's scheduler client: the retrace-client link, then its two
// queues with their slots.

#include "game/kernel/boot/retrace_client.hpp"

#include <cstdint>

namespace game::audio_scheduler_client {

inline constexpr std::uint32_t size = 88;

inline constexpr std::uint32_t next = retrace_client::next;   // u32, written by the registration
inline constexpr std::uint32_t queue = retrace_client::queue; // u32, written by the registration
inline constexpr std::uint32_t messages = 0x08;               // GuestMessageQueue: the scheduler's messages
inline constexpr std::uint32_t message_slots = 0x20;
inline constexpr std::uint32_t replies = 0x30; // GuestMessageQueue: task-done replies
inline constexpr std::uint32_t reply_slots = 0x48;

inline constexpr std::uint32_t slot_count = 4;

} // namespace game::audio_scheduler_client
