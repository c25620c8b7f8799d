#include "lanth/ui_hooks.hpp"

// Weak, so that the UI layer's own definitions take their place.
namespace zarnui {

__attribute__((weak)) InitHook get_init_hook() {
    return nullptr;
}

__attribute__((weak)) ShutdownHook get_shutdown_hook() {
    return nullptr;
}

__attribute__((weak)) UpdateHook get_update_hook() {
    return nullptr;
}

__attribute__((weak)) PrepareHook get_prepare_hook() {
    return nullptr;
}

} // namespace zarnui
