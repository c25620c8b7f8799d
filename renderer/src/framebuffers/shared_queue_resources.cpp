/*
 * Stores the latest swap chain size under the shared mutex, and raises the changed flag only when
 * either dimension really differs.
 */
#include "lanth/framebuffers/shared_queue_resources.hpp"

namespace Lanth {

bool SharedQueueResources::recordSwapChainSize(std::uint32_t width, std::uint32_t height) {
    std::lock_guard lock(sharedMutex);
    if (width == swapChainWidth && height == swapChainHeight) {
        return false;
    }
    swapChainWidth = width;
    swapChainHeight = height;
    swapChainChanged = true;
    return true;
}

} // namespace Lanth
