#pragma once

// The raster pipelines that draw any shader description without compiling:
// eight uber pipelines (one per depth test, depth write and alpha
// accumulation), three dither-noise pipelines, and the pipeline layout every
// raster pipeline shares. The uber pipelines are built on creation threads,
// pipeline 0 first and alone, and after the eight their memory-reading forms
// where the device reads render targets.

#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/shaders/spirv_parser.hpp"

#include "kestra/render_interface.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Lanth {

class ShaderLibrary;

class RasterShaderUber {
public:
    static constexpr std::uint32_t MaxCreationThreads = 8;
    static constexpr std::uint32_t PushConstantSize = 32;
    // The slots of the raster shader cache's modules that hold the specialisable programs.
    static constexpr std::uint32_t ModuleSlotCount = 10;

    // Returns before the uber pipelines exist. A shader format without
    // embedded programs leaves the object empty.
    RasterShaderUber(kestra::RenderDevice* device, kestra::RenderShaderFormat shaderFormat,
                     const Multisampling& multisampling, const ShaderLibrary& library,
                     std::uint32_t creationThreadCount);
    ~RasterShaderUber();
    RasterShaderUber(const RasterShaderUber&) = delete;
    RasterShaderUber& operator=(const RasterShaderUber&) = delete;

    // Joins the creation threads; cheap once they are joined.
    void waitForPipelineCreation();
    // The creation threads build nothing they have not started: for an object
    // about to go, whose pipelines nobody reads (the destructor does it).
    void cancelPipelineCreation();
    static std::uint32_t pipelineIndex(bool depthTest, bool depthWrite, bool alphaAccumulate) {
        return (depthTest ? 1u : 0u) + (depthWrite ? 2u : 0u) + (alphaAccumulate ? 4u : 0u);
    }
    // Valid after waitForPipelineCreation.
    kestra::RenderPipeline* getPipeline(bool depthTest, bool depthWrite, bool alphaAccumulate) const {
        return pipelines[pipelineIndex(depthTest, depthWrite, alphaAccumulate)].get();
    }
    // The form whose blender reads the memory colour from set 4, where the
    // device reads render targets; null elsewhere. Valid after waitForPipelineCreation.
    kestra::RenderPipeline* getMemoryPipeline(bool depthTest, bool depthWrite, bool alphaAccumulate) const {
        return memoryPipelines[pipelineIndex(depthTest, depthWrite, alphaAccumulate)].get();
    }

    // Parses the six embedded specialisable modules into slots 0, 1, 2, 3, 8 and 9.
    static void parseSPIRVModules(SpirvParser* modules);

    std::unique_ptr<kestra::RenderPipeline> pipelines[8];
    std::unique_ptr<kestra::RenderPipeline> memoryPipelines[8];
    std::unique_ptr<kestra::RenderPipeline> ditherAddPipeline;
    std::unique_ptr<kestra::RenderPipeline> ditherSubtractPipeline;
    std::unique_ptr<kestra::RenderPipeline> ditherSubtractOnlyPipeline;
    std::unique_ptr<kestra::RenderPipelineLayout> pipelineLayout;
    bool pipelinesReady = false;

private:
    void createPipelinesOnThread(std::uint32_t list);

    struct Work {
        RasterPipelineOptions options;
        bool readsMemory = false;
    };

    std::mutex mutex;
    std::condition_variable condition;
    // Set once pipeline 0 has been stored (even when its creation failed).
    bool firstPipelineStored = false;
    std::atomic<bool> cancelled{false};
    std::vector<std::vector<Work>> workLists;
    std::vector<std::thread> threads;
    std::unique_ptr<kestra::RenderShader> vertexShader;
    std::unique_ptr<kestra::RenderShader> pixelShader;
    std::unique_ptr<kestra::RenderShader> memoryPixelShader;
};

} // namespace Lanth
