/*
 * Opens a file mapping and, when that fails, prints the reason to stderr and returns false.
 */
#include "lanth/textures/mapped_file.hpp"

#include <cstdio>
#include <string>

namespace Lanth {

bool MappedFile::open(const std::filesystem::path& path) {
    std::string error;
    if (!mapping.open(path, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace Lanth
