/*
 * Implements the element tree: attributes, classes, inline properties, children, focus links and
 * event listeners. Setters change the element's own data and then mark what has become stale,
 * through ElementStyle for styles and LayoutEngine for boxes; getters such as GetComputedValues
 * bring styles up to date on demand. An attribute change is stored, interpreted by
 * OnAttributeChange and then compared with the earlier id and classes to mark only the rules
 * concerned. Children enter through AttachChild and leave through DetachChild, which keep the
 * counts, focus links and notifications in step. The child list holds DOM children first and
 * non-DOM children after them.
 */
#include "RmlUi/Core/Element.h"

#include "EventDispatcher.hpp"
#include "EventSpecification.hpp"
#include "layout/LayoutEngine.hpp"
#include "markup/RmlParser.hpp"
#include "render/ElementRenderer.hpp"
#include "style/ElementStyle.hpp"
#include "style/PropertyTables.hpp"
#include "style/StyleSheet.hpp"
#include "style/StyleSheetParser.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/EventListener.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Log.h"
#include "RmlUi/Core/PropertyDictionary.h"
#include "RmlUi/Core/StyleSheetSpecification.h"
#include "RmlUi/Core/StyleTypes.h"

#include <algorithm>

namespace Rml {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Splits at runs of white space and drops repeats, keeping the first: " b  a b" gives b, a.
StringList split_class_names(const String& names) {
    StringList result;
    std::size_t i = 0;
    while (i < names.size()) {
        while (i < names.size() && is_space(names[i])) {
            i++;
        }
        const std::size_t start = i;
        while (i < names.size() && !is_space(names[i])) {
            i++;
        }
        // Trailing white space ends the outer loop with an empty piece, which must not become a
        // class.
        if (i > start) {
            String name = names.substr(start, i - start);
            if (std::find(result.begin(), result.end(), name) == result.end()) {
                result.push_back(std::move(name));
            }
        }
    }
    return result;
}

} // namespace

Element::Element(const String& in_tag) : tag_(in_tag) {}

Element::~Element() {
    DetachListeners();
    // The subtree goes level by level from a list instead of one destructor call
    // per level, so deep trees do not exhaust the stack. Each element is destroyed
    // while its own children are still alive, and without them.
    std::vector<ElementPtr> pending;
    pending.reserve(children_.size());
    for (ElementPtr& child : children_) {
        // The parent is going away, so the child must not climb into it, for instance when its
        // listeners are detached and ask for the context.
        child->parent_ = nullptr;
        pending.push_back(std::move(child));
    }
    children_.clear();
    num_non_dom_children_ = 0;
    focus_ = nullptr;
    while (!pending.empty()) {
        ElementPtr element = std::move(pending.back());
        pending.pop_back();
        // The children move to the list before this element is destroyed at the end of the round,
        // so its own destructor finds none and does not recurse.
        for (ElementPtr& child : element->children_) {
            child->parent_ = nullptr;
            pending.push_back(std::move(child));
        }
        element->children_.clear();
        element->num_non_dom_children_ = 0;
        element->focus_ = nullptr;
    }
}

void Element::SetId(const String& new_id) {
    // Goes through the attribute, so that the stored attribute, id_ and the style marks change
    // together.
    SetAttribute("id", new_id);
}

// Changes the class list alone, not the stored "class" attribute; setting that attribute later
// replaces the whole list. An empty name, or a call that changes nothing, leaves styles unmarked.
void Element::SetClass(const String& class_name, bool activate) {
    const auto found = std::find(classes_.begin(), classes_.end(), class_name);
    if (activate && found == classes_.end() && !class_name.empty()) {
        classes_.push_back(class_name);
    } else if (!activate && found != classes_.end()) {
        classes_.erase(found);
    } else {
        return;
    }
    ElementStyle::MarkFeature(*this, '.', class_name);
}

bool Element::IsClassSet(const String& class_name) const {
    return std::find(classes_.begin(), classes_.end(), class_name) != classes_.end();
}

void Element::SetClassNames(const String& class_names) {
    SetAttribute("class", class_names);
}

// Built from the live list, so classes switched by SetClass are included.
String Element::GetClassNames() const {
    String names;
    for (const String& name : classes_) {
        if (!names.empty()) {
            names += ' ';
        }
        names += name;
    }
    return names;
}

