// Vertex loads: console vertices into the RSP's slots, then into the draw data
// with the transforms, lights, fog and look-at records they refer to.

#include "lanth/core/rsp.hpp"

#include "lanth/records/draw_attribute.hpp"
#include "lanth/core/gbi.hpp"
#include "lanth/core/interpreter.hpp"
#include "lanth/records/rdram.hpp"
#include "lanth/core/state.hpp"
#include "platform/debug_switches.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace Lanth {

namespace {

bool vertexTraceEnabled() {
    static const bool enabled = platform::debug_switches::is_set(platform::debug_switches::vertex_log);
    return enabled;
}

// Detects a matrix that was never filled in or was zeroed. Such a matrix has no inverse, so the
// callers substitute the identity.
bool anyNonZeroElement(const float4x4& m) {
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            if (m[r][c] != 0.0f) {
                return true;
            }
        }
    }
    return false;
}

// Logs a load only when its first vertex differs from the last one seen at the same address;
// changes to later vertices go unnoticed. Needs a count above zero, because it reads the
// destination slot.
void traceLoad(const RSP& rsp, std::uint32_t address, std::uint32_t count, std::uint32_t destination) {
    struct Seen {
        std::uint32_t xy = 0;
        std::int32_t z = 0;
        std::uint32_t changes = 0;
        bool known = false;
    };
    static std::unordered_map<std::uint32_t, Seen> seen;
    const std::uint8_t* first = rsp.vertices[destination];
    std::uint32_t xy;
    std::memcpy(&xy, first, 4);
    const std::int32_t z = Rdram::imageHalf(first, 4);
    Seen& entry = seen[address];
    if (entry.known && entry.xy == xy && entry.z == z) {
        return;
    }
    entry.known = true;
    entry.xy = xy;
    entry.z = z;
    entry.changes++;
    // Prints the first eight changes for an address, then changes 256, 512 and so on, so animated
    // data does not flood the log.
    if (entry.changes < 9 || entry.changes % 256 == 0) {
        // This is the matrix as it stood before the load, since processVertices, which may
        // recompute it, runs after the trace.
        const float4x4& m = rsp.modelViewProjection;
        std::fprintf(stderr,
                     "[qzvx][vtx] addr=0x%08X n=%u dst=%u xyz0=(%d,%d,%d) chg=%u mvpt=(%.1f,%.1f,%.1f) "
                     "mvpd=(%.3f,%.3f,%.3f)\n",
                     address, count, destination, Rdram::imageHalf(first, 0), Rdram::imageHalf(first, 2), z,
                     entry.changes, m[3][0], m[3][1], m[3][2], m[0][0], m[1][1], m[2][2]);
    }
}

} // namespace

// The setVertex functions call this before writing, so a load that would overrun the slots is
// dropped whole instead of being cut short.
bool RSP::loadable(std::uint32_t count, std::uint32_t destination) const {
    return destination <= 255 && destination + count <= VertexSlots;
}

// Copies 16-byte vertices into the slots and then processes them. The slots must be filled first,
// because emitVertices and the texture coordinate step read from them and not from RDRAM.
void RSP::setVertex(std::uint32_t address, std::uint32_t count, std::uint32_t destination) {
    if (!loadable(count, destination)) {
        return;
    }
    const std::uint32_t physical = fromSegmented(address);
    // The 64-bit constant keeps the byte size from wrapping for a large count.
    if (!state->inRDRAM(physical, 16ull * count)) {
        return;
    }
    for (std::uint32_t i = 0; i < count; i++) {
        Rdram::copyWords(vertices[destination + i], state->rdram, physical + 16ull * i, 16);
    }
    if (vertexTraceEnabled() && count > 0) {
        traceLoad(*this, physical, count, destination);
    }
    processVertices(physical, destination, destination + count);
}

