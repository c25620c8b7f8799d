#pragma once

// Where property definitions find their parsers: one slot per parser name. A
// definition keeps the slot, not the parser, so a parser registered again under
// the name serves every definition bound to it.

#include "RmlUi/Core/PropertyParser.h"
#include "RmlUi/Core/Types.h"

#include <atomic>

namespace Rml {

struct ParserSlot {
    String name;
    std::atomic<PropertyParser*> parser{nullptr};
    PropertyParser* built_in = nullptr;
};

namespace style {

// The slot of the name, made (empty) when it does not exist.
ParserSlot& FindParserSlot(const String& name);
// Null when no slot has the name.
ParserSlot* FindExistingParserSlot(const String& name);
// Puts the built-in parser back into every slot (the slots of other names become empty).
void ResetParserSlots();

} // namespace style
} // namespace Rml
