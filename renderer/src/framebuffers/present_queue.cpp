/*
 * Runs the thread that takes queued presents from a ring, picks the render target the VI scans out
 * or uploads the entry's RAM image, draws it with the UI into a swap chain texture and shows it.
 * An entry passes from threadLoop through present, chooseSource and drawFrame to showFrame; when
 * none arrives within a display refresh, presentForUI redraws the last one if the UI changed.
 * presentMutex is held for a whole frame, which is what waitForIdle relies on. Other threads
 * follow progress through presentedId and the interpolation counters, so frames that are skipped
 * or cannot be drawn must still update these.
 */
#include "lanth/framebuffers/present_queue.hpp"

#include "lanth/framebuffers/hash_log.hpp"

#include "lanth/inspector/imgui_layer.hpp"

#include "lanth/application_window.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_ram_buffer.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/thread.hpp"
#include "lanth/ui_hooks.hpp"
#include "platform/debug_switches.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xxhash.h>

namespace Lanth {

namespace {

// assumed: the UI's frame rate on a display whose own rate is not known, the
// console's retrace rate.
constexpr std::uint32_t unknownDisplayRate = 60;

// A whole picture goes to the one queue in this many bands of rows, each
// waited for before the next is submitted, so that the full sync's render to
// RAM waits behind a band at most, not the whole picture ("QZV_PICTURE_BANDS"
// gives another number).
constexpr std::int32_t pictureBands = 4;

// Values of the debug switches, read together when switches() is first called and constant from
// then on.
struct Switches {
    bool trace = platform::debug_switches::is_set(platform::debug_switches::trace);
    bool presentLog = platform::debug_switches::is_set(platform::debug_switches::present_log);
    bool presentLum = platform::debug_switches::is_set(platform::debug_switches::present_lum);
    std::int32_t lumEnd = platform::debug_switches::integer(platform::debug_switches::lum_end, 1500);
    // With the defaults, pictures 600 to 612 are saved as bitmaps, provided captureLuminance also
    // takes them: they must lie between 240 and lumEnd.
    std::int32_t bmpStart = platform::debug_switches::integer(platform::debug_switches::bmp_start, 600);
    std::int32_t bmpCount = platform::debug_switches::integer(platform::debug_switches::bmp_count, 13);
    bool noPictureRepeat = platform::debug_switches::is_set(platform::debug_switches::no_picture_repeat);
    // Zero or a negative number counts as one band, which means the picture is not split.
    std::uint32_t bands = static_cast<std::uint32_t>(
        std::max(platform::debug_switches::integer(platform::debug_switches::picture_bands, pictureBands), 1));
};

const Switches& switches() {
    static const Switches read;
    return read;
}

double steadyMilliseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) / 1000000.0;
}

// Two files are kept open for the life of the process: the ring log, and one slot shared by every
// other name. The lock is needed because queuing and presenting both log here. A failed open
// returns null and is tried again at the next call.
std::FILE* openLog(const char* name) {
    static std::mutex opening;
    static std::FILE* ring = nullptr;
    static std::FILE* lum = nullptr;
    std::lock_guard lock(opening);
    std::FILE*& file = std::strcmp(name, "qzv_pring_log.csv") == 0 ? ring : lum;
    if (file == nullptr) {
        file = std::fopen(name, "w");
    }
    return file;
}

// A present's line in the ring log: when it was queued, and when the chain's
// present of its picture returned.
void logPresent(const char* event, std::uint64_t presentId) {
    if (!switches().presentLum) {
        return;
    }
    if (std::FILE* log = openLog("qzv_pring_log.csv")) {
        std::fprintf(log, "%.1f,%s,%llu\n", steadyMilliseconds(), event, static_cast<unsigned long long>(presentId));
        std::fflush(log);
    }
}

// The process-wide present statistics.
struct Statistics {
    std::uint32_t black = 0;
    std::uint32_t kinds[4] = {};
    double acquireTotal = 0.0;
    double acquireMax = 0.0;
    std::uint32_t frames = 0;
    std::uint32_t repeated = 0;

    // The kind indexes kinds directly and must be 0 to 3, in the order of the printed line: not
    // visible, ok, empty, scratch.
    void count(bool hasTexture, std::uint32_t kind, double acquireMilliseconds, bool repeat) {
        if (!hasTexture) {
            black++;
        }
        repeated += repeat ? 1 : 0;
        kinds[kind]++;
        acquireTotal += acquireMilliseconds;
        acquireMax = std::max(acquireMax, acquireMilliseconds);
        frames++;
        // The totals start again after 60 presents, printed or not, which is why the average
        // divides by a fixed 60.
        if (frames == 60) {
            if (switches().presentLog) {
                std::fprintf(stderr,
                             "[qzv][present] last %d presents: black=%d | notvis=%d ok=%d empty=%d scratch=%d | "
                             "acquire avg=%.1fms max=%.1fms\n",
                             60, black, kinds[0], kinds[1], kinds[2], kinds[3], acquireTotal / 60.0, acquireMax);
                std::fprintf(stderr, "[qzv][present] of those, %d showed the picture drawn last again\n", repeated);
            }
            *this = Statistics();
        }
    }
};

// Has no lock of its own; it is updated from drawFrame, which runs on the present thread.
Statistics statistics;

} // namespace

// Asks the thread to end and wakes whoever waits for a ring entry, a present id or an interpolated
// frame. It does not join, and calling it again just wakes the waits once more.
void PresentQueue::stop() {
    // Cleared under the cursor lock the thread waits on; every other wait is
    // woken under its own lock, so none misses the change.
    {
        std::lock_guard lock(ring.mutex);
        running.exchange(false);
    }
    ring.condition.notify_all();
    { std::lock_guard lock(presentIdMutex); }
    presentIdCondition.notify_all();
    // Null if setup was never called, which the destructor has to allow for.
    if (ext.sharedResources != nullptr) {
        { std::lock_guard lock(ext.sharedResources->interpolationMutex); }
        ext.sharedResources->interpolationCondition.notify_all();
    }
}

PresentQueue::PresentQueue() = default;

PresentQueue::~PresentQueue() {
    stop();
    if (presentThread.joinable()) {
        // The thread uses the renderer, semaphores and framebuffers released below, so it must
        // have ended before they go.
        presentThread.join();
    }
    stop();
    {
        std::lock_guard lock(inspectorMutex);
        inspector.reset();
        inspectorShown = false;
    }
    viRenderer.reset();
    drawSemaphores.clear();
    acquireSemaphore.reset();
    swapChainFramebuffers.clear();
    composed.release();
    luminanceBuffer.reset();
}

// The context and the running flag are set before the thread starts: threadLoop reads both
// straight away and would leave its loop at once if running were still false.
void PresentQueue::setup(const PresentQueueContext& context) {
    ext = context;
    viRenderer = std::make_unique<VIRenderer>();
    running.exchange(true);
    presentThread = std::thread([this] { threadLoop(); });
}

// The entry returned by ring.current() must be filled in by now. Its id is logged first, because
// after the advance current() stands for the next entry.
void PresentQueue::advanceToNextPresent() {
    logPresent("queued", ring.current().presentId);
    ring.advance();
}

// Taking the lock is the whole wait: the present thread holds it while it works on a frame.
// Entries still queued are not waited for, and a new frame may begin as soon as this returns.
void PresentQueue::waitForIdle() {
    std::lock_guard lock(presentMutex);
}

// Ids grow, so a presentedId of 7 also satisfies a wait for 5. The wait ends on stop as well, so
// returning does not prove the picture was presented. The id is published after drawing but before
// the swap chain's present.
void PresentQueue::waitForPresentId(std::uint64_t id) {
    std::unique_lock lock(presentIdMutex);
    presentIdCondition.wait(lock, [&] { return presentedId >= id || !running.load(); });
}

// Publishes the id of the entry the ring hands over without drawing it, so threads in
// waitForPresentId are let go. The maximum keeps presentedId from moving back.
void PresentQueue::finishPresent() {
    ring.finish([&](const Present& entry) {
        std::lock_guard idLock(presentIdMutex);
        presentedId = std::max(presentedId, entry.presentId);
        presentIdCondition.notify_all();
    });
}

