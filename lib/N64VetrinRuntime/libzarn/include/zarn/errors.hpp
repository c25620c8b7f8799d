#pragma once

#include <string>

namespace zarn {

// A failure the user must see: standard error, then the host's message box.
// Returns once the box is dismissed.
void show_error_message(const std::string& text);

} // namespace zarn
