#pragma once

// The UI layer's hooks as the renderer reads them; a program without the UI
// layer reads null for all three.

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

} // namespace zarnui
