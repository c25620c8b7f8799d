#pragma once

// The GPU copies of the textures the game loads into TMEM, keyed by texture
// hash. The renderer state queues uploads; the "Lanth Texture" thread turns
// each batch into textures (one copy submission, then one decode submission
// that waits for it) and publishes them in the slot table. Textures evicted
// while a frame in flight holds the lock counter are deleted when the last
// lock is released.

#include "lanth/workers/render_worker.hpp"
#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/textures/pack_files.hpp"
#include "lanth/textures/replacement_map.hpp"
#include "lanth/textures/texture_index_table.hpp"

#include "kestra/render_interface.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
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

    // Starts the upload thread and streamThreadCount "Lanth Stream" threads.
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
    // Whether a loaded pack resolves the hash (looked up unchanged in every
    // pack, whatever its hash version); changes nothing.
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

    // Texture packs. Loading replaces the loaded packs with the list, later packs
    // taking precedence; false when an entry cannot be opened, and then no pack
    // is loaded. The packs' files are read, and their preloaded images loaded,
    // without holding mutex: lookups go on meanwhile and find no replacement
    // until the load is done.
    bool loadReplacementDirectories(const std::vector<ReplacementDirectory>& directories);
    bool loadReplacementDirectory(const ReplacementDirectory& directory);
    void clearReplacements();
    // Checks the cached textures against the packs again; the caller holds mutex.
    void recheckReplacements(bool clearPending, std::uint64_t onlyHash);

    // Editing the one folder pack loaded alone; otherwise nothing happens.
    bool addReplacement(std::uint64_t hash, const std::string& relativePath, ReplacementShift shift);
    void setDefaultOperation(ReplacementOperation operation);
    void setDefaultShift(ReplacementShift shift);
    void setReplacementOperation(std::uint64_t hash, ReplacementOperation operation);
    void setReplacementShift(std::uint64_t hash, ReplacementShift shift);
    // The caller holds mutex.
    void updateReplacementEntry(std::uint64_t hash, const ReplacementTexture& entry);
    void removeUnusedEntriesFromDatabase();
    // Writes "lanth.json" into the folder, keeping the previous one as "lanth.json.old".
    bool saveReplacementDatabase();

    // A DDS or PNG file to a texture whose upload is recorded into the list
    // (which must be recording); null for any other file or a damaged one.
    static Texture* loadTextureFromBytes(kestra::RenderDevice* device, kestra::RenderCommandList* commandList,
                                         const std::vector<std::uint8_t>& bytes,
                                         std::unique_ptr<kestra::RenderBuffer>& uploadBuffer);

    // One "Lanth Stream" thread with a copy queue of its own.
    struct StreamThread {
        explicit StreamThread(TextureCache* textureCache);
        ~StreamThread();
        StreamThread(const StreamThread&) = delete;
        StreamThread& operator=(const StreamThread&) = delete;

        std::unique_ptr<RenderWorker> worker;
        TextureCache* textureCache = nullptr;
        std::unique_ptr<std::thread> thread;
        std::atomic<bool> threadRunning{false};
        // The last image's; replaced by every load.
        std::unique_ptr<kestra::RenderBuffer> uploadBuffer;
    };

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
    // The upload thread holds work it took (under uploadMutex); clearing the
    // packs waits until it has none, so no batch publishes images of packs
    // that are gone.
    bool uploadBatchBusy = false;
    std::unique_ptr<std::thread> uploadThread;
    std::atomic<bool> uploadThreadRunning{false};
    std::deque<StreamRequest> streamQueue;
    std::mutex streamMutex;
    std::condition_variable streamCondition;
    int busyStreamThreads = 0;
    std::list<std::unique_ptr<StreamThread>> streamThreads;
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
    // The pack files found too large or damaged, each reported once per load.
    PackFileReports packFileReports;

private:
    void uploadThreadLoop();
    void streamThreadLoop(StreamThread* streamThread);
    // Changes the database entry of a hash that has one, and resolves it again.
    void editReplacementEntry(std::uint64_t hash, const std::function<void(ReplacementTexture&)>& edit);
};

} // namespace Lanth
