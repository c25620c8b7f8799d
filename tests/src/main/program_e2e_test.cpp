// The whole program under the virtual X server on lavapipe: this test binary
// runs the program entry with a synthetic game and a scripted file dialog in a
// child process, and drives its window with xdotool the way a user would.
// Started from a folder without assets, the program takes those installed
// beside it: the launcher shows, Return on "Load ROM" with a ROM of the wrong
// version brings the error box (closed with Return where the X server has the
// fonts to show it), a good ROM turns the option into "Start Game", and Return
// starts the game, whose entry ends the program. Registered without its ROM's
// digest, the program says so at start and in the box. With the keyboard alone a user
// opens the controls, assigns a player, edits the profile, walks every tab and
// closes the window, the focus back on the option that opened it; Escape
// closes "Assign Players" at every step of an assignment, keeping the players
// who joined (pads plugged in and pressed through the program's own SDL, on the
// test's command); a keyboard player switches player 1's profile on its card
// with the keys and a pad, and one keyboard seats four players; after the
// pointer left "Exit", Down and Return do not quit, and with the pointer come
// to rest on "Exit" only the focus shows and Return acts on it;
// the focus shows in the first picture of the quit prompt, of the launcher
// after the error box and of the configuration window opened with a click; the
// file chooser (scripted or the desktop's) runs beside the window. Without
// assets anywhere the program says where it looked. Every window is found by
// the program's process group, so that runs side by side on one display keep
// apart, and no process of the group outlives a test.

#include "assign_players_steps.hpp"
#include "folder_opener.hpp"
#include "held_file.hpp"
#include "program_group.hpp"
#include "program_window.hpp"
#include "scoped_mount.hpp"
#include "scratch_files.hpp"
#include "scripted_dialogs.hpp"
#include "x_drop.hpp"
#include "zip_writer.hpp"

#include "zarn_host/game_images.hpp"
#include "zarn_host/startup.hpp"

#include "lanth/file_dialog.hpp"

#include "zarninput/player_slots.hpp"
#include "zarninput/player_slots_testing.hpp"
#include "zarninput/profiles.hpp"

#include "zarnui/config_pages.hpp"
#include "zarnui/label.hpp"
#include "zarnui/mod_menu.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/ui_state.hpp"
#include "zarnui/ui_update.hpp"

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementText.h"

#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zarn::test;

constexpr const char* child_variable = "ZARN_E2E_PROGRAM";
constexpr const char* dialog_variable = "ZARN_E2E_DIALOG";
// Set: the program asks the desktop's own file chooser instead of the scripted one.
constexpr const char* desktop_chooser_variable = "ZARN_E2E_DESKTOP_CHOOSER";
// Set: the game is registered without its ROM's digest, as a build not given one registers it.
constexpr const char* no_digest_variable = "ZARN_E2E_NO_DIGEST";
constexpr const char* game_name = "E2E TEST";
// The header of the window's box for a refused ROM.
constexpr const char* rom_refused_header = "The ROM could not be loaded";
// Long enough for a machine busy with other tests; each wait ends as soon as
// what it waits for is there.
constexpr int patience = 60;
// What a user leaves between seeing a change and the next key: frames of the
// UI on a busy machine take a good part of it.
constexpr std::chrono::milliseconds settle{600};

std::vector<std::uint8_t> rom(std::uint8_t filler) {
    std::vector<std::uint8_t> image(0x101000, filler);
    const std::uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(magic, magic + 4, image.begin());
    const std::string name = game_name;
    std::copy(name.begin(), name.end(), image.begin() + 0x20);
    return image;
}

// Set: the game runs until the program is asked to quit, instead of ending it at once.
constexpr const char* game_runs_variable = "ZARN_E2E_GAME_RUNS";

void game_entry(std::uint8_t*, guest_context*) {
    std::fputs("[e2e] game entry ran\n", stderr);
    if (std::getenv(game_runs_variable) != nullptr) {
        // A game that runs until the program quits; the runtime's shutdown
        // signal is its renderer's to take.
        while (!zarn::exit_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return;
    }
    zarn::quit();
}

// The dialogs' answers: the paths listed in the variable, one a line, then none.
// A line "hold:" followed by a file name keeps the dialog open until that file
// exists, and answers with its first line (none for a cancel).
std::filesystem::path next_dialog_answer() {
    std::fputs("[e2e] dialog asked\n", stderr);
    static std::vector<std::string> answers = [] {
        std::vector<std::string> lines;
        std::istringstream text(std::getenv(dialog_variable) != nullptr ? std::getenv(dialog_variable) : "");
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }();
    if (answers.empty()) {
        return {};
    }
    std::string line = answers.front();
    answers.erase(answers.begin());
    const std::string hold = "hold:";
    if (line.compare(0, hold.size(), hold) == 0) {
        const std::filesystem::path release = line.substr(hold.size());
        poll_until([&] { return std::filesystem::exists(release); }, 300);
        std::ifstream in(release);
        line.clear();
        std::getline(in, line);
    }
    return line;
}

// Commands of the test to the program it started, through numbered files in
// the folder the variable names, carried out in turn: "attach" plugs in one
// more pad (SDL's virtual joystick, as a controller), "press P B" presses and
// lets go button B of pad P, "joined N" waits for N players in the running
// assignment, "players" answers with the committed players' devices, "profile
// P" with the name of the keyboard profile player P uses. Each
// command's answer is written to its ".done" file once it is carried out.
constexpr const char* commands_variable = "ZARN_E2E_COMMANDS";
constexpr int pad_buttons = 21;

// What the UI thread answers at its next frame; "no answer" when it gives none.
std::string on_ui_thread(std::function<std::string()> look) {
    const auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answered = answer->get_future();
    if (!zarnui::post_ui_task([answer, look] { answer->set_value(look()); }) ||
        answered.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        return "no answer";
    }
    try {
        return answered.get();
    } catch (const std::future_error&) {
        return "no answer";
    }
}

// Set to "copy" or "replace": the program kills itself halfway through copying
// a dropped package to its staged file, or just before the staged file
// replaces the installed one, as a kill at that moment does. The link hands
// the installer's calls of the platform's copy and replace to these first.
constexpr const char* kill_at_variable = "ZARN_E2E_KILL_AT";

bool kill_at(const char* step, const fs::path& staged) {
    const char* at = std::getenv(kill_at_variable);
    return at != nullptr && std::string(at) == step && staged.extension() == ".new";
}

void killed_at(const char* step) {
    std::fprintf(stderr, "[e2e] killed at %s\n", step);
    std::fflush(stderr);
    std::raise(SIGKILL);
}

} // namespace

extern "C" bool __real__ZN8platform9copy_fileERKNSt10filesystem7__cxx114pathES4_NS0_12copy_optionsERSt10error_code(
    const fs::path& from, const fs::path& to, fs::copy_options options, std::error_code& error);
extern "C" bool __wrap__ZN8platform9copy_fileERKNSt10filesystem7__cxx114pathES4_NS0_12copy_optionsERSt10error_code(
    const fs::path& from, const fs::path& to, fs::copy_options options, std::error_code& error) {
    if (kill_at("copy", to)) {
        std::ifstream in(from, std::ios::binary);
        const std::string bytes = zarn::test::read_all(in);
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
        out.close();
        killed_at("copy");
    }
    return __real__ZN8platform9copy_fileERKNSt10filesystem7__cxx114pathES4_NS0_12copy_optionsERSt10error_code(
        from, to, options, error);
}

extern "C" bool __real__ZN8platform12replace_fileERKNSt10filesystem7__cxx114pathES4_RSt10error_code(
    const fs::path& from, const fs::path& to, std::error_code& error);
extern "C" bool __wrap__ZN8platform12replace_fileERKNSt10filesystem7__cxx114pathES4_RSt10error_code(
    const fs::path& from, const fs::path& to, std::error_code& error) {
    if (kill_at("replace", from)) {
        killed_at("replace");
    }
    return __real__ZN8platform12replace_fileERKNSt10filesystem7__cxx114pathES4_RSt10error_code(from, to, error);
}

namespace {

// A label's text as the player reads it, its line breaks as line feeds.
std::string shown_text(const zarnui::Label* label) {
    std::string text;
    const Rml::Element* base = label->get_base();
    for (int i = 0; i < base->GetNumChildren(); i++) {
        const Rml::Element* child = base->GetChild(i);
        const auto* piece = dynamic_cast<const Rml::ElementText*>(child);
        text += child->GetTagName() == "br" ? std::string("\n") : piece != nullptr ? piece->GetText() : "";
    }
    return text;
}

// For the install cases: "prompt" answers the shown box's header and text
// ("none" when no box shows), "answer-time" the milliseconds the UI thread
// takes to run a task posted now.
std::string install_answer(const std::string& verb) {
    if (verb == "answer-time") {
        const auto posted = std::chrono::steady_clock::now();
        const std::string ran = on_ui_thread([] { return std::string("ran"); });
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - posted);
        return ran == "ran" ? std::to_string(took.count()) : ran;
    }
    return on_ui_thread([]() -> std::string {
        const zarnui::PromptElements prompt = zarnui::get_prompt_elements();
        if (!zarnui::is_context_shown(prompt.context)) {
            return "none";
        }
        return shown_text(prompt.header_label) + "|" + shown_text(prompt.content_label);
    });
}

// What the configuration window and its mods page show, for the commands
// "tab" (the tab entered, or "closed"), "rows" (each row's mod and whether it
// is drawn enabled, "on", or dimmed, "off"), "row N" (the row's box in the
// window: left, top, width, height), "switch" (the details panel's switch's
// box), "focused" (which of the page's controls has the focus) and "page"
// (whether a mod's configuration page is open).
std::string mods_page_answer(const std::string& verb, std::istringstream& words) {
    return on_ui_thread([&verb, &words]() -> std::string {
        if (zarnui::config::get_config_modal_context() == zarnui::ContextId::null()) {
            return "no window";
        }
        zarnui::TabbedModal* window = zarnui::config::get_config_modal();
        if (verb == "tab") {
            const std::int32_t tab = window->get_current_tab();
            return !window->is_open() || tab < 0 ? "closed" : window->get_tabs()[static_cast<std::size_t>(tab)].id;
        }
        zarnui::ModMenu* menu = zarnui::get_mod_menu();
        if (menu == nullptr) {
            return "no page";
        }
        const std::vector<zarnui::ModEntryButton*>& rows = menu->get_rows();
        if (verb == "rows") {
            std::string answer;
            for (std::size_t i = 0; i < rows.size() && i < menu->get_details().size(); i++) {
                const float opacity = rows[i]->get_view()->get_base()->GetComputedValues().opacity;
                answer += menu->get_details()[i].display_name + (opacity > 0.75f ? ":on " : ":off ");
            }
            return answer;
        }
        const auto box_of = [](const zarnui::Element* element) {
            return std::to_string(static_cast<int>(element->get_absolute_left())) + " " +
                   std::to_string(static_cast<int>(element->get_absolute_top())) + " " +
                   std::to_string(static_cast<int>(element->get_client_width())) + " " +
                   std::to_string(static_cast<int>(element->get_client_height()));
        };
        if (verb == "row") {
            std::size_t index = 0;
            words >> index;
            return index < rows.size() ? box_of(rows[index]) : "no row";
        }
        if (verb == "switch") {
            return box_of(menu->get_details_panel()->get_enable_toggle());
        }
        if (verb == "page") {
            return menu->get_config_modal()->is_open() ? "open" : "closed";
        }
        window->context.open();
        const zarnui::Element* focused = window->context.get_focused_element();
        window->context.close();
        for (std::size_t i = 0; i < rows.size(); i++) {
            if (focused == rows[i]) {
                return "row " + std::to_string(i);
            }
        }
        const zarnui::ModDetailsPanel* panel = menu->get_details_panel();
        const std::pair<const zarnui::Element*, const char*> controls[] = {{panel->get_enable_toggle(), "toggle"},
                                                                           {panel->get_configure_button(), "configure"},
                                                                           {menu->get_install_button(), "install"},
                                                                           {menu->get_refresh_button(), "refresh"},
                                                                           {menu->get_open_folder_button(), "folder"}};
        for (const auto& [control, name] : controls) {
            if (focused == control) {
                return name;
            }
        }
        return "elsewhere";
    });
}

void serve_commands(const fs::path folder) {
    std::vector<SDL_Joystick*> pads;
    // The button as the joystick's state shows it, once SDL has read the pad again.
    const auto reads = [](SDL_Joystick* pad, int button, Uint8 state) {
        return poll_until([&] { return SDL_JoystickGetButton(pad, button) == state; }, 300);
    };
    for (int n = 1;; n++) {
        const fs::path command = folder / (std::to_string(n) + ".cmd");
        if (!poll_until([&] { return fs::exists(command); }, 3600)) {
            return;
        }
        std::ifstream text(command);
        std::istringstream words(zarn::test::read_all(text));
        std::string verb;
        words >> verb;
        std::string answer;
        if (verb == "attach") {
            const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, pad_buttons, 0);
            pads.push_back(device >= 0 ? SDL_JoystickOpen(device) : nullptr);
            answer = pads.back() != nullptr ? "attached" : SDL_GetError();
        } else if (verb == "press") {
            std::size_t pad = 0;
            int button = 0;
            words >> pad >> button;
            SDL_Joystick* joystick = pad < pads.size() ? pads[pad] : nullptr;
            const bool done = joystick != nullptr && SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED) == 0 &&
                              reads(joystick, button, SDL_PRESSED) &&
                              SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED) == 0 &&
                              reads(joystick, button, SDL_RELEASED);
            answer = done ? "pressed" : "not pressed";
        } else if (verb == "joined") {
            std::uint64_t players = 0;
            words >> players;
            answer = poll_until([&] { return zarninput::get_pending_player_count() >= players; }, 300) ? "joined"
                                                                                                       : "not joined";
        } else if (verb == "prompt" || verb == "answer-time") {
            answer = install_answer(verb);
        } else if (verb == "tab" || verb == "rows" || verb == "row" || verb == "switch" || verb == "focused" ||
                   verb == "page") {
            answer = mods_page_answer(verb, words);
        } else if (verb == "profile") {
            std::int32_t player = 0;
            words >> player;
            answer =
                zarninput::get_profile_name(zarninput::get_player_profile(player, zarninput::InputDevice::Keyboard));
        } else if (verb == "players") {
            for (std::uint64_t i = 0; i < zarninput::get_assigned_player_count(); i++) {
                const zarninput::InputDevice device =
                    zarninput::get_player_slot_state(static_cast<std::int32_t>(i), false);
                answer += device == zarninput::InputDevice::Controller ? "pad "
                          : device == zarninput::InputDevice::Keyboard ? "keyboard "
                                                                       : "none ";
            }
        }
        // Whole when it shows: written aside, then renamed.
        write_text(folder / (std::to_string(n) + ".answer"), answer);
        fs::rename(folder / (std::to_string(n) + ".answer"), folder / (std::to_string(n) + ".done"));
    }
}

