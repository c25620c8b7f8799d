/*
 * Keeps a form control's state in its element attributes: the value is the "value" attribute read
 * as a string, and disabling adds an empty "disabled" attribute that enabling removes.
 */
#include "RmlUi/Core/Elements/ElementFormControl.h"

namespace Rml {

ElementFormControl::ElementFormControl(const String& in_tag) : Element(in_tag) {}
ElementFormControl::~ElementFormControl() = default;

String ElementFormControl::GetValue() const {
    return GetAttribute<String>("value", String());
}

void ElementFormControl::SetValue(const String& value) {
    SetAttribute("value", value);
}

void ElementFormControl::SetDisabled(bool disable) {
    if (disable) {
        SetAttribute("disabled", String());
    } else {
        RemoveAttribute("disabled");
    }
}

} // namespace Rml
