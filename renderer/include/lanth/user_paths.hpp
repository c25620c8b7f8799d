#pragma once

// The renderer's user folder and the files in it.

#include <filesystem>

namespace Lanth {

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
