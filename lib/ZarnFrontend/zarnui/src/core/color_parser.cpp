/*
 * Parses colour values for RmlUi style sheets, adding the theme's colour names to the usual forms.
 * ParseValue chooses by how the value begins: '#' goes to the colour parser that was registered
 * earlier, "rgb" to parse_rgb, and the rest is looked up in a table of HTML and theme names.
 * register_color_parser puts the parser in place under the name "color"; the earlier parser has to
 * be fetched before that, which the constructor does.
 */
#include "zarnui/color_parser.hpp"

#include "zarnui/theme.hpp"

#include "RmlUi/Core/StringUtilities.h"
#include "RmlUi/Core/StyleSheetSpecification.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace zarnui {

namespace {

using NameTable = std::unordered_map<std::string, Rml::Colourb>;

NameTable make_name_table() {
    NameTable table = {
        {"black", {0, 0, 0, 255}},       {"silver", {192, 192, 192, 255}},     {"gray", {128, 128, 128, 255}},
        {"grey", {128, 128, 128, 255}},  {"white", {255, 255, 255, 255}},      {"maroon", {128, 0, 0, 255}},
        {"red", {255, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},       {"purple", {128, 0, 128, 255}},
        {"fuchsia", {255, 0, 255, 255}}, {"green", {0, 128, 0, 255}},          {"lime", {0, 255, 0, 255}},
        {"olive", {128, 128, 0, 255}},   {"yellow", {255, 255, 0, 255}},       {"navy", {0, 0, 128, 255}},
        {"blue", {0, 0, 255, 255}},      {"teal", {0, 128, 128, 255}},         {"aqua", {0, 255, 255, 255}},
        {"transparent", {0, 0, 0, 0}},   {"whitesmoke", {245, 245, 245, 255}},
    };
    // Relies on the theme colours being numbered from 0 without gaps up to Count. Names are stored
    // in lower case because ParseValue lowers a value before looking it up.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(ThemeColor::Count); i++) {
        const auto color = static_cast<ThemeColor>(i);
        // A theme name that is also an HTML name keeps the entry already there.
        table.emplace(Rml::StringUtilities::ToLower(get_theme_color_name(color)), get_theme_color(color));
    }
    return table;
}

// Built once, on first use, and then fixed: a theme colour changed later does not reach the table.
const NameTable& name_table() {
    static const NameTable table = make_name_table();
    return table;
}

// The integer part of a scaled number, already clamped to a byte's range so that
// huge or undefined values never reach the conversion.
int scaled_channel(float scaled) {
    if (!(scaled >= 1.0f)) { // also NaN
        return 0;
    }
    return scaled > 255.0f ? 255 : static_cast<int>(scaled);
}

// atof's value in single precision; values beyond float's range saturate instead
// of overflowing the conversion.
float atof_single(const std::string& text) {
    const double value = std::atof(text.c_str());
    constexpr double limit = 1e30;
    return value > limit ? static_cast<float>(limit)
                         : (value < -limit ? static_cast<float>(-limit) : static_cast<float>(value));
}

// For whole numbers: -5 gives 0, 128 stays 128 and 300 gives 255.
int clamp_channel(long value) {
    return value < 1 ? 0 : (value > 255 ? 255 : static_cast<int>(value));
}

bool ends_with_percent(const std::string& part) {
    return !part.empty() && part.back() == '%';
}

int percent_channel(const std::string& part) {
    const std::string number = part.substr(0, part.size() - 1);
    return scaled_channel(atof_single(number) * 2.55f);
}

// Reads "rgb(r, g, b)" and "rgba(r, g, b, a)". The output colour is written only on success, and
// the number of parts must match the form exactly.
bool parse_rgb(const std::string& text, Rml::Colourb& colour) {
    const std::size_t open = text.find('(');
    if (open == std::string::npos) {
        return false;
    }
    const std::size_t close = text.find(')', open + 1);
    // Without a closing bracket, everything after the opening one is taken.
    const std::string inner = text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    Rml::StringList parts;
    Rml::StringUtilities::ExpandString(parts, inner, ',');
    // The fourth character tells the forms apart: 'a' in "rgba(", the bracket itself in "rgb(".
    const bool with_alpha = text.size() > 3 && text[3] == 'a';
    if (parts.size() != (with_alpha ? 4u : 3u)) {
        return false;
    }
    if (!with_alpha) {
        // This goes through the alpha formula below like a written value: 255 * 255 = 65025, which
        // is clamped to 255, fully opaque.
        parts.emplace_back("255");
    }
    std::array<int, 4> channels{};
    for (std::size_t i = 0; i < 3; i++) {
        // strtol gives atoi's value wherever atoi's is defined and saturates beyond.
        channels[i] = ends_with_percent(parts[i]) ? percent_channel(parts[i])
                                                  : clamp_channel(std::strtol(parts[i].c_str(), nullptr, 10));
    }
    // Alpha is a fraction from 0 to 1, unlike the other channels: 0.5 gives 127.5, cut to 127, and
    // anything from 1 up is opaque.
    channels[3] =
        ends_with_percent(parts[3]) ? percent_channel(parts[3]) : scaled_channel(atof_single(parts[3]) * 255.0f);
    colour = Rml::Colourb(static_cast<Rml::byte>(channels[0]), static_cast<Rml::byte>(channels[1]),
                          static_cast<Rml::byte>(channels[2]), static_cast<Rml::byte>(channels[3]));
    return true;
}

} // namespace

