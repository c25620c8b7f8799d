#include "platform/files.hpp"

#include <windows.h>

namespace platform {

namespace {

// The portable condition of the failures callers tell apart; any other as the system's own code.
std::error_code error_of(DWORD code) {
    switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::make_error_code(std::errc::file_exists);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED: return std::make_error_code(std::errc::permission_denied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT: return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_FILENAME_EXCED_RANGE: return std::make_error_code(std::errc::filename_too_long);
    default: return std::error_code(static_cast<int>(code), std::system_category());
    }
}

} // namespace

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
    using std::filesystem::copy_options;
    error.clear();
    const copy_options existing =
        options & (copy_options::skip_existing | copy_options::overwrite_existing | copy_options::update_existing);
    if (existing != copy_options::none && existing != copy_options::overwrite_existing) {
        return std::filesystem::copy_file(from, to, options, error) && !error;
    }
    // The system's own copy: the runtime library's takes any two files for
    // one (their stat has no inode) and refuses to overwrite.
    if (CopyFileW(from.c_str(), to.c_str(), existing == copy_options::none ? TRUE : FALSE) != 0) {
        return true;
    }
    error = error_of(GetLastError());
    return false;
}

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
    // Not allowed to copy: a copy over the target could leave it half written.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
        error.clear();
        return true;
    }
    error = error_of(GetLastError());
    return false;
}

} // namespace platform
