#pragma once

// The UI inside the renderer: the process-wide UI state built by the renderer's
// set-up hook on the "Gfx Thread", drawn by the per-frame hook on the present
// thread and torn down by the shutdown hook; the stack of shown UI contexts; the
// blocking error box; the listener instancer through which markup names callbacks.

#include "zarnui/ids.hpp"
#include "zarnui/rml_render_interface.hpp"
#include "zarnui/system_interface_sdl.hpp"

#include "lanth/ui_hooks.hpp"

#include "platform/fnv1a.hpp"

#include "RmlUi/Core/EventListener.h"
#include "RmlUi/Core/EventListenerInstancer.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Rml {
class Context;
class Element;
class ElementDocument;
class Event;
} // namespace Rml

namespace zarnui {

class Element;

struct ShownContext {
    ContextId id;
    Rml::ElementDocument* document;
};

using UiEventCallback = void (*)(const std::string& argument, Rml::Event& event);

class UiEventListener : public Rml::EventListener {
public:
    UiEventListener(UiEventCallback in_callback, std::string in_argument)
        : callback(in_callback), argument(std::move(in_argument)) {}
    ~UiEventListener() override = default;
    void ProcessEvent(Rml::Event& event) override;

    UiEventCallback callback;
    std::string argument;
};

class UiEventListenerInstancer : public Rml::EventListenerInstancer {
public:
    ~UiEventListenerInstancer() override = default;
    Rml::EventListener* InstanceEventListener(const Rml::String& value, Rml::Element* element) override;

    std::unordered_map<std::string, UiEventCallback, platform::Fnv1aHash> callbacks;
    // Keyed by the whole attribute value; node-based, so listeners never move.
    std::unordered_map<std::string, UiEventListener, platform::Fnv1aHash> listeners;
};

class UIState {
public:
    // Throws std::runtime_error when no primary font was registered.
    UIState(SDL_Window* window, kestra::RenderInterface* interface, kestra::RenderDevice* device);
    ~UIState();
    UIState(const UIState&) = delete;
    UIState& operator=(const UIState&) = delete;

    // Input mode and focus after a frame's input (mouse activity, navigation input).
    // Switching to the mouse blurs the focus the keyboard left: the element
    // given, the one focused before the frame's input; the focus a window
    // opened or closed by that input gives stays. None given: whatever has it.
    void update_input_mode(bool mouse_activity, bool navigation);
    void update_focus(bool mouse_activity, bool navigation,
                      std::optional<const Rml::Element*> keyboard_focus = std::nullopt);
    // The top-most shown context that captures the mouse, or none.
    const ShownContext* top_mouse_capturing() const;
    // Sets pointer_looks_shown and tells the elements the pointer is over in
    // the shown contexts (their hover events); under the UI lock.
    void show_pointer_looks(bool shown);

    bool input_mode_changed = false;
    std::vector<ShownContext> shown_contexts;
    bool input_seen = false;
    bool mouse_active = false;
    bool controller_input = false;
    bool stick_latch_x = false;
    bool stick_latch_y = false;
    std::int32_t last_mouse_x = 0;
    std::int32_t last_mouse_y = 0;
    // The pointer's first report is where it rests (the window may open under
    // it), not a move by the user: it only gives the position motions start from.
    bool mouse_position_known = false;
    // Whether what the pointer is over shows it: only while the mouse drives
    // the UI, so that keys and controllers see one current item, their focus.
    // update_input_mode keeps it with mouse_active.
    bool pointer_looks_shown = false;
    std::unique_ptr<SystemInterface_SDL> system_interface;
    RmlRenderInterface_Lanth render_interface;
    Rml::Context* main_context = nullptr;
    UiEventListenerInstancer listener_instancer;
};

// Guards ui_state and its shown list; the update hook holds it for its whole run.
std::recursive_mutex& get_ui_mutex();
// The UI state's pointer_looks_shown, read without the UI lock by the event
// dispatch; true while there is no UI state (widgets on a bare markup layer).
bool are_pointer_looks_shown();
// Null before the init hook and after the shutdown hook. Read under the mutex.
UIState* get_ui_state();

// The SDL window the host made, for the init hook.
void set_sdl_window(SDL_Window* window);
SDL_Window* get_sdl_window();

// Puts the init and shutdown hooks below and the frame's prepare and update
// hooks (zarnui/ui_update.hpp) where get_init_hook, get_update_hook,
// get_shutdown_hook and get_prepare_hook (lanth/ui_hooks.hpp) find them.
void install_renderer_hooks();

void init_hook(kestra::RenderInterface* render_interface, kestra::RenderDevice* device);
void shutdown_hook();
void load_ui();

void show_context(ContextId context);
// As show_context, then, in navigation mode, the element that had the focus when
// the context was last shown takes it back while it still can.
void show_context_refocused(ContextId context);
// As show_context, its autofocus element taking the focus with the mouse in use
// too: a question shows which answer Return gives.
void show_context_focused(ContextId context);
void hide_context(ContextId context);
bool is_context_shown(ContextId context);
bool is_context_capturing_input();
bool is_context_capturing_mouse();

// Where message_box sends its text instead of a box (tests); null restores the box.
using MessageBoxSink = void (*)(const char* text);
void set_message_box_sink(MessageBoxSink sink);

// The first element at or after the document, in tab order, that carries
// "autofocus"; the first tab stop when none does; null when there is none.
Rml::Element* find_autofocus_element(Rml::Element* document);
Rml::Element* find_next_tab_element(Rml::Element* element, Rml::Element* document);

// What the UI load and the frame ask of the launcher, the prompt, the player
// assignment and the configuration menus. Weak defaults that do nothing stand
// until those land (the launcher context is none, the settings are off).
void init_launcher_menu();
ContextId get_launcher_context();
void update_launcher_menu();
void init_prompt_context();
void init_assign_players_context();
namespace config {
bool configurations_loaded();
void init_modal();
ContextId get_config_modal_context();
void open_config_modal();
bool get_background_input_mode();
bool get_debug_mode();
void update_msaa_option(bool programmable_sample_positions);
void set_detected_refresh_rate(std::uint32_t refresh_rate);
} // namespace config

} // namespace zarnui
