// Triangles over loaded vertices, the commands that change loaded vertices, the
// depth branches and the extended vertex test.

#include "lanth/core/rsp.hpp"

#include "lanth/records/draw_attribute.hpp"
#include "lanth/core/state.hpp"
#include "platform/debug_switches.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Lanth {

namespace {

// The switch is read on the first call and kept in the static, so flipping it later in the run has
// no effect.
bool triangleTraceEnabled() {
    static const bool enabled = platform::debug_switches::is_set(platform::debug_switches::trace);
    return enabled;
}

// Appends a copy of one vertex's elements to the end of a list: index 2 with perVertex 3 copies
// elements 6, 7 and 8. The copy becomes the newest vertex only if the list already holds perVertex
// elements for each vertex.
template <typename T>
void duplicate(std::vector<T>& list, std::size_t index, std::size_t perVertex) {
    for (std::size_t i = 0; i < perVertex; i++) {
        const T value = list[index * perVertex + i];
        list.push_back(value);
    }
}

} // namespace

// With raw 0 the three numbers are slots, translated through vertexIndices; otherwise they already
// index the draw data. Every rejection happens before the draw state changes, so a refused
// triangle leaves no partial indices behind.
void RSP::drawIndexedTri(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint8_t raw) {
    if (triangleTraceEnabled()) {
        static int triangles = 0;
        // The test sees the count before the increment and the print sees it after, so lines
        // appear at 1, 2001, 4001 and so on.
        if (triangles++ % 2000 == 0) {
            std::fprintf(stderr, "[qzv][tri] total tris so far: %d\n", triangles);
        }
    }
    const std::uint32_t mode = geometryMode();
    if ((mode & cullBothMask) == cullBothMask) {
        return;
    }

    // Every vertex must be one of this workload's: a slot never loaded since the
    // last full sync names nothing in its draw data.
    const std::uint32_t slots[3] = {a, b, c};
    std::uint32_t resolved[3];
    const std::uint32_t vertexCount = workload().drawData.vertexCount();
    for (int i = 0; i < 3; i++) {
        // Must come before the lookup below, since vertexIndices has no entry for a slot past the
        // end. Raw indices skip it and rely on the vertexCount test.
        if (raw == 0 && slots[i] >= VertexSlots) {
            return;
        }
        resolved[i] = raw != 0 ? slots[i] : vertexIndices[slots[i]];
        if (resolved[i] >= vertexCount) {
            return;
        }
    }

    // Comes first because the projection lookup and the rectangle merges below work on the current
    // framebuffer pair.
    state->rdp->checkFramebufferPair();
    const std::int32_t type = currentProjectionType();
    // The current pair may not hold this projection yet although the vertices were loaded earlier,
    // so it is registered here on demand, after a flush as in prepareVertices.
    if (!workload().currentFramebufferPair().findLastProjection(vertexViewProjIndex, type)) {
        state->flush();
        addCurrentProjection(type);
    }
    DrawCall& call = state->drawCall;
    // The attribute is marked only on a real difference, so a run of triangles with the same
    // texture state does not touch it.
    if (call.textureOn != textureOn || call.textureTile != textureTile || call.textureLevels != textureLevels) {
        call.textureOn = textureOn;
        call.textureTile = textureTile;
        call.textureLevels = textureLevels;
        state->updateDrawStatusAttribute(DrawAttribute::Texture);
    }
    if (state->checkDrawStatus()) {
        state->updateDrawCall();
    }

    int order[3] = {0, 1, 2};
    // When just front faces are culled, the first and last vertices swap: (a, b, c) is stored as
    // (c, b, a). That reverses the winding, so turnsAway below needs a single sense for both cull
    // modes.
    if ((mode & cullBothMask) == cullFrontMask) {
        order[0] = 2;
        order[2] = 0;
    }
    // Records that a triangle now depends on these slots, which makes modifyVertex copy the vertex
    // instead of editing it. Slot 70 is bit 6 of word 1.
    if (raw == 0) {
        for (std::uint32_t slot : slots) {
            usedVertices[slot >> 6] |= 1ull << (slot & 63u);
        }
    }

    Workload& current = workload();
    DrawData& data = current.drawData;
    std::uint32_t ordered[3];
    for (int i = 0; i < 3; i++) {
        const std::uint32_t v = resolved[order[i]];
        ordered[i] = v;
        state->rdp->extendTexcoordBounds(data.texcoords[2 * v], data.texcoords[2 * v + 1]);
        data.triIndices.push_back(v);
        const std::uint16_t world = data.worldIndices[v];
        call.rangeMin = std::min(call.rangeMin, world);
        call.rangeMax = std::max(call.rangeMax, world);
    }

    // A triangle facing away keeps its indices and still counts in the draw call; it just does not
    // widen the pair's rectangles. With no cull bit set the facing is not tested.
    bool widens = true;
    if ((mode & cullBothMask) != 0) {
        widens = !turnsAway(data.screenPositions[ordered[0]], data.screenPositions[ordered[1]],
                            data.screenPositions[ordered[2]]);
    }
    const FixedRect& scissor = state->rdp->currentScissor();
    if (widens && !scissor.isNull()) {
        FramebufferPair& pair = current.currentFramebufferPair();
        pair.scissorUnion.merge(scissor);
        FixedRect bounds;
        bounds.reset();
        // Upper-left truncated, lower-right rounded up to whole pixels; far
        // outside positions saturate instead of overflowing.
        auto fixed = [](float value) {
            // The comparisons are negated so that NaN, which fails both, takes this first branch
            // and becomes INT32_MIN instead of reaching an undefined cast.
            if (!(value > -536870912.0f)) {
                return INT32_MIN;
            }
            if (!(value < 536870912.0f)) {
                return INT32_MAX;
            }
            return static_cast<std::int32_t>(value);
        };
        for (std::uint32_t v : ordered) {
            const float4& p = data.screenPositions[v];
            // Rectangles are in quarter pixels. An x of 10.3 gives 41 as a left edge (41.2
            // truncated) and 44 as a right edge (11 whole pixels).
            bounds.ulx = std::min(bounds.ulx, fixed(std::trunc(p.x * 4.0f)));
            bounds.uly = std::min(bounds.uly, fixed(std::trunc(p.y * 4.0f)));
            bounds.lrx = std::max(bounds.lrx, fixed(std::ceil(p.x) * 4.0f));
            bounds.lry = std::max(bounds.lry, fixed(std::ceil(p.y) * 4.0f));
        }
        const FixedRect drawn = scissor.intersection(bounds);
        if (!drawn.isNull()) {
            pair.drawnRect.merge(drawn);
            if ((otherModeStack[otherModeStackSize - 1][0] & 0x20u) != 0) {
                pair.thirdRect.merge(drawn);
            }
        }
    }
    // Goes up by one for the three indices pushed above; the two must stay in step.
    call.triangleCount++;
}

