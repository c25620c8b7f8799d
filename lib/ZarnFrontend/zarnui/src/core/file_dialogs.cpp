#include "zarnui/file_dialogs.hpp"

#include "zarnui/context.hpp"
#include "zarnui/ui_update.hpp"

#include "lanth/file_dialog.hpp"

#include "platform/threads.hpp"

#include <functional>
#include <mutex>
#include <utility>

namespace zarnui {

namespace {

// The one dialog at a time: whether it is open, and the SDL ticks at which it
// was asked for and at which it closed.
struct DialogWindow {
    std::mutex mutex;
    bool open = false;
    bool closed_once = false;
    Uint32 opened_at = 0;
    Uint32 closed_at = 0;
};

DialogWindow& dialog_window() {
    static DialogWindow window;
    return window;
}

bool is_input_event(Uint32 type) {
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: return true;
    default: return false;
    }
}

// Marks the dialog open; false when one is open already.
bool begin_dialog() {
    DialogWindow& window = dialog_window();
    std::lock_guard lock(window.mutex);
    if (window.open) {
        return false;
    }
    window.open = true;
    window.opened_at = SDL_GetTicks();
    return true;
}

// The dialog closed at the ticks given, its answer posted as it is marked so:
// input that comes once the answer has been taken is never the dialog's, even
// when this thread gets the processor back late.
void end_dialog(Uint32 closed_at, const std::function<void()>& post_answer) {
    DialogWindow& window = dialog_window();
    std::lock_guard lock(window.mutex);
    if (post_answer) {
        post_answer();
    }
    window.open = false;
    window.closed_once = true;
    window.closed_at = closed_at;
}

// The chooser blocks its own thread, never the UI's; the answer goes back to
// the UI thread, which the callers' work belongs to.
template <typename Result, typename Callback, typename Pick>
void run_dialog(const Callback& callback, Pick pick) {
    if (!begin_dialog()) {
        post_ui_task([callback] { callback(false, Result{}); });
        return;
    }
    platform::start_thread([callback, pick] {
        platform::set_current_thread_name("File Dialog");
        Result chosen = pick();
        const Uint32 closed_at = SDL_GetTicks();
        // Posted before the dialog counts as closed: whoever sees it closed finds the answer waiting.
        end_dialog(closed_at, [&] {
            post_ui_task([callback, chosen = std::move(chosen)] { callback(!chosen.empty(), chosen); });
        });
    }).detach();
}

} // namespace

void open_file_dialog(const FileDialogCallback& callback) {
    run_dialog<std::filesystem::path>(callback, [] { return Lanth::FileDialog::getOpenFilename({}); });
}

void open_file_dialog_multiple(const FileDialogMultipleCallback& callback) {
    run_dialog<std::vector<std::filesystem::path>>(callback, [] { return Lanth::FileDialog::getOpenFilenames({}); });
}

bool is_file_dialog_open() {
    DialogWindow& window = dialog_window();
    std::lock_guard lock(window.mutex);
    return window.open;
}

bool is_file_dialog_input(const SDL_Event& event) {
    if (!is_input_event(event.type)) {
        return false;
    }
    DialogWindow& window = dialog_window();
    std::lock_guard lock(window.mutex);
    if (window.open) {
        return true;
    }
    // SDL's ticks wrap after 49 days; differences stay right across the wrap.
    const Uint32 stamp = event.common.timestamp;
    return window.closed_once && stamp - window.opened_at <= window.closed_at - window.opened_at;
}

} // namespace zarnui
