#include "platform/console.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

bool open_console() {
    return false;
}

bool standard_streams_missing() {
    return fcntl(STDOUT_FILENO, F_GETFD) == -1 && fcntl(STDERR_FILENO, F_GETFD) == -1;
}

bool redirect_standard_streams(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd == -1) {
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const bool ok = dup2(fd, STDOUT_FILENO) != -1 && dup2(fd, STDERR_FILENO) != -1;
    // With both streams closed the file itself may have been given descriptor 1
    // or 2: that one stays, open across exec like the other.
    if (fd == STDOUT_FILENO || fd == STDERR_FILENO) {
        fcntl(fd, F_SETFD, 0);
    } else {
        close(fd);
    }
    return ok;
}

} // namespace platform
