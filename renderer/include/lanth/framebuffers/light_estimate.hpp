#pragma once

// Gathers the console lights a projection's lit draws used and turns the
// strongest direction into one scene light for the projection.

#include "lanth/records/preset_records.hpp"

#include <cstdint>
#include <vector>

namespace Lanth {

class LightEstimate {
public:
    struct Sample {
        float direction[4] = {};
        // Colour times weight, summed over the lights of this direction.
        float colorSum[4] = {};
        float weight = 0.0f;
    };

    // The light used when no lit draw gave a direction with any weight.
    static constexpr float DefaultColor[3] = {0.8f, 0.7f, 0.6f};
    static constexpr float DefaultDirection[3] = {0.5f, 1.0f, 0.0f};

    void reset();
    // A console light record (16 bytes in the console's byte order; null adds
    // nothing) as a direction; point lights count only while point lighting is off.
    void addDirectional(const std::uint8_t* light, bool pointLightingActive);
    void addAmbient(const std::uint8_t* light);
    // The sample of largest weight as a directional scene light `distance` away.
    PresetLight estimate(float intensity, float distance) const;

    std::vector<Sample> directionalSamples;
    float ambientSum[4] = {};
    std::uint32_t ambientCount = 0;
};

} // namespace Lanth
