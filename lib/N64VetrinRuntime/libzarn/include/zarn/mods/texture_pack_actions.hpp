#pragma once

// Requests to the renderer context about texture packs, queued from any thread
// and drained by the context on the "Gfx Thread" before each display list. The
// queue lives with the runtime core so that the mod context can send to it
// without depending on the UI library that holds the renderer context.

#include <concurrentqueue/concurrentqueue.h>

#include <string>
#include <variant>

namespace zarnui::renderer {

struct TexturePackEnableAction {
    std::string mod_id;
};
struct TexturePackDisableAction {
    std::string mod_id;
};
struct TexturePackSecondaryEnableAction {
    std::string mod_id;
};
struct TexturePackSecondaryDisableAction {
    std::string mod_id;
};
struct TexturePackUpdateAction {};

// The consumer switches on the alternative's index.
using TexturePackAction =
    std::variant<TexturePackEnableAction, TexturePackDisableAction, TexturePackSecondaryEnableAction,
                 TexturePackSecondaryDisableAction, TexturePackUpdateAction>;

// The process-wide queue (room for 1024 requests before it grows).
moodycamel::ConcurrentQueue<TexturePackAction>& texture_pack_action_queue();

} // namespace zarnui::renderer
