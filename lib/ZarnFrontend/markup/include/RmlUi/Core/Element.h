#pragma once

// A node of a document: tag, id, classes, attributes, pseudo-classes, local style
// properties, children and event listeners.
//
// Children come in two kinds: DOM children (what markup builds, what
// GetNumChildren() counts and SetInnerRML replaces) and non-DOM children that an
// element makes for itself (parts of a control), kept after the DOM children.

#include "RmlUi/Core/Box.h"
#include "RmlUi/Core/ComputedValues.h"
#include "RmlUi/Core/Dictionary.h"
#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Property.h"
#include "RmlUi/Core/PropertyIdSet.h"
#include "RmlUi/Core/Types.h"
#include "RmlUi/Core/Variant.h"

#include <cstdint>
#include <vector>

namespace Rml {

class ElementDefinition;

namespace render {
struct ElementRenderData;
struct ElementRenderDataDeleter {
    void operator()(ElementRenderData* data) const;
};
// What the element drew last, made on first use.
ElementRenderData& DataOf(Element& element);
} // namespace render

enum class ScrollAlignment { Start, Center, End, Nearest };
enum class ScrollBehavior { Auto, Smooth, Instant };

struct ScrollIntoViewOptions {
    ScrollAlignment vertical = ScrollAlignment::Start;
    ScrollAlignment horizontal = ScrollAlignment::Nearest;
    ScrollBehavior behavior = ScrollBehavior::Instant;
};

class Element : public NonCopyMoveable {
public:
    explicit Element(const String& tag);
    virtual ~Element();

    // Identity.
    const String& GetTagName() const { return tag_; }
    const String& GetId() const { return id_; }
    void SetId(const String& new_id);

    // Classes: the "class" attribute sets the whole list.
    void SetClass(const String& class_name, bool activate);
    bool IsClassSet(const String& class_name) const;
    void SetClassNames(const String& class_names);
    String GetClassNames() const;
    const StringList& GetClassList() const { return classes_; }

    // Pseudo-classes ("focus", "hover", "checked", ...), set by the layer or by code.
    void SetPseudoClass(const String& pseudo_class, bool activate);
    bool IsPseudoClassSet(const String& pseudo_class) const;
    bool ArePseudoClassesSet(const StringList& pseudo_classes) const;
    const StringList& GetActivePseudoClasses() const { return pseudo_classes_; }

    // Attributes. Each change is reported to OnAttributeChange.
    template <typename T>
    void SetAttribute(const String& name, const T& value) {
        SetAttributeValue(name, Variant(value));
    }
    void SetAttributes(const ElementAttributes& attributes);
    Variant* GetAttribute(const String& name);
    const Variant* GetAttribute(const String& name) const;
    template <typename T>
    T GetAttribute(const String& name, const T& default_value) const {
        const Variant* value = GetAttribute(name);
        return value != nullptr ? value->Get<T>(default_value) : default_value;
    }
    bool HasAttribute(const String& name) const;
    void RemoveAttribute(const String& name);
    const ElementAttributes& GetAttributes() const { return attributes_; }
    int GetNumAttributes() const { return static_cast<int>(attributes_.size()); }

    // Style properties set on this element itself (over every rule), replacing an
    // earlier value. False for an id that is no property.
    bool SetProperty(PropertyId id, const Property& property);
    // Reads the value as a style sheet would; a shorthand sets every property it
    // stands for. False (logged) for an unknown name or a value it does not take.
    bool SetProperty(const String& name, const String& value);
    void RemoveProperty(PropertyId id);
    // A shorthand removes every property it stands for.
    void RemoveProperty(const String& name);
    // The value set on this element or taken from the rules it matches; null when
    // neither gives one (inherited and initial values do not count).
    const Property* GetLocalProperty(PropertyId id) const;
    // Only what was set on this element itself.
    const PropertyMap& GetLocalStyleProperties() const { return local_properties_; }
    // The value in force: local, else inherited for inherited properties, else
    // the initial value. Null for an id that is no property.
    const Property* GetProperty(PropertyId id) const;
    const Property* GetProperty(const String& name) const;

    // The element's values after the cascade, brought up to date on the spot.
    const Style::ComputedValues& GetComputedValues() const;

    // False while the element's own computed display is none or its visibility
    // hidden (visibility passes down to children); with include_ancestors also
    // while an ancestor's display is none.
    bool IsVisible(bool include_ancestors = false) const;

