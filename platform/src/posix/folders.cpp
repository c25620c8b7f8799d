#include "platform/folders.hpp"

#include <cstdlib>
#include <system_error>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

std::filesystem::path local_app_data_folder() {
    // Relative values are to be ignored.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && std::filesystem::path(data_home).is_absolute()) {
        return data_home;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return {};
    }
    return std::filesystem::path(home) / ".local" / "share";
}

std::filesystem::path executable_folder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

void open_folder(const std::filesystem::path& folder) {
    // An argument vector, never a shell line: the path is passed as it is.
    std::string program = "xdg-open";
    std::string argument = folder.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
        int status = 0;
        (void)waitpid(child, &status, 0);
    }
}

} // namespace platform
