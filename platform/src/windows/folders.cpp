#include "platform/folders.hpp"

#include "platform/com.hpp"
#include "platform/threads.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <string>
#include <utility>

namespace platform {

std::filesystem::path local_app_data_folder() {
    PWSTR folder = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) {
        result = folder;
    }
    // The shell's string is freed whether the call worked or not.
    CoTaskMemFree(folder);
    return result;
}

std::filesystem::path executable_folder() {
    // Grown until the whole path fits; a path cut short is no path.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

void open_folder(const std::filesystem::path& folder, OpenFolderFailed failed) {
    // The shell may take seconds (a handler started cold): it is asked on a
    // thread of its own, which the shell wants COM on.
    start_thread([folder, failed = std::move(failed)] {
        set_current_thread_name("Folder Opener");
        const ComStart com = start_com();
        const auto result = reinterpret_cast<std::intptr_t>(
            ShellExecuteW(nullptr, L"open", folder.wstring().c_str(), nullptr, nullptr, SW_SHOWDEFAULT));
        if (com.must_stop) {
            stop_com();
        }
        // Values up to 32 are the shell's errors.
        if (result <= 32) {
            // assumed: how the shell's failure is told.
            failed("the system could not open it (error " + std::to_string(result) + ")");
        }
    }).detach();
}

} // namespace platform
