// The frame flow on lavapipe: workload processing into render targets, and
// the present thread into an X11 window of the virtual X server through a
// real swap chain.

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/core/state.hpp"
#include "lanth/framebuffers/draw_data.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/ui_hooks.hpp"

#include "eventually.hpp"
#include "framebuffer_gpu_fixture.hpp"
#include "vi_fixture.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Lanth::test {
namespace {

// The per-frame hooks this program's UI layer installs: the frames' recorder
// (and, for some tests, a UI that says when it changed) while a test runs,
// none otherwise.
std::atomic<zarnui::UpdateHook> installedUpdateHook{nullptr};
std::atomic<zarnui::PrepareHook> installedPrepareHook{nullptr};

} // namespace
} // namespace Lanth::test

zarnui::UpdateHook zarnui::get_update_hook() {
    return Lanth::test::installedUpdateHook.load();
}

zarnui::PrepareHook zarnui::get_prepare_hook() {
    return Lanth::test::installedPrepareHook.load();
}

namespace Lanth::test {
namespace {

using zarn::test::eventually;

constexpr std::uint32_t ColorAddress = 0x100000;

// One connection for the program: the driver keeps what it learnt of a
// connection by its address, which a reopened one may get again.
Display* sharedDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

class X11Window {
public:
    X11Window(std::uint32_t width, std::uint32_t height) {
        display = sharedDisplay();
        if (display == nullptr) {
            return;
        }
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        int eventBase = 0;
        int errorBase = 0;
        if (XCompositeQueryExtension(display, &eventBase, &errorBase)) {
            XCompositeRedirectWindow(display, window, CompositeRedirectAutomatic);
        }
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do {
            XWindowEvent(display, window, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
    }
    ~X11Window() {
        if (display != nullptr) {
            XDestroyWindow(display, window);
            XSync(display, False);
        }
    }
    void resize(std::uint32_t width, std::uint32_t height) {
        XResizeWindow(display, window, width, height);
        XSync(display, False);
    }
    kestra::RenderWindow handle() const { return {display, static_cast<std::uintptr_t>(window)}; }

    Display* display = nullptr;
    Window window = 0;
};

// A visible 320 x 240 picture of 16-bit pixels at ColorAddress.
VI visibleVI() {
    return ntsc16Picture(ColorAddress);
}

// What the UI hook saw, one record per drawn frame.
struct HookRecord {
    const kestra::RenderTexture* shown;
    std::uint32_t presented;
};
PresentQueue* hookQueue = nullptr;
SharedQueueResources* hookShared = nullptr;
std::mutex hookMutex;
std::vector<HookRecord> hookRecords;

// What the present thread asked of the UI, in order: "prepare" (the UI said
// unchanged), "prepare changed", "draw".
std::vector<std::string> uiCalls;
// Prepares still to answer "changed"; below 0, every one does.
std::atomic<int> uiChanges{0};

// What a UI drawing in the prepared clip shows there: the colour of the frame.
kestra::RenderRect uiClip;
std::atomic<bool> uiPaints{false};
const kestra::RenderColor uiColors[] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};

void recordFrame(kestra::RenderCommandList* list, kestra::RenderFramebuffer* framebuffer) {
    if (uiPaints) {
        std::lock_guard lock(hookMutex);
        const kestra::RenderRect clip =
            uiClip.right > uiClip.left ? uiClip
                                       : kestra::RenderRect{0, 0, static_cast<std::int32_t>(framebuffer->getWidth()),
                                                            static_cast<std::int32_t>(framebuffer->getHeight())};
        if (clip.right > clip.left && clip.bottom > clip.top) {
            list->clearColor(0, uiColors[hookRecords.size() % 3], &clip, 1);
        }
    }
    std::uint32_t presented;
    {
        std::lock_guard lock(hookShared->interpolationMutex);
        presented = hookShared->currentCounters().presented;
    }
    std::lock_guard lock(hookMutex);
    hookRecords.push_back({hookQueue->shownTexture, presented});
    uiCalls.push_back("draw");
}

// A change covers the window's top left quarter.
bool prepareUi(std::uint32_t width, std::uint32_t height, kestra::RenderRect* damage) {
    int left = uiChanges.load();
    bool changed = left < 0;
    while (left > 0 && !(changed = uiChanges.compare_exchange_weak(left, left - 1))) {
    }
    const kestra::RenderRect quarter{0, 0, static_cast<std::int32_t>(width / 2), static_cast<std::int32_t>(height / 2)};
    if (damage != nullptr) {
        *damage = changed ? quarter : kestra::RenderRect{};
    }
    {
        std::lock_guard lock(hookMutex);
        uiClip = damage != nullptr ? *damage : kestra::RenderRect{};
    }
    std::lock_guard lock(hookMutex);
    uiCalls.push_back(changed ? "prepare changed" : "prepare");
    return changed;
}

// Reports its chain empty, as a minimised window's is.
class EmptySwapChain final : public kestra::RenderSwapChain {
public:
    explicit EmptySwapChain(kestra::RenderSwapChain* chain) : inner(chain) {}
    bool present(std::uint32_t index, kestra::RenderCommandSemaphore** waits, std::uint32_t count) override {
        return inner->present(index, waits, count);
    }
    void wait() override { inner->wait(); }
    bool resize() override { return inner->resize(); }
    bool needsResize() const override { return inner->needsResize(); }
    void setVsyncEnabled(bool enabled) override { inner->setVsyncEnabled(enabled); }
    bool isVsyncEnabled() const override { return inner->isVsyncEnabled(); }
    std::uint32_t getWidth() const override { return inner->getWidth(); }
    std::uint32_t getHeight() const override { return inner->getHeight(); }
    kestra::RenderTexture* getTexture(std::uint32_t index) override { return inner->getTexture(index); }
    std::uint32_t getTextureCount() const override { return inner->getTextureCount(); }
    bool acquireTexture(kestra::RenderCommandSemaphore* signal, std::uint32_t* index) override {
        return inner->acquireTexture(signal, index);
    }
    kestra::RenderWindow getWindow() const override { return inner->getWindow(); }
    bool isEmpty() const override { return true; }
    std::uint32_t getRefreshRate() const override { return inner->getRefreshRate(); }

private:
    kestra::RenderSwapChain* inner;
};

class PresentFlowTest : public FramebufferGpuTest {
protected:
    static constexpr std::uint32_t Width = 160;
    static constexpr std::uint32_t Height = 120;

