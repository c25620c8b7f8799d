/*
 * Decides per transform which components may be blended between two frames, and produces the
 * blended matrix. The update methods turn modes (0 off, 1 on, 2 decide here) into flags,
 * pushDecomposition keeps the last two decompositions in alternating slots, and interpolate reads
 * both from a record. The push has to come once per new matrix, or the two slots no longer
 * describe neighbouring frames.
 */
#include "lanth/framebuffers/transform_interpolation.hpp"

#include <algorithm>
#include <cmath>

namespace Lanth {

namespace {

float length3(const float4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float dot4(const float4& a, const float4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A mirrored decomposition folds the reflection into rotation and scale; a
// half-turn about one axis, with two scale signs flipped, describes the same
// matrix. Takes the variant of the previous rotation closest to the current one.
void alignMirrored(DecomposedTransform& from, const DecomposedTransform& to) {
    const float4 q = from.rotation;
    // Each alternative is q multiplied on the right by a half-turn about x, y or z. The identity
    // (0, 0, 0, 1) becomes (1, 0, 0, 0) in the first of them, the half-turn about x.
    const float4 candidates[4] = {
        q,
        {q.w, q.z, -q.y, -q.x},
        {-q.z, q.w, q.x, -q.y},
        {q.y, -q.x, q.w, -q.z},
    };
    int best = 0;
    // The absolute value is compared because q and -q are the same rotation.
    float bestScore = std::abs(dot4(candidates[0], to.rotation));
    for (int i = 1; i < 4; i++) {
        const float score = std::abs(dot4(candidates[i], to.rotation));
        // A strict comparison keeps the untouched rotation on a tie.
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best == 0) {
        return;
    }
    from.rotation = candidates[best];
    float4& s = from.scale;
    // The axis of the half-turn keeps its scale sign and the other two flip, which cancels the
    // turn in the composed matrix.
    switch (best) {
    case 1: s = {s.x, -s.y, -s.z, s.w}; break;
    case 2: s = {-s.x, s.y, -s.z, s.w}; break;
    default: s = {-s.x, -s.y, s.z, s.w}; break;
    }
}

} // namespace

void TransformInterpolation::reset() {
    decomposed[0] = DecomposedTransform{};
    decomposed[1] = DecomposedTransform{};
    translationDelta = float4{};
    currentSlot = 0;
    interpolatePosition = 0;
    interpolateRotation = 0;
    interpolateScale = 0;
    interpolateSkew = 0;
    interpolatePerspective = 0;
    decompose = 1;
}

void TransformInterpolation::updatePosition(const float4x4& previous, const float4x4& current, std::uint8_t mode) {
    // Fixed modes clear the stored delta, so a later switch to mode 2 starts without a direction
    // to compare with.
    if (mode != 2) {
        interpolatePosition = mode == 1 ? 1 : 0;
        translationDelta = float4{};
        return;
    }
    const float4 c = {current[3].x - previous[3].x, current[3].y - previous[3].y, current[3].z - previous[3].z,
                      current[3].w - previous[3].w};
    const float4 b = translationDelta;
    const float lc = length3(c);
    const float lb = length3(b);
    const float nb = std::max(lb, 1e-6f);
    const float nc = std::max(lc, 1e-6f);
    const float cosine = (b.x / nb) * (c.x / nc) + (b.y / nb) * (c.y / nc) + (b.z / nb) * (c.z / nc);
    // Steady motion passes, a jump fails. After a move of (2, 0, 0), a move of (12, 0, 0) gives
    // ratio 12 and 12 / 2 = 6, so it blends; (30, 0, 0) gives 30 and 15, so it does not. A
    // reversal has its negative cosine clamped to 1e-6, which makes the ratio huge.
    const float ratio = lc / std::max(cosine, 1e-6f);
    interpolatePosition = (ratio < 5.0f || ratio / nb < 10.0f) ? 1 : 0;
    // Stored even after a rejected jump: a second move of (30, 0, 0) then gives 30 / 30 = 1 and
    // blends.
    translationDelta = c;
}

void TransformInterpolation::updateRotation(const float4x4&, const float4x4&, std::uint8_t rotationMode,
                                            std::uint8_t scaleMode, std::uint8_t skewMode) {
    // Mode 2 for scale or skew counts only while rotation is in mode 2 as well; otherwise it ends
    // as 0.
    interpolateScale = scaleMode == 1 ? 1 : 0;
    interpolateSkew = skewMode == 1 ? 1 : 0;
    if (rotationMode == 2) {
        interpolateRotation = 1;
        if (scaleMode == 2) {
            interpolateScale = 1;
        }
        if (skewMode == 2) {
            interpolateSkew = 1;
        }
    } else {
        interpolateRotation = rotationMode == 1 ? 1 : 0;
    }
}

void TransformInterpolation::updatePerspective(std::uint8_t mode) {
    interpolatePerspective = mode == 1 ? 1 : 0;
}

void TransformInterpolation::pushDecomposition(const float4x4& current, std::uint8_t decomposeFlag) {
    // Overwrites the older slot, so the former current one stays available as the starting point.
    const std::uint8_t target = static_cast<std::uint8_t>(1 - currentSlot);
    decomposed[target] = decomposeFlag != 0 ? DecomposedTransform(current) : DecomposedTransform{};
    currentSlot = target;
    decompose = decomposeFlag;
}

float4x4& TransformInterpolation::interpolate(const TransformInterpolation& record, float4x4& out, float weight,
                                              const float4x4& previous, const float4x4& current, std::uint8_t slerp) {
    const DecomposedTransform& to = record.decomposed[record.currentSlot & 1];
    const DecomposedTransform& last = record.decomposed[(record.currentSlot & 1) ^ 1];
    // Both slots must hold a valid decomposition; otherwise the raw matrices are blended, and the
    // scale and skew flags play no part.
    if (record.decompose == 1 && to.valid != 0 && last.valid != 0) {
        // A copy, since alignMirrored rewrites rotation and scale and the record must stay as it
        // is.
        DecomposedTransform from = last;
        if (from.flipped != to.flipped) {
            alignMirrored(from, to);
        }
        const DecomposedTransform result = interpolateDecomposed(
            from, to, weight, record.interpolatePosition, record.interpolateRotation, record.interpolateScale,
            record.interpolateSkew, record.interpolatePerspective, slerp);
        out = composeTransform(result.rotation, result.scale, result.skew, result.translation, result.perspective);
    } else {
        out = lerpTransform(previous, current, record.interpolatePosition, record.interpolateRotation,
                            record.interpolatePerspective, weight);
    }
    return out;
}

} // namespace Lanth
