#pragma once

// The kernel's side of the sound system: the sound data it loads from the ROM,
// the driver configuration it hands over, and the current music.

#include <cstdint>

namespace game::sound {

// Heap blocks holding the sound data, and the ROM ranges they come from.
inline constexpr std::uint32_t data_block_a = 0x800571E0u; // u32, ROM 0x119EA90, 8,592 bytes
inline constexpr std::uint32_t data_block_b = 0x800571E4u; // u32, ROM 0x12B1EB0, 5,680 bytes
inline constexpr std::uint32_t data_block_c = 0x800571E8u; // u32, ROM 0x12B34E0, 24,992 bytes
inline constexpr std::uint32_t data_block_d = 0x800571ECu; // u32, ROM 0x143FD70, 2,640 bytes; the music bank
inline constexpr std::uint32_t data_block_e = 0x800571F0u; // u32, ROM 0x14407C0, 9,824 bytes

inline constexpr std::uint32_t rom_data_a = 0x0119EA90u;
inline constexpr std::uint32_t rom_data_a_end = 0x011A0C20u;
inline constexpr std::uint32_t rom_data_b = 0x012B1EB0u;
inline constexpr std::uint32_t rom_data_c = 0x012B34E0u;
inline constexpr std::uint32_t rom_data_d = 0x0143FD70u;
inline constexpr std::uint32_t rom_data_e = 0x014407C0u;
inline constexpr std::uint32_t data_a_size = rom_data_a_end - rom_data_a;
inline constexpr std::uint32_t data_b_size = 5680;
inline constexpr std::uint32_t data_c_size = 24992;
inline constexpr std::uint32_t data_d_size = 2640;
inline constexpr std::uint32_t data_e_size = 9824;

// Sample tables of the two banks.
inline constexpr std::uint32_t rom_samples_c = 0x012B9680u;
inline constexpr std::uint32_t rom_samples_e = 0x01442E20u;

// Volume word of group 2: (level << 8) | 0xFF, or 0 for level 0; the level is its high byte.
inline constexpr std::uint32_t group2_volume = 0x800571F4u; // u16
inline constexpr std::int32_t max_level = 87;
inline constexpr std::uint16_t group1_volume_word = 0x63FF;
inline constexpr std::int32_t start_level = 127;

// The current music.
inline constexpr std::uint32_t music_handle = 0x8003BAE0u; // u32, 0 = none
inline constexpr std::uint32_t music_volume = 0x8003BAE4u; // s32, 0..256
inline constexpr std::int32_t full_volume = 256;
inline constexpr std::int32_t music_start_volume = 128;

// Volume groups of the driver's volume call.
inline constexpr std::uint32_t group1 = 1;
inline constexpr std::uint32_t group2 = 2;

// Voice groups of the driver's release call.
inline constexpr std::uint32_t all_voice_groups = 3;

// Driver memory: from the end of the game's BSS up to the overlay load address.
inline constexpr std::uint32_t driver_memory = 0x800B1390u;
inline constexpr std::uint32_t driver_memory_size = 0x30800u;
inline constexpr std::uint32_t output_rate = 28800;

// Driver configuration record, handed over by address.
namespace config {
inline constexpr std::uint32_t size = 0x40;
// The driver also reads the word just past the record.
inline constexpr std::uint32_t size_read = 0x44;
inline constexpr std::uint32_t word_00 = 0x00;   // 0
inline constexpr std::uint32_t word_04 = 0x04;   // 24
inline constexpr std::uint32_t scheduler = 0x08; // the scheduler record
inline constexpr std::uint32_t word_0c = 0x0C;   // 80
inline constexpr std::uint32_t heap = 0x10;      // driver memory
inline constexpr std::uint32_t heap_size = 0x14;
inline constexpr std::uint32_t bank_a = 0x18; // data block a
inline constexpr std::uint32_t bank_a_rom_end = 0x1C;
inline constexpr std::uint32_t bank_b = 0x20;      // data block b
inline constexpr std::uint32_t queue_slots = 0x24; // not written: the driver clamps it
inline constexpr std::uint32_t word_28 = 0x28;     // 256
inline constexpr std::uint32_t output_rate = 0x2C; // Hz
inline constexpr std::uint32_t word_30 = 0x30;     // 2048
inline constexpr std::uint32_t word_34 = 0x34;     // 1
inline constexpr std::uint32_t word_38 = 0x38;     // 256
inline constexpr std::uint32_t word_3c = 0x3C;     // 384
inline constexpr std::uint32_t sample_base = 0x40; // read by the driver for sample addresses whose top byte is 0xFF
} // namespace config

} // namespace game::sound
