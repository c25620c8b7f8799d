// Loading and clearing texture packs, and checking the cached textures
// against the loaded packs again.

#include "lanth/textures/file_system_directory.hpp"
#include "lanth/textures/file_system_zip.hpp"
#include "lanth/textures/low_mip_cache.hpp"
#include "lanth/textures/pack_files.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/textures/tmem_hasher.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <system_error>

namespace Lanth {

namespace {

// What the path is: an archive, a folder, or neither (including a path whose
// type the system cannot tell).
enum class PackPathKind { Archive, Folder, Other };

// The error_code overloads report failures instead of throwing, so a path that cannot be examined
// ends as Other. Links are followed, so a link to a folder counts as a folder.
PackPathKind packPathKind(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        return PackPathKind::Archive;
    }
    if (!error && std::filesystem::is_directory(path, error)) {
        return PackPathKind::Folder;
    }
    return PackPathKind::Other;
}

// How messages name a pack.
std::string packName(const ReplacementDirectory& directory) {
    // The path is taken as UTF-8, whatever encoding the system uses for paths. "pack.zip" with the
    // base path "hd" is named "pack.zip (hd)".
    const std::u8string text = directory.path.u8string();
    std::string name(text.begin(), text.end());
    if (!directory.zipBasePath.empty()) {
        name += " (" + directory.zipBasePath + ")";
    }
    return name;
}

} // namespace

bool TextureCache::loadReplacementDirectory(const ReplacementDirectory& directory) {
    return loadReplacementDirectories({directory});
}