    void SetUp() override {
        FramebufferGpuTest::SetUp();
        window = std::make_unique<X11Window>(Width, Height);
        ASSERT_NE(window->display, nullptr) << "no X server on DISPLAY";
        presentWorker = std::make_unique<RenderWorker>(&SharedLavapipeEnvironment::device(), "Present Graphics",
                                                       kestra::RenderCommandListType::DIRECT);
        kestra::RenderSwapChainDesc desc;
        desc.window = window->handle();
        desc.format = kestra::RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        swapChain = presentWorker->commandQueue->createSwapChain(desc);
        ASSERT_NE(swapChain, nullptr);
        shared = std::make_unique<SharedQueueResources>();
        shared->swapChainWidth = Width;
        shared->swapChainHeight = Height;
        queue = std::make_unique<PresentQueue>();
        hookQueue = queue.get();
        hookShared = shared.get();
        {
            std::lock_guard lock(hookMutex);
            hookRecords.clear();
            uiCalls.clear();
        }
        uiChanges = 0;
        uiPaints = false;
        uiClip = kestra::RenderRect{};
        installedUpdateHook = recordFrame;
    }
    void TearDown() override {
        queue.reset();
        installedUpdateHook = nullptr;
        installedPrepareHook = nullptr;
        shared.reset();
        emptyChain.reset();
        swapChain.reset();
        presentWorker.reset();
        window.reset();
        FramebufferGpuTest::TearDown();
    }

    void start(kestra::RenderSwapChain* chain = nullptr) {
        PresentQueueContext context;
        context.device = &SharedLavapipeEnvironment::device();
        context.swapChain = chain != nullptr ? chain : swapChain.get();
        context.presentWorker = presentWorker.get();
        context.sharedResources = shared.get();
        context.shaderLibrary = library();
        queue->setup(context);
    }

    // Fills the next entry and hands it over.
    std::uint64_t push(const VI& vi) {
        Present& entry = queue->currentPresent();
        entry.vi = vi;
        entry.presentId = ++presentId;
        entry.workloadId = 0;
        entry.paused = false;
        queue->advanceToNextPresent();
        return presentId;
    }

    // A framebuffer the VI shows, selected for interpolation, with its own
    // target and extra targets of distinct textures.
    RenderTarget& selectedFramebuffer(std::uint32_t extras) {
        Framebuffer& framebuffer = shared->framebufferManager.get(ColorAddress, 2, 320, 240);
        framebuffer.presentSelected = 1;
        shared->displayedColorAddresses = {ColorAddress};
        RenderTarget& own =
            shared->renderTargetManager.get(RenderTargetKey{ColorAddress, 320, 2, RenderTargetKey::Color});
        own.resize(worker.get(), 320, 240);
        for (std::uint32_t i = 0; i < extras; i++) {
            shared->interpolationTargets.push_back(
                std::make_unique<RenderTarget>(ColorAddress, RenderTargetKey::Color, samples(1), false));
            shared->interpolationTargets.back()->resize(worker.get(), 320, 240);
        }
        return own;
    }

    std::vector<HookRecord> records() {
        std::lock_guard lock(hookMutex);
        return hookRecords;
    }
    // The window's pixel as the X server has it, 0xRRGGBB.
    std::uint32_t windowPixel(int x, int y) {
        XSync(window->display, False);
        XImage* image = XGetImage(window->display, window->window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return 0xFFFFFFFFu;
        }
        const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixel;
    }
    std::vector<std::string> calls() {
        std::lock_guard lock(hookMutex);
        return uiCalls;
    }
    std::size_t prepares() {
        const std::vector<std::string> all = calls();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [](const std::string& c) { return c.rfind("prepare", 0) == 0; }));
    }
    // A 320 x 240 picture the VI shows, with its own target.
    RenderTarget& shownFramebuffer() {
        shared->framebufferManager.get(ColorAddress, 2, 320, 240);
        RenderTarget& own =
            shared->renderTargetManager.get(RenderTargetKey{ColorAddress, 320, 2, RenderTargetKey::Color});
        own.resize(worker.get(), 320, 240);
        return own;
    }

