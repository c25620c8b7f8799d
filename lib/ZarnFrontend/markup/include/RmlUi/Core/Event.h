#pragma once

// An event on its way through the element tree: capture from the top of the tree
// down to the target's parent, then the target, then (for kinds that bubble) back
// up. Parameters are typed values by name ("button", "mouse_x", "mouse_y",
// "key_identifier", "value", ...).

#include "RmlUi/Core/Dictionary.h"
#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

enum class EventPhase {
    None = 0,
    Capture = 1,
    Target = 2,
    Bubble = 4,
};

// Where an element's own default reaction to an event kind runs.
enum class DefaultActionPhase {
    None = 0,
    Target = static_cast<int>(EventPhase::Target),
    TargetAndBubble = static_cast<int>(EventPhase::Target) | static_cast<int>(EventPhase::Bubble),
};

class Event : public NonCopyMoveable {
public:
    Event();
    Event(Element* target, EventId id, const String& type, const Dictionary& parameters, bool interruptible);
    virtual ~Event();

    EventPhase GetPhase() const { return phase; }
    void SetPhase(EventPhase in_phase) { phase = in_phase; }

    void SetCurrentElement(Element* element) { current_element = element; }
    Element* GetCurrentElement() const { return current_element; }
    Element* GetTargetElement() const { return target_element; }

    const String& GetType() const { return type; }
    EventId GetId() const { return id; }
    bool operator==(EventId other) const { return id == other; }
    bool operator==(const String& other) const { return type == other; }

    // After the listeners of the current element, no further element hears it.
    // Only interruptible events can be stopped.
    void StopPropagation();
    // No further listener at all, not even on the current element.
    void StopImmediatePropagation();
    bool IsPropagating() const { return !interrupted; }
    bool IsImmediatePropagating() const { return !interrupted_immediate; }
    bool IsInterruptible() const { return interruptible; }

    const Dictionary& GetParameters() const { return parameters; }
    // The parameter as T; default_value when it is missing or cannot be converted.
    template <typename T>
    T GetParameter(const String& key, const T& default_value) const {
        const auto found = parameters.find(key);
        return found != parameters.end() ? found->second.Get<T>(default_value) : default_value;
    }

private:
    Dictionary parameters;
    Element* target_element = nullptr;
    Element* current_element = nullptr;
    String type;
    EventId id = EventId::Invalid;
    EventPhase phase = EventPhase::None;
    bool interruptible = false;
    bool interrupted = false;
    bool interrupted_immediate = false;
};

} // namespace Rml