int run_child(int argc, char** argv) {
    if (const char* commands = std::getenv(commands_variable)) {
        std::thread(serve_commands, fs::path(commands)).detach();
    }
    if (std::getenv(desktop_chooser_variable) == nullptr) {
        Lanth::FileDialog::setProvider(std::make_unique<ScriptedDialogs>(&next_dialog_answer));
    }
    zarn_host::GameProgram program{};
    zarn::GameDescriptor& game = program.descriptor;
    game.rom_hash = std::getenv(no_digest_variable) != nullptr ? 0 : zarn::rom_digest(rom(0x33));
    game.internal_name = game_name;
    game.display_name = "E2E Test";
    game.game_id = "test.e2e";
    game.mod_game_id = "e2e";
    game.save_type = zarn::SaveType::Sram;
    game.thumbnail = zarn_host::thumbnail_image();
    game.entry_vram = static_cast<std::int64_t>(0xFFFFFFFF80000400ull);
    game.entry_func = game_entry;
    program.logo = zarn_host::logo_image();
    return zarn_host::run_program(argc, argv, program);
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return zarn::test::read_all(in);
}

// The file's JSON, null while it is missing or does not read.
nlohmann::json read_json(const fs::path& file) {
    return nlohmann::json::parse(read_text(file), nullptr, false);
}

const std::string& self() {
    static const std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
    return path;
}

// The program file in a folder of its own (as an installed program stands),
// linked where the file system allows, else copied.
fs::path install_program(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path program = folder / "VoskZarnmolded";
    std::error_code error;
    fs::create_hard_link(self(), program, error);
    if (error) {
        fs::copy_file(self(), program);
    }
    return program;
}

// The key, then a pause a user would make, in which the UI's frames take it in.
void press(unsigned long window, const std::string& key) {
    zarn::test::type_keys(window, key);
    std::this_thread::sleep_for(settle);
}

// Where the pointer rests while the program starts: the screen's top left
// corner unless a test asks for another place.
struct Pointer {
    int x = 0;
    int y = 0;
};
void rest_pointer(Pointer at) {
    run_command("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " 2>/dev/null");
}
// The pointer moved to a place in the window, as a user's hand moves it.
void point_at(unsigned long window, Pointer at) {
    run_command("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(at.x) + " " +
                std::to_string(at.y) + " 2>/dev/null");
}

// One started program with its process group: found by its windows, ended
// with everything it started.
class ProgramRun {
public:
    ProgramRun(const fs::path& program, const fs::path& folder, const std::vector<std::string>& variables,
               const fs::path& in_log, Pointer pointer = {})
        : log(in_log), pid(start(program, folder, variables, in_log, pointer)) {}
    ~ProgramRun() {
        if (pid > 0) {
            end_group(pid);
            EXPECT_FALSE(group_alive(pid)) << "a process of the program outlived it";
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    static pid_t start(const fs::path& program, const fs::path& folder, const std::vector<std::string>& variables,
                       const fs::path& log, Pointer pointer) {
        rest_pointer(pointer);
        return start_program(program.string(), folder, variables, log);
    }
    bool started() const { return pid > 0; }
    std::string output() const { return read_text(log); }
    bool output_has(const std::string& text) const {
        return poll_until([&] { return output().find(text) != std::string::npos; }, patience);
    }

    // The program's 1280 pixel wide window, 0 when none shows.
    unsigned long find_window() {
        poll_until(
            [&] {
                for (const unsigned long w : group_windows(pid)) {
                    if (window_width(w) == 1280) {
                        window = w;
                        return true;
                    }
                }
                return false;
            },
            patience);
        if (window != 0) {
            view = std::make_unique<RedirectedWindow>(window);
        }
        return window;
    }
    // The other windows of the group: error boxes.
    std::vector<unsigned long> boxes() const {
        std::vector<unsigned long> list = group_windows(pid);
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](unsigned long w) { return w == window || window_width(w) == 1280; }),
                   list.end());
        return list;
    }
    // Waits for the text the program writes once its error box has gone (the
    // times-th time it does): a box that shows meanwhile (SDL needs the X
    // server's core fonts for it) is closed with Return, as a user would.
    // Whether the text came.
    bool close_box_until(const std::string& text, std::size_t times = 1) {
        return poll_until(
            [&] {
                for (const unsigned long box : boxes()) {
                    press(box, "Return");
                }
                return occurrences(text) >= times && boxes().empty();
            },
            patience);
    }
    std::size_t occurrences(const std::string& text) const {
        const std::string all = output();
        std::size_t count = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
            count++;
        }
        return count;
    }
    // The program's exit code once it has ended by itself, -1 when it did not.
    int finish() {
        int status = 0;
        const bool ended = poll_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, patience);
        end_group(pid);
        pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Shot shot() const { return view != nullptr ? view->shot() : Shot{}; }
    // Whether the program has ended by now (its status is collected).
    bool ended() {
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
            end_group(pid);
            pid = -1;
            return true;
        }
        return pid <= 0;
    }

    const fs::path log;
    pid_t pid;
    unsigned long window = 0;
    std::unique_ptr<RedirectedWindow> view;
};

// The test's side of the commands to the program (serve_commands).
class Commands {
public:
    explicit Commands(fs::path in_folder) : folder(std::move(in_folder)) { fs::create_directories(folder); }
    std::string variable() const { return std::string(commands_variable) + "=" + folder.string(); }
    // The program's answer once it has carried the command out; empty when it did not.
    std::string send(const std::string& command) {
        const std::string name = std::to_string(++sent);
        write_text(folder / (name + ".text"), command);
        fs::rename(folder / (name + ".text"), folder / (name + ".cmd"));
        const fs::path done = folder / (name + ".done");
        if (!poll_until([&] { return fs::exists(done); }, patience)) {
            return {};
        }
        return read_text(done);
    }

private:
    fs::path folder;
    int sent = 0;
};

// The first picture in which the rectangle differs from the one given by more
// than the number of pixels; an empty one when none comes.
Shot first_change(const ProgramRun& run, const Shot& before, int left, int top, int right, int bottom, int pixels) {
    Shot now;
    const bool changed = poll_until(
        [&] {
            now = run.shot();
            return now.width == before.width && now.height == before.height &&
                   difference(before, now, left, top, right, bottom) > pixels;
        },
        patience);
    return changed ? now : Shot{};
}

// Waits for the picture in the rectangle to change from the one given by more
// than the number of pixels.
// What it shows then is given a moment to settle, as a user's eyes would.
bool changes(const ProgramRun& run, const Shot& before, int left, int top, int right, int bottom, int pixels) {
    const bool changed = first_change(run, before, left, top, right, bottom, pixels).width > 0;
    std::this_thread::sleep_for(settle);
    return changed;
}

// How often the text comes in the program's output.
std::size_t count_of(const std::string& output, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
        count++;
    }
    return count;
}

// Waits for the program to say it shows a box with this header (the n-th such
// box), lets it draw, and closes it with Return, as a user does: the window's
// picture changes as the box goes, and the launcher is back with its options.
void close_report_box(ProgramRun& run, const std::string& header, std::size_t nth = 1) {
    const std::string line = "[qzv][ui] box: " + header + "\n";
    ASSERT_TRUE(poll_until([&] { return count_of(run.output(), line) >= nth; }, patience)) << run.output();
    std::this_thread::sleep_for(settle);
    const Shot with_box = run.shot();
    press(run.window, "Return");
    EXPECT_TRUE(changes(run, with_box, 0, 0, 1280, 960, 20000)) << "the box did not close";
}