    // Geometry, as the last Context::Update laid it out.
    const Box& GetBox() const { return box_; }
    // The area's top-left corner in the context, moved by the scrolling of the
    // boxes it lies in.
    Vector2f GetAbsoluteOffset(BoxArea area = BoxArea::Border) const;
    float GetAbsoluteLeft() const { return GetAbsoluteOffset(BoxArea::Border).x; }
    float GetAbsoluteTop() const { return GetAbsoluteOffset(BoxArea::Border).y; }
    // The nearest positioned ancestor, else the owner document; null for a
    // document or an element in none.
    Element* GetOffsetParent() const;
    // The border box from the offset parent's padding box, and its size.
    float GetOffsetLeft() const;
    float GetOffsetTop() const;
    float GetOffsetWidth() const { return box_.GetSize(BoxArea::Border).x; }
    float GetOffsetHeight() const { return box_.GetSize(BoxArea::Border).y; }
    // The padding box less the scrollbars, from the border box.
    float GetClientLeft() const { return box_.GetEdge(BoxArea::Border, BoxEdge::Left); }
    float GetClientTop() const { return box_.GetEdge(BoxArea::Border, BoxEdge::Top); }
    float GetClientWidth() const;
    float GetClientHeight() const;
    // Scrolling: the content's extent with the padding (at least the client
    // size) and how far it is scrolled, kept between 0 and extent less client size.
    float GetScrollLeft() const { return scroll_offset_.x; }
    float GetScrollTop() const { return scroll_offset_.y; }
    float GetScrollWidth() const;
    float GetScrollHeight() const;
    void SetScrollLeft(float scroll_left);
    void SetScrollTop(float scroll_top);
    // Scrolls every scrolling box around the element so that it shows. Smooth
    // scrolling lands at once, as instant scrolling does.
    void ScrollIntoView(ScrollIntoViewOptions options);
    void ScrollIntoView(bool align_with_top = true);

    // Tree.
    Element* GetParentNode() const { return parent_; }
    Element* GetNextSibling() const;
    Element* GetPreviousSibling() const;
    Element* GetFirstChild() const;
    Element* GetLastChild() const;
    // Children by index, DOM children first; null past the end.
    Element* GetChild(int index) const;
    int GetNumChildren(bool include_non_dom_elements = false) const;
    bool HasChildNodes() const { return GetNumChildren() > 0; }

    Element* AppendChild(ElementPtr element, bool dom_element = true);
    // Before adjacent_element, which must be a DOM child of this element; else appended.
    Element* InsertBefore(ElementPtr element, Element* adjacent_element);
    ElementPtr ReplaceChild(ElementPtr inserted_element, Element* replaced_element);
    // Detaches a child and hands it over; null when it is not a child of this element.
    ElementPtr RemoveChild(Element* element);

    // The first element in this subtree (this one included), in tree order, with the id.
    Element* GetElementById(const String& element_id);
    void GetElementsByTagName(ElementList& elements, const String& tag_name);

    Context* GetContext() const;
    // The nearest document at or above this element.
    ElementDocument* GetOwnerDocument() const;

    // Replaces the DOM children with what the markup text describes (none for an
    // empty text). Malformed markup is read as far as it makes sense.
    void SetInnerRML(const String& rml);

    // Focus through the context; false when this element is not in one or the
    // context keeps focus elsewhere (a modal document).
    bool Focus(bool focus_visible = false);
    // Gives up focus: to the parent when this element has it.
    void Blur();
    // The child on the way to the focused element (or the one last focused).
    Element* GetFocusedElement() const { return focus_; }
    // Following GetFocusedElement down to its end.
    Element* GetFocusLeafNode();

