#pragma once

// Helpers over elements that the widgets built on the layer use.

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

class ElementUtilities {
public:
    // The width in px that the string takes in the element's font (its
    // family, style, weight, size and letter spacing as last computed), on
    // one line, white space as it stands.
    static int GetStringWidth(Element* element, const String& string);
};

} // namespace Rml
