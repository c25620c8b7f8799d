#pragma once

// The debugging overlay of one context: initialised on a context, shown and hidden.

#include "RmlUi/Core/Types.h"

namespace Rml::Debugger {

// False when context is null or the debugger is initialised already.
bool Initialise(Context* context);
// Moves the debugger to another context; false when it is not initialised.
bool SetContext(Context* context);
void Shutdown();
void SetVisible(bool visibility);
bool IsVisible();

} // namespace Rml::Debugger
