#pragma once

#include <charconv>
#include <cstring>
#include <optional>

namespace zarn_host {

// The integer a whole text spells, in the given base; nothing for anything else.
template <typename Number>
std::optional<Number> whole_number(const char* text, int base = 10) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const char* end = text + std::strlen(text);
    Number value{};
    const auto [stop, error] = std::from_chars(text, end, value, base);
    if (error != std::errc{} || stop != end || stop == text) {
        return std::nullopt;
    }
    return value;
}

} // namespace zarn_host
