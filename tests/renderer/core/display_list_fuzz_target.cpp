// The fuzz entry over display lists and raw RDP streams: the input becomes
// guest memory contents, segment bases and a list (or a stream cut into up to
// three calls), run through the synthetic F3DEX2 build or the 2D table, then
// handed to a screen update whose VI registers come from the input too. With
// the GPU side on, each full sync also uploads the workload on lavapipe and the
// workload thread records and runs it before the next input.

#include "display_list_fixture.hpp"

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"
#include "lanth/shaders/raster_shader_uber.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"

#include "vulkan/vulkan_interface.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t ListAt = 0x10000;
constexpr std::uint32_t MaxListBytes = 0x8000;

// Made at the first input and kept until lanthFuzzEnd.
std::unique_ptr<lanth_test::RendererCore> coreInstance;

lanth_test::RendererCore& core() {
    if (coreInstance == nullptr) {
        coreInstance = std::make_unique<lanth_test::RendererCore>();
        coreInstance->startTask();
        // Branches back to earlier commands would loop for ever, as on the console.
        coreInstance->interpreter->commandLimit = 4096;
    }
    return *coreInstance;
}

// The 2D family's table, built the way recognition builds it.
Lanth::GBI& s2dexTable() {
    static Lanth::GBI table = [] {
        Lanth::GBI gbi;
        Lanth::GBI::setupRDP(gbi, true);
        Lanth::GBI::setupS2DEX2(gbi);
        return gbi;
    }();
    return table;
}

// The renderer's GPU side as the application builds it, without a window or
// a present queue: made once and kept for the process.
struct GpuSide {
    std::unique_ptr<kestra::RenderInterface> renderInterface;
    std::unique_ptr<kestra::RenderDevice> device;
    std::unique_ptr<Lanth::ShaderLibrary> shaderLibrary;
    std::unique_ptr<Lanth::RenderWorker> framebufferWorker;
    std::unique_ptr<Lanth::RenderWorker> textureDirectWorker;
    std::unique_ptr<Lanth::RenderWorker> textureCopyWorker;
    std::unique_ptr<Lanth::RenderWorker> workloadWorker;
    std::array<std::unique_ptr<Lanth::BufferUploader>, 6> uploaders;
    std::unique_ptr<Lanth::RasterShaderCache> rasterShaderCache;
    std::unique_ptr<Lanth::TextureCache> textureCache;
    std::unique_ptr<Lanth::SharedQueueResources> shared;
    std::unique_ptr<Lanth::WorkloadQueue> workloadQueue;
    bool ready = false;

    GpuSide() {
        renderInterface = kestra::CreateVulkanInterface();
        if (renderInterface == nullptr) {
            return;
        }
        device = renderInterface->createDevice("");
        if (device == nullptr) {
            return;
        }
        // The driver stays mapped once the interface has gone, so that the
        // leak check at exit can still name the library of what it keeps for
        // the process (the suppressions go by library).
        dlopen("libvulkan_lvp.so", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        const Lanth::Multisampling multisampling(1, false);
        shaderLibrary = std::make_unique<Lanth::ShaderLibrary>(false, true);
        shaderLibrary->setupCommonShaders(renderInterface.get(), device.get());
        shaderLibrary->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);
        using kestra::RenderCommandListType;
        framebufferWorker =
            std::make_unique<Lanth::RenderWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
        textureDirectWorker =
            std::make_unique<Lanth::RenderWorker>(device.get(), "Texture Direct", RenderCommandListType::DIRECT);
        textureCopyWorker =
            std::make_unique<Lanth::RenderWorker>(device.get(), "Texture Copy", RenderCommandListType::COPY);
        workloadWorker =
            std::make_unique<Lanth::RenderWorker>(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
        for (std::unique_ptr<Lanth::BufferUploader>& uploader : uploaders) {
            uploader = std::make_unique<Lanth::BufferUploader>(device.get());
        }
        rasterShaderCache = std::make_unique<Lanth::RasterShaderCache>(1, 1);
        rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, *shaderLibrary,
                                 multisampling);
        textureCache = std::make_unique<Lanth::TextureCache>(textureDirectWorker.get(), textureCopyWorker.get(), 1,
                                                             shaderLibrary.get());
        shared = std::make_unique<Lanth::SharedQueueResources>();
        shared->renderTargetManager.setMultisampling(multisampling);
        {
            std::lock_guard lock(shared->sharedMutex);
            // Native resolution, one output frame per workload.
            shared->userConfig.resolution = Lanth::UserConfiguration::Resolution::Manual;
            shared->userConfig.resolutionMultiplier = 1.0;
            shared->userConfig.refreshRate = Lanth::UserConfiguration::RefreshRate::Original;
            shared->userConfigChanged = true;
            shared->discardFramebuffers = false;
        }
        workloadQueue = std::make_unique<Lanth::WorkloadQueue>();
        Lanth::WorkloadQueueContext context;
        context.device = device.get();
        context.workerGraphics = workloadWorker.get();
        for (std::size_t u = 0; u < 3; u++) {
            context.uploaders[u] = uploaders[u + 3].get();
        }
        context.sharedResources = shared.get();
        context.rasterShaderCache = rasterShaderCache.get();
        context.textureCache = textureCache.get();
        context.shaderLibrary = shaderLibrary.get();
        workloadQueue->setup(context);
        workloadQueue->ubershadersOnly = true;
        ready = true;
    }

