#pragma once

// The block the application, the renderer state and the workload and present
// threads share: the recorded swap-chain size and rate, the published
// configuration copies with their change flags under one mutex, the
// framebuffer manager and the interpolation hand-over.

#include "lanth/emulator_configuration.hpp"
#include "lanth/enhancement_configuration.hpp"
#include "lanth/framebuffer_manager.hpp"
#include "lanth/render_target_manager.hpp"
#include "lanth/user_configuration.hpp"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Lanth {

struct SharedQueueResources {
    // One workload's hand-over from the workload thread to the present thread.
    struct InterpolationSlot {
        std::uint64_t value = 0;
        std::uint32_t frameCount = 0;
        bool invalid = false;
    };

    std::uint32_t swapChainWidth = 0;
    std::uint32_t swapChainHeight = 0;
    std::uint32_t swapChainRate = 0;
    UserConfiguration userConfig;
    EnhancementConfiguration enhancementConfig;
    EmulatorConfiguration emulatorConfig;
    bool swapChainSizeChanged = false;
    bool hardwareResolveEnabled = true;
    bool userConfigChanged = true;
    bool discardFramebuffers = true;
    bool userConfigApplied = false;
    // Guards every field above.
    std::mutex configurationMutex;
    FramebufferManager framebufferManager;
    RenderTargetManager renderTargetManager;
    InterpolationSlot interpolationSlots[2];
    std::uint32_t interpolationSlotIndex = 0;
    std::mutex interpolationMutex;
    std::condition_variable interpolationCondition;

    // Records a new swap-chain size; true when it differed.
    bool recordSwapChainSize(std::uint32_t width, std::uint32_t height);
    void invalidateInterpolation();
};

} // namespace Lanth
