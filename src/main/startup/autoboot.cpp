#include "zarn_host/startup.hpp"

#include "vetrin/error.hpp"

#include <chrono>
#include <cstdio>
#include <thread>

namespace zarn_host {

namespace {
// Lets the main thread enter the runtime first; the request is kept either way.
constexpr std::chrono::milliseconds autoboot_delay{250};
} // namespace

std::filesystem::path autoboot_rom_path(std::string_view value) {
    if (value.empty() || value == "1") {
        return autoboot_default_rom;
    }
    return std::filesystem::path(std::string(value));
}

void report_autoboot_failure(zarn::RomCheckResult result, const std::filesystem::path& path) {
    std::fprintf(stderr, "%s ROM validation failed (err=%d) for %s.\n", autoboot_variable, static_cast<int>(result),
                 path.string().c_str());
    std::fflush(stderr);
    vetrin::error_exit("src/main/main", 182, "exit_error", 1);
}

void autoboot_thread(std::string game_id) {
    std::this_thread::sleep_for(autoboot_delay);
    zarn::start_game(game_id, "");
}

} // namespace zarn_host