    Lanth::State::Context stateContext(Lanth::Interpreter* interpreter) const {
        Lanth::State::Context context;
        context.interpreter = interpreter;
        context.workloadQueue = workloadQueue.get();
        context.device = device.get();
        context.worker = framebufferWorker.get();
        for (std::size_t u = 0; u < 3; u++) {
            context.uploaders[u] = uploaders[u].get();
        }
        context.textureCache = textureCache.get();
        context.shaderLibrary = shaderLibrary.get();
        // No specialised shaders: their compiles would take the CPU the lists need.
        context.waitForUberPipelines = [cache = rasterShaderCache.get()] {
            cache->getUberShader()->waitForPipelineCreation();
        };
        return context;
    }
};

// Made when first switched on and kept until lanthFuzzEnd: its threads outlive every input.
std::unique_ptr<GpuSide> gpu;
bool gpuOn = false;

} // namespace

// Triangles recorded over all inputs, so a driver can tell the lists reach the emitters.
std::uint64_t lanthFuzzTriangles = 0;
// Workloads the workload thread has rendered with the GPU side on.
std::uint64_t lanthFuzzRenderedWorkloads = 0;

// Switches the GPU side on or off for the inputs that follow; false when no
// Vulkan device answers.
bool lanthFuzzUseGPU(bool on) {
    lanth_test::RendererCore& c = core();
    if (on && gpu == nullptr) {
        gpu = std::make_unique<GpuSide>();
    }
    if (on && !gpu->ready) {
        return false;
    }
    // A switch starts a new game: the framebuffers the inputs before it left
    // are not uploaded all at once by the first input after it.
    c.state->framebufferManager.reset();
    Lanth::State::Context context;
    if (on) {
        context = gpu->stateContext(c.interpreter.get());
    } else {
        context.interpreter = c.interpreter.get();
    }
    c.state->setup(context);
    gpuOn = on;
    return true;
}

// Ends the renderer the inputs ran on, so that no thread of it or of the
// driver is left when the process exits and the leak check stops the threads
// it finds: the state first, whose framebuffer objects belong to the device,
// then the GPU side, whose members end their threads (workload, idle, upload,
// texture upload and compile threads) before the device and the interface go.
// The next input makes both anew.
void lanthFuzzEnd() {
    coreInstance.reset();
    gpu.reset();
    gpuOn = false;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) {
        return 0;
    }
    lanth_test::RendererCore& c = core();
    const std::uint8_t flags = data[0];
    const std::uint8_t extendedOpcode = data[1];
    const std::uint16_t cut1 = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
    const std::uint16_t cut2 = static_cast<std::uint16_t>(data[4] | (data[5] << 8));
    data += 8;
    size -= 8;
    const std::size_t bytes = std::min<std::size_t>(size, MaxListBytes) & ~std::size_t{7};

    Lanth::State& state = *c.state;
    // A list may have loaded another microcode: every input starts a task of the known one.
    c.startTask();
    if ((flags & 8u) != 0) {
        c.interpreter->currentGBI = &s2dexTable();
        state.rsp->setGBI(s2dexTable());
    }
    // Segments point at copies of the input spread over guest memory, so
    // addresses the list names find commands, matrices and vertices.
    for (std::uint32_t s = 0; s < 16; s++) {
        state.rsp->setSegment(s, (s * 0x1F000u + (flags & 0xF0u) * 0x100u) % 0x1F0000u);
    }
    for (std::uint32_t copy = 0; copy < 4 && bytes > 0; copy++) {
        std::memcpy(c.rdram.data() + 0x40000 + copy * 0x30000, data, bytes);
    }
    state.setExtendedRDRAM((flags & 2u) != 0);
    if ((flags & 4u) != 0) {
        state.setExtendedOpcode(extendedOpcode);
    }

    if ((flags & 1u) == 0) {
        std::memcpy(c.rdram.data() + ListAt, data, bytes);
        // An end-list command after the input so most runs end on their own.
        c.list(static_cast<std::uint32_t>(ListAt + bytes), {lanth_test::f3dex2::endList()});
        c.run(ListAt);
    } else {
        const std::uint8_t* first = data;
        const std::uint8_t* end = data + std::min<std::size_t>(size, MaxListBytes);
        const std::size_t length = static_cast<std::size_t>(end - first);
        const std::size_t a = std::min<std::size_t>(cut1 % (length + 1), length);
        const std::size_t b = std::max(a, std::min<std::size_t>(cut2 % (length + 1), length));
        c.interpreter->processRDPLists(0, first, first + a);
        c.interpreter->processRDPLists(0, first + a, first + b);
        c.interpreter->processRDPLists(0, first + b, end);
    }
    const Lanth::DrawData& drawn = state.currentWorkload().drawData;
    lanthFuzzTriangles += drawn.triIndices.size() / 3 + drawn.rdpPositions.size() / 12;
    // Every input ends its workload, so nothing grows from one input to the next.
    state.fullSync();
    if (gpuOn) {
        gpu->workloadQueue->waitForWorkloadId(state.workloadId);
        gpu->workloadQueue->waitForIdle();
        lanthFuzzRenderedWorkloads++;
        // Each input's framebuffers go with it, on both sides, as a new game's would.
        state.framebufferManager.reset();
        std::lock_guard lock(gpu->shared->sharedMutex);
        gpu->shared->discardFramebuffers = true;
    }
    state.displayListStack.clear();
    Lanth::VI vi;
    std::memcpy(&vi, data, std::min(sizeof vi, size));
    state.updateScreen(vi, false);
    return 0;
}
