#pragma once

// Events that mods declare and any mod may listen to. Events are numbered
// across all loaded mods (each mod's own numbers follow its base index);
// raising one runs its callbacks, each on the registers of the trigger point.

#include "zarn/mods/mod_hooks.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarn::mods {

// Written only while mods are loaded or unloaded; read without a lock. The
// event passed to add_event_callback must be below the count.
void resize_event_callbacks(std::size_t count);
void add_event_callback(std::size_t event_index, std::size_t mod_index, GuestFunction* func);
// Ascending by the position of each callback's mod in the user's mod order.
void sort_event_callbacks(const ModContext& context);
void clear_event_callbacks();

std::size_t event_count();
const std::vector<HookEntry>& event_callbacks(std::size_t event_index);

} // namespace zarn::mods

// Runs the event's callbacks; the registers are as they were when it returns.
// An index past the table ends the process.
void zarn_trigger_event(std::uint8_t* rdram, guest_context* ctx, std::uint32_t event_index);
