#include "platform/folders.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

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

void open_folder(const std::filesystem::path& folder) {
    ShellExecuteW(nullptr, L"open", folder.wstring().c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

} // namespace platform
