#pragma once

// The four-entry ring of presents and the "Lanth Present" thread. The renderer
// state fills the entry at the write cursor on screen updates and advances;
// the thread takes entries in order, skips one when a newer one waits, keeps
// the swap chain, waits until the workload behind the entry was rendered and
// shows it (present): the framebuffer operations, the source choice, one
// output frame or several interpolated ones, the VI blit, the UI, pacing. On a
// display refresh without a new entry the UI alone may ask for the last
// picture to be drawn again; an unchanged window costs no drawing.

#include "lanth/framebuffers/entry_ring.hpp"
#include "lanth/framebuffers/framebuffer.hpp"
#include "lanth/framebuffers/framebuffer_operation.hpp"
#include "lanth/framebuffers/scratch_texture_pool.hpp"
#include "lanth/records/enhancement_configuration.hpp"
#include "lanth/timer.hpp"
#include "lanth/records/user_configuration.hpp"
#include "lanth/framebuffers/vi.hpp"
#include "lanth/framebuffers/vi_renderer.hpp"

#include "kestra/render_interface.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Lanth {

class ApplicationWindow;
class ShaderLibrary;
class WorkloadQueue;
struct InterpolationCounters;
struct RenderTarget;
struct RenderWorker;
struct SharedQueueResources;

struct Present {
    VI vi;
    // The displayed image's RDRAM bytes (16-bit and 32-bit VI modes only).
    std::vector<std::uint8_t> rdramImage;
    // Run by the present thread before it draws: RDRAM uploads made for this present.
    std::vector<FramebufferOperation> framebufferOperations;
    // The colour image the renderer state picked to show.
    std::uint32_t candidateAddress = 0;
    bool hasCandidate = false;
    bool paused = false;
    std::uint64_t presentId = 0;
    // The workload whose rendering this update shows.
    std::uint64_t workloadId = 0;
};

struct PresentQueueContext {
    ApplicationWindow* appWindow = nullptr;
    kestra::RenderDevice* device = nullptr;
    kestra::RenderSwapChain* swapChain = nullptr;
    RenderWorker* presentWorker = nullptr;
    WorkloadQueue* workloadQueue = nullptr;
    SharedQueueResources* sharedResources = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;
};

class ImGuiLayer;

class PresentQueue {
public:
    static constexpr std::uint32_t Size = EntryRing<Present>::Size;

    // The kinds of a present, counted in the statistics.
    enum Kind : std::uint32_t { NotVisible = 0, Ok = 1, Empty = 2, Scratch = 3 };

    PresentQueue();
    ~PresentQueue();
    PresentQueue(const PresentQueue&) = delete;
    PresentQueue& operator=(const PresentQueue&) = delete;

    void setup(const PresentQueueContext& context);
    // Clears running and wakes every wait; the thread ends on its own.
    void stop();
    Present& currentPresent() { return ring.current(); }
    // Waits while the next entry is not yet released, then moves on.
    void advanceToNextPresent();
    std::uint32_t previousPresentIndex() const { return ring.previousIndex(); }
    // The thread shows the previous entry again.
    void repeatLastPresent() { ring.repeatLast(); }
    void waitForIdle();
    // Blocks until id was presented or the queue stops.
    void waitForPresentId(std::uint64_t id);
    // A queue without its thread (the renderer state's own) retires the entry
    // at the read cursor at once.
    void finishPresent();
    // Shows one entry. With uiDamage it is the entry shown last, drawn once
    // more for the UI, only inside that rectangle (one frame, no interpolation
    // counters or ids moved).
    void present(Present& entry, bool& swapChainValid, const kestra::RenderRect* uiDamage = nullptr);

