/*
 * Builds the whole renderer for an emulator core, feeds it display lists and screen updates, and
 * takes it down again. setup reads the settings, opens the window, picks a graphics API and
 * device, and then makes workers, caches and the two queues, wiring them together with raw
 * pointers. processDisplayLists and updateScreen pass work to the interpreter and state and need a
 * setup that succeeded. Settings are held here and copied for the queues under sharedMutex.
 * releaseObjects stops both queues before anything they point to is freed, and serves both end and
 * the destructor.
 */
#include "lanth/core/application.hpp"

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/core/interpreter.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/core/state.hpp"
#include "lanth/file_dialog.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/framebuffers/vi.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/inspector/imgui_layer.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/ui_hooks.hpp"

#include "kestra/render_interface_factory.hpp"
#include "platform/debug_switches.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace Lanth {

namespace {

using GraphicsAPI = UserConfiguration::GraphicsAPI;

// Window messages and keys of the developer shortcuts.
constexpr std::uint32_t WindowMessageKeyDown = 0x0100;
constexpr std::uintptr_t VirtualKeyF1 = 0x70;
constexpr std::uintptr_t VirtualKeyF4 = 0x73;

// Driver versions, four 16-bit parts from the top.
constexpr std::uint64_t IntelMinimumDriver = 0x1F000000650844;        // 31.0.101.2116
// The two LastBroken versions are compared with <= and so count as broken themselves;
// IntelMinimumDriver and NVIDIAResolveBrokenDriver are compared with <.
constexpr std::uint64_t AMDLastBrokenDriver = 0x1800142B080004;       // 24.20.11016.4
constexpr std::uint64_t NVIDIALastBrokenDriver = 0x1E0000000E1D5A;    // 30.0.14.7514
constexpr std::uint64_t NVIDIAResolveBrokenDriver = 0x200000000F19BE; // 32.0.15.6590

// Shared by the whole process: a second Application does not open the inspector by itself again.
std::once_flag inspectorEnvironmentOnce;

// The raster pipelines' copy of the application's multisampling description.
Multisampling rasterMultisampling(const kestra::RenderMultisampling& description) {
    // Only the RenderMultisampling base is assigned; anything Multisampling adds keeps its
    // default.
    Multisampling raster;
    static_cast<kestra::RenderMultisampling&>(raster) = description;
    return raster;
}

} // namespace

// Tells whether a D3D12 device should be given up for Vulkan. Old Intel and AMD drivers force this
// even when the user chose D3D12 by name, while the NVIDIA rule gives way to an explicit choice.
// setup asks only when D3D12 is in use.
bool DeviceWorkarounds::fallsBackToVulkan(GraphicsAPI configuredAPI,
                                          UserConfiguration::InternalColorFormat internalColorFormat,
                                          const kestra::RenderDeviceDescription& description, bool preferHDR) {
    switch (description.vendor) {
    case VendorIntel: return description.driverVersion < IntelMinimumDriver;
    case VendorAMD:
        // 24.20.11016.4 and older return here; 24.20.11016.5 goes on to the check by name.
        if (description.driverVersion <= AMDLastBrokenDriver) {
            return true;
        }
        // Needs both settings on Automatic, since picking the API or the colour format by hand
        // turns this rule off. The name test stops after the first digit of the model number, so
        // an RX 7600 and an RX 7900 both match.
        return configuredAPI == GraphicsAPI::Automatic &&
               internalColorFormat == UserConfiguration::InternalColorFormat::Automatic &&
               (description.name.find("AMD Radeon RX 7") != std::string::npos ||
                description.name.find("AMD Radeon(TM) RX 7") != std::string::npos) &&
               preferHDR;
    case VendorNVIDIA:
        return configuredAPI == GraphicsAPI::Automatic && description.driverVersion <= NVIDIALastBrokenDriver;
    default: return false;
    }
}

// A setting other than Disabled or Automatic gives true on each device. Under Automatic, D3D12 on
// NVIDIA resolves in hardware with driver 32.0.15.6589 but not with 32.0.15.6590 or later; other
// vendors and Vulkan get true.
bool DeviceWorkarounds::hardwareResolve(UserConfiguration::HardwareResolve setting, GraphicsAPI chosenAPI,
                                        const kestra::RenderDeviceDescription& description) {
    if (setting == UserConfiguration::HardwareResolve::Disabled) {
        return false;
    }
    if (setting == UserConfiguration::HardwareResolve::Automatic && chosenAPI == GraphicsAPI::D3D12 &&
        description.vendor == VendorNVIDIA) {
        return description.driverVersion < NVIDIAResolveBrokenDriver;
    }
    return true;
}

