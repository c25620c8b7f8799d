// The framebuffer renderer's mapping of game geometry to target pixels, its
// pipeline choice and its execution, on lavapipe under the validation layer.

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/framebuffers/draw_data.hpp"
#include "lanth/framebuffers/framebuffer_renderer.hpp"
#include "lanth/framebuffers/pair_run.hpp"

#include "lanth/framebuffers/render_target_manager.hpp"
#include "lanth/framebuffers/workload.hpp"
#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/textures/texture_index_table.hpp"

#include "d3d12/d3d12_command_list_plan.hpp"
#include "vulkan/vulkan_pipeline_state.hpp"

#include "../forwarding_command_list.hpp"
#include "../shaders/raster_pixel_model.hpp"
#include "framebuffer_gpu_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace Lanth {
namespace {

using namespace test;

constexpr std::int32_t NativeWidth = 320;
constexpr std::uint32_t NativeHeight = 240;
// A 16:9 target 480 pixels high: x scale 8/3, y scale 2.
constexpr float WideScale = 8.0f / 3.0f;
constexpr std::uint32_t ZModeDecal = 3u << 10;
constexpr std::uint32_t ZCompare = 1u << 4;
constexpr std::uint32_t ZUpdate = 1u << 5;

FixedRect pixels(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return FixedRect(left * 4, top * 4, right * 4, bottom * 4);
}

TEST(FramebufferRendererScaleRect, NullRectAndAnchors) {
    const float scale[2] = {2.0f, 2.0f};
    EXPECT_EQ(FramebufferRenderer::scaleRect(FixedRect(), scale, NativeWidth, 0.75f, 1.0f, 0, 0, 0), PixelRect{});
    struct Case {
        std::uint16_t origin;
        float extendedAspect;
        std::int32_t ulx;
        PixelRect expected;
    };
    // rect x 40 to 280, y 20 to 200, stretch 0.75 about the anchor, then scale 2,
    // anchored edges less their remainder modulo 2 and the adjust of 1.
    const Case cases[] = {
        {2048, 1.0f, 160, {140, 40, 500, 400}},
        {2048, 1.0f, 161, {141, 40, 500, 400}},
        {0, 1.0f, 160, {59, 40, 419, 400}},
        {512, 1.0f, 160, {139, 40, 499, 400}},
        {1024, 1.0f, 160, {219, 40, 579, 400}},
        // Without the extended aspect an anchored edge sits at the centre.
        {0, 0.0f, 160, {139, 40, 499, 400}},
    };
    for (const Case& c : cases) {
        const FixedRect rect(c.ulx, 80, 1120, 800);
        EXPECT_EQ(
            FramebufferRenderer::scaleRect(rect, scale, NativeWidth, 0.75f, c.extendedAspect, 1, c.origin, c.origin),
            c.expected)
            << c.origin << " " << c.ulx;
    }
}

// One pair 320 × 240 at a 16:9 target: aspect fix 0.75.
class FramebufferRendererTest : public FramebufferGpuTest {
protected:
    void SetUp() override {
        FramebufferGpuTest::SetUp();
        renderer = std::make_unique<FramebufferRenderer>(worker.get(), library(), false);
        workload = std::make_unique<Workload>();
        workload->addFramebufferPair(0x100000, 0, 2, NativeWidth, 0x200000);
        pair().scissorUnion = pixels(0, 0, 320, 240);
        params.workload = workload.get();
        params.pairIndex = 0;
        params.nativeWidth = NativeWidth;
        params.nativeHeight = NativeHeight;
        params.targetWidth = 853;
        params.targetHeight = 480;
        params.resolutionScale[0] = WideScale;
        params.resolutionScale[1] = 2.0f;
        params.nativeAspect = 4.0f / 3.0f;
        params.targetAspect = 16.0f / 9.0f;
        params.extendedAspectPercentage = 1.0f;
    }
    void TearDown() override {
        renderer.reset();
        cache.reset();
        FramebufferGpuTest::TearDown();
    }

    FramebufferPair& pair() { return workload->framebufferPairs[0]; }

    // A viewport covering x from left to right and the full height. The cases set
    // viewports, scissors and draw records by hand, not through the State: the
    // mapping to target pixels is checked on exact values of each field.
    std::uint32_t addViewport(float left, float right, std::int16_t origin = 2048) {
        RSPViewport viewport;
        viewport.scale = float3{(right - left) / 2.0f, 120.0f, 1.0f};
        viewport.translate = float3{(right + left) / 2.0f, 120.0f, 0.0f};
        workload->drawData.viewports.push_back(viewport);
        ClipRatios ratios;
        ratios.values[0] = 1;
        ratios.values[1] = 1;
        ratios.values[2] = -1;
        ratios.values[3] = -1;
        workload->drawData.viewportClipRatios.push_back(ratios);
        workload->drawData.viewportOrigins.push_back(origin);
        return static_cast<std::uint32_t>(workload->drawData.viewports.size() - 1);
    }

    ProjectionDrawCall& addDraw(std::int32_t type, std::int32_t transformIndex, const FixedRect& scissor) {
        if (pair().projectionCount == 0 || pair().projections[pair().projectionCount - 1].type != type ||
            pair().projections[pair().projectionCount - 1].transformIndex != transformIndex) {
            pair().addProjection(transformIndex, type);
        }
        ProjectionDrawCall record;
        record.call.scissorRect = scissor;
        record.call.triangleCount = 1;
        record.call.otherMode[1] = 0;
        pair().addDrawCall(record);
        Projection& projection = pair().projections[pair().projectionCount - 1];
        return projection.drawCalls[projection.drawCallCount - 1];
    }

    std::vector<GpuDraw> record() {
        renderer->gpuDraws.clear();
        renderer->drawRecords.clear();
        renderer->recordDraws(params, render);
        return renderer->gpuDraws;
    }

    void makeCache() {
        cache = std::make_unique<RasterShaderCache>(1, 1);
        cache->setup(&SharedLavapipeEnvironment::device(), kestra::RenderShaderFormat::SPIRV, *library(),
                     Multisampling());
        cache->getUberShader()->waitForPipelineCreation();
        params.rasterShaderCache = cache.get();
    }

    std::unique_ptr<FramebufferRenderer> renderer;
    std::unique_ptr<Workload> workload;
    std::unique_ptr<RasterShaderCache> cache;
    RecordDrawCallsParams params;
    PairRender render;
};

TEST_F(FramebufferRendererTest, FullWidthLandscape3DKeepsItsWidthAndANarrowOneIsSqueezed) {
    const std::uint32_t full = addViewport(0.0f, 320.0f);
    const std::uint32_t half = addViewport(0.0f, 160.0f);
    pair().addProjection(static_cast<std::int32_t>(full), ProjectionType::Perspective);
    ProjectionDrawCall first;
    first.call.scissorRect = pixels(0, 0, 320, 240);
    pair().addDrawCall(first);
    pair().addProjection(static_cast<std::int32_t>(half), ProjectionType::Perspective);
    ProjectionDrawCall second;
    second.call.scissorRect = pixels(0, 0, 320, 240);
    pair().addDrawCall(second);

    const std::vector<GpuDraw> draws = record();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, GpuDrawType::Indexed3D);
    EXPECT_EQ(draws[0].transform[0], 1.0f);
    // Scissor unstretched, 0 to ceil(320 × 8/3) = 854, clamped to the viewport's round(853.3).
    EXPECT_EQ(draws[0].scissor[0], 0);
    EXPECT_EQ(draws[0].scissor[2], 853);
    EXPECT_FLOAT_EQ(draws[1].transform[0], 0.75f) << "y scale × native width / target width";
    // The viewport's pixels: round((0 − 160) × 0.75 + 160) × 8/3) = 107 to
    // round(160 × 8/3) = 427; the scissor, stretched from 106 to 747, is clamped to it.
    EXPECT_EQ(draws[1].scissor[0], 107);
    EXPECT_EQ(draws[1].scissor[1], 0);
    EXPECT_EQ(draws[1].scissor[2], 427);
    EXPECT_EQ(draws[1].scissor[3], 480);
    EXPECT_EQ(render.viewport.width, WideScale * NativeWidth);
    EXPECT_EQ(render.viewport.height, 480.0f);
    ASSERT_EQ(render.drawLists.size(), 1u);
    EXPECT_EQ(render.drawLists[0], (std::vector<std::uint32_t>{0, 1}));
}

