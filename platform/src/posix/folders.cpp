#include "platform/folders.hpp"

#include "platform/threads.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {

// A variable that names a folder only when it holds an absolute path.
const char* absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && std::filesystem::path(value).is_absolute() ? value : nullptr;
}

// assumed: how a failed opener is told, after the program's name.
std::string opener_failure(int status) {
    if (WIFEXITED(status)) {
        // Status 3 is the opener's own word for "no program to show it with".
        return WEXITSTATUS(status) == 3
                   ? "xdg-open found no file manager to open it with"
                   : "xdg-open could not open it (it ended with status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    return "xdg-open was stopped before it opened it";
}

} // namespace

std::filesystem::path local_app_data_folder() {
    // Relative values are to be ignored: a folder named after the working one
    // would move with it, and one starting with "-" reads as an option.
    if (const char* data_home = absolute_variable("XDG_DATA_HOME")) {
        return data_home;
    }
    const char* home = absolute_variable("HOME");
    if (home == nullptr) {
        return {};
    }
    return std::filesystem::path(home) / ".local" / "share";
}

std::filesystem::path executable_folder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

void open_folder(const std::filesystem::path& folder, OpenFolderFailed failed) {
    // An argument vector, never a shell line. The opener takes no "--": the
    // path goes absolute, so it never starts with "-" and reads as an option.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error || absolute.empty()) {
        failed("its full path is not known (" + error.message() + ")");
        return;
    }
    std::string program = "xdg-open";
    std::string argument = absolute.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (spawned != 0) {
        // assumed: the words for an opener that is not there or does not start.
        failed(spawned == ENOENT ? "no program to open folders with (xdg-open) is installed"
                                 : "xdg-open could not be started (" + std::string(std::strerror(spawned)) + ")");
        return;
    }
    // The opener may take seconds (a file manager started cold); its answer is
    // waited for here, off the caller's thread.
    start_thread([child, failed = std::move(failed)] {
        set_current_thread_name("Folder Opener");
        int status = 0;
        pid_t ended = 0;
        do {
            ended = waitpid(child, &status, 0);
        } while (ended < 0 && errno == EINTR);
        if (ended == child && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            failed(opener_failure(status));
        }
    }).detach();
}

} // namespace platform
