/*
 * Tracks which guest memory ranges are framebuffers, keyed by start address, and which TMEM ranges
 * were loaded from them. RAM hashes reveal CPU writes, which uploadRAM turns into queued
 * operations or discards. For a texture load, computeTileRegion finds the rectangle it covers,
 * assignTileCopy gives that rectangle an id and queues its copy, and findTMEMTileCopy later tells
 * a tile which copy lies at its address. Ids are reserved for the current syncCounter value;
 * resetTracking advances it and so frees them for reuse.
 */
#include "lanth/framebuffers/framebuffer_manager.hpp"

#include "lanth/shaders/shader_library.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace Lanth {

// Hashes the raw bytes of the object, so any padding the type has counts along with its fields.
std::uint64_t TileDescriptor::hash(const TileDescriptor& descriptor) {
    return XXH3_64bits(&descriptor, sizeof descriptor);
}

std::uint64_t ReinterpretKey::hash() const {
    // The fields are packed by hand into 40 bytes without gaps, so padding in the key cannot make
    // equal keys hash differently. A new or wider field needs the offsets and the array size
    // changed with it.
    std::uint8_t packed[40] = {};
    std::memcpy(packed, &sourceId, 8);
    std::memcpy(packed + 8, &tlutHash, 8);
    packed[16] = sourceSiz;
    packed[17] = sourceFmt;
    packed[18] = scaleXEnabled;
    packed[19] = scaleYEnabled;
    std::memcpy(packed + 20, &texelOffset, 8);
    std::memcpy(packed + 28, &texelMask, 8);
    packed[36] = destinationSiz;
    packed[37] = destinationFmt;
    packed[38] = palette;
    packed[39] = tlutType;
    return XXH3_64bits(packed, sizeof packed);
}

// Finds or creates the entry for an address and updates its shape. While width and siz stay the
// same, the height can only grow: 240 followed by 200 stays 240. A change of either one starts
// again from the given height, as does the first call after resetFramebufferFlags has zeroed
// maxHeight.
Framebuffer& FramebufferManager::get(std::uint32_t address, std::uint8_t siz, std::uint32_t width,
                                     std::uint32_t height) {
    Framebuffer& framebuffer = framebuffers[address];
    // Compared before the new values are stored below, or no change would ever be seen.
    framebuffer.widthChanged = framebuffer.width != width ? 1 : 0;
    framebuffer.sizChanged = framebuffer.siz != siz ? 1 : 0;
    if (framebuffer.widthChanged != 0 || framebuffer.sizChanged != 0) {
        framebuffer.maxHeight = height;
        framebuffer.readHeight = 0;
    } else {
        framebuffer.maxHeight = std::max(framebuffer.maxHeight, height);
    }
    framebuffer.height = framebuffer.maxHeight;
    framebuffer.siz = siz;
    framebuffer.width = width;
    framebuffer.addressStart = address;
    // Comes last because imageRowBytes depends on the shape stored just above. The end is
    // exclusive: 240 rows of 640 bytes at 0x100000 end at 0x125800.
    framebuffer.addressEnd = address + framebuffer.imageRowBytes() * framebuffer.height;
    return framebuffer;
}

// The pointer refers to the map's own entry and is dead once discardFramebuffers erases it.
Framebuffer* FramebufferManager::find(std::uint32_t address) {
    const auto it = framebuffers.find(address);
    return it == framebuffers.end() ? nullptr : &it->second;
}

// Any overlap with the half-open range is enough; the framebuffer need not contain it whole. On
// equal timestamps the one visited later wins.
Framebuffer* FramebufferManager::findMostRecentContaining(std::uint32_t start, std::uint32_t end) {
    Framebuffer* best = nullptr;
    for (auto& [address, framebuffer] : framebuffers) {
        if (start < framebuffer.addressEnd && framebuffer.addressStart < end &&
            (best == nullptr || framebuffer.writeTimestamp >= best->writeTimestamp)) {
            best = &framebuffer;
        }
    }
    return best;
}

// The framebuffer itself is recognised by its object address, so the argument must be a reference
// to the map's entry. A copy would get its own entry marked.
void FramebufferManager::markOverlapping(const Framebuffer& framebuffer, std::uint32_t start, std::uint32_t end) {
    for (auto& [address, other] : framebuffers) {
        if (&other != &framebuffer && start < other.addressEnd && other.addressStart < end) {
            other.overwritten = 1;
        }
    }
}

