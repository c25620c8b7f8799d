/*
 * Holds the global state of the markup layer: the host's interfaces, the contexts it owns and the
 * registered plug-ins. Initialise must come before CreateContext; plug-ins and interfaces may be
 * set earlier. Contexts are created and destroyed here, and plug-ins hear of both, as well as of
 * documents that a Context loads or unloads, through one notify helper. Shutdown takes everything
 * down in reverse and leaves the state ready for another Initialise.
 */
#include "RmlUi/Core/Core.h"

#include "CoreState.hpp"
#include "font/FontDatabase.hpp"
#include "render/ElementRenderer.hpp"
#include "style/ParserRegistry.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Log.h"
#include "RmlUi/Core/Plugin.h"
#include "RmlUi/Core/RenderInterface.h"
#include "RmlUi/Core/SystemInterface.h"

#include <algorithm>
#include <vector>

namespace Rml {

namespace {

// Contexts are owned; interfaces and plug-ins are plain pointers that the host must keep alive
// while they are set or registered.
struct State {
    bool initialised = false;
    SystemInterface* system_interface = nullptr;
    SystemInterface default_system_interface;
    RenderInterface* render_interface = nullptr;
    std::vector<UniquePtr<Context>> contexts;
    std::vector<Plugin*> plugins;
};

// Never destroyed: documents kept in static objects may be released after static teardown.
State& state() {
    static State* instance = new State();
    return *instance;
}

// A copy, so plug-ins may register or unregister plug-ins from inside a notification.
template <typename Call>
void notify(int event_class, Call call) {
    const std::vector<Plugin*> plugins = state().plugins;
    for (Plugin* plugin : plugins) {
        // The classes form a bit mask, so one plug-in can ask for several kinds of notification.
        if ((plugin->GetEventClasses() & event_class) != 0) {
            call(*plugin);
        }
    }
}

void destroy_context(std::vector<UniquePtr<Context>>::iterator position) {
    // Taken out of the list first, so GetContext no longer finds a context that is being torn
    // down. The local pointer keeps it alive through the unloading and the plug-ins' notification.
    UniquePtr<Context> context = std::move(*position);
    state().contexts.erase(position);
    context->UnloadAllDocuments();
    notify(Plugin::EVT_BASIC, [&](Plugin& plugin) { plugin.OnContextDestroy(context.get()); });
    // Read before the reset, because the atlas check below needs it after the context is gone.
    RenderInterface* render_interface = context->GetRenderInterface();
    context.reset();
    // Glyph atlases belong to a render interface: they go with the last context that draws through it.
    for (const UniquePtr<Context>& other : state().contexts) {
        if (other->GetRenderInterface() == render_interface) {
            return;
        }
    }
    render::ReleaseFontAtlases(render_interface);
}

} // namespace

namespace core {

bool IsInitialised() {
    return state().initialised;
}

SystemInterface& System() {
    State& s = state();
    return s.system_interface != nullptr ? *s.system_interface : s.default_system_interface;
}

bool HasSystemInterface() {
    return state().system_interface != nullptr;
}

void NotifyDocumentLoad(ElementDocument* document) {
    notify(Plugin::EVT_DOCUMENT, [&](Plugin& plugin) { plugin.OnDocumentLoad(document); });
}

void NotifyDocumentUnload(ElementDocument* document) {
    notify(Plugin::EVT_DOCUMENT, [&](Plugin& plugin) { plugin.OnDocumentUnload(document); });
}

} // namespace core

bool Initialise() {
    State& s = state();
    if (s.initialised) {
        Log::Message(Log::LT_WARNING, "The markup layer is already initialised.");
        return true;
    }
    // Set before the notification, so a plug-in can create contexts in OnInitialise. One
    // registered from there is missing from the copied list, but RegisterPlugin starts it
    // directly, so it starts just once.
    s.initialised = true;
    notify(Plugin::EVT_BASIC, [](Plugin& plugin) { plugin.OnInitialise(); });
    return true;
}

void Shutdown() {
    State& s = state();
    if (!s.initialised) {
        return;
    }
    // Contexts go while plug-ins are still registered, so these get their unload and destroy
    // notifications. The list is tested again each round, which also catches a context created
    // meanwhile.
    while (!s.contexts.empty()) {
        destroy_context(s.contexts.end() - 1);
    }
    const std::vector<Plugin*> plugins = s.plugins;
    // Emptied before the calls, so a plug-in that unregisters itself in OnShutdown is not found
    // and not shut down twice. Plug-ins must register again after a later Initialise.
    s.plugins.clear();
    for (Plugin* plugin : plugins) {
        if ((plugin->GetEventClasses() & Plugin::EVT_BASIC) != 0) {
            plugin->OnShutdown();
        }
    }
    Factory::Reset();
    style::ResetParserSlots();
    font::Reset();
    // Cleared last, so that the teardown above still runs with the host's interfaces in place.
    s.initialised = false;
    s.system_interface = nullptr;
    s.render_interface = nullptr;
}

void SetSystemInterface(SystemInterface* system_interface) {
    state().system_interface = system_interface;
}
SystemInterface* GetSystemInterface() {
    return state().system_interface;
}
void SetRenderInterface(RenderInterface* render_interface) {
    state().render_interface = render_interface;
}
RenderInterface* GetRenderInterface() {
    return state().render_interface;
}

// The name must be unused, and a render interface must come from the argument or from
// SetRenderInterface; otherwise the result is null. The layer owns the context, so the pointer
// holds until RemoveContext or Shutdown.
Context* CreateContext(const String& name, Vector2i dimensions, RenderInterface* render_interface) {
    State& s = state();
    if (!s.initialised) {
        Log::Message(Log::LT_ERROR, "Cannot create context '%s' before the markup layer is initialised.", name.c_str());
        return nullptr;
    }
    if (render_interface == nullptr) {
        render_interface = s.render_interface;
    }
    if (render_interface == nullptr) {
        Log::Message(Log::LT_ERROR, "Cannot create context '%s' without a render interface.", name.c_str());
        return nullptr;
    }
    if (GetContext(name) != nullptr) {
        Log::Message(Log::LT_WARNING, "A context named '%s' exists already.", name.c_str());
        return nullptr;
    }
    s.contexts.push_back(std::make_unique<Context>(name, render_interface));
    Context* context = s.contexts.back().get();
    // Dimensions are set before plug-ins are told, so they see the context at its real size.
    context->SetDimensions(dimensions);
    notify(Plugin::EVT_BASIC, [&](Plugin& plugin) { plugin.OnContextCreate(context); });
    return context;
}

bool RemoveContext(const String& name) {
    State& s = state();
    const auto found = std::find_if(s.contexts.begin(), s.contexts.end(),
                                    [&](const UniquePtr<Context>& context) { return context->GetName() == name; });
    if (found == s.contexts.end()) {
        return false;
    }
    destroy_context(found);
    return true;
}

Context* GetContext(const String& name) {
    for (const UniquePtr<Context>& context : state().contexts) {
        if (context->GetName() == name) {
            return context.get();
        }
    }
    return nullptr;
}

// Indices follow the order of creation and shift down when an earlier context is removed.
Context* GetContext(int index) {
    const auto& contexts = state().contexts;
    return index >= 0 && static_cast<std::size_t>(index) < contexts.size()
               ? contexts[static_cast<std::size_t>(index)].get()
               : nullptr;
}

int GetNumContexts() {
    return static_cast<int>(state().contexts.size());
}

// Null and repeated registrations are ignored. A plug-in that arrives after Initialise is started
// at once, but is not told of contexts that already exist.
void RegisterPlugin(Plugin* plugin) {
    State& s = state();
    if (plugin == nullptr || std::find(s.plugins.begin(), s.plugins.end(), plugin) != s.plugins.end()) {
        return;
    }
    s.plugins.push_back(plugin);
    if (s.initialised && (plugin->GetEventClasses() & Plugin::EVT_BASIC) != 0) {
        plugin->OnInitialise();
    }
}

void UnregisterPlugin(Plugin* plugin) {
    State& s = state();
    const auto found = std::find(s.plugins.begin(), s.plugins.end(), plugin);
    if (found == s.plugins.end()) {
        return;
    }
    // Leaves the list before OnShutdown, so a nested call for the same plug-in ends at the search
    // above.
    s.plugins.erase(found);
    if (s.initialised && (plugin->GetEventClasses() & Plugin::EVT_BASIC) != 0) {
        plugin->OnShutdown();
    }
}

Plugin::Plugin() = default;
Plugin::~Plugin() = default;
// Without an override a plug-in receives every class of notification.
int Plugin::GetEventClasses() {
    return EVT_ALL;
}
void Plugin::OnDocumentLoad(ElementDocument*) {}
void Plugin::OnDocumentUnload(ElementDocument*) {}
void Plugin::OnInitialise() {}
void Plugin::OnShutdown() {}
void Plugin::OnContextCreate(Context*) {}
void Plugin::OnContextDestroy(Context*) {}

} // namespace Rml
