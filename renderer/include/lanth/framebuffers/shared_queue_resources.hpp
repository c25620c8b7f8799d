#pragma once

// The block the application, the renderer state and the workload and present
// threads share. Four locks guard it: sharedMutex the swap-chain size and
// rate, the configuration copies with their change flags, the resolution
// scale and the rates; framebufferMutex the framebuffer and render-target
// managers, the displayed addresses and the interpolation targets;
// interpolationMutex the interpolation counters; renderTargetMutex the
// contents of render targets while a frame is rendered or presented.

#include "lanth/records/emulator_configuration.hpp"
#include "lanth/records/enhancement_configuration.hpp"
#include "lanth/records/user_configuration.hpp"
#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/framebuffers/render_target_manager.hpp"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace Lanth {

// The output frames of one present: how many the workload thread means to
// render (count), how many extra targets it finished (available) and how many
// frames the present thread showed (presented, count once all are done).
// Without multisampling the first frame shows the game's own target, so the
// extras shown are one fewer than the frames shown.
struct InterpolationCounters {
    std::uint32_t presented = 0;
    std::uint32_t available = 0;
    std::uint32_t count = 0;
    std::uint8_t skipRemaining = 0;

    std::uint32_t extrasShown(std::uint32_t sampleCount) const {
        const std::uint32_t own = sampleCount < 2 ? 1 : 0;
        return presented > own ? presented - own : 0;
    }
};

struct SharedQueueResources {
    std::uint32_t swapChainWidth = 0;
    std::uint32_t swapChainHeight = 0;
    std::uint32_t swapChainRate = 0;
    UserConfiguration userConfig;
    EnhancementConfiguration enhancementConfig;
    EmulatorConfiguration emulatorConfig;
    bool swapChainChanged = false;
    bool userConfigChanged = true;
    bool presentUserConfigChanged = false;
    bool discardFramebuffers = true;
    // Set by the workload thread once it took a changed user configuration.
    bool userConfigApplied = false;
    // The scale of the last workload, then two zeros.
    float resolutionScale[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    std::uint32_t targetFrameRate = 0;
    std::uint32_t gameFrameRate = 0;
    std::mutex sharedMutex;

    FramebufferManager framebufferManager;
    RenderTargetManager renderTargetManager;
    std::vector<std::uint32_t> displayedColorAddresses;
    std::unordered_set<std::uint32_t> displayedColorAddressSet;
    std::vector<std::unique_ptr<RenderTarget>> interpolationTargets;
    std::mutex framebufferMutex;

    InterpolationCounters interpolationCounters[2];
    std::uint32_t interpolationCountersIndex = 0;
    std::mutex interpolationMutex;
    std::condition_variable interpolationCondition;

    std::mutex renderTargetMutex;

    // Records a new swap-chain size under sharedMutex; true when it differed.
    bool recordSwapChainSize(std::uint32_t width, std::uint32_t height);
    InterpolationCounters& currentCounters() { return interpolationCounters[interpolationCountersIndex]; }
};

} // namespace Lanth
