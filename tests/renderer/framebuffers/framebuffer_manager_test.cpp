// The framebuffer manager's bookkeeping without a GPU: records and their
// flags, TMEM regions, tile-copy and reinterpretation ids, RAM hashing and
// the stored RAM copies, over guest memory from the guest-machine fixture.

#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/word_swap.hpp"

#include "guest_machine.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <set>
#include <vector>

namespace Lanth {
namespace {

// 8 MiB, handed to the manager next to the RDRAM pointer as the bound for its reads.
constexpr std::uint64_t GuestMemorySize = 0x800000;
// Added to a physical address for the fixture's guest accessors. The manager, readConsoleBytes and
// writeConsoleBytes take the physical address without it.
constexpr std::uint32_t Kseg0 = 0x80000000u;

// Calls get repeatedly on one address, so a single record is followed through its reuse, a flag
// reset, a width change and a pixel size change.
TEST(FramebufferManagerGet, FlagsAndHeightGrowth) {
    FramebufferManager manager;
    Framebuffer& first = manager.get(0x100000, 2, 320, 100);
    EXPECT_EQ(first.widthChanged, 1);
    EXPECT_EQ(first.sizChanged, 1);
    EXPECT_EQ(first.height, 100u);
    // Pixel size 2 means 16 bits, so a row of 320 pixels takes 640 bytes. The end address is
    // exclusive.
    EXPECT_EQ(first.addressEnd, 0x100000u + 640u * 100u);
    first.clearChangeFlags();
    // An arbitrary marker: it has to survive a get with the same width and pixel size, and go back
    // to 0 once the width changes.
    first.readHeight = 7;

    Framebuffer& smaller = manager.get(0x100000, 2, 320, 50);
    EXPECT_EQ(&smaller, &first);
    EXPECT_EQ(smaller.widthChanged, 0);
    EXPECT_EQ(smaller.sizChanged, 0);
    EXPECT_EQ(smaller.height, 100u) << "the height only grows until the flags are reset";
    EXPECT_EQ(smaller.readHeight, 7u);
    EXPECT_EQ(manager.get(0x100000, 2, 320, 120).height, 120u);

    // Clearing maxHeight is what lets the next get shrink the record from 120 rows to 50. Without
    // the reset the larger height would stay.
    manager.resetFramebufferFlags();
    EXPECT_EQ(first.maxHeight, 0u);
    EXPECT_EQ(manager.get(0x100000, 2, 320, 50).height, 50u);

    // A change of width restarts the height even without a flag reset: 30 replaces 50 rather than
    // being ignored as smaller.
    Framebuffer& wider = manager.get(0x100000, 2, 640, 30);
    EXPECT_EQ(wider.widthChanged, 1);
    EXPECT_EQ(wider.sizChanged, 0);
    EXPECT_EQ(wider.readHeight, 0u);
    EXPECT_EQ(wider.height, 30u);
    Framebuffer& deeper = manager.get(0x100000, 3, 640, 10);
    EXPECT_EQ(deeper.sizChanged, 1);
    EXPECT_EQ(deeper.height, 10u) << "a new pixel size restarts the height";
    // Pixel size 3 takes four bytes, so 640 pixels make a row of 2560 bytes and the end address
    // follows the new row size.
    EXPECT_EQ(deeper.addressEnd, 0x100000u + 2560u * 10u);
}

TEST(FramebufferManagerOverlap, NewestTimestampWinsAndOthersAreMarked) {
    FramebufferManager manager;
    // These references are used after further get calls with other addresses, so adding a record
    // must not move the existing ones.
    Framebuffer& color = manager.get(0x100000, 2, 320, 240);
    Framebuffer& depth = manager.get(0x140000, 2, 320, 240);
    Framebuffer& later = manager.get(0x120000, 2, 320, 240);
    // Color and depth share one stamp, and later gets the next one, which makes it the most recent
    // of the three.
    const std::uint64_t stamp = manager.nextWriteTimestamp();
    color.writeTimestamp = stamp;
    depth.writeTimestamp = stamp;
    later.writeTimestamp = manager.nextWriteTimestamp();

    EXPECT_EQ(manager.findMostRecentContaining(0x100000, 0x100010), &color);
    EXPECT_EQ(manager.findMostRecentContaining(0x130000, 0x130010), &later) << "overlaps color and later";
    EXPECT_EQ(manager.findMostRecentContaining(0x200000, 0x200010), nullptr);
    // 153600 bytes is 640 * 240, so the range starts exactly at color's exclusive end, 0x125800.
    // Color no longer counts, while later reaches up to 0x145800.
    EXPECT_EQ(manager.findMostRecentContaining(0x100000 + 153600, 0x100000 + 153700), &later);

    // Later spans [0x120000, 0x145800), which covers the tail of color, ending at 0x125800, and
    // the head of depth, starting at 0x140000. The record passed in is left unmarked although the
    // range is its own.
    manager.markOverlapping(later, later.addressStart, later.addressEnd);
    EXPECT_EQ(color.overwritten, 1);
    EXPECT_EQ(depth.overwritten, 1);
    EXPECT_EQ(later.overwritten, 0);

    // No record starts at 0x999999, and such an address is simply passed over. The color reference
    // must not be used after this call.
    manager.discardFramebuffers({0x100000, 0x999999});
    EXPECT_EQ(manager.find(0x100000), nullptr);
    EXPECT_NE(manager.find(0x140000), nullptr);
}

// Type 0 stands for no modification, so after the reset the record is not modified by another
// type, even though 0 differs from the 1 being asked about.
TEST(FramebufferRecord, ModifiedType) {
    Framebuffer framebuffer;
    framebuffer.modifiedType = 2;
    EXPECT_TRUE(framebuffer.isModifiedByOtherType(1));
    EXPECT_FALSE(framebuffer.isModifiedByOtherType(2));
    framebuffer.resetModifiedRegion();
    EXPECT_EQ(framebuffer.modifiedType, 0);
    EXPECT_FALSE(framebuffer.isModifiedByOtherType(1));
}

// Describes a tile of 16 by 4 pixels. The load width is separate from the tile's right edge, so
// tests can vary the two independently.
TileDescriptor descriptorOf(std::uint8_t siz, std::uint8_t fmt, std::uint32_t loadWidth) {
    TileDescriptor descriptor;
    descriptor.address = 0x100000;
    descriptor.siz = siz;
    descriptor.fmt = fmt;
    descriptor.left = 0;
    descriptor.top = 0;
    descriptor.right = 16;
    descriptor.bottom = 4;
    descriptor.loadWidth = loadWidth;
    return descriptor;
}

// Records a TMEM load from a framebuffer with a tile copy of the given descriptor.
void loadTile(FramebufferManager& manager, std::uint32_t tmem, std::uint32_t words, std::uint32_t mask,
              bool upperHalfToo, const TileDescriptor& descriptor, std::uint64_t id) {
    // The list points at the manager's own region records: what is written through it below shows
    // up in tmemRegions and in later lookups. It is used at once, before another call changes the
    // regions.
    std::vector<TMEMRegion*> regions;
    manager.createTileCopy(descriptor.address, tmem, words, mask, upperHalfToo, true, &regions);
    // With upperHalfToo the load yields a region in each half of TMEM. Both get the same id, which
    // a 32-bit RGBA lookup requires.
    for (TMEMRegion* region : regions) {
        region->descriptor = descriptor;
        region->tileCopyId = id;
    }
}

// The load covers words [10, 50) and the clear removes [20, 30), which leaves [10, 20) and [30,
// 50) as two regions.
TEST(FramebufferManagerTMEM, ClearSplitsARegionAndZeroesBothParts) {
    FramebufferManager manager;
    loadTile(manager, 10, 40, 511, false, descriptorOf(2, 0, 16), 3);
    manager.clearTMEMRegion(20, 10, 511);
    ASSERT_EQ(manager.tmemRegions.size(), 2u);
    EXPECT_EQ(manager.tmemRegions[0].tmemStart, 10u);
    EXPECT_EQ(manager.tmemRegions[0].tmemEnd, 20u);
    EXPECT_EQ(manager.tmemRegions[1].tmemStart, 30u);
    EXPECT_EQ(manager.tmemRegions[1].tmemEnd, 50u);
    for (const TMEMRegion& region : manager.tmemRegions) {
        // What remains no longer holds a whole tile, so the descriptor is wiped. The copy id and
        // the drawn flag stay on both parts.
        EXPECT_EQ(region.descriptor, TileDescriptor{});
        EXPECT_EQ(region.tileCopyId, 3u);
        EXPECT_EQ(region.drawnThisFrame, 1);
    }
    // Both addresses lie in surviving parts. The lookup offers no copy to use, id 0, but still
    // reports that the texels came from a framebuffer.
    for (std::uint32_t address : {15u, 40u}) {
        const TMEMTileCopy found = manager.findTMEMTileCopy(address, 16, 2, 0);
        EXPECT_EQ(found.tileCopyId, 0u) << address;
        EXPECT_EQ(found.fromFramebuffer, 1) << address;
    }
    // Word 25 lies in the cleared gap, so not even the framebuffer flag is set.
    EXPECT_EQ(manager.findTMEMTileCopy(25, 16, 2, 0).fromFramebuffer, 0);
}

// TMEM has 512 words, so mask 511 wraps addresses over all of it. The loads start out as [500,
// 512) and [0, 8).
TEST(FramebufferManagerTMEM, ClearWrapsPastTheEnd) {
    FramebufferManager manager;
    loadTile(manager, 500, 12, 511, false, descriptorOf(2, 0, 16), 1);
    loadTile(manager, 0, 8, 511, false, descriptorOf(2, 0, 16), 2);
    // [505, 515) clears [505, 512) and the wrapped [0, 3).
    manager.clearTMEMRegion(505, 10, 511);
    // Each region loses one end and neither is split. The region loaded last comes first in the
    // list, and the index checks rely on that.
    ASSERT_EQ(manager.tmemRegions.size(), 2u);
    EXPECT_EQ(manager.tmemRegions[0].tmemStart, 3u);
    EXPECT_EQ(manager.tmemRegions[0].tmemEnd, 8u);
    EXPECT_EQ(manager.tmemRegions[1].tmemStart, 500u);
    EXPECT_EQ(manager.tmemRegions[1].tmemEnd, 505u);

    // A region inside the cleared range goes.
    manager.clearTMEMRegion(0, 512, 511);
    EXPECT_TRUE(manager.tmemRegions.empty());
}

// A 32-bit RGBA texel is divided between the two 256-word halves of TMEM, so a copy is usable only
// if both halves hold the same one.
TEST(FramebufferManagerTMEM, RGBA32TilesNeedBothHalves) {
    FramebufferManager manager;
    const TileDescriptor descriptor = descriptorOf(3, 0, 16);
    // Mask 255 wraps within one half. With the upper half included, the load fills [16, 32) and
    // [272, 288).
    loadTile(manager, 16, 16, 255, true, descriptor, 7);
    // Asks through the upper half's address, so the lookup has to find the partner region from
    // either side.
    const TMEMTileCopy both = manager.findTMEMTileCopy(16 + 256, 16, 3, 0);
    EXPECT_EQ(both.tileCopyId, 7u);
    EXPECT_EQ(both.width, 16u);
    EXPECT_EQ(both.height, 4u);
    EXPECT_EQ(both.needsReinterpret, 0);

    FramebufferManager lowerOnly;
    loadTile(lowerOnly, 16, 16, 255, false, descriptor, 7);
    EXPECT_EQ(lowerOnly.findTMEMTileCopy(16, 16, 3, 0).tileCopyId, 0u);

    // Here both halves are covered, but by separate loads with ids 7 and 8. Coverage alone is not
    // enough: the ids have to agree.
    FramebufferManager otherIds;
    loadTile(otherIds, 16, 16, 511, false, descriptor, 7);
    loadTile(otherIds, 16 + 256, 16, 511, false, descriptor, 8);
    EXPECT_EQ(otherIds.findTMEMTileCopy(16, 16, 3, 0).tileCopyId, 0u) << "the upper half holds another copy";
}

// Each row gives a copy's pixel size, format and load width, then how a tile reads it, then the
// expected id, width and reinterpretation flag. Id 0 means that the copy cannot be used.
TEST(FramebufferManagerTMEM, ReinterpretationRules) {
    struct Case {
        std::uint8_t copySiz, copyFmt;
        std::uint32_t loadWidth;
        std::uint8_t tileSiz, tileFmt;
        std::uint32_t lineWidth;
        std::uint64_t id;
        std::uint32_t width;
        std::uint8_t reinterpret;
    };
    // Rows must be equally long in bytes. A 16-bit load of 16 pixels is 32 bytes, so an 8-bit tile
    // matches with line width 32 but not 24. An 8-bit load of 32 pixels matches a 16-bit line of
    // 16, and the copy's 16 pixels then count as 8.
    const Case cases[] = {
        {2, 5, 16, 2, 0, 16, 9, 16, 0},                                 // 16-bit depth read as 16-bit RGBA
        {2, 0, 16, 2, 5, 16, 9, 16, 0},                                 // and the other way round
        {2, 0, 16, 2, 0, 16, 9, 16, 0}, {2, 0, 16, 2, 3, 16, 9, 16, 1}, // another format
        {1, 4, 16, 1, 4, 16, 9, 16, 1},                                 // 8-bit always
        {1, 2, 16, 1, 2, 16, 9, 16, 1}, {3, 3, 16, 3, 3, 16, 9, 16, 0}, // 32-bit, not RGBA: no halves needed
        {2, 0, 16, 1, 0, 32, 9, 32, 1},                                 // read as 8-bit at twice the width
        {1, 4, 32, 2, 0, 16, 9, 8, 1},                                  // read as 16-bit at half the width
        {2, 0, 16, 1, 0, 24, 0, 0, 0},                                  // widths that do not match
        {2, 0, 16, 2, 0, 32, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FramebufferManager manager;
        loadTile(manager, 0, 32, 511, false, descriptorOf(c.copySiz, c.copyFmt, c.loadWidth), 9);
        // Word 4 lies inside the region [0, 32) rather than at its start, which is enough for a
        // match.
        const TMEMTileCopy found = manager.findTMEMTileCopy(4, c.lineWidth, c.tileSiz, c.tileFmt);
        // The casts to int matter because a uint8_t would be streamed as a character.
        SCOPED_TRACE(::testing::Message() << int(c.copySiz) << "/" << int(c.copyFmt) << " as " << int(c.tileSiz) << "/"
                                          << int(c.tileFmt) << " line " << c.lineWidth);
        EXPECT_EQ(found.tileCopyId, c.id);
        if (c.id != 0) {
            EXPECT_EQ(found.width, c.width);
            EXPECT_EQ(found.needsReinterpret, c.reinterpret);
            // Size and format are those of the copy, not of the tile, so the caller knows what to
            // convert from.
            EXPECT_EQ(found.siz, c.copySiz);
            EXPECT_EQ(found.fmt, c.copyFmt);
            EXPECT_EQ(found.lineWidth, c.lineWidth);
        }
    }
}

// Both loads cover the same words and the older region is kept, so the lookup itself has to prefer
// the newer one.
TEST(FramebufferManagerTMEM, NewestRegionWins) {
    FramebufferManager manager;
    loadTile(manager, 0, 32, 511, false, descriptorOf(2, 0, 16), 1);
    loadTile(manager, 0, 32, 511, false, descriptorOf(2, 0, 16), 2);
    EXPECT_EQ(manager.findTMEMTileCopy(0, 16, 2, 0).tileCopyId, 2u);
    // Starting with one null entry makes the empty list below show that createTileCopy clears it
    // even when it records nothing.
    std::vector<TMEMRegion*> regions{nullptr};
    manager.createTileCopy(0x100000, 0, 0, 511, true, false, &regions);
    EXPECT_TRUE(regions.empty()) << "size 0 records nothing and empties the list";
    EXPECT_EQ(manager.tmemRegions.size(), 2u);
}

// Supplies a 16-bit framebuffer of 320 by 240 at 0x1000, with rows of 640 bytes. Each test gets a
// fresh manager and a fresh descriptor to fill.
class TileRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        framebuffer = &manager.get(0x1000, 2, 320, 240);
        // The call to get takes no format, so it is set by hand. computeTileRegion copies it into
        // the descriptor.
        framebuffer->fmt = 3;
    }
    FramebufferManager manager;
    Framebuffer* framebuffer = nullptr;
    TileDescriptor descriptor;
};

TEST_F(TileRegionTest, MovesEarlyLoadsForwardByRows) {
    // 1000 bytes before the image: two rows of 640 later it starts 280 bytes in.
    const std::uint32_t start = 0x1000 - 1000;
    ASSERT_TRUE(manager.computeTileRegion(*framebuffer, start, 0x1000 + 280 + 64, 32, 0, descriptor));
    EXPECT_EQ(descriptor.address, 0x1000u);
    EXPECT_EQ(descriptor.siz, 2);
    EXPECT_EQ(descriptor.fmt, 3);
    // Byte 280 is pixel 140 at two bytes each, and the load width of 32 puts the right edge at
    // 172. The end address is 344 bytes into the image, still in row 0, so the bottom is 1.
    EXPECT_EQ(descriptor.left, 140u);
    EXPECT_EQ(descriptor.top, 0u);
    EXPECT_EQ(descriptor.right, 172u);
    EXPECT_EQ(descriptor.bottom, 1u);
    EXPECT_EQ(descriptor.loadWidth, 32u);
    EXPECT_EQ(descriptor.ditherPattern, 3u) << "its pixels are dithered already: no dither";
}

// With load width 0 the tile takes the framebuffer's full width, and with 0 rows its height comes
// from the end address: bytes 640 * 3 to 640 * 5 are rows 3 and 4.
TEST_F(TileRegionTest, WholeRowsWithoutWidthOrRows) {
    ASSERT_TRUE(manager.computeTileRegion(*framebuffer, 0x1000 + 640 * 3, 0x1000 + 640 * 5, 0, 0, descriptor));
    EXPECT_EQ(descriptor.left, 0u);
    EXPECT_EQ(descriptor.top, 3u);
    EXPECT_EQ(descriptor.right, 320u);
    EXPECT_EQ(descriptor.bottom, 5u);
    EXPECT_EQ(descriptor.loadWidth, 320u);
    // The bottom is cut to the rows the load covers and the height.
    ASSERT_TRUE(manager.computeTileRegion(*framebuffer, 0x1000 + 640 * 238, 0x1000 + 640 * 300, 0, 10, descriptor));
    // Ten rows from row 238 would end at 248 and the end address at row 300. Both lie past the
    // image, so its height of 240 is the limit.
    EXPECT_EQ(descriptor.bottom, 240u);
}

// Start offset 1 is not a multiple of the two-byte pixel. Offset 280 begins at pixel 140, where
// two rows' worth of bytes is not a rectangle. Row 240 is the first one past the image.
TEST_F(TileRegionTest, Rejections) {
    struct Case {
        const char* what;
        std::uint32_t start, end, loadWidth, loadRows;
    };
    const Case cases[] = {
        {"between pixels", 0x1000 + 1, 0x1000 + 65, 32, 1},
        {"multi-row load inside a row", 0x1000 + 280, 0x1000 + 280 + 1280, 0, 0},
        {"empty range", 0x1000 + 64, 0x1000 + 64, 0, 0},
        {"past the end", 0x1000 + 640 * 240, 0x1000 + 640 * 241, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(manager.computeTileRegion(*framebuffer, c.start, c.end, c.loadWidth, c.loadRows, descriptor))
            << c.what;
    }
    // The same range that was refused above: only the row count of 2 is new.
    EXPECT_TRUE(manager.computeTileRegion(*framebuffer, 0x1000 + 280, 0x1000 + 280 + 1280, 0, 2, descriptor))
        << "a row count makes it whole";

    // Pixels of 4 bits and a width of 0 are refused even for a load that starts right at the
    // image.
    Framebuffer& fourBit = manager.get(0x80000, 0, 320, 240);
    EXPECT_FALSE(manager.computeTileRegion(fourBit, 0x80000, 0x80000 + 160, 0, 0, descriptor));
    Framebuffer& noWidth = manager.get(0x90000, 2, 0, 240);
    EXPECT_FALSE(manager.computeTileRegion(noWidth, 0x90000, 0x90000 + 160, 0, 0, descriptor));
}

// A copy is shared only while the descriptor, the framebuffer's write timestamp and the sync all
// stay the same. Ids start at 1, which leaves 0 free to mean no copy.
TEST(FramebufferManagerTileCopies, SameLoadInOneSyncAddsNoOperation) {
    FramebufferManager manager;
    Framebuffer& framebuffer = manager.get(0x1000, 2, 320, 240);
    framebuffer.writeTimestamp = manager.nextWriteTimestamp();
    std::vector<FramebufferOperation> pending;
    TileDescriptor descriptor = descriptorOf(2, 0, 16);
    descriptor.address = 0x1000;

    const std::uint64_t id = manager.assignTileCopy(framebuffer, descriptor, pending);
    EXPECT_EQ(id, 1u);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].type, FramebufferOperation::Type::CreateTileCopy);
    EXPECT_EQ(pending[0].address, 0x1000u);
    EXPECT_EQ(pending[0].tileCopyId, id);
    EXPECT_EQ(pending[0].descriptor, descriptor);
    // The load gets the id already handed out and queues nothing, so the copy is made once.
    EXPECT_EQ(manager.assignTileCopy(framebuffer, descriptor, pending), id);
    EXPECT_EQ(pending.size(), 1u);