TEST_F(FramebufferRendererTest, RectangleStretchModeTwoKeepsProportionAcrossTheWholeWidth) {
    struct Case {
        std::uint8_t mode;
        float expectedWidth;
    };
    const float N = WideScale * NativeWidth;
    // Mode 2 keeps 4:3 (107 to 747); other modes on a full-width rectangle stretch (0 to 853).
    const Case cases[] = {{2, 640.0f / N}, {0, 853.0f / N}, {1, 853.0f / N}};
    for (const Case& c : cases) {
        pair().reset();
        pair().scissorUnion = pixels(0, 0, 320, 240);
        ProjectionDrawCall& draw = addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
        draw.call.rect = pixels(0, 0, 320, 240);
        draw.call.extendedRectMode = c.mode;
        const std::vector<GpuDraw> draws = record();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].type, GpuDrawType::Rectangle);
        EXPECT_FLOAT_EQ(draws[0].transform[0], c.expectedWidth) << int(c.mode);
        EXPECT_FLOAT_EQ(draws[0].transform[1], 1.0f);
    }
}

// Where one sample of a pixel lies, in pixels from the pixel's top-left corner.
struct SamplePoint {
    double x;
    double y;
};

// A pixel's sample points as each back end hands a description to the GPU:
// Vulkan spreads the sixteenths over the device's coordinate range (the
// common 0 to 15/16, and a range of the whole pixel); Direct3D 12 takes them
// as sixteenths from the centre.
std::vector<std::pair<std::string, std::vector<SamplePoint>>>
backEndSamplePoints(const kestra::RenderMultisampling& multisampling) {
    std::vector<std::pair<std::string, std::vector<SamplePoint>>> sets;
    for (const float rangeMax : {0.9375f, 1.0f}) {
        std::vector<SamplePoint> points;
        for (std::uint32_t i = 0; i < multisampling.sampleCount; i++) {
            const kestra::RenderMultisamplingLocation& at = multisampling.sampleLocations[i];
            points.push_back({kestra::vulkanSampleLocationCoordinate(at.x, 0.0f, rangeMax),
                              kestra::vulkanSampleLocationCoordinate(at.y, 0.0f, rangeMax)});
        }
        sets.emplace_back("Vulkan, range to " + std::to_string(rangeMax), points);
    }
    kestra::D3D12SamplePosition positions[16];
    const std::uint32_t count = kestra::d3d12SamplePositions(multisampling, positions);
    std::vector<SamplePoint> points;
    for (std::uint32_t i = 0; i < count; i++) {
        points.push_back({0.5 + positions[i].x / 16.0, 0.5 + positions[i].y / 16.0});
    }
    sets.emplace_back("Direct3D 12", points);
    return sets;
}

// A rectangle's edges in target pixels as the GPU rasterises it: its corners
// at plus and minus one, through the draw's transform as the raster vertex
// stage applies it (screen y measured upward, then flipped), the viewport,
// and the rasteriser's sub-pixel grid (1/256 of a pixel).
PixelRect rasterisedEdges(const GpuDraw& draw, const kestra::RenderViewport& viewport, double (&edges)[4]) {
    const auto snap = [](double v) { return std::round(v * 256.0) / 256.0; };
    const auto x = [&](double corner) {
        return snap((corner * draw.transform[0] + draw.transform[2] + 1.0) / 2.0 * viewport.width + viewport.x);
    };
    const auto y = [&](double corner) {
        return snap((-(corner * draw.transform[1] + draw.transform[3]) + 1.0) / 2.0 * viewport.height + viewport.y);
    };
    edges[0] = std::min(x(-1.0), x(1.0));
    edges[2] = std::max(x(-1.0), x(1.0));
    edges[1] = std::min(y(-1.0), y(1.0));
    edges[3] = std::max(y(-1.0), y(1.0));
    // The one sample at a pixel's centre takes the pixels whose centre is
    // inside, the top and left edges included.
    return PixelRect{
        static_cast<std::int32_t>(std::ceil(edges[0] - 0.5)), static_cast<std::int32_t>(std::ceil(edges[1] - 0.5)),
        static_cast<std::int32_t>(std::ceil(edges[2] - 0.5)), static_cast<std::int32_t>(std::ceil(edges[3] - 0.5))};
}

// Samples of pixel (px, py) inside the edges, by the same rule.
std::uint32_t coveredSamples(const double (&edges)[4], std::int32_t px, std::int32_t py,
                             const std::vector<SamplePoint>& points) {
    std::uint32_t covered = 0;
    for (const SamplePoint& point : points) {
        const double sx = px + point.x;
        const double sy = py + point.y;
        covered += sx >= edges[0] && sx < edges[2] && sy >= edges[1] && sy < edges[3] ? 1 : 0;
    }
    return covered;
}