// Stores the host's settings and prepares the paths; no window or device is made until setup. The
// factories are held as functions, so createInterface and the Vulkan fallback in setup go through
// the same replaceable entry.
Application::Application(const Core& hostCore, const ApplicationConfiguration& configuration)
    : core(hostCore), appConfig(configuration) {
    interfaceFactories.d3d12 = [] { return kestra::CreateD3D12Interface(); };
    interfaceFactories.vulkan = [] { return kestra::CreateVulkanInterface(); };
    FileDialog::initialize();
    // hardware_concurrency may return 0 when it cannot tell.
    threadsAvailable = std::max(1u, std::thread::hardware_concurrency());
    inspectorOpened = false;
    if (appConfig.detectDataPath) {
        appConfig.dataPath = UserPaths::detectDataPath(appConfig.appId).wstring();
    }
    userPaths.setDataPath(appConfig.dataPath);
    if (!userPaths.isEmpty()) {
        std::error_code error;
        // The error is ignored here, because saveConfiguration tries again and checks it.
        std::filesystem::create_directories(userPaths.dataPath, error);
    }
}

Application::~Application() {
    // False: the shutdown hook belongs to end. After end the members are already null and this
    // finds nothing to release.
    releaseObjects(false);
    // The window removes its hooks; the state and interpreter go after it.
    appWindow.reset();
    state.reset();
    interpreter.reset();
}

void Application::createInterface() {
    switch (chosenGraphicsAPI) {
    case GraphicsAPI::D3D12: renderInterface = interfaceFactories.d3d12(); break;
    case GraphicsAPI::Vulkan: renderInterface = interfaceFactories.vulkan(); break;
    default: break;
    }
}

// Tries the chosen API and, only if the user left the choice on Automatic, the other one once.
// With D3D12 chosen and no device, the first round switches to Vulkan; the second has fellBack set
// and ends whatever it finds. chosenGraphicsAPI then names the API that was tried last, which
// setup relies on afterwards.
Application::SetupResult Application::createInterfaceAndDevice() {
    for (bool fellBack = false;; fellBack = true) {
        if (chosenGraphicsAPI == GraphicsAPI::Metal) {
            std::fprintf(stderr, "Metal is not supported on this platform. Please select a different Graphics API.\n");
            return SetupResult::InvalidGraphicsAPI;
        }
        if (chosenGraphicsAPI != GraphicsAPI::D3D12 && chosenGraphicsAPI != GraphicsAPI::Vulkan) {
            std::fprintf(stderr, "Unknown Graphics API specified in configuration.\n");
            return SetupResult::InvalidGraphicsAPI;
        }
        createInterface();
        std::fprintf(stderr, "[lanthsetup] render interface created = %p; creating device\n",
                     static_cast<void*>(renderInterface.get()));
        if (renderInterface != nullptr) {
            device = renderInterface->createDevice("");
            std::fprintf(stderr, "[lanthsetup] createDevice -> %p\n", static_cast<void*>(device.get()));
        }
        // A factory that returned null also gets here with a null device, so it too leads to the
        // fallback.
        if (device != nullptr || fellBack || userConfig.graphicsAPI != GraphicsAPI::Automatic) {
            break;
        }
        if (chosenGraphicsAPI == GraphicsAPI::D3D12) {
            std::fprintf(stderr, "Unable to initialize a D3D12 device. Falling back to Vulkan.\n");
            chosenGraphicsAPI = GraphicsAPI::Vulkan;
        } else {
            std::fprintf(stderr, "Unable to initialize a Vulkan device. Falling back to D3D12.\n");
            chosenGraphicsAPI = GraphicsAPI::D3D12;
        }
        // Drops the first interface before the other API's is made; a plain assignment would keep
        // both alive for a moment.
        renderInterface.reset();
    }
    if (renderInterface == nullptr) {
        std::fprintf(stderr, "Unable to initialize graphics API.\n");
        return SetupResult::GraphicsAPINotFound;
    }
    if (device == nullptr) {
        std::fprintf(stderr, "Unable to find compatible graphics device.\n");
        return SetupResult::GraphicsDeviceNotFound;
    }
    return SetupResult::Success;
}

