#pragma once

// One draw: the render state it was recorded under and its geometry range,
// with the per-tile record of what it samples.

#include "lanth/records/rdp_records.hpp"
#include "lanth/fixed_rect.hpp"
#include "lanth/records/preset_records.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Lanth {

struct DrawCall {
    std::uint32_t uid = 0;
    std::uint16_t rangeMin = 0xFFFF;
    std::uint16_t rangeMax = 0;
    std::uint32_t triangleCount = 0;
    FixedRect rect;
    std::int16_t rectDsdx = 0;
    std::int16_t rectDtdy = 0;
    std::uint16_t rectLeftOrigin = 0x800;
    std::uint16_t rectRightOrigin = 0x800;
    FixedRect scissorRect;
    std::uint16_t scissorLeftOrigin = 0x800;
    std::uint16_t scissorRightOrigin = 0x800;
    // ccL (low 24 bits of the set-combine command's first word), then ccH.
    std::uint32_t colorCombiner[2] = {};
    // omL, then omH.
    std::uint32_t otherMode[2] = {};
    // The colour group, 128 bytes that the workload takes whole for the GPU.
    float primColor[4] = {};
    float primLOD[2] = {};
    float primDepth[2] = {};
    float envColor[4] = {};
    float fogColor[4] = {};
    float blendColor[4] = {};
    float keyCenter[3] = {};
    float keyScale[3] = {};
    std::int32_t convertK[6] = {};
    std::uint32_t fillColor = 0;
    std::uint32_t tileIndex = 0;
    std::uint32_t tileCount = 0;
    std::uint32_t loadIndex = 0;
    std::uint32_t loadCount = 0;
    std::uint8_t extendedRectMode = 0;
    std::uint8_t scissorMode = 0;
    std::uint8_t textureOn = 0;
    std::uint8_t textureTile = 0;
    std::uint8_t textureLevels = 0;
    std::uint8_t noNearClipping = 0;
    std::uint32_t geometryMode = 0;
    std::uint32_t extraDrawValue = 0;
    std::uint32_t cullBothMask = 0;
    std::uint32_t smoothShadingMask = 0;
    // 0 none, 1 begins a vertex depth-test region, 2 ends it.
    std::uint8_t vertexZTestMode = 0;
    std::uint32_t vertexZTestIndex = 0;
    // Bit 0 upscale rectangle, bits 1-2 filtering override, bit 3 scale LOD.
    std::uint32_t extendedFlags = 0;
    // The shading values presets replace, one record per draw call.
    PresetMaterialFields material;
    std::uint32_t drawStatus = 0;

    static constexpr std::size_t colorGroupBytes = 128;
    const void* colorGroup() const { return primColor; }
};
static_assert(offsetof(DrawCall, fillColor) - offsetof(DrawCall, primColor) == DrawCall::colorGroupBytes);

// Combiner words then other-mode words and the shader flags.
struct ShaderDescription {
    std::uint32_t ccL = 0;
    std::uint32_t ccH = 0;
    std::uint32_t omL = 0;
    std::uint32_t omH = 0;
    std::uint32_t flags = 0;

    bool operator==(const ShaderDescription& other) const = default;

    // The description as HLSL constants: "RenderParams rp;rp.omL = …U;…".
    static std::string toRenderParams(const ShaderDescription& description);
    // XXH3-64 (seed 0) of the five words as 20 little-endian bytes, ccL first.
    std::uint64_t hash() const;
};

struct DrawCallTile {
    RDPTile tile;
    std::uint64_t hash = 0;
    std::uint16_t sampleWidth = 0;
    std::uint16_t sampleHeight = 0;
    std::uint16_t lineWidth = 0;
    std::uint32_t tlutMode = 0;
    // Smallest and largest texel reached: min S, min T, max S, max T.
    std::int32_t texelBounds[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    std::uint8_t fromFramebufferAvailable = 0;
    std::uint8_t fromFramebuffer = 0;
    std::uint16_t copyWidth = 0;
    std::uint16_t copyHeight = 0;
    std::uint8_t needsTileCopy = 0;
    std::uint8_t copyPixelSize = 0;
    std::uint8_t copyFormat = 0;
    std::uint8_t tmemOverflow = 0;
    std::uint8_t valid = 0;

    void resetTexelBounds() {
        texelBounds[0] = INT32_MAX;
        texelBounds[1] = INT32_MAX;
        texelBounds[2] = INT32_MIN;
        texelBounds[3] = INT32_MIN;
    }
};

} // namespace Lanth
