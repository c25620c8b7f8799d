/*
 * Converts the value held in a Variant to a number, an integer or text. GetInteger reads integers
 * itself and goes through GetNumber for the rest, and both accept numeric strings with white space
 * around them. A getter that finds no conversion returns false and leaves its output as it was.
 */
#include "RmlUi/Core/Variant.h"

#include <charconv>
#include <cmath>

namespace Rml {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole text as a finite number.
bool parse_number(std::string_view text, double& out) {
    text = trimmed(text);
    // from_chars takes neither leading white space nor a plus sign, so both are removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text such as "12px". The finite test refuses "inf" and "nan",
    // which from_chars reads as numbers.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

std::int64_t saturate_to_int64(double value) {
    constexpr double low = -9223372036854775808.0;
    // As a double this rounds to 2^63, one above the largest int64. The test below must therefore
    // include equality, since casting that value would be undefined.
    constexpr double high = 9223372036854775807.0;
    if (value <= low) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (value >= high) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(value);
}

} // namespace

bool Variant::GetNumber(double& out) const {
    switch (GetType()) {
    case BOOL: out = std::get<bool>(storage) ? 1.0 : 0.0; return true;
    case INT: out = std::get<int>(storage); return true;
    case INT64: out = static_cast<double>(std::get<std::int64_t>(storage)); return true;
    case FLOAT: out = std::get<float>(storage); return true;
    case DOUBLE: out = std::get<double>(storage); return true;
    case STRING: {
        const String& text = std::get<String>(storage);
        if (parse_number(text, out)) {
            return true;
        }
        // The words count only in lower case, as 1 and 0.
        const std::string_view word = trimmed(text);
        if (word == "true" || word == "false") {
            out = word == "true" ? 1.0 : 0.0;
            return true;
        }
        return false;
    }
    default: return false;
    }
}

bool Variant::GetInteger(std::int64_t& out) const {
    switch (GetType()) {
    case BOOL: out = std::get<bool>(storage) ? 1 : 0; return true;
    case INT: out = std::get<int>(storage); return true;
    case INT64: out = std::get<std::int64_t>(storage); return true;
    case STRING: {
        // Tried as an integer first because a double would lose digits: 9007199254740993 would
        // come back as 9007199254740992.
        std::string_view text = trimmed(std::get<String>(storage));
        if (!text.empty() && text.front() == '+') {
            text.remove_prefix(1);
        }
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size()) {
            out = value;
            return true;
        }
        // Text such as "1e3" or "12.7" goes on to GetNumber and gives 1000 and 12; whole numbers
        // too large for int64 end up saturated.
        break;
    }
    default: break;
    }
    double number = 0;
    // Infinity passes and saturates, but NaN has no nearest integer.
    if (!GetNumber(number) || std::isnan(number)) {
        return false;
    }
    out = saturate_to_int64(number);
    return true;
}

bool Variant::GetString(String& out) const {
    char buffer[64];
    switch (GetType()) {
    case STRING: out = std::get<String>(storage); return true;
    case BOOL: out = std::get<bool>(storage) ? "true" : "false"; return true;
    case INT: out = std::to_string(std::get<int>(storage)); return true;
    case INT64: out = std::to_string(std::get<std::int64_t>(storage)); return true;
    case FLOAT: {
        // to_chars writes the shortest text that reads back as the same value, so 0.1f becomes
        // "0.1". It adds no terminator; result.ptr marks the end.
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), std::get<float>(storage));
        out.assign(buffer, result.ptr);
        return true;
    }
    case DOUBLE: {
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), std::get<double>(storage));
        out.assign(buffer, result.ptr);
        return true;
    }
    default: return false;
    }
}

} // namespace Rml