// Reads compact 12-byte vertices whose colour is a byte offset into a table at vertexColorBase,
// and expands them to the 16-byte slot layout so the rest of the load is shared with setVertex.
void RSP::setVertexColorIndexed(std::uint32_t address, std::uint32_t count, std::uint32_t destination) {
    if (!loadable(count, destination)) {
        return;
    }
    const std::uint32_t resolved = fromSegmentedUnmasked(address);
    // With extended RDRAM and the top bit set, the low 31 bits are kept. Otherwise the address is
    // cut to 24 bits and aligned down to a word, so 0x00123457 becomes 0x123454.
    const std::uint32_t physical =
        state->extendedRDRAM && (resolved & 0x80000000u) != 0 ? resolved & 0x7FFFFFFFu : resolved & 0xFFFFFCu;
    if (!state->inRDRAM(physical, 12ull * count)) {
        return;
    }
    const std::uint8_t* rdram = state->rdram;
    for (std::uint32_t i = 0; i < count; i++) {
        const std::uint64_t record = physical + 12ull * i;
        std::uint8_t* slot = vertices[destination + i];
        auto copyHalf = [&](unsigned from, unsigned to) {
            const std::uint16_t value = Rdram::halfAt(rdram, record + from);
            // The slot image has the two halves of each word swapped, so half 0 is written at byte
            // 2 and half 2 at byte 0. The colour bytes below are reversed within their word for
            // the same reason: byte 12 goes to 15.
            std::memcpy(slot + (to ^ 2u), &value, 2);
        };
        copyHalf(0, 0);
        copyHalf(2, 2);
        copyHalf(4, 4);
        // Offset 6 is skipped: in this record byte 7 holds the colour offset, and the slot's own
        // half at 6 keeps its earlier content.
        copyHalf(8, 8);
        copyHalf(10, 10);
        const std::uint64_t color = static_cast<std::uint64_t>(vertexColorBase) + Rdram::byteAt(rdram, record + 7);
        for (unsigned b = 0; b < 4; b++) {
            // Checked byte by byte, so a colour running off the end of memory turns to zero there
            // instead of dropping the load.
            slot[(12 + b) ^ 3u] = state->inRDRAM(color + b, 1) ? Rdram::byteAt(rdram, color + b) : 0;
        }
    }
    processVertices(physical, destination, destination + count);
}

// Each record is 24 bytes: a normal 16-byte vertex, then the previous position in halves at 16, 18
// and 20.
void RSP::setVertexWithPrevious(std::uint32_t address, std::uint32_t count, std::uint32_t destination) {
    if (!loadable(count, destination)) {
        return;
    }
    const std::uint32_t physical = fromSegmented(address);
    if (!state->inRDRAM(physical, 24ull * count)) {
        return;
    }
    DrawData& data = workload().drawData;
    const std::uint8_t* rdram = state->rdram;
    for (std::uint32_t i = 0; i < count; i++) {
        const std::uint64_t record = physical + 24ull * i;
        auto half = [&](unsigned offset) {
            return static_cast<float>(static_cast<std::int16_t>(Rdram::halfAt(rdram, record + offset)));
        };
        // Current minus previous: x 100 after 90 stores 10. These deltas are appended before the
        // vertices exist, so nothing may return between here and processVerticesWithVelocity,
        // which tells emitVertices not to add its own zeros.
        data.positionDeltas.insert(data.positionDeltas.end(),
                                   {half(0) - half(16), half(2) - half(18), half(4) - half(20)});
        data.texcoordDeltas.insert(data.texcoordDeltas.end(), {0.0f, 0.0f});
        Rdram::copyWords(vertices[destination + i], rdram, record, 16);
    }
    processVerticesWithVelocity(physical, destination, destination + count);
}

// Slot 0 replaces positions and slot 1 replaces position deltas, as applyFloatSources reads them.
// Both addresses stay segmented and are resolved at each load, so a segment changed in between
// takes effect.
void RSP::setFloatVertexSource(std::uint8_t enabled, std::uint32_t slot, std::uint32_t arrayAddress,
                               std::uint32_t vertexBase) {
    if (slot > 1) {
        return;
    }
    floatSourceAddresses[slot] = arrayAddress;
    floatSourceBases[slot] = vertexBase;
    floatSourceEnabled[slot] = enabled;
}

