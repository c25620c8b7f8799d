// A swap chain of an X11 window on the virtual X server, on lavapipe under
// the validation layer: frames are cleared and read back from the window.

#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_swap_chain.hpp"

#include "eventually.hpp"
#include "lavapipe_fixture.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace kestra::test {
namespace {

using zarn::test::eventually;

// Owns a connection to the X server and one window on it. If the connection fails, display stays
// null and no window exists, so the other methods may be called only after checking display.
class X11Window {
public:
    X11Window(std::uint32_t width, std::uint32_t height) {
        // A null name makes Xlib take the server from the DISPLAY variable.
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return;
        }
        int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        // Redirected, the window keeps its own pixels, so windows of other
        // tests on the same server that overlap it do not show in a readback.
        int eventBase = 0;
        int errorBase = 0;
        if (XCompositeQueryExtension(display, &eventBase, &errorBase)) {
            XCompositeRedirectWindow(display, window, CompositeRedirectAutomatic);
        }
        // Must come before the first map: without this selection the server sends no MapNotify and
        // waitFor would block for good.
        XSelectInput(display, window, StructureNotifyMask);
        map();
    }
    ~X11Window() {
        if (display != nullptr) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }

    // Call this only while the window is unmapped. Mapping a mapped window has no effect and sends
    // no event, so the wait would not end.
    void map() {
        XMapWindow(display, window);
        waitFor(MapNotify);
    }
    void unmap() {
        XUnmapWindow(display, window);
        waitFor(UnmapNotify);
    }
    void resize(std::uint32_t width, std::uint32_t height) {
        XResizeWindow(display, window, width, height);
        XSync(display, False);
        XWindowAttributes attributes = {};
        // Polls the server's view of the window, so the new size is in force before a test asks
        // the swap chain about it.
        ASSERT_TRUE(eventually([&] {
            XGetWindowAttributes(display, window, &attributes);
            return attributes.width == static_cast<int>(width) && attributes.height == static_cast<int>(height);
        }));
    }
    // Blocks without a time limit and drops the other structure events it meets on the way, such
    // as those of a resize.
    void waitFor(int type) {
        XEvent event;
        do {
            XWindowEvent(display, window, StructureNotifyMask, &event);
        } while (event.type != type);
    }

    // The window's pixels as 0xRRGGBB; empty when they cannot be read.
    std::vector<std::uint32_t> pixels(std::uint32_t width, std::uint32_t height) {
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
        std::vector<std::uint32_t> result;
        if (image == nullptr) {
            return result;
        }
        for (std::uint32_t y = 0; y < height; y++) {
            for (std::uint32_t x = 0; x < width; x++) {
                // The mask removes the bits above the three colour bytes, which may hold alpha or
                // padding.
                result.push_back(
                    static_cast<std::uint32_t>(XGetPixel(image, static_cast<int>(x), static_cast<int>(y))) & 0xFFFFFFu);
            }
        }
        XDestroyImage(image);
        return result;
    }

    // Lends out the display and window without giving them away, so this object must outlive a
    // swap chain made from the handle.
    RenderWindow handle() const { return {display, static_cast<std::uintptr_t>(window)}; }

    Display* display = nullptr;
    Window window = 0;
};

bool allEqual(const std::vector<std::uint32_t>& pixels, std::uint32_t value) {
    // An empty list means the readback failed, and that must not pass as a match.
    if (pixels.empty()) {
        return false;
    }
    for (std::uint32_t pixel : pixels) {
        if (pixel != value) {
            return false;
        }
    }
    return true;
}

// Holds one window, queue and swap chain with what is needed to draw single frames. A test calls
// createSwapChain, then resize, and only then frame.
class VulkanSwapChainTest : public LavapipeTest {
protected:
    void SetUp() override {
        LavapipeTest::SetUp();
        window = std::make_unique<X11Window>(96, 64);
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with members that were never set.
        ASSERT_NE(window->display, nullptr) << "no X server on DISPLAY";
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList();
        fence = device->createCommandFence();
        acquired = device->createCommandSemaphore();
    }
    void TearDown() override {
        // The last present may still hold its semaphore.
        if (device != nullptr) {
            vkDeviceWaitIdle(vulkan().vk);
        }
        // Goes from user to used: framebuffers refer to the chain's textures, the chain to the
        // queue and window, and all Vulkan objects to the device that the base class drops last.
        framebuffers.clear();
        rendered.clear();
        swapChain.reset();
        acquired.reset();
        fence.reset();
        list.reset();
        queue.reset();
        window.reset();
        LavapipeTest::TearDown();
    }

