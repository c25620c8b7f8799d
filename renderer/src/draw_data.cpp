/*
 * Keeps a workload's CPU-side draw arrays and the GPU buffers that mirror them in step. Data is
 * appended to the arrays elsewhere; updateCounts then moves each range's end to its array's size,
 * upload and uploadTransforms hand the elements between start and end to a BufferUploader, and
 * resetRanges closes the ranges so that the next round sends just what was added since. The ranges
 * live in the workload, not in DrawData, so these steps depend on being called in that order. The
 * output buffers are handled apart: they are sized from the vertex and test index counts and take
 * no data from here.
 */
#include "lanth/draw_data.hpp"

#include "lanth/render_worker.hpp"
#include "lanth/workload.hpp"

namespace Lanth {

namespace {

using kestra::RenderBufferFlags;
using kestra::RenderFormat;

// Reused from frame to frame, so that a warm upload allocates nothing.
thread_local std::vector<BufferUploader::UploadRequest> requestScratch;

// Fills the request at position next and advances next, reusing a slot left from an earlier upload
// where there is one. The range counts elements of source, so stride has to be the byte size of
// one element: a range of 300 to 360 with stride 4 describes bytes 1200 to 1440 of the array.
template <typename T>
void addRequest(std::size_t& next, const std::vector<T>& source, const DrawRange& range, std::uint64_t stride,
                RenderBufferFlags flags, std::initializer_list<RenderFormat> formats, DrawBuffer& destination) {
    if (requestScratch.size() <= next) {
        requestScratch.resize(next + 1);
    }
    BufferUploader::UploadRequest& request = requestScratch[next++];
    // This is the start of the whole array, not of the range; begin and end pick the part to send.
    // The pointer is taken now, so source must not grow or be cleared before the requests are
    // submitted.
    request.data = reinterpret_cast<const std::uint8_t*>(source.data());
    request.begin = range.start;
    request.end = range.end;
    request.stride = stride;
    request.bufferFlags = flags;
    // An empty list clears the formats a reused slot still carries from its previous use.
    request.formats.assign(formats.begin(), formats.end());
    request.bufferPair = &destination;
}

} // namespace

// Empties every array but leaves workload.drawRanges alone, so the ranges describe the old
// contents until updateCounts runs again. The default entries are pushed after the clears, which
// makes the first viewport or transform appended later number 1, not 0.
void DrawData::clear(Workload& workload) {
    DrawData& d = workload.drawData;
    d.positions.clear();
    d.positionDeltas.clear();
    d.texcoords.clear();
    d.texcoordDeltas.clear();
    d.colorsNormals.clear();
    d.viewProjIndices.clear();
    d.worldIndices.clear();
    d.fogIndices.clear();
    d.lightIndices.clear();
    d.lightCounts.clear();
    d.lookAtIndices.clear();
    d.triIndices.clear();
    d.vertexModifications.clear();
    d.clipPositions.clear();
    d.screenPositions.clear();
    d.drawParams.clear();
    d.extraRecords.clear();
    d.drawTexRects.clear();
    d.shaderDescriptions.clear();
    d.viewTransforms.clear();
    d.projTransforms.clear();
    d.viewProjTransforms.clear();
    d.worldTransforms.clear();
    d.tiles.clear();
    d.tileTextures.clear();
    d.tileTextureKeys.clear();
    d.callTiles.clear();
    d.viewports.clear();
    d.viewportClipRatios.clear();
    d.viewportOrigins.clear();
    d.fogs.clear();
    d.lights.clear();
    d.lookAts.clear();
    d.rdpRecords.clear();
    d.rdpPositions.clear();
    d.rdpTexcoords.clear();
    d.rdpColors.clear();
    d.matrixGroups.clear();
    d.worldGroupIndices.clear();
    d.viewProjGroupIndices.clear();
    d.worldSegmentedAddresses.clear();
    d.worldPhysicalAddresses.clear();
    d.worldFirstVertices.clear();
    d.loadOperations.clear();
    d.loadMark = 0;

    // Entry 0 of the per-change arrays is a default draws may refer to.
    ClipRatios ratios;
    ratios.values[0] = 1;
    ratios.values[1] = 1;
    ratios.values[2] = -1;
    ratios.values[3] = -1;
    d.viewportClipRatios.push_back(ratios);
    d.viewports.push_back(RSPViewport{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}});
    d.viewTransforms.push_back(float4x4::identity());
    d.projTransforms.push_back(float4x4::identity());
    d.viewProjTransforms.push_back(float4x4::identity());
    // The world arrays (transforms, group indices, both address arrays and first vertices) each
    // receive one entry here, so that one index can be used across them. A new array indexed the
    // same way needs its own default entry.
    d.worldTransforms.push_back(float4x4::identity());
    d.matrixGroups.push_back(MatrixGroup{});
    d.worldGroupIndices.push_back(0);
    d.viewProjGroupIndices.push_back(0);
    d.worldSegmentedAddresses.push_back(0);
    d.worldPhysicalAddresses.push_back(0);
    d.worldFirstVertices.push_back(0);
    d.viewportOrigins.push_back(0);
}

