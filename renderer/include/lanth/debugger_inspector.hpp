#pragma once

// What the inspector's debugger tells the renderer state: whether the frame is
// paused and which framebuffer is selected. The debugger windows fill it.

#include <cstdint>

namespace Lanth {

struct DebuggerInspector {
    bool paused = false;
    // -1 when no framebuffer is selected.
    std::int32_t framebufferIndex = -1;
    std::uint32_t framebufferAddress = 0;

    bool framebufferSelected() const { return framebufferIndex >= 0; }
};

} // namespace Lanth
