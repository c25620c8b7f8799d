#include "zarn_host/program.hpp"

#include "vetrin/error.hpp"

#include <cstdio>

namespace zarn_host {

void exit_error(const char* format, const char* text) {
    // The format is always one of the program's own texts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::fprintf(stderr, format, text);
#pragma GCC diagnostic pop
    std::fflush(stderr);
    // The program's one exit path, not the caller's line: every fatal report names the same place.
    vetrin::error_exit("src/main/main", 182, "exit_error", 1);
}

} // namespace zarn_host