// Rectangles on whole game pixels, drawn at the native size, at twice it and
// on the fixture's 16:9 target, land on whole target pixels moved half a pixel
// right and down. With the renderer's sample positions every pixel along
// their edges has all of its samples covered or none, exactly where the one
// centre sample covers it, on both back ends and for every sample count; the
// standard four-sample pattern covers two of four along each edge.
TEST_F(FramebufferRendererTest, PixelAlignedRectangleEdgesCoverAllOrNoneOfThePlacedSamples) {
    struct Target {
        const char* name;
        std::uint32_t width, height;
        float scaleX, scaleY, aspect;
    };
    const Target sizes[] = {{"native", 320, 240, 1.0f, 1.0f, 4.0f / 3.0f},
                            {"double", 640, 480, 2.0f, 2.0f, 4.0f / 3.0f},
                            {"wide", 853, 480, WideScale, 2.0f, 16.0f / 9.0f}};
    const FixedRect rects[] = {pixels(8, 8, 24, 20), pixels(157, 100, 200, 157), pixels(1, 2, 319, 239),
                               pixels(0, 0, 320, 240)};
    std::vector<std::pair<std::string, kestra::RenderMultisampling>> descriptions;
    for (const std::uint32_t count : {2u, 4u, 8u}) {
        descriptions.emplace_back(std::to_string(count) + " placed samples", Multisampling(count, true));
    }
    // The graphics APIs' standard four positions, in sixteenths from the centre.
    kestra::RenderMultisampling standard;
    standard.sampleCount = 4;
    standard.sampleLocationsEnabled = true;
    const kestra::RenderMultisamplingLocation standardAt[4] = {{-2, -6}, {6, -2}, {-6, 2}, {2, 6}};
    std::copy(std::begin(standardAt), std::end(standardAt), standard.sampleLocations);

    std::uint32_t standardPartial = 0;
    for (const Target& target : sizes) {
        params.targetWidth = target.width;
        params.targetHeight = target.height;
        params.resolutionScale[0] = target.scaleX;
        params.resolutionScale[1] = target.scaleY;
        params.targetAspect = target.aspect;
        for (const FixedRect& rect : rects) {
            pair().reset();
            pair().scissorUnion = pixels(0, 0, 320, 240);
            ProjectionDrawCall& draw = addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
            draw.call.rect = rect;
            const std::vector<GpuDraw> draws = record();
            ASSERT_EQ(draws.size(), 1u);
            double edges[4];
            const PixelRect single = rasterisedEdges(draws[0], render.viewport, edges);
            const std::string where =
                std::string(target.name) + " rect " + std::to_string(rect.ulx / 4) + "," + std::to_string(rect.uly / 4);
            for (int e = 0; e < 4; e++) {
                EXPECT_EQ(edges[e] - std::floor(edges[e]), 0.5) << where << " edge " << e << " at " << edges[e];
            }
            ASSERT_LT(single.left, single.right) << where;
            ASSERT_LT(single.top, single.bottom) << where;
            // Pixels two either side of every edge, along the middle row and column.
            std::vector<std::pair<std::int32_t, std::int32_t>> probes;
            const std::int32_t midX = (single.left + single.right) / 2;
            const std::int32_t midY = (single.top + single.bottom) / 2;
            for (std::int32_t d = -2; d <= 2; d++) {
                probes.emplace_back(single.left + d, midY);
                probes.emplace_back(single.right + d, midY);
                probes.emplace_back(midX, single.top + d);
                probes.emplace_back(midX, single.bottom + d);
            }
            for (const auto& [name, description] : descriptions) {
                for (const auto& [backEnd, points] : backEndSamplePoints(description)) {
                    ASSERT_EQ(points.size(), description.sampleCount) << backEnd;
                    for (const auto& [px, py] : probes) {
                        const bool inside =
                            px >= single.left && px < single.right && py >= single.top && py < single.bottom;
                        EXPECT_EQ(coveredSamples(edges, px, py, points), inside ? description.sampleCount : 0u)
                            << where << ", " << name << " on " << backEnd << ", pixel " << px << "," << py;
                    }
                }
            }
            for (const auto& [px, py] : probes) {
                const std::uint32_t covered =
                    coveredSamples(edges, px, py, backEndSamplePoints(standard).back().second);
                standardPartial += covered != 0 && covered != 4 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(standardPartial, 0u) << "the standard positions split the edges";
}

TEST_F(FramebufferRendererTest, DrawLimitZeroAddsNoDraw) {
    addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
    params.drawLimit = 0;
    EXPECT_TRUE(record().empty());
    EXPECT_TRUE(render.drawLists.empty());
    EXPECT_TRUE(renderer->drawRecords.empty());
    params.drawLimit = 1;
    addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
    EXPECT_EQ(record().size(), 1u);
}

TEST_F(FramebufferRendererTest, TestRegionTakesItsIndicesInOrderAndCountsThem) {
    const std::uint32_t viewport = addViewport(0.0f, 320.0f);
    const auto add = [&](std::uint8_t mode, std::uint32_t triangles, std::uint32_t triIndexStart) {
        ProjectionDrawCall& draw =
            addDraw(ProjectionType::Perspective, static_cast<std::int32_t>(viewport), pixels(0, 0, 320, 240));
        draw.call.vertexZTestMode = mode;
        draw.call.vertexZTestIndex = 9;
        draw.call.triangleCount = triangles;
        draw.triIndexStart = triIndexStart;
    };
    add(1, 0, 30);
    add(0, 2, 33);
    add(0, 5, 39);
    add(2, 0, 0);
    add(0, 4, 60);
    const std::vector<GpuDraw> draws = record();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[0].type, GpuDrawType::VertexTest);
    EXPECT_EQ(draws[0].test.testParam, 9u);
    EXPECT_EQ(draws[0].test.firstIndex, 33u);
    EXPECT_EQ(draws[0].test.outputStart, 0u);
    EXPECT_EQ(draws[0].test.indexCount, 21u) << "3 × 2 + 3 × 5";
    EXPECT_EQ(draws[1].indexStart, 0u);
    EXPECT_EQ(draws[1].flags & 1, 1);
    EXPECT_EQ(draws[2].indexStart, 6u);
    EXPECT_EQ(draws[2].flags & 1, 1);
    EXPECT_EQ(draws[3].type, GpuDrawType::None);
    EXPECT_EQ(draws[4].indexStart, 60u);
    EXPECT_EQ(draws[4].flags & 1, 0);
}

TEST_F(FramebufferRendererTest, UbershadersOnlyFallsBackForEveryDrawAndCopyModeHasNoDepth) {
    makeCache();
    ProjectionDrawCall& copy = addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
    copy.shaderDesc.omH = 2u << 20;
    copy.shaderDesc.omL = ZCompare | ZUpdate | (1u << 8);
    ProjectionDrawCall& depth = addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
    depth.shaderDesc.omL = ZCompare | ZUpdate;
    ProjectionDrawCall& decal = addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
    decal.shaderDesc.omL = ZCompare | ZModeDecal;
    params.ubershadersOnly = 1;
    const std::uint32_t before = FramebufferRenderer::uberFallbackCount.load();
    const std::vector<GpuDraw> draws = record();
    EXPECT_EQ(FramebufferRenderer::uberFallbackCount.load() - before, 3u);
    const RasterShaderUber* uber = cache->getUberShader();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].pipeline, uber->getPipeline(false, false, true));
    EXPECT_EQ(draws[1].pipeline, uber->getPipeline(true, true, false));
    EXPECT_EQ(draws[2].pipeline, uber->getPipeline(false, false, false)) << "decal depth does not test";

    // Once built, a specialised shader serves unless only uber shaders are wanted.
    cache->submit(depth.shaderDesc);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (cache->getGPUShader(depth.shaderDesc) == nullptr && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(cache->getGPUShader(depth.shaderDesc), nullptr);
    EXPECT_EQ(record()[1].pipeline, uber->getPipeline(true, true, false));
    params.ubershadersOnly = 0;
    const std::uint32_t withShader = FramebufferRenderer::uberFallbackCount.load();
    EXPECT_EQ(record()[1].pipeline, cache->getGPUShader(depth.shaderDesc)->pipeline.get());
    EXPECT_EQ(FramebufferRenderer::uberFallbackCount.load() - withShader, 2u);
}

// Execution into a real target through the recording wrapper.
class FramebufferRendererExecutionTest : public FramebufferRendererTest {
protected:
    void SetUp() override {
        FramebufferRendererTest::SetUp();
        params.resolutionScale[0] = 2.0f;
        params.targetWidth = 640;
        params.targetAspect = 4.0f / 3.0f;
        RenderTarget& color = targetManager.get(RenderTargetKey{0x100000, NativeWidth, 2, RenderTargetKey::Color});
        color.resize(worker.get(), 640, 480);
        storageCache = std::make_unique<FramebufferStorageCache>(&SharedLavapipeEnvironment::device());
        FramebufferStorageKey key;
        key.colorKey = RenderTargetKey{0x100000, NativeWidth, 2, RenderTargetKey::Color};
        params.framebuffer = &storageCache->getFramebuffer(key, &color, nullptr);
    }
    void TearDown() override {
        storageCache.reset();
        targetManager.destroyAll();
        FramebufferRendererTest::TearDown();
    }

    std::vector<ForwardingCommandList::Call> execute() {
        params.worker = worker.get();
        renderer->beginFramebufferPair(worker.get(), 0, 1.0f, kestra::RenderMultisampling());
        renderer->recordDrawCalls(params);
        renderer->uploadDrawData(worker.get(), *workload);
        std::vector<ForwardingCommandList::Call> calls = recordThrough(*worker, false, [&] {
            renderer->uploadAndBind(worker.get(), {}, nullptr, *workload);
            // Only what execution records is noted.
            static_cast<ForwardingCommandList*>(worker->commandList.get())->recordAll = true;
            renderer->executeDraws(worker.get(), 0);
        });
        renderer->waitForUploads();
        worker->execute();
        worker->wait();
        return calls;
    }

    static std::vector<ForwardingCommandList::Call> named(const std::vector<ForwardingCommandList::Call>& calls,
                                                          const std::string& name) {
        std::vector<ForwardingCommandList::Call> found;
        for (const auto& call : calls) {
            if (call.name == name) {
                found.push_back(call);
            }
        }
        return found;
    }

    // The fill of the triangle (10, 10), (10, 20), (20, 20) in red at scale 2:
    // one rectangle a row, columns 10 to y on rows 10 to 19, and outside it the
    // target keeps the black it had.
    void expectTheTrianglesRows(const RenderTarget& color) {
        ASSERT_EQ(renderer->fillRects.size(), 10u);
        for (int row = 10; row < 20; row++) {
            const kestra::RenderRect& rect = renderer->fillRects[static_cast<std::size_t>(row - 10)];
            EXPECT_EQ(rect.left, 20) << row;
            EXPECT_EQ(rect.top, 2 * row) << row;
            EXPECT_EQ(rect.right, 2 * row + 2) << row;
            EXPECT_EQ(rect.bottom, 2 * row + 2) << row;
        }
        const std::vector<std::uint8_t> texels = readTexture(color.texture.get(), 640, 480);
        const auto red = [&texels](int x, int y) { return texels[(static_cast<std::size_t>(y) * 640 + x) * 4]; };
        EXPECT_EQ(red(20, 20), 255);
        EXPECT_EQ(red(39, 39), 255);
        EXPECT_EQ(red(40, 20), 0) << "right of the first row";
        EXPECT_EQ(red(100, 100), 0);
    }

    RenderTargetManager targetManager;
    std::unique_ptr<FramebufferStorageCache> storageCache;
};

TEST_F(FramebufferRendererExecutionTest, AWholeTargetFillClearsWithoutARectangleAndASmallerOneWithOne) {
    struct Case {
        FixedRect rect;
        std::uint32_t rectCount;
    };
    // The second fill is one game pixel short on the right; scale 2.
    const Case cases[] = {{pixels(0, 0, 320, 240), 0}, {pixels(0, 0, 319, 240), 1}};
    for (const Case& c : cases) {
        pair().reset();
        pair().scissorUnion = pixels(0, 0, 320, 240);
        ProjectionDrawCall& fill = addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
        fill.call.otherMode[1] = 3u << 20;
        fill.call.rect = c.rect;
        fill.call.fillColor = 0xF801F801u;
        const auto clears = named(execute(), "clearColor");
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].count, c.rectCount);
        EXPECT_EQ(clears[0].color.r, 1.0f);
        EXPECT_EQ(clears[0].color.g, 0.0f);
        if (c.rectCount == 1) {
            EXPECT_EQ(clears[0].rect.right, 638);
            EXPECT_EQ(clears[0].rect.bottom, 480);
        }
    }
    const std::vector<std::uint8_t> pixelsRead = readTexture(
        targetManager.get(RenderTargetKey{0x100000, NativeWidth, 2, RenderTargetKey::Color}).texture.get(), 640, 480);
    EXPECT_EQ(pixelsRead[0], 255);
    EXPECT_EQ(pixelsRead[1], 0);
}

