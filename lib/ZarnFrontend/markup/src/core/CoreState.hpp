#pragma once

// What the layer's parts share of its global state.

#include "RmlUi/Core/Types.h"

namespace Rml {
class SystemInterface;
} // namespace Rml

namespace Rml::core {

bool IsInitialised();
// The host's system interface, or the default one while none is set.
SystemInterface& System();
// True when a system interface was set (messages go there, not to standard error).
bool HasSystemInterface();

void NotifyDocumentLoad(ElementDocument* document);
void NotifyDocumentUnload(ElementDocument* document);

} // namespace Rml::core
