/*
 * Ties one markup element to its place in our own tree, together with its state styles, enabled
 * state and navigation entries. An element made with a tag creates its node through the open
 * context's document and takes it out again when destroyed; a wrapper refers to an existing node
 * and leaves it alone. Properties are written to the node and also remembered, so that styles can
 * be layered over them as states come and go. Texts and updates are handed to the context's
 * queues. The navigation lists built at the end are what the root document walks on a direction
 * key.
 */
#include "zarnui/element.hpp"

#include "zarnui/context.hpp"
#include "zarnui/document.hpp"

#include "RmlUi/Core/ComputedValues.h"
#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Elements/ElementFormControlSelect.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zarnui {

namespace {

constexpr int box_sizing_border_box = 1;

} // namespace

// Needs an open context, whose document creates the node. With a parent the markup tree owns the
// node and base merely points at it; without one, base_owning keeps it alive until set_parent or
// the destructor.
Element::Element(ResourceId resource, Element* in_parent, std::uint32_t mask, std::string_view tag,
                 bool in_can_set_text)
    : Style(resource), can_set_text(in_can_set_text) {
    const ContextId context = get_current_context();
    Rml::ElementPtr made = context.get_rml_document()->CreateElement(std::string(tag));
    if (in_parent != nullptr) {
        base = in_parent->base->AppendChild(std::move(made));
        adopt_into(in_parent);
    } else {
        base_owning = std::move(made);
        base = base_owning.get();
    }
    set_display(Display::Block);
    set_property(Rml::PropertyId::BoxSizing, Rml::Property(box_sizing_border_box, Rml::Unit::KEYWORD));
    register_event_listeners(mask);
}

// Marks a wrapper: the destructor then neither destroys children nor detaches the node.
Element::Element(ResourceId resource, Rml::Element* existing) : Style(resource), base(existing), is_wrapper(true) {}

Element::~Element() {
    if (!is_wrapper) {
        if (!children.empty()) {
            const ContextId context = get_current_context();
            // The list is emptied before the loop, so nothing that runs during a child's
            // destruction sees this element's half-destroyed children.
            const auto list = std::exchange(children, {});
            for (Element* child : list) {
                context.destroy_element(child);
            }
        }
        // An owned node is freed with its member. One in the markup tree is removed here, and
        // dropping the returned pointer destroys it.
        if (base_owning == nullptr && base != nullptr && base->GetParentNode() != nullptr) {
            base->GetParentNode()->RemoveChild(base);
            base = nullptr;
        }
    }
}

// A parent that can hold text does not list its children, so clear_children, the enabled state and
// navigation do not reach them from there. Under a wrapper the child is also listed as loose,
// since the wrapper won't destroy it.
void Element::adopt_into(Element* new_parent) {
    parent = new_parent;
    if (!new_parent->can_set_text) {
        new_parent->children.push_back(this);
        if (new_parent->is_wrapper) {
            get_current_context().add_loose_element(this);
        }
    }
}

// Written to the node and remembered as well: apply_styles uses the remembered set as the ground
// layer below the state styles.
void Element::set_property(Rml::PropertyId property_id, const Rml::Property& property) {
    if (base != nullptr) {
        base->SetProperty(property_id, property);
    }
    properties[property_id] = property;
}

void Element::remove_property(Rml::PropertyId property_id) {
    if (base != nullptr) {
        base->RemoveProperty(property_id);
    }
    properties.erase(property_id);
}

bool Element::is_element() const {
    return true;
}
bool Element::handle_navigation(Rml::Event&) {
    return false;
}
void Element::process_event(const Event&) {}
ElementValue Element::get_input_value() {
    return {};
}
void Element::set_input_value(const ElementValue&) {}
std::string_view Element::get_type_name() {
    return "Element";
}

// Does nothing for an element that can't hold text. The context applies the text later by parsing
// it as markup, hence the escaping.
void Element::set_text(std::string_view text) {
    if (can_set_text) {
        get_current_context().queue_set_text(this, escape_text(text));
    }
}

void Element::set_text_unescaped(std::string_view text) {
    if (can_set_text) {
        get_current_context().queue_set_text(this, std::string(text));
    }
}

