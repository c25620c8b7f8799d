/*
 * Implements the root element of a context, which tracks focus and pointer and moves the focus by
 * direction keys. A key press rebuilds the tree of navigation lists, then find_target climbs from
 * the focused element until a container offers a neighbour in the move's direction, and descend
 * walks down from there to an entry without entries of its own. The focus goes to that entry, and
 * an update queued for later records what is really focused. The element pointers kept here are
 * not owned, so forget_element must run before an element dies.
 */
#include "zarnui/document.hpp"

#include "zarnui/context.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Event.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

namespace zarnui {

namespace {

std::atomic<unsigned> document_count{0};

// A grid steps along its own axis like the plain list of that direction: a VerticalGrid is a
// column of rows.
NavigationType normalised(NavigationType type) {
    if (type == NavigationType::VerticalGrid) {
        return NavigationType::Vertical;
    }
    if (type == NavigationType::HorizontalGrid) {
        return NavigationType::Horizontal;
    }
    return type;
}

bool is_grid(NavigationType type) {
    return type == NavigationType::VerticalGrid || type == NavigationType::HorizontalGrid;
}

// Smallest distance between opposite edges. With p from 0 to 10 and x from 15 to 25 it is min(25,
// 5) = 5. Overlap does not give 0: x from 4 to 14 gives min(14, 6) = 6.
float horizontal_gap(const Box& p, const Box& x) {
    return std::min(std::fabs(p.left - x.right), std::fabs(p.right - x.left));
}

float vertical_gap(const Box& p, const Box& x) {
    return std::min(std::fabs(p.bottom - x.top), std::fabs(p.top - x.bottom));
}

// Coordinates grow to the right and downwards. Touching edges count, overlap does not: going up
// from a box with top 40, a bottom of 40 qualifies and 41 is out.
bool on_side(const Box& p, const Box& x, NavDirection direction) {
    switch (direction) {
    case NavDirection::Up: return x.bottom <= p.top;
    case NavDirection::Right: return x.left >= p.right;
    case NavDirection::Down: return x.top >= p.bottom;
    case NavDirection::Left: return x.right <= p.left;
    }
    return false;
}

// The entry of the container nearest to P in the move's direction, or null.
Element* nearest_in_direction(Element* container, Element* p, const NavMove& move) {
    const Box from = p->get_content_box();
    Element* best = nullptr;
    float best_primary = 0;
    float best_secondary = 0;
    for (Element* candidate : container->get_nav_children()) {
        if (candidate == p) {
            continue;
        }
        const Box box = candidate->get_content_box();
        if (!on_side(from, box, move.direction)) {
            continue;
        }
        const float h = horizontal_gap(from, box);
        const float v = vertical_gap(from, box);
        const float primary = move.axis == NavigationType::Horizontal ? h : v;
        const float secondary = move.axis == NavigationType::Horizontal ? v : h;
        // The gap along the move decides, and the gap across it matters only on an exact tie.
        // Moving right, a box 5 away and 50 lower beats one 6 away on the same line. On a full tie
        // the earlier entry stays.
        if (best == nullptr || primary < best_primary || (primary == best_primary && secondary < best_secondary)) {
            best = candidate;
            best_primary = primary;
            best_secondary = secondary;
        }
    }
    return best;
}

} // namespace

Document::Document(ResourceId in_id, Rml::ElementDocument* document) : Element(in_id, document) {
    // The base constructor used here marks a wrapper. The root does own its children, so the mark
    // is taken back; otherwise they would be listed as loose and skipped by the destructor.
    is_wrapper = false;
    set_width(100, Unit::Percent);
    set_height(100, Unit::Percent);
    is_nav_container = true;
    nav_type = NavigationType::Vertical;
    debug_name = "Document #" + std::to_string(document_count.fetch_add(1));
    register_event_listeners(event_bit(EventType::Focus) | event_bit(EventType::Update) |
                             event_bit(EventType::Navigate));
}

Document::~Document() {
    // Destroying the root releases the markup document with it.
    clear_children();
    if (base != nullptr) {
        if (Rml::Context* markup_context = base->GetContext()) {
            markup_context->UnloadDocument(static_cast<Rml::ElementDocument*>(base));
        } else {
            // Without a markup context the document stays behind, so the listeners pointing at
            // this object have to come off.
            base->RemoveEventListener(Rml::EventId::Focus, this);
            base->RemoveEventListener(Rml::EventId::Blur, this);
            base->RemoveEventListener(Rml::EventId::Keydown, this);
        }
        // Keeps the base destructor from detaching the node once more.
        base = nullptr;
    }
}

std::string_view Document::get_type_name() {
    return "Document";
}

void Document::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }
    if (focus_refresh_pending) {
        // With nothing focused the previous element stays on record, so last_focused outlasts a
        // loss of focus.
        if (Element* focused = get_current_context().get_focused_element()) {
            last_focused = focused;
        }
    }
    focus_refresh_pending = false;
}

