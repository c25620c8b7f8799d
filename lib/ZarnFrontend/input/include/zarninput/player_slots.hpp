#pragma once

// The players: single-player mode, the range of the number of players, the
// committed assignment in force (player n's controller is committed slot n)
// and the pending one the assign-players window builds, with the flags of a
// running assignment. The changes are in player_assignment.hpp.
//
// Slots are written on the event and UI threads and read by the game's read and
// the rumble on theirs; one lock guards them, and readers get copies.

#include "zarninput/game_inputs.hpp"

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace zarninput {

inline constexpr std::size_t player_slot_count = 128;

struct PlayerSlot {
    SDL_GameController* controller = nullptr;
    std::uint8_t is_keyboard = 0;
    std::int64_t assign_time = 0; // nanoseconds since start of the last press that joined or refreshed it
};

bool is_single_player_mode();
void set_player_count_range(std::uint64_t minimum, std::uint64_t maximum);
// 1 in single-player mode, else the maximum.
std::uint64_t get_player_count();

// The slot's copy; an empty slot for an index outside the 128.
PlayerSlot get_player_slot(std::int32_t player, bool pending);
bool is_player_index_valid(std::int32_t player, bool pending);
// Controller, Keyboard, or None (also for an index not in use).
InputDevice get_player_slot_state(std::int32_t player, bool pending);

std::uint64_t get_pending_player_count();
bool has_minimum_players();
bool has_minimum_pending_players();
bool is_assigning_players();
bool needs_more_players();
// The next press adds player i.
bool is_next_player(std::int32_t player);
bool has_pending_keyboard_player();
// The UI's name for it: any of the pending slots holds a keyboard player.
bool any_player_pending();
// Nanoseconds since pending slot i was last pressed; 0 for a slot not in use.
std::int64_t get_player_assign_time(std::int32_t player);

} // namespace zarninput
