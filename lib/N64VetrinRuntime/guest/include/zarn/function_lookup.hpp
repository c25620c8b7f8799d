#pragma once

// The function lookup that translated code calls through; the section table
// behind it is in zarn/sections.hpp.

#include "zarn/guest_context.hpp"

#include <cstdint>

namespace zarn {

// A place in the source that makes a call: made as a default argument, it
// holds the caller's function, file and line.
struct CallSite {
    const char* function;
    const char* file;
    unsigned line;
    constexpr CallSite(const char* function_name = __builtin_FUNCTION(), const char* file_name = __builtin_FILE(),
                       unsigned line_number = __builtin_LINE())
        : function(function_name), file(file_name), line(line_number) {}
};

// Host function of a guest address. A miss is a fault of the game's data or
// of its translation: the log names the address and the caller, the host's
// box (where there is one) says it, and the process ends with status 1.
// `caller` is the place in the source that made the call.
GuestFunction* get_function_for(std::uint32_t vram, const CallSite& caller = CallSite());
// The same for a call through the lookup's pointer (a mod's code), which
// names no caller of its own.
GuestFunction* get_function(std::uint32_t vram);
void set_function(std::uint32_t vram, GuestFunction* func);
// The same lookup without the fatal end, for callers that handle a miss.
GuestFunction* find_function(std::uint32_t vram);

} // namespace zarn
