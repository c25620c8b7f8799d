#pragma once

// The game's framebuffers: one record per RDRAM address, CPU writes into
// their memory found by hashing, which TMEM words were loaded from
// framebuffer memory, and the tile-copy and reinterpretation ids handed out
// for such loads.

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer.hpp"
#include "lanth/framebuffers/framebuffer_operation.hpp"
#include "lanth/framebuffers/framebuffer_ram_buffer.hpp"
#include "lanth/framebuffers/scratch_texture_pool.hpp"
#include "lanth/shaders/descriptor_sets.hpp"

#include "kestra/render_interface.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace Lanth {

struct TileCopy {
    std::uint64_t id = 0;
    std::unique_ptr<kestra::RenderTexture> texture;
    // Width and height rounded up to multiples of 32.
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    std::uint32_t address = 0;
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    // In render-target pixels.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t lastSync = 0;
    std::uint8_t scaleXEnabled = 1;
    std::uint8_t scaleYEnabled = 1;
    std::uint64_t texelOffset = 0;
    std::uint64_t texelMask = ~0ull;
    // In the console's pixels of the framebuffer.
    std::uint32_t ditherOffset[2] = {};
    std::uint32_t ditherPattern = 0;
    float xScale = 1.0f;
    // The resolution scale the copy was made at: render-target pixels per console pixel.
    float resolutionScale[2] = {1.0f, 1.0f};
    std::uint8_t colorPrepared = 0;
    std::uint8_t depthPrepared = 0;
    std::uint8_t textureCreated = 0;
    std::uint8_t failed = 0;
    std::unique_ptr<kestra::RenderFramebuffer> framebuffer;

    TileCopy() = default;
    TileCopy(TileCopy&&) = default;
    TileCopy& operator=(TileCopy&&) = default;
    // The framebuffer before the texture it names.
    ~TileCopy() { framebuffer.reset(); }
};

// What findTMEMTileCopy reports for a TMEM address.
struct TMEMTileCopy {
    std::uint64_t tileCopyId = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t lineWidth = 0;
    std::uint8_t siz = 0;
    std::uint8_t fmt = 0;
    std::uint8_t needsReinterpret = 0;
    std::uint8_t fromFramebuffer = 0;
};

// A reinterpretation of a tile copy.
struct ReinterpretKey {
    std::uint64_t sourceId = 0;
    std::uint64_t tlutHash = 0;
    std::uint8_t sourceSiz = 0;
    std::uint8_t sourceFmt = 0;
    std::uint8_t scaleXEnabled = 0;
    std::uint8_t scaleYEnabled = 0;
    std::uint64_t texelOffset = 0;
    std::uint64_t texelMask = 0;
    // What the tile reads the copy as, which changes the result as much as
    // the source does: its pixel size and format, its palette number and the
    // palette type (other-mode H bits 14-15).
    std::uint8_t destinationSiz = 0;
    std::uint8_t destinationFmt = 0;
    std::uint8_t palette = 0;
    std::uint8_t tlutType = 0;

    // XXH3-64 of the fields packed into 40 bytes in this order.
    std::uint64_t hash() const;
};

// TMEM words [tmemStart, tmemEnd) hold data loaded from a framebuffer.
struct TMEMRegion {
    std::uint32_t tmemStart = 0;
    std::uint32_t tmemEnd = 0;
    TileDescriptor descriptor;
    std::uint64_t tileCopyId = 0;
    std::uint8_t drawnThisFrame = 0;
};

struct RenderTarget;
class RenderTargetManager;
class ShaderLibrary;
class TextureCache;

class FramebufferManager {
public:
    using RenderTargetSet = std::set<RenderTarget*>;
    // Size of the palette texture bound when a reinterpretation reads none (TMEM's bytes).
    static constexpr std::uint32_t DummyTLUTSize = 4096;

    // The GPU side of the operations, recorded into the worker's command list,
    // which the caller begins and later ends and executes.
    // Settles the tile-copy textures and grows their source targets; grown
    // targets join targetSet.
    void performTileCopies(RenderWorker* worker, const std::vector<FramebufferOperation>& operations,
                           const float resolutionScale[2], RenderTargetManager& targetManager,
                           RenderTargetSet* targetSet);
    void performOperations(RenderWorker* worker, ScratchTexturePool& scratchPool, const FramebufferRAMBuffer& ramBuffer,
                           const ShaderLibrary* shaderLibrary, TextureCache* textureCache,
                           const std::vector<FramebufferOperation>& operations, RenderTargetManager& targetManager,
                           const float resolutionScale[2], std::uint32_t key, std::uint64_t frameNumber);
    void performPresentOperations(RenderWorker* worker, ScratchTexturePool& scratchPool,
                                  const FramebufferRAMBuffer& ramBuffer, const ShaderLibrary* shaderLibrary,
                                  TextureCache* textureCache, const std::vector<FramebufferOperation>& operations,
                                  RenderTargetManager& targetManager, const float resolutionScale[2], std::uint32_t key,
                                  std::uint64_t frameNumber, RenderTargetSet* targetSet);
    void resetOperations() { reinterpretSetCursor = 0; }
    void clearTileCopies() { tileCopies.clear(); }
    // Forgets every framebuffer (the targets are dropped with them).
    void reset() {
        framebuffers.clear();
        tileCopies.clear();
        reinterpretCache.clear();
        tmemRegions.clear();
    }

