#pragma once

// How each event kind travels: its name, whether listeners can stop it, whether
// it bubbles, and where default actions run. Names not known in advance get a
// custom id (bubbling, interruptible) on first use, up to the id space's end.

#include "RmlUi/Core/Event.h"
#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Types.h"

namespace Rml::events {

struct EventSpecification {
    EventId id = EventId::Invalid;
    String type;
    bool interruptible = false;
    bool bubbles = false;
    DefaultActionPhase default_action_phase = DefaultActionPhase::None;
};

// The specification of id; that of Invalid for an unknown id.
EventSpecification Get(EventId id);
// The id of a name, Invalid when it has none yet.
EventId GetId(const String& type);
// The id of a name, made on first use; Invalid once the custom ids are used up.
EventId GetIdOrInsert(const String& type);

} // namespace Rml::events
