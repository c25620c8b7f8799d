#pragma once

#include <cstdint>

// The UI layer's hooks as the renderer reads them; a program without the UI
// layer reads null for all four.

namespace kestra {
class RenderCommandList;
class RenderDevice;
class RenderFramebuffer;
class RenderInterface;
struct RenderRect;
} // namespace kestra

namespace zarnui {

using InitHook = void (*)(kestra::RenderInterface* renderInterface, kestra::RenderDevice* device);
// Once per presented frame, with the list being recorded and the swap chain's
// framebuffer bound to it: draws the UI over the frame.
using UpdateHook = void (*)(kestra::RenderCommandList* commandList, kestra::RenderFramebuffer* framebuffer);
using ShutdownHook = void (*)();
// The UI's frame for a target of that size up to its drawing, kept for the
// next update hook: true when the window must be drawn again for the UI (it
// would draw anything else than the frame drawn last, or input came). With
// damage, the window's rectangle where the UI's pixels differ goes there and
// the next update hook draws inside it only; without, it draws whole.
using PrepareHook = bool (*)(std::uint32_t width, std::uint32_t height, kestra::RenderRect* damage);

InitHook get_init_hook();
UpdateHook get_update_hook();
ShutdownHook get_shutdown_hook();
PrepareHook get_prepare_hook();

} // namespace zarnui