// The order matters throughout, as later objects take pointers to earlier ones. A failure returns
// at once and leaves what was made so far in the members, which releaseObjects can take apart
// because it accepts null ones.
Application::SetupResult Application::setup(std::uint32_t threadId) {
    if (!dynamicLibraries.load()) {
        std::fprintf(stderr,
                     "Failed to load dynamic libraries. Make sure the dependencies are next to the Plugin's DLL.\n");
        return SetupResult::DynamicLibrariesNotFound;
    }
    // A settings file that exists but does not parse is left for the user to mend.
    if (!loadConfiguration() && configurationFileStatus != UserConfiguration::FileStatus::Invalid) {
        saveConfiguration();
    }

    interpreter = std::make_unique<Interpreter>();
    state = std::make_unique<State>(core.rdram, core.rdramSize, core.miInterrupt, core.checkInterrupts);
    interpreter->setup(state.get());
    std::fprintf(stderr, "[lanthsetup] interpreter/state ok; creating window\n");

    appWindow = std::make_unique<ApplicationWindow>();
    if (core.window.window != 0) {
        appWindow->setup(core.window, this, threadId);
    } else {
        appWindow->setupOwnWindow("Lanth", this);
    }
    std::fprintf(stderr, "[lanthsetup] appWindow setup ok; detecting refresh rate\n");
    appWindow->detectRefreshRate();
    std::fprintf(stderr, "[lanthsetup] refresh rate ok\n");

    chosenGraphicsAPI = UserConfiguration::resolveGraphicsAPI(userConfig.graphicsAPI);
    std::fprintf(stderr, "[lanthsetup] resolved API = %d\n", static_cast<int>(chosenGraphicsAPI));

    // A device that is already set is kept, and renderInterface is then expected to be set with
    // it.
    if (device == nullptr) {
        SetupResult result = createInterfaceAndDevice();
        if (result != SetupResult::Success) {
            return result;
        }
    }

    kestra::RenderDeviceDescription description = device->getDescription();
    std::fprintf(stdout, "Device Name: %s\n", description.name.c_str());
    std::fprintf(stdout, "Device Vendor: 0x%X\n", description.vendor);
    std::fprintf(stdout, "Driver Version: 0x%llx\n", static_cast<unsigned long long>(description.driverVersion));
    std::fflush(stdout);

    usesHardwareResolve =
        DeviceWorkarounds::hardwareResolve(userConfig.hardwareResolve, chosenGraphicsAPI, description);
    // Checked only now because the rules need the vendor, driver version and name, which come from
    // a live device.
    if (chosenGraphicsAPI == GraphicsAPI::D3D12 &&
        DeviceWorkarounds::fallsBackToVulkan(userConfig.graphicsAPI, userConfig.internalColorFormat, description,
                                             device->getCapabilities().preferHDR)) {
        std::fprintf(stdout, "Falling back to Vulkan due to device workaround.\n");
        std::fflush(stdout);
        // The device goes before the interface that made it, and both before the Vulkan pair is
        // made.
        device.reset();
        renderInterface.reset();
        renderInterface = interfaceFactories.vulkan();
        if (renderInterface == nullptr) {
            std::fprintf(stderr, "Unable to initialize graphics API.\n");
            return SetupResult::GraphicsAPINotFound;
        }
        chosenGraphicsAPI = GraphicsAPI::Vulkan;
        device = renderInterface->createDevice("");
        if (device == nullptr) {
            std::fprintf(stderr, "Unable to find compatible graphics device.\n");
            return SetupResult::GraphicsDeviceNotFound;
        }
        description = device->getDescription();
    }

    // Taken after the possible switch to Vulkan: a reference from the first device would dangle.
    const kestra::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    switch (userConfig.internalColorFormat) {
    case UserConfiguration::InternalColorFormat::High: usesHDR = true; break;
    case UserConfiguration::InternalColorFormat::Automatic: usesHDR = capabilities.preferHDR; break;
    default: usesHDR = false; break;
    }

    // Runs once interface and device are final, so the hook is not left with the pair given up
    // above.
    if (zarnui::InitHook initHook = zarnui::get_init_hook()) {
        initHook(renderInterface.get(), device.get());
    }

    for (std::unique_ptr<BufferUploader>& uploader : bufferUploaders) {
        uploader = std::make_unique<BufferUploader>(device.get());
    }
    using kestra::RenderCommandListType;
    framebufferGraphicsWorker =
        std::make_unique<RenderWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
    textureDirectWorker = std::make_unique<RenderWorker>(device.get(), "Texture Direct", RenderCommandListType::DIRECT);
    textureCopyWorker = std::make_unique<RenderWorker>(device.get(), "Texture Copy", RenderCommandListType::COPY);
    workloadGraphicsWorker =
        std::make_unique<RenderWorker>(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
    presentGraphicsWorker =
        std::make_unique<RenderWorker>(device.get(), "Present Graphics", RenderCommandListType::DIRECT);

    kestra::RenderSwapChainDesc swapChainDesc;
    swapChainDesc.window = appWindow->windowHandle;
    swapChainDesc.format = kestra::RenderFormat::B8G8R8A8_UNORM;
    swapChainDesc.textureCount = userConfig.displayBuffering == UserConfiguration::DisplayBuffering::Triple ? 3 : 2;
    if (capabilities.presentWait) {
        swapChainDesc.presentWait = true;
        swapChainDesc.maxFrameLatency = chosenGraphicsAPI == GraphicsAPI::Vulkan ? 2 : 1;
    }
    // Made from the present worker's queue, so that worker must exist first and be released after
    // the swap chain.
    swapChain = presentGraphicsWorker->commandQueue->createSwapChain(swapChainDesc);

    std::uint32_t colorSamples =
        static_cast<std::uint32_t>(device->getSampleCountsSupported(targetColorFormat(usesHDR)));
    std::uint32_t depthSamples = static_cast<std::uint32_t>(device->getSampleCountsSupported(targetDepthFormat()));
    // The counts are bit masks in which a count is its own bit. With colour 15 (1, 2, 4, 8) and
    // depth 7 (1, 2, 4), asking for 8 gives 15 & 7 & 8 = 0 and antialiasing is turned off; asking
    // for 4 gives 4 and is kept.
    if ((colorSamples & depthSamples & userConfig.msaaSampleCount()) == 0) {
        userConfig.antialiasing = UserConfiguration::Antialiasing::None;
    }
    multisampling = Multisampling(userConfig.msaaSampleCount(), capabilities.sampleLocations);
    // The configuration says what is rendered: no antialiasing where the
    // device cannot place the samples.
    if (multisampling.sampleCount != userConfig.msaaSampleCount()) {
        userConfig.antialiasing = UserConfiguration::Antialiasing::None;
    }

    // The raster shader cache, texture cache, queues and state all take this library, so it is
    // filled before them.
    shaderLibrary = std::make_unique<ShaderLibrary>(usesHDR, usesHardwareResolve);
    shaderLibrary->setupCommonShaders(renderInterface.get(), device.get());
    shaderLibrary->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);

    const RasterShaderCache::ThreadCounts shaderThreads = RasterShaderCache::threadCountsFor(threadsAvailable);
    rasterShaderCache = std::make_unique<RasterShaderCache>(shaderThreads.compileThreads, shaderThreads.uberThreads);
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, *shaderLibrary,
                             rasterMultisampling(multisampling));

    textureCache =
        std::make_unique<TextureCache>(textureDirectWorker.get(), textureCopyWorker.get(),
                                       TextureCache::streamThreadCountFor(threadsAvailable), shaderLibrary.get());
    textureCache->setReplacementPoolLimit(TextureCache::poolLimitFor(device->getDescription().dedicatedVideoMemory));

    ownedWorkloadQueue = std::make_unique<WorkloadQueue>();
    ownedPresentQueue = std::make_unique<PresentQueue>();
    // The plain pointers are what the rest uses; releaseObjects sets them to null, which
    // updateScreen and the event filters test.
    workloadQueue = ownedWorkloadQueue.get();
    presentQueue = ownedPresentQueue.get();
    sharedQueueResources = std::make_unique<SharedQueueResources>();
    sharedQueueResources->renderTargetManager.setMultisampling(multisampling);
    sharedQueueResources->renderTargetManager.setUsesHDR(usesHDR);
    {
        // The flag is raised under the same lock as the copy, so a reader holding the lock sees
        // both or neither.
        std::lock_guard lock(sharedQueueResources->sharedMutex);
        sharedQueueResources->userConfig = userConfig;
        sharedQueueResources->userConfigChanged = true;
        sharedQueueResources->discardFramebuffers = false;
    }
    {
        std::lock_guard lock(sharedQueueResources->sharedMutex);
        sharedQueueResources->emulatorConfig = emulatorConfig;
    }
    {
        std::lock_guard lock(sharedQueueResources->sharedMutex);
        sharedQueueResources->enhancementConfig = enhancementConfig;
    }
    std::uint32_t swapChainHeight = swapChain->getHeight();
    std::uint32_t swapChainWidth = swapChain->getWidth();
    sharedQueueResources->recordSwapChainSize(swapChainWidth, swapChainHeight);
    {
        std::lock_guard lock(sharedQueueResources->sharedMutex);
        sharedQueueResources->swapChainRate = appWindow->getRefreshRate();
    }

    // Both queue objects exist by now, since each context points to the other queue.
    WorkloadQueueContext workloadContext;
    workloadContext.device = device.get();
    workloadContext.workerGraphics = workloadGraphicsWorker.get();
    for (std::size_t u = 0; u < 3; u++) {
        // The workload queue gets uploaders 3 to 5 and the state 0 to 2 below, so the two do not
        // share any.
        workloadContext.uploaders[u] = bufferUploaders[u + 3].get();
    }
    workloadContext.presentQueue = presentQueue;
    workloadContext.sharedResources = sharedQueueResources.get();
    workloadContext.rasterShaderCache = rasterShaderCache.get();
    workloadContext.textureCache = textureCache.get();
    workloadContext.shaderLibrary = shaderLibrary.get();
    workloadContext.graphicsAPI = static_cast<std::uint32_t>(chosenGraphicsAPI);
    workloadQueue->setup(workloadContext);
    PresentQueueContext presentContext;
    presentContext.appWindow = appWindow.get();
    presentContext.device = device.get();
    presentContext.swapChain = swapChain.get();
    presentContext.presentWorker = presentGraphicsWorker.get();
    presentContext.workloadQueue = workloadQueue;
    presentContext.sharedResources = sharedQueueResources.get();
    presentContext.shaderLibrary = shaderLibrary.get();
    presentQueue->setup(presentContext);

    State::Context context;
    context.workloadQueue = workloadQueue;
    context.presentQueue = presentQueue;
    context.interpreter = interpreter.get();
    // The state gets pointers to the application's own settings and so sees edits at once, whereas
    // sharedQueueResources holds copies that have to be updated.
    context.emulatorConfig = &emulatorConfig;
    context.enhancementConfig = &enhancementConfig;
    context.userConfig = &userConfig;
    context.highPrecisionColor = shaderLibrary->usesHDR;
    // The callbacks here hold raw cache pointers, so the state has to go before the caches, as it
    // does in releaseObjects.
    context.textureKnown = [cache = textureCache.get()](std::uint64_t hash) { return cache->hasHash(hash); };
    context.submitShader = [cache = rasterShaderCache.get()](const ShaderDescription& shader) {
        cache->submit(shader);
    };
    context.waitForUberPipelines = [cache = rasterShaderCache.get()] {
        cache->getUberShader()->waitForPipelineCreation();
    };
    context.device = device.get();
    context.worker = framebufferGraphicsWorker.get();
    for (std::size_t u = 0; u < 3; u++) {
        context.uploaders[u] = bufferUploaders[u].get();
    }
    context.textureCache = textureCache.get();
    context.shaderLibrary = shaderLibrary.get();
    context.rasterShaderCache = rasterShaderCache.get();
    // A framebuffer the CPU drew into is uploaded into a scratch texture of the
    // present queue; the present thread writes it into the render target.
    context.uploadRAM = [this](Framebuffer& framebuffer, std::vector<FramebufferOperation>& operations) {
        RenderWorker* worker = framebufferGraphicsWorker.get();
        Framebuffer* list[] = {&framebuffer};
        std::vector<std::uint32_t> discards;
        RenderWorkerExecution execution(worker);
        state->framebufferManager.uploadRAM(worker, list, 1, presentQueue->operationTextures, core.rdram,
                                            core.rdramSize, false, operations, discards, shaderLibrary.get());
    };
    state->setup(context);
    InspectorContext inspector;
    inspector.userConfig = &userConfig;
    inspector.emulatorConfig = &emulatorConfig;
    inspector.enhancementConfig = &enhancementConfig;
    inspector.sharedResources = sharedQueueResources.get();
    inspector.device = device.get();
    inspector.swapChain = swapChain.get();
    inspector.window = appWindow.get();
    inspector.textureCache = textureCache.get();
    inspector.rasterShaderCache = rasterShaderCache.get();
    inspector.shaderLibrary = shaderLibrary.get();
    inspector.displayListCallTimer = &displayListProfiler;
    inspector.screenUpdateCallTimer = &screenUpdateProfiler;
    inspector.inspectorOpened = &inspectorOpened;
    inspector.updateMultisampling = [this] { updateMultisampling(); };
    state->setupInspector(inspector);
    state->rdp->setGBI();
    return SetupResult::Success;
}

