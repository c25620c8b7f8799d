/*
 * Decides how many frames to show for one game frame and how to blend the previous and current
 * game states in each. begin runs first and picks interpolation or one frame with fixed weights;
 * nextWeights is then called once per shown frame and advances consumed. Both accumulators are
 * integers, so uneven rates carry their remainder over without drift.
 */
#include "lanth/framebuffers/frame_plan.hpp"

#include <algorithm>

namespace Lanth {

void FramePlan::begin(const Inputs& inputs) {
    const std::uint32_t c = inputs.gameRate;
    const std::uint32_t t = inputs.targetRate;
    gameRate = c;
    targetRate = t;
    interpolating = t != 0 && !inputs.paused && c != 0 && t > c && inputs.hasCandidate && !inputs.interpolationDisabled;
    if (interpolating) {
        if (c != lastGameRate || t != lastTargetRate) {
            accumulatedTarget = 0;
            consumed = 0;
            lastGameRate = c;
            lastTargetRate = t;
        }
        accumulatedTarget += t;
        // From 24 to 60, the first call gives 60 / 24 = 2 frames and the second (120 - 48) / 24 =
        // 3.
        frameCount = static_cast<std::uint32_t>((accumulatedTarget - consumed) / c);
        frameTime = 1.0f / static_cast<float>(t);
        // A frame dropped after a wait still counts as consumed, and one frame is left at least.
        if (frameCount >= 2 && waitedForPresent) {
            consumed += c;
            frameCount -= 1;
            waitedForPresent = false;
        }
        return;
    }
    // Without matching (t = 0) the accumulators stay as they are.
    if (t != 0) {
        accumulatedTarget = 0;
        consumed = 0;
        lastGameRate = c;
        lastTargetRate = t;
    }
    frameCount = 1;
    frameTime = c != 0 ? 1.0f / static_cast<float>(c) : UnknownRateFrameTime;
    fixedWeights = inputs.paused ? Weights{1.0f - inputs.pausedWeight, inputs.pausedWeight} : Weights{0.0f, 1.0f};
}

FramePlan::Weights FramePlan::nextWeights() {
    if (!interpolating) {
        return fixedWeights;
    }
    const std::int64_t c = gameRate;
    const std::int64_t t = targetRate;
    const std::int64_t base = static_cast<std::int64_t>(consumed) - static_cast<std::int64_t>(accumulatedTarget);
    Weights weights;
    // From 20 to 60, the first frame gets 0 and 1/3, the second 1/3 and 2/3, the third 2/3 and 1.
    weights.previous = std::clamp(static_cast<float>(base + t) / static_cast<float>(t), 0.0f, 1.0f);
    weights.current = std::clamp(static_cast<float>(base + c + t) / static_cast<float>(t), 0.0f, 1.0f);
    consumed += gameRate;
    return weights;
}

} // namespace Lanth
