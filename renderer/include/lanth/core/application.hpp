#pragma once

// The renderer as the rest of the system sees it: constructed and set up once
// by the UI layer's renderer context, then fed display-list tasks, screen
// updates and configuration changes from the "Gfx Thread", and torn down with
// end. It owns every long-lived renderer object.

#include "lanth/application_window.hpp"
#include "lanth/records/emulator_configuration.hpp"
#include "lanth/records/enhancement_configuration.hpp"
#include "lanth/records/user_configuration.hpp"
#include "lanth/dynamic_libraries.hpp"
#include "lanth/framebuffers/vi.hpp"
#include "lanth/timer.hpp"
#include "lanth/user_paths.hpp"

#include "kestra/render_interface.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Lanth {

class BufferUploader;
class Interpreter;
class PresentQueue;
class RasterShaderCache;
class ShaderLibrary;
class State;
class WorkloadQueue;
struct RenderWorker;
class TextureCache;
struct SharedQueueResources;

struct ApplicationConfiguration {
    std::wstring appId = L"lanth";
    std::wstring dataPath;
    bool detectDataPath = true;
    bool useConfigurationFile = true;
};

// The renderer's device workarounds, keyed by vendor and driver version.
struct DeviceWorkarounds {
    static constexpr std::uint32_t VendorIntel = 0x8086;
    static constexpr std::uint32_t VendorAMD = 0x1002;
    static constexpr std::uint32_t VendorNVIDIA = 0x10DE;

    // Whether a Direct3D 12 device is given up for Vulkan.
    static bool fallsBackToVulkan(UserConfiguration::GraphicsAPI configuredAPI,
                                  UserConfiguration::InternalColorFormat internalColorFormat,
                                  const kestra::RenderDeviceDescription& description, bool preferHDR);
    // Whether the shader library resolves multisampled targets in hardware.
    static bool hardwareResolve(UserConfiguration::HardwareResolve setting, UserConfiguration::GraphicsAPI chosenAPI,
                                const kestra::RenderDeviceDescription& description);
};

class Application : public ApplicationWindow::Listener {
public:
    enum class SetupResult : std::uint32_t {
        Success = 0,
        DynamicLibrariesNotFound = 1,
        InvalidGraphicsAPI = 2,
        GraphicsAPINotFound = 3,
        GraphicsDeviceNotFound = 4,
    };

    enum class DebugFeature : std::uint32_t {
        Inspector = 0,
        WorkloadQueueSwitch = 1,
        PresentQueueSwitch = 2,
        TextureCacheSwitch = 3,
    };

    // Guest memory the host gives when it names no size (assumed: the
    // console's memory with its expansion).
    static constexpr std::uint64_t DefaultRDRAMSize = 0x800000;

    // What the host fills and the constructor copies. Every register points at
    // a 32-bit word the host owns.
    struct Core {
        // Null window: the application opens its own.
        kestra::RenderWindow window;
        std::uint8_t* header = nullptr;
        std::uint8_t* rdram = nullptr;
        std::uint8_t* dmem = nullptr;
        std::uint8_t* imem = nullptr;
        std::uint32_t* miInterrupt = nullptr;
        std::uint32_t* dpcStart = nullptr;
        std::uint32_t* dpcEnd = nullptr;
        std::uint32_t* dpcCurrent = nullptr;
        std::uint32_t* dpcStatus = nullptr;
        std::uint32_t* dpcClock = nullptr;
        std::uint32_t* dpcBufferBusy = nullptr;
        std::uint32_t* dpcPipeBusy = nullptr;
        std::uint32_t* dpcTMEM = nullptr;
        std::uint32_t* viStatus = nullptr;
        std::uint32_t* viOrigin = nullptr;
        std::uint32_t* viWidth = nullptr;
        std::uint32_t* viIntr = nullptr;
        std::uint32_t* viCurrentLine = nullptr;
        std::uint32_t* viBurst = nullptr;
        std::uint32_t* viVSync = nullptr;
        std::uint32_t* viHSync = nullptr;
        std::uint32_t* viLeap = nullptr;
        std::uint32_t* viHStart = nullptr;
        std::uint32_t* viVStart = nullptr;
        std::uint32_t* viVBurst = nullptr;
        std::uint32_t* viXScale = nullptr;
        std::uint32_t* viYScale = nullptr;
        void (*checkInterrupts)(State* state) = nullptr;
        // Bounds every guest address a display list names.
        std::uint64_t rdramSize = DefaultRDRAMSize;
    };

