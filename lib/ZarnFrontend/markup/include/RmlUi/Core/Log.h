#pragma once

// Messages of the markup layer go to the system interface's LogMessage, or to
// standard error while none is set.

#include "RmlUi/Core/Types.h"

namespace Rml {

class Log {
public:
    enum Type {
        LT_ALWAYS = 0,
        LT_ERROR,
        LT_ASSERT,
        LT_WARNING,
        LT_INFO,
        LT_DEBUG,
        LT_MAX,
    };

    // printf-style; the text is cut at 1023 bytes.
    static void Message(Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));
};

} // namespace Rml
