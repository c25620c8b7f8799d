// The renderer application: its device workarounds as tables, and set-up,
// tasks, shortcuts and teardown on lavapipe with its own window under the
// virtual X server.

#include "lanth/core/application.hpp"
#include "lanth/inspector/imgui_layer.hpp"
#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/core/state.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/ui_hooks.hpp"
#include "lanth/framebuffers/workload_queue.hpp"

#include "vulkan/vulkan_interface.hpp"

#include "lavapipe_fixture.hpp"
#include "../recording_device.hpp"
#include "../framebuffers/vi_fixture.hpp"
#include "scratch_files.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The hooks are plain functions with no context argument, so what they receive and how often they
// run is kept in globals. These outlast a test, so a test that reads the counts must zero them
// first.
kestra::RenderInterface* hookedInterface = nullptr;
kestra::RenderDevice* hookedDevice = nullptr;
int initHookCalls = 0;
int shutdownHookCalls = 0;
// Off by default: only a test that sets it gets hooks, and that test must clear it again for those
// that follow.
bool hooksInstalled = false;

void testInitHook(kestra::RenderInterface* renderInterface, kestra::RenderDevice* device) {
    hookedInterface = renderInterface;
    hookedDevice = device;
    initHookCalls++;
}

void testShutdownHook() {
    shutdownHookCalls++;
}

} // namespace

// The UI layer's hooks, as a test installs them.
namespace zarnui {
// The flag is read at each call, so it has to be set before the renderer asks for the hook. Null
// stands for no UI layer.
InitHook get_init_hook() {
    return hooksInstalled ? testInitHook : nullptr;
}
ShutdownHook get_shutdown_hook() {
    return hooksInstalled ? testShutdownHook : nullptr;
}
} // namespace zarnui

