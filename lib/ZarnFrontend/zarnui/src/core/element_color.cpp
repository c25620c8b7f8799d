#include "zarnui/element_color.hpp"

#include "zarnui/element.hpp"
#include "zarnui/theme.hpp"

#include "RmlUi/Core/ElementInstancer.h"
#include "RmlUi/Core/Factory.h"

#include <utility>

namespace zarnui {

namespace {

constexpr int display_inline = 2;

// The words sit in running text on the window's dark backgrounds: "primary"
// takes the family's light shade, which reads there as the text around it does.
constexpr std::pair<const char*, ThemeColor> attribute_colors[] = {
    {"primary", ThemeColor::PrimaryL}, {"secondary", ThemeColor::Secondary}, {"warning", ThemeColor::Warning},
    {"danger", ThemeColor::Danger},    {"success", ThemeColor::Success},
};

} // namespace

ElementColor::ElementColor(const Rml::String& tag) : Rml::Element(tag) {
    SetProperty(Rml::PropertyId::Display, Rml::Property(display_inline, Rml::Unit::KEYWORD));
}

void ElementColor::OnAttributeChange(const Rml::ElementAttributes& changed_attributes) {
    Rml::Element::OnAttributeChange(changed_attributes);
    for (const auto& [name, value] : changed_attributes) {
        for (const auto& [attribute, color] : attribute_colors) {
            if (name == attribute) {
                // A passing wrapper writes the colour the way every widget does and leaves this element in place.
                zarnui::Element wrapper(ResourceId{}, this);
                wrapper.set_color(color, -1);
            }
        }
    }
}

void register_element_color() {
    static Rml::ElementInstancerGeneric<ElementColor> instancer;
    Rml::Factory::RegisterElementInstancer("zarn-color", &instancer);
}

} // namespace zarnui
