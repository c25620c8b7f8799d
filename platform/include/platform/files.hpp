#pragma once

#include <filesystem>
#include <system_error>

namespace platform {

// Pushes a written file's data to the disk; false when the system reports it
// could not (the data may then be lost on a crash or was never stored).
bool sync_file(const std::filesystem::path& path);

// std::filesystem::copy_file, tried again when a signal handled without a
// restart (a timer's, a profiler's) cuts the copy short: the part copied is
// removed and the copy made anew. Any other failure is returned as it came,
// and a destination the options refuse to overwrite is left alone. On Windows
// a copy to a new name or over an existing file is the system's own.
bool copy_file(const std::filesystem::path& from, const std::filesystem::path& to,
               std::filesystem::copy_options options, std::error_code& error);

// Puts the file at `from` in the place of `to` in one step, replacing a file
// there: a process ended at any moment leaves `to` as it was or as `from` was,
// never missing. Both lie on one file system (one folder does). False with the
// system's reason, leaving both as they were.
bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);

} // namespace platform
