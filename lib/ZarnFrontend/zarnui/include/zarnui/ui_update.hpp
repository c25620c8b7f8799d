#pragma once

// The UI's frame on the present thread: the SDL events the main thread handed
// over, routed to the markup layer's main context with controller buttons and
// sticks turned into key presses that repeat, the configuration menu on Escape
// or the menu button, the input mode (mouse or navigation) with focus repair,
// the shown contexts' queued changes and the drawing.

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kestra {
class RenderCommandList;
class RenderFramebuffer;
struct RenderRect;
} // namespace kestra

namespace zarnui {

// Room the event queue is made with.
inline constexpr std::size_t ui_event_queue_capacity = 1024;

// Any thread.
void queue_event(const SDL_Event& event);
// The UI's frame for a target of that size up to its drawing (events, tasks,
// queued changes, layout), keeping what it would draw: true when the window
// must be drawn again for the UI (it draws anything else than the frame drawn
// last, or input came since). With damage, the rectangle where its pixels
// differ goes there, and the prepared frame is drawn inside it only; without,
// it is drawn whole.
bool prepare_hook(std::uint32_t width, std::uint32_t height, kestra::RenderRect* damage);
// Draws the prepared frame into the list (preparing a whole one first when
// none is prepared for the framebuffer's size).
void update_hook(kestra::RenderCommandList* command_list, kestra::RenderFramebuffer* framebuffer);
bool get_cursor_visible();
// True when the last keyboard, controller or mouse input came from a controller.
bool get_input_mode();
// The main thread, when the window's quit request arrives during a game.
void set_mouse_input_mode();
// The scancodes of F15 to F17, the virtual keys of the menu inputs.
bool is_special_binding_code(std::int32_t code);

// The key repeat's clock, in 100-nanosecond ticks (a monotonic clock unless
// tests put their own in place; null restores it).
using UiClock = std::uint64_t (*)();
inline constexpr std::uint64_t ui_ticks_per_ms = 10000;
inline constexpr std::uint64_t key_repeat_delay = 500 * ui_ticks_per_ms;
inline constexpr std::uint64_t key_repeat_interval = 50 * ui_ticks_per_ms;

// Work for the UI thread, posted from any thread. Each frame runs, in posting
// order, the tasks posted before its run began, under the UI lock with no
// context open; a task posted meanwhile waits for the next frame. Posting works
// before the UI is set up (the first frame runs them). Once the shutdown hook
// has run, posts are refused and return false, the task dropped unrun; the
// shutdown drops the waiting ones too, and the next init hook accepts posts again.
bool post_ui_task(std::function<void()> task);
// A box in the window that tells the player what went wrong, with one button
// ("OK") to close it; its header goes to the log as well. The UI thread, with
// no context open.
void open_report_box(const std::string& header, const std::string& text);

// The frame's drain; what a frame would run, for callers without a frame.
void run_ui_tasks();
// The shutdown and init hooks.
void close_ui_tasks();
void open_ui_tasks();

} // namespace zarnui
