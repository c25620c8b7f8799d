#pragma once

// Named keys over the library's key-down table: its SDL2 back end files key
// state under the SDL scancode, so a named key is its scancode.

namespace Lanth::ImGuiKeys {

enum Key : int {
    // SDL_SCANCODE_LCTRL and SDL_SCANCODE_LALT; checked against SDL where the
    // back end is built.
    LeftCtrl = 224,
    LeftAlt = 226,
};

bool isKeyDown(Key key);

} // namespace Lanth::ImGuiKeys
