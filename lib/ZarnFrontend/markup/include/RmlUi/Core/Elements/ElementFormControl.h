#pragma once

// A form control: an element with a value ("value" attribute) that the user edits.
// A control with the "disabled" attribute takes no input.

#include "RmlUi/Core/Element.h"

namespace Rml {

class ElementFormControl : public Element {
public:
    explicit ElementFormControl(const String& tag);
    ~ElementFormControl() override;

    virtual String GetValue() const;
    // Set by code: no change event follows.
    virtual void SetValue(const String& value);

    bool IsDisabled() const { return HasAttribute("disabled"); }
    void SetDisabled(bool disable);
};

} // namespace Rml
