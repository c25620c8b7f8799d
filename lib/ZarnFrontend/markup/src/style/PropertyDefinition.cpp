/*
 * Binds a property to an ordered list of parsers and turns style text into a value by trying them
 * in turn. AddParser fixes the order and also settles the default value; ParseValue returns the
 * first success, stamped with this definition and the position of the parser that took it.
 */
#include "RmlUi/Core/PropertyDefinition.h"

#include "ParserRegistry.hpp"
#include "StyleText.hpp"

#include "RmlUi/Core/StringUtilities.h"

#include <utility>

namespace Rml {

namespace {

// "a, b, c" gives each keyword its place; "normal=400, bold=700" the number given.
ParameterMap parse_parameters(const String& text) {
    ParameterMap parameters;
    StringList items;
    StringUtilities::ExpandString(items, text, ',');
    int index = 0;
    // index counts every item, also those with a number of their own: "a, b=7, c" gives a 0, b 7
    // and c 2.
    for (const String& item : items) {
        const std::size_t equals = item.find('=');
        if (equals == String::npos) {
            parameters.emplace(style::to_lower(item), index);
        } else {
            float number = 0;
            style::parse_number(std::string_view(item).substr(equals + 1), number);
            parameters.emplace(style::to_lower(style::trim(std::string_view(item).substr(0, equals))),
                               static_cast<int>(number));
        }
        index++;
    }
    return parameters;
}

} // namespace

PropertyDefinition::PropertyDefinition(PropertyId in_id, const String& in_name, const String& default_value_text,
                                       bool in_inherited)
    : id(in_id), name(in_name), default_text(default_value_text), inherited(in_inherited) {}

PropertyDefinition& PropertyDefinition::AddParser(const String& parser_name, const String& parameters) {
    parsers.push_back({&style::FindParserSlot(parser_name), parse_parameters(parameters)});
    // The default text may suit only a later parser, so it is tried again on each call while its
    // unit is still UNKNOWN.
    if (default_value.unit == Unit::UNKNOWN) {
        ParseValue(default_value, default_text);
    }
    return *this;
}

bool PropertyDefinition::ParseValue(Property& property, const String& value) const {
    for (std::size_t i = 0; i < parsers.size(); i++) {
        const PropertyParser* parser = parsers[i].slot->parser.load(std::memory_order_acquire);
        // A fresh attempt for each parser keeps leftovers of a failed one out of the result;
        // property is untouched when all refuse.
        Property attempt;
        if (parser != nullptr && parser->ParseValue(attempt, value, parsers[i].parameters)) {
            property = std::move(attempt);
            property.definition = this;
            property.parser_index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

} // namespace Rml
