// The UI state's services that UI contexts call. Kept apart from the rest of the
// state, and weak, so that tests of the contexts alone can put their own in place.

#include "zarnui/context.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/ui_state.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>

namespace zarnui {

namespace {
std::atomic<MessageBoxSink> message_box_sink{nullptr};
} // namespace

void set_message_box_sink(MessageBoxSink sink) {
    message_box_sink.store(sink);
}

__attribute__((weak)) void message_box(const char* text) {
    if (MessageBoxSink sink = message_box_sink.load()) {
        sink(text);
    } else {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, programconfig::get_program_name().c_str(), text, nullptr);
    }
    std::printf("[ERROR] %s\n", text);
    std::fflush(stdout);
}

__attribute__((weak)) Rml::ElementDocument* create_empty_document() {
    std::lock_guard lock(get_ui_mutex());
    UIState* state = get_ui_state();
    return state != nullptr && state->main_context != nullptr ? state->main_context->CreateDocument("body") : nullptr;
}

__attribute__((weak)) void hide_all_contexts() {
    std::lock_guard lock(get_ui_mutex());
    UIState* state = get_ui_state();
    if (state == nullptr) {
        return;
    }
    for (const ShownContext& entry : state->shown_contexts) {
        entry.document->Hide();
    }
    state->shown_contexts.clear();
}

} // namespace zarnui