    // A draw into the framebuffer, or the next sync, asks for a new copy.
    framebuffer.writeTimestamp = manager.nextWriteTimestamp();
    EXPECT_EQ(manager.assignTileCopy(framebuffer, descriptor, pending), 2u);
    manager.resetTracking();
    // Ids 1 and 2 have no texture size recorded, so neither is reused and the count goes on to 3.
    EXPECT_EQ(manager.assignTileCopy(framebuffer, descriptor, pending), 3u);
    EXPECT_EQ(pending.size(), 3u);
}

TEST(FramebufferManagerTileCopies, IdsReuseExecutedCopiesOfTheSameSize) {
    FramebufferManager manager;
    EXPECT_EQ(manager.findTileCopyId(20, 30), 1u);
    EXPECT_EQ(manager.findTileCopyId(20, 30), 2u) << "ids handed out in this sync are not reused";
    // No GPU work runs here, so the test fills in the texture size that marks copy 1 as executed.
    // Copy 2 stays without one.
    manager.tileCopies[1].textureWidth = 32;
    manager.tileCopies[1].textureHeight = 32;
    // Ends the sync in which id 1 was handed out. Until then it cannot be given to another tile.
    manager.resetTracking();
    EXPECT_EQ(manager.findTileCopyId(20, 40), 3u) << "a copy of another rounded size";
    // A 1 by 17 tile rounds up to the same 32 by 32 texture as 20 by 30, so copy 1 serves again.
    // Its width and height then hold the requested size, not the texture's.
    EXPECT_EQ(manager.findTileCopyId(1, 17), 1u);
    EXPECT_EQ(manager.tileCopies[1].width, 1u);
    EXPECT_EQ(manager.tileCopies[1].height, 17u);
    // Stamping the reused copy with the current sync keeps it from being handed out a second time
    // before the next reset.
    EXPECT_EQ(manager.tileCopies[1].lastSync, manager.currentSync());
}

