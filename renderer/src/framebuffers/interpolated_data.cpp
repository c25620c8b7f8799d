/*
 * Blends the matrices, tiles and look-at vectors of the current workloads with those of matched
 * earlier ones, uploads the results, and records a compute pass that runs vertices through the
 * world matrices. copy writes the blended values into per-workload arrays and upload points its
 * requests at those arrays, so copy has to come first. The source arrays are left untouched, which
 * lets a workload be blended again with another weight. In WorldTransformPass, prepare fixes the
 * vertex range and bindings that dispatch then uses.
 */
#include "lanth/framebuffers/interpolated_data.hpp"

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_renderer_resources.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/shaders/shader_library.hpp"

#include <bit>
#include <cmath>

namespace Lanth {

namespace {

using kestra::RenderBufferFlags;

// An origin equal to this value is what projectionAspectFactor accepts as centred.
constexpr std::uint16_t NoViewportOrigin = 2048;

// The request keeps pointers to the vector's elements and to the destination, so the source must
// not be resized or freed while the request is in use. The range counts elements, not bytes: 10
// matrices give begin 0, end 10 and a stride of sizeof(float4x4).
template <typename T>
void addRequest(std::vector<BufferUploader::UploadRequest>& requests, const std::vector<T>& source, std::uint64_t count,
                DrawBuffer& destination) {
    BufferUploader::UploadRequest& request = requests.emplace_back();
    request.data = reinterpret_cast<const std::uint8_t*>(source.data());
    request.begin = 0;
    request.end = count;
    request.stride = sizeof(T);
    request.bufferFlags = RenderBufferFlags::STORAGE;
    request.formats.clear();
    request.bufferPair = &destination;
}

// The grouped workload's records when it was matched against a previous one.
const WorkloadInterpolation* matchedRecords(const InterpolationArguments& arguments, std::uint32_t index) {
    // Null covers a missing previous frame, an index with no records and a workload flagged as
    // having no predecessor, so callers need one test to fall back on current values.
    if (arguments.previous == nullptr || index >= arguments.current->workloadInterpolations.size()) {
        return nullptr;
    }
    const WorkloadInterpolation& records = arguments.current->workloadInterpolations[index];
    return records.hasPrevious != 0 ? &records : nullptr;
}

float4 cross3(const float4& a, const float4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// The viewport's extent in 10.2 from its scale, translation and clip ratios.
FixedRect viewportRect(const DrawData& d, std::uint32_t t) {
    const RSPViewport& v = d.viewports[t];
    const std::int16_t* c = d.viewportClipRatios[t].values;
    auto edge = [](float translate, std::int16_t clip, float scale) {
        // Multiplying by 4 makes room for the two fraction bits. With translate 160 and scale 160,
        // clip ratios of 1 and -1 give 0 and 1280, which is 0 to 320 pixels.
        return static_cast<std::int32_t>(std::lroundf((translate - static_cast<float>(clip) * scale) * 4.0f));
    };
    const std::int32_t x0 = edge(v.translate.x, c[0], v.scale.x);
    const std::int32_t x1 = edge(v.translate.x, c[2], v.scale.x);
    const std::int32_t y0 = edge(v.translate.y, c[1], v.scale.y);
    const std::int32_t y1 = edge(v.translate.y, c[3], v.scale.y);
    // The signs of the scale and clip ratios decide which edge is smaller, so the edges are sorted
    // here.
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// Scales the x component of each row. With matrices composed as view * proj, this stretches or
// narrows the picture horizontally and leaves the other components alone.
void scaleFirstColumn(float4x4& m, float h) {
    for (int i = 0; i < 4; i++) {
        m[i].x *= h;
    }
}

} // namespace

float4x4 inverseTranspose3x3(const float4x4& m) {
    const float3x4 r = toPaddedMatrix3x3(m);
    // Cross products of the rows are the cofactors, and cofactors over the determinant are the
    // inverse transpose, so no separate transpose is needed. A matrix that scales x by 2 has det 2
    // and gives a first row of (0.5, 0, 0), which keeps normals perpendicular under uneven
    // scaling. Translation is not carried over.
    const float4 c0 = cross3(r[1], r[2]);
    const float4 c1 = cross3(r[2], r[0]);
    const float4 c2 = cross3(r[0], r[1]);
    const float det = r[0].x * c0.x + r[0].y * c0.y + r[0].z * c0.z;
    float4x4 out = float4x4::identity();
    out[0] = {c0.x / det, c0.y / det, c0.z / det, 0.0f};
    out[1] = {c1.x / det, c1.y / det, c1.z / det, 0.0f};
    out[2] = {c2.x / det, c2.y / det, c2.z / det, 0.0f};
    return out;
}

// Returns the horizontal scale for a projection: 1 leaves it as it is, while 1 / aspectRatioScale
// is, for example, 0.75 for a scale of 4/3. The matrix group's aspect value settles it when it is
// 1 or 2; other values lead to a test of the area the projection covers.
float projectionAspectFactor(const Workload& workload, const ProjectionRef& ref, float aspectRatioScale) {
    const DrawData& d = workload.drawData;
    const FramebufferPair& pair = workload.framebufferPairs[ref.fbPairIndex];
    const Projection& projection = pair.projections[ref.projectionIndex];
    const auto t = static_cast<std::uint32_t>(projection.transformIndex);
    const MatrixGroup& group = d.matrixGroups[d.viewProjGroupIndices[t]];
    if (group.aspect == 1) {
        return 1.0f;
    }
    if (group.aspect == 2) {
        return 1.0f / aspectRatioScale;
    }
    FixedRect rect = projection.scissorUnion;
    if (t < d.viewports.size() && t < d.viewportClipRatios.size()) {
        rect = rect.intersection(viewportRect(d, t));
    }
    // Only a view that spans the full width of its framebuffer pair, is wider than tall and has
    // the centred origin is adjusted. A view over just the left half fails the first test and
    // keeps a factor of 1.
    const bool fullWidth = !rect.isEmpty() && rect.ulx <= pair.scissorUnion.ulx && rect.lrx >= pair.scissorUnion.lrx;
    const bool landscape = rect.width(1, 1) > rect.height(1, 1);
    const bool centred =
        t < d.viewportOrigins.size() && d.viewportOrigins[t] == static_cast<std::int16_t>(NoViewportOrigin);
    if (fullWidth && landscape && centred) {
        return 1.0f / aspectRatioScale;
    }
    return 1.0f;
}

void InterpolatedDataHolder::start(RenderWorker* worker) {
    // upload submits through this object, so start has to run before the first upload that has
    // requests.
    uploader = std::make_unique<BufferUploader>(worker->device);
}

void InterpolatedDataHolder::copy(const InterpolationArguments& arguments) {
    switch (kind) {
    case Kind::Tiles: copyTiles(arguments); break;
    case Kind::LookAts: copyLookAts(arguments); break;
    case Kind::Transforms: copyTransforms(arguments); break;
    case Kind::Projections: copyProjections(arguments); break;
    }
}

void InterpolatedDataHolder::copyTiles(const InterpolationArguments& arguments) {
    constexpr std::uint32_t coordinates[4] = {GPUTile::ULS, GPUTile::ULT, GPUTile::LRS, GPUTile::LRT};
    const float w = arguments.weight;
    for (std::uint32_t index : arguments.current->workloadIndices) {
        DrawData& d = arguments.queue->workloads[index & 3u].drawData;
        // Starting from the current tiles gives unmatched tiles their present values and keeps one
        // blend from building on the last.
        d.interpolatedTiles.assign(d.tiles.begin(), d.tiles.end());
        const WorkloadInterpolation* records = matchedRecords(arguments, index & 3u);
        if (records == nullptr) {
            continue;
        }
        const std::size_t count = std::min(d.interpolatedTiles.size(), records->tiles.size());
        for (std::size_t i = 0; i < count; i++) {
            const TileInterpolation& r = records->tiles[i];
            if (r.matched == 0) {
                continue;
            }
            for (int x = 0; x < 4; x++) {
                std::uint32_t& word = d.interpolatedTiles[i].words[coordinates[x]];
                const float now = std::bit_cast<float>(word);
                // The words hold float bits, hence the casts both ways. A coordinate going from 10
                // to 14 becomes 11 at weight 0.25 and 14 at weight 1.
                word = std::bit_cast<std::uint32_t>(r.start[x] + (now - r.start[x]) * w);
            }
        }
    }
}

void InterpolatedDataHolder::copyLookAts(const InterpolationArguments& arguments) {
    // Look-at records store a delta rather than a start value, so the blend steps back from the
    // current vector. At weight 0.25 keep is 0.75, and a component of 1.0 with a delta of 0.4
    // becomes 0.7.
    const float keep = 1.0f - arguments.weight;
    for (std::uint32_t index : arguments.current->workloadIndices) {
        DrawData& d = arguments.queue->workloads[index & 3u].drawData;
        d.interpolatedLookAts.assign(d.lookAts.begin(), d.lookAts.end());
        const WorkloadInterpolation* records = matchedRecords(arguments, index & 3u);
        if (records == nullptr) {
            continue;
        }
        const std::size_t count = std::min(d.interpolatedLookAts.size(), records->lookAts.size());
        for (std::size_t i = 0; i < count; i++) {
            const LookAtInterpolation& r = records->lookAts[i];
            if (r.matched == 0) {
                continue;
            }
            RSPLookAt& l = d.interpolatedLookAts[i];
            l.x = {l.x.x - keep * r.deltaX[0], l.x.y - keep * r.deltaX[1], l.x.z - keep * r.deltaX[2]};
            l.y = {l.y.x - keep * r.deltaY[0], l.y.y - keep * r.deltaY[1], l.y.z - keep * r.deltaY[2]};
        }
    }
}

void InterpolatedDataHolder::copyTransforms(const InterpolationArguments& arguments) {
    for (std::uint32_t index : arguments.current->workloadIndices) {
        DrawData& d = arguments.queue->workloads[index & 3u].drawData;
        // Both branches below add one entry per world transform to these arrays, so one world
        // index picks matching matrices from all three.
        d.interpolatedWorldTransforms.clear();
        d.prevWorldTransforms.clear();
        d.invTWorldTransforms.clear();
        const WorkloadInterpolation* records = matchedRecords(arguments, index & 3u);
        const DrawData* previous =
            records != nullptr ? &arguments.queue->workloads[records->previousWorkloadIndex & 3u].drawData : nullptr;
        for (std::size_t j = 0; j < d.worldTransforms.size(); j++) {
            const float4x4& now = d.worldTransforms[j];
            const TransformInterpolation* r =
                records != nullptr && j < records->worldTransforms.size() ? &records->worldTransforms[j] : nullptr;
            // A non-null r implies non-null records, from which previous is set, so previous can
            // be dereferenced here. An index beyond the previous workload's matrices goes to the
            // unmatched branch.
            if (r != nullptr && r->matched != 0 && r->previousIndex < previous->worldTransforms.size()) {
                const float4x4& before = previous->worldTransforms[r->previousIndex];
                float4x4 out;
                // The same pair of matrices is evaluated at two weights, which gives the vertex
                // pass an earlier and a present position for the object.
                TransformInterpolation::interpolate(*r, out, arguments.weightPrevious, before, now, 1);
                d.prevWorldTransforms.push_back(out);
                TransformInterpolation::interpolate(*r, out, arguments.weight, before, now, 1);
                d.interpolatedWorldTransforms.push_back(out);
            } else {
                // Unmatched, or a workload without a previous one: still in both frames.
                d.prevWorldTransforms.push_back(now);
                d.interpolatedWorldTransforms.push_back(now);
            }
            // Reads back(), so it must follow the push of the blended matrix; the normals then
            // turn with the blended pose and not the original one.
            d.invTWorldTransforms.push_back(inverseTranspose3x3(d.interpolatedWorldTransforms.back()));
        }
    }
}

void InterpolatedDataHolder::copyProjections(const InterpolationArguments& arguments) {
    WorkloadRing& ring = arguments.queue->workloads;
    for (std::uint32_t index : arguments.current->workloadIndices) {
        DrawData& d = ring[index & 3u].drawData;
        // All six arrays first receive the current matrices. The loop below writes by index, and
        // only to transforms that a projection refers to, so the arrays need their full size by
        // then.
        d.interpolatedViewTransforms.assign(d.viewTransforms.begin(), d.viewTransforms.end());
        d.interpolatedProjTransforms.assign(d.projTransforms.begin(), d.projTransforms.end());
        d.interpolatedViewProjTransforms.assign(d.viewProjTransforms.begin(), d.viewProjTransforms.end());
        d.prevViewTransforms.assign(d.viewTransforms.begin(), d.viewTransforms.end());
        d.prevProjTransforms.assign(d.projTransforms.begin(), d.projTransforms.end());
        d.prevViewProjTransforms.assign(d.viewProjTransforms.begin(), d.viewProjTransforms.end());
    }
    for (const auto* groups : {&arguments.current->perspectiveGroups, &arguments.current->orthographicGroups}) {
        for (const ProjectionGroup& group : *groups) {
            for (const ProjectionRef& ref : group) {
                Workload& workload = ring[ref.workloadIndex & 3u];
                DrawData& d = workload.drawData;
                const Projection& projection =
                    workload.framebufferPairs[ref.fbPairIndex].projections[ref.projectionIndex];
                if (projection.scissorUnion.isNull()) {
                    continue;
                }
                const auto t = static_cast<std::uint32_t>(projection.transformIndex);
                const float h = projectionAspectFactor(workload, ref, arguments.aspectRatioScale);
                float4x4 view = d.viewTransforms[t];
                float4x4 proj = d.projTransforms[t];
                // The free camera replaces both matrices and is left out of the blending below, so
                // its previous and current matrices are equal.
                const bool freeCamera = workload.freeCamera.enabled != 0 &&
                                        projection.type == ProjectionType::Perspective &&
                                        ref.projectionIndex == workload.freeCamera.projectionIndex;
                if (freeCamera) {
                    view = workload.freeCamera.view;
                    proj = workload.freeCamera.projection;
                }
                scaleFirstColumn(proj, h);
                float4x4 prevView = view;
                float4x4 prevProj = proj;
                const WorkloadInterpolation* records = matchedRecords(arguments, ref.workloadIndex & 3u);
                const TransformInterpolation* r = records != nullptr && t < records->viewProjTransforms.size()
                                                      ? &records->viewProjTransforms[t]
                                                      : nullptr;
                const DrawData* before = r != nullptr ? &ring[records->previousWorkloadIndex & 3u].drawData : nullptr;
                if (!freeCamera && r != nullptr && r->matched != 0 &&
                    r->previousIndex < before->viewTransforms.size() &&
                    r->previousIndex < before->projTransforms.size()) {
                    const float4x4& lastView = before->viewTransforms[r->previousIndex];
                    float4x4 lastProj = before->projTransforms[r->previousIndex];
                    // Stored projections carry no aspect factor, so the earlier one needs the same
                    // h before blending. Otherwise a blend at 0.5 with h at 0.75 would scale x by
                    // 0.875.
                    scaleFirstColumn(lastProj, h);
                    // interpolate writes into view, so the unblended matrix is kept apart as input
                    // for both calls.
                    const float4x4 currentView = view;
                    TransformInterpolation::interpolate(*r, view, arguments.weight, lastView, currentView, 1);
                    TransformInterpolation::interpolate(*r, prevView, arguments.weightPrevious, lastView, currentView,
                                                        1);
                    // When neither condition holds, both results use the current projection and
                    // only the view is blended.
                    if (r->interpolatePosition != 0 || r->interpolateRotation == 1) {
                        const float4x4 currentProj = proj;
                        proj = lerpMatrix(lastProj, currentProj, arguments.weight);
                        prevProj = lerpMatrix(lastProj, currentProj, arguments.weightPrevious);
                    }
                }
                d.interpolatedViewTransforms[t] = view;
                d.interpolatedProjTransforms[t] = proj;
                // The product is built from the blended parts instead of blending two products.
                // The inputs come from the source arrays, so projections that share transform t
                // don't compound.
                d.interpolatedViewProjTransforms[t] = view * proj;
                d.prevViewTransforms[t] = prevView;
                d.prevProjTransforms[t] = prevProj;
                d.prevViewProjTransforms[t] = prevView * prevProj;
            }
        }
    }
}

void InterpolatedDataHolder::upload(const InterpolationArguments& arguments) {
    requests.clear();
    for (std::uint32_t index : arguments.current->workloadIndices) {
        Workload& workload = arguments.queue->workloads[index & 3u];
        DrawData& d = workload.drawData;
        DrawBuffers& b = workload.drawBuffers;
        switch (kind) {
        case Kind::Tiles:
            // Without a match the blended copy equals the current tiles, so nothing is sent.
            if (matchedRecords(arguments, index & 3u) != nullptr) {
                addRequest(requests, d.interpolatedTiles, d.interpolatedTiles.size(), b.tiles);
            }
            break;
        case Kind::LookAts:
            if (matchedRecords(arguments, index & 3u) != nullptr) {
                addRequest(requests, d.interpolatedLookAts, d.interpolatedLookAts.size(), b.lookAts);
            }
            break;
        case Kind::Transforms:
            // Sent even without a match, because copyTransforms derives the previous and inverse
            // transpose matrices for unmatched workloads too.
            addRequest(requests, d.interpolatedWorldTransforms, d.interpolatedWorldTransforms.size(),
                       b.worldTransforms);
            addRequest(requests, d.prevWorldTransforms, d.prevWorldTransforms.size(), b.prevWorldTransforms);
            addRequest(requests, d.invTWorldTransforms, d.invTWorldTransforms.size(), b.invTWorldTransforms);
            break;
        case Kind::Projections:
            // Sent without a match too, since the aspect factor and the free camera can change
            // these matrices. Of the six projection arrays, only this product is uploaded here.
            addRequest(requests, d.interpolatedViewProjTransforms, d.interpolatedViewProjTransforms.size(),
                       b.viewProjTransforms);
            break;
        }
    }
    if (!requests.empty()) {
        uploader->submit(arguments.worker, requests);
    }
}

WorldTransformPass::WorldTransformPass(kestra::RenderDevice* device)
    : descriptorSet(std::make_unique<DrawBuffersDescriptorSet>(device)) {}

// The pass holds one descriptor set and one set of constants, so a prepare needs its dispatch
// before the next prepare replaces them.
void WorldTransformPass::prepare(Workload& workload, const InterpolationArguments& arguments) {
    OutputBuffer* secondary = workload.secondaryOutputs;
    const std::uint32_t vertices = workload.drawData.vertexCount();
    // Continues after the vertices already claimed, at 16 bytes each. With used at 640 and 100
    // vertices, the start is 40 and the count 60, and used grows by 960 to 1600 in all three
    // buffers. A start at or past the vertex count gives a count of 0.
    constants.vertexStart = static_cast<std::uint32_t>(secondary[0].used / 16);
    constants.vertexCount = vertices > constants.vertexStart ? vertices - constants.vertexStart : 0;
    constants.prevFrameWeight = arguments.weightPrevious;
    constants.curFrameWeight = arguments.weight;
    for (int i = 0; i < 3; i++) {
        secondary[i].used += static_cast<std::uint64_t>(constants.vertexCount) * 16;
        outputs[i] = secondary[i].buffer.get();
    }

    const DrawBuffers& b = workload.drawBuffers;
    kestra::RenderDescriptorSet* set = descriptorSet->get();
    const DrawBuffersDescriptorSet& s = *descriptorSet;
    bindFormattedBuffer(set, s.srcPosIndex, b.positions);
    bindFormattedBuffer(set, s.srcVelIndex, b.positionDeltas);
    bindFormattedBuffer(set, s.srcNormIndex, b.colorsNormals, 1);
    bindFormattedBuffer(set, s.srcIndicesIndex, b.worldIndices);
    bindStructuredBuffer(set, s.worldMatsIndex, b.worldTransforms.destination.get(), sizeof(float4x4));
    bindStructuredBuffer(set, s.invTWorldMatsIndex, b.invTWorldTransforms.destination.get(), sizeof(float4x4));
    bindStructuredBuffer(set, s.prevWorldMatsIndex, b.prevWorldTransforms.destination.get(), sizeof(float4x4));
    bindStructuredBuffer(set, s.dstPosIndex, outputs[0], 16);
    bindStructuredBuffer(set, s.dstNormIndex, outputs[1], 16);
    bindStructuredBuffer(set, s.dstVelIndex, outputs[2], 16);
}

void WorldTransformPass::dispatch(kestra::RenderCommandList* list, const ShaderLibrary& shaderLibrary) {
    if (constants.vertexCount == 0) {
        return;
    }
    kestra::RenderBufferBarrier barriers[3];
    for (int i = 0; i < 3; i++) {
        barriers[i] = {outputs[i], kestra::RenderBufferAccess::WRITE};
    }
    list->barriers(kestra::RenderBarrierStage::COMPUTE, barriers, 3, nullptr, 0);
    list->setPipeline(shaderLibrary.rspWorld.pipeline.get());
    list->setComputePipelineLayout(shaderLibrary.rspWorld.pipelineLayout.get());
    list->setComputePushConstants(0, &constants, 0, sizeof constants);
    list->setComputeDescriptorSet(descriptorSet->get(), 0);
    // Rounds up to groups of 64 vertices: 60 vertices take 1 group and 65 take 2.
    list->dispatch((constants.vertexCount + 63) / 64, 1, 1);
    for (int i = 0; i < 3; i++) {
        barriers[i].accessBits = kestra::RenderBufferAccess::READ;
    }
    // The results are made readable to later compute work as well as to graphics.
    list->barriers(kestra::RenderBarrierStage::COMPUTE | kestra::RenderBarrierStage::GRAPHICS, barriers, 3, nullptr, 0);
}

} // namespace Lanth
