/*
 * Works out which file of a texture pack replaces each texture hash. ReplacementMap::build first
 * indexes the pack's image files by a key taken from their names, then gives each database entry
 * either its explicit path or the file found under its key. What it finds goes into a resolved map
 * together with the entry's unresolved operation and shift. Those let resolveOperations and
 * resolveShifts work the settings out again later without searching the files.
 */
#include "lanth/textures/replacement_map.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <unordered_map>

namespace Lanth {

namespace {

// Changes only A to Z and does not depend on the locale. The length stays the same, which
// removeKnownExtension relies on.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

std::string mapKeyWithForwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The last component, whichever slash ends the folder part.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// From the name's last '.', lowercased; a name whose only '.' leads has none.
std::string extensionOf(const std::string& fileName) {
    // "a.b.DDS" gives ".dds", while ".dds" alone gives nothing.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {};
    }
    return lowercase(fileName.substr(dot));
}

// False: the file has no automatic-path key.
bool autoPathKey(ReplacementAutoPath autoPath, const std::string& fileName, std::string& key) {
    switch (autoPath) {
    // The key ends at the first '.', so "0A1B.x.dds" gives "0a1b".
    case ReplacementAutoPath::Lanth: key = lowercase(fileName.substr(0, fileName.find('.'))); return true;
    case ReplacementAutoPath::Rice: {
        // The key lies between the first '#' and the last '_': "GAME#1A2B#0#2_all.png" gives
        // "1a2b#0#2". A name without both, in that order, has no key.
        const std::size_t hash = fileName.find('#');
        const std::size_t underscore = fileName.rfind('_');
        if (hash == std::string::npos || underscore == std::string::npos || underscore <= hash) {
            return false;
        }
        key = lowercase(fileName.substr(hash + 1, underscore - hash - 1));
        return true;
    }
    }
    return false;
}

} // namespace

void ReplacementMap::build(const ReplacementDatabase& database, FileSystem& fileSystem, std::uint32_t packIndex,
                           ReplacementResolvedMap& resolvedMap, ReplacementPreloadSet* preloadSet) {
    const ReplacementAutoPath autoPath = database.configuration.autoPath;
    std::unordered_map<std::string, std::string> autoPaths;
    const FileSystemIterator end = fileSystem.end();
    for (FileSystemIterator file = fileSystem.begin(); !(file == end); ++file) {
        const std::string relativePath = *file;
        const std::string fileName = fileNameOf(relativePath);
        const std::string extension = extensionOf(fileName);
        if (extension != DDSExtension && extension != PNGExtension) {
            continue;
        }
        std::string key;
        // A folder pack may list a link that leads out of it; such a file is not the pack's.
        if (!autoPathKey(autoPath, fileName, key) || !FileSystem::isInsidePath(relativePath)) {
            continue;
        }
        // If two files share a key, the one listed later replaces the earlier.
        autoPaths[std::move(key)] = mapKeyWithForwardSlashes(relativePath);
    }

    for (const ReplacementTexture& texture : database.textures) {
        const std::uint64_t hash = ReplacementDatabase::stringToHash(texture.hashes.lanth);
        if (!texture.path.empty()) {
            // The extension in the entry is only a hint: "a/b.png" tries "a/b.dds" first and
            // "a/b.png" second, and the first file that exists is taken.
            const std::string basePath = removeKnownExtension(mapKeyWithForwardSlashes(texture.path));
            for (std::string_view extension : {DDSExtension, PNGExtension}) {
                const std::string candidate = fileSystem.makeCanonical(basePath + std::string(extension));
                // Only files below the pack's root are the pack's.
                if (!candidate.empty() && FileSystem::isInsidePath(candidate) && fileSystem.exists(candidate)) {
                    addResolvedPath(database, packIndex, resolvedMap, preloadSet, hash,
                                    mapKeyWithForwardSlashes(candidate), texture.operation, texture.shift);
                    break;
                }
            }
            // An entry with an explicit path never falls back to the automatic keys, even when no
            // file was found for it.
            continue;
        }
        const std::string* key = nullptr;
        // The lookup compares text, not numbers, and the file keys are lowercase. The entry's hash
        // has to be lowercase too, with the same leading zeros as the file name.
        if (autoPath == ReplacementAutoPath::Lanth) {
            key = &texture.hashes.lanth;
        } else if (autoPath == ReplacementAutoPath::Rice) {
            key = &texture.hashes.rice;
        }
        const auto found = autoPaths.find(key != nullptr ? *key : std::string());
        if (found != autoPaths.end()) {
            addResolvedPath(database, packIndex, resolvedMap, preloadSet, hash, found->second, texture.operation,
                            texture.shift);
        }
    }
}

