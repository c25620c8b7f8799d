#pragma once

// A message on a scheduler client's queue is the address of a record whose
// first halfword is its kind.

#include <cstdint>

namespace game::scheduler_message {

inline constexpr std::uint32_t kind = 0x0; // u16

inline constexpr std::uint16_t kind_retrace = 1;
inline constexpr std::uint16_t kind_task_done = 2;
inline constexpr std::uint16_t kind_pre_nmi = 4;

} // namespace game::scheduler_message