    std::unique_ptr<X11Window> window;
    std::unique_ptr<RenderWorker> presentWorker;
    std::unique_ptr<kestra::RenderSwapChain> swapChain;
    std::unique_ptr<EmptySwapChain> emptyChain;
    std::unique_ptr<SharedQueueResources> shared;
    std::unique_ptr<PresentQueue> queue;
    std::uint64_t presentId = 0;
};

TEST_F(PresentFlowTest, OfTwoQueuedPresentsTheFirstIsSkippedButPublishesItsId) {
    // Both entries are in the ring before the thread starts.
    shared->currentCounters().count = 2;
    push(VI());
    push(VI());
    start();
    queue->waitForPresentId(2);
    EXPECT_TRUE(eventually([&] { return records().size() == 1; }));
    EXPECT_EQ(records()[0].shown, nullptr) << "an invisible VI gives a black frame";
    EXPECT_EQ(queue->presentedId, 2u);
}

TEST_F(PresentFlowTest, ThreeFramesWithoutMultisamplingShowTheOwnTargetThenTwoExtras) {
    RenderTarget& own = selectedFramebuffer(2);
    {
        std::lock_guard lock(shared->interpolationMutex);
        shared->currentCounters() = InterpolationCounters{0, 2, 3, 0};
    }
    push(visibleVI());
    start();
    queue->waitForPresentId(1);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(shared->interpolationMutex);
        return shared->currentCounters().presented == 3;
    }));
    const std::vector<HookRecord> frames = records();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].shown, own.getResolvedTexture());
    EXPECT_EQ(frames[1].shown, shared->interpolationTargets[0]->getResolvedTexture());
    EXPECT_EQ(frames[2].shown, shared->interpolationTargets[1]->getResolvedTexture());
    EXPECT_EQ(frames[2].presented, 2u) << "the first extra frame made it 2";
}

TEST_F(PresentFlowTest, SkipRemainingDropsTheFramesThatWillNotCome) {
    selectedFramebuffer(2);
    {
        std::lock_guard lock(shared->interpolationMutex);
        shared->currentCounters() = InterpolationCounters{0, 1, 3, 1};
    }
    push(visibleVI());
    start();
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(shared->interpolationMutex);
        return shared->currentCounters().presented == 3;
    }));
    queue->waitForPresentId(1);
    const std::vector<HookRecord> frames = records();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].shown, shared->interpolationTargets[0]->getResolvedTexture());
}

TEST_F(PresentFlowTest, ASelectedFramebufferWithNoFramesStillPublishesItsId) {
    selectedFramebuffer(0);
    push(visibleVI());
    start();
    queue->waitForPresentId(1);
    EXPECT_EQ(queue->presentedId, 1u);
    EXPECT_TRUE(records().empty());
}

TEST_F(PresentFlowTest, SwapChainChangedIsSetOnlyOnARealResize) {
    start();
    queue->waitForPresentId(push(VI()));
    {
        std::lock_guard lock(shared->sharedMutex);
        EXPECT_FALSE(shared->swapChainChanged) << "the first resize keeps the recorded size";
    }
    window->resize(Width * 2, Height);
    ASSERT_TRUE(eventually([&] {
        queue->waitForPresentId(push(VI()));
        std::lock_guard lock(shared->sharedMutex);
        return shared->swapChainChanged;
    }));
    std::lock_guard lock(shared->sharedMutex);
    EXPECT_EQ(shared->swapChainWidth, Width * 2);
}

TEST_F(PresentFlowTest, AGameBelowTheTargetRateIsPacedThroughTheTimer) {
    std::vector<std::int64_t> deadlines;
    std::int64_t clock = 1000000000;
    queue->now = [&] { return clock; };
    queue->sleepUntil = [&](std::int64_t target) { deadlines.push_back(target); };
    {
        std::lock_guard lock(shared->sharedMutex);
        shared->gameFrameRate = 20;
        shared->targetFrameRate = 60;
    }
    start();
    queue->waitForPresentId(push(VI()));
    queue->waitForPresentId(push(VI()));
    queue->waitForIdle();
    ASSERT_EQ(deadlines.size(), 1u) << "the first present has no previous one";
    EXPECT_EQ(deadlines[0], 1000000000 + 16666666);
}

TEST_F(PresentFlowTest, AnEmptyChainSkipsEveryEntryAndPublishesTheIds) {
    emptyChain = std::make_unique<EmptySwapChain>(swapChain.get());
    start(emptyChain.get());
    for (int i = 0; i < 3; i++) {
        queue->waitForPresentId(push(visibleVI()));
    }
    EXPECT_EQ(queue->presentedId, 3u);
    EXPECT_TRUE(records().empty());
}

