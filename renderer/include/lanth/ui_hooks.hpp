#pragma once

// The UI layer's hooks as the renderer reads them. Until the UI layer installs
// its own, the set-up and teardown hooks read null and the per-frame hook is
// whatever set_update_hook last stored.

namespace kestra {
class RenderCommandList;
class RenderDevice;
class RenderFramebuffer;
class RenderInterface;
} // namespace kestra

namespace zarnui {

using InitHook = void (*)(kestra::RenderInterface* renderInterface, kestra::RenderDevice* device);
using ShutdownHook = void (*)();
// Draws the UI over a presented frame, into the bound swap-chain framebuffer.
using UpdateHook = void (*)(kestra::RenderCommandList* commandList, kestra::RenderFramebuffer* framebuffer);

InitHook get_init_hook();
ShutdownHook get_shutdown_hook();
UpdateHook get_update_hook();
void set_update_hook(UpdateHook hook);

} // namespace zarnui
