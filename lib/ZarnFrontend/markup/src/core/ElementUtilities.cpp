#include "RmlUi/Core/ElementUtilities.h"

#include "font/FontDatabase.hpp"

#include "RmlUi/Core/ComputedValues.h"

#include <cmath>

namespace Rml {

int ElementUtilities::GetStringWidth(Element* element, const String& string) {
    if (element == nullptr) {
        return 0;
    }
    const Style::ComputedValues& v = element->GetComputedValues();
    const font::Font font = font::Resolve(v.font_family, v.font_style, v.font_weight, v.font_size);
    return static_cast<int>(std::ceil(font::MeasureString(font, string, v.letter_spacing)));
}

} // namespace Rml