// The window when no new picture comes: on every display refresh the UI
// prepares its frame, and only a UI that changed has the last picture drawn
// again under it, at once, without moving the ids or counters.
TEST_F(PresentFlowTest, WithoutNewPicturesOnlyAChangedUIDrawsTheLastPictureAgain) {
    installedPrepareHook = prepareUi;
    RenderTarget& own = shownFramebuffer();
    start();
    queue->waitForPresentId(push(visibleVI()));
    ASSERT_TRUE(eventually([&] { return records().size() == 1; }));
    EXPECT_EQ(records()[0].shown, own.getResolvedTexture());
    ASSERT_TRUE(eventually([&] { return prepares() >= 5; })) << "the UI gets its frames";
    EXPECT_EQ(records().size(), 1u) << "an unchanged UI draws nothing";

    uiChanges = 1;
    ASSERT_TRUE(eventually([&] { return records().size() == 2; }));
    EXPECT_EQ(records()[1].shown, own.getResolvedTexture()) << "the same picture under the UI";
    EXPECT_EQ(queue->presentedId, 1u);
    ASSERT_TRUE(eventually([&] { return prepares() >= 10; }));
    const std::vector<std::string> order = calls();
    const auto changed = std::find(order.begin(), order.end(), "prepare changed");
    ASSERT_NE(changed, order.end());
    // The first frame for the UI after a picture that went straight to the
    // screen draws that picture whole, the UI prepared whole for it.
    ASSERT_GE(order.end() - changed, 3);
    EXPECT_EQ(changed[1], "prepare") << "the whole frame's own preparation";
    EXPECT_EQ(changed[2], "draw") << "the change is drawn on that very refresh";
    EXPECT_EQ(std::count(order.begin(), order.end(), "draw"), 2);
}

// A frame for the UI alone draws only where the UI changed; the rest of the
// window keeps what the frame before it showed. The picture went straight to
// the screen, so the first such frame draws it whole (the UI too).
TEST_F(PresentFlowTest, AFrameForTheUIAloneRedrawsOnlyWhereTheUIChanged) {
    installedPrepareHook = prepareUi;
    uiPaints = true;
    start();
    queue->waitForPresentId(push(VI()));
    ASSERT_TRUE(eventually([&] { return records().size() == 1; }));
    constexpr int inside[2] = {Width / 4, Height / 4};
    constexpr int outside[2] = {Width * 3 / 4, Height * 3 / 4};
    ASSERT_TRUE(eventually([&] { return windowPixel(outside[0], outside[1]) == 0xFF0000u; }))
        << std::hex << windowPixel(outside[0], outside[1]);
    EXPECT_EQ(windowPixel(inside[0], inside[1]), 0xFF0000u);

    uiChanges = 1;
    ASSERT_TRUE(eventually([&] { return records().size() == 2; }));
    ASSERT_TRUE(eventually([&] { return windowPixel(outside[0], outside[1]) == 0x00FF00u; }))
        << "drawn whole: " << std::hex << windowPixel(outside[0], outside[1]);
    EXPECT_EQ(windowPixel(inside[0], inside[1]), 0x00FF00u);
    // Three times more, so that every texture of the chain has had a change.
    for (const std::uint32_t color : {0x0000FFu, 0xFF0000u, 0x00FF00u}) {
        const std::size_t drawn = records().size();
        uiChanges = 1;
        ASSERT_TRUE(eventually([&] { return records().size() == drawn + 1; }));
        ASSERT_TRUE(eventually([&] { return windowPixel(inside[0], inside[1]) == color; }))
            << std::hex << windowPixel(inside[0], inside[1]);
        EXPECT_EQ(windowPixel(outside[0], outside[1]), 0x00FF00u) << "kept outside the change";
    }
}