// Earliest time in nanoseconds for the next present, or 0 for no pacing: at the first present,
// without a target rate, or when the game already reaches it. With a game rate of 30 and a target
// of 60, the deadline is the last present plus 16666666 ns.
std::int64_t PresentQueue::pacingDeadline(std::int64_t last, std::uint32_t gameFrameRate,
                                          std::uint32_t targetFrameRate) {
    if (last == 0 || targetFrameRate == 0 || gameFrameRate >= targetFrameRate) {
        return 0;
    }
    return last + 1000000000LL / targetFrameRate;
}

// Builds the 14-byte file header and 40-byte info header of a BMP, with the pixels directly behind
// them at offset 54. A 640 by 480 picture has 1228800 pixel bytes, so the file size field holds
// 1228854.
std::array<std::uint8_t, 54> PresentQueue::bitmapHeader(std::int32_t width, std::int32_t height) {
    std::array<std::uint8_t, 54> header{};
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        // BMP fields are little-endian; writing byte by byte gives that order on any host and
        // needs no alignment, as the field at offset 2 has none.
        for (int i = 0; i < 4; i++) {
            header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    const std::uint32_t imageSize = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4;
    header[0] = 'B';
    header[1] = 'M';
    put32(2, imageSize + 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    // A negative height marks the rows as stored from the top down, the order in which
    // writeLuminance writes them.
    put32(22, static_cast<std::uint32_t>(-height));
    header[26] = 1;
    header[28] = 32;
    put32(34, imageSize);
    return header;
}

// Gives each swap chain texture its own semaphore, as drawFrame indexes them by texture. The list
// only grows; when the chain has fewer textures, the extra ones stay unused.
void PresentQueue::topUpSemaphores() {
    while (drawSemaphores.size() < ext.swapChain->getTextureCount()) {
        drawSemaphores.push_back(ext.device->createCommandSemaphore());
    }
}

// Run before each frame with presentMutex held. Rebuilds the chain when its size is out of date or
// the last acquire or present failed, and updates the shared display rate. Returns true when a
// rebuild was tried, even if it failed; swapChainValid tells which.
bool PresentQueue::keepSwapChain(bool& swapChainValid, std::uint32_t& lastDisplayRate, bool displayTiming) {
    SharedQueueResources& shared = *ext.sharedResources;
    kestra::RenderSwapChain* chain = ext.swapChain;
    bool resized = false;
    bool refresh = false;
    if (chain->needsResize() || !swapChainValid) {
        // An empty list is submitted and waited for, so that earlier work on this queue is done
        // with the textures before they are replaced.
        kestra::RenderCommandList* list = ext.presentWorker->commandList.get();
        list->begin();
        list->end();
        ext.presentWorker->execute();
        ext.presentWorker->wait();
        // These framebuffers refer to the old textures and must go before the resize;
        // swapChainFramebuffer makes new ones on demand.
        swapChainFramebuffers.clear();
        swapChainValid = chain->resize();
        // New textures hold nothing yet.
        staleAreas.clear();
        if (swapChainValid) {
            std::lock_guard lock(shared.sharedMutex);
            if (chain->getWidth() != shared.swapChainWidth || chain->getHeight() != shared.swapChainHeight) {
                shared.swapChainWidth = chain->getWidth();
                shared.swapChainHeight = chain->getHeight();
                shared.swapChainChanged = true;
            }
        }
        if (swapChainValid) {
            topUpSemaphores();
        }
        refresh = true;
        resized = true;
    } else if (ext.appWindow != nullptr && ext.appWindow->detectWindowMoved()) {
        refresh = true;
    }
    if (refresh && ext.appWindow != nullptr) {
        ext.appWindow->detectRefreshRate();
        std::lock_guard lock(shared.sharedMutex);
        // lastDisplayRate stays at its largest value until the chain reports a rate, so the
        // minimum is then the window's own rate.
        shared.swapChainRate = std::min(ext.appWindow->getRefreshRate(), lastDisplayRate);
    }
    if (displayTiming) {
        std::uint32_t rate = chain->getRefreshRate();
        // A rate of 0 means not known. As the largest value it loses to the window's rate in the
        // minimum below; without a window it is stored as it is, and framePeriod falls back to its
        // default.
        rate = rate == 0 ? 0xFFFFFFFFu : rate;
        if (rate != lastDisplayRate) {
            std::lock_guard lock(shared.sharedMutex);
            shared.swapChainRate = std::min(rate, ext.appWindow != nullptr ? ext.appWindow->getRefreshRate() : rate);
            lastDisplayRate = rate;
        }
    }
    return resized;
}

// Time between two frames for the UI. A rate of 0 or above 1000, which includes the largest value
// standing for an unknown rate, is taken as 60, giving 16666666 ns.
std::chrono::nanoseconds PresentQueue::framePeriod() {
    std::uint32_t rate;
    {
        std::lock_guard lock(ext.sharedResources->sharedMutex);
        rate = ext.sharedResources->swapChainRate;
    }
    if (rate == 0 || rate > 1000) {
        rate = unknownDisplayRate;
    }
    return std::chrono::nanoseconds(1000000000LL / rate);
}

// Brings one swap chain texture up to date from the window's picture. staleAreas holds for each
// texture a rectangle around all that changed since it was last brought up to date, so a texture
// whose turn comes later still receives changes made in between. The caller must have moved the
// picture to the copy source layout and the texture to copy destination.
void PresentQueue::copyToSwapTexture(kestra::RenderCommandList* list, std::uint32_t textureIndex,
                                     const kestra::RenderRect& changed) {
    kestra::RenderSwapChain* chain = ext.swapChain;
    const kestra::RenderRect whole{0, 0, static_cast<std::int32_t>(composed.width),
                                   static_cast<std::int32_t>(composed.height)};
    // Every texture counts as wholly out of date when the chain does not keep contents between
    // presents, or when the list was cleared after a resize or a new window picture.
    if (!chain->keepsContents() || staleAreas.size() != chain->getTextureCount()) {
        staleAreas.assign(chain->getTextureCount(), whole);
    }
    const auto empty = [](const kestra::RenderRect& r) { return r.right <= r.left || r.bottom <= r.top; };
    // The smallest rectangle around both: {10,10,20,20} and {50,40,60,45} give {10,10,60,45}. An
    // empty one is passed over, since its zero corner would stretch the result to the window's
    // origin.
    const auto joined = [&](const kestra::RenderRect& a, const kestra::RenderRect& b) {
        if (empty(a)) {
            return b;
        }
        if (empty(b)) {
            return a;
        }
        return kestra::RenderRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                                  std::max(a.bottom, b.bottom)};
    };
    // What this texture lacks: what changed since it was last shown, and now.
    const kestra::RenderRect area = joined(staleAreas[textureIndex], changed);
    // The texture being written has nothing left to catch up on, while the others now also lack
    // this change.
    for (std::size_t i = 0; i < staleAreas.size(); i++) {
        staleAreas[i] = i == textureIndex ? kestra::RenderRect{} : joined(staleAreas[i], changed);
    }
    if (empty(area)) {
        return;
    }
    if (area.left <= 0 && area.top <= 0 && area.right >= whole.right && area.bottom >= whole.bottom) {
        list->copyTexture(chain->getTexture(textureIndex), composed.texture.get());
        return;
    }
    const kestra::RenderBox box{area.left, area.top, 0, area.right, area.bottom, 1};
    // The area is copied to the same position it has in the window's picture.
    list->copyTextureRegion(kestra::RenderTextureCopyLocation::Subresource(chain->getTexture(textureIndex)),
                            kestra::RenderTextureCopyLocation::Subresource(composed.texture.get()),
                            static_cast<std::uint32_t>(area.left), static_cast<std::uint32_t>(area.top), 0, &box);
}

// Splits the part of area outside hole into at most four rectangles that do not overlap and
// returns their number. Area {0,0,100,100} around hole {20,10,80,90} gives {0,0,100,10} and
// {0,90,100,100} at full width, then {0,10,20,90} and {80,10,100,90} beside the hole.
std::uint32_t PresentQueue::rectsAround(const kestra::RenderRect& area, const kestra::RenderRect& hole,
                                        kestra::RenderRect rects[4]) {
    // The hole is cut to the area first, so that parts of it lying outside cannot yield rectangles
    // beyond the area.
    const kestra::RenderRect inside{std::max(area.left, hole.left), std::max(area.top, hole.top),
                                    std::min(area.right, hole.right), std::min(area.bottom, hole.bottom)};
    if (area.right <= area.left || area.bottom <= area.top) {
        return 0;
    }
    if (inside.right <= inside.left || inside.bottom <= inside.top) {
        // The hole does not touch the area, so the area remains in one piece.
        rects[0] = area;
        return 1;
    }
    std::uint32_t count = 0;
    const auto add = [&](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        if (right > left && bottom > top) {
            rects[count++] = kestra::RenderRect{left, top, right, bottom};
        }
    };
    add(area.left, area.top, area.right, inside.top);
    add(area.left, inside.bottom, area.right, area.bottom);
    add(area.left, inside.top, inside.left, inside.bottom);
    add(inside.right, inside.top, area.right, inside.bottom);
    return count;
}

// Fits the window's picture to the swap chain's size. True means it was made anew and holds
// nothing yet; the stale areas are dropped with it, so each texture next gets a full copy.
bool PresentQueue::keepComposed() {
    if (!composed.keep(ext.device, ext.swapChain->getWidth(), ext.swapChain->getHeight())) {
        return false;
    }
    staleAreas.clear();
    return true;
}

// Keeps what presentForUI needs to draw this entry again once its ring slot has been released and
// filled anew.
void PresentQueue::remember(const Present& entry) {
    lastShown.vi = entry.vi;
    lastShown.rdramImage = entry.rdramImage;
    // The operations have already run and their textures are released after this, so a redraw must
    // not run them again.
    lastShown.framebufferOperations.clear();
    lastShown.candidateAddress = entry.candidateAddress;
    lastShown.hasCandidate = entry.hasCandidate;
    lastShown.paused = entry.paused;
    lastShown.presentId = entry.presentId;
    lastShown.workloadId = entry.workloadId;
}

// Draws the last entry again when the UI has changed and no new entry came. Without a prepare hook
// there is no way to ask for changes, so nothing is drawn.
void PresentQueue::presentForUI(bool& swapChainValid, std::uint32_t& lastDisplayRate, bool displayTiming) {
    const zarnui::PrepareHook prepare = zarnui::get_prepare_hook();
    if (prepare == nullptr) {
        return;
    }
    std::unique_lock presenting(presentMutex);
    const bool resized = keepSwapChain(swapChainValid, lastDisplayRate, displayTiming);
    kestra::RenderSwapChain* chain = ext.swapChain;
    if (chain->isEmpty() || !running.load()) {
        return;
    }
    kestra::RenderRect damage;
    // Asked after keepSwapChain, so that the UI lays itself out for the window's current size.
    const bool changed = prepare(chain->getWidth(), chain->getHeight(), &damage);
    bool inspectorOpen;
    {
        // The lock is let go before present, because drawFrame takes the same one.
        std::lock_guard lock(inspectorMutex);
        inspectorOpen = inspector != nullptr;
    }
    if (resized || inspectorOpen) {
        // The whole window again.
        damage = kestra::RenderRect{0, 0, static_cast<std::int32_t>(chain->getWidth()),
                                    static_cast<std::int32_t>(chain->getHeight())};
    }
    if (changed || resized || inspectorOpen) {
        present(lastShown, swapChainValid, &damage);
    }
}

// Body of the present thread. Each pass either handles one ring entry or, when the wait times out,
// gives the UI a frame. It runs until stop clears running, which is checked again after each wait
// that stop can end.
void PresentQueue::threadLoop() {
    Thread::setCurrentThreadName("Lanth Present");
    SharedQueueResources& shared = *ext.sharedResources;
    kestra::RenderSwapChain* chain = ext.swapChain;
    acquireSemaphore = ext.device->createCommandSemaphore();
    topUpSemaphores();
    const kestra::RenderDeviceCapabilities& capabilities = ext.device->getCapabilities();
    presentWaitSupported = capabilities.presentWait;
    const bool displayTiming = capabilities.displayTiming;
    // If the chain still needs a size, the first keepSwapChain builds it.
    bool swapChainValid = !chain->needsResize();
    std::uint32_t lastDisplayRate = 0xFFFFFFFFu;
    // Without a new entry the UI still gets a frame on every display refresh,
    // drawn only when it changed.
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextFrame = Clock::now() + framePeriod();
    while (running.load()) {
        std::uint32_t index;
        bool skip;
        {
            std::unique_lock lock(ring.mutex);
            const bool arrived =
                ring.condition.wait_until(lock, nextFrame, [&] { return ring.pending() || !running.load(); });
            // Checked before arrived, since a stop also satisfies the wait's condition.
            if (!running.load()) {
                break;
            }
            if (!arrived) {
                // The ring must not stay locked for a whole frame, or a thread queuing an entry
                // would wait for it.
                lock.unlock();
                presentForUI(swapChainValid, lastDisplayRate, displayTiming);
                // On the display's beat; a frame that took longer starts it anew.
                nextFrame += framePeriod();
                if (nextFrame <= Clock::now()) {
                    nextFrame = Clock::now() + framePeriod();
                }
                continue;
            }
            index = ring.take();
            // If another entry is already waiting, this one is out of date: it is not drawn, but
            // its id and counters are still published below.
            skip = ring.pending();
            if (switches().presentLum) {
                if (std::FILE* log = openLog("qzv_pring_log.csv")) {
                    std::fprintf(log, "%.1f,proc,%d,%d,%d\n", steadyMilliseconds(), static_cast<int>(index),
                                 static_cast<int>(ring.writeCursor), skip ? 1 : 0);
                    std::fflush(log);
                }
            }
        }
        // Held to the end of this pass, so waitForIdle returns after the entry's id is published
        // and its slot released.
        std::unique_lock presenting(presentMutex);
        keepSwapChain(swapChainValid, lastDisplayRate, displayTiming);
        if (chain->isEmpty()) {
            skip = true;
        }
        Present& entry = presents[index];
        if (ext.workloadQueue != nullptr) {
            // The entry's picture is drawn by this workload, so it must be finished before a
            // source is chosen.
            ext.workloadQueue->waitForWorkloadId(entry.workloadId);
        }
        if (!running.load()) {
            break;
        }
        if (skip) {
            {
                std::lock_guard lock(shared.interpolationMutex);
                InterpolationCounters& counters = shared.currentCounters();
                // Marks all interpolated frames as shown, so the side producing them does not wait
                // for a present that will not come.
                counters.presented = counters.count;
            }
            shared.interpolationCondition.notify_all();
            {
                std::lock_guard lock(presentIdMutex);
                presentedId = std::max(presentedId, entry.presentId);
            }
            presentIdCondition.notify_all();
        } else {
            present(entry, swapChainValid);
            // Must come after present, which runs the operations, and before the release below,
            // after which the slot may be written again.
            remember(entry);
        }
        // A paused entry keeps its ring slot and its operations' textures.
        if (!entry.paused) {
            if (!entry.framebufferOperations.empty()) {
                std::lock_guard lock(operationsMutex);
                operationTextures.release(entry.framebufferOperations.front().scratchTextureId);
                entry.framebufferOperations.clear();
            }
            ring.release();
        }
        // Counted from the end of this entry, so the UI gets a frame of its own only if a full
        // refresh passes without a new one.
        nextFrame = Clock::now() + framePeriod();
    }
    // Leave no acquire pending.
    std::uint32_t textureIndex = 0;
    if (!chain->isEmpty() && chain->acquireTexture(acquireSemaphore.get(), &textureIndex)) {
        kestra::RenderCommandList* list = ext.presentWorker->commandList.get();
        list->begin();
        kestra::RenderTextureBarrier barrier{chain->getTexture(textureIndex),
                                             kestra::RenderTextureLayout::RENDER_TARGET};
        list->barriers(kestra::RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
        list->end();
        const kestra::RenderCommandList* lists[] = {list};
        kestra::RenderCommandSemaphore* waits[] = {acquireSemaphore.get()};
        // No picture is drawn here. The submit exists to wait on the acquire semaphore, so that
        // its signal is used up before the destructor releases it.
        ext.presentWorker->commandQueue->executeCommandLists(lists, 1, waits, 1, nullptr, 0,
                                                             ext.presentWorker->commandFence.get());
        ext.presentWorker->wait();
    }
}

// Records a copy of the finished swap chain texture into a readback buffer. The bytes may be read
// once the list has been submitted and waited for. When captured is set, the texture is left in
// the copy source layout, and the caller moves it on to the present layout.
void PresentQueue::captureLuminance(kestra::RenderCommandList* list, std::uint32_t textureIndex, bool& captured) {
    captured = false;
    luminanceWanted = false;
    const Switches& on = switches();
    if (on.presentLum) {
        const std::uint32_t before = luminanceCount++;
        // The count before this picture starts at 0, so the first one wanted is number 240; with
        // lumEnd at 1500 the last is number 1500.
        luminanceWanted = before >= 239 && static_cast<std::int32_t>(before) < on.lumEnd;
        luminanceNumber = luminanceWanted ? before + 1 : luminanceNumber;
    }
    // The hash log takes every picture.
    if (!luminanceWanted && !HashLog::enabled()) {
        return;
    }
    kestra::RenderSwapChain* chain = ext.swapChain;
    const std::uint32_t width = chain->getWidth();
    const std::uint32_t height = chain->getHeight();
    if (luminanceBuffer == nullptr || width != luminanceWidth || height != luminanceHeight) {
        luminanceWidth = width;
        luminanceHeight = height;
        // Rows are padded to 64 texels, which at 4 bytes each is 256 bytes: a width of 1366 gives
        // a pitch of 1408.
        luminancePitch = (width + 63) & ~63u;
        kestra::RenderBufferDesc desc;
        desc.size = static_cast<std::uint64_t>(luminancePitch) * height * 4;
        desc.heapType = kestra::RenderHeapType::READBACK;
        luminanceBuffer = ext.device->createBuffer(desc);
    }
    kestra::RenderTexture* texture = chain->getTexture(textureIndex);
    kestra::RenderTextureBarrier barrier{texture, kestra::RenderTextureLayout::COPY_SOURCE};
    list->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    list->copyTextureRegion(kestra::RenderTextureCopyLocation::PlacedFootprint(luminanceBuffer.get(),
                                                                               kestra::RenderFormat::B8G8R8A8_UNORM,
                                                                               width, height, 1, luminancePitch),
                            kestra::RenderTextureCopyLocation::Subresource(texture), 0, 0, 0, nullptr);
    captured = true;
}

// Logs the average brightness of the captured picture and, for the chosen numbers, saves it as a
// bitmap. Must run after the GPU has finished the copy recorded by captureLuminance.
void PresentQueue::writeLuminance(const Present& entry, std::uint32_t shownAddress) {
    const Switches& on = switches();
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(luminanceBuffer->map());
    if (bytes == nullptr) {
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(luminancePitch) * 4;
    double sum = 0.0;
    std::uint64_t samples = 0;
    // One pixel in 64 is enough for an average: at 1280 by 720 that is 160 by 90 pixels, or 43200
    // colour bytes. The fourth byte, alpha, is left out.
    for (std::uint32_t y = 0; y < luminanceHeight; y += 8) {
        for (std::uint32_t x = 0; x < luminanceWidth; x += 8) {
            const std::uint8_t* pixel = bytes + y * rowBytes + x * 4;
            sum += pixel[0] + pixel[1] + pixel[2];
            samples += 3;
        }
    }
    const double average = samples != 0 ? sum / static_cast<double>(samples) : 0.0;
    if (std::FILE* log = openLog("qzv_present_lum.csv")) {
        std::fprintf(log, "%d,%.1f,0x%X,0x%X,%.2f\n", static_cast<int>(luminanceNumber), steadyMilliseconds(),
                     entry.vi.fbAddress(), shownAddress, average);
        std::fflush(log);
    }
    const std::int32_t number = static_cast<std::int32_t>(luminanceNumber);
    if (number >= on.bmpStart && number < on.bmpStart + on.bmpCount) {
        char name[64];
        std::snprintf(name, sizeof name, "qzv_present_%04d.bmp", number);
        if (std::FILE* file = std::fopen(name, "wb")) {
            const std::array<std::uint8_t, 54> header =
                bitmapHeader(static_cast<std::int32_t>(luminanceWidth), static_cast<std::int32_t>(luminanceHeight));
            std::fwrite(header.data(), 1, header.size(), file);
            // Written row by row to leave out the padding at the end of the buffer's rows. The
            // bytes need no conversion, as the copy's blue, green, red, alpha order is that of a
            // 32-bit BMP.
            for (std::uint32_t y = 0; y < luminanceHeight; y++) {
                std::fwrite(bytes + y * rowBytes, 1, static_cast<std::size_t>(luminanceWidth) * 4, file);
            }
            std::fclose(file);
        }
    }
    luminanceBuffer->unmap();
}

// Copies the shared settings into one value, so that every step of a present works with the same
// set even if another thread changes them meanwhile.
PresentQueue::PresentSettings PresentQueue::readSettings() {
    SharedQueueResources& shared = *ext.sharedResources;
    PresentSettings settings;
    settings.sampleCount = shared.renderTargetManager.multisampling.sampleCount;
    std::lock_guard lock(shared.sharedMutex);
    settings.resolutionScale[0] = shared.resolutionScale[0];
    settings.resolutionScale[1] = shared.resolutionScale[1];
    settings.presentationMode = shared.enhancementConfig.presentationMode;
    settings.removeBlackBorders = shared.enhancementConfig.removeBlackBorders;
    settings.filtering = shared.userConfig.filtering;
    settings.gameFrameRate = shared.gameFrameRate;
    settings.targetFrameRate = shared.targetFrameRate;
    return settings;
}

// Runs the operations queued with the entry, before chooseSource looks at the framebuffers they
// may change. An entry shown again for the UI has none left.
void PresentQueue::runFramebufferOperations(Present& entry, const PresentSettings& settings) {
    if (entry.framebufferOperations.empty()) {
        return;
    }
    static std::uint32_t operationNumber = 0;
    for (const FramebufferOperation& operation : entry.framebufferOperations) {
        const std::uint32_t number = operationNumber++;
        if (switches().trace && (number < 40 || number % 60 == 0)) {
            std::fprintf(stderr, "[qzv][fbop#%d] type=%d addr=0x%X\n", static_cast<int>(number),
                         static_cast<int>(operation.type),
                         operation.type == FramebufferOperation::Type::WriteChanges ? operation.address : 0u);
        }
    }
    SharedQueueResources& shared = *ext.sharedResources;
    RenderWorker* worker = ext.presentWorker;
    // Guards operationTextures, whose textures threadLoop releases under the same lock once the
    // entry is done.
    std::lock_guard lock(operationsMutex);
    RenderWorkerExecution execution(worker);
    const FramebufferRAMBuffer noRAM;
    float resolutionScale[2] = {settings.resolutionScale[0], settings.resolutionScale[1]};
    shared.framebufferManager.performPresentOperations(worker, operationTextures, noRAM, ext.shaderLibrary, nullptr,
                                                       entry.framebufferOperations, shared.renderTargetManager,
                                                       resolutionScale, 0, 0, nullptr);
}

// Decides what to show and how many frames it has. The framebuffer at the VI's address is replaced
// by the entry's candidate or by selectDisplayed's choice; without one, scratchSource uploads the
// RAM image. The result may carry renderTargetMutex locked, and present unlocks it after the first
// frame is drawn.
PresentQueue::PresentSource PresentQueue::chooseSource(Present& entry, const PresentSettings& settings,
                                                       const InterpolationCounters& counters, bool again) {
    SharedQueueResources& shared = *ext.sharedResources;
    RenderWorker* worker = ext.presentWorker;
    PresentSource source;
    source.targetLock = std::unique_lock<std::mutex>(shared.renderTargetMutex, std::defer_lock);
    if (!entry.vi.isVisible()) {
        return source;
    }
    Framebuffer* fb = nullptr;
    Framebuffer* shown = nullptr;
    {
        std::lock_guard lock(shared.framebufferMutex);
        FramebufferManager& manager = shared.framebufferManager;
        // With presentFromRAM set the lookup is skipped, which sends the entry down the same path
        // as an unknown address.
        fb = presentFromRAM.load() ? nullptr : manager.find(entry.vi.fbAddress());
        shown = fb;
        if (fb != nullptr && entry.hasCandidate) {
            if (Framebuffer* candidate = manager.find(entry.candidateAddress)) {
                shown = candidate;
            }
        }
        if (fb != nullptr && shown != nullptr) {
            shown = selectDisplayed(entry, settings, shown);
        }
    }
    if (fb == nullptr || shown == nullptr) {
        scratchSource(entry, again, source);
        return source;
    }
    // Several frames are possible only for a framebuffer marked by selectDisplayed. A redraw for
    // the UI shows a single frame, as the interpolated ones were shown with the original entry.
    if (shown->presentSelected != 0 && !again) {
        std::lock_guard lock(shared.interpolationMutex);
        source.frames = static_cast<std::int32_t>(counters.count);
    } else {
        source.frames = 1;
    }
    // The lock protects the target until it has been drawn. It is not taken with multisampling and
    // more than one frame, where the shown frames all come from interpolationTargets.
    if (!(shown->presentSelected != 0 && settings.sampleCount >= 2 && source.frames > 1)) {
        source.targetLock.lock();
    }
    RenderTarget& found = shared.renderTargetManager.get(
        RenderTargetKey{shown->addressStart, shown->width, shown->siz, RenderTargetKey::Color}, true);
    source.shownAddress = shown->addressStart;
    static std::uint32_t blitNumber = 0;
    blitNumber++;
    if (switches().trace && (blitNumber % 61) == 1) {
        std::fprintf(stderr, "[qzv][blit#%d] addr=0x%X w=%d siz=%d empty=%d interp=%d\n", static_cast<int>(blitNumber),
                     shown->addressStart, static_cast<int>(shown->width), shown->siz, found.isEmpty() ? 1 : 0,
                     shown->presentSelected);
    }
    if (found.isEmpty()) {
        source.kind = Empty;
    } else {
        source.kind = Ok;
        source.target = &found;
        // The framebuffer was last written through another usage, such as depth, so that region is
        // copied into the colour target before it is shown.
        if (shown->isModifiedByOtherType(RenderTargetKey::Color)) {
            RenderTarget& other =
                shared.renderTargetManager.get(RenderTargetKey{shown->addressStart, shown->width, shown->siz,
                                                               static_cast<std::uint32_t>(shown->modifiedType)},
                                               true);
            if (!other.isEmpty() && !shown->modifiedRegion.isEmpty()) {
                const FixedRect& r = shown->modifiedRegion;
                RenderWorkerExecution execution(worker);
                found.copyFromTarget(worker, &other, static_cast<std::uint32_t>(std::max(r.left(0), 0)),
                                     static_cast<std::uint32_t>(std::max(r.top(0), 0)),
                                     static_cast<std::uint32_t>(std::max(r.width(0, 1), 0)),
                                     static_cast<std::uint32_t>(std::max(r.height(0, 1), 0)), ext.shaderLibrary);
            }
        }
    }
    // Just a VI that differs from the latest goes into the history. Pushing repeats, or the same
    // entry redrawn for the UI, would crowd out the older framebuffers selectDisplayed looks for.
    if (!entry.paused && !again && VIHistory::differs(viHistory.current(), entry.vi)) {
        viHistory.pushVI(entry.vi, fb->width);
    }
    return source;
}

// Walks the displayed colour addresses and marks the first match as selected, so their order
// decides. In the SkipBuffering mode, and without a candidate, a framebuffer also matches if the
// VI showed it before with the same address, width, pixel size and output; it is then returned in
// place of the one passed in. The caller holds framebufferMutex.
Framebuffer* PresentQueue::selectDisplayed(const Present& entry, const PresentSettings& settings, Framebuffer* shown) {
    FramebufferManager& manager = ext.sharedResources->framebufferManager;
    for (std::uint32_t address : ext.sharedResources->displayedColorAddresses) {
        Framebuffer* f = manager.find(address);
        if (f == nullptr) {
            continue;
        }
        f->presentSelected = 0;
        bool chosen = f == shown;
        if (!chosen && settings.presentationMode == EnhancementConfiguration::PresentationMode::SkipBuffering &&
            !entry.hasCandidate) {
            for (const VIHistory::Entry& history : viHistory.entries) {
                if (f->addressStart == history.vi.fbAddress() && f->width == history.frame &&
                    f->siz == history.vi.pixelSize() && VIHistory::sameOutput(history, entry.vi)) {
                    chosen = true;
                    shown = f;
                    break;
                }
            }
        }
        if (chosen) {
            f->presentSelected = 1;
            break;
        }
    }
    return shown;
}

// Shows the entry's RAM image when there is no framebuffer for the VI's address. The image is
// uploaded into a colour target with that address and size, and the target's lock is handed on in
// source.
void PresentQueue::scratchSource(Present& entry, bool again, PresentSource& source) {
    SharedQueueResources& shared = *ext.sharedResources;
    RenderWorker* worker = ext.presentWorker;
    source.kind = Scratch;
    source.frames = 1;
    static std::uint32_t scratchNumber = 0;
    scratchNumber++;
    if (switches().trace && (scratchNumber % 30) == 1) {
        std::fprintf(stderr, "[qzv][scratch-present#%d] fbAddr=0x%X (fb lookup MISSED)\n",
                     static_cast<int>(scratchNumber), entry.vi.fbAddress());
    }
    std::int32_t view[4];
    entry.vi.viewRectangle(view);
    scratchFramebuffer.addressStart = entry.vi.fbAddress();
    scratchFramebuffer.width = static_cast<std::uint32_t>(std::max(view[0], 0));
    scratchFramebuffer.height = static_cast<std::uint32_t>(std::max(view[1], 0));
    scratchFramebuffer.siz = static_cast<std::uint8_t>(entry.vi.pixelSize());
    source.targetLock.lock();
    RenderTarget& found =
        shared.renderTargetManager.get(RenderTargetKey{scratchFramebuffer.addressStart, scratchFramebuffer.width,
                                                       scratchFramebuffer.siz, RenderTargetKey::Color},
                                       true);
    // A view without width or height uploads nothing and sets no target, which drawFrame turns
    // into a black picture.
    if (scratchFramebuffer.width != 0 && scratchFramebuffer.height != 0) {
        found.resize(worker, scratchFramebuffer.width, scratchFramebuffer.height);
        // The RAM image has one texel per native pixel, so any scale or multiplier this target had
        // from earlier drawing must be put back to 1.
        found.resolutionScale[0] = 1.0f;
        found.resolutionScale[1] = 1.0f;
        found.downsampleMultiplier = 1;
        scratchFramebuffer.bufferPool.reset();
        RenderWorkerExecution execution(worker);
        // Cleared first, so that a failed upload shows a blank target, not an older picture.
        found.clearColorTarget(worker);
        ScratchTexture* scratch = scratchFramebuffer.uploadRAMBytes(worker, ramUploadTextures, RenderTargetKey::Color,
                                                                    0, entry.rdramImage.data(), entry.rdramImage.size(),
                                                                    0, scratchFramebuffer.height, ext.shaderLibrary);
        if (scratch != nullptr) {
            found.copyFromRAMTexture(worker, scratch, scratchFramebuffer.width, scratchFramebuffer.height, 0,
                                     ext.shaderLibrary);
        }
        source.target = &found;
    }
    ramUploadTextures.resetUsage();
    if (!entry.paused && !again && VIHistory::differs(viHistory.current(), entry.vi)) {
        viHistory.pushVI(entry.vi, scratchFramebuffer.width);
    }
}

// Waits for interpolated frame j, to be shown as frame i, and returns its target. It also sets
// next, the value to publish as presented, and may lower frames when the run ends early; the
// result is then null and present's loop stops.
RenderTarget* PresentQueue::interpolatedFrame(std::int32_t i, std::int32_t j, std::int32_t& frames,
                                              InterpolationCounters& counters, std::uint32_t& next) {
    SharedQueueResources& shared = *ext.sharedResources;
    {
        std::unique_lock lock(shared.interpolationMutex);
        for (;;) {
            const std::int32_t available = static_cast<std::int32_t>(counters.available);
            if (available > j) {
                // Frames shown once this one is.
                next = static_cast<std::uint32_t>(i) + 1;
                break;
            }
            // The remaining frames were dropped. As j is i or i - 1, frames becomes j, which ends
            // the loop: with i = 3 and j = 2 it is 2. next is the full count, so the dropped
            // frames are counted as shown.
            if (available == j && counters.skipRemaining != 0) {
                frames = std::min(i + 1, j);
                next = counters.count;
                break;
            }
            if (!running.load()) {
                frames = i;
                next = counters.count;
                break;
            }
            // The loop checks all three cases again after each wake, so a wake without a change
            // does no harm.
            shared.interpolationCondition.wait(lock);
        }
    }
    if (i >= frames) {
        return nullptr;
    }
    std::lock_guard framebufferLock(shared.framebufferMutex);
    // An index beyond the list gives null, and the frame is drawn without a picture.
    if (static_cast<std::size_t>(j) < shared.interpolationTargets.size()) {
        return shared.interpolationTargets[static_cast<std::size_t>(j)].get();
    }
    return nullptr;
}

// Creates the framebuffer for a texture when it is first needed and keeps it. keepSwapChain clears
// the list before a resize, as these refer to the chain's textures.
kestra::RenderFramebuffer* PresentQueue::swapChainFramebuffer(std::uint32_t textureIndex) {
    kestra::RenderSwapChain* chain = ext.swapChain;
    if (swapChainFramebuffers.size() != chain->getTextureCount()) {
        swapChainFramebuffers.clear();
        swapChainFramebuffers.resize(chain->getTextureCount());
    }
    std::unique_ptr<kestra::RenderFramebuffer>& framebuffer = swapChainFramebuffers[textureIndex];
    if (framebuffer == nullptr) {
        const kestra::RenderTexture* attachment = chain->getTexture(textureIndex);
        kestra::RenderFramebufferDesc desc;
        desc.colorAttachments = &attachment;
        desc.colorAttachmentsCount = 1;
        framebuffer = ext.device->createFramebuffer(desc);
    }
    return framebuffer.get();
}

bool PresentQueue::PictureKey::operator==(const PictureKey& other) const {
    // A default key is not valid and so equals nothing, not even another default one. Setting
    // lastPicture to it therefore forces the next picture to be drawn in full.
    return valid && other.valid && shown == other.shown && texels == other.texels && width == other.width &&
           height == other.height && format == other.format && resolutionScale[0] == other.resolutionScale[0] &&
           resolutionScale[1] == other.resolutionScale[1] && downsampleMultiplier == other.downsampleMultiplier &&
           vi == other.vi && filtering == other.filtering && removeBlackBorders == other.removeBlackBorders &&
           windowWidth == other.windowWidth && windowHeight == other.windowHeight;
}

// Prepares the image as prepareImage does, then reads its texels back and hashes them, so that
// present can tell whether the same picture comes twice. The key also holds the settings and sizes
// that affect how the picture looks in the window. Without a target the key is still valid but not
// marked as shown, so two empty pictures in a row can match.
PresentQueue::ShownImage PresentQueue::prepareKeyed(const Present& entry, RenderTarget* frameTarget,
                                                    const PresentSettings& settings, PictureKey& key) {
    key = PictureKey{};
    key.valid = true;
    key.vi = entry.vi;
    // Which framebuffer the VI scans out shows in the texels alone.
    key.vi.origin = 0;
    key.filtering = settings.filtering;
    key.removeBlackBorders = settings.removeBlackBorders;
    key.windowWidth = ext.swapChain->getWidth();
    key.windowHeight = ext.swapChain->getHeight();
    ShownImage image;
    if (frameTarget == nullptr || frameTarget->isEmpty()) {
        return image;
    }
    RenderWorker* worker = ext.presentWorker;
    // Four 16-bit channels take 8 bytes a texel; other formats are read as 4.
    const std::uint32_t texelBytes = frameTarget->format == kestra::RenderFormat::R16G16B16A16_UNORM ? 8 : 4;
    std::uint32_t pitch = 0;
    {
        RenderWorkerExecution execution(worker);
        image = prepareImage(frameTarget);
        if (image.texture == nullptr || image.width == 0 || image.height == 0) {
            return image;
        }
        // Rows 256 bytes apart, as every back end reads a footprint.
        pitch = (image.width * texelBytes + 255) & ~255u;
        // Counts the padding of each row: 642 texels of 4 bytes are 2568 bytes, rounded up to a
        // pitch of 2816.
        const std::uint64_t bytes = static_cast<std::uint64_t>(pitch) * image.height;
        keepBuffer(ext.device, kestra::RenderHeapType::READBACK, bytes, keyBuffer, keyBufferBytes);
        kestra::RenderCommandList* list = worker->commandList.get();
        kestra::RenderTextureBarrier toCopy{image.texture, kestra::RenderTextureLayout::COPY_SOURCE};
        list->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        list->copyTextureRegion(kestra::RenderTextureCopyLocation::PlacedFootprint(keyBuffer.get(), frameTarget->format,
                                                                                   image.width, image.height, 1,
                                                                                   pitch / texelBytes),
                                kestra::RenderTextureCopyLocation::Subresource(image.texture), 0, 0, 0, nullptr);
    }
    // Mapped after the scope above has closed, since the bytes may be read only once the recorded
    // copy has run.
    const auto* bytes = static_cast<const std::uint8_t*>(keyBuffer->map());
    if (bytes == nullptr) {
        return image;
    }
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    for (std::uint32_t y = 0; y < image.height; y++) {
        // Only the texels of a row are hashed. The padding behind them is not written by the copy
        // and could make equal pictures differ.
        XXH3_64bits_update(state, bytes + static_cast<std::size_t>(y) * pitch,
                           static_cast<std::size_t>(image.width) * texelBytes);
    }
    key.texels = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    keyBuffer->unmap();
    key.shown = true;
    key.width = image.width;
    key.height = image.height;
    key.format = frameTarget->format;
    key.resolutionScale[0] = frameTarget->resolutionScale[0];
    key.resolutionScale[1] = frameTarget->resolutionScale[1];
    key.downsampleMultiplier = frameTarget->downsampleMultiplier;
    return image;
}

// Tells whether an unchanged picture can be shown again with just the UI's changes drawn, and
// which area these cover; an empty area means the UI did not change. An open inspector rules it
// out, as its changes are not tracked.
bool PresentQueue::uiDamageForRepeat(kestra::RenderRect& damage) {
    {
        std::lock_guard lock(inspectorMutex);
        if (inspector != nullptr) {
            return false;
        }
    }
    damage = kestra::RenderRect{};
    const zarnui::PrepareHook prepare = zarnui::get_prepare_hook();
    if (prepare == nullptr) {
        // With an update hook alone the UI draws but cannot say where, so the frame must be drawn
        // whole. With neither hook there is no UI, and the picture can be repeated as it is.
        return zarnui::get_update_hook() == nullptr;
    }
    if (!prepare(ext.swapChain->getWidth(), ext.swapChain->getHeight(), &damage)) {
        damage = kestra::RenderRect{};
    }
    return true;
}

// Records the downsample or resolve that makes the target readable as one plain texture, so the
// worker's command list must be open. Downsampling divides the size: a width of 2560 with a
// multiplier of 2 gives 1280. A null or empty target gives an image without a texture.
PresentQueue::ShownImage PresentQueue::prepareImage(RenderTarget* frameTarget) {
    RenderWorker* worker = ext.presentWorker;
    ShownImage image;
    if (frameTarget == nullptr || frameTarget->isEmpty()) {
        return image;
    }
    image.target = frameTarget;
    if (frameTarget->downsampleMultiplier >= 2) {
        frameTarget->downsample(worker, ext.shaderLibrary);
        image.texture = frameTarget->downsampledTexture.get();
        image.width = frameTarget->width / frameTarget->downsampleMultiplier;
        image.height = frameTarget->height / frameTarget->downsampleMultiplier;
    } else {
        frameTarget->resolve(worker, ext.shaderLibrary);
        image.texture = frameTarget->getResolvedTexture();
        image.width = frameTarget->width;
        image.height = frameTarget->height;
    }
    return image;
}

// Draws in the order black borders, picture, UI, so that the UI lies on top. Clear and blit are
// confined to area; if that is empty, just the UI hook runs.
void PresentQueue::drawPicture(kestra::RenderCommandList* list, kestra::RenderFramebuffer* framebuffer,
                               kestra::RenderTexture* picture, const Present& entry, const ShownImage& image,
                               const kestra::RenderRect& area, bool wholeArea, const PresentSettings& settings,
                               const std::function<void()>& submitBand) {
    const bool drawsArea = area.right > area.left && area.bottom > area.top;
    const bool blits = image.texture != nullptr && drawsArea;
    VIRenderer::RenderParams params;
    if (blits) {
        // Before the framebuffer is bound, so that the clear and the blit share one pass.
        kestra::RenderTextureBarrier toRead{image.texture, kestra::RenderTextureLayout::SHADER_READ};
        list->barriers(kestra::RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
        params.device = ext.device;
        params.commandList = list;
        params.texture = image.texture;
        params.swapChain = ext.swapChain;
        params.shaderLibrary = ext.shaderLibrary;
        params.resolutionScale[0] = image.target->resolutionScale[0];
        params.resolutionScale[1] = image.target->resolutionScale[1];
        // A multiplier of 0 is passed on as 1.
        params.downsampleMultiplier = std::max<std::uint32_t>(1, image.target->downsampleMultiplier);
        params.textureWidth = image.width;
        params.textureHeight = image.height;
        params.textureFormat = image.target->format;
        params.filtering = settings.filtering;
        params.vi = &entry.vi;
        params.removeBlackBorders = settings.removeBlackBorders;
        params.clip = area;
        params.framebuffer = framebuffer;
        params.target = picture;
        // Banding is for whole pictures. A small area redrawn for the UI goes out in a single
        // submit.
        if (wholeArea) {
            params.bands = switches().bands;
            params.submitBand = submitBand;
        }
    }
    list->setFramebuffer(framebuffer);
    if (drawsArea) {
        // Black wherever the blit does not write over it.
        const kestra::RenderRect written =
            blits ? VIRenderer::writtenRect(ext.swapChain->getWidth(), ext.swapChain->getHeight(), params)
                  : kestra::RenderRect{};
        kestra::RenderRect black[4];
        const std::uint32_t count = rectsAround(area, written, black);
        if (count != 0) {
            list->clearColor(0, kestra::RenderColor(0.0f, 0.0f, 0.0f, 1.0f), black, count);
        }
    }
    if (blits) {
        viRenderer->render(params);
    }
    if (zarnui::UpdateHook hook = zarnui::get_update_hook()) {
        // A whole frame has the UI drawn whole.
        if (wholeArea) {
            if (const zarnui::PrepareHook prepare = zarnui::get_prepare_hook()) {
                // A null damage pointer asks for no changed area. It must come before the hook
                // below, which draws what was prepared.
                prepare(ext.swapChain->getWidth(), ext.swapChain->getHeight(), nullptr);
            }
        }
        hook(list, framebuffer);
    }
}

// Acquires a texture, records and submits the frame, and waits until the GPU is done. It returns
// false, with nothing recorded, if the acquire fails. After true, showFrame must follow with the
// same textureIndex, since it waits on the semaphore signalled here. A non-null uiDamage draws
// through the window's picture instead of straight into the texture.
bool PresentQueue::drawFrame(const Present& entry, RenderTarget* frameTarget, const ShownImage* prepared,
                             const PresentSource& chosen, const PresentSettings& settings,
                             const kestra::RenderRect* uiDamage, bool& swapChainValid, std::uint32_t& textureIndex) {
    RenderWorker* worker = ext.presentWorker;
    kestra::RenderSwapChain* chain = ext.swapChain;
    const bool again = uiDamage != nullptr;
    const std::int64_t acquireStart = Timer::current();
    swapChainValid = chain->acquireTexture(acquireSemaphore.get(), &textureIndex);
    const double acquireMilliseconds = static_cast<double>(Timer::current() - acquireStart) / 1000000.0;
    if (!swapChainValid) {
        return false;
    }
    kestra::RenderCommandList* list = worker->commandList.get();
    list->begin();
    kestra::RenderTexture* swapTexture = chain->getTexture(textureIndex);
    // An image from prepareKeyed was resolved in an earlier submit; otherwise that work goes into
    // this list.
    const ShownImage image = prepared != nullptr ? *prepared : prepareImage(frameTarget);
    statistics.count(image.texture != nullptr, chosen.kind, acquireMilliseconds, prepared != nullptr && again);
    shownTexture = image.texture;

    // A whole picture is drawn straight into the swap chain's texture. A frame
    // for the UI alone is drawn only where the UI changed, into the window's
    // picture, which then brings the texture up to date; after a picture that
    // went straight to the screen, the first such frame draws the picture whole.
    const kestra::RenderRect whole{0, 0, static_cast<std::int32_t>(chain->getWidth()),
                                   static_cast<std::int32_t>(chain->getHeight())};
    // keepComposed stands first so that it runs for every redraw; the window's picture must exist
    // at the right size even when it is out of date anyway.
    const bool freshPicture = again && (keepComposed() || !composedCurrent);
    // The first test also protects the reads of uiDamage, which is null for a picture drawn
    // straight to the screen.
    const bool wholeArea = !again || freshPicture ||
                           (uiDamage->left <= 0 && uiDamage->top <= 0 && uiDamage->right >= whole.right &&
                            uiDamage->bottom >= whole.bottom);
    const kestra::RenderRect area = wholeArea ? whole : *uiDamage;
    kestra::RenderTexture* picture = again ? composed.texture.get() : swapTexture;
    kestra::RenderFramebuffer* framebuffer = again ? composed.framebuffer.get() : swapChainFramebuffer(textureIndex);
    kestra::RenderTextureBarrier toWrite{picture, kestra::RenderTextureLayout::RENDER_TARGET};
    list->barriers(kestra::RenderBarrierStage::GRAPHICS, nullptr, 0, &toWrite, 1);
    // The bands before the last wait for the texture and the GPU; the last
    // signals the present.
    bool acquireWaited = false;
    const std::function<void()> submitBand = [&] {
        list->end();
        const kestra::RenderCommandList* bandLists[] = {list};
        kestra::RenderCommandSemaphore* bandWaits[] = {acquireSemaphore.get()};
        // The acquire semaphore is signalled once, so only the first submit of the frame may wait
        // on it; a second wait would not be met.
        worker->commandQueue->executeCommandLists(bandLists, 1, bandWaits, acquireWaited ? 0 : 1, nullptr, 0,
                                                  worker->commandFence.get());
        worker->wait();
        acquireWaited = true;
        list->begin();
    };
    drawPicture(list, framebuffer, picture, entry, image, area, wholeArea, settings, submitBand);
    // True only after a frame that went through the window's picture. A picture drawn straight to
    // the screen makes it out of date, so the next redraw covers the whole window, which also
    // marks all swap chain textures as stale.
    composedCurrent = again;

    // Held until the function returns, past the wait for the GPU, so the inspector cannot be
    // released while the submitted list still uses it.
    std::lock_guard inspectorLock(inspectorMutex);
    if (inspector != nullptr) {
        inspector->draw(list);
    }
    if (again) {
        const kestra::RenderTextureBarrier toCopy[] = {
            {composed.texture.get(), kestra::RenderTextureLayout::COPY_SOURCE},
            {swapTexture, kestra::RenderTextureLayout::COPY_DEST},
        };
        list->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, toCopy, 2);
        const bool drawsArea = area.right > area.left && area.bottom > area.top;
        // Also called with an empty area, because this texture may still lack changes made while
        // others were on screen.
        copyToSwapTexture(list, textureIndex, drawsArea ? area : kestra::RenderRect{});
    }
    bool captured = false;
    // Comes after the picture, UI and inspector, so the capture holds what the window shows.
    captureLuminance(list, textureIndex, captured);
    kestra::RenderTextureBarrier toPresent{swapTexture, kestra::RenderTextureLayout::PRESENT};
    list->barriers(kestra::RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
    list->end();
    const kestra::RenderCommandList* lists[] = {list};
    kestra::RenderCommandSemaphore* waits[] = {acquireSemaphore.get()};
    kestra::RenderCommandSemaphore* signals[] = {drawSemaphores[textureIndex].get()};
    // Waits for the acquire only if no band has done so, and signals the semaphore the present
    // waits on.
    worker->commandQueue->executeCommandLists(lists, 1, waits, acquireWaited ? 0 : 1, signals, 1,
                                              worker->commandFence.get());
    // After this the readback buffer can be mapped and the command list used again.
    worker->wait();
    if (captured && HashLog::enabled()) {
        if (const auto* bytes = static_cast<const std::uint8_t*>(luminanceBuffer->map()); bytes != nullptr) {
            const std::size_t pitch = static_cast<std::size_t>(luminancePitch) * 4;
            // The address is given only for a picture from a known framebuffer; others are logged
            // with 0.
            HashLog::write("picture", chosen.kind == Ok ? chosen.shownAddress : 0u, bytes, pitch * luminanceHeight,
                           static_cast<std::size_t>(luminanceWidth) * 4, pitch);
            luminanceBuffer->unmap();
        }
    }
    if (captured && luminanceWanted) {
        writeLuminance(entry, chosen.kind == Ok ? chosen.shownAddress : 0u);
    }
    return true;
}

// Presents the texture drawn by drawFrame, after sleeping until the pacing deadline. A failed
// present clears swapChainValid, which makes keepSwapChain rebuild the chain before the next
// frame.
void PresentQueue::showFrame(std::uint32_t textureIndex, const PresentSettings& settings, bool& swapChainValid) {
    kestra::RenderSwapChain* chain = ext.swapChain;
    const std::int64_t deadline = pacingDeadline(lastPresentTime, settings.gameFrameRate, settings.targetFrameRate);
    if (deadline != 0) {
        sleepUntil(deadline);
    }
    if (presentWaitSupported) {
        chain->wait();
    }
    // Taken before the present call, so pacing runs from start to start and the call's own length
    // does not add up.
    lastPresentTime = now();
    kestra::RenderCommandSemaphore* waits[] = {drawSemaphores[textureIndex].get()};
    swapChainValid = chain->present(textureIndex, waits, 1);
    presentProfiler.logAndRestart();
}

// The maximum keeps the id from moving back, and the waiters are woken after the lock is free, so
// they can take it at once.
void PresentQueue::publishPresentedId(std::uint64_t id) {
    {
        std::lock_guard lock(presentIdMutex);
        presentedId = std::max(presentedId, id);
    }
    presentIdCondition.notify_all();
}

// Shows one entry, possibly as several interpolated frames. A null uiDamage means a new entry from
// the ring; otherwise the last entry is drawn again for the UI, which publishes neither its id nor
// any frame counts.
void PresentQueue::present(Present& entry, bool& swapChainValid, const kestra::RenderRect* uiDamage) {
    const bool again = uiDamage != nullptr;
    SharedQueueResources& shared = *ext.sharedResources;
    const PresentSettings settings = readSettings();
    InterpolationCounters& counters = shared.currentCounters();
    runFramebufferOperations(entry, settings);
    PresentSource source = chooseSource(entry, settings, counters, again);

    static std::uint32_t loopNumber = 0;
    loopNumber++;
    if (switches().presentLog && (loopNumber % 60) == 1) {
        std::fprintf(stderr,
                     "[qzv][present-loop#%d] framesToPresent=%d counters.count=%u avail=%u target=%p swapValid=%d\n",
                     static_cast<int>(loopNumber), source.frames, counters.count, counters.available,
                     static_cast<void*>(source.target), swapChainValid ? 1 : 0);
    }
    if (source.frames < 1) {
        // Nothing to show, but the workload thread waits for this id.
        publishPresentedId(entry.presentId);
        return;
    }

    // Without multisampling frame 0 is the render target itself, so of four frames numbers 1 to 3
    // use interpolation targets 0 to 2. With multisampling frames 0 to 3 use targets 0 to 3.
    const std::int32_t offset = settings.sampleCount >= 2 ? 0 : -1;
    for (std::int32_t i = 0; i < source.frames; i++) {
        RenderTarget* frameTarget = source.target;
        std::uint32_t next = 0;
        // May lower source.frames through the reference, which is why draw below compares i with
        // it again.
        if (source.frames >= 2 && (settings.sampleCount >= 2 || i > 0)) {
            frameTarget = interpolatedFrame(i, i + offset, source.frames, counters, next);
        } else {
            // A frame drawn again for the UI shows nothing new of the game.
            next = again ? 0 : source.frames == 1 ? counters.count : 1;
        }
        // A frame that cannot be drawn still goes through the publishing steps below, so other
        // threads are not left waiting while the swap chain is invalid.
        const bool draw = i < source.frames && swapChainValid;
        std::uint32_t textureIndex = 0;
        bool acquired = false;
        // The comparison costs a readback, and is made only for a new entry with a single frame.
        if (draw && !again && source.frames == 1 && !switches().noPictureRepeat) {
            // A picture equal to the one drawn last is shown again from the
            // window's picture, where only the UI's changes are drawn.
            PictureKey key;
            const ShownImage image = prepareKeyed(entry, frameTarget, settings, key);
            kestra::RenderRect damage;
            // The UI is asked for its changes only if the picture matches; otherwise drawPicture
            // asks it to prepare a whole frame.
            const bool repeat = key == lastPicture && uiDamageForRepeat(damage);
            lastPicture = key;
            acquired = drawFrame(entry, frameTarget, &image, source, settings, repeat ? &damage : nullptr,
                                 swapChainValid, textureIndex);
            if (repeat && acquired) {
                repeatedPictures++;
            }
        } else if (draw) {
            // The UI alone drawn over the window's picture may show the
            // target as it is now, which no key names.
            lastPicture = PictureKey{};
            acquired = drawFrame(entry, frameTarget, nullptr, source, settings, uiDamage, swapChainValid, textureIndex);
        }
        if (!acquired) {
            // Nothing reached the screen, so the next picture must not count as a repeat of this
            // one.
            lastPicture = PictureKey{};
        }
        // drawFrame has waited for the GPU, and later frames come from interpolationTargets, so
        // the render targets are free for other threads before the pacing sleep.
        if (source.targetLock.owns_lock()) {
            source.targetLock.unlock();
        }
        if (next != 0) {
            {
                std::lock_guard lock(shared.interpolationMutex);
                // Tells the producing side how many frames it may count as shown; the wake follows
                // once the lock is released.
                counters.presented = next;
            }
            shared.interpolationCondition.notify_all();
        }
        if (i == 0 && !again) {
            // Published before showFrame, so a thread waiting for this id is not held up by pacing
            // or by the display. Further frames of the same entry do not publish it again.
            publishPresentedId(entry.presentId);
        }
        if (acquired) {
            showFrame(textureIndex, settings, swapChainValid);
            if (i == 0 && !again) {
                logPresent("shown", entry.presentId);
            }
        }
    }
}

} // namespace Lanth