    // Events. A listener is added once per kind and phase.
    void AddEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void AddEventListener(EventId id, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(EventId id, EventListener* listener, bool in_capture_phase = false);
    // True when the event was not stopped.
    bool DispatchEvent(const String& type, const Dictionary& parameters);
    bool DispatchEvent(EventId id, const Dictionary& parameters);

    // Drawn and hit after the rest of its document, over it (an open drop-down box).
    bool IsDrawnOnTop() const { return on_top_; }

    ElementInstancer* GetInstancer() const { return instancer_; }
    void SetInstancer(ElementInstancer* new_instancer) { instancer_ = new_instancer; }

protected:
    // The attributes that changed, with their new values (an empty value for a removed one).
    virtual void OnAttributeChange(const ElementAttributes& changed_attributes);
    // The element's own reaction to an event that was not stopped.
    virtual void ProcessDefaultAction(Event& event);
    virtual void OnChildAdd(Element* child);
    virtual void OnChildRemove(Element* child);
    // An element below this one's children (changed) gained or lost a child;
    // called after its OnChildAdd, or after the removal.
    virtual void OnDescendantChange(Element* changed);
    // Computed values of these properties changed (on the thread that updated them,
    // in Context::Update or when a value was read).
    virtual void OnPropertyChange(const PropertyIdSet& changed_properties);

private:
    friend class Context;
    friend class ElementDocument;
    friend class ElementFormControlSelect;
    friend struct ElementReleaser;
    friend class EventDispatcher;
    friend class ElementStyle;
    friend class ElementText;
    friend class LayoutEngine;
    friend render::ElementRenderData& render::DataOf(Element& element);

    struct ListenerEntry {
        EventId id;
        EventListener* listener;
        bool in_capture_phase;
    };

    void SetAttributeValue(const String& name, Variant value);
    // Marks what an attribute change touches; before: the id and classes before it.
    void NoteAttributeChanges(const ElementAttributes& changed, const String& id_before,
                              const StringList& classes_before);
    int DomChildCount() const { return static_cast<int>(children_.size()) - num_non_dom_children_; }
    int IndexOfChild(const Element* child) const;
    // OnDescendantChange on every ancestor above the parent.
    void NotifyAncestors();
    Element* AttachChild(ElementPtr element, int index, bool dom_element);
    ElementPtr DetachChild(int index);
    // Lets every listener of this element go (OnDetach) and forgets them.
    void DetachListeners();
    void SetAttributeListener(const String& event_name, const Variant& value);
    bool HasListener(const ListenerEntry& entry) const;

    String tag_;
    String id_;
    StringList classes_;
    StringList pseudo_classes_;
    ElementAttributes attributes_;
    PropertyMap local_properties_;

    Element* parent_ = nullptr;
    std::vector<ElementPtr> children_;
    int num_non_dom_children_ = 0;
    Element* focus_ = nullptr;
    Context* context_ = nullptr; // set on a context's root element only
    bool is_document_ = false;
    bool on_top_ = false;

    std::vector<ListenerEntry> listeners_;
    std::vector<ListenerEntry> attribute_listeners_; // made from on* attributes, also in listeners_

    ElementInstancer* instancer_ = nullptr;

    // Style state (ElementStyle): the rules' properties, the computed values and
    // what must be done again.
    bool is_text_ = false;
    mutable SharedPtr<const ElementDefinition> definition_;
    mutable Style::ComputedValues computed_;
    mutable bool definition_dirty_ = true;
    mutable bool computed_dirty_ = true;
    mutable bool style_pending_ = true;
    mutable std::uint64_t style_checked_epoch_ = 0;

    // Layout state (LayoutEngine). The offset is the border box's from the
    // parent's border box, or from the context for a fixed box.
    Box box_;
    Vector2f layout_offset_;
    Vector2f layout_containing_block_; // what percentages resolved against
    // What the parent gave the last layout (a clean box given the same again keeps it).
    float layout_available_ = -1.0f;
    float layout_forced_[2] = {-1.0f, -1.0f};
    bool layout_shrink_ = false;
    bool layout_escapes_ = false; // holds absolute or fixed boxes placed by a block outside it
    Vector2f scroll_offset_;
    // Where the box was last scrolled to: every layout clamps it anew into the
    // offset, so a pass that briefly sizes the box to its content loses nothing.
    Vector2f scroll_request_;
    Vector2f scroll_size_;                        // content extent with padding
    Vector2f scrollbar_size_;                     // x: width of the vertical bar, y: height of the horizontal bar
    Element* scrollbars_[2] = {nullptr, nullptr}; // vertical, horizontal (non-DOM children)
    bool layout_fixed_ = false;
    bool scroll_part_ = false; // a scrollbar: it does not move with its box's scrolling
    bool has_layout_ = false;
    bool layout_dirty_ = true;
    bool layout_pending_ = true;

    // Drawing state (ElementRenderer): geometry and textures kept between frames.
    std::unique_ptr<render::ElementRenderData, render::ElementRenderDataDeleter> render_data_;
};

} // namespace Rml