// The present clears only what the blit leaves: the crop margins (2 pixels,
// 4 at the bottom, in this window) are black again on every texture of the
// chain after the UI painted the whole window, the picture inside them.
TEST_F(PresentFlowTest, TheCropMarginsAreClearedUnderEveryNewPicture) {
    RenderTarget& own = shownFramebuffer();
    {
        RenderWorkerExecution execution(worker.get());
        own.clearColorTarget(worker.get());
        worker->commandList->clearColor(0, kestra::RenderColor(1.0f, 1.0f, 0.0f, 1.0f), nullptr, 0);
    }
    uiPaints = true;
    start();
    for (int i = 0; i < 2; i++) {
        queue->waitForPresentId(push(visibleVI()));
    }
    ASSERT_TRUE(eventually([&] { return records().size() == 2; }));
    ASSERT_TRUE(eventually([&] { return windowPixel(0, 0) == 0x00FF00u; })) << std::hex << windowPixel(0, 0);
    uiPaints = false;
    const int margins[][2] = {
        {0, 0}, {1, Height / 2}, {Width - 1, 1}, {Width / 2, Height - 3}, {Width - 2, Height - 1}};
    for (int i = 0; i < 2; i++) {
        queue->waitForPresentId(push(visibleVI()));
        ASSERT_TRUE(eventually([&] { return records().size() == 3u + i; }));
        ASSERT_TRUE(eventually([&] { return windowPixel(Width / 2, Height / 2) == 0xFFFF00u; }))
            << std::hex << windowPixel(Width / 2, Height / 2);
        // The window may take a new picture in parts: wait until its last rows
        // hold it too, then every margin must be black.
        const auto whole = [&] {
            if (windowPixel(Width - 3, Height - 5) != 0xFFFF00u) {
                return false;
            }
            for (const auto& at : margins) {
                if (windowPixel(at[0], at[1]) != 0u) {
                    return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(eventually(whole)) << "frame " << i;
        for (const auto& at : margins) {
            EXPECT_EQ(windowPixel(at[0], at[1]), 0u) << at[0] << "," << at[1] << " of frame " << i;
        }
        EXPECT_EQ(windowPixel(2, 2), 0xFFFF00u) << "the picture's first pixel";
        EXPECT_EQ(windowPixel(Width - 3, Height - 5), 0xFFFF00u) << "the picture's last pixel";
    }
}

// A present whose picture is the one drawn last (the same texels, the VI's
// registers but its origin, the same settings and window) is shown again from
// the window's picture, where only the UI's changes are drawn; any change to
// the texels or the registers draws it anew.
TEST_F(PresentFlowTest, APresentOfThePictureDrawnLastIsShownAgainFromTheWindowsPicture) {
    installedPrepareHook = prepareUi;
    // A display refresh without a new entry (a frame for the UI alone) comes
    // a second after the last present, not between the presents below.
    {
        std::lock_guard lock(shared->sharedMutex);
        shared->swapChainRate = 1;
    }
    RenderTarget& own = shownFramebuffer();
    const auto fill = [&](float red, float green, float blue) {
        RenderWorkerExecution execution(worker.get());
        own.clearColorTarget(worker.get());
        worker->commandList->clearColor(0, kestra::RenderColor(red, green, blue, 1.0f), nullptr, 0);
    };
    fill(1.0f, 1.0f, 0.0f);
    start();
    const auto shows = [&](std::uint32_t color) {
        return eventually([&] {
            return windowPixel(Width / 2, Height / 2) == color && windowPixel(Width - 3, Height - 5) == color &&
                   windowPixel(0, 0) == 0u;
        });
    };
    queue->waitForPresentId(push(visibleVI()));
    ASSERT_TRUE(shows(0xFFFF00u)) << std::hex << windowPixel(Width / 2, Height / 2);
    EXPECT_EQ(queue->repeatedPictures.load(), 0u);

    // The same picture from another framebuffer address, three times: every
    // texture of the chain shows it.
    VI other = visibleVI();
    other.origin += 0x40000;
    shared->framebufferManager.get(ColorAddress + 0x40000, 2, 320, 240);
    RenderTarget& twin =
        shared->renderTargetManager.get(RenderTargetKey{ColorAddress + 0x40000, 320, 2, RenderTargetKey::Color});
    twin.resize(worker.get(), 320, 240);
    {
        RenderWorkerExecution execution(worker.get());
        twin.clearColorTarget(worker.get());
        worker->commandList->clearColor(0, kestra::RenderColor(1.0f, 1.0f, 0.0f, 1.0f), nullptr, 0);
    }
    for (std::uint64_t i = 1; i <= 3; i++) {
        queue->waitForPresentId(push(i % 2 == 1 ? other : visibleVI()));
        queue->waitForIdle();
        EXPECT_EQ(queue->repeatedPictures.load(), i);
        EXPECT_TRUE(shows(0xFFFF00u)) << std::hex << windowPixel(Width / 2, Height / 2);
    }

    // A UI that changed is drawn over it, only where it changed.
    uiPaints = true;
    uiChanges = 1;
    queue->waitForPresentId(push(visibleVI()));
    queue->waitForIdle();
    EXPECT_EQ(queue->repeatedPictures.load(), 4u);
    EXPECT_TRUE(eventually([&] { return windowPixel(Width / 4, Height / 4) != 0xFFFF00u; }));
    EXPECT_EQ(windowPixel(Width / 2, Height / 2), 0xFFFF00u) << "the picture outside the UI's change";
    EXPECT_EQ(windowPixel(Width - 3, Height - 5), 0xFFFF00u) << "the picture outside the UI's change";
    uiPaints = false;

    // Other texels, then another register, are drawn anew.
    queue->waitForIdle();
    const std::uint64_t repeated = queue->repeatedPictures.load();
    fill(0.0f, 1.0f, 1.0f);
    queue->waitForPresentId(push(visibleVI()));
    queue->waitForIdle();
    EXPECT_TRUE(shows(0x00FFFFu)) << std::hex << windowPixel(Width / 2, Height / 2);
    VI gamma = visibleVI();
    gamma.status |= VI::GammaBit;
    queue->waitForPresentId(push(gamma));
    queue->waitForIdle();
    EXPECT_EQ(queue->repeatedPictures.load(), repeated);
}

TEST_F(PresentFlowTest, AResizedWindowIsDrawnAgainWithoutANewPicture) {
    installedPrepareHook = prepareUi;
    start();
    queue->waitForPresentId(push(VI()));
    ASSERT_TRUE(eventually([&] { return records().size() == 1; }));
    window->resize(Width * 2, Height);
    ASSERT_TRUE(eventually([&] { return records().size() == 2; }));
    std::lock_guard lock(shared->sharedMutex);
    EXPECT_EQ(shared->swapChainWidth, Width * 2);
}

// A UI that changes all the time is drawn at the display's rate, not faster.
TEST_F(PresentFlowTest, AChangingUIIsDrawnAtTheDisplaysRate) {
    installedPrepareHook = prepareUi;
    {
        std::lock_guard lock(shared->sharedMutex);
        shared->swapChainRate = 30;
    }
    uiChanges = -1;
    start();
    queue->waitForPresentId(push(VI()));
    ASSERT_TRUE(eventually([&] { return records().size() >= 2; }));
    const std::size_t before = records().size();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::size_t drawn = records().size() - before;
    EXPECT_GE(drawn, 30u);
    EXPECT_LE(drawn, 90u);
}

class WorkloadProcessingTest : public FramebufferGpuTest {
protected:
    static constexpr std::uint32_t SecondAddress = 0x200000;

    void SetUp() override {
        FramebufferGpuTest::SetUp();
        graphics = std::make_unique<RenderWorker>(&SharedLavapipeEnvironment::device(), "Workload Graphics",
                                                  kestra::RenderCommandListType::DIRECT);
        shared = std::make_unique<SharedQueueResources>();
        queue = std::make_unique<WorkloadQueue>();
        WorkloadQueueContext context;
        context.device = &SharedLavapipeEnvironment::device();
        context.workerGraphics = graphics.get();
        context.sharedResources = shared.get();
        context.shaderLibrary = library();
        queue->setup(context);
        queue->matchers[0].workloadIndices = {0};
        configuration.resolutionScale[0] = 4.0f;
        configuration.resolutionScale[1] = 4.0f;
        configuration.downsampleMultiplier = 2;
        workload().viewRect[1] = 240;
    }
    void TearDown() override {
        queue.reset();
        extra.reset();
        shared.reset();
        graphics.reset();
        FramebufferGpuTest::TearDown();
    }

    Workload& workload() { return queue->workloads[0]; }
    // A pair of 16-bit colour drawn over width x height pixels (an empty rectangle for 0).
    // Made by hand, not by the State: the cases set drawn rectangles without
    // draws and process one ring entry in place.
    void addPair(std::uint32_t address, std::uint16_t width, std::int32_t height) {
        Workload& w = workload();
        if (w.framebufferPairs.size() <= w.framebufferPairCount) {
            w.framebufferPairs.resize(w.framebufferPairCount + 1);
        }
        FramebufferPair& pair = w.framebufferPairs[w.framebufferPairCount++];
        pair.reset();
        pair.colorImage = RDPImage{address, 0, 2, width};
        if (height > 0) {
            pair.drawnRect = FixedRect(0, 0, width * 4, height * 4);
        }
    }
    void process(const WorkloadQueue::Limits& limits = {}, const RenderTargetKey& candidate = {},
                 std::int32_t candidatePair = -1, RenderTarget* extraTarget = nullptr) {
        WorkloadQueue::OutputFrame frame = queue->outputFrame(configuration, limits);
        frame.current = &queue->matchers[0];
        frame.previous = &queue->matchers[1];
        frame.frameTime = 1.0f / 60.0f;
        frame.candidate = candidate;
        frame.candidatePairIndex = candidatePair;
        frame.extraTarget = extraTarget;
        frame.extraTargetNumber = extraTarget != nullptr ? 1 : 0;
        queue->processWorkload(frame);
    }
    bool hasTarget(std::uint32_t address, std::uint32_t width) {
        return shared->renderTargetManager.targets.count(
                   RenderTargetKey{address, width, 2, RenderTargetKey::Color}.hash()) != 0;
    }

    std::unique_ptr<RenderWorker> graphics;
    std::unique_ptr<SharedQueueResources> shared;
    std::unique_ptr<WorkloadQueue> queue;
    std::unique_ptr<RenderTarget> extra;
    WorkloadConfiguration configuration;
};

TEST_F(WorkloadProcessingTest, ATallFramebufferRendersAtHalfTheScale) {
    addPair(ColorAddress, 640, 480);
    process();
    ASSERT_TRUE(hasTarget(ColorAddress, 640));
    RenderTarget& target =
        shared->renderTargetManager.get(RenderTargetKey{ColorAddress, 640, 2, RenderTargetKey::Color});
    EXPECT_EQ(target.resolutionScale[0], 2.0f);
    EXPECT_EQ(target.resolutionScale[1], 2.0f);
    EXPECT_EQ(target.downsampleMultiplier, 1u);
    EXPECT_EQ(target.width, 1280u);
    EXPECT_EQ(target.height, 960u);
    ASSERT_NE(shared->framebufferManager.find(ColorAddress), nullptr);
    EXPECT_EQ(shared->framebufferManager.find(ColorAddress)->modifiedType, RenderTargetKey::Color);
}

TEST_F(WorkloadProcessingTest, AnEmptyPairGetsNoFramebufferOrTargetAndThePairLimitHolds) {
    addPair(ColorAddress, 320, 240);
    addPair(SecondAddress, 320, 0);
    process();
    EXPECT_NE(shared->framebufferManager.find(ColorAddress), nullptr);
    EXPECT_EQ(shared->framebufferManager.find(SecondAddress), nullptr);
    EXPECT_FALSE(hasTarget(SecondAddress, 320));

    workload().framebufferPairs[1].drawnRect = FixedRect(0, 0, 320 * 4, 240 * 4);
    WorkloadQueue::Limits limits;
    limits.pairLimit = 0;
    limits.drawCallLimit = 0;
    process(limits);
    EXPECT_EQ(shared->framebufferManager.find(SecondAddress), nullptr) << "only the first pair is rendered";
    process();
    EXPECT_NE(shared->framebufferManager.find(SecondAddress), nullptr);
}

TEST_F(WorkloadProcessingTest, WithoutMultisamplingTheShownFramebufferRendersIntoTheExtraTarget) {
    addPair(ColorAddress, 320, 240);
    extra = std::make_unique<RenderTarget>(ColorAddress, RenderTargetKey::Color, samples(1), false);
    const RenderTargetKey candidate{ColorAddress, 320, 2, RenderTargetKey::Color};
    process({}, candidate, 0, extra.get());
    EXPECT_EQ(extra->width, 1280u);
    EXPECT_EQ(extra->height, 960u);
    EXPECT_FALSE(hasTarget(ColorAddress, 320)) << "the game's own target is left alone";
    EXPECT_TRUE(shared->renderTargetManager.overrides.empty());
    // The next frame without an extra target renders into the game's own.
    process();
    EXPECT_TRUE(hasTarget(ColorAddress, 320));
}

TEST_F(WorkloadProcessingTest, TheThreadRendersAnAdvancedWorkloadAndPublishesItsId) {
    addPair(ColorAddress, 320, 240);
    workload().workloadId = 1;
    queue->matchers[0].workloadIndices.clear();
    queue->advanceToNextWorkload();
    queue->waitForWorkloadId(1);
    EXPECT_EQ(queue->processedWorkloadId, 1u);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(queue->ring.mutex);
        return queue->ring.releaseCursor == 0;
    }));
    queue->waitForIdle();
    std::lock_guard lock(shared->framebufferMutex);
    EXPECT_NE(shared->framebufferManager.find(ColorAddress), nullptr);
    EXPECT_EQ(shared->currentCounters().count, 1u) << "no game rate: one frame";
}

