/*
 * Forwards the error box and the fatal exit to zarn, which holds the message box pointer; nothing
 * is stored here.
 */
#include "vetrin/error.hpp"

#include "zarn/errors.hpp"

namespace vetrin {

void set_error_callback(void (*message_box)(const char* text)) {
    zarn::set_error_message_box(message_box);
}

void (*get_error_callback())(const char*) {
    return zarn::error_message_box();
}

void error_exit(const char* source_file, int line, const char* function, int status) {
    zarn::exit_at(source_file, line, function, status);
}

} // namespace vetrin