// Runs one list from the core. With hle, startAddress is the offset of a display list in rdram;
// without it, the range holds RDP commands, and an endAddress of 0 is passed on as a null end.
void Application::processDisplayLists(std::uint8_t* rdram, std::uint32_t startAddress, std::uint32_t endAddress,
                                      bool hle) {
    if (state->debugger.paused) {
        // A paused debugger skips the list but still raises the interrupts, so a core waiting for
        // them carries on.
        state->dpInterrupt();
        if (hle) {
            state->spInterrupt();
        }
        return;
    }
    // The save waits until the settings are marked as applied; until then the flag stays up and
    // the next list asks again. The file is written after the lock is released, so the disk does
    // not hold up other threads that need it.
    if (state->saveConfigPending) {
        bool applied = false;
        {
            std::lock_guard lock(sharedQueueResources->sharedMutex);
            applied = sharedQueueResources->userConfigApplied;
        }
        if (applied) {
            saveConfiguration();
            state->saveConfigPending = false;
        }
    }
    if (hle) {
        displayListProfiler.logAndRestart();
        interpreter->processDisplayLists(startAddress, reinterpret_cast<DisplayList*>(rdram + startAddress));
        state->spInterrupt();
    } else {
        interpreter->processRDPLists(startAddress, rdram + startAddress,
                                     endAddress != 0 ? rdram + endAddress : nullptr);
    }
}