// Builds one request per array in the shared scratch list and submits them together. Transforms
// are left to uploadTransforms, and some counted ranges, such as ExtraRecordsRange and
// RDPRecordsRange, have no request here. The range ends must be current, since elements appended
// after the last updateCounts are not included.
void DrawData::upload(Workload& workload, RenderWorker* worker, BufferUploader& uploader) {
    const DrawData& d = workload.drawData;
    DrawBuffers& b = workload.drawBuffers;
    const DrawRange* r = workload.drawRanges;
    const RenderBufferFlags formatted = RenderBufferFlags::FORMATTED;
    const RenderBufferFlags formattedStorage = RenderBufferFlags::FORMATTED | RenderBufferFlags::STORAGE;
    const RenderBufferFlags storage = RenderBufferFlags::STORAGE;
    RenderBufferFlags indexFlags = RenderBufferFlags::INDEX | RenderBufferFlags::STORAGE;
    // The acceleration structure flag is added only where the device reports raytracing.
    if (worker->device->getCapabilities().raytracing) {
        indexFlags |= RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT;
    }
    const RenderFormat f32 = RenderFormat::R32_FLOAT;
    const RenderFormat u16 = RenderFormat::R16_UINT;
    std::size_t n = 0;
    addRequest(n, d.positions, r[PositionsRange], 4, formatted, {f32}, b.positions);
    addRequest(n, d.positionDeltas, r[PositionDeltasRange], 4, formatted, {f32}, b.positionDeltas);
    addRequest(n, d.texcoords, r[TexcoordsRange], 4, formatted, {f32}, b.texcoords);
    addRequest(n, d.texcoordDeltas, r[TexcoordDeltasRange], 4, formatted, {f32}, b.texcoordDeltas);
    // The same bytes are listed under an unsigned and a signed format, so that a shader can read
    // 0xFF either as 255 or as -1.
    addRequest(n, d.colorsNormals, r[ColorsNormalsRange], 1, formattedStorage,
               {RenderFormat::R8_UINT, RenderFormat::R8_SINT}, b.colorsNormals);
    addRequest(n, d.viewProjIndices, r[ViewProjIndicesRange], 2, formattedStorage, {u16}, b.viewProjIndices);
    addRequest(n, d.worldIndices, r[WorldIndicesRange], 2, formattedStorage, {u16}, b.worldIndices);
    addRequest(n, d.fogIndices, r[FogIndicesRange], 2, formattedStorage, {u16}, b.fogIndices);
    addRequest(n, d.lightIndices, r[LightIndicesRange], 2, formattedStorage, {u16}, b.lightIndices);
    addRequest(n, d.lightCounts, r[LightCountsRange], 1, formattedStorage, {RenderFormat::R8_UINT}, b.lightCounts);
    addRequest(n, d.lookAtIndices, r[LookAtIndicesRange], 2, formattedStorage, {u16}, b.lookAtIndices);
    addRequest(n, d.triIndices, r[TriIndicesRange], 4, indexFlags, {}, b.triIndices);
    addRequest(n, d.vertexModifications, r[VertexModificationsRange], 4, formatted, {RenderFormat::R32_UINT},
               b.vertexModifications);
    addRequest(n, d.drawParams, r[DrawParamsRange], sizeof(DrawParams), storage, {}, b.drawParams);
    addRequest(n, d.drawTexRects, r[DrawTexRectsRange], sizeof(DrawTexRect), storage, {}, b.drawTexRects);
    addRequest(n, d.tiles, r[TilesRange], sizeof(GPUTile), storage, {}, b.tiles);
    addRequest(n, d.viewports, r[ViewportsRange], sizeof(RSPViewport), storage, {}, b.viewports);
    addRequest(n, d.fogs, r[FogsRange], sizeof(RSPFog), storage, {}, b.fogs);
    addRequest(n, d.lights, r[LightsRange], sizeof(RSPLight), storage, {}, b.lights);
    addRequest(n, d.lookAts, r[LookAtsRange], sizeof(RSPLookAt), storage, {}, b.lookAts);
    // These three arrays are flagged as vertex buffers and need no format list, unlike the
    // formatted positions and texcoords above.
    addRequest(n, d.rdpPositions, r[RDPPositionsRange], 4, RenderBufferFlags::VERTEX, {}, b.rdpPositions);
    addRequest(n, d.rdpTexcoords, r[RDPTexcoordsRange], 4, RenderBufferFlags::VERTEX, {}, b.rdpTexcoords);
    addRequest(n, d.rdpColors, r[RDPColorsRange], 4, RenderBufferFlags::VERTEX, {}, b.rdpColors);
    // Drops slots beyond those filled in this call, since submit receives the whole list.
    requestScratch.resize(n);
    uploader.submit(worker, requestScratch);
}

