#pragma once

// The game's start-up and its system threads: the boot thread that becomes the
// idle thread, the scheduler's event thread, and the audio and graphics RSP
// task threads with their queues and task-state words.

#include <cstdint>

namespace game::boot {

// ---- Entry and main ----

// The BSS the entry clears, in 8-byte steps.
inline constexpr std::uint32_t bss_start = 0x8004B4C0u;
inline constexpr std::uint32_t bss_size = 0x65ED0u;
inline constexpr std::uint32_t bss_step = 8;
inline constexpr std::uint32_t main_function = 0x80000460u;

inline constexpr std::uint32_t audio_frequency = 28800;

// The TV type word is the runtime's: zarn::low_memory::tv_type.

// ---- Threads ----

struct ThreadSpec {
    std::uint32_t record;
    std::int32_t id;
    std::uint32_t entry;
    std::uint32_t stack_top;
    std::int32_t priority;
};

inline constexpr ThreadSpec boot_thread{0x8004B4C0u, 1, 0x800004D0u, 0x8004BE70u, 8};
inline constexpr std::int32_t idle_priority = 0;
// Record and stack top of the scheduler's event thread are the scheduler's own arguments.
inline constexpr ThreadSpec event_thread{0x8004C0D0u, 4, 0x80000EDCu, 0x8004E2B0u, 120};
inline constexpr ThreadSpec audio_task_thread{0x80052400u, 18, 0x80001024u, 0x800502B0u, 110};
inline constexpr ThreadSpec graphics_task_thread{0x800525B0u, 17, 0x80001180u, 0x800522B0u, 100};

// The console's cartridge-manager start-up, which has nothing to start here.
inline constexpr std::uint32_t pi_manager_priority = 150;
inline constexpr std::uint32_t pi_manager_queue = 0x8004BF70u;
inline constexpr std::uint32_t pi_manager_slots = 0x8004BE70u;
inline constexpr std::uint32_t pi_manager_slot_count = 64;

// ---- Scheduler ----

inline constexpr std::uint32_t scheduler = 0x8004C020u;         // SchedulerRecord
inline constexpr std::uint32_t scheduler_pointer = 0x80052770u; // u32: the SchedulerRecord's address
inline constexpr std::uint32_t retraces_per_event = 1;
inline constexpr std::uint32_t vi_manager_priority = 254;

// The game's table of 80-byte VI mode records (game data), and the entries the TV types choose.
inline constexpr std::uint32_t vi_mode_table = 0x800488B0u;
inline constexpr std::uint32_t vi_mode_size = 80;
inline constexpr std::uint32_t vi_mode_ntsc = 2;  // TV type 1
inline constexpr std::uint32_t vi_mode_mpal = 30; // TV type 2
inline constexpr std::uint32_t vi_mode_pal = 44;  // any other TV type

// Messages the OS events post, and the events.
inline constexpr std::uint32_t message_retrace = 666;
inline constexpr std::uint32_t message_sp_done = 667;
inline constexpr std::uint32_t message_dp_done = 668;
inline constexpr std::uint32_t message_pre_nmi = 669;
inline constexpr std::uint32_t event_sp = 4;
inline constexpr std::uint32_t event_dp = 9;
inline constexpr std::uint32_t event_pre_nmi = 14;

// System queues, each with eight slots right after its 24-byte header.
inline constexpr std::uint32_t queue_header_size = 24;
inline constexpr std::uint32_t queue_slot_count = 8;
inline constexpr std::uint32_t audio_requests = 0x800522B0u;    // input of the audio task thread
inline constexpr std::uint32_t graphics_requests = 0x800522E8u; // input of the graphics task thread
inline constexpr std::uint32_t sp_done_queue = 0x80052320u;
inline constexpr std::uint32_t dp_done_queue = 0x80052358u;
inline constexpr std::uint32_t audio_finished = 0x80052390u;    // audio thread to graphics thread: the audio task ended
inline constexpr std::uint32_t graphics_retraces = 0x800523C8u; // the graphics task thread's retrace-client queue

// Task-state words, each written only by the thread named.
inline constexpr std::uint32_t graphics_on_rsp = 0x80052760u;  // u32: RspTaskRequest on the RSP; graphics thread
inline constexpr std::uint32_t audio_on_rsp = 0x80052764u;     // u32: RspTaskRequest on the RSP; audio thread
inline constexpr std::uint32_t graphics_waiting = 0x80052768u; // u32: graphics request waiting for the audio task

// Reset after the pre-NMI event: state bits, and the retraces left before the screen stays black.
inline constexpr std::uint32_t reset_state = 0x80052774u;     // u16
inline constexpr std::uint32_t reset_countdown = 0x80052776u; // u16
inline constexpr std::uint16_t reset_pending = 1;
inline constexpr std::uint16_t reset_done = 2;
inline constexpr std::uint16_t countdown_ntsc = 30; // any nonzero TV type
inline constexpr std::uint16_t countdown_pal = 25;
inline constexpr std::uint16_t countdown_margin = 5;

// Word of the game image: nonzero until the first frame is shown.
inline constexpr std::uint32_t first_frame = 0x8003BAC0u;      // u32
inline constexpr std::uint32_t pal_y_scale_bits = 0x3F553F7Du; // 0.833

} // namespace game::boot