// The console fills only inside the scissor, and a clear stays inside the
// target: a fill past the image clears the scaled scissor, or the whole target.
TEST_F(FramebufferRendererExecutionTest, AFillIsCutToItsScissorAndToTheTarget) {
    struct Case {
        FixedRect scissor;
        std::uint32_t rectCount;
        kestra::RenderRect cleared;
    };
    params.resolutionScale[1] = 2.0f;
    params.targetHeight = 480;
    const Case cases[] = {{pixels(8, 8, 100, 50), 1, {16, 16, 200, 100}},
                          {pixels(0, 0, 320, 240), 0, {}},
                          {pixels(300, 200, 1000, 1000), 1, {600, 400, 640, 480}}};
    for (const Case& c : cases) {
        pair().reset();
        pair().scissorUnion = pixels(0, 0, 320, 240);
        ProjectionDrawCall& fill = addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
        fill.call.otherMode[1] = 3u << 20;
        fill.call.rect = pixels(0, 0, 1000, 1000);
        fill.call.scissorRect = c.scissor;
        fill.call.fillColor = 0x07C107C1u;
        const auto clears = named(execute(), "clearColor");
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].count, c.rectCount);
        if (c.rectCount == 1) {
            EXPECT_EQ(clears[0].rect.left, c.cleared.left);
            EXPECT_EQ(clears[0].rect.top, c.cleared.top);
            EXPECT_EQ(clears[0].rect.right, c.cleared.right);
            EXPECT_EQ(clears[0].rect.bottom, c.cleared.bottom);
        }
    }
}

// A fill-mode RDP triangle clears its own rows, each from the pixel under its
// left edge to the one under its right edge, not the draw call's rectangle:
// (10, 10), (10, 20), (20, 20) covers columns 10 to y on rows 10 to 19, here
// at scale 2. A rectangle left over from an earlier draw plays no part.
TEST_F(FramebufferRendererExecutionTest, AFillModeTriangleClearsItsRowsNotTheCallsRectangle) {
    params.resolutionScale[1] = 2.0f;
    params.targetHeight = 480;
    pair().scissorUnion = pixels(0, 0, 320, 240);
    ProjectionDrawCall& fill = addDraw(ProjectionType::Triangle, 0, pixels(0, 0, 320, 240));
    fill.call.otherMode[1] = 3u << 20;
    fill.call.rect = pixels(0, 0, 320, 240);
    fill.call.fillColor = 0xF801F801u;
    fill.rdpIndexStart = 0;
    workload->drawData.rdpPositions = {10, 10, 0, 1, 10, 20, 0, 1, 20, 20, 0, 1};
    RenderTarget& color = targetManager.get(RenderTargetKey{0x100000, NativeWidth, 2, RenderTargetKey::Color});
    {
        RenderWorkerExecution execution(worker.get());
        clearTo(color, kestra::RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
    }
    const auto clears = named(execute(), "clearColor");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].count, 10u);
    expectTheTrianglesRows(color);
}