namespace Lanth {
namespace {

using GraphicsAPI = UserConfiguration::GraphicsAPI;
using ColorFormat = UserConfiguration::InternalColorFormat;
using HardwareResolve = UserConfiguration::HardwareResolve;

// A driver version from its dotted form.
constexpr std::uint64_t driver(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    // Each part takes 16 bits with the first part highest, so comparing the integers orders
    // versions as their dotted forms do. 31.0.101.2115 becomes 0x001F000000650843. A part above
    // 65535 would spill into its neighbour.
    return a << 48 | b << 32 | c << 16 | d;
}

// Fills just the fields the workaround rules are tested on. The name counts too, since one of the
// AMD rules tells the card series by it.
kestra::RenderDeviceDescription describe(std::uint32_t vendor, std::uint64_t version, const char* name = "GPU") {
    kestra::RenderDeviceDescription description;
    description.vendor = vendor;
    description.driverVersion = version;
    description.name = name;
    return description;
}

TEST(DeviceWorkarounds, FallbackTable) {
    struct Case {
        GraphicsAPI configured;
        ColorFormat colorFormat;
        std::uint32_t vendor;
        std::uint64_t version;
        const char* name;
        bool preferHDR;
        bool fallsBack;
    };
    // Each version limit is tried on both sides: Intel's 2115 falls back and 2116 does not, while
    // AMD's and NVIDIA's limits themselves still fall back. 30.0.65535.65535 shows that the
    // version is compared as a whole, because its large low parts do not make up for the lower
    // first part.
    const Case cases[] = {
        // Intel: below 31.0.101.2116, whatever was configured.
        {GraphicsAPI::D3D12, ColorFormat::Automatic, 0x8086, driver(31, 0, 101, 2115), "Intel", false, true},
        {GraphicsAPI::Automatic, ColorFormat::Automatic, 0x8086, driver(31, 0, 101, 2115), "Intel", false, true},
        {GraphicsAPI::D3D12, ColorFormat::Automatic, 0x8086, driver(31, 0, 101, 2116), "Intel", false, false},
        {GraphicsAPI::D3D12, ColorFormat::Automatic, 0x8086, driver(30, 0, 65535, 65535), "Intel", false, true},
        // AMD: at most 24.20.11016.4, whatever was configured.
        {GraphicsAPI::D3D12, ColorFormat::High, 0x1002, driver(24, 20, 11016, 4), "AMD", false, true},
        {GraphicsAPI::D3D12, ColorFormat::High, 0x1002, driver(24, 20, 11016, 5), "AMD", false, false},
        // Newer AMD: the RX 7 series with automatic API and colour format when HDR is preferred.
        {GraphicsAPI::Automatic, ColorFormat::Automatic, 0x1002, driver(31, 0, 1, 1), "AMD Radeon RX 7900 XT", true,
         true},
        {GraphicsAPI::Automatic, ColorFormat::Automatic, 0x1002, driver(31, 0, 1, 1), "AMD Radeon(TM) RX 7600", true,
         true},
        {GraphicsAPI::Automatic, ColorFormat::Automatic, 0x1002, driver(31, 0, 1, 1), "AMD Radeon RX 6800", true,
         false},
        {GraphicsAPI::Automatic, ColorFormat::Automatic, 0x1002, driver(31, 0, 1, 1), "AMD Radeon RX 7900 XT", false,
         false},
        {GraphicsAPI::D3D12, ColorFormat::Automatic, 0x1002, driver(31, 0, 1, 1), "AMD Radeon RX 7900 XT", true, false},
        {GraphicsAPI::Automatic, ColorFormat::Standard, 0x1002, driver(31, 0, 1, 1), "AMD Radeon RX 7900 XT", true,
         false},
        // NVIDIA: at most 30.0.14.7514, only with the automatic API.
        {GraphicsAPI::Automatic, ColorFormat::Automatic, 0x10DE, driver(30, 0, 14, 7514), "NVIDIA", false, true},
        {GraphicsAPI::D3D12, ColorFormat::Automatic, 0x10DE, driver(30, 0, 14, 7514), "NVIDIA", false, false},
        {GraphicsAPI::Automatic, ColorFormat::Automatic, 0x10DE, driver(30, 0, 14, 7515), "NVIDIA", false, false},
        // Other vendors: nothing.
        {GraphicsAPI::Automatic, ColorFormat::Automatic, 0x1234, 0, "Other", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceWorkarounds::fallsBackToVulkan(c.configured, c.colorFormat,
                                                       describe(c.vendor, c.version, c.name), c.preferHDR),
                  c.fallsBack)
            << c.name << " " << std::hex << c.version;
    }
}

TEST(DeviceWorkarounds, HardwareResolveTable) {
    struct Case {
        HardwareResolve setting;
        GraphicsAPI chosen;
        std::uint32_t vendor;
        std::uint64_t version;
        bool resolve;
    };
    // Disabled and Enabled settle the answer whatever the device. Automatic gives false in one
    // combination here, NVIDIA on Direct3D 12 with driver 32.0.15.6590. The rows around it change
    // one thing at a time: build 6589, Vulkan, or another vendor, and each of these gives true.
    const Case cases[] = {
        {HardwareResolve::Disabled, GraphicsAPI::Vulkan, 0x1002, 0, false},
        {HardwareResolve::Enabled, GraphicsAPI::D3D12, 0x10DE, driver(32, 0, 15, 6590), true},
        {HardwareResolve::Automatic, GraphicsAPI::D3D12, 0x10DE, driver(32, 0, 15, 6589), true},
        {HardwareResolve::Automatic, GraphicsAPI::D3D12, 0x10DE, driver(32, 0, 15, 6590), false},
        {HardwareResolve::Automatic, GraphicsAPI::Vulkan, 0x10DE, driver(32, 0, 15, 6590), true},
        {HardwareResolve::Automatic, GraphicsAPI::D3D12, 0x8086, driver(32, 0, 15, 6590), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceWorkarounds::hardwareResolve(c.setting, c.chosen, describe(c.vendor, c.version)), c.resolve)
            << static_cast<int>(c.setting) << " " << std::hex << c.version;
    }
}

// A Direct3D 12 interface whose device only describes itself.
class DescribedInterface final : public kestra::RenderInterface {
public:
    // Keeps a copy, so the description passed in may be a temporary.
    explicit DescribedInterface(const kestra::RenderDeviceDescription& described) : description(described) {}
    // The requested device name is ignored. Each call hands out a new recording device with the
    // same description, which is enough for the workaround rules to judge it.
    std::unique_ptr<kestra::RenderDevice> createDevice(const std::string&) override {
        auto device = std::make_unique<test::RecordingDevice>();
        device->description = description;
        return device;
    }
    const std::vector<std::string>& getDeviceNames() const override { return names; }
    const kestra::RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }

private:
    kestra::RenderDeviceDescription description;
    std::vector<std::string> names;
    kestra::RenderInterfaceCapabilities capabilities;
};

// The lines of a captured text that begin with a prefix, in order.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        // A last line without a newline still counts. For "a\nb" the loop takes "a" from 0 to 1,
        // then "b" from 2 to the end at 3, and stops with begin at 4. A text that ends in a
        // newline gives no empty line after it.
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(begin, end - begin);
        // Searching backwards from position 0 can match only at the start of the line. An empty
        // prefix therefore matches every line, which one caller uses to split a text.
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
        begin = end + 1;
    }
    return lines;
}

// Owns the memory, interrupt word and video registers that core points to. They are members of the
// fixture, so they outlive the applications that the test bodies create.
class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() {
        core.rdram = rdram.data();
        core.rdramSize = rdram.size();
        core.miInterrupt = &miInterrupt;
        // Register i is tied to field i of the list below, so the order of that list fixes what
        // each index means: 0 is the status, 1 the origin, 9 the horizontal start and 13 the
        // vertical scale. Tests that fill viRegisters as a whole rely on this order, and both
        // lists need exactly 14 entries.
        std::uint32_t* vi[] = {&viRegisters[0],  &viRegisters[1],  &viRegisters[2],  &viRegisters[3], &viRegisters[4],
                               &viRegisters[5],  &viRegisters[6],  &viRegisters[7],  &viRegisters[8], &viRegisters[9],
                               &viRegisters[10], &viRegisters[11], &viRegisters[12], &viRegisters[13]};
        std::uint32_t** fields[] = {&core.viStatus, &core.viOrigin, &core.viWidth,  &core.viIntr,  &core.viCurrentLine,
                                    &core.viBurst,  &core.viVSync,  &core.viHSync,  &core.viLeap,  &core.viHStart,
                                    &core.viVStart, &core.viVBurst, &core.viXScale, &core.viYScale};
        for (std::size_t i = 0; i < 14; i++) {
            *fields[i] = vi[i];
        }
        // Without data path detection and settings file, set-up works from what the test puts into
        // userConfig and not from what lies on the machine.
        appConfig.detectDataPath = false;
        appConfig.useConfigurationFile = false;
    }

    // The API is chosen after construction and before set-up, which reads it. Where the settings
    // file is in use, set-up loads that file and the choice made here can be replaced.
    std::unique_ptr<Application> makeApplication(GraphicsAPI api) {
        auto application = std::make_unique<Application>(core, appConfig);
        application->userConfig.graphicsAPI = api;
        return application;
    }

    // Set-up with standard output and error captured.
    Application::SetupResult setup(Application& application) {
        // Both captures are ended before returning, whatever the result, because googletest allows
        // one capture per stream at a time. A test may therefore start its own capture only
        // outside this call. The texts stay in out and err until the next set-up.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Application::SetupResult result = application.setup(0);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return result;
    }

    std::vector<std::uint8_t> rdram = std::vector<std::uint8_t>(0x10000);
    std::uint32_t miInterrupt = 0;
    std::array<std::uint32_t, 14> viRegisters{};
    Application::Core core;
    ApplicationConfiguration appConfig;
    std::string out;
    std::string err;
};

