#include "platform/folders.hpp"

#include <cstdlib>

namespace platform {

std::filesystem::path local_app_data_folder() {
    // Relative values are to be ignored.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && std::filesystem::path(data_home).is_absolute()) {
        return data_home;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return {};
    }
    return std::filesystem::path(home) / ".local" / "share";
}

} // namespace platform