// The middle of the launcher option row drawn highlighted: the column just
// inside the options' left edge, outside any text, differs from the background
// only where the focused option's box is. -1 when no row is.
int highlighted_row(const Shot& shot) {
    const std::uint32_t background = shot.at(4, 4);
    int first = -1;
    int last = -1;
    for (int y = options_top; y < options_bottom; y++) {
        if (shot.at(340, y) != background) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return first < 0 ? -1 : (first + last) / 2;
}

// Which option row the focus is on, -1 for none.
int focused_option(const Shot& shot, const std::vector<int>& rows) {
    const int highlighted = highlighted_row(shot);
    for (std::size_t i = 0; highlighted >= 0 && i < rows.size(); i++) {
        if (std::abs(rows[i] - highlighted) <= 20) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The launcher drawn with all its option rows and one of them in focus, the
// way a user waits for it (on a busy machine its first frames come late); the
// rows' middles, or fewer when it does not come.
std::vector<int> wait_for_options(const ProgramRun& run) {
    poll_until([&] { return draws_launcher([&] { return run.shot(); }); }, patience);
    std::vector<int> rows;
    poll_until(
        [&] {
            const Shot shot = run.shot();
            rows = option_rows(shot);
            return rows.size() == launcher_options && focused_option(shot, rows) >= 0;
        },
        patience);
    return rows;
}

// A started program's window with the launcher's options, one in focus:
// the rows' middles, or fewer (the failure told with the program's output) when
// the program, its window or the options do not come.
std::vector<int> started_launcher(ProgramRun& run) {
    if (!run.started() || run.find_window() == 0) {
        ADD_FAILURE() << "no program window\n" << run.output();
        return {};
    }
    std::vector<int> rows = wait_for_options(run);
    if (rows.size() != launcher_options) {
        ADD_FAILURE() << "Load ROM, Controls, Settings, Mods, Exit\n" << run.output();
    }
    return rows;
}

// From the launcher's start: Down to "Controls", Return on it opens the
// configuration window on the controls page, Down and Return on "Assign
// players" open the assignment window. The controls page as it showed before
// that window; an empty picture when a step did not come.
Shot open_assign_players(const ProgramRun& run, const std::vector<int>& rows) {
    press(run.window, "Down");
    if (!poll_until([&] { return focused_option(run.shot(), rows) == 1; }, 10)) {
        ADD_FAILURE() << "no focus on Controls";
        return {};
    }
    const Shot launcher = run.shot();
    press(run.window, "Return");
    if (!changes(run, launcher, 60, 60, 1220, 900, 100000)) {
        ADD_FAILURE() << "no configuration window";
        return {};
    }
    const Shot page = run.shot();
    press(run.window, "Down");
    press(run.window, "Return");
    if (!changes(run, page, 340, 350, 940, 600, 20000)) {
        ADD_FAILURE() << "no assignment window";
        return {};
    }
    return page;
}

// From the started program's launcher, the assignment window opened
// (open_assign_players) and the keyboard joined in it as player 1 with a key;
// Right leaves the focus on "Confirm". Whether each step came.
bool join_the_keyboard(ProgramRun& run, Commands& commands) {
    const std::vector<int> rows = started_launcher(run);
    if (rows.size() < 2 || open_assign_players(run, rows).width == 0) {
        return false;
    }
    press(run.window, "space");
    if (commands.send("joined 1") != "joined") {
        ADD_FAILURE() << "the keyboard did not join";
        return false;
    }
    press(run.window, "Right");
    return true;
}

class Program : public testing::Test {
protected:
    std::vector<std::string> variables(const std::vector<std::string>& dialog_answers) const {
        std::string dialog = std::string(dialog_variable) + "=";
        for (std::size_t i = 0; i < dialog_answers.size(); i++) {
            dialog += (i == 0 ? "" : "\n") + dialog_answers[i];
        }
        return {dialog, "XDG_DATA_HOME=" + data.path().string(), std::string(child_variable) + "=1"};
    }
    // The dialog answers with a good ROM, and its game runs until the program
    // is asked to quit.
    std::vector<std::string> running_game_variables() const {
        zarn::test::write_bytes(scratch / "good.z64", rom(0x33));
        std::vector<std::string> list = variables({(scratch / "good.z64").string()});
        list.push_back(std::string(game_runs_variable) + "=1");
        return list;
    }
    // No dialog answers; the program takes the test's commands.
    std::vector<std::string> commanded_variables(const Commands& commands) const {
        std::vector<std::string> list = variables(std::vector<std::string>{});
        list.push_back(commands.variable());
        return list;
    }
    static void copy_assets(const fs::path& folder) {
        fs::copy(ZARN_ASSETS_DIR, folder / "assets", fs::copy_options::recursive);
    }

    zarn::test::ScratchDir scratch;
    zarn::test::ScratchDir data;
};

TEST_F(Program, FromAnotherFolderTheLauncherLoadsARomAndStartsTheGame) {
    const fs::path program = install_program(scratch / "install");
    copy_assets(scratch / "install");
    const fs::path work = scratch / "work";
    fs::create_directories(work);
    std::vector<std::uint8_t> other_version = rom(0x33);
    other_version[0x5000] ^= 0xFF;
    zarn::test::write_bytes(work / "other.z64", other_version);
    zarn::test::write_bytes(work / "good.z64", rom(0x33));

    ProgramRun run(program, work, variables({(work / "other.z64").string(), (work / "good.z64").string()}),
                   scratch / "program.log");
    ASSERT_TRUE(run.started());

    // The 1280 x 960 window with the launcher: the logo above, the options below.
    ASSERT_NE(run.find_window(), 0u) << run.output();
    Shot first;
    ASSERT_TRUE(poll_until(
        [&] {
            first = run.shot();
            return shows_launcher(first);
        },
        patience))
        << run.output();
    ASSERT_EQ(wait_for_options(run).size(), launcher_options) << run.output();
    first = run.shot();
    const std::uint32_t background = first.at(4, 4);
    EXPECT_GT(lit_pixels(first, 420, 140, 860, 340, background), 5000) << "no logo";
    EXPECT_EQ(lit_pixels(first, 0, 0, 1280, 100, background), 0);

    // "Load ROM" has the focus; Return on it asks the dialog, which answers
    // with the ROM of another version. The window's box tells it, as the
    // output does; Return closes the box.
    const std::vector<int> rows = option_rows(first);
    ASSERT_EQ(rows.size(), launcher_options) << "Load ROM, Controls, Settings, Mods, Exit";
    ASSERT_EQ(focused_option(first, rows), 0) << "no focus on the start option";
    press(run.window, "Return");
    EXPECT_TRUE(run.output_has("[ERROR] This ROM is the correct game, but the wrong version.\n"
                               "This project requires the NTSC-U N64 version of the game.\n\"" +
                               (work / "other.z64").string() +
                               "\" has this game's name in its header, but its contents are not those of the "
                               "supported version.\n"))
        << run.output();
    close_report_box(run, rom_refused_header);

    // Return again: the good ROM is stored and the option changes its text.
    const Shot before = run.shot();
    press(run.window, "Return");
    const fs::path stored = data / "VoskZarnmolded" / "test.e2e.z64";
    EXPECT_TRUE(poll_until([&] { return fs::exists(stored); }, patience));
    EXPECT_TRUE(changes(run, before, 400, rows[0] - 30, 880, rows[0] + 30, 100));
    EXPECT_TRUE(run.boxes().empty());

    // Return on "Start Game": the game's entry runs and ends the program.
    press(run.window, "Return");
    EXPECT_EQ(run.finish(), 0) << run.output();
    const std::string text = run.output();
    EXPECT_NE(text.find("[e2e] game entry ran"), std::string::npos) << text;
    EXPECT_NE(text.find("[qzv] zarn::start returned"), std::string::npos) << text;
    EXPECT_EQ(text.find("assets\" folder was not found"), std::string::npos) << text;
    EXPECT_EQ(text.find("Could not read"), std::string::npos) << text;
    // No controller mappings file is shipped, and its absence is no error.
    EXPECT_EQ(text.find("Failed to load controller mappings"), std::string::npos) << text;
}

// A build without the supported ROM's digest says so when it starts, and its
// launcher's box says it in place of calling the ROM the wrong version (the
// game's own ROM) or the wrong game (another's), and nothing is stored.
TEST_F(Program, WithoutTheDigestTheLauncherSaysTheBuildLacksIt) {
    copy_assets(scratch.path());
    std::vector<std::uint8_t> other_game = rom(0x33);
    other_game[0x20] = 'Q';
    zarn::test::write_bytes(scratch / "own.z64", rom(0x33));
    zarn::test::write_bytes(scratch / "other.z64", other_game);
    std::vector<std::string> settings = variables({(scratch / "own.z64").string(), (scratch / "other.z64").string()});
    settings.push_back(std::string(no_digest_variable) + "=1");
    ProgramRun run(self(), scratch.path(), settings, scratch / "program.log");
    ASSERT_TRUE(run.started());
    const std::string lacks = "This build was made without the supported ROM's digest, so it accepts no ROM; "
                              "see \"The ROM's digest\" in README.md.\n";
    EXPECT_TRUE(run.output_has("[qzv] " + lacks)) << run.output();

    ASSERT_NE(run.find_window(), 0u) << run.output();
    const std::vector<int> rows = wait_for_options(run);
    ASSERT_EQ(rows.size(), launcher_options) << "Load ROM, Controls, Settings, Mods, Exit\n" << run.output();
    ASSERT_EQ(focused_option(run.shot(), rows), 0) << "no focus on the start option";
    for (std::size_t attempt = 1; attempt <= 2; attempt++) {
        press(run.window, "Return");
        EXPECT_TRUE(poll_until([&] { return run.occurrences("[ERROR] " + lacks) >= attempt; }, patience))
            << run.output();
        close_report_box(run, rom_refused_header, attempt);
    }

    const std::string text = run.output();
    EXPECT_EQ(text.find("not the correct game"), std::string::npos) << text;
    EXPECT_EQ(text.find("the wrong version"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(data / "VoskZarnmolded" / "test.e2e.z64"));
}

TEST_F(Program, TheConfigurationWindowWorksWithTheKeyboardAlone) {
    copy_assets(scratch.path());
    ProgramRun run(self(), scratch.path(), variables({}), scratch / "program.log");
    ASSERT_TRUE(run.started());
    ASSERT_NE(run.find_window(), 0u) << run.output();
    Shot launcher;
    ASSERT_TRUE(poll_until(
        [&] {
            launcher = run.shot();
            return shows_launcher(launcher);
        },
        patience))
        << run.output();

    // The focus starts on "Load ROM"; each Down moves it one option down.
    const std::vector<int> rows = wait_for_options(run);
    ASSERT_EQ(rows.size(), launcher_options) << "Load ROM, Controls, Settings, Mods, Exit";
    ASSERT_EQ(focused_option(run.shot(), rows), 0) << "no focus on the start option";
    const auto focus_option = [&](int wanted) {
        for (std::size_t key = 0; key < launcher_options && focused_option(run.shot(), rows) != wanted; key++) {
            const int before = focused_option(run.shot(), rows);
            press(run.window, "Down");
            poll_until([&] { return focused_option(run.shot(), rows) != before; }, 10);
        }
        return focused_option(run.shot(), rows) == wanted;
    };
    const int controls_row = rows[1];

    // Controls opens the window on the controls page, one card per player;
    // "Assign players", a key joins the keyboard, Right reaches Confirm.
    Shot page = open_assign_players(run, rows);
    ASSERT_GT(page.width, 0);
    const Shot assigning = run.shot();
    press(run.window, "space");
    ASSERT_TRUE(changes(run, assigning, 345, 405, 460, 520, 500)) << "the keyboard did not join";
    press(run.window, "Right");
    const Shot joined = run.shot();
    press(run.window, "Return");
    // The window closes and player 1's card shows the keyboard.
    ASSERT_TRUE(changes(run, joined, 340, 350, 940, 600, 20000)) << "Confirm did not close the window";
    ASSERT_TRUE(poll_until(
        [&] {
            const Shot now = run.shot();
            // Undimmed again below the cards, and a keyboard drawn in player 1's box.
            return now.at(700, 780) == page.at(700, 780) &&
                   lit_pixels(now, 130, 330, 325, 515, page.at(130, 330)) > 1000;
        },
        patience))
        << "no keyboard on player 1's card";

    // Down past the profile drop-down to "Edit Profile": one Return opens the mappings.
    press(run.window, "Down");
    press(run.window, "Down");
    page = run.shot();
    press(run.window, "Return");
    EXPECT_TRUE(changes(run, page, 70, 180, 1210, 800, 30000)) << "the first press did not open the mappings";

    // Escape goes back from the mappings to the players' cards, the window
    // still open; Escape again closes it, and back on the launcher the focus
    // is on "Controls" again.
    const Shot mappings = run.shot();
    press(run.window, "Escape");
    EXPECT_TRUE(changes(run, mappings, 70, 180, 1210, 800, 30000)) << "Escape left the mappings open";
    EXPECT_TRUE(poll_until([&] { return difference(run.shot(), page, 70, 180, 1210, 800) < 30000; }, patience))
        << "not back on the players' cards";
    page = run.shot();
    press(run.window, "Escape");
    ASSERT_TRUE(changes(run, page, 60, 60, 1220, 900, 100000)) << "the window stayed";
    EXPECT_TRUE(poll_until([&] { return focused_option(run.shot(), rows) == 1; }, patience))
        << "focus on the row at " << highlighted_row(run.shot()) << ", not " << controls_row;

    // "Settings" opens the window on its first tab, which has the focus: Right
    // and Return enter each of the others in turn.
    ASSERT_TRUE(focus_option(2)) << "no focus on Settings";
    const int settings_row = rows[2];
    page = run.shot();
    press(run.window, "Return");
    ASSERT_TRUE(changes(run, page, 60, 60, 1220, 900, 100000)) << "no configuration window";
    // General, Graphics, Controls, Sound and Mods.
    for (int tab = 1; tab < 5; tab++) {
        page = run.shot();
        press(run.window, "Right");
        press(run.window, "Return");
        EXPECT_TRUE(changes(run, page, 70, 180, 1210, 800, 10000)) << "tab " << tab << " was not entered";
    }
    page = run.shot();
    press(run.window, "Escape");
    ASSERT_TRUE(changes(run, page, 60, 60, 1220, 900, 100000)) << "the window stayed";
    EXPECT_TRUE(poll_until([&] { return focused_option(run.shot(), rows) == 2; }, patience))
        << "focus on the row at " << highlighted_row(run.shot()) << ", not " << settings_row;

    const std::string text = run.output();
    EXPECT_EQ(text.find("Could not read"), std::string::npos) << text;
}

// Escape in "Assign Players" at each step of an assignment closes it, the
// controls page undimmed again: the players who joined are kept, and when
// nobody joined the committed players stay as they were. Steps that start from
// the players an earlier one left go on in its run; the others start the
// program afresh, with nobody committed.
TEST_F(Program, EscapeClosesAssignPlayersAtEveryStepKeepingWhoJoined) {
    copy_assets(scratch.path());
    using Moved = zarn::test::AssignFocus;
    // The program has four players.
    const std::vector<zarn::test::AssignStep> steps = zarn::test::assign_players_steps(4);
    std::unique_ptr<ProgramRun> run;
    std::unique_ptr<Commands> commands;
    std::vector<int> rows;
    std::string players; // the committed players' devices in the run
    int runs = 0;
    int pads = 0; // pads plugged in so far in the run
    // From the launcher, the focus on "Controls" or above it: the controls page,
    // then "Assign Players" over it. The page as it showed before.
    const auto open_window = [&]() -> Shot {
        for (int key = 0; key < 2 && focused_option(run->shot(), rows) != 1; key++) {
            press(run->window, "Down");
        }
        if (!poll_until([&] { return focused_option(run->shot(), rows) == 1; }, patience)) {
            ADD_FAILURE() << "no focus on Controls";
            return {};
        }
        const Shot launcher = run->shot();
        press(run->window, "Return");
        if (!changes(*run, launcher, 60, 60, 1220, 900, 100000)) {
            ADD_FAILURE() << "no configuration window";
            return {};
        }
        const Shot page = run->shot();
        press(run->window, "Down");
        press(run->window, "Return");
        if (!changes(*run, page, 340, 350, 940, 600, 20000)) {
            ADD_FAILURE() << "no assignment window";
            return {};
        }
        return page;
    };
    // Escape closes the window over the page; a second one the configuration window.
    const auto close_window = [&](const Shot& page) {
        const Shot shown = run->shot();
        press(run->window, "Escape");
        const bool closed = changes(*run, shown, 340, 350, 940, 600, 20000) &&
                            poll_until([&] { return run->shot().at(700, 780) == page.at(700, 780); }, patience);
        return closed;
    };
    const auto back_to_launcher = [&] {
        const Shot page = run->shot();
        press(run->window, "Escape");
        return changes(*run, page, 60, 60, 1220, 900, 100000) &&
               poll_until([&] { return focused_option(run->shot(), rows) == 1; }, patience);
    };
    for (const zarn::test::AssignStep& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string start = step.committed_keyboard ? "keyboard " : "";
        if (run == nullptr || players != start) {
            run.reset();
            commands = std::make_unique<Commands>(scratch / ("commands" + std::to_string(++runs)));
            std::vector<std::string> settings = variables({});
            settings.push_back(commands->variable());
            run = std::make_unique<ProgramRun>(self(), scratch.path(), settings,
                                               scratch / ("program" + std::to_string(runs) + ".log"));
            rows = started_launcher(*run);
            ASSERT_EQ(rows.size(), launcher_options);
            pads = 0;
            players.clear();
            if (step.committed_keyboard) {
                // A key joins the keyboard, Right reaches Confirm.
                const Shot page = open_window();
                ASSERT_GT(page.width, 0);
                press(run->window, "space");
                ASSERT_EQ(commands->send("joined 1"), "joined");
                press(run->window, "Right");
                const Shot joined = run->shot();
                press(run->window, "Return");
                ASSERT_TRUE(changes(*run, joined, 340, 350, 940, 600, 20000)) << "Confirm did not close the window";
                ASSERT_EQ(commands->send("players"), "keyboard ");
                ASSERT_TRUE(back_to_launcher()) << "the configuration window stayed";
                players = "keyboard ";
            }
        }
        const Shot page = open_window();
        ASSERT_GT(page.width, 0);
        if (step.reassign) {
            // From "Keep players" Right reaches "Reassign".
            const Shot kept = run->shot();
            press(run->window, "Right");
            press(run->window, "Return");
            ASSERT_TRUE(changes(*run, kept, 340, 350, 940, 600, 500)) << "Reassign did not start again";
        }
        for (int i = 0; i < step.pads_joining; i++) {
            if (pads <= i) {
                ASSERT_EQ(commands->send("attach"), "attached");
                pads++;
            }
            ASSERT_EQ(commands->send("press " + std::to_string(i) + " 0"), "pressed");
            ASSERT_EQ(commands->send("joined " + std::to_string(i + 1)), "joined");
        }
        if (step.keyboard_joins) {
            press(run->window, "space");
            ASSERT_EQ(commands->send("joined " + std::to_string(step.pads_joining + 1)), "joined");
        }
        if (step.focus != Moved::Nowhere) {
            // Right from the sink reaches Confirm, and Left from there Retry beside it.
            for (const char* key : {"Right", "Left"}) {
                if (std::string(key) == "Left" && step.focus == Moved::Confirm) {
                    break;
                }
                const Shot before = run->shot();
                press(run->window, key);
                EXPECT_TRUE(changes(*run, before, 340, 350, 940, 650, 200)) << key << " moved no focus";
            }
        }
        EXPECT_TRUE(close_window(page)) << "Escape did not close the window\n" << run->output();
        std::string joined;
        for (int i = 0; i < step.pads_joining; i++) {
            joined += "pad ";
        }
        joined += step.keyboard_joins ? "keyboard " : "";
        const std::string expected = joined.empty() ? players : joined;
        EXPECT_EQ(commands->send("players"), expected);
        players = expected;
        ASSERT_TRUE(back_to_launcher()) << "the configuration window stayed";
    }
    EXPECT_EQ(runs, 7);
}

// The hand brings the pointer into the window below the options and up onto
// "Exit", which then shows as the one current item, the focus gone from "Load
// ROM"; it moves off below the options, where nothing shows: the first Down
// starts from what the window shows, the launcher's first option, not from the
// "Exit" the pointer left, and Return on it asks for a ROM instead of quitting.
// On a screen larger than the window the pointer enters it from outside.
TEST_F(Program, AfterThePointerLeftExitDownAndReturnDoNotQuit) {
    copy_assets(scratch.path());
    ProgramRun run(self(), scratch.path(), variables({}), scratch / "program.log");
    const std::vector<int> rows = started_launcher(run);
    ASSERT_EQ(rows.size(), launcher_options);
    const int exit_option = static_cast<int>(rows.size()) - 1;
    point_at(run.window, {640, 900});
    point_at(run.window, {640, rows.back()});
    ASSERT_TRUE(poll_until([&] { return focused_option(run.shot(), rows) == exit_option; }, patience))
        << "Exit does not show alone under the pointer: the row at " << highlighted_row(run.shot());
    point_at(run.window, {640, 900});
    ASSERT_TRUE(poll_until([&] { return focused_option(run.shot(), rows) == -1; }, patience))
        << "Exit still shows with the pointer off it";
    press(run.window, "Down");
    EXPECT_TRUE(poll_until([&] { return focused_option(run.shot(), rows) == 0; }, patience))
        << "the focus is on the row at " << highlighted_row(run.shot());
    press(run.window, "Return");
    EXPECT_TRUE(run.output_has("[e2e] dialog asked")) << run.output();
    EXPECT_FALSE(run.ended()) << "the program quit";
}

// The pointer comes to rest on "Exit" after the window opened, without a hand
// moving it there: a window over the launcher goes from under it. That is no
// hand on the mouse: the window shows one current item, "Load ROM" in focus,
// and "Exit" under the pointer does not light up; Return acts on "Load ROM",
// which asks for a ROM, and the program goes on.
TEST_F(Program, WithThePointerRestingOnExitReturnActsOnTheOneItemShown) {
    copy_assets(scratch.path());
    ProgramRun run(self(), scratch.path(), variables({}), scratch / "program.log");
    const std::vector<int> rows = started_launcher(run);
    ASSERT_GE(rows.size(), 2u);
    ASSERT_TRUE(rest_pointer_on(run.window, 640, rows.back()));
    // Long enough for a frame of the pointer's look, were it shown.
    std::this_thread::sleep_for(settle);
    const Shot shown = run.shot();
    EXPECT_EQ(focused_option(shown, rows), 0) << "the row at " << highlighted_row(shown) << " shows as current";
    EXPECT_EQ(shown.at(340, rows.back()), shown.at(4, 4)) << "Exit lights up under the resting pointer";
    press(run.window, "Return");
    EXPECT_TRUE(run.output_has("[e2e] dialog asked")) << run.output();
    EXPECT_FALSE(run.ended()) << "Return quit";
}

// Player 1's profile drop-down on the controls page, with its focus ring
// (above "Edit Profile", whose border has the ring's colours), and the box of
// entries that opens below it.
struct Area {
    int left, top, right, bottom;
};
constexpr Area first_profile_field{100, 560, 350, 617};
constexpr Area first_profile_entries{110, 622, 340, 730};

// A keyboard-only player reaches player 1's profile drop-down on the controls
// page with Down, its ring shown, and switches the profile from "Keyboard
// (Player 1)" to "Keyboard (SP)" and back with Return and the arrows; a pad's
// A and D-pad do the same.
TEST_F(Program, PlayerOnesProfileIsSwitchedWithTheKeysAndThePadOnTheCard) {
    copy_assets(scratch.path());
    Commands commands(scratch / "commands");
    ProgramRun run(self(), scratch.path(), commanded_variables(commands), scratch / "program.log");
    // The keyboard joins as player 1, Right to Confirm, Return.
    ASSERT_TRUE(join_the_keyboard(run, commands));
    const Shot joined = run.shot();
    press(run.window, "Return");
    ASSERT_TRUE(changes(run, joined, 340, 350, 940, 600, 20000)) << "Confirm did not close the window";
    ASSERT_EQ(commands.send("players"), "keyboard ");
    ASSERT_EQ(commands.send("profile 0"), "Keyboard (Player 1)");

    const auto ring = [&] {
        const Shot shot = run.shot();
        const Area a = first_profile_field;
        return pulse_pixels(shot, a.left, a.top, a.right, a.bottom);
    };
    const auto entries_shown = [&](const Shot& closed) {
        const Area a = first_profile_entries;
        return changes(run, closed, a.left, a.top, a.right, a.bottom, 2000);
    };
    // Down from "Assign players" lands on the drop-down, its ring showing.
    EXPECT_LT(ring(), 10) << "a ring before the drop-down has the focus";
    press(run.window, "Down");
    ASSERT_TRUE(poll_until([&] { return ring() > 100; }, patience)) << "no ring on the drop-down";

    // Return opens it, Down moves to the next entry, Return takes it.
    const auto choose = [&](const std::function<void(const std::string&)>& act, const std::string& step,
                            const std::string& expected) {
        SCOPED_TRACE(step);
        const Shot closed = run.shot();
        act("open");
        ASSERT_TRUE(entries_shown(closed)) << "the entries did not open";
        act(step);
        act("take");
        EXPECT_EQ(commands.send("profile 0"), expected);
        EXPECT_TRUE(poll_until([&] { return ring() > 100; }, patience)) << "the ring is not back on the drop-down";
    };
    const auto keys = [&](const std::string& what) {
        press(run.window, what == "open" || what == "take" ? "Return" : what);
    };
    choose(keys, "Down", "Keyboard (SP)");
    choose(keys, "Up", "Keyboard (Player 1)");

    // A pad, plugged in now: A for Return, the D-pad for the arrows.
    ASSERT_EQ(commands.send("attach"), "attached");
    const auto pad = [&](const std::string& what) {
        const int button = what == "Down" ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                           : what == "Up" ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                          : SDL_CONTROLLER_BUTTON_A;
        ASSERT_EQ(commands.send("press 0 " + std::to_string(button)), "pressed");
        std::this_thread::sleep_for(settle);
    };
    choose(pad, "Down", "Keyboard (SP)");
    choose(pad, "Up", "Keyboard (Player 1)");
    EXPECT_FALSE(run.ended()) << run.output();
}

// One keyboard seats several players, as docs/controls.md says: in "Assign
// Players" a key seats the keyboard as player 1, and the keyboard button on the
// next card (Up from the buttons, its ring shown, Return) seats another
// keyboard player each time; Confirm keeps them all, each with a keyboard
// profile of its own.
TEST_F(Program, KeyboardPlayersTwoToFourAreSeatedWithThePillOnTheNextCard) {
    copy_assets(scratch.path());
    Commands commands(scratch / "commands");
    ProgramRun run(self(), scratch.path(), commanded_variables(commands), scratch / "program.log");
    ASSERT_TRUE(join_the_keyboard(run, commands));
    // The keyboard button at the bottom right of a compact card's box in
    // "Assign Players" (cards 0 to 3, left to right), with its focus ring.
    const auto button_ring = [&](int card) {
        const int right = 461 + 157 * card;
        constexpr int bottom = 520;
        return pulse_pixels(run.shot(), right - 40, bottom - 40, right + 6, bottom + 6) > 50;
    };
    for (int player = 2; player <= 4; player++) {
        SCOPED_TRACE("player " + std::to_string(player));
        // The next card's button: Up reaches it from the buttons below, and
        // after a press the focus goes on to the following card's by itself.
        const int card = player - 1;
        if (!poll_until([&] { return button_ring(card); }, 2)) {
            press(run.window, "Up");
        }
        ASSERT_TRUE(poll_until([&] { return button_ring(card); }, patience)) << "no focus on the keyboard button";
        press(run.window, "Return");
        ASSERT_EQ(commands.send("joined " + std::to_string(player)), "joined");
    }
    // Down to the buttons, and Right should it land on "Retry": "Confirm" in focus.
    const auto confirm_ring = [&] { return pulse_pixels(run.shot(), 770, 525, 940, 610) > 100; };
    press(run.window, "Down");
    if (!poll_until(confirm_ring, 2)) {
        press(run.window, "Right");
    }
    ASSERT_TRUE(poll_until(confirm_ring, patience)) << "no focus on Confirm";
    const Shot seated = run.shot();
    press(run.window, "Return");
    ASSERT_TRUE(changes(run, seated, 340, 350, 940, 600, 20000)) << "Confirm did not close the window";
    EXPECT_EQ(commands.send("players"), "keyboard keyboard keyboard keyboard ");
    for (int player = 1; player < 4; player++) {
        EXPECT_EQ(commands.send("profile " + std::to_string(player)),
                  "Keyboard (Player " + std::to_string(player + 1) + ")");
    }
}

// A good ROM loaded and the game started from the launcher with the keyboard;
// the game runs until the program is asked to quit. Whether it came to run.
bool start_running_game(ProgramRun& run, const fs::path& data) {
    const std::vector<int> rows = wait_for_options(run);
    if (rows.size() != launcher_options || focused_option(run.shot(), rows) != 0) {
        ADD_FAILURE() << "no launcher with the focus on Load ROM\n" << run.output();
        return false;
    }
    const Shot before = run.shot();
    press(run.window, "Return");
    if (!poll_until([&] { return fs::exists(data / "VoskZarnmolded" / "test.e2e.z64"); }, patience) ||
        !changes(run, before, 400, rows[0] - 30, 880, rows[0] + 30, 100)) {
        ADD_FAILURE() << "the ROM was not taken\n" << run.output();
        return false;
    }
    press(run.window, "Return");
    if (!run.output_has("[e2e] game entry ran") || !poll_until([&] { return !shows_launcher(run.shot()); }, patience)) {
        ADD_FAILURE() << "the game did not start\n" << run.output();
        return false;
    }
    return true;
}

// The window's close button during the game asks whether to quit: the first
// picture of the question shows the ring on "Cancel", the answer Return gives;
// Return keeps the game, and Left and Return then quit.
TEST_F(Program, TheQuitPromptShowsItsFocusOnCancelInItsFirstPicture) {
    copy_assets(scratch.path());
    ProgramRun run(self(), scratch.path(), running_game_variables(), scratch / "program.log");
    ASSERT_TRUE(run.started());
    ASSERT_NE(run.find_window(), 0u) << run.output();
    ASSERT_TRUE(start_running_game(run, data.path()));

    const Shot game = run.shot();
    ASSERT_TRUE(close_window(run.window));
    const Shot asked = first_change(run, game, 330, 360, 950, 600, 20000);
    ASSERT_GT(asked.width, 0) << "no prompt\n" << run.output();
    EXPECT_EQ(quit_prompt_focus(asked), 1) << "Cancel shows no ring in the prompt's first picture";

    press(run.window, "Return");
    EXPECT_TRUE(poll_until([&] { return difference(game, run.shot(), 330, 360, 950, 600) < 1000; }, patience))
        << "the prompt stayed";
    EXPECT_FALSE(run.ended()) << "Return quit";
    EXPECT_TRUE(quit_running_game(run.window, patience)) << "the prompt did not show its focus";
    EXPECT_EQ(run.finish(), 0) << run.output();
}

// The system asks the program to end (SIGTERM) while the game runs, a setting
// just changed in the configuration window left open over it: the program
// ends, as Quit ends it, within two seconds with status 0, and the change is
// in the page's file.
TEST_F(Program, SigtermWhileTheGameRunsEndsTheProgramAndSavesAChangedSetting) {
    copy_assets(scratch.path());
    ProgramRun run(self(), scratch.path(), running_game_variables(), scratch / "program.log");
    ASSERT_TRUE(run.started());
    ASSERT_NE(run.find_window(), 0u) << run.output();
    ASSERT_TRUE(start_running_game(run, data.path()));
    const fs::path general = data / "VoskZarnmolded" / "general.json";
    ASSERT_EQ(read_json(general).value("rumble_strength", -1), 25) << read_text(general);

    // Escape opens the window over the game on its first page; Down to the
    // first option, Rumble Strength, and Right raises it.
    const Shot game = run.shot();
    press(run.window, "Escape");
    ASSERT_TRUE(changes(run, game, 60, 60, 1220, 900, 100000)) << "no configuration window";
    const Shot page = run.shot();
    press(run.window, "Down");
    press(run.window, "Right");
    ASSERT_TRUE(changes(run, page, 70, 180, 1210, 800, 50)) << "the option did not change";
    ASSERT_EQ(read_json(general).value("rumble_strength", -1), 25) << "written before the end";

    ASSERT_EQ(kill(run.pid, SIGTERM), 0);
    const auto asked = std::chrono::steady_clock::now();
    int status = 0;
    bool ended = false;
    while (std::chrono::steady_clock::now() - asked < std::chrono::seconds(30) && !ended) {
        ended = waitpid(run.pid, &status, WNOHANG) == run.pid;
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    ASSERT_TRUE(ended) << "still running half a minute after SIGTERM\n" << run.output();
    end_group(run.pid);
    run.pid = -1;
    EXPECT_LE(seconds, 2.0) << "the end took that long";
    EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal, not by the program";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << run.output();
    EXPECT_GT(read_json(general).value("rumble_strength", -1), 25) << read_text(general);
    EXPECT_NE(run.output().find("[qzv] zarn::start returned"), std::string::npos) << run.output();
}

// A ROM of another version: the window's own box tells it over the launcher,
// and no box of the desktop's stands beside the window. The box closed with
// Return, the launcher's first picture without it shows the focus on the
// option that opened it.
TEST_F(Program, AfterTheErrorBoxTheLauncherShowsItsFocusAtOnce) {
    copy_assets(scratch.path());
    std::vector<std::uint8_t> other_version = rom(0x33);
    other_version[0x5000] ^= 0xFF;
    zarn::test::write_bytes(scratch / "other.z64", other_version);
    ProgramRun run(self(), scratch.path(), variables({(scratch / "other.z64").string()}), scratch / "program.log",
                   Pointer{1000, 100});
    const std::vector<int> rows = started_launcher(run);
    ASSERT_EQ(rows.size(), launcher_options);
    ASSERT_EQ(focused_option(run.shot(), rows), 0) << "no focus on the start option";
    const Shot launcher = run.shot();
    press(run.window, "Return");
    ASSERT_TRUE(run.output_has("[qzv][ui] box: " + std::string(rom_refused_header) + "\n")) << run.output();
    EXPECT_TRUE(run.output_has("[ERROR] This ROM is the correct game, but the wrong version.")) << run.output();
    const Shot with_box = first_change(run, launcher, 330, 300, 950, 660, 20000);
    ASSERT_GT(with_box.width, 0) << "no box in the window\n" << run.output();
    EXPECT_TRUE(run.boxes().empty()) << "a box of the desktop's beside the window";
    press(run.window, "Return");
    Shot after;
    ASSERT_TRUE(poll_until(
        [&] {
            after = run.shot();
            return difference(with_box, after, 330, 300, 950, 660) > 20000 && shows_launcher(after);
        },
        patience))
        << run.output();
    EXPECT_EQ(focused_option(after, rows), 0) << "the focus is on the row at " << highlighted_row(after);
    EXPECT_FALSE(run.ended());
}

// A refused ROM is told in the window on every display, the suite's own
// without core fonts among them, for a text file and for 64 MiB of zeros: the
// box shows over the launcher with the reason and the file, the output says
// the same, and Return on "Load ROM" after the box asks again.
TEST_F(Program, ARefusedRomIsToldInTheWindowsOwnBox) {
    copy_assets(scratch.path());
    zarn::test::write_text(scratch / "notes.txt", "hello\n");
    const fs::path zeros = scratch / "zeros.z64";
    zarn::test::write_bytes(zeros, {});
    fs::resize_file(zeros, 64u << 20);
    ProgramRun run(self(), scratch.path(), variables({(scratch / "notes.txt").string(), zeros.string()}),
                   scratch / "program.log");
    const std::vector<int> rows = started_launcher(run);
    ASSERT_EQ(rows.size(), launcher_options);
    const struct {
        fs::path file;
        std::string bytes;
    } cases[] = {{scratch / "notes.txt", "68 65 6C 6C"}, {zeros, "00 00 00 00"}};
    std::size_t told = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        ASSERT_TRUE(poll_until([&] { return focused_option(run.shot(), rows) == 0; }, patience))
            << "no focus on Load ROM";
        const Shot launcher = run.shot();
        press(run.window, "Return");
        EXPECT_TRUE(run.output_has("[ERROR] This is not a valid ROM file.\n\"" + c.file.string() +
                                   "\" starts with the bytes " + c.bytes +
                                   ", where a ROM starts with 80 37 12 40 or those bytes swapped.\n"))
            << run.output();
        told++;
        ASSERT_TRUE(poll_until(
            [&] { return count_of(run.output(), "[qzv][ui] box: " + std::string(rom_refused_header)) >= told; },
            patience))
            << run.output();
        EXPECT_GT(first_change(run, launcher, 330, 300, 950, 660, 20000).width, 0) << "no box in the window";
        EXPECT_TRUE(run.boxes().empty()) << "a box of the desktop's";
        close_report_box(run, rom_refused_header, told);
    }
    EXPECT_FALSE(fs::exists(data / "VoskZarnmolded" / "test.e2e.z64"));
    EXPECT_FALSE(run.ended());
}

// "Settings" clicked, the pointer brought to it in the same stroke: the
// configuration window's first picture shows the focus on the General tab, the
// switch to the mouse taking away only the launcher's.
TEST_F(Program, SettingsClickedShowsTheGeneralTabsFocusInItsFirstPicture) {
    copy_assets(scratch.path());
    ProgramRun run(self(), scratch.path(), variables({}), scratch / "program.log");
    const std::vector<int> rows = started_launcher(run);
    ASSERT_EQ(rows.size(), launcher_options);
    const Shot launcher = run.shot();
    run_command("xdotool mousemove --window " + std::to_string(run.window) + " 640 " + std::to_string(rows[2]) +
                " click 1 2>/dev/null");
    const Shot opened = first_change(run, launcher, 60, 60, 1220, 900, 100000);
    ASSERT_GT(opened.width, 0) << "no configuration window\n" << run.output();
    // The General tab's name and its mark under it, at the window's top left.
    EXPECT_GT(pulse_pixels(opened, 70, 60, 250, 130), 100) << "General shows no focus in the first picture";
}

// Wherever the pointer rests when the window opens, the launcher shows the
// focus on "Load ROM", and every key moves it: the first Down goes to
// "Controls", a second to "Settings", Up back to "Controls".
TEST_F(Program, TheFirstKeyMovesTheFocusWhereverThePointerRests) {
    copy_assets(scratch.path());
    for (const Pointer pointer : {Pointer{0, 0}, Pointer{100, 900}, Pointer{1200, 60}}) {
        SCOPED_TRACE(std::to_string(pointer.x) + ", " + std::to_string(pointer.y));
        ProgramRun run(self(), scratch.path(), variables({}), scratch / "program.log", pointer);
        const std::vector<int> rows = started_launcher(run);
        ASSERT_EQ(rows.size(), launcher_options);
        EXPECT_EQ(focused_option(run.shot(), rows), 0);
        for (const auto& [key, wanted] : {std::pair{"Down", 1}, std::pair{"Down", 2}, std::pair{"Up", 1}}) {
            press(run.window, key);
            EXPECT_TRUE(poll_until([&] { return focused_option(run.shot(), rows) == wanted; }, 10))
                << key << ": the focus is on the row at " << highlighted_row(run.shot());
        }
    }
}

// The brightest channel of the option row's text: an option drawn busy (while
// its chooser is open and until its answer is taken) shows at half strength.
int row_brightness(const Shot& shot, int row) {
    int brightest = 0;
    for (int y = std::max(row - 20, 0); y < std::min(row + 20, shot.height); y++) {
        for (int x = 400; x < std::min(880, shot.width); x++) {
            const std::uint32_t p = shot.at(x, y);
            brightest = std::max({brightest, static_cast<int>(p >> 16) & 0xFF, static_cast<int>(p >> 8) & 0xFF,
                                  static_cast<int>(p) & 0xFF});
        }
    }
    return brightest;
}

// From the launcher's start on "Load ROM": Return on it opens the chooser;
// once opened() has seen it, the window goes on drawing (its focused option
// pulses) and Down, Down, Return, which would open the settings, reach the
// launcher's window; once close() has ended the chooser and the launcher has
// taken its answer (the option no longer drawn busy), the launcher shows with
// the focus where it was and takes keys again.
void expect_chooser_beside_the_window(ProgramRun& run, const std::function<bool()>& opened,
                                      const std::function<void()>& close) {
    ASSERT_NE(run.find_window(), 0u) << run.output();
    const std::vector<int> rows = wait_for_options(run);
    ASSERT_EQ(rows.size(), launcher_options) << "Load ROM, Controls, Settings, Mods, Exit\n" << run.output();
    ASSERT_EQ(focused_option(run.shot(), rows), 0) << "the launcher starts on Load ROM";
    const int ready = row_brightness(run.shot(), rows[0]);

    press(run.window, "Return");
    ASSERT_TRUE(opened()) << "no chooser\n" << run.output();
    const Shot open = run.shot();
    ASSERT_TRUE(shows_launcher(open));
    EXPECT_TRUE(changes(run, open, 300, options_top, 980, options_bottom, 50)) << "the window stopped drawing";
    EXPECT_LT(row_brightness(run.shot(), rows[0]), ready * 3 / 4) << "Load ROM is not drawn busy";

    press(run.window, "Down");
    press(run.window, "Down");
    press(run.window, "Return");
    close();
    Shot after;
    EXPECT_TRUE(poll_until(
        [&] {
            after = run.shot();
            return row_brightness(after, rows[0]) >= ready * 3 / 4;
        },
        patience))
        << "the launcher did not take the chooser's answer";
    EXPECT_TRUE(shows_launcher(after)) << "a window opened over the launcher";
    EXPECT_EQ(focused_option(after, rows), 0) << "the keys moved the launcher's focus";
    press(run.window, "Down");
    EXPECT_TRUE(poll_until([&] { return focused_option(run.shot(), rows) == 1; }, patience));
    EXPECT_EQ(run.output().find("Could not read"), std::string::npos) << run.output();
}

// The chooser runs beside the window, and what is typed meanwhile stays the
// chooser's.
TEST_F(Program, WhileTheFileChooserIsOpenTheWindowDrawsAndKeysTypedIntoItStayThere) {
    copy_assets(scratch.path());
    const fs::path release = scratch / "release";
    ProgramRun run(self(), scratch.path(), variables({"hold:" + release.string()}), scratch / "program.log");
    ASSERT_TRUE(run.started());
    expect_chooser_beside_the_window(
        run, [] { return true; }, [&] { zarn::test::write_text(release, ""); });
}

// The same with the desktop's own chooser, as a user has it: neither what is
// typed into the chooser nor what the launcher's window receives meanwhile
// (where the pointer gives the keyboard to the window under it) reaches the
// launcher; Escape cancels the chooser.
TEST_F(Program, TheDesktopsFileChooserLeavesTheWindowDrawingAndKeepsItsKeys) {
    copy_assets(scratch.path());
    std::vector<std::string> settings = variables({});
    for (const char* folder : {"config", "cache"}) {
        fs::create_directories(scratch / folder);
    }
    settings.insert(settings.end(), {std::string(desktop_chooser_variable) + "=1", "GSETTINGS_BACKEND=memory",
                                     "NO_AT_BRIDGE=1", "XDG_CONFIG_HOME=" + (scratch / "config").string(),
                                     "XDG_CACHE_HOME=" + (scratch / "cache").string()});
    ProgramRun run(self(), scratch.path(), settings, scratch / "program.log");
    ASSERT_TRUE(run.started());
    unsigned long chooser = 0;
    const auto opened = [&] {
        return poll_until(
            [&] {
                const std::vector<unsigned long> others = run.boxes();
                chooser = others.empty() ? 0 : others.front();
                return chooser != 0;
            },
            patience);
    };
    const auto close = [&] {
        const std::string to_chooser = "xdotool windowfocus --sync " + std::to_string(chooser) + " key --delay 100 ";
        run_command(to_chooser + "Down Down 2>/dev/null");
        // Escape again while the chooser stays, as a user whose key went astray
        // would: on a busy desktop the keyboard can go back to the window under
        // the pointer between the focus and the key. A gone chooser takes no
        // focus, so no key reaches another window then.
        bool closed = false;
        for (int key = 0; key < 3 && !closed; key++) {
            run_command(to_chooser + "Escape 2>/dev/null");
            closed = poll_until([&] { return run.boxes().empty(); }, patience / 3);
        }
        EXPECT_TRUE(closed) << "Escape did not close the chooser " << chooser
                            << "; the keyboard's focus: " << run_command("xdotool getwindowfocus 2>&1");
    };
    expect_chooser_beside_the_window(run, opened, close);
}

TEST_F(Program, WithoutAssetsAnywhereTheProgramSaysWhereItLooked) {
    const fs::path program = install_program(scratch / "bin");
    const fs::path work = scratch / "work";
    fs::create_directories(work);
    ProgramRun run(program, work, variables({}), scratch / "program.log");
    ASSERT_TRUE(run.started());
    const std::string lines = "The program's \"assets\" folder was not found. It was looked for in:\n" +
                              (work / "assets").string() + "\n" + (scratch / "bin" / "assets").string() + "\n";
    EXPECT_TRUE(run.output_has("[qzv] " + lines)) << run.output();
    // Shown or not, the box's text is written when it has gone; then the
    // program ends instead of showing a launcher without text.
    EXPECT_TRUE(run.close_box_until("[ERROR] " + lines)) << run.output();
    EXPECT_EQ(run.finish(), 1) << run.output();
    EXPECT_EQ(run.output().find("calling zarn::start"), std::string::npos) << run.output();

    // Started in its own folder, the one place is named once.
    ProgramRun at_home(program, scratch / "bin", variables({}), scratch / "home.log");
    ASSERT_TRUE(at_home.started());
    const std::string once = "The program's \"assets\" folder was not found. It was looked for in:\n" +
                             (scratch / "bin" / "assets").string() + "\n";
    EXPECT_TRUE(at_home.close_box_until("[ERROR] " + once)) << at_home.output();
    EXPECT_EQ(at_home.finish(), 1) << at_home.output();
    // Once in the output line and once in the box's.
    const std::string text = at_home.output();
    const std::string folder = (scratch / "bin" / "assets").string() + "\n";
    std::size_t count = 0;
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1)) {
        count++;
    }
    EXPECT_EQ(count, 2u) << text;
}

// ---- The player's own files ----

// The launcher with all its options, not covered by a box.
void expect_launcher(ProgramRun& run) {
    EXPECT_EQ(wait_for_options(run).size(), launcher_options) << "Load ROM, Controls, Settings, Mods, Exit\n"
                                                              << run.output();
}

// A data folder that cannot be written does not end the program: it starts to
// the launcher, with a stored ROM copy and without, and says in a box that
// the folder cannot be written, where and why. A stored copy that is no longer
// the game's ROM cannot be deleted there: a second box says so, naming it.
TEST_F(Program, OnAReadOnlyDataFolderTheLauncherStartsAndSaysSo) {
    copy_assets(scratch.path());
    const fs::path folder = data / "VoskZarnmolded";
    const fs::path copy = folder / "test.e2e.z64";
    enum class Stored { None, Good, Bad };
    for (const Stored stored : {Stored::None, Stored::Good, Stored::Bad}) {
        SCOPED_TRACE(stored == Stored::None   ? "without a stored ROM copy"
                     : stored == Stored::Good ? "with a stored ROM copy"
                                              : "with a stored copy that is no longer the ROM");
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (stored != Stored::None) {
            zarn::test::write_bytes(copy, rom(stored == Stored::Good ? 0x33 : 0x44));
        }
        std::string why_not;
        const std::unique_ptr<ScopedMount> read_only = ScopedMount::read_only(folder, why_not);
        if (read_only == nullptr) {
            GTEST_SKIP() << "the data folder cannot be made read-only here: " << why_not;
        }
        ProgramRun run(self(), scratch.path(), variables({}), scratch / "program.log");
        ASSERT_TRUE(run.started());
        ASSERT_NE(run.find_window(), 0u) << run.output();
        EXPECT_TRUE(
            run.output_has("The data folder \"" + folder.string() + "\" cannot be written (Read-only file system)"))
            << run.output();
        close_report_box(run, "Some changes could not be saved");
        if (stored == Stored::Bad) {
            EXPECT_TRUE(run.output_has("The stored ROM copy \"" + copy.string() +
                                       "\" is not the game's ROM and cannot be deleted (Read-only file system)"))
                << run.output();
            close_report_box(run, "Some of your files could not be read");
        }
        expect_launcher(run);
        EXPECT_TRUE(group_alive(run.pid)) << "the program ended\n" << run.output();
        const std::string text = run.output();
        EXPECT_EQ(text.find("terminate called"), std::string::npos) << text;
        EXPECT_EQ(text.find("filesystem error"), std::string::npos) << text;
        EXPECT_EQ(stored != Stored::None, fs::exists(copy));
    }
}

// On a full disk the first start stores nothing and says so; a change made in
// the configuration window later is told the same way, its file left as it was.
TEST_F(Program, OnAFullDiskTheFirstStartAndAChangeInTheWindowAreTold) {
    copy_assets(scratch.path());
    const fs::path folder = data / "VoskZarnmolded";
    std::string why_not;
    const std::unique_ptr<ScopedMount> disk = ScopedMount::small_tmpfs(folder, 64 << 10, why_not);
    if (disk == nullptr) {
        GTEST_SKIP() << "no small file system can be mounted for the data folder here: " << why_not;
    }
    fill_file_system(folder);
    ProgramRun run(self(), scratch.path(), variables({}), scratch / "program.log");
    ASSERT_TRUE(run.started());
    ASSERT_NE(run.find_window(), 0u) << run.output();
    // At the first start there is no file yet to be as it was.
    EXPECT_TRUE(run.output_has("\"" + (folder / "general.json").string() +
                               "\" could not be saved (No space left on device); there is no copy of it on disk yet."))
        << run.output();
    EXPECT_EQ(run.output().find("the file on disk is as it was"), std::string::npos) << run.output();
    close_report_box(run, "Some changes could not be saved");
    const std::vector<int> rows = wait_for_options(run);
    ASSERT_EQ(rows.size(), launcher_options) << run.output();

    // Room again: the window writes its page as it closes, and the launcher
    // is back on "Settings".
    fs::remove(folder / "filler");
    const auto open_settings = [&] {
        for (std::size_t key = 0; key < launcher_options && focused_option(run.shot(), rows) != 2; key++) {
            press(run.window, "Down");
        }
        ASSERT_EQ(focused_option(run.shot(), rows), 2) << "no focus on Settings";
        const Shot launcher = run.shot();
        press(run.window, "Return");
        ASSERT_TRUE(changes(run, launcher, 60, 60, 1220, 900, 100000)) << "no configuration window";
    };
    const auto close_settings = [&] {
        const Shot window = run.shot();
        press(run.window, "Escape");
        ASSERT_TRUE(changes(run, window, 60, 60, 1220, 900, 100000)) << "the window stayed";
    };
    open_settings();
    close_settings();
    ASSERT_TRUE(poll_until([&] { return fs::exists(folder / "general.json"); }, patience)) << run.output();
    const std::vector<std::uint8_t> before = zarn::test::read_bytes(folder / "general.json");

    // Full again: one step of the first option of the general page, and the
    // window closed.
    fill_file_system(folder);
    open_settings();
    press(run.window, "Down");
    press(run.window, "Right");
    close_settings();
    close_report_box(run, "Some changes could not be saved", 2);
    const std::string line = "\"" + (folder / "general.json").string() + "\" could not be saved";
    EXPECT_EQ(count_of(run.output(), line), 2u) << run.output();
    EXPECT_EQ(count_of(run.output(), line + " (No space left on device); the file on disk is as it was."), 1u)
        << run.output();
    EXPECT_EQ(zarn::test::read_bytes(folder / "general.json"), before);
    expect_launcher(run);
}

// Damaged settings files are told in one box over the launcher naming each and
// where its copy is kept, which holds what was there; none of their bytes
// reaches the output unfiltered.
TEST_F(Program, DamagedSettingsFilesAreToldInABoxNamingTheirKeptCopies) {
    copy_assets(scratch.path());
    const fs::path folder = data / "VoskZarnmolded";
    fs::create_directories(folder);
    const std::string damaged = "{\"x\x1b[31m\xff\xfe\": [1, 2";
    const char* const files[] = {"general.json", "graphics.json", "controls.json"};
    for (const char* file : files) {
        zarn::test::write_text(folder / file, damaged);
    }
    ProgramRun run(self(), scratch.path(), variables({}), scratch / "program.log");
    ASSERT_TRUE(run.started());
    ASSERT_NE(run.find_window(), 0u) << run.output();
    close_report_box(run, "Some of your files could not be read");
    expect_launcher(run);
    const std::string text = run.output();
    for (const char* file : files) {
        const fs::path kept = folder / (std::string(file) + ".damaged");
        EXPECT_NE(text.find("Settings file \"" + (folder / file).string() + "\" cannot be read"), std::string::npos)
            << text;
        EXPECT_NE(text.find("kept as \"" + kept.string() + "\""), std::string::npos) << text;
        EXPECT_EQ(zarn::test::read_text(kept), damaged) << file;
    }
    EXPECT_EQ(text.find("\x1b[31m"), std::string::npos);
    EXPECT_EQ(text.find('\xff'), std::string::npos);
    EXPECT_EQ(text.find('\xfe'), std::string::npos);
    EXPECT_EQ(count_of(text, "[qzv][ui] box: Some of your files could not be read"), 1u) << text;
}

// A package whose manifest holds more than a mod's text file may is refused
// with the reason in the broken-mods box, and every package is opened once.
TEST_F(Program, AManifestPastTheBoundIsRefusedInTheBoxAndEachPackageIsOpenedOnce) {
    copy_assets(scratch.path());
    const fs::path mods = data / "VoskZarnmolded" / "mods";
    fs::create_directories(mods);
    std::string manifest = R"({"game_id": "e2e", "id": "big", "version": "1.0.0", "authors": ["A"],)"
                           R"( "minimum_zarn_version": "0.0.0", "display_name": "Big", "pad": ")";
    manifest += std::string(8'000'000 - manifest.size() - 2, 'a') + "\"}";
    lanth_test::ZipWriter writer;
    writer.add({"mod.json", lanth_test::Bytes(manifest.begin(), manifest.end()), 8});
    zarn::test::write_bytes(mods / "Big.nzm", writer.build());
    ProgramRun run(self(), scratch.path(), variables({}), scratch / "program.log");
    ASSERT_TRUE(run.started());
    ASSERT_NE(run.find_window(), 0u) << run.output();
    close_report_box(run, "Some mods could not be opened");
    expect_launcher(run);
    const std::string text = run.output();
    EXPECT_NE(text.find("Big.nzm: Error reading mod file(s) (mod.json holds 8000000 bytes, more than the 1048576 a "
                        "mod's text file may)"),
              std::string::npos)
        << text;
    EXPECT_EQ(count_of(text, "Opening mod Big\n"), 1u) << text;
}

// ---- The mods page ----

// A mod package for the test's game, with the configuration schema given.
void write_mod(const fs::path& file, const std::string& id, const std::string& name, const std::string& schema = "") {
    std::string manifest = R"({"game_id": "e2e", "id": ")" + id + R"(", "display_name": ")" + name +
                           R"(", "version": "1.0.0", "authors": ["A"], "minimum_zarn_version": "0.0.0")";
    if (!schema.empty()) {
        manifest += R"(, "config_schema": )" + schema;
    }
    manifest += "}";
    lanth_test::ZipWriter writer;
    writer.add({"mod.json", lanth_test::Bytes(manifest.begin(), manifest.end()), 8});
    zarn::test::write_bytes(file, writer.build());
}

