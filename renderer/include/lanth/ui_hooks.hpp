#pragma once

// The UI layer's set-up and teardown hooks as the renderer application reads
// them. Until the UI layer installs its own, both read null.

namespace kestra {
class RenderDevice;
class RenderInterface;
} // namespace kestra

namespace zarnui {

using InitHook = void (*)(kestra::RenderInterface* renderInterface, kestra::RenderDevice* device);
using ShutdownHook = void (*)();

InitHook get_init_hook();
ShutdownHook get_shutdown_hook();

} // namespace zarnui