void FramebufferManager::resetTracking() {
    scratchTextures.resetUsage();
    // The cache has to go when syncCounter advances, since the ids it holds may then be handed to
    // other copies.
    reinterpretCache.clear();
    syncCounter++;
}

// Leaves height as it is. A zero maxHeight makes hashTracking pass over the framebuffer until get
// is called for it again.
void FramebufferManager::resetFramebufferFlags() {
    for (auto& [address, framebuffer] : framebuffers) {
        framebuffer.maxHeight = 0;
    }
}

void FramebufferManager::discardFramebuffers(const std::vector<std::uint32_t>& addresses) {
    for (std::uint32_t address : addresses) {
        framebuffers.erase(address);
    }
}

std::uint64_t FramebufferManager::hashRAM(const Framebuffer& framebuffer, const std::uint8_t* rdram,
                                          std::uint64_t rdramSize) {
    const std::uint64_t start = framebuffer.addressStart;
    // The range is cut off at the end of guest memory: with 0x800000 bytes of it, a framebuffer of
    // 0x2000 bytes at 0x7FF000 hashes 0x1000 bytes. One that starts beyond the end hashes nothing,
    // and its start is then not added to the pointer.
    const std::uint64_t size = start < rdramSize ? std::min<std::uint64_t>(framebuffer.ramSize, rdramSize - start) : 0;
    return XXH3_64bits(rdram + (size != 0 ? start : 0), size);
}

// Snapshots the guest bytes of the framebuffers under one key, with the same cut-off as hashRAM.
// uploadStoredRAM finds them again by that key and the start address.
void FramebufferManager::storeRAM(FramebufferRAMBuffer& ramBuffer, const std::uint8_t* rdram, std::uint64_t rdramSize,
                                  std::uint32_t key) const {
    for (const auto& [address, framebuffer] : framebuffers) {
        const std::uint64_t start = framebuffer.addressStart;
        const std::uint64_t size =
            start < rdramSize ? std::min<std::uint64_t>(framebuffer.ramSize, rdramSize - start) : 0;
        ramBuffer.append(key, framebuffer.addressStart, rdram + (size != 0 ? start : 0),
                         static_cast<std::uint32_t>(size));
    }
}

// Appends to changed without emptying it first. With update false the stored hash stays old, so
// the same change is reported again by the next call.
void FramebufferManager::checkRAMChanges(const std::uint8_t* rdram, std::uint64_t rdramSize,
                                         std::vector<Framebuffer*>& changed, bool update) {
    for (auto& [address, framebuffer] : framebuffers) {
        const std::uint64_t hash = hashRAM(framebuffer, rdram, rdramSize);
        if (hash != framebuffer.ramHash) {
            changed.push_back(&framebuffer);
            if (update) {
                framebuffer.ramHash = hash;
            }
        }
    }
}

void FramebufferManager::uploadRAM(RenderWorker* worker, Framebuffer* const* list, std::size_t count,
                                   ScratchTexturePool& scratchPool, const std::uint8_t* rdram, std::uint64_t rdramSize,
                                   bool allowDiscard, std::vector<FramebufferOperation>& operations,
                                   std::vector<std::uint32_t>& discards, const ShaderLibrary* shaderLibrary) {
    for (std::size_t i = 0; i < count; i++) {
        Framebuffer& framebuffer = *list[i];
        ScratchTexture* texture =
            scratchPool.getTexture(worker->device, framebuffer.fmt == Framebuffer::DepthFormat ? 1 : 0,
                                   framebuffer.width, framebuffer.height, shaderLibrary->usesHDR);
        const std::uint32_t changedPixels = framebuffer.uploadAndCompareRAM(
            worker, texture, rdram, rdramSize, 0, framebuffer.height, framebuffer.fmt, false, shaderLibrary);
        // Turns pixels into bytes through siz, adding to the total of earlier calls: 1000 pixels
        // are 2000 bytes at siz 2 and 500 at siz 0. The sum is done in 64 bits and capped below so
        // that it fits the field.
        const std::int64_t changedBytes =
            static_cast<std::int64_t>(framebuffer.cpuChangedBytes) +
            static_cast<std::int64_t>((static_cast<std::uint64_t>(changedPixels) << framebuffer.siz) >> 1);
        framebuffer.cpuChangedBytes = static_cast<std::int32_t>(std::min<std::int64_t>(changedBytes, INT32_MAX));
        // A quarter of the framebuffer's bytes is the limit. With a ramSize of 153600, 38400
        // changed bytes are enough to give it up as a rendered image.
        if (allowDiscard && framebuffer.cpuChangedBytes >= static_cast<std::int64_t>(framebuffer.ramSize >> 2)) {
            // Only the address is noted, since list still points at the entry. Erasing is the work
            // of discardFramebuffers.
            discards.push_back(framebuffer.addressStart);
        } else {
            FramebufferOperation operation;
            operation.type = FramebufferOperation::Type::WriteChanges;
            operation.address = framebuffer.addressStart;
            // The operation carries an id and no pointer, so the texture must still be in the pool
            // when performOperations looks it up.
            operation.scratchTextureId = texture->id;
            operations.push_back(operation);
        }
    }
}

