#pragma once

// Specialised raster pipelines built in the background, one per shader
// description, with the uber pipelines serving every draw until a
// description's own pipeline exists. Drawing never waits for a build.

#include "lanth/records/draw_call.hpp"
#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/shaders/raster_shader.hpp"
#include "lanth/shaders/raster_shader_uber.hpp"
#include "lanth/shaders/shader_compiler.hpp"
#include "lanth/shaders/spirv_parser.hpp"

#include "kestra/render_interface.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Lanth {

class ShaderLibrary;

class RasterShaderCache {
public:
    struct ThreadCounts {
        std::uint32_t compileThreads = 1;
        std::uint32_t uberThreads = 1;
    };
    // What the renderer's set-up passes for a hardware thread count (0 counts as 1).
    static ThreadCounts threadCountsFor(std::uint32_t hardwareThreads);

    struct CompileWorker {
        std::thread thread;
        std::atomic<bool> running{false};
    };

    RasterShaderCache(std::uint32_t compileThreadCount, std::uint32_t uberThreadCount);
    ~RasterShaderCache();
    RasterShaderCache(const RasterShaderCache&) = delete;
    RasterShaderCache& operator=(const RasterShaderCache&) = delete;

    // Only while no compile thread is busy and the queue is empty.
    void setup(kestra::RenderDevice* device, kestra::RenderShaderFormat shaderFormat, const ShaderLibrary& library,
               const Multisampling& multisampling);
    void submit(const ShaderDescription& description);
    RasterShader* getGPUShader(const ShaderDescription& description);
    RasterShaderUber* getUberShader() const { return uberShader.get(); }
    void resetQueue();
    void destroyShaders();
    std::uint32_t shaderCount();

    kestra::RenderDevice* device = nullptr;
    std::unique_ptr<RasterShaderUber> uberShader;
    std::array<SpirvParser, RasterShaderUber::ModuleSlotCount> spirvModules;
    std::uint32_t compileThreadCount = 0;
    std::uint32_t uberThreadCount = 0;
    kestra::RenderShaderFormat shaderFormat = kestra::RenderShaderFormat::UNKNOWN;
    std::unique_ptr<ShaderCompiler> shaderCompiler;
    Multisampling multisampling;
    // Descriptions waiting for a compile thread.
    std::mutex queueMutex;
    std::deque<ShaderDescription> compileQueue;

private:
    void compileLoop(CompileWorker* worker);

    std::mutex submittedMutex;
    std::unordered_map<std::uint64_t, bool> submittedHashes;
    std::int32_t busyThreadCount = 0;
    std::condition_variable queueCondition;
    std::mutex shaderMapMutex;
    std::unordered_map<std::uint64_t, std::unique_ptr<RasterShader>> shaderMap;
    std::list<std::unique_ptr<CompileWorker>> compileWorkers;
};

} // namespace Lanth
