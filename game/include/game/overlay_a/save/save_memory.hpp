#pragma once

// Guest globals of overlay A's save memory: the cartridge SRAM holding the
// header and the save image, the image and pak buffers on the heap, the block
// table, and the one transfer request with its reply queue.

#include <cstdint>

namespace game::save_memory {

// The device: the header at offset 0, the image from offset 32.
inline constexpr std::uint32_t device_size = 0x8000;
inline constexpr std::uint32_t image_on_device = 32;

// The 40,960-byte heap block: the image, then the 8 KB controller-pak buffer.
inline constexpr std::uint32_t buffers_size = 0xA000;
inline constexpr std::uint32_t image_size = 0x8000;
inline constexpr std::uint32_t pak_buffer_offset = 0x8000;
// The part of the image the device backs; the rest lies past its end.
inline constexpr std::uint32_t image_backed = device_size - image_on_device;

// The header is read into, and written from, a scratch heap block of this size.
inline constexpr std::uint32_t scratch_size = 256;

// Globals of the main segment.
inline constexpr std::uint32_t write_inhibit = 0x8003DD14u; // u32: nonzero turns every write into nothing
inline constexpr std::uint32_t buffers = 0x8003DD20u;       // u32: the 40,960-byte block, 0 when none
inline constexpr std::uint32_t pak_port = 0x8003DD24u;      // u8: port whose pak file system is open
inline constexpr std::uint8_t no_pak_port = 255;

// Overlay A's globals.
inline constexpr std::uint32_t image = 0x80106474u;         // u32: address of the save image
inline constexpr std::uint32_t pak_file_list = 0x80106478u; // u32: heap block of the pak file list, 0 when none
inline constexpr std::uint32_t result = 0x80118528u;        // u32: result of the last guarded operation
inline constexpr std::uint32_t pak_file_number = 0x8011852Cu;
inline constexpr std::uint32_t guard_queue = 0x80118530u; // u32: the queue the guard's first half answers
inline constexpr std::uint32_t pak_buffer = 0x80118534u;  // u32: image + 0x8000
inline constexpr std::uint32_t handle = 0x80118544u;      // u32: the SRAM handle
inline constexpr std::uint32_t request = 0x80118548u;     // the one game::pi_io_request of the save code
inline constexpr std::uint32_t reply_slot = 0x80118560u;  // one message
inline constexpr std::uint32_t reply_queue = 0x80118568u; // a guest message queue of one slot

// The game::save_block_entry table (ROM data): blocks 0 to 12 carry checksums,
// entry 13 is the range written after a format or a repair, entry 15 the block
// read at every start of the overlay.
inline constexpr std::uint32_t block_table = 0x8010625Cu;
inline constexpr std::uint32_t checksummed_blocks = 13;
inline constexpr std::uint32_t repair_range = 13;
inline constexpr std::uint32_t start_block = 15;

inline constexpr std::uint32_t block_entry(std::uint32_t index) {
    return block_table + 8 * index;
}

// Cartridge transfer directions.
inline constexpr std::uint32_t direction_read = 0;
inline constexpr std::uint32_t direction_write = 1;

// The idle thread that nothing starts.
inline constexpr std::uint32_t idle_thread = 0x801185E0u;
inline constexpr std::uint32_t idle_thread_entry = 0x800F4E94u;
inline constexpr std::uint32_t idle_thread_stack = 0x80119790u;
inline constexpr std::uint32_t idle_thread_priority = 32;

} // namespace game::save_memory