    // How the render interfaces are made; tests put their own in place.
    struct InterfaceFactories {
        std::function<std::unique_ptr<kestra::RenderInterface>()> d3d12;
        std::function<std::unique_ptr<kestra::RenderInterface>()> vulkan;
    };

    Application(const Core& core, const ApplicationConfiguration& appConfig);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    SetupResult setup(std::uint32_t threadId);
    void processDisplayLists(std::uint8_t* rdram, std::uint32_t startAddress, std::uint32_t endAddress, bool hle);
    void updateScreen();
    // The VI registers as the next screen update reads them.
    VI currentVI() const;
    void updateMultisampling();
    void updateUserConfig(bool discardFramebuffers);
    void updateEnhancementConfig();
    void setFullScreen(bool fullScreen);
    void end();
    bool loadConfiguration();
    bool saveConfiguration();
    void toggleDebugFeature(DebugFeature feature);

    bool usesWindowMessageFilter() override;
    bool sdlEventFilter(SDL_Event* event) override;
    bool windowMessageFilter(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    Core core;
    UserConfiguration userConfig;
    EmulatorConfiguration emulatorConfig;
    EnhancementConfiguration enhancementConfig;
    ApplicationConfiguration appConfig;
    UserConfiguration::GraphicsAPI chosenGraphicsAPI = UserConfiguration::GraphicsAPI::Automatic;
    bool inspectorOpened = false;
    UserPaths userPaths;
    std::unique_ptr<Interpreter> interpreter;
    std::unique_ptr<State> state;
    std::unique_ptr<ApplicationWindow> appWindow;
    std::unique_ptr<kestra::RenderDevice> device;
    std::unique_ptr<kestra::RenderSwapChain> swapChain;
    std::unique_ptr<RenderWorker> framebufferGraphicsWorker;
    std::array<std::unique_ptr<BufferUploader>, 6> bufferUploaders;
    std::unique_ptr<RenderWorker> textureDirectWorker;
    std::unique_ptr<RenderWorker> textureCopyWorker;
    std::unique_ptr<RenderWorker> workloadGraphicsWorker;
    std::unique_ptr<RenderWorker> presentGraphicsWorker;
    std::unique_ptr<TextureCache> textureCache;
    std::unique_ptr<ShaderLibrary> shaderLibrary;
    std::unique_ptr<RasterShaderCache> rasterShaderCache;
    std::unique_ptr<WorkloadQueue> ownedWorkloadQueue;
    std::unique_ptr<PresentQueue> ownedPresentQueue;
    // The queues above while they exist; null once released.
    WorkloadQueue* workloadQueue = nullptr;
    PresentQueue* presentQueue = nullptr;
    std::unique_ptr<SharedQueueResources> sharedQueueResources;
    std::unique_ptr<kestra::RenderInterface> renderInterface;
    std::uint32_t threadsAvailable = 1;
    ProfilingTimer displayListProfiler{120};
    ProfilingTimer screenUpdateProfiler{120};

    // The libraries set-up loads first; this build compiles no DXIL, so it needs none.
    DynamicLibraries dynamicLibraries{{}};
    InterfaceFactories interfaceFactories;
    kestra::RenderMultisampling multisampling;
    bool usesHDR = false;
    bool usesHardwareResolve = false;

private:
    // Steps 6 to 8 of set-up: the interface and device of the chosen API, with
    // the one fallback an Automatic setting allows.
    SetupResult createInterfaceAndDevice();
    void createInterface();
    bool handleKey(std::uint32_t functionKey);
    // Creates the inspector layer; the present queue's inspector mutex is held.
    void openInspectorLocked();
    // Everything end releases, in its order; the interpreter and window stay.
    void releaseObjects(bool runShutdownHook);

    UserConfiguration::FileStatus configurationFileStatus = UserConfiguration::FileStatus::Missing;
};

} // namespace Lanth
