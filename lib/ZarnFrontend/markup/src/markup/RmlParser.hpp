#pragma once

// Markup text to elements: tags with attributes, self-closing tags, text with
// named and numeric entities, <br/>, comments and CDATA sections.
//
// Text from mods reaches it, so anything is read without failing: an unclosed tag
// ends with the text, a closing tag closes the nearest open tag of its name (one
// that matches none is ignored), an incomplete tag is dropped, an unknown or
// invalid entity stays as written, bytes that are not valid UTF-8 pass through.
// Nesting depth is not limited and costs no stack. Problems are logged once per text.

#include "RmlUi/Core/Types.h"

#include <string_view>

namespace Rml::markup {

// Appends to parent what the markup text describes.
void ParseInto(Element* parent, std::string_view rml);

} // namespace Rml::markup
