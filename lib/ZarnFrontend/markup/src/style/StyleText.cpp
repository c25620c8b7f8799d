/*
 * Cuts style sheet text into trimmed pieces, lower-cased copies, words and numbers. The string
 * views handed back point into the caller's text, so that text must outlive them. parse_number
 * trims its input and leaves the rest to read_number, which finds the number's extent by hand
 * before converting just that part.
 */
#include "StyleText.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace Rml::style {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Changes ASCII A to Z and leaves every other byte as it is.
String to_lower(std::string_view text) {
    String result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i])) {
            i++;
        }
        if (i == text.size()) {
            break;
        }
        const std::size_t start = i;
        int depth = 0;
        char quote = 0;
        // White space inside parentheses or quotes stays in the word, so "a rgb(1, 2)" gives two
        // words. An unclosed quote or parenthesis carries the word to the end of the text.
        while (i < text.size()) {
            const char c = text[i];
            if (quote != 0) {
                if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '(') {
                depth++;
            } else if (c == ')') {
                // A stray closing parenthesis leaves the depth at 0, so later white space still
                // ends the word.
                depth = depth > 0 ? depth - 1 : 0;
            } else if (depth == 0 && is_space(c)) {
                break;
            }
            i++;
        }
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool read_number(std::string_view text, float& value, std::size_t& length) {
    // Only the forms a style sheet writes: no "inf", "nan" or hexadecimal.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        i++;
    }
    const std::size_t mantissa = i;
    while (i < text.size() && is_digit(text[i])) {
        i++;
    }
    bool digits = i > mantissa;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < text.size() && is_digit(text[i])) {
            i++;
        }
        // Digits on one side of the point are enough: "5." and ".5" pass, a lone "." fails.
        digits = digits || i > fraction;
    }
    if (!digits) {
        return false;
    }
    // An exponent counts only when digits follow it ("1e" leaves the "e").
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            j++;
        }
        const std::size_t exponent = j;
        while (j < text.size() && is_digit(text[j])) {
            j++;
        }
        if (j > exponent) {
            i = j;
        }
    }
    std::string_view number = text.substr(0, i);
    // std::from_chars accepts a leading minus but not a plus.
    if (number.front() == '+') {
        number.remove_prefix(1);
    }
    double parsed = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // Checked as a double before narrowing: 1e39 fits a double but exceeds the largest float, so
    // it fails with value and length unwritten.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed) ||
        std::fabs(parsed) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    value = static_cast<float>(parsed);
    length = i;
    return true;
}

bool parse_number(std::string_view text, float& value) {
    text = trim(text);
    std::size_t length = 0;
    // "12px" reads 12 with length 2 against a size of 4: the result is false, yet value already
    // holds 12.
    return read_number(text, value, length) && length == text.size();
}

} // namespace Rml::style
