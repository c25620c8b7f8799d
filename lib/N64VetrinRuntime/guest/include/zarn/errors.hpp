#pragma once

#include <string>

namespace zarn {

// A failure the user must see: standard error, then the host's message box.
// Returns once the box is dismissed.
void show_error_message(const std::string& text);

// The host's message box show_error_message opens, null for none; the OS
// layer's vetrin::set_error_callback stores it here.
void set_error_message_box(void (*message_box)(const char* text));
void (*error_message_box())(const char*);

// Prints where the runtime gave up and ends the process at once, without exit
// handlers; the OS layer's vetrin::error_exit is this.
[[noreturn]] void exit_at(const char* source_file, int line, const char* function, int status);

} // namespace zarn
