#pragma once

// What frame matching knows about one transform paired with its partner in the
// previous game frame: which components may move, the motion carried from frame
// to frame, and both frames' decompositions; and the transform evaluated at a
// weight between the previous frame (0) and the current one (1).

#include "lanth/math.hpp"

#include <cstdint>

namespace Lanth {

struct TransformInterpolation {
    DecomposedTransform decomposed[2];
    // Current minus previous translation row, for the next frame's automatic test.
    float4 translationDelta;
    // The slot that holds the current frame's decomposition.
    std::uint8_t currentSlot = 0;
    std::uint8_t interpolatePosition = 0;
    std::uint8_t interpolateRotation = 0;
    std::uint8_t interpolateScale = 0;
    std::uint8_t interpolateSkew = 0;
    std::uint8_t interpolatePerspective = 0;
    std::uint8_t decompose = 1;
    std::uint32_t previousIndex = 0;
    std::uint8_t matched = 0;

    // Fresh, except previousIndex and matched, which callers clear themselves.
    void reset();
    // Modes: 0 skip, 1 interpolate, 2 decided from the motion.
    void updatePosition(const float4x4& previous, const float4x4& current, std::uint8_t mode);
    void updateRotation(const float4x4& previous, const float4x4& current, std::uint8_t rotationMode,
                        std::uint8_t scaleMode, std::uint8_t skewMode);
    void updatePerspective(std::uint8_t mode);
    // Writes the current matrix's decomposition into the other slot and makes it current.
    void pushDecomposition(const float4x4& current, std::uint8_t decomposeFlag);

    static float4x4& interpolate(const TransformInterpolation& record, float4x4& out, float weight,
                                 const float4x4& previous, const float4x4& current, std::uint8_t slerp);
};

} // namespace Lanth
