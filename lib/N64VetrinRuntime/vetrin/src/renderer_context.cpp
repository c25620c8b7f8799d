/*
 * Holds the host's renderer callbacks and the current graphics configuration. A new configuration
 * is stored under a lock and announced by a queued action that carries no data; whoever serves
 * that action reads the newest value back with get_graphics_config.
 */
#include "vetrin/renderer_context.hpp"

#include "vetrin/error.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "zarn/errors.hpp"

#include <mutex>

namespace vetrin::renderer {

namespace {

constexpr const char* source_file = "lib/N64VetrinRuntime/vetrin/src/renderer_context";

RendererCallbacks renderer_table{};

struct ConfigStore {
    std::mutex mutex;
    GraphicsConfig config;
};

// Never destroyed: the settings pages and the gfx thread may still use it at exit.
ConfigStore& config_store() {
    static ConfigStore* store = new ConfigStore;
    return *store;
}

} // namespace

// The table is copied, so the caller's struct need not outlive the call; null clears it.
void set_callbacks(const RendererCallbacks* callbacks) {
    renderer_table = callbacks != nullptr ? *callbacks : RendererCallbacks{};
}

std::unique_ptr<RendererContext> create_render_context(std::uint8_t* rdram, NativeWindow window, bool developer_mode) {
    if (renderer_table.create_render_context == nullptr) {
        zarn::show_error_message("[Error] The mandatory render callback `create_render_context` was not registered");
        error_exit(source_file, __LINE__, "create_render_context", 1);
    }
    return renderer_table.create_render_context(rdram, window, developer_mode);
}

// A registered callback replaces the built-in names altogether, including the text for unknown
// values.
std::string get_graphics_api_name(std::int32_t api) {
    if (renderer_table.get_graphics_api_name != nullptr) {
        return renderer_table.get_graphics_api_name(api);
    }
    switch (api) {
    case api_auto: return "Auto";
    case api_d3d12: return "D3D12";
    case api_vulkan: return "Vulkan";
    case api_metal: return "Metal";
    default: return "[Unknown graphics API]";
    }
}

// The mutex is not recursive, so queue_update_config must not read or set the configuration while
// it is called from here.
void set_graphics_config(const GraphicsConfig& config) {
    ConfigStore& store = config_store();
    std::lock_guard lock(store.mutex);
    store.config = config;
    // Still under the lock, so updates reach the gfx thread in the order they were stored.
    queue_update_config();
}

GraphicsConfig get_graphics_config() {
    ConfigStore& store = config_store();
    std::lock_guard lock(store.mutex);
    return store.config;
}

} // namespace vetrin::renderer