// A key, and whatever the program then answers to the command, once it is the one wanted.
bool key_then(ProgramRun& run, Commands& commands, const std::string& key, const std::string& command,
              const std::string& wanted) {
    press(run.window, key);
    return poll_until([&] { return commands.send(command) == wanted; }, patience);
}

// From the launcher's start: Down to "Mods" and Return open the configuration
// window on the mods tab.
bool open_mods_tab(ProgramRun& run, Commands& commands, const std::vector<int>& rows) {
    constexpr int mods_option = 3;
    for (int key = 0; key < mods_option; key++) {
        press(run.window, "Down");
    }
    if (!poll_until([&] { return focused_option(run.shot(), rows) == mods_option; }, patience)) {
        ADD_FAILURE() << "no focus on Mods";
        return false;
    }
    const Shot launcher = run.shot();
    press(run.window, "Return");
    if (!changes(run, launcher, 60, 60, 1220, 900, 100000)) {
        ADD_FAILURE() << "no configuration window";
        return false;
    }
    return poll_until([&] { return commands.send("tab") == "mods"; }, patience);
}

// The launcher's "Mods" opens the window on the mods tab, which lists the
// game's mods in load order. With the keys alone a user disables the first,
// moves the second above it (Return picks the row up, Up moves it, Return puts
// it down) and sets an option on the first one's page; the focus shows where
// it is. After a restart the page shows the same and "mods.json" holds it; a
// pad's d-pad and A move a row as the keys do, and a drag with the pointer
// moves it back.
TEST_F(Program, TheModsOptionOpensAPageWhoseKeysAndDragOrderAndSwitchModsForGood) {
    copy_assets(scratch.path());
    const fs::path folder = data / "VoskZarnmolded";
    fs::create_directories(folder / "mods");
    write_mod(folder / "mods" / "alpha.nzm", "alpha", "Alpha Mod",
              R"({"options": [{"id": "loud", "name": "Loud", "type": "Bool", "default": false}]})");
    write_mod(folder / "mods" / "beta.nzm", "beta", "Beta Mod");
    zarn::test::write_text(folder / "mods.json",
                           R"({"enabled_mods": ["alpha", "beta"], "mod_order": ["alpha", "beta"]})");
    const auto start = [&](int n) {
        auto commands = std::make_unique<Commands>(scratch / ("commands" + std::to_string(n)));
        std::vector<std::string> settings = variables({});
        settings.push_back(commands->variable());
        auto run = std::make_unique<ProgramRun>(self(), scratch.path(), settings,
                                                scratch / ("program" + std::to_string(n) + ".log"));
        return std::pair{std::move(run), std::move(commands)};
    };

    auto [run, commands] = start(1);
    std::vector<int> rows = started_launcher(*run);
    ASSERT_EQ(rows.size(), launcher_options);
    ASSERT_TRUE(open_mods_tab(*run, *commands, rows)) << run->output();
    EXPECT_EQ(commands->send("rows"), "Alpha Mod:on Beta Mod:on ");

    // Down from the tab strip to the first row, whose name pulses.
    ASSERT_TRUE(key_then(*run, *commands, "Down", "focused", "row 0"));
    std::istringstream box(commands->send("row 0"));
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    box >> left >> top >> width >> height;
    ASSERT_GT(width, 0);
    EXPECT_TRUE(
        poll_until([&] { return pulse_pixels(run->shot(), left, top, left + width, top + height) > 20; }, patience))
        << "the focused row does not show it";
    // Right to the switch, Return turns the mod off.
    ASSERT_TRUE(key_then(*run, *commands, "Right", "focused", "toggle"));
    ASSERT_TRUE(key_then(*run, *commands, "Return", "rows", "Alpha Mod:off Beta Mod:on "));
    // Back to the rows, down to the second: Return, Up and Return move it first.
    ASSERT_TRUE(key_then(*run, *commands, "Left", "focused", "row 0"));
    ASSERT_TRUE(key_then(*run, *commands, "Down", "focused", "row 1"));
    press(run->window, "Return");
    ASSERT_TRUE(key_then(*run, *commands, "Up", "rows", "Beta Mod:on Alpha Mod:off "));
    EXPECT_EQ(commands->send("focused"), "row 0") << "the focus went with the row";
    press(run->window, "Return");

    // The first mod's page: Down to its row, Right twice to "Configure";
    // Return opens it, Down and Return switch its option on, Escape closes it.
    ASSERT_TRUE(key_then(*run, *commands, "Down", "focused", "row 1"));
    ASSERT_TRUE(key_then(*run, *commands, "Right", "focused", "toggle"));
    ASSERT_TRUE(key_then(*run, *commands, "Right", "focused", "configure"));
    Shot window = run->shot();
    ASSERT_TRUE(key_then(*run, *commands, "Return", "page", "open"));
    EXPECT_TRUE(changes(*run, window, 60, 60, 1220, 900, 50000)) << "the page did not show";
    press(run->window, "Down");
    press(run->window, "Return");
    ASSERT_TRUE(key_then(*run, *commands, "Escape", "page", "closed"));
    EXPECT_TRUE(poll_until(
        [&] {
            const nlohmann::json stored = read_json(folder / "mod_config" / "alpha.json");
            return stored.is_object() && stored.value("storage", nlohmann::json::object()).value("loud", false);
        },
        patience))
        << read_text(folder / "mod_config" / "alpha.json");
    EXPECT_EQ(commands->send("focused"), "configure");

    // Escape closes the window; the list is written within the save's quiet second.
    window = run->shot();
    press(run->window, "Escape");
    ASSERT_TRUE(changes(*run, window, 60, 60, 1220, 900, 100000)) << "the window stayed";
    const auto stored_list = [&](const std::vector<std::string>& order, const std::vector<std::string>& enabled) {
        return poll_until(
            [&] {
                const nlohmann::json list = read_json(folder / "mods.json");
                return list.is_object() && list.value("mod_order", nlohmann::json()) == nlohmann::json(order) &&
                       list.value("enabled_mods", nlohmann::json()) == nlohmann::json(enabled);
            },
            patience);
    };
    ASSERT_TRUE(stored_list({"beta", "alpha"}, {"beta"})) << read_text(folder / "mods.json");
    run.reset();

    // Started again, the page shows the order and the switches as they were left.
    std::tie(run, commands) = start(2);
    rows = started_launcher(*run);
    ASSERT_EQ(rows.size(), launcher_options);
    ASSERT_TRUE(open_mods_tab(*run, *commands, rows)) << run->output();
    EXPECT_EQ(commands->send("rows"), "Beta Mod:on Alpha Mod:off ");

    // A pad does what the keys do: its d-pad down reaches the first row, A
    // picks it up, down moves it below the second and A puts it down.
    constexpr int pad_a = 0;
    constexpr int pad_down = 12;
    ASSERT_EQ(commands->send("attach"), "attached");
    const auto pad_press = [&](int button) { return commands->send("press 0 " + std::to_string(button)) == "pressed"; };
    ASSERT_TRUE(pad_press(pad_down));
    ASSERT_TRUE(poll_until([&] { return commands->send("focused") == "row 0"; }, patience))
        << commands->send("focused");
    ASSERT_TRUE(pad_press(pad_a));
    ASSERT_TRUE(pad_press(pad_down));
    EXPECT_TRUE(poll_until([&] { return commands->send("rows") == "Alpha Mod:off Beta Mod:on "; }, patience))
        << commands->send("rows");
    EXPECT_EQ(commands->send("focused"), "row 1");
    ASSERT_TRUE(pad_press(pad_a));

    // The pointer drags the second row above the first, in one stroke over the
    // window brought to the top; again, as a user would, when another program
    // on the display took the stroke.
    std::istringstream second(commands->send("row 1"));
    second >> left >> top >> width >> height;
    ASSERT_GT(width, 0);
    const std::string window_id = std::to_string(run->window);
    const std::string to = " mousemove --window " + window_id + " " + std::to_string(left + width / 2) + " ";
    std::string stroke =
        "xdotool windowraise " + window_id + to + std::to_string(top + height / 2) + " sleep 0.3 mousedown 1";
    for (int y = top + height / 2; y > top - height; y -= 8) {
        stroke += to + std::to_string(y) + " sleep 0.05";
    }
    stroke += " sleep 0.3 mouseup 1 2>/dev/null";
    bool dragged = false;
    for (int attempt = 0; attempt < 3 && !dragged; attempt++) {
        run_command(stroke);
        dragged = poll_until([&] { return commands->send("rows") == "Beta Mod:on Alpha Mod:off "; }, patience / 3);
    }
    EXPECT_TRUE(dragged) << commands->send("rows");
    EXPECT_TRUE(stored_list({"beta", "alpha"}, {"beta"})) << read_text(folder / "mods.json");
    EXPECT_EQ(run->output().find("Could not read"), std::string::npos) << run->output();
}

