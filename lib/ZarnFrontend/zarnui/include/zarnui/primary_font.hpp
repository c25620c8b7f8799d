#pragma once

// The UI's primary font, registered by the host before the UI starts: its file in
// the assets folder and the family the base style sheet's body rule names.

#include <string>

namespace zarnui {

void register_primary_font(const std::string& font_file, const std::string& font_family);
const std::string& get_primary_font_file();
const std::string& get_primary_font_family();

} // namespace zarnui
