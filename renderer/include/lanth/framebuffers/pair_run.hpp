#pragma once

// The run of a workload's framebuffer pairs, one routine for both who render
// them: the workload thread for every output frame, at the configured scale,
// and the renderer state when it renders a workload into guest memory, at
// native scale. Per pair it grows the targets (a pair without a depth image
// draws over a depth target of the caller's), prepares the tile copies its
// operations need, records its draws, binds its tiles' textures, and runs the
// pair between its operations with its targets readied beforehand and its
// framebuffers' modified regions noted afterwards.

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/framebuffers/pair_setup.hpp"
#include "lanth/framebuffers/render_target.hpp"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Lanth {

class FramebufferRenderer;
class FramebufferRendererResources;
class FramebufferStorageCache;
class RasterShaderCache;
class ScratchTexturePool;
class ShaderLibrary;
class TextureCache;
struct RecordDrawCallsParams;
struct RenderWorker;

// What a run draws with; the caller owns all of it.
struct PairRunResources {
    RenderWorker* worker = nullptr;
    FramebufferManager* framebufferManager = nullptr;
    RenderTargetManager* targetManager = nullptr;
    FramebufferStorageCache* storage = nullptr;
    FramebufferRenderer* renderer = nullptr;
    TextureCache* textureCache = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;
    ScratchTexturePool* scratchTextures = nullptr;
    RasterShaderCache* rasterShaderCache = nullptr;
    // Takes the tile-texture records to the GPU; none: they are not sent.
    BufferUploader* tileUploader = nullptr;
    // The depth target of pairs without a depth image, made on first need.
    std::unique_ptr<RenderTarget>* fallbackDepth = nullptr;
    // Rows a target has not read yet come from this guest memory; without
    // it, from what the workload's RAM buffer holds.
    const std::uint8_t* rdram = nullptr;
    std::uint64_t rdramSize = 0;
};

// Where the two callers differ: the scale and what their configuration asks.
struct PairRunSettings {
    // The set-up's scale, downsample multiplier, extra target and log; the
    // run names the workload and the managers.
    PairSetupArguments setup;
    // Whether a pair is drawn at the scale its set-up fitted to its width
    // (the output frames) or at exactly the run's scale (guest memory takes
    // the image's own rows).
    bool fitsScaleToWidth = true;
    float nativeAspect = 4.0f / 3.0f;
    float targetAspect = 4.0f / 3.0f;
    float extendedAspectPercentage = 1.0f;
    std::uint8_t ubershadersVisible = 0;
    std::uint8_t ubershadersOnly = 0;
    std::uint8_t postBlendNoise = 0;
    std::uint8_t postBlendNoiseNegative = 0;
    // The raster programs' constant of the frame.
    float extScale = 1.0f;
    // Index of the last draw call to record over all pairs; -1: all.
    std::int32_t drawCallLimit = -1;
    // Written framebuffers take the manager's next write timestamp and the
    // format drawn. The renderer state's framebuffers took both when their
    // pair closed.
    bool stampsWrites = true;
    // The full sync: each pair that qualifies is copied out here after its draws.
    PairSnapshots* takeSnapshots = nullptr;
    // The workload thread: a pair whose targets hold what the full sync's did
    // before its draws takes the full sync's pixels from here instead of drawing.
    const PairSnapshots* reuseSnapshots = nullptr;
};

class PairRun {
public:
    // What running one pair found.
    struct DrawnPair {
        bool accepted = false;
        PairSetup setup;
        PairPreparation prepared;
        // The depth target drawn over: the pair's own or the fallback.
        RenderTarget* depthTarget = nullptr;
        // The full sync's pixels were copied in instead of drawing.
        bool reused = false;
    };

    // With QZV_HASH_PAIRS and the hash log: each drawn pair's colour rows,
    // copied after its draws, go into the log as "<kind> address size hash"
    // once the list that drew them has run and been waited for.
    static void writeDrawnHashes(const char* kind);
    // Starts on a workload: nothing remembered, no draw call recorded yet.
    void begin(const PairRunResources& resources, const PairRunSettings& settings, Workload& workload);

    // The framebuffers and targets of a pair at the run's scale; false when
    // it draws nothing.
    bool setup(std::uint32_t pair, PairSetup& setup) const;
    // The scale a set-up pair is drawn, copied and noted at.
    const float* drawScale(const PairSetup& setup) const;

