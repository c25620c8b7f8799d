/*
 * Plays the source side of an X drag onto a window of another client. It finds a window with the
 * drop mark, claims the drag selection with an unmapped window of its own and announces the drag
 * with an enter and a position message. A polling loop then reacts to what comes back: a status
 * that accepts leads to the drop, a selection request is answered with the file list, and a
 * finished message settles the result. Each call opens its own display connection and closes it
 * before returning.
 */
#include "x_drop.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace zarn::test {

namespace {

// The protocol's version this side speaks.
constexpr long xdnd_version = 5;

// Xlib's default handler ends the process on a protocol error, and the target windows belong to
// another program that may close them at any moment. With this one such a request merely fails.
int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

// "file://" and the path with every byte outside the plain ones escaped.
std::string file_uri(const std::filesystem::path& path) {
    std::string uri = "file://";
    for (const char c : path.string()) {
        // Plain char may be signed: without the cast, byte 0xC3 would be formatted as a negative
        // int, FFFFFFC3, instead of C3.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '_' || byte == '.' ||
                           byte == '~';
        if (plain) {
            uri += c;
        } else {
            // Room for the percent sign, two hex digits and the terminator; a space becomes %20.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

// Reads at most one 32-bit unit, since only the property's presence matters, not its value. A
// window without the property still gives Success, but with type None.
bool takes_drops(Display* display, Window window, Atom aware) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                         &after, &data) == Success;
    if (data != nullptr) {
        XFree(data);
    }
    return read && type != None && count > 0;
}

// Format 32 makes Xlib take the payload as five longs. With an empty event mask the server
// delivers the event to the client that created the target window.
void send_message(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

bool drop_files_on(const std::vector<unsigned long>& windows, const std::vector<std::filesystem::path>& files, int x,
                   int y, int seconds) {
    XSetErrorHandler(ignore_error);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const Atom aware = XInternAtom(display, "XdndAware", False);
    Window target = None;
    for (const unsigned long window : windows) {
        if (takes_drops(display, window, aware)) {
            target = window;
            break;
        }
    }
    bool finished = false;
    if (target != None) {
        const Atom enter = XInternAtom(display, "XdndEnter", False);
        const Atom position = XInternAtom(display, "XdndPosition", False);
        const Atom status = XInternAtom(display, "XdndStatus", False);
        const Atom drop = XInternAtom(display, "XdndDrop", False);
        const Atom done = XInternAtom(display, "XdndFinished", False);
        const Atom selection = XInternAtom(display, "XdndSelection", False);
        const Atom copy = XInternAtom(display, "XdndActionCopy", False);
        const Atom uri_list = XInternAtom(display, "text/uri-list", False);

        // An unmapped window of this process is the drag's source.
        const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        // Ownership comes before any message, because the target fetches the files by asking the
        // selection's owner, and the server sends that request to this window.
        XSetSelectionOwner(display, selection, source, CurrentTime);
        std::string list;
        for (const std::filesystem::path& file : files) {
            list += file_uri(file) + "\r\n";
        }
        int root_x = 0;
        int root_y = 0;
        Window child = None;
        // The position message carries root coordinates, x in the high 16 bits and y in the low:
        // root point (300, 200) is sent as 0x012C00C8.
        XTranslateCoordinates(display, target, DefaultRootWindow(display), x, y, &root_x, &root_y, &child);

        // The version sits in the top byte, so 5 is sent as 0x05000000. The clear low bit says
        // that the types offered, here just one, all fit in this message.
        send_message(display, target, enter, static_cast<long>(source), xdnd_version << 24, static_cast<long>(uri_list),
                     None, None);
        send_message(display, target, position, static_cast<long>(source), 0, (root_x << 16) | (root_y & 0xFFFF),
                     CurrentTime, static_cast<long>(copy));
        bool accepted = false;
        bool dropped = false;
        // One deadline covers the whole exchange, not each answer.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!finished && std::chrono::steady_clock::now() < end) {
            // XNextEvent blocks while the queue is empty, so it is called only when an event is
            // waiting; otherwise a silent target would hold the loop past its deadline.
            if (XPending(display) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == status) {
                accepted = (event.xclient.data.l[1] & 1) != 0;
                if (!accepted) {
                    break;
                }
                // A target may send more than one status, but the drop must go out once.
                if (!dropped) {
                    send_message(display, target, drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
                    dropped = true;
                }
            } else if (event.type == SelectionRequest) {
                // The window asks for the files: the list goes into the property it names.
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.display = display;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                // None tells the requestor that the conversion was refused; it stands for any type
                // but the URI list.
                reply.xselection.property = None;
                if (request.target == uri_list) {
                    XChangeProperty(display, request.requestor, request.property, uri_list, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
                    reply.xselection.property = request.property;
                }
                XSendEvent(display, request.requestor, False, NoEventMask, &reply);
                XFlush(display);
            } else if (event.type == ClientMessage && event.xclient.message_type == done) {
                // Bit 0 says whether the target carried out the drop, so a finish without it ends
                // the wait and returns false.
                finished = (event.xclient.data.l[1] & 1) != 0;
                break;
            }
        }
        XDestroyWindow(display, source);
    }
    XCloseDisplay(display);
    return finished;
}

} // namespace zarn::test
