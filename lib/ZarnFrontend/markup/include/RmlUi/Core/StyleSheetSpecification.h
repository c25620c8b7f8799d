#pragma once

// The style properties the layer knows, their shorthands and the value parsers.
//
// Built-in parsers: "number", "length" (px, dp; a plain number is px),
// "length_percent" (also %), "number_length_percent" (a plain number stays a
// number), "keyword", "string", "color" (#rgb, #rgba, #rrggbb, #rrggbbaa, rgb(),
// rgba(), colour names), "transform" and "font_weight". Every colour property
// reads its values through the "color" registration.

#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/PropertyIdSet.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

class PropertyDefinition;
class PropertyDictionary;
class PropertyParser;

class StyleSheetSpecification {
public:
    StyleSheetSpecification() = delete;

    // Registers a parser under a name, in place of one registered before (a
    // built-in one included). The parser is not owned and must live until
    // Shutdown, which puts the built-in parsers back. False for a null parser.
    static bool RegisterParser(const String& parser_name, PropertyParser* parser);
    // The parser registered under the name, or null.
    static PropertyParser* GetParser(const String& parser_name);

    // Property names ignore letter case. Null or Invalid for a name that is no property.
    static const PropertyDefinition* GetProperty(const String& property_name);
    static const PropertyDefinition* GetProperty(PropertyId id);
    static PropertyId GetPropertyId(const String& property_name);
    // Empty for an id that is no property.
    static const String& GetPropertyName(PropertyId id);
    static ShorthandId GetShorthandId(const String& shorthand_name);
    static const String& GetShorthandName(ShorthandId id);
    static const PropertyIdSet& GetRegisteredInheritedProperties();

    // Reads the value of a property or shorthand into the dictionary: a shorthand
    // sets every property it stands for. False (dictionary unchanged) for an
    // unknown name or a value the property does not take.
    static bool ParsePropertyDeclaration(PropertyDictionary& dictionary, const String& property_name,
                                         const String& property_value);
};

} // namespace Rml