    PresentQueueContext ext;
    EntryRing<Present> ring{0};
    std::array<Present, Size>& presents = ring.entries;
    std::uint64_t presentedId = 0;
    std::mutex presentIdMutex;
    std::condition_variable presentIdCondition;
    std::thread presentThread;
    std::mutex presentMutex;
    std::atomic<bool> running{false};
    std::recursive_mutex inspectorMutex;
    // The inspector's layer while it is open; guarded by inspectorMutex.
    std::unique_ptr<ImGuiLayer> inspector;
    // Whether the inspector is open, for readers that must not take
    // inspectorMutex on every frame (the workload thread's GPU timing).
    std::atomic<bool> inspectorShown{false};
    std::mutex operationsMutex;
    Framebuffer scratchFramebuffer;
    ScratchTexturePool ramUploadTextures;
    ScratchTexturePool operationTextures;
    // Every visible frame is rebuilt from the RDRAM copy.
    std::atomic<bool> presentFromRAM{false};
    // One framebuffer per swap-chain texture, made when first drawn into and
    // released on every resize. A whole picture is drawn straight into it.
    std::vector<std::unique_ptr<kestra::RenderFramebuffer>> swapChainFramebuffers;
    // The window's picture for frames of the UI alone and for pictures equal
    // to the one drawn last: drawn only where the UI changed, then what the
    // swap chain's texture lacks of it is copied there. Not current once a
    // whole picture went straight to the screen.
    PictureTexture composed;
    bool composedCurrent = false;
    // Per swap-chain texture, where it differs from the picture (when the
    // chain keeps its textures' contents; else each is copied whole).
    std::vector<kestra::RenderRect> staleAreas;
    std::unique_ptr<kestra::RenderCommandSemaphore> acquireSemaphore;
    std::vector<std::unique_ptr<kestra::RenderCommandSemaphore>> drawSemaphores;
    std::unique_ptr<VIRenderer> viRenderer;
    ProfilingTimer presentProfiler{120};
    std::int64_t lastPresentTime = 0;
    VIHistory viHistory;
    bool presentWaitSupported = false;
    // The texture the frame being drawn shows (null for a black frame); the
    // UI hook runs while it is set.
    const kestra::RenderTexture* shownTexture = nullptr;
    // The pacing clock; tests put their own in place.
    std::function<std::int64_t()> now = [] { return Timer::current(); };
    std::function<void(std::int64_t)> sleepUntil = [](std::int64_t target) { Timer::sleepUntil(target); };

    // The pacing deadline after the previous present; 0 for none.
    static std::int64_t pacingDeadline(std::int64_t lastPresentTime, std::uint32_t gameFrameRate,
                                       std::uint32_t targetFrameRate);
    // The parts of area outside hole, at most four rectangles (bands above and
    // below, then the sides); their count.
    static std::uint32_t rectsAround(const kestra::RenderRect& area, const kestra::RenderRect& hole,
                                     kestra::RenderRect rects[4]);
    // The 54-byte header of a top-down 32-bit bitmap.
    static std::array<std::uint8_t, 54> bitmapHeader(std::int32_t width, std::int32_t height);

    // The entry shown last (without its framebuffer operations), which a frame
    // for the UI alone shows again.
    Present lastShown;
    // Everything a frame's picture is drawn from: the shown texels, their
    // texture's size and format, the target's scale and downsampling, the VI
    // registers but the origin, the filtering, the black borders' removal
    // and the window's size. The UI draws over it.
    struct PictureKey {
        bool valid = false;
        bool shown = false;
        std::uint64_t texels = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        kestra::RenderFormat format = kestra::RenderFormat::UNKNOWN;
        float resolutionScale[2] = {};
        std::uint32_t downsampleMultiplier = 0;
        VI vi;
        UserConfiguration::Filtering filtering{};
        bool removeBlackBorders = false;
        std::uint32_t windowWidth = 0;
        std::uint32_t windowHeight = 0;

