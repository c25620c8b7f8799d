#pragma once

// The colour parser every colour property of the markup layer reads through:
// hexadecimal (read by the markup layer's own colour parser), rgb()/rgba(), the
// HTML names and every theme colour name in any letter case (a background
// written as primarya20 is the theme's PrimaryA20).

#include "RmlUi/Core/PropertyParser.h"

namespace zarnui {

class PropertyParserColorHack : public Rml::PropertyParser {
public:
    // Fills the process-wide name table on first construction.
    PropertyParserColorHack();
    ~PropertyParserColorHack() override;
    bool ParseValue(Rml::Property& property, const Rml::String& value,
                    const Rml::ParameterMap& parameters) const override;

private:
    // The markup layer's parser registered for "color" before this one.
    const Rml::PropertyParser* hex_parser = nullptr;
};

// Serves the markup layer's "color" registration with the parser above, so every
// property bound to it follows the new rules. Call after each Rml::Initialise
// (Shutdown puts the built-in parser back).
void register_color_parser();

} // namespace zarnui