TEST_F(ApplicationTest, AutomaticFallsBackToVulkanAndBuildsEverything) {
    // Set before set-up, where the init hook is asked for.
    hooksInstalled = true;
    initHookCalls = 0;
    shutdownHookCalls = 0;
    std::unique_ptr<Application> application = makeApplication(GraphicsAPI::Automatic);
    application->userConfig.displayBuffering = UserConfiguration::DisplayBuffering::Triple;
    ASSERT_EQ(setup(*application), Application::SetupResult::Success) << err;
    EXPECT_EQ(application->chosenGraphicsAPI, GraphicsAPI::Vulkan);

    // The set-up steps in order, with the one fallback from Direct3D 12.
    std::vector<std::string> expected = {
        "[lanthsetup] interpreter/state ok; creating window",
        "[lanthsetup] appWindow setup ok; detecting refresh rate",
        "[lanthsetup] refresh rate ok",
        "[lanthsetup] resolved API = 0",
        "[lanthsetup] render interface created = (nil); creating device",
        "Unable to initialize a D3D12 device. Falling back to Vulkan.",
        "[lanthsetup] render interface created = 0x",
        "[lanthsetup] createDevice -> 0x",
    };
    std::vector<std::string> printed;
    // Takes every line and keeps the two kinds that matter, so other output on standard error does
    // not upset the count.
    for (const std::string& line : linesStartingWith(err, "")) {
        if (line.rfind("[lanthsetup]", 0) == 0 || line.rfind("Unable to initialize a", 0) == 0) {
            printed.push_back(line);
        }
    }
    // Stops here when the counts differ, since the loop below indexes both lists with the same i.
    ASSERT_EQ(printed.size(), expected.size()) << err;
    for (std::size_t i = 0; i < expected.size(); i++) {
        // Only the beginnings are compared, as the pointer values after "0x" change with each run.
        // "(nil)" is how glibc prints a null pointer, here the Direct3D 12 interface that could
        // not be made.
        EXPECT_EQ(printed[i].rfind(expected[i], 0), 0u) << printed[i];
    }
    const std::string name = application->device->getDescription().name;
    EXPECT_NE(name.find("llvmpipe"), std::string::npos) << name;
    std::vector<std::string> deviceLines = linesStartingWith(out, "Device Name: ");
    ASSERT_EQ(deviceLines.size(), 1u) << out;
    EXPECT_EQ(deviceLines[0], "Device Name: " + name);
    EXPECT_EQ(linesStartingWith(out, "Device Vendor: 0x").size(), 1u);
    EXPECT_EQ(linesStartingWith(out, "Driver Version: 0x").size(), 1u);

    // The UI's hook sees the interface and device before the workers exist.
    EXPECT_EQ(initHookCalls, 1);
    EXPECT_EQ(hookedInterface, application->renderInterface.get());
    EXPECT_EQ(hookedDevice, application->device.get());

    for (const std::unique_ptr<BufferUploader>& uploader : application->bufferUploaders) {
        EXPECT_NE(uploader, nullptr);
    }
    // The first three uploaders are the state's, the last three the workload queue's.
    for (std::size_t u = 0; u < 3; u++) {
        // For u = 1 the state has bufferUploaders[1] and the workload queue bufferUploaders[4], so
        // the two never share an uploader.
        EXPECT_EQ(application->state->context.uploaders[u], application->bufferUploaders[u].get()) << u;
        EXPECT_EQ(application->workloadQueue->ext.uploaders[u], application->bufferUploaders[u + 3].get()) << u;
    }
    EXPECT_EQ(application->state->context.worker, application->framebufferGraphicsWorker.get());
    EXPECT_EQ(application->state->context.textureCache, application->textureCache.get());
    EXPECT_EQ(application->framebufferGraphicsWorker->name, "Framebuffer Graphics");
    EXPECT_EQ(application->textureDirectWorker->name, "Texture Direct");
    EXPECT_EQ(application->textureCopyWorker->name, "Texture Copy");
    EXPECT_EQ(application->workloadGraphicsWorker->name, "Workload Graphics");
    EXPECT_EQ(application->presentGraphicsWorker->name, "Present Graphics");
    ASSERT_NE(application->swapChain, nullptr);
    // Set-up leaves the swap chain without a usable size; the width is valid only after the resize
    // below.
    EXPECT_TRUE(application->swapChain->needsResize());
    ASSERT_TRUE(application->swapChain->resize());
    EXPECT_EQ(application->swapChain->getWidth(), static_cast<std::uint32_t>(ApplicationWindow::OwnWindowWidth));
    ASSERT_NE(application->shaderLibrary, nullptr);
    ASSERT_NE(application->textureCache, nullptr);
    {
        // The starting values differ from the expected ones, so a call that wrote nothing would
        // fail the checks.
        std::uint64_t used = 1;
        std::uint64_t cached = 1;
        std::uint64_t limit = 0;
        application->textureCache->getPoolStats(used, cached, limit);
        // The limit is two thirds of the dedicated video memory but at least 512 MiB: 6 GiB gives
        // 4 GiB, while 600 MiB would give 400 MiB and so ends at 512 MiB.
        EXPECT_EQ(limit, std::max<std::uint64_t>(0x20000000,
                                                 application->device->getDescription().dedicatedVideoMemory * 2 / 3));
        EXPECT_EQ(used + cached, 0u);
    }
    ASSERT_NE(application->sharedQueueResources, nullptr);
    {
        SharedQueueResources& shared = *application->sharedQueueResources;
        // The block is shared with the queues' threads, so it is read under its mutex. The braces
        // let go of the lock before the application is called again.
        std::lock_guard lock(shared.sharedMutex);
        EXPECT_TRUE(shared.userConfigChanged);
        EXPECT_FALSE(shared.discardFramebuffers);
        EXPECT_FALSE(shared.presentUserConfigChanged);
        EXPECT_EQ(shared.swapChainRate, application->appWindow->getRefreshRate());
    }

    // Configuration changes reach the shared block with their flags.
    application->userConfig.developerMode = true;
    // The argument asks for the framebuffers to be discarded: the flag was false after set-up and
    // is true below.
    application->updateUserConfig(true);
    application->enhancementConfig.presentationMode = EnhancementConfiguration::PresentationMode::PresentEarly;
    application->updateEnhancementConfig();
    {
        SharedQueueResources& shared = *application->sharedQueueResources;
        std::lock_guard lock(shared.sharedMutex);
        EXPECT_TRUE(shared.userConfig.developerMode);
        EXPECT_TRUE(shared.discardFramebuffers);
        EXPECT_EQ(shared.enhancementConfig.presentationMode, EnhancementConfiguration::PresentationMode::PresentEarly);
    }

    // Takes down the device, interface, swap chain and state, and runs the shutdown hook once. The
    // application object itself lives on with its window.
    application->end();
    EXPECT_EQ(shutdownHookCalls, 1);
    EXPECT_EQ(application->device, nullptr);
    EXPECT_EQ(application->renderInterface, nullptr);
    EXPECT_EQ(application->swapChain, nullptr);
    EXPECT_EQ(application->state, nullptr);
    EXPECT_NE(application->appWindow, nullptr) << "the window stays until destruction";
    application.reset();
    EXPECT_EQ(shutdownHookCalls, 1) << "destruction runs no hook";
    // The flag is global, so leaving it set would give hooks to the tests that run later.
    hooksInstalled = false;
}

