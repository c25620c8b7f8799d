/*
 * Gathers the draw calls of one framebuffer pair, grouped by projection, with running summaries of
 * what they use. The count members, not the vector sizes, say how many elements are live: reset()
 * zeroes the counts and keeps the storage, so a reader has to stop at the count. Draw calls go to
 * the last projection, so addProjection() must come before the first addDrawCall() after a reset.
 * The queries at the end read the counts and the first rectangle draw.
 */
#include "lanth/framebuffers/framebuffer_pair.hpp"

#include "lanth/records/other_mode.h"

namespace Lanth {

namespace {

std::uint32_t cycleType(const DrawCall& call) {
    return Lanth::cycleType(call.otherMode[1]);
}

} // namespace

void Projection::reset() {
    type = ProjectionType::None;
    transformIndex = 0;
    drawCallCount = 0;
    lightCount = 0;
    scissorUnion.reset();
    lightsChanged = 0;
    lightEstimate.reset();
}

void Projection::addLight(const PresetLight& light) {
    lightCount++;
    // Storage grows to twice the new count, so a fifth light arriving at a capacity of four
    // reserves ten. After a reset the old elements are overwritten in place.
    if (lights.capacity() < lightCount) {
        lights.reserve(2 * static_cast<std::size_t>(lightCount));
    }
    if (lights.size() < lightCount) {
        lights.resize(lightCount);
    }
    lights[lightCount - 1] = light;
}

void Projection::addDrawCall(const ProjectionDrawCall& record) {
    drawCallCount++;
    if (drawCalls.size() < drawCallCount) {
        if (drawCalls.capacity() < drawCallCount) {
            drawCalls.reserve(2 * static_cast<std::size_t>(drawCallCount));
        }
        drawCalls.resize(drawCallCount);
    }
    drawCalls[drawCallCount - 1] = record;
    // A null scissor adds nothing to the union, and the renderer skips a projection whose union is
    // null.
    if (!record.call.scissorRect.isNull()) {
        scissorUnion.merge(record.call.scissorRect);
    }
}

void FramebufferPair::reset() {
    colorChanged = 0;
    depthChanged = 0;
    flags = 0;
    displayListCount = 0;
    projectionCount = 0;
    displayListAddress = 0;
    drawCallCount = 0;
    usesDepthCompare = 0;
    usesDepthUpdate = 0;
    needsSync = 0;
    fillRectsOnly = 1;
    discardAddresses.clear();
    preOperations.clear();
    postOperations.clear();
    for (int i = 0; i < 4; i++) {
        cycleTypeCounts[i] = 0;
    }
    scissorUnion.reset();
    drawnRect.reset();
    thirdRect.reset();
    endReason = EndReason::None;
}

void FramebufferPair::addDrawCall(const ProjectionDrawCall& record) {
    Projection& last = projections[projectionCount - 1];
    last.addDrawCall(record);
    const DrawCall& call = record.call;
    // Bits 4 and 5 of the first mode word are sticky here: one draw call that sets them marks the
    // pair until reset().
    usesDepthCompare |= static_cast<std::uint8_t>((call.otherMode[0] >> 4) & 1u);
    usesDepthUpdate |= static_cast<std::uint8_t>((call.otherMode[0] >> 5) & 1u);
    const std::uint32_t cycle = cycleType(call);
    // Starts at 1 after reset(); the first call that is no rectangle in cycle type 3 turns it to
    // 0, and no later call can turn it back.
    fillRectsOnly = fillRectsOnly == 1 && last.type == ProjectionType::Rectangle && cycle == 3 ? 1 : 0;
    drawCallCount++;
    cycleTypeCounts[cycle]++;
}

bool FramebufferPair::findLastProjection(std::int32_t transformIndex, std::int32_t type) const {
    if (projectionCount == 0) {
        return false;
    }
    const Projection& last = projections[projectionCount - 1];
    return last.transformIndex == transformIndex && last.type == type;
}

std::uint32_t FramebufferPair::addProjection(std::int32_t transformIndex, std::int32_t type) {
    projectionCount++;
    if (projections.size() < projectionCount) {
        if (projections.capacity() < projectionCount) {
            projections.reserve(2 * static_cast<std::size_t>(projectionCount));
        }
        projections.resize(projectionCount);
    }
    Projection& projection = projections[projectionCount - 1];
    // The slot may hold a projection from before the last reset, so its counts are cleared before
    // it is reused.
    projection.reset();
    projection.transformIndex = transformIndex;
    projection.type = type;
    return projectionCount - 1;
}

bool FramebufferPair::isEmpty() const {
    return drawCallCount == 0 && preOperations.empty() && postOperations.empty();
}

// Answers false just for a pair with a single draw call, a rectangle, whose blend fields match one
// of the two patterns below.
bool FramebufferPair::noRectReadsFramebuffer() const {
    if (drawCallCount != 1) {
        return true;
    }
    const DrawCall* call = nullptr;
    for (std::uint32_t i = 0; i < projectionCount && call == nullptr; i++) {
        const Projection& projection = projections[i];
        if (projection.type == ProjectionType::Rectangle && projection.drawCallCount > 0) {
            call = &projection.drawCalls[0].call;
        }
    }
    if (call == nullptr) {
        return true;
    }
    const std::uint32_t low = call->otherMode[0];
    const std::uint32_t cycle = cycleType(*call);
    const bool twoCycle = cycle == 1;
    const bool forceBlend = ((low >> 14) & 1u) != 0;
    // Cycle type 0 blends in one cycle and type 1 in two; types 2 and 3 count as none. Without the
    // force-blend bit a one-cycle draw already answers true.
    const std::uint32_t cycles = cycle == 0 ? 1u : (twoCycle ? 2u : 0u);
    if (forceBlend ? cycles == 0 : !twoCycle) {
        return true;
    }
    if ((low & 0x0CCC0000u) == 0x0C840000u) {
        return false;
    }
    // The same field values as above, 3, 2 and 1, two bits lower, for the second cycle: 0x0C84
    // shifted right by two is 0x0321.
    if (twoCycle && forceBlend && (low & 0x03330000u) == 0x03210000u) {
        return false;
    }
    return true;
}

} // namespace Lanth
