#pragma once

// Event delivery through an element's ancestors, and the hold on releases while
// an event is being delivered.
//
// The path (target and its ancestors) is fixed when delivery starts. Listeners
// may change the tree while it runs: an element that has left the path's tree
// hears nothing more, a listener removed meanwhile is not called, and elements
// released meanwhile live until the outermost delivery on this thread ends. All
// of this is per thread: each thread works on documents of its own.

#include "RmlUi/Core/Dictionary.h"
#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

class EventDispatcher {
public:
    // True when the event was not stopped.
    static bool Dispatch(Element* target, EventId id, const Dictionary& parameters);

    // While one lives on this thread, released elements wait.
    class HoldReleases {
    public:
        HoldReleases();
        ~HoldReleases();
        HoldReleases(const HoldReleases&) = delete;
        HoldReleases& operator=(const HoldReleases&) = delete;
    };

    // Called for every change of a parent-child link.
    static void NoteTreeChange();

    // Hands an element (and its subtree) back to its instancer, or keeps it until
    // the last hold on this thread ends.
    static void Release(Element* element);
};

} // namespace Rml
