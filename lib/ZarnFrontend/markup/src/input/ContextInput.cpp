// The context's input calls: pointer, wheel, keys and text.
#include "HitTest.hpp"

#include "core/CoreState.hpp"
#include "core/ElementUtilities.hpp"
#include "core/EventDispatcher.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Elements/ElementFormControlSelect.h"
#include "RmlUi/Core/SystemInterface.h"

#include <algorithm>
#include <cmath>

namespace Rml {

namespace {

// A press becomes a drag once the pointer has moved further than this (px).
constexpr int drag_threshold = 3;
// One wheel step scrolls this many lines of the scrolled box. (Assumed.)
constexpr float wheel_lines_per_step = 3.0f;

// Flags go in as 0 or 1 rather than as the raw mask, so a reader needs no bit tests;
// ElementDocument::ProcessDefaultAction reads shift_key back this way.
void add_modifiers(Dictionary& parameters, int modifiers) {
    parameters["ctrl_key"] = (modifiers & Input::KM_CTRL) != 0 ? 1 : 0;
    parameters["shift_key"] = (modifiers & Input::KM_SHIFT) != 0 ? 1 : 0;
    parameters["alt_key"] = (modifiers & Input::KM_ALT) != 0 ? 1 : 0;
    parameters["caps_lock_key"] = (modifiers & Input::KM_CAPSLOCK) != 0 ? 1 : 0;
    parameters["num_lock_key"] = (modifiers & Input::KM_NUMLOCK) != 0 ? 1 : 0;
}

// A negative button leaves the "button" entry out, which is how moves and hover changes, caused by
// no button, are told from presses.
Dictionary mouse_parameters(Vector2i position, int button, int modifiers) {
    Dictionary parameters{{"mouse_x", position.x}, {"mouse_y", position.y}};
    if (button >= 0) {
        parameters["button"] = button;
    }
    add_modifiers(parameters, modifiers);
    return parameters;
}

// Hidden overflow does not count here, so the wheel passes over a box that clips its content
// without offering scrolling.
bool scrolls(const Element& element, bool vertical) {
    const Style::ComputedValues& v = element.GetComputedValues();
    const Style::Overflow overflow = vertical ? v.overflow_y : v.overflow_x;
    return overflow == Style::Overflow::Auto || overflow == Style::Overflow::Scroll;
}

} // namespace

Element* Context::GetElementAtPoint(Vector2f point) const {
    return input::ElementAt(*this, popups, point);
}

// The root spans the context rather than being content, so a pointer over it counts as over
// nothing. The mouse calls mostly return the negation of this: true means no element was under the
// pointer.
bool Context::IsMouseInteracting() const {
    return hover != nullptr && hover != root.get();
}

// Compares with the last name sent, so moving within elements of the same cursor makes no system
// call. While cursor_sent is still unset, the first call sends whatever it has, even an empty
// name.
void Context::SendCursor() {
    const String cursor = hover != nullptr ? hover->GetComputedValues().cursor : String();
    if (!cursor_sent || *cursor_sent != cursor) {
        cursor_sent = cursor;
        core::System().SetMouseCursor(cursor);
    }
}

// Brings hover, hover_chain and the "hover" pseudo-class into line with the element now under the
// pointer, then sends the events. It does nothing when that element is unchanged. Chains run from
// the deepest element to the outermost, and ForgetInput relies on that order.
void Context::UpdateHover(int key_modifier_state) {
    Element* found =
        mouse_inside ? GetElementAtPoint({static_cast<float>(mouse_position.x), static_cast<float>(mouse_position.y)})
                     : nullptr;
    if (found == hover) {
        return;
    }
    EventDispatcher::HoldReleases hold;
    std::vector<Element*> chain;
    for (Element* walk = found; walk != nullptr; walk = walk->GetParentNode()) {
        chain.push_back(walk);
    }
    const auto in = [](const std::vector<Element*>& list, const Element* element) {
        return std::find(list.begin(), list.end(), element) != list.end();
    };
    // Every element that leaves the chain gets its own mouseout and every one
    // that enters it its own mouseover (both bubble): leaving from the deepest
    // out, entering from the outermost in. Released elements are held until
    // the end of this call; one a listener took out of the tree is skipped.
    std::vector<Element*> leaving;
    // For a move from A to its sibling B inside P, leaving is {A} and entering is {B}. P is in
    // both chains, so it gets no event of its own, just the ones that bubble up to it.
    std::vector<Element*> entering;
    for (Element* element : hover_chain) {
        if (!in(chain, element)) {
            leaving.emplace_back(element);
        }
    }
    for (auto walk = chain.rbegin(); walk != chain.rend(); ++walk) {
        if (!in(hover_chain, *walk)) {
            entering.emplace_back(*walk);
        }
    }
    // The state is complete before the first event goes out, so a listener that asks about hover
    // sees the new element and not a half-changed chain.
    hover = found;
    for (Element* element : hover_chain) {
        if (!in(chain, element)) {
            element->SetPseudoClass("hover", false);
        }
    }
    for (Element* element : chain) {
        element->SetPseudoClass("hover", true);
    }
    hover_chain = chain;
    const Dictionary parameters = mouse_parameters(mouse_position, -1, key_modifier_state);
    for (Element* element : leaving) {
        if (element->GetContext() == this) {
            element->DispatchEvent(EventId::Mouseout, parameters);
        }
    }
    // A listener may have moved the pointer's element on.
    for (Element* element : entering) {
        // If hover has changed since, the rest of entering describes an outdated position, so the
        // remaining mouseovers are dropped.
        if (hover != found) {
            break;
        }
        if (element->GetContext() == this) {
            element->DispatchEvent(EventId::Mouseover, parameters);
        }
    }
}

// Clears the context's pointers into the subtree under element, so that later input calls do not
// reach elements that are going away. It covers both chains, hover, the drag candidate, a
// scrollbar drag and open drop-downs.
void Context::ForgetInput(Element* element) {
    const auto leaving = [&](Element* e) { return core::IsInside(e, element); };
    for (std::vector<Element*>* chain : {&hover_chain, &active_chain}) {
        const bool active = chain == &active_chain;
        for (Element* e : *chain) {
            if (leaving(e)) {
                e->SetPseudoClass(active ? "active" : "hover", false);
            }
        }
        chain->erase(std::remove_if(chain->begin(), chain->end(), leaving), chain->end());
    }
    // The chain has already lost the leaving elements, so its front is the deepest one that stays:
    // with {label, button, panel} and button leaving, hover becomes panel. No mouseout or
    // mouseover is sent for this.
    if (leaving(hover)) {
        hover = hover_chain.empty() ? nullptr : hover_chain.front();
    }
    if (leaving(drag_candidate)) {
        drag_candidate = nullptr;
        dragging = false;
    }
    if (leaving(scroll_drag.box)) {
        scroll_drag = {};
    }
    // Gathered first and closed afterwards, so the walk over popups is finished before
    // HideSelectBox runs and cannot be upset by a change to that list.
    std::vector<ElementFormControlSelect*> closing;
    for (ElementFormControlSelect* select : popups) {
        if (leaving(select)) {
            closing.push_back(select);
        }
    }
    for (ElementFormControlSelect* select : closing) {
        select->HideSelectBox();
    }
}

// Keeps a drop-down open when element lies inside its select. As in ForgetInput, the selects are
// gathered before the first is closed.
void Context::ClosePopupsWithout(const Element* element) {
    std::vector<ElementFormControlSelect*> closing;
    for (ElementFormControlSelect* select : popups) {
        if (!core::IsInside(element, select)) {
            closing.push_back(select);
        }
    }
    for (ElementFormControlSelect* select : closing) {
        select->HideSelectBox();
    }
}

// The order matters: a scrollbar drag moves the box first, then hover is looked up, then drag
// events go out, and Mousemove goes to whatever hover is left after the listeners have run.
bool Context::ProcessMouseMove(int x, int y, int key_modifier_state) {
    EventDispatcher::HoldReleases hold;
    mouse_position = {x, y};
    mouse_inside = true;
    if (scroll_drag.box != nullptr) {
        Element& box = *scroll_drag.box;
        Element* bar = box.scrollbars_[scroll_drag.vertical ? 0 : 1];
        Element* track = bar != nullptr ? bar->GetChild(0) : nullptr;
        Element* handle = bar != nullptr ? bar->GetChild(1) : nullptr;
        if (track != nullptr && handle != nullptr) {
            const int axis_delta = scroll_drag.vertical ? y - scroll_drag.start.y : x - scroll_drag.start.x;
            const Vector2f track_size = track->GetBox().GetSize(BoxArea::Border);
            const Vector2f handle_size = handle->GetBox().GetSize(BoxArea::Border);
            const float free = scroll_drag.vertical ? track_size.y - handle_size.y : track_size.x - handle_size.x;
            const float range = scroll_drag.vertical ? box.GetScrollHeight() - box.GetClientHeight()
                                                     : box.GetScrollWidth() - box.GetClientWidth();
            if (free > 0.0f && range > 0.0f) {
                // Pointer travel is scaled by the ratio of scroll range to the handle's free
                // travel. With a track of 200, a handle of 50 and a range of 600, moving 30 px
                // adds 30 * 600 / 150 = 120. Measuring from the press rather than from the last
                // move keeps rounding from adding up.
                const float offset = scroll_drag.start_offset + static_cast<float>(axis_delta) * range / free;
                scroll_drag.vertical ? box.SetScrollTop(offset) : box.SetScrollLeft(offset);
            }
        }
    }
    UpdateHover(key_modifier_state);
    if (left_down && drag_candidate != nullptr) {
        const Vector2i moved = mouse_position - press_position;
        // The axes are tested separately: a move of (3, 3) is still a press, while (4, 0) starts a
        // drag.
        if (!dragging && (std::abs(moved.x) > drag_threshold || std::abs(moved.y) > drag_threshold)) {
            dragging = true;
            // Dragstart carries the press position, not the current one, so a listener learns
            // where the element was grabbed. The same call goes on to send the first Drag with the
            // current position.
            drag_candidate->DispatchEvent(EventId::Dragstart, mouse_parameters(press_position, 0, key_modifier_state));
        }
        // A Dragstart listener may have removed the candidate, in which case ForgetInput has set
        // it to null, hence the second test.
        if (dragging && drag_candidate != nullptr) {
            drag_candidate->DispatchEvent(EventId::Drag, mouse_parameters(mouse_position, 0, key_modifier_state));
        }
    }
    if (hover != nullptr) {
        hover->DispatchEvent(EventId::Mousemove, mouse_parameters(mouse_position, -1, key_modifier_state));
    }
    SendCursor();
    return !IsMouseInteracting();
}

// For the left button the press state is set up before Mousedown is sent, so listeners see the new
// focus and "active" elements. Other buttons just close drop-downs and send the event.
bool Context::ProcessMouseButtonDown(int button_index, int key_modifier_state) {
    EventDispatcher::HoldReleases hold;
    // A press anywhere but in an open drop-down closes it.
    ClosePopupsWithout(hover);
    if (button_index == 0) {
        left_down = true;
        press_position = mouse_position;
        dragging = false;
        drag_candidate = nullptr;
        scroll_drag = {};
        // Chains left from an earlier press without a release would otherwise keep their "active"
        // look.
        for (Element* element : active_chain) {
            element->SetPseudoClass("active", false);
        }
        // A copy, because hover_chain changes as the pointer moves while ProcessMouseButtonUp
        // needs the chain as it was at the press.
        active_chain = hover_chain;
        for (Element* element : active_chain) {
            element->SetPseudoClass("active", true);
        }
        // The nearest box that takes focus gets it.
        for (Element* walk = hover; walk != nullptr; walk = walk->GetParentNode()) {
            if (walk->GetComputedValues().focus == Style::Focus::Auto && walk->Focus()) {
                break;
            }
        }
        // A press on a scrollbar handle starts a scroll drag. The handle's parent is the bar and
        // the bar's parent is the box that scrolls; slot 0 of scrollbars_ holds the vertical bar,
        // slot 1 the horizontal one.
        if (hover != nullptr && hover->scroll_part_ && hover->GetTagName() == "sliderbar") {
            Element* bar = hover->GetParentNode();
            Element* box = bar != nullptr ? bar->GetParentNode() : nullptr;
            if (box != nullptr) {
                const bool vertical = box->scrollbars_[0] == bar;
                scroll_drag = {box, vertical, mouse_position, vertical ? box->GetScrollTop() : box->GetScrollLeft()};
            }
        }
        // Skipped during a scroll drag, so pulling a handle does not also drag an element around
        // it. Going outwards, None looks further up, Block ends the search with no candidate, and
        // other values make that element the candidate.
        for (Element* walk = hover; walk != nullptr && scroll_drag.box == nullptr; walk = walk->GetParentNode()) {
            const Style::Drag drag = walk->GetComputedValues().drag;
            if (drag == Style::Drag::Block) {
                break;
            }
            if (drag != Style::Drag::None) {
                drag_candidate = walk;
                break;
            }
        }
    }
    if (hover != nullptr) {
        hover->DispatchEvent(EventId::Mousedown, mouse_parameters(mouse_position, button_index, key_modifier_state));
    }
    return !IsMouseInteracting();
}

// A left release ends either in Dragend or in a possible click, not both. The click is decided
// before active_chain is cleared, since it depends on it.
bool Context::ProcessMouseButtonUp(int button_index, int key_modifier_state) {
    EventDispatcher::HoldReleases hold;
    bool click = false;
    if (button_index == 0) {
        left_down = false;
        scroll_drag = {};
        if (dragging && drag_candidate != nullptr) {
            drag_candidate->DispatchEvent(EventId::Dragend, mouse_parameters(mouse_position, 0, key_modifier_state));
        } else {
            // A click where the press went down, or on something around it.
            click =
                hover != nullptr && std::find(active_chain.begin(), active_chain.end(), hover) != active_chain.end();
        }
        dragging = false;
        drag_candidate = nullptr;
        for (Element* element : active_chain) {
            element->SetPseudoClass("active", false);
        }
        active_chain.clear();
    }
    Element* target = hover;
    if (target != nullptr) {
        target->DispatchEvent(EventId::Mouseup, mouse_parameters(mouse_position, button_index, key_modifier_state));
    }
    // Mouseup listeners may have changed hover, and then the click is dropped. Pressing on a label
    // inside a button and releasing on the button itself clicks the button, because the button is
    // in the pressed chain; releasing on a neighbour outside that chain clicks nothing.
    if (click && target != nullptr && hover == target) {
        target->DispatchEvent(EventId::Click, mouse_parameters(mouse_position, button_index, key_modifier_state));
    }
    return !IsMouseInteracting();
}

// Listeners get the wheel first, and scrolling is what happens if they let it pass. False means
// that the wheel was used or that an element lies under the pointer. A zero or non-finite delta is
// dropped early, so it cannot reach a scroll offset.
bool Context::ProcessMouseWheel(float wheel_delta, int key_modifier_state) {
    EventDispatcher::HoldReleases hold;
    if (hover == nullptr || !std::isfinite(wheel_delta) || wheel_delta == 0.0f) {
        return !IsMouseInteracting();
    }
    Dictionary parameters{{"wheel_delta", wheel_delta}};
    add_modifiers(parameters, key_modifier_state);
    // A listener that stops the event prevents the scrolling. hover is tested again because a
    // listener may have removed the element under the pointer.
    if (!hover->DispatchEvent(EventId::Mousescroll, parameters) || hover == nullptr) {
        return false;
    }
    // The innermost box that can still move that way scrolls.
    for (Element* walk = hover; walk != nullptr; walk = walk->GetParentNode()) {
        if (!scrolls(*walk, true)) {
            continue;
        }
        const float top = walk->GetScrollTop();
        const float range = walk->GetScrollHeight() - walk->GetClientHeight();
        // A box already at its end in this direction is passed over, so the wheel carries on to
        // the box around it. With top 100 and range 100, a positive delta goes to the parent while
        // a negative one still scrolls here.
        if ((wheel_delta > 0.0f && top < range) || (wheel_delta < 0.0f && top > 0.0f)) {
            // Positive deltas scroll down: one step at a line height of 20 px moves 1 * 3 * 20 =
            // 60 px.
            walk->SetScrollTop(top + wheel_delta * wheel_lines_per_step * walk->GetComputedValues().line_height.value);
            return false;
        }
    }
    return !IsMouseInteracting();
}

// With mouse_inside false, UpdateHover finds no element, so the whole chain gets its mouseouts.
// The press state stays, so a drag goes on if the pointer returns; the next ProcessMouseMove sets
// the flag again.
bool Context::ProcessMouseLeave() {
    EventDispatcher::HoldReleases hold;
    mouse_inside = false;
    UpdateHover(0);
    SendCursor();
    return true;
}

// Keys go to the focused element, or to the root when nothing has focus. The result is that of the
// dispatch, unlike the hover test the mouse calls return.
bool Context::ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state) {
    Dictionary parameters{{"key_identifier", static_cast<int>(key_identifier)}};
    add_modifiers(parameters, key_modifier_state);
    Element* target = focus != nullptr ? focus : root.get();
    return target->DispatchEvent(EventId::Keydown, parameters);
}

bool Context::ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state) {
    Dictionary parameters{{"key_identifier", static_cast<int>(key_identifier)}};
    add_modifiers(parameters, key_modifier_state);
    Element* target = focus != nullptr ? focus : root.get();
    return target->DispatchEvent(EventId::Keyup, parameters);
}

bool Context::ProcessTextInput(const String& text) {
    Element* target = focus != nullptr ? focus : root.get();
    return target->DispatchEvent(EventId::Textinput, Dictionary{{"text", text}});
}

} // namespace Rml
