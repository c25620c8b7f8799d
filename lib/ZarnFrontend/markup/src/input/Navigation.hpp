#pragma once

// What a document does with a key that nothing stopped: focus moves by Tab and
// the arrows, Return clicks.

#include "RmlUi/Core/Types.h"

namespace Rml::input {

// True when the key did something (the event is then consumed).
bool DocumentKeyDefault(ElementDocument& document, Element& target, int key_identifier, bool shift);

} // namespace Rml::input
