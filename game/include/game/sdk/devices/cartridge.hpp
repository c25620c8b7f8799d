#pragma once

// The game's cartridge-bus state: its handle list, the bus timing last set per
// domain, the access lock and the device manager; and the bus registers the raw
// transfer routines program.

#include <cstdint>

namespace game::sdk {

inline constexpr std::uint32_t pi_handle_list = 0x800484ECu;     // u32 first handle, 0 when empty
inline constexpr std::uint32_t pi_domain_settings = 0x800484F0u; // 2 x u32 timing record per domain
inline constexpr std::uint32_t pi_domain1_record = 0x8009CDC0u;  // domain 0
inline constexpr std::uint32_t pi_domain2_record = 0x800902A0u;  // domain 1
inline constexpr std::uint8_t pi_timing_record_type = 7;

// The device manager's record.
inline constexpr std::uint32_t pi_manager = 0x800484D0u;
inline constexpr std::uint32_t pi_manager_active = 0x00; // s32
inline constexpr std::uint32_t pi_manager_thread = 0x04;
inline constexpr std::uint32_t pi_manager_commands = 0x08;   // message queue of PiIoRequest addresses
inline constexpr std::uint32_t pi_manager_events = 0x0C;     // message queue of completion events
inline constexpr std::uint32_t pi_manager_access = 0x10;     // the access lock's queue
inline constexpr std::uint32_t pi_manager_dma = 0x14;        // guest code: raw DMA routine
inline constexpr std::uint32_t pi_manager_handle_dma = 0x18; // guest code: handle DMA routine

// The cartridge-bus access lock: one message in a one-slot queue.
inline constexpr std::uint32_t pi_access_queue = 0x8009B0A8u;
inline constexpr std::uint32_t pi_access_slot = 0x80084E90u;
inline constexpr std::uint32_t pi_access_ready = 0x80048510u; // s32, 1 once the queue exists

// The cartridge ROM's base address, left by the boot code, is the runtime's
// zarn::low_memory::rom_base.

// Bus registers (device addresses).
inline constexpr std::uint32_t pi_memory_address = 0xA4600000u;
inline constexpr std::uint32_t pi_device_address = 0xA4600004u;
inline constexpr std::uint32_t pi_length_to_device = 0xA4600008u;
inline constexpr std::uint32_t pi_length_to_memory = 0xA460000Cu;
inline constexpr std::uint32_t pi_status = 0xA4600010u;
inline constexpr std::uint32_t pi_status_busy = 0x3u;
inline constexpr std::uint32_t pi_status_clear_interrupt = 0x2u;
// Per domain: latency, pulse width, page size, release duration.
inline constexpr std::uint32_t pi_domain1_latency = 0xA4600014u;
inline constexpr std::uint32_t pi_domain2_latency = 0xA4600024u;
inline constexpr std::uint32_t pi_latency = 0x0;
inline constexpr std::uint32_t pi_pulse_width = 0x4;
inline constexpr std::uint32_t pi_page_size = 0x8;
inline constexpr std::uint32_t pi_release = 0xC;

// Device words go through this segment.
inline constexpr std::uint32_t uncached_segment = 0xA0000000u;
inline constexpr std::uint32_t physical_mask = 0x1FFFFFFFu;

// Disk-drive registers, as device addresses of the drive's handle.
inline constexpr std::uint32_t disk_status = 0x05000508u;
inline constexpr std::uint32_t disk_control = 0x05000510u;
inline constexpr std::uint32_t disk_status_reset_pending = 0x02000000u;
inline constexpr std::uint32_t disk_control_start = 0x80000000u;
inline constexpr std::uint32_t disk_control_reset = 0x10000000u;
inline constexpr std::uint32_t disk_control_clear = 0x01000000u;
inline constexpr std::int32_t disk_error_retry = 29;
inline constexpr std::int32_t disk_error_reset = 4;
// Interrupt-mask bits the drive's transfer takes away and gives back.
inline constexpr std::uint32_t disk_interrupts_off = 0x100401u;
inline constexpr std::uint32_t disk_interrupts_on = 0x100C01u;

} // namespace game::sdk
