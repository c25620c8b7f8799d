#include "kestra/vulkan_common.hpp"

namespace kestra {

// Windows come from the Win32 window system.
const char* vulkanPlatformSurfaceExtension() {
    return "VK_KHR_win32_surface";
}

} // namespace kestra
