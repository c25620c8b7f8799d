#pragma once

// One entry of overlay A's draw-request list: a key someone asked to have
// drawn this frame, with two values and a second key. Its first two words form
// a one-element key list {address, count} that points at its own key.

#include <cstdint>

namespace game::draw_request_entry {

inline constexpr std::uint32_t size = 20;
inline constexpr std::uint32_t count = 64;
inline constexpr std::uint32_t list_size = size * count;

inline constexpr std::uint32_t key_list = 0x0;     // u32: address of the key list (this entry + 8)
inline constexpr std::uint32_t key_count = 0x4;    // u32: 1
inline constexpr std::uint32_t key = 0x8;          // u32: 0 = free
inline constexpr std::uint32_t first_value = 0xC;  // u16
inline constexpr std::uint32_t second_value = 0xE; // u16
inline constexpr std::uint32_t second_key = 0x10;  // u32

inline constexpr std::uint32_t key_free = 0;
// Plain ids (up to this) are kept apart from addresses by a mark bit.
inline constexpr std::uint32_t last_plain_key = 0x0FFFFFFFu;
inline constexpr std::uint32_t plain_key_mark = 0x10000000u;
// Keys of requests without one: this, the frame's request count in bits 22-29, the id below.
inline constexpr std::uint32_t anonymous_key = 0xC0000000u;
inline constexpr std::uint32_t anonymous_id_mask = 0x3FFFFFu;

// A request flag: match the key alone and take the second key anew.
inline constexpr std::uint32_t flag_key_only = 0x8000;

// Elements of a key list, and the bits that mark an element in use.
inline constexpr std::uint32_t key_list_stride = 12;
inline constexpr std::uint32_t key_list_second_word = 8;
inline constexpr std::uint32_t key_in_use_bits = 0xF0000000u;

} // namespace game::draw_request_entry
