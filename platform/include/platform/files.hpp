#pragma once

#include <filesystem>

namespace platform {

// Pushes a written file's data to the disk; false when the system reports it
// could not (the data may then be lost on a crash or was never stored).
bool sync_file(const std::filesystem::path& path);

} // namespace platform