// The State closes each workload as the game's full sync does and the
// workload thread renders it: its GPU copy of the first RDP vertices is
// compared with the CPU's the first three times.
class StateWorkloadTest : public WorkloadProcessingTest {
protected:
    void SetUp() override {
        WorkloadProcessingTest::SetUp();
        state = std::make_unique<State>(machine.rdram(), GuestMemorySize, nullptr, nullptr);
        stateWorker = std::make_unique<RenderWorker>(&SharedLavapipeEnvironment::device(), "Framebuffer Graphics",
                                                     kestra::RenderCommandListType::DIRECT);
        State::Context context;
        context.workloadQueue = queue.get();
        context.device = &SharedLavapipeEnvironment::device();
        context.worker = stateWorker.get();
        for (std::size_t u = 0; u < 3; u++) {
            context.uploaders[u] = &uploaders[u];
        }
        state->setup(context);
        // The thread renders what the ring hands it.
        queue->matchers[0].workloadIndices.clear();
    }
    void TearDown() override {
        queue.reset();
        state.reset();
        stateWorker.reset();
        WorkloadProcessingTest::TearDown();
    }

    // A full-screen fill of the 16-bit colour image, then the full sync.
    void fillFrame() {
        state->rdp->setColorImage(0, 2, 320, ColorAddress);
        state->rdp->setOtherMode(0x00300000u, 0);
        state->rdp->fillRect(0, 0, 319 << 2, 239 << 2);
        state->fullSync();
        queue->waitForWorkloadId(state->workloadId);
        queue->waitForIdle();
    }

