/*
 * Records swap chain size changes and marks interpolation slots invalid, under two separate
 * mutexes.
 */
#include "lanth/shared_queue_resources.hpp"

namespace Lanth {

// Returns true only when the size differs, so repeating a size leaves swapChainSizeChanged as it
// was.
bool SharedQueueResources::recordSwapChainSize(std::uint32_t width, std::uint32_t height) {
    std::lock_guard lock(configurationMutex);
    if (width == swapChainWidth && height == swapChainHeight) {
        return false;
    }
    swapChainWidth = width;
    swapChainHeight = height;
    swapChainSizeChanged = true;
    return true;
}

void SharedQueueResources::invalidateInterpolation() {
    std::lock_guard lock(interpolationMutex);
    for (InterpolationSlot& slot : interpolationSlots) {
        slot.invalid = true;
    }
}

} // namespace Lanth
