#pragma once

// What only tests reach of the player slots: how many are assigned.

#include "zarninput/player_slots.hpp"

namespace zarninput {

std::uint64_t get_assigned_player_count();

} // namespace zarninput
