#pragma once

// Which element lies under a point: the boxes as they are drawn (transforms,
// clipping by overflow, stacking of positioned boxes and of open drop-down
// boxes), top first.

#include "RmlUi/Core/Types.h"

#include <vector>

namespace Rml {
class ElementFormControlSelect;
} // namespace Rml

namespace Rml::input {

// The topmost element at point in the context's shown documents; popups are
// the open drop-down boxes' selects, latest first.
Element* ElementAt(const Context& context, const std::vector<ElementFormControlSelect*>& popups, Vector2f point);

} // namespace Rml::input
