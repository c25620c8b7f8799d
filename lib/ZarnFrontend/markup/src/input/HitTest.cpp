/*
 * Finds the element under a point by walking the element trees in the reverse of drawing order and
 * stopping at the first box that contains it. ElementAt goes through the documents from the last
 * to the first and tries a document's open drop-down boxes before its own tree. Walker carries a
 * State down the recursion: Enter adds an element's transform, ClipChildren narrows the clip for
 * its children, and Inside tests the point against the result. State is passed by value, so one
 * branch cannot affect its siblings.
 */
#include "HitTest.hpp"

#include "render/ElementRenderer.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Elements/ElementFormControlSelect.h"
#include "RmlUi/Core/Matrix4.h"

#include <cmath>
#include <vector>

namespace Rml::input {

namespace {

// The transform maps layout coordinates to context coordinates. The clip rectangle is already in
// context coordinates and counts just when clipped is set.
struct State {
    bool transformed = false;
    Matrix4f transform = Matrix4f::Identity();
    bool clipped = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Walker {
public:
    Walker(Vector2f in_point, float in_dp_ratio) : point(in_point), dp_ratio(in_dp_ratio) {}

    // The state an element is reached with, from its parent's state for its children.
    State Enter(const Element& element, State state) const {
        // The element's own matrix goes on the right, so it applies first and those of its
        // ancestors after it.
        if (Matrix4f own; render::OwnTransform(element, dp_ratio, own)) {
            state.transform = state.transform * own;
            state.transformed = true;
        }
        return state;
    }

    // The state of an element's children: inside its padding box when it clips.
    State ClipChildren(const Element& element, State state) const {
        const Style::ComputedValues& v = element.GetComputedValues();
        // Overflow other than visible on one axis is enough to clip on both.
        if (v.overflow_x == Style::Overflow::Visible && v.overflow_y == Style::Overflow::Visible) {
            return state;
        }
        const Box& box = element.GetBox();
        const Vector2f p = element.GetAbsoluteOffset(BoxArea::Border) + box.GetPosition(BoxArea::Padding);
        const Vector2f s = box.GetSize(BoxArea::Padding);
        float x0 = p.x, y0 = p.y, x1 = p.x + s.x, y1 = p.y + s.y;
        // The clip stays an axis-aligned rectangle, so a rotated box clips its children to its
        // bounds rather than to its slanted edges.
        if (state.transformed) {
            render::TransformBounds(state.transform, x0, y0, x1, y1);
        }
        if (state.clipped) {
            x0 = std::max(x0, state.x0);
            y0 = std::max(y0, state.y0);
            x1 = std::min(x1, state.x1);
            y1 = std::min(y1, state.y1);
        }
        state.clipped = true;
        state.x0 = x0;
        state.y0 = y0;
        // Rectangles that do not meet leave an empty clip instead of an inverted one: 0 to 100 met
        // with 120 to 200 gives x0 = 120 and x1 = 100, raised to 120, and no x is both >= 120 and
        // < 120.
        state.x1 = std::max(x1, x0);
        state.y1 = std::max(y1, y0);
        return state;
    }

    // The children's state of everything above element, from the document down.
    State Above(const Element& element) const {
        std::vector<const Element*> chain;
        // Stops short of the topmost node, which has no parent. The chain is gathered upwards and
        // applied downwards, because a transform or clip builds on those outside it.
        for (const Element* walk = element.GetParentNode();
             walk != nullptr && walk->GetContext() != nullptr && walk->GetParentNode() != nullptr;
             walk = walk->GetParentNode()) {
            chain.push_back(walk);
        }
        State state;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            state = ClipChildren(**it, Enter(**it, state));
        }
        return state;
    }

    // Children are tried before the element, as they are drawn over it. Display none rules out the
    // whole subtree, while visibility and pointer_events rule out just the element itself, so a
    // child of a hidden box can still be hit. Text nodes are not returned; the element around them
    // is.
    Element* Hit(Element& element, const State& parent, bool top_level) const {
        if (element.GetTagName() == "#text") {
            return nullptr;
        }
        const Style::ComputedValues& v = element.GetComputedValues();
        if (v.display == Style::Display::None) {
            return nullptr;
        }
        const State state = Enter(element, parent);
        const State inner = ClipChildren(element, state);
        // Reverse drawing order: positioned children over in-flow ones, later over earlier.
        const int count = element.GetNumChildren(true);
        for (int pass = 1; pass >= 0; pass--) {
            for (int i = count - 1; i >= 0; i--) {
                Element& child = *element.GetChild(i);
                if (child.GetTagName() == "#text" ||
                    (child.GetComputedValues().position != Style::Position::Static) != (pass == 1)) {
                    continue;
                }
                // ElementAt has tried these boxes already, with their full state from Above.
                // top_level lifts the skip for direct children of the box it starts from and is
                // not passed further down.
                if (child.IsDrawnOnTop() && !top_level) {
                    continue; // looked at before the rest
                }
                if (Element* hit = Hit(child, inner, false)) {
                    return hit;
                }
            }
        }
        // Tested with state and not inner: an element's own overflow clips its children, not its
        // own border.
        if (v.visibility == Style::Visibility::Visible && v.pointer_events == Style::PointerEvents::Auto &&
            Inside(element, state)) {
            return &element;
        }
        return nullptr;
    }

private:
    bool Inside(const Element& element, const State& state) const {
        if (state.clipped && (point.x < state.x0 || point.x >= state.x1 || point.y < state.y0 || point.y >= state.y1)) {
            return false;
        }
        Vector2f local = point;
        if (state.transformed) {
            // The transforms are 2D: undo the affine part.
            const Matrix4f& m = state.transform;
            const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
            // A determinant near zero means the box is squashed to a line or a point, which cannot
            // be hit and would make the division below meaningless.
            const float det = a * d - b * c;
            if (!std::isfinite(det) || std::fabs(det) < 1e-12f) {
                return false;
            }
            const float dx = point.x - m(0, 3), dy = point.y - m(1, 3);
            // For a scale of 2 moved right by 10, the point (50, 20) gives dx = 40, dy = 20 and
            // det = 4, hence the local point (20, 10).
            local = {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
        }
        const Vector2f origin = element.GetAbsoluteOffset(BoxArea::Border);
        const Vector2f size = element.GetBox().GetSize(BoxArea::Border);
        // The right and bottom edges are excluded, so a point on the edge shared by two adjoining
        // boxes belongs to one of them.
        return local.x >= origin.x && local.x < origin.x + size.x && local.y >= origin.y && local.y < origin.y + size.y;
    }

    Vector2f point;
    float dp_ratio;
};

} // namespace

Element* ElementAt(const Context& context, const std::vector<ElementFormControlSelect*>& popups, Vector2f point) {
    const Walker walker(point, context.GetDensityIndependentPixelRatio());
    for (int i = context.GetNumDocuments() - 1; i >= 0; i--) {
        ElementDocument* document = context.GetDocument(i);
        if (document == nullptr || !document->IsVisible()) {
            continue;
        }
        // Hit skips boxes drawn on top when it walks the document, so they are tried here first.
        // They cover their own document but not one with a higher index, which has been searched
        // by now.
        for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
            Element* box = (*it)->GetSelectBox();
            if (box != nullptr && box->IsDrawnOnTop() && box->GetOwnerDocument() == document) {
                if (Element* hit = walker.Hit(*box, walker.Above(*box), true)) {
                    return hit;
                }
            }
        }
        if (Element* hit = walker.Hit(*document, State{}, false)) {
            return hit;
        }
    }
    return nullptr;
}

} // namespace Rml::input
