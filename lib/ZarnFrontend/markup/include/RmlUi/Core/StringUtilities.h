#pragma once

// Small text helpers the layer and its users share.

#include "RmlUi/Core/Types.h"

namespace Rml::StringUtilities {

// Splits text at every delimiter outside single or double quotes; each item is
// trimmed of white space (quotes stay), empty items included. A text of white
// space only gives no item.
void ExpandString(StringList& string_list, const String& string, char delimiter = ',');

// The text without white space at either end.
String StripWhitespace(const String& string);

// ASCII letters in lower case; other bytes unchanged.
String ToLower(String string);

} // namespace Rml::StringUtilities