        bool operator==(const PictureKey& other) const;
    };
    // The key of the picture drawn last; a present whose picture has the same
    // is shown again through the window's picture instead of drawn.
    PictureKey lastPicture;
    // Presents shown that way since the start.
    std::atomic<std::uint64_t> repeatedPictures{0};

private:
    // What a present reads of the shared settings, once.
    struct PresentSettings {
        std::uint32_t sampleCount = 1;
        float resolutionScale[2] = {1.0f, 1.0f};
        EnhancementConfiguration::PresentationMode presentationMode{};
        bool removeBlackBorders = false;
        UserConfiguration::Filtering filtering{};
        std::uint32_t gameFrameRate = 0;
        std::uint32_t targetFrameRate = 0;
    };
    // The image a present shows and how many output frames it has.
    struct PresentSource {
        Kind kind = NotVisible;
        std::int32_t frames = 1;
        RenderTarget* target = nullptr;
        std::uint32_t shownAddress = 0;
        // renderTargetMutex, held over the first frame when the source took it.
        std::unique_lock<std::mutex> targetLock;
    };
    // One frame's target as the VI blit reads it.
    struct ShownImage {
        RenderTarget* target = nullptr;
        kestra::RenderTexture* texture = nullptr;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    // The phases of present.
    PresentSettings readSettings();
    void runFramebufferOperations(Present& entry, const PresentSettings& settings);
    PresentSource chooseSource(Present& entry, const PresentSettings& settings, const InterpolationCounters& counters,
                               bool again);
    // The framebuffer of displayedColorAddresses to show in shown's place, marked presentSelected.
    Framebuffer* selectDisplayed(const Present& entry, const PresentSettings& settings, Framebuffer* shown);
    // The image rebuilt from the entry's RDRAM copy.
    void scratchSource(Present& entry, bool again, PresentSource& source);
    // Waits for extra frame j of the workload thread (frame i of the present);
    // its target, or null once no further frame will come.
    RenderTarget* interpolatedFrame(std::int32_t i, std::int32_t j, std::int32_t& frames,
                                    InterpolationCounters& counters, std::uint32_t& next);
    // Acquires a texture, draws the frame into it (its image prepared
    // already when given), submits and waits; false when the acquire failed.
    bool drawFrame(const Present& entry, RenderTarget* frameTarget, const ShownImage* prepared,
                   const PresentSource& chosen, const PresentSettings& settings, const kestra::RenderRect* uiDamage,
                   bool& swapChainValid, std::uint32_t& textureIndex);
    ShownImage prepareImage(RenderTarget* frameTarget);
    // Prepares the image and reads its texels back, on a list of its own: the
    // picture's key.
    ShownImage prepareKeyed(const Present& entry, RenderTarget* frameTarget, const PresentSettings& settings,
                            PictureKey& key);
    // Where the UI changed, when a picture equal to the one drawn last can be
    // shown again through the window's picture (no inspector; the UI, when it
    // draws, tells where it changed).
    bool uiDamageForRepeat(kestra::RenderRect& damage);
    // The clear, the VI blit and the UI, over the area of the framebuffer
    // (whose colour texture is picture); a whole picture's blit in bands,
    // submitBand submitting the list between two.
    void drawPicture(kestra::RenderCommandList* list, kestra::RenderFramebuffer* framebuffer,
                     kestra::RenderTexture* picture, const Present& entry, const ShownImage& image,
                     const kestra::RenderRect& area, bool wholeArea, const PresentSettings& settings,
                     const std::function<void()>& submitBand);
    kestra::RenderFramebuffer* swapChainFramebuffer(std::uint32_t textureIndex);
    // Paces, then presents the drawn texture.
    void showFrame(std::uint32_t textureIndex, const PresentSettings& settings, bool& swapChainValid);
    void publishPresentedId(std::uint64_t id);

    void threadLoop();
    void topUpSemaphores();
    // Resizes the swap chain when it needs it and follows the display's rate;
    // true when it resized.
    bool keepSwapChain(bool& swapChainValid, std::uint32_t& lastDisplayRate, bool displayTiming);
    // One refresh of the display.
    std::chrono::nanoseconds framePeriod();
    void remember(const Present& entry);
    // Makes the picture's texture the swap chain's size; true when it was made anew.
    bool keepComposed();
    // Brings the swap chain's texture up to date from the picture, changed
    // where given this frame.
    void copyToSwapTexture(kestra::RenderCommandList* list, std::uint32_t textureIndex,
                           const kestra::RenderRect& changed);
    // A display refresh without a new entry: the UI prepares its frame, and the
    // last picture is drawn again under it when the UI changed (or the window
    // was resized, or the inspector is open).
    void presentForUI(bool& swapChainValid, std::uint32_t& lastDisplayRate, bool displayTiming);
    void captureLuminance(kestra::RenderCommandList* list, std::uint32_t textureIndex, bool& captured);
    void writeLuminance(const Present& entry, std::uint32_t shownAddress);
    std::uint32_t luminanceCount = 0;
    std::uint32_t luminanceNumber = 0;
    // This present's capture is one of the luminance log's (else only the hash log's).
    bool luminanceWanted = false;
    std::unique_ptr<kestra::RenderBuffer> luminanceBuffer;
    // The shown texels read back for the picture's key.
    std::unique_ptr<kestra::RenderBuffer> keyBuffer;
    std::uint64_t keyBufferBytes = 0;
    std::uint32_t luminanceWidth = 0;
    std::uint32_t luminanceHeight = 0;
    std::uint32_t luminancePitch = 0;
};

} // namespace Lanth