// Replaces the loaded packs with the requested ones. One path that cannot be opened as a pack
// fails the whole call: the old packs are gone by then, and only the list of directories is
// recorded. An unreadable database does not fail it; that pack resolves nothing. Call it without
// mutex held and not alongside addReplacement, which uses the same copyCommandList and copyFence.
bool TextureCache::loadReplacementDirectories(const std::vector<ReplacementDirectory>& requested) {
    // A copy: the caller may pass the list of the packs being cleared.
    const std::vector<ReplacementDirectory> directories = requested;
    clearReplacements();
    ReplacementMap& map = textureTable.replacementMap;

    // Everything is opened, read, parsed and resolved into lists of this call
    // first, without the cache lock: a large or slow pack stalls no lookup.
    std::vector<std::unique_ptr<FileSystem>> fileSystems;
    std::vector<std::string> names;
    std::vector<ReplacementResolvedMap> resolvedPathMaps;
    std::vector<std::uint32_t> hashVersions;
    std::vector<ReplacementPreloadSet> preloadSets;
    bool singleDirectory = false;
    for (const ReplacementDirectory& directory : directories) {
        std::unique_ptr<FileSystem> fileSystem;
        const char* failure = nullptr;
        switch (packPathKind(directory.path)) {
        case PackPathKind::Archive:
            fileSystem = FileSystemZip::create(directory.path, directory.zipBasePath);
            if (fileSystem == nullptr) {
                failure = "Failed to load file system as a pack for replacements.\n";
            }
            break;
        case PackPathKind::Folder: {
            std::error_code error;
            if (!std::filesystem::exists(directory.path, error)) {
                failure = "Failed to load file system as a directory for replacements.\n";
                break;
            }
            fileSystem = std::make_unique<FileSystemDirectory>(directory.path);
            // True only for a folder loaded alone, which the editing methods require; an archive
            // leaves it false.
            singleDirectory = directories.size() == 1;
            break;
        }
        case PackPathKind::Other: failure = "Failed to identify what type of filesystem the path is.\n"; break;
        }
        if (failure != nullptr) {
            std::fputs(failure, stderr);
            std::lock_guard<std::mutex> lock(mutex);
            map.directories = directories;
            return false;
        }
        // These lists grow together, so index i means the same pack in each and serves as its
        // fsIndex. Version 0 stays for a pack whose database is not used; its empty path map
        // matches nothing.
        fileSystems.push_back(std::move(fileSystem));
        names.push_back(packName(directory));
        resolvedPathMaps.emplace_back();
        hashVersions.push_back(0);
        preloadSets.emplace_back();
    }

    copyCommandList->begin();
    // Keeps the upload buffers alive until the GPU has copied from them; they are released after
    // the fence wait below.
    std::vector<std::unique_ptr<kestra::RenderBuffer>> lowMipUploads;
    std::map<std::string, LowMipTexture> lowMipTextures;
    std::uint64_t lowMipBytes = 0;
    std::set<std::uint32_t> versions;
    ReplacementDatabase singleDatabase;
    bool haveSingleDatabase = false;
    std::vector<std::uint8_t> bytes;
    const std::string databaseName(ReplacementDatabaseFilename);
    const std::string lowMipName(LowMipCacheFilename);
    // From the last pack down, so its low-mip images win for equal paths.
    for (std::size_t i = fileSystems.size(); i-- > 0;) {
        FileSystem& fileSystem = *fileSystems[i];
        PackFileResult read = readPackFile(fileSystem, databaseName, PackFileLimits::Database, bytes);
        reportPackFile(names[i], databaseName, read);
        if (read.status == PackFileStatus::Read) {
            try {
                const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, true, false);
                ReplacementDatabase database = ReplacementDatabase::fromJson(document);
                // A pack with a newer hash version resolves nothing, as findReplacements has
                // hashes only up to CurrentHashVersion to search with.
                if (database.configuration.hashVersion <= TMEMHasher::CurrentHashVersion) {
                    ReplacementMap::build(database, fileSystem, static_cast<std::uint32_t>(i), resolvedPathMaps[i],
                                          &preloadSets[i]);
                    hashVersions[i] = database.configuration.hashVersion;
                    versions.insert(database.configuration.hashVersion);
                    if (singleDirectory) {
                        // Moved last, once build and the version lines have finished reading it.
                        singleDatabase = std::move(database);
                        haveSingleDatabase = true;
                    }
                }
            } catch (const nlohmann::json::exception& error) {
                std::fprintf(stderr, "JSON parsing error: %s\n", error.what());
                // build may have filled part of both lists before the exception, and a
                // half-resolved pack is not kept.
                resolvedPathMaps[i].clear();
                preloadSets[i].clear();
            } catch (const std::exception& error) {
                // The folder could not be walked, or the database not held: the pack resolves nothing.
                std::fprintf(stderr, "%s\n", error.what());
                resolvedPathMaps[i].clear();
                preloadSets[i].clear();
            }
        }
        read = readPackFile(fileSystem, lowMipName, PackFileLimits::LowMipCache, bytes);
        reportPackFile(names[i], lowMipName, read);
        if (read.status == PackFileStatus::Read) {
            lowMipUploads.emplace_back();
            if (!LowMipCache::load(copyWorker->device, copyCommandList.get(), bytes.data(), bytes.size(),
                                   lowMipUploads.back(), lowMipTextures, lowMipBytes)) {
                std::fprintf(stderr, "Failed to load low mip cache.\n");
            }
        }
    }
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    std::vector<std::uint8_t>().swap(bytes);
    copyCommandList->end();
    if (!lowMipTextures.empty()) {
        const kestra::RenderCommandList* lists[] = {copyCommandList.get()};
        copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, copyFence.get());
        copyWorker->commandQueue->waitForCommandFence(copyFence.get());
    }
    lowMipUploads.clear();

    // The packs go in resolving nothing yet, so that no texture is matched with
    // a preloaded image before the stream threads have loaded it.
    const std::size_t packCount = fileSystems.size();
    packFileReports.reset(names);
    {
        std::lock_guard<std::mutex> lock(mutex);
        map.directories = directories;
        map.singleDirectory = singleDirectory;
        if (haveSingleDatabase) {
            map.database = std::move(singleDatabase);
        }
        map.fileSystems = std::move(fileSystems);
        // One empty element per pack, so indexing by pack works before anything is resolved.
        map.resolvedPathMaps.assign(packCount, {});
        map.fileSystemHashVersions = std::move(hashVersions);
        // The preloaded paths count as streamed from the start; evictUnused takes a path out again
        // when its image goes. The sets are copied because the queue below still reads them.
        map.streamedPaths.assign(preloadSets.begin(), preloadSets.end());
        map.pendingStreamChecks.assign(packCount, {});
        map.lowMipTextures = std::move(lowMipTextures);
        // Low-mip images count in both totals but are not on the idle list, so evictUnused cannot
        // free them.
        map.used += lowMipBytes;
        map.cached += lowMipBytes;
    }

    bool queued = false;
    {
        std::lock_guard<std::mutex> streamLock(streamMutex);
        for (std::size_t i = 0; i < packCount; i++) {
            for (const std::string& path : preloadSets[i]) {
                streamQueue.push_back({static_cast<std::uint32_t>(i), path, true});
                queued = true;
            }
        }
    }
    if (queued) {
        streamCondition.notify_all();
        // Must run without mutex held by this thread, so that lookups go on during the preload.
        // With no stream threads it returns at once.
        waitForStreamIdle(false);
    }
    std::lock_guard<std::mutex> lock(mutex);
    map.resolvedPathMaps = std::move(resolvedPathMaps);
    // The set gives each version once, in ascending order: packs at versions 2, 1 and 2 leave 1,
    // 2.
    map.resolvedHashVersions.assign(versions.begin(), versions.end());
    // Checks queued earlier are dropped, because each cached texture is looked up afresh against
    // the new packs.
    recheckReplacements(true, 0);
    return true;
}