// Edits one loaded vertex without disturbing triangles already recorded with it. If the slot's
// used bit is set, the vertex is duplicated and the slot moved to the copy; otherwise the edit is
// in place.
void RSP::modifyVertex(std::uint16_t slot, std::uint16_t where, std::uint32_t value) {
    if (slot > 255) {
        return;
    }
    DrawData& data = workload().drawData;
    if (vertexIndices[slot] >= data.vertexCount()) {
        return;
    }
    const std::uint64_t bit = 1ull << (slot & 63u);
    if ((usedVertices[slot >> 6] & bit) != 0) {
        const std::size_t v = vertexIndices[slot];
        // Read before any list grows, so it is the index the duplicate will have. Every per-vertex
        // list has to be extended below, or later vertices would be misaligned in the one left
        // out.
        const auto copy = static_cast<std::uint32_t>(data.vertexCount());
        duplicate(data.positions, v, 3);
        duplicate(data.positionDeltas, v, 3);
        duplicate(data.texcoords, v, 2);
        duplicate(data.texcoordDeltas, v, 2);
        duplicate(data.colorsNormals, v, 4);
        duplicate(data.viewProjIndices, v, 1);
        duplicate(data.fogIndices, v, 1);
        duplicate(data.lightIndices, v, 1);
        duplicate(data.lightCounts, v, 1);
        duplicate(data.lookAtIndices, v, 1);
        duplicate(data.clipPositions, v, 1);
        duplicate(data.screenPositions, v, 1);
        duplicate(data.worldIndices, v, 1);
        vertexIndices[slot] = copy;
        // No triangle uses the copy yet, so a second change before the next draw edits it in
        // place.
        usedVertices[slot >> 6] &= ~bit;
    }
    const std::uint32_t v = vertexIndices[slot];
    switch (where) {
    case 0x10:
        data.colorsNormals[4 * v] = static_cast<std::uint8_t>(value >> 24);
        data.colorsNormals[4 * v + 1] = static_cast<std::uint8_t>(value >> 16);
        data.colorsNormals[4 * v + 2] = static_cast<std::uint8_t>(value >> 8);
        data.colorsNormals[4 * v + 3] = static_cast<std::uint8_t>(value);
        // Zero is what prepareVertices assigns with fog and lighting off, so the written colour
        // stands as a plain vertex colour.
        data.fogIndices[v] = 0;
        data.lightIndices[v] = 0;
        data.lightCounts[v] = 0;
        break;
    case 0x14:
        // Signed halves in 1/32 units: 0x00400020 gives 2.0 and 1.0. Clearing the look-at index
        // below marks the coordinates as given, not generated.
        data.texcoords[2 * v] = static_cast<float>(static_cast<std::int16_t>(value >> 16)) / 32.0f;
        data.texcoords[2 * v + 1] = static_cast<float>(static_cast<std::int16_t>(value)) / 32.0f;
        data.lookAtIndices[v] = 0;
        break;
    case 0x18:
        // Modifications are key and value pairs, with key 2v for x and y and 2v + 1 for z, so
        // vertex 5 uses 10 and 11. The clip position is left alone, so branchW still compares the
        // loaded w.
        data.vertexModifications.insert(data.vertexModifications.end(), {2 * v, value});
        data.screenPositions[v].x = static_cast<float>(static_cast<std::int16_t>(value >> 16)) / 4.0f;
        data.screenPositions[v].y = static_cast<float>(static_cast<std::int16_t>(value)) / 4.0f;
        break;
    case 0x1C:
        data.vertexModifications.insert(data.vertexModifications.end(), {2 * v + 1, value});
        data.screenPositions[v].z = static_cast<float>(value) / 65536.0f;
        break;
    default: break;
    }
}

