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
    const DWORD code = GetLastError();
    switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: error = std::make_error_code(std::errc::file_exists); break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: error = std::make_error_code(std::errc::no_such_file_or_directory); break;
    default: error = std::error_code(static_cast<int>(code), std::system_category()); break;
    }
    return false;
}

} // namespace platform