// Sends the two transform arrays separately from upload, through the same per-thread scratch list.
void DrawData::uploadTransforms(Workload& workload, RenderWorker* worker, BufferUploader& uploader) {
    const DrawData& d = workload.drawData;
    DrawBuffers& b = workload.drawBuffers;
    std::size_t n = 0;
    addRequest(n, d.viewProjTransforms, workload.drawRanges[ViewProjTransformsRange], sizeof(float4x4),
               RenderBufferFlags::STORAGE, {}, b.viewProjTransforms);
    addRequest(n, d.worldTransforms, workload.drawRanges[WorldTransformsRange], sizeof(float4x4),
               RenderBufferFlags::STORAGE, {}, b.worldTransforms);
    // After an upload on this thread the list still holds its 23 requests; without this cut to 2,
    // the other 21 would be submitted again.
    requestScratch.resize(n);
    uploader.submit(worker, requestScratch);
}

// Makes each output buffer large enough for the workload's vertices, taking the number of world
// indices as the vertex count. 1000 vertices need 16000, 8000 and 16000 bytes in the three vertex
// outputs. Buffers that are already large enough are kept, along with their used mark.
void DrawData::growOutputBuffers(Workload& workload, kestra::RenderDevice* device) {
    const std::uint64_t vertices = workload.drawData.worldIndices.size();
    const bool raytracing = device->getCapabilities().raytracing;
    const RenderBufferFlags vertexFlags =
        RenderBufferFlags::VERTEX | RenderBufferFlags::STORAGE | RenderBufferFlags::UNORDERED_ACCESS;
    const RenderBufferFlags storageFlags = RenderBufferFlags::STORAGE | RenderBufferFlags::UNORDERED_ACCESS;
    auto grow = [device](OutputBuffer& output, std::uint64_t needed, RenderBufferFlags flags) {
        // A need of zero bytes always returns here, so an empty workload creates no buffer.
        if (output.capacity >= needed) {
            return;
        }
        output.capacity = outputCapacity(needed);
        kestra::RenderBufferDesc desc;
        desc.size = output.capacity;
        desc.heapType = kestra::RenderHeapType::DEFAULT;
        desc.flags = flags;
        output.buffer = device->createBuffer(desc);
        // The old contents are not copied into the new buffer, so nothing in it counts as used.
        output.used = 0;
    };
    grow(workload.vertexOutputs[0], vertices * 16, vertexFlags);
    grow(workload.vertexOutputs[1], vertices * 8, vertexFlags);
    grow(workload.vertexOutputs[2], vertices * 16, vertexFlags);
    // Of the secondary outputs only this one can feed an acceleration structure, and only on a
    // device with raytracing.
    grow(workload.secondaryOutputs[0], vertices * 16,
         raytracing ? storageFlags | RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT : storageFlags);
    grow(workload.secondaryOutputs[1], vertices * 16, storageFlags);
    grow(workload.secondaryOutputs[2], vertices * 16, storageFlags);
    // Sized by the workload's test index count at four bytes an index, independently of the vertex
    // count.
    grow(workload.testIndexBuffer, static_cast<std::uint64_t>(workload.testIndexCount) * 4,
         RenderBufferFlags::INDEX | storageFlags);
}

