#pragma once

// What a floor's pipeline and draws give bench/shaders/floor_raster.frag: the
// render state as its specialization constants (a pipeline made for one
// state, as the renderer makes one for each description it draws) and the
// push constants it reads.

#include <vulkan/vulkan.h>

#include <cstdint>

namespace bench {

class FloorRasterState {
public:
    // The flags word's bits: five bits a channel, the texel slots the combiner uses.
    static constexpr std::uint32_t FiveBitColor = 1u << 0;
    static constexpr std::uint32_t Texel0 = 1u << 1;
    static constexpr std::uint32_t Texel1 = 1u << 2;
    // Slot 0's S and T clamp (2) and mirror (1) bits.
    static constexpr std::uint32_t slot0Modes(std::uint32_t s, std::uint32_t t) { return s << 3 | t << 5; }

    FloorRasterState(std::uint32_t flags, std::uint32_t combineLow, std::uint32_t combineHigh,
                     std::uint32_t otherModesLow, std::uint32_t otherModesHigh)
        : words{flags, combineLow, combineHigh, otherModesLow, otherModesHigh} {
        for (std::uint32_t i = 0; i < 5; i++) {
            entries[i] = {i, static_cast<std::uint32_t>(i * sizeof(std::uint32_t)), sizeof(std::uint32_t)};
        }
        constants = {5, entries, sizeof words, words};
    }
    // constants points into the object.
    FloorRasterState(const FloorRasterState&) = delete;
    FloorRasterState& operator=(const FloorRasterState&) = delete;

    const VkSpecializationInfo* specialization() const { return &constants; }

private:
    std::uint32_t words[5];
    VkSpecializationMapEntry entries[5]{};
    VkSpecializationInfo constants{};
};

// floor_raster.frag's push constants; a vertex stage's own follow them.
struct FloorRasterDraw {
    float targetSize[2];
    float scale;
    // The draw's texture in the bound array, for the program's array form.
    std::uint32_t textureIndex;
    float prim[4];
    float env[4];
    float blendColor[4];
    float fog[4];
    // The draw's texture in texels: the floor's draws give it as the
    // renderer's give it in their tile records, not by a size query.
    float textureSize[2];
};

} // namespace bench
