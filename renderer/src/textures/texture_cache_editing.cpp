// Editing the one folder pack loaded alone: replacements assigned while the
// game runs, operations and shifts changed, and the database saved back.

#include "lanth/textures/texture_cache.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <system_error>

namespace Lanth {

// Assigns the image at relativePath to a texture hash in the folder pack. It returns false, with
// no entry added, when no single folder is loaded, the path is refused, or the image cannot be
// read or turned into a texture. After true, the upload thread still has work to do before the
// replacement shows. The caller must not hold mutex.
bool TextureCache::addReplacement(std::uint64_t hash, const std::string& relativePath, ReplacementShift shift) {
    // Both waits come before mutex is taken, so they do not hold up lookups.
    waitForStreamIdle(false);
    waitForGPUUploads();
    std::unique_lock<std::mutex> lock(mutex);
    ReplacementMap& map = textureTable.replacementMap;
    // Element 0 of these lists is used below, so each must have one.
    if (!map.singleDirectory || map.fileSystems.empty() || map.resolvedPathMaps.empty() ||
        map.pendingStreamChecks.empty()) {
        return false;
    }
    // Separators are normalised before the file is read, so a path written
    // with backslashes names the same file on every system.
    std::string path = relativePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || !FileSystem::isInsidePath(path)) {
        return false;
    }

    Texture* texture = map.getFromRelativePath(0, path);
    bool alreadyLoaded = texture != nullptr;
    if (!alreadyLoaded) {
        // Read and uploaded without the lock: lookups go on meanwhile. Only this
        // thread loads or clears packs, so the pack stays while it is read.
        FileSystem& fileSystem = *map.fileSystems[0];
        lock.unlock();
        std::vector<std::uint8_t> bytes;
        const PackFileResult read = readPackFile(fileSystem, path, PackFileLimits::Image, bytes);
        packFileReports.report(0, path, read);
        if (read.status != PackFileStatus::Read) {
            return false;
        }
        // Has to live until the fence has been waited for, as the GPU copies from it.
        std::unique_ptr<kestra::RenderBuffer> uploadBuffer;
        copyCommandList->begin();
        texture = loadTextureFromBytes(copyWorker->device, copyCommandList.get(), bytes, uploadBuffer);
        copyCommandList->end();
        if (texture == nullptr) {
            return false;
        }
        // Waiting here means that the copy is finished before the texture is handed on or deleted
        // below.
        const kestra::RenderCommandList* lists[] = {copyCommandList.get()};
        copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, copyFence.get());
        copyWorker->commandQueue->waitForCommandFence(copyFence.get());
        lock.lock();
        // The upload thread may have loaded the same image meanwhile: that one is kept.
        if (Texture* loaded = map.getFromRelativePath(0, path)) {
            delete texture;
            texture = loaded;
            alreadyLoaded = true;
        }
    }

    ReplacementTexture entry;
    // The database names the image without its known extension; the resolved entry below keeps the
    // full path.
    entry.path = ReplacementMap::removeKnownExtension(path);
    entry.hashes.lanth = hashToString(hash);
    entry.operation = ReplacementOperation::Auto;
    entry.shift = shift;
    map.database.addReplacement(entry);

    ResolvedReplacement resolved;
    resolved.fsIndex = 0;
    resolved.hash = hash;
    resolved.relativePath = path;
    // The entry's own choice is kept beside the resolved one, so the two can differ when a default
    // or a rule in the database decides.
    resolved.entryOperation = ReplacementOperation::Auto;
    resolved.entryShift = shift;
    resolved.operation = map.database.resolveOperation(path, ReplacementOperation::Auto);
    resolved.shift = map.database.resolveShift(path, shift);
    map.resolvedPathMaps[0][hash] = resolved;

    {
        // Taken while mutex is held, the same order as in recheckReplacements; the opposite order
        // elsewhere could deadlock.
        std::lock_guard<std::mutex> uploadLock(uploadMutex);
        if (alreadyLoaded) {
            replacementChecks.push_back(resolved);
        } else {
            // streamResults owns the new texture from here. The check is filed under the path
            // instead of being queued, because the image is not in the map yet. Both go in under
            // one lock, so the upload thread does not see the image without its check.
            streamResults.push_back({texture, 0, path, false});
            map.pendingStreamChecks[0].emplace(path, resolved);
        }
    }
    uploadCondition.notify_all();
    return true;
}

void TextureCache::setDefaultOperation(ReplacementOperation operation) {
    std::lock_guard<std::mutex> lock(mutex);
    ReplacementMap& map = textureTable.replacementMap;
    if (!map.singleDirectory || map.resolvedPathMaps.empty()) {
        return;
    }
    // Set first, so that resolving the entries again works with the new default.
    map.database.configuration.defaultOperation = operation;
    map.database.resolveOperations(map.resolvedPathMaps[0]);
    recheckReplacements(false, 0);
}

