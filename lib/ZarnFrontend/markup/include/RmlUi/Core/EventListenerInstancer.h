#pragma once

#include "RmlUi/Core/Types.h"

namespace Rml {

// Makes the listener an event attribute names (onclick="value") on an element; null
// when the value names nothing. The instancer keeps what it returns.
class EventListenerInstancer : public NonCopyMoveable {
public:
    EventListenerInstancer();
    virtual ~EventListenerInstancer();

    virtual EventListener* InstanceEventListener(const String& value, Element* element) = 0;
};

} // namespace Rml
