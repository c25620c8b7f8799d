#pragma once

// What the style code needs of the property tables beyond their public face.

#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Property.h"

#include <vector>

namespace Rml::style {

// The initial value of a property.
const Property& DefaultValue(PropertyId id);
// The properties a shorthand stands for.
const std::vector<PropertyId>& ShorthandProperties(ShorthandId id);

} // namespace Rml::style
