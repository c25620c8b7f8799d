// The ImGui layer on lavapipe under the validation layer, with an SDL window
// on the virtual X server: a window drawn over an image of the swap chain's
// format, no draw before the first frame, settings kept across a reopened
// layer, and which SDL events it takes.

#include "lanth/inspector/imgui_layer.hpp"

#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_swap_chain.hpp"

#include "rhi/lavapipe_fixture.hpp"
#include "rhi/lavapipe_helpers.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace Lanth {
namespace {

using namespace kestra;

constexpr std::uint32_t Width = 256;
constexpr std::uint32_t Height = 192;
// B8G8R8A8 of the clear colour (0.2, 0.4, 0.6, 1).
constexpr RenderColor ClearColor{0.2f, 0.4f, 0.6f, 1.0f};

// Provides a hidden SDL window, a swap chain for it, and a command list and fence for rendering
// into a separate image, which can be read back without presenting. Layers are locals of the
// tests, so they are gone before TearDown() destroys the device objects they were built from.
class ImGuiLayerTest : public kestra::test::LavapipeTest {
protected:
    void SetUp() override {
        // The base class comes first because it supplies the device used below.
        LavapipeTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("inspector", 0, 0, Width, Height, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        // SDL requires the caller to fill in the version before asking for the window information.
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE);
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        RenderSwapChainDesc desc;
        desc.window.display = info.info.x11.display;
        desc.window.window = info.info.x11.window;
        swapChain = queue->createSwapChain(desc);
        ASSERT_NE(swapChain, nullptr);
        list = queue->createCommandList();
        fence = device->createCommandFence();
    }
    // Releases in reverse order of creation: the swap chain refers to the X11 window and must go
    // before it, and the base class takes down the device last. gtest also calls this after a
    // failed SetUp(), so the window may still be null.
    void TearDown() override {
        fence.reset();
        list.reset();
        swapChain.reset();
        queue.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        LavapipeTest::TearDown();
    }

    std::unique_ptr<ImGuiLayer> createLayer() {
        return std::make_unique<ImGuiLayer>(device.get(), swapChain.get(), ImGuiLayer::GraphicsAPIVulkan, window);
    }

    // Clears an image of the swap chain's format, lets the layer draw over it
    // and reads it back as B8G8R8A8 words.
    std::vector<std::uint32_t> drawOverClearedImage(ImGuiLayer& layer) {
        // The layer was created for the swap chain, so the target image has to use the same
        // format.
        const RenderFormat format = static_cast<VulkanSwapChain*>(swapChain.get())->format;
        auto texture =
            device->createTexture(kestra::test::textureDesc(Width, Height, format, RenderTextureFlags::RENDER_TARGET));
        const RenderTexture* attachments[] = {texture.get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        auto framebuffer = device->createFramebuffer(framebufferDesc);
        auto readback = device->createBuffer(
            kestra::test::bufferDesc(Width * Height * 4, RenderHeapType::READBACK, RenderBufferFlags::NONE));
        list->begin();
        RenderTextureBarrier toTarget{texture.get(), RenderTextureLayout::RENDER_TARGET};
        // The image must be in the render target layout before it is cleared or drawn to.
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, ClearColor, nullptr, 0);
        layer.draw(list.get());
        // Unbinding the framebuffer ends the render pass; Vulkan does not allow the copy below
        // inside one.
        list->setFramebuffer(nullptr);
        RenderTextureBarrier toCopy{texture.get(), RenderTextureLayout::COPY_SOURCE};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        // The row width equals the image width, so rows are packed without padding and pixel (x,
        // y) is word y * Width + x of the buffer.
        list->copyTextureRegion(
            RenderTextureCopyLocation::PlacedFootprint(readback.get(), format, Width, Height, 1, Width),
            RenderTextureCopyLocation::Subresource(texture.get(), 0), 0, 0, 0, nullptr);
        // Makes the result of the copy visible to reads by the CPU.
        RenderBufferBarrier toHost{readback.get(), RenderBufferAccess::READ};
        list->barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        // The wait is needed before reading, and also because the image, framebuffer and buffer
        // are destroyed when this function returns.
        kestra::test::waitForFence(*queue, *fence);
        return kestra::test::readBufferAs<std::uint32_t>(*readback, Width * Height);
    }

