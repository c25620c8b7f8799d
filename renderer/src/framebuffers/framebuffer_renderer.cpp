/*
 * Turns the draw calls of framebuffer pairs into GPU draws and records them into a command list.
 * beginFramebufferPair() empties the shared lists, recordDrawCalls() appends one pair's draws to
 * them, addTextureBindings() gives the tiles their textures, uploadDrawData() hands the lists to
 * the uploader, uploadAndBind() records the copies and barriers, and executeDraws() issues the
 * draws. The draws name their fill rectangles, vertices and records by index into those lists, so
 * the order of the elements must not change between recording and execution.
 */
#include "lanth/framebuffers/framebuffer_renderer.hpp"

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/framebuffers/framebuffer_renderer_resources.hpp"
#include "lanth/framebuffers/workload.hpp"
#include "lanth/pixel_conversions.hpp"
#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/records/other_mode.h"
#include "platform/debug_switches.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Lanth {

using kestra::RenderBarrierStage;
using kestra::RenderBufferFlags;
using kestra::RenderTextureBarrier;
using kestra::RenderTextureLayout;

// Shared by every renderer instance and atomic for that reason. In this code they feed the trace
// output and steer no drawing.
std::atomic<std::uint32_t> FramebufferRenderer::nullPipelineCount{0};
std::atomic<std::uint32_t> FramebufferRenderer::uberFallbackCount{0};
std::atomic<std::uint32_t> FramebufferRenderer::executedDrawCount{0};
std::atomic<std::uint32_t> FramebufferRenderer::skippedDrawCount{0};

