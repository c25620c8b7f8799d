#pragma once

// How many output frames one workload gets and at which interpolation weights,
// from the game's frame rate c and the target rate t. The accumulators carry
// the remainder from workload to workload, so (40, 60) alternates one and two
// frames.

#include <cstdint>

namespace Lanth {

class FramePlan {
public:
    // Frame time when the game rate is unknown.
    static constexpr float UnknownRateFrameTime = 1.0f / 30.0f;

    struct Inputs {
        std::uint32_t gameRate = 0;
        std::uint32_t targetRate = 0;
        bool paused = false;
        bool hasCandidate = false;
        bool interpolationDisabled = false;
        float pausedWeight = 1.0f;
    };

    struct Weights {
        float previous = 0.0f;
        float current = 1.0f;
    };

    // Decides the frames of the next workload.
    void begin(const Inputs& inputs);
    // The weights of the next output frame; consumes one game step when interpolating.
    Weights nextWeights();
    // A dropped output frame still consumes its game step.
    void skipFrame() { consumed += gameRate; }
    // The frames after a stop are not rendered; their steps are consumed.
    void skipRemaining(std::uint32_t frames) { consumed += static_cast<std::uint64_t>(frames) * gameRate; }

    std::uint32_t frameCount = 1;
    float frameTime = UnknownRateFrameTime;
    bool interpolating = false;
    // Set when an extra frame had to wait for the previous present: the next
    // workload of two or more frames renders one fewer.
    bool waitedForPresent = false;

    std::uint64_t accumulatedTarget = 0;
    std::uint64_t consumed = 0;
    std::uint32_t lastGameRate = 0;
    std::uint32_t lastTargetRate = 0;

private:
    std::uint32_t gameRate = 0;
    std::uint32_t targetRate = 0;
    Weights fixedWeights;
};

} // namespace Lanth
