#include "kestra/vulkan_common.hpp"

namespace kestra {

// Windows come from SDL's X11 driver here.
const char* vulkanPlatformSurfaceExtension() {
    return "VK_KHR_xlib_surface";
}

} // namespace kestra
