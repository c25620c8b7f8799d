#pragma once

// Layout of a context's documents: block and inline flow (inline and
// inline-block boxes in line boxes), one-line flex, relative, absolute and fixed
// positioning, overflow with scrollbars. No margin collapsing, floats or tables
// (their keywords lay out as blocks).
//
// Changes mark what they touch: an element whose content changed is dirty, and
// so is every ancestor whose size may follow from it, up to a boundary (a
// document, or a box whose width and height are both fixed lengths), whose own
// box stays and whose content alone is laid out again. Ancestors above it are
// pending, so Update walks down only to what changed.

#include "RmlUi/Core/PropertyIdSet.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

class LayoutEngine {
public:
    LayoutEngine() = delete;

    // The element's content (and what depends on it) must be laid out again.
    static void MarkDirty(Element& element);
    // Computed values changed: layout is touched unless only paint changed.
    static void OnStyleChange(Element& element, const PropertyIdSet& changed);
    // Lays out what is dirty in the context.
    static void Update(Context& context);

    // Keeps the scroll offsets inside the extent and places the scrollbar parts.
    static void ClampScroll(Element& element);
    // The border box of descendant from ancestor's border box, without scrolling.
    static Vector2f ChainOffset(const Element* descendant, const Element* ancestor);

private:
    class Formatter;
};

} // namespace Rml
