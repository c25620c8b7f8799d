/*
 * Gives documents their keyboard defaults: Tab and the arrow keys move the focus, Return clicks
 * the focused element. A Keydown reaches ElementDocument::ProcessDefaultAction, which hands it to
 * DocumentKeyDefault and stops the event if that reports the key as used. Tab and arrow search
 * both flatten the tree with tree_order and accept elements by tab_stop, so they agree on what can
 * be reached. The list is built afresh for each search, so nothing has to be kept in step with
 * changes to the document.
 */
#include "Navigation.hpp"

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Event.h"
#include "RmlUi/Core/Input.h"

#include <algorithm>
#include <vector>

namespace Rml {

namespace {

struct Entry {
    Element* element;
    bool shown; // no ancestor (nor itself) has display none
};

// Every element of the document in tree order, parts included.
std::vector<Entry> tree_order(Element& document) {
    std::vector<Entry> order;
    // An explicit stack in place of recursion. Children are pushed last to first, so the first
    // child is popped next and the order is that of the tree.
    std::vector<Entry> pending{{&document, true}};
    while (!pending.empty()) {
        const Entry entry = pending.back();
        pending.pop_back();
        if (entry.element->GetTagName() == "#text") {
            continue;
        }
        const bool shown = entry.shown && entry.element->GetComputedValues().display != Style::Display::None;
        // Elements that are not displayed are listed too, marked as not shown, so tab can still
        // find its starting place when the target itself is hidden.
        order.push_back({entry.element, shown});
        for (int i = entry.element->GetNumChildren(true) - 1; i >= 0; i--) {
            pending.push_back({entry.element->GetChild(i), shown});
        }
    }
    return order;
}

bool tab_stop(const Entry& entry) {
    const Style::ComputedValues& v = entry.element->GetComputedValues();
    return entry.shown && v.visibility == Style::Visibility::Visible && v.tab_index == Style::TabIndex::Auto &&
           v.focus == Style::Focus::Auto;
}

// Nearest scrolls no further than needed to bring the element into view, and an element that
// refuses focus causes no scrolling.
void focus_from_keyboard(Element& element) {
    if (element.Focus(true)) {
        ScrollIntoViewOptions options;
        options.vertical = ScrollAlignment::Nearest;
        options.horizontal = ScrollAlignment::Nearest;
        element.ScrollIntoView(options);
    }
}

bool tab(Element& document, Element& target, bool backwards) {
    const std::vector<Entry> order = tree_order(document);
    const auto count = static_cast<long>(order.size());
    // A target missing from the list leaves the search starting from the document, which is entry
    // 0.
    long at = 0;
    for (long i = 0; i < count; i++) {
        if (order[static_cast<std::size_t>(i)].element == &target) {
            at = i;
        }
    }
    for (long step = 1; step <= count; step++) {
        // The second modulo is needed because % keeps the sign in C++: with 5 entries, going back
        // from 0 gives -1 % 5 = -1, then (-1 + 5) % 5 = 4, the last entry.
        const long i = ((at + (backwards ? -step : step)) % count + count) % count;
        const Entry& entry = order[static_cast<std::size_t>(i)];
        if (tab_stop(entry)) {
            // The last step comes back to the target. If it is the one tab stop, focus stays put
            // but the key still counts as used; false means the document has no tab stop.
            if (entry.element != &target) {
                focus_from_keyboard(*entry.element);
            }
            return true;
        }
    }
    return false;
}

struct Rect {
    float left, top, right, bottom;
};

// The border box as laid out, without transforms, so distances between elements ignore them.
Rect rect_of(const Element& element) {
    const Vector2f origin = element.GetAbsoluteOffset(BoxArea::Border);
    const Vector2f size = element.GetBox().GetSize(BoxArea::Border);
    return {origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

// Boxes that touch count as lying beyond each other.
constexpr float edge_tolerance = 0.5f;

// The distance between two intervals, zero when they overlap or touch: 0 to 10 and 25 to 30 give
// max(15, -30, 0) = 15.
float gap(float a0, float a1, float b0, float b1) {
    return std::max({b0 - a1, a0 - b1, 0.0f});
}

// Picks the tab stop with the smallest squared distance among those lying wholly beyond the
// target's edge in the key's direction. Null when there is none.
Element* nearest(Element& document, Element& target, int key, Style::Nav::Type type) {
    const Rect o = rect_of(target);
    const bool horizontal = key == Input::KI_LEFT || key == Input::KI_RIGHT;
    // horizontal and vertical keep to the row or the column.
    const bool same_line =
        (type == Style::Nav::Horizontal && horizontal) || (type == Style::Nav::Vertical && !horizontal);
    Element* best = nullptr;
    float best_score = 0.0f;
    for (const Entry& entry : tree_order(document)) {
        if (entry.element == &target || !tab_stop(entry)) {
            continue;
        }
        const Rect c = rect_of(*entry.element);
        bool beyond = false;
        switch (key) {
        // With the target's top at 100, a box ending at 100.4 still counts as above it, so slight
        // overlaps from fractional layout do not hide a neighbour.
        case Input::KI_UP: beyond = c.bottom <= o.top + edge_tolerance; break;
        case Input::KI_DOWN: beyond = c.top >= o.bottom - edge_tolerance; break;
        case Input::KI_LEFT: beyond = c.right <= o.left + edge_tolerance; break;
        default: beyond = c.left >= o.right - edge_tolerance; break;
        }
        const float along = horizontal ? gap(o.left, o.right, c.left, c.right) : gap(o.top, o.bottom, c.top, c.bottom);
        const float across = horizontal ? gap(o.top, o.bottom, c.top, c.bottom) : gap(o.left, o.right, c.left, c.right);
        // In the same-line modes a candidate must overlap the target's row or column; a gap of any
        // size across the direction rules it out.
        if (!beyond || (same_line && across > 0.0f)) {
            continue;
        }
        const float score = along * along + across * across;
        // A gap of 10 straight ahead scores 100 and beats one of 5 ahead and 12 aside, which
        // scores 169. The strict comparison lets the earlier element in tree order win a tie.
        if (best == nullptr || score < best_score) {
            best = entry.element;
            best_score = score;
        }
    }
    return best;
}

bool arrow(Element& document, Element& target, int key) {
    const Style::ComputedValues& v = target.GetComputedValues();
    const Style::Nav& nav = key == Input::KI_UP     ? v.nav_up
                            : key == Input::KI_DOWN ? v.nav_down
                            : key == Input::KI_LEFT ? v.nav_left
                                                    : v.nav_right;
    Element* next = nullptr;
    switch (nav.type) {
    case Style::Nav::None: return false;
    case Style::Nav::Id: {
        // The target may be written with or without its leading '#': "#ok" and "ok" find the same
        // element. An element named this way is not put through tab_stop.
        const String id = !nav.target.empty() && nav.target[0] == '#' ? nav.target.substr(1) : nav.target;
        next = document.GetElementById(id);
        break;
    }
    default: next = nearest(document, target, key, nav.type); break;
    }
    // Reporting the key as unused leaves the event running, so others can still act on an arrow
    // that leads nowhere.
    if (next == nullptr || next == &target) {
        return false;
    }
    focus_from_keyboard(*next);
    return true;
}

} // namespace

bool input::DocumentKeyDefault(ElementDocument& document, Element& target, int key_identifier, bool shift) {
    switch (key_identifier) {
    case Input::KI_TAB: return tab(document, target, shift);
    case Input::KI_UP:
    case Input::KI_DOWN:
    case Input::KI_LEFT:
    case Input::KI_RIGHT: return arrow(document, target, key_identifier);
    case Input::KI_RETURN:
    case Input::KI_NUMPADENTER:
        // With the document itself as target there is no particular element to activate, so Return
        // is left unused.
        if (&target == &document) {
            return false;
        }
        // This click carries no parameters, so a listener cannot count on mouse_x, mouse_y or
        // button being there.
        target.DispatchEvent(EventId::Click, Dictionary());
        return true;
    default: return false;
    }
}

void ElementDocument::ProcessDefaultAction(Event& event) {
    Element::ProcessDefaultAction(event);
    Element* target = event.GetTargetElement();
    // The owner check keeps a document from moving focus on behalf of an element that belongs to
    // another one.
    if (event.GetId() != EventId::Keydown || target == nullptr || target->GetOwnerDocument() != this) {
        return;
    }
    if (input::DocumentKeyDefault(*this, *target, event.GetParameter<int>("key_identifier", 0),
                                  event.GetParameter<int>("shift_key", 0) != 0)) {
        event.StopPropagation();
    }
}

} // namespace Rml
