#pragma once

// The root element of every UI context: fills its document, remembers the last
// focused and hovered elements, and moves focus with the arrow keys.

#include "zarnui/element.hpp"

#include <cstdint>
#include <vector>

namespace Rml {
class ElementDocument;
} // namespace Rml

namespace zarnui {

// One arrow key press.
struct NavMove {
    Element* origin;
    int step;
    NavigationType axis;
    NavDirection direction;
};

class Document : public Element {
public:
    Document(ResourceId id, Rml::ElementDocument* document);
    ~Document() override;

    bool handle_navigation(Rml::Event& event) override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void request_focus_refresh();
    void set_last_hovered(Element* element);
    // The pointer came over the element (one that hears of hovering); it is
    // told so at once while the mouse drives the UI, else once it does.
    void pointer_entered(Element* element);
    // The pointer left the element: the first navigation key no longer starts
    // from it, since nothing shows it any more.
    void pointer_left(Element* element);
    // Tells every element the pointer is over that it is hovered (shown) or
    // no longer shows it (hidden while keys or a controller drive the UI).
    // Only an element whose hover was shown becomes the last hovered one.
    void show_pointer_looks(bool shown);
    void forget_element(Element* element);
    void set_resource_id(ResourceId resource) { resource_id = resource; }

    Element* get_last_focused() const { return last_focused; }
    Element* get_last_hovered() const { return last_hovered; }

private:
    Element* find_target(const NavMove& move);
    Element* descend(Element* target, const NavMove& move);

    Element* last_focused = nullptr;
    Element* last_hovered = nullptr;
    // What the pointer is over, outermost first.
    std::vector<Element*> pointer_over;
    bool focus_refresh_pending = false;
};

} // namespace zarnui
