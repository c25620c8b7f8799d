/*
 * Opens the listed shared libraries by full path from the folder of the module that contains this
 * code, in list order, and stops at the first required one that fails.
 */
#include "lanth/dynamic_libraries.hpp"

#include "platform/dynamic_library.hpp"

#include <cstdio>

namespace Lanth {

// The address of this very function picks the module, so the result is the folder of the binary
// this code was linked into, which need not be the executable's.
std::filesystem::path DynamicLibraries::moduleFolder() {
    std::string error;
    const std::filesystem::path file =
        platform::module_file_containing(reinterpret_cast<const void*>(&DynamicLibraries::moduleFolder), error);
    if (file.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return {};
    }
    return file.parent_path();
}

bool DynamicLibraries::load() const {
    const std::filesystem::path folder = moduleFolder();
    return !folder.empty() && loadFrom(folder);
}

bool DynamicLibraries::loadFrom(const std::filesystem::path& folder) const {
    for (const Library& library : libraries) {
        const std::filesystem::path path = folder / library.name;
        // Only a required library ends the loop; an optional one that cannot be opened is passed
        // over without a message.
        if (platform::open_library(path.string()) == nullptr && library.required) {
            std::fprintf(stderr, "Loading the library with path %s failed: %s\n", path.string().c_str(),
                         platform::last_library_error().c_str());
            return false;
        }
    }
    return true;
}

} // namespace Lanth