// Takes the present RAM contents as the baseline, so that checkRAMChanges reports later writes.
// Framebuffers not seen by get since resetFramebufferFlags keep their old hash.
void FramebufferManager::hashTracking(const std::uint8_t* rdram, std::uint64_t rdramSize) {
    for (auto& [address, framebuffer] : framebuffers) {
        if (framebuffer.maxHeight != 0 && framebuffer.ramSize != 0) {
            framebuffer.ramHash = hashRAM(framebuffer, rdram, rdramSize);
        }
    }
}

// Cuts the half-open range out of the regions it touches. What is left of a region stays in the
// list but loses its descriptor, because the remaining bytes no longer match the image described.
// Its drawnThisFrame flag survives, so findTMEMTileCopy can still report a framebuffer source.
void FramebufferManager::clearTMEMRange(std::uint32_t start, std::uint32_t end) {
    if (start >= end) {
        return;
    }
    // Fixed before the loop because tails are appended during it. They start at end, so they need
    // no cutting themselves.
    std::size_t count = tmemRegions.size();
    for (std::size_t i = 0; i < count; i++) {
        TMEMRegion& region = tmemRegions[i];
        if (!(region.tmemStart < end && start < region.tmemEnd)) {
            continue;
        }
        // A hole in the middle splits the region: clearing 40 to 60 from 0 to 100 leaves 0 to 40
        // and 60 to 100.
        if (region.tmemStart < start && region.tmemEnd > end) {
            TMEMRegion tail = region;
            tail.tmemStart = end;
            tail.descriptor = TileDescriptor{};
            region.tmemEnd = start;
            tmemRegions.push_back(tail);
        } else if (region.tmemStart < start) {
            region.tmemEnd = start;
        } else if (region.tmemEnd > end) {
            region.tmemStart = end;
        } else {
            // Marked empty here and erased after the loop, so that the indices hold while it runs.
            region.tmemEnd = region.tmemStart;
        }
        tmemRegions[i].descriptor = TileDescriptor{};
    }
    tmemRegions.erase(std::remove_if(tmemRegions.begin(), tmemRegions.end(),
                                     [](const TMEMRegion& region) { return region.tmemStart >= region.tmemEnd; }),
                      tmemRegions.end());
}

// Clears a range that may wrap around the end of TMEM. The mask must be a power of two less one.
void FramebufferManager::clearTMEMRegion(std::uint32_t address, std::uint32_t size, std::uint32_t mask) {
    const std::uint32_t start = address & mask;
    const std::uint32_t end = start + size;
    if (end > mask + 1) {
        clearTMEMRange(start, mask + 1);
        // With mask 0xFFF, 0x200 bytes at 0xF00 clear 0xF00 to 0x1000 and then 0 to 0x100. The
        // minimum stops the wrapped part at start, beyond which everything is already cleared.
        clearTMEMRange(0, std::min(end - (mask + 1), start));
    } else {
        clearTMEMRange(start, end);
    }
}

