// The workload side of a 3D frame as a match draws one, through the renderer
// context (bench/support/context_frames.hpp): the depth image cleared, the
// colour image filled, then depth-tested textured triangles in runs of one
// texture each, at native resolution, with render to RAM as configured by
// default. Rows differ in the triangles, the textures and the height of each
// run's strip: with thin strips the textures cost what binding them costs,
// with tall ones what their pixels cost. Each row gives its median frame,
// send_dl to present, over 300 frames with the tail, and beside it the
// processor time of the whole process per frame, the workload thread's share
// of a frame (its output frame, and the GPU time of it), and what a frame asked of
// the Vulkan device: passes and their pixels, draws, clears, barriers,
// copies, dispatches, pipeline and descriptor-set binds, push constants,
// descriptor writes and submissions.
//
// Runs in the build folder (its assets folder has the UI's fonts), on
// lavapipe unless VK_ICD_FILENAMES names another driver, into windows of the X
// server on DISPLAY.
#include "support/bench_compare.hpp"
#include "support/context_frames.hpp"

#include "game_frame.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

namespace {

namespace frame = zarn::test::game_frame;

constexpr std::uint32_t SecondImage = 0x140000;
constexpr std::uint32_t SceneList = 0x200000;
constexpr std::uint32_t SecondSceneList = 0x280000;
constexpr std::uint32_t SceneVertices = 0x300000;
constexpr std::uint32_t SceneTextures = 0x380000;
constexpr std::uint32_t SceneProjection = 0x20400;
// 8 x 8 texels of 16 bits.
constexpr int TextureSize = 8;
constexpr std::uint32_t TextureBytes = TextureSize * TextureSize * 2;
// Vertices the microcode's buffer holds at once.
constexpr int VertexBuffer = 32;

struct Scene {
    int triangles;
    int textures;
    // Height of each run's strip in pixels.
    int stripHeight;
};

// Each texture a checker of two colours no other texture has; each run a
// strip across the screen at depths that cross the strips before and after
// it, loaded in pieces the vertex buffer holds.
void writeScene(std::vector<std::uint8_t>& memory, const Scene& scene) {
    frame::Guest guest(memory);
    using frame::Command;
    const float projection[16] = {1.0f / 160, 0, 0, 0, 0, -1.0f / 120, 0, 0, 0, 0, 1.0f / 512, 0, -1, 1, 0, 1};
    guest.matrix(SceneProjection, projection);
    for (int k = 0; k < scene.textures; k++) {
        const auto n = static_cast<std::uint32_t>(k);
        const frame::Rgb5 a{n % 32, (n * 5 + 3) % 32, n / 32 * 3 % 32};
        const frame::Rgb5 b{a.b, a.r, a.g};
        for (int y = 0; y < TextureSize; y++) {
            for (int x = 0; x < TextureSize; x++) {
                const std::uint32_t at =
                    SceneTextures + n * TextureBytes + 2u * static_cast<std::uint32_t>(y * TextureSize + x);
                guest.half(at, (((x ^ y) & 2) != 0 ? a : b).packed());
            }
        }
    }
    const auto runStart = [&](int k) { return k * scene.triangles / scene.textures; };
    std::uint32_t vertexAt = SceneVertices;
    std::vector<std::uint32_t> runVertices;
    for (int k = 0; k < scene.textures; k++) {
        runVertices.push_back(vertexAt);
        const int count = runStart(k + 1) - runStart(k) + 2;
        const int top = 8 + (k * 37) % (frame::FrameHeight - 16 - scene.stripHeight);
        for (int v = 0; v < count; v++) {
            const int x = 4 + v * 312 / (count - 1);
            const int y = top + ((v & 1) != 0 ? scene.stripHeight : 0);
            const int z = ((k & 1) != 0 ? 1 : -1) * (v * 400 / (count - 1) - 200);
            const auto s = static_cast<std::int16_t>((v & 1) * TextureSize * 32);
            const auto t = static_cast<std::int16_t>((v % 3) * TextureSize * 16);
            guest.vertex(vertexAt, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                         static_cast<std::int16_t>(z), 0xFFFFFFFFu, s, t);
            vertexAt += 16;
        }
    }
    for (const auto& [list, image] :
         {std::pair{SceneList, frame::ColorImage}, std::pair{SecondSceneList, SecondImage}}) {
        std::vector<Command> commands = frame::depthTestedSceneStart(image, SceneProjection);
        const auto append = [&commands](const std::vector<Command>& more) {
            commands.insert(commands.end(), more.begin(), more.end());
        };
        for (int k = 0; k < scene.textures; k++) {
            const std::uint32_t texture = SceneTextures + static_cast<std::uint32_t>(k) * TextureBytes;
            append(frame::textureLoad(frame::textureImage(0, 2, 1, texture), frame::tile(7, 0, 2, 0, 0),
                                      frame::loadBlock(7, TextureSize * TextureSize - 1, 1024),
                                      frame::tile(0, 0, 2, 2, 0), frame::tileSize(0, TextureSize, TextureSize)));
            const int triangles = runStart(k + 1) - runStart(k);
            for (int first = 0; first < triangles; first += VertexBuffer - 2) {
                const int piece = std::min(VertexBuffer - 2, triangles - first);
                commands.push_back(
                    frame::vertices(runVertices[static_cast<std::size_t>(k)] + 16u * static_cast<std::uint32_t>(first),
                                    static_cast<std::uint32_t>(piece + 2)));
                for (int t = 0; t < piece; t++) {
                    const auto v = static_cast<std::uint32_t>(t);
                    commands.push_back(frame::triangle(v, v + 1, v + 2));
                }
            }
        }
        append({frame::fullSync(), frame::endList()});
        guest.list(list, commands);
    }
}

const zarn::bench::ContextFrames& framesOf(const Scene& scene) {
    static std::map<std::tuple<int, int, int>, zarn::bench::ContextFrames> measured;
    const auto key = std::make_tuple(scene.triangles, scene.textures, scene.stripHeight);
    auto found = measured.find(key);
    if (found == measured.end()) {
        std::vector<std::uint8_t> memory(frame::GuestSize, 0);
        frame::writeFrame(memory);
        writeScene(memory, scene);
        zarn::bench::ContextFrameSettings settings;
        settings.buildDir = ZARN_BUILD_DIR;
        settings.gpuTime = true;
        const auto second = [](int i) { return (i & 1) != 0; };
        found = measured
                    .emplace(key, zarn::bench::runContextFrames(
                                      memory, settings, [&](int i) { return second(i) ? SecondSceneList : SceneList; },
                                      [&](int i) { return second(i) ? SecondImage : frame::ColorImage; }))
                    .first;
    }
    return found->second;
}

void BM_SceneFrameWorkload(benchmark::State& state, Scene scene) {
    const zarn::bench::ContextFrames& frames = framesOf(scene);
    if (frames.milliseconds.empty()) {
        state.SkipWithError("no Vulkan device, X display or renderer");
        return;
    }
    const double median = zarn::bench::tail_of(frames.milliseconds).p50;
    for (auto _ : state) {
        state.SetIterationTime(median / 1000.0);
    }
    zarn::bench::report_figure(state, "p50_ms", median);
    zarn::bench::report_frame_tail(state, "frame_ms", frames.milliseconds);
    const double n = static_cast<double>(frames.milliseconds.size());
    const kestra::VulkanCommandCounts& c = frames.commands;
    zarn::bench::report_side_figure(state, "cpu_ms_per_frame", frames.cpuMilliseconds);
    zarn::bench::report_side_figure(state, "workload_ms", frames.workloadMilliseconds);
    zarn::bench::report_side_figure(state, "workload_gpu_ms", frames.workloadGpuMilliseconds);
    zarn::bench::report_side_figure(state, "passes", static_cast<double>(c.renderPasses) / n);
    zarn::bench::report_side_figure(state, "pass_kpixels", static_cast<double>(c.renderPassPixels) / n / 1000.0);
    zarn::bench::report_side_figure(state, "draws", static_cast<double>(c.draws) / n);
    zarn::bench::report_side_figure(state, "clears", static_cast<double>(c.clears) / n);
    zarn::bench::report_side_figure(state, "barriers", static_cast<double>(c.barriers) / n);
    zarn::bench::report_side_figure(state, "copies", static_cast<double>(c.copies) / n);
    zarn::bench::report_side_figure(state, "dispatches", static_cast<double>(c.dispatches) / n);
    zarn::bench::report_side_figure(state, "pipeline_binds", static_cast<double>(c.pipelineBinds) / n);
    zarn::bench::report_side_figure(state, "set_binds", static_cast<double>(c.descriptorSetBinds) / n);
    zarn::bench::report_side_figure(state, "push_constants", static_cast<double>(c.pushConstants) / n);
    zarn::bench::report_side_figure(state, "descriptor_writes", static_cast<double>(c.descriptorWrites) / n);
    zarn::bench::report_side_figure(state, "submissions", static_cast<double>(c.submissions) / n);
}

#define SCENE_ROW(name, triangles, textures, height)                                   \
    BENCHMARK_CAPTURE(BM_SceneFrameWorkload, name, Scene{triangles, textures, height}) \
        ->Iterations(1)                                                                \
        ->UseManualTime()                                                              \
        ->Unit(benchmark::kMillisecond)

SCENE_ROW(native_500_triangles_1_texture, 500, 1, 48);
SCENE_ROW(native_500_triangles_40_textures, 500, 40, 48);
SCENE_ROW(native_500_triangles_300_textures, 500, 300, 48);
SCENE_ROW(native_500_triangles_300_textures_thin, 500, 300, 2);
SCENE_ROW(native_50_triangles_40_textures, 50, 40, 48);
SCENE_ROW(native_5000_triangles_40_textures, 5000, 40, 48);

} // namespace