// Fill-mode triangles over loaded vertices fill their own rows too, taken from
// the vertices' screen positions through the projection's viewport (game
// pixel x = 160 + 160 x/w, y = 120 - 120 y/w), at scale 2:
// - (10, 10), (10, 20), (20, 20), counter-clockwise with y up, covers columns
//   10 to y on rows 10 to 19 under back-face culling, and the same corners in
//   the other order are culled and cover nothing;
// - a triangle with a corner behind the eye covers only what lies in front:
//   A (20, 30) and B (20, 90) in front, C behind (w = -1), so its visible part
//   runs from A-B to the left and up without end, not towards C's naive
//   projection (160, 180); it is filled inside the scissor only.
// A rectangle left over from an earlier draw plays no part.
TEST_F(FramebufferRendererExecutionTest, FillModeTrianglesOverLoadedVerticesClearTheirRowsNotTheCallsRectangle) {
    params.resolutionScale[1] = 2.0f;
    params.targetHeight = 480;
    pair().scissorUnion = pixels(0, 0, 320, 240);
    DrawData& data = workload->drawData;
    const RSPViewport viewport{{160.0f, 120.0f, 1.0f}, {160.0f, 120.0f, 0.0f}};
    data.viewports = {viewport};
    const auto vertex = [&data](float x, float y, float w) {
        data.clipPositions.push_back(float4{x, y, 0.0f, w});
        data.screenPositions.push_back(float4{x / w * 160.0f + 160.0f, -y / w * 120.0f + 120.0f, 0.0f, 0.0f});
        return static_cast<std::uint32_t>(data.clipPositions.size() - 1);
    };
    const auto at = [&vertex](float x, float y) { return vertex((x - 160.0f) / 160.0f, (120.0f - y) / 120.0f, 1.0f); };
    const std::uint32_t a = at(10, 10);
    const std::uint32_t b = at(10, 20);
    const std::uint32_t c = at(20, 20);
    const std::uint32_t frontA = at(20, 30);
    const std::uint32_t frontB = at(20, 90);
    const std::uint32_t behind = vertex(0.0f, 0.5f, -1.0f);
    data.triIndices = {a, b, c, a, c, b, frontA, frontB, behind};
    constexpr std::uint32_t CullBack = 0x2000, CullBoth = 0x3000;
    const auto addFill = [&](std::uint32_t firstIndex, std::uint32_t geometryMode) {
        ProjectionDrawCall& fill = addDraw(ProjectionType::Perspective, 0, pixels(0, 0, 320, 240));
        fill.call.otherMode[1] = 3u << 20;
        fill.call.rect = pixels(0, 0, 320, 240);
        fill.call.fillColor = 0xF801F801u;
        fill.call.geometryMode = geometryMode;
        fill.call.cullBothMask = CullBoth;
        fill.triIndexStart = firstIndex;
    };
    addFill(0, CullBack);
    addFill(3, CullBack);
    RenderTarget& color = targetManager.get(RenderTargetKey{0x100000, NativeWidth, 2, RenderTargetKey::Color});
    {
        RenderWorkerExecution execution(worker.get());
        clearTo(color, kestra::RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
    }
    const auto clears = named(execute(), "clearColor");
    ASSERT_EQ(clears.size(), 1u) << "the culled triangle clears nothing";
    EXPECT_EQ(clears[0].count, 10u);
    expectTheTrianglesRows(color);

    pair().reset();
    pair().scissorUnion = pixels(0, 0, 320, 240);
    addFill(6, 0);
    {
        RenderWorkerExecution execution(worker.get());
        clearTo(color, kestra::RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
    }
    ASSERT_EQ(named(execute(), "clearColor").size(), 1u);
    // Its visible part reaches millions of rows above the screen; only the scissor's are filled.
    EXPECT_LE(renderer->fillRects.size(), 240u);
    const std::vector<std::uint8_t> texels = readTexture(color.texture.get(), 640, 480);
    const auto red = [&texels](int x, int y) { return texels[(static_cast<std::size_t>(y) * 640 + x) * 4]; };
    // Game (10, 50) lies between the rays from A and B (at x 10 they span y 19.3 to 83.6).
    EXPECT_EQ(red(20, 100), 255);
    EXPECT_EQ(red(40, 120), 255) << "the pixel under the edge A-B";
    EXPECT_EQ(red(50, 100), 0) << "right of A-B";
    EXPECT_EQ(red(20, 190), 0) << "below the ray from B";
    EXPECT_EQ(red(200, 200), 0) << "inside the corners' naive projection";
    EXPECT_EQ(red(320, 300), 0);
}

// Rectangles drawn by the uber pipeline: each draw's description reaches the
// program only through the workload's per-draw array, so a wrong or missing
// upload shows as wrong pixels. Game pixels 8..24 x 8..20 at scale 2.
class UberRectangleTest : public FramebufferRendererExecutionTest {
protected:
    static constexpr std::uint32_t Left = 16, Top = 16, Right = 48, Bottom = 40;

    void SetUp() override {
        FramebufferRendererExecutionTest::SetUp();
        makeCache();
        params.resolutionScale[1] = 2.0f;
        params.targetHeight = 480;
        color = &targetManager.get(RenderTargetKey{0x100000, NativeWidth, 2, RenderTargetKey::Color});
        // Raster pipelines draw with a depth attachment, as processing always gives one.
        depth = std::make_unique<RenderTarget>(0, RenderTargetKey::Depth, samples(1), false);
        depth->setupDepth(worker.get(), 640, 480);
        FramebufferStorageKey key;
        key.colorKey = RenderTargetKey{0x100000, NativeWidth, 2, RenderTargetKey::Color};
        key.depthKey = RenderTargetKey{0x200000, NativeWidth, 2, RenderTargetKey::Depth};
        params.framebuffer = &storageCache->getFramebuffer(key, color, depth.get());
        {
            RenderWorkerExecution execution(worker.get());
            clearTo(*color, kestra::RenderColor{0.0f, 0.0f, 1.0f, 1.0f});
            depth->clearDepthTarget(worker.get());
        }
        pair().scissorUnion = pixels(0, 0, 320, 240);
    }
    void TearDown() override {
        renderer.reset();
        depth.reset();
        FramebufferRendererExecutionTest::TearDown();
    }

    // A fresh workload of one pair over the whole frame, the target blue again.
    void freshWorkload() {
        workload = std::make_unique<Workload>();
        workload->addFramebufferPair(0x100000, 0, 2, NativeWidth, 0x200000);
        pair().scissorUnion = pixels(0, 0, 320, 240);
        params.workload = workload.get();
        RenderWorkerExecution execution(worker.get());
        clearTo(*color, kestra::RenderColor{0.0f, 0.0f, 1.0f, 1.0f});
    }

    // One rectangle of the scene's description, its texture coordinates s0..s1, t0..t1 in texels.
    void addRectangle(const RasterScene& scene, float s0, float t0, float s1, float t1) {
        addRectangleAt(scene, pixels(8, 8, 24, 20), pixels(0, 0, 320, 240), 0, s0, t0, s1, t1);
    }

    // Rectangle `number` of the workload (its vertices after the ones before), at `place`.
    void addRectangleAt(const RasterScene& scene, const FixedRect& place, const FixedRect& scissor,
                        std::uint32_t number, float s0 = 0.0f, float t0 = 0.0f, float s1 = 0.0f, float t1 = 0.0f) {
        ProjectionDrawCall& rect = addDraw(ProjectionType::Rectangle, 0, scissor);
        rect.call.rect = place;
        rect.call.triangleCount = 2;
        rect.call.uid = number;
        rect.rdpIndexStart = 6 * number;
        rect.shaderDesc = scene.description;
        rect.call.colorCombiner[0] = scene.description.ccL;
        rect.call.colorCombiner[1] = scene.description.ccH;
        DrawData& data = workload->drawData;
        // The corners and coordinates in the order the RDP emits them.
        static constexpr float corners[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, -1}};
        const float texcoords[6][2] = {{s0, t0}, {s1, t0}, {s0, t1}, {s1, t1}, {s1, t0}, {s0, t1}};
        for (std::uint32_t v = 0; v < 6; v++) {
            data.rdpPositions.insert(data.rdpPositions.end(), {corners[v][0], corners[v][1], 0.0f, 1.0f});
            data.rdpColors.insert(data.rdpColors.end(), {0.0f, 0.0f, 0.0f, 0.0f});
            data.rdpTexcoords.insert(data.rdpTexcoords.end(), {texcoords[v][0], texcoords[v][1]});
        }
        DrawParams drawParams;
        std::memcpy(drawParams.words.data(), &scene.params, sizeof scene.params);
        data.drawParams.push_back(drawParams);
        const ShaderDescription& d = scene.description;
        data.drawTexRects.push_back(DrawTexRect{{d.ccL, d.ccH, d.omL, d.omH, d.flags}});
    }

    // The workload's arrays to the GPU, as the state's full sync and processing send them.
    // Not through the State: each scene names its shader description and draw
    // parameters directly, which no display list does one by one.
    void upload() {
        // One submission per uploader: the tile textures go through their own, as in processing.
        BufferUploader uploader(&SharedLavapipeEnvironment::device());
        BufferUploader tileUploader(&SharedLavapipeEnvironment::device());
        DrawData::updateCounts(*workload);
        DrawData::upload(*workload, worker.get(), uploader);
        if (!workload->drawData.tileTextures.empty()) {
            tileUploader.submit(worker.get(), {PairRun::tileTexturesUpload(*workload, 0)});
        }
        uploader.waitForIdle();
        tileUploader.waitForIdle();
        {
            RenderWorkerExecution execution(worker.get());
            for (BufferUploader* u : {&uploader, &tileUploader}) {
                u->commandListBeforeBarriers(worker.get());
                u->commandListCopies(worker.get());
                u->commandListAfterBarriers(worker.get());
            }
        }
        DrawData::resetRanges(*workload);
    }

    // Every target pixel of the rectangle against the model, whose pixel (0, 0)
    // is the rectangle's top left, in the five bits a channel the pair's 16-bit
    // image keeps; outside it the target keeps its blue.
    void expectModel(const RasterScene& scene) {
        const std::vector<std::uint8_t> texels = readTexture(color->texture.get(), 640, 480);
        const auto texel = [&](std::uint32_t x, std::uint32_t y, std::uint32_t c) {
            return static_cast<int>(texels[(y * 640 + x) * 4 + c]);
        };
        int wrong = 0;
        for (std::uint32_t y = Top; y < Bottom; y++) {
            for (std::uint32_t x = Left; x < Right; x++) {
                ModelPixel expected;
                ASSERT_TRUE(modelPixel(scene, x - Left, y - Top, expected));
                for (std::uint32_t c = 0; c < 3; c++) {
                    const int want = static_cast<int>(expected.rgba[c]);
                    if ((texel(x, y, c) >> 3) != want && wrong++ < 8) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << texel(x, y, c)
                                      << " keeps " << (texel(x, y, c) >> 3) << " instead of " << want;
                    }
                }
            }
        }
        const std::uint32_t outside[][2] = {{Left - 1, Top}, {Right, Top}, {Left, Top - 1}, {Left, Bottom}, {200, 200}};
        for (const auto& at : outside) {
            EXPECT_EQ(texel(at[0], at[1], 0), 0) << at[0] << "," << at[1];
            EXPECT_EQ(texel(at[0], at[1], 2), 255) << at[0] << "," << at[1];
        }
    }

    RenderTarget* color = nullptr;
    std::unique_ptr<RenderTarget> depth;
};

