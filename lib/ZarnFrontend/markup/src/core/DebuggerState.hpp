#pragma once

#include "RmlUi/Core/Types.h"

namespace Rml::core {

// The context whose element boxes the debugger outlines now; null while hidden.
Context* DebuggerContext();

} // namespace Rml::core
