#include "platform/files.hpp"

#include <windows.h>

namespace platform {

bool sync_file(const std::filesystem::path& path) {
    // Flushing needs a handle with write access.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool flushed = FlushFileBuffers(file) != 0;
    const bool closed = CloseHandle(file) != 0;
    return flushed && closed;
}

bool copy_file(const std::filesystem::path& from, const std::filesystem::path& to,
               std::filesystem::copy_options options, std::error_code& error) {
    error.clear();
    return std::filesystem::copy_file(from, to, options, error) && !error;
}

} // namespace platform
