#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// The user's folder for per-user application data: the local application data
// known folder on Windows, $XDG_DATA_HOME or ~/.local/share elsewhere (a
// relative value of either is ignored). Empty when the system names none. The
// folder is not created.
std::filesystem::path local_app_data_folder();

// The folder that holds the running program's executable, absolute; empty when
// the system does not say.
std::filesystem::path executable_folder();

// Why the folder did not open, in plain words ("no program to open folders
// with is installed").
using OpenFolderFailed = std::function<void(const std::string& why)>;

// Asks the system's file browser to show a folder and returns without waiting
// for it. When the browser cannot be started, or ends saying it failed,
// `failed` runs, on the caller's thread (nothing could be started) or on one
// of the layer's own; it does not run when the folder opened.
void open_folder(const std::filesystem::path& folder, OpenFolderFailed failed);

} // namespace platform
