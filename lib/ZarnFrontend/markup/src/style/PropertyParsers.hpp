#pragma once

// The built-in value parsers.

#include "RmlUi/Core/PropertyParser.h"

namespace Rml::style {

// Numbers and lengths. Which units a parser takes depends on its kind.
class PropertyParserNumber final : public PropertyParser {
public:
    enum class Kind {
        Number,              // a plain number
        Length,              // px, dp; a plain number is px
        LengthPercent,       // px, dp, %; a plain number is px
        NumberLengthPercent, // a plain number stays a number; px, dp, %
    };
    explicit PropertyParserNumber(Kind in_kind) : kind(in_kind) {}
    bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override;

private:
    Kind kind;
};

// A keyword of the parameters, in any letter case, stored as its value.
class PropertyParserKeyword final : public PropertyParser {
public:
    bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override;
};

// Any text; one pair of enclosing quotes is taken off (an opening quote needs
// its closing one).
class PropertyParserString final : public PropertyParser {
public:
    bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override;
};

// #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(r, g, b), rgba(r, g, b, a) and colour names.
class PropertyParserColour final : public PropertyParser {
public:
    bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override;
};

// none, or translate(x[, y]), scale(x[, y]) and rotate(angle) separated by spaces.
class PropertyParserTransform final : public PropertyParser {
public:
    bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override;
};

// A font weight as a number from 1 to 1000, stored with the keyword unit as the
// weight keywords are.
class PropertyParserFontWeight final : public PropertyParser {
public:
    bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override;
};

} // namespace Rml::style