void RSP::branch(std::uint32_t branchAddress, DisplayList** cursor) {
    *cursor = state->branchCursor(fromSegmented(branchAddress));
}

// The force settings are tested before the slot, so a forced branch is taken even for a slot with
// no vertex. Otherwise an invalid slot means no branch.
void RSP::branchZ(std::uint32_t branchAddress, std::uint16_t slot, std::uint32_t zValue, DisplayList** cursor) {
    if (state->enhancementConfig().forceBranch || forceBranch != 0) {
        branch(branchAddress, cursor);
        return;
    }
    const DrawData& data = workload().drawData;
    if (slot >= VertexSlots || vertexIndices[slot] >= data.vertexCount()) {
        return;
    }
    const float z = data.screenPositions[vertexIndices[slot]].z;
    // The limit is 16.16 fixed point and the screen z is scaled by 1024. A zValue of 0x01000000 is
    // 256, so z 0.2 (204.8) branches and z 0.25 (exactly 256) does not.
    if (static_cast<float>(zValue) / 65536.0f > z * 1024.0f) {
        branch(branchAddress, cursor);
    }
}

void RSP::branchW(std::uint32_t branchAddress, std::uint16_t slot, std::uint32_t wValue, DisplayList** cursor) {
    if (state->enhancementConfig().forceBranch || forceBranch != 0) {
        branch(branchAddress, cursor);
        return;
    }
    const DrawData& data = workload().drawData;
    if (slot >= VertexSlots || vertexIndices[slot] >= data.vertexCount()) {
        return;
    }
    if (static_cast<float>(wValue) > data.clipPositions[vertexIndices[slot]].w) {
        branch(branchAddress, cursor);
    }
}

// Saves the slot's draw data index, then submits a triangle made of that one vertex in mode 1. The
// attribute is marked on both mode changes, so this draw and the ones after it see their own mode.
void RSP::recordVertexTest(std::uint8_t slot) {
    vertexTestMode = 1;
    vertexTestIndex = vertexIndices[slot];
    state->updateDrawStatusAttribute(DrawAttribute::Extended);
    drawIndexedTri(slot, slot, slot, 0);
    vertexTestMode = 0;
    state->updateDrawStatusAttribute(DrawAttribute::Extended);
}

void RSP::drawVertexTest() {
    vertexTestMode = 2;
    state->updateDrawStatusAttribute(DrawAttribute::Extended);
    // Passed as raw because the saved number is a draw data index; the slot may have been reloaded
    // or moved to a copy since.
    drawIndexedTri(vertexTestIndex, vertexTestIndex, vertexTestIndex, 1);
    vertexTestMode = 0;
    state->updateDrawStatusAttribute(DrawAttribute::Extended);
}

} // namespace Lanth