ShaderDescription onlyD(std::uint32_t d) {
    // Both cycles: (0 - 0) x 0 + D, for colour and alpha.
    ShaderDescription description;
    description.ccL = 15u << 20 | 31u << 15 | 7u << 12 | 7u << 9 | 15u << 5 | 31u;
    description.ccH = 8u << 28 | 8u << 24 | 7u << 21 | 7u << 18 | d << 15 | 7u << 12 | d << 9 | d << 6 | 7u << 3 | d;
    return description;
}

// Rectangle flags as the state sets them (rectangle, bits 1 and 3).
constexpr std::uint32_t RectangleFlags = 0xBu;
// Other-mode H: one cycle without dither, so each channel keeps its top five bits.
constexpr std::uint32_t NoDither = 3u << 6;
constexpr std::uint32_t ReadsTexel0 = 1u << 17;

TEST_F(UberRectangleTest, APrimitiveColourRectangleReadsBackAsTheCPUModel) {
    RasterScene scene;
    scene.params.primColor = {0.25f, 0.5f, 0.75f, 1.0f};
    scene.description = onlyD(3);
    scene.description.omH = NoDither;
    scene.description.flags = RectangleFlags;
    scene.fiveBitColor = true;
    addRectangle(scene, 0.0f, 0.0f, 0.0f, 0.0f);
    upload();
    execute();
    expectModel(scene);
}

