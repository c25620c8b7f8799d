#pragma once

#include <filesystem>

namespace platform {

// The user's folder for per-user application data: the local application data
// known folder on Windows, $XDG_DATA_HOME or ~/.local/share elsewhere. Empty when
// the system names none. The folder is not created.
std::filesystem::path local_app_data_folder();

// The folder that holds the running program's executable, absolute; empty when
// the system does not say.
std::filesystem::path executable_folder();

// Shows a folder in the system's file browser; the outcome is not reported.
void open_folder(const std::filesystem::path& folder);

} // namespace platform
