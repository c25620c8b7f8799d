#pragma once

#include "RmlUi/Core/Element.h"

namespace Rml::core {

// element is ancestor or lies below it.
inline bool IsInside(const Element* element, const Element* ancestor) {
    for (const Element* walk = element; walk != nullptr; walk = walk->GetParentNode()) {
        if (walk == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace Rml::core
