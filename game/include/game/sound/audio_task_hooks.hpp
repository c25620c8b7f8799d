#pragma once

// The audio thread's three hooks (game data): guest code addresses.

#include <cstdint>

namespace game::audio_task_hooks {

inline constexpr std::uint32_t size = 12;

inline constexpr std::uint32_t init = 0x00;   // u32
inline constexpr std::uint32_t wait = 0x04;   // u32: returns at the next retrace
inline constexpr std::uint32_t submit = 0x08; // u32: a0 AudioTaskRequest; returns when the task ran

} // namespace game::audio_task_hooks
