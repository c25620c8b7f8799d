#pragma once

// The cascade of one element and the restyling of what changes touch.
//
// Each element keeps the definition it took from its document's rules and its
// computed values, with two flags: the definition must be matched again, the
// values computed again. A third flag, pending, marks elements at or above
// anything dirty, so an update walks only down to what changed. Changes mark as
// little as they can: a class, id, attribute or pseudo-class the rules never test
// marks nothing; one tested only where a selector ends marks the element; one
// tested further left marks its subtree. New values that differ in an inherited
// property mark the children to be computed again.
//
// Reading a property or the computed values brings the element (and the chain
// above it) up to date on the spot; Context::Update brings everything.

#include "RmlUi/Core/Types.h"

namespace Rml {

class StyleSheet;

class ElementStyle {
public:
    ElementStyle() = delete;

    // A class ('.'), id ('#'), attribute ('[') or pseudo-class (':') of element changed.
    static void MarkFeature(Element& element, char kind, const String& name);
    // The element and everything below must be matched again (moved, or another sheet).
    static void MarkSubtreeDefinition(Element& element);
    // The element's own values must be computed again (a local property changed).
    static void MarkComputed(Element& element);
    // Everything below must be computed again (the dp ratio changed).
    static void MarkSubtreeComputed(Element& element);

    static void EnsureDefinition(const Element& element);
    static void EnsureComputed(const Element& element);
    // Everything pending below root.
    static void Update(Element& root);

private:
    static void MarkPendingUpward(Element* element);
    static void UpdateElement(const Element& element, const StyleSheet* sheet, float ratio);
    static const StyleSheet* SheetAt(const Element& element, const StyleSheet* above);
    static const StyleSheet* SheetOf(const Element& element);
    static float RatioOf(const Element& element);
};

} // namespace Rml
