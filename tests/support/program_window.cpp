/*
 * Starts programs, finds their windows with xdotool, reads window pixels through Xlib and judges
 * from them what a program shows. Searches and typed keys go through run_command, while screenshot
 * and close_window each open a display connection of their own. The pixel counters feed
 * quit_prompt_focus, option_rows and draws_launcher. quit_running_game ties closing, screenshots
 * and keys together, waiting with poll_until for the prompt to change.
 */
#include "program_window.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

extern char** environ;

namespace zarn::test {

int start_program(const std::string& program, const std::filesystem::path& folder,
                  const std::vector<std::string>& variables, const std::filesystem::path& output) {
    // The given variables come first because getenv returns the first match, so they win over
    // inherited entries of the same name.
    std::vector<std::string> environment = variables;
    for (char** entry = environ; *entry != nullptr; entry++) {
        environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    // The pointers are taken only after the last string is added, since growing the vector could
    // move the strings. It must stay unchanged until posix_spawn returns.
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out the actions in the order they were added, so a relative output path is
    // resolved inside the folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after standard output is redirected, so both streams share one open file and its write
    // position.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // A process group of its own, so that everything it starts (SDL's error box
    // runs in a child process) can be ended with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own process id.
    posix_spawnattr_setpgroup(&attributes, 0);
    char* argv[] = {const_cast<char*>("VoskZarnmolded"), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, and 0 on success.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

std::string run_command(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        // A line longer than 255 characters arrives in several pieces, which the appending joins
        // again.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

namespace {

std::vector<unsigned long> search_windows(const std::string& what, const char* pattern) {
    std::vector<unsigned long> windows;
    // The pattern goes into a single-quoted shell word and must hold no single quote itself.
    // xdotool reads it as a regular expression, which ^ and $ tie to the whole text, so special
    // characters keep their meaning.
    std::istringstream lines(run_command("xdotool search --onlyvisible " + what + " '^" + pattern + "$' 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
        // Each line is one window id in decimal. No match gives no lines and so an empty list; a
        // line that does not start with a number would make stoul throw.
        windows.push_back(std::stoul(line));
    }
    return windows;
}

} // namespace

std::vector<unsigned long> program_windows(const char* window_title) {
    return search_windows("--name", window_title);
}

std::vector<unsigned long> class_windows(const char* class_name) {
    return search_windows("--class", class_name);
}

// A window that is gone (its program ended) is an empty answer, not the end
// of the test program, which is what Xlib's own handler makes of it.
static int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

Shot screenshot(unsigned long window) {
    Shot shot;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return shot;
    }
    XSetErrorHandler(&ignore_x_error);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            shot.width = attributes.width;
            shot.height = attributes.height;
            for (int y = 0; y < shot.height; y++) {
                for (int x = 0; x < shot.width; x++) {
                    shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return shot;
}

bool close_window(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XSetErrorHandler(&ignore_x_error);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 has the data read as longs, the first naming the protocol and the second the time.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. The result
    // says only that the event could be sent, not that the program acted on it.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

int pulse_pixels(const Shot& shot, int left, int top, int right, int bottom) {
    int pulse = 0;
    // The rectangle is clamped to the picture, so callers may pass one that reaches outside it.
    for (int y = std::max(top, 0); y < std::min(bottom, shot.height); y++) {
        for (int x = std::max(left, 0); x < std::min(right, shot.width); x++) {
            const std::uint32_t p = shot.at(x, y);
            const int r = static_cast<int>(p >> 16) & 0xFF;
            const int g = static_cast<int>(p >> 8) & 0xFF;
            const int b = static_cast<int>(p) & 0xFF;
            // For example 0xFFB428 (255, 180, 40) counts, while white does not, its green of 255
            // being above 220.
            pulse += r >= 240 && g >= 150 && g <= 220 && b <= 155 ? 1 : 0;
        }
    }
    return pulse;
}

int quit_prompt_focus(const Shot& shot) {
    if (shot.width == 0) {
        return -1;
    }
    // The prompt's buttons sit a little below the window's middle.
    const int top = shot.height * 2 / 5;
    // At a height of 960 the band covers rows 384 to 639.
    const int bottom = shot.height * 2 / 3;
    const int quit = pulse_pixels(shot, 0, top, shot.width / 2, bottom);
    const int cancel = pulse_pixels(shot, shot.width / 2, top, shot.width, bottom);
    constexpr int ring = 100;
    // One side needs a full ring and the other nearly nothing, so warm colours on both sides are
    // not taken for focus: 150 and 4 give 0, but 150 and 30 give -1.
    if (quit >= ring && cancel < ring / 10) {
        return 0;
    }
    if (cancel >= ring && quit < ring / 10) {
        return 1;
    }
    return -1;
}

void type_keys(unsigned long window, const std::string& keys) {
    run_command("xdotool key --window " + std::to_string(window) + " " + keys + " 2>/dev/null");
}

// Both waits run even when the first one fails, so this can take about twice the seconds given.
// The keys are sent either way, and only the result tells whether the prompt was seen in both
// states.
bool quit_running_game(unsigned long window, int seconds) {
    close_window(window);
    const bool asked = poll_until([&] { return quit_prompt_focus(screenshot(window)) == 1; }, seconds);
    type_keys(window, "Left");
    const bool on_quit = poll_until([&] { return quit_prompt_focus(screenshot(window)) == 0; }, seconds);
    type_keys(window, "Return");
    return asked && on_quit;
}

// The right and bottom edges are exclusive. The rectangle must lie inside the picture, as at()
// does no range check and nothing is clamped here.
int lit_pixels(const Shot& shot, int left, int top, int right, int bottom, std::uint32_t background) {
    int lit = 0;
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) {
            lit += shot.at(x, y) != background ? 1 : 0;
        }
    }
    return lit;
}

// Both pictures must cover the rectangle; draws_launcher compares their sizes first for this
// reason.
int difference(const Shot& a, const Shot& b, int left, int top, int right, int bottom) {
    int changed = 0;
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) {
            changed += a.at(x, y) != b.at(x, y) ? 1 : 0;
        }
    }
    return changed;
}

std::vector<int> option_rows(const Shot& shot) {
    std::vector<int> rows;
    int band_start = -1;
    // Runs one row past the band, where text is forced to false, so that text touching the bottom
    // edge is closed as well. Text on rows 400 to 419 ends at y = 420 and gives (400 + 419) / 2 =
    // 409.
    for (int y = options_top; y <= options_bottom; y++) {
        const bool text = y < options_bottom && lit_pixels(shot, 400, y, 880, y + 1, shot.at(4, 4)) > 0;
        if (text && band_start < 0) {
            band_start = y;
        } else if (!text && band_start >= 0) {
            rows.push_back((band_start + y - 1) / 2);
            band_start = -1;
        }
    }
    return rows;
}

bool draws_launcher(const std::function<Shot()>& look) {
    const Shot shot = look();
    // shows_launcher goes first because it settles the size of 1280 x 960, which the fixed columns
    // and rows in option_rows rely on.
    if (!shows_launcher(shot) || option_rows(shot).size() != launcher_options) {
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const Shot later = look();
    return later.width == shot.width && later.height == shot.height &&
           difference(shot, later, 300, options_top, 980, options_bottom) > 0;
}

bool class_window_shows_launcher(const char* class_name) {
    const std::vector<unsigned long> windows = class_windows(class_name);
    // No window or more than one is a plain false, without a screenshot.
    return windows.size() == 1 && shows_launcher(screenshot(windows.front()));
}

} // namespace zarn::test