// Empties the stages in the order images pass through them: the stream queue, then the delivered
// results and the upload batch in flight, then the table and the map. Each stage is quiet before
// the next is cleared, so a late image of an old pack does not land in the emptied map. The caller
// must hold none of the locks taken here.
void TextureCache::clearReplacements() {
    waitForStreamIdle(true);
    {
        std::lock_guard<std::mutex> lock(streamStatsMutex);
        streamTimeTotal = 0;
        streamCount = 0;
    }
    {
        std::unique_lock<std::mutex> lock(uploadMutex);
        for (StreamResult& result : streamResults) {
            delete result.texture;
        }
        streamResults.clear();
        replacementChecks.clear();
        // A batch in flight may hold images and checks of the packs being cleared.
        uploadsDoneCondition.wait(lock, [this] { return !uploadBatchBusy; });
    }
    // Taken only after uploadMutex is released, since recheckReplacements takes uploadMutex while
    // mutex is held.
    std::lock_guard<std::mutex> lock(mutex);
    ReplacementMap& map = textureTable.replacementMap;
    map.streamedPaths.clear();
    map.pendingStreamChecks.clear();
    // The slots drop their pointers before map.clear passes the images to the evicted list. A slot
    // that had a replacement gets a new version number, which marks the change; the others keep
    // theirs.
    for (std::size_t slot = 0; slot < textureTable.replacements.size(); slot++) {
        if (textureTable.replacements[slot] == nullptr) {
            continue;
        }
        textureTable.replacements[slot] = nullptr;
        textureTable.replacementHalfShift[slot] = false;
        textureTable.replacementPooled[slot] = false;
        textureTable.versions[slot]++;
    }
    textureTable.globalVersion++;
    // The images are not freed here but join the evicted textures, which decrementLock deletes
    // when its counter reaches zero.
    map.clear(textureTable.evictedTextures);
    packFileReports.reset({});
}

// Queues a check for each cached texture that a pack resolves and wakes the upload thread. The
// caller must hold mutex, as the table is read here without locking it. clearPending first drops
// the checks still queued, and a nonzero onlyHash limits the search to textures matching that
// hash.
void TextureCache::recheckReplacements(bool clearPending, std::uint64_t onlyHash) {
    {
        std::lock_guard<std::mutex> lock(uploadMutex);
        if (clearPending) {
            replacementChecks.clear();
        }
        for (std::size_t slot = 0; slot < textureTable.textures.size(); slot++) {
            const Texture* texture = textureTable.textures[slot];
            if (texture == nullptr) {
                continue;
            }
            findReplacements(textureTable.hashes[slot], texture->width, texture->height, texture->tlut,
                             texture->loadTile, texture->bytesTMEM, texture->decodeTMEM, replacementChecks, onlyHash);
        }
    }
    uploadCondition.notify_all();
}

} // namespace Lanth