// Multiplies a row vector by the three rows of the correction. No translation is added, so it
// suits directions and not points.
float3 RSP::rotateByCorrection(float x, float y, float z) const {
    const float4* r = worldCorrectionRotation;
    return {x * r[0].x + y * r[1].x + z * r[2].x, x * r[0].y + y * r[1].y + z * r[2].y,
            x * r[0].z + y * r[1].z + z * r[2].z};
}

// Type 1 is a perspective matrix, whose last diagonal element is zero; the rest are type 2. The
// second test keeps an all-zero matrix from passing as perspective.
std::int32_t RSP::currentProjectionType() const {
    const float4x4& p = projectionStack[projectionStackSize - 1];
    return p[3][3] == 0.0f && std::abs(p[1][1]) > 1e-6f ? 1 : 2;
}

// Turns the pending RSP state into records in the draw data and leaves their indices in the vertex
// fields that emitVertices copies to each vertex. Records are added when a change flag is set, so
// successive loads under the same state share them.
void RSP::prepareVertices() {
    Workload& current = workload();
    DrawData& data = current.drawData;

    // Done before the transforms, because a world transform added below stores this group index.
    if (modelViewGroupChanged != 0) {
        modelViewGroupIndex = static_cast<std::uint32_t>(data.matrixGroups.size());
        data.matrixGroups.push_back(modelViewGroups[modelViewGroupStackSize - 1]);
        modelViewGroupChanged = 0;
    }

    const int top = modelViewStackSize - 1;
    bool emitted = false;
    if (modelViewChanged != 0) {
        computeModelViewProjection();
        vertexWorldIndex = static_cast<std::uint16_t>(data.worldTransforms.size());
        data.worldTransforms.push_back(modelViewStack[top] * worldCorrection);
        emitted = true;
    } else if (modelViewProjectionModified != 0) {
        modelViewProjectionModified = 0;
        const int k = projectionStackSize - 1;
        // The inverse is kept with the stack entry and computed again only after its flag has been
        // cleared.
        if (invViewProjectionValid == 0) {
            const float4x4& combined = viewProjectionStack[k];
            invViewProjectionStack[k] = anyNonZeroElement(combined) ? inverse(combined) : float4x4::identity();
            invViewProjectionValid = 1;
        }
        vertexWorldIndex = static_cast<std::uint16_t>(data.worldTransforms.size());
        data.worldTransforms.push_back(modelViewProjection * invViewProjectionStack[k] * worldCorrection);
        emitted = true;
    }
    if (emitted) {
        // One entry goes into each world list per transform, so they share an index. The map takes
        // the list size before the push, which is that index.
        current.addressMap.emplace_back(modelViewAddresses[top],
                                        static_cast<std::uint32_t>(data.worldGroupIndices.size()));
        data.worldGroupIndices.push_back(modelViewGroupIndex);
        data.worldSegmentedAddresses.push_back(modelViewSegmentedAddresses[top]);
        data.worldPhysicalAddresses.push_back(modelViewAddresses[top]);
        // No vertex of this load has been emitted yet, so the count is the first vertex to use the
        // transform.
        data.worldFirstVertices.push_back(data.vertexCount());
    }

    // A negative index also forces registration, even with nothing changed. It has to happen
    // before emitVertices, since it may set a new vertexViewProjIndex.
    if (projectionIndex < 0 || projectionChanged != 0 || viewportChanged != 0) {
        state->flush();
        addCurrentProjection(currentProjectionType());
    }

    const std::uint32_t mode = geometryMode();
    if ((mode & GeometryLighting) != 0) {
        if (lightsChanged != 0) {
            const GBI* gbi = state->context.interpreter != nullptr ? state->context.interpreter->currentGBI : nullptr;
            const bool pointLighting = (mode & GeometryPointLighting) != 0 && gbi != nullptr && gbi->pointLighting != 0;
            lightRecordIndex = static_cast<std::uint32_t>(data.lights.size());
            // The light array holds one entry more than lightCount, hence the inclusive loop: a
            // lightCount of 2 gives records 0, 1 and 2.
            lightRecordCount = lightCount + 1;
            for (std::uint32_t i = 0; i <= lightCount; i++) {
                const std::uint8_t* light = lights[i];
                RSPLight record;
                auto byte = [&](unsigned offset) { return Rdram::imageByte(light, offset); };
                record.col = {byte(0) / 255.0f, byte(1) / 255.0f, byte(2) / 255.0f};
                record.colc = {byte(4) / 255.0f, byte(5) / 255.0f, byte(6) / 255.0f};
                // A non-zero byte 3 makes the entry a positioned light: halves at 8, 10 and 12 are
                // coordinates, and bytes 3, 7 and 14 are the factors. Otherwise bytes 8 to 10 are
                // a signed direction, which needs the correction rotation.
                if (pointLighting && byte(3) != 0) {
                    record.posDir = {static_cast<float>(Rdram::imageHalf(light, 8)),
                                     static_cast<float>(Rdram::imageHalf(light, 10)),
                                     static_cast<float>(Rdram::imageHalf(light, 12))};
                    record.kc = byte(3);
                    record.kl = byte(7);
                    record.kq = byte(14);
                } else {
                    auto direction = [&](unsigned offset) {
                        return static_cast<float>(static_cast<std::int8_t>(byte(offset)));
                    };
                    record.posDir = rotateByCorrection(direction(8), direction(9), direction(10));
                }
                data.lights.push_back(record);
            }
            state->updateDrawStatusAttribute(DrawAttribute::Lights);
            lightsChanged = 0;
        }
        // Set even when no light changed, so switching lighting off and on again reuses the
        // records already stored.
        vertexLightIndex = static_cast<std::uint16_t>(lightRecordIndex);
        vertexLightCount = static_cast<std::uint8_t>(lightRecordCount);
    } else {
        vertexLightIndex = 0;
        vertexLightCount = 0;
    }

    if ((mode & GeometryFog) != 0) {
        if (fogChanged != 0) {
            fogRecordIndex = static_cast<std::uint32_t>(data.fogs.size());
            data.fogs.push_back(fog);
            fogChanged = 0;
        }
        // Shifted by one because zero means no fog: record 0 is stored as 1.
        vertexFogIndex = static_cast<std::uint16_t>(fogRecordIndex + 1);
    } else {
        vertexFogIndex = 0;
    }

    if ((mode & GeometryLighting) != 0 && (mode & GeometryTextureGen) != 0) {
        if (lookAtChanged != 0) {
            lookAtRecordIndex = static_cast<std::uint32_t>(data.lookAts.size());
            data.lookAts.push_back(RSPLookAt{rotateByCorrection(lookAt.x.x, lookAt.x.y, lookAt.x.z),
                                             rotateByCorrection(lookAt.y.x, lookAt.y.y, lookAt.y.z)});
            lookAtChanged = 0;
        }
        // Packs the record and the mode into one number, with zero kept for no generation. Record
        // 3 gives 13, or 15 when the linear bit is set.
        vertexLookAtIndex =
            static_cast<std::uint16_t>(lookAtRecordIndex * 4 + 1 + ((mode & GeometryTextureGenLinear) != 0 ? 2 : 0));
    } else {
        vertexLookAtIndex = 0;
    }
}

