#pragma once

// The program's start-up on the main thread, in order: streams, crash reports,
// SDL and the audio output, the game's registration, fonts, players and default
// bindings, the configuration pages, then the automatic boot or the launcher,
// and finally the runtime, which returns at exit.

#include "platform/debug_switches.hpp"
#include "zarn/core/game.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace zarnui {
class LauncherMenu;
} // namespace zarnui

namespace zarn_host {

// The game the program runs: its registration and its code sections.
struct GameProgram {
    zarn::GameDescriptor descriptor;
    void (*register_sections)();
    // The encoded logo the launcher shows in place of the program's name.
    std::span<const std::uint8_t> logo;
};

inline constexpr const char* log_file_name = "VoskZarnmolded.log";
inline constexpr const char* autoboot_variable = platform::debug_switches::autoboot.name;
// The controller mappings SDL adds to its own, found as the assets are.
inline constexpr const char* controller_database_name = "zarncontrollerdb.txt";
inline constexpr const char* autoboot_default_rom = "vosk.z64";
inline constexpr int audio_output_rate = 32000;

// The host's version; a copy goes to the runtime.
const zarn::ProjectVersion& project_version();

// True when an argument after the program's own name is exactly "--show-console".
bool wants_console(int argc, const char* const* argv);

// The ROM the automatic boot reads: "vosk.z64" for an empty value or "1",
// otherwise the value itself.
std::filesystem::path autoboot_rom_path(std::string_view value);

// Prints the failure and ends the process with status 1.
[[noreturn]] void report_autoboot_failure(zarn::RomCheckResult result, const std::filesystem::path& path);

// Sleeps 250 ms, then starts the game in its base mode.
void autoboot_thread(std::string game_id);

// Builds the launcher of the first supported game: the logo in the title's
// place and four options (no mods option).
void launcher_builder(zarnui::LauncherMenu& menu);
// The logo the builder queues; set by run_program.
void set_launcher_logo(std::span<const std::uint8_t> logo);

// The default controller and keyboard bindings of the game's inputs.
void declare_default_bindings();

// Hands the input layer, the UI and the renderer to the host's and the input
// layer's slots: among them the dropped files go to the mod installer, and the
// first poll after the game starts refreshes the mod menu.
void plug_in_frontend();

// The whole program: returns 0 after the runtime returns.
int run_program(int argc, const char* const* argv, const GameProgram& game);

} // namespace zarn_host
