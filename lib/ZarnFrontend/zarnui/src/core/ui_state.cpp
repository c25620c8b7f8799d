/*
 * Holds the one UIState, its RmlUi set-up and the list of shown contexts, guarded by a recursive
 * mutex. init_hook builds the state, opens the task queue and loads the pages; shutdown_hook
 * closes the queue first and deletes the state last. Showing a context appends it to
 * shown_contexts and pulls its document to the front, so the last entry is the topmost; hiding
 * erases it and can pass the focus to what lies below. The functions that show or hide close the
 * calling thread's open context before they take the UI mutex and reopen it once the mutex is
 * released.
 */
#include "zarnui/ui_state.hpp"

#include "zarnui/base_styles.hpp"
#include "zarnui/color_parser.hpp"
#include "zarnui/context.hpp"
#include "zarnui/document.hpp"
#include "zarnui/element.hpp"
#include "zarnui/element_color.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/ui_update.hpp"

#include "vetrin/error.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Debugger.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>

namespace zarnui {

namespace {

// Null before init_hook and after shutdown_hook, so users check it under the UI mutex before they
// touch the state.
UIState* ui_state = nullptr;
SDL_Window* sdl_window = nullptr;

struct HookSlots {
    InitHook init = nullptr;
    UpdateHook update = nullptr;
    ShutdownHook shutdown = nullptr;
    PrepareHook prepare = nullptr;
};

HookSlots& hook_slots() {
    // A function-local static exists from its first use, whatever order the program's other
    // statics are built in.
    static HookSlots slots;
    return slots;
}

std::string asset_path_utf8(const std::string& name) {
    // u8string yields char8_t, so the bytes are copied into a plain string; the name stays UTF-8
    // even where native paths use another encoding.
    const std::u8string path = get_asset_path(name).u8string();
    return std::string(path.begin(), path.end());
}

// Closes the calling thread's open context for the scope, so that no thread waits
// for the UI lock while it holds a context lock.
class ClosedContextScope {
public:
    // Must be declared before the lock_guard: destruction runs in reverse, so the mutex is
    // released first and the context is reopened after it.
    ClosedContextScope() : reopen(try_close_current_context()) {}
    ~ClosedContextScope() {
        if (reopen != ContextId::null()) {
            reopen.open();
        }
    }
    ClosedContextScope(const ClosedContextScope&) = delete;
    ClosedContextScope& operator=(const ClosedContextScope&) = delete;

private:
    ContextId reopen;
};

// Focus for a context that comes to the top: its last focused element while that
// can still take focus, else its autofocus element.
void restore_focus(ContextId id) {
    Element* last = id.get_last_focused_element();
    if (last != nullptr && last->get_nav_state() == 1) {
        last->focus();
        return;
    }
    if (Element* autofocus = id.get_autofocus_element()) {
        autofocus->focus();
    }
}

// Mirrors the UI state's pointer_looks_shown for the event dispatch.
std::atomic<bool> pointer_looks{true};

} // namespace

void UiEventListener::ProcessEvent(Rml::Event& event) {
    callback(argument, event);
}

// Listeners are cached by the whole attribute value, so equal values share one listener. The
// argument keeps its colon: "open:3" looks up the callback "open" and passes ":3", while "open"
// alone passes an empty string. An unknown name gives null. The result points into the listeners
// map, so an entry must live as long as elements use it.
Rml::EventListener* UiEventListenerInstancer::InstanceEventListener(const Rml::String& value, Rml::Element*) {
    if (const auto found = listeners.find(value); found != listeners.end()) {
        return &found->second;
    }
    const std::size_t colon = value.find(':');
    const std::string name = value.substr(0, colon);
    const auto callback = callbacks.find(name);
    if (callback == callbacks.end()) {
        return nullptr;
    }
    std::string argument = colon == std::string::npos ? std::string() : value.substr(colon);
    const auto made = listeners.try_emplace(value, callback->second, std::move(argument));
    return &made.first->second;
}

UIState::UIState(SDL_Window* window, kestra::RenderInterface* interface, kestra::RenderDevice* device) {
    pointer_looks.store(false);
    system_interface = std::make_unique<SystemInterface_SDL>();
    system_interface->set_window(window);
    render_interface.create(interface, device);

    // RmlUi needs its system and render interfaces in place before Initialise, and contexts and
    // fonts can only be made after it.
    Rml::SetSystemInterface(system_interface.get());
    Rml::SetRenderInterface(render_interface.get());
    Rml::Factory::RegisterEventListenerInstancer(&listener_instancer);
    Rml::Initialise();

    register_element_color();
    register_color_parser();

    // Without a window the context starts at 0 by 0; record_frame gives it the real size on the
    // first frame drawn.
    int width = 0;
    int height = 0;
    if (window != nullptr) {
        SDL_GetWindowSizeInPixels(window, &width, &height);
    }
    main_context = Rml::CreateContext("main", Rml::Vector2i(width, height));
    Rml::Debugger::Initialise(main_context);

    // The true marks the emoji face as a fallback, used for characters the chosen font lacks.
    Rml::LoadFontFace(asset_path_utf8("NotoEmoji-Regular.ttf"), true);
    Rml::LoadFontFace(asset_path_utf8("promptfont/promptfont.ttf"), false);
    if (get_primary_font_file().empty()) {
        // init_hook catches this, shows the text and ends the process.
        throw std::runtime_error("No primary font was registered with zarnui::register_primary_font");
    }
    Rml::LoadFontFace(asset_path_utf8(get_primary_font_file()), false);
}

UIState::~UIState() {
    pointer_looks.store(true);
}

// Walks a copy of the list, so a change to shown_contexts on the way cannot break the loop. The
// thread's own context is closed meanwhile, as the loop opens the others one by one.
void UIState::show_pointer_looks(bool shown) {
    pointer_looks_shown = shown;
    pointer_looks.store(shown);
    const std::vector<ShownContext> told = shown_contexts;
    const ContextId reopen = try_close_current_context();
    for (const ShownContext& entry : told) {
        entry.id.open();
        entry.id.get_root_element()->show_pointer_looks(shown);
        entry.id.close();
    }
    if (reopen != ContextId::null()) {
        reopen.open();
    }
}

bool are_pointer_looks_shown() {
    return pointer_looks.load();
}

// Searches from the back, where the topmost context is. The pointer leads into shown_contexts and
// is void once an entry is added or erased, so copy the id before changing the list.
const ShownContext* UIState::top_mouse_capturing() const {
    for (auto entry = shown_contexts.rbegin(); entry != shown_contexts.rend(); ++entry) {
        if (entry->id.captures_mouse()) {
            return &*entry;
        }
    }
    return nullptr;
}

// Recursive because holders call functions that lock again: prepare_hook, for one, calls
// is_context_shown under it.
std::recursive_mutex& get_ui_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

UIState* get_ui_state() {
    return ui_state;
}

void set_sdl_window(SDL_Window* window) {
    sdl_window = window;
}
SDL_Window* get_sdl_window() {
    return sdl_window;
}

void install_renderer_hooks() {
    HookSlots& slots = hook_slots();
    slots.init = init_hook;
    slots.update = update_hook;
    slots.shutdown = shutdown_hook;
    slots.prepare = prepare_hook;
}

InitHook get_init_hook() {
    return hook_slots().init;
}
UpdateHook get_update_hook() {
    return hook_slots().update;
}
ShutdownHook get_shutdown_hook() {
    return hook_slots().shutdown;
}
PrepareHook get_prepare_hook() {
    return hook_slots().prepare;
}

void init_hook(kestra::RenderInterface* render_interface, kestra::RenderDevice* device) {
    // The hook runs inside the renderer's set-up, which has no way to hear of a
    // failure: the text goes to the error box and the process ends.
    std::unique_ptr<UIState> state;
    try {
        state = std::make_unique<UIState>(get_sdl_window(), render_interface, device);
    } catch (const std::exception& error) {
        message_box(error.what());
        vetrin::error_exit(__FILE__, __LINE__, "init_hook", 1);
    }
    {
        // The state is built before the lock is taken; the lock covers only the exchange of the
        // pointer.
        std::lock_guard lock(get_ui_mutex());
        delete ui_state;
        ui_state = state.release();
    }
    // shutdown_hook leaves the queue closed, so a renewed start has to open it before tasks are
    // accepted.
    open_ui_tasks();
    load_ui();
}

void load_ui() {
    load_base_styles(get_asset_path("zarn.rcss"));
    init_launcher_menu();
    init_prompt_context();
    init_assign_players_context();
    // A UI without registered, loaded pages (the UI's own tests) has no window.
    if (config::configurations_loaded()) {
        config::init_modal();
    }
}

void shutdown_hook() {
    // No task may reach the contexts once they are gone.
    close_ui_tasks();
    // The present thread has stopped: the pages are this thread's now.
    config::save_before_exit();
    // The order matters: contexts go while RmlUi still runs, and Rml::Shutdown releases its
    // textures and geometry through the render interface, which may therefore be reset only after
    // it.
    destroy_all_contexts();
    std::lock_guard lock(get_ui_mutex());
    Rml::Debugger::Shutdown();
    Rml::Shutdown();
    if (ui_state != nullptr) {
        ui_state->render_interface.reset();
    }
    UIState* state = ui_state;
    ui_state = nullptr;
    delete state;
}

namespace {

void show_context_with(ContextId context, bool focus_with_mouse) {
    ClosedContextScope closed;
    std::lock_guard lock(get_ui_mutex());
    if (ui_state == nullptr) {
        return;
    }
    std::vector<ShownContext>& shown = ui_state->shown_contexts;
    if (std::any_of(shown.begin(), shown.end(), [&](const ShownContext& entry) { return entry.id == context; })) {
        message_box("Attemped to show the same context twice");
    }
    Rml::ElementDocument* document = context.get_rml_document();
    shown.push_back({context, document});
    document->PullToFront();
    document->Show(Rml::ModalFlag::None, Rml::FocusFlag::Auto);
    // With the mouse in use no element is focused on showing, unless the caller asks for it
    // through focus_with_mouse.
    if (!ui_state->mouse_active || focus_with_mouse) {
        if (Element* autofocus = context.get_autofocus_element()) {
            autofocus->focus();
        }
    }
}

} // namespace

void show_context(ContextId context) {
    show_context_with(context, false);
}

void show_context_focused(ContextId context) {
    show_context_with(context, true);
}

void show_context_refocused(ContextId context) {
    // Read before showing, since show_context may move the focus to the autofocus element and so
    // replace the last focused one.
    Element* last = context.get_last_focused_element();
    show_context(context);
    ClosedContextScope closed;
    std::lock_guard lock(get_ui_mutex());
    if (ui_state != nullptr && !ui_state->mouse_active && last != nullptr && last->get_nav_state() == 1) {
        last->focus();
    }
}

void hide_context(ContextId context) {
    std::optional<ContextId> top;
    ClosedContextScope closed;
    std::lock_guard lock(get_ui_mutex());
    if (ui_state == nullptr) {
        return;
    }
    // The top is noted before the erase, because only hiding the topmost mouse-capturing context
    // moves the focus. With launcher, config and prompt shown in that order, all capturing the
    // mouse, hiding the prompt restores the focus in config, while hiding config leaves the
    // prompt's focus alone.
    if (const ShownContext* entry = ui_state->top_mouse_capturing()) {
        top = entry->id;
    }
    std::vector<ShownContext>& shown = ui_state->shown_contexts;
    const auto removed =
        std::remove_if(shown.begin(), shown.end(), [&](const ShownContext& entry) { return entry.id == context; });
    if (removed == shown.end()) {
        message_box("Attemped to hide a context that isn't shown");
    }
    // remove_if gathered every entry equal to the context, so a context listed twice is gone after
    // one call.
    shown.erase(removed, shown.end());
    context.get_rml_document()->Hide();
    if (top && *top == context) {
        if (const ShownContext* below = ui_state->top_mouse_capturing()) {
            restore_focus(below->id);
        }
    }
}

bool is_context_shown(ContextId context) {
    std::lock_guard lock(get_ui_mutex());
    if (ui_state == nullptr) {
        return false;
    }
    const std::vector<ShownContext>& shown = ui_state->shown_contexts;
    return std::any_of(shown.begin(), shown.end(), [&](const ShownContext& entry) { return entry.id == context; });
}

// One capturing context anywhere in the list is enough; it need not be the topmost.
bool is_context_capturing_input() {
    std::lock_guard lock(get_ui_mutex());
    if (ui_state == nullptr) {
        return false;
    }
    const std::vector<ShownContext>& shown = ui_state->shown_contexts;
    return std::any_of(shown.begin(), shown.end(), [](const ShownContext& entry) { return entry.id.captures_input(); });
}

bool is_context_capturing_mouse() {
    std::lock_guard lock(get_ui_mutex());
    if (ui_state == nullptr) {
        return false;
    }
    const std::vector<ShownContext>& shown = ui_state->shown_contexts;
    return std::any_of(shown.begin(), shown.end(), [](const ShownContext& entry) { return entry.id.captures_mouse(); });
}

} // namespace zarnui
