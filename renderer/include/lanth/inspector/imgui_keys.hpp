#pragma once

// Named keys over the library's key-down table: its SDL2 back end files key
// state under the SDL scancode, so a named key is its scancode.

namespace Lanth::ImGuiKeys {

enum Key : int {
    // SDL_SCANCODE_LCTRL and SDL_SCANCODE_LALT; checked against SDL where the
    // back end is built.
    LeftCtrl = 224,
    LeftAlt = 226,
    // SDL_SCANCODE_F4.
    F4 = 61,
};

bool isKeyDown(Key key);
bool isKeyPressed(Key key, bool repeat);

} // namespace Lanth::ImGuiKeys
