/*
 * Runs the UI's frame. queue_event and post_ui_task take in events and work from outside;
 * prepare_hook runs the tasks, routes the events, settles input mode and focus, then lays the
 * shown contexts out and records what they draw, and update_hook replays that recording into the
 * framebuffer. Events only raise flags, which are applied once after the queue is empty, and
 * update_input_mode has to come before update_focus, which reads the input_mode_changed it sets.
 * frame_state carries the held key, the prepared frame and similar facts from one frame to the
 * next.
 */
#include "zarnui/ui_update.hpp"
#include "zarnui/ui_update_testing.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/document.hpp"
#include "zarnui/element.hpp"
#include "zarnui/events.hpp"
#include "zarnui/file_dialogs.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/system_interface_sdl.hpp"
#include "zarnui/ui_state.hpp"

#include "zarninput/controllers.hpp"
#include "zarninput/controller_identity.hpp"
#include "zarninput/events.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/profiles.hpp"

#include "vetrin/callbacks.hpp"

#include "platform/file_notices.hpp"
#include "zarn/mods/mods.hpp"

#include "kestra/render_interface.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Debugger.h"

#include <concurrentqueue/concurrentqueue.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarnui {

namespace {

constexpr std::int32_t scancode_escape = 41;
constexpr std::int32_t scancode_f8 = 65;
constexpr std::int32_t key_up = 0x40000052;
constexpr std::int32_t key_down = 0x40000051;
constexpr std::int32_t key_left = 0x40000050;
constexpr std::int32_t key_right = 0x4000004F;
constexpr std::int32_t key_f15 = 0x4000006A;
constexpr std::int32_t key_f24 = 0x40000073;
constexpr int first_virtual_key_identifier = 121;
constexpr int dpad_up_button = 11;
constexpr int dpad_right_button = 14;
constexpr std::uint32_t capture_axis_event = 0x8000;
// The gap between the two limits keeps a stick that trembles around one value from pressing again
// and again: it presses above 0.5 and must fall below 0.15 before it can press anew.
constexpr float stick_press = 0.5f;
constexpr float stick_release = 0.15f;
constexpr int mouse_wake_distance = 100;
// assumed: the header of the box that lists the mods and packs a scan could not open.
constexpr const char* mod_failures_header = "Some mods could not be opened";

moodycamel::ConcurrentQueue<SDL_Event>& event_queue() {
    // The capacity is only what is allocated up front; enqueue allocates more when it is used up.
    static moodycamel::ConcurrentQueue<SDL_Event> queue(ui_event_queue_capacity);
    return queue;
}

// The lock guards both members. While closed is set, post_ui_task refuses new tasks.
struct UiTasks {
    std::mutex lock;
    std::vector<std::function<void()>> pending;
    bool closed = false;
};

UiTasks& ui_tasks() {
    static UiTasks tasks;
    return tasks;
}

std::uint64_t monotonic_ticks() {
    using namespace std::chrono;
    // Ticks are 100 nanoseconds long, so one millisecond is 10,000 ticks. The steady clock is not
    // moved by changes to the system time.
    return static_cast<std::uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 100;
}

std::atomic<UiClock> ui_clock{monotonic_ticks};
std::atomic<bool> cursor_visible{false};

struct FrameState {
    // The keycode that repeats while held, 0 for none. There is one slot, so a newer press takes
    // over the repeat from an older one.
    std::int32_t held_key = 0;
    std::uint64_t repeat_deadline = 0;
    bool hint_set = false;
    bool hint_value = false;
    std::uint32_t last_width = 0;
    std::uint32_t last_height = 0;
    bool config_logged = false;
    // The last mod scan whose failures the user was told of (or that had none).
    std::uint64_t reported_scan = 0;
    // The frame prepared for the next draw: its size and the part of the
    // window it is drawn into; whether input came since the last draw.
    bool prepared = false;
    std::uint32_t prepared_width = 0;
    std::uint32_t prepared_height = 0;
    kestra::RenderRect prepared_clip;
    // Stays set over prepared frames that are not drawn; update_hook clears it after a replay.
    bool input_since_draw = false;
    // The element the last frame left in focus, to see the focus move.
    const Rml::Element* last_focus = nullptr;
};

FrameState frame_state;

std::uint64_t now_ticks() {
    return ui_clock.load()();
}

// The keycode of the menu row whose input the first player's controller profile
// binds to the button, else the arrow of a D-pad button, else 0.
std::int32_t menu_keycode_for_button(int button) {
    const std::int32_t profile = zarninput::get_player_profile(0, zarninput::InputDevice::Controller);
    // The first matching row in table order wins, so a button bound to several menu inputs acts as
    // the earliest of them. A binding beats the D-pad default below.
    for (const MenuActionMapping& row : menu_action_table) {
        for (std::size_t slot = 0; slot < zarninput::bindings_per_input; slot++) {
            const zarninput::InputField field =
                zarninput::get_binding(profile, static_cast<zarninput::GameInput>(row.input), slot);
            if (field.input_type != zarninput::InputType::None && field.input_id == button) {
                return static_cast<std::int32_t>(row.sdl_key);
            }
        }
    }
    if (button >= dpad_up_button && button <= dpad_right_button) {
        // SDL numbers the D-pad up, down, left, right and its arrow keycodes descend in the same
        // order. Button 13, left, gives 0x40000052 - 2 = 0x40000050, which is key_left.
        return key_up - (button - dpad_up_button);
    }
    return 0;
}

bool button_opens_config_menu(const SDL_ControllerButtonEvent& event) {
    // In single-player mode one profile serves whichever controller sent the event; otherwise the
    // profile belongs to the sending controller.
    const std::int32_t profile =
        zarninput::is_single_player_mode()
            ? zarninput::get_controller_sp_profile()
            : zarninput::find_controller_profile(zarninput::get_controller_by_instance(event.which));
    for (std::size_t slot = 0; slot < zarninput::bindings_per_input; slot++) {
        const zarninput::InputField field = zarninput::get_binding(profile, zarninput::GameInput::TOGGLE_MENU, slot);
        if (field.input_type != zarninput::InputType::None && field.input_id == event.button) {
            return true;
        }
    }
    return false;
}

// RmlUi's own identifier comes first. F15 to F24 that convert_key does not know are numbered on
// from 121, so F17 (0x4000006C) becomes 121 + 2 = 123. Any other unknown key gives 0.
int key_identifier(std::int32_t keycode) {
    const int converted = SystemInterface_SDL::convert_key(keycode);
    if (converted != 0) {
        return converted;
    }
    if (keycode >= key_f15 && keycode <= key_f24) {
        return first_virtual_key_identifier + (keycode - key_f15);
    }
    return 0;
}

void press_key(UIState& state, std::int32_t keycode) {
    state.main_context->ProcessKeyDown(static_cast<Rml::Input::KeyIdentifier>(key_identifier(keycode)), 0);
}

void hold_key(UIState& state, std::int32_t keycode) {
    press_key(state, keycode);
    frame_state.held_key = keycode;
    // The first repeat waits for key_repeat_delay; prepare_hook spaces the later ones by
    // key_repeat_interval.
    frame_state.repeat_deadline = now_ticks() + key_repeat_delay;
}

void release_key(std::int32_t keycode) {
    // Letting go of an older key must not stop a newer one: with up pressed and then right,
    // releasing up leaves right repeating.
    if (frame_state.held_key == keycode) {
        frame_state.held_key = 0;
    }
}

std::int32_t stick_keycode(int axis, float value) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        return value < 0 ? key_left : key_right;
    }
    return value < 0 ? key_up : key_down;
}

