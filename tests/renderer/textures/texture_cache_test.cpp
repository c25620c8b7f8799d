// The texture cache on lavapipe under the validation layer: what the upload
// thread decodes is read back from the GPU, and the batch, wait and lock
// rules are checked on real uploads.

#include "lanth/textures/texture_cache.hpp"

#include "../shaders/shader_gpu.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace Lanth::test {
namespace {

using kestra::RenderFormat;

// Builds a tile from the fields these tests vary and leaves the rest at their defaults. A line is
// 8 bytes of TMEM, so four 16-bit texels a row need a line of 1.
LoadTile tileOf(std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmem = 0,
                std::uint8_t palette = 0) {
    LoadTile tile;
    tile.fmt = fmt;
    tile.siz = siz;
    tile.line = line;
    tile.tmem = tmem;
    tile.palette = palette;
    return tile;
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        direct = std::make_unique<RenderWorker>(&device, "Texture Direct", kestra::RenderCommandListType::DIRECT);
        copy = std::make_unique<RenderWorker>(&device, "Texture Copy", kestra::RenderCommandListType::COPY);
        // The cache is handed plain pointers to both workers, so they have to exist before it and
        // outlive it.
        cache = std::make_unique<TextureCache>(direct.get(), copy.get(), 1, &LibraryEnvironment::library());
    }
    void TearDown() override {
        // The cache goes first because it holds pointers to the two workers. They follow in the
        // reverse of the order in which they were made.
        cache.reset();
        copy.reset();
        direct.reset();
    }

    // Queues one decoded upload, waits for it and reads its RGBA8 texels back.
    std::vector<std::uint8_t> decode(const std::uint8_t* tmem, const LoadTile& tile, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t tlut, std::uint64_t hash) {
        // The hash has to be new to this cache. Otherwise the lookup below could find a texture
        // from an earlier call instead of the one queued here.
        cache->queueGPUUpload(hash, 1, tmem, TextureCache::TMEMBytes, width, height, tlut, tile, true);
        cache->waitForGPUUploads();
        std::uint32_t slot = 0;
        EXPECT_TRUE(cache->useTextureIndex(hash, 1, slot));
        Texture* texture = cache->getTexture(slot);
        if (texture == nullptr || texture->texture == nullptr) {
            // The ASSERT macros return without a value and cannot be used in a function that
            // returns one. The failure is recorded by hand, and the empty result then fails the
            // caller's comparison too.
            ADD_FAILURE() << "no decoded texture";
            return {};
        }
        EXPECT_EQ(texture->format, RenderFormat::R8G8B8A8_UNORM);
        Gpu gpu;
        return gpu.read<std::uint8_t>(*texture->texture, RenderFormat::R8G8B8A8_UNORM, width, height, 4);
    }

    kestra::RenderDevice& device = SharedLavapipeEnvironment::device();
    std::unique_ptr<RenderWorker> direct;
    std::unique_ptr<RenderWorker> copy;
    std::unique_ptr<TextureCache> cache;
};

struct DecodeCase {
    const char* name;
    LoadTile tile;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t tlut;
    // Pairs of a byte offset into TMEM and the bytes to put there. What is not listed stays zero.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> writes;
    // RGBA8 per texel, row by row.
    std::vector<std::uint8_t> expected;
};

