// The renderer context on the real renderer: lavapipe, an SDL window under the
// virtual X server, the UI's fonts from the build folder's assets. Frames the
// way the game builds them go in through send_dl and update_screen and are
// read back from the render targets and from the X server's window, with the
// validation layer loaded underneath the renderer.

#include "zarnui/config_pages.hpp"
#include "zarnui/config_pages_testing.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/renderer_context.hpp"
#include "zarnui/ui_state.hpp"

#include "lanth/core/application.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/core/state.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/textures/texture_cache.hpp"

#include "vulkan/vulkan_texture.hpp"

#include "vetrin/callbacks.hpp"
#include "vetrin/events.hpp"
#include "vetrin/os_task.hpp"

#include "platform/threads.hpp"

#include "game_frame.hpp"
#include "texture_frames.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: the window system's header defines macros that clash with ordinary names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace {

class RendererContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("zarnui renderer test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        zarnui::set_sdl_window(window_);
        zarnui::programconfig::set_program_name("Zarn UI test");
    }
    void TearDown() override {
        zarnui::set_sdl_window(nullptr);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SDL_Window* window_ = nullptr;
};

// The renderer context sets up the real renderer on the window, which runs the
// UI's init hook; the renderer's end runs the shutdown hook.
TEST_F(RendererContextTest, SetsUpTheRendererWithTheUi) {
    ASSERT_EQ(zarnui::get_ui_state(), nullptr);
    // The renderer reports MSAA support to the graphics page once it is set up.
    zarn::config::Config* graphics = zarnui::config::create_graphics_tab("Graphics");
    zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window_, &info), SDL_TRUE);
    vetrin::NativeWindow window;
    window.window = reinterpret_cast<void*>(info.info.x11.window);
    window.thread_id = static_cast<std::uint32_t>(platform::current_thread_id());
    std::vector<std::uint8_t> rdram(0x800000);

    std::unique_ptr<vetrin::renderer::RendererContext> context =
        zarnui::renderer::create_render_context(rdram.data(), window, 0, false);
    ASSERT_TRUE(context->valid());
    EXPECT_EQ(context->get_setup_result(), 0);
    EXPECT_EQ(context->get_chosen_api(), vetrin::renderer::api_vulkan);
    EXPECT_NE(zarnui::get_init_hook(), nullptr);
    EXPECT_NE(zarnui::get_update_hook(), nullptr);
    EXPECT_NE(zarnui::get_shutdown_hook(), nullptr);
    // The renderer ran the init hook on its own device.
    ASSERT_NE(zarnui::get_ui_state(), nullptr);
    EXPECT_NE(zarnui::get_ui_state()->render_interface.get(), nullptr);
    // Downsampling below 2 with the original resolution: a manual scale of 1.
    EXPECT_EQ(context->get_resolution_scale(), 1.0f);
    // lavapipe has no programmable sample positions.
    EXPECT_EQ(zarnui::renderer::get_msaa_support(), 0);
    const std::size_t msaa = graphics->schema().options_by_id.at("msaa_option");
    EXPECT_TRUE(graphics->is_option_disabled(msaa));
    EXPECT_EQ(graphics->get_option_disabled_reason(msaa), "Not available (missing sample positions support)");
    // lavapipe offers one and four samples: 2X, the default, is not offered and
    // not in use, and the page shows what the renderer's targets have.
    EXPECT_TRUE(graphics->is_enum_option_disabled(msaa, 1));
    EXPECT_FALSE(graphics->is_enum_option_disabled(msaa, 2));
    auto* lanth_context = dynamic_cast<zarnui::renderer::LanthContext*>(context.get());
    ASSERT_NE(lanth_context, nullptr);
    const std::uint32_t samples = lanth_context->get_app()->multisampling.sampleCount;
    const std::uint32_t shown = std::get<std::uint32_t>(graphics->get_option_value("msaa_option"));
    EXPECT_EQ(shown, samples == 4 ? 2u : samples == 2 ? 1u : 0u) << samples << " samples in use";
    EXPECT_NE(shown, 1u) << "the unavailable 2X shows as chosen";

    // The texture-pack requests drain at the start of a display-list task; a
    // dummy workload clears a frame without the game.
    zarnui::renderer::disable_texture_pack("some.mod");
    context->send_dummy_workload(0x100000);

    context->shutdown();
    EXPECT_EQ(zarnui::get_ui_state(), nullptr);
    context.reset();
    zarnui::config::reset_config_menus();
}

namespace frame {

using namespace zarn::test::game_frame;

// A texture's texels read back through a copy, 4 bytes each.
std::vector<std::uint8_t> readTexture(Lanth::RenderWorker& worker, kestra::RenderTexture* texture) {
    const auto& desc = static_cast<kestra::VulkanTexture*>(texture)->desc;
    kestra::RenderBufferDesc bufferDesc;
    bufferDesc.size = static_cast<std::uint64_t>(desc.width) * desc.height * 4;
    bufferDesc.heapType = kestra::RenderHeapType::READBACK;
    std::unique_ptr<kestra::RenderBuffer> readback = worker.device->createBuffer(bufferDesc);
    {
        Lanth::RenderWorkerExecution execution(&worker);
        kestra::RenderTextureBarrier barrier{texture, kestra::RenderTextureLayout::COPY_SOURCE};
        worker.commandList->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
        worker.commandList->copyTextureRegion(
            kestra::RenderTextureCopyLocation::PlacedFootprint(readback.get(), kestra::RenderFormat::R8G8B8A8_UNORM,
                                                               desc.width, desc.height, 1, desc.width),
            kestra::RenderTextureCopyLocation::Subresource(texture), 0, 0, 0, nullptr);
    }
    std::vector<std::uint8_t> bytes(bufferDesc.size);
    std::memcpy(bytes.data(), readback->map(), bytes.size());
    readback->unmap();
    return bytes;
}

// A picture as 0xRRGGBB pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Configuration {
    const char* name;
    std::uint32_t resolution;
    std::uint32_t downsample;
    std::uint32_t antialiasing;
    int scale;
    std::uint32_t samples;
};

constexpr Configuration Native{"Native", 0, 0, 0, 1, 1};

// Errors, warnings and performance warnings of the layer, empty when there
// are none; the notice it prints at start-up shows that it ran, and with its
// synchronization checks.
std::string validationTrouble(const std::string& log) {
    if (log.find("Khronos Validation Layer Active") == std::string::npos) {
        return "the validation layer did not run";
    }
    if (log.find("Current Enables: VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION") == std::string::npos) {
        return "the validation layer ran without its synchronization checks";
    }
    for (const char* kind : {"Validation Error", "Validation Warning", "Validation Performance Warning"}) {
        if (log.find(kind) != std::string::npos) {
            return log;
        }
    }
    return {};
}

void expectCleanValidation(const std::string& log) {
    EXPECT_EQ(validationTrouble(log), "");
}

