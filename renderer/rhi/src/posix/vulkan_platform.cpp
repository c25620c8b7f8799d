/*
 * Connects the Vulkan renderer to X11 windows. It names the surface extension and its creation
 * call, creates a surface from a window's display and handle, and reports the size of the area
 * that can be presented to.
 */
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_swap_chain.hpp"

#include <X11/Xlib.h>
#include <vulkan/vulkan_xlib.h>

namespace kestra {

// Windows come from SDL's X11 driver here.
const char* vulkanPlatformSurfaceExtension() {
    return "VK_KHR_xlib_surface";
}

const char* vulkanPlatformSurfaceCall() {
    return "vkCreateXlibSurfaceKHR";
}

VkResult vulkanCreatePlatformSurface(VkInstance instance, const RenderWindow& window, VkSurfaceKHR* surface) {
    // volk is built without the window-system entry points: ask the loader.
    auto create =
        reinterpret_cast<PFN_vkCreateXlibSurfaceKHR>(vkGetInstanceProcAddr(instance, "vkCreateXlibSurfaceKHR"));
    // The loader returns null when the instance lacks the entry point, for example because the
    // surface extension was not enabled.
    if (create == nullptr) {
        return VK_ERROR_EXTENSION_NOT_PRESENT;
    }
    // Both the display connection and the window handle are needed; without them the call fails
    // and surface is left untouched.
    if (window.display == nullptr || window.window == 0) {
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    VkXlibSurfaceCreateInfoKHR info =
        vulkanRecord<VkXlibSurfaceCreateInfoKHR>(VK_STRUCTURE_TYPE_XLIB_SURFACE_CREATE_INFO_KHR);
    info.dpy = static_cast<Display*>(window.display);
    info.window = static_cast<Window>(window.window);
    return create(instance, &info, nullptr, surface);
}

// Width and height are zeroed first, so each early return reports 0 by 0. Callers can't tell a
// missing window, a failed query and a hidden window apart.
void vulkanWindowClientSize(const RenderWindow& window, std::uint32_t& width, std::uint32_t& height) {
    width = 0;
    height = 0;
    if (window.display == nullptr || window.window == 0) {
        return;
    }
    XWindowAttributes attributes = {};
    // Xlib returns zero here when the query fails.
    if (XGetWindowAttributes(static_cast<Display*>(window.display), static_cast<Window>(window.window), &attributes) ==
        0) {
        return;
    }
    // An unmapped (minimised) window has nothing to present into.
    if (attributes.map_state != IsViewable) {
        return;
    }
    width = static_cast<std::uint32_t>(attributes.width);
    height = static_cast<std::uint32_t>(attributes.height);
}

} // namespace kestra
