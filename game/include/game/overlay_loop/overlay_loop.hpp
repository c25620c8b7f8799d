#pragma once

// The game thread: its record, stack and priority, the four overlay
// descriptors it loads and enters, and the word the menus steer the loop with.

#include "game/overlay_loop/overlay_descriptor.hpp"

#include <cstdint>

namespace game::overlay_loop {

inline constexpr std::uint32_t thread_record = 0x800807F0u;
inline constexpr std::uint32_t thread_id = 6;
inline constexpr std::uint32_t thread_entry = 0x800222D8u;
inline constexpr std::uint32_t thread_stack_top = 0x800839A0u;
inline constexpr std::uint32_t thread_priority = 8;

// Four descriptors (game data): 1 is only loaded, 2 to 4 are loaded and entered.
inline constexpr std::uint32_t descriptor_table = 0x80047E80u;
inline constexpr std::uint32_t descriptor_count = 4;
inline constexpr std::uint32_t descriptor(std::uint32_t number) {
    return descriptor_table + (number - 1) * overlay_descriptor::size;
}
// The loop keeps each descriptor's address plus this in a saved register and
// reads the last word through it.
inline constexpr std::uint32_t base_register_offset = 0x10;

// u32 written by the menu sub-overlays (game data initially).
inline constexpr std::uint32_t overlay_loop_flags = 0x8003DD0Cu;
inline constexpr std::uint32_t skip_descriptor_2 = 0x1;
inline constexpr std::uint32_t skip_descriptor_4 = 0x2; // and the pass ends after descriptor 3
inline constexpr std::uint32_t skip_descriptor_3 = 0x8;

// The loop's probes keep host state for the life of the process: per call site
// the first stack pointer seen and the count of clobbered-base hits. This puts
// them back as a new process starts them (nothing seen, no hits).
void reset_probes();

} // namespace game::overlay_loop