namespace {

// Origins below this value are positions in 1024ths of the native width: at 320 pixels, 0 is the
// left edge, 512 is pixel 160 and 1024 is the right edge. From 2048 on there is no anchor.
constexpr std::uint16_t NoAnchor = 2048;

bool tracing() {
    // The switch is read on the first call and kept, so a later change of it has no effect.
    static const bool enabled = platform::debug_switches::is_set(platform::debug_switches::trace);
    return enabled;
}

// 10.2 fixed point to whole pixels, rounding up.
std::int32_t up(std::int32_t value) {
    // 4 gives 1 and 5 gives 2. The shift also rounds upward for negative values: -5, which is
    // -1.25 pixels, gives -1.
    return (value + 3) >> 2;
}

// The horizontal anchor of an edge origin, in game pixels.
float anchorOf(std::uint16_t origin, std::int32_t nativeWidth, float extendedAspect) {
    if (origin >= NoAnchor) {
        return static_cast<float>(nativeWidth) * 0.5f;
    }
    // The extended share moves the anchor between the centre and its own position. For a width of
    // 320 and origin 1024, a share of 0 gives 160, 0.5 gives 240 and 1 gives 320. The product is
    // divided as an integer, so the position itself is a whole pixel.
    return static_cast<float>(nativeWidth * origin / 1024) * extendedAspect +
           static_cast<float>(nativeWidth / 2) * (1.0f - extendedAspect);
}

// Copied byte for byte into a pair's constant buffer, so the order and size of the fields are part
// of the layout the raster programs read; the assertion below catches a change of size but not a
// swap of fields.
struct ParamsRecord {
    float nativeSize[2];
    float resolutionScale[2];
    float misalignX;
    // The colour image keeps five bits a channel: the raster programs dither to them.
    std::uint32_t fiveBitColor;
};
static_assert(sizeof(ParamsRecord) == 24);

// Pushed whole before draws. The three unused words put the transform at byte 16, so that the four
// floats start on a 16-byte boundary.
struct GraphicsConstants {
    std::uint32_t drawIndex;
    std::uint32_t unused[3];
    float transform[4];
};
static_assert(sizeof(GraphicsConstants) == 32);

// Scratch for executeDraws(), kept per thread so that its storage is reused. It is cleared at the
// start of each use, and nothing in it lasts beyond the call.
thread_local std::vector<RenderTextureBarrier> executeBarriers;

void setFloat4(float destination[4], const float4& value) {
    destination[0] = value.x;
    destination[1] = value.y;
    destination[2] = value.z;
    destination[3] = value.w;
}

// The pixels a fill-mode triangle covers, one rectangle per run of rows with
// the same span, in game pixels (10.2). The console fills each row from the
// pixel under its left edge to the pixel under its right edge, both included,
// with the edges taken at the row's top (the first row's at the top vertex).
// Only the rows and columns of `limit` (the scissor, 10.2) are filled, so a
// triangle reaching far off the screen costs no more than one on it.
void appendTriangleRows(const float* a, const float* b, const float* c, const FixedRect& limit,
                        std::vector<FixedRect>& rows) {
    const float* v[3] = {a, b, c};
    const float top = std::min({a[1], b[1], c[1]});
    const float bottom = std::max({a[1], b[1], c[1]});
    // A triangle without height covers no row, and an infinite top or bottom must not reach the
    // integer casts below. The comparison is written negated so that a NaN on either side fails it
    // too.
    if (!(bottom > top) || !std::isfinite(top) || !std::isfinite(bottom) || limit.isEmpty()) {
        return;
    }
    // The list may already hold rows of earlier triangles. Rows are merged just from this position
    // on, so a triangle never extends a rectangle that belongs to another one.
    const std::size_t first = rows.size();
    // The first row is rounded down and the end row, which is excluded, is rounded up: a triangle
    // from y 10.5 to 12.25 gives rows 10, 11 and 12, unless the limit cuts them.
    const auto firstRow = static_cast<std::int32_t>(std::max(std::floor(top), static_cast<float>(limit.top(0))));
    const auto endRow = static_cast<std::int32_t>(std::min(std::ceil(bottom), static_cast<float>(limit.bottom(1))));
    // One pixel beyond the limit on each side. Edges far away are pulled in to these values, which
    // keeps the casts to integer in range however large the coordinates are.
    const float leftmost = static_cast<float>(limit.left(0) - 1);
    const float rightmost = static_cast<float>(limit.right(1) + 1);
    for (std::int32_t row = firstRow; row < endRow; row++) {
        // The first row can begin above the triangle, where no edge would be met. Clamping moves
        // the sample to the top vertex: with a top of 10.5, row 10 is taken at 10.5.
        const float y = std::clamp(static_cast<float>(row), top, bottom);
        // The span starts inside out, so a row that meets no edge still has right below left and
        // is dropped by the test after the loop.
        float left = INFINITY;
        float right = -INFINITY;
        for (int e = 0; e < 3; e++) {
            const float* p = v[e];
            const float* q = v[(e + 1) % 3];
            if (y < std::min(p[1], q[1]) || y > std::max(p[1], q[1])) {
                continue;
            }
            // A level edge has no single crossing and would divide by zero below, so both of its
            // ends widen the span.
            if (p[1] == q[1]) {
                left = std::min({left, p[0], q[0]});
                right = std::max({right, p[0], q[0]});
                continue;
            }
            const float x = p[0] + (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (!(right >= left) || right < leftmost || left > rightmost) {
            continue;
        }
        // Both end pixels are included: a span from 3.2 to 7.9 gives x0 = 3 and x1 = 8, that is
        // columns 3 to 7, stored as 12 to 32 in quarter pixels.
        const auto x0 = static_cast<std::int32_t>(std::floor(std::max(left, leftmost)));
        const auto x1 = static_cast<std::int32_t>(std::floor(std::min(right, rightmost))) + 1;
        FixedRect span(x0 * 4, row * 4, x1 * 4, (row + 1) * 4);
        // A row with the same columns directly below the last rectangle extends it: rows 5 and 6
        // over equal columns become one rectangle from 20 to 28 in quarter pixels. This keeps the
        // number of clear rectangles low for upright shapes.
        if (rows.size() > first && rows.back().ulx == span.ulx && rows.back().lrx == span.lrx &&
            rows.back().lry == span.uly) {
            rows.back().lry = span.lry;
        } else {
            rows.push_back(span);
        }
    }
}

// The pixels a fill-mode draw's loaded-vertex triangles cover. Each triangle
// keeps the part in front of the eye; one that turns away from a culling draw
// covers nothing.
void appendLoadedTriangleRows(const DrawData& data, const RSPViewport* viewport, std::uint32_t first,
                              std::uint32_t count, bool culls, const FixedRect& limit, std::vector<FixedRect>& rows) {
    // Assumed: the triangle is cut just in front of the eye, at this w, not at
    // the RSP's near plane.
    constexpr float NearW = 1.0f / 65536.0f;
    for (std::uint32_t t = 0; t < count; t++) {
        const std::size_t at = static_cast<std::size_t>(first) + 3 * static_cast<std::size_t>(t);
        // Later triangles start even further on, so the first one that runs past the index list
        // ends the loop.
        if (at + 3 > data.triIndices.size()) {
            break;
        }
        std::uint32_t v[3];
        bool known = true;
        for (int k = 0; k < 3; k++) {
            v[k] = data.triIndices[at + k];
            // One vertex index outside either position list drops the triangle alone; the ones
            // after it are still handled.
            known = known && v[k] < data.clipPositions.size() && v[k] < data.screenPositions.size();
        }
        if (!known) {
            continue;
        }
        // One plane cuts a triangle into at most four corners.
        float4 corners[4];
        // Walks the edges in order and keeps each corner in front of the plane, plus the crossing
        // point of each edge that passes through it. With no corner behind this gives 3 points,
        // with one behind 4, with two behind 3, and with all behind none, so the fan below has
        // nothing to do.
        int n = 0;
        for (int k = 0; k < 3 && known; k++) {
            const float4& p = data.clipPositions[v[k]];
            const float4& q = data.clipPositions[v[(k + 1) % 3]];
            if (p.w > NearW) {
                corners[n++] = data.screenPositions[v[k]];
            }
            if ((p.w > NearW) != (q.w > NearW)) {
                // A crossing point has no ready screen position and needs the viewport to get one.
                // Without it the whole triangle is given up, while triangles wholly in front still
                // work from their stored positions.
                if (viewport == nullptr) {
                    known = false;
                    break;
                }
                // The share of the way from p to q at which w reaches the plane. The ends lie on
                // different sides, so the divisor is not zero; with w of 1 and -1 the share is
                // about one half.
                const float s = (p.w - NearW) / (p.w - q.w);
                const float4 cut{p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s, p.z + (q.z - p.z) * s, NearW};
                corners[n++] = screenPosition(cut, *viewport);
            }
        }
        if (!known) {
            continue;
        }
        // Splits the corners into a fan around the first one: four corners give the triangles
        // 0-1-2 and 0-2-3. Fewer than three corners give none.
        for (int k = 1; k + 1 < n; k++) {
            const float4& a = corners[0];
            const float4& b = corners[k];
            const float4& c = corners[k + 1];
            if (culls && turnsAway(a, b, c)) {
                continue;
            }
            const float pa[2] = {a.x, a.y};
            const float pb[2] = {b.x, b.y};
            const float pc[2] = {c.x, c.y};
            appendTriangleRows(pa, pb, pc, limit, rows);
        }
    }
}

} // namespace

// Turns a 10.2 rectangle into target pixels, pulling each side toward its own anchor by the
// stretch before scaling. With a width of 320, scale 2, stretch 0.75 and no origins, sides at
// pixels 10 and 310 become 47.5 and 272.5 around the centre, and so 95 and 545. The left side
// rounds down and the right side up, so fractions widen the result. A null rectangle returns the
// default result.
PixelRect FramebufferRenderer::scaleRect(const FixedRect& rect, const float scale[2], std::int32_t nativeWidth,
                                         float stretch, float extendedAspect, std::int32_t adjust,
                                         std::uint16_t leftOrigin, std::uint16_t rightOrigin) {
    PixelRect result;
    if (rect.isNull()) {
        return result;
    }
    const auto anchor = [&](std::uint16_t origin) -> float {
        if (origin >= NoAnchor) {
            return static_cast<float>(nativeWidth / 2);
        }
        // Rounded to a whole pixel here, unlike in anchorOf(), which keeps the fraction.
        return static_cast<float>(std::lround(static_cast<float>(nativeWidth * origin / 1024) * extendedAspect +
                                              (1.0f - extendedAspect) * static_cast<float>(nativeWidth / 2)));
    };
    const float leftAnchor = anchor(leftOrigin);
    const float rightAnchor = anchor(rightOrigin);
    result.left = static_cast<std::int32_t>(
        std::floor(((static_cast<float>(up(rect.ulx)) - leftAnchor) * stretch + leftAnchor) * scale[0]));
    result.right = static_cast<std::int32_t>(
        std::ceil(((static_cast<float>(up(rect.lrx)) - rightAnchor) * stretch + rightAnchor) * scale[0]));
    result.top = static_cast<std::int32_t>(std::lround(static_cast<float>(up(rect.uly)) * scale[1]));
    result.bottom = static_cast<std::int32_t>(std::lround(static_cast<float>(up(rect.lry)) * scale[1]));
    // At least 1, so that the remainders below never divide by zero when the vertical scale rounds
    // to 0.
    const std::int32_t step = std::max<std::int32_t>(static_cast<std::int32_t>(std::lround(scale[1])), 1);
    if (leftOrigin < NoAnchor) {
        // A side with an origin is snapped to a multiple of the rounded vertical scale and then
        // moved by the adjustment: at step 3 a left side of 100 becomes 99. The remainder takes
        // the sign of the side, so a negative side snaps toward zero. Sides without an origin stay
        // where they are.
        result.left -= (result.left % step) + adjust;
    }
    if (rightOrigin < NoAnchor) {
        result.right -= (result.right % step) + adjust;
    }
    return result;
}

// A depth target with more than one sample needs the program variant made for multisampled depth.
// Without a depth target the plain variant is taken.
const ShaderRecord& FramebufferRenderer::vertexTestShader(const ShaderLibrary& library,
                                                          const RenderTarget* depthTarget) {
    return depthTarget != nullptr && depthTarget->multisampling.sampleCount > 1 ? library.rspVertexTestZMS
                                                                                : library.rspVertexTestZ;
}

// The library is kept as a bare pointer and has to outlive the renderer. Selecting the sets for no
// workload leaves both set pointers usable before the first workload arrives.
FramebufferRenderer::FramebufferRenderer(RenderWorker* worker, const ShaderLibrary* library, bool withRaytracing)
    : raytracing(withRaytracing), shaderLibrary(library) {
    uploader = std::make_unique<BufferUploader>(worker->device);
    selectWorkloadSets(worker->device, nullptr);
}

// The pair renders go first because their descriptor sets name the dummies that releaseResources()
// frees. texturesSet and vertexTestSet are borrowed from workloadSets, so they are cleared before
// the owner lets go of what they point to.
FramebufferRenderer::~FramebufferRenderer() {
    pairRenders.clear();
    releaseResources();
    textureArrays.clear();
    texturesSet = nullptr;
    vertexTestSet = nullptr;
    workloadSets.clear();
    uploader.reset();
}

// Looks up the sets kept for this workload and passes a maker for the case that there are none.
// Both members are repointed, so descriptors must be written after the selection, as
// uploadDrawData() does.
void FramebufferRenderer::selectWorkloadSets(kestra::RenderDevice* device, const Workload* workload) {
    WorkloadSets& sets = workloadSets.of(workload, [&] {
        return WorkloadSets{std::make_unique<RasterTexturesDescriptorSet>(device, *shaderLibrary, raytracing),
                            std::make_unique<RasterDrawDescriptorSet>(device)};
    });
    texturesSet = sets.textures.get();
    vertexTestSet = sets.vertexTest.get();
}

// The views are freed before the textures they look into. With the ready flags back at 0,
// uploadAndBind() moves the dummies made next into their read layouts again.
void FramebufferRenderer::releaseResources() {
    colorDummyView.reset();
    depthDummyView.reset();
    colorDummy.reset();
    depthDummy.reset();
    colorDummyReady = 0;
    depthDummyReady = 0;
}

// Copies the cache's tables under its lock, so that cacheBinding() can later read slots without
// taking it. The texture entries are pointers, so the textures have to stay alive until the work
// is recorded. It also drops the collected texture barriers, and so must run before the
// addTextureBindings() calls whose barriers are wanted.
void FramebufferRenderer::copyTextureCacheState(TextureCache& textureCache) {
    std::lock_guard lock(textureCache.mutex);
    const TextureIndexTable& table = textureCache.textureTable;
    textureVersions = table.versions;
    textures = table.textures;
    replacements = table.replacements;
    tableVersion = table.globalVersion;
    replacementsEnabled = table.replacementsEnabled ? 1 : 0;
    textureBarriers.clear();
}

void FramebufferRenderer::beginFramebufferPair(RenderWorker* worker, std::uint8_t ubershadersVisible, float extScale,
                                               const kestra::RenderMultisampling& multisampling) {
    gpuDraws.clear();
    fillRects.clear();
    drawRecords.clear();
    vertexDraws.clear();
    // Tells uploadDrawData() to plan the textures itself unless addTextureBindings() does so
    // first.
    texturesPlanned = false;
    constants.ubershadersVisible = ubershadersVisible;
    constants.extScale = extScale;
    // The pair renders themselves are kept with their buffers and descriptor sets;
    // recordDrawCalls() takes them up again from index 0.
    pairRenderCount = 0;
    const auto makeDummy = [&](std::unique_ptr<kestra::RenderTexture>& texture,
                               std::unique_ptr<kestra::RenderTextureView>& view, kestra::RenderFormat format,
                               kestra::RenderTextureFlags flags, const char* name, std::uint8_t& ready) {
        // An existing dummy is kept as it is, so a different multisampling reaches the dummies
        // after releaseResources() has dropped them.
        if (texture != nullptr) {
            return;
        }
        kestra::RenderTextureDesc desc;
        desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
        desc.width = 4;
        desc.height = 4;
        desc.multisampling = multisampling;
        desc.format = format;
        desc.flags = flags;
        texture = worker->device->createTexture(desc);
        if (texture != nullptr) {
            texture->setName(name);
            kestra::RenderTextureViewDesc viewDesc;
            viewDesc.format = format;
            viewDesc.dimension = kestra::RenderTextureViewDimension::TEXTURE_2D;
            view = texture->createTextureView(viewDesc);
        }
        // A new texture is not yet in a readable layout. uploadAndBind() sees the 0 and records
        // the transition once a command list is open.
        ready = 0;
    };
    makeDummy(colorDummy, colorDummyView, targetColorFormat(shaderLibrary->usesHDR),
              kestra::RenderTextureFlags::RENDER_TARGET, "Framebuffer Renderer Color Dummy", colorDummyReady);
    makeDummy(depthDummy, depthDummyView, targetDepthFormat(), kestra::RenderTextureFlags::DEPTH_TARGET,
              "Framebuffer Renderer Depth Dummy", depthDummyReady);
}

// Prepares one pair's buffers, descriptor sets and vertex views, then records its draws. The views
// and the test index buffer are members shared by the pairs, so pairs recorded between one begin
// and its execution have to use the same workload.
void FramebufferRenderer::recordDrawCalls(const RecordDrawCallsParams& params) {
    if (pairRenderCount >= pairRenders.size()) {
        pairRenders.emplace_back();
        PairRender& created = pairRenders.back();
        kestra::RenderBufferDesc desc;
        desc.size = 256;
        desc.heapType = kestra::RenderHeapType::UPLOAD;
        desc.flags = RenderBufferFlags::CONSTANT;
        created.paramsBuffer = params.worker->device->createBuffer(desc);
        created.setReadDepth = std::make_unique<RasterFramebufferDescriptorSet>(params.worker->device);
        created.setWriteDepth = std::make_unique<RasterFramebufferDescriptorSet>(params.worker->device);
        created.memoryRead = std::make_unique<RasterMemoryDescriptorSet>(params.worker->device);
        created.viewport.maxDepth = 1.0f;
    }
    // Taken after the list may have grown, since growth could move the elements and leave an
    // earlier reference dangling.
    PairRender& render = pairRenders[pairRenderCount++];
    FramebufferStorage* storage = params.framebuffer;
    RenderTarget* color = storage != nullptr ? storage->colorTarget : nullptr;
    RenderTarget* depth = storage != nullptr ? storage->depthTarget : nullptr;

    const float sx = params.resolutionScale[0];
    const float sy = params.resolutionScale[1];
    const bool fiveBitColor = params.workload != nullptr &&
                              params.pairIndex < params.workload->framebufferPairs.size() &&
                              params.workload->framebufferPairs[params.pairIndex].colorImage.siz == 2;
    // The first field is the target size in native pixels: a width of 1280 at scale 4 gives 320. A
    // scale of zero gives 0 instead of an infinite size.
    const ParamsRecord record{{sx != 0.0f ? static_cast<float>(params.targetWidth) / sx : 0.0f,
                               sy != 0.0f ? static_cast<float>(params.targetHeight) / sy : 0.0f},
                              {sx, sy},
                              params.misalignX,
                              fiveBitColor ? 1u : 0u};
    if (render.paramsBuffer != nullptr) {
        void* mapped = render.paramsBuffer->map();
        std::memcpy(mapped, &record, sizeof record);
        render.paramsBuffer->unmap();
    }
    // The sets are bound while the pair's pass draws into its colour target:
    // that attachment itself is never named as a sampled texture. It is in the
    // attachment's layout, not shader-read, and a device may finish all the
    // work in flight each time a bound set names an image it is drawing. The
    // dummy stands in for it; no raster program reads this slot.
    for (RasterFramebufferDescriptorSet* set : {render.setReadDepth.get(), render.setWriteDepth.get()}) {
        set->get()->setBuffer(set->paramsIndex, render.paramsBuffer.get(), sizeof record, nullptr, nullptr);
        if (color != nullptr && !color->isEmpty() && color->getResolvedTexture() != color->texture.get()) {
            set->get()->setTexture(set->colorIndex, color->getResolvedTexture(), RenderTextureLayout::SHADER_READ,
                                   color->getResolvedTextureView());
        } else {
            set->get()->setTexture(set->colorIndex, colorDummy.get(), RenderTextureLayout::SHADER_READ,
                                   colorDummyView.get());
        }
    }
    // The two sets differ in their depth slot. The read set names the real depth texture, for
    // draws and tests made while depth is in its read layout; the write set names the dummy,
    // because the real texture is then a writable attachment. executeList() switches sets together
    // with the layout.
    if (depth != nullptr && !depth->isEmpty()) {
        render.setReadDepth->get()->setTexture(render.setReadDepth->depthIndex, depth->texture.get(),
                                               RenderTextureLayout::DEPTH_READ, depth->textureView.get());
    } else {
        render.setReadDepth->get()->setTexture(render.setReadDepth->depthIndex, depthDummy.get(),
                                               RenderTextureLayout::DEPTH_READ, depthDummyView.get());
    }
    render.setWriteDepth->get()->setTexture(render.setWriteDepth->depthIndex, depthDummy.get(),
                                            RenderTextureLayout::DEPTH_READ, depthDummyView.get());
    // Set 4 names the target; it is bound only around the draws that read it.
    if (color != nullptr && !color->isEmpty()) {
        render.memoryRead->get()->setTexture(render.memoryRead->memoryIndex, color->texture.get(),
                                             RenderTextureLayout::GENERAL, nullptr);
    }

    // Without an uber shader these members keep their earlier values. While the layout is still
    // null, setPairState() binds nothing and executeList() issues no raster draws.
    if (params.rasterShaderCache != nullptr && params.rasterShaderCache->getUberShader() != nullptr) {
        const RasterShaderUber* uber = params.rasterShaderCache->getUberShader();
        uberLayout = uber->pipelineLayout.get();
        noisePipelines[0] = uber->ditherAddPipeline.get();
        noisePipelines[1] = uber->ditherSubtractPipeline.get();
        noisePipelines[2] = uber->ditherSubtractOnlyPipeline.get();
    }

    Workload& workload = *params.workload;
    const std::uint32_t vertexCount = workload.drawData.vertexCount();
    const auto view = [](const OutputBuffer& output, std::uint64_t bytes) {
        return kestra::RenderVertexBufferView{kestra::RenderBufferReference(output.buffer.get()),
                                              static_cast<std::uint32_t>(bytes)};
    };
    // Sized by the vertices in use, at 16, 8 and 16 bytes each: 100 vertices give views of 1600,
    // 800 and 1600 bytes.
    views3D[0] = view(workload.vertexOutputs[0], std::uint64_t{vertexCount} * 16);
    views3D[1] = view(workload.vertexOutputs[1], std::uint64_t{vertexCount} * 8);
    views3D[2] = view(workload.vertexOutputs[2], std::uint64_t{vertexCount} * 16);
    const DrawBuffers& buffers = workload.drawBuffers;
    // The count comes from the position buffer's allocated size, and the other two streams are
    // sized from the same count, so the three views cover the same vertices.
    const std::uint64_t rdpVertices = buffers.rdpPositions.allocatedSize / 16;
    const auto drawView = [](const DrawBuffer& buffer, std::uint64_t bytes) {
        return kestra::RenderVertexBufferView{kestra::RenderBufferReference(buffer.destination.get()),
                                              static_cast<std::uint32_t>(bytes)};
    };
    views2D[0] = drawView(buffers.rdpPositions, rdpVertices * 16);
    views2D[1] = drawView(buffers.rdpTexcoords, rdpVertices * 8);
    views2D[2] = drawView(buffers.rdpColors, rdpVertices * 16);
    // The per-vertex draw data is bound beside both the 2D and the 3D streams, so it needs an
    // element for each vertex of the longer one, and at least one so that the buffer exists. The
    // list grows but does not shrink here, since an earlier pair may have filled part of it.
    const std::uint64_t vertexDrawCount = std::max<std::uint64_t>({rdpVertices, vertexCount, 1});
    if (vertexDraws.size() < vertexDrawCount) {
        vertexDraws.resize(vertexDrawCount);
    }
    // The size is cut down to whole 32-bit indices: 1023 bytes become 1020.
    indexView = kestra::RenderIndexBufferView{kestra::RenderBufferReference(buffers.triIndices.destination.get()),
                                              static_cast<std::uint32_t>(buffers.triIndices.allocatedSize / 4 * 4),
                                              kestra::RenderFormat::R32_UINT};
    testIndexBuffer = workload.testIndexBuffer.buffer.get();
    testIndexView = kestra::RenderIndexBufferView{kestra::RenderBufferReference(testIndexBuffer),
                                                  static_cast<std::uint32_t>(workload.testIndexBuffer.capacity),
                                                  kestra::RenderFormat::R32_UINT};
    render.framebuffer = storage;
    recordDraws(params, render);
}

// What every draw of a pair shares: the pair, its scissor union S, the scale,
// and how the game's 4:3 picture maps onto the target.
struct FramebufferRenderer::PairMapping {
    // The pointers are borrowed from the caller's parameters, so the mapping is good for the
    // length of one recordDraws() call.
    const RecordDrawCallsParams* params = nullptr;
    const Workload* workload = nullptr;
    const FramebufferPair* pair = nullptr;
    FixedRect S;
    float scale[2] = {1.0f, 1.0f};
    std::int32_t nativeWidth = 0;
    // The extended aspect's share.
    float extended = 0.0f;
    bool hasColor = false;
    // The horizontal squeeze that keeps the native shape on a target of another shape; 1 leaves
    // the picture alone.
    float aspectFix = 1.0f;
    // The viewport's width and height.
    float N = 0.0f;
    float H = 0.0f;
    float half[2] = {};
    // Half a pixel in clip space, to the right and downward. Clip space is 2 wide, so one of N
    // pixels measures 2/N and its half 1/N; the y part is negative because clip space points up.
    float inv[2] = {};
    // Half the width beyond the native aspect.
    float margin = 0.0f;
    // The width the picture has at the vertical scale, as a share of the viewport width: scales of
    // 4 across and 3 down give 0.75.
    float yRatio = 1.0f;
};

// A projection's horizontal mapping, and for a 3D one the rectangle its
// viewport covers in target pixels, which clamps its draws' scissors.
struct FramebufferRenderer::ProjectionMapping {
    std::size_t transform = 0;
    // Kept as a wide signed value for the arithmetic below; originU is the same origin held to 0
    // to 2048, the form scaleRect() and anchorOf() take.
    std::int32_t origin = NoAnchor;
    std::uint16_t originU = NoAnchor;
    float stretch = 1.0f;
    float scaleX = 1.0f;
    float offsetX = 0.0f;
    PixelRect clamp;
};

// The pair's vertex-test region: its test record (-1 outside one) and the
// next index it writes.
struct FramebufferRenderer::TestRegion {
    // An index rather than a pointer, because gpuDraws grows while the region is open and may move
    // its elements.
    std::int32_t record = -1;
    std::uint32_t start = 0;
};

FramebufferRenderer::PairMapping FramebufferRenderer::pairMapping(const RecordDrawCallsParams& params) {
    PairMapping m;
    m.params = &params;
    m.workload = params.workload;
    m.pair = &params.workload->framebufferPairs[params.pairIndex];
    m.S = m.pair->scissorUnion;
    m.scale[0] = params.resolutionScale[0];
    m.scale[1] = params.resolutionScale[1];
    m.nativeWidth = params.nativeWidth;
    m.extended = params.extendedAspectPercentage;
    m.hasColor = params.framebuffer != nullptr && params.framebuffer->colorTarget != nullptr;
    const FixedRect& S = m.S;
    const std::int32_t W0 = m.nativeWidth;
    const float sx = m.scale[0];
    const float sy = m.scale[1];
    // The shape of the native picture, or the given aspect when there is no native height to
    // divide by.
    const float ap = params.nativeHeight != 0 ? static_cast<float>(W0) / static_cast<float>(params.nativeHeight)
                                              : params.nativeAspect;
    const std::int32_t sWidth = S.right(1) - S.left(0);
    const std::int32_t sHeight = S.bottom(1) - S.top(0);
    // Just a pair whose scissor union has nearly the native shape, within a tenth, is squeezed. A
    // union of 320 by 240 on a 4:3 native picture and a 16:9 target gives 0.75. One of 320 by 64
    // is 3.75 times too wide for the shape and keeps 1.
    if (!S.isNull() && sHeight != 0 && ap != 0.0f &&
        std::fabs((static_cast<float>(sWidth) / static_cast<float>(sHeight)) / ap - 1.0f) < 0.1f) {
        m.aspectFix = params.nativeAspect / params.targetAspect;
    }
    // The viewport's width follows from the native width and the horizontal scale, while its
    // height is the target's own.
    m.N = sx * static_cast<float>(W0);
    m.H = static_cast<float>(params.targetHeight);
    m.half[0] = m.N / 2.0f;
    m.half[1] = m.H / 2.0f;
    m.inv[0] = m.N != 0.0f ? 1.0f / m.N : 0.0f;
    m.inv[1] = m.H != 0.0f ? -1.0f / m.H : 0.0f;
    // With a native width of 320 and scales of 4 and 3, the viewport is 1280 wide and the native
    // picture 960, which leaves 160 pixels on each side.
    m.margin = m.N / 2.0f - sy * static_cast<float>(W0) / 2.0f;
    m.yRatio = m.N != 0.0f ? sy * static_cast<float>(W0) / m.N : 1.0f;
    return m;
}

FramebufferRenderer::ProjectionMapping FramebufferRenderer::projectionMapping(const PairMapping& pair,
                                                                              const DrawData& data,
                                                                              const Projection& projection,
                                                                              const PixelRect& clamp) {
    ProjectionMapping m;
    m.transform = static_cast<std::size_t>(projection.transformIndex);
    const std::size_t v = m.transform;
    m.origin = v < data.viewportOrigins.size() ? data.viewportOrigins[v] : NoAnchor;
    m.originU = static_cast<std::uint16_t>(std::clamp<std::int32_t>(m.origin, 0, NoAnchor));
    m.stretch = pair.aspectFix;
    m.scaleX = 1.0f;
    m.offsetX = pair.inv[0];
    m.clamp = clamp;
    // A 2D projection passes on the clamp it was given, so the value of the last 3D projection
    // travels through to the next one. recordRaster() applies the clamp to indexed 3D draws alone.
    if (!projection.is3D()) {
        return m;
    }
    const FixedRect& S = pair.S;
    const std::int32_t W0 = pair.nativeWidth;
    const float O = pair.extended;
    const float sx = pair.scale[0];
    const float sy = pair.scale[1];
    FixedRect R;
    if (v < data.viewports.size() && v < data.viewportClipRatios.size()) {
        const RSPViewport& viewport = data.viewports[v];
        const std::int16_t* c = data.viewportClipRatios[v].values;
        const auto edge = [](float t, std::int16_t ratio, float s) {
            // The viewport's centre minus a clip ratio times its half size, in quarter pixels. A
            // centre and half size of 160 with ratios 1 and -1 give 0 and 1280, which is pixels 0
            // to 320. The sides are sorted afterwards, so either sign of the scale works.
            return static_cast<std::int32_t>(std::lround((t - static_cast<float>(ratio) * s) * 4.0f));
        };
        const std::int32_t x0 = edge(viewport.translate.x, c[0], viewport.scale.x);
        const std::int32_t x1 = edge(viewport.translate.x, c[2], viewport.scale.x);
        const std::int32_t y0 = edge(viewport.translate.y, c[1], viewport.scale.y);
        const std::int32_t y1 = edge(viewport.translate.y, c[3], viewport.scale.y);
        R = FixedRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    }
    const FixedRect I = projection.scissorUnion.intersection(R);
    const bool fullWidth = !I.isEmpty() && I.ulx <= S.ulx && I.lrx >= S.lrx;
    // A view that reaches both sides of the pair's scissor union, has no origin and is wider than
    // tall takes the whole width of the target. Any other view is squeezed to the native shape, so
    // that a small inset picture does not grow wider.
    if (!I.isEmpty() && fullWidth && m.origin >= NoAnchor && I.width(1, 1) > I.height(1, 1)) {
        m.stretch = 1.0f;
        m.scaleX = 1.0f;
        m.offsetX = pair.inv[0];
    } else {
        m.stretch = pair.aspectFix;
        m.scaleX = pair.yRatio;
        m.offsetX = pair.inv[0];
        if (m.origin < NoAnchor && pair.half[0] != 0.0f) {
            // Shifts the squeezed view toward its origin. At a full extended share, origin 0 moves
            // it left by the margin, 512 leaves it centred and 1024 moves it right by the margin;
            // a margin of 160 on a half width of 640 is a shift of 0.25. At a share of 0 the terms
            // cancel and the view stays centred for each origin.
            m.offsetX =
                (static_cast<float>(m.origin) * pair.margin * O / 512.0f + pair.margin * (1.0f - O) - pair.margin) /
                    pair.half[0] +
                pair.inv[0];
        }
    }
    const float A = anchorOf(m.originU, W0, O);
    float left = std::round(((static_cast<float>(up(R.ulx)) - A) * m.stretch + A) * sx);
    float right = std::round(((static_cast<float>(up(R.lrx)) - A) * m.stretch + A) * sx);
    // Anchored sides are aligned to the vertical scale, in the same way as scaleRect() aligns
    // anchored scissors, so that the clamp and the scissors of the view meet on the same grid.
    if (m.origin < NoAnchor && sy != 0.0f) {
        left -= std::fmod(left, sy);
        right -= std::fmod(right, sy);
    }
    const float top = std::round(static_cast<float>(up(R.uly)) * sy);
    const float bottom = std::round(static_cast<float>(up(R.lry)) * sy);
    m.clamp = PixelRect{static_cast<std::int32_t>(std::floor(left)), static_cast<std::int32_t>(std::floor(top)),
                        static_cast<std::int32_t>(std::ceil(right)), static_cast<std::int32_t>(std::ceil(bottom))};
    return m;
}

// Walks the pair's projections in order and appends one GpuDraw per call. The test region and the
// clamp live across projections but start afresh for each pair.
void FramebufferRenderer::recordDraws(const RecordDrawCallsParams& params, PairRender& render) {
    render.drawLists.clear();
    render.drawListOrder.clear();
    const PairMapping pair = pairMapping(params);
    render.viewport = kestra::RenderViewport{0.0f, 0.0f, pair.N, pair.H, 0.0f, 1.0f};
    const DrawData& data = params.workload->drawData;
    TestRegion test;
    PixelRect clamp;
    // gpuDraws is shared by the pairs recorded since the last begin, so the pair's draw list must
    // hold positions counted from here.
    const std::size_t firstDraw = gpuDraws.size();
    std::uint32_t added = 0;
    for (std::uint32_t p = 0; p < pair.pair->projectionCount && added < params.drawLimit; p++) {
        const Projection& projection = pair.pair->projections[p];
        // Nothing in such a projection had a scissor to draw in. Its calls get no records and do
        // not count against the draw limit.
        if (projection.scissorUnion.isNull()) {
            continue;
        }
        const ProjectionMapping mapping = projectionMapping(pair, data, projection, clamp);
        clamp = mapping.clamp;
        for (std::uint32_t d = 0; d < projection.drawCallCount && added < params.drawLimit; d++) {
            const ProjectionDrawCall& entry = projection.drawCalls[d];
            const DrawCall& call = entry.call;
            // Each call adds one draw record and, below, one GpuDraw, even when it draws nothing.
            // The two lists are read with the same index by planTextures(), so a path that skipped
            // one of the pushes would shift the textures of the draws after it.
            drawRecords.push_back(
                DrawRecord{call.uid, entry.triIndexStart, call.tileIndex, call.tileCount, entry.highlightColor});
            GpuDraw draw;
            // Fill mode is tested first, so a fill call neither opens nor closes a vertex-test
            // region. Of the others, mode 1 opens a region, mode 2 closes it, and the rest are
            // drawn, inside the region if one is open.
            if (cycleType(call.otherMode[1]) == CycleFill) {
                recordFill(draw, pair, mapping, projection, entry);
            } else if (call.vertexZTestMode == 2) {
                test.record = -1;
                draw.type = GpuDrawType::None;
            } else if (call.vertexZTestMode == 1) {
                recordVertexTest(draw, pair, entry, test);
            } else {
                recordRaster(draw, pair, mapping, projection, entry, test);
            }
            // Pushed after the record functions have run: they use gpuDraws.size() as the index
            // this draw is about to get.
            gpuDraws.push_back(draw);
            added++;
        }
    }
    if (added > 0) {
        std::vector<std::uint32_t> list(added);
        for (std::uint32_t i = 0; i < added; i++) {
            // Positions in gpuDraws, not in this pair: with 5 draws recorded earlier, 3 new ones
            // give 5, 6 and 7.
            list[i] = static_cast<std::uint32_t>(firstDraw + i);
        }
        render.drawLists.push_back(std::move(list));
        render.drawListOrder.emplace_back(static_cast<std::uint32_t>(render.drawLists.size() - 1), 0);
    }
}

// A fill-mode draw call: its colour, and the pixels it clears, inside the
// call's scissor: a rectangle's rectangle, or a triangle's rows.
void FramebufferRenderer::recordFill(GpuDraw& draw, const PairMapping& pair, const ProjectionMapping& mapping,
                                     const Projection& projection, const ProjectionDrawCall& entry) {
    const DrawCall& call = entry.call;
    const DrawData& data = pair.workload->drawData;
    const FixedRect& S = pair.S;
    const std::int32_t W0 = pair.nativeWidth;
    const float O = pair.extended;
    draw.type = GpuDrawType::Fill;
    float4 value;
    // A 16-bit image takes the fill word's high half at even x and its low half at odd x.
    const auto high = static_cast<std::uint16_t>(call.fillColor >> 16);
    const auto low = static_cast<std::uint16_t>(call.fillColor);
    bool halves = false;
    // A highlight replaces the fill colour for the whole area, so the halves are not looked at.
    if (entry.highlightColor != 0) {
        value = rgba32ToFloat4(entry.highlightColor);
    } else if (pair.hasColor) {
        // An 8-bit image takes the fill word's bytes in turn, and its target keeps even
        // columns in red and odd ones in green: the word's first two bytes.
        const bool bytes = pair.pair->colorImage.siz == 3 || pair.pair->colorImage.siz == 1;
        value = bytes ? rgba32ToFloat4(call.fillColor) : rgba16ToFloat4(high);
        halves = !bytes && high != low;
        if (halves) {
            setFloat4(draw.oddClearValue, rgba16ToFloat4(low));
        }
    } else {
        // Without a colour target the fill goes to depth. The depth value sits in the first
        // component, which is the one executeList() passes to the depth clear.
        value = float4{depth16ToFloat(high), 0.0f, 0.0f, 0.0f};
        halves = high != low;
        if (halves) {
            setFloat4(draw.oddClearValue, float4{depth16ToFloat(low), 0.0f, 0.0f, 0.0f});
        }
    }
    setFloat4(draw.clearValue, value);
    // Fill-mode triangles fill their own pixels; a rectangle clears its rectangle.
    thread_local std::vector<FixedRect> rows;
    // The list is kept per thread to reuse its storage, so rows of the previous fill have to be
    // dropped here.
    rows.clear();
    FixedRect bounds = call.rect;
    const bool triangles = projection.type == ProjectionType::Triangle || projection.is3D();
    if (triangles) {
        // A call without a scissor is bounded by the pair's scissor union, since the rows need
        // some finite limit.
        const FixedRect& limit = call.scissorRect.isNull() ? S : call.scissorRect;
        if (projection.is3D()) {
            const std::size_t v = mapping.transform;
            // The viewport may be missing. Triangles that cross the eye plane are then left out,
            // and the others still fill.
            const RSPViewport* viewport = v < data.viewports.size() ? &data.viewports[v] : nullptr;
            appendLoadedTriangleRows(data, viewport, entry.triIndexStart, call.triangleCount,
                                     (call.geometryMode & call.cullBothMask) != 0, limit, rows);
        } else {
            const std::vector<float>& positions = data.rdpPositions;
            for (std::uint32_t t = 0; t < call.triangleCount; t++) {
                // Each RDP vertex has four floats. The third triangle of a call that starts at
                // vertex 6 begins at float (6 + 6) * 4 = 48, with its corners at 48, 52 and 56.
                const std::size_t at = (static_cast<std::size_t>(entry.rdpIndexStart) + 3 * t) * 4;
                if (at + 12 > positions.size()) {
                    break;
                }
                appendTriangleRows(&positions[at], &positions[at + 4], &positions[at + 8], limit, rows);
            }
        }
        // For triangles the area that was really covered replaces the call's rectangle, so the
        // width test below looks at the rows.
        bounds.reset();
        for (const FixedRect& row : rows) {
            bounds.merge(row);
        }
    }
    // A fill that reaches both sides of the scissor union is taken as a clear of the full width:
    // it is not squeezed, so it also covers the extra width of the target. A narrower one is
    // squeezed along with the picture around it.
    const bool spans = !(bounds.ulx > S.ulx || bounds.lrx < S.lrx);
    const float fillStretch = spans ? 1.0f : pair.aspectFix;
    const std::int32_t fillAdjust = spans ? 0 : static_cast<std::int32_t>(pair.params->misalignX);
    // The console fills only inside the scissor.
    PixelRect scissor{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    if (!call.scissorRect.isNull()) {
        scissor = scaleRect(call.scissorRect, pair.scale, W0, fillStretch, O, fillAdjust, call.scissorLeftOrigin,
                            call.scissorRightOrigin);
    }
    // The result can be inside out when the two do not meet. The row paths test for that before
    // storing, and executeList() drops such a rectangle before it clears.
    const auto clip = [&scissor](PixelRect rect) {
        rect.left = std::max(rect.left, scissor.left);
        rect.top = std::max(rect.top, scissor.top);
        rect.right = std::min(rect.right, scissor.right);
        rect.bottom = std::min(rect.bottom, scissor.bottom);
        return rect;
    };
    if (triangles) {
        // A triangle keeps no rectangle's alignment; loaded vertices keep their viewport's.
        const std::uint16_t rowOrigin = projection.is3D() ? mapping.originU : NoAnchor;
        // Marks where this draw's run in the shared list begins; the count is taken after the
        // loop, so nothing else may be appended in between.
        draw.fillRectStart = static_cast<std::uint32_t>(fillRects.size());
        for (const FixedRect& row : rows) {
            const PixelRect rect =
                clip(scaleRect(row, pair.scale, W0, fillStretch, O, fillAdjust, rowOrigin, rowOrigin));
            if (rect.left < rect.right && rect.top < rect.bottom) {
                fillRects.push_back(kestra::RenderRect{rect.left, rect.top, rect.right, rect.bottom});
            }
        }
        draw.fillRectCount = static_cast<std::uint32_t>(fillRects.size()) - draw.fillRectStart;
    } else {
        const PixelRect rect = clip(scaleRect(call.rect, pair.scale, W0, fillStretch, O, fillAdjust,
                                              call.rectLeftOrigin, call.rectRightOrigin));
        // A rectangle fill leaves fillRectCount alone. executeList() reads this rectangle when
        // that count is 0, and the list otherwise.
        draw.rect[0] = rect.left;
        draw.rect[1] = rect.top;
        draw.rect[2] = rect.right;
        draw.rect[3] = rect.bottom;
    }
    if (!halves) {
        return;
    }
    // The odd columns of each filled rectangle, placed as the rectangle is.
    const auto oddColumns = [&](const FixedRect& r, std::uint16_t leftOrigin, std::uint16_t rightOrigin) {
        // Setting the lowest bit gives the first odd column: 4 becomes 5, and 5 stays 5. The
        // columns are counted in game pixels, before scaling.
        const std::int32_t first = r.left(1) | 1;
        const std::int32_t end = r.right(1);
        for (std::int32_t x = first; x < end; x += 2) {
            // One game pixel wide over the full height, in quarter pixels: column 5 runs from 20
            // to 24. It goes through the same scaling and clipping as the filled rectangle, so at
            // scale 4 it covers the matching strip of target pixels.
            const FixedRect column{x * 4, r.uly, (x + 1) * 4, r.lry};
            const PixelRect rect =
                clip(scaleRect(column, pair.scale, W0, fillStretch, O, fillAdjust, leftOrigin, rightOrigin));
            if (rect.left < rect.right && rect.top < rect.bottom) {
                fillRects.push_back(kestra::RenderRect{rect.left, rect.top, rect.right, rect.bottom});
            }
        }
    };
    // The odd columns follow the draw's other rectangles in the shared list and are cleared after
    // them, on top of the first colour.
    draw.oddRectStart = static_cast<std::uint32_t>(fillRects.size());
    if (triangles) {
        const std::uint16_t rowOrigin = projection.is3D() ? mapping.originU : NoAnchor;
        for (std::size_t r = 0; r < rows.size(); r++) {
            oddColumns(rows[r], rowOrigin, rowOrigin);
        }
    } else {
        oddColumns(call.rect, call.rectLeftOrigin, call.rectRightOrigin);
    }
    draw.oddRectCount = static_cast<std::uint32_t>(fillRects.size()) - draw.oddRectStart;
}

// The start of a vertex-test region: its pass's push constants; the test
// call itself is not drawn.
void FramebufferRenderer::recordVertexTest(GpuDraw& draw, const PairMapping& pair, const ProjectionDrawCall& entry,
                                           TestRegion& test) const {
    draw.type = GpuDrawType::VertexTest;
    draw.test.scale[0] = pair.scale[0];
    draw.test.scale[1] = pair.scale[1];
    draw.test.testParam = entry.call.vertexZTestIndex;
    // The region's triangles begin three indices, one triangle, after the start of the test call.
    draw.test.firstIndex = entry.triIndexStart + 3;
    draw.test.outputStart = test.start;
    // Grows as recordRaster() adds draws to the region, so the final value is known once the
    // region has ended.
    draw.test.indexCount = 0;
    // The caller pushes this draw right after the return, so the current size is the index it will
    // have.
    test.record = static_cast<std::int32_t>(gpuDraws.size());
}

// The specialised pipeline of the draw's description, or the uber shader's
// while that is not compiled (or the inspector asks for the uber shader only).
const kestra::RenderPipeline* FramebufferRenderer::rasterPipeline(const RecordDrawCallsParams& params,
                                                                  const ShaderDescription& desc, bool& readsTarget) {
    // Set before any choice is made, so a path without a pipeline that reads the target leaves it
    // false.
    readsTarget = false;
    static std::atomic<std::uint32_t> ordinaryDraws{0};
    const std::uint32_t ordinary = ordinaryDraws.fetch_add(1) + 1;
    const std::uint32_t omL = desc.omL;
    const std::uint32_t omH = desc.omH;
    const kestra::RenderPipeline* pipeline = nullptr;
    RasterShader* shader = nullptr;
    if (params.ubershadersOnly == 0 && params.rasterShaderCache != nullptr) {
        shader = params.rasterShaderCache->getGPUShader(desc);
    }
    if (shader != nullptr) {
        pipeline = shader->pipeline.get();
        readsTarget = shader->memoryRead;
    } else {
        const bool copyMode = cycleType(omH) == CycleCopy;
        // Copy mode neither tests nor writes depth. Depth mode 3, in bits 10 and 11, also goes
        // without the fixed test: a low word of 0xC10 has the compare bit set but yields false.
        // executeList() gives such draws the readable depth texture instead.
        const bool depthTest = !copyMode && (omL & (1u << 4)) != 0 && ((omL >> 10) & 3u) != 3;
        const bool depthWrite = !copyMode && (omL & (1u << 5)) != 0;
        const bool alphaAccumulate = (omL & (1u << 8)) != 0;
        if (params.rasterShaderCache != nullptr && params.rasterShaderCache->getUberShader() != nullptr) {
            const RasterShaderUber* uber = params.rasterShaderCache->getUberShader();
            pipeline = uber->getPipeline(depthTest, depthWrite, alphaAccumulate);
            // The reading form exists only where the device reads render targets.
            const kestra::RenderPipeline* reading = uber->getMemoryPipeline(depthTest, depthWrite, alphaAccumulate);
            if (reading != nullptr) {
                // The uber pipelines come in a plain and a reading form, so the description has to
                // be examined to learn whether this draw's blending needs the target. The flag
                // returned makes recordRaster() ask for set 4.
                RasterPipelineOptions switches;
                deriveRasterSwitches(desc, switches);
                if (switches.framebufferBlend) {
                    pipeline = reading;
                    readsTarget = true;
                }
            }
        }
        uberFallbackCount++;
    }
    // The draw is still recorded with a null pipeline. executeList() counts it and then skips it.
    if (pipeline == nullptr) {
        nullPipelineCount++;
    }
    // Prints for the first draw and then once in 500, since the counter has already been raised to
    // 1 for the first.
    if (tracing() && ordinary % 500 == 1) {
        std::fprintf(stderr, "[qzv][drawcall#%d] nullPipelines=%d uberFallbacks=%d\n", static_cast<int>(ordinary),
                     static_cast<int>(nullPipelineCount.load()), static_cast<int>(uberFallbackCount.load()));
    }
    return pipeline;
}

// An ordinary draw call: its pipeline and render state, where its vertices
// come from, the 2D transform that places them, and its scissor.
void FramebufferRenderer::recordRaster(GpuDraw& draw, const PairMapping& pair, const ProjectionMapping& mapping,
                                       const Projection& projection, const ProjectionDrawCall& entry,
                                       TestRegion& test) {
    const RecordDrawCallsParams& params = *pair.params;
    const DrawCall& call = entry.call;
    const DrawData& data = pair.workload->drawData;
    const ShaderDescription& desc = entry.shaderDesc;
    const FixedRect& S = pair.S;
    const std::int32_t W0 = pair.nativeWidth;
    const float O = pair.extended;
    const float sx = pair.scale[0];
    const float sy = pair.scale[1];
    const float N = pair.N;
    const float H = pair.H;
    bool readsTarget = false;
    draw.pipeline = rasterPipeline(params, desc, readsTarget);
    // Both combiner words in one value, the ccL word in the upper 32 bits.
    draw.combine = (static_cast<std::uint64_t>(desc.ccL) << 32) | desc.ccH;
    draw.otherModeL = desc.omL;
    draw.otherModeH = desc.omH;
    draw.shaderFlags = desc.flags;
    draw.triangleCount = call.triangleCount;
    // The flags are bits: 1 for a draw inside a vertex-test region, 2 for extra noise passes, 4
    // for the single-pass form of that noise, and 8 for a program that reads the colour target.
    // executeList() picks buffers, passes and sets by them.
    draw.flags = test.record >= 0 ? 1 : 0;
    if (readsTarget) {
        draw.flags |= 8;
    }
    float scissorStretch = pair.aspectFix;
    std::int32_t adjust = 0;
    if (projection.is3D()) {
        draw.type = GpuDrawType::Indexed3D;
        // Inside a region the indices come from the test pass's output, at the position reserved
        // for this draw; outside one they come from the workload's own index buffer. Flag 1 must
        // agree with this choice, as it selects the buffer.
        draw.indexStart = test.record >= 0 ? test.start : entry.triIndexStart;
        const float transform[4] = {mapping.scaleX, 1.0f, mapping.offsetX, pair.inv[1]};
        std::memcpy(draw.transform, transform, sizeof transform);
        scissorStretch = mapping.stretch;
    } else if (projection.type == ProjectionType::Triangle) {
        draw.type = GpuDrawType::Triangle;
        draw.indexStart = entry.rdpIndexStart;
        // RDP triangles keep their size; the transform adds just the half-pixel shift.
        const float transform[4] = {1.0f, 1.0f, mapping.offsetX, pair.inv[1]};
        std::memcpy(draw.transform, transform, sizeof transform);
    } else if (projection.type == ProjectionType::Rectangle) {
        draw.type = GpuDrawType::Rectangle;
        draw.indexStart = entry.rdpIndexStart;
        bool fromFramebuffer = false;
        // One tile copied from a framebuffer is enough to mark the rectangle. The bound on the key
        // list guards against tile ranges that run past it.
        for (std::uint32_t t = call.tileIndex; t < call.tileIndex + call.tileCount && t < data.tileTextureKeys.size();
             t++) {
            fromFramebuffer = fromFramebuffer || data.tileTextureKeys[t].fromFramebuffer != 0;
        }
        // A rectangle without origins that reaches both sides of the scissor union, such as a
        // full-screen picture or fade.
        const bool wide = call.rectLeftOrigin == NoAnchor && call.rectRightOrigin == NoAnchor &&
                          call.rect.ulx <= S.ulx && call.rect.lrx >= S.lrx;
        const std::uint8_t mode = call.extendedRectMode;
        // Mode 1 stretches each rectangle over the target and mode 2 none. Any other mode
        // stretches the wide ones and those that show a framebuffer copy, whose content already
        // has the target's shape in mind.
        const bool toTarget = (!wide && !fromFramebuffer && mode == 1) || ((wide || fromFramebuffer) && mode != 2);
        const float t = toTarget ? 1.0f : pair.aspectFix;
        const float o = toTarget ? 0.0f : params.misalignX;
        const float leftAnchor = anchorOf(call.rectLeftOrigin, W0, O);
        const float rightAnchor = anchorOf(call.rectRightOrigin, W0, O);
        float left = std::round(((static_cast<float>(up(call.rect.ulx)) - leftAnchor) * t + leftAnchor) * sx);
        float right = std::round(((static_cast<float>(up(call.rect.lrx)) - rightAnchor) * t + rightAnchor) * sx);
        // An anchored side is aligned to the vertical scale and moved by the misalignment, so that
        // neighbouring rectangles keep meeting after scaling. At scale 3 and no misalignment, 100
        // becomes 99.
        if (call.rectLeftOrigin < NoAnchor && sy != 0.0f) {
            left -= std::fmod(left, sy) + o;
        }
        if (call.rectRightOrigin < NoAnchor && sy != 0.0f) {
            right -= std::fmod(right, sy) + o;
        }
        const float top = std::round(static_cast<float>(up(call.rect.uly)) * sy);
        const float bottom = std::round(static_cast<float>(up(call.rect.lry)) * sy);
        // The scale is the share of the viewport the rectangle covers and the offset is its centre
        // in clip space. In a viewport of 1280 by 960, sides at 320 and 960 give scale 0.5 and
        // offset 0; top 0 and bottom 240 give 0.25 and 0.75. The half-pixel shift is added to both
        // offsets, and an empty viewport gives zeros.
        draw.transform[0] = N != 0.0f ? (right - left) / N : 0.0f;
        draw.transform[1] = H != 0.0f ? (bottom - top) / H : 0.0f;
        draw.transform[2] =
            pair.half[0] != 0.0f ? (left + (right - left) / 2.0f - pair.half[0]) / pair.half[0] + pair.inv[0] : 0.0f;
        draw.transform[3] =
            pair.half[1] != 0.0f ? (pair.half[1] - (top + (bottom - top) / 2.0f)) / pair.half[1] + pair.inv[1] : 0.0f;
        // The scissor takes the rectangle's own stretch and adjustment, so both are placed by the
        // same rule and the scissor does not cut off a stretched rectangle.
        scissorStretch = t;
        adjust = static_cast<std::int32_t>(o);
        if (params.postBlendNoise != 0) {
            // Noise is for rectangles whose dither field, bits 6 and 7 of the high word, is 2 and
            // which neither compare nor write depth.
            const bool noise = ((desc.omH >> 6) & 3u) == 2 && (desc.omL & ((1u << 4) | (1u << 5))) == 0;
            if (noise) {
                draw.flags |= 2;
            }
            if (params.postBlendNoiseNegative != 0) {
                draw.flags |= 4;
            }
        }
    } else {
        draw.type = GpuDrawType::None;
    }
    const PixelRect scissor = scaleRect(call.scissorRect, pair.scale, W0, scissorStretch, O, adjust,
                                        call.scissorLeftOrigin, call.scissorRightOrigin);
    PixelRect clipped = scissor;
    // The viewport also bounds 3D draws: once a view is placed on a wider target, its scissor
    // alone could let triangles show beside it.
    if (draw.type == GpuDrawType::Indexed3D) {
        clipped.left = std::max(clipped.left, mapping.clamp.left);
        clipped.top = std::max(clipped.top, mapping.clamp.top);
        clipped.right = std::min(clipped.right, mapping.clamp.right);
        clipped.bottom = std::min(clipped.bottom, mapping.clamp.bottom);
        if (test.record >= 0) {
            // The region's record counts the indices its draws take.
            gpuDraws[static_cast<std::size_t>(test.record)].test.indexCount += 3 * call.triangleCount;
            test.start += 3 * call.triangleCount;
        }
    }
    draw.scissor[0] = clipped.left;
    draw.scissor[1] = clipped.top;
    draw.scissor[2] = clipped.right;
    draw.scissor[3] = clipped.bottom;
    if (draw.type == GpuDrawType::Rectangle || draw.type == GpuDrawType::Triangle) {
        // A 2D draw owns its RDP vertices: each carries the draw and its
        // transform, so that draws whose vertices follow each other can draw
        // as one (executeList).
        const auto drawIndex = static_cast<std::uint32_t>(gpuDraws.size());
        const std::uint64_t end = std::uint64_t{draw.indexStart} + 3u * draw.triangleCount;
        // recordDrawCalls() sized the list from the allocated RDP buffer; this covers a draw whose
        // vertices end beyond it.
        if (vertexDraws.size() < end) {
            vertexDraws.resize(end);
        }
        for (std::uint64_t v = draw.indexStart; v < end; v++) {
            RasterVertexDraw& vertex = vertexDraws[v];
            std::copy(std::begin(draw.transform), std::end(draw.transform), vertex.transform);
            vertex.drawIndex = drawIndex;
        }
    }
}

// Gives the tiles from first on their textures, writing the cache slot into each key and the
// scales, size and flags into each tile record, then plans the array elements. Call it after the
// draws are recorded, as the plan walks them, and before the tile records are uploaded, as it
// changes them. Tiles below first keep what an earlier call in the same frame gave them.
void FramebufferRenderer::addTextureBindings(TileTextureKey* keys, std::uint32_t count, TileTexture* tileTextures,
                                             FramebufferManager& framebufferManager, TextureCache& textureCache,
                                             std::uint64_t frame, std::uint32_t first) {
    first = std::min(first, count);
    if (!tileBindingsValid || tileBindingsFrame != frame || first == 0) {
        // Tiles bound before for another frame are not this frame's: those
        // before first sample the cache slot their keys name, at the element
        // their records hold.
        tileBindings.clear();
        tileElements.clear();
        for (std::uint32_t i = 0; i < first; i++) {
            tileBindings.push_back(keys[i].active == 1 ? cacheBinding(keys[i].cacheSlot) : TileBinding{});
            tileElements.push_back(tileTextures[i].element);
        }
    }
    tileBindingsValid = true;
    tileBindingsFrame = frame;
    tileBindings.resize(count);
    tileElements.resize(count);
    for (std::uint32_t i = first; i < count; i++) {
        TileTextureKey& key = keys[i];
        key.cacheSlot = TileTextureKey::NoCacheSlot;
        // The starting state for each new tile. An inactive tile, or one whose framebuffer copy is
        // not found, stays like this and has nothing bound for it.
        tileBindings[i] = TileBinding{};
        tileElements[i] = TextureBatchPlan::NoElement;
        if (key.active != 1) {
            continue;
        }
        TileTexture& tile = tileTextures[i];
        const auto putU64 = [](std::uint32_t(&words)[2], std::uint64_t value) {
            // Low word first.
            words[0] = static_cast<std::uint32_t>(value);
            words[1] = static_cast<std::uint32_t>(value >> 32);
        };
        if (key.fromFramebuffer == 1) {
            auto found = framebufferManager.tileCopies.find(key.hash);
            if (found == framebufferManager.tileCopies.end() || found->second.texture == nullptr) {
                continue;
            }
            const TileCopy& copy = found->second;
            // How much larger the copy is than the tile: a copy 640 wide for a tile 160 wide gives
            // 4. Texture coordinates take this scale in any case, the upper-left offset just where
            // the copy enables it. A tile of size 0 gives 1 instead of dividing by zero.
            const float scaleX = key.width != 0 ? static_cast<float>(copy.width) / key.width : 1.0f;
            const float scaleY = key.height != 0 ? static_cast<float>(copy.height) / key.height : 1.0f;
            tile.ulScale[0] = copy.scaleXEnabled != 0 ? scaleX : 1.0f;
            tile.ulScale[1] = copy.scaleYEnabled != 0 ? scaleY : 1.0f;
            tile.tcScale[0] = scaleX;
            tile.tcScale[1] = scaleY;
            putU64(tile.texelShift, copy.texelOffset);
            putU64(tile.texelMask, copy.texelMask);
            // Bit 63 marks a framebuffer copy and the rest is the texture's address.
            // bindTextureArrays() tests the bit to bind such textures anew each time.
            tileBindings[i] = TileBinding{(1ull << 63) | reinterpret_cast<std::uintptr_t>(copy.texture.get()),
                                          copy.texture.get(), nullptr, nullptr};
            // Collected here and recorded by uploadAndBind(), before the draws that sample the
            // copy.
            textureBarriers.push_back({copy.texture.get(), RenderTextureLayout::SHADER_READ});
            tile.size[0] = static_cast<float>(copy.width);
            tile.size[1] = static_cast<float>(copy.height);
            tile.size[2] = 1.0f;
            // The low five bits come from the key with the lowest three inverted: key bits 101
            // become 010. The higher bits of the record are kept.
            tile.flags = (tile.flags & ~0x1Fu) | ((key.fbFlagBits ^ 7u) & 0x1Fu);
        } else {
            std::uint32_t slot = 0;
            float scale[2] = {1.0f, 1.0f};
            float size[3] = {};
            bool hasReplacement = false;
            bool hasMipmaps = false;
            bool halfShift = false;
            textureCache.useTexture(key.hash, frame, slot, scale, size, hasReplacement, hasMipmaps, halfShift);
            tile.ulScale[0] = scale[0];
            tile.ulScale[1] = scale[1];
            tile.tcScale[0] = scale[0];
            tile.tcScale[1] = scale[1];
            putU64(tile.texelShift, 0);
            putU64(tile.texelMask, ~0ull);
            // Kept in the key so that a later pass over the same tiles can find the texture
            // without asking the cache again.
            key.cacheSlot = slot;
            tile.size[0] = size[0];
            tile.size[1] = size[1];
            tile.size[2] = size[2];
            // The six low bits are rebuilt from nothing, so flags left by a framebuffer copy in
            // this record cannot survive. The oversize flag is set just for textures without a
            // replacement.
            std::uint32_t flags = tile.flags & ~0x3Fu;
            flags |= hasReplacement ? 2u : 0u;
            flags |= (!hasReplacement && key.exceedsTMEM != 0) ? 8u : 0u;
            flags |= hasMipmaps ? 16u : 0u;
            flags |= halfShift ? 32u : 0u;
            tile.flags = flags;
            tileBindings[i] = cacheBinding(slot);
        }
    }
    // Runs last, since the plan needs the identity of each tile bound above.
    planTextures(tileTextures, count, first);
}

FramebufferRenderer::TileBinding FramebufferRenderer::cacheBinding(std::uint32_t slot) const {
    TileBinding binding;
    // Reads the tables taken by copyTextureCacheState(). A slot past their end, such as the one
    // that stands for no slot, gives the default binding.
    const Texture* texture = slot < textures.size() ? textures[slot] : nullptr;
    if (texture == nullptr) {
        return binding;
    }
    const std::uint32_t version = slot < textureVersions.size() ? textureVersions[slot] : 0;
    // Slot and version together: slot 3 at version 7 is 0x300000007. When the cache puts another
    // texture in the slot and raises the version, the identity changes and bindTextureArrays()
    // binds the element again.
    binding.identity = static_cast<std::uint64_t>(slot) << 32 | version;
    const Texture* replacement = slot < replacements.size() ? replacements[slot] : nullptr;
    // A texture held only as raw TMEM (one-dimensional) is read through the
    // TMEM array; its element in the other keeps what it had.
    if (replacementsEnabled == 1 && replacement != nullptr && replacement->texture != nullptr) {
        binding.image = replacement->texture.get();
    } else if (texture->texture != nullptr) {
        binding.image = texture->texture.get();
    }
    binding.tmem = texture->tmem.get();
    // Nothing to bind is nothing to keep an element for.
    if (binding.image == nullptr && binding.tmem == nullptr) {
        binding.identity = 0;
    }
    return binding;
}

// Gives each tile an element in the texture arrays and each draw the batch of arrays it samples
// from. Draws are walked in drawing order, so that neighbours tend to share a batch and
// executeList() rarely has to change arrays. A null record pointer plans without writing elements
// back.
void FramebufferRenderer::planTextures(TileTexture* tileTextures, std::uint32_t tileCount, std::uint32_t first) {
    texturePlan.begin(RasterTextureCapacity);
    drawBatches.assign(gpuDraws.size(), 0);
    static thread_local std::vector<TextureBatchPlan::Tile> tiles;
    std::uint32_t batch = 0;
    for (std::size_t d = 0; d < gpuDraws.size() && d < drawRecords.size(); d++) {
        const GpuDrawType type = gpuDraws[d].type;
        const DrawRecord& record = drawRecords[d];
        const bool raster =
            type == GpuDrawType::Indexed3D || type == GpuDrawType::Triangle || type == GpuDrawType::Rectangle;
        if (raster && record.tileCount > 0) {
            tiles.clear();
            const std::uint32_t end = std::min(record.tileIndex + record.tileCount, tileCount);
            for (std::uint32_t t = record.tileIndex; t < end; t++) {
                // The element the tile already has goes in with it, and the one place() chose is
                // read back after the call.
                tiles.push_back({tileBindings[t].identity, t, tileElements[t]});
            }
            batch = texturePlan.place(tiles.data(), static_cast<std::uint32_t>(tiles.size()));
            for (std::uint32_t t = record.tileIndex; t < end; t++) {
                tileElements[t] = tiles[t - record.tileIndex].element;
            }
        }
        // A draw without textures takes the batch of the draw before it, so it causes no change of
        // arrays between two textured ones.
        drawBatches[d] = batch;
    }
    // A tile no draw of these samples still names an element inside the arrays.
    for (std::uint32_t t = first; t < tileCount; t++) {
        if (tileElements[t] == TextureBatchPlan::NoElement) {
            tileElements[t] = 0;
        }
        // The raster programs find a tile's texture through its record, so the record must hold
        // the element that was planned.
        if (tileTextures != nullptr) {
            tileTextures[t].element = tileElements[t];
        }
    }
    texturesPlanned = true;
    static std::atomic<bool> reported{false};
    // The exchange lets the message through once per process, however many renderers or frames run
    // short of elements.
    if (texturePlan.unplaced != 0 && !reported.exchange(true)) {
        std::fprintf(stderr,
                     "%u texture tiles found no element in the raster texture arrays of %u; they sample element 0.\n",
                     texturePlan.unplaced, static_cast<unsigned>(RasterTextureCapacity));
    }
}

void FramebufferRenderer::bindTextureArrays(RenderWorker* worker) {
    if (blankTMEM == nullptr) {
        kestra::RenderTextureDesc desc;
        desc.dimension = kestra::RenderTextureDimension::TEXTURE_1D;
        desc.width = 1;
        desc.height = 1;
        desc.format = kestra::RenderFormat::R8_UINT;
        blankTMEM = worker->device->createTexture(desc);
        if (blankTMEM != nullptr) {
            blankTMEM->setName("Blank TMEM");
            // Moved to its read layout once a command list records (uploadAndBind).
            blankTMEMPending = true;
        }
    }
    // An identity holds slot and version but not whether a replacement stands in for the image.
    // When replacements are switched on or off, the identities stay equal while the images change,
    // so each element is marked unbound to have it written again.
    if (boundReplacementsEnabled != replacementsEnabled) {
        for (TextureArrays& arrays : textureArrays) {
            std::fill(arrays.bound.begin(), arrays.bound.end(), 0);
        }
        boundReplacementsEnabled = replacementsEnabled;
    }
    for (std::uint32_t b = 0; b < texturePlan.batchCount; b++) {
        // Arrays are made as the plan first needs them, one batch at a time, and kept for later
        // frames.
        if (b == textureArrays.size()) {
            TextureArrays made;
            made.textures = std::make_unique<RasterSamplersDescriptorSet>(worker->device, RasterTextureCapacity);
            made.tmem = std::make_unique<RasterSamplersDescriptorSet>(worker->device, RasterTextureCapacity);
            if (blankTMEM != nullptr) {
                // Fills each TMEM element with the blank texture, so that an element whose tile
                // has no raw data still names a valid one-dimensional texture.
                for (std::uint32_t e = 0; e < RasterTextureCapacity; e++) {
                    made.tmem->get()->setTexture(made.tmem->texturesIndex + e, blankTMEM.get(),
                                                 RenderTextureLayout::SHADER_READ, nullptr);
                }
            }
            made.bound.assign(RasterTextureCapacity, 0);
            textureArrays.push_back(std::move(made));
        }
        TextureArrays& arrays = textureArrays[b];
        const TextureBatchPlan::Batch& batch = texturePlan.batches[b];
        for (std::uint32_t e = 0; e < RasterTextureCapacity; e++) {
            const std::uint64_t identity = batch.identities[e];
            // Identity 0 means the plan left the element free. An equal identity means the
            // descriptor written earlier still holds, which saves most writes when textures stay
            // the same from frame to frame.
            if (identity == 0 || arrays.bound[e] == identity) {
                continue;
            }
            // The plan remembers for each element which tile it was placed for; tiles that share
            // an identity share the element, so one of them is enough to find the textures.
            const TileBinding& binding = tileBindings[batch.sources[e]];
            if (binding.image != nullptr) {
                arrays.textures->get()->setTexture(arrays.textures->texturesIndex + e, binding.image,
                                                   RenderTextureLayout::SHADER_READ, binding.view);
            }
            if (binding.tmem != nullptr) {
                arrays.tmem->get()->setTexture(arrays.tmem->texturesIndex + e, binding.tmem,
                                               RenderTextureLayout::SHADER_READ, nullptr);
            }
            // A framebuffer copy is bound again every frame: its texture may
            // be a new one at the same address.
            arrays.bound[e] = (identity >> 63) != 0 ? 0 : identity;
        }
    }
}

void FramebufferRenderer::uploadDrawData(RenderWorker* worker, Workload& workload) {
    std::vector<BufferUploader::UploadRequest> requests(3);
    requests[0].data = reinterpret_cast<const std::uint8_t*>(drawRecords.data());
    requests[0].begin = 0;
    requests[0].end = drawRecords.size();
    requests[0].stride = sizeof(DrawRecord);
    // Read as words (R32_UINT) by the raster programs.
    requests[0].bufferFlags = RenderBufferFlags::FORMATTED;
    requests[0].formats = {kestra::RenderFormat::R32_UINT};
    requests[0].bufferPair = &drawRecordBuffer;
    requests[1].data = reinterpret_cast<const std::uint8_t*>(&constants);
    requests[1].begin = 0;
    requests[1].end = 1;
    requests[1].stride = sizeof(Constants);
    requests[1].bufferFlags = RenderBufferFlags::CONSTANT;
    requests[1].bufferPair = &constantsBuffer;
    // A pass without vertices still needs one element, because the buffer is bound as a vertex
    // stream.
    if (vertexDraws.empty()) {
        vertexDraws.resize(1);
    }
    requests[2].data = reinterpret_cast<const std::uint8_t*>(vertexDraws.data());
    requests[2].begin = 0;
    requests[2].end = vertexDraws.size();
    requests[2].stride = sizeof(RasterVertexDraw);
    requests[2].bufferFlags = RenderBufferFlags::VERTEX;
    requests[2].bufferPair = &vertexDrawBuffer;
    // The requests hold plain pointers into drawRecords, constants and vertexDraws. None of them
    // may change size or content from here until the wait below has returned.
    uploader->submit(worker, requests);

    if (!texturesPlanned) {
        // Nothing bound tiles for these draws: those an earlier part of the
        // frame bound keep what they were given, the others sample the cache
        // slot their keys name, at the element their records hold.
        const std::vector<TileTexture>& records = workload.drawData.tileTextures;
        const std::vector<TileTextureKey>& keys = workload.drawData.tileTextureKeys;
        if (!tileBindingsValid || tileBindingsFrame != workload.frameNumber) {
            tileBindings.clear();
            tileElements.clear();
        }
        // Continues after the tiles that are already bound, so those of an earlier part of the
        // frame are left as they are.
        for (std::size_t t = tileBindings.size(); t < records.size(); t++) {
            tileBindings.push_back(cacheBinding(t < keys.size() ? keys[t].cacheSlot : TileTextureKey::NoCacheSlot));
            tileElements.push_back(records[t].element);
        }
        // With no record pointer and with first equal to the count, the plan leaves the workload's
        // records untouched. The elements they hold are passed in as the wish for each tile.
        planTextures(nullptr, static_cast<std::uint32_t>(tileBindings.size()),
                     static_cast<std::uint32_t>(tileBindings.size()));
    }
    bindTextureArrays(worker);

    // Until the uploader's thread has made them, the destination buffers may be missing.
    uploader->waitForIdle();
    const kestra::RenderVertexBufferView vertexDrawView{
        kestra::RenderBufferReference(vertexDrawBuffer.destination.get()),
        static_cast<std::uint32_t>(vertexDraws.size() * sizeof(RasterVertexDraw))};
    // The per-vertex draw data goes in the fourth slot of both stream sets, as the two share one
    // input layout.
    views2D[3] = vertexDrawView;
    views3D[3] = vertexDrawView;
    // Selected before any descriptor is written, so that the writes below land in this workload's
    // sets.
    selectWorkloadSets(worker->device, &workload);
    kestra::RenderDescriptorSet* set = texturesSet->get();
    set->setBuffer(texturesSet->frameParamsIndex, constantsBuffer.destination.get(), sizeof(Constants), nullptr,
                   nullptr);
    const DrawBuffers& buffers = workload.drawBuffers;
    // In the order of the set's draw buffers, each read as words.
    const DrawBuffer* const drawBuffers[5] = {&buffers.drawParams, &buffers.tiles, &buffers.tileTextures,
                                              &drawRecordBuffer, &buffers.drawTexRects};
    for (std::uint32_t i = 0; i < 5; i++) {
        kestra::RenderBuffer* buffer = drawBuffers[i]->destination.get();
        const kestra::RenderBufferFormattedView* wordView =
            buffer != nullptr && !drawBuffers[i]->views.empty() ? drawBuffers[i]->views[0].get() : nullptr;
        // The programs name every binding; an array the workload left empty
        // (no textured tiles, say) still needs a buffer behind it.
        if (buffer == nullptr || wordView == nullptr) {
            // Made on first need and then shared by each slot that has nothing to name.
            if (emptyRecords == nullptr) {
                kestra::RenderBufferDesc desc;
                desc.size = 256;
                desc.heapType = kestra::RenderHeapType::DEFAULT;
                desc.flags = RenderBufferFlags::FORMATTED;
                emptyRecords = worker->device->createBuffer(desc);
                if (emptyRecords != nullptr) {
                    emptyWords = emptyRecords->createBufferFormattedView(kestra::RenderFormat::R32_UINT);
                }
            }
            buffer = emptyRecords.get();
            wordView = emptyWords.get();
            if (buffer == nullptr) {
                continue;
            }
        }
        set->setBuffer(texturesSet->drawBufferIndices[i], buffer, 0, nullptr, wordView);
    }

    const kestra::RenderBufferStructuredView view16{16, 0};
    const kestra::RenderBufferStructuredView view4{4, 0};
    // The vertex-test bindings are written as far as their buffers exist; a workload without test
    // regions may have none.
    if (workload.vertexOutputs[0].buffer != nullptr) {
        vertexTestSet->get()->setBuffer(vertexTestSet->screenPosIndex, workload.vertexOutputs[0].buffer.get(), 0,
                                        &view16, nullptr);
    }
    if (buffers.triIndices.destination != nullptr) {
        vertexTestSet->get()->setBuffer(vertexTestSet->srcFaceIndicesIndex, buffers.triIndices.destination.get(),
                                        buffers.triIndices.allocatedSize, &view4, nullptr);
    }
    if (workload.testIndexBuffer.buffer != nullptr) {
        vertexTestSet->get()->setBuffer(vertexTestSet->dstFaceIndicesIndex, workload.testIndexBuffer.buffer.get(),
                                        workload.testIndexBuffer.capacity, &view4, nullptr);
    }
}

// Records the uploads into the open command list. The steps of the uploaders are grouped, first
// the barriers before the copies, then the copies, then the barriers after them, so that each
// group is done for all before the next begins.
void FramebufferRenderer::uploadAndBind(RenderWorker* worker, const std::vector<BufferUploader*>& uploadersToWait,
                                        FramebufferRendererResources* resources, Workload& workload) {
    if (blankTMEMPending && blankTMEM != nullptr) {
        const RenderTextureBarrier barrier{blankTMEM.get(), RenderTextureLayout::SHADER_READ};
        worker->commandList->barriers(kestra::RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
        blankTMEMPending = false;
    }
    kestra::RenderCommandList* list = worker->commandList.get();
    // New dummies are moved to their read layouts once. The flags are raised as soon as the
    // barriers are put in the list, so the command list has to be submitted for them to hold true.
    if (colorDummyReady == 0 || depthDummyReady == 0) {
        RenderTextureBarrier barriers[2];
        std::uint32_t count = 0;
        if (colorDummyReady == 0 && colorDummy != nullptr) {
            barriers[count++] = {colorDummy.get(), RenderTextureLayout::SHADER_READ};
            colorDummyReady = 1;
        }
        if (depthDummyReady == 0 && depthDummy != nullptr) {
            barriers[count++] = {depthDummy.get(), RenderTextureLayout::DEPTH_READ};
            depthDummyReady = 1;
        }
        if (count > 0) {
            list->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, barriers, count);
        }
    }
    for (BufferUploader* waited : uploadersToWait) {
        waited->commandListBeforeBarriers(worker);
    }
    uploader->commandListBeforeBarriers(worker);
    for (BufferUploader* waited : uploadersToWait) {
        waited->commandListCopies(worker);
    }
    uploader->commandListCopies(worker);
    for (BufferUploader* waited : uploadersToWait) {
        waited->commandListAfterBarriers(worker);
    }
    // Vertex processing comes after the closing barriers of the awaited uploaders, since it reads
    // what they copied, and before the draws that use its outputs.
    if (resources != nullptr) {
        resources->processVertices(worker, *shaderLibrary, workload.vertexOutputs);
    }
    uploader->commandListAfterBarriers(worker);
    // Kept for waitForUploads(), so the uploaders must live until that call is over.
    waitUploaders = uploadersToWait;
    // Moves the framebuffer copies found by addTextureBindings() to their read layout before any
    // draw samples them.
    if (!textureBarriers.empty()) {
        list->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, textureBarriers.data(),
                       static_cast<std::uint32_t>(textureBarriers.size()));
    }
}

void FramebufferRenderer::waitForUploads() {
    for (BufferUploader* waited : waitUploaders) {
        waited->waitForIdle();
    }
    uploader->waitForIdle();
}

void FramebufferRenderer::setTextureArrays(kestra::RenderCommandList* list, std::uint32_t batch) {
    // A batch past the end leaves the arrays bound before in place.
    if (batch < textureArrays.size()) {
        list->setGraphicsDescriptorSet(textureArrays[batch].textures->get(), 1);
        list->setGraphicsDescriptorSet(textureArrays[batch].tmem->get(), 2);
    }
}

void FramebufferRenderer::setPairState(kestra::RenderCommandList* list, const PairRender& render, bool readOnlyDepth,
                                       std::uint32_t batch) {
    static std::atomic<std::uint32_t> calls{0};
    // Without the uber layout nothing raster can be bound; fills still clear.
    if (uberLayout == nullptr || textureArrays.empty()) {
        return;
    }
    // The layout comes first, since the descriptor sets after it are bound against it. Set 4 is
    // left out here and bound by executeList() just for draws that read the target.
    list->setGraphicsPipelineLayout(uberLayout);
    list->setGraphicsDescriptorSet(texturesSet->get(), 0);
    setTextureArrays(list, batch);
    list->setGraphicsDescriptorSet(readOnlyDepth ? render.setReadDepth->get() : render.setWriteDepth->get(), 3);
    list->setViewports(&render.viewport, 1);
    if (tracing()) {
        const std::uint32_t n = calls.fetch_add(1) + 1;
        if (n % 100 == 1) {
            std::fprintf(stderr, "[qzv][gpuviewport#%d] x=%.1f y=%.1f w=%.1f h=%.1f minD=%.2f maxD=%.2f\n",
                         static_cast<int>(n), render.viewport.x, render.viewport.y, render.viewport.width,
                         render.viewport.height, render.viewport.minDepth, render.viewport.maxDepth);
        }
    }
}

// Puts the pair's targets into their layouts, sets the framebuffer and runs the pair's draw lists.
// uploadAndBind() must have recorded its part into the same command list before.
void FramebufferRenderer::executeDraws(RenderWorker* worker, std::uint32_t pairRenderIndex) {
    PairRender& render = pairRenders[pairRenderIndex];
    kestra::RenderCommandList* list = worker->commandList.get();
    RenderTarget* color = render.framebuffer != nullptr ? render.framebuffer->colorTarget : nullptr;
    RenderTarget* depth = render.framebuffer != nullptr ? render.framebuffer->depthTarget : nullptr;
    std::vector<RenderTextureBarrier>& barriers = executeBarriers;
    barriers.clear();
    for (RenderTarget* sampled : render.sampledTargets) {
        barriers.push_back({sampled->getResolvedTexture(), RenderTextureLayout::SHADER_READ});
    }
    if (color != nullptr && color->texture != nullptr) {
        barriers.push_back({color->texture.get(), RenderTextureLayout::RENDER_TARGET});
    }
    if (depth != nullptr && depth->texture != nullptr) {
        barriers.push_back({depth->texture.get(), RenderTextureLayout::DEPTH_WRITE});
    }
    if (!barriers.empty()) {
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(),
                       static_cast<std::uint32_t>(barriers.size()));
    }
    // Checked after the barriers, so a pair without a framebuffer still gets its layout changes
    // but draws nothing.
    if (render.framebuffer == nullptr || render.framebuffer->framebuffer == nullptr) {
        return;
    }
    list->setFramebuffer(render.framebuffer->framebuffer.get());
    bool readOnlyDepth = false;
    for (const auto& [listIndex, flag] : render.drawListOrder) {
        (void)flag;
        // A list may end with depth in its read layout. The next list expects a writable depth, so
        // the layout and the framebuffer are put back first.
        if (readOnlyDepth) {
            if (depth != nullptr && depth->texture != nullptr) {
                const RenderTextureBarrier barrier{depth->texture.get(), RenderTextureLayout::DEPTH_WRITE};
                list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
            }
            list->setFramebuffer(render.framebuffer->framebuffer.get());
            readOnlyDepth = false;
        }
        executeList(worker, render, render.drawLists[listIndex], readOnlyDepth);
    }
    // The targets have new content, so a resolved copy of them is out of date until it is made
    // again.
    if (color != nullptr) {
        color->markNeedsResolve();
    }
    if (depth != nullptr) {
        depth->markNeedsResolve();
    }
}

// Issues the draws of one list in order and sends just the state that differs from the draw
// before. The last* variables mirror what the command list holds; each step that disturbs that
// state behind their back has to mark it unknown, or the next draw would run with the wrong state.
void FramebufferRenderer::executeList(RenderWorker* worker, PairRender& render,
                                      const std::vector<std::uint32_t>& drawList, bool& readOnlyDepth) {
    kestra::RenderCommandList* list = worker->commandList.get();
    RenderTarget* color = render.framebuffer->colorTarget;
    RenderTarget* depth = render.framebuffer->depthTarget;
    GpuDrawType lastType = GpuDrawType::None;
    std::int32_t lastIndexChoice = -1;
    const kestra::RenderPipeline* lastPipeline = nullptr;
    bool pipelineKnown = false;
    // Whether set 4 names the target (bound around the draws that read it).
    bool memoryBound = false;
    PixelRect lastScissor;
    bool scissorKnown = false;
    const auto batchOf = [this](std::uint32_t index) { return index < drawBatches.size() ? drawBatches[index] : 0u; };
    std::uint32_t batch = drawList.empty() ? 0u : batchOf(drawList.front());
    // Binds the pair's sets and forgets the mirrored state. It is used at the start and after a
    // compute pass, when none of the earlier bindings can be relied on.
    const auto pairState = [&] {
        if (color != nullptr) {
            setPairState(list, render, readOnlyDepth, batch);
        }
        lastType = GpuDrawType::None;
        lastIndexChoice = -1;
        pipelineKnown = false;
        scissorKnown = false;
        memoryBound = false;
    };
    const auto toDepth = [&](bool readOnly) {
        if (depth != nullptr && depth->texture != nullptr) {
            const RenderTextureBarrier barrier{depth->texture.get(), readOnly ? RenderTextureLayout::DEPTH_READ
                                                                              : RenderTextureLayout::DEPTH_WRITE};
            list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
        }
        // Without a read-only framebuffer the ordinary one is used for reading as well.
        const kestra::RenderFramebuffer* framebuffer =
            readOnly && render.framebuffer->readOnlyDepthFramebuffer != nullptr
                ? render.framebuffer->readOnlyDepthFramebuffer.get()
                : render.framebuffer->framebuffer.get();
        list->setFramebuffer(framebuffer);
        readOnlyDepth = readOnly;
        if (color != nullptr) {
            // Set 3 has to change together with the layout: the read set names the real depth
            // texture, which must not be sampled while it is a writable attachment.
            list->setGraphicsDescriptorSet(readOnly ? render.setReadDepth->get() : render.setWriteDepth->get(), 3);
        }
    };
    // Whether the push constants name no draw, so that each vertex brings its own.
    bool drawsFromVertices = false;
    // Whether 2D draw `next` draws in one with the run of 2D draws from `first`
    // (of `vertices` vertices so far): its vertices follow the run's, and it
    // needs no state of its own (pipeline, scissor, texture batch, depth
    // mode) and no noise pass. Drawn together they rasterise in the same order.
    // A run stops at MaxRunVertices; a few draws per hundred rectangles cost
    // any device next to nothing.
    const auto joinsRun = [&](const GpuDraw& first, std::uint32_t firstIndex, std::uint32_t vertices,
                              std::uint32_t next) {
        const GpuDraw& candidate = gpuDraws[next];
        // Added up in 64 bits, so a very large triangle count cannot wrap round and pass the
        // limit.
        if (vertices + 3 * std::uint64_t{candidate.triangleCount} > MaxRunVertices) {
            return false;
        }
        // The two bits of the depth mode and the depth-write bit, which decide above all whether
        // depth must change its layout between two draws.
        constexpr std::uint32_t depthBits = (3u << 10) | (1u << 5);
        return candidate.type == first.type && candidate.pipeline == first.pipeline &&
               std::equal(std::begin(candidate.scissor), std::end(candidate.scissor), std::begin(first.scissor)) &&
               (candidate.flags & 2) == 0 && (candidate.flags & 8) == (first.flags & 8) &&
               batchOf(next) == batchOf(firstIndex) &&
               (candidate.otherModeL & depthBits) == (first.otherModeL & depthBits) &&
               std::uint64_t{candidate.indexStart} == std::uint64_t{first.indexStart} + vertices &&
               candidate.triangleCount > 0;
    };
    pairState();
    for (std::size_t position = 0; position < drawList.size(); position++) {
        const std::uint32_t index = drawList[position];
        const GpuDraw& draw = gpuDraws[index];
        switch (draw.type) {
        case GpuDrawType::Indexed3D:
        case GpuDrawType::Triangle:
        case GpuDrawType::Rectangle: {
            // 0 for the workload's indices, 1 for those of the vertex test, and 2 for 2D draws,
            // which use none.
            const std::int32_t indexChoice = draw.type == GpuDrawType::Indexed3D ? (draw.flags & 1) : 2;
            if (draw.type != lastType || (draw.type == GpuDrawType::Indexed3D && indexChoice != lastIndexChoice)) {
                const bool is3D = draw.type == GpuDrawType::Indexed3D;
                list->setVertexBuffers(0, is3D ? views3D.data() : views2D.data(), RasterInputSlotCount,
                                       rasterInputSlots);
                if (is3D) {
                    list->setIndexBuffer((draw.flags & 1) != 0 ? &testIndexView : &indexView);
                } else {
                    list->setIndexBuffer(nullptr);
                }
                lastType = draw.type;
                lastIndexChoice = indexChoice;
            }
            const bool empty = draw.scissor[0] >= draw.scissor[2] || draw.scissor[1] >= draw.scissor[3];
            std::uint32_t executed = executedDrawCount.load();
            std::uint32_t skipped = skippedDrawCount.load();
            // Counted as skipped but not left yet, so that the trace line below sees both totals.
            if (empty) {
                skipped = skippedDrawCount.fetch_add(1) + 1;
                if (tracing() && skipped <= 8) {
                    std::fprintf(
                        stderr, "[qzv][SKIP-emptyscissor] #%d scissor=(%d,%d)-(%d,%d) viewport=(%.1f,%.1f %.1fx%.1f)\n",
                        static_cast<int>(skipped), draw.scissor[0], draw.scissor[1], draw.scissor[2], draw.scissor[3],
                        render.viewport.x, render.viewport.y, render.viewport.width, render.viewport.height);
                }
            } else {
                executed = executedDrawCount.fetch_add(1) + 1;
            }
            if (tracing() && (executed + skipped) % 2000 == 1) {
                std::fprintf(stderr, "[qzv][drawexec] executed=%d skippedEmptyScissor=%d\n", static_cast<int>(executed),
                             static_cast<int>(skipped));
            }
            // A draw without a pipeline is counted but never recorded.
            if (empty || draw.pipeline == nullptr || uberLayout == nullptr) {
                break;
            }
            // The draws of one batch follow each other: its arrays are bound once.
            if (batchOf(index) != batch && color != nullptr && uberLayout != nullptr) {
                batch = batchOf(index);
                setTextureArrays(list, batch);
            }
            const std::uint32_t zMode = (draw.otherModeL >> 10) & 3u;
            // Mode 3 reads depth as a texture and needs the read layout. The way back is taken
            // when a draw wants to write depth; one that does not write leaves the layout alone,
            // which saves barriers.
            if (zMode == 3 && !readOnlyDepth) {
                toDepth(true);
            } else if (zMode != 3 && (draw.otherModeL & (1u << 5)) != 0 && readOnlyDepth) {
                toDepth(false);
            }
            const PixelRect scissor{draw.scissor[0], draw.scissor[1], draw.scissor[2], draw.scissor[3]};
            // Compared by value, so a run of draws under one scissor sets it once.
            if (!scissorKnown || !(scissor == lastScissor)) {
                const kestra::RenderRect rect{scissor.left, scissor.top, scissor.right, scissor.bottom};
                list->setScissors(&rect, 1);
                lastScissor = scissor;
                scissorKnown = true;
            }
            // Only the draws whose blender reads the target name set 4; the
            // others' programs never do, and the set stays bound after them.
            if (color != nullptr && (draw.flags & 8) != 0 && !memoryBound) {
                list->setGraphicsDescriptorSet(render.memoryRead->get(), 4);
                memoryBound = true;
            }
            if (!pipelineKnown || draw.pipeline != lastPipeline) {
                list->setPipeline(draw.pipeline);
                lastPipeline = draw.pipeline;
                pipelineKnown = true;
            }
            std::uint32_t vertices = 3 * draw.triangleCount;
            if (draw.type == GpuDrawType::Indexed3D) {
                GraphicsConstants push{
                    index, {}, {draw.transform[0], draw.transform[1], draw.transform[2], draw.transform[3]}};
                list->setGraphicsPushConstants(0, &push, 0, sizeof push);
                drawsFromVertices = false;
            } else {
                // A 2D draw's vertices carry the draw and its transform; the
                // 2D draws after it whose vertices follow its own, in the same
                // state, draw with it as one.
                if (!drawsFromVertices) {
                    // The special draw index tells the programs to take draw and transform from
                    // the vertex stream; the transform pushed with it changes nothing, with scale
                    // 1 and offset 0. It stays in force until a 3D draw pushes its own constants.
                    const GraphicsConstants push{RasterDrawFromVertices, {}, {1.0f, 1.0f, 0.0f, 0.0f}};
                    list->setGraphicsPushConstants(0, &push, 0, sizeof push);
                    drawsFromVertices = true;
                }
                // A draw with noise is drawn again right after itself, so draws joined to it would
                // either get the noise too or come too early.
                if ((draw.flags & 2) == 0) {
                    while (position + 1 < drawList.size() && joinsRun(draw, index, vertices, drawList[position + 1])) {
                        // Moves the outer loop past the joined draw, whose vertices are now part
                        // of this one. It is still counted as executed, so the count is of draw
                        // calls and not of GPU commands. Its empty scissor or missing pipeline
                        // needs no check, since both equal those of the first draw.
                        position++;
                        vertices += 3 * gpuDraws[drawList[position]].triangleCount;
                        executedDrawCount.fetch_add(1);
                    }
                }
            }
            const auto drawOnce = [&] {
                if (draw.type == GpuDrawType::Indexed3D) {
                    // Here indexStart is a position in the index buffer; for 2D draws below it is
                    // the first vertex.
                    list->drawIndexedInstanced(vertices, 1, draw.indexStart, 0, 0);
                } else {
                    list->drawInstanced(vertices, 1, draw.indexStart, 0);
                }
            };
            drawOnce();
            static std::atomic<std::uint32_t> drawn{0};
            if (tracing()) {
                const std::uint32_t n = drawn.fetch_add(1) + 1;
                if (n % 500 == 1) {
                    std::fprintf(stderr, "[qzv][draw#%d] type=%d faces=%d scale=(%.3f,%.3f) offset=(%.3f,%.3f)\n",
                                 static_cast<int>(n), static_cast<int>(draw.type), static_cast<int>(draw.triangleCount),
                                 draw.transform[0], draw.transform[1], draw.transform[2], draw.transform[3]);
                }
            }
            // Draws the same vertices again with the noise pipelines: one pass that just subtracts
            // when flag 4 is set, otherwise one that adds and then one that subtracts.
            if ((draw.flags & 2) != 0) {
                const auto noisePass = [&](const kestra::RenderPipeline* pipeline) {
                    if (pipeline != nullptr) {
                        list->setPipeline(pipeline);
                        drawOnce();
                    }
                };
                if ((draw.flags & 4) != 0) {
                    noisePass(noisePipelines[2]);
                } else {
                    noisePass(noisePipelines[0]);
                    noisePass(noisePipelines[1]);
                }
                // The noise passes have replaced the pipeline, so the next draw must set its own
                // even if it equals the last one remembered.
                pipelineKnown = false;
            }
            break;
        }
        case GpuDrawType::Fill: {
            // Colour is cleared if there is a colour target, and depth just in a pair without one,
            // to match the value recordFill() chose.
            const RenderTarget* cleared = color != nullptr ? color : depth;
            if (cleared == nullptr) {
                break;
            }
            const auto targetWidth = static_cast<std::int32_t>(cleared->width);
            const auto targetHeight = static_cast<std::int32_t>(cleared->height);
            // A clear never reaches past the target it clears.
            const auto inside = [&](const kestra::RenderRect& r) {
                return kestra::RenderRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, targetWidth),
                                          std::min(r.bottom, targetHeight)};
            };
            thread_local std::vector<kestra::RenderRect> rects;
            rects.clear();
            // A count above 0 means a fill by rows, from the shared list; 0 means the single
            // rectangle stored in the draw.
            if (draw.fillRectCount != 0) {
                for (std::uint32_t r = 0; r < draw.fillRectCount; r++) {
                    rects.push_back(inside(fillRects[draw.fillRectStart + r]));
                }
            } else {
                rects.push_back(inside(kestra::RenderRect{draw.rect[0], draw.rect[1], draw.rect[2], draw.rect[3]}));
            }
            // Clipping to the target can leave rectangles empty or inside out, and those must not
            // reach the clear.
            std::erase_if(rects, [](const kestra::RenderRect& r) { return r.left >= r.right || r.top >= r.bottom; });
            if (rects.empty()) {
                break;
            }
            // A single rectangle over the full target is passed as no rectangle at all, which
            // clears the whole attachment.
            const bool whole = draw.fillRectCount == 0 && rects[0].left == 0 && rects[0].top == 0 &&
                               rects[0].right == targetWidth && rects[0].bottom == targetHeight;
            const kestra::RenderRect* clearRects = whole ? nullptr : rects.data();
            const auto clearCount = whole ? 0u : static_cast<std::uint32_t>(rects.size());
            if (color != nullptr) {
                list->clearColor(
                    0,
                    kestra::RenderColor{draw.clearValue[0], draw.clearValue[1], draw.clearValue[2], draw.clearValue[3]},
                    clearRects, clearCount);
            } else if (depth != nullptr) {
                list->clearDepth(true, false, draw.clearValue[0], 0, clearRects, clearCount);
            }
            // Comes after the first clear because the odd columns lie inside the area it has just
            // filled; the other way round they would be lost.
            if (draw.oddRectCount != 0) {
                rects.clear();
                for (std::uint32_t r = 0; r < draw.oddRectCount; r++) {
                    rects.push_back(inside(fillRects[draw.oddRectStart + r]));
                }
                std::erase_if(rects,
                              [](const kestra::RenderRect& r) { return r.left >= r.right || r.top >= r.bottom; });
                const auto count = static_cast<std::uint32_t>(rects.size());
                if (count != 0 && color != nullptr) {
                    list->clearColor(0,
                                     kestra::RenderColor{draw.oddClearValue[0], draw.oddClearValue[1],
                                                         draw.oddClearValue[2], draw.oddClearValue[3]},
                                     rects.data(), count);
                } else if (count != 0 && depth != nullptr) {
                    list->clearDepth(true, false, draw.oddClearValue[0], 0, rects.data(), count);
                }
            }
            break;
        }
        case GpuDrawType::VertexTest: {
            // The test reads depth in a compute program, so depth must be in its read layout
            // before the dispatch.
            if (!readOnlyDepth) {
                toDepth(true);
            }
            const ShaderRecord& record = vertexTestShader(*shaderLibrary, depth);
            // The index buffer is made writable for the test and readable again after it. Without
            // the second barrier the draws of the region could read indices before the test has
            // written them.
            const kestra::RenderBufferBarrier writable{testIndexBuffer, kestra::RenderBufferAccess::WRITE};
            if (testIndexBuffer != nullptr) {
                list->barriers(RenderBarrierStage::COMPUTE, &writable, 1, nullptr, 0);
            }
            list->setPipeline(record.pipeline.get());
            list->setComputePipelineLayout(record.pipelineLayout.get());
            // The record holds the final index count by now, as recordRaster() added each draw of
            // the region before execution began.
            list->setComputePushConstants(0, &draw.test, 0, sizeof draw.test);
            if (vertexTestSet != nullptr) {
                list->setComputeDescriptorSet(vertexTestSet->get(), 0);
            }
            list->setComputeDescriptorSet(render.setReadDepth->get(), 1);
            list->dispatch(1, 1, 1);
            const kestra::RenderBufferBarrier readable{testIndexBuffer, kestra::RenderBufferAccess::READ};
            if (testIndexBuffer != nullptr) {
                list->barriers(RenderBarrierStage::GRAPHICS, &readable, 1, nullptr, 0);
            }
            // The compute pipeline and its sets have taken the place of the graphics state, so the
            // pair's bindings are made again. Depth stays readable, and the next draw that writes
            // it switches back.
            pairState();
            // Makes the next 2D draw push its constants again, as those of the test were pushed in
            // between.
            drawsFromVertices = false;
            break;
        }
        // Draws of type None, such as the call that closes a test region, keep their place in the
        // lists and do nothing here.
        default: break;
        }
    }
}

} // namespace Lanth
