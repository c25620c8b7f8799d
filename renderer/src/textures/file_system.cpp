/*
 * Leaves the test for a contained path to zarn::is_contained_path.
 */
#include "lanth/textures/file_system.hpp"

#include "platform/contained_path.hpp"

namespace Lanth {

bool FileSystem::isInsidePath(std::string_view path) {
    return zarn::is_contained_path(path);
}

} // namespace Lanth