// Appends the slots as new vertices, stamped with the indices from prepareVertices. Texture
// coordinates, clip and screen positions are not added here; processLoaded must complete them
// before the vertices are drawn or modified.
void RSP::emitVertices(std::uint32_t start, std::uint32_t end, bool withVelocity) {
    DrawData& data = workload().drawData;
    const std::uint32_t base = data.vertexCount();
    for (std::uint32_t i = start; i < end; i++) {
        const std::uint8_t* slot = vertices[i];
        data.positions.insert(data.positions.end(), {static_cast<float>(Rdram::imageHalf(slot, 0)),
                                                     static_cast<float>(Rdram::imageHalf(slot, 2)),
                                                     static_cast<float>(Rdram::imageHalf(slot, 4))});
        data.colorsNormals.insert(data.colorsNormals.end(), {Rdram::imageByte(slot, 12), Rdram::imageByte(slot, 13),
                                                             Rdram::imageByte(slot, 14), Rdram::imageByte(slot, 15)});
        data.viewProjIndices.push_back(vertexViewProjIndex);
        data.worldIndices.push_back(vertexWorldIndex);
        data.fogIndices.push_back(vertexFogIndex);
        data.lightIndices.push_back(vertexLightIndex);
        data.lightCounts.push_back(vertexLightCount);
        data.lookAtIndices.push_back(vertexLookAtIndex);
        // The velocity path has already appended its deltas; adding zeros there would shift every
        // later vertex.
        if (!withVelocity) {
            data.positionDeltas.insert(data.positionDeltas.end(), {0.0f, 0.0f, 0.0f});
            data.texcoordDeltas.insert(data.texcoordDeltas.end(), {0.0f, 0.0f});
        }
        // With 100 vertices present, loading slots 4 to 6 maps them to 100, 101 and 102. The used
        // bit is cleared since no triangle refers to the new vertices.
        vertexIndices[i] = base + i - start;
        usedVertices[i >> 6] &= ~(1ull << (i & 63u));
    }
}

