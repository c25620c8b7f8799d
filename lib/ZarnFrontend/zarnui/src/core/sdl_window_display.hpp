#pragma once

// The X display of the host's SDL window, which a window handle alone does not
// name; null without a window or on other window systems. Kept apart: the
// window-system header brings macros that clash with ordinary names.

namespace zarnui {

void* sdl_window_display();

} // namespace zarnui
