#include "RmlUi/Core/ElementText.h"

#include "layout/LayoutEngine.hpp"

namespace Rml {

ElementText::ElementText(const String& in_tag) : Element(in_tag) {
    is_text_ = true;
}
ElementText::~ElementText() = default;

void ElementText::SetText(const String& new_text) {
    if (new_text == text) {
        return;
    }
    text = new_text;
    LayoutEngine::MarkDirty(GetParentNode() != nullptr ? *GetParentNode() : *this);
}

} // namespace Rml
