#pragma once

// The event side, on the main thread once per host frame: controllers come and
// go, keys toggle fullscreen, a binding scan or a player assignment takes what
// it needs, files dropped on the window are installed, the UI gets the rest,
// and relative mouse mode follows the game.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zarninput {

// Drains SDL's queue; the host's frame update calls it.
void poll_input();
// 1 when the event asked to quit before a game started, else 0.
int handle_event(SDL_Event& event);
// A binding scan runs or the player assignment still needs players.
bool is_capturing_input();
// Hands the event to the UI unless the input layer is capturing or a scan just ended.
void forward_event_to_ui(const SDL_Event& event);
// Puts an event in SDL's queue that only wakes the event loop: a request made
// on another thread (the end of a player assignment) is served at the next poll
// instead of waiting for the user's next input. Callable from any thread.
void wake_event_loop();
// The type of that event; handle_event passes it to no one.
std::uint32_t wake_event_type();

// The files of the last drop, as UTF-16.
std::vector<std::u16string> get_dropped_files();

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string utf8_to_utf16(const char* text);

} // namespace zarninput
