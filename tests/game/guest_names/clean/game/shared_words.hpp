#pragma once

// Main-segment words, each named once; the other headers use these names.

#include <cstdint>

namespace game::shared_words {

inline constexpr std::uint32_t option_word = 0x8008DC00u;    // u32
inline constexpr std::uint32_t option_low = option_word + 2; // u16: its own address
inline constexpr std::uint32_t slot_table = 0x8009B0C0u;
inline constexpr std::uint32_t after_slots = 0x8009B0D0u;
// Bounds past a range's end are no names of the word there.
inline constexpr std::uint32_t slot_table_end = after_slots;
inline constexpr std::uint32_t work_stack_top = 0x8009B0D0u;
inline constexpr std::uint32_t slot(std::uint32_t i) {
    // a computed address inside a function is no definition
    constexpr std::uint32_t step = 0x80000004u;
    return slot_table + (step & 0xFF) * i;
}
inline constexpr std::uint32_t top_bit = 0x80000000u; // a flag, not an address
// inline constexpr std::uint32_t commented_out = 0x8008DC00u;
inline constexpr const char* text = "= 0x8008DC00u;";

struct Layout {
    static constexpr std::uint32_t size = 16;
};

} // namespace game::shared_words