TEST_F(ApplicationTest, ExplicitAndUnknownAPIsDoNotFallBack) {
    struct Case {
        GraphicsAPI api;
        Application::SetupResult result;
        const char* message;
    };
    // Direct3D 12 is known but cannot start here, Metal is known but not supported, and 7 is cast
    // to stand for a value outside the known ones. Only the first is reported as not found; the
    // other two are invalid choices, each with its own message.
    const Case cases[] = {
        {GraphicsAPI::D3D12, Application::SetupResult::GraphicsAPINotFound, "Unable to initialize graphics API.\n"},
        {GraphicsAPI::Metal, Application::SetupResult::InvalidGraphicsAPI,
         "Metal is not supported on this platform. Please select a different Graphics API.\n"},
        {static_cast<GraphicsAPI>(7), Application::SetupResult::InvalidGraphicsAPI,
         "Unknown Graphics API specified in configuration.\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Application> application = makeApplication(c.api);
        EXPECT_EQ(setup(*application), c.result) << static_cast<int>(c.api);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(err.find("Falling back"), std::string::npos) << err;
        // The configured value is kept even when it is unknown, and no other API is tried in its
        // place.
        EXPECT_EQ(application->chosenGraphicsAPI, c.api);
        EXPECT_EQ(application->device, nullptr);
        // The applications in this loop are destroyed without a call to end, so destruction has to
        // cope with a set-up that stopped halfway.
        EXPECT_NE(application->state, nullptr) << "what set-up built before the failure stays";
    }
}

TEST_F(ApplicationTest, SettingsFileOnlyWhenAskedFor) {
    zarn::test::ScratchDir folder;
    // Neither of the two levels exists yet, so construction has to create the parent folder as
    // well.
    std::filesystem::path data = folder.path() / "user" / "lanth";
    appConfig.dataPath = data.wstring();
    {
        // Under the host the file is neither read nor written.
        Application application(core, appConfig);
        EXPECT_TRUE(std::filesystem::is_directory(data)) << "the user folder is made at construction";
        EXPECT_FALSE(application.loadConfiguration());
        EXPECT_FALSE(application.saveConfiguration());
        // The refused save must not leave a file behind, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(data / "lanth.json"));
    }
    appConfig.useConfigurationFile = true;
    {
        Application application(core, appConfig);
        EXPECT_FALSE(application.loadConfiguration()) << "no file yet";
        application.userConfig.developerMode = true;
        application.userConfig.displayBuffering = UserConfiguration::DisplayBuffering::Triple;
        EXPECT_TRUE(application.saveConfiguration());
        // Back to the defaults, so the values found after loading can only have come from the
        // file.
        application.userConfig = UserConfiguration();
        EXPECT_TRUE(application.loadConfiguration());
        EXPECT_TRUE(application.userConfig.developerMode);
        EXPECT_EQ(application.userConfig.displayBuffering, UserConfiguration::DisplayBuffering::Triple);
    }
    // Set-up without a file writes one with the defaults.
    std::filesystem::remove(data / "lanth.json");
    // The backup goes too, so the next set-up finds no earlier settings in either place.
    std::filesystem::remove(data / "lanth.json.bak");
    {
        std::unique_ptr<Application> application = makeApplication(GraphicsAPI::Vulkan);
        // Changed in memory only. The file that set-up writes must still hold the defaults, as the
        // comparison below shows.
        application->userConfig.developerMode = true;
        // With both factories giving null, set-up ends at the graphics API. The settings step
        // comes before that and has done its work by then, without a device being created.
        application->interfaceFactories.d3d12 = [] { return std::unique_ptr<kestra::RenderInterface>(); };
        application->interfaceFactories.vulkan = [] { return std::unique_ptr<kestra::RenderInterface>(); };
        EXPECT_EQ(setup(*application), Application::SetupResult::GraphicsAPINotFound);
        UserConfiguration written;
        // Starts off the default on purpose: if loading left the field untouched, the comparison
        // with the defaults would fail.
        written.developerMode = true;
        ASSERT_EQ(written.loadFile(data / "lanth.json"), UserConfiguration::FileStatus::Loaded);
        EXPECT_EQ(written.toJson(), UserConfiguration().toJson());
    }
    // A file that does not parse survives a set-up.
    {
        // The braces close the stream, which writes the text out before set-up reads the file.
        std::ofstream broken(data / "lanth.json", std::ios::trunc);
        broken << "{ not json";
    }
    // No backup may be left either, so there is nothing valid to load in place of the broken file.
    std::remove((data / "lanth.json.bak").string().c_str());
    {
        // The unreadable file leaves the defaults (Automatic); neither API starts.
        std::unique_ptr<Application> application = makeApplication(GraphicsAPI::Vulkan);
        application->interfaceFactories.d3d12 = [] { return std::unique_ptr<kestra::RenderInterface>(); };
        application->interfaceFactories.vulkan = [] { return std::unique_ptr<kestra::RenderInterface>(); };
        EXPECT_EQ(setup(*application), Application::SetupResult::GraphicsAPINotFound);
        // Vulkan was asked for above, so Automatic shows that the failed load put the defaults in
        // its place. Automatic then tries Direct3D 12 and moves on to Vulkan, which is why Vulkan
        // is the chosen API although it did not start either.
        EXPECT_EQ(application->userConfig.graphicsAPI, GraphicsAPI::Automatic);
        EXPECT_NE(err.find("Unable to initialize a D3D12 device. Falling back to Vulkan.\n"), std::string::npos);
        EXPECT_EQ(application->chosenGraphicsAPI, GraphicsAPI::Vulkan);
    }
    std::ifstream kept(data / "lanth.json");
    std::stringstream text;
    text << kept.rdbuf();
    // Compared as a whole: set-up must neither repair the file nor write the defaults over it.
    EXPECT_EQ(text.str(), "{ not json");
}

TEST_F(ApplicationTest, MissingLibrariesStopSetUp) {
    std::unique_ptr<Application> application = makeApplication(GraphicsAPI::Vulkan);
    // Puts a single library that does not exist in place of the list, so loading is sure to fail
    // whatever is installed.
    application->dynamicLibraries.libraries = {{"lanth-missing-library.dll", true}};
    EXPECT_EQ(setup(*application), Application::SetupResult::DynamicLibrariesNotFound);
    EXPECT_NE(err.find("Failed to load dynamic libraries. Make sure the dependencies are next to the Plugin's DLL.\n"),
              std::string::npos)
        << err;
    // Libraries are loaded before the state is built. A failure here therefore leaves no state,
    // unlike a failure to start the graphics API.
    EXPECT_EQ(application->state, nullptr);
}

TEST_F(ApplicationTest, DriverWorkaroundReplacesTheD3D12Device) {
    struct Case {
        GraphicsAPI configured;
        std::uint32_t vendor;
        std::uint64_t version;
    };
    // Intel's old driver even with Direct3D 12 chosen explicitly; NVIDIA's only under Automatic.
    const Case cases[] = {
        {GraphicsAPI::D3D12, 0x8086, driver(31, 0, 101, 2115)},
        {GraphicsAPI::Automatic, 0x10DE, driver(30, 0, 14, 7514)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Application> application = makeApplication(c.configured);
        kestra::RenderDeviceDescription description = describe(c.vendor, c.version, "Old Driver GPU");
        // The description is captured by value, so the factory does not depend on a local when
        // set-up calls it. The Direct3D 12 start succeeds this way, and the fallback comes from
        // the description, not from a missing device.
        application->interfaceFactories.d3d12 = [description] {
            return std::make_unique<DescribedInterface>(description);
        };
        // Outside Wine Automatic resolves to Direct3D 12 here, as an explicit choice does.
        ASSERT_EQ(setup(*application), Application::SetupResult::Success) << err;
        EXPECT_NE(out.find("Device Name: Old Driver GPU\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Falling back to Vulkan due to device workaround.\n"), std::string::npos) << out;
        EXPECT_EQ(linesStartingWith(out, "Device Name: ").size(), 1u) << "the new device is not printed";
        EXPECT_EQ(application->chosenGraphicsAPI, GraphicsAPI::Vulkan);
        // The printed name is that of the replaced device, while the device now held is the
        // software Vulkan one.
        EXPECT_NE(application->device->getDescription().name.find("llvmpipe"), std::string::npos);
        // Each round ends its application before the next one is set up.
        application->end();
    }
}

// Sets up an application on Vulkan before each test and ends it afterwards, for tests that start
// from a running renderer.
class RunningApplicationTest : public ApplicationTest {
protected:
    void SetUp() override {
        application = makeApplication(GraphicsAPI::Vulkan);
        // When this fails, googletest skips the test body but still runs TearDown.
        ASSERT_EQ(setup(*application), Application::SetupResult::Success) << err;
    }
    void TearDown() override {
        // A test that has ended the application itself resets the pointer, so that end is not
        // called a second time here.
        if (application != nullptr) {
            application->end();
        }
    }

    static SDL_Event keyDown(SDL_Scancode scancode) {
        SDL_Event event{};
        // The rest of the event stays zero, so no modifier is held and it is not a repeat.
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = scancode;
        return event;
    }

    // A member of the derived fixture, so it is destroyed before the memory and registers of the
    // base that it works on.
    std::unique_ptr<Application> application;
};

TEST_F(RunningApplicationTest, PausedTaskRaisesTheInterruptsWithoutInterpreting) {
    // Paused first, so the task's memory, which is all zeroes here, is not interpreted as
    // commands. The interrupts must still come, or a game waiting for them would stop.
    application->state->debugger.paused = true;
    application->processDisplayLists(rdram.data(), 0x100, 0, true);
    // 0x20 for DP and 0x01 for SP together give 0x21.
    EXPECT_EQ(miInterrupt, 0x21u) << "DP and, for an HLE task, SP";
    // Cleared by hand, otherwise the bits of the first task would still be there and the missing
    // SP could not be seen.
    miInterrupt = 0;
    application->processDisplayLists(rdram.data(), 0x100, 0x100, false);
    EXPECT_EQ(miInterrupt, 0x20u);
}

TEST_F(RunningApplicationTest, RawRDPStreamRaisesNoSPInterrupt) {
    application->processDisplayLists(rdram.data(), 0x100, 0x100, false);
    // Nothing is paused in this test. Only the SP bit is checked, so it says nothing about DP.
    EXPECT_EQ(miInterrupt & 0x01u, 0u);
}

TEST_F(RunningApplicationTest, ShortcutsNeedDeveloperModeForTheInspector) {
    SDL_Event f1 = keyDown(SDL_SCANCODE_F1);
    testing::internal::CaptureStdout();
    // True means that the key was consumed, even though the inspector stays closed and only the
    // message is printed.
    EXPECT_TRUE(application->sdlEventFilter(&f1));
    // 0x0100 is the Windows key-down message, and 0x70 to 0x74 are the key codes of F1 to F5. The
    // same shortcut has to work by either route, which is why the message is expected twice.
    EXPECT_TRUE(application->windowMessageFilter(0x0100, 0x70, 0));
    std::string printed = testing::internal::GetCapturedStdout();
    const std::string line = "Inspector is not available: developer mode is not enabled in the configuration.\n";
    EXPECT_EQ(printed, line + line);

    // F3 inverts the present queue's switch, by SDL key or by window message.
    PresentQueue& presents = *application->presentQueue;
    // The starting value is read, not assumed. Two switches, one by each route, have to bring it
    // back.
    bool before = presents.presentFromRAM.load();
    SDL_Event f3 = keyDown(SDL_SCANCODE_F3);
    EXPECT_TRUE(application->sdlEventFilter(&f3));
    EXPECT_NE(presents.presentFromRAM.load(), before);
    EXPECT_TRUE(application->windowMessageFilter(0x0100, 0x72, 0));
    EXPECT_EQ(presents.presentFromRAM.load(), before);

    // F4 switches the texture cache's replacements off and on.
    SDL_Event f4 = keyDown(SDL_SCANCODE_F4);
    EXPECT_TRUE(application->sdlEventFilter(&f4));
    // Replacements are on after set-up, so the first press turns them off and the second on again.
    EXPECT_FALSE(application->textureCache->textureTable.replacementsEnabled.load());
    EXPECT_TRUE(application->windowMessageFilter(0x0100, 0x73, 0));
    EXPECT_TRUE(application->textureCache->textureTable.replacementsEnabled.load());

    SDL_Event f5 = keyDown(SDL_SCANCODE_F5);
    // Not a shortcut, so the event is left for others to handle.
    EXPECT_FALSE(application->sdlEventFilter(&f5));
    EXPECT_FALSE(application->windowMessageFilter(0x0100, 0x74, 0));
    EXPECT_FALSE(application->windowMessageFilter(0x0101, 0x70, 0)) << "key up";
    EXPECT_FALSE(application->usesWindowMessageFilter());
    // The setting is looked at on each call, so a change after set-up takes effect without another
    // set-up.
    application->userConfig.developerMode = true;
    EXPECT_TRUE(application->usesWindowMessageFilter());

    // After end no target exists: the keys are consumed and do nothing.
    application->end();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(application->sdlEventFilter(&f1));
    EXPECT_TRUE(application->sdlEventFilter(&f3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Leaves null behind, so that TearDown does not end the application again.
    application.reset();
}

TEST_F(RunningApplicationTest, ScreenUpdateMasksTheVIRegisters) {
    // The values follow the register order of the fixture. Several carry extra high bits that must
    // not get through: the origin 0xFF123456 becomes 0x123456, the width 0xF140 becomes 0x140 and
    // the vertical sync 0xF20D becomes 0x20D.
    viRegisters = {0x3,   0xFF123456, 0xF140,   0xF002,   0xF003,  0x1234, 0xF20D,
                   0xC15, 0xC150C15,  0x6C02EC, 0x2501FF, 0xE0204, 0x200,  0x400};
    // Reads the registers through core's pointers and leaves the masked values in the state's
    // lastVI.
    application->updateScreen();
    const VI& vi = application->state->lastVI;
    EXPECT_EQ(vi.status, 0x3u);
    EXPECT_EQ(vi.origin, 0x123456u);
    EXPECT_EQ(vi.width, 0x140u);
    EXPECT_EQ(vi.intr, 0x2u);
    EXPECT_EQ(vi.currentLine, 0x3u);
    EXPECT_EQ(vi.vSync, 0x20Du);
    EXPECT_EQ(vi.hStart, 0x6C02ECu);
    EXPECT_EQ(vi.yScale, 0x400u);
}

// Developer mode on a validated device: F1 opens the inspector, the renderer
// state builds its frame at every full sync and the present thread records
// it over the picture, frame after frame, without waiting on each other.
TEST_F(ApplicationTest, F1InDeveloperModeOpensTheInspectorOverASyntheticFrame) {
    auto application = makeApplication(GraphicsAPI::Vulkan);
    // The Vulkan factory is replaced before set-up calls it, so everything the inspector records
    // goes through the validated device.
    application->interfaceFactories.vulkan = [] { return kestra::test::createValidatedInterface(); };
    ASSERT_EQ(setup(*application), Application::SetupResult::Success) << err;
    // Switched on after set-up: the key handler looks at the setting when the key arrives.
    application->userConfig.developerMode = true;
    const VI picture = test::ntsc16Picture(0x2000);
    // Listed in the fixture's register order, so each updateScreen below finds this picture
    // through core's pointers.
    viRegisters = {picture.status, picture.origin, picture.width,  picture.intr,  picture.currentLine,
                   picture.burst,  picture.vSync,  picture.hSync,  picture.leap,  picture.hStart,
                   picture.vStart, picture.vBurst, picture.xScale, picture.yScale};

    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.scancode = SDL_SCANCODE_F1;
    EXPECT_TRUE(application->sdlEventFilter(&f1));
    ASSERT_NE(application->presentQueue->inspector, nullptr);
    EXPECT_TRUE(application->inspectorOpened);
    EXPECT_EQ(application->presentQueue->inspector->graphicsAPI, ImGuiLayer::GraphicsAPIVulkan);

    State& state = *application->state;
    for (int frame = 0; frame < 6; frame++) {
        // The full sync comes first, because it builds the inspector's frame; the screen update
        // then sends a picture for the present thread to draw it over.
        state.fullSync();
        application->updateScreen();
    }
    // The state cleared the opened flag in its first inspector frame.
    EXPECT_FALSE(application->inspectorOpened);
    // Presenting runs on a thread of its own. Waiting for the last id and then for the queue to be
    // idle makes sure that the six frames are done before their result is looked at.
    application->presentQueue->waitForPresentId(state.presentId);
    application->presentQueue->waitForIdle();
    {
        // ImGui's context is used by the state and by the present thread, so it is read only under
        // this mutex.
        std::lock_guard lock(application->presentQueue->inspectorMutex);
        const ImDrawData* drawn = ImGui::GetDrawData();
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->Valid);
        EXPECT_GT(drawn->TotalVtxCount, 0) << "the Game editor window was built";
        EXPECT_NE(ImGui::FindWindowByName("Game editor"), nullptr);
    }

    // F1 again closes it; frames go on without a layer.
    EXPECT_TRUE(application->sdlEventFilter(&f1));
    EXPECT_EQ(application->presentQueue->inspector, nullptr);
    // One more frame with the layer gone, to show that neither building nor presenting still
    // reaches for it.
    state.fullSync();
    application->updateScreen();
    application->presentQueue->waitForPresentId(state.presentId);
    application->end();
}

// Run by InspectorSwitch with "QZV_INSPECTOR" set, in a process of its own:
// the host's window as the program gives it, developer mode off. The first
// screen update turns developer mode on and opens the inspector over the
// host's window, at its size; F1 then closes and reopens it.
TEST_F(ApplicationTest, DISABLED_TheInspectorSwitchOpensItOverTheHostsWindow) {
    // The host's SDL window (the process's first) and its X11 handle.
    ApplicationWindow host;
    host.setupOwnWindow("host", nullptr);
    ASSERT_NE(host.sdlWindow, nullptr);
    // The host's window has to be the first of the process, because ids are given out in order
    // from 1.
    ASSERT_EQ(SDL_GetWindowID(host.sdlWindow), 1u);
    SDL_Window* window = host.sdlWindow;
    // Set before the application is made, since core is handed over at construction.
    core.window = host.windowHandle;

    auto application = makeApplication(GraphicsAPI::Vulkan);
    ASSERT_EQ(setup(*application), Application::SetupResult::Success) << err;
    // Makes sure that the mode found on later was turned on by a screen update and not by set-up.
    ASSERT_FALSE(application->userConfig.developerMode);
    const VI picture = test::ntsc16Picture(0x2000);
    viRegisters = {picture.status, picture.origin, picture.width,  picture.intr,  picture.currentLine,
                   picture.burst,  picture.vSync,  picture.hSync,  picture.leap,  picture.hStart,
                   picture.vStart, picture.vBurst, picture.xScale, picture.yScale};
    State& state = *application->state;
    // Runs a number of frames and then waits for the present thread, so nothing is in flight when
    // it returns. It uses the state, so it may be called only before end.
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; frame++) {
            state.fullSync();
            application->updateScreen();
        }
        application->presentQueue->waitForPresentId(state.presentId);
        application->presentQueue->waitForIdle();
    };

    // Started only now, because setup captures standard error itself and two captures of one
    // stream cannot overlap.
    testing::internal::CaptureStderr();
    frames(6);
    EXPECT_TRUE(application->userConfig.developerMode);
    ASSERT_NE(application->presentQueue->inspector, nullptr);
    // The inspector has found the host's SDL window, although set-up ran without developer mode.
    EXPECT_EQ(application->presentQueue->inspector->sdlWindow, window);
    {
        std::lock_guard lock(application->presentQueue->inspectorMutex);
        EXPECT_EQ(ImGui::GetIO().DisplaySize.x, static_cast<float>(ApplicationWindow::OwnWindowWidth));
        EXPECT_EQ(ImGui::GetIO().DisplaySize.y, static_cast<float>(ApplicationWindow::OwnWindowHeight));
        const ImDrawData* drawn = ImGui::GetDrawData();
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->Valid);
        EXPECT_NE(ImGui::FindWindowByName("Game editor"), nullptr);
    }

    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.scancode = SDL_SCANCODE_F1;
    EXPECT_TRUE(application->sdlEventFilter(&f1));
    // F1 closes the inspector although the switch is still set in the environment.
    EXPECT_EQ(application->presentQueue->inspector, nullptr);
    // Screen updates run while it is closed. Had they opened it again, the next F1 would close it
    // and the check after that would fail.
    frames(2);
    EXPECT_TRUE(application->sdlEventFilter(&f1));
    ASSERT_NE(application->presentQueue->inspector, nullptr);
    frames(2);
    EXPECT_NE(application->presentQueue->inspector, nullptr) << "later screen updates do not toggle it";
    const std::string printed = testing::internal::GetCapturedStderr();
    // One line for the whole run: reopening with F1 is not an automatic opening and prints
    // nothing.
    EXPECT_EQ(linesStartingWith(printed, "[qzv][inspector] auto-opened (developer mode forced)").size(), 1u) << printed;
    application->end();
}

