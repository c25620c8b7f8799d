// The texture cache's slot table without a GPU: eviction thresholds, slot
// reuse, lookups and replacement assignment with the pool's reference counts.

#include "lanth/textures/texture_index_table.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <unordered_set>
#include <vector>

namespace Lanth {
namespace {

// Fills in the fields alone, with no GPU resource behind them. The memory size is just a number
// for the pool's accounting and need not match the dimensions.
Texture* textureOf(std::uint32_t width, std::uint32_t height, std::uint64_t memorySize = 0, std::uint32_t mipmaps = 1) {
    auto* texture = new Texture();
    texture->width = width;
    texture->height = height;
    texture->memorySize = memorySize;
    texture->mipmaps = mipmaps;
    return texture;
}

// Holds the outputs of one lookup. The defaults differ from what a plain texture gives: slot 99,
// zero sizes and flags set. An output that use() leaves untouched therefore fails the checks.
struct Lookup {
    bool found = false;
    std::uint32_t slot = 99;
    float scale[2] = {};
    float size[3] = {};
    bool hasReplacement = true;
    bool hasMipmaps = true;
    bool halfShift = true;
};

Lookup use(TextureIndexTable& table, std::uint64_t hash, std::uint64_t frame) {
    Lookup l;
    l.found = table.use(hash, frame, l.slot, l.scale, l.size, l.hasReplacement, l.hasMipmaps, l.halfShift);
    return l;
}

TEST(TextureIndexTable, IdleThresholdFollowsTheSpanOfUse) {
    struct Case {
        std::uint64_t created;
        std::uint64_t lastUse;
        std::uint64_t keptAt;
        std::uint64_t evictedAt;
    };
    // The threshold is the span from creation to last use, kept between 8 and 128 frames, and a
    // texture goes once it has been idle that long. Used from 100 to 150 the span is 50, so it
    // stays at 199, idle 49, and goes at 200. Used from 100 to 400 the span of 300 is cut to 128,
    // which gives 528.
    const Case cases[] = {
        {100, 101, 108, 109}, // threshold 8
        {100, 100, 107, 108}, // never used again: 8
        {100, 108, 115, 116}, // a span of 8 still gives 8
        {100, 109, 117, 118}, // 9
        {100, 150, 199, 200}, // 50
        {100, 400, 527, 528}, // capped at 128
    };
    for (const Case& c : cases) {
        TextureIndexTable table;
        table.add(0xAA, c.created, textureOf(8, 8));
        // The second case leaves the lookup out, so the creation frame alone has to serve as the
        // last use.
        if (c.lastUse != c.created) {
            ASSERT_TRUE(use(table, 0xAA, c.lastUse).found);
        }
        std::vector<std::uint64_t> evicted;
        // The same table is asked twice, one frame apart. The first call must remove nothing and
        // must not count as a use, or the second would come too early.
        EXPECT_FALSE(table.evict(c.keptAt, evicted)) << c.lastUse;
        EXPECT_TRUE(evicted.empty());
        EXPECT_TRUE(table.evict(c.evictedAt, evicted)) << c.lastUse;
        EXPECT_EQ(evicted, std::vector<std::uint64_t>{0xAA});
        EXPECT_EQ(table.evictedTextures.size(), 1u);
    }
}

TEST(TextureIndexTable, EvictionLooksPastRecentTexturesThatAreNotOldEnough) {
    TextureIndexTable table;
    // Long-used, least recent: survives; shortly used, more recent: goes.
    table.add(0x1, 0, textureOf(4, 4));
    ASSERT_TRUE(use(table, 0x1, 100).found);
    table.add(0x2, 104, textureOf(4, 4));
    ASSERT_TRUE(use(table, 0x2, 105).found);
    std::vector<std::uint64_t> evicted;
    // At frame 114 the first texture is idle for 14 frames against a threshold of 100, the second
    // for 9 against 8. The search may not stop at the least recently used texture just because
    // that one stays.
    EXPECT_TRUE(table.evict(114, evicted));
    EXPECT_EQ(evicted, std::vector<std::uint64_t>{0x2});
    EXPECT_TRUE(use(table, 0x1, 114).found);
    EXPECT_FALSE(use(table, 0x2, 114).found);
}

TEST(TextureIndexTable, EvictedSlotsAreReusedAndUnknownHashesGiveSlotZero) {
    TextureIndexTable table;
    table.add(0x10, 0, textureOf(16, 8));
    table.add(0x20, 0, textureOf(32, 4));
    ASSERT_TRUE(use(table, 0x20, 50).found);
    std::vector<std::uint64_t> evicted;
    // 0x10 has been idle for 20 frames and goes. 0x20 was last used in frame 50, later than the
    // frame given here, and must stay rather than come out as idle for a huge unsigned difference.
    ASSERT_TRUE(table.evict(20, evicted));
    EXPECT_EQ(evicted, std::vector<std::uint64_t>{0x10});
    // Read after the eviction, so the increase by one checked below belongs to the add that fills
    // the slot again.
    const std::uint32_t version = table.versions[0];

    const Lookup gone = use(table, 0x10, 21);
    EXPECT_FALSE(gone.found);
    EXPECT_EQ(gone.slot, 0u);
    // A free slot keeps its place in the arrays with hash 0 and no texture, so the slot numbers of
    // other textures do not shift.
    EXPECT_EQ(table.hashes[0], 0u);
    EXPECT_EQ(table.textures[0], nullptr);

    table.add(0x30, 21, textureOf(64, 2));
    const Lookup reused = use(table, 0x30, 22);
    ASSERT_TRUE(reused.found);
    EXPECT_EQ(reused.slot, 0u);
    EXPECT_EQ(table.versions[0], version + 1);
    EXPECT_FLOAT_EQ(reused.size[0], 64.0f);
    EXPECT_FLOAT_EQ(reused.size[1], 2.0f);
    EXPECT_FLOAT_EQ(reused.size[2], 1.0f);
    EXPECT_FALSE(reused.hasReplacement);
    EXPECT_FALSE(reused.hasMipmaps);
    EXPECT_FALSE(reused.halfShift);
    // Without a replacement the scale is 1 and the size is that of the texture itself, with its
    // mipmap count as the third value.
    EXPECT_FLOAT_EQ(reused.scale[0], 1.0f);
    // Three textures were added, but the third took over the freed slot, so the arrays did not
    // grow.
    EXPECT_EQ(table.textures.size(), 2u);
}

struct PooledTable : ::testing::Test {
    TextureIndexTable table;
    // Four times the 16x8 texture in both directions, with 4096 bytes for the accounting and three
    // mipmap levels.
    Texture* replacement = textureOf(64, 32, 4096, 3);