// Within a sync one key maps to one id, and created tells the caller whether the reinterpretation
// still has to be made. A reset empties the cache, so the same key counts as new again.
TEST(FramebufferManagerTileCopies, ReinterpretationIdsLastOneSync) {
    FramebufferManager manager;
    ReinterpretKey key;
    key.sourceId = 4;
    key.sourceSiz = 2;
    key.texelMask = ~0ull;
    bool created = false;
    const std::uint64_t id = manager.findReinterpretId(key, 16, 16, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(manager.findReinterpretId(key, 16, 16, created), id);
    EXPECT_FALSE(created);
    ReinterpretKey other = key;
    other.texelOffset = 1;
    EXPECT_NE(other.hash(), key.hash());
    EXPECT_NE(manager.findReinterpretId(other, 16, 16, created), id);
    EXPECT_TRUE(created);
    manager.resetTracking();
    EXPECT_TRUE(manager.reinterpretCache.empty());
    manager.findReinterpretId(key, 16, 16, created);
    EXPECT_TRUE(created);

    // The packed record: 8 + 8 + 4 flag bytes + 8 + 8 + the 4 bytes of how
    // the tile reads the copy, all zero here.
    std::uint8_t packed[40] = {};
    // The fields are laid end to end: texelMask fills bytes 28 to 35, with no gap to align it.
    // Hashing a struct with padding would give another value. Numbers are little-endian, so source
    // id 4 sits in byte 0.
    packed[0] = 4;
    packed[16] = 2;
    for (int i = 28; i < 36; i++) {
        packed[i] = 0xFF;
    }
    EXPECT_EQ(key.hash(), XXH3_64bits(packed, sizeof packed));

    FramebufferOperation operation;
    // The arguments are plain numbers told apart only by position, so the checks below tie
    // positions to fields and would show a swapped pair.
    FramebufferManager::makeReinterpretTileOperation(operation, 1, 2, 0, 5, 1, 4, 0, 1, 3, ~7ull, 0x1234, 2, 9);
    EXPECT_EQ(operation.type, FramebufferOperation::Type::ReinterpretTile);
    EXPECT_EQ(operation.sourceId, 1u);
    EXPECT_EQ(operation.destinationId, 5u);
    EXPECT_EQ(operation.destinationSiz, 1);
    EXPECT_EQ(operation.destinationFmt, 4);
    EXPECT_EQ(operation.scaleXEnabled, 0);
    EXPECT_EQ(operation.texelOffset, 3u);
    EXPECT_EQ(operation.texelMask, ~7ull);
    EXPECT_EQ(operation.tlutHash, 0x1234u);
    EXPECT_EQ(operation.tlutFormat, 2u);
    EXPECT_EQ(operation.palette, 9);
}

// Two tiles that read one copy as different pixels, by pixel size, format,
// palette number or palette type, get reinterpretations of their own.
TEST(FramebufferManagerTileCopies, ReinterpretationKeyCarriesHowTheTileReadsTheCopy) {
    ReinterpretKey key;
    key.sourceId = 4;
    key.sourceSiz = 2;
    key.texelMask = ~0ull;
    key.destinationSiz = 0;
    key.destinationFmt = 2;
    key.palette = 1;
    key.tlutType = 2;
    std::uint8_t packed[40] = {};
    packed[0] = 4;
    packed[16] = 2;
    for (int i = 28; i < 36; i++) {
        packed[i] = 0xFF;
    }
    // The last four bytes hold destinationSiz, destinationFmt, palette and tlutType in this order.
    // The first is 0 here and is written out for completeness.
    packed[36] = 0;
    packed[37] = 2;
    packed[38] = 1;
    packed[39] = 2;
    EXPECT_EQ(key.hash(), XXH3_64bits(packed, sizeof packed));

    FramebufferManager manager;
    bool created = false;
    const std::uint64_t id = manager.findReinterpretId(key, 16, 16, created);
    // Each variant differs from the original key in exactly one field, so a field left out of the
    // hash would make its variant find the existing id.
    ReinterpretKey others[4] = {key, key, key, key};
    others[0].destinationSiz = 1;
    others[1].destinationFmt = 4;
    others[2].palette = 2;
    others[3].tlutType = 3;
    std::set<std::uint64_t> ids = {id};
    for (const ReinterpretKey& other : others) {
        ids.insert(manager.findReinterpretId(other, 16, 16, created));
        EXPECT_TRUE(created);
    }
    // The set merges equal ids, so five entries mean that the original and the four variants all
    // differ from one another.
    EXPECT_EQ(ids.size(), 5u);
}

// The address is little-endian, so 0x100000 puts 0x10 in byte 2. Bytes without a value, left and
// top among them, are zero and still count towards the hash.
TEST(TileDescriptorHash, IsTheHashOfItsBytes) {
    TileDescriptor descriptor = descriptorOf(2, 0, 16);
    std::uint8_t packed[32] = {};
    packed[2] = 0x10; // address 0x100000
    packed[4] = 2;
    packed[16] = 16; // right
    packed[20] = 4;  // bottom
    packed[24] = 16; // loadWidth
    EXPECT_EQ(TileDescriptor::hash(descriptor), XXH3_64bits(packed, sizeof packed));
}

class FramebufferRAMTest : public ::testing::Test {
protected:
    zarn::test::GuestMachine machine;
    FramebufferManager manager;
};

TEST_F(FramebufferRAMTest, HashesFindCPUWrites) {
    Framebuffer& framebuffer = manager.get(0x200000, 2, 16, 4);
    // Sixteen 16-bit pixels by 4 rows make 128 bytes. This field sets how much memory is hashed.
    framebuffer.ramSize = 128;
    machine.put_u32(Kseg0 + 0x200000, 0x12345678);
    std::vector<Framebuffer*> changed;
    // The last argument decides whether the new hash is stored. Without it the record is reported,
    // but its stored hash stays at 0.
    manager.checkRAMChanges(machine.rdram(), GuestMemorySize, changed, false);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(framebuffer.ramHash, 0u) << "without update the hash stays";
    changed.clear();
    manager.checkRAMChanges(machine.rdram(), GuestMemorySize, changed, true);
    EXPECT_EQ(framebuffer.ramHash, XXH3_64bits(machine.rdram() + 0x200000, 128));
    changed.clear();
    manager.checkRAMChanges(machine.rdram(), GuestMemorySize, changed, true);
    EXPECT_TRUE(changed.empty());

    // Byte 127 is the last one of the image and byte 128 the first one after it. RDRAM swaps bytes
    // within each 32-bit word, but 128 is a multiple of 4, so the swap moves neither across the
    // boundary.
    machine.put_u8(Kseg0 + 0x200000 + 127, 1);
    manager.checkRAMChanges(machine.rdram(), GuestMemorySize, changed, true);
    EXPECT_EQ(changed.size(), 1u);
    machine.put_u8(Kseg0 + 0x200000 + 128, 1);
    changed.clear();
    manager.checkRAMChanges(machine.rdram(), GuestMemorySize, changed, true);
    EXPECT_TRUE(changed.empty()) << "bytes past ramSize are not part of the image";

    // Tracking hashes only records used since the flag reset.
    machine.put_u8(Kseg0 + 0x200000, 9);
    manager.resetFramebufferFlags();
    manager.hashTracking(machine.rdram(), GuestMemorySize);
    EXPECT_NE(framebuffer.ramHash, XXH3_64bits(machine.rdram() + 0x200000, 128));
    // This get marks the record as used again, so the next hashTracking refreshes the hash that
    // the previous one left stale.
    manager.get(0x200000, 2, 16, 4);
    manager.hashTracking(machine.rdram(), GuestMemorySize);
    EXPECT_EQ(framebuffer.ramHash, XXH3_64bits(machine.rdram() + 0x200000, 128));
}

// Both records claim 153600 bytes, but one has only 64 bytes of guest memory left and the other
// starts beyond it. Hashing and storing have to cut the size to what exists.
TEST_F(FramebufferRAMTest, ReadsStayInsideGuestMemory) {
    const std::uint32_t nearEnd = static_cast<std::uint32_t>(GuestMemorySize) - 64;
    Framebuffer& edge = manager.get(nearEnd, 2, 320, 240);
    edge.ramSize = 640 * 240;
    // Adding the size to this address overflows 32 bits, so an end computed in that width would
    // wrap to a small value and pass a bounds check.
    Framebuffer& outside = manager.get(0xFFFFFF00u, 2, 320, 240);
    outside.ramSize = 640 * 240;
    machine.put_u32(Kseg0 + nearEnd, 0xCAFEF00D);

    std::vector<Framebuffer*> changed;
    manager.checkRAMChanges(machine.rdram(), GuestMemorySize, changed, true);
    EXPECT_EQ(edge.ramHash, XXH3_64bits(machine.rdram() + nearEnd, 64));
    EXPECT_EQ(outside.ramHash, XXH3_64bits(nullptr, 0));

    FramebufferRAMBuffer ramBuffer;
    manager.storeRAM(ramBuffer, machine.rdram(), GuestMemorySize, 3);
    const FramebufferRAMEntry* stored = ramBuffer.find(3, nearEnd);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->size, 64u);
    // The low byte of 0xCAFEF00D comes first because the stored bytes are a plain copy of the
    // little-endian words, not console order.
    EXPECT_EQ(ramBuffer.data(*stored)[0], 0x0D) << "stored in host order, as RDRAM holds it";
    ASSERT_NE(ramBuffer.find(3, 0xFFFFFF00u), nullptr);
    // A record with nothing to read still gets an entry, so finding one does not mean that it has
    // any data.
    EXPECT_EQ(ramBuffer.find(3, 0xFFFFFF00u)->size, 0u);
}