void Element::SetPseudoClass(const String& pseudo_class, bool activate) {
    const auto found = std::find(pseudo_classes_.begin(), pseudo_classes_.end(), pseudo_class);
    if (activate && found == pseudo_classes_.end()) {
        pseudo_classes_.push_back(pseudo_class);
    } else if (!activate && found != pseudo_classes_.end()) {
        pseudo_classes_.erase(found);
    } else {
        // Focus handling often sets a state that is already there; leaving here spares a restyle.
        return;
    }
    ElementStyle::MarkFeature(*this, ':', pseudo_class);
}

bool Element::IsPseudoClassSet(const String& pseudo_class) const {
    return std::find(pseudo_classes_.begin(), pseudo_classes_.end(), pseudo_class) != pseudo_classes_.end();
}

// An empty list counts as fulfilled.
bool Element::ArePseudoClassesSet(const StringList& wanted) const {
    return std::all_of(wanted.begin(), wanted.end(), [&](const String& name) { return IsPseudoClassSet(name); });
}

void Element::SetAttributeValue(const String& name, Variant value) {
    attributes_[name] = value;
    ElementAttributes changed;
    changed.emplace(name, std::move(value));
    // OnAttributeChange overwrites both, so copies are needed to tell afterwards what really
    // changed.
    const String id_before = id_;
    const StringList classes_before = classes_;
    OnAttributeChange(changed);
    NoteAttributeChanges(changed, id_before, classes_before);
}

void Element::SetAttributes(const ElementAttributes& new_attributes) {
    if (new_attributes.empty()) {
        return;
    }
    // All values are stored before the single notification, so a handler that reads one attribute
    // while treating another finds the new values.
    for (const auto& [name, value] : new_attributes) {
        attributes_[name] = value;
    }
    const String id_before = id_;
    const StringList classes_before = classes_;
    OnAttributeChange(new_attributes);
    NoteAttributeChanges(new_attributes, id_before, classes_before);
}

void Element::NoteAttributeChanges(const ElementAttributes& changed, const String& id_before,
                                   const StringList& classes_before) {
    for (const auto& entry : changed) {
        ElementStyle::MarkFeature(*this, '[', entry.first);
        // A picture's source and size attributes decide its box.
        if (render::IsReplaced(*this) && (entry.first == "src" || entry.first == "width" || entry.first == "height")) {
            LayoutEngine::MarkDirty(*this);
        }
    }
    if (id_ != id_before) {
        // Rules for the old id may stop matching and rules for the new one may start, so both are
        // marked.
        ElementStyle::MarkFeature(*this, '#', id_before);
        ElementStyle::MarkFeature(*this, '#', id_);
    }
    if (classes_ != classes_before) {
        // Marks names found in one list only. Going from "a b" to "b c" marks a in the first call
        // and c in the second, while b stays unmarked.
        const auto mark_missing = [&](const StringList& from, const StringList& in) {
            for (const String& name : from) {
                if (std::find(in.begin(), in.end(), name) == in.end()) {
                    ElementStyle::MarkFeature(*this, '.', name);
                }
            }
        };
        mark_missing(classes_before, classes_);
        mark_missing(classes_, classes_before);
    }
}

// Null when the attribute is absent. Writing through the pointer changes the stored value without
// OnAttributeChange or any style mark, so use SetAttribute for changes that must take effect.
Variant* Element::GetAttribute(const String& name) {
    const auto found = attributes_.find(name);
    return found != attributes_.end() ? &found->second : nullptr;
}

const Variant* Element::GetAttribute(const String& name) const {
    const auto found = attributes_.find(name);
    return found != attributes_.end() ? &found->second : nullptr;
}

bool Element::HasAttribute(const String& name) const {
    return attributes_.count(name) != 0;
}

void Element::RemoveAttribute(const String& name) {
    if (attributes_.erase(name) == 0) {
        return;
    }
    ElementAttributes changed;
    // An empty value stands for the removal, so handlers treat it like any other change.
    changed.emplace(name, Variant());
    const String id_before = id_;
    const StringList classes_before = classes_;
    OnAttributeChange(changed);
    NoteAttributeChanges(changed, id_before, classes_before);
}

void Element::OnAttributeChange(const ElementAttributes& changed_attributes) {
    for (const auto& [name, value] : changed_attributes) {
        if (name == "id") {
            id_ = value.Get<String>();
        } else if (name == "class") {
            classes_ = split_class_names(value.Get<String>());
        } else if (name == "style") {
            // Inline declarations become local properties.
            PropertyDictionary declared;
            style::ParseProblems problems("style attribute of <" + tag_ + ">");
            style::ParseDeclarations(value.Get<String>(), declared, problems, 1);
            for (const auto& [id, property] : declared.GetProperties()) {
                SetProperty(id, property);
            }
        } else if (name.size() > 2 && name[0] == 'o' && name[1] == 'n') {
            // "onclick" becomes the event "click"; the length test keeps a bare "on" out.
            SetAttributeListener(name.substr(2), value);
        }
    }
}

