/*
 * Formats a printf-style message into a fixed buffer and hands it to the system interface, cutting
 * text beyond 1023 characters and dropping it when formatting fails.
 */
#include "RmlUi/Core/Log.h"

#include "CoreState.hpp"

#include "RmlUi/Core/SystemInterface.h"

#include <cstdarg>
#include <cstdio>

namespace Rml {

void Log::Message(Type type, const char* format, ...) {
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (written < 0) {
        return;
    }
    core::System().LogMessage(type, buffer);
}

} // namespace Rml