    // Blue is the lowest byte on a little-endian machine, so the word is 0xFF336699.
    static std::uint32_t clearWord() {
        // 0.2, 0.4, 0.6 in 8 bits, rounded: 51, 102, 153; stored B, G, R, A.
        return 0xFF000000u | (51u << 16) | (102u << 8) | 153u;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderSwapChain> swapChain;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
};

TEST_F(ImGuiLayerTest, AWindowIsDrawnOverTheImageAndNothingElse) {
    // clearWord() assumes this byte order and no sRGB conversion, so the format is checked first.
    ASSERT_EQ(static_cast<VulkanSwapChain*>(swapChain.get())->format, RenderFormat::B8G8R8A8_UNORM);
    auto layer = createLayer();
    layer->newFrame(Width, Height);
    ImGui::SetNextWindowPos(ImVec2(16, 16));
    ImGui::SetNextWindowSize(ImVec2(96, 64));
    ImGui::Begin("Probe");
    ImGui::TextUnformatted("inspector");
    ImGui::End();
    // Completes the draw data, which layer.draw() later records into the command list.
    layer->endFrame();

    const std::vector<std::uint32_t> pixels = drawOverClearedImage(*layer);
    ASSERT_EQ(pixels.size(), Width * Height);
    int changedInside = 0;
    // The window covers x from 16 to 111 and y from 16 to 79. Staying 4 pixels inside its edges
    // leaves 88 * 56 = 4928 pixels, of which more than 4000 must differ from the clear colour.
    for (std::uint32_t y = 20; y < 76; y++) {
        for (std::uint32_t x = 20; x < 108; x++) {
            changedInside += pixels[y * Width + x] != clearWord();
        }
    }
    EXPECT_GT(changedInside, 80 * 50);
    for (std::uint32_t y = 0; y < Height; y++) {
        for (std::uint32_t x = 0; x < Width; x++) {
            if (x >= 16 && x < 112 && y >= 16 && y < 80) {
                continue;
            }
            // An assertion, so that a wrong image stops at its first bad pixel and does not print
            // thousands of lines.
            ASSERT_EQ(pixels[y * Width + x], clearWord()) << "at " << x << ", " << y;
        }
    }
}

// The display is the SDL window's when the layer has one, else the size its
// caller gives (the swap chain's); a frame without a window is drawn too.
TEST_F(ImGuiLayerTest, TheDisplayIsTheWindowsOrTheGivenSize) {
    struct Case {
        bool withWindow;
        std::uint32_t width;
        std::uint32_t height;
        ImVec2 display;
    };
    // The first case passes 640 by 480 together with the 256 by 192 window, and the window's size
    // wins. The others have no window and get exactly what they pass.
    const Case cases[] = {
        {true, 640, 480, ImVec2(Width, Height)},
        {false, Width, Height, ImVec2(Width, Height)},
        {false, 640, 480, ImVec2(640, 480)},
        // A minimised window has no area; the frame is still valid.
        {false, 0, 0, ImVec2(0, 0)},
    };
    for (const Case& c : cases) {
        auto layer = std::make_unique<ImGuiLayer>(device.get(), swapChain.get(), ImGuiLayer::GraphicsAPIVulkan,
                                                  c.withWindow ? window : nullptr);
        layer->newFrame(c.width, c.height);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2(16, 16));
        ImGui::SetNextWindowSize(ImVec2(96, 64));
        ImGui::Begin("Probe");
        ImGui::End();
        layer->endFrame();
        EXPECT_EQ(display.x, c.display.x) << c.withWindow << " " << c.width;
        EXPECT_EQ(display.y, c.display.y) << c.withWindow << " " << c.width;
        EXPECT_TRUE(ImGui::GetDrawData()->Valid);
        // The frame without area is checked only for valid draw data; the image is left out.
        if (c.width != 0) {
            const std::vector<std::uint32_t> pixels = drawOverClearedImage(*layer);
            // Pixel (40, 40) lies inside the window at (16, 16) of 96 by 64, whichever display
            // size was used.
            EXPECT_NE(pixels[40 * Width + 40], clearWord()) << c.withWindow << " " << c.width;
        }
    }
}

// There is no draw data until a frame has been ended, so draw() must leave the command list as it
// is and the whole image keeps the clear colour.
TEST_F(ImGuiLayerTest, DrawBeforeTheFirstFrameRecordsNothing) {
    auto layer = createLayer();
    const std::vector<std::uint32_t> pixels = drawOverClearedImage(*layer);
    for (std::uint32_t i = 0; i < pixels.size(); i++) {
        ASSERT_EQ(pixels[i], clearWord()) << "at " << i;
    }
}

TEST_F(ImGuiLayerTest, AReopenedLayerKeepsWindowPositionsUnderANonAsciiFolder) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        std::filesystem::u8path("lanth-\xc3\xbcser-\xe6\x97\xa5\xe6\x9c\xac-" +
                                std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path ini = folder / "lanth-imgui.ini";
    // A settings file left by an earlier run would satisfy the existence check below.
    std::filesystem::remove(ini);

    auto layer = createLayer();
    layer->setIniPath(ini);
    // ImGui stores just the pointer to this name, so the string behind it has to live as long as
    // the layer uses it.
    EXPECT_EQ(std::string(ImGui::GetIO().IniFilename), ini.string());
    layer->newFrame(Width, Height);
    ImGui::SetNextWindowPos(ImVec2(37, 41));
    ImGui::Begin("Probe");
    ImGui::End();
    layer->endFrame();
    // Destroying the layer writes the settings, which is why the file is looked for only
    // afterwards.
    layer.reset();
    EXPECT_TRUE(std::filesystem::exists(ini));

    layer = createLayer();
    // Must come before the first newFrame(), as that is when ImGui loads the settings file.
    layer->setIniPath(ini);
    ImVec2 position;
    layer->newFrame(Width, Height);
    // No position is requested this time, so (37, 41) can come only from the file.
    ImGui::Begin("Probe");
    position = ImGui::GetWindowPos();
    ImGui::End();
    layer->endFrame();
    // Released before the folder is removed, since closing a layer writes the file again.
    layer.reset();
    EXPECT_EQ(position.x, 37.0f);
    EXPECT_EQ(position.y, 41.0f);
    std::filesystem::remove_all(folder);
}

TEST_F(ImGuiLayerTest, TakesMouseAndKeysItWantsButNeverText) {
    auto layer = createLayer();
    // ImGui recomputes the capture flags when a frame begins, so the frame is completed first and
    // the flags are set by hand afterwards.
    layer->newFrame(Width, Height);
    layer->endFrame();
    ImGuiIO& io = ImGui::GetIO();

    SDL_Event text = {};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = 'a';
    io.WantCaptureKeyboard = true;
    // Refused even though the keyboard is wanted.
    EXPECT_FALSE(layer->processSDLEvent(&text));

    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    io.WantCaptureMouse = true;
    EXPECT_TRUE(layer->processSDLEvent(&motion));
    io.WantCaptureMouse = false;
    EXPECT_FALSE(layer->processSDLEvent(&motion));

    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F2;
    // WantCaptureKeyboard is still true from above; the same key is refused once it is cleared.
    EXPECT_TRUE(layer->processSDLEvent(&key));
    io.WantCaptureKeyboard = false;
    EXPECT_FALSE(layer->processSDLEvent(&key));

    SDL_Event windowEvent = {};
    windowEvent.type = SDL_WINDOWEVENT;
    windowEvent.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    io.WantCaptureMouse = true;
    io.WantCaptureKeyboard = true;
    // Window events are left to the application even with both capture flags set.
    EXPECT_FALSE(layer->processSDLEvent(&windowEvent));
}

// VK_ERROR_DEVICE_LOST is -4, printed as the unsigned 32-bit value 0xFFFFFFFC. Comparing the
// entire captured output also proves that VK_SUCCESS printed nothing.
TEST(ImGuiLayerResultTest, OnlyFailuresArePrinted) {
    ::testing::internal::CaptureStderr();
    ImGuiLayer::checkVulkanResult(VK_SUCCESS);
    ImGuiLayer::checkVulkanResult(VK_ERROR_DEVICE_LOST);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ImGui Vulkan Backend failed with error code 0xFFFFFFFC.\n");
}

} // namespace
} // namespace Lanth
