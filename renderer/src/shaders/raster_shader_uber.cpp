/*
 * Creates the general raster pipelines that serve descriptions without a specialised one. The
 * constructor makes the shaders and the layout, deals eight combinations of depth and alpha state
 * out to threads, adds eight more where the device can read render targets, and builds three
 * dither pipelines itself. The first pipeline is built before the other threads begin theirs.
 * waitForPipelineCreation joins the threads and must come before the results are relied on; the
 * mutex covers only the first pipeline's hand-over and the cancel flag.
 */
#include "lanth/shaders/raster_shader_uber.hpp"

#include "lanth/embedded_shaders.hpp"
#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/shaders/pipeline_layout_builder.hpp"
#include "lanth/shaders/shader_library.hpp"

#include <algorithm>
#include <cstdio>

namespace Lanth {

using namespace kestra;

namespace {

// Gives null when the embedded blob has no form for this format, so the caller can tell that apart
// before building a pipeline.
std::unique_ptr<RenderShader> createEmbedded(RenderDevice* device, EmbeddedShader shader, const char* entry,
                                             RenderShaderFormat format) {
    const ShaderBlobForm form = shaderBlobForm(embeddedShader(shader), format);
    if (form.data == nullptr) {
        return nullptr;
    }
    return device->createShader(form.data, form.size, entry, format);
}

} // namespace

RasterShaderUber::RasterShaderUber(RenderDevice* device, RenderShaderFormat shaderFormat,
                                   const Multisampling& multisampling, const ShaderLibrary& library,
                                   std::uint32_t creationThreadCount) {
    // For any other format the object stays without layout, pipelines or threads.
    if (shaderFormat != RenderShaderFormat::DXIL && shaderFormat != RenderShaderFormat::SPIRV) {
        return;
    }
    const bool multisampled = multisampling.sampleCount >= 2;
    vertexShader = createEmbedded(device, EmbeddedShader::RasterVS, "VSMain", shaderFormat);
    pixelShader = createEmbedded(device, multisampled ? EmbeddedShader::RasterMSPS : EmbeddedShader::RasterPS, "PSMain",
                                 shaderFormat);
    if (vertexShader == nullptr || pixelShader == nullptr) {
        // This build carries the raster programs only as SPIR-V.
        std::fprintf(stderr, "The raster shaders have no form for shader format %u in this build.\n",
                     static_cast<unsigned>(shaderFormat));
        vertexShader.reset();
        pixelShader.reset();
        return;
    }

    // These sets are needed only for their desc, which the builder copies, so they can be locals.
    RasterTexturesDescriptorSet texturesSet(nullptr, library, device->getCapabilities().raytracing);
    RasterSamplersDescriptorSet samplersSet(nullptr, 0);
    RasterFramebufferDescriptorSet framebufferSet(nullptr);
    RasterMemoryDescriptorSet memorySet(nullptr);
    PipelineLayoutBuilder builder;
    builder.begin();
    // Only the vertex stage reads them; the pixel stage takes the draw's index
    // from it, so that a new draw changes nothing the pixel stage sees.
    builder.addPushConstant(0, 0, 0, PushConstantSize, RenderShaderStageFlags::VERTEX);
    // The order of the calls is the order of the sets in the layout: textures 0, samplers 1 and 2,
    // framebuffer 3, memory 4. The shaders and the code that binds the sets must follow it. One
    // samplers object serves twice, as both positions have the same shape.
    builder.addDescriptorSet(texturesSet);
    builder.addDescriptorSet(samplersSet);
    builder.addDescriptorSet(samplersSet);
    builder.addDescriptorSet(framebufferSet);
    builder.addDescriptorSet(memorySet);
    builder.end();
    pipelineLayout = builder.create(device);

    // A request for 0 threads becomes 1, so there is at least one list and the modulo below cannot
    // divide by zero.
    const std::uint32_t listCount = std::clamp(creationThreadCount, 1u, MaxCreationThreads);
    workLists.resize(listCount);
    std::uint32_t list = 0;
    // Pipeline i of eight: bits 0, 1 and 2 of i are depth test, depth write and alpha accumulation.
    const auto pipelineOptions = [&](std::uint32_t i, RenderShader* shader) {
        RasterPipelineOptions options;
        options.device = device;
        options.pipelineLayout = pipelineLayout.get();
        options.vertexShader = vertexShader.get();
        options.pixelShader = shader;
        options.framebufferBlend = true;
        options.cullFront = false;
        options.noDepthClip = true;
        // For i = 5, binary 101, the depth test and alpha accumulation are on and depth writing is
        // off.
        options.depthTest = (i & 1u) != 0;
        options.depthWrite = (i & 2u) != 0;
        options.alphaAccumulate = (i & 4u) != 0;
        options.highPrecisionColor = library.usesHDR;
        options.multisampling = multisampling;
        return options;
    };
    for (std::uint32_t i = 0; i < 8; i++) {
        // Dealt out in turn: with 3 lists, list 0 gets 0, 3 and 6, list 1 gets 1, 4 and 7, and
        // list 2 gets 2 and 5. Pipeline 0 thus heads list 0, which the waiting threads depend on.
        workLists[list].push_back({pipelineOptions(i, pixelShader.get()), false});
        list = (list + 1) % listCount;
    }
    if (device->getCapabilities().renderTargetRead) {
        // Each thread builds them after its share of the eight, so that this
        // thread does not spend the start-up compiling them one by one.
        memoryPixelShader = createEmbedded(device, EmbeddedShader::RasterMemoryPS, "PSMain", shaderFormat);
        // Dealing goes on from the list where the first eight stopped, which keeps the shares
        // within one entry of each other.
        for (std::uint32_t i = 0; i < 8; i++) {
            workLists[list].push_back({pipelineOptions(i, memoryPixelShader.get()), true});
            list = (list + 1) % listCount;
        }
    }
    // Threads start only once the lists are complete. They read them without a lock, so the lists
    // must not change until the threads are joined.
    for (std::uint32_t k = 0; k < listCount; k++) {
        threads.emplace_back(&RasterShaderUber::createPipelinesOnThread, this, k);
    }

    const EmbeddedShader ditherShaders[3] = {EmbeddedShader::RasterDitherAddPS, EmbeddedShader::RasterDitherSubtractPS,
                                             EmbeddedShader::RasterDitherSubtractOnlyPS};
    const RenderBlendOperation ditherOperations[3] = {RenderBlendOperation::ADD, RenderBlendOperation::REV_SUBTRACT,
                                                      RenderBlendOperation::REV_SUBTRACT};
    // The three arrays run in parallel: entry i gives the shader, the blend operation and the
    // member that receives the pipeline.
    std::unique_ptr<RenderPipeline>* ditherPipelines[3] = {&ditherAddPipeline, &ditherSubtractPipeline,
                                                           &ditherSubtractOnlyPipeline};
    for (std::uint32_t i = 0; i < 3; i++) {
        std::unique_ptr<RenderShader> ditherShader = createEmbedded(device, ditherShaders[i], "PSMain", shaderFormat);
        // The raster state without depth, blending the noise into the target's colour.
        RasterPipelineOptions options;
        // The device is left out of the options because the description is edited below and handed
        // to the device directly, not through buildRasterPipeline.
        options.pipelineLayout = pipelineLayout.get();
        options.vertexShader = vertexShader.get();
        options.pixelShader = ditherShader.get();
        options.noDepthClip = true;
        options.highPrecisionColor = library.usesHDR;
        options.multisampling = multisampling;
        RenderGraphicsPipelineDesc desc = rasterPipelineDesc(options);
        desc.depthFunction = RenderComparisonFunction::NEVER;
        RenderBlendDesc& blend = desc.renderTargetBlend[0];
        blend.blendEnabled = true;
        blend.srcBlend = RenderBlend::ONE;
        blend.dstBlend = RenderBlend::ONE;
        // ADD gives target plus noise and REV_SUBTRACT target minus noise: noise of 0.02 on 0.5
        // leaves 0.48.
        blend.blendOp = ditherOperations[i];
        // Zero times the source plus one times the target leaves the stored alpha as it was.
        blend.srcBlendAlpha = RenderBlend::ZERO;
        blend.dstBlendAlpha = RenderBlend::ONE;
        blend.blendOpAlpha = RenderBlendOperation::ADD;
        *ditherPipelines[i] = device->createGraphicsPipeline(desc);
    }
}

// Cancelling first means that joining waits only for builds already under way. The threads use the
// shaders, the layout and the lists, so they have to end before any of those are released.
RasterShaderUber::~RasterShaderUber() {
    cancelPipelineCreation();
    waitForPipelineCreation();
    pixelShader.reset();
    vertexShader.reset();
    workLists.clear();
    pipelineLayout.reset();
    ditherAddPipeline.reset();
    ditherSubtractPipeline.reset();
    ditherSubtractOnlyPipeline.reset();
    for (auto& pipeline : pipelines) {
        pipeline.reset();
    }
    for (auto& pipeline : memoryPipelines) {
        pipeline.reset();
    }
}

// Works through one list. Each entry has its own place in the pipeline arrays, so threads store
// their results without a lock, apart from pipeline 0. The threads of the other lists hold back
// until that one is stored or creation is cancelled; list 0 must not wait, since it is the one
// that builds it.
void RasterShaderUber::createPipelinesOnThread(std::uint32_t list) {
    if (list != 0) {
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait(lock, [this] { return firstPipelineStored || cancelled; });
    }
    for (const Work& work : workLists[list]) {
        // Tested between builds, so a cancel lets the current pipeline finish and skips the rest.
        if (cancelled) {
            return;
        }
        const RasterPipelineOptions& options = work.options;
        const std::uint32_t index = pipelineIndex(options.depthTest, options.depthWrite, options.alphaAccumulate);
        if (work.readsMemory) {
            memoryPipelines[index] = buildRasterPipeline(options);
        } else if (index == 0) {
            // Built outside the lock, which only hands it over, so that a cancel never waits for a build.
            std::unique_ptr<RenderPipeline> first = buildRasterPipeline(options);
            {
                // The pipeline and its flag change under one lock, so a thread that sees the flag
                // also sees the pipeline.
                std::lock_guard<std::mutex> lock(mutex);
                pipelines[0] = std::move(first);
                firstPipelineStored = true;
            }
            condition.notify_all();
        } else {
            pipelines[index] = buildRasterPipeline(options);
        }
    }
}

// Blocks until the threads are done; later calls return at once. Use it from one thread at a time,
// as the thread list is joined and cleared without a lock.
void RasterShaderUber::waitForPipelineCreation() {
    if (pipelinesReady) {
        return;
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    threads.clear();
    workLists.clear();
    // Finished pipelines no longer need the shader objects they were made from.
    vertexShader.reset();
    pixelShader.reset();
    memoryPixelShader.reset();
    pipelinesReady = true;
}

// Only asks the threads to stop. waitForPipelineCreation must still follow to join them, and
// pipelines already stored are kept.
void RasterShaderUber::cancelPipelineCreation() {
    {
        // Under the lock, so that a thread between its test and its wait cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex);
        cancelled = true;
    }
    condition.notify_all();
}

// Fills the slots that RasterShader's slot functions choose from. The array needs at least 10
// entries; slots 4 to 7 are left untouched.
void RasterShaderUber::parseSPIRVModules(SpirvParser* modules) {
    const struct {
        std::uint32_t slot;
        EmbeddedShader shader;
    } table[] = {
        {0, EmbeddedShader::RasterSpecVS},     {1, EmbeddedShader::RasterSpecFlatVS},
        {2, EmbeddedShader::RasterSpecPS},     {3, EmbeddedShader::RasterSpecMSPS},
        {8, EmbeddedShader::RasterSpecFlatPS}, {9, EmbeddedShader::RasterSpecFlatMSPS},
    };
    for (const auto& entry : table) {
        const ShaderBlob& blob = embeddedShader(entry.shader);
        modules[entry.slot].parse(blob.spirv, blob.spirvSize);
    }
}

} // namespace Lanth
