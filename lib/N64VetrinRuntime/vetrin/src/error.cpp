#include "vetrin/error.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vetrin {

namespace {
std::atomic<void (*)(const char*)> error_callback{nullptr};
} // namespace

void set_error_callback(void (*message_box)(const char* text)) {
    error_callback.store(message_box);
}

void (*get_error_callback())(const char*) {
    return error_callback.load();
}

void error_exit(const char* source_file, int line, const char* function, int status) {
    std::fprintf(stderr, "Exiting with exit status '%i'. Function %s, at file %s:%i\n", status, function, source_file,
                 line);
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(status);
}

} // namespace vetrin
