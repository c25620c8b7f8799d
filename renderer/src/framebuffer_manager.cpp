/*
 * Keeps framebuffer records by start address, the TMEM ranges that hold copies of them, and a pool
 * of reusable tile copies. get creates or refreshes a record and its byte range, on which the
 * overlap searches and computeTileRegion rely. computeTileRegion turns the bytes of a load into a
 * pixel rectangle, findTileCopyId supplies a copy large enough for a given size, and
 * makeTileCopyOperation joins descriptor and id into an operation. syncCounter decides which tile
 * copies may be handed out again.
 */
#include "lanth/framebuffer_manager.hpp"

#include <algorithm>
#include <xxhash.h>

namespace Lanth {

std::uint64_t TileDescriptor::hash(const TileDescriptor& descriptor) {
    // Hashes the raw bytes of the whole struct, so every field takes part, and so would any
    // padding.
    return XXH3_64bits(&descriptor, sizeof descriptor);
}

std::uint32_t Framebuffer::dominantDitherMode() const {
    std::uint32_t best = 0;
    for (std::uint32_t i = 1; i < 4; i++) {
        // The strict comparison lets the lower mode win a tie: counts 0, 5, 5, 1 give 1, and all
        // zeros give 0.
        if (static_cast<std::uint32_t>(ditherCounts[i]) > static_cast<std::uint32_t>(ditherCounts[best])) {
            best = i;
        }
    }
    return best;
}

Framebuffer& FramebufferManager::get(std::uint32_t address, std::uint8_t siz, std::uint32_t width,
                                     std::uint32_t height) {
    // An unknown address gets a new record here. The two change flags compare against the previous
    // values, so they must be set before siz and width are overwritten below.
    Framebuffer& framebuffer = framebuffers[address];
    framebuffer.widthChanged = framebuffer.width != width ? 1 : 0;
    framebuffer.sizChanged = framebuffer.siz != siz ? 1 : 0;
    if (framebuffer.widthChanged != 0 || framebuffer.sizChanged != 0) {
        framebuffer.maxHeight = height;
        framebuffer.readHeight = 0;
    } else {
        // With an unchanged shape the height only grows: 240 followed by 200 stays 240. A new
        // width or siz starts it over, as does resetFramebufferFlags.
        framebuffer.maxHeight = std::max(framebuffer.maxHeight, height);
    }
    framebuffer.height = framebuffer.maxHeight;
    framebuffer.siz = siz;
    framebuffer.width = width;
    framebuffer.addressStart = address;
    // Comes after the assignments above because it uses the new height. The end is exclusive, as
    // the overlap tests expect.
    framebuffer.addressEnd = address + framebuffer.imageRowBytes() * framebuffer.height;
    return framebuffer;
}

Framebuffer* FramebufferManager::find(std::uint32_t address) {
    const auto it = framebuffers.find(address);
    return it == framebuffers.end() ? nullptr : &it->second;
}

Framebuffer* FramebufferManager::findMostRecentContaining(std::uint32_t start, std::uint32_t end) {
    Framebuffer* best = nullptr;
    for (auto& [address, framebuffer] : framebuffers) {
        // Ranges are half open, so a search that starts exactly at addressEnd does not match. On
        // equal timestamps the record visited last wins.
        if (start < framebuffer.addressEnd && framebuffer.addressStart < end &&
            (best == nullptr || framebuffer.writeTimestamp >= best->writeTimestamp)) {
            best = &framebuffer;
        }
    }
    return best;
}

void FramebufferManager::markOverlapping(const Framebuffer& framebuffer, std::uint32_t start, std::uint32_t end) {
    for (auto& [address, other] : framebuffers) {
        if (&other != &framebuffer && start < other.addressEnd && other.addressStart < end) {
            other.overwritten = 1;
        }
    }
}

// Moving the counter on frees the tile copies handed out so far for reuse by findTileCopyId.
void FramebufferManager::resetTracking() {
    syncCounter++;
}

void FramebufferManager::resetFramebufferFlags() {
    for (auto& [address, framebuffer] : framebuffers) {
        // Leaves height and the address range as they are; the next get with the same shape then
        // takes its own height instead of the earlier maximum.
        framebuffer.maxHeight = 0;
        std::fill(std::begin(framebuffer.ditherCounts), std::end(framebuffer.ditherCounts), 0);
    }
}

// Addresses without a record are ignored. Pointers and references that get or find gave out for an
// erased record become invalid.
void FramebufferManager::discardFramebuffers(const std::vector<std::uint32_t>& addresses) {
    for (std::uint32_t address : addresses) {
        framebuffers.erase(address);
    }
}

// Cuts the half-open range out of each region it touches: clearing 128 to 256 from a region of 0
// to 512 leaves 0 to 128 and 256 to 512. A region that was cut loses its descriptor, since its
// contents no longer match what that described.
void FramebufferManager::clearTMEMRange(std::uint32_t start, std::uint32_t end) {
    if (start >= end) {
        return;
    }
    // Taken before the loop, so the tails appended below are not visited; they start at end and
    // cannot overlap the range.
    std::size_t count = tmemRegions.size();
    for (std::size_t i = 0; i < count; i++) {
        TMEMRegion& region = tmemRegions[i];
        if (!(region.tmemStart < end && start < region.tmemEnd)) {
            continue;
        }
        if (region.tmemStart < start && region.tmemEnd > end) {
            // Copied before the region is shortened, so that the tail keeps the old end.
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
            // A fully covered region is only made empty here and erased after the loop, which
            // keeps the indices steady.
            region.tmemEnd = region.tmemStart;
        }
        tmemRegions[i].descriptor = TileDescriptor{};
    }
    tmemRegions.erase(std::remove_if(tmemRegions.begin(), tmemRegions.end(),
                                     [](const TMEMRegion& region) { return region.tmemStart >= region.tmemEnd; }),
                      tmemRegions.end());
}

// Treats TMEM as a ring of mask + 1 units. With mask 0xFFF, address 0xF00 and size 0x200, it
// clears 0xF00 to 0x1000 and then 0 to 0x100.
void FramebufferManager::clearTMEMRegion(std::uint32_t address, std::uint32_t size, std::uint32_t mask) {
    const std::uint32_t start = address & mask;
    const std::uint32_t end = start + size;
    if (end > mask + 1) {
        clearTMEMRange(start, mask + 1);
        // The limit at start keeps the wrapped part from running into the part already cleared
        // when size exceeds the ring.
        clearTMEMRange(0, std::min(end - (mask + 1), start));
    } else {
        clearTMEMRange(start, end);
    }
}

void FramebufferManager::createTileCopy(std::uint32_t framebufferAddress, std::uint32_t address, std::uint32_t size,
                                        std::uint32_t mask, bool upperHalfToo, bool drawnThisFrame,
                                        std::vector<TMEMRegion*>* regions) {
    if (regions != nullptr) {
        // Emptied before the size test, so a zero size hands back an empty list and not the
        // previous one.
        regions->clear();
    }
    if (size == 0) {
        return;
    }
    const std::uint32_t halves = upperHalfToo ? 2 : 1;
    for (std::uint32_t half = 0; half < halves; half++) {
        TMEMRegion region;
        // The second region lies 256 above the first: a masked address of 64 and size 128 give 64
        // to 192 and 320 to 448.
        region.tmemStart = (address & mask) + 256 * half;
        region.tmemEnd = region.tmemStart + size;
        region.descriptor.address = framebufferAddress;
        region.drawnThisFrame = drawnThisFrame ? 1 : 0;
        // New regions go to the front, so a walk from the start meets the latest first. The
        // pointers handed out refer to these elements, and erasing in clearTMEMRange can
        // invalidate them.
        tmemRegions.push_front(region);
        if (regions != nullptr) {
            regions->push_back(&tmemRegions.front());
        }
    }
}

// On false the descriptor is untouched. With 640-byte rows, 2-byte pixels and a load starting 1290
// bytes into the framebuffer, top is 2 and left is 5, as 1290 is two rows plus 10 bytes.
bool FramebufferManager::computeTileRegion(const Framebuffer& framebuffer, std::uint32_t start, std::uint32_t end,
                                           std::uint32_t loadWidth, std::uint32_t loadRows,
                                           TileDescriptor& descriptor) const {
    const std::uint64_t rowBytes = framebuffer.imageRowBytes();
    // siz 0, 1, 2 and 3 give 0, 1, 2 and 4 bytes.
    const std::uint64_t pixelBytes = (1u << framebuffer.siz) >> 1;
    // 4-bit framebuffers have no whole-pixel byte size.
    if (rowBytes == 0 || pixelBytes == 0) {
        return false;
    }
    std::uint64_t first = start;
    if (first < framebuffer.addressStart) {
        // A load that starts before the framebuffer skips whole rows, which keeps its column: 100
        // bytes early with 640-byte rows moves to offset 540.
        first += (framebuffer.addressStart - first + rowBytes - 1) / rowBytes * rowBytes;
    }
    const std::uint64_t last = end;
    if (first >= framebuffer.addressEnd || last <= first) {
        return false;
    }
    const std::uint64_t offset = first - framebuffer.addressStart;
    // A start in the middle of a pixel cannot be expressed as a pixel rectangle.
    if (offset % pixelBytes != 0) {
        return false;
    }
    const std::uint64_t covered = std::min<std::uint64_t>(last, framebuffer.addressEnd) - framebuffer.addressStart;
    // Rounded up, so a last row that is only partly covered still counts.
    const std::uint64_t rowsCovered = (covered + rowBytes - 1) / rowBytes;
    const std::uint64_t top = offset / rowBytes;
    const std::uint64_t inRow = offset % rowBytes;
    const std::uint64_t left = inRow / pixelBytes;
    // Without a load width the rectangle runs to the end of the row.
    std::uint64_t right = loadWidth != 0 ? left + loadWidth : left + (rowBytes - inRow) / pixelBytes;
    std::uint64_t bottom;
    if (loadRows != 0) {
        bottom = top + loadRows;
    } else {
        // A load shorter than one row still counts as one.
        const std::uint64_t rows = std::max<std::uint64_t>((last - first) / rowBytes, 1);
        // Several rows read on from the middle of a row would wrap around the edge, which is not a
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
    // Keeps the requested width even where right was clipped to the framebuffer.
    descriptor.loadWidth = loadWidth != 0 ? loadWidth : static_cast<std::uint32_t>(right - left);
    descriptor.ditherPattern = framebuffer.dominantDitherMode();
    return true;
}

std::uint64_t FramebufferManager::findTileCopyId(std::uint32_t width, std::uint32_t height) {
    // Rounds up to a multiple of 32, so slightly different sizes can share a texture: 32 stays 32
    // and 33 becomes 64.
    const std::uint32_t roundedWidth = (width + 31u) & ~31u;
    const std::uint32_t roundedHeight = (height + 31u) & ~31u;
    std::uint64_t maxId = 0;
    // The highest id has to be known before a new one is made, so ids stay unique; the first is 1.
    for (auto& [id, copy] : tileCopies) {
        maxId = std::max(maxId, id);
    }
    for (auto& [id, copy] : tileCopies) {
        // A copy already given out since the last resetTracking is skipped, so two requests in
        // that span never share one.
        if (copy.lastSync != syncCounter && copy.textureWidth == roundedWidth && copy.textureHeight == roundedHeight) {
            copy.width = width;
            copy.height = height;
            copy.lastSync = syncCounter;
            return id;
        }
    }
    TileCopy& copy = tileCopies[maxId + 1];
    copy.id = maxId + 1;
    copy.width = width;
    copy.height = height;
    copy.lastSync = syncCounter;
    return copy.id;
}

void FramebufferManager::makeTileCopyOperation(FramebufferOperation& operation, std::uint64_t id,
                                               const TileDescriptor& descriptor) {
    operation = FramebufferOperation{};
    operation.type = FramebufferOperation::Type::CreateTileCopy;
    operation.address = descriptor.address;
    operation.tileCopyId = id;
    operation.descriptor = descriptor;
}

} // namespace Lanth
