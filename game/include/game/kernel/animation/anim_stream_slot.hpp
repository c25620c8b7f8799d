#pragma once

// One of the four animation stream slots: the state of one character's
// animation as it is read from the cartridge piece by piece into two buffers,
// the slot's scale matrix, and the queues and requests of its two reads.

#include "game/sdk/devices/guest_message_queue.hpp"

#include <cstdint>

namespace game::anim_stream_slot {

inline constexpr std::uint32_t size = 192;
inline constexpr std::uint32_t count = 4;
inline constexpr std::uint32_t first = 0x8005B120u; // slot 0; slot s at first + s * size

inline constexpr std::uint32_t first_update = 0x00;     // u8: 1 until the first pose update ran
inline constexpr std::uint32_t same_animation = 0x01;   // u8: the last restart kept the animation
inline constexpr std::uint32_t buffer_index = 0x02;     // u8: buffer holding the key frame to decode next
inline constexpr std::uint32_t read_outstanding = 0x03; // u8: a read may still be in flight
inline constexpr std::uint32_t animation = 0x04;        // s16: animation id, -1 none
inline constexpr std::uint32_t last_frame = 0x06;       // s16: last frame posed, -1 after a seek or change
inline constexpr std::uint32_t buffers = 0x08;          // 2 x u32: heap blocks of buffer_size bytes
inline constexpr std::uint32_t rom_offset = 0x10;       // u32: ROM offset of the next piece
inline constexpr std::uint32_t bytes_left = 0x14;       // s32: bytes of the file still to read
inline constexpr std::uint32_t scale_matrix = 0x18;     // 4x4 f32
inline constexpr std::uint32_t queues = 0x58;           // 2 GuestMessageQueue, one per buffer
inline constexpr std::uint32_t requests = 0x88;         // 2 PiIoRequest, one per buffer
inline constexpr std::uint32_t message_slots = 0xB8;    // 2 x u32: storage of the two queues

inline constexpr std::uint32_t queue_size = guest_message_queue::size;
inline constexpr std::uint32_t request_size = 24;
inline constexpr std::uint32_t buffer_size = 128;

inline constexpr std::uint32_t address(std::uint32_t slot) {
    return first + size * slot;
}
inline constexpr std::uint32_t buffer_word(std::uint32_t slot, std::uint32_t b) {
    return address(slot) + buffers + 4 * b;
}
inline constexpr std::uint32_t queue(std::uint32_t slot, std::uint32_t b) {
    return address(slot) + queues + queue_size * b;
}
inline constexpr std::uint32_t request(std::uint32_t slot, std::uint32_t b) {
    return address(slot) + requests + request_size * b;
}
inline constexpr std::uint32_t message_slot(std::uint32_t slot, std::uint32_t b) {
    return address(slot) + message_slots + 4 * b;
}

} // namespace game::anim_stream_slot
