// The GPU side of a workload's draw data: the uploads of its arrays and the
// output buffers of the vertex passes.

#include "lanth/framebuffers/draw_data.hpp"

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/workload.hpp"

namespace Lanth {

namespace {

using kestra::RenderBufferFlags;
using kestra::RenderFormat;

// Reused from frame to frame, so that a warm upload allocates nothing.
thread_local std::vector<BufferUploader::UploadRequest> requestScratch;

// Fills slot next and advances it. Slots may hold an earlier batch's values, so each field has to
// be assigned here. The request keeps raw pointers to the array's storage and to the destination,
// not copies.
template <typename T>
void addRequest(std::size_t& next, const std::vector<T>& source, const DrawRange& range, std::uint64_t stride,
                RenderBufferFlags flags, std::initializer_list<RenderFormat> formats, DrawBuffer& destination) {
    if (requestScratch.size() <= next) {
        requestScratch.resize(next + 1);
    }
    // Taken after the resize, which may move the elements and would leave an earlier reference
    // dangling.
    BufferUploader::UploadRequest& request = requestScratch[next++];
    request.data = reinterpret_cast<const std::uint8_t*>(source.data());
    request.begin = range.start;
    request.end = range.end;
    request.stride = stride;
    request.bufferFlags = flags;
    request.formats.assign(formats.begin(), formats.end());
    request.bufferPair = &destination;
}

} // namespace

// Collects the requests for the draw arrays, each limited to its range in drawRanges, and submits
// them as one batch. The view-projection and world matrices are not among them; uploadTransforms
// sends those separately, so the two can run at different times.
void DrawData::upload(Workload& workload, RenderWorker* worker, BufferUploader& uploader) {
    const DrawData& d = workload.drawData;
    DrawBuffers& b = workload.drawBuffers;
    const DrawRange* r = workload.drawRanges;
    const RenderBufferFlags formatted = RenderBufferFlags::FORMATTED;
    const RenderBufferFlags formattedStorage = RenderBufferFlags::FORMATTED | RenderBufferFlags::STORAGE;
    const RenderBufferFlags storage = RenderBufferFlags::STORAGE;
    RenderBufferFlags indexFlags = RenderBufferFlags::INDEX | RenderBufferFlags::STORAGE;
    // With raytracing the triangle indices also feed acceleration structure builds, and a buffer
    // must be created with every usage it will have.
    if (worker->device->getCapabilities().raytracing) {
        indexFlags |= RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT;
    }
    const RenderFormat f32 = RenderFormat::R32_FLOAT;
    const RenderFormat u16 = RenderFormat::R16_UINT;
    std::size_t n = 0;
    // The stride is the size in bytes of one array element, here a single float and not a whole
    // position.
    addRequest(n, d.positions, r[PositionsRange], 4, formatted, {f32}, b.positions);
    addRequest(n, d.positionDeltas, r[PositionDeltasRange], 4, formatted, {f32}, b.positionDeltas);
    addRequest(n, d.texcoords, r[TexcoordsRange], 4, formatted, {f32}, b.texcoords);
    addRequest(n, d.texcoordDeltas, r[TexcoordDeltasRange], 4, formatted, {f32}, b.texcoordDeltas);
    // Two formats for one buffer let the same bytes be read as unsigned or as signed values.
    addRequest(n, d.colorsNormals, r[ColorsNormalsRange], 1, formattedStorage,
               {RenderFormat::R8_UINT, RenderFormat::R8_SINT}, b.colorsNormals);
    addRequest(n, d.viewProjIndices, r[ViewProjIndicesRange], 2, formattedStorage, {u16}, b.viewProjIndices);
    addRequest(n, d.worldIndices, r[WorldIndicesRange], 2, formattedStorage, {u16}, b.worldIndices);
    addRequest(n, d.fogIndices, r[FogIndicesRange], 2, formattedStorage, {u16}, b.fogIndices);
    addRequest(n, d.lightIndices, r[LightIndicesRange], 2, formattedStorage, {u16}, b.lightIndices);
    addRequest(n, d.lightCounts, r[LightCountsRange], 1, formattedStorage, {RenderFormat::R8_UINT}, b.lightCounts);
    addRequest(n, d.lookAtIndices, r[LookAtIndicesRange], 2, formattedStorage, {u16}, b.lookAtIndices);
    // An empty format list requests no formatted view; this buffer is bound as indices or read as
    // plain storage.
    addRequest(n, d.triIndices, r[TriIndicesRange], 4, indexFlags, {}, b.triIndices);
    addRequest(n, d.vertexModifications, r[VertexModificationsRange], 4, formatted, {RenderFormat::R32_UINT},
               b.vertexModifications);
    // Read as words (R32_UINT) by the raster programs.
    const RenderFormat words = RenderFormat::R32_UINT;
    addRequest(n, d.drawParams, r[DrawParamsRange], sizeof(DrawParams), formatted, {words}, b.drawParams);
    addRequest(n, d.drawTexRects, r[DrawTexRectsRange], sizeof(DrawTexRect), formatted, {words}, b.drawTexRects);
    addRequest(n, d.tiles, r[TilesRange], sizeof(GPUTile), formatted, {words}, b.tiles);
    // These arrays are read as structures, so they need the storage flag and the struct's size as
    // stride, but no format.
    addRequest(n, d.viewports, r[ViewportsRange], sizeof(RSPViewport), storage, {}, b.viewports);
    addRequest(n, d.fogs, r[FogsRange], sizeof(RSPFog), storage, {}, b.fogs);
    addRequest(n, d.lights, r[LightsRange], sizeof(RSPLight), storage, {}, b.lights);
    addRequest(n, d.lookAts, r[LookAtsRange], sizeof(RSPLookAt), storage, {}, b.lookAts);
    // Bound directly as vertex input, unlike the arrays above, which shaders read through views or
    // as storage.
    addRequest(n, d.rdpPositions, r[RDPPositionsRange], 4, RenderBufferFlags::VERTEX, {}, b.rdpPositions);
    addRequest(n, d.rdpTexcoords, r[RDPTexcoordsRange], 4, RenderBufferFlags::VERTEX, {}, b.rdpTexcoords);
    addRequest(n, d.rdpColors, r[RDPColorsRange], 4, RenderBufferFlags::VERTEX, {}, b.rdpColors);
    // Drops requests left over from a longer earlier batch, which would otherwise be submitted
    // again.
    requestScratch.resize(n);
    uploader.submit(worker, requestScratch);
}

// Shares requestScratch with upload, so after a full upload the first two slots are overwritten
// and the rest removed before submitting.
void DrawData::uploadTransforms(Workload& workload, RenderWorker* worker, BufferUploader& uploader) {
    const DrawData& d = workload.drawData;
    DrawBuffers& b = workload.drawBuffers;
    std::size_t n = 0;
    addRequest(n, d.viewProjTransforms, workload.drawRanges[ViewProjTransformsRange], sizeof(float4x4),
               RenderBufferFlags::STORAGE, {}, b.viewProjTransforms);
    addRequest(n, d.worldTransforms, workload.drawRanges[WorldTransformsRange], sizeof(float4x4),
               RenderBufferFlags::STORAGE, {}, b.worldTransforms);
    requestScratch.resize(n);
    uploader.submit(worker, requestScratch);
}

// Makes the output buffers large enough for the current vertices, counted by worldIndices, which
// holds one entry per vertex. The draw data and testIndexCount must therefore be final before this
// call. Buffers never shrink, and old contents are not carried over to a replacement.
void DrawData::growOutputBuffers(Workload& workload, kestra::RenderDevice* device) {
    const std::uint64_t vertices = workload.drawData.worldIndices.size();
    const bool raytracing = device->getCapabilities().raytracing;
    const RenderBufferFlags vertexFlags =
        RenderBufferFlags::VERTEX | RenderBufferFlags::STORAGE | RenderBufferFlags::UNORDERED_ACCESS;
    const RenderBufferFlags storageFlags = RenderBufferFlags::STORAGE | RenderBufferFlags::UNORDERED_ACCESS;
    auto grow = [device](OutputBuffer& output, std::uint64_t needed, RenderBufferFlags flags) {
        // An equal capacity is enough. With nothing needed this returns at once, so a workload
        // without vertices creates no vertex outputs.
        if (output.capacity >= needed) {
            return;
        }
        // The stored capacity is also the size of the buffer created below, so later comparisons
        // use its real size.
        output.capacity = outputCapacity(needed);
        kestra::RenderBufferDesc desc;
        desc.size = output.capacity;
        desc.heapType = kestra::RenderHeapType::DEFAULT;
        desc.flags = flags;
        output.buffer = device->createBuffer(desc);
        // The new buffer holds no results yet, whatever the old one contained.
        output.used = 0;
    };
    // The factors are bytes per vertex: 1000 vertices need 16000, 8000 and 16000 bytes in these
    // three.
    grow(workload.vertexOutputs[0], vertices * 16, vertexFlags);
    grow(workload.vertexOutputs[1], vertices * 8, vertexFlags);
    grow(workload.vertexOutputs[2], vertices * 16, vertexFlags);
    // Of the secondary outputs only the first can serve as input to acceleration structure builds,
    // and only where the device supports raytracing.
    grow(workload.secondaryOutputs[0], vertices * 16,
         raytracing ? storageFlags | RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT : storageFlags);
    grow(workload.secondaryOutputs[1], vertices * 16, storageFlags);
    grow(workload.secondaryOutputs[2], vertices * 16, storageFlags);
    // Four bytes per index; the count is widened first so that the product is computed in 64 bits.
    // The buffer is written by shaders and then bound as an index buffer, hence both kinds of
    // flags.
    grow(workload.testIndexBuffer, static_cast<std::uint64_t>(workload.testIndexCount) * 4,
         RenderBufferFlags::INDEX | storageFlags);
}

} // namespace Lanth