// A lookup takes the latest entry for the address whose key is not above the one asked for. Key 4
// sees the entry stored under 2, and key 9 the one under 5.
TEST(FramebufferRAMBufferTest, FindSeesEarlierPairsOnlyAndTheLatestEntry) {
    FramebufferRAMBuffer buffer;
    const std::uint8_t first[] = {1, 2, 3, 4};
    const std::uint8_t second[] = {5, 6};
    buffer.append(2, 0x1000, first, 4);
    buffer.append(2, 0x2000, second, 2);
    buffer.append(5, 0x1000, second, 2);
    EXPECT_EQ(buffer.used, 8u);
    // The size of bytes is the capacity and may exceed what is filled; used holds the filled
    // amount, here 4 + 2 + 2.
    EXPECT_GE(buffer.bytes.size(), 8u);

    EXPECT_EQ(buffer.find(1, 0x1000), nullptr) << "a key smaller than every entry's";
    const FramebufferRAMEntry* early = buffer.find(4, 0x1000);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->offset, 0u);
    EXPECT_EQ(buffer.data(*early)[3], 4);
    const FramebufferRAMEntry* late = buffer.find(9, 0x1000);
    ASSERT_NE(late, nullptr);
    // Data is packed in the order of the appends: 4 bytes, then 2, so the third entry starts at 6.
    EXPECT_EQ(late->offset, 6u);
    EXPECT_EQ(late->size, 2u);
    EXPECT_EQ(buffer.data(*late)[1], 6);

    // A reset drops the entries and the fill level but keeps the allocation for reuse.
    const std::size_t capacity = buffer.bytes.size();
    buffer.reset();
    EXPECT_EQ(buffer.used, 0u);
    EXPECT_EQ(buffer.find(9, 0x1000), nullptr);
    EXPECT_EQ(buffer.bytes.size(), capacity);

    FramebufferRAMBuffer growth;
    std::vector<std::uint8_t> bytes(100, 7);
    growth.append(0, 0, bytes.data(), 100);
    EXPECT_EQ(growth.bytes.size(), 150u) << "grown by half again";
}