// An attribute holds at most one listener for each event, so the earlier one is removed before the
// new text is looked at. Listeners added through AddEventListener are not in attribute_listeners_
// and stay.
void Element::SetAttributeListener(const String& event_name, const Variant& value) {
    // A plain lookup is enough here: an event name without an id cannot have a listener yet, so
    // none is created for it.
    if (const EventId old_id = events::GetId(event_name); old_id != EventId::Invalid) {
        const auto old = std::find_if(attribute_listeners_.begin(), attribute_listeners_.end(),
                                      [&](const ListenerEntry& entry) { return entry.id == old_id; });
        if (old != attribute_listeners_.end()) {
            RemoveEventListener(old->id, old->listener, old->in_capture_phase);
        }
    }
    // A value that is no text, such as the empty one from RemoveAttribute, ends here with the old
    // listener gone.
    if (value.GetType() != Variant::STRING) {
        return;
    }
    const String text = value.Get<String>();
    if (text.empty()) {
        return;
    }
    EventListener* listener = Factory::InstanceEventListener(text, this);
    if (listener == nullptr) {
        return;
    }
    const EventId new_id = events::GetIdOrInsert(event_name);
    if (new_id == EventId::Invalid) {
        return;
    }
    AddEventListener(new_id, listener, false);
    // Recorded as well as added, so that the next change of the attribute can find this listener
    // again.
    attribute_listeners_.push_back({new_id, listener, false});
}

bool Element::SetProperty(PropertyId property_id, const Property& property) {
    if (property_id == PropertyId::Invalid || property_id >= PropertyId::NumDefinedIds) {
        return false;
    }
    // The lookup creates a missing entry. Its unit is still UNKNOWN then, so the first setting
    // counts as a change even if the values compare equal.
    Property& stored = local_properties_[property_id];
    const bool same = stored == property && stored.unit != Unit::UNKNOWN;
    stored = property;
    if (!same) {
        ElementStyle::MarkComputed(*this);
    }
    return true;
}

bool Element::SetProperty(const String& name, const String& value) {
    PropertyDictionary parsed;
    if (!StyleSheetSpecification::ParsePropertyDeclaration(parsed, name, value)) {
        Log::Message(Log::LT_WARNING, "Cannot set the property '%s' of <%s> to '%s'.", name.c_str(), tag_.c_str(),
                     value.c_str());
        return false;
    }
    // One declaration may yield several properties when the name is a shorthand.
    for (const auto& [id, property] : parsed.GetProperties()) {
        SetProperty(id, property);
    }
    return true;
}

void Element::RemoveProperty(PropertyId property_id) {
    if (local_properties_.erase(property_id) != 0) {
        ElementStyle::MarkComputed(*this);
    }
}

// A shorthand name removes each of its parts; an unknown name does nothing.
void Element::RemoveProperty(const String& name) {
    if (const PropertyId id = StyleSheetSpecification::GetPropertyId(name); id != PropertyId::Invalid) {
        RemoveProperty(id);
    } else if (const ShorthandId shorthand = StyleSheetSpecification::GetShorthandId(name);
               shorthand != ShorthandId::Invalid) {
        for (const PropertyId part : style::ShorthandProperties(shorthand)) {
            RemoveProperty(part);
        }
    }
}

// Inline properties win over the style sheets. The definition is brought up to date only when no
// inline value answers first. Null means that neither sets the property, with inheritance and
// defaults left to GetProperty.
const Property* Element::GetLocalProperty(PropertyId property_id) const {
    if (const auto found = local_properties_.find(property_id); found != local_properties_.end()) {
        return &found->second;
    }
    ElementStyle::EnsureDefinition(*this);
    return definition_ != nullptr ? definition_->GetProperty(property_id) : nullptr;
}

