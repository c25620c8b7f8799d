/*
 * Turns the text of a style value into a typed property: a number with its unit, a keyword's
 * integer, a string, a colour or a list of transform primitives. The ParseValue methods hand the
 * details to the helpers above them and write value and unit only once the whole text has been
 * accepted. A false return therefore leaves the property as it was, and a caller can offer the
 * same text to another parser.
 */
#include "PropertyParsers.hpp"

#include "StyleText.hpp"

#include "RmlUi/Core/StringUtilities.h"
#include "RmlUi/Core/Transform.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace Rml {

PropertyParser::~PropertyParser() = default;

namespace style {

namespace {

// A number with an optional unit. plain is the unit of a number written without one
// (UNKNOWN: not allowed).
bool parse_numeric(std::string_view text, Unit plain, bool percent, bool angle, float& number, Unit& unit) {
    text = trim(text);
    std::size_t length = 0;
    if (!read_number(text, number, length)) {
        return false;
    }
    const String suffix = to_lower(text.substr(length));
    if (suffix.empty()) {
        unit = plain;
    } else if (!angle && suffix == "px") {
        unit = Unit::PX;
    } else if (!angle && suffix == "dp") {
        unit = Unit::DP;
    } else if (!angle && percent && suffix == "%") {
        unit = Unit::PERCENT;
    } else if (angle && suffix == "deg") {
        unit = Unit::DEG;
    } else if (angle && suffix == "rad") {
        unit = Unit::RAD;
    } else {
        return false;
    }
    return unit != Unit::UNKNOWN;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Takes the digits after the #. The short form repeats each digit, so "f80" gives 255, 136 (8 * 16
// + 8) and 0; the long form pairs them, so "ff8000" gives 255, 128 and 0. Alpha stays 255 when
// three or six digits leave it out.
bool parse_hex_colour(std::string_view digits, Colourb& colour) {
    const std::size_t count = digits.size();
    if (count != 3 && count != 4 && count != 6 && count != 8) {
        return false;
    }
    int values[8] = {};
    for (std::size_t i = 0; i < count; i++) {
        values[i] = hex_digit(digits[i]);
        if (values[i] < 0) {
            return false;
        }
    }
    byte channels[4] = {0, 0, 0, 255};
    const bool short_form = count <= 4;
    const std::size_t channel_count = short_form ? count : count / 2;
    for (std::size_t i = 0; i < channel_count; i++) {
        const int high = short_form ? values[i] : values[i * 2];
        const int low = short_form ? values[i] : values[i * 2 + 1];
        channels[i] = static_cast<byte>(high * 16 + low);
    }
    colour = Colourb(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// The range is checked before the cast because converting a float that does not fit an int is
// undefined. Fractions are cut off, not rounded: 127.5 becomes 127.
byte clamp_channel(float value) {
    // Also NaN becomes 0.
    if (!(value >= 1.0f)) {
        return 0;
    }
    if (value >= 255.0f) {
        return 255;
    }
    return static_cast<byte>(static_cast<int>(value));
}

// rgb(r, g, b) or rgba(r, g, b, a): channels as numbers (0 to 255) or
// percentages, alpha as a number from 0 to 1 or a percentage.
bool parse_rgb_colour(std::string_view text, Colourb& colour) {
    const bool with_alpha = text.substr(0, 5) == "rgba(";
    if (!with_alpha && text.substr(0, 4) != "rgb(") {
        return false;
    }
    // With the closing parenthesis known to be there, the text is longer than its prefix and the
    // length passed to substr below cannot wrap.
    if (text.back() != ')') {
        return false;
    }
    const std::size_t open = with_alpha ? 5 : 4;
    StringList parts;
    StringUtilities::ExpandString(parts, String(text.substr(open, text.size() - 1 - open)), ',');
    if (parts.size() != (with_alpha ? 4u : 3u)) {
        return false;
    }
    byte channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < parts.size(); i++) {
        std::string_view part = parts[i];
        const bool percent = !part.empty() && part.back() == '%';
        if (percent) {
            part.remove_suffix(1);
        }
        float number = 0;
        if (!parse_number(part, number)) {
            return false;
        }
        float scaled = number;
        // Values are brought to the 0 to 255 scale before clamping: 50% and an alpha of 0.5 both
        // end as 127. The percent test comes first so that an alpha of 50% is not multiplied by
        // 255.
        if (percent) {
            scaled = number * 2.55f;
        } else if (i == 3) {
            scaled = number * 255.0f;
        }
        channels[i] = clamp_channel(scaled);
    }
    colour = Colourb(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// The comparison is exact, so name must already be in lower case.
bool named_colour(const String& name, Colourb& colour) {
    static constexpr std::pair<std::string_view, std::array<byte, 4>> names[] = {
        {"black", {0, 0, 0, 255}},       {"silver", {192, 192, 192, 255}},     {"gray", {128, 128, 128, 255}},
        {"grey", {128, 128, 128, 255}},  {"white", {255, 255, 255, 255}},      {"maroon", {128, 0, 0, 255}},
        {"red", {255, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},       {"purple", {128, 0, 128, 255}},
        {"fuchsia", {255, 0, 255, 255}}, {"green", {0, 128, 0, 255}},          {"lime", {0, 255, 0, 255}},
        {"olive", {128, 128, 0, 255}},   {"yellow", {255, 255, 0, 255}},       {"navy", {0, 0, 128, 255}},
        {"blue", {0, 0, 255, 255}},      {"teal", {0, 128, 128, 255}},         {"aqua", {0, 255, 255, 255}},
        {"transparent", {0, 0, 0, 0}},   {"whitesmoke", {245, 245, 245, 255}},
    };
    for (const auto& [known, rgba] : names) {
        if (known == name) {
            colour = Colourb(rgba[0], rgba[1], rgba[2], rgba[3]);
            return true;
        }
    }
    return false;
}

// Expects name in lower case and adds one primitive to out on success; a wrong argument count or a
// bad argument adds nothing. A bare translate argument is in px, a bare rotate argument in
// degrees.
bool parse_transform_function(std::string_view name, const StringList& arguments, Transform::PrimitiveList& out) {
    Transforms::NumericValue values[2];
    if (name == "translate" && (arguments.size() == 1 || arguments.size() == 2)) {
        for (std::size_t i = 0; i < arguments.size(); i++) {
            if (!parse_numeric(arguments[i], Unit::PX, true, false, values[i].number, values[i].unit)) {
                return false;
            }
        }
        out.emplace_back(Transforms::Translate2D(values[0], values[1]));
        return true;
    }
    if (name == "scale" && (arguments.size() == 1 || arguments.size() == 2)) {
        float factors[2] = {};
        for (std::size_t i = 0; i < arguments.size(); i++) {
            if (!parse_number(arguments[i], factors[i])) {
                return false;
            }
        }
        // With one argument factors[1] is still 0, and passing it on would flatten the element, so
        // the one-argument form is used.
        out.emplace_back(arguments.size() == 1 ? Transforms::Scale2D(factors[0])
                                               : Transforms::Scale2D(factors[0], factors[1]));
        return true;
    }
    if (name == "rotate" && arguments.size() == 1) {
        if (!parse_numeric(arguments[0], Unit::DEG, false, true, values[0].number, values[0].unit)) {
            return false;
        }
        out.emplace_back(Transforms::Rotate2D(values[0].number, values[0].unit));
        return true;
    }
    return false;
}

} // namespace

bool PropertyParserNumber::ParseValue(Property& property, const String& value, const ParameterMap&) const {
    float number = 0;
    Unit unit = Unit::UNKNOWN;
    bool parsed = false;
    // The kind decides what a bare number means and whether % is allowed: "10" is 10 px for Length
    // but stays the number 10 for NumberLengthPercent, and "50%" is refused by Length.
    switch (kind) {
    case Kind::Number:
        parsed = parse_number(value, number);
        unit = Unit::NUMBER;
        break;
    case Kind::Length: parsed = parse_numeric(value, Unit::PX, false, false, number, unit); break;
    case Kind::LengthPercent: parsed = parse_numeric(value, Unit::PX, true, false, number, unit); break;
    case Kind::NumberLengthPercent: parsed = parse_numeric(value, Unit::NUMBER, true, false, number, unit); break;
    }
    if (!parsed) {
        return false;
    }
    property.value = Variant(number);
    property.unit = unit;
    return true;
}

bool PropertyParserKeyword::ParseValue(Property& property, const String& value, const ParameterMap& parameters) const {
    // The definition put the keys of parameters in lower case, so the text must be too. With
    // "bold=700", "Bold" is stored as 700.
    const auto found = parameters.find(to_lower(trim(value)));
    if (found == parameters.end()) {
        return false;
    }
    property.value = Variant(found->second);
    property.unit = Unit::KEYWORD;
    return true;
}

bool PropertyParserString::ParseValue(Property& property, const String& value, const ParameterMap&) const {
    std::string_view text = trim(value);
    // Quotes matter only when the text starts with one, and a lone quote is refused because it
    // cannot be both ends. Empty text is accepted as an empty string.
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        // A quoted string must end with its quote.
        if (text.size() < 2 || text.back() != text.front()) {
            return false;
        }
        text = text.substr(1, text.size() - 2);
    }
    property.value = Variant(String(text));
    property.unit = Unit::STRING;
    return true;
}

bool PropertyParserColour::ParseValue(Property& property, const String& value, const ParameterMap&) const {
    const std::string_view text = trim(value);
    if (text.empty()) {
        return false;
    }
    Colourb colour;
    bool parsed = false;
    // The first characters choose the notation for good: malformed text that begins with "rgb" is
    // not tried as a name.
    if (text.front() == '#') {
        parsed = parse_hex_colour(text.substr(1), colour);
    } else if (text.substr(0, 3) == "rgb") {
        parsed = parse_rgb_colour(text, colour);
    } else {
        parsed = named_colour(to_lower(text), colour);
    }
    if (!parsed) {
        return false;
    }
    property.value = Variant(colour);
    property.unit = Unit::COLOUR;
    return true;
}

bool PropertyParserTransform::ParseValue(Property& property, const String& value, const ParameterMap&) const {
    const String text = to_lower(trim(value));
    if (text.empty()) {
        return false;
    }
    if (text == "none") {
        // A null transform stands for none and counts as a parsed value, unlike empty text.
        property.value = Variant(TransformPtr());
        property.unit = Unit::TRANSFORM;
        return true;
    }
    // Each function is one word: white space inside its parentheses does not split it.
    Transform::PrimitiveList primitives;
    for (const std::string_view word : split_words(text)) {
        // A word needs a name before its parenthesis and a closing one at its end, which also
        // keeps the length below from wrapping: for "scale(2)", open is 5 and 8 - 5 - 2 leaves the
        // one character "2".
        const std::size_t open = word.find('(');
        if (open == std::string_view::npos || open == 0 || word.back() != ')') {
            return false;
        }
        StringList arguments;
        StringUtilities::ExpandString(arguments, String(word.substr(open + 1, word.size() - open - 2)), ',');
        if (!parse_transform_function(word.substr(0, open), arguments, primitives)) {
            return false;
        }
    }
    if (primitives.empty()) {
        return false;
    }
    property.value = Variant(Transform::MakeProperty(std::move(primitives)));
    property.unit = Unit::TRANSFORM;
    return true;
}

bool PropertyParserFontWeight::ParseValue(Property& property, const String& value, const ParameterMap&) const {
    float number = 0;
    // NaN passes both range tests but fails the floor comparison, since it differs from itself.
    // 400 is accepted; 0 and 400.5 are not.
    if (!parse_number(value, number) || number < 1.0f || number > 1000.0f || std::floor(number) != number) {
        return false;
    }
    property.value = Variant(static_cast<int>(number));
    property.unit = Unit::KEYWORD;
    return true;
}

} // namespace style
} // namespace Rml
