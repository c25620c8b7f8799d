#pragma once

#include "RmlUi/Core/Element.h"

#include <vector>

namespace Rml {

// A text node ("#text"): the decoded characters between tags.
class ElementText : public Element {
public:
    explicit ElementText(const String& tag);
    ~ElementText() override;

    void SetText(const String& new_text);
    const String& GetText() const { return text; }

    // One line of the laid-out text: the characters it shows (white space and
    // text-transform applied), its top-left corner from the node's border box,
    // its width and its baseline from the same origin.
    struct Line {
        String text;
        Vector2f position;
        float width = 0.0f;
        float baseline = 0.0f;
    };
    const std::vector<Line>& GetLines() const { return lines; }

private:
    friend class LayoutEngine;

    String text;
    std::vector<Line> lines;
};

} // namespace Rml
