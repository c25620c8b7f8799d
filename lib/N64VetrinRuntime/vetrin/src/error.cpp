#include "vetrin/error.hpp"

#include "zarn/errors.hpp"

#include <cstdio>
#include <cstdlib>

namespace vetrin {

void set_error_callback(void (*message_box)(const char* text)) {
    zarn::set_error_message_box(message_box);
}

void (*get_error_callback())(const char*) {
    return zarn::error_message_box();
}

void error_exit(const char* source_file, int line, const char* function, int status) {
    std::fprintf(stderr, "Exiting with exit status '%i'. Function %s, at file %s:%i\n", status, function, source_file,
                 line);
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(status);
}

} // namespace vetrin
