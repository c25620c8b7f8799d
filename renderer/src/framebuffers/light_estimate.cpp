/*
 * Gathers light records into sums per direction and boils them down to one preset light. Between
 * two resets, addDirectional and addAmbient take any number of records, and estimate then picks
 * the direction with the greatest weight. Estimating changes no state, so more lights can be added
 * afterwards and the estimate taken again.
 */
#include "lanth/framebuffers/light_estimate.hpp"

#include "lanth/records/rdram.hpp"

#include <cmath>

namespace Lanth {

void LightEstimate::reset() {
    directionalSamples.clear();
    for (float& value : ambientSum) {
        value = 0.0f;
    }
    ambientCount = 0;
}

// While point lighting is active, a record with a non-zero byte 3 is left out, as is a null one.
void LightEstimate::addDirectional(const std::uint8_t* light, bool pointLightingActive) {
    if (light == nullptr || (pointLightingActive && Rdram::imageByte(light, 3) != 0)) {
        return;
    }
    const float color[3] = {Rdram::imageByte(light, 0) / 255.0f, Rdram::imageByte(light, 1) / 255.0f,
                            Rdram::imageByte(light, 2) / 255.0f};
    // Squared length of the colour, so bright lights outweigh dim ones: pure red gives 1, white 3,
    // black 0.
    const float weight = color[0] * color[0] + color[1] * color[1] + color[2] * color[2];
    float direction[3];
    for (unsigned i = 0; i < 3; i++) {
        // The bytes are signed: 127 becomes 1.0 and 129 is read as -127, giving -1.0.
        direction[i] = static_cast<float>(static_cast<std::int8_t>(Rdram::imageByte(light, 8 + i))) / 127.0f;
    }
    for (Sample& sample : directionalSamples) {
        // Exact comparison is enough, since equal bytes give equal floats.
        if (sample.direction[0] == direction[0] && sample.direction[1] == direction[1] &&
            sample.direction[2] == direction[2]) {
            for (unsigned i = 0; i < 3; i++) {
                sample.colorSum[i] += color[i] * weight;
            }
            sample.weight += weight;
            return;
        }
    }
    Sample sample;
    for (unsigned i = 0; i < 3; i++) {
        sample.direction[i] = direction[i];
        sample.colorSum[i] = color[i] * weight;
    }
    sample.weight = weight;
    directionalSamples.push_back(sample);
}

void LightEstimate::addAmbient(const std::uint8_t* light) {
    if (light == nullptr) {
        return;
    }
    for (unsigned i = 0; i < 3; i++) {
        ambientSum[i] += Rdram::imageByte(light, i) / 255.0f;
    }
    ambientCount++;
}

PresetLight LightEstimate::estimate(float intensity, float distance) const {
    const Sample* chosen = nullptr;
    for (const Sample& sample : directionalSamples) {
        // A black light has weight 0 and is never chosen, which also keeps the division by the
        // weight below from dividing by zero. On a tie the direction added first stays.
        if (sample.weight > 0.0f && (chosen == nullptr || sample.weight > chosen->weight)) {
            chosen = &sample;
        }
    }
    float color[3];
    float direction[3];
    for (unsigned i = 0; i < 3; i++) {
        color[i] = chosen != nullptr ? chosen->colorSum[i] / chosen->weight : DefaultColor[i];
        direction[i] = chosen != nullptr ? chosen->direction[i] : DefaultDirection[i];
    }
    // A light whose direction bytes are all zero has no direction to place it
    // along: it stands where the default light would.
    const float* placement = direction;
    float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (!(length > 0.0f)) {
        placement = DefaultDirection;
        length = std::sqrt(DefaultDirection[0] * DefaultDirection[0] + DefaultDirection[1] * DefaultDirection[1] +
                           DefaultDirection[2] * DefaultDirection[2]);
    }
    PresetLight light;
    for (unsigned i = 0; i < 3; i++) {
        // Only the position is normalised; the direction keeps the length its bytes gave it.
        light.position[i] = placement[i] / length * distance;
        light.direction[i] = direction[i];
        light.diffuseColor[i] = color[i] * intensity;
        light.specularColor[i] = color[i] * intensity * 0.5f;
    }
    light.attenuationRadius = 1e11f;
    light.pointRadius = distance * 0.01f;
    light.spotFalloffCosine = 1.0f;
    light.spotMaxCosine = 1.0f;
    light.shadowOffset = 0.0f;
    light.attenuationExponent = 1.0f;
    light.flickerIntensity = 0.0f;
    light.groupBits = 1;
    return light;
}

} // namespace Lanth
