/*
 * Opens a console for the process, tells whether standard output and error both lack a handle, and
 * sends both to a file. Redirection changes the C streams and the Win32 standard handles alike, so
 * that code using either writes to the file.
 */
#include "platform/console.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

bool handle_missing(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

} // namespace

bool open_console() {
    // Fails if the process already has a console.
    if (!AllocConsole()) {
        return false;
    }
    FILE* stream = nullptr;
    bool ok = _wfreopen_s(&stream, L"CONOUT$", L"w", stdout) == 0;
    // The call stands before ok so that stderr is reopened even when stdout failed.
    ok = _wfreopen_s(&stream, L"CONOUT$", L"w", stderr) == 0 && ok;
    return ok;
}

bool standard_streams_missing() {
    return handle_missing(STD_OUTPUT_HANDLE) && handle_missing(STD_ERROR_HANDLE);
}

bool redirect_standard_streams(const std::filesystem::path& file) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    // On success the descriptor owns the handle, so _close releases both; CloseHandle is right
    // only when this fails.
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_TEXT);
    if (fd == -1) {
        CloseHandle(handle);
        return false;
    }
    // Streams of a process without a console have no descriptor yet: give them one first.
    std::fflush(stdout);
    std::fflush(stderr);
    FILE* stream = nullptr;
    _wfreopen_s(&stream, L"NUL", L"w", stderr);
    _wfreopen_s(&stream, L"NUL", L"w", stdout);
    const bool ok = _dup2(fd, _fileno(stdout)) == 0 && _dup2(fd, _fileno(stderr)) == 0;
    _close(fd);
    if (ok) {
        SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
        SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
    }
    return ok;
}

} // namespace platform