// The focus is read when the update runs, not now. The flag keeps repeated requests down to one
// queued update.
void Document::request_focus_refresh() {
    if (!focus_refresh_pending) {
        focus_refresh_pending = true;
        queue_update();
    }
}

void Document::set_last_hovered(Element* element) {
    // Only a tab stop (state 1) is recorded; hovering anything else keeps the earlier one.
    if (element->get_nav_state() == 1) {
        last_hovered = element;
    }
}

// Keeps the order of entry without duplicates, which show_pointer_looks relies on to go from
// outermost to innermost.
void Document::pointer_entered(Element* element) {
    if (std::find(pointer_over.begin(), pointer_over.end(), element) == pointer_over.end()) {
        pointer_over.push_back(element);
    }
}

void Document::pointer_left(Element* element) {
    if (last_hovered == element) {
        last_hovered = nullptr;
    }
    pointer_over.erase(std::remove(pointer_over.begin(), pointer_over.end(), element), pointer_over.end());
}

void Document::show_pointer_looks(bool shown) {
    // A handler may destroy elements of the list: each is looked up afresh.
    // Outermost first, so the innermost that can take the focus is the one
    // a navigation key then starts from.
    const std::vector<Element*> told = pointer_over;
    for (Element* element : told) {
        if (std::find(pointer_over.begin(), pointer_over.end(), element) != pointer_over.end()) {
            element->handle_event(Event::hover(shown));
            if (shown) {
                set_last_hovered(element);
            }
        }
    }
}

// Compares addresses only. Called by destroy_element before the element is gone, so no record here
// is left pointing at it.
void Document::forget_element(Element* element) {
    if (last_focused == element) {
        last_focused = nullptr;
    }
    if (last_hovered == element) {
        last_hovered = nullptr;
    }
    pointer_over.erase(std::remove(pointer_over.begin(), pointer_over.end(), element), pointer_over.end());
}

// True means that the key was used and its propagation stopped; on false the event travels on.
// Only a key press still propagating in the bubble phase is looked at.
bool Document::handle_navigation(Rml::Event& event) {
    if (event.GetId() != Rml::EventId::Keydown || event.GetPhase() != Rml::EventPhase::Bubble ||
        !event.IsPropagating()) {
        return false;
    }
    NavMove move{};
    switch (event.GetParameter<int>("key_identifier", 0)) {
    case 90: move = {nullptr, -1, NavigationType::Horizontal, NavDirection::Left}; break;
    case 91: move = {nullptr, -1, NavigationType::Vertical, NavDirection::Up}; break;
    case 92: move = {nullptr, +1, NavigationType::Horizontal, NavDirection::Right}; break;
    case 93: move = {nullptr, +1, NavigationType::Vertical, NavDirection::Down}; break;
    default: return false;
    }
    move.origin = get_current_context().get_focused_element();
    nav_children.clear();
    // Built anew for each direction key, as visibility and enabled state may have changed since
    // the last one. The origin is passed along so that it gets listed even when it is no tab stop;
    // find_target throws if it can't find it.
    build_nav_children(this, move.origin);
    if (move.origin == nullptr) {
        return false;
    }
    Element* target = find_target(move);
    if (target == nullptr) {
        return false;
    }
    // The climb reached the root, so there is nowhere to go: the key is used up and the focus
    // stays.
    if (target == this) {
        event.StopPropagation();
        return true;
    }
    Element* result = descend(target, move);
    if (result == nullptr) {
        return false;
    }
    event.StopPropagation();
    // A list taller than its box follows the focus, as it does for Tab.
    if (result->focus()) {
        result->scroll_into_view(false);
    }
    request_focus_refresh();
    return true;
}

