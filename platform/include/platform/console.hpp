#pragma once

#include <filesystem>

namespace platform {

// Gives the process a console of its own and points standard output and standard
// error at it. False when no console could be had (always so where a program
// simply inherits its terminal).
bool open_console();

// True when neither standard output nor standard error leads anywhere, as for a
// windowed program started without a console.
bool standard_streams_missing();

// Creates or truncates the file and points standard output and standard error at
// it; other processes may read, write and delete it meanwhile. False, with the
// streams as they were, when the file cannot be made.
bool redirect_standard_streams(const std::filesystem::path& file);

} // namespace platform
