#pragma once

// The markup element "zarn-color": inline text coloured with one of five theme
// colours, chosen by an attribute named primary, secondary, warning, danger or
// success (its value is never read). Owned by the markup tree, not a UI resource.

#include "RmlUi/Core/Element.h"

namespace zarnui {

class ElementColor : public Rml::Element {
public:
    explicit ElementColor(const Rml::String& tag);

protected:
    void OnAttributeChange(const Rml::ElementAttributes& changed_attributes) override;
};

// Makes the markup layer build an ElementColor for every "zarn-color" tag. Call
// after each Rml::Initialise (Shutdown forgets the registration).
void register_element_color();

} // namespace zarnui
