#pragma once

#include <string>
#include <string_view>

namespace platform::detail {

// UTF-8 to the system's UTF-16; invalid sequences become U+FFFD.
std::wstring to_wide(std::string_view text);
std::string to_utf8(std::wstring_view text);

} // namespace platform::detail
