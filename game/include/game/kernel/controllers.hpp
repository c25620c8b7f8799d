#pragma once

// The kernel's controller state: the pipelined reads, the pads' states and the
// rumble motors.

#include <cstdint>

namespace game::controllers {

inline constexpr std::uint32_t port_count = 4;

// The SI message queue (one slot); SI events arrive with message 0.
inline constexpr std::uint32_t si_queue = 0x80057228u;
inline constexpr std::uint32_t si_queue_slot = 0x80057240u;
inline constexpr std::uint32_t si_event = 5;
inline constexpr std::uint32_t si_message = 0;
// The start-up's own queue is bound with this message.
inline constexpr std::uint32_t startup_message = 1;

// Four 6-byte controller data records filled by each read.
inline constexpr std::uint32_t data_records = 0x80057210u;
inline constexpr std::uint32_t data_record_size = 6;
inline constexpr std::uint32_t data_buttons = 0; // u16
inline constexpr std::uint32_t data_stick_x = 2; // s8
inline constexpr std::uint32_t data_stick_y = 3; // s8
inline constexpr std::uint32_t data_error = 4;   // u8, nonzero = no data

// Four 4-byte controller status records.
inline constexpr std::uint32_t status_records = 0x80057248u;
inline constexpr std::uint32_t status_record_size = 4;
inline constexpr std::uint32_t status_type = 0; // u16
inline constexpr std::uint16_t type_accessory_bit = 1u << 2;

// Four 104-byte rumble-pak records owned by the SDK's rumble routines.
inline constexpr std::uint32_t rumble_records = 0x80057258u;
inline constexpr std::uint32_t rumble_record_size = 104;

inline constexpr std::uint32_t active_mask = 0x800573F8u;    // u8, bit i = port i read
inline constexpr std::uint32_t requested_mask = 0x800573F9u; // u8, taken over by the next read
inline constexpr std::uint32_t suspended = 0x800573FAu;      // u8, 1 = polling suspended
inline constexpr std::uint32_t rumble_mask = 0x800573FBu;    // u8, bit i = port i has a working rumble pak
inline constexpr std::uint32_t motor_requests = 0x800573FCu; // u8 per port, nonzero = motor wanted
inline constexpr std::uint32_t reinit_flags = 0x80057400u;   // u8 per port, 1 = set the pak up again first
inline constexpr std::uint32_t motor_counters = 0x80057404u; // s8 per port: 0 idle, >0 running, <0 stopping
inline constexpr std::uint32_t probe_index = 0x8003BAF0u;    // u8, next port to probe; 4 = status query

inline constexpr std::uint32_t pad_states = 0x80095180u; // four pad-state records

// Set by the graphics thread when it has seen a pre-NMI.

// Read-step mode that queries the status instead of driving the motors.
inline constexpr std::uint16_t mode_status = 1;

// Motor-off answer that leaves a stop to be retried.
inline constexpr std::uint32_t motor_busy = 4;
// A stopping counter that has come down to this (as an unsigned byte) or below is done.
inline constexpr std::uint8_t stop_done = 0xFC;

inline constexpr std::uint32_t polled_ports = 4;

} // namespace game::controllers
