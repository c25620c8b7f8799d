/*
 * Prints errors to stderr, passes them to an optional message box hook, and ends the process on
 * request.
 */
#include "zarn/errors.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace zarn {

namespace {
std::atomic<void (*)(const char*)> message_box_function{nullptr};
} // namespace

void set_error_message_box(void (*message_box)(const char* text)) {
    message_box_function.store(message_box);
}

void (*error_message_box())(const char*) {
    return message_box_function.load();
}

void show_error_message(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    // One load serves both test and call, so a concurrent change cannot turn the pointer null
    // between them.
    if (auto* message_box = error_message_box()) {
        message_box(text.c_str());
    }
}

void exit_at(const char* source_file, int line, const char* function, int status) {
    std::fprintf(stderr, "Exiting with exit status '%i'. Function %s, at file %s:%i\n", status, function, source_file,
                 line);
    std::fflush(stderr);
    std::fflush(stdout);
    // Runs no atexit handlers or static destructors, hence the explicit flushes before it.
    std::_Exit(status);
}

} // namespace zarn
