#pragma once

// Resolving a pack's database entries to image files that exist in the pack.

#include "lanth/textures/file_system.hpp"
#include "lanth/textures/replacement_database.hpp"

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Lanth {

// One texture hash resolved to an image file of one pack.
struct ResolvedReplacement {
    std::uint32_t fsIndex = 0;
    std::uint64_t hash = 0;
    // Inside the pack, '/' separated, with its extension.
    std::string relativePath;
    ReplacementOperation operation = ReplacementOperation::Auto;
    // As the database entry states it.
    ReplacementOperation entryOperation = ReplacementOperation::Auto;
    ReplacementShift shift = ReplacementShift::Auto;
    ReplacementShift entryShift = ReplacementShift::Auto;

    std::uint32_t packIndex() const { return fsIndex; }
    ReplacementOperation databaseOperation() const { return entryOperation; }
    ReplacementShift databaseShift() const { return entryShift; }
};

using ReplacementResolvedPath = ResolvedReplacement;
using ReplacementPreloadSet = std::unordered_set<std::string>;

struct Texture;

// One pack of a load request: a folder, or an archive with the folder inside it
// that is the pack's root (empty for the archive's root).
struct ReplacementDirectory {
    std::filesystem::path path;
    std::string zipBasePath;
};

// One replacement image in GPU memory, owned by the replacement map.
struct LoadedReplacement {
    std::uint32_t fsIndex = 0;
    std::string relativePath;
    Texture* texture = nullptr;
    // Texture-table slots that use it as a pooled replacement.
    int references = 0;
    std::list<Texture*>::iterator idlePosition;
};

struct LowMipTexture {
    Texture* texture = nullptr;
    // The upload thread has moved it to the shader-readable layout.
    bool barrierDone = false;
};

// FNV-1a over the pointer's eight bytes.
struct TexturePointerHash {
    std::size_t operator()(const Texture* texture) const;
};

// The texture cache's replacement state: the loaded packs, what their entries
// resolve to, the replacement images in GPU memory and the pool counters. The
// cache's lock guards it; it takes none of its own.
struct ReplacementMap {
    ReplacementMap() = default;
    ~ReplacementMap();
    // Hands every image to deletedTextures and forgets the packs; the limit and
    // the database stay.
    void clear(std::vector<Texture*>& deletedTextures);
    // Drops the database entries without a path whose hash pack 0 does not
    // resolve; the file is not written.
    void removeUnusedEntriesFromDatabase();
    ReplacementMap(const ReplacementMap&) = delete;
    ReplacementMap& operator=(const ReplacementMap&) = delete;

    // The key of loadedTextures: XXH3-64 of the pack index (four bytes,
    // little-endian) followed by the relative path.
    static std::uint64_t loadedTextureKey(std::uint32_t fsIndex, const std::string& relativePath);

    // A texture-table slot starts or stops using a pooled image.
    void addReference(Texture* texture);
    void removeReference(Texture* texture);
    // A published image; pooled images join idleTextures and count as cached.
    void addLoadedTexture(Texture* texture, std::uint32_t fsIndex, const std::string& relativePath, bool addToPool);
    Texture* getFromRelativePath(std::uint32_t fsIndex, const std::string& relativePath) const;
    // Releases idle pooled images, least recently released first, while the
    // pool holds more than its limit; they are appended to deletedTextures.
    void evictUnused(std::vector<Texture*>& deletedTextures);

    std::unordered_map<std::uint64_t, LoadedReplacement> loadedTextures;
    std::unordered_map<const Texture*, LoadedReplacement*, TexturePointerHash> textureEntries;
    std::list<Texture*> idleTextures;
    // Ascending.
    std::vector<std::uint32_t> resolvedHashVersions;
    std::map<std::string, LowMipTexture> lowMipTextures;
    std::vector<std::unique_ptr<FileSystem>> fileSystems;
    std::vector<ReplacementResolvedMap> resolvedPathMaps;
    std::vector<std::uint32_t> fileSystemHashVersions;
    std::vector<std::unordered_set<std::string>> streamedPaths;
    std::vector<std::unordered_multimap<std::string, ResolvedReplacement>> pendingStreamChecks;
    std::vector<ReplacementDirectory> directories;
    std::uint64_t used = 0;
    std::uint64_t cached = 0;
    std::uint64_t limit = 0;
    // The pack's database when the last load was a single folder.
    ReplacementDatabase database;
    // Only then may the pack be edited.
    bool singleDirectory = false;

    // Adds the pack's entries to resolvedMap; entries already there win. Paths of
    // entries that resolve to preload join preloadSet when one is given.
    static void build(const ReplacementDatabase& database, FileSystem& fileSystem, std::uint32_t packIndex,
                      ReplacementResolvedMap& resolvedMap, ReplacementPreloadSet* preloadSet = nullptr);
    static std::string removeKnownExtension(const std::string& path);
    static void addResolvedPath(const ReplacementDatabase& database, std::uint32_t packIndex,
                                ReplacementResolvedMap& resolvedMap, ReplacementPreloadSet* preloadSet,
                                std::uint64_t hash, const std::string& relativePath, ReplacementOperation operation,
                                ReplacementShift shift);
};

// 16 lowercase hexadecimal digits.
std::string hashToString(std::uint64_t hash);

} // namespace Lanth
