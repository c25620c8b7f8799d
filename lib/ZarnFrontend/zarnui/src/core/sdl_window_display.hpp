#pragma once

// The X display of the host's SDL window, which a window handle alone does not
// name; null without a window or on other window systems. Kept apart: the
// window-system header brings macros that clash with ordinary names.

namespace zarnui {

void* sdl_window_display();
// A connection of its own to that display, for the renderer's presents: their
// traffic would otherwise wake the thread that waits for the window's events
// on every frame. Null where sdl_window_display is.
void* open_window_display();
void close_window_display(void* display);

} // namespace zarnui