// The filter is tried at each update because the SDL window may turn up later; once installed, or
// without a window, that call does nothing.
void Application::updateScreen() {
    appWindow->installSDLEventFilter();
    if (presentQueue != nullptr) {
        // Reached only with a present queue, since the inspector is stored there and guarded by
        // its mutex.
        std::call_once(inspectorEnvironmentOnce, [this] {
            if (platform::debug_switches::is_set(platform::debug_switches::inspector)) {
                // Must come before adoptSDLWindow, which gives up unless usesWindowMessageFilter,
                // that is developerMode, is true. Where the mode was off until now, the event
                // filter follows at the next update, as this one has already tried to install it.
                userConfig.developerMode = true;
                // Set-up took the host's SDL window only in developer mode; the
                // layer needs it for the display's size and for input.
                appWindow->adoptSDLWindow();
                {
                    // An inspector F1 opened before this update stays open.
                    std::lock_guard lock(presentQueue->inspectorMutex);
                    if (presentQueue->inspector == nullptr) {
                        openInspectorLocked();
                    }
                }
                std::fprintf(stderr, "[qzv][inspector] auto-opened (developer mode forced)\n");
            }
        });
    }
    screenUpdateProfiler.logAndRestart();
    state->updateScreen(currentVI(), false);
}

// Copies the video registers once, so that the update works on one set of values. Masks drop the
// bits outside a field: an origin of 0x80200000 becomes 0x200000.
VI Application::currentVI() const {
    VI vi;
    vi.status = *core.viStatus;
    vi.origin = *core.viOrigin & 0xFFFFFF;
    vi.width = *core.viWidth & 0xFFF;
    vi.intr = *core.viIntr & 0x3FF;
    vi.currentLine = *core.viCurrentLine & 0x3FF;
    vi.burst = *core.viBurst;
    vi.vSync = *core.viVSync & 0x3FF;
    vi.hSync = *core.viHSync;
    vi.leap = *core.viLeap;
    vi.hStart = *core.viHStart;
    vi.vStart = *core.viVStart;
    vi.vBurst = *core.viVBurst;
    vi.xScale = *core.viXScale;
    vi.yScale = *core.viYScale;
    return vi;
}

