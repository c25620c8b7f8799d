#pragma once

// The player tables behind player_slots.hpp, for the assignment operations.

#include "zarninput/player_slots.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace zarninput {

struct PlayerTable {
    std::array<PlayerSlot, player_slot_count> slots{};
    std::uint64_t count = 0;
};

struct PlayerState {
    std::atomic<bool> single_player{false};
    std::atomic<bool> assigning{false};
    std::atomic<bool> assignment_ended{false};
    std::atomic<bool> escape_stopped{false};
    std::atomic<std::uint64_t> minimum{1};
    std::atomic<std::uint64_t> maximum{4};
    // Guards both tables.
    std::mutex mutex;
    PlayerTable committed;
    PlayerTable pending;

    PlayerTable& table(bool is_pending) { return is_pending ? pending : committed; }
};

PlayerState& player_state();

// The controller of committed slot n, or null.
SDL_GameController* committed_controller(std::int32_t player);

} // namespace zarninput