    // The texture gets slot 0, which the tests below index directly. The replacement enters the
    // pool unreferenced and therefore idle.
    void SetUp() override {
        table.add(0x77, 10, textureOf(16, 8));
        table.replacementMap.addLoadedTexture(replacement, 0, "a/b.png", true);
    }
};

TEST_F(PooledTable, AssigningTheSameReplacementAgainOnlyFlipsTheHalfShift) {
    table.setReplacement(0x77, replacement, false, true);
    const LoadedReplacement& loaded = table.replacementMap.loadedTextures.begin()->second;
    // The first assignment takes one reference, adds the image's bytes to the used total and takes
    // it off the idle list.
    EXPECT_EQ(loaded.references, 1);
    EXPECT_EQ(table.replacementMap.used, 4096u);
    EXPECT_TRUE(table.replacementMap.idleTextures.empty());
    const std::uint32_t version = table.versions[0];
    const std::uint32_t global = table.globalVersion;

    // The image is the one the slot already has, so no second reference may be taken. Eviction
    // gives back a single one, and a surplus would keep the image from ever becoming idle. The
    // versions stay too, as the texture itself did not change.
    table.setReplacement(0x77, replacement, true, true);
    EXPECT_TRUE(table.replacementHalfShift[0]);
    EXPECT_EQ(table.versions[0], version);
    EXPECT_EQ(table.globalVersion, global);
    EXPECT_EQ(loaded.references, 1);
    EXPECT_EQ(table.replacementMap.used, 4096u);

    const Lookup l = use(table, 0x77, 11);
    EXPECT_TRUE(l.hasReplacement);
    EXPECT_TRUE(l.hasMipmaps);
    EXPECT_TRUE(l.halfShift);
    // The scale is the replacement's size over the original's: 64 / 16 and 32 / 8. The size
    // reported is the replacement's.
    EXPECT_FLOAT_EQ(l.scale[0], 4.0f);
    EXPECT_FLOAT_EQ(l.scale[1], 4.0f);
    EXPECT_FLOAT_EQ(l.size[0], 64.0f);
    EXPECT_FLOAT_EQ(l.size[1], 32.0f);
    EXPECT_FLOAT_EQ(l.size[2], 3.0f);

    // With the switch off a lookup reports the original's size and a scale of 1, although the
    // replacement was assigned to the slot before.
    table.replacementsEnabled = false;
    const Lookup off = use(table, 0x77, 12);
    EXPECT_FALSE(off.hasReplacement);
    EXPECT_FLOAT_EQ(off.size[0], 16.0f);
    EXPECT_FLOAT_EQ(off.scale[0], 1.0f);
}

TEST_F(PooledTable, EvictionReleasesThePoolReference) {
    table.setReplacement(0x77, replacement, false, true);
    std::vector<std::uint64_t> evicted;
    ASSERT_TRUE(table.evict(100, evicted));
    const LoadedReplacement& loaded = table.replacementMap.loadedTextures.begin()->second;
    EXPECT_EQ(loaded.references, 0);
    EXPECT_EQ(table.replacementMap.used, 0u);
    // Losing its last reference does not free the image. It goes to the front of the idle list,
    // and evictUnused() takes from the back, so it is the last in line to leave.
    EXPECT_EQ(table.replacementMap.idleTextures.front(), replacement);
    EXPECT_EQ(table.replacements[0], nullptr);
    EXPECT_FALSE(table.replacementPooled[0]);
}

TEST_F(PooledTable, AnUnknownHashGetsNoReplacement) {
    const std::uint32_t global = table.globalVersion;
    table.setReplacement(0x78, replacement, true, true);
    EXPECT_EQ(table.globalVersion, global);
    // A reference taken for a hash without a slot would have no eviction to give it back, so the
    // call must leave the pool and the versions as they were.
    EXPECT_EQ(table.replacementMap.loadedTextures.begin()->second.references, 0);
}

TEST(ReplacementPool, EvictsIdleImagesFromTheBackWhileOverTheLimit) {
    TextureIndexTable table;
    ReplacementMap& map = table.replacementMap;
    Texture* first = textureOf(8, 8, 300);
    Texture* second = textureOf(8, 8, 300);
    Texture* third = textureOf(8, 8, 300);
    map.addLoadedTexture(first, 0, "first.png", true);
    map.addLoadedTexture(second, 0, "second.png", true);
    map.addLoadedTexture(third, 1, "third.png", true);
    map.streamedPaths.resize(2);
    map.streamedPaths[0].insert("first.png");
    // The three images hold 900 bytes. Removing one leaves 600, which is within 650, so the search
    // stops there. The image added first is at the back of the idle list and is the one to go.
    map.limit = 650;
    EXPECT_EQ(map.cached, 900u);
    map.evictUnused(table.evictedTextures);
    EXPECT_EQ(table.evictedTextures, std::vector<Texture*>{first});
    EXPECT_EQ(map.cached, 600u);
    EXPECT_EQ(map.getFromRelativePath(0, "first.png"), nullptr);
    EXPECT_EQ(map.getFromRelativePath(1, "third.png"), third);
    // The path is forgotten along with the image, so it no longer counts as streamed after its
    // memory is gone.
    EXPECT_TRUE(map.streamedPaths[0].empty());
}

TEST(ReplacementPool, OnlyWholeIdleImagesLeaveAndReferencedOrPreloadedOnesStay) {
    constexpr std::uint64_t MiB = 1ull << 20;
    TextureIndexTable table;
    ReplacementMap& map = table.replacementMap;
    map.streamedPaths.resize(1);
    // 90 MiB held by slots or preloaded, then 30 MiB idle in three images.
    Texture* referenced = textureOf(8, 8, 50 * MiB);
    Texture* preloaded = textureOf(8, 8, 40 * MiB);
    map.addLoadedTexture(referenced, 0, "referenced.png", true);
    // The reference takes the image off the idle list, which is what protects it from
    // evictUnused().
    map.addReference(referenced);
    map.addLoadedTexture(preloaded, 0, "preloaded.png", false);
    // An image added with false as the last argument is not counted by addLoadedTexture(), so the
    // test adds its bytes to both totals. The check for 120 MiB below relies on that.
    map.used += preloaded->memorySize;
    map.cached += preloaded->memorySize;
    Texture* oldest = textureOf(8, 8, 12 * MiB);
    Texture* middle = textureOf(8, 8, 12 * MiB);
    Texture* newest = textureOf(8, 8, 6 * MiB);
    map.addLoadedTexture(oldest, 0, "oldest.png", true);
    map.addLoadedTexture(middle, 0, "middle.png", true);
    map.addLoadedTexture(newest, 0, "newest.png", true);
    for (const char* path : {"oldest.png", "middle.png", "newest.png"}) {
        map.streamedPaths[0].insert(path);
    }
    map.limit = 100 * MiB;
    ASSERT_EQ(map.cached, 120 * MiB);
    map.evictUnused(table.evictedTextures);
    // 120 - 12 = 108 is still above the limit; 108 - 12 = 96 is not.
    EXPECT_EQ(table.evictedTextures, (std::vector<Texture*>{oldest, middle}));
    EXPECT_EQ(map.cached, 96 * MiB);
    EXPECT_EQ(map.streamedPaths[0], (std::unordered_set<std::string>{"newest.png"}));

    // Below the held bytes nothing else can leave.
    map.limit = 10 * MiB;
    map.evictUnused(table.evictedTextures);
    // The one idle image left goes, which brings 96 MiB down to 90. That is still above the limit,
    // but the idle list is empty, and the loop has to end there.
    EXPECT_EQ(table.evictedTextures.back(), newest);
    EXPECT_EQ(map.cached, 90 * MiB);
    EXPECT_EQ(map.getFromRelativePath(0, "referenced.png"), referenced);
    EXPECT_EQ(map.getFromRelativePath(0, "preloaded.png"), preloaded);
    EXPECT_EQ(map.used, 90 * MiB);
}

TEST(ReplacementPool, ClearingHandsEveryImageOverAndKeepsTheLimit) {
    TextureIndexTable table;
    ReplacementMap& map = table.replacementMap;
    Texture* pooled = textureOf(8, 8, 100);
    Texture* lowMip = textureOf(2, 2, 20);
    map.addLoadedTexture(pooled, 0, "a.png", true);
    // Low mip textures are kept apart from the loaded ones, by path. Their 20 bytes are added to
    // the totals by hand below.
    map.lowMipTextures["a.png"] = {lowMip, true};
    map.used = 20;
    map.cached += 20;
    map.limit = 4096;
    map.singleDirectory = true;
    map.database.configuration.hashVersion = 4;
    map.directories.push_back({"pack", ""});
    map.resolvedPathMaps.resize(1);
    map.fileSystemHashVersions.push_back(4);
    map.resolvedHashVersions.push_back(4);
    map.streamedPaths.resize(1);
    map.pendingStreamChecks.resize(1);
    map.clear(table.evictedTextures);
    // The images are handed over for later deletion, not deleted here: first the loaded ones, then
    // the low mips.
    EXPECT_EQ(table.evictedTextures, (std::vector<Texture*>{pooled, lowMip}));
    EXPECT_EQ(map.used, 0u);
    EXPECT_EQ(map.cached, 0u);
    // The limit is a setting and not part of the loaded packs, so it outlasts the clearing while
    // both byte totals return to 0.
    EXPECT_EQ(map.limit, 4096u);
    EXPECT_FALSE(map.singleDirectory);
    EXPECT_EQ(map.database.configuration.hashVersion, 4u);
    EXPECT_TRUE(map.loadedTextures.empty() && map.textureEntries.empty() && map.idleTextures.empty());
    EXPECT_TRUE(map.lowMipTextures.empty() && map.directories.empty() && map.resolvedPathMaps.empty());
    EXPECT_TRUE(map.fileSystemHashVersions.empty() && map.resolvedHashVersions.empty());
    EXPECT_TRUE(map.streamedPaths.empty() && map.pendingStreamChecks.empty() && map.fileSystems.empty());
}

TEST(ReplacementPool, LoadedTextureKeyIsTheXXH3OfIndexAndPath) {
    // Bytes 02 00 00 00 'a' '.' 'p' 'n' 'g'.
    const std::uint8_t bytes[] = {2, 0, 0, 0, 'a', '.', 'p', 'n', 'g'};
    // The index goes in as four little-endian bytes, followed by the path without a terminator.
    // With the index in the key, the same path in two directories gives two entries.
    EXPECT_EQ(ReplacementMap::loadedTextureKey(2, "a.png"), XXH3_64bits(bytes, sizeof bytes));
}

} // namespace
} // namespace Lanth
