#pragma once

// One entry of the scheduler's list of retrace clients; the client owns it.

#include <cstdint>

namespace game::retrace_client {

inline constexpr std::uint32_t size = 8;

inline constexpr std::uint32_t next = 0x0;  // u32: next client, 0 ends the list
inline constexpr std::uint32_t queue = 0x4; // u32: the client's message queue

} // namespace game::retrace_client