// Replaces the integer values of the vertices just emitted with floats from a parallel array. It
// has to follow emitVertices, which creates the entries, and precede finishVertices, which
// projects the positions.
void RSP::applyFloatSources(std::uint32_t address, std::uint32_t start, std::uint32_t end, std::uint32_t stride) {
    DrawData& data = workload().drawData;
    const std::uint32_t count = end - start;
    const std::uint64_t first = data.vertexCount() - count;
    for (std::uint32_t k = 0; k < 2; k++) {
        if (floatSourceEnabled[k] == 0) {
            continue;
        }
        std::vector<float>& target = k == 0 ? data.positions : data.positionDeltas;
        const std::uint64_t array = fromSegmented(floatSourceAddresses[k]);
        // The load's distance from the base, in vertices, selects the array element. With base
        // 0x1000, load address 0x1040 and stride 16, f is 4, so the third vertex reads element 6,
        // 72 bytes into the array. Signed arithmetic lets a load below the base come out negative.
        const std::int64_t f =
            (static_cast<std::int64_t>(address) - static_cast<std::int64_t>(fromSegmented(floatSourceBases[k]))) /
            static_cast<std::int64_t>(stride);
        for (std::uint32_t j = 0; j < count; j++) {
            const std::int64_t index = f + j;
            // A load outside the float array's vertex buffer keeps its own values.
            if (index < 0) {
                continue;
            }
            const std::uint64_t element = array + static_cast<std::uint64_t>(index) * 12u;
            // An element outside memory is skipped one vertex at a time, leaving the integer value
            // in place.
            if (!state->inRDRAM(element, 12) || (first + j) * 3 + 2 >= target.size()) {
                continue;
            }
            for (unsigned c = 0; c < 3; c++) {
                target[(first + j) * 3 + c] = Rdram::floatAt(state->rdram, element + 4u * c);
            }
        }
    }
}

namespace {

// Projects the last count vertices and appends the results in the same order, bringing both lists
// level with positions. It relies on modelViewProjection having been refreshed by prepareVertices.
void finishVertices(RSP& rsp, DrawData& data, std::uint32_t count) {
    const std::size_t first = data.vertexCount() - count;
    const RSPViewport& viewport = rsp.viewportStack[rsp.viewportStackSize - 1];
    for (std::size_t v = first; v < first + count; v++) {
        const float4 position{data.positions[3 * v], data.positions[3 * v + 1], data.positions[3 * v + 2], 1.0f};
        const float4 p = position * rsp.modelViewProjection;
        data.clipPositions.push_back(p);
        data.screenPositions.push_back(screenPosition(p, viewport));
    }
}

} // namespace

void RSP::processVertices(std::uint32_t address, std::uint32_t start, std::uint32_t end) {
    processLoaded(address, start, end, false);
}

void RSP::processVerticesWithVelocity(std::uint32_t address, std::uint32_t start, std::uint32_t end) {
    processLoaded(address, start, end, true);
}