// Gathered over all events of one frame and applied afterwards, so the outcome does not depend on
// the order of a mouse and a pad event within that frame.
struct FrameFlags {
    bool key = false;
    bool pad = false;
    bool nav = false;
    bool mouse = false;
    bool mouse_activity = false;
};

void route_event(UIState& state, const SDL_Event& event, bool capturing, FrameFlags& flags) {
    // Asked anew for each event, since an earlier event of the same frame may have shown or hidden
    // a context.
    const bool ci = is_context_capturing_input();
    const bool cm = is_context_capturing_mouse();
    Rml::Context& main = *state.main_context;
    auto forward = [&](bool when) {
        if (when) {
            SystemInterface_SDL::translate_sdl_event(main, event);
        }
    };

    // Handled ahead of the capturing check, so a button let go during a capture still ends its key
    // repeat.
    if (event.type == SDL_CONTROLLERBUTTONUP) {
        release_key(menu_keycode_for_button(event.cbutton.button));
    }
    if (capturing) {
        return;
    }
    switch (event.type) {
    case SDL_KEYDOWN:
        // Escape raises no flag, so it neither ends mouse mode nor moves the focus.
        if (event.key.keysym.scancode == scancode_escape) {
            forward(ci);
            break;
        }
        if (event.key.keysym.scancode == scancode_f8 && config::get_debug_mode()) {
            Rml::Debugger::SetVisible(!Rml::Debugger::IsVisible());
        }
        flags.key = true;
        flags.nav = true;
        forward(ci);
        break;
    case SDL_MOUSEMOTION: {
        // The first motion after start or after the pointer enters the window only sets the
        // starting point; it cannot wake the mouse.
        if (!state.mouse_position_known) {
            state.mouse_position_known = true;
            state.last_mouse_x = event.motion.x;
            state.last_mouse_y = event.motion.y;
            forward(ci);
            break;
        }
        const std::int64_t dx = event.motion.x - state.last_mouse_x;
        const std::int64_t dy = event.motion.y - state.last_mouse_y;
        // While the mouse is asleep the stored position stays put, so small moves add up from
        // there. A total of 60 by 80 pixels gives 3600 + 6400 = 10000, which is no longer below
        // 100 squared and wakes it. An active mouse skips this test.
        if (!state.mouse_active && dx * dx + dy * dy < mouse_wake_distance * mouse_wake_distance) {
            forward(ci);
            break;
        }
        state.last_mouse_x = event.motion.x;
        state.last_mouse_y = event.motion.y;
        // While a controller is in use, motion alone does not bring mouse mode back; a mouse
        // button press does, through its flags.
        if (!state.controller_input) {
            flags.mouse = true;
            flags.mouse_activity = true;
            forward(cm);
        } else {
            forward(ci);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        flags.mouse = true;
        flags.mouse_activity = true;
        forward(cm);
        break;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: forward(cm); break;
    case SDL_CONTROLLERAXISMOTION: {
        const int axis = event.caxis.axis;
        if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) {
            forward(ci);
            break;
        }
        // Scales the signed 16-bit range to -1 up to just below 1. A raw 16384 is exactly 0.5 and
        // does not press yet; 16385 does.
        const float value = static_cast<float>(event.caxis.value) / 32768.0f;
        bool& latch = axis == SDL_CONTROLLER_AXIS_LEFTX ? state.stick_latch_x : state.stick_latch_y;
        if (std::fabs(value) > stick_press) {
            if (!latch) {
                // Set even when no context captures input, so a stick already pushed when a menu
                // opens does nothing there until it has returned to the middle. Further motion
                // events of the same push find the latch set and press nothing; repeats come from
                // the held key.
                latch = true;
                if (ci) {
                    hold_key(state, stick_keycode(axis, value));
                }
            }
            flags.pad = true;
            flags.nav = true;
        } else if (std::fabs(value) < stick_release && latch) {
            latch = false;
            release_key(stick_keycode(axis, value));
        }
        forward(ci);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
        const std::int32_t keycode = menu_keycode_for_button(event.cbutton.button);
        // A button without a menu key still counts as controller use below, and so still switches
        // the input mode.
        if (keycode != 0 && ci) {
            hold_key(state, keycode);
        }
        flags.pad = true;
        flags.nav = true;
        forward(ci);
        break;
    }
    case SDL_WINDOWEVENT:
        // Where the pointer enters (a window over this one gone from under
        // it, or the hand moving in) is where its motion starts from.
        if (event.window.event == SDL_WINDOWEVENT_ENTER) {
            state.mouse_position_known = false;
        }
        forward(ci);
        break;
    case capture_axis_event:
        // Latches the axis as if it were already pushed, so a stick still deflected after this
        // event gives no menu step until it has been released.
        if (event.user.code == 0) {
            state.stick_latch_x = true;
        } else if (event.user.code == 1) {
            state.stick_latch_y = true;
        }
        forward(ci);
        break;
    default: forward(ci); break;
    }
}

void toggle_config_menu(const SDL_Event& event, bool config_shown) {
    // This only opens the window, and only in a running game; an open window or box deals with
    // Escape itself.
    if (config_shown || !vetrin::is_game_started()) {
        return;
    }
    const bool opens = (event.type == SDL_CONTROLLERBUTTONDOWN && button_opens_config_menu(event.cbutton)) ||
                       (event.type == SDL_KEYDOWN && event.key.keysym.scancode == scancode_escape);
    if (!opens) {
        return;
    }
    config::open_config_modal();
    if (!frame_state.config_logged) {
        frame_state.config_logged = true;
        std::fputs("[qzv][ui] config menu opened (esc/menu button)\n", stderr);
    }
}

void apply_background_input_hint() {
    // Before the pages are loaded (a UI without them) background input stays off.
    const bool background = config::configurations_loaded() && config::get_background_input_mode();
    // The hint is set on the first frame and then only when the setting changes, not on every
    // frame.
    if (!frame_state.hint_set || background != frame_state.hint_value) {
        SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", background ? "1" : "0");
        frame_state.hint_set = true;
        frame_state.hint_value = background;
    }
}

void show_or_hide_launcher() {
    const ContextId launcher = get_launcher_context();
    bool none_shown;
    {
        // The lock is held just for the look at the list. Showing and hiding have to start without
        // it, because they close the thread's open context before locking.
        std::lock_guard lock(get_ui_mutex());
        none_shown = get_ui_state() == nullptr || get_ui_state()->shown_contexts.empty();
    }
    const bool started = vetrin::is_game_started();
    if (launcher == ContextId::null()) {
        return;
    }
    if (none_shown && !started) {
        // Back from a window it opened, the launcher gives the focus to the
        // option that opened it, not to its start option.
        show_context_refocused(launcher);
    } else if (started && is_context_shown(launcher)) {
        std::fputs("[qzv][ui] game started - hiding leftover launcher context\n", stderr);
        hide_context(launcher);
    }
}

// Mods and packs the last scan could not open are told once, in a box over the
// launcher or the configuration window, whichever the user sees first.
void report_mod_failures() {
    const zarn::ModScanFailures failures = zarn::get_mod_scan_failures();
    if (failures.scan == frame_state.reported_scan) {
        return;
    }
    if (failures.lines.empty()) {
        // A scan without failures is marked as told at once, so later frames stop at the check
        // above.
        frame_state.reported_scan = failures.scan;
        return;
    }
    const bool seen = is_context_shown(get_launcher_context()) || is_context_shown(config::get_config_modal_context());
    // The scan stays unmarked here, so the report is tried again on later frames until a fitting
    // window is up and the prompt is free.
    if (!seen || is_context_shown(get_prompt_elements().context)) {
        return;
    }
    frame_state.reported_scan = failures.scan;
    std::string text;
    for (const std::string& line : failures.lines) {
        // The newline goes before each line but the first, so two lines "a" and "b" become "a\nb"
        // with nothing trailing.
        text += (text.empty() ? "" : "\n") + line;
    }
    open_report_box(mod_failures_header, text);
}

// What went wrong with the player's files is told in a box over whatever the
// player sees (the launcher, the configuration window or the game), one box
// per kind with every line that waits, once the prompt is free.
void report_file_notices() {
    if (!zarn::file_notices_waiting() || is_context_shown(get_prompt_elements().context)) {
        return;
    }
    const bool seen = is_context_shown(get_launcher_context()) ||
                      is_context_shown(config::get_config_modal_context()) || vetrin::is_game_started();
    if (!seen) {
        return;
    }
    // Taken only after all checks have passed, so a notice that cannot be shown yet keeps waiting.
    const std::optional<zarn::FileNotice> notice = zarn::take_file_notice();
    if (!notice) {
        return;
    }
    open_report_box(notice->header, notice->text);
}

// Lays the shown contexts out and keeps what they draw (nothing when none is shown).
void record_frame(UIState& state, std::uint32_t width, std::uint32_t height) {
    // The ids are copied because process_updates may run code that shows or hides contexts, which
    // would invalidate a walk over shown_contexts.
    std::vector<ContextId> shown;
    for (const ShownContext& entry : state.shown_contexts) {
        shown.push_back(entry.id);
    }
    state.render_interface.start_recording(width, height);
    if (shown.empty()) {
        // An empty frame is recorded too, so the frame after the last context is hidden replaces
        // the old recording.
        state.render_interface.end_recording();
        return;
    }
    if (std::find(shown.begin(), shown.end(), get_launcher_context()) != shown.end()) {
        update_launcher_menu();
    }
    for (const ContextId id : shown) {
        id.open();
        id.process_updates();
        id.close();
    }
    Rml::Context& main = *state.main_context;
    // Sizes in dp are laid out for a height of 1080: a height of 2160 gives a ratio of 2, and 720
    // gives about 0.67.
    main.SetDensityIndependentPixelRatio(static_cast<float>(height / 1080.0));
    if (width != frame_state.last_width || height != frame_state.last_height) {
        main.SetDimensions(Rml::Vector2i(static_cast<int>(width), static_cast<int>(height)));
        frame_state.last_width = width;
        frame_state.last_height = height;
    }
    // RmlUi requires Update before Render, and the size and ratio set above take effect in this
    // layout.
    main.Update();
    main.Render();
    state.render_interface.end_recording();
}

// Searches a subtree in tab order: hidden or unfocusable elements are skipped
// with their children.
Rml::Element* search_tab_subtree(Rml::Element* element) {
    if (!element->IsVisible() || element->GetComputedValues().focus == Rml::Style::Focus::None) {
        return nullptr;
    }
    // An element is tested before its children, so a parent that takes tabs comes ahead of
    // whatever it contains.
    if (element->GetComputedValues().tab_index == Rml::Style::TabIndex::Auto) {
        return element;
    }
    for (int i = 0; i < element->GetNumChildren(); i++) {
        if (Rml::Element* found = search_tab_subtree(element->GetChild(i))) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void open_report_box(const std::string& header, const std::string& text) {
    std::fprintf(stderr, "[qzv][ui] box: %s\n", header.c_str());
    open_info_prompt(header, text, "OK", {}, ButtonStyle::Tertiary);
}

// Callable from any thread: the event is copied into the queue and handled by the next
// prepare_hook that drains it.
void queue_event(const SDL_Event& event) {
    event_queue().enqueue(event);
}

bool get_cursor_visible() {
    return cursor_visible.load();
}

bool get_input_mode() {
    std::lock_guard lock(get_ui_mutex());
    return get_ui_state() != nullptr && get_ui_state()->controller_input;
}

bool is_special_binding_code(std::int32_t code) {
    return code >= 106 && code <= 108;
}

void set_ui_clock(UiClock clock) {
    // A null clock restores the monotonic one, so now_ticks always has a function to call.
    ui_clock.store(clock != nullptr ? clock : monotonic_ticks);
}

// True means the task was queued, not that it has run; false means the queue is closed and the
// task will not run.
bool post_ui_task(std::function<void()> task) {
    UiTasks& tasks = ui_tasks();
    {
        std::lock_guard guard(tasks.lock);
        if (!tasks.closed) {
            tasks.pending.push_back(std::move(task));
            return true;
        }
    }
    // Dropped here, outside the queue's lock, whatever the task holds.
    task = nullptr;
    return false;
}

void run_ui_tasks() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard guard(ui_tasks().lock);
        // The whole batch is taken out under the queue's lock and run without it, so a task may
        // post another without a deadlock. That new task waits for the next run.
        batch.swap(ui_tasks().pending);
    }
    std::lock_guard ui_lock(get_ui_mutex());
    for (std::function<void()>& task : batch) {
        task();
    }
}

void close_ui_tasks() {
    // Declared first, so the dropped tasks go after the lock is let go.
    std::vector<std::function<void()>> dropped;
    std::lock_guard guard(ui_tasks().lock);
    ui_tasks().closed = true;
    dropped.swap(ui_tasks().pending);
}

void open_ui_tasks() {
    std::lock_guard guard(ui_tasks().lock);
    ui_tasks().closed = false;
}

void reset_ui_frame_state() {
    frame_state = FrameState{};
    reset_ui_activity();
    cursor_visible.store(false);
    // Closing drops the waiting tasks without running them, and opening lets new ones in again.
    close_ui_tasks();
    open_ui_tasks();
    SDL_Event discarded;
    while (event_queue().try_dequeue(discarded)) {
    }
}

void set_mouse_input_mode() {
    std::lock_guard lock(get_ui_mutex());
    UIState* state = get_ui_state();
    if (state == nullptr) {
        return;
    }
    state->update_input_mode(true, false);
    // No earlier focus is passed, so a switch to the mouse blurs whatever holds the focus.
    state->update_focus(true, false);
}

// Navigation wins when both kinds of input fall into one frame. input_mode_changed is true only
// for the call in which the mode flips, and the cursor's visibility is left alone until the first
// input has been seen.
void UIState::update_input_mode(bool mouse_activity, bool navigation) {
    input_mode_changed = false;
    if (navigation || mouse_activity) {
        if (navigation) {
            input_mode_changed = mouse_active;
            mouse_active = false;
        } else {
            input_mode_changed = !mouse_active;
            mouse_active = true;
        }
        input_seen = true;
        cursor_visible.exchange(mouse_active);
    } else if (input_seen) {
        cursor_visible.exchange(mouse_active);
    }
    if (pointer_looks_shown != mouse_active) {
        show_pointer_looks(mouse_active);
    }
    const ShownContext* top = top_mouse_capturing();
    if (top == nullptr || top->document == nullptr) {
        return;
    }
    Rml::Element* window = top->document->GetElementById("window");
    if (window == nullptr) {
        return;
    }
    // The attribute on the element with the id "window" mirrors the mode for style rules. It is
    // touched only when it differs, which spares RmlUi needless restyling.
    const bool marked = window->HasAttribute("mouse-active");
    if (mouse_active && !marked) {
        window->SetAttribute("mouse-active", true);
    } else if (!mouse_active && marked) {
        window->RemoveAttribute("mouse-active");
    }
}

// keyboard_focus is the focus from before the frame's events; left out, it places no limit on what
// may be blurred. It decides only the switch to the mouse, not navigation.
void UIState::update_focus(bool mouse_activity, bool navigation, std::optional<const Rml::Element*> keyboard_focus) {
    (void)mouse_activity;
    const ShownContext* top = top_mouse_capturing();
    if (top == nullptr || top->document == nullptr) {
        return;
    }
    if (navigation) {
        const ContextId id = top->id;
        Rml::ElementDocument* document = top->document;
        const ContextId reopen = try_close_current_context();
        id.open();
        Element* focused = id.get_focused_element();
        // Navigation needs a place to start from: a focused element that can still take focus is
        // kept, else the last hovered one is used, else the document's autofocus element.
        if (focused == nullptr || focused->get_nav_state() != 1) {
            Element* hovered = id.get_root_element()->get_last_hovered();
            if (hovered != nullptr && hovered->get_nav_state() == 1) {
                hovered->focus();
            } else if (Rml::Element* autofocus = find_autofocus_element(document)) {
                autofocus->Focus(false);
            }
        }
        id.close();
        if (reopen != ContextId::null()) {
            reopen.open();
        }
        return;
    }
    if (controller_input) {
        return;
    }
    if (mouse_active && input_mode_changed) {
        Rml::Element* leaf = top->document->GetFocusLeafNode();
        // Blurs only a focus that was there before the events. An element that gained it in this
        // same frame, by a click for instance, keeps it.
        if (leaf != nullptr && (!keyboard_focus || leaf == *keyboard_focus)) {
            leaf->Blur();
        }
    }
}

// Looks in the element's children, then in the later siblings of it and of each ancestor up to the
// document, then wraps to the start. In body[a[b], c], with all but body taking tabs, b is
// followed by c and c by a. Null means that nothing in the document takes tabs.
Rml::Element* find_next_tab_element(Rml::Element* element, Rml::Element* document) {
    for (int i = 0; i < element->GetNumChildren(); i++) {
        if (Rml::Element* found = search_tab_subtree(element->GetChild(i))) {
            return found;
        }
    }
    Rml::Element* child = element;
    for (Rml::Element* parent = element->GetParentNode(); child != document && parent != nullptr;
         child = parent, parent = parent->GetParentNode()) {
        bool after = false;
        for (int i = 0; i < parent->GetNumChildren(); i++) {
            Rml::Element* sibling = parent->GetChild(i);
            if (after) {
                if (Rml::Element* found = search_tab_subtree(sibling)) {
                    return found;
                }
            } else if (sibling == child) {
                after = true;
            }
        }
    }
    return search_tab_subtree(document);
}

// Walks the tab order until an element carries autofocus. When the walk comes back to its first
// element, nobody does, and that first one is the answer: with a, b and c unmarked it visits a, b,
// c, meets a again and returns a. With nothing to tab to, the result is null.
Rml::Element* find_autofocus_element(Rml::Element* document) {
    if (document->HasAttribute("autofocus")) {
        return document;
    }
    Rml::Element* first = nullptr;
    Rml::Element* element = document;
    while ((element = find_next_tab_element(element, document)) != nullptr) {
        if (element == first) {
            return first;
        }
        if (first == nullptr) {
            first = element;
        }
        if (element->HasAttribute("autofocus")) {
            return element;
        }
    }
    return nullptr;
}

// Returns whether the frame needs drawing: the recording changed or input came since the last
// draw. damage receives the changed part; a null damage makes the next replay cover the whole
// target. The opening steps run without the UI mutex because they may show contexts, which is why
// the state is looked up again afterwards.
bool prepare_hook(std::uint32_t width, std::uint32_t height, kestra::RenderRect* damage) {
    apply_background_input_hint();
    {
        std::lock_guard lock(get_ui_mutex());
        if (get_ui_state() == nullptr) {
            return false;
        }
    }
    show_or_hide_launcher();
    report_mod_failures();
    report_file_notices();

    std::lock_guard lock(get_ui_mutex());
    UIState* state = get_ui_state();
    if (state == nullptr) {
        return false;
    }
    // Tasks run ahead of the events, so a window they open already counts in config_shown and in
    // the routing below.
    run_ui_tasks();
    // Read once before the events, so the Escape that closes the configuration window does not
    // open it again in the same frame.
    const bool config_shown = is_context_shown(config::get_config_modal_context());
    const bool capturing = zarninput::is_capturing_input();
    FrameFlags flags;
    const Rml::Element* focus_before = state->main_context->GetFocusElement();
    SDL_Event event;
    // A window event (uncovered, resized, shown) asks for all of it again.
    bool window_event = false;
    while (event_queue().try_dequeue(event)) {
        frame_state.input_since_draw = true;
        window_event = window_event || event.type == SDL_WINDOWEVENT;
        if (event.type != SDL_WINDOWEVENT) {
            note_ui_activity();
        }
        // Typed into the file chooser: the UI drops it, and a held key stops repeating.
        const bool for_dialog = is_file_dialog_input(event);
        // Escape in a box over the game is the box's, also once it closed the box.
        const bool box_shown = is_context_shown(get_prompt_elements().context);
        // Input for the file chooser is treated like a capture: nothing reaches the UI except the
        // release of a held button.
        route_event(*state, event, capturing || for_dialog, flags);
        if (!for_dialog) {
            toggle_config_menu(event, config_shown || box_shown);
        }
    }
    if (is_file_dialog_open()) {
        frame_state.held_key = 0;
    }
    if (frame_state.held_key != 0 && now_ticks() >= frame_state.repeat_deadline) {
        press_key(*state, frame_state.held_key);
        // Counts on from the old deadline, not from now, so late frames do not slow the rate. With
        // a deadline of 1000, an interval of 50 and the time at 1030, the next repeat is due at
        // 1050, not 1080. One frame sends at most one repeat.
        frame_state.repeat_deadline += key_repeat_interval;
    }
    // Without such input the last device stays in force. Pad input wins over a key or the mouse in
    // the same frame.
    if (flags.key || flags.pad || flags.mouse) {
        state->controller_input = flags.pad;
    }
    state->update_input_mode(flags.mouse_activity, flags.nav);
    state->update_focus(flags.mouse_activity, flags.nav, focus_before);
    // Recorded after mode and focus are settled, so the frame shows the result of this frame's
    // input.
    record_frame(*state, width, height);
    // A focus that moved (a box opened, a page built) pulses again to be seen.
    if (const Rml::Element* focus = state->main_context->GetFocusElement(); focus != frame_state.last_focus) {
        frame_state.last_focus = focus;
        note_ui_activity();
    }
    kestra::RenderRect change;
    const bool differs = state->render_interface.recorded_change(change);
    const kestra::RenderRect whole{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    if (window_event) {
        change = whole;
    }
    frame_state.prepared = true;
    frame_state.prepared_width = width;
    frame_state.prepared_height = height;
    // A caller that takes no damage gets a full redraw, so the clip must not be narrowed to the
    // change.
    frame_state.prepared_clip = damage != nullptr ? change : whole;
    if (damage != nullptr) {
        *damage = change;
    }
    return differs || frame_state.input_since_draw;
}

void update_hook(kestra::RenderCommandList* command_list, kestra::RenderFramebuffer* framebuffer) {
    {
        std::lock_guard lock(get_ui_mutex());
        if (get_ui_state() == nullptr) {
            return;
        }
    }
    const std::uint32_t width = framebuffer->getWidth();
    const std::uint32_t height = framebuffer->getHeight();
    // A draw without a matching prepared frame, such as the first one after a resize, prepares its
    // own at the framebuffer's size and covers all of it.
    if (!frame_state.prepared || frame_state.prepared_width != width || frame_state.prepared_height != height) {
        prepare_hook(width, height, nullptr);
    }
    std::lock_guard lock(get_ui_mutex());
    UIState* state = get_ui_state();
    // prepare_hook may have given up for want of a state, so there may still be nothing to replay.
    if (state == nullptr || !frame_state.prepared) {
        return;
    }
    state->render_interface.replay(command_list, framebuffer, frame_state.prepared_clip);
    // A prepared frame serves one draw; the next needs a new prepare_hook, called by the renderer
    // or from here.
    frame_state.prepared = false;
    frame_state.input_since_draw = false;
}

} // namespace zarnui
