/*
 * Caches textures for lookup by hash and runs the threads that fill the cache. queueGPUUpload
 * hands texture bytes to the upload thread, stream threads load replacement images, and lookups go
 * to textureTable. Separate locks split the state: mutex covers the table with its replacement
 * map, uploadMutex the upload queue and the stream results, streamMutex the stream queue and the
 * busy count. Teardown ends the stream threads before the upload thread and releases the GPU
 * objects last.
 */
#include "lanth/textures/texture_cache.hpp"

#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/tmem_hasher.hpp"
#include "lanth/thread.hpp"

#include <algorithm>
#include <cstring>

namespace Lanth {

TextureCache::TextureCache(RenderWorker* direct, RenderWorker* copy, std::uint32_t streamThreadCount,
                           const ShaderLibrary* library)
    : shaderLibrary(library), directWorker(direct), copyWorker(copy) {
    copyCommandList = copyWorker->commandQueue->createCommandList();
    copyFence = copyWorker->device->createCommandFence();
    copySemaphore = directWorker->device->createCommandSemaphore();
    kestra::RenderPoolDesc poolDesc;
    poolDesc.heapType = kestra::RenderHeapType::UPLOAD;
    poolDesc.useLinearAlgorithm = true;
    poolDesc.allowOnlyBuffers = true;
    uploadPool = directWorker->device->createPool(poolDesc);
    // The flag is set before the thread starts, so a cache destroyed at once
    // still stops it.
    uploadThreadRunning = true;
    // Started after the command list, fence, semaphore and pool exist, since the thread can use
    // this object from its first step.
    uploadThread = std::make_unique<std::thread>(&TextureCache::uploadThreadLoop, this);
    // Each thread counts as busy until it first waits for work.
    busyStreamThreads = static_cast<int>(streamThreadCount);
    for (std::uint32_t i = 0; i < streamThreadCount; i++) {
        streamThreads.push_back(std::make_unique<StreamThread>(this));
    }
}

TextureCache::~TextureCache() {
    // Drops the requests not yet taken and waits for those in progress before the threads are
    // destroyed.
    waitForStreamIdle(true);
    streamThreads.clear();
    if (uploadThread != nullptr) {
        {
            // Under the upload lock, so the thread cannot miss the wake-up
            // between testing the flag and waiting.
            std::lock_guard<std::mutex> lock(uploadMutex);
            uploadThreadRunning.exchange(false);
        }
        uploadCondition.notify_all();
        uploadThread->join();
        uploadThread.reset();
    }
    // Images delivered after the upload thread's last batch were never published.
    for (StreamResult& result : streamResults) {
        delete result.texture;
    }
    streamResults.clear();
    decodeDescriptorSets.clear();
    tmemUploadBuffers.clear();
    replacementUploadBuffers.clear();
    uploadPool.reset();
    copySemaphore.reset();
    copyFence.reset();
    copyCommandList.reset();
}

// One stream thread for every four hardware threads, but at least one: 0 to 7 give 1, 8 gives 2
// and 16 gives 4.
std::uint32_t TextureCache::streamThreadCountFor(std::uint32_t hardwareThreads) {
    return hardwareThreads / 4 + (hardwareThreads < 4 ? 1u : 0u);
}

// Quotient and remainder are scaled apart, as doubling the whole value first could overflow: 8
// gives 4 + 1 = 5. The result does not go below MinimumPoolLimit.
std::uint64_t TextureCache::poolLimitFor(std::uint64_t dedicatedVideoMemory) {
    // Two thirds, rounded down, without overflowing.
    const std::uint64_t twoThirds = dedicatedVideoMemory / 3 * 2 + dedicatedVideoMemory % 3 * 2 / 3;
    return std::max(MinimumPoolLimit, twoThirds);
}

// Polls until the queue is empty and no thread is busy. The caller must not hold streamMutex. With
// clearQueue, requests still waiting are lost.
void TextureCache::waitForStreamIdle(bool clearQueue) {
    if (clearQueue) {
        std::lock_guard<std::mutex> lock(streamMutex);
        streamQueue = {};
    }
    // With no stream thread nothing would ever take the queue.
    if (streamThreads.empty()) {
        return;
    }
    while (true) {
        bool empty;
        int busy;
        {
            // Both values are read under one lock; read apart, a request taken in between could be
            // missed in both.
            std::lock_guard<std::mutex> lock(streamMutex);
            empty = streamQueue.empty();
            busy = busyStreamThreads;
        }
        if (empty && busy <= 0) {
            return;
        }
        Thread::sleepMilliseconds(1);
    }
}

void TextureCache::queueGPUUpload(std::uint64_t hash, std::uint64_t creationFrame, const std::uint8_t* bytes,
                                  int byteCount, std::uint32_t width, std::uint32_t height, std::uint32_t tlut,
                                  const LoadTile& loadTile, bool decodeTMEM) {
    TextureUpload upload;
    upload.hash = hash;
    upload.creationFrame = creationFrame;
    upload.width = width;
    upload.height = height;
    upload.tlut = tlut;
    upload.loadTile = loadTile;
    // The bytes are copied here, so the caller may reuse its buffer after the call. A null pointer
    // or a count of zero leaves bytesTMEM empty.
    if (bytes != nullptr && byteCount > 0) {
        upload.bytesTMEM.assign(bytes, bytes + byteCount);
    }
    upload.decodeTMEM = decodeTMEM;
    {
        std::lock_guard<std::mutex> lock(uploadMutex);
        uploadQueue.push_back(std::move(upload));
    }
    uploadCondition.notify_all();
}

void TextureCache::waitForGPUUploads() {
    std::unique_lock<std::mutex> lock(uploadMutex);
    uploadsDoneCondition.wait(lock, [this] { return uploadQueue.empty(); });
}

bool TextureCache::useTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot, float scale[2],
                              float size[3], bool& hasReplacement, bool& hasMipmaps, bool& halfShift) {
    std::lock_guard<std::mutex> lock(mutex);
    return textureTable.use(hash, frame, slot, scale, size, hasReplacement, hasMipmaps, halfShift);
}