// Rebuilds what depends on the sample count, working from userConfig. A device that cannot place
// samples has no antialiasing to change, so it returns at once.
void Application::updateMultisampling() {
    if (!device->getCapabilities().sampleLocations) {
        return;
    }
    // First the work already handed over, then both queues idle: they may still use the shaders
    // and targets destroyed below.
    workloadQueue->waitForWorkloadId(state->workloadId);
    presentQueue->waitForPresentId(state->presentId);
    workloadQueue->waitForIdle();
    presentQueue->waitForIdle();
    rasterShaderCache->resetQueue();
    rasterShaderCache->destroyShaders();
    multisampling = Multisampling(userConfig.msaaSampleCount(), device->getCapabilities().sampleLocations);
    shaderLibrary->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, *shaderLibrary,
                             rasterMultisampling(multisampling));
    rasterShaderCache->getUberShader()->waitForPipelineCreation();
    // The old targets have the former sample count and cannot be used with the new pipelines.
    workloadQueue->releaseTargets();
    state->updateMultisampling();
}

// Publishes a copy of the settings; an edit to userConfig alone does not change the copy in
// sharedQueueResources. discardFramebuffers travels under the same lock.
void Application::updateUserConfig(bool discardFramebuffers) {
    std::lock_guard lock(sharedQueueResources->sharedMutex);
    sharedQueueResources->userConfig = userConfig;
    sharedQueueResources->userConfigChanged = true;
    sharedQueueResources->discardFramebuffers = discardFramebuffers;
}