PropertyParserColorHack::PropertyParserColorHack() {
    (void)name_table();
    const Rml::PropertyParser* registered = Rml::StyleSheetSpecification::GetParser("color");
    // If a parser of this class is already registered, its hex parser is taken over, so hex values
    // go straight to the markup layer's parser and not through a chain of these objects.
    const auto* earlier = dynamic_cast<const PropertyParserColorHack*>(registered);
    hex_parser = earlier != nullptr ? earlier->hex_parser : registered;
}

PropertyParserColorHack::~PropertyParserColorHack() = default;

// Returns false for a value it cannot read and leaves the property untouched in that case. The "#"
// and "rgb" forms are matched as written, whereas names are accepted in any case.
bool PropertyParserColorHack::ParseValue(Rml::Property& property, const Rml::String& value,
                                         const Rml::ParameterMap&) const {
    if (value.empty()) {
        return false;
    }
    Rml::Colourb colour(0, 0, 0, 255);
    bool parsed = false;
    if (value[0] == '#') {
        // The markup layer's parser takes spaces around the digits; a colour
        // here never had any.
        Rml::Property hex;
        // The cast keeps bytes above 127 from reaching isspace as negative numbers, for which it
        // is undefined. back() needs a non-empty value, which the check at the top ensures.
        parsed = hex_parser != nullptr && std::isspace(static_cast<unsigned char>(value.back())) == 0 &&
                 hex_parser->ParseValue(hex, value, {});
        if (parsed) {
            colour = hex.Get<Rml::Colourb>();
        }
    } else if (value.compare(0, 3, "rgb") == 0) {
        parsed = parse_rgb(value, colour);
    } else {
        const NameTable& table = name_table();
        const auto found = table.find(Rml::StringUtilities::ToLower(value));
        if (found != table.end()) {
            colour = found->second;
            parsed = true;
        }
    }
    if (!parsed) {
        return false;
    }
    property.value = Rml::Variant(colour);
    property.unit = Rml::Unit::COLOUR;
    return true;
}

void register_color_parser() {
    // Static because RmlUi stores the bare pointer. The constructor runs on the first call, before
    // RegisterParser, and so still sees the earlier parser.
    static PropertyParserColorHack parser;
    Rml::StyleSheetSpecification::RegisterParser("color", &parser);
}

} // namespace zarnui
