#pragma once

// What the window and the menus act on, whoever presses it: the menu keys
// (Escape, Return, F), the markup's focus keys (Tab, the arrows, Return and the
// keypad's Enter), fullscreen on F11 and Alt with Return, and the function keys
// (the debugger's F8, the menus' virtual keys F15 to F17), which desktops take
// too. No keyboard player but the first, whose defaults are the input layer's
// own, may have one.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace zarn::test {

inline std::vector<std::int32_t> window_keys() {
    std::vector<std::int32_t> keys = {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_F,
                                      SDL_SCANCODE_TAB,    SDL_SCANCODE_LALT,   SDL_SCANCODE_RALT,     SDL_SCANCODE_UP,
                                      SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT};
    for (int f = SDL_SCANCODE_F1; f <= SDL_SCANCODE_F12; f++) {
        keys.push_back(f);
    }
    for (int f = SDL_SCANCODE_F13; f <= SDL_SCANCODE_F24; f++) {
        keys.push_back(f);
    }
    return keys;
}

} // namespace zarn::test
