/*
 * Keeps which context the debugger is attached to and whether its outlines show. The state sits in
 * a plug-in object, so the core's notifications clear it when the context or the whole layer goes.
 * Initialise must come before the other calls have any effect, and DebuggerContext hands the
 * result to the rest of the layer.
 */
#include "RmlUi/Debugger.h"

#include "DebuggerState.hpp"

#include "RmlUi/Core/Core.h"
#include "RmlUi/Core/Log.h"
#include "RmlUi/Core/Plugin.h"

namespace Rml::Debugger {

namespace {

// Follows its context's life: a context that goes takes the debugger's hold on it along.
class DebuggerPlugin final : public Plugin {
public:
    int GetEventClasses() override { return EVT_BASIC; }
    void OnContextDestroy(Context* destroyed) override {
        if (destroyed == context) {
            context = nullptr;
            visible = false;
        }
    }
    // Resets everything, so that Initialise can register the plug-in again after the layer was
    // shut down.
    void OnShutdown() override {
        context = nullptr;
        visible = false;
        initialised = false;
    }

    bool initialised = false;
    Context* context = nullptr;
    bool visible = false;
};

DebuggerPlugin& plugin() {
    static DebuggerPlugin* instance = new DebuggerPlugin();
    return *instance;
}

} // namespace

bool Initialise(Context* context) {
    DebuggerPlugin& debugger = plugin();
    if (debugger.initialised) {
        Log::Message(Log::LT_WARNING, "The debugger is initialised already.");
        return false;
    }
    if (context == nullptr) {
        return false;
    }
    debugger.initialised = true;
    debugger.context = context;
    debugger.visible = false;
    RegisterPlugin(&debugger);
    return true;
}

bool SetContext(Context* context) {
    DebuggerPlugin& debugger = plugin();
    if (!debugger.initialised) {
        return false;
    }
    debugger.context = context;
    return true;
}

void Shutdown() {
    DebuggerPlugin& debugger = plugin();
    if (!debugger.initialised) {
        return;
    }
    UnregisterPlugin(&debugger);
    // UnregisterPlugin calls OnShutdown only while the layer is initialised; this call covers the
    // other case, and running it twice changes nothing.
    debugger.OnShutdown();
}

void SetVisible(bool visibility) {
    DebuggerPlugin& debugger = plugin();
    // A request to show without a context is dropped, not remembered for later.
    debugger.visible = debugger.initialised && debugger.context != nullptr && visibility;
}

bool IsVisible() {
    return plugin().visible;
}

} // namespace Rml::Debugger

namespace Rml::core {

Context* DebuggerContext() {
    const auto& debugger = Debugger::plugin();
    return debugger.visible ? debugger.context : nullptr;
}

} // namespace Rml::core
