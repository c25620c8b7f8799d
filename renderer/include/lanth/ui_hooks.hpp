#pragma once

// The UI layer's set-up, per-frame and teardown hooks as the renderer
// application reads them. Until the UI layer installs its own, all read null.

namespace kestra {
class RenderCommandList;
class RenderDevice;
class RenderFramebuffer;
class RenderInterface;
} // namespace kestra

namespace zarnui {

using InitHook = void (*)(kestra::RenderInterface* renderInterface, kestra::RenderDevice* device);
// Once per presented frame, with the list being recorded and the swap chain's framebuffer bound to it.
using UpdateHook = void (*)(kestra::RenderCommandList* commandList, kestra::RenderFramebuffer* framebuffer);
using ShutdownHook = void (*)();

InitHook get_init_hook();
UpdateHook get_update_hook();
ShutdownHook get_shutdown_hook();

} // namespace zarnui
