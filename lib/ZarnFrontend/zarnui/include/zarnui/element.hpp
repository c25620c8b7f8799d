#pragma once

// The UI's wrapper of one markup element: the element tree as widgets see it,
// enabled state and its inheritance, text, focus, events and navigation marks.
// Elements are resources of the open UI context, which creates and destroys them.

#include "zarnui/events.hpp"
#include "zarnui/ids.hpp"
#include "zarnui/style.hpp"

#include "RmlUi/Core/EventListener.h"
#include "RmlUi/Core/Types.h"

#include <cstdint>
#include <string>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace Rml {
class Element;
class Event;
} // namespace Rml

namespace zarnui {

enum class NavigationType : std::uint32_t {
    None = 0,
    Auto = 1,
    Vertical = 2,
    Horizontal = 3,
    VerticalGrid = 4,
    HorizontalGrid = 5
};

// A widget's value as a form control reports it; the empty alternative when it has none.
using ElementValue = std::variant<std::monostate, std::uint32_t, float, double, std::string>;

// Content box in absolute coordinates.
struct Box {
    float left, top, right, bottom;
};

class Element : public Style, public Rml::EventListener {
public:
    // Creates a markup element with the tag in the open context's document.
    Element(ResourceId id, Element* parent, std::uint32_t event_mask, std::string_view tag, bool can_set_text);
    // Wraps an existing markup element without owning it.
    Element(ResourceId id, Rml::Element* existing);

    void set_property(Rml::PropertyId id, const Rml::Property& property) override;
    void remove_property(Rml::PropertyId id) override;
    ~Element() override;
    bool is_element() const override;

    virtual bool handle_navigation(Rml::Event& event);
    virtual void process_event(const Event& event);
    virtual ElementValue get_input_value();
    virtual void set_input_value(const ElementValue& value);
    virtual std::string_view get_type_name();
    virtual void set_text(std::string_view text);
    // Whether the element's look follows its parent's "focus" state: the state
    // going on or off queues an update of the element.
    virtual bool follows_parent_focus() const { return false; }

    void ProcessEvent(Rml::Event& event) override;

    // Tree.
    void clear_children();
    bool remove_child(ResourceId child, bool destroy);
    void set_parent(Element* new_parent);
    Element* get_parent() const { return parent; }
    const std::vector<Element*>& get_children() const { return children; }

    // Enabled state.
    void set_enabled(bool value);
    bool is_enabled() const;
    static void propagate_enabled(Element* element, bool parent_disabled);

    // Text.
    void set_text_unescaped(std::string_view text);
    static std::string escape_text(std::string_view text);

    // Attributes.
    void set_id(std::string new_id);
    const std::string& get_id() const { return id; }
    void set_attribute(const std::string& name, const std::string& value);
    void set_src(const std::string& src);
    void set_value_attribute(const std::string& value);
    bool is_pseudo_class_set(const std::string& name) const;
    // Only on a "select" element: chooses the option with that value.
    void set_select_value(const std::string& value);
    // A wrapper of the first child (parts included) with the tag; throws when there is none.
    Element get_select_child_by_tag(std::string_view tag) const;

    // Focus and updates.
    bool focus();
    void enable_focus();
    void queue_update();

    // Events.
    void register_event_listeners(std::uint32_t mask);
    void handle_event(const Event& event);
    std::uint32_t get_event_mask() const { return event_mask; }

    // Navigation containers.
    void set_as_navigation_container(NavigationType type);
    void set_nav_wrapping(bool wrapping) { nav_wrapping = wrapping; }
    void set_as_primary_focus(bool primary) { is_primary_focus = primary; }
    Element* find_nav_container() const;
    std::int32_t get_nav_state() const;
    void collect_tab_stops(Element* target);
    void build_nav_children(Element* target, Element* focused);
    bool get_is_nav_container() const { return is_nav_container; }
    NavigationType get_nav_type() const { return nav_type; }
    bool get_nav_wrapping() const { return nav_wrapping; }
    bool get_is_primary_focus() const { return is_primary_focus; }
    const std::vector<Element*>& get_nav_children() const { return nav_children; }

    // State styles: a style is layered over the element's own values while all of
    // its state names are on. Names are kept as views and must outlive the element.
    void add_style(Style* style, std::string_view state_name);
    void add_style(Style* style, std::initializer_list<std::string_view> state_names);
    void set_style_enabled(std::string_view state_name, bool enable);
    bool is_style_enabled(std::string_view state_name) const;
    void apply_styles();
    const std::vector<std::uint32_t>& get_style_pending_counts() const { return style_pending_counts; }

    // Geometry.
    Box get_content_box() const;
    // Read from the markup layer's last layout: the border box's absolute
    // position, its offset from the offset parent, scrolling and client size.
    float get_absolute_left() const;
    float get_absolute_top() const;
    float get_offset_top() const;
    float get_scroll_top() const;
    float get_client_width() const;
    float get_client_height() const;
    // Scrolls the boxes around the element by the least that shows it.
    void scroll_into_view(bool smooth);

    Rml::Element* get_base() const { return base; }
    bool get_is_wrapper() const { return is_wrapper; }
    bool get_disabled() const { return disabled; }
    bool get_can_set_text() const { return can_set_text; }

    std::string debug_name;

protected:
    Rml::Element* base = nullptr;
    Rml::ElementPtr base_owning;
    std::uint32_t event_mask = 0;
    std::vector<Style*> styles;
    std::vector<std::uint32_t> style_pending_counts;
    std::unordered_set<std::string_view> enabled_style_names;
    std::unordered_multimap<std::string_view, std::size_t> style_name_index;
    Element* parent = nullptr;
    std::vector<Element*> children;
    std::string id;
    bool is_wrapper = false;
    bool enabled = true;
    bool disabled = false;
    bool disabled_from_parent = false;
    bool can_set_text = false;
    bool is_nav_container = false;
    bool nav_wrapping = false;
    NavigationType nav_type = NavigationType::Auto;
    bool is_primary_focus = false;
    std::vector<Element*> nav_children;

    // Writes one property of a state style or of the element's own set to the
    // markup element, leaving the element's own set alone.
    virtual void write_applied_property(Rml::PropertyId id, const Rml::Property& property);

private:
    void adopt_into(Element* new_parent);
    void add_style_names(Style* style, const std::string_view* names, std::size_t count);
    void apply_style(const Style& style);
    bool is_focus_candidate() const;
};

} // namespace zarnui
