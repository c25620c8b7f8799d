#pragma once

// The renderer's user folder and the files in it.

#include <filesystem>
#include <string_view>

namespace Lanth {

// The renderer's own settings file; a texture pack's database has the same
// name (ReplacementDatabaseFilename), in the pack.
inline constexpr std::string_view RendererSettingsFilename = "lanth.json";

struct UserPaths {
    std::filesystem::path dataPath;
    std::filesystem::path settingsPath;
    std::filesystem::path imguiPath;

    // The user's local application data folder joined with the app id; empty when there is none.
    static std::filesystem::path detectDataPath(const std::filesystem::path& appId);
    // An empty path changes nothing.
    void setDataPath(const std::filesystem::path& path);
    bool isEmpty() const { return dataPath.empty(); }
};

} // namespace Lanth
