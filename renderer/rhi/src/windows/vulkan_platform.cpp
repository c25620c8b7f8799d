/*
 * Supplies the Win32 half of surface creation: the instance extension to ask for, the surface
 * itself and the window's client size. The handle in RenderWindow is an integer that is cast back
 * to HWND.
 */
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_swap_chain.hpp"

#include <windows.h>

#include <vulkan/vulkan_win32.h>

namespace kestra {

// Windows come from the Win32 window system.
const char* vulkanPlatformSurfaceExtension() {
    return "VK_KHR_win32_surface";
}

const char* vulkanPlatformSurfaceCall() {
    return "vkCreateWin32SurfaceKHR";
}

VkResult vulkanCreatePlatformSurface(VkInstance instance, const RenderWindow& window, VkSurfaceKHR* surface) {
    // volk is built without the window-system entry points: ask the loader.
    auto create =
        reinterpret_cast<PFN_vkCreateWin32SurfaceKHR>(vkGetInstanceProcAddr(instance, "vkCreateWin32SurfaceKHR"));
    // The loader returns null when the instance lacks the surface extension; the caller then gets
    // an ordinary error code instead of a call through null.
    if (create == nullptr) {
        return VK_ERROR_EXTENSION_NOT_PRESENT;
    }
    VkWin32SurfaceCreateInfoKHR info =
        vulkanRecord<VkWin32SurfaceCreateInfoKHR>(VK_STRUCTURE_TYPE_WIN32_SURFACE_CREATE_INFO_KHR);
    info.hinstance = GetModuleHandleW(nullptr);
    info.hwnd = reinterpret_cast<HWND>(window.window);
    return create(instance, &info, nullptr, surface);
}

// GetClientRect reports left and top as 0, so right and bottom are the size; a failed call leaves
// 0 by 0.
void vulkanWindowClientSize(const RenderWindow& window, std::uint32_t& width, std::uint32_t& height) {
    width = 0;
    height = 0;
    RECT rect = {};
    if (window.window == 0 || !GetClientRect(reinterpret_cast<HWND>(window.window), &rect)) {
        return;
    }
    width = static_cast<std::uint32_t>(rect.right - rect.left);
    height = static_cast<std::uint32_t>(rect.bottom - rect.top);
}

} // namespace kestra