// "QZV_INSPECTOR" is read once per process: each case is a run of this
// program with it set, and passes there.
TEST(InspectorSwitch, OpensTheInspectorOnceWhateverF1DidBefore) {
    const char* cases[] = {
        // Over a host's window, which set-up does not take without developer mode.
        "ApplicationTest.DISABLED_TheInspectorSwitchOpensItOverTheHostsWindow",
        // F1 opened it before the first screen update: the switch keeps it open.
        "ApplicationTest.F1InDeveloperModeOpensTheInspectorOverASyntheticFrame",
    };
    zarn::test::ScratchDir folder;
    for (const char* name : cases) {
        // Both runs use the same file. The shell empties it at each start, so the text read
        // belongs to the current case.
        const std::filesystem::path output = folder / "output.txt";
        // The program is named through this process's id, because /proc/self would mean the shell
        // that runs the command. The output path is quoted against spaces, and errors are
        // redirected after the output so that both end up in the file. One of the cases is
        // disabled by name, hence the flag that lets it run.
        const std::string command = "QZV_INSPECTOR=1 /proc/" + std::to_string(getpid()) +
                                    "/exe --gtest_also_run_disabled_tests --gtest_filter=" + name + " >'" +
                                    output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream file(output);
        std::stringstream text;
        text << file.rdbuf();
        // The child's whole output is shown on failure, since nothing else of that run reaches
        // this test's report.
        EXPECT_EQ(status, 0) << name << "\n" << text.str();
        // An exit status of 0 is not enough: a filter that matches no test can end with 0 as well,
        // so a renamed test would go unnoticed. A skipped test would not be counted as passed
        // either.
        EXPECT_NE(text.str().find("[  PASSED  ] 1 test."), std::string::npos) << name << "\n" << text.str();
    }
}

} // namespace
} // namespace Lanth
