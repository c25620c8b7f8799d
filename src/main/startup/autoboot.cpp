/*
 * Helpers for starting a game without user input: choosing the ROM path, reporting a failed ROM
 * check, and requesting the start from a separate thread after a short delay.
 */
#include "zarn_host/startup.hpp"

#include "zarn_host/program.hpp"

#include <chrono>
#include <string>
#include <thread>

namespace zarn_host {

namespace {
// Lets the main thread enter the runtime first; the request is kept either way.
constexpr std::chrono::milliseconds autoboot_delay{250};
} // namespace

std::filesystem::path autoboot_rom_path(std::string_view value) {
    // "1" merely switches autoboot on, so it selects the default ROM; other text is taken as a
    // path.
    if (value.empty() || value == "1") {
        return autoboot_default_rom;
    }
    return std::filesystem::path(std::string(value));
}

void report_autoboot_failure(zarn::RomCheckResult result, const std::filesystem::path& path) {
    const std::string text = std::string(autoboot_variable) +
                             " ROM validation failed (err=" + std::to_string(static_cast<int>(result)) + ") for " +
                             path.string() + ".\n";
    // Passed as an argument, not as the format, so a percent sign in the path prints as it is.
    exit_error("%s", text.c_str());
}

void autoboot_thread(std::string game_id) {
    std::this_thread::sleep_for(autoboot_delay);
    zarn::start_game(game_id, "");
}

} // namespace zarn_host
