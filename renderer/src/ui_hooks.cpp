#include "lanth/ui_hooks.hpp"

#include <atomic>

// Weak, so that the UI layer's own definitions take their place.
namespace zarnui {

namespace {

std::atomic<UpdateHook> updateHook{nullptr};

} // namespace

__attribute__((weak)) InitHook get_init_hook() {
    return nullptr;
}

__attribute__((weak)) ShutdownHook get_shutdown_hook() {
    return nullptr;
}

__attribute__((weak)) UpdateHook get_update_hook() {
    return updateHook.load();
}

void set_update_hook(UpdateHook hook) {
    updateHook.store(hook);
}

} // namespace zarnui