// The pointer alone: a click on the second row selects it, and a click on the
// panel's switch then turns the second mod off, the first staying on.
TEST_F(Program, AClickOnTheSecondRowThenOnTheSwitchTurnsTheSecondModOff) {
    copy_assets(scratch.path());
    const fs::path folder = data / "VoskZarnmolded";
    fs::create_directories(folder / "mods");
    write_mod(folder / "mods" / "alpha.nzm", "alpha", "Alpha Mod");
    write_mod(folder / "mods" / "beta.nzm", "beta", "Beta Mod");
    zarn::test::write_text(folder / "mods.json",
                           R"({"enabled_mods": ["alpha", "beta"], "mod_order": ["alpha", "beta"]})");
    Commands commands(scratch / "commands");
    ProgramRun run(self(), scratch.path(), commanded_variables(commands), scratch / "program.log");
    const std::vector<int> rows = started_launcher(run);
    ASSERT_EQ(rows.size(), launcher_options);
    ASSERT_TRUE(open_mods_tab(run, commands, rows)) << run.output();
    ASSERT_EQ(commands.send("rows"), "Alpha Mod:on Beta Mod:on ");
    // The middle of a box the program names, clicked as a hand does: brought
    // there in one stroke over the window raised, then pressed.
    const auto click_on = [&](const std::string& command) {
        std::istringstream box(commands.send(command));
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        box >> left >> top >> width >> height;
        if (width <= 0) {
            ADD_FAILURE() << "no box for " << command;
            return;
        }
        const std::string window = std::to_string(run.window);
        run_command("xdotool windowraise " + window + " mousemove --window " + window + " 5 5 sleep 0.2 mousemove " +
                    "--window " + window + " " + std::to_string(left + width / 2) + " " +
                    std::to_string(top + height / 2) + " sleep 0.3 click 1 2>/dev/null");
    };
    click_on("row 1");
    // The panel follows: its switch is Beta's, which the rows show as they were.
    std::this_thread::sleep_for(settle);
    click_on("switch");
    EXPECT_TRUE(poll_until([&] { return commands.send("rows") == "Alpha Mod:on Beta Mod:off "; }, patience))
        << commands.send("rows");
    EXPECT_TRUE(poll_until(
        [&] {
            const nlohmann::json list = read_json(folder / "mods.json");
            return list.is_object() &&
                   list.value("enabled_mods", nlohmann::json()) == nlohmann::json(std::vector<std::string>{"alpha"});
        },
        patience))
        << read_text(folder / "mods.json");
}

