#pragma once

// Turns the text of a property value into a Property. Parsers are registered by
// name with the property tables; each property definition calls the
// parsers it names through their registration, so a parser registered again
// under a name serves every property bound to that name from then on.

#include "RmlUi/Core/Property.h"
#include "RmlUi/Core/Types.h"

#include <unordered_map>

namespace Rml {

// Keyword parameters of a parser: each keyword with the value it stands for.
using ParameterMap = std::unordered_map<String, int>;

class PropertyParser : public NonCopyMoveable {
public:
    virtual ~PropertyParser();
    // True when the text is a value of this kind; then property holds it.
    virtual bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const = 0;
};

} // namespace Rml
