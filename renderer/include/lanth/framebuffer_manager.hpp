#pragma once

// The game's framebuffers as the display-list side tracks them: one record per
// RDRAM address, which TMEM words were loaded from framebuffer memory, and the
// tile-copy ids handed out for such loads. Only the bookkeeping lives here; the
// GPU side of the records belongs to the framebuffer renderer.

#include "lanth/fixed_rect.hpp"
#include "lanth/framebuffer_operation.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace Lanth {

// FNV-1a over the key's little-endian bytes.
struct Fnv1aKeyHash {
    std::size_t operator()(std::uint64_t value) const {
        std::uint64_t hash = 14695981039346656037ull;
        for (int i = 0; i < 8; i++) {
            hash = (hash ^ ((value >> (8 * i)) & 0xFFu)) * 1099511628211ull;
        }
        return static_cast<std::size_t>(hash);
    }
};

struct Framebuffer {
    std::uint32_t addressStart = 0;
    std::uint32_t addressEnd = 0;
    std::uint8_t siz = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t maxHeight = 0;
    std::uint32_t readHeight = 0;
    FixedRect modifiedRegion;
    // 0 RGBA, 1 YUV, 2 CI, 3 IA, 4 I, 5 depth.
    std::uint8_t fmt = 0;
    std::int32_t modifiedType = 0;
    std::uint64_t writeTimestamp = 0;
    std::int32_t cpuChangedBytes = 0;
    // Bytes the GPU has drawn from the start of the image, and how many of
    // them were never read back.
    std::uint32_t ramSize = 0;
    std::uint32_t unreadBytes = 0;
    std::uint64_t ramHash = 0;
    std::int32_t ditherCounts[4] = {};
    std::unordered_map<std::uint64_t, std::uint64_t, Fnv1aKeyHash> tileCopyIds;
    std::uint64_t tileCopyIdsSync = 0;
    std::uint64_t tileCopyIdsTimestamp = 0;
    std::uint8_t widthChanged = 0;
    std::uint8_t sizChanged = 0;
    std::uint8_t overwritten = 0;
    std::uint8_t presentSelected = 0;
    std::uint8_t usedAsDepth = 0;

    std::uint32_t imageRowBytes() const { return (width << siz) >> 1; }
    void clearChangeFlags() { widthChanged = sizChanged = overwritten = 0; }
    // Index of the largest dither count, the first on ties.
    std::uint32_t dominantDitherMode() const;
};

struct TileCopy {
    std::uint64_t id = 0;
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t lastSync = 0;
};

// TMEM words [tmemStart, tmemEnd) hold data loaded from a framebuffer.
struct TMEMRegion {
    std::uint32_t tmemStart = 0;
    std::uint32_t tmemEnd = 0;
    TileDescriptor descriptor;
    std::uint64_t tileCopyId = 0;
    std::uint8_t drawnThisFrame = 0;
};

class FramebufferManager {
public:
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

    // TMEM addresses and sizes in 64-bit words.
    void clearTMEMRegion(std::uint32_t address, std::uint32_t size, std::uint32_t mask);
    void createTileCopy(std::uint32_t framebufferAddress, std::uint32_t address, std::uint32_t size,
                        std::uint32_t mask, bool upperHalfToo, bool drawnThisFrame,
                        std::vector<TMEMRegion*>* regions);
    bool computeTileRegion(const Framebuffer& framebuffer, std::uint32_t start, std::uint32_t end,
                           std::uint32_t loadWidth, std::uint32_t loadRows, TileDescriptor& descriptor) const;
    std::uint64_t findTileCopyId(std::uint32_t width, std::uint32_t height);
    static void makeTileCopyOperation(FramebufferOperation& operation, std::uint64_t id,
                                      const TileDescriptor& descriptor);

    std::unordered_map<std::uint64_t, Framebuffer, Fnv1aKeyHash> framebuffers;
    std::unordered_map<std::uint64_t, TileCopy, Fnv1aKeyHash> tileCopies;
    // Newest first; adding a region keeps references to the others valid.
    std::deque<TMEMRegion> tmemRegions;
    std::uint64_t syncCounter = 0;
    std::uint64_t writeCounter = 0;

private:
    void clearTMEMRange(std::uint32_t start, std::uint32_t end);
};

} // namespace Lanth
