#include "platform/files.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool sync_file(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    bool closed = ::close(fd) == 0;
    return result == 0 && closed;
}

bool copy_file(const std::filesystem::path& from, const std::filesystem::path& to,
               std::filesystem::copy_options options, std::error_code& error) {
    for (;;) {
        error.clear();
        const bool copied = std::filesystem::copy_file(from, to, options, error);
        if (error != std::errc::interrupted) {
            return copied && !error;
        }
        // The destination is this copy's own by now: an existing one the
        // options refuse is reported before anything is written.
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
    }
}

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
    // A rename over an existing name replaces it atomically.
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        error.clear();
        return true;
    }
    error = std::error_code(errno, std::generic_category());
    return false;
}

} // namespace platform