// Null only for an unregistered property. An inherited one is looked for here and then in each
// ancestor, nearest first; for the others the walk ends after this element. If nobody sets it, the
// default value is returned.
const Property* Element::GetProperty(PropertyId property_id) const {
    if (StyleSheetSpecification::GetProperty(property_id) == nullptr) {
        return nullptr;
    }
    const bool inherited = StyleSheetSpecification::GetRegisteredInheritedProperties().Contains(property_id);
    for (const Element* walk = this; walk != nullptr; walk = inherited ? walk->parent_ : nullptr) {
        if (const Property* property = walk->GetLocalProperty(property_id)) {
            return property;
        }
    }
    return &style::DefaultValue(property_id);
}

const Property* Element::GetProperty(const String& name) const {
    return GetProperty(StyleSheetSpecification::GetPropertyId(name));
}

const Style::ComputedValues& Element::GetComputedValues() const {
    ElementStyle::EnsureComputed(*this);
    return computed_;
}

// A display of none on any ancestor hides the element too, unless ancestors are left out.
// Visibility is read from this element alone, since a child may be visible inside a hidden parent.
bool Element::IsVisible(bool include_ancestors) const {
    ElementStyle::EnsureComputed(*this);
    // Up to date now, this element and everything above it.
    for (const Element* walk = this; walk != nullptr; walk = include_ancestors ? walk->parent_ : nullptr) {
        if (walk->computed_.display == Style::Display::None) {
            return false;
        }
    }
    return computed_.visibility == Style::Visibility::Visible;
}

