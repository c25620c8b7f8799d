#pragma once

// The audio manager, its audio thread and the sample DMA cache: their guest
// globals, the start-up words they read, and the guest code and microcode
// addresses their records point to.

#include "game/kernel/sound.hpp"

#include <cstdint>

namespace game::sound {

// ---- Audio manager ----

inline constexpr std::uint32_t audio_scheduler = 0x80083AD0u;         // u32: scheduler record retrace clients join
inline constexpr std::uint32_t audio_client = 0x80083AD4u;            // u32: the audio thread's AudioSchedulerClient
inline constexpr std::uint32_t audio_thread_record = 0x80083AE0u;     // GuestThread
inline constexpr std::uint32_t audio_thread_stack = 0x80083C90u;      // u32: base of the thread's stack
inline constexpr std::uint32_t audio_output_buffers = 0x80083C94u;    // u32: three AudioOutputBuffer entries
inline constexpr std::uint32_t audio_command_buffer = 0x80083C98u;    // u32
inline constexpr std::uint32_t audio_heap = 0x80083CA0u;              // AudioHeap
inline constexpr std::uint32_t audio_frame_samples = 0x80083CB0u;     // u32: a multiple of the chunk
inline constexpr std::uint32_t audio_frame_samples_min = 0x80083CB4u; // u32
inline constexpr std::uint32_t audio_frame_samples_max = 0x80083CB8u; // u32
inline constexpr std::uint32_t audio_queue_margin = 0x80083CBCu;      // u32: lower edge of the queue window
inline constexpr std::uint32_t audio_task_hooks = 0x800481FCu;        // u32: the AudioTaskHooks table (game data)
inline constexpr std::uint32_t audio_previous_output = 0x80048200u;   // u32: entry of the last submitted frame
inline constexpr std::uint32_t audio_rate_settled = 0x80048210u;      // u32: 1 = last reading inside the window

inline constexpr std::int32_t audio_thread_id = 3;
inline constexpr std::uint32_t audio_thread_stack_size = 8192;
inline constexpr std::uint32_t audio_thread_entry = 0x80026F18u;
inline constexpr std::uint32_t output_buffer_count = 3;
inline constexpr std::uint32_t output_buffer_table_size = 24;
inline constexpr std::uint32_t bytes_per_sample_frame = 4; // 16-bit stereo
inline constexpr std::uint32_t command_bytes = 8;
inline constexpr std::uint32_t queue_margin_percent = 20;
inline constexpr std::uint32_t percent = 100;
// Where the frame-size computation traps on a zero retrace rate.
inline constexpr std::uint32_t frame_size_division = 0x80027200u;

// Bit 31 of the audio interface status: its queue is full.
inline constexpr std::uint32_t ai_status_full = 0x80000000u;

// The audio task: its microcode and what the scheduler's record says of it.
inline constexpr std::uint32_t audio_task_kind = 2;
inline constexpr std::uint32_t audio_ucode_boot_size = 0xD0;
inline constexpr std::uint32_t audio_ucode = 0x80038910u;
inline constexpr std::uint32_t audio_ucode_size = 4096;
inline constexpr std::uint32_t audio_ucode_data = 0x80049CF0u;
inline constexpr std::uint32_t audio_ucode_data_size = 2048;

// The SoundStartupConfig words the audio manager reads.
namespace startup {
inline constexpr std::uint32_t voices = config::word_04;
inline constexpr std::uint32_t thread_priority = config::word_0c;
inline constexpr std::uint32_t updates = config::word_28;
inline constexpr std::uint32_t requested_rate = config::output_rate;
inline constexpr std::uint32_t command_capacity = config::word_30; // in 8-byte commands
inline constexpr std::uint32_t frame_multiplier = config::word_34;
inline constexpr std::uint32_t dma_buffers = config::word_38;
inline constexpr std::uint32_t dma_buffer_size = config::word_3c;
} // namespace startup

// ---- Sample DMA cache ----

inline constexpr std::uint32_t audio_dma_used_list = 0x80083A90u;   // u32: sorted by ROM address
inline constexpr std::uint32_t audio_dma_free_list = 0x80083A94u;   // u32
inline constexpr std::uint32_t audio_dma_buffers = 0x80083A98u;     // u32: SampleDmaBuffer array
inline constexpr std::uint32_t audio_dma_requests = 0x80083A9Cu;    // u32: 2 x N PiIoRequest records
inline constexpr std::uint32_t audio_dma_reply_slots = 0x80083AA0u; // u32: 2 x N message slots
inline constexpr std::uint32_t audio_dma_buffer_size = 0x80083AA4u; // u32
inline constexpr std::uint32_t audio_dma_pending = 0x80083AA8u;     // u32: requests since the last collection
inline constexpr std::uint32_t audio_dma_reply_queue = 0x80083AB0u; // GuestMessageQueue
inline constexpr std::uint32_t audio_cart_handle = 0x80083AC8u;     // u32: cartridge GuestPiHandle
inline constexpr std::uint32_t sound_startup_flags = 0x8009DF74u;   // u32: bit 0 stops sample fetching
inline constexpr std::uint32_t audio_alt_handle = 0x800961C0u;      // u32: handle of tagged addresses

inline constexpr std::uint32_t dma_new_callback = 0x80026A14u;
inline constexpr std::uint32_t dma_routine = 0x80026A20u;

inline constexpr std::uint32_t no_fetching = 1;
// A ROM address with this top byte is read through the other handle, from
// its low 24 bits plus the offset.
inline constexpr std::uint32_t tagged_address = 0xFFu;
inline constexpr std::uint32_t tagged_offset_mask = 0xFFFFFFu;
inline constexpr std::uint32_t tagged_base = 0x140000u;
inline constexpr std::int32_t frames_to_live = 2;
inline constexpr std::uint32_t requests_per_buffer = 2;
inline constexpr std::uint32_t pi_read = 0;

} // namespace game::sound
