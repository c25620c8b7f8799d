#pragma once

// A program's window on the X server as a user sees it: found by its title,
// photographed with XGetImage, driven with xdotool.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zarn::test {

// Starts the program in the folder with the variables before the inherited
// ones, its standard output and error in the output file; the child's id, or -1.
// The child leads a process group of its own (its id is the group's).
int start_program(const std::string& program, const std::filesystem::path& folder,
                  const std::vector<std::string>& variables, const std::filesystem::path& output);

// The command's standard output.
std::string run_command(const std::string& command);

// The visible windows titled exactly so.
std::vector<unsigned long> program_windows(const char* window_title);
// The visible windows of the program's window class.
std::vector<unsigned long> class_windows(const char* class_name);

// Looks every 100 ms, since a look may start a program, for up to the seconds given.
template <typename Check>
bool poll_until(Check check, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (check()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return check();
}

// The window's pixels as 0xRRGGBB.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Empty when the window cannot be read.
Shot screenshot(unsigned long window);

// Asks the window to close, as a window manager's close button does.
bool close_window(unsigned long window);
// Types the keys (xdotool's names, space-separated) into the window itself, so
// that another window taking the input focus does not matter.
void type_keys(unsigned long window, const std::string& keys);

// Pixels in the rectangle in the focus pulse's colours (the warm shades it
// runs between, at full strength).
int pulse_pixels(const Shot& shot, int left, int top, int right, int bottom);

// Which answer of the quit prompt shows the focus ring: 0 for "Quit" (left of
// the middle), 1 for "Cancel", -1 for none (or no prompt).
int quit_prompt_focus(const Shot& shot);

// Quits a program whose game runs the way a user does: the close button asks
// whether to quit (the answer "Cancel" in focus), Left and Return choose "Quit",
// each key once the prompt shows what it did. Whether every step showed within
// the seconds given each.
bool quit_running_game(unsigned long window, int seconds = 60);

// Pixels in the rectangle that differ from the background colour.
int lit_pixels(const Shot& shot, int left, int top, int right, int bottom, std::uint32_t background);
// Pixels in the rectangle that differ between the two.
int difference(const Shot& a, const Shot& b, int left, int top, int right, int bottom);

// The launcher's options: "Load ROM", "Controls", "Settings", "Mods", "Exit".
inline constexpr std::size_t launcher_options = 5;
// The band of the window's rows the options take, top down.
inline constexpr int options_top = 360;
inline constexpr int options_bottom = 760;

// The program's 1280 x 960 window with the launcher drawn: text on the first
// row of its option column.
inline bool shows_launcher(const Shot& shot) {
    return shot.width == 1280 && shot.height == 960 && lit_pixels(shot, 400, 390, 880, 430, shot.at(4, 4)) > 200;
}
// The middles of the launcher's option rows, top down: the bands of rows with
// text in the option column.
std::vector<int> option_rows(const Shot& shot);
// The launcher drawn by the program itself: all its option rows, and the
// focused option's pulse between two looks 400 ms apart. Until the program
// draws, its new window shows what the screen held there (an earlier run's
// launcher), which does not pulse.
bool draws_launcher(const std::function<Shot()>& look);
// The one window of the class shows the launcher.
bool class_window_shows_launcher(const char* class_name);

} // namespace zarn::test