// Rewinds the used marks only; buffers and capacities stay, so growOutputBuffers can keep them for
// the next contents.
void DrawData::resetVertexOutputs(Workload& workload) {
    for (OutputBuffer& output : workload.vertexOutputs) {
        output.used = 0;
    }
}

// Does the same for the secondary outputs, apart from the vertex outputs so that either group can
// be rewound alone.
void DrawData::resetSecondaryOutputs(Workload& workload) {
    for (OutputBuffer& output : workload.secondaryOutputs) {
        output.used = 0;
    }
}

// The frame number is stored after the reset, so the reset cannot overwrite it.
void DrawData::begin(Workload& workload, std::uint64_t frameNumber) {
    workload.reset();
    workload.frameNumber = frameNumber;
}

// Gives the size in elements, not bytes, matching the units of DrawRange. The switch has no
// default label, so a compiler that warns about unhandled enumerators can point out a newly added
// range; left out, it would count as 0 and never be uploaded.
std::uint64_t DrawData::count(Range range) const {
    switch (range) {
    case PositionsRange:
        return positions.size();
    case PositionDeltasRange:
        return positionDeltas.size();
    case TexcoordsRange:
        return texcoords.size();
    case TexcoordDeltasRange:
        return texcoordDeltas.size();
    case ColorsNormalsRange:
        return colorsNormals.size();
    case ViewProjIndicesRange:
        return viewProjIndices.size();
    case WorldIndicesRange:
        return worldIndices.size();
    case FogIndicesRange:
        return fogIndices.size();
    case LightIndicesRange:
        return lightIndices.size();
    case LightCountsRange:
        return lightCounts.size();
    case LookAtIndicesRange:
        return lookAtIndices.size();
    case TriIndicesRange:
        return triIndices.size();
    case VertexModificationsRange:
        return vertexModifications.size();
    case DrawParamsRange:
        return drawParams.size();
    case ExtraRecordsRange:
        return extraRecords.size();
    case DrawTexRectsRange:
        return drawTexRects.size();
    case ViewProjTransformsRange:
        return viewProjTransforms.size();
    case WorldTransformsRange:
        return worldTransforms.size();
    case TilesRange:
        return tiles.size();
    case TileTexturesRange:
        return tileTextures.size();
    case TileTextureKeysRange:
        return tileTextureKeys.size();
    case ViewportsRange:
        return viewports.size();
    case FogsRange:
        return fogs.size();
    case LightsRange:
        return lights.size();
    case LookAtsRange:
        return lookAts.size();
    case RDPRecordsRange:
        return rdpRecords.size();
    case RDPPositionsRange:
        return rdpPositions.size();
    case RDPTexcoordsRange:
        return rdpTexcoords.size();
    case RDPColorsRange:
        return rdpColors.size();
    case RangeCount:
        break;
    }
    return 0;
}

// Moves only the ends, leaving each start where resetRanges put it. With a start of 300 and 60
// elements appended, the range becomes 300 to 360. The loop relies on the Range values running
// from 0 to RangeCount without gaps.
void DrawData::updateCounts(Workload& workload) {
    for (std::uint32_t i = 0; i < RangeCount; i++) {
        workload.drawRanges[i].end = workload.drawData.count(static_cast<Range>(i));
    }
}

// Marks everything counted so far as sent, for all ranges at once, so both upload and
// uploadTransforms must have run first. It uses the recorded end, not the array size: if an array
// has grown to 370 since its end was set to 360, the start becomes 360 and the next updateCounts
// picks up the remaining 10.
void DrawData::resetRanges(Workload& workload) {
    for (DrawRange& range : workload.drawRanges) {
        range.start = range.end;
    }
}

} // namespace Lanth
