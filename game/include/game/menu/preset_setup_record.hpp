#pragma once

// A saved match set-up: four characters with a colour and control byte each
// (other fields belong to its loader).

#include <cstdint>

namespace game::preset_setup_record {

inline constexpr std::uint32_t table = 0x800B1018u;
inline constexpr std::uint32_t size = 56;
inline constexpr std::uint32_t current = 0x8009C520u; // s8: the record in use
inline constexpr std::uint32_t at(std::int32_t n) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(table) + static_cast<std::int32_t>(size) * n);
}

inline constexpr std::uint32_t ids = 0x12;        // s16 per slot
inline constexpr std::uint32_t slot_bytes = 0x1A; // u8 per slot: bits 0-1 colour, bits 4-5 human
inline constexpr std::uint32_t colour_mask = 0x03;

} // namespace game::preset_setup_record