TEST_F(TextureCacheTest, DecodesTMEMToRGBA) {
    // The expected bytes follow from the texel bits. IA4 texel 9 is 1001: intensity 4 of 7 gives
    // 146, and the alpha bit gives 255. Palette entries are 8 bytes apart from 0x800 on, so entry
    // 0 of palette 2 lies at 0x800 + 32 * 8 = 0x900, and entry 3 of palette 0 at 0x818. Without a
    // palette the palette number forms the high four bits: 2 * 16 + 1 = 33.
    const DecodeCase cases[] = {
        {"RGBA16 0xF801 and 0x0000",
         tileOf(0, 2, 1),
         2,
         1,
         0,
         {{0, {0xF8, 0x01, 0x00, 0x00}}},
         {255, 0, 0, 255, 0, 0, 0, 0}},
        {"IA4 texels 9 and 0xF", tileOf(3, 0, 1), 2, 1, 0, {{0, {0x9F}}}, {146, 146, 146, 255, 255, 255, 255, 255}},
        // I16 shows both bytes: row 1 starts at byte 12 of TMEM, its second word.
        {"odd rows swap their words",
         tileOf(4, 2, 1),
         4,
         2,
         0,
         {{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}},
         {1,  2,  1,  2,  3,  4,  3,  4,  5, 6,  5, 6,  7,  8,  7,  8,
          13, 14, 13, 14, 15, 16, 15, 16, 9, 10, 9, 10, 11, 12, 11, 12}},
        {"CI4 with the RGBA16 palette 2",
         tileOf(2, 0, 1, 0, 2),
         2,
         1,
         0x8000,
         {{0, {0x01}}, {0x900, {0xF8, 0x01}}, {0x908, {0x07, 0xC1}}},
         {255, 0, 0, 255, 0, 255, 0, 255}},
        {"CI4 without a palette is grey",
         tileOf(2, 0, 1, 0, 2),
         2,
         1,
         0,
         {{0, {0x01}}, {0x900, {0xF8, 0x01}}},
         {32, 32, 32, 32, 33, 33, 33, 33}},
        {"IA16 palette", tileOf(2, 1, 1), 1, 1, 0xC000, {{0, {0x03}}, {0x818, {0x80, 0x40}}}, {128, 128, 128, 64}},
        // Red and green from the lower half, blue and alpha from the upper.
        {"RGBA32 halves", tileOf(0, 3, 1), 1, 1, 0, {{0, {10, 20}}, {0x800, {30, 40}}}, {10, 20, 30, 40}},
    };
    // The cases share one cache, so each gets a hash of its own through the increment in the loop.
    std::uint64_t hash = 0x5000;
    for (const DecodeCase& c : cases) {
        // Cleared for each case, so palette bytes written for one cannot show up in the next.
        std::uint8_t tmem[TextureCache::TMEMBytes] = {};
        for (const auto& [offset, bytes] : c.writes) {
            std::memcpy(tmem + offset, bytes.data(), bytes.size());
        }
        EXPECT_EQ(decode(tmem, c.tile, c.width, c.height, c.tlut, ++hash), c.expected) << c.name;
    }
}

TEST_F(TextureCacheTest, EveryQueuedUploadIsInTheTableAfterTheWait) {
    std::uint8_t tmem[TextureCache::TMEMBytes] = {};
    tmem[0] = 0xF8;
    // Even hashes ask for a decoded texture and odd ones for the raw TMEM copy. Hash 5 comes
    // without bytes, which must still give an entry in the table.
    for (std::uint64_t hash = 1; hash <= 6; hash++) {
        const bool decoded = hash % 2 == 0;
        cache->queueGPUUpload(hash, 7, hash == 5 ? nullptr : tmem, hash == 5 ? 0 : 4096, 4, 4, 0, tileOf(0, 2, 1),
                              decoded);
    }
    cache->waitForGPUUploads();
    for (std::uint64_t hash = 1; hash <= 6; hash++) {
        std::uint32_t slot = 0;
        // The lookup is made in frame 8, while the textures were queued in frame 7. The creation
        // frame checked below must not move with the use.
        ASSERT_TRUE(cache->useTextureIndex(hash, 8, slot)) << hash;
        const Texture* texture = cache->getTexture(slot);
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture->tmem, nullptr);
        EXPECT_EQ(texture->creationFrame, 7u);
        // An undecoded upload has its TMEM resource and no RGBA8 texture, and its format says
        // R8_UINT to match.
        EXPECT_EQ(texture->texture != nullptr, hash % 2 == 0) << hash;
        EXPECT_EQ(texture->format, hash % 2 == 0 ? RenderFormat::R8G8B8A8_UNORM : RenderFormat::R8_UINT);
        EXPECT_EQ(texture->bytesTMEM.size(), hash == 5 ? 0u : 4096u);
    }
    // Starts at a value other than 0, so the check below proves that a failed lookup writes slot 0
    // and does not leave the variable alone.
    std::uint32_t slot = 5;
    EXPECT_FALSE(cache->useTextureIndex(99, 8, slot));
    EXPECT_EQ(slot, 0u);
}

