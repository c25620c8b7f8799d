#include "RmlUi/Core/ElementText.h"

namespace Rml {

ElementText::ElementText(const String& in_tag) : Element(in_tag) { is_text_ = true; }
ElementText::~ElementText() = default;

void ElementText::SetText(const String& new_text) { text = new_text; }

} // namespace Rml
