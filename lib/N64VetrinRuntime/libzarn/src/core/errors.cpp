/*
 * Prints a message to stderr, flushes it, then passes it to the error callback if one is set.
 */
#include "zarn/errors.hpp"

#include "vetrin/error.hpp"

#include <cstdio>

namespace zarn {

void show_error_message(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (auto* message_box = vetrin::get_error_callback()) {
        message_box(text.c_str());
    }
}

} // namespace zarn
