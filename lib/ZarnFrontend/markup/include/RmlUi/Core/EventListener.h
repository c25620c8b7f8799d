#pragma once

#include "RmlUi/Core/Types.h"

namespace Rml {

// Receives the events of the elements it is added to. The listener must outlive
// its registrations, or be removed first; OnDetach runs when an element lets it go
// (removed, or the element released).
class EventListener : public NonCopyMoveable {
public:
    EventListener();
    virtual ~EventListener();

    virtual void ProcessEvent(Event& event) = 0;
    virtual void OnAttach(Element* element);
    virtual void OnDetach(Element* element);
};

} // namespace Rml
