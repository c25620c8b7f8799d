#pragma once

namespace zarn_host {

// The program's name (also its window title) and the id that names its data folder.
inline constexpr const char* program_name = "ULMO Brisagorinth Kolt: Zarnmolded";
inline constexpr const char* program_id = "VoskZarnmolded";

// Prints the formatted text on standard error and ends the process with status 1.
[[noreturn]] void exit_error(const char* format, const char* text);

} // namespace zarn_host