// Rectangles whose vertices follow each other, in one state, draw as one draw
// of all their vertices, each where its own transform puts it and in its own
// colour; a rectangle of another scissor, or one with a noise pass, draws by
// itself and starts a new run.
TEST_F(UberRectangleTest, RectanglesWhoseVerticesFollowEachOtherDrawAsOne) {
    struct Case {
        const char* name;
        // The scissor of each rectangle: 0 the whole frame, 1 its left half
        // (which holds all four).
        std::array<int, 4> scissors;
        // Whether each rectangle has the noise dither.
        std::array<bool, 4> noise;
        std::vector<std::uint32_t> vertexCounts;
    };
    const Case cases[] = {
        {"one state", {0, 0, 0, 0}, {false, false, false, false}, {24}},
        {"the third of another scissor", {0, 0, 1, 0}, {false, false, false, false}, {12, 6, 6}},
        {"the second with noise", {0, 0, 0, 0}, {false, true, false, false}, {6, 6, 6, 6, 12}},
    };
    const float colors[4][3] = {{0.25f, 0.5f, 0.75f}, {1.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.25f}, {0.5f, 0.25f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorkload();
        for (std::uint32_t k = 0; k < 4; k++) {
            RasterScene scene;
            scene.params.primColor = {colors[k][0], colors[k][1], colors[k][2], 1.0f};
            scene.description = onlyD(3);
            // Dither noise is RGB dither mode 2; otherwise none.
            scene.description.omH = c.noise[k] ? 2u << 6 : NoDither;
            scene.description.flags = RectangleFlags;
            // Side by side, 20 pixels apart.
            const std::int32_t left = 10 + 40 * static_cast<std::int32_t>(k);
            addRectangleAt(scene, pixels(left, 30, left + 20, 50),
                           c.scissors[k] == 0 ? pixels(0, 0, 320, 240) : pixels(0, 0, 160, 240), k);
        }
        upload();
        params.postBlendNoise = 1;
        // One pipeline for all: a specialised one finished between two draws would split a run.
        params.ubershadersOnly = 1;
        const auto calls = execute();
        std::vector<std::uint32_t> vertexCounts;
        for (const ForwardingCommandList::Call& draw : named(calls, "draw")) {
            vertexCounts.push_back(draw.count);
        }
        EXPECT_EQ(vertexCounts, c.vertexCounts);

        const std::vector<std::uint8_t> texels = readTexture(color->texture.get(), 640, 480);
        const auto at = [&](int x, int y, int channel) {
            return texels[(static_cast<std::size_t>(y) * 640 + x) * 4 + channel];
        };
        for (std::uint32_t k = 0; k < 4; k++) {
            // The middle of rectangle k at scale 2, and beside it the blue it keeps.
            const int x = 2 * (20 + 40 * static_cast<int>(k));
            if (!c.noise[k]) {
                for (int channel = 0; channel < 3; channel++) {
                    EXPECT_EQ(at(x, 80, channel) >> 3, std::lround(colors[k][channel] * 31.0f))
                        << "rectangle " << k << " channel " << channel;
                }
            }
            EXPECT_EQ(at(x + 30, 80, 2), 255) << "beside rectangle " << k;
            EXPECT_EQ(at(x + 30, 80, 0), 0) << "beside rectangle " << k;
        }
        renderer->gpuDraws.clear();
    }
}

// A run holds at most 96 vertices (16 rectangles): 35 rectangles in one state
// draw as runs of 16, 16 and 3, and every one of them is drawn.
TEST_F(UberRectangleTest, ARunOfRectanglesStopsAtSixteen) {
    freshWorkload();
    constexpr std::uint32_t Count = 35;
    for (std::uint32_t k = 0; k < Count; k++) {
        RasterScene scene;
        scene.params.primColor = {1.0f, 1.0f, 1.0f, 1.0f};
        scene.description = onlyD(3);
        scene.description.omH = NoDither;
        scene.description.flags = RectangleFlags;
        // A grid of 7 x 5 rectangles of 8 x 8 pixels, 16 pixels apart.
        const std::int32_t left = 8 + 16 * static_cast<std::int32_t>(k % 7);
        const std::int32_t top = 8 + 16 * static_cast<std::int32_t>(k / 7);
        addRectangleAt(scene, pixels(left, top, left + 8, top + 8), pixels(0, 0, 320, 240), k);
    }
    upload();
    params.ubershadersOnly = 1;
    const auto calls = execute();
    std::vector<std::uint32_t> vertexCounts;
    for (const ForwardingCommandList::Call& draw : named(calls, "draw")) {
        vertexCounts.push_back(draw.count);
    }
    EXPECT_EQ(vertexCounts, (std::vector<std::uint32_t>{96, 96, 18}));
    const std::vector<std::uint8_t> texels = readTexture(color->texture.get(), 640, 480);
    for (std::uint32_t k = 0; k < Count; k++) {
        // The middle of rectangle k at scale 2 is white.
        const std::size_t x = 2 * (12 + 16 * (k % 7));
        const std::size_t y = 2 * (12 + 16 * (k / 7));
        EXPECT_EQ(texels[(y * 640 + x) * 4 + 1], 255) << "rectangle " << k;
    }
    renderer->gpuDraws.clear();
}

// A 16 x 12 RGBA8 texture in slot 0 of the renderer's copy of the texture
// table, drawn 1:1 (one texel per game pixel, 2 x 2 target pixels). The tile
// has no masks, so the state marks both axes clamped; one case addresses
// through the hardware sampler index (1 + 3 x clamp + clamp), the other by the
// tile's own addressing. The renderer moves the geometry half a target pixel,
// so a pixel takes the coordinate of its top-left corner, as the console
// samples: every even row and column lies exactly on a texel edge and must
// read the texel that starts there.
TEST_F(UberRectangleTest, ATexturedRectangleReadsBackAsTheCPUModel) {
    constexpr std::uint32_t TextureWidth = 16, TextureHeight = 12;
    constexpr std::uint32_t ClampBoth = 2u << 9 | 2u << 11 | 2u << 13 | 2u << 15;
    constexpr std::uint32_t ClampSampler = 1u + 3u * 2u + 2u;
    struct Case {
        const char* name;
        std::uint32_t samplerBits;
    };
    const Case cases[] = {{"hardware sampler addressing", ClampSampler << 19 | ClampSampler << 23},
                          {"tile addressing", 0}};

    std::vector<std::uint8_t> texels(TextureWidth * TextureHeight * 4);
    std::mt19937 random(5);
    for (std::size_t i = 0; i < texels.size(); i++) {
        texels[i] = (i % 4) == 3 ? 255 : static_cast<std::uint8_t>(random());
    }
    Texture texture;
    kestra::RenderTextureDesc desc;
    desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
    desc.width = TextureWidth;
    desc.height = TextureHeight;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    texture.texture = worker->device->createTexture(desc);
    kestra::RenderBufferDesc staging;
    staging.size = texels.size();
    staging.heapType = kestra::RenderHeapType::UPLOAD;
    std::unique_ptr<kestra::RenderBuffer> bytes = worker->device->createBuffer(staging);
    std::memcpy(bytes->map(), texels.data(), texels.size());
    bytes->unmap();
    {
        RenderWorkerExecution execution(worker.get());
        kestra::RenderTextureBarrier toCopy{texture.texture.get(), RenderTextureLayout::COPY_DEST};
        worker->commandList->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        worker->commandList->copyTextureRegion(
            kestra::RenderTextureCopyLocation::Subresource(texture.texture.get()),
            kestra::RenderTextureCopyLocation::PlacedFootprint(bytes.get(), RenderFormat::R8G8B8A8_UNORM, TextureWidth,
                                                               TextureHeight, 1, TextureWidth),
            0, 0, 0, nullptr);
        kestra::RenderTextureBarrier toRead{texture.texture.get(), RenderTextureLayout::SHADER_READ};
        worker->commandList->barriers(kestra::RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh workload per case, its arrays uploaded from the start.
        freshWorkload();

        RasterScene scene;
        scene.textureWidth = TextureWidth;
        scene.textureHeight = TextureHeight;
        scene.texture = texels;
        scene.description = onlyD(1);
        scene.description.omH = NoDither;
        scene.description.flags = RectangleFlags | ReadsTexel0 | ClampBoth | c.samplerBits;
        scene.fiveBitColor = true;
        // 16-bit texels: 32-byte rows; the lower-right corner in 10.2.
        RDPTileRecord& tile = scene.tiles[0];
        tile.siz = 2;
        tile.stride = 32;
        tile.lrs = (TextureWidth - 1) * 4;
        tile.lrt = (TextureHeight - 1) * 4;
        scene.gpuTiles[0].textureDimensions[0] = static_cast<float>(TextureWidth);
        scene.gpuTiles[0].textureDimensions[1] = static_cast<float>(TextureHeight);
        // Half a texel per target pixel, from texel 0 at the rectangle's top-left pixel.
        scene.uvOrigin[0] = 0.0f;
        scene.uvOrigin[1] = 0.0f;
        scene.uvDx[0] = 0.5f;
        scene.uvDy[1] = 0.5f;
        addRectangle(scene, 0.0f, 0.0f, static_cast<float>(TextureWidth), static_cast<float>(TextureHeight));
        ProjectionDrawCall& rect = pair().projections[0].drawCalls[0];
        rect.call.tileIndex = 0;
        rect.call.tileCount = 1;
        DrawData& data = workload->drawData;
        GPUTile rdpTile;
        static_assert(sizeof rdpTile.words == sizeof tile);
        std::memcpy(rdpTile.words.data(), &tile, sizeof tile);
        data.tiles.push_back(rdpTile);
        TileTexture gpuTile;
        static_assert(sizeof gpuTile == sizeof scene.gpuTiles[0]);
        std::memcpy(static_cast<void*>(&gpuTile), &scene.gpuTiles[0], sizeof gpuTile);
        data.tileTextures.push_back(gpuTile);
        // Nothing binds this tile but its key: its texture is in slot 0.
        TileTextureKey key;
        key.active = 1;
        key.cacheSlot = 0;
        data.tileTextureKeys.push_back(key);

        renderer->textures = {&texture};
        renderer->textureVersions = {1};
        renderer->tableVersion = 1;

        upload();
        execute();
        expectModel(scene);
    }
}

// A frame bound in parts: the tiles one call bound keep the cache texture
// they were bound to and their element in their draw's batch when a later
// call takes them as bound, both where it binds the rest for another frame
// and where it is the upload of draws for which nothing was bound. The
// textures are loaded in an order that gives each tile a cache slot other
// than its element.
TEST_F(FramebufferRendererExecutionTest, TilesBoundBeforeKeepTheirCacheTextureAndTheirElement) {
    RenderWorker direct(&SharedLavapipeEnvironment::device(), "Texture Direct", kestra::RenderCommandListType::DIRECT);
    RenderWorker copy(&SharedLavapipeEnvironment::device(), "Texture Copy", kestra::RenderCommandListType::COPY);
    TextureCache textures(&direct, &copy, 1, library());
    constexpr std::uint64_t Loaded[3] = {0x10, 0x20, 0x30};
    constexpr std::uint64_t Sampled[3] = {0x30, 0x10, 0x20};
    LoadTile tile;
    tile.siz = 2;
    tile.line = 1;
    for (const std::uint64_t hash : Loaded) {
        std::uint8_t tmem[TextureCache::TMEMBytes] = {};
        tmem[0] = static_cast<std::uint8_t>(hash);
        textures.queueGPUUpload(hash, 1, tmem, TextureCache::TMEMBytes, 2, 1, 0, tile, true);
    }
    textures.waitForGPUUploads();
    const kestra::RenderTexture* expected[3] = {};
    for (std::uint32_t t = 0; t < 3; t++) {
        std::uint32_t slot = 0;
        ASSERT_TRUE(textures.useTextureIndex(Sampled[t], 1, slot));
        ASSERT_NE(slot, t) << "the slot must differ from the element";
        const Texture* texture = textures.getTexture(slot);
        ASSERT_TRUE(texture != nullptr && texture->texture != nullptr);
        expected[t] = texture->texture.get();
    }

    // One rectangle samples the three tiles: one batch, elements 0 to 2 in tile order.
    ProjectionDrawCall& rect = addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240));
    rect.call.rect = pixels(8, 8, 24, 20);
    rect.call.tileIndex = 0;
    rect.call.tileCount = 3;
    DrawData& data = workload->drawData;
    data.tileTextures.assign(3, TileTexture{});
    data.tileTextureKeys.assign(3, TileTextureKey{});
    for (std::uint32_t t = 0; t < 3; t++) {
        data.tileTextureKeys[t].hash = Sampled[t];
        data.tileTextureKeys[t].active = 1;
    }
    params.worker = worker.get();
    const auto recordFrame = [&](std::uint64_t frame) {
        workload->frameNumber = frame;
        renderer->copyTextureCacheState(textures);
        renderer->beginFramebufferPair(worker.get(), 0, 1.0f, kestra::RenderMultisampling());
        renderer->recordDrawCalls(params);
    };
    const auto expectBound = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(renderer->tileBindings.size(), 3u);
        ASSERT_EQ(renderer->tileElements.size(), 3u);
        for (std::uint32_t t = 0; t < 3; t++) {
            EXPECT_EQ(renderer->tileBindings[t].image, expected[t]) << "tile " << t;
            EXPECT_EQ(renderer->tileElements[t], t) << "tile " << t;
        }
    };
    recordFrame(1);
    renderer->addTextureBindings(data.tileTextureKeys.data(), 3, data.tileTextures.data(), *manager, textures, 1);
    expectBound("bound");
    for (std::uint32_t t = 0; t < 3; t++) {
        EXPECT_EQ(data.tileTextures[t].element, t) << "tile " << t;
    }

    recordFrame(2);
    renderer->addTextureBindings(data.tileTextureKeys.data(), 3, data.tileTextures.data(), *manager, textures, 2, 3);
    expectBound("another frame binds from the last tile on");

    recordFrame(3);
    renderer->uploadDrawData(worker.get(), *workload);
    expectBound("the upload without a binding");
    renderer.reset();
}

