#pragma once

// Text helpers of the style code: trimming, letter case, splitting values and
// reading numbers without locale or overflow surprises.

#include "RmlUi/Core/Types.h"

#include <string_view>
#include <vector>

namespace Rml::style {

inline bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text);
String to_lower(std::string_view text);

// Items separated by white space outside parentheses and quotes.
std::vector<std::string_view> split_words(std::string_view text);

// A finite number at the start of text (sign, digits, fraction, exponent) and
// how many bytes it took; false when text starts with no number.
bool read_number(std::string_view text, float& value, std::size_t& length);

// The whole text as a finite number.
bool parse_number(std::string_view text, float& value);

} // namespace Rml::style