// Climbs one container per round, with p as the entry it came from. For Down from cell 2 of the
// first row in a VerticalGrid, the row runs across the move, so the climb goes on with column 2.
// The grid then offers the second row, and with two cells there the result is cell min(2, 1) = 1.
Element* Document::find_target(const NavMove& move) {
    Element* p = move.origin;
    // Position within the row just left; -1 when the last step up did not leave a grid across the
    // move.
    int column = -1;
    for (;;) {
        Element* c = p->find_nav_container();
        if (c == nullptr) {
            return p;
        }
        const auto& entries = c->get_nav_children();
        const auto found = std::find(entries.begin(), entries.end(), p);
        if (found == entries.end()) {
            throw std::runtime_error(
                "This should never ever ever happen. Element not found in its parent's nav children.");
        }
        const int i = static_cast<int>(found - entries.begin());
        const int count = static_cast<int>(entries.size());
        const int next = i + move.step;
        const NavigationType t = c->get_nav_type();
        // Applies when a row is left for the next one: both containers are grids of opposite
        // direction, and the neighbour exists.
        if (column >= 0 && is_grid(t) && is_grid(p->get_nav_type()) && p->get_nav_type() != t && next >= 0 &&
            next < count) {
            const auto& cells = entries[next]->get_nav_children();
            if (!cells.empty()) {
                return cells[std::min<std::size_t>(column, cells.size() - 1)];
            }
            // A row without cells: the row itself.
            return entries[next];
        }
        const bool matches = normalised(t) == move.axis;
        if (matches) {
            if (next >= 0 && next < count) {
                return entries[next];
            }
            // Only a plain list wraps. A grid never equals the move's axis here, so at its edge
            // the climb goes on.
            if (t == move.axis && c->get_nav_wrapping()) {
                return move.step > 0 ? entries.front() : entries.back();
            }
            p = c;
            column = -1;
            continue;
        }
        if (is_grid(t)) {
            p = c;
            column = i;
        } else if (t == NavigationType::Auto) {
            // An Auto container has no order to step through, so positions on screen decide.
            if (Element* nearest = nearest_in_direction(c, p, move)) {
                return nearest;
            }
            p = c;
            column = -1;
        } else {
            p = c;
            column = -1;
        }
    }
}

// Goes down until an entry has no list of its own. A list along the move is entered at the near
// end: moving down takes the first entry, moving up the last.
Element* Document::descend(Element* r, const NavMove& move) {
    for (;;) {
        const auto& entries = r->get_nav_children();
        if (entries.empty()) {
            return r;
        }
        if (normalised(r->get_nav_type()) == move.axis) {
            r = move.step > 0 ? entries.front() : entries.back();
            continue;
        }
        // Across the move an entry marked as primary focus comes before any measuring.
        const auto primary =
            std::find_if(entries.begin(), entries.end(), [](Element* e) { return e->get_is_primary_focus(); });
        if (primary != entries.end()) {
            r = *primary;
            continue;
        }
        const Box origin = move.origin->get_content_box();
        Element* best = nullptr;
        float best_gap = 0;
        for (Element* entry : entries) {
            if (entry == move.origin) {
                continue;
            }
            const Box box = entry->get_content_box();
            // Direction no longer counts here, just the smaller of the two gaps to the element the
            // move started from; on a tie the earlier entry stays.
            const float gap = std::min(horizontal_gap(origin, box), vertical_gap(origin, box));
            if (best == nullptr || gap < best_gap) {
                best = entry;
                best_gap = gap;
            }
        }
        if (best == nullptr) {
            // Only the origin is here: stay on it.
            return move.origin;
        }
        r = best;
    }
}

} // namespace zarnui