    Framebuffer& get(std::uint32_t address, std::uint8_t siz, std::uint32_t width, std::uint32_t height);
    Framebuffer* find(std::uint32_t address);
    // The overlapping record with the newest write timestamp.
    Framebuffer* findMostRecentContaining(std::uint32_t start, std::uint32_t end);
    void markOverlapping(const Framebuffer& framebuffer, std::uint32_t start, std::uint32_t end);
    std::uint64_t nextWriteTimestamp() { return ++writeCounter; }
    std::uint64_t currentSync() const { return syncCounter; }
    void resetTracking();
    void resetFramebufferFlags();
    void discardFramebuffers(const std::vector<std::uint32_t>& addresses);

    // Guest memory is `rdram` of `rdramSize` bytes; records reaching past it
    // read only what lies inside.

    // Appends every record's stored bytes under the pair index `key`.
    void storeRAM(FramebufferRAMBuffer& ramBuffer, const std::uint8_t* rdram, std::uint64_t rdramSize,
                  std::uint32_t key) const;
    // Lists the records whose memory hash changed; with update the new hash is kept.
    void checkRAMChanges(const std::uint8_t* rdram, std::uint64_t rdramSize, std::vector<Framebuffer*>& changed,
                         bool update);
    // Uploads each listed record's memory and turns it into a WriteChanges
    // operation, or, with allowDiscard and enough changed bytes, a discard.
    void uploadRAM(RenderWorker* worker, Framebuffer* const* list, std::size_t count, ScratchTexturePool& scratchPool,
                   const std::uint8_t* rdram, std::uint64_t rdramSize, bool allowDiscard,
                   std::vector<FramebufferOperation>& operations, std::vector<std::uint32_t>& discards,
                   const ShaderLibrary* shaderLibrary);
    void hashTracking(const std::uint8_t* rdram, std::uint64_t rdramSize);
    // XXH3-64 of the record's stored bytes that lie inside guest memory.
    static std::uint64_t hashRAM(const Framebuffer& framebuffer, const std::uint8_t* rdram, std::uint64_t rdramSize);

    // TMEM addresses and sizes in 64-bit words.
    void clearTMEMRegion(std::uint32_t address, std::uint32_t size, std::uint32_t mask);
    void createTileCopy(std::uint32_t framebufferAddress, std::uint32_t address, std::uint32_t size, std::uint32_t mask,
                        bool upperHalfToo, bool drawnThisFrame, std::vector<TMEMRegion*>* regions);
    bool computeTileRegion(const Framebuffer& framebuffer, std::uint32_t start, std::uint32_t end,
                           std::uint32_t loadWidth, std::uint32_t loadRows, TileDescriptor& descriptor) const;
    TMEMTileCopy findTMEMTileCopy(std::uint32_t address, std::uint32_t lineWidth, std::uint8_t siz,
                                  std::uint8_t fmt) const;
    std::uint64_t findTileCopyId(std::uint32_t width, std::uint32_t height);
    // The tile copy of a region of the framebuffer: the one made for the same
    // descriptor since its last write in this sync, or a new id whose
    // CreateTileCopy goes to `pending`.
    std::uint64_t assignTileCopy(Framebuffer& framebuffer, const TileDescriptor& descriptor,
                                 std::vector<FramebufferOperation>& pending);
    // The destination id of a reinterpretation in this sync; `created` tells
    // that the caller must queue its ReinterpretTile operation.
    std::uint64_t findReinterpretId(const ReinterpretKey& key, std::uint32_t width, std::uint32_t height,
                                    bool& created);
    static void makeTileCopyOperation(FramebufferOperation& operation, std::uint64_t id,
                                      const TileDescriptor& descriptor);
    static void makeReinterpretTileOperation(FramebufferOperation& operation, std::uint64_t sourceId,
                                             std::uint8_t sourceSiz, std::uint8_t sourceFmt,
                                             std::uint64_t destinationId, std::uint8_t destinationSiz,
                                             std::uint8_t destinationFmt, std::uint8_t scaleXEnabled,
                                             std::uint8_t scaleYEnabled, std::uint64_t texelOffset,
                                             std::uint64_t texelMask, std::uint64_t tlutHash, std::uint32_t tlutFormat,
                                             std::uint8_t palette);

    std::unordered_map<std::uint64_t, Framebuffer, platform::Fnv1aHash> framebuffers;
    std::unordered_map<std::uint64_t, TileCopy, platform::Fnv1aHash> tileCopies;
    std::unordered_map<std::uint64_t, std::uint64_t, platform::Fnv1aHash> reinterpretCache;
    std::unique_ptr<kestra::RenderTexture> dummyTLUTTexture;
    std::vector<std::unique_ptr<ReinterpretDescriptorSet>> reinterpretSets;
    std::uint32_t reinterpretSetCursor = 0;
    // Newest first; adding a region keeps references to the others valid.
    std::deque<TMEMRegion> tmemRegions;
    ScratchTexturePool scratchTextures;
    std::uint64_t syncCounter = 0;
    std::uint64_t writeCounter = 0;

private:
    void prepareTileCopy(RenderWorker* worker, const FramebufferOperation& operation, const float resolutionScale[2],
                         RenderTargetManager& targetManager, RenderTargetSet* targetSet);
    void prepareReinterpretTile(RenderWorker* worker, const FramebufferOperation& operation, bool usesHDR);
    void clearTMEMRange(std::uint32_t start, std::uint32_t end);
};

} // namespace Lanth