// A mod list that is no JSON, with a good backup: the box over the launcher
// names it and where it is kept, the page shows what the backup holds, and
// however often the mod is switched after, the backup never holds the
// damaged bytes.
TEST_F(Program, ADamagedModListIsKeptAsideAndNeverBecomesTheBackup) {
    copy_assets(scratch.path());
    const fs::path folder = data / "VoskZarnmolded";
    fs::create_directories(folder / "mods");
    write_mod(folder / "mods" / "alpha.nzm", "alpha", "Alpha Mod");
    const std::string damaged = "{\"enabled_mods\": [\"alpha\"";
    const std::string backup = R"({"enabled_mods": [], "mod_order": ["alpha"]})";
    zarn::test::write_text(folder / "mods.json", damaged);
    zarn::test::write_text(folder / "mods.json.bak", backup);
    Commands commands(scratch / "commands");
    std::vector<std::string> settings = variables({});
    settings.push_back(commands.variable());
    ProgramRun run(self(), scratch.path(), settings, scratch / "program.log");
    ASSERT_TRUE(run.started());
    ASSERT_NE(run.find_window(), 0u) << run.output();
    close_report_box(run, "Some of your files could not be read");
    const std::string text = run.output();
    const fs::path kept = folder / "mods.json.damaged";
    EXPECT_NE(text.find("Mod list \"" + (folder / "mods.json").string() + "\" cannot be read"), std::string::npos)
        << text;
    EXPECT_NE(text.find("kept as \"" + kept.string() + "\"; its backup is used instead"), std::string::npos) << text;
    EXPECT_EQ(zarn::test::read_text(kept), damaged);

    const std::vector<int> rows = wait_for_options(run);
    ASSERT_EQ(rows.size(), launcher_options) << run.output();
    ASSERT_TRUE(open_mods_tab(run, commands, rows)) << run.output();
    EXPECT_EQ(commands.send("rows"), "Alpha Mod:off ") << "not what the backup holds";
    ASSERT_TRUE(key_then(run, commands, "Down", "focused", "row 0"));
    ASSERT_TRUE(key_then(run, commands, "Right", "focused", "toggle"));
    for (const bool on : {true, false, true}) {
        ASSERT_TRUE(key_then(run, commands, "Return", "rows", on ? "Alpha Mod:on " : "Alpha Mod:off "));
        EXPECT_TRUE(poll_until(
            [&] {
                const nlohmann::json list = read_json(folder / "mods.json");
                return list.is_object() && list.value("enabled_mods", nlohmann::json()).size() == (on ? 1u : 0u);
            },
            patience))
            << read_text(folder / "mods.json");
        EXPECT_NE(zarn::test::read_text(folder / "mods.json.bak"), damaged);
    }
    EXPECT_EQ(zarn::test::read_text(kept), damaged);
}