bool TextureCache::useTextureIndex(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot) {
    float scale[2];
    float size[3];
    bool hasReplacement;
    bool hasMipmaps;
    bool halfShift;
    return useTexture(hash, frame, slot, scale, size, hasReplacement, hasMipmaps, halfShift);
}

// slot must be an index the table already has, such as one that useTexture gave.
Texture* TextureCache::getTexture(std::uint32_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    return textureTable.textures[slot];
}

// Looks for the hash as given among the packs' keys; unlike findReplacements, it works out no hash
// of an older version.
bool TextureCache::hasHash(std::uint64_t hash) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::vector<ReplacementResolvedMap>& maps = textureTable.replacementMap.resolvedPathMaps;
    for (auto map = maps.rbegin(); map != maps.rend(); ++map) {
        if (map->count(hash) != 0) {
            return true;
        }
    }
    return false;
}

bool TextureCache::evict(std::uint64_t frame, std::vector<std::uint64_t>& evicted) {
    std::lock_guard<std::mutex> lock(mutex);
    return textureTable.evict(frame, evicted);
}

void TextureCache::incrementLock() {
    std::lock_guard<std::mutex> lock(mutex);
    lockCounter++;
}

// Pairs with incrementLock. Evicted textures are kept while the counter is above zero, and the
// deletion runs when it comes back to exactly zero.
void TextureCache::decrementLock() {
    std::lock_guard<std::mutex> lock(mutex);
    lockCounter--;
    if (lockCounter == 0) {
        textureTable.deleteEvictedTextures();
    }
}

std::uint64_t TextureCache::averageStreamTime() {
    std::lock_guard<std::mutex> lock(streamStatsMutex);
    // Zero until something has been timed, which also avoids a division by zero.
    return (streamTimeTotal == 0 || streamCount == 0) ? 0 : streamTimeTotal / streamCount;
}

void TextureCache::setReplacementPoolLimit(std::uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex);
    // Only the number changes here; idle images over a lowered limit go when evictUnused next
    // runs.
    textureTable.replacementMap.limit = bytes;
}

void TextureCache::getPoolStats(std::uint64_t& used, std::uint64_t& cached, std::uint64_t& limit) {
    std::lock_guard<std::mutex> lock(mutex);
    used = textureTable.replacementMap.used;
    cached = textureTable.replacementMap.cached;
    limit = textureTable.replacementMap.limit;
}

// Adds at most one candidate, from the last pack that resolves the texture. The caller must hold
// mutex, since the map is read here without locking. An onlyHash of 0 means no filter; otherwise a
// pack is searched only if the texture's hash under its version equals onlyHash.
void TextureCache::findReplacements(std::uint64_t hash, std::uint32_t width, std::uint32_t height, std::uint32_t tlut,
                                    const LoadTile& loadTile, const std::vector<std::uint8_t>& bytesTMEM,
                                    bool decodeTMEM, std::vector<ResolvedReplacement>& candidates,
                                    std::uint64_t onlyHash) {
    const ReplacementMap& map = textureTable.replacementMap;
    if (map.resolvedPathMaps.empty()) {
        return;
    }
    // The texture's hash under each pack's version; older versions are
    // computed from the TMEM bytes and the load tile, once each.
    std::uint64_t versionHashes[TMEMHasher::CurrentHashVersion] = {};
    bool computed[TMEMHasher::CurrentHashVersion] = {};
    // The older hashes are computed through a bare pointer without a length, so all TMEMBytes must
    // be present. If they are not, the given hash is used for each pack.
    const bool rehash = decodeTMEM && bytesTMEM.size() >= TMEMBytes;
    for (std::size_t i = map.resolvedPathMaps.size(); i-- > 0;) {
        const std::uint32_t version =
            i < map.fileSystemHashVersions.size() ? map.fileSystemHashVersions[i] : TMEMHasher::CurrentHashVersion;
        std::uint64_t versionHash = hash;
        if (rehash && version < TMEMHasher::CurrentHashVersion) {
            if (!computed[version]) {
                versionHashes[version] = TMEMHasher::hash(bytesTMEM.data(), loadTile, static_cast<std::uint16_t>(width),
                                                          static_cast<std::uint16_t>(height), tlut, version);
                computed[version] = true;
            }
            versionHash = versionHashes[version];
        }
        if (onlyHash != 0 && onlyHash != versionHash) {
            continue;
        }
        const auto found = map.resolvedPathMaps[i].find(versionHash);
        if (found != map.resolvedPathMaps[i].end()) {
            ResolvedReplacement candidate = found->second;
            // The entry may have been found under an older version's hash, so the candidate is
            // given the one the texture is cached under.
            candidate.hash = hash;
            candidates.push_back(std::move(candidate));
            return;
        }
    }
}

} // namespace Lanth