// Works on one input character at a time, so the ampersands it writes itself are not escaped
// again. Line feeds become line breaks.
std::string Element::escape_text(std::string_view text) {
    std::string out;
    if (text.size() > 15) {
        out.reserve(text.size());
    }
    for (const char c : text) {
        switch (c) {
        case '\n': out += "<br/>"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

void Element::clear_children() {
    // Returns before asking for the current context, so an element without children can be cleared
    // with none open, as happens to the roots at the end of destroy_all_contexts.
    if (children.empty()) {
        return;
    }
    const ContextId context = get_current_context();
    const auto list = std::exchange(children, {});
    for (Element* child : list) {
        context.destroy_element(child);
    }
}

// False when the id is not among the direct children. Without destroy just the list entry goes;
// the node and the resource stay.
bool Element::remove_child(ResourceId child, bool destroy) {
    const ContextId context = get_current_context();
    const auto found =
        std::find_if(children.begin(), children.end(), [&](Element* e) { return e->get_resource_id() == child; });
    if (found == children.end()) {
        return false;
    }
    Element* element = *found;
    // Off the list first, because destroying an element does not update its parent's list and
    // would leave a dead pointer there.
    children.erase(found);
    if (destroy) {
        context.destroy_element(element);
    }
    return true;
}

// Moves an element that already has a parent; one without is left as it is.
void Element::set_parent(Element* new_parent) {
    if (parent == nullptr) {
        return;
    }
    // Called for its check alone: it ends in an error when no context is open.
    get_current_context();
    auto& siblings = parent->children;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [&](Element* e) { return e->get_resource_id() == resource_id; }),
                   siblings.end());
    // base_owning holds the node between the two trees, so it is not destroyed on the way. The
    // move in the next step empties it again.
    base_owning = parent->base->RemoveChild(base);
    base = new_parent->base->AppendChild(std::move(base_owning));
    adopt_into(new_parent);
}

// Changes the element's own flag; what it inherits from above stays and is combined with it below.
void Element::set_enabled(bool value) {
    enabled = value;
    propagate_enabled(this, disabled_from_parent);
}

bool Element::is_enabled() const {
    return enabled && !disabled_from_parent;
}

// An element is disabled by its own flag or by an ancestor. Enabling a parent passes false to a
// child whose own flag is off: the child still comes out disabled, equal to before, and the walk
// stops there.
void Element::propagate_enabled(Element* element, bool parent_disabled) {
    // Stored even when the combined state doesn't change, since a later set_enabled starts from
    // it.
    element->disabled_from_parent = parent_disabled;
    const bool d = parent_disabled || !element->enabled;
    // The children depend on this combined state alone, so when it is unchanged nothing below can
    // change.
    if (d == element->disabled) {
        return;
    }
    element->disabled = d;
    if (element->base != nullptr) {
        if (d) {
            element->base->SetAttribute("disabled", true);
        } else {
            element->base->RemoveAttribute("disabled");
        }
    }
    if ((element->event_mask & event_bit(EventType::Enable)) != 0) {
        element->handle_event(Event::enable(!d));
    }
    for (Element* child : element->children) {
        propagate_enabled(child, d);
    }
}

void Element::set_id(std::string new_id) {
    id = std::move(new_id);
    if (base != nullptr) {
        base->SetId(id);
    }
}

void Element::set_attribute(const std::string& name, const std::string& value) {
    base->SetAttribute(name, value);
}
void Element::set_src(const std::string& src) {
    set_attribute("src", src);
}
void Element::set_value_attribute(const std::string& value) {
    set_attribute("value", value);
}
bool Element::is_pseudo_class_set(const std::string& name) const {
    return base->IsPseudoClassSet(name);
}

void Element::set_select_value(const std::string& value) {
    if (base != nullptr && base->GetTagName() == "select") {
        if (auto* select = dynamic_cast<Rml::ElementFormControlSelect*>(base)) {
            select->SetValue(value);
        }
    }
}

// Returns a wrapper with id 0 by value, so its end does not remove the node. Throws when no child
// has the tag.
Element Element::get_select_child_by_tag(std::string_view tag) const {
    if (base != nullptr) {
        // True counts the children outside the regular document tree too, which is where a select
        // keeps its own parts.
        const int count = base->GetNumChildren(true);
        for (int i = 0; i < count; i++) {
            Rml::Element* child = base->GetChild(i);
            if (child != nullptr && child->GetTagName() == tag) {
                return Element(ResourceId{0}, child);
            }
        }
    }
    throw std::runtime_error("Select element has no child with the specified tag name");
}

bool Element::focus() {
    return base != nullptr && base->Focus();
}

void Element::enable_focus() {
    set_tab_index_auto();
    set_focusable(true);
    set_nav_auto(NavDirection::Up);
    set_nav_auto(NavDirection::Down);
    set_nav_auto(NavDirection::Left);
    set_nav_auto(NavDirection::Right);
}

void Element::queue_update() {
    get_current_context().queue_element_update(resource_id);
}

// State styles.

void Element::add_style(Style* style, std::string_view state_name) {
    add_style_names(style, &state_name, 1);
}

void Element::add_style(Style* style, std::initializer_list<std::string_view> state_names) {
    add_style_names(style, state_names.begin(), state_names.size());
}

// A style applies once all its names are enabled, and the pending count says how many are still
// missing. For a style on hover and focus, added while hover is enabled, it starts at 1, and
// enabling focus brings it to 0. Nothing is written to the node here; that waits for the next
// apply_styles.
void Element::add_style_names(Style* style, const std::string_view* names, std::size_t count) {
    const std::size_t index = styles.size();
    auto pending = static_cast<std::uint32_t>(count);
    for (std::size_t i = 0; i < count; i++) {
        style_name_index.emplace(names[i], index);
        if (enabled_style_names.count(names[i]) != 0) {
            pending--;
        }
    }
    // Both vectors share the index stored under each name, so they must grow together. The style
    // is not owned and has to outlive its use here.
    styles.push_back(style);
    style_pending_counts.push_back(pending);
}

void Element::set_style_enabled(std::string_view state_name, bool enable) {
    if (enable) {
        // A repeated call ends here, as does one disabling a name that wasn't enabled. Otherwise
        // the unsigned counts would be changed twice and could wrap below 0.
        if (!enabled_style_names.insert(state_name).second) {
            return;
        }
    } else if (enabled_style_names.erase(state_name) == 0) {
        return;
    }
    const auto [first, last] = style_name_index.equal_range(state_name);
    for (auto it = first; it != last; ++it) {
        if (enable) {
            style_pending_counts[it->second]--;
        } else {
            style_pending_counts[it->second]++;
        }
    }
    apply_styles();
    if (state_name == "focus") {
        for (Element* child : children) {
            // Such children don't see this state change by themselves, so an update is queued for
            // them.
            if (child->follows_parent_focus()) {
                child->queue_update();
            }
        }
    }
}

bool Element::is_style_enabled(std::string_view state_name) const {
    return enabled_style_names.count(state_name) != 0;
}

// Own properties come first, then the complete styles in the order they were added, so a later
// style wins over an earlier one. Writing the own values each time is what brings them back when a
// state ends.
void Element::apply_styles() {
    apply_style(*this);
    for (std::size_t i = 0; i < styles.size(); i++) {
        if (style_pending_counts[i] == 0) {
            apply_style(*styles[i]);
        }
    }
}

void Element::apply_style(const Style& style) {
    if (base == nullptr) {
        return;
    }
    for (const auto& [property_id, property] : style.get_properties()) {
        const Rml::Property* current = base->GetLocalProperty(property_id);
        // Skips values the node already has, so unchanged properties aren't set again.
        if (current == nullptr || !(*current == property)) {
            write_applied_property(property_id, property);
        }
    }
}

// Unlike set_property this does not remember the value; otherwise a state's look would become part
// of the ground layer and outlast the state.
void Element::write_applied_property(Rml::PropertyId property_id, const Rml::Property& property) {
    base->SetProperty(property_id, property);
}

// Offset (10, 20) and size 30 by 40 give left 10, top 20, right 40, bottom 60. Without a node all
// four are 0.
Box Element::get_content_box() const {
    Box box{0, 0, 0, 0};
    if (base == nullptr) {
        return box;
    }
    // As the markup layer's last layout placed it.
    const Rml::Vector2f at = base->GetAbsoluteOffset(Rml::BoxArea::Content);
    const Rml::Vector2f size = base->GetBox().GetSize(Rml::BoxArea::Content);
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

float Element::get_absolute_left() const {
    return base != nullptr ? base->GetAbsoluteLeft() : 0.0f;
}
float Element::get_absolute_top() const {
    return base != nullptr ? base->GetAbsoluteTop() : 0.0f;
}
float Element::get_offset_top() const {
    return base != nullptr ? base->GetOffsetTop() : 0.0f;
}
float Element::get_scroll_top() const {
    return base != nullptr ? base->GetScrollTop() : 0.0f;
}
float Element::get_client_width() const {
    return base != nullptr ? base->GetClientWidth() : 0.0f;
}
float Element::get_client_height() const {
    return base != nullptr ? base->GetClientHeight() : 0.0f;
}

void Element::scroll_into_view(bool smooth) {
    if (base == nullptr) {
        return;
    }
    Rml::ScrollIntoViewOptions options;
    // Nearest scrolls no further than needed, and not at all when the element is already in view.
    options.vertical = Rml::ScrollAlignment::Nearest;
    options.horizontal = Rml::ScrollAlignment::Nearest;
    options.behavior = smooth ? Rml::ScrollBehavior::Smooth : Rml::ScrollBehavior::Instant;
    base->ScrollIntoView(options);
}

// Navigation containers.

void Element::set_as_navigation_container(NavigationType type) {
    is_nav_container = true;
    nav_type = type;
    // Enters itself in the closest container above, so the parent has to be set by then. Direction
    // keys rebuild these lists through build_nav_children.
    if (Element* container = find_nav_container()) {
        container->nav_children.push_back(this);
    }
}

// Starts at the parent, so a container finds the one around it and not itself. Null at the root.
Element* Element::find_nav_container() const {
    for (Element* walk = parent; walk != nullptr; walk = walk->parent) {
        if (walk->is_nav_container) {
            return walk;
        }
    }
    return nullptr;
}

bool Element::is_focus_candidate() const {
    // Looks at the own flag only. build_nav_children doesn't go below a disabled element, so what
    // is inherited is covered there.
    return base != nullptr && base->IsVisible() && enabled &&
           base->GetComputedValues().focus != Rml::Style::Focus::None;
}

// 2 can't take the focus, 1 is a tab stop, and 0 can take the focus but has no automatic tab
// index.
std::int32_t Element::get_nav_state() const {
    if (!is_focus_candidate()) {
        return 2;
    }
    return base->GetComputedValues().tab_index == Rml::Style::TabIndex::Auto ? 1 : 0;
}

// Fallback for a container that build_nav_children left empty. State 2 cuts off the whole branch,
// state 1 is taken without looking further down, and state 0 is searched for stops inside.
void Element::collect_tab_stops(Element* target) {
    for (Element* c : children) {
        const std::int32_t state = c->get_nav_state();
        if (state == 2) {
            continue;
        }
        if (state == 1) {
            target->nav_children.push_back(c);
        } else {
            c->collect_tab_stops(target);
        }
    }
}

// Collects into target, the closest container. Plain elements pass the same target on, so their
// descendants' stops land there in tree order; a nested container becomes one entry and gathers
// its own list. The caller clears the target's list beforehand.
void Element::build_nav_children(Element* target, Element* focused) {
    if (base == nullptr || !base->IsVisible()) {
        return;
    }
    for (Element* c : children) {
        // Listed without any test, since find_target must find the origin in its container even if
        // it is hidden, disabled or no tab stop.
        if (c == focused) {
            target->nav_children.push_back(c);
            continue;
        }
        if (c->base == nullptr || !c->base->IsVisible() || !c->enabled) {
            continue;
        }
        const bool tab_stop = c->get_nav_state() == 1;
        if (tab_stop || c->is_nav_container) {
            target->nav_children.push_back(c);
        }
        if (c->is_nav_container) {
            c->nav_children.clear();
            c->build_nav_children(c, focused);
            if (c->nav_children.empty()) {
                c->collect_tab_stops(c);
            }
            if (c->nav_children.empty()) {
                // The nested build wrote to the container's own list, so the last entry of target
                // is still this container. It goes, because a move into it would find nothing.
                target->nav_children.pop_back();
            }
        } else {
            c->build_nav_children(target, focused);
        }
    }
}

} // namespace zarnui