// A mod package dropped on the launcher's window from the desktop opens the
// window on the mods tab, installed and listed; "Install Mods" takes the
// chooser's file the same way, "Refresh" lists a package put in the folder by
// hand, and "Open Mods Folder" asks the desktop to open the mods folder (here a
// stand-in for its opener that notes what it was given).
TEST_F(Program, DroppedAndChosenModsInstallAndTheFolderOpens) {
    copy_assets(scratch.path());
    const fs::path folder = data / "VoskZarnmolded";
    write_mod(scratch / "gamma.nzm", "gamma", "Gamma Mod");
    write_mod(scratch / "delta.nzm", "delta", "Delta Mod");
    fs::create_directories(scratch / "bin");
    const fs::path opened = scratch / "opened.txt";
    zarn::test::write_text(scratch / "bin" / "xdg-open",
                           "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + opened.string() + "'\n");
    fs::permissions(scratch / "bin" / "xdg-open", fs::perms::owner_all);
    Commands commands(scratch / "commands");
    std::vector<std::string> settings = variables({(scratch / "delta.nzm").string()});
    settings.push_back(commands.variable());
    settings.push_back("PATH=" + (scratch / "bin").string() + ":" + std::getenv("PATH"));
    ProgramRun run(self(), scratch.path(), settings, scratch / "program.log");
    const std::vector<int> rows = started_launcher(run);
    ASSERT_EQ(rows.size(), launcher_options);

    ASSERT_TRUE(drop_files_on(group_windows(run.pid), {scratch / "gamma.nzm"}, 640, 480, patience))
        << "the window took no drop\n"
        << run.output();
    EXPECT_TRUE(poll_until([&] { return commands.send("tab") == "mods"; }, patience)) << commands.send("tab");
    EXPECT_TRUE(poll_until([&] { return commands.send("rows") == "Gamma Mod:on "; }, patience))
        << commands.send("rows");
    EXPECT_TRUE(fs::exists(folder / "mods" / "gamma.nzm"));

    // Down to the row, Down to the footer, Left as far as it goes: "Install Mods".
    ASSERT_TRUE(key_then(run, commands, "Down", "focused", "row 0"));
    press(run.window, "Down");
    for (int key = 0; key < 3 && commands.send("focused") != "install"; key++) {
        press(run.window, "Left");
    }
    ASSERT_EQ(commands.send("focused"), "install");
    press(run.window, "Return");
    EXPECT_TRUE(run.output_has("[e2e] dialog asked"));
    EXPECT_TRUE(poll_until(
        [&] {
            const std::string listed = commands.send("rows");
            return listed.find("Delta Mod:on ") != std::string::npos &&
                   listed.find("Gamma Mod:on ") != std::string::npos;
        },
        patience))
        << commands.send("rows");
    EXPECT_TRUE(fs::exists(folder / "mods" / "delta.nzm"));

    write_mod(folder / "mods" / "epsilon.nzm", "epsilon", "Epsilon Mod");
    ASSERT_TRUE(key_then(run, commands, "Right", "focused", "refresh")) << commands.send("focused");
    press(run.window, "Return");
    EXPECT_TRUE(poll_until([&] { return commands.send("rows").find("Epsilon Mod:") != std::string::npos; }, patience))
        << commands.send("rows");

    ASSERT_TRUE(key_then(run, commands, "Right", "focused", "folder")) << commands.send("focused");
    press(run.window, "Return");
    EXPECT_TRUE(poll_until([&] { return read_text(opened) == "1\n" + (folder / "mods").string() + "\n"; }, patience))
        << read_text(opened);
    for (const auto& entry : fs::directory_iterator(folder / "mods")) {
        EXPECT_NE(entry.path().extension(), ".new") << entry.path();
    }
}

// ---- Installing mods: an install that does not finish loses nothing and bars nothing ----

// A package of the test's game at the version given, with a payload of the
// size given stored in it (so its file is as large).
void write_package(const fs::path& file, const std::string& id, const std::string& name, const std::string& version,
                   std::size_t payload = 0) {
    const nlohmann::json manifest = {{"game_id", "e2e"},   {"id", id},         {"display_name", name},
                                     {"version", version}, {"authors", {"A"}}, {"minimum_zarn_version", "0.0.0"}};
    const std::string text = manifest.dump();
    lanth_test::ZipWriter writer;
    writer.add({"mod.json", lanth_test::Bytes(text.begin(), text.end()), 8});
    if (payload > 0) {
        writer.add({"payload.bin", lanth_test::patternBytes(payload, 5)});
    }
    zarn::test::write_bytes(file, writer.build());
}

// From the mods tab over a page with a row: Down to the row, Down to the
// footer, then along it to the button ("install", "refresh", "folder").
bool focus_footer(ProgramRun& run, Commands& commands, const std::string& button) {
    if (!key_then(run, commands, "Down", "focused", "row 0")) {
        return false;
    }
    press(run.window, "Down");
    for (const char* key : {"Left", "Left", "Left", "Right", "Right", "Right"}) {
        if (commands.send("focused") == button) {
            return true;
        }
        press(run.window, key);
    }
    return commands.send("focused") == button;
}

// The files an install stages or swaps with, in the folder.
std::vector<std::string> staged_names(const fs::path& mods) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(mods)) {
        if (entry.path().extension() == ".new" || entry.path().extension() == ".old") {
            found.push_back(entry.path().filename().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Each answer the UI thread gives within half a second of being asked.
void expect_answers_at_once(Commands& commands, int times) {
    for (int i = 0; i < times; i++) {
        const std::string took = commands.send("answer-time");
        ASSERT_FALSE(took.empty() || took == "no answer") << "the window did not answer";
        EXPECT_LE(std::stoi(took), 500) << "milliseconds to answer";
    }
}

// A large package picked with "Install Mods" is staged behind the notice
// "Installing Mods / Please Wait" while the window goes on answering: while
// another program holds the package (its opening waits, as on a stalled
// share), the notice shows and the UI thread answers within half a second each
// time; let go, the package is installed and listed.
TEST_F(Program, AChosenLargePackageStagesBehindTheNoticeWhileTheWindowAnswers) {
    copy_assets(scratch.path());
    const fs::path mods = data / "VoskZarnmolded" / "mods";
    fs::create_directories(mods);
    write_mod(mods / "alpha.nzm", "alpha", "Alpha Mod");
    const fs::path large = scratch / "large.nzm";
    write_package(large, "large", "Large Mod", "1.0.0", 64 << 20);
    std::string why_not;
    zarn::test::HeldFile held(large, why_not);
    if (!held.held()) {
        GTEST_SKIP() << why_not;
    }
    Commands commands(scratch / "commands");
    std::vector<std::string> settings = variables({large.string()});
    settings.push_back(commands.variable());
    ProgramRun run(self(), scratch.path(), settings, scratch / "program.log");
    const std::vector<int> rows = started_launcher(run);
    ASSERT_EQ(rows.size(), launcher_options);
    ASSERT_TRUE(open_mods_tab(run, commands, rows)) << run.output();
    ASSERT_TRUE(focus_footer(run, commands, "install")) << commands.send("focused");
    press(run.window, "Return");
    ASSERT_TRUE(run.output_has("[e2e] dialog asked")) << run.output();
    EXPECT_TRUE(poll_until([&] { return commands.send("prompt") == "Installing Mods|Please Wait"; }, patience))
        << commands.send("prompt");
    expect_answers_at_once(commands, 5);
    EXPECT_FALSE(fs::exists(mods / "large.nzm")) << "staged before the package was let go";

    held.release();
    EXPECT_TRUE(poll_until([&] { return commands.send("rows").find("Large Mod:on") != std::string::npos; }, patience))
        << commands.send("rows");
    EXPECT_EQ(zarn::test::read_bytes(mods / "large.nzm"), zarn::test::read_bytes(large));
    EXPECT_TRUE(poll_until([&] { return commands.send("prompt") == "none"; }, patience)) << commands.send("prompt");
    EXPECT_TRUE(staged_names(mods).empty());
}

// An install that did not finish loses nothing and bars nothing. The program
// closed while "Overwrite Mods?" waits for its answer, killed at the swap (as
// the staged file is about to replace the installed one) and killed halfway
// through copying a dropped package each leave the installed mod whole at the
// next start, which clears what they left, and the same drop then installs. A
// swap an older build was killed in the middle of (its ".old" and ".new" left,
// the mod itself gone) has its mod back at start.
TEST_F(Program, AnInstallThatDidNotFinishLeavesTheModInPlaceAndBarsTheNextOne) {
    copy_assets(scratch.path());
    const fs::path mods = data / "VoskZarnmolded" / "mods";
    fs::create_directories(mods);
    write_package(mods / "same.nzm", "same", "Same Mod", "1.0.0");
    const std::vector<std::uint8_t> old_bytes = zarn::test::read_bytes(mods / "same.nzm");
    const fs::path dropped = scratch / "same.nzm";
    write_package(dropped, "same", "Same Mod", "1.1.0", 8 << 20);
    const std::vector<std::uint8_t> new_bytes = zarn::test::read_bytes(dropped);
    write_package(mods / "legacy.nzm.old", "legacy", "Legacy Mod", "1.0.0");
    write_package(mods / "legacy.nzm.new", "legacy", "Legacy Mod", "1.1.0");
    const std::vector<std::uint8_t> legacy_bytes = zarn::test::read_bytes(mods / "legacy.nzm.old");

    int runs = 0;
    const auto start = [&](const std::string& kill_step) {
        auto commands = std::make_unique<Commands>(scratch / ("commands" + std::to_string(++runs)));
        std::vector<std::string> settings = variables({});
        settings.push_back(commands->variable());
        if (!kill_step.empty()) {
            settings.push_back(std::string(kill_at_variable) + "=" + kill_step);
        }
        auto run = std::make_unique<ProgramRun>(self(), scratch.path(), settings,
                                                scratch / ("program" + std::to_string(runs) + ".log"));
        return std::pair{std::move(run), std::move(commands)};
    };
    const std::string question = "Overwrite Mods?|Same Mod (1.0.0 -> 1.1.0)";
    const auto drop_and_ask = [&](ProgramRun& run, Commands& commands) {
        ASSERT_TRUE(drop_files_on(group_windows(run.pid), {dropped}, 640, 480, patience)) << run.output();
        ASSERT_TRUE(poll_until([&] { return commands.send("prompt") == question; }, patience))
            << commands.send("prompt");
    };
    // The question's focus starts on Cancel; Left and Return answer Overwrite.
    const auto overwrite = [&](ProgramRun& run) {
        press(run.window, "Left");
        press(run.window, "Return");
    };

    // The question waits, and the program is closed as a logout closes it.
    auto [run, commands] = start("");
    ASSERT_EQ(started_launcher(*run).size(), launcher_options);
    EXPECT_EQ(zarn::test::read_bytes(mods / "legacy.nzm"), legacy_bytes) << "put back at start";
    EXPECT_TRUE(staged_names(mods).empty());
    drop_and_ask(*run, *commands);
    ::kill(run->pid, SIGTERM);
    EXPECT_EQ(run->finish(), 0) << run->output();
    EXPECT_EQ(staged_names(mods), std::vector<std::string>{"same.nzm.new"}) << "what the closed program left";

    // Started again, nothing is left over; Overwrite is killed at the swap.
    std::tie(run, commands) = start("replace");
    ASSERT_EQ(started_launcher(*run).size(), launcher_options);
    EXPECT_TRUE(staged_names(mods).empty());
    drop_and_ask(*run, *commands);
    overwrite(*run);
    ASSERT_TRUE(poll_until([&] { return run->ended(); }, patience)) << "not killed\n" << run->output();
    EXPECT_NE(run->output().find("[e2e] killed at replace"), std::string::npos) << run->output();
    const std::vector<std::uint8_t> after_kill = zarn::test::read_bytes(mods / "same.nzm");
    EXPECT_TRUE(after_kill == old_bytes || after_kill == new_bytes) << "the mod is gone or mixed";

    // The mod is there at the next start; a kill halfway through the copy of
    // the next drop leaves half a staged file.
    std::tie(run, commands) = start("copy");
    std::vector<int> rows = started_launcher(*run);
    ASSERT_EQ(rows.size(), launcher_options);
    EXPECT_TRUE(staged_names(mods).empty());
    ASSERT_TRUE(open_mods_tab(*run, *commands, rows)) << run->output();
    const std::string listed = commands->send("rows");
    EXPECT_NE(listed.find("Same Mod:on"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Legacy Mod:on"), std::string::npos) << listed;
    ASSERT_TRUE(drop_files_on(group_windows(run->pid), {dropped}, 640, 480, patience)) << run->output();
    ASSERT_TRUE(poll_until([&] { return run->ended(); }, patience)) << "not killed\n" << run->output();
    EXPECT_NE(run->output().find("[e2e] killed at copy"), std::string::npos) << run->output();
    ASSERT_EQ(staged_names(mods), std::vector<std::string>{"same.nzm.new"});
    EXPECT_LT(fs::file_size(mods / "same.nzm.new"), new_bytes.size());

    // What that left bars nothing: the same drop asks, and Overwrite installs it.
    std::tie(run, commands) = start("");
    ASSERT_EQ(started_launcher(*run).size(), launcher_options);
    EXPECT_TRUE(staged_names(mods).empty());
    drop_and_ask(*run, *commands);
    overwrite(*run);
    EXPECT_TRUE(poll_until([&] { return zarn::test::read_bytes(mods / "same.nzm") == new_bytes; }, patience));
    EXPECT_TRUE(poll_until([&] { return commands->send("rows").find("Same Mod:on") != std::string::npos; }, patience))
        << commands->send("rows");
    EXPECT_TRUE(staged_names(mods).empty());
}

// On a full disk a dropped package is refused in the box, with the cause and
// what was installed, and nothing of it stays; once there is room, the same
// drop installs it.
TEST_F(Program, OnAFullDiskADropIsToldAndOnceThereIsRoomTheSameDropInstalls) {
    copy_assets(scratch.path());
    const fs::path mods = data / "VoskZarnmolded" / "mods";
    std::string why_not;
    const std::unique_ptr<ScopedMount> disk = ScopedMount::small_tmpfs(mods, 256 << 10, why_not);
    if (disk == nullptr) {
        GTEST_SKIP() << "no small file system can be mounted for the mods folder here: " << why_not;
    }
    const fs::path dropped = scratch / "big.nzm";
    write_package(dropped, "big", "Big Mod", "1.0.0", 64 << 10);
    fill_file_system(mods);
    Commands commands(scratch / "commands");
    ProgramRun run(self(), scratch.path(), commanded_variables(commands), scratch / "program.log");
    ASSERT_EQ(started_launcher(run).size(), launcher_options);
    ASSERT_TRUE(drop_files_on(group_windows(run.pid), {dropped}, 640, 480, patience)) << run.output();
    EXPECT_TRUE(poll_until(
        [&] {
            return commands.send("prompt") == "Error Installing Mods|Unable to install big.nzm to mod directory: the "
                                              "disk is full.\n\nNothing was installed.";
        },
        patience))
        << commands.send("prompt");
    EXPECT_TRUE(staged_names(mods).empty());

    fs::remove(mods / "filler");
    press(run.window, "Return");
    EXPECT_TRUE(poll_until([&] { return commands.send("prompt") == "none"; }, patience)) << commands.send("prompt");
    ASSERT_TRUE(drop_files_on(group_windows(run.pid), {dropped}, 640, 480, patience)) << run.output();
    EXPECT_TRUE(poll_until([&] { return commands.send("rows") == "Big Mod:on "; }, patience)) << commands.send("rows");
    EXPECT_EQ(zarn::test::read_bytes(mods / "big.nzm"), zarn::test::read_bytes(dropped));
}

// "Open Mods Folder" with a slow opener leaves the window answering at once:
// while the opener runs, the UI thread answers within half a second and the
// keys move the focus. With no opener, a box names the folder so the player
// can open it by hand.
TEST_F(Program, OpenModsFolderWithASlowOpenerAnswersAtOnceAndWithoutOneSaysWhere) {
    copy_assets(scratch.path());
    const fs::path mods = data / "VoskZarnmolded" / "mods";
    fs::create_directories(mods);
    write_mod(mods / "alpha.nzm", "alpha", "Alpha Mod");
    const fs::path bin = scratch / "bin";
    const fs::path record = scratch / "opened.txt";
    const fs::path release = scratch / "release";
    write_folder_opener(bin, record, release, "exit 0");
    Commands commands(scratch / "commands");
    std::vector<std::string> settings = commanded_variables(commands);
    settings.push_back("PATH=" + bin.string());
    ProgramRun run(self(), scratch.path(), settings, scratch / "program.log");
    const std::vector<int> rows = started_launcher(run);
    ASSERT_EQ(rows.size(), launcher_options);
    ASSERT_TRUE(open_mods_tab(run, commands, rows)) << run.output();
    ASSERT_TRUE(focus_footer(run, commands, "folder")) << commands.send("focused");

    press(run.window, "Return");
    ASSERT_TRUE(poll_until([&] { return fs::exists(record); }, patience)) << run.output();
    EXPECT_EQ(read_text(record), "1\n" + mods.string() + "\n");
    expect_answers_at_once(commands, 3);
    EXPECT_TRUE(key_then(run, commands, "Left", "focused", "refresh"));
    EXPECT_TRUE(key_then(run, commands, "Right", "focused", "folder"));
    zarn::test::write_text(release, "");
    EXPECT_EQ(commands.send("prompt"), "none");

    fs::remove(bin / "xdg-open");
    press(run.window, "Return");
    EXPECT_TRUE(poll_until(
        [&] {
            return commands.send("prompt") ==
                   "Mods Folder Not Opened|The mods folder could not be opened: no program to open folders with "
                   "(xdg-open) is installed.\n\nIt is here, to open by hand:\n" +
                       mods.string();
        },
        patience))
        << commands.send("prompt");
    press(run.window, "Return");
    EXPECT_TRUE(poll_until([&] { return commands.send("prompt") == "none"; }, patience)) << commands.send("prompt");
}

// Runs the tests on the display the named variable holds, when the suite sets
// one (another virtual X server: with core fonts, or a wide screen); without a
// value there is no such display, and the tests are skipped.
class DisplayFromVariable : public testing::Environment {
public:
    void SetUp() override {
        const char* name = std::getenv("ZARN_E2E_DISPLAY_VARIABLE");
        if (name == nullptr) {
            return;
        }
        const char* display = std::getenv(name);
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << name << " names no display";
        }
        setenv("DISPLAY", display, 1);
    }
};

// The run on another display takes only the cases named in ZARN_E2E_CASES
// (joined by ':'); false, with each name said, when one names no case here, so
// that a renamed case does not leave that run in silence.
bool take_display_cases() {
    const char* cases = std::getenv("ZARN_E2E_CASES");
    if (cases == nullptr) {
        return true;
    }
    std::set<std::string> known;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); s++) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); t++) {
            known.insert(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
        }
    }
    bool all_known = true;
    std::istringstream names(cases);
    for (std::string name; std::getline(names, name, ':');) {
        if (known.count(name) == 0) {
            std::fprintf(stderr, "ZARN_E2E_CASES names %s, which is no case of this program\n", name.c_str());
            all_known = false;
        }
    }
    GTEST_FLAG_SET(filter, cases);
    return all_known;
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv(child_variable) != nullptr) {
        return run_child(argc, argv);
    }
    zarn::test::adopt_orphans();
    ::testing::InitGoogleTest(&argc, argv);
    if (!take_display_cases()) {
        return 1;
    }
    ::testing::AddGlobalTestEnvironment(new DisplayFromVariable);
    return RUN_ALL_TESTS();
}