TEST_F(FramebufferRendererExecutionTest, NullPipelinesAreCountedButNotDrawnAndEmptyScissorsAreSkipped) {
    makeCache();
    addDraw(ProjectionType::Rectangle, 0, pixels(0, 0, 320, 240)).call.rect = pixels(0, 0, 10, 10);
    addDraw(ProjectionType::Rectangle, 0, pixels(5, 5, 5, 9)).call.rect = pixels(0, 0, 10, 10);
    params.rasterShaderCache = nullptr;
    renderer->uberLayout = cache->getUberShader()->pipelineLayout.get();
    const std::uint32_t nullBefore = FramebufferRenderer::nullPipelineCount.load();
    const std::uint32_t skippedBefore = FramebufferRenderer::skippedDrawCount.load();
    const std::uint32_t executedBefore = FramebufferRenderer::executedDrawCount.load();
    const auto calls = execute();
    EXPECT_EQ(FramebufferRenderer::nullPipelineCount.load() - nullBefore, 2u);
    EXPECT_EQ(FramebufferRenderer::skippedDrawCount.load() - skippedBefore, 1u);
    EXPECT_EQ(FramebufferRenderer::executedDrawCount.load() - executedBefore, 1u);
    EXPECT_TRUE(named(calls, "draw").empty());
}

TEST_F(FramebufferRendererTest, ASingleSampledPairTestsVerticesWithTheSingleSampledPass) {
    struct Case {
        std::uint32_t samples;
        bool multisampled;
    };
    const Case cases[] = {{0, false}, {1, false}, {4, true}};
    for (const Case& c : cases) {
        RenderTarget depth(0x200000, RenderTargetKey::Depth, samples(c.samples), false);
        const ShaderRecord& record = FramebufferRenderer::vertexTestShader(*library(), &depth);
        EXPECT_EQ(&record, c.multisampled ? &library()->rspVertexTestZMS : &library()->rspVertexTestZ) << c.samples;
    }
    EXPECT_EQ(&FramebufferRenderer::vertexTestShader(*library(), nullptr), &library()->rspVertexTestZ);
}

// Run only from the next test, in a process of its own with QZV_TRACE set.
TEST_F(FramebufferRendererExecutionTest, DISABLED_TwelveEmptyScissors) {
    makeCache();
    for (int i = 0; i < 12; i++) {
        addDraw(ProjectionType::Rectangle, 0, pixels(5, 5, 5, 9)).call.rect = pixels(0, 0, 10, 10);
    }
    renderer->uberLayout = cache->getUberShader()->pipelineLayout.get();
    execute();
}

TEST(FramebufferRendererTrace, EmptyScissorIsReportedForTheFirstEightSkipsOnly) {
    const std::string command =
        "QZV_TRACE=1 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_also_run_disabled_tests "
        "--gtest_filter=FramebufferRendererExecutionTest.DISABLED_TwelveEmptyScissors 2>&1 >/dev/null";
    std::FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr) {
        output += buffer;
    }
    const int status = pclose(child);
    EXPECT_EQ(status, 0) << output;
    std::size_t count = 0;
    for (std::size_t at = output.find("[qzv][SKIP-emptyscissor] #"); at != std::string::npos;
         at = output.find("[qzv][SKIP-emptyscissor] #", at + 1)) {
        count++;
    }
    EXPECT_EQ(count, 8u) << output;
    EXPECT_NE(output.find("[qzv][SKIP-emptyscissor] #8 scissor=(10,10)-(10,18) viewport=(0.0,0.0 640.0x480.0)"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("[qzv][SKIP-emptyscissor] #9"), std::string::npos);
}

} // namespace
} // namespace Lanth