    std::unique_ptr<State> state;
    std::unique_ptr<RenderWorker> stateWorker;
    BufferUploader uploaders[3] = {BufferUploader(&SharedLavapipeEnvironment::device()),
                                   BufferUploader(&SharedLavapipeEnvironment::device()),
                                   BufferUploader(&SharedLavapipeEnvironment::device())};
};

TEST_F(StateWorkloadTest, TheFirstThreeWorkloadsWithRDPVerticesCompareTheirGPUCopy) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 4; i++) {
        fillFrame();
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    // The rectangle's first two corners, top left and top right in clip space.
    const std::string line = "[qzv][gpuverts#1] GPU=(-1.00,1.00,0.00,1.00)(1.00,1.00,0.00,1.00) "
                             "CPU=(-1.00,1.00,0.00,1.00)(1.00,1.00,0.00,1.00)\n";
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    EXPECT_NE(printed.find("[qzv][gpuverts#3]"), std::string::npos);
    EXPECT_EQ(printed.find("[qzv][gpuverts#4]"), std::string::npos) << "three checks at most";
    std::lock_guard lock(shared->framebufferMutex);
    EXPECT_NE(shared->framebufferManager.find(ColorAddress), nullptr);
}

TEST_F(StateWorkloadTest, AWorkloadWithoutRDPVerticesIsNotChecked) {
    testing::internal::CaptureStderr();
    state->fullSync();
    queue->waitForWorkloadId(state->workloadId);
    queue->waitForIdle();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("gpuverts"), std::string::npos);
}