// Adds one region, or two for loads that fill both halves. The older regions it covers are not
// removed here. Only the range, the descriptor's address and drawnThisFrame are set; the caller
// can fill in the rest through the returned pointers, which must not be used after clearTMEMRange
// has moved or erased regions.
void FramebufferManager::createTileCopy(std::uint32_t framebufferAddress, std::uint32_t address, std::uint32_t size,
                                        std::uint32_t mask, bool upperHalfToo, bool drawnThisFrame,
                                        std::vector<TMEMRegion*>* regions) {
    if (regions != nullptr) {
        regions->clear();
    }
    if (size == 0) {
        return;
    }
    const std::uint32_t halves = upperHalfToo ? 2 : 1;
    for (std::uint32_t half = 0; half < halves; half++) {
        TMEMRegion region;
        // The second half lies 256 higher, the same distance at which findTMEMTileCopy looks for a
        // 32-bit texture's partner.
        region.tmemStart = (address & mask) + 256 * half;
        region.tmemEnd = region.tmemStart + size;
        region.descriptor.address = framebufferAddress;
        region.drawnThisFrame = drawnThisFrame ? 1 : 0;
        // Newest first, because findTMEMTileCopy walks from the front and lets the first usable
        // region decide.
        tmemRegions.push_front(region);
        if (regions != nullptr) {
            regions->push_back(&tmemRegions.front());
        }
    }
}

// Turns a loaded byte range into a pixel rectangle of the framebuffer. A loadWidth or loadRows of
// 0 means that the size must be derived from the range. On false the descriptor is left untouched.
bool FramebufferManager::computeTileRegion(const Framebuffer& framebuffer, std::uint32_t start, std::uint32_t end,
                                           std::uint32_t loadWidth, std::uint32_t loadRows,
                                           TileDescriptor& descriptor) const {
    const std::uint64_t rowBytes = framebuffer.imageRowBytes();
    const std::uint64_t pixelBytes = (1u << framebuffer.siz) >> 1;
    // 4-bit framebuffers have no whole-pixel byte size.
    if (rowBytes == 0 || pixelBytes == 0) {
        return false;
    }
    std::uint64_t first = start;
    if (first < framebuffer.addressStart) {
        // A load that starts before the framebuffer is moved on by whole rows, which keeps its
        // column. With 640-byte rows and the framebuffer at 4096, a start of 4000 becomes 4640,
        // which is byte 544 of the first row.
        first += (framebuffer.addressStart - first + rowBytes - 1) / rowBytes * rowBytes;
    }
    const std::uint64_t last = end;
    if (first >= framebuffer.addressEnd || last <= first) {
        return false;
    }
    const std::uint64_t offset = first - framebuffer.addressStart;
    // A start in the middle of a pixel has no column to copy from.
    if (offset % pixelBytes != 0) {
        return false;
    }
    const std::uint64_t covered = std::min<std::uint64_t>(last, framebuffer.addressEnd) - framebuffer.addressStart;
    // Rounded up, so a last row that is only partly loaded still counts: 6500 bytes at 640 a row
    // reach into 11 rows.
    const std::uint64_t rowsCovered = (covered + rowBytes - 1) / rowBytes;
    const std::uint64_t top = offset / rowBytes;
    const std::uint64_t inRow = offset % rowBytes;
    const std::uint64_t left = inRow / pixelBytes;
    std::uint64_t right = loadWidth != 0 ? left + loadWidth : left + (rowBytes - inRow) / pixelBytes;
    std::uint64_t bottom;
    if (loadRows != 0) {
        bottom = top + loadRows;
    } else {
        // Whole rows in the range, but at least one so that a load shorter than a row is still
        // found. At offset 1280 with 640-byte rows, 6400 bytes give top 2 and bottom 12.
        const std::uint64_t rows = std::max<std::uint64_t>((last - first) / rowBytes, 1);
        // A continuous run of several rows that begins inside a row wraps at the edge and is not a
        // rectangle.
        if (inRow != 0 && rows > 1) {
            return false;
        }
        bottom = top + rows;
    }
    right = std::min<std::uint64_t>(right, framebuffer.width);
    bottom = std::min({bottom, static_cast<std::uint64_t>(framebuffer.height), rowsCovered});
    if (bottom <= top || right <= left) {
        return false;
    }
    descriptor = TileDescriptor{};
    descriptor.address = framebuffer.addressStart;
    descriptor.siz = framebuffer.siz;
    descriptor.fmt = framebuffer.fmt;
    descriptor.left = static_cast<std::uint32_t>(left);
    descriptor.top = static_cast<std::uint32_t>(top);
    descriptor.right = static_cast<std::uint32_t>(right);
    descriptor.bottom = static_cast<std::uint32_t>(bottom);
    // Keeps the requested width even where right was clipped, because findTMEMTileCopy compares it
    // with the tile's line width.
    descriptor.loadWidth = loadWidth != 0 ? loadWidth : static_cast<std::uint32_t>(right - left);
    descriptor.ditherPattern = ReadbackDitherPattern;
    return true;
}

