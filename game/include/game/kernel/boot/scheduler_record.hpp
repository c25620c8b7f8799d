#pragma once

// The kernel scheduler's record: its two messages, the event queue its thread
// waits on, that thread, and the retrace clients.

#include <cstdint>

namespace game::scheduler_record {

inline constexpr std::uint32_t size = 640;

inline constexpr std::uint32_t retrace_message = 0x000; // SchedulerMessage of kind retrace; its address is the message
inline constexpr std::uint32_t pre_nmi_message = 0x020; // SchedulerMessage of kind pre-NMI
inline constexpr std::uint32_t event_queue = 0x040;     // GuestMessageQueue: retrace and pre-NMI events
inline constexpr std::uint32_t event_slots = 0x058;     // its message slots
inline constexpr std::uint32_t event_slot_count = 8;
inline constexpr std::uint32_t thread = 0x0B0;        // GuestThread of the event thread
inline constexpr std::uint32_t clients = 0x260;       // u32: first RetraceClient, 0 = none
inline constexpr std::uint32_t retrace_count = 0x27C; // u32: retrace events seen

} // namespace game::scheduler_record
