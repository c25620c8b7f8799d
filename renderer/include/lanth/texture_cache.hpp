#pragma once

// The GPU copies of the textures the game loads into TMEM, keyed by texture
// hash. The renderer state queues uploads; the "Lanth Texture" thread turns
// each batch into textures (one copy submission, then one decode submission
// that waits for it) and publishes them in the slot table. Textures evicted
// while a frame in flight holds the lock counter are deleted when the last
// lock is released.

#include "lanth/descriptor_sets.hpp"
#include "lanth/render_worker.hpp"
#include "lanth/replacement_map.hpp"
#include "lanth/texture_index_table.hpp"

#include "kestra/render_interface.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Lanth {

class ShaderLibrary;

struct TextureUpload {
    std::uint64_t hash = 0;
    std::uint64_t creationFrame = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t tlut = 0;
    LoadTile loadTile;
    std::vector<std::uint8_t> bytesTMEM;
    bool decodeTMEM = false;
};

// A replacement image a stream thread is asked to load.
struct StreamRequest {
    std::uint32_t fsIndex = 0;
    std::string relativePath;
    bool fromPreload = false;
};

// A replacement image a stream thread has loaded, waiting to be published.
struct StreamResult {
    Texture* texture = nullptr;
    std::uint32_t fsIndex = 0;
    std::string relativePath;
    bool fromPreload = false;
};

class TextureCache {
public:
    static constexpr std::uint32_t TMEMBytes = 4096;
    static constexpr std::uint64_t MinimumPoolLimit = 0x20000000;

    // Stream threads belong to the texture packs; none is started here, the
    // count only seeds busyStreamThreads.
    TextureCache(RenderWorker* directWorker, RenderWorker* copyWorker, std::uint32_t streamThreadCount,
                 const ShaderLibrary* shaderLibrary);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Stream threads for a machine with this many hardware threads: a quarter,
    // at least one.
    static std::uint32_t streamThreadCountFor(std::uint32_t hardwareThreads);
    // The pool limit for a device: two thirds of its video memory, at least 512 MiB.
    static std::uint64_t poolLimitFor(std::uint64_t dedicatedVideoMemory);

    // Uploads. bytes may be null (count 0): the texture is then not decoded.
    void queueGPUUpload(std::uint64_t hash, std::uint64_t creationFrame, const std::uint8_t* bytes, int byteCount,
                        std::uint32_t width, std::uint32_t height, std::uint32_t tlut, const LoadTile& loadTile,
                        bool decodeTMEM);
    // Returns once every upload queued so far is in the table.
    void waitForGPUUploads();

    // Lookups; an unknown hash gives slot 0 and false.
    bool useTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot, float scale[2], float size[3],
                    bool& hasReplacement, bool& hasMipmaps, bool& halfShift);
    bool useTextureIndex(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot);
    Texture* getTexture(std::uint32_t slot);
    // Whether the table or a loaded pack knows the hash; changes nothing.
    bool hasHash(std::uint64_t hash);

    // Eviction and the frame lock.
    bool evict(std::uint64_t frame, std::vector<std::uint64_t>& evicted);
    void incrementLock();
    void decrementLock();

    // Statistics and the replacement pool.
    std::uint64_t averageStreamTime();
    void setReplacementPoolLimit(std::uint64_t bytes);
    void getPoolStats(std::uint64_t& used, std::uint64_t& cached, std::uint64_t& limit);
    void waitForStreamIdle(bool clearQueue);

    // Appends at most one replacement candidate for a texture: the last pack
    // that resolves its hash under the pack's hash version. onlyHash, when not
    // 0, limits the search to packs whose version gives that hash.
    void findReplacements(std::uint64_t hash, std::uint32_t width, std::uint32_t height, std::uint32_t tlut,
                          const LoadTile& loadTile, const std::vector<std::uint8_t>& bytesTMEM, bool decodeTMEM,
                          std::vector<ResolvedReplacement>& candidates, std::uint64_t onlyHash);

    const ShaderLibrary* shaderLibrary = nullptr;
    std::vector<TextureUpload> uploadQueue;
    std::vector<ResolvedReplacement> replacementChecks;
    std::vector<StreamResult> streamResults;
    std::vector<std::unique_ptr<kestra::RenderBuffer>> tmemUploadBuffers;
    std::vector<std::unique_ptr<kestra::RenderBuffer>> replacementUploadBuffers;
    std::vector<std::unique_ptr<TextureDecodeDescriptorSet>> decodeDescriptorSets;
    std::mutex uploadMutex;
    std::condition_variable uploadCondition;
    std::condition_variable uploadsDoneCondition;
    std::unique_ptr<std::thread> uploadThread;
    std::atomic<bool> uploadThreadRunning{false};
    std::deque<StreamRequest> streamQueue;
    std::mutex streamMutex;
    std::condition_variable streamCondition;
    int busyStreamThreads = 0;
    std::list<std::unique_ptr<std::thread>> streamThreads;
    std::mutex streamStatsMutex;
    std::uint64_t streamTimeTotal = 0;
    std::uint64_t streamCount = 0;
    TextureIndexTable textureTable;
    std::mutex mutex;
    RenderWorker* directWorker = nullptr;
    RenderWorker* copyWorker = nullptr;
    std::unique_ptr<kestra::RenderCommandList> copyCommandList;
    std::unique_ptr<kestra::RenderCommandFence> copyFence;
    std::unique_ptr<kestra::RenderCommandSemaphore> copySemaphore;
    std::unique_ptr<kestra::RenderPool> uploadPool;
    std::mutex uploadPoolMutex;
    int lockCounter = 0;

private:
    void uploadThreadLoop();
};

} // namespace Lanth
