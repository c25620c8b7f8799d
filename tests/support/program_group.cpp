/*
 * Handles a process group through kill and waitpid, and X11 windows through Xlib. The free window
 * functions open a display connection of their own and close it before returning, while
 * RedirectedWindow keeps one for its lifetime. A display that cannot be opened gives an empty,
 * zero or false result. adopt_orphans has to run before a parent in the group dies if end_group is
 * to reap that parent's children.
 */
#include "program_group.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xcomposite.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zarn::test {

namespace {

// Windows of other programs come and go while they are looked at: a request
// about a window that has just gone fails, and is taken as no answer rather
// than ending this process as Xlib's default handler would.
int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

Display* open_display() {
    // Xlib keeps one handler for the whole process, so this one also covers other connections and
    // stays set after this one closes.
    XSetErrorHandler(ignore_error);
    return XOpenDisplay(nullptr);
}

} // namespace

void adopt_orphans() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

std::vector<unsigned long> group_windows(pid_t group) {
    std::vector<unsigned long> found;
    Display* display = open_display();
    if (display == nullptr) {
        return found;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; i++) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) {
                continue;
            }
            XResClientIdSpec spec{children[i], XRES_CLIENT_ID_PID_MASK};
            long values = 0;
            XResClientIdValue* ids = nullptr;
            if (XResQueryClientIds(display, 1, &spec, &values, &ids) != Success) {
                continue;
            }
            for (long k = 0; k < values; k++) {
                // getpgid gives -1 for a process that has gone meanwhile, which matches no real
                // group.
                if (XResGetClientIdType(&ids[k]) == XRES_CLIENT_ID_PID && getpgid(XResGetClientPid(&ids[k])) == group) {
                    found.push_back(children[i]);
                    // One match is enough; going on could list the same window twice.
                    break;
                }
            }
            XResClientIdsDestroy(values, ids);
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

int end_group(pid_t group) {
    kill(-group, SIGKILL);
    int leader_status = -1;
    // The leader is this process's child; the others are too, or were handed to
    // it when their parent went (adopt_orphans).
    for (;;) {
        int status = 0;
        // The negative id takes any child of the group, one per turn, and blocks until one ends.
        // When none is left the call fails with ECHILD, which ends the loop.
        const pid_t reaped = waitpid(-group, &status, 0);
        if (reaped < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (reaped == group) {
            leader_status = status;
        }
    }
    return leader_status;
}

bool group_alive(pid_t group) {
    // Signal 0 is not delivered, it only checks that a target exists. A failure such as EPERM
    // still means that a process is there, so only ESRCH counts as gone.
    return kill(-group, 0) == 0 || errno != ESRCH;
}

int window_width(unsigned long window) {
    Display* display = open_display();
    if (display == nullptr) {
        return 0;
    }
    XWindowAttributes attributes;
    const int width = XGetWindowAttributes(display, window, &attributes) != 0 ? attributes.width : 0;
    XCloseDisplay(display);
    return width;
}

bool window_origin(unsigned long window, int& x, int& y) {
    Display* display = open_display();
    if (display == nullptr) {
        return false;
    }
    Window child = 0;
    // Translates the window's own (0, 0) into root coordinates, which also holds when a window
    // manager has put the window inside a frame.
    const bool found = XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) != 0;
    XCloseDisplay(display);
    return found;
}

bool rest_pointer_on(unsigned long window, int x, int y) {
    Display* display = open_display();
    XWindowAttributes attributes;
    int left = 0;
    int top = 0;
    // The null test comes first because the calls after it need the connection; window_origin
    // opens a second one for itself.
    if (display == nullptr || XGetWindowAttributes(display, window, &attributes) == 0 ||
        !window_origin(window, left, top)) {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        return false;
    }
    XSetWindowAttributes settings{};
    // Override-redirect keeps a window manager from moving or framing the cover, so it lies
    // exactly over the window.
    settings.override_redirect = True;
    const Window cover =
        XCreateWindow(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect, &settings);
    XMapRaised(display, cover);
    // Each XSync waits until the server has handled the requests so far: the cover is up before
    // the pointer moves, and the move is done before the cover goes.
    XSync(display, False);
    // The target is in root coordinates: with the window at (200, 100), the point (30, 40) in it
    // becomes (230, 140).
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, left + x, top + y);
    XSync(display, False);
    XDestroyWindow(display, cover);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

RedirectedWindow::RedirectedWindow(unsigned long in_window) : display(open_display()), window(in_window) {
    int event_base = 0;
    int error_base = 0;
    if (display != nullptr && XCompositeQueryExtension(display, &event_base, &error_base)) {
        // In automatic mode the server still paints the window on the screen while its contents
        // are kept off-screen. The redirection belongs to this connection, so the display stays
        // open as long as the object lives.
        XCompositeRedirectWindow(display, window, CompositeRedirectAutomatic);
        XSync(display, False);
    }
}

RedirectedWindow::~RedirectedWindow() {
    if (display != nullptr) {
        // Closing the connection also ends the redirection, so nothing undoes it explicitly.
        XCloseDisplay(display);
    }
}

Shot RedirectedWindow::shot() const {
    Shot shot;
    if (display == nullptr) {
        return shot;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return shot;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return shot;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
    for (int y = 0; y < shot.height; y++) {
        for (int x = 0; x < shot.width; x++) {
            // The mask keeps the 24 colour bits, so that unused high bits cannot make equal
            // colours differ.
            shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return shot;
}

} // namespace zarn::test