// Holds the upload thread inside a batch: the first buffer it asks of the
// upload pool waits until the test lets it go.
class GatePool final : public kestra::RenderPool {
public:
    // Takes ownership of the real pool and passes each request on to it, so the resources made
    // behind the gate are real ones.
    explicit GatePool(std::unique_ptr<kestra::RenderPool> pool) : inner(std::move(pool)) {}

    std::unique_ptr<kestra::RenderBuffer> createBuffer(const kestra::RenderBufferDesc& desc) override {
        std::unique_lock<std::mutex> lock(mutex);
        // The flag is set before the wait, under the same mutex, so the test learns that the
        // thread has arrived while the thread is still held here. Once the gate is open the
        // predicate is true at once, and later buffers pass without a stop.
        entered = true;
        condition.notify_all();
        condition.wait(lock, [this] { return open; });
        return inner->createBuffer(desc);
    }
    // Textures are not held back. Blocking on buffers is enough to stop the thread inside a batch.
    std::unique_ptr<kestra::RenderTexture> createTexture(const kestra::RenderTextureDesc& desc) override {
        return inner->createTexture(desc);
    }

    void waitUntilEntered() {
        std::unique_lock<std::mutex> lock(mutex);
        // The wait checks the flag, not just the signal, so it also returns when the upload thread
        // arrived before the test began to wait.
        condition.wait(lock, [this] { return entered; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        condition.notify_all();
    }

private:
    std::unique_ptr<kestra::RenderPool> inner;
    std::mutex mutex;
    std::condition_variable condition;
    // Both flags are guarded by the mutex and go from false to true once. The gate cannot be
    // closed again.
    bool entered = false;
    bool open = false;
};

TEST_F(TextureCacheTest, AnUploadQueuedDuringABatchWaitsForTheNext) {
    // The gate wraps the pool taken out of the cache, and the cache then owns the gate. The plain
    // pointer is kept to steer it and is good for as long as the cache holds that pool.
    auto* gate = new GatePool(std::move(cache->uploadPool));
    {
        std::lock_guard<std::mutex> lock(cache->uploadPoolMutex);
        cache->uploadPool.reset(gate);
    }
    std::uint8_t tmem[TextureCache::TMEMBytes] = {};
    cache->queueGPUUpload(0xA1, 0, tmem, 4096, 8, 8, 0, tileOf(0, 2, 2), true);
    // From here on the upload thread is inside the batch that holds 0xA1. Without this wait both
    // uploads might be taken up in one batch, and the test would show nothing.
    gate->waitUntilEntered();
    cache->queueGPUUpload(0xA2, 0, tmem, 4096, 8, 8, 0, tileOf(0, 2, 2), true);
    {
        std::lock_guard<std::mutex> lock(cache->uploadMutex);
        // Both are counted, since an upload stays in the queue while its batch is being worked on.
        // The second was added behind it without joining that batch.
        EXPECT_EQ(cache->uploadQueue.size(), 2u);
    }
    gate->release();
    // The wait has to cover both batches, the one that was held and the one that follows for 0xA2.
    // Both lookups below depend on it.
    cache->waitForGPUUploads();
    std::uint32_t slot = 0;
    EXPECT_TRUE(cache->useTextureIndex(0xA1, 1, slot));
    EXPECT_TRUE(cache->useTextureIndex(0xA2, 1, slot));
    std::lock_guard<std::mutex> lock(cache->uploadMutex);
    EXPECT_TRUE(cache->uploadQueue.empty());
}

TEST_F(TextureCacheTest, EvictedTexturesAreDeletedWhenTheLastLockIsReleased) {
    std::uint8_t tmem[TextureCache::TMEMBytes] = {};
    cache->queueGPUUpload(0xB1, 0, tmem, 4096, 4, 4, 0, tileOf(0, 2, 1), false);
    cache->queueGPUUpload(0xB2, 0, tmem, 4096, 4, 4, 0, tileOf(0, 2, 1), false);
    cache->waitForGPUUploads();

    cache->incrementLock();
    cache->incrementLock();
    std::vector<std::uint64_t> evicted;
    // Both textures date from frame 0 and were not used since, so at frame 50 they are far past
    // the smallest idle threshold of 8 frames.
    ASSERT_TRUE(cache->evict(50, evicted));
    EXPECT_EQ(evicted.size(), 2u);
    // Eviction takes the textures out of the table but parks them in this list. Whoever holds a
    // lock may still be using them.
    EXPECT_EQ(cache->textureTable.evictedTextures.size(), 2u);
    cache->decrementLock();
    // One of the two locks is still held, so the first release must delete nothing.
    EXPECT_EQ(cache->textureTable.evictedTextures.size(), 2u);
    cache->decrementLock();
    EXPECT_TRUE(cache->textureTable.evictedTextures.empty());

    // Evicted with no lock held: kept until a release takes the counter from 1 to 0.
    cache->queueGPUUpload(0xB3, 60, tmem, 4096, 4, 4, 0, tileOf(0, 2, 1), false);
    cache->waitForGPUUploads();
    ASSERT_TRUE(cache->evict(100, evicted));
    // The vector still held the two hashes of the first eviction. evict() replaces its contents
    // and does not append.
    EXPECT_EQ(evicted, std::vector<std::uint64_t>{0xB3});
    EXPECT_EQ(cache->textureTable.evictedTextures.size(), 1u);
    cache->incrementLock();
    cache->decrementLock();
    EXPECT_TRUE(cache->textureTable.evictedTextures.empty());
}

TEST_F(TextureCacheTest, KnownHashesAreThoseOfTheLoadedPacks) {
    std::uint8_t tmem[TextureCache::TMEMBytes] = {};
    cache->queueGPUUpload(0xC1, 0, tmem, 4096, 4, 4, 0, tileOf(0, 2, 1), false);
    cache->waitForGPUUploads();
    // A cached texture is no replacement: its hash is a TMEM hash, the
    // question is asked with hashes of RDRAM images.
    EXPECT_FALSE(cache->hasHash(0xC1));
    EXPECT_FALSE(cache->hasHash(0xC2));
    {
        // The test changes the table directly, past the cache's own methods, and so takes the
        // mutex itself.
        std::lock_guard<std::mutex> lock(cache->mutex);
        // There is one path map per texture directory. The hash is put into the first of two, and
        // the second stays empty, so one directory that knows the hash is enough.
        cache->textureTable.replacementMap.resolvedPathMaps.resize(2);
        cache->textureTable.replacementMap.resolvedPathMaps[0][0xC2].relativePath = "c2.png";
    }
    EXPECT_TRUE(cache->hasHash(0xC2));
    // Asking is no use: the texture's idle time still counts from its creation.
    std::vector<std::uint64_t> evicted;
    // Created in frame 0 and idle for exactly the minimum of 8 frames, the texture can go.
    EXPECT_TRUE(cache->evict(8, evicted));
}

TEST_F(TextureCacheTest, PoolStatisticsStartEmpty) {
    // Two thirds of 600 MiB is 400 MiB, so the floor applies and the limit reported below is 512
    // MiB.
    cache->setReplacementPoolLimit(TextureCache::poolLimitFor(600ull << 20));
    // The outputs start at values that differ from the expected ones, so each check shows that the
    // call wrote them.
    std::uint64_t used = 1;
    std::uint64_t cached = 1;
    std::uint64_t limit = 0;
    cache->getPoolStats(used, cached, limit);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(cached, 0u);
    EXPECT_EQ(limit, 512ull << 20);
    EXPECT_EQ(cache->averageStreamTime(), 0u);
}

} // namespace
} // namespace Lanth::test