// A pair whose framebuffer another image overwrote since it was last drawn
// starts from a cleared target; one whose framebuffer is as the GPU left it
// keeps what the target holds outside its draws.
TEST_F(StateWorkloadTest, OnlyAPairWhoseFramebufferChangedClearsTheTarget) {
    fillFrame();
    const RenderTargetKey key{ColorAddress, 320, 2, RenderTargetKey::Color};
    for (const bool overwritten : {false, true}) {
        SCOPED_TRACE(overwritten);
        RenderTarget* target = nullptr;
        {
            std::lock_guard lock(shared->framebufferMutex);
            target = shared->renderTargetManager.find(key);
        }
        ASSERT_NE(target, nullptr);
        {
            RenderWorkerExecution execution(worker.get());
            clearTo(*target, kestra::RenderColor{1.0f, 0.0f, 0.0f, 1.0f});
        }
        if (overwritten) {
            // An image starting 40 rows into the frame is drawn first.
            state->rdp->setColorImage(0, 2, 320, ColorAddress + 40 * 320 * 2);
            state->rdp->setOtherMode(0x00300000u, 0);
            state->rdp->fillRect(0, 0, 319 << 2, 9 << 2);
        }
        // A small fill in the corner, far from the pixel read.
        state->rdp->setColorImage(0, 2, 320, ColorAddress);
        state->rdp->setOtherMode(0x00300000u, 0);
        state->rdp->fillRect(300 << 2, 200 << 2, 319 << 2, 239 << 2);
        state->fullSync();
        queue->waitForWorkloadId(state->workloadId);
        queue->waitForIdle();
        const std::vector<std::uint8_t> texels = readTexture(target->texture.get(), target->width, target->height);
        EXPECT_EQ(texels[0], overwritten ? 0 : 255) << "red unless cleared";
        EXPECT_EQ(texels[1], 0);
        EXPECT_EQ(texels[2], 0);
    }
}

// The console's depth clear: a fill into the image the next pair takes as its
// depth image. That pair draws into a depth target at its colour address and
// into no colour target.
TEST_F(StateWorkloadTest, APairThatOnlyClearsDepthHasItsDepthImageAtTheColourAddress) {
    constexpr std::uint32_t DepthAddress = 0x180000;
    state->rdp->setColorImage(0, 2, 320, DepthAddress);
    state->rdp->setOtherMode(0x00300000u, 0);
    state->rdp->setFillColor(0xFFFCFFFCu);
    state->rdp->fillRect(0, 0, 319 << 2, 239 << 2);
    state->rdp->setColorImage(0, 2, 320, ColorAddress);
    state->rdp->setDepthImage(DepthAddress);
    // Depth compare and update.
    state->rdp->setOtherMode(0x00300000u, 0x30u);
    state->rdp->fillRect(0, 0, 319 << 2, 239 << 2);
    const Workload& closed = state->currentWorkload();
    state->fullSync();
    queue->waitForWorkloadId(state->workloadId);
    queue->waitForIdle();
    ASSERT_GE(closed.framebufferPairCount, 2u);
    EXPECT_TRUE(closed.framebufferPairs[0].clearsDepthOnly());
    EXPECT_FALSE(closed.framebufferPairs[1].clearsDepthOnly());
    std::lock_guard lock(shared->framebufferMutex);
    const Framebuffer* depth = shared->framebufferManager.find(DepthAddress);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->usedAsDepth, 1);
    EXPECT_EQ(depth->modifiedType, RenderTargetKey::Depth);
    EXPECT_FALSE(hasTarget(DepthAddress, 320)) << "no colour target";
    EXPECT_EQ(
        shared->renderTargetManager.targets.count(RenderTargetKey{DepthAddress, 320, 2, RenderTargetKey::Depth}.hash()),
        1u);
}

// Run only from the next test, in a process of its own with the capture switches set.
TEST_F(PresentFlowTest, DISABLED_TwoHundredFortyOneFrames) {
    start();
    for (int i = 0; i < 241; i++) {
        queue->waitForPresentId(push(VI()));
    }
}

TEST(PresentCaptureRun, TheTwoHundredFortiethFrameIsWrittenAsABitmap) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lanth-capture-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string command = "cd '" + folder.string() +
                                "' && QZV_PRESENT_LUM=1 QZV_BMP_START=240 QZV_BMP_COUNT=1 /proc/" +
                                std::to_string(getpid()) +
                                "/exe --gtest_also_run_disabled_tests "
                                "--gtest_filter=PresentFlowTest.DISABLED_TwoHundredFortyOneFrames >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::filesystem::path bitmap = folder / "qzv_present_0240.bmp";
    EXPECT_TRUE(std::filesystem::exists(bitmap));
    if (std::filesystem::exists(bitmap)) {
        EXPECT_EQ(std::filesystem::file_size(bitmap), 54u + 160u * 120u * 4u);
        std::ifstream file(bitmap, std::ios::binary);
        char magic[2] = {};
        file.read(magic, 2);
        EXPECT_EQ(magic[0], 'B');
        EXPECT_EQ(magic[1], 'M');
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "qzv_present_0241.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder / "qzv_present_lum.csv"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Lanth::test
