#pragma once

// Changing the players: single-player mode, the assign-players window's
// assignment (every controller whose button is pressed, and the keyboard when
// a key is, joins as the next player; Confirm commits, Keep players keeps the
// committed one), and controllers that take the first free player by
// themselves when they are plugged in.

#include <SDL.h>

namespace zarninput {

// Leaving single-player mode gives every controller first seen in it its own profile.
void set_single_player_mode(bool single_player);

void start_player_assignment();
// "Keep players": ends the assignment, the committed players stay.
void finish_player_assignment();
// "Confirm": the pending players become the committed ones, each with its profile.
void commit_player_assignment();
void add_keyboard_player();
// Escape while players join: the assignment stops with its pending players,
// and the key goes no further, so that it closes the window once and not also
// what lies under it. Whether an assignment was running.
bool stop_assignment_on_escape();
// Whether Escape stopped the assignment since it started or since the last ask.
bool take_escape_stop();

// After a controller was connected and registered: the lowest free player, or
// a new one below the maximum, gets it.
void auto_assign_controller(SDL_GameController* controller);
// The controller leaves every slot; the players keep their numbers.
void unassign_controller(SDL_GameController* controller);
// Every event the handler processed: presses join players while assigning.
void handle_assignment_event(const SDL_Event& event);

} // namespace zarninput