void Application::updateEnhancementConfig() {
    std::lock_guard lock(sharedQueueResources->sharedMutex);
    sharedQueueResources->enhancementConfig = enhancementConfig;
}

void Application::setFullScreen(bool fullScreen) {
    appWindow->setFullScreen(fullScreen);
}

// Takes the objects down so that users go before what they use. It may be called again, or after a
// setup that stopped half way, as null members are skipped.
void Application::releaseObjects(bool runShutdownHook) {
    // Each thread may wait on the other queue: both stop before either goes.
    if (ownedWorkloadQueue != nullptr) {
        ownedWorkloadQueue->stop();
    }
    if (ownedPresentQueue != nullptr) {
        ownedPresentQueue->stop();
    }
    // The state holds plain pointers to both queues and to the caches, so it goes ahead of them.
    state.reset();
    // Takes the inspector with it while the device and swap chain it was built on still exist.
    ownedPresentQueue.reset();
    ownedWorkloadQueue.reset();
    workloadQueue = nullptr;
    presentQueue = nullptr;
    // The hook runs while device and interface are still there, and only when end asks for it.
    if (zarnui::ShutdownHook shutdownHook = zarnui::get_shutdown_hook(); runShutdownHook && shutdownHook != nullptr) {
        shutdownHook();
    }
    for (std::unique_ptr<BufferUploader>& uploader : bufferUploaders) {
        uploader.reset();
    }
    sharedQueueResources.reset();
    textureCache.reset();
    framebufferGraphicsWorker.reset();
    textureDirectWorker.reset();
    textureCopyWorker.reset();
    // Before the present worker, whose command queue made it.
    swapChain.reset();
    workloadGraphicsWorker.reset();
    presentGraphicsWorker.reset();
    rasterShaderCache.reset();
    shaderLibrary.reset();
    device.reset();
    renderInterface.reset();
}

void Application::end() {
    releaseObjects(true);
    FileDialog::finish();
}

// Returns false for no file in use, a missing file and a broken one alike; setup tells a broken
// one apart by configurationFileStatus and then does not overwrite it.
bool Application::loadConfiguration() {
    if (!appConfig.useConfigurationFile || userPaths.isEmpty()) {
        return false;
    }
    configurationFileStatus = userConfig.loadFile(userPaths.settingsPath);
    if (configurationFileStatus != UserConfiguration::FileStatus::Loaded) {
        return false;
    }
    userConfig.validate();
    return true;
}