std::string ReplacementMap::removeKnownExtension(const std::string& path) {
    const std::string lowered = lowercase(path);
    if (endsWith(lowered, DDSExtension) || endsWith(lowered, PNGExtension)) {
        // The test uses the lowered copy but the cut is made in the original, so the rest of the
        // path keeps its case. The 4 covers the dot and three letters; an extension of another
        // length would need its own cut.
        return path.substr(0, path.size() - 4);
    }
    return path;
}

void ReplacementMap::addResolvedPath(const ReplacementDatabase& database, std::uint32_t packIndex,
                                     ReplacementResolvedMap& resolvedMap, ReplacementPreloadSet* preloadSet,
                                     std::uint64_t hash, const std::string& relativePath,
                                     ReplacementOperation operation, ReplacementShift shift) {
    // The first file resolved for a hash stands, whether it came from this build or an earlier one
    // into the same map. A later one is ignored and does not reach the preload set either.
    if (resolvedMap.count(hash) != 0) {
        return;
    }
    ResolvedReplacement& resolved = resolvedMap[hash];
    resolved.fsIndex = packIndex;
    resolved.hash = hash;
    resolved.relativePath = relativePath;
    resolved.operation = database.resolveOperation(relativePath, operation);
    // The entry's own value is kept beside the resolved one, because auto cannot be recovered from
    // the result.
    resolved.entryOperation = operation;
    resolved.shift = database.resolveShift(relativePath, shift);
    resolved.entryShift = shift;
    if (resolved.operation == ReplacementOperation::Preload && preloadSet != nullptr) {
        preloadSet->insert(relativePath);
    }
}

// To be called after the default or the filters change. It updates only the map; a preload set
// filled by build stays as it was.
void ReplacementDatabase::resolveOperations(ReplacementResolvedMap& resolvedMap) const {
    for (auto& entry : resolvedMap) {
        ResolvedReplacement& resolved = entry.second;
        resolved.operation = resolveOperation(resolved.relativePath, resolved.entryOperation);
    }
}

void ReplacementDatabase::resolveShifts(ReplacementResolvedMap& resolvedMap) const {
    for (auto& entry : resolvedMap) {
        ResolvedReplacement& resolved = entry.second;
        // Starts from entryShift, since shift already holds a result and would be returned as a
        // fixed choice.
        resolved.shift = resolveShift(resolved.relativePath, resolved.entryShift);
    }
}

// An entry stays if it names a path, even one whose file is missing, or if the first resolved map
// has a file for its hash. Without maps, only entries with a path stay.
void ReplacementMap::removeUnusedEntriesFromDatabase() {
    const ReplacementResolvedMap* pack = resolvedPathMaps.empty() ? nullptr : &resolvedPathMaps[0];
    std::vector<ReplacementTexture> kept;
    for (ReplacementTexture& texture : database.textures) {
        bool resolved = false;
        if (pack != nullptr) {
            const auto found = pack->find(ReplacementDatabase::stringToHash(texture.hashes.lanth));
            resolved = found != pack->end() && !found->second.relativePath.empty();
        }
        if (!texture.path.empty() || resolved) {
            kept.push_back(std::move(texture));
        }
    }
    database.textures = std::move(kept);
    // Dropping entries moves the later ones forward, so the old positions in the index no longer
    // hold.
    database.buildHashIndex();
}

// Sixteen lowercase digits with leading zeros, plus the terminating null, fill the 17 characters:
// 255 becomes "00000000000000ff". stringToHash turns the text back into the same number.
std::string hashToString(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

} // namespace Lanth
