/*
 * Builds the per-user data folder and, from it, the settings and ImGui file paths; an empty path
 * means no folder and leaves the stored paths unchanged.
 */
#include "lanth/user_paths.hpp"

#include "platform/folders.hpp"

namespace Lanth {

std::filesystem::path UserPaths::detectDataPath(const std::filesystem::path& appId) {
    const std::filesystem::path folder = platform::local_app_data_folder();
    if (folder.empty()) {
        return {};
    }
    return folder / appId;
}

void UserPaths::setDataPath(const std::filesystem::path& path) {
    if (path.empty()) {
        return;
    }
    dataPath = path;
    settingsPath = path / RendererSettingsFilename;
    imguiPath = path / "lanth-imgui.ini";
}

} // namespace Lanth