void TextureCache::setDefaultShift(ReplacementShift shift) {
    std::lock_guard<std::mutex> lock(mutex);
    ReplacementMap& map = textureTable.replacementMap;
    if (!map.singleDirectory || map.resolvedPathMaps.empty()) {
        return;
    }
    map.database.configuration.defaultShift = shift;
    map.database.resolveShifts(map.resolvedPathMaps[0]);
    // Checks already queued are kept, and hash 0 sets no filter, so each cached texture is looked
    // up again.
    recheckReplacements(false, 0);
}

void TextureCache::setReplacementOperation(std::uint64_t hash, ReplacementOperation operation) {
    editReplacementEntry(hash, [operation](ReplacementTexture& entry) { entry.operation = operation; });
}

void TextureCache::setReplacementShift(std::uint64_t hash, ReplacementShift shift) {
    editReplacementEntry(hash, [shift](ReplacementTexture& entry) { entry.shift = shift; });
}

// Common path of the operation and shift setters. edit changes a copy of the entry while mutex is
// held, so it must not call a cache method that locks mutex, which is not recursive.
void TextureCache::editReplacementEntry(std::uint64_t hash, const std::function<void(ReplacementTexture&)>& edit) {
    std::lock_guard<std::mutex> lock(mutex);
    ReplacementMap& map = textureTable.replacementMap;
    if (!map.singleDirectory) {
        return;
    }
    ReplacementTexture entry = map.database.getReplacement(hash);
    // An entry without this hash is taken as not found, so an edit does not create one.
    if (entry.hashes.lanth.empty()) {
        return;
    }
    edit(entry);
    updateReplacementEntry(hash, entry);
}

// The caller must hold mutex. The database takes the entry even when the pack resolves nothing for
// the hash, so a later save still includes it; the recheck is made only for a resolved hash.
void TextureCache::updateReplacementEntry(std::uint64_t hash, const ReplacementTexture& entry) {
    ReplacementMap& map = textureTable.replacementMap;
    if (!map.singleDirectory) {
        return;
    }
    map.database.addReplacement(entry);
    if (map.resolvedPathMaps.empty()) {
        return;
    }
    const auto found = map.resolvedPathMaps[0].find(hash);
    if (found == map.resolvedPathMaps[0].end()) {
        return;
    }
    ResolvedReplacement& resolved = found->second;
    resolved.entryOperation = entry.operation;
    resolved.entryShift = entry.shift;
    resolved.operation = map.database.resolveOperation(resolved.relativePath, entry.operation);
    resolved.shift = map.database.resolveShift(resolved.relativePath, entry.shift);
    recheckReplacements(false, hash);
}

void TextureCache::removeUnusedEntriesFromDatabase() {
    std::lock_guard<std::mutex> lock(mutex);
    ReplacementMap& map = textureTable.replacementMap;
    if (map.singleDirectory) {
        map.removeUnusedEntriesFromDatabase();
    }
}

// Writes the new file completely before touching the present one, which stays in place on failure.
// mutex is held throughout, so lookups wait for the disk.
bool TextureCache::saveReplacementDatabase() {
    std::lock_guard<std::mutex> lock(mutex);
    const ReplacementMap& map = textureTable.replacementMap;
    if (!map.singleDirectory || map.directories.empty()) {
        return false;
    }
    const std::filesystem::path target = map.directories[0].path / ReplacementDatabaseFilename;
    std::filesystem::path newFile = target;
    // Appends to the file name, so "lanth.json" becomes "lanth.json.new" in the same folder and
    // the final rename needs no move between folders.
    newFile += ".new";
    std::filesystem::path oldFile = target;
    oldFile += ".old";
    {
        std::ofstream stream(newFile, std::ios::out | std::ios::trunc);
        if (!stream || !map.database.writeJson(stream)) {
            return false;
        }
        // Closing writes out the last buffered bytes, so an error such as a full disk may show
        // only now; hence the second test.
        stream.close();
        if (!stream) {
            std::fprintf(stderr, "%s\n", std::make_error_code(std::errc::io_error).message().c_str());
            return false;
        }
    }
    // The previous file is copied, not moved, and the new one renamed over it,
    // so a "lanth.json" stands in the folder at every moment.
    std::error_code error;
    const bool targetExists = std::filesystem::exists(target, error);
    // On a first save there is nothing to back up, and the rename goes ahead.
    if (!error && targetExists) {
        platform::copy_file(target, oldFile, std::filesystem::copy_options::overwrite_existing, error);
    }
    // A failed backup also stops the rename, so the previous contents are not replaced without a
    // copy.
    if (!error) {
        std::filesystem::rename(newFile, target, error);
    }
    if (error) {
        std::fprintf(stderr, "%s\n", error.message().c_str());
        return false;
    }
    return true;
}

} // namespace Lanth