    // Grows the pair's targets to its drawing size; a colour or depth
    // target that grew reads its rows from guest memory again. Remembers
    // the pair's (colour, depth) targets and every target that grew, and
    // returns the pair's set-up.
    PairSetup sizeTargets(std::uint32_t pair);
    // The tile copies of the pair's operations before and after its draws,
    // at the scale of its set-up.
    void prepareTileCopies(std::uint32_t pair, const PairSetup& setup);
    // Grows each remembered depth target to its colour target when asked,
    // then drops the framebuffer storage of every target that grew.
    void settleTargets(bool growDepthToColor);

    // Empties the renderer's draws and the frame's scratch textures and
    // operation sets: what recording starts from.
    void beginRecording();
    // Records the draws of pairs [first, end), in order, within the draw-call limit.
    void recordPairs(std::uint32_t first, std::uint32_t end);
    // Binds the textures of tiles [first, end) and sends the tile records
    // from first on; the uploader to wait for, or null when none was sent.
    BufferUploader* bindTileTextures(std::uint32_t first, std::uint32_t end);
    // The upload of the workload's tile texture records from `first` on, as
    // the raster programs read them (words).
    static BufferUploader::UploadRequest tileTexturesUpload(Workload& workload, std::uint64_t first);
    // The draw records and their bindings, after the uploaders waited for.
    void uploadDraws(const std::vector<BufferUploader*>& waitFor, FramebufferRendererResources* resources);

    // The pair's operations before its draws; when it draws, its targets
    // readied, its draws executed as the drawIndex-th recorded pair and its
    // framebuffers' modified regions noted.
    DrawnPair drawPair(std::uint32_t pair, std::uint32_t drawIndex);
    // The pair's operations after its draws.
    void finishPair(std::uint32_t pair, const DrawnPair& drawn);

    // Pairs that took the full sync's pixels since the process started.
    static std::uint64_t reusedPairs();

private:
    struct Stamps {
        std::uint64_t color = 0;
        std::uint64_t depth = 0;
    };
    bool mayShare(const FramebufferPair& pair, const PairSetup& setup) const;
    bool sameFormats(const PairSnapshot& snapshot, const PairSetup& setup) const;
    bool takesSnapshotSurely(std::uint32_t pair, const PairSetup& setup,
                             const std::vector<std::uint32_t>& usedAddresses) const;
    static bool firstDrawFills(const FramebufferPair& pair, const PairSetup& setup);
    Stamps preparedStamps(std::uint32_t pair, const DrawnPair& drawn, const Stamps& before) const;
    bool copyFromSnapshot(const PairSnapshot& snapshot, const DrawnPair& drawn);
    void takeSnapshot(PairSnapshot& snapshot, const DrawnPair& drawn, const Stamps& before, bool copies);
    static void adoptStamps(const PairSnapshot& snapshot, const DrawnPair& drawn);
    // The depth target a pair's pixels depend on: none without a depth image.
    static RenderTarget* sharedDepth(const DrawnPair& drawn);
    RecordDrawCallsParams recordParameters(const PairSetup& setup, std::uint32_t pair) const;
    void copyDrawnColor(const FramebufferPair& pair, const PairSetup& setup);
    void notePairWrites(const FramebufferPair& pair, const DrawnPair& drawn);
    void runOperations(std::uint32_t pair, const std::vector<FramebufferOperation>& operations, const PairSetup& setup);
    RenderTarget* depthTargetOf(const PairSetup& setup) const;

    PairRunResources resources;
    PairRunSettings settings;
    Workload* workload = nullptr;
    // Targets that grew since they were last settled, and the pairs' targets.
    std::set<RenderTarget*> grown;
    std::vector<std::pair<RenderTarget*, RenderTarget*>> couples;
    // Draw calls of the workload, and of the pairs recorded so far, drawn or not.
    std::uint32_t totalCalls = 0;
    std::uint32_t callsBefore = 0;
    // Pairs of the recording whose draws were left out (they are copied), and
    // how many of those the run has passed.
    std::vector<std::uint8_t> unrecorded;
    std::uint32_t skippedDraws = 0;
};

} // namespace Lanth
