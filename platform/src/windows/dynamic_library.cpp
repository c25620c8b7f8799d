/*
 * Loads libraries, looks up their symbols and finds the file a code address belongs to. The
 * functions that work with handles leave the reason for a failure in a per-thread string that
 * last_library_error reads, while module_file_containing hands its error to the caller. Handles
 * from open_library and find_loaded_library each carry a reference, to be given back through
 * close_library.
 */
#include "platform/dynamic_library.hpp"

#include "text.hpp"

#include <windows.h>

#include <cstdio>
#include <filesystem>

namespace platform {

namespace {

thread_local std::string library_error;

void remember_error(const std::string& subject) {
    // Read first, since the calls that follow may overwrite the thread's last error.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = length != 0 ? detail::to_utf8(std::wstring_view(text, length)) : std::string();
    LocalFree(text);
    // System messages end in a line break. With no text at all, code 126 becomes "error 126".
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
        reason.pop_back();
    }
    library_error = subject + ": " + (reason.empty() ? "error " + std::to_string(code) : reason);
}

} // namespace

LibraryHandle open_library(const std::string& path) {
    const std::filesystem::path file(detail::to_wide(path));
    HMODULE module = nullptr;
    if (file.has_parent_path()) {
        // A library's own folder is searched for the libraries it needs; that search needs a full path.
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(file, error);
        module = LoadLibraryExW((error ? file : full).c_str(), nullptr,
                                LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
    } else {
        // A bare name is left to the default search folders; making it absolute would tie it to
        // the current folder.
        module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    }
    if (module == nullptr) {
        remember_error(path);
    }
    return reinterpret_cast<LibraryHandle>(module);
}

LibraryHandle find_loaded_library(const std::string& name) {
    HMODULE module = nullptr;
    // Takes a reference, so the handle is closed like an opened one.
    if (!GetModuleHandleExW(0, detail::to_wide(name).c_str(), &module)) {
        remember_error(name);
        return nullptr;
    }
    return reinterpret_cast<LibraryHandle>(module);
}

void* find_symbol(LibraryHandle library, const char* name) {
    // A null library is turned away without touching the stored error.
    if (library == nullptr) {
        return nullptr;
    }
    FARPROC symbol = GetProcAddress(static_cast<HMODULE>(library), name);
    if (symbol == nullptr) {
        remember_error(name);
    }
    return reinterpret_cast<void*>(symbol);
}

void close_library(LibraryHandle library) {
    if (library != nullptr) {
        FreeLibrary(static_cast<HMODULE>(library));
    }
}

std::string last_library_error() {
    // A later success does not clear the text, so it means something only right after a failure.
    return library_error;
}

const char* capture_tool_library_name() {
    return "renderdoc.dll";
}

} // namespace platform

namespace platform {

std::filesystem::path module_file_containing(const void* address, std::string& error) {
    char hex[16];
    HMODULE module = nullptr;
    // The module's reference count stays as it was, so there is nothing to free afterwards.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
        std::snprintf(hex, sizeof hex, "0x%lX", GetLastError());
        error = std::string("GetModuleHandleExW failed with error code ") + hex;
        return {};
    }
    wchar_t name[520];
    const DWORD length = GetModuleFileNameW(module, name, 520);
    // A result of 520 means the path was cut; 519 characters and the terminator are the most that
    // fit.
    if (length == 0 || length >= 520) {
        std::snprintf(hex, sizeof hex, "0x%lX", GetLastError());
        error = std::string("GetModuleFileNameW failed with error code ") + hex;
        return {};
    }
    return std::filesystem::path(std::wstring(name, length));
}

} // namespace platform