bool Application::saveConfiguration() {
    if (!appConfig.useConfigurationFile || userPaths.isEmpty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(userPaths.dataPath, error);
    if (error) {
        return false;
    }
    return userConfig.saveFile(userPaths.settingsPath);
}

// The caller holds presentQueue->inspectorMutex and has checked that presentQueue is not null and
// has no inspector yet. Without an SDL window the layer gets null.
void Application::openInspectorLocked() {
    presentQueue->inspector =
        std::make_unique<ImGuiLayer>(device.get(), swapChain.get(), static_cast<std::uint32_t>(chosenGraphicsAPI),
                                     appWindow != nullptr ? appWindow->sdlWindow : nullptr);
    if (!userPaths.dataPath.empty()) {
        ImGuiLayer::setIniPath(userPaths.imguiPath);
    }
    inspectorOpened = true;
    presentQueue->inspectorShown = true;
}

void Application::toggleDebugFeature(DebugFeature feature) {
    switch (feature) {
    case DebugFeature::Inspector:
        if (presentQueue == nullptr) {
            return;
        }
        if (!userConfig.developerMode) {
            std::fprintf(stdout, "Inspector is not available: developer mode is not enabled in the configuration.\n");
            std::fflush(stdout);
            return;
        }
        {
            std::lock_guard lock(presentQueue->inspectorMutex);
            if (presentQueue->inspector != nullptr) {
                // Destroyed under the mutex, so no filter can be in the middle of passing an event
                // to it.
                presentQueue->inspector.reset();
                presentQueue->inspectorShown = false;
                break;
            }
            openInspectorLocked();
        }
        break;
    case DebugFeature::PresentQueueSwitch:
        if (presentQueue != nullptr) {
            presentQueue->presentFromRAM.exchange(!presentQueue->presentFromRAM.load());
        }
        break;
    case DebugFeature::TextureCacheSwitch:
        // Lookups read the switch under the cache lock; it is atomic, so it is flipped without it.
        if (textureCache != nullptr) {
            textureCache->textureTable.replacementsEnabled.exchange(!textureCache->textureTable.replacementsEnabled);
        }
        break;
    default:
        // The workload queue's switch comes with its thread.
        break;
    }
}

// F1 arrives as 0 and F4 as 3, so DebugFeature has to be numbered in key order. The result is true
// even for a key without a feature here, which keeps the key from the host.
bool Application::handleKey(std::uint32_t functionKey) {
    toggleDebugFeature(static_cast<DebugFeature>(functionKey));
    return true;
}

// Developer mode thus decides whether ApplicationWindow takes the host's SDL window and installs
// its filter.
bool Application::usesWindowMessageFilter() {
    return userConfig.developerMode;
}

bool Application::sdlEventFilter(SDL_Event* event) {
    // The inspector sees the event first; a dialog it opened keeps it away.
    if (userConfig.developerMode && presentQueue != nullptr && state != nullptr && !FileDialog::isOpen) {
        // Held for this block only: the inspector key below locks the same mutex in
        // toggleDebugFeature, and must not find it already held by this thread.
        std::lock_guard lock(presentQueue->inspectorMutex);
        if (presentQueue->inspector != nullptr && presentQueue->inspector->processSDLEvent(event)) {
            return true;
        }
    }
    if (event->type == SDL_KEYDOWN && event->key.keysym.scancode >= SDL_SCANCODE_F1 &&
        event->key.keysym.scancode <= SDL_SCANCODE_F4) {
        return handleKey(static_cast<std::uint32_t>(event->key.keysym.scancode - SDL_SCANCODE_F1));
    }
    return false;
}

// The counterpart of sdlEventFilter for window messages; true means the message was consumed. The
// key range works the same way: for F4, 0x73 - 0x70 = 3.
bool Application::windowMessageFilter(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (userConfig.developerMode && presentQueue != nullptr && state != nullptr && !FileDialog::isOpen) {
        std::lock_guard lock(presentQueue->inspectorMutex);
        if (presentQueue->inspector != nullptr &&
            presentQueue->inspector->processWindowMessage(message, wParam, lParam)) {
            return true;
        }
    }
    if (message == WindowMessageKeyDown && wParam >= VirtualKeyF1 && wParam <= VirtualKeyF4) {
        return handleKey(static_cast<std::uint32_t>(wParam - VirtualKeyF1));
    }
    return false;
}

} // namespace Lanth