TEST(WordSwap, ConsoleOrderAgainstTheGuestAccessors) {
    zarn::test::GuestMachine machine;
    const std::uint32_t base = 0x300000;
    machine.put_bytes(Kseg0 + base, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99});

    struct Case {
        std::uint32_t offset;
        std::size_t size;
    };
    // The cases cover whole words, a range inside one word, and ragged ends. Offset 2 with size 37
    // is 2 bytes, then 8 words, then 3 bytes.
    for (const Case& c : {Case{0, 8}, Case{0, 9}, Case{1, 2}, Case{3, 5}, Case{0, 40}, Case{2, 37}}) {
        std::vector<std::uint8_t> read(c.size);
        readConsoleBytes(machine.rdram(), GuestMemorySize, base + c.offset, read.data(), c.size);
        EXPECT_EQ(read, machine.bytes_at(Kseg0 + base + c.offset, c.size)) << c.offset << "+" << c.size;
    }

    // Beyond guest memory: zeros, and nothing is written.
    std::uint8_t tail[8];
    // Only the first two bytes exist. The array is not initialized, so the zeros checked below
    // must come from the function.
    readConsoleBytes(machine.rdram(), GuestMemorySize, GuestMemorySize - 2, tail, 8);
    EXPECT_EQ(tail[2], 0);
    EXPECT_EQ(tail[7], 0);
    const std::uint8_t ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    writeConsoleBytes(machine.rdram(), GuestMemorySize, GuestMemorySize - 2, ones, 8);
    EXPECT_EQ(machine.u8_at(Kseg0 + static_cast<std::uint32_t>(GuestMemorySize) - 1), 1);
    // This byte shares the last word with the two that were written, so it also shows that a
    // partial write leaves its neighbours alone.
    EXPECT_EQ(machine.u8_at(Kseg0 + static_cast<std::uint32_t>(GuestMemorySize) - 3), 0);

    // A partial word keeps its other bytes.
    const std::uint8_t single[] = {0xAA};
    writeConsoleBytes(machine.rdram(), GuestMemorySize, base + 1, single, 1);
    EXPECT_EQ(machine.u32_at(Kseg0 + base), 0x11AA3344u);
    const std::uint8_t word[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};
    // Five bytes fill one word and the first byte of the next, where 0x01 replaces the 0x99 put
    // there at the start.
    writeConsoleBytes(machine.rdram(), GuestMemorySize, base + 4, word, 5);
    EXPECT_EQ(machine.u32_at(Kseg0 + base + 4), 0xDEADBEEFu);
    EXPECT_EQ(machine.u32_at(Kseg0 + base + 8), 0x01000000u);
}

TEST(WordSwap, ReversesEveryWord) {
    std::vector<std::uint8_t> source(70);
    for (std::size_t i = 0; i < source.size(); i++) {
        // An odd factor gives each of the 70 positions its own value, so a byte taken from the
        // wrong place shows. None of them is 0xEE, the filler below, so a skipped byte shows too.
        source[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    std::vector<std::uint8_t> swapped(68, 0xEE);
    swapWords(swapped.data(), source.data(), 68);
    for (std::size_t i = 0; i < 68; i++) {
        // The index mirrors a byte within its word: for i = 5 the word starts at 4, and 4 + 3 - 1
        // gives source byte 6.
        EXPECT_EQ(swapped[i], source[(i & ~std::size_t{3}) + 3 - (i & 3)]) << i;
    }
}

} // namespace
} // namespace Lanth