// The renderer context on a window of its own, with the game's frame in guest
// memory and the validation layer logging to a file of this run.
class FrameContext {
public:
    explicit FrameContext(const Configuration& configuration) : memory(GuestSize, 0) {
        // The graphics settings are the process's: put back as found when done.
        previousConfig = vetrin::renderer::get_graphics_config();
        folder = std::filesystem::temp_directory_path() / ("zarnui-frame-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        log = folder / "validation.log";
        std::filesystem::remove(log);
        {
            std::ofstream settings(folder / "vk_layer_settings.txt");
            settings << "khronos_validation.report_flags = error,warn,perf,info\n"
                     << "khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT\n"
                     << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
                     << "khronos_validation.log_filename = " << log.string() << "\n";
        }
        setenv("VK_LAYER_SETTINGS_PATH", folder.c_str(), 1);
        setenv("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation", 1);

        window = SDL_CreateWindow("zarnui frame test", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_SHOWN);
        if (window == nullptr) {
            return;
        }
        zarnui::set_sdl_window(window);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_GetWindowWMInfo(window, &info);
        xWindow = info.info.x11.window;
        display = XOpenDisplay(nullptr);
        // Redirected, the window keeps its own pixels whatever overlaps it.
        int eventBase = 0;
        int errorBase = 0;
        if (display != nullptr && XCompositeQueryExtension(display, &eventBase, &errorBase)) {
            XCompositeRedirectWindow(display, xWindow, CompositeRedirectAutomatic);
            XSync(display, False);
        }

        vetrin::renderer::GraphicsConfig config;
        config.res_option = configuration.resolution;
        config.ds_option = configuration.downsample;
        config.msaa_option = configuration.antialiasing;
        config.hpfb_option = 2;
        config.api_option = vetrin::renderer::api_vulkan;
        vetrin::renderer::set_graphics_config(config);

        writeFrame(memory);
        registerMicrocode(memory);
        showColorImage();
        vetrin::NativeWindow native;
        native.window = reinterpret_cast<void*>(xWindow);
        native.thread_id = static_cast<std::uint32_t>(platform::current_thread_id());
        context = zarnui::renderer::create_render_context(memory.data(), native, 0, false);
        lanth = static_cast<zarnui::renderer::LanthContext*>(context.get());
    }
    ~FrameContext() {
        if (context != nullptr) {
            context->shutdown();
        }
        context.reset();
        vetrin::renderer::set_graphics_config(previousConfig);
        zarnui::set_sdl_window(nullptr);
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        unsetenv("VK_INSTANCE_LAYERS");
        unsetenv("VK_LAYER_SETTINGS_PATH");
        std::filesystem::remove_all(folder);
    }

    Lanth::Application& app() { return *lanth->get_app(); }
    bool ready() const { return context != nullptr && context->valid(); }
    // Ends the renderer, then holds the layer's log to what it must be.
    void shutdownClean() {
        context->shutdown();
        expectCleanValidation(validationLog());
    }

    // One task and one screen update, as the "Gfx Thread" runs them; returns
    // once the workload and the present they made are through.
    void runFrame(std::uint32_t list = ListAddress) {
        const OSTask task = graphicsTask(list);
        context->send_dl(&task);
        context->update_screen();
        waitForQueues();
    }
    void waitForQueues() {
        app().workloadQueue->waitForWorkloadId(app().state->workloadId);
        app().presentQueue->waitForPresentId(app().state->presentId);
        app().workloadQueue->waitForIdle();
        app().presentQueue->waitForIdle();
    }

    // The game's colour target, read as the present thread reads targets:
    // under the render-target lock the workload thread draws under, which
    // also covers the target table the framebuffer lock guards elsewhere.
    Lanth::RenderTarget* colorTarget() {
        std::lock_guard targetLock(app().sharedQueueResources->renderTargetMutex);
        return findColorTarget();
    }

    // The render target's resolved picture.
    Picture target() {
        Picture picture;
        std::lock_guard targetLock(app().sharedQueueResources->renderTargetMutex);
        Lanth::RenderTarget* found = findColorTarget();
        if (found == nullptr) {
            return picture;
        }
        Lanth::RenderWorker worker(app().device.get(), "Frame Test", kestra::RenderCommandListType::DIRECT);
        kestra::RenderTexture* texture = found->getResolvedTexture();
        const std::vector<std::uint8_t> bytes = readTexture(worker, texture);
        picture.width = static_cast<int>(found->width);
        picture.height = static_cast<int>(found->height);
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            picture.pixels.push_back(static_cast<std::uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
        }
        return picture;
    }

    Lanth::RenderTarget* findColorTarget() {
        Lanth::SharedQueueResources& shared = *app().sharedQueueResources;
        std::lock_guard lock(shared.framebufferMutex);
        const Lanth::RenderTargetKey key{ColorImage, FrameWidth, 2, Lanth::RenderTargetKey::Color};
        if (shared.renderTargetManager.targets.count(key.hash()) == 0) {
            return nullptr;
        }
        return &shared.renderTargetManager.get(key, true);
    }

    // The window's pixels as the X server has them.
    Picture windowPicture() {
        Picture picture;
        XSync(display, False);
        XImage* image = XGetImage(display, xWindow, 0, 0, WindowWidth, WindowHeight, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return picture;
        }
        picture.width = WindowWidth;
        picture.height = WindowHeight;
        for (int y = 0; y < WindowHeight; y++) {
            for (int x = 0; x < WindowWidth; x++) {
                picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
            }
        }
        XDestroyImage(image);
        return picture;
    }

    // The window once its pixel at a framebuffer position shows the colour, or
    // as it is after a few seconds.
    Picture windowShowing(int x, int y, std::uint32_t color) {
        Picture picture;
        for (int attempt = 0; attempt < 100; attempt++) {
            picture = windowPicture();
            if (!picture.pixels.empty() && picture.at(2 * x + 1, 2 * y + 1) == color) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return picture;
    }

    // The layer's messages of this run; empty lines and its start-up notice left out.
    std::string validationLog() const {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::vector<std::uint8_t> memory;
    std::filesystem::path folder;
    std::filesystem::path log;
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window xWindow = 0;
    vetrin::renderer::GraphicsConfig previousConfig;
    std::unique_ptr<vetrin::renderer::RendererContext> context;
    zarnui::renderer::LanthContext* lanth = nullptr;
};

class RendererFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        zarnui::programconfig::set_program_name("Zarn UI test");
        zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
        // The renderer tells the graphics page which antialiasing it offers.
        zarnui::config::create_graphics_tab("Graphics");
        // The game runs, so the launcher stays hidden.
        vetrin::set_runtime_hooks(vetrin::RuntimeHooks{[] { return true; }, nullptr, nullptr});
    }
    void TearDown() override {
        vetrin::set_runtime_hooks(vetrin::RuntimeHooks{});
        zarnui::config::reset_config_menus();
        SDL_Quit();
    }
};

// The window pixel at the centre of a framebuffer pixel: the 320 x 240 picture
// fills the 640 x 480 window twice over.
std::uint32_t windowAt(const Picture& window, int x, int y) {
    return window.at(2 * x + 1, 2 * y + 1);
}

TEST_F(RendererFrameTest, TheGamesFrameReachesTheTargetAndTheWindow) {
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    frame.runFrame();

    const Picture target = frame.target();
    ASSERT_EQ(target.width, FrameWidth);
    ASSERT_EQ(target.height, FrameHeight);
    const Picture window = frame.windowShowing(ScissorEdge + 4, FrameHeight / 2, Inside.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    int wrongTarget = 0;
    int wrongWindow = 0;
    const std::vector<std::pair<int, int>> interior = interiorPixels();
    for (const auto& [x, y] : interior) {
        const std::uint32_t expected = expectedColor(x, y);
        if (target.at(x, y) != expected && wrongTarget++ < 8) {
            ADD_FAILURE() << "target (" << x << ", " << y << ") is " << std::hex << target.at(x, y) << ", not "
                          << expected;
        }
        // The crop margins (4 pixels, 8 at the bottom) stay black.
        if (x < 4 || y < 4 || x >= FrameWidth - 4 || y >= FrameHeight - 8) {
            continue;
        }
        if (windowAt(window, x, y) != expected && wrongWindow++ < 8) {
            ADD_FAILURE() << "window (" << x << ", " << y << ") is " << std::hex << windowAt(window, x, y) << ", not "
                          << expected;
        }
    }
    EXPECT_EQ(wrongTarget, 0);
    EXPECT_EQ(wrongWindow, 0);
    // The margins cropped away, the border inside them, the fill cut at the scissor.
    EXPECT_EQ(windowAt(window, 1, FrameHeight / 2), 0u);
    EXPECT_EQ(windowAt(window, FrameWidth / 2, FrameHeight - 3), 0u);
    EXPECT_EQ(windowAt(window, 8, FrameHeight / 2), Border.rgb());
    EXPECT_EQ(windowAt(window, FrameWidth / 2, ScissorEdge - 4), Border.rgb());

    frame.shutdownClean();
}

TEST_F(RendererFrameTest, LoadedTexturesReachTheGPUUnderTheirTMEMHashesOnce) {
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    frame.runFrame();
    Lanth::TextureCache& cache = *frame.app().textureCache;
    const TextureHashes hashes = expectedHashes();
    const auto versionNow = [&cache] {
        std::lock_guard lock(cache.mutex);
        return cache.textureTable.globalVersion;
    };
    for (const std::uint64_t hash : {hashes.block, hashes.tile, hashes.indexed}) {
        std::uint32_t slot = 0;
        ASSERT_TRUE(cache.useTextureIndex(hash, 1, slot)) << std::hex << hash;
        ASSERT_NE(cache.getTexture(slot), nullptr);
        EXPECT_TRUE(cache.getTexture(slot)->decodeTMEM) << "decoded from TMEM on the GPU";
    }
    EXPECT_EQ(frame.app().state->textureManager.uploadedHashes.size(), 3u);
    const std::uint32_t version = versionNow();
    const std::size_t textures = cache.textureTable.textures.size();

    // The next frame samples the same textures: nothing is queued or made again.
    frame.runFrame();
    EXPECT_EQ(versionNow(), version);
    EXPECT_EQ(cache.textureTable.textures.size(), textures);
    EXPECT_EQ(frame.app().state->textureManager.uploadedHashes.size(), 3u);
    frame.shutdownClean();
}

struct TexturesCase {
    const char* name;
    int textures;
    int frames;
};

class FrameTexturesTest : public RendererFrameTest, public ::testing::WithParamInterface<TexturesCase> {};

// Every texture a frame loads draws with its own colour, in the target and in
// guest memory, on every frame the same list is sent: each is loaded over the
// one before in TMEM, and a frame binds far more textures than one array of
// the raster shaders holds on this device.
TEST_P(FrameTexturesTest, EveryTextureDrawsWithItsOwnColourOnEveryFrame) {
    namespace tf = zarn::test::texture_frames;
    const TexturesCase& textures = GetParam();
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    tf::writeTexturesFrame(frame.memory, textures.textures, textures.textures);
    ::testing::internal::CaptureStderr();
    for (int f = 0; f < textures.frames; f++) {
        frame.runFrame(tf::TexturesListAddress);
        const Picture target = frame.target();
        ASSERT_EQ(target.width, FrameWidth);
        const Guest guest(frame.memory);
        int wrong = 0;
        for (int k = 0; k < textures.textures; k++) {
            const Rgb5 expected = tf::textureColor(k);
            for (const auto& [dx, dy] : tf::CellPoints) {
                const int x = tf::cellLeft(k) + dx;
                const int y = tf::cellTop(k) + dy;
                const std::uint16_t held =
                    guest.readHalf(ColorImage + 2u * static_cast<std::uint32_t>(y * FrameWidth + x));
                if ((target.at(x, y) != expected.rgb() || held != expected.packed()) && wrong++ < 8) {
                    ADD_FAILURE() << "frame " << f << ", texture " << k << " at (" << x << ", " << y << "): target "
                                  << std::hex << target.at(x, y) << ", guest memory " << held << ", not "
                                  << expected.rgb() << " / " << expected.packed();
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "frame " << f;
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("Texture slot"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("descriptor index"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("raster texture arrays"), std::string::npos) << printed;
    frame.shutdownClean();
}

INSTANTIATE_TEST_SUITE_P(Counts, FrameTexturesTest,
                         ::testing::Values(TexturesCase{"TwoOverTheSameTMEM", 2, 3}, TexturesCase{"Forty", 40, 2},
                                           TexturesCase{"ThreeHundred", 300, 2}),
                         [](const ::testing::TestParamInfo<TexturesCase>& param) { return param.param.name; });

// The RDP keeps its tiles, modes and TMEM from one task to the next: a list
// that only draws a rectangle samples the texture the one before loaded last,
// drawn or not.
TEST_F(RendererFrameTest, ATaskDrawsWithTheTilesAndTMEMTheTaskBeforeLeft) {
    namespace tf = zarn::test::texture_frames;
    constexpr int Cell = 100;
    for (const int drawn : {2, 1}) {
        SCOPED_TRACE(drawn);
        FrameContext frame(Native);
        ASSERT_TRUE(frame.ready());
        constexpr int Loaded = 2;
        tf::writeTexturesFrame(frame.memory, Loaded, drawn);
        tf::writeLeftoverList(frame.memory, Cell);
        frame.runFrame(tf::TexturesListAddress);
        frame.runFrame(tf::LeftoverListAddress);
        const Picture target = frame.target();
        ASSERT_EQ(target.width, FrameWidth);
        const Guest guest(frame.memory);
        const Rgb5 expected = tf::textureColor(Loaded - 1);
        for (const auto& [dx, dy] : tf::CellPoints) {
            const int x = tf::cellLeft(Cell) + dx;
            const int y = tf::cellTop(Cell) + dy;
            EXPECT_EQ(target.at(x, y), expected.rgb()) << x << ", " << y;
            EXPECT_EQ(guest.readHalf(ColorImage + 2u * static_cast<std::uint32_t>(y * FrameWidth + x)),
                      expected.packed())
                << x << ", " << y;
        }
        // What the first list drew stays.
        EXPECT_EQ(target.at(tf::cellLeft(0) + 4, tf::cellTop(0) + 4), tf::textureColor(0).rgb());
        frame.shutdownClean();
    }
}

// Without GPU copies each colour image of a frame is rendered to guest memory
// on its own; a draw into the second image that samples the tile of the first
// image's last draw shows that tile's texture, however many came before it.
TEST_F(RendererFrameTest, ADrawInALaterPartOfAFrameSamplesTheTextureOfTheTileItShares) {
    namespace tf = zarn::test::texture_frames;
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    frame.app().emulatorConfig.renderToRAM = true;
    frame.app().emulatorConfig.copyWithGPU = false;
    constexpr int Textures = 40;
    constexpr std::uint32_t SecondImage = DrawnImage;
    tf::writeTexturesFrame(frame.memory, Textures, Textures, SecondImage);
    for (int f = 0; f < 2; f++) {
        frame.runFrame(tf::TexturesListAddress);
        const Guest guest(frame.memory);
        for (const auto& [dx, dy] : tf::CellPoints) {
            const int x = tf::cellLeft(0) + dx;
            const int y = tf::cellTop(0) + dy;
            const auto at = static_cast<std::uint32_t>(y * FrameWidth + x);
            EXPECT_EQ(guest.readHalf(SecondImage + 2u * at), tf::textureColor(Textures - 1).packed())
                << "frame " << f << " at " << x << ", " << y;
            EXPECT_EQ(guest.readHalf(ColorImage + 2u * at), tf::textureColor(0).packed())
                << "frame " << f << " at " << x << ", " << y;
        }
    }
    frame.shutdownClean();
}

class KernelSpritesTest : public RendererFrameTest, public ::testing::WithParamInterface<int> {};

// The pixels of the first sprites of the kernel's list that are not their
// sprite's colours in the target or in guest memory; the first few are told.
int wrongSpritePixels(const Picture& target, const Guest& guest, int sprites) {
    namespace tf = zarn::test::texture_frames;
    int wrong = 0;
    for (int k = 0; k < sprites; k++) {
        for (int y = 0; y < tf::SpriteSize; y++) {
            for (int x = 0; x < tf::SpriteSize; x++) {
                const Rgb5 expected = tf::spritePixel(k, x, y);
                const int px = tf::spriteLeft(k) + x;
                const int py = tf::SpritesTop + y;
                const std::uint16_t held =
                    guest.readHalf(ColorImage + 2u * static_cast<std::uint32_t>(py * FrameWidth + px));
                if ((target.at(px, py) != expected.rgb() || held != expected.packed()) && wrong++ < 4) {
                    ADD_FAILURE() << "sprite " << k << " at (" << px << ", " << py << "): target " << std::hex
                                  << target.at(px, py) << ", guest memory " << held << ", not " << expected.rgb()
                                  << " / " << expected.packed();
                }
            }
        }
    }
    return wrong;
}

// The kernel's sprites, one list sent on ten frames over guest memory that
// does not change, each sprite in its own colours in the target and in guest
// memory on every frame; ten runs, each on a renderer of its own.
TEST_P(KernelSpritesTest, EverySpriteShowsItsOwnColoursOnEveryFrame) {
    namespace tf = zarn::test::texture_frames;
    const int sprites = GetParam();
    for (int run = 0; run < 10; run++) {
        FrameContext frame(Native);
        ASSERT_TRUE(frame.ready());
        tf::writeSpritesFrame(frame.memory, sprites);
        for (int f = 0; f < 10; f++) {
            frame.runFrame(tf::SpritesListAddress);
            const Picture target = frame.target();
            ASSERT_EQ(target.width, FrameWidth);
            ASSERT_EQ(wrongSpritePixels(target, Guest(frame.memory), sprites), 0) << "run " << run << ", frame " << f;
        }
        frame.shutdownClean();
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, KernelSpritesTest, ::testing::Values(1, 2, 5, 16),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "Sprites";
                         });

// The kernel's sprites sent on two frames, each run on a renderer of its
// own: once the workload and the present of a frame are through, the second
// frame's colour target is there with every sprite in its own colours, in
// two hundred runs.
TEST_F(RendererFrameTest, TheSecondFrameOfTheKernelsSpritesFindsItsTargetInEveryRun) {
    namespace tf = zarn::test::texture_frames;
    constexpr int Sprites = 5;
    constexpr int Runs = 200;
    int missing = 0;
    for (int run = 0; run < Runs; run++) {
        FrameContext frame(Native);
        ASSERT_TRUE(frame.ready());
        tf::writeSpritesFrame(frame.memory, Sprites);
        frame.runFrame(tf::SpritesListAddress);
        frame.runFrame(tf::SpritesListAddress);
        const Picture target = frame.target();
        if (target.width != FrameWidth) {
            ADD_FAILURE() << "run " << run << ": no target of the second frame";
            missing++;
        } else {
            EXPECT_EQ(wrongSpritePixels(target, Guest(frame.memory), Sprites), 0) << "run " << run;
        }
        frame.shutdownClean();
        if (missing > 4) {
            break;
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST_F(RendererFrameTest, ACPUDrawnFramebufferIsOnScreenAfterTheNextScreenUpdate) {
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    frame.runFrame();
    // The game's CPU draws a new picture into the shown image; the VI stays as it was.
    constexpr Rgb5 Top{0, 20, 28};
    constexpr Rgb5 Bottom{28, 4, 12};
    Guest guest(frame.memory);
    for (int y = 0; y < FrameHeight; y++) {
        for (int x = 0; x < FrameWidth; x++) {
            guest.half(ColorImage + 2u * static_cast<std::uint32_t>(y * FrameWidth + x),
                       (y < FrameHeight / 2 ? Top : Bottom).packed());
        }
    }
    frame.context->update_screen();
    frame.waitForQueues();
    const Picture window = frame.windowShowing(FrameWidth / 2, FrameHeight / 4, Top.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    for (const int x : {8, 60, 100, 170, 230, 300}) {
        EXPECT_EQ(windowAt(window, x, 20), Top.rgb()) << x;
        EXPECT_EQ(windowAt(window, x, 60), Top.rgb()) << x;
        EXPECT_EQ(windowAt(window, x, 150), Bottom.rgb()) << x;
        EXPECT_EQ(windowAt(window, x, 220), Bottom.rgb()) << x;
    }
    frame.shutdownClean();
}

// Before the game starts the retrace sends a placeholder frame and a screen
// update on every tick, the two placeholder frame buffers in turn: each is
// drawn once, and once one is shown, a screen update that shows the same
// picture from either leaves the screen alone. Once the game draws, or the
// settings change, a placeholder frame is drawn again.
TEST_F(RendererFrameTest, PlaceholderFramesAreDrawnOnceAndTheirPictureIsNotShownAgain) {
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    constexpr std::uint32_t placeholders[2] = {0x80700000u, 0x80725800u};
    Lanth::State& state = *frame.app().state;
    const auto tick = [&](int n) {
        const std::uint32_t framebuffer = placeholders[n % 2];
        frame.context->send_dummy_workload(framebuffer);
        showColorImage(framebuffer & 0xFFFFFFu);
        frame.context->update_screen();
        frame.waitForQueues();
    };
    const std::uint64_t workloads = state.workloadId;
    const std::uint64_t presents = state.presentId;
    tick(0);
    tick(1);
    EXPECT_EQ(state.workloadId, workloads + 2) << "each placeholder frame buffer drawn once";
    EXPECT_EQ(state.presentId, presents + 1) << "the second shows the same picture";
    for (int n = 2; n < 8; n++) {
        tick(n);
    }
    EXPECT_EQ(state.workloadId, workloads + 2) << "nothing drawn again";
    EXPECT_EQ(state.presentId, presents + 1) << "nothing new shown";

    // The game's frame, then a placeholder again: drawn and shown anew.
    frame.runFrame();
    const std::uint64_t after_game = state.workloadId;
    const std::uint64_t shown_game = state.presentId;
    tick(0);
    EXPECT_EQ(state.workloadId, after_game + 1);
    EXPECT_EQ(state.presentId, shown_game + 1) << "the placeholder replaces the game's picture";
    tick(0);
    EXPECT_EQ(state.workloadId, after_game + 1);
    EXPECT_EQ(state.presentId, shown_game + 1);

    // Changed settings may drop the frame buffers.
    const vetrin::renderer::GraphicsConfig before = vetrin::renderer::get_graphics_config();
    vetrin::renderer::GraphicsConfig changed = before;
    // The graphics page may have sent its own settings when the context came up.
    changed.ar_option = before.ar_option == 0 ? 1 : 0;
    ASSERT_TRUE(frame.context->update_config(before, changed));
    tick(0);
    EXPECT_EQ(state.workloadId, after_game + 2);
    frame.shutdownClean();
}

TEST_F(RendererFrameTest, ACPUWriteBeforeTheNextDisplayListIsUnderItsDraws) {
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    // The second frame finds the swap chain's size settled, so framebuffers stay.
    frame.runFrame();
    frame.runFrame();
    // Between the frames the CPU draws a block beside the triangle, where the
    // next list draws nothing.
    constexpr Rgb5 Block{28, 20, 0};
    Guest guest(frame.memory);
    for (int y = 110; y < 136; y++) {
        for (int x = 110; x < 136; x++) {
            guest.half(ColorImage + 2u * static_cast<std::uint32_t>(y * FrameWidth + x), Block.packed());
        }
    }
    frame.runFrame(TriangleListAddress);
    const Picture window = frame.windowShowing(123, 123, Block.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    const Picture target = frame.target();
    ASSERT_EQ(target.width, FrameWidth);
    for (const auto& [x, y] : {std::pair{112, 112}, std::pair{123, 123}, std::pair{133, 133}}) {
        EXPECT_EQ(target.at(x, y), Block.rgb()) << x << ", " << y;
        EXPECT_EQ(windowAt(window, x, y), Block.rgb()) << x << ", " << y;
    }
    EXPECT_EQ(target.at(60, 60), ShadeRGB) << "drawn over what the CPU left";
    frame.shutdownClean();
}

// The game reads its frame back from guest memory once the full sync's DP
// interrupt is in: with render to RAM on (the default), the GPU's pixels are
// there in the console's 16-bit format, big-endian, the alpha bit set.
TEST_F(RendererFrameTest, TheFrameTheGPUDrewIsInGuestMemoryAfterTheFullSync) {
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    const OSTask task = graphicsTask();
    frame.context->send_dl(&task);
    const Guest guest(frame.memory);
    int wrong = 0;
    for (const auto& [x, y] : interiorPixels()) {
        Rgb5 expected{};
        ASSERT_TRUE(expectedPixel(x, y, expected));
        const auto offset = 2u * static_cast<std::uint32_t>(y * FrameWidth + x);
        const std::uint16_t held = guest.readHalf(ColorImage + offset);
        if (held != expected.packed() && wrong++ < 8) {
            ADD_FAILURE() << "(" << x << ", " << y << ") holds " << std::hex << held << ", not " << expected.packed();
        }
        // The depth image: the triangle's depth under it, the clear's elsewhere.
        const bool triangle = expected.packed() == Shade.packed();
        const std::uint16_t depth = guest.readHalf(DepthImage + offset);
        const std::uint16_t expectedDepth = triangle ? depthWord(TriangleDepth) : FarthestDepth;
        if (depth != expectedDepth && wrong++ < 8) {
            ADD_FAILURE() << "depth (" << x << ", " << y << ") holds " << std::hex << depth << ", not "
                          << expectedDepth;
        }
    }
    EXPECT_EQ(wrong, 0);
    frame.context->update_screen();
    frame.waitForQueues();
    frame.shutdownClean();
}

TEST_F(RendererFrameTest, WithRenderToRAMOffGuestMemoryKeepsWhatTheCPULeft) {
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    frame.app().emulatorConfig.renderToRAM = false;
    const std::vector<std::uint8_t> before(frame.memory.begin() + ColorImage,
                                           frame.memory.begin() + ColorImage + FrameWidth * FrameHeight * 2);
    frame.runFrame();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), frame.memory.begin() + ColorImage));
    // The picture still reaches the target.
    EXPECT_EQ(frame.target().at(60, 60), ShadeRGB);
    frame.shutdownClean();
}

struct DrawnCase {
    const char* name;
    DrawnRead read;
    bool renderToRAM;
    bool copyWithGPU;
    // Neither path brings the GPU's pixels: the load reads what RDRAM held.
    bool stale;
};

class DrawnFramebufferTest : public RendererFrameTest, public ::testing::WithParamInterface<DrawnCase> {};

// A texture loaded from a framebuffer the GPU drew in the same frame samples
// the GPU's pixels: through a copy of its render target (reinterpreted for
// palette indices) or, without GPU copies, through guest memory the full sync
// wrote before the loading pair's textures were resolved.
TEST_P(DrawnFramebufferTest, ALoadFromAFramebufferTheGPUDrewSamplesItsPixels) {
    const DrawnCase& drawn = GetParam();
    FrameContext frame(Native);
    ASSERT_TRUE(frame.ready());
    frame.app().emulatorConfig.renderToRAM = drawn.renderToRAM;
    frame.app().emulatorConfig.copyWithGPU = drawn.copyWithGPU;
    writeDrawnFrame(frame.memory, drawn.read);
    frame.runFrame(DrawnListAddress);

    const Picture target = frame.target();
    ASSERT_EQ(target.width, FrameWidth);
    const Guest guest(frame.memory);
    const int width = drawnTextureWidth(drawn.read);
    int wrong = 0;
    for (int y = 0; y < DrawnSize; y++) {
        for (int x = 0; x < width; x++) {
            const Rgb5 expected = drawn.stale ? Stale : drawnTexel(drawn.read, x, y);
            const int px = CopyLeft + x;
            const int py = CopyTop + y;
            if (target.at(px, py) != expected.rgb() && wrong++ < 8) {
                ADD_FAILURE() << "target (" << px << ", " << py << ") is " << std::hex << target.at(px, py) << ", not "
                              << expected.rgb();
            }
            if (!drawn.renderToRAM) {
                continue;
            }
            const std::uint16_t held =
                guest.readHalf(ColorImage + 2u * static_cast<std::uint32_t>(py * FrameWidth + px));
            if (held != expected.packed() && wrong++ < 8) {
                ADD_FAILURE() << "guest memory (" << px << ", " << py << ") holds " << std::hex << held << ", not "
                              << expected.packed();
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The drawn framebuffer itself is in guest memory only when rendered to RAM.
    const std::uint16_t corner = guest.readHalf(DrawnImage + 2u * (DrawnSize * (DrawnSize - 1) + DrawnSize - 1));
    EXPECT_EQ(corner, (drawn.renderToRAM ? DrawnTexels[3] : Stale).packed());
    frame.shutdownClean();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DrawnFramebufferTest,
    ::testing::Values(DrawnCase{"ColorsThroughACopy", DrawnRead::Colors, false, true, false},
                      DrawnCase{"IndicesThroughAReinterpretedCopy", DrawnRead::PaletteIndices, false, true, false},
                      DrawnCase{"ColorsThroughACopyRenderedToRAM", DrawnRead::Colors, true, true, false},
                      DrawnCase{"IndicesThroughACopyRenderedToRAM", DrawnRead::PaletteIndices, true, true, false},
                      DrawnCase{"ColorsThroughGuestMemory", DrawnRead::Colors, true, false, false},
                      DrawnCase{"IndicesThroughGuestMemory", DrawnRead::PaletteIndices, true, false, false},
                      DrawnCase{"NeitherReadsWhatRDRAMHeld", DrawnRead::Colors, false, false, true}),
    [](const ::testing::TestParamInfo<DrawnCase>& param) { return param.param.name; });

// Counts the pixels that differ from what is expected, reporting the first few.
struct Mismatches {
    int count = 0;
    void check(const char* where, int x, int y, std::uint32_t held, std::uint32_t expected) {
        if (held != expected && count++ < 8) {
            ADD_FAILURE() << where << " (" << x << ", " << y << ") is " << std::hex << held << ", not " << expected;
        }
    }
};

// The window filters, so only a pixel whose eight neighbours are predicted
// as it is is held to its colour there; predict(x, y, colour) is false where
// nothing is predicted.
template <typename Predict>
bool uniformAround(int x, int y, Predict predict) {
    Rgb5 centre{};
    if (!predict(x, y, centre)) {
        return false;
    }
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            Rgb5 around{};
            if (!predict(x + dx, y + dy, around) || around.packed() != centre.packed()) {
                return false;
            }
        }
    }
    return true;
}

// Inside the picture the window shows: the crop margins (4 pixels, 8 at the bottom) stay black.
bool insideCrop(int x, int y) {
    return x >= 4 && y >= 4 && x < FrameWidth - 4 && y < FrameHeight - 8;
}

// Two overlapping triangles at two depths after the console's depth clear:
// wherever they overlap the nearer one shows, whichever is drawn first, in
// the render target, the window and guest memory (colours and depth words).
namespace depth_scene {

constexpr std::uint32_t ClearListAddress = 0x50000;
constexpr std::uint32_t SceneListAddress = 0x51000;
constexpr std::uint32_t SceneProjectionAddress = 0x20400;
constexpr std::uint32_t SceneVertexAddress = 0x20500;

// Right-angled at the top left, the legs along the axes.
struct Triangle {
    int left;
    int top;
    int size;
    Rgb5 color;
    std::int16_t z;
};
constexpr Triangle NearTriangle{40, 40, 160, {30, 6, 2}, -256};
constexpr Triangle FarTriangle{80, 80, 150, {2, 10, 29}, 256};

// The projection takes z / 512 into clip space; the viewport maps that
// around the middle of the depth range.
double depthOf(std::int16_t z) {
    return z / 512.0 * ViewportDepth + ViewportDepth;
}

enum class Side { Inside, Outside, Edge };

// Where a pixel's centre lies, two pixels of margin counting as the edge.
Side sideOf(const Triangle& t, int x, int y) {
    const double cx = x + 0.5;
    const double cy = y + 0.5;
    constexpr double Margin = 2.0;
    const double inner = std::min({cx - t.left, cy - t.top, (t.left + t.top + t.size - cx - cy) / std::sqrt(2.0)});
    if (inner >= Margin) {
        return Side::Inside;
    }
    return inner <= -Margin ? Side::Outside : Side::Edge;
}

// What the scene holds at a pixel: false where an edge makes it uncertain.
bool expectedAt(int x, int y, Rgb5& color, std::uint16_t& depth) {
    const Side near = sideOf(NearTriangle, x, y);
    const Side far = sideOf(FarTriangle, x, y);
    if (near == Side::Inside) {
        color = NearTriangle.color;
        depth = depthWord(depthOf(NearTriangle.z));
        return true;
    }
    if (near == Side::Edge || far == Side::Edge) {
        return false;
    }
    if (far == Side::Inside) {
        color = FarTriangle.color;
        depth = depthWord(depthOf(FarTriangle.z));
        return true;
    }
    color = Border;
    depth = FarthestDepth;
    return true;
}

// The colour the scene predicts at a pixel.
bool colorAt(int x, int y, Rgb5& color) {
    std::uint16_t depth = 0;
    return expectedAt(x, y, color, depth);
}

// The scene's lists: the depth clear in a task of its own or at the start of
// the scene's, the background, then both triangles in one order or the other.
void writeScene(std::vector<std::uint8_t>& memory, bool nearFirst, bool separateClear) {
    Guest guest(memory);
    const float projection[16] = {1.0f / 160, 0, 0, 0, 0, -1.0f / 120, 0, 0, 0, 0, 1.0f / 512, 0, -1, 1, 0, 1};
    guest.matrix(SceneProjectionAddress, projection);
    const Triangle* order[2] = {&NearTriangle, &FarTriangle};
    if (!nearFirst) {
        std::swap(order[0], order[1]);
    }
    for (std::uint32_t t = 0; t < 2; t++) {
        const Triangle& triangle = *order[t];
        const int corners[3][2] = {{triangle.left, triangle.top},
                                   {triangle.left + triangle.size, triangle.top},
                                   {triangle.left, triangle.top + triangle.size}};
        const std::uint32_t rgba = triangle.color.rgb() << 8 | 0xFFu;
        for (std::uint32_t v = 0; v < 3; v++) {
            guest.vertex(SceneVertexAddress + 16 * (3 * t + v), static_cast<std::int16_t>(corners[v][0]),
                         static_cast<std::int16_t>(corners[v][1]), triangle.z, rgba);
        }
    }
    std::vector<Command> clear = depthClear();
    clear.insert(clear.end(), {fullSync(), endList()});
    guest.list(ClearListAddress, clear);
    std::vector<Command> scene =
        separateClear ? std::vector<Command>{pipeSync(), depthImage(DepthImage)} : depthClear();
    scene.insert(scene.end(),
                 {colorImage(ColorImage), scissor(0, 0, FrameWidth, FrameHeight), otherMode(FillCycle | NoDither, 0),
                  fillColor(Border), fillRectangle(0, 0, FrameWidth - 1, FrameHeight - 1)});
    const std::vector<Command> triangles = shadedTriangles(SceneProjectionAddress, SceneVertexAddress, 6);
    scene.insert(scene.end(), triangles.begin(), triangles.end());
    scene.insert(scene.end(), {triangle(0, 1, 2), triangle(3, 4, 5), fullSync(), endList()});
    guest.list(SceneListAddress, scene);
}

struct DepthCase {
    const char* name;
    bool nearFirst;
    bool separateClear;
    // Off, the depth image reaches the scene's pair only through its render target.
    bool renderToRAM;
    Configuration configuration;
};

constexpr Configuration Double{"Double", 1, 0, 0, 2, 1};

class DepthSceneTest : public RendererFrameTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthSceneTest, TheNearerTriangleShowsWhereTheyOverlap) {
    const DepthCase& c = GetParam();
    FrameContext frame(c.configuration);
    ASSERT_TRUE(frame.ready());
    frame.app().emulatorConfig.renderToRAM = c.renderToRAM;
    writeScene(frame.memory, c.nearFirst, c.separateClear);
    if (c.separateClear) {
        // The clear's frame shows another image, as a game's double buffer
        // does, so that the scene's screen update changes the VI and presents.
        showColorImage(DepthImage);
        frame.runFrame(ClearListAddress);
        showColorImage();
    }
    frame.runFrame(SceneListAddress);

    const int s = c.configuration.scale;
    const Picture target = frame.target();
    ASSERT_EQ(target.width, FrameWidth * s);
    ASSERT_EQ(target.height, FrameHeight * s);
    // Inside both triangles, a pixel the window shows once the frame is up.
    const Picture window = frame.windowShowing(120, 100, NearTriangle.color.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    const Guest guest(frame.memory);
    Mismatches wrong;
    int overlapping = 0;
    for (int y = 0; y < FrameHeight; y++) {
        for (int x = 0; x < FrameWidth; x++) {
            Rgb5 color{};
            std::uint16_t depth = 0;
            if (!expectedAt(x, y, color, depth)) {
                continue;
            }
            overlapping += sideOf(NearTriangle, x, y) == Side::Inside && sideOf(FarTriangle, x, y) == Side::Inside;
            for (int dy = 0; dy < s; dy++) {
                for (int dx = 0; dx < s; dx++) {
                    wrong.check("target", x, y, target.at(x * s + dx, y * s + dy), color.rgb());
                }
            }
            if (insideCrop(x, y) && uniformAround(x, y, colorAt)) {
                wrong.check("window", x, y, windowAt(window, x, y), color.rgb());
            }
            if (c.renderToRAM) {
                const auto offset = 2u * static_cast<std::uint32_t>(y * FrameWidth + x);
                wrong.check("colour image", x, y, guest.readHalf(ColorImage + offset), color.packed());
                wrong.check("depth image", x, y, guest.readHalf(DepthImage + offset), depth);
            }
        }
    }
    EXPECT_EQ(wrong.count, 0);
    EXPECT_GT(overlapping, 2000) << "the triangles overlap";
    frame.shutdownClean();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DepthSceneTest,
    ::testing::Values(DepthCase{"NearFirst", true, false, true, Native},
                      DepthCase{"FarFirst", false, false, true, Native},
                      DepthCase{"NearFirstClearedBefore", true, true, true, Native},
                      DepthCase{"FarFirstClearedBefore", false, true, true, Native},
                      DepthCase{"NearFirstClearedBeforeOnlyOnTheGPU", true, true, false, Native},
                      DepthCase{"FarFirstClearedBeforeOnlyOnTheGPU", false, true, false, Native},
                      DepthCase{"NearFirstDouble", true, false, true, Double},
                      DepthCase{"FarFirstDouble", false, false, true, Double},
                      DepthCase{"NearFirstClearedBeforeDouble", true, true, true, Double},
                      DepthCase{"FarFirstClearedBeforeDouble", false, true, true, Double},
                      DepthCase{"NearFirstClearedBeforeOnlyOnTheGPUDouble", true, true, false, Double},
                      DepthCase{"FarFirstClearedBeforeOnlyOnTheGPUDouble", false, true, false, Double}),
    [](const ::testing::TestParamInfo<DepthCase>& param) { return param.param.name; });

} // namespace depth_scene

// A pair without a depth image draws over a depth target of its renderer's
// own: the renderer state's at the native size when it renders into guest
// memory, the workload thread's at the scaled one, each a depth image.
class FallbackDepthTest : public RendererFrameTest, public ::testing::WithParamInterface<Configuration> {};

TEST_P(FallbackDepthTest, APairWithoutADepthImageDrawsOverADepthTargetOfItsDrawingSize) {
    namespace tf = zarn::test::texture_frames;
    const Configuration& configuration = GetParam();
    FrameContext frame(configuration);
    ASSERT_TRUE(frame.ready());
    frame.app().emulatorConfig.renderToRAM = true;
    tf::writeSpritesFrame(frame.memory, 2);
    frame.runFrame(tf::SpritesListAddress);
    const auto expectDepth = [](const Lanth::RenderTarget* target, int scale, const char* whose) {
        SCOPED_TRACE(whose);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->usage, Lanth::RenderTargetKey::Depth);
        EXPECT_EQ(target->width, static_cast<std::uint32_t>(FrameWidth * scale));
        EXPECT_EQ(target->height, static_cast<std::uint32_t>(FrameHeight * scale));
        ASSERT_NE(target->texture, nullptr);
        const kestra::RenderTextureDesc& desc = static_cast<kestra::VulkanTexture*>(target->texture.get())->desc;
        EXPECT_EQ(desc.flags & kestra::RenderTextureFlags::DEPTH_TARGET, kestra::RenderTextureFlags::DEPTH_TARGET);
        EXPECT_EQ(desc.width, static_cast<std::uint32_t>(FrameWidth * scale));
        EXPECT_EQ(desc.height, static_cast<std::uint32_t>(FrameHeight * scale));
    };
    expectDepth(frame.app().state->ownDepthTarget.get(), 1, "the renderer state's");
    {
        std::lock_guard targetLock(frame.app().sharedQueueResources->renderTargetMutex);
        expectDepth(frame.app().workloadQueue->ownedTarget.get(), configuration.scale, "the workload thread's");
    }
    frame.shutdownClean();
}

INSTANTIATE_TEST_SUITE_P(Resolutions, FallbackDepthTest, ::testing::Values(Native, depth_scene::Double),
                         [](const ::testing::TestParamInfo<Configuration>& param) { return param.param.name; });

// A raw RDP stream, as the display processor runs it: a fill-mode triangle
// fills exactly its own rows and columns, and a fill rectangle still clears
// its rectangle, corners included.
namespace fill_triangle {

constexpr std::uint32_t StreamAddress = 0x52000;
constexpr Rgb5 Red{31, 0, 0};
// Rows 10 to 19; on row y from column 10 to column 10 + (y - 10).
constexpr std::uint32_t TriangleWords[8] = {0x08800050u, 0x00500028u, 0x00140000u, 0x00000000u,
                                            0x000A0000u, 0x00000000u, 0x000A0000u, 0x00010000u};
constexpr int RectLeft = 200, RectTop = 100, RectRight = 219, RectBottom = 119;

Rgb5 expectedAt(int x, int y) {
    if (y >= 10 && y <= 19 && x >= 10 && x <= 10 + (y - 10)) {
        return Red;
    }
    if (x >= RectLeft && x <= RectRight && y >= RectTop && y <= RectBottom) {
        return Inside;
    }
    return Border;
}

class FillTriangleTest : public RendererFrameTest, public ::testing::WithParamInterface<Configuration> {};

TEST_P(FillTriangleTest, AFillModeTriangleCoversItsRowsAndAFillRectangleStillClears) {
    const Configuration& configuration = GetParam();
    FrameContext frame(configuration);
    ASSERT_TRUE(frame.ready());
    Guest guest(frame.memory);
    std::vector<Command> stream = {pipeSync(),
                                   colorImage(ColorImage),
                                   scissor(0, 0, FrameWidth, FrameHeight),
                                   otherMode(FillCycle | NoDither, 0),
                                   fillColor(Border),
                                   fillRectangle(0, 0, FrameWidth - 1, FrameHeight - 1),
                                   fillColor(Red)};
    for (int w = 0; w < 8; w += 2) {
        stream.emplace_back(TriangleWords[w], TriangleWords[w + 1]);
    }
    stream.insert(stream.end(),
                  {fillColor(Inside), fillRectangle(RectLeft, RectTop, RectRight, RectBottom), fullSync()});
    const std::uint32_t end = guest.list(StreamAddress, stream);
    // The stream goes to the display processor as the game's RDP task hands it over.
    frame.app().processDisplayLists(frame.memory.data(), StreamAddress, end, false);
    frame.context->update_screen();
    frame.waitForQueues();

    const int s = configuration.scale;
    const Picture target = frame.target();
    ASSERT_EQ(target.width, FrameWidth * s);
    const Picture window = frame.windowShowing(15, 18, Red.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    Mismatches wrong;
    const auto predicted = [](int x, int y, Rgb5& color) {
        color = expectedAt(x, y);
        return true;
    };
    for (int y = 0; y < FrameHeight; y++) {
        for (int x = 0; x < FrameWidth; x++) {
            const Rgb5 expected = expectedAt(x, y);
            for (int dy = 0; dy < s; dy++) {
                for (int dx = 0; dx < s; dx++) {
                    wrong.check("target", x, y, target.at(x * s + dx, y * s + dy), expected.rgb());
                }
            }
            if (insideCrop(x, y) && uniformAround(x, y, predicted)) {
                wrong.check("window", x, y, windowAt(window, x, y), expected.rgb());
            }
            wrong.check("guest memory", x, y,
                        guest.readHalf(ColorImage + 2u * static_cast<std::uint32_t>(y * FrameWidth + x)),
                        expected.packed());
        }
    }
    EXPECT_EQ(wrong.count, 0);
    frame.shutdownClean();
}

INSTANTIATE_TEST_SUITE_P(Resolutions, FillTriangleTest, ::testing::Values(Native, depth_scene::Double),
                         [](const ::testing::TestParamInfo<Configuration>& param) { return param.param.name; });

} // namespace fill_triangle

// The native frame's target, made once for the scaled cases.
const Picture& nativeTarget() {
    static const Picture picture = [] {
        FrameContext frame(Native);
        Picture made;
        if (frame.context != nullptr && frame.context->valid()) {
            frame.runFrame();
            made = frame.target();
        }
        return made;
    }();
    return picture;
}

class ScaledFrameTest : public RendererFrameTest, public ::testing::WithParamInterface<Configuration> {};

TEST_P(ScaledFrameTest, TheFrameIsTheNativeOneScaledWithFourSamples) {
    const Configuration& configuration = GetParam();
    const Picture& native = nativeTarget();
    ASSERT_EQ(native.width, FrameWidth);
    FrameContext frame(configuration);
    ASSERT_TRUE(frame.ready());
    frame.runFrame();

    // Four samples are asked for; a device that cannot place them renders one.
    const std::uint32_t samples = frame.app().device->getCapabilities().sampleLocations ? configuration.samples : 1;
    Lanth::RenderTarget* target = frame.colorTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->multisampling.sampleCount, samples);
    EXPECT_EQ(static_cast<kestra::VulkanTexture*>(target->texture.get())->desc.multisampling.sampleCount, samples);
    const int s = configuration.scale;
    const Picture scaled = frame.target();
    ASSERT_EQ(scaled.width, FrameWidth * s);
    ASSERT_EQ(scaled.height, FrameHeight * s);
    int wrong = 0;
    for (const auto& [x, y] : interiorPixels()) {
        for (int dy = 0; dy < s; dy++) {
            for (int dx = 0; dx < s; dx++) {
                const std::uint32_t shown = scaled.at(x * s + dx, y * s + dy);
                if ((shown != native.at(x, y) || shown != expectedColor(x, y)) && wrong++ < 8) {
                    ADD_FAILURE() << "(" << x << ", " << y << ") + (" << dx << ", " << dy << ") is " << std::hex
                                  << shown << ", natively " << native.at(x, y);
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The window shows the same picture whatever the resolution.
    const Picture window = frame.windowShowing(ScissorEdge + 4, FrameHeight / 2, Inside.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    for (const auto& [x, y] :
         {std::pair{60, 60}, std::pair{BlockLeft + 4, BlockTop + 4}, std::pair{TileLeft + 28, TileTop + 28},
          std::pair{IndexLeft + 62, IndexTop + 14}, std::pair{250, 180}, std::pair{8, 120}}) {
        EXPECT_EQ(windowAt(window, x, y), expectedColor(x, y)) << x << ", " << y;
    }
    frame.shutdownClean();
}

// A stored "MSAA4X" on this device, which cannot place samples: the renderer
// renders one sample, says so once however often it builds its description,
// its configuration reports no antialiasing, and the picture is the
// one-sample one to the last pixel, every pixel-aligned edge sharp. The
// report is once per process, so the frame runs in a fresh process of its own.
TEST_F(RendererFrameTest, AStoredFourSampleSettingRendersOneSampleWithSharpEdgesAndSaysSoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::string> failures;
            const auto check = [&](bool ok, const std::string& what) {
                if (!ok) {
                    failures.push_back(what);
                }
            };
            ::testing::internal::CaptureStderr();
            Picture stored;
            {
                FrameContext frame(Configuration{"StoredFourSamples", 0, 0, 2, 1, 4});
                check(frame.ready(), "the renderer did not start");
                if (frame.ready()) {
                    check(!frame.app().device->getCapabilities().sampleLocations, "the device places samples");
                    frame.runFrame();
                    Lanth::RenderTarget* target = frame.colorTarget();
                    check(target != nullptr, "no render target");
                    if (target != nullptr) {
                        check(target->multisampling.sampleCount == 1, "the target has more than one sample");
                        check(static_cast<kestra::VulkanTexture*>(target->texture.get())
                                      ->desc.multisampling.sampleCount == 1,
                              "the target's texture has more than one sample");
                        check(target->resolvedTexture == nullptr, "the target has a resolve copy");
                    }
                    check(frame.app().userConfig.msaaSampleCount() == 1, "the configuration reports antialiasing");
                    stored = frame.target();
                    frame.context->shutdown();
                    const std::string trouble = validationTrouble(frame.validationLog());
                    check(trouble.empty(), trouble);
                }
            }
            // A second renderer in the process builds its description again.
            const Picture& native = nativeTarget();
            const std::string output = ::testing::internal::GetCapturedStderr();
            std::size_t reports = 0;
            for (std::size_t at = output.find("[qzv][msaa]"); at != std::string::npos;
                 at = output.find("[qzv][msaa]", at + 1)) {
                reports++;
            }
            check(reports == 1, "the sample count was reported " + std::to_string(reports) + " times");
            check(output.find("[qzv][msaa] requested sampleCount=4 (forcing 1; see resolve workaround)\n") !=
                      std::string::npos,
                  "no report of the refused request");
            const bool sized = stored.width == FrameWidth && stored.height == FrameHeight &&
                               native.width == FrameWidth && native.height == FrameHeight;
            check(sized, "the pictures have the wrong size");
            if (sized) {
                int wrong = 0;
                for (int y = 0; y < FrameHeight; y++) {
                    for (int x = 0; x < FrameWidth; x++) {
                        const std::uint32_t expected = expectedColor(x, y);
                        const bool right =
                            stored.at(x, y) == native.at(x, y) && (expected == 0 || stored.at(x, y) == expected);
                        if (!right && wrong++ < 8) {
                            std::ostringstream line;
                            line << "(" << x << ", " << y << ") is " << std::hex << stored.at(x, y) << ", one sample "
                                 << native.at(x, y) << ", predicted " << expected;
                            failures.push_back(line.str());
                        }
                    }
                }
            }
            for (const std::string& failure : failures) {
                std::fprintf(stderr, "%s\n", failure.c_str());
            }
            std::fflush(stderr);
            std::_Exit(failures.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// 2x: the doubled resolution; 4x: the doubled resolution at a downsampling of 2.
INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledFrameTest,
                         ::testing::Values(Configuration{"Double", 1, 0, 2, 2, 4},
                                           Configuration{"Quadruple", 1, 2, 2, 4, 4}),
                         [](const ::testing::TestParamInfo<Configuration>& param) { return param.param.name; });

} // namespace frame

} // namespace