// The common path of every load, and its order matters: records first, then vertices that refer to
// them, then float replacements, then projection of the final positions, and texture coordinates
// last.
void RSP::processLoaded(std::uint32_t address, std::uint32_t start, std::uint32_t end, bool withVelocity) {
    prepareVertices();
    emitVertices(start, end, withVelocity);
    // The stride is the size of the source record, since the float array is indexed by vertex
    // number and not by byte.
    applyFloatSources(address, start, end, withVelocity ? 24 : 16);
    DrawData& data = workload().drawData;
    finishVertices(*this, data, end - start);
    const std::uint32_t mode = geometryMode();
    const bool generated = (mode & GeometryLighting) != 0 && (mode & GeometryTextureGen) != 0;
    for (std::uint32_t i = start; i < end; i++) {
        if (generated) {
            // With generated coordinates the slot's own s and t are ignored, and the scales are
            // stored in their place.
            data.texcoords.insert(data.texcoords.end(),
                                  {static_cast<float>(textureScaleS), static_cast<float>(textureScaleT)});
        } else {
            const std::int32_t s = Rdram::imageHalf(vertices[i], 8) * static_cast<std::int32_t>(textureScaleS);
            const std::int32_t t = Rdram::imageHalf(vertices[i], 10) * static_cast<std::int32_t>(textureScaleT);
            // The factor 2^-21 combines 1/32 for the coordinate with 1/65536 for the scale. A raw
            // s of 64 with scale 0x8000 gives 2097152, which becomes 1.0. The double holds the
            // 32-bit product exactly until the final rounding.
            data.texcoords.insert(data.texcoords.end(), {static_cast<float>(static_cast<double>(s) * 0x1p-21),
                                                         static_cast<float>(static_cast<double>(t) * 0x1p-21)});
        }
    }
}

// Registers the current projection with the current framebuffer pair, first adding its records if
// anything changed. If nothing did, the earlier vertexViewProjIndex is used again, which lets a
// new pair refer to an existing projection.
void RSP::addCurrentProjection(std::int32_t type) {
    Workload& current = workload();
    DrawData& data = current.drawData;
    if (projectionGroupChanged != 0) {
        projectionGroupIndex = static_cast<std::uint32_t>(data.matrixGroups.size());
        data.matrixGroups.push_back(projectionGroups[projectionGroupStackSize - 1]);
        projectionGroupChanged = 0;
    }
    // A viewport change alone also adds a full set, because viewports, clip ratios and matrices
    // share one index.
    if (projectionChanged != 0 || viewportChanged != 0) {
        const int k = projectionStackSize - 1;
        vertexViewProjIndex = static_cast<std::uint16_t>(data.viewTransforms.size());
        current.addressMap.emplace_back(projectionAddresses[k],
                                        static_cast<std::uint32_t>(data.viewProjGroupIndices.size()));
        if (anyNonZeroElement(viewProjectionStack[k])) {
            data.viewTransforms.push_back(invViewCorrection * viewStack[k]);
            data.projTransforms.push_back(invProjectionCorrection * projectionStack[k]);
            // World transforms carry worldCorrection on their right, so its inverse on the left
            // here cancels it when the two are multiplied.
            data.viewProjTransforms.push_back(invWorldCorrection * viewProjectionStack[k]);
        } else {
            data.viewTransforms.push_back(float4x4::identity());
            data.projTransforms.push_back(float4x4::identity());
            data.viewProjTransforms.push_back(float4x4::identity());
        }
        data.viewProjGroupIndices.push_back(projectionGroupIndex);
        const int v = viewportStackSize - 1;
        data.viewports.push_back(viewportStack[v]);
        data.viewportOrigins.push_back(static_cast<std::int16_t>(viewportOrigins[v]));
        ClipRatios ratios;
        std::memcpy(ratios.values, clipRatios, sizeof ratios.values);
        data.viewportClipRatios.push_back(ratios);
        // Cleared once the set is complete, so later calls reuse it until the projection or
        // viewport changes again.
        projectionChanged = 0;
        viewportChanged = 0;
    }
    // This index belongs to the current pair's own projection list, unlike vertexViewProjIndex,
    // which points into the workload's draw data.
    projectionIndex =
        static_cast<std::int32_t>(current.currentFramebufferPair().addProjection(vertexViewProjIndex, type));
}

} // namespace Lanth
