/*
 * Judges a path by its text alone, without touching the disk, taking both slashes as separators on
 * every host.
 */
#include "platform/contained_path.hpp"

namespace zarn {

bool is_contained_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') {
        return false;
    }
    // A drive or other root name ("C:", "C:x").
    if (path.size() >= 2 && path[1] == ':') {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        // Whole parts are compared, so "a/..b" passes while "a/../b" fails, though it would stay
        // inside.
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace zarn
