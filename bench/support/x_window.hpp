#pragma once

// A window of its own on the X server of DISPLAY, for the benchmarks that
// present: mapped before the constructor returns; `display` stays null
// without a server.

#include <X11/Xlib.h>

#include <cstdint>

namespace bench {

struct XWindow {
    XWindow(std::uint32_t width, std::uint32_t height) {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return;
        }
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do {
            XWindowEvent(display, window, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
    }
    ~XWindow() {
        if (display != nullptr) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    Display* display = nullptr;
    Window window = 0;
};

} // namespace bench