// Reserves a copy for the current sync. One left from an earlier sync is reused when its texture
// has exactly the rounded size, so 33 by 20 asks for 64 by 32. Otherwise a new entry is made,
// whose texture follows when the operation is prepared.
std::uint64_t FramebufferManager::findTileCopyId(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t roundedWidth = (width + 31u) & ~31u;
    const std::uint32_t roundedHeight = (height + 31u) & ~31u;
    std::uint64_t maxId = 0;
    for (auto& [id, copy] : tileCopies) {
        maxId = std::max(maxId, id);
    }
    for (auto& [id, copy] : tileCopies) {
        if (copy.lastSync != syncCounter && copy.textureWidth == roundedWidth && copy.textureHeight == roundedHeight) {
            copy.width = width;
            copy.height = height;
            copy.lastSync = syncCounter;
            return id;
        }
    }
    // One past the highest id in use, so ids start at 1 and 0 is never handed out.
    TileCopy& copy = tileCopies[maxId + 1];
    copy.id = maxId + 1;
    copy.width = width;
    copy.height = height;
    copy.lastSync = syncCounter;
    return copy.id;
}

// Finds the copy that a tile at this TMEM address would read. The first region with a valid
// descriptor decides: if its layout cannot be matched, the result has no copy, and older regions
// are not tried.
TMEMTileCopy FramebufferManager::findTMEMTileCopy(std::uint32_t address, std::uint32_t lineWidth, std::uint8_t siz,
                                                  std::uint8_t fmt) const {
    const bool rgba32 = siz == 3 && fmt == 0;
    if (rgba32) {
        // A 32-bit texture is split across both halves of TMEM, so the search uses the lower one
        // and the upper one is checked further down.
        address &= 0xFFu;
    }
    TMEMTileCopy result;
    for (const TMEMRegion& region : tmemRegions) {
        if (!(region.tmemStart <= address && address < region.tmemEnd)) {
            continue;
        }
        // Recorded before the descriptor is checked, so the caller learns of a framebuffer source
        // even when no copy can be used.
        if (region.drawnThisFrame != 0) {
            result.fromFramebuffer = 1;
        }
        const TileDescriptor& descriptor = region.descriptor;
        if (!descriptor.valid()) {
            continue;
        }
        bool reinterpret;
        if (siz == 2 && descriptor.siz == 2) {
            // At 16 bits, formats 0 and 5 may stand in for each other without conversion.
            const bool depthAsColor = (fmt == 5 && descriptor.fmt == 0) || (fmt == 0 && descriptor.fmt == 5);
            reinterpret = !depthAsColor && fmt != descriptor.fmt;
        } else {
            reinterpret = descriptor.siz == 1 || fmt != descriptor.fmt;
        }
        std::uint32_t width = descriptor.right - descriptor.left;
        if (descriptor.loadWidth != lineWidth || descriptor.siz != siz) {
            // Narrower texels make the line longer. A copy with siz 2 and loadWidth 32 read at siz
            // 1 needs a line of 64, and its width doubles. The branch below is the reverse, where
            // width is halved for each step of siz.
            if (descriptor.loadWidth < lineWidth && siz < descriptor.siz) {
                const std::uint32_t shift = descriptor.siz - siz;
                if (lineWidth != (descriptor.loadWidth << shift)) {
                    return result;
                }
                width <<= shift;
            } else if (descriptor.loadWidth > lineWidth && descriptor.siz < siz) {
                const std::uint32_t shift = siz - descriptor.siz;
                if (descriptor.loadWidth != (lineWidth << shift)) {
                    return result;
                }
                width >>= shift;
            } else {
                return result;
            }
            reinterpret = true;
        }
        if (rgba32) {
            // Both halves must come from the same copy. If the upper one was cut or replaced since
            // the load, the pixels are no longer whole.
            const bool upperHalf = std::any_of(tmemRegions.begin(), tmemRegions.end(), [&](const TMEMRegion& other) {
                return other.tileCopyId == region.tileCopyId && other.tmemStart == region.tmemStart + 256 &&
                       other.tmemEnd == region.tmemEnd + 256;
            });
            if (!upperHalf) {
                return result;
            }
        }
        result.tileCopyId = region.tileCopyId;
        result.width = width;
        result.height = descriptor.bottom - descriptor.top;
        result.lineWidth = lineWidth;
        // These are the copy's own siz and fmt, not the tile's, so that a reinterpretation knows
        // its source.
        result.siz = descriptor.siz;
        result.fmt = descriptor.fmt;
        result.needsReinterpret = reinterpret ? 1 : 0;
        return result;
    }
    return result;
}