// Compares addresses without reading the child, so it also answers for a pointer whose element may
// have left. Non-DOM children are found as well, at indices from DomChildCount() on.
int Element::IndexOfChild(const Element* child) const {
    for (std::size_t i = 0; i < children_.size(); i++) {
        if (children_[i].get() == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Element* Element::GetNextSibling() const {
    if (parent_ == nullptr) {
        return nullptr;
    }
    const int index = parent_->IndexOfChild(this);
    return index >= 0 ? parent_->GetChild(index + 1) : nullptr;
}

Element* Element::GetPreviousSibling() const {
    if (parent_ == nullptr) {
        return nullptr;
    }
    const int index = parent_->IndexOfChild(this);
    // The first child, at index 0, has nothing before it, and neither has a child that was not
    // found.
    return index > 0 ? parent_->GetChild(index - 1) : nullptr;
}

Element* Element::GetFirstChild() const {
    return DomChildCount() > 0 ? children_.front().get() : nullptr;
}

Element* Element::GetLastChild() const {
    // Non-DOM children sit behind the DOM ones, so the last DOM child is not the back of the list.
    return DomChildCount() > 0 ? children_[static_cast<std::size_t>(DomChildCount() - 1)].get() : nullptr;
}

Element* Element::GetChild(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < children_.size()
               ? children_[static_cast<std::size_t>(index)].get()
               : nullptr;
}

int Element::GetNumChildren(bool include_non_dom_elements) const {
    return include_non_dom_elements ? static_cast<int>(children_.size()) : DomChildCount();
}

// The one way into the child list. The index counts for DOM children only; non-DOM children go to
// the very end. A null element changes nothing and gives null.
Element* Element::AttachChild(ElementPtr element, int index, bool dom_element) {
    if (!element) {
        return nullptr;
    }
    Element* child = element.get();
    child->parent_ = this;
    if (dom_element) {
        // Clamping keeps DOM children in front: with three DOM children and one non-DOM child,
        // index 9 becomes 3, just before the non-DOM one.
        const int at = std::clamp(index, 0, DomChildCount());
        children_.insert(children_.begin() + at, std::move(element));
    } else {
        children_.push_back(std::move(element));
        num_non_dom_children_++;
    }
    EventDispatcher::NoteTreeChange();
    // Which rules match depends on the place in the tree, so the whole moved subtree needs its
    // definitions anew.
    ElementStyle::MarkSubtreeDefinition(*child);
    LayoutEngine::MarkDirty(*child);
    LayoutEngine::MarkDirty(*this);
    // Hooks run last, when list, count and marks already agree, since an override may change the
    // tree again.
    OnChildAdd(child);
    NotifyAncestors();
    return child;
}

void Element::NotifyAncestors() {
    // Starts at the parent, because this element has already heard of the change through
    // OnChildAdd or OnChildRemove.
    for (Element* walk = parent_; walk != nullptr; walk = walk->parent_) {
        walk->OnDescendantChange(this);
    }
}

// The one way out of the child list while the element lives. The index must be valid. The caller
// receives ownership, or null if a notification has already taken the child out.
ElementPtr Element::DetachChild(int index) {
    Element* child = children_[static_cast<std::size_t>(index)].get();
    // The context is told first, while the child still has its parent, to which focus inside the
    // subtree passes.
    if (Context* owner = GetContext()) {
        owner->OnElementDetach(child);
    }
    OnChildRemove(child);
    // The notifications may have changed the children: find the child again.
    index = IndexOfChild(child);
    if (index < 0) {
        return nullptr;
    }
    // Must be decided before the erase, while the index still shows on which side of the boundary
    // the child lies.
    if (index >= DomChildCount()) {
        num_non_dom_children_--;
    }
    ElementPtr detached = std::move(children_[static_cast<std::size_t>(index)]);
    children_.erase(children_.begin() + index);
    if (focus_ == child) {
        // The focus link does not own the child and would dangle once the child is released.
        focus_ = nullptr;
    }
    child->parent_ = nullptr;
    EventDispatcher::NoteTreeChange();
    ElementStyle::MarkSubtreeDefinition(*child);
    LayoutEngine::MarkDirty(*this);
    LayoutEngine::MarkDirty(*child);
    NotifyAncestors();
    return detached;
}

Element* Element::AppendChild(ElementPtr element, bool dom_element) {
    return AttachChild(std::move(element), DomChildCount(), dom_element);
}

// A neighbour that is null, no child of this element or a non-DOM child makes this an append.
Element* Element::InsertBefore(ElementPtr element, Element* adjacent_element) {
    const int index = IndexOfChild(adjacent_element);
    if (index < 0 || index >= DomChildCount()) {
        return AppendChild(std::move(element));
    }
    return AttachChild(std::move(element), index, true);
}

// Inserts first and removes afterwards: replacing B by X in A, B, C gives A, X, B, C, and B is
// then looked up at its new index 2 and detached. If the old element is no child here, the new one
// is appended and null returned.
ElementPtr Element::ReplaceChild(ElementPtr inserted_element, Element* replaced_element) {
    const int index = IndexOfChild(replaced_element);
    if (index < 0) {
        AppendChild(std::move(inserted_element));
        return nullptr;
    }
    const bool dom_element = index < DomChildCount();
    if (dom_element) {
        AttachChild(std::move(inserted_element), index, true);
    } else {
        AttachChild(std::move(inserted_element), 0, false);
    }
    const int replaced_index = IndexOfChild(replaced_element);
    return replaced_index >= 0 ? DetachChild(replaced_index) : nullptr;
}

ElementPtr Element::RemoveChild(Element* element) {
    const int index = IndexOfChild(element);
    return index >= 0 ? DetachChild(index) : nullptr;
}

// Searches this element and its DOM descendants in document order and returns the first match. An
// explicit list replaces recursion, so deep trees do not use up the stack.
Element* Element::GetElementById(const String& element_id) {
    if (element_id.empty()) {
        return nullptr;
    }
    std::vector<Element*> pending{this};
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        if (element->id_ == element_id) {
            return element;
        }
        // Pushed in reverse, because the list is read from its back: the first child comes off
        // first, with its whole subtree before the next sibling.
        for (int i = element->DomChildCount() - 1; i >= 0; i--) {
            pending.push_back(element->children_[static_cast<std::size_t>(i)].get());
        }
    }
    return nullptr;
}

// Adds matches in document order to whatever the list already holds. The search starts with the
// children, so this element is never among the results.
void Element::GetElementsByTagName(ElementList& elements, const String& tag_name) {
    std::vector<Element*> pending;
    for (int i = DomChildCount() - 1; i >= 0; i--) {
        pending.push_back(children_[static_cast<std::size_t>(i)].get());
    }
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        if (element->tag_ == tag_name) {
            elements.push_back(element);
        }
        for (int i = element->DomChildCount() - 1; i >= 0; i--) {
            pending.push_back(element->children_[static_cast<std::size_t>(i)].get());
        }
    }
}

// The context pointer is read from the topmost element, so a detached subtree gives null.
Context* Element::GetContext() const {
    const Element* top = this;
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return top->context_;
}

// An element that is itself a document is its own owner.
ElementDocument* Element::GetOwnerDocument() const {
    for (const Element* walk = this; walk != nullptr; walk = walk->parent_) {
        if (walk->is_document_) {
            return static_cast<ElementDocument*>(const_cast<Element*>(walk));
        }
    }
    return nullptr;
}

// Removes the DOM children from the back, which spares moving the remaining ones each time, and
// leaves non-DOM children in place. An empty text just clears the content.
void Element::SetInnerRML(const String& rml) {
    while (DomChildCount() > 0) {
        DetachChild(DomChildCount() - 1); // released here, or after the current event
    }
    if (!rml.empty()) {
        markup::ParseInto(this, rml);
    }
}

// Fails for an element outside a context, one whose style forbids focus, or one that a modal
// document shuts out.
bool Element::Focus(bool focus_visible) {
    Context* owner = GetContext();
    if (owner == nullptr || GetComputedValues().focus == Style::Focus::None) {
        return false;
    }
    return owner->OnFocusChange(this, focus_visible, false);
}

void Element::Blur() {
    Context* owner = GetContext();
    if (owner == nullptr || parent_ == nullptr) {
        return;
    }
    if (owner->GetFocusElement() == this) {
        // Focus moves up to the parent and is forced, so a modal document cannot keep the element
        // focused.
        owner->OnFocusChange(parent_, false, true);
    } else if (parent_->focus_ == this) {
        // The element is not focused but is where focus would return to in its parent; dropping
        // the link makes GetFocusLeafNode stop at the parent.
        parent_->focus_ = nullptr;
    }
}

// Follows the links left by the last focus change, even if focus is elsewhere now; without a link
// the element itself is the answer.
Element* Element::GetFocusLeafNode() {
    Element* leaf = this;
    while (leaf->focus_ != nullptr) {
        leaf = leaf->focus_;
    }
    return leaf;
}

void Element::AddEventListener(const String& event, EventListener* listener, bool in_capture_phase) {
    AddEventListener(events::GetIdOrInsert(event), listener, in_capture_phase);
}

// The same listener may be added once for each event and phase; a repeat is ignored and brings no
// second OnAttach, which keeps attach and detach calls paired.
void Element::AddEventListener(EventId event_id, EventListener* listener, bool in_capture_phase) {
    if (event_id == EventId::Invalid || listener == nullptr) {
        return;
    }
    const ListenerEntry entry{event_id, listener, in_capture_phase};
    if (HasListener(entry)) {
        return;
    }
    listeners_.push_back(entry);
    listener->OnAttach(this);
}

void Element::RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase) {
    // Looks the name up without creating an id, since a name nobody registered cannot have
    // listeners.
    RemoveEventListener(events::GetId(event), listener, in_capture_phase);
}

