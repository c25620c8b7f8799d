// 500 draws of one textured, blended description into a 256 × 256 target on
// lavapipe, with the uber pipeline of its switches and with its specialised
// pipeline. Each iteration records the draws, submits them and waits; the
// specialised pipeline draws the same picture and is the uber pipeline's floor,
// measured in the same run: the medians of 30 rounds each, the rounds taken
// in turn (a round takes a good part of a second on lavapipe).
//
// And the first use of a description the raster shader cache has not seen: the
// time from its submission to its specialised pipeline being there (the uber
// pipelines draw meanwhile), against the floor of the same pipeline built
// directly on the calling thread, with what the frame itself waits (the
// submission and the lookup of its draw).
//
// Runs on lavapipe (with the validation layer the test harness turns on)
// unless VK_ICD_FILENAMES names another driver.

#include "raster_gpu.hpp"
#include "recording_device.hpp"

#include "lanth/shaders/raster_shader.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"
#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace Lanth;
using namespace Lanth::test;

constexpr std::uint32_t drawCount = 500;
constexpr std::uint32_t targetSize = 256;

struct Setup {
    Setup() {
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        environment.SetUp();
        FormatInterface renderInterface(kestra::RenderShaderFormat::SPIRV);
        library = std::make_unique<ShaderLibrary>(false, false);
        library->setupCommonShaders(&renderInterface, &kestra::test::SharedLavapipeEnvironment::device());
        uber = std::make_unique<RasterShaderUber>(&kestra::test::SharedLavapipeEnvironment::device(),
                                                  kestra::RenderShaderFormat::SPIRV, Multisampling(), *library, 4);
        uber->waitForPipelineCreation();
        RasterShaderUber::parseSPIRVModules(modules);
        harness = std::make_unique<RasterHarness>(*library, targetSize);

        // TEXEL0 × SHADE over the framebuffer by the pixel's alpha, depth tested.
        scene.description.ccL = 1u << 20 | 4u << 15 | 1u << 12 | 4u << 9 | 1u << 5 | 4u;
        scene.description.ccH =
            8u << 28 | 8u << 24 | 1u << 21 | 4u << 18 | 7u << 15 | 7u << 12 | 7u << 9 | 7u << 6 | 7u << 3 | 7u;
        scene.description.omL = 1u << 14 | 1u << 22 | 0x30u;
        scene.description.omH = 2u << 12;
        scene.description.flags = 1u << 3 | 1u << 17;
        scene.tiles[0].siz = 2;
        scene.tiles[0].masks = 4;
        scene.tiles[0].maskt = 4;
        scene.uvDx[0] = 0.25f;
        scene.uvDy[1] = 0.25f;
        std::mt19937 random(5);
        for (auto& byte : scene.texture) {
            byte = static_cast<std::uint8_t>(random());
        }
        specialised = std::make_unique<RasterShader>(
            &kestra::test::SharedLavapipeEnvironment::device(), scene.description, uber->pipelineLayout.get(),
            kestra::RenderShaderFormat::SPIRV, Multisampling(), nullptr, modules);
        RasterPipelineOptions switches;
        deriveRasterSwitches(scene.description, switches);
        uberPipeline = uber->getPipeline(switches.depthTest, switches.depthWrite, switches.alphaAccumulate);
    }

    ~Setup() {
        harness.reset();
        specialised.reset();
        uber.reset();
        library.reset();
        environment.TearDown();
    }

    double seconds(const kestra::RenderPipeline* pipeline) {
        std::vector<const kestra::RenderPipeline*> pipelines(drawCount, pipeline);
        const auto start = std::chrono::steady_clock::now();
        harness->drawMany(scene, pipelines.data(), drawCount, uber->pipelineLayout.get());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    kestra::test::SharedLavapipeEnvironment environment;
    std::unique_ptr<ShaderLibrary> library;
    std::unique_ptr<RasterShaderUber> uber;
    SpirvParser modules[RasterShaderUber::ModuleSlotCount];
    std::unique_ptr<RasterHarness> harness;
    std::unique_ptr<RasterShader> specialised;
    const kestra::RenderPipeline* uberPipeline = nullptr;
    RasterScene scene;
};

void RasterDraws(benchmark::State& state) {
    Setup setup;
    std::vector<double> uberMs;
    std::vector<double> specialisedMs;
    for (auto _ : state) {
        uberMs.push_back(setup.seconds(setup.uberPipeline) * 1000.0);
        specialisedMs.push_back(setup.seconds(setup.specialised->pipeline.get()) * 1000.0);
    }
    zarn::bench::report_against_floor(state, "p50_uberMs", zarn::bench::tail_of(uberMs).p50,
                                      zarn::bench::tail_of(specialisedMs).p50);
}
BENCHMARK(RasterDraws)->Unit(benchmark::kMillisecond)->Iterations(30);

// The scene's description with the low bits of its first combiner word varied:
// a description no cache has built yet for every n below 512.
ShaderDescription unseen(const ShaderDescription& base, std::uint32_t n) {
    ShaderDescription description = base;
    description.ccL ^= n & 0x1FFu;
    return description;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void FirstUsePipelineCompile(benchmark::State& state) {
    Setup setup;
    RasterShaderCache cache(1, 1);
    cache.setup(&kestra::test::SharedLavapipeEnvironment::device(), kestra::RenderShaderFormat::SPIRV, *setup.library,
                Multisampling());
    cache.getUberShader()->waitForPipelineCreation();
    std::uint32_t n = 1;
    double compileTotal = 0.0;
    double directTotal = 0.0;
    std::vector<double> frameWaitsUs;
    for (auto _ : state) {
        const ShaderDescription description = unseen(setup.scene.description, n++);
        const auto submitted = std::chrono::steady_clock::now();
        cache.submit(description);
        RasterShader* drawn = cache.getGPUShader(description);
        frameWaitsUs.push_back(millisecondsSince(submitted) * 1000.0);
        while (drawn == nullptr) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            drawn = cache.getGPUShader(description);
        }
        compileTotal += millisecondsSince(submitted);

        const auto direct = std::chrono::steady_clock::now();
        {
            RasterShader built(&kestra::test::SharedLavapipeEnvironment::device(), unseen(setup.scene.description, n++),
                               cache.getUberShader()->pipelineLayout.get(), kestra::RenderShaderFormat::SPIRV,
                               Multisampling(), nullptr, cache.spirvModules.data());
            directTotal += millisecondsSince(direct);
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "compile_ms", compileTotal / iterations, directTotal / iterations);
    // Twenty first uses give the wait's median, no tail.
    zarn::bench::report_side_figure(state, "p50_frame_wait_us", zarn::bench::tail_of(frameWaitsUs).p50);
    zarn::bench::report_tail(state, "frame_wait_us", frameWaitsUs);
}
BENCHMARK(FirstUsePipelineCompile)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