std::uint64_t FramebufferManager::assignTileCopy(Framebuffer& framebuffer, const TileDescriptor& descriptor,
                                                 std::vector<FramebufferOperation>& pending) {
    // Ids stay good for one sync and one state of the framebuffer's contents. After either moves
    // on, the same rectangle has to be copied again.
    if (framebuffer.tileCopyIdsSync != syncCounter || framebuffer.tileCopyIdsTimestamp != framebuffer.writeTimestamp) {
        framebuffer.tileCopyIds.clear();
        framebuffer.tileCopyIdsSync = syncCounter;
        framebuffer.tileCopyIdsTimestamp = framebuffer.writeTimestamp;
    }
    // Loading the same rectangle twice returns the first id and queues no second copy.
    const std::uint64_t hash = TileDescriptor::hash(descriptor);
    const auto found = framebuffer.tileCopyIds.find(hash);
    if (found != framebuffer.tileCopyIds.end()) {
        return found->second;
    }
    const std::uint64_t id = findTileCopyId(descriptor.right - descriptor.left, descriptor.bottom - descriptor.top);
    FramebufferOperation operation;
    makeTileCopyOperation(operation, id, descriptor);
    pending.push_back(operation);
    framebuffer.tileCopyIds[hash] = id;
    return id;
}

// When created is true the id has just been reserved and holds no converted image yet, so the
// caller has to queue the operation that fills it.
std::uint64_t FramebufferManager::findReinterpretId(const ReinterpretKey& key, std::uint32_t width,
                                                    std::uint32_t height, bool& created) {
    const std::uint64_t hash = key.hash();
    const auto found = reinterpretCache.find(hash);
    if (found != reinterpretCache.end()) {
        created = false;
        return found->second;
    }
    const std::uint64_t id = findTileCopyId(width, height);
    reinterpretCache[hash] = id;
    created = true;
    return id;
}

void FramebufferManager::makeReinterpretTileOperation(FramebufferOperation& operation, std::uint64_t sourceId,
                                                      std::uint8_t sourceSiz, std::uint8_t sourceFmt,
                                                      std::uint64_t destinationId, std::uint8_t destinationSiz,
                                                      std::uint8_t destinationFmt, std::uint8_t scaleXEnabled,
                                                      std::uint8_t scaleYEnabled, std::uint64_t texelOffset,
                                                      std::uint64_t texelMask, std::uint64_t tlutHash,
                                                      std::uint32_t tlutFormat, std::uint8_t palette) {
    // Starts from a default operation, so a reused object carries nothing over from another type.
    operation = FramebufferOperation{};
    operation.type = FramebufferOperation::Type::ReinterpretTile;
    operation.sourceId = sourceId;
    operation.sourceSiz = sourceSiz;
    operation.sourceFmt = sourceFmt;
    operation.destinationId = destinationId;
    operation.destinationSiz = destinationSiz;
    operation.destinationFmt = destinationFmt;
    operation.scaleXEnabled = scaleXEnabled;
    operation.scaleYEnabled = scaleYEnabled;
    operation.texelOffset = texelOffset;
    operation.texelMask = texelMask;
    operation.tlutHash = tlutHash;
    operation.tlutFormat = tlutFormat;
    operation.palette = palette;
}

// The address is stored beside the descriptor because the GPU side looks the framebuffer up by it.
void FramebufferManager::makeTileCopyOperation(FramebufferOperation& operation, std::uint64_t id,
                                               const TileDescriptor& descriptor) {
    operation = FramebufferOperation{};
    operation.type = FramebufferOperation::Type::CreateTileCopy;
    operation.address = descriptor.address;
    operation.tileCopyId = id;
    operation.descriptor = descriptor;
}

} // namespace Lanth
