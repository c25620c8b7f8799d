#pragma once

// The game's own thread bookkeeping, interrupt mask and event table.

#include <cstdint>

namespace game::sdk {

inline constexpr std::uint32_t run_queue = 0x80048868u;      // thread queue head word
inline constexpr std::uint32_t running_thread = 0x80048870u; // u32, never set in this system
inline constexpr std::uint32_t global_interrupt_mask = 0x80049B50u;
// Bits a clear never takes away.
inline constexpr std::uint32_t kept_interrupt_bits = 0x401u;

// Per event: +0 message queue, +4 message.
inline constexpr std::uint32_t event_table = 0x8009ED68u;
inline constexpr std::uint32_t event_queue = 0x0;
inline constexpr std::uint32_t event_message = 0x4;

// Where the event send's slot computation breaks on an impossible division.
inline constexpr std::uint32_t event_send_break = 0x80036D68u;

} // namespace game::sdk
