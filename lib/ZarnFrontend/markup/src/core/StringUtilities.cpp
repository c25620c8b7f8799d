/*
 * Splits, trims and lower-cases strings byte by byte with fixed ASCII rules, so the results do not
 * depend on the locale.
 */
#include "RmlUi/Core/StringUtilities.h"

namespace Rml::StringUtilities {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

// Appends to string_list without clearing it. Delimiters inside quotes do not split, the quotes
// stay in the items, and empty items are kept: with a comma, "a,,b" gives three items, blank text
// none.
void ExpandString(StringList& string_list, const String& string, char delimiter) {
    const String whole = StripWhitespace(string);
    if (whole.empty()) {
        return;
    }
    char quote = 0;
    std::size_t start = 0;
    // Runs one step past the last character so that the final item is pushed too.
    for (std::size_t i = 0; i <= whole.size(); i++) {
        if (i == whole.size() || (whole[i] == delimiter && quote == 0)) {
            string_list.push_back(StripWhitespace(whole.substr(start, i - start)));
            start = i + 1;
        } else if (quote == 0 && (whole[i] == '"' || whole[i] == '\'')) {
            quote = whole[i];
        } else if (whole[i] == quote) {
            quote = 0;
        }
    }
}

String StripWhitespace(const String& string) {
    std::size_t begin = 0;
    std::size_t end = string.size();
    while (begin < end && is_space(string[begin])) {
        begin++;
    }
    while (end > begin && is_space(string[end - 1])) {
        end--;
    }
    return string.substr(begin, end - begin);
}

String ToLower(String string) {
    for (char& c : string) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return string;
}

} // namespace Rml::StringUtilities
