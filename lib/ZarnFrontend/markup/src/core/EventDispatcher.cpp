#include "EventDispatcher.hpp"

#include "EventSpecification.hpp"

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementInstancer.h"
#include "RmlUi/Core/Event.h"
#include "RmlUi/Core/EventListener.h"

#include <vector>

namespace Rml {

namespace {

thread_local int hold_depth = 0;
thread_local std::vector<Element*> held_releases;
thread_local unsigned long long tree_changes = 0;

void release_now(Element* element) {
    if (ElementInstancer* instancer = element->GetInstancer()) {
        instancer->ReleaseElement(element);
    } else {
        delete element;
    }
}

bool has_phase(DefaultActionPhase set, EventPhase phase) {
    return (static_cast<int>(set) & static_cast<int>(phase)) != 0;
}

// The path from the target up to the top of its tree, with a check whether an
// element of it is still linked to everything above it.
class Path {
public:
    explicit Path(Element* target) {
        for (Element* walk = target; walk != nullptr; walk = walk->GetParentNode()) {
            elements.push_back(walk);
        }
        top_parent = elements.back()->GetParentNode();
        checked_at = tree_changes;
    }

    std::size_t size() const { return elements.size(); }
    Element* operator[](std::size_t index) const { return elements[index]; }

    bool linked(std::size_t index) {
        if (checked_at != tree_changes) {
            checked_at = tree_changes;
            first_linked = 0;
            for (std::size_t i = 0; i + 1 < elements.size(); i++) {
                if (elements[i]->GetParentNode() != elements[i + 1]) {
                    first_linked = i + 1;
                }
            }
            if (elements.back()->GetParentNode() != top_parent) {
                first_linked = elements.size();
            }
        }
        return index >= first_linked;
    }

private:
    std::vector<Element*> elements;
    Element* top_parent = nullptr;
    unsigned long long checked_at = 0;
    std::size_t first_linked = 0;
};

} // namespace

EventDispatcher::HoldReleases::HoldReleases() {
    hold_depth++;
}

EventDispatcher::HoldReleases::~HoldReleases() {
    if (--hold_depth > 0) {
        return;
    }
    // Releasing may release more (a destructor dropping elements); those go at once.
    while (!held_releases.empty()) {
        std::vector<Element*> releasing;
        releasing.swap(held_releases);
        for (Element* element : releasing) {
            release_now(element);
        }
    }
}

void EventDispatcher::NoteTreeChange() {
    tree_changes++;
}

void EventDispatcher::Release(Element* element) {
    if (element == nullptr) {
        return;
    }
    if (hold_depth == 0) {
        release_now(element);
        return;
    }
    // The listeners may be gone by the time the element is: let them go now.
    std::vector<Element*> pending{element};
    while (!pending.empty()) {
        Element* walk = pending.back();
        pending.pop_back();
        walk->DetachListeners();
        for (const ElementPtr& child : walk->children_) {
            pending.push_back(child.get());
        }
    }
    held_releases.push_back(element);
}

bool EventDispatcher::Dispatch(Element* target, EventId id, const Dictionary& parameters) {
    if (target == nullptr || id == EventId::Invalid) {
        return true;
    }
    const events::EventSpecification specification = events::Get(id);
    if (specification.id == EventId::Invalid) {
        return true;
    }
    HoldReleases hold;
    Path path(target);
    Event event(target, id, specification.type, parameters, specification.interruptible);

    // The listeners of one element in one phase, as they stand when it is reached.
    const auto deliver = [&](std::size_t index, EventPhase phase) {
        Element* element = path[index];
        std::vector<Element::ListenerEntry> hearing;
        for (const Element::ListenerEntry& entry : element->listeners_) {
            const bool phase_matches =
                phase == EventPhase::Target || (phase == EventPhase::Capture) == entry.in_capture_phase;
            if (entry.id == id && phase_matches) {
                hearing.push_back(entry);
            }
        }
        for (const Element::ListenerEntry& entry : hearing) {
            if (!event.IsImmediatePropagating() || !path.linked(index)) {
                return;
            }
            if (!element->HasListener(entry)) {
                continue;
            }
            event.SetPhase(phase);
            event.SetCurrentElement(element);
            entry.listener->ProcessEvent(event);
        }
    };
    const auto default_action = [&](std::size_t index, EventPhase phase) {
        if (event.IsPropagating() && has_phase(specification.default_action_phase, phase) && path.linked(index)) {
            event.SetPhase(phase);
            event.SetCurrentElement(path[index]);
            path[index]->ProcessDefaultAction(event);
        }
    };

    for (std::size_t i = path.size() - 1; i > 0 && event.IsPropagating(); i--) {
        deliver(i, EventPhase::Capture);
    }
    if (event.IsPropagating()) {
        deliver(0, EventPhase::Target);
        default_action(0, EventPhase::Target);
    }
    if (specification.bubbles) {
        for (std::size_t i = 1; i < path.size() && event.IsPropagating(); i++) {
            deliver(i, EventPhase::Bubble);
            default_action(i, EventPhase::Bubble);
        }
    }
    event.SetPhase(EventPhase::None);
    event.SetCurrentElement(nullptr);
    return event.IsPropagating();
}

void ElementReleaser::operator()(Element* element) const {
    EventDispatcher::Release(element);
}

} // namespace Rml
