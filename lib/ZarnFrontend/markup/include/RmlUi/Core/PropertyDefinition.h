#pragma once

// One style property: its name and id, whether it inherits, its initial value and
// the parsers that read its values, tried in the order they were added.

#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Property.h"
#include "RmlUi/Core/PropertyParser.h"
#include "RmlUi/Core/Types.h"

#include <vector>

namespace Rml {

struct ParserSlot;

class PropertyDefinition final : public NonCopyMoveable {
public:
    PropertyDefinition(PropertyId id, const String& name, const String& default_value, bool inherited);

    // Binds the parser registered under parser_name; parameters are keywords
    // separated by commas, each worth its place in the list or the number given
    // after "=" ("normal=400, bold=700"). The initial value is read by the first
    // parser that accepts it.
    PropertyDefinition& AddParser(const String& parser_name, const String& parameters = "");

    // Reads a value; on success property holds it with this definition and the
    // index of the parser that read it.
    bool ParseValue(Property& property, const String& value) const;

    PropertyId GetId() const { return id; }
    const String& GetName() const { return name; }
    bool IsInherited() const { return inherited; }
    const Property* GetDefaultValue() const { return &default_value; }

private:
    struct Parser {
        const ParserSlot* slot;
        ParameterMap parameters;
    };

    PropertyId id;
    String name;
    String default_text;
    bool inherited;
    Property default_value;
    std::vector<Parser> parsers;
};

} // namespace Rml
