#pragma once

#include "RmlUi/Core/Element.h"

namespace Rml {

// A text node ("#text"): the decoded characters between tags.
class ElementText : public Element {
public:
    explicit ElementText(const String& tag);
    ~ElementText() override;

    void SetText(const String& new_text);
    const String& GetText() const { return text; }

private:
    String text;
};

} // namespace Rml