void Element::RemoveEventListener(EventId event_id, EventListener* listener, bool in_capture_phase) {
    const auto same = [&](const ListenerEntry& entry) {
        return entry.id == event_id && entry.listener == listener && entry.in_capture_phase == in_capture_phase;
    };
    const auto found = std::find_if(listeners_.begin(), listeners_.end(), same);
    if (found == listeners_.end()) {
        return;
    }
    listeners_.erase(found);
    // An attribute's listener is listed twice, so its record goes too; otherwise the next change
    // of the attribute would look for a listener that has left.
    attribute_listeners_.erase(std::remove_if(attribute_listeners_.begin(), attribute_listeners_.end(), same),
                               attribute_listeners_.end());
    // Comes last, so both lists are already settled and the listener is not used again if it gives
    // itself up here.
    listener->OnDetach(this);
}

bool Element::HasListener(const ListenerEntry& wanted) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const ListenerEntry& entry) {
        return entry.id == wanted.id && entry.listener == wanted.listener &&
               entry.in_capture_phase == wanted.in_capture_phase;
    });
}

void Element::DetachListeners() {
    std::vector<ListenerEntry> leaving;
    // The list is emptied before the calls: a listener that removes itself in OnDetach finds no
    // entry, so it is not detached twice and the loop's list stays unchanged.
    leaving.swap(listeners_);
    attribute_listeners_.clear();
    for (const ListenerEntry& entry : leaving) {
        entry.listener->OnDetach(this);
    }
}

bool Element::DispatchEvent(const String& type, const Dictionary& parameters) {
    return EventDispatcher::Dispatch(this, events::GetIdOrInsert(type), parameters);
}

bool Element::DispatchEvent(EventId event_id, const Dictionary& parameters) {
    return EventDispatcher::Dispatch(this, event_id, parameters);
}

// These hooks do nothing unless overridden. OnChildAdd runs with the child already in the list,
// and OnChildRemove while it is still there.
void Element::ProcessDefaultAction(Event&) {}
void Element::OnChildAdd(Element*) {}
void Element::OnChildRemove(Element*) {}
void Element::OnDescendantChange(Element*) {}
void Element::OnPropertyChange(const PropertyIdSet&) {}

} // namespace Rml
