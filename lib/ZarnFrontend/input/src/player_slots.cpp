/*
 * Answers questions about the players from one shared state that holds a committed and a pending
 * table. Table reads go through the mutex and hand out copies or plain values, while modes and
 * limits are atomics read without it. Queries built from several others lock once for each step,
 * so they must be called with the mutex free, and the tables may change between two steps.
 */
#include "zarninput/player_slots.hpp"
#include "zarninput/player_slots_testing.hpp"

#include "input_state.hpp"
#include "player_state.hpp"

#include "vetrin/time.hpp"

namespace zarninput {

namespace {

// The sign is tested first, because a negative number cast to an unsigned type would become a huge
// index.
bool in_table(std::int32_t player) {
    return player >= 0 && static_cast<std::size_t>(player) < player_slot_count;
}

} // namespace

// The state is built on the first call, and C++ makes that construction happen once even if
// several threads arrive together.
PlayerState& player_state() {
    static PlayerState state;
    return state;
}

SDL_GameController* committed_controller(std::int32_t player) {
    return get_player_slot(player, false).controller;
}

bool is_single_player_mode() {
    return player_state().single_player.load();
}

void set_player_count_range(std::uint64_t minimum, std::uint64_t maximum) {
    player_state().minimum.store(minimum);
    player_state().maximum.store(maximum);
}

// The maximum is returned as set, not clamped to the table size, and it is a limit rather than the
// number of seated players.
std::uint64_t get_player_count() {
    return is_single_player_mode() ? 1 : player_state().maximum.load();
}

// Only the table size bounds the index here; whether the slot is in use is for
// is_player_index_valid to tell.
PlayerSlot get_player_slot(std::int32_t player, bool pending) {
    if (!in_table(player)) {
        return {};
    }
    PlayerState& s = player_state();
    std::lock_guard lock(s.mutex);
    return s.table(pending).slots[static_cast<std::size_t>(player)];
}

bool is_player_index_valid(std::int32_t player, bool pending) {
    PlayerState& s = player_state();
    std::lock_guard lock(s.mutex);
    return in_table(player) && static_cast<std::uint64_t>(player) < s.table(pending).count;
}

// A controller takes precedence over the keyboard flag. A slot that lost its controller still
// counts as valid but reports None, unless its keyboard flag is 1.
InputDevice get_player_slot_state(std::int32_t player, bool pending) {
    if (!is_player_index_valid(player, pending)) {
        return InputDevice::None;
    }
    const PlayerSlot slot = get_player_slot(player, pending);
    if (slot.controller != nullptr) {
        return InputDevice::Controller;
    }
    return slot.is_keyboard == 1 ? InputDevice::Keyboard : InputDevice::None;
}

std::uint64_t get_assigned_player_count() {
    PlayerState& s = player_state();
    std::lock_guard lock(s.mutex);
    return s.committed.count;
}

std::uint64_t get_pending_player_count() {
    PlayerState& s = player_state();
    std::lock_guard lock(s.mutex);
    return s.pending.count;
}

bool has_minimum_players() {
    return get_assigned_player_count() >= player_state().minimum.load();
}

bool has_minimum_pending_players() {
    return get_pending_player_count() >= player_state().minimum.load();
}

bool is_assigning_players() {
    return player_state().assigning.load();
}

// With a minimum of 2 and one pending player this is true; the second player makes it false.
bool needs_more_players() {
    return is_assigning_players() && !has_minimum_pending_players();
}

// Player indexes start at 0, so the pending count is also the index of the next seat: with two
// pending players, index 2 is next.
bool is_next_player(std::int32_t player) {
    return is_assigning_players() &&
           static_cast<std::uint32_t>(player) == static_cast<std::uint32_t>(get_pending_player_count());
}

bool has_pending_keyboard_player() {
    PlayerState& s = player_state();
    std::lock_guard lock(s.mutex);
    for (const PlayerSlot& slot : s.pending.slots) {
        if (slot.is_keyboard != 0) {
            return true;
        }
    }
    return false;
}

bool any_player_pending() {
    return has_pending_keyboard_player();
}

// Returns the time passed since the slot's stamp, not the stamp itself. A repeated press renews
// the stamp, so the value drops back towards 0, which is also the answer for a player who is not
// pending.
std::int64_t get_player_assign_time(std::int32_t player) {
    if (!is_player_index_valid(player, true)) {
        return 0;
    }
    return vetrin::time_since_start() - get_player_slot(player, true).assign_time;
}

// These values repeat the member initialisers of PlayerState, so a changed default has to be
// changed in both places.
void reset_player_state() {
    PlayerState& s = player_state();
    std::lock_guard lock(s.mutex);
    s.single_player.store(false);
    s.assigning.store(false);
    s.assignment_ended.store(false);
    s.escape_stopped.store(false);
    s.minimum.store(1);
    s.maximum.store(4);
    s.committed = {};
    s.pending = {};
}

} // namespace zarninput
