#include "RmlUi/Core/Event.h"
#include "RmlUi/Core/EventListener.h"
#include "RmlUi/Core/EventListenerInstancer.h"

namespace Rml {

Event::Event() = default;

Event::Event(Element* target, EventId in_id, const String& in_type, const Dictionary& in_parameters,
             bool in_interruptible)
    : parameters(in_parameters), target_element(target), type(in_type), id(in_id), interruptible(in_interruptible) {}

Event::~Event() = default;

void Event::StopPropagation() {
    if (interruptible) {
        interrupted = true;
    }
}

void Event::StopImmediatePropagation() {
    if (interruptible) {
        interrupted = true;
        interrupted_immediate = true;
    }
}

EventListener::EventListener() = default;
EventListener::~EventListener() = default;
void EventListener::OnAttach(Element*) {}
void EventListener::OnDetach(Element*) {}

EventListenerInstancer::EventListenerInstancer() = default;
EventListenerInstancer::~EventListenerInstancer() = default;

} // namespace Rml
