#pragma once

// The SPIR-V parser and optimiser report a failure as one line on standard
// error and a false result.

#include <cstdarg>
#include <cstdio>

namespace Lanth {

[[gnu::format(printf, 1, 2)]] inline bool spirvFail(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    return false;
}

} // namespace Lanth
