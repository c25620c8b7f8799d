/*
 * Holds the one process-wide queue of texture pack actions, built on first use.
 */
#include "zarn/mods/texture_pack_actions.hpp"

namespace zarnui::renderer {

moodycamel::ConcurrentQueue<TexturePackAction>& texture_pack_action_queue() {
    static moodycamel::ConcurrentQueue<TexturePackAction> queue(1024);
    return queue;
}

} // namespace zarnui::renderer
