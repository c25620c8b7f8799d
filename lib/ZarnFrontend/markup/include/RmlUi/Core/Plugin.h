#pragma once

// Code that hooks into the layer's life cycle. A plug-in says which classes of
// notifications it wants; every notification has an empty default.

#include "RmlUi/Core/Types.h"

namespace Rml {

class Plugin {
public:
    enum EventClasses {
        EVT_BASIC = 1 << 0,    // initialise, shutdown, contexts
        EVT_DOCUMENT = 1 << 1, // documents made and unloaded
        EVT_ALL = EVT_BASIC | EVT_DOCUMENT,
    };

    Plugin();
    virtual ~Plugin();

    virtual int GetEventClasses();
    // A document was made, after it joined its context.
    virtual void OnDocumentLoad(ElementDocument* document);
    virtual void OnDocumentUnload(ElementDocument* document);
    virtual void OnInitialise();
    virtual void OnShutdown();
    virtual void OnContextCreate(Context* context);
    virtual void OnContextDestroy(Context* context);
};

} // namespace Rml
