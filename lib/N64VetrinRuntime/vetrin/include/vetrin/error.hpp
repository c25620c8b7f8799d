#pragma once

namespace vetrin {

// Stores the host's message-box function, which zarn::show_error_message
// opens (zarn/errors.hpp); null for none.
void set_error_callback(void (*message_box)(const char* text));
void (*get_error_callback())(const char*);

// Prints where the runtime gave up and ends the process at once, without exit handlers.
[[noreturn]] void error_exit(const char* source_file, int line, const char* function, int status);

} // namespace vetrin
