#pragma once

// The shader-compiler libraries the renderer puts into the process before it
// starts, loaded from the folder of the module that holds the renderer's code.

#include <filesystem>
#include <string>
#include <vector>

namespace Lanth {

struct DynamicLibraries {
    struct Library {
        std::string name;
        bool required = true;
    };

    std::vector<Library> libraries = {{"dxil.dll", true}, {"dxcompiler.dll", true}};

    // True when every required library loaded; a failed required one stops the
    // loading at once. Loaded libraries stay for the life of the process.
    bool load() const;
    bool loadFrom(const std::filesystem::path& folder) const;
    // The folder of the module that holds the renderer's code; empty on failure, with a message.
    static std::filesystem::path moduleFolder();
};

} // namespace Lanth