    void createSwapChain(std::uint32_t textureCount) {
        RenderSwapChainDesc desc;
        desc.window = window->handle();
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = textureCount;
        swapChain = queue->createSwapChain(desc);
        ASSERT_NE(swapChain, nullptr);
    }

    // Brings the chain to the window's size, as the presentation thread does.
    bool resize() {
        // The framebuffers refer to textures that the resize replaces, so they go first.
        framebuffers.clear();
        if (!swapChain->resize()) {
            return false;
        }
        // Leaves empty slots, which frame() fills when a texture is first acquired.
        framebuffers.resize(swapChain->getTextureCount());
        // Semaphores do not depend on the window size, so they are kept over a resize and only
        // added when the chain has more textures than before.
        while (rendered.size() < swapChain->getTextureCount()) {
            rendered.push_back(device->createCommandSemaphore());
        }
        return true;
    }

    // Draws and presents one cleared frame. The acquire signals a semaphore the submission waits
    // for, and the submission signals another that the present waits for, so the clear cannot
    // start too early nor the present overtake it.
    void frame(RenderColor color) {
        std::uint32_t index = 0;
        ASSERT_TRUE(swapChain->acquireTexture(acquired.get(), &index));
        ASSERT_LT(index, swapChain->getTextureCount());
        RenderTexture* texture = swapChain->getTexture(index);
        if (framebuffers[index] == nullptr) {
            const RenderTexture* attachments[] = {texture};
            RenderFramebufferDesc desc;
            desc.colorAttachments = attachments;
            desc.colorAttachmentsCount = 1;
            framebuffers[index] = device->createFramebuffer(desc);
        }
        list->begin();
        // The clear needs the texture as a render target and the present needs it in the PRESENT
        // layout, so the list moves it there and back in each frame.
        RenderTextureBarrier toTarget{texture, RenderTextureLayout::RENDER_TARGET};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
        list->setFramebuffer(framebuffers[index].get());
        list->clearColor(0, color, nullptr, 0);
        RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        // The semaphore belongs to the texture index, because the fence does not tell when the
        // present is done with it. Getting the same index from a new acquire does.
        RenderCommandSemaphore* signals[] = {rendered[index].get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        ASSERT_TRUE(swapChain->present(index, signals, 1));
        // After this wait the GPU is done with the command list and the acquire semaphore, which
        // lets the next frame reuse the only one of each.
        ASSERT_TRUE(waitForFence(*queue, *fence));
    }

    // Presents frames of a colour until the window shows it: right after a map
    // or resize the server may still paint the window's background.
    bool presentUntilShown(RenderColor color, std::uint32_t pixel, std::uint32_t width, std::uint32_t height) {
        // Gives up after 100 frames, at least two seconds of pauses. A fatal check inside frame()
        // leaves only that call, so the loop goes on after it.
        for (int attempt = 0; attempt < 100; attempt++) {
            frame(color);
            if (allEqual(window->pixels(width, height), pixel)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::unique_ptr<X11Window> window;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
    std::unique_ptr<RenderCommandSemaphore> acquired;
    // Indexed by texture, like framebuffers, but never shrunk while a test runs.
    std::vector<std::unique_ptr<RenderCommandSemaphore>> rendered;
    std::vector<std::unique_ptr<RenderFramebuffer>> framebuffers;
    std::unique_ptr<RenderSwapChain> swapChain;
};

TEST_F(VulkanSwapChainTest, TenRedFramesReachTheWindow) {
    createSwapChain(2);
    EXPECT_TRUE(swapChain->needsResize()) << "no presentable textures before the first resize";
    EXPECT_TRUE(swapChain->isEmpty());
    // The window starts out black, so red pixels later can only come from the presented frames.
    EXPECT_FALSE(allEqual(window->pixels(96, 64), 0xFF0000));
    ASSERT_TRUE(resize());
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_FALSE(swapChain->isEmpty());
    EXPECT_EQ(swapChain->getWidth(), 96u);
    EXPECT_EQ(swapChain->getHeight(), 64u);
    // The surface may demand more textures than the two asked for, so only the lower bound is
    // fixed.
    EXPECT_GE(swapChain->getTextureCount(), 2u);
    EXPECT_EQ(swapChain->getWindow().window, window->handle().window);
    for (int i = 0; i < 10; i++) {
        frame({1.0f, 0.0f, 0.0f, 1.0f});
    }
    // A present returns before the window shows its result, so the pixels are polled.
    EXPECT_TRUE(eventually([&] { return allEqual(window->pixels(96, 64), 0xFF0000); }));

    // A new window size needs a resize; the next frames fill the new size.
    window->resize(120, 80);
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(resize());
    EXPECT_EQ(swapChain->getWidth(), 120u);
    EXPECT_EQ(swapChain->getHeight(), 80u);
    EXPECT_TRUE(presentUntilShown({0.0f, 0.0f, 1.0f, 1.0f}, 0x0000FF, 120, 80));
}

TEST_F(VulkanSwapChainTest, MinimisedWindowFailsTheResize) {
    createSwapChain(3);
    ASSERT_TRUE(resize());
    // Presents once, so it is a chain already in use that loses its window.
    frame({0.0f, 1.0f, 0.0f, 1.0f});
    window->unmap();
    EXPECT_TRUE(swapChain->needsResize());
    // An unmapped window leaves nothing to present to: the resize fails, and the chain reports a
    // width of 0 and counts as empty.
    EXPECT_FALSE(swapChain->resize());
    EXPECT_EQ(swapChain->getWidth(), 0u);
    EXPECT_TRUE(swapChain->isEmpty());
    window->map();
    // Showing the window again does not revive the chain by itself; it takes another resize.
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(resize());
    EXPECT_FALSE(swapChain->isEmpty());
    EXPECT_TRUE(presentUntilShown({0.0f, 1.0f, 0.0f, 1.0f}, 0x00FF00, 96, 64));
}

TEST_F(VulkanSwapChainTest, VsyncTakesEffectAtTheNextResize) {
    createSwapChain(2);
    ASSERT_TRUE(resize());
    EXPECT_TRUE(swapChain->isVsyncEnabled());
    auto& vulkanChain = static_cast<VulkanSwapChain&>(*swapChain);
    swapChain->setVsyncEnabled(false);
    // Support for IMMEDIATE depends on the surface, so both outcomes are accepted. Without it the
    // request changes nothing and the test ends here.
    if (!vulkanChain.immediatePresentModeSupported) {
        EXPECT_FALSE(swapChain->needsResize()) << "FIFO stays without IMMEDIATE";
        return;
    }
    EXPECT_TRUE(swapChain->needsResize());
    EXPECT_TRUE(swapChain->isVsyncEnabled()) << "the mode in effect, not the requested one";
    ASSERT_TRUE(resize());
    EXPECT_FALSE(swapChain->isVsyncEnabled());
    EXPECT_FALSE(swapChain->needsResize());
    frame({1.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(VulkanSwapChainTest, TextureCountFollowsTheSurface) {
    // Asks for far more textures than a chain usually has, so the surface's own limits decide the
    // count.
    createSwapChain(64);
    auto& vulkanChain = static_cast<VulkanSwapChain&>(*swapChain);
    VkSurfaceCapabilitiesKHR capabilities = {};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(vulkan().physicalDevice, vulkanChain.surface, &capabilities);
    // Compares with the same function the logic tests check by numbers, fed with the real limits.
    // The count is already known before the first resize.
    EXPECT_EQ(swapChain->getTextureCount(),
              vulkanSwapChainTextureCount(64, capabilities.minImageCount, capabilities.maxImageCount));
    ASSERT_TRUE(resize());
    frame({1.0f, 0.0f, 0.0f, 1.0f});
}

// Stands outside the fixture because it needs no X server, so it makes its own interface, device
// and queue.
TEST(VulkanSwapChainWithoutWindow, ConstructionStopsAndResizeFails) {
    std::unique_ptr<RenderInterface> renderInterface = createValidatedInterface();
    ASSERT_NE(renderInterface, nullptr);
    std::unique_ptr<RenderDevice> device = renderInterface->createDevice("");
    ASSERT_NE(device, nullptr);
    std::unique_ptr<RenderCommandQueue> queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    // The window is left at its default, so no surface can be made from it.
    RenderSwapChainDesc desc;
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderSwapChain> swapChain = queue->createSwapChain(desc);
    std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_NE(swapChain, nullptr) << "a chain that could not be made is still returned";
    // Only the start of the message is compared, so the test does not depend on which error code
    // follows.
    EXPECT_NE(printed.find("vkCreateXlibSurfaceKHR failed with error code 0x"), std::string::npos) << printed;
    EXPECT_TRUE(swapChain->needsResize());
    EXPECT_FALSE(swapChain->resize());
    EXPECT_TRUE(swapChain->isEmpty());
    // Nothing to acquire or present into: reported, not attempted.
    std::uint32_t index = 7;
    // Null semaphores are passed on purpose: both calls must return false on an empty chain before
    // they need any argument.
    EXPECT_FALSE(swapChain->acquireTexture(nullptr, &index));
    EXPECT_FALSE(swapChain->present(0, nullptr, 0));
    EXPECT_EQ(swapChain->getTexture(0), nullptr);
}

} // namespace
} // namespace kestra::test
