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
// Once per presented frame, with the list being recorded and the swap chain's
// framebuffer bound to it: draws the UI over the frame.
using UpdateHook = void (*)(kestra::RenderCommandList* commandList, kestra::RenderFramebuffer* framebuffer);
using ShutdownHook = void (*)();

InitHook get_init_hook();
UpdateHook get_update_hook();
ShutdownHook get_shutdown_hook();
void set_update_hook(UpdateHook hook);

} // namespace zarnui
