// The replacement map's images in GPU memory and the pool that counts them.

#include "lanth/textures/replacement_map.hpp"

#include "platform/fnv1a.hpp"
#include "lanth/textures/texture_index_table.hpp"

#include <xxhash.h>

#include <algorithm>

namespace Lanth {

// Hashes the address, not the contents, so equal images held in two Texture objects are two keys.
std::size_t TexturePointerHash::operator()(const Texture* texture) const {
    return platform::Fnv1aHash()(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(texture)));
}

// The map owns the images in both tables. After clear has handed them over, nothing is left here
// to delete.
ReplacementMap::~ReplacementMap() {
    for (auto& [key, loaded] : loadedTextures) {
        delete loaded.texture;
    }
    for (auto& [path, lowMip] : lowMipTextures) {
        delete lowMip.texture;
    }
}

// Builds the key from the pack index as four bytes, lowest first, followed by the path. Index 1
// with "a.png" hashes nine bytes, 01 00 00 00 and the five characters, so the same path in two
// packs gives two different inputs.
std::uint64_t ReplacementMap::loadedTextureKey(std::uint32_t fsIndex, const std::string& relativePath) {
    std::vector<std::uint8_t> bytes(4 + relativePath.size());
    for (int i = 0; i < 4; i++) {
        bytes[i] = static_cast<std::uint8_t>(fsIndex >> (8 * i));
    }
    std::copy(relativePath.begin(), relativePath.end(), bytes.begin() + 4);
    return XXH3_64bits(bytes.data(), bytes.size());
}

void ReplacementMap::addReference(Texture* texture) {
    const auto entry = textureEntries.find(texture);
    if (entry == textureEntries.end()) {
        return;
    }
    LoadedReplacement& loaded = *entry->second;
    // The first reference takes the image off the idle list, out of reach of evictUnused, and
    // starts counting it in used.
    if (loaded.references == 0) {
        if (loaded.idlePosition != idleTextures.end()) {
            idleTextures.erase(loaded.idlePosition);
            loaded.idlePosition = idleTextures.end();
        }
        used += texture->memorySize;
    }
    loaded.references++;
}

void ReplacementMap::removeReference(Texture* texture) {
    const auto entry = textureEntries.find(texture);
    if (entry == textureEntries.end()) {
        return;
    }
    LoadedReplacement& loaded = *entry->second;
    if (loaded.references <= 0) {
        return;
    }
    loaded.references--;
    if (loaded.references == 0) {
        // The front holds the image released last; evictUnused takes from the back.
        idleTextures.push_front(texture);
        loaded.idlePosition = idleTextures.begin();
        // Clamped, because the counter is unsigned and would wrap below zero.
        used -= std::min(used, texture->memorySize);
    }
}

void ReplacementMap::addLoadedTexture(Texture* texture, std::uint32_t fsIndex, const std::string& relativePath,
                                      bool addToPool) {
    LoadedReplacement& loaded = loadedTextures[loadedTextureKey(fsIndex, relativePath)];
    loaded.fsIndex = fsIndex;
    loaded.relativePath = relativePath;
    loaded.texture = texture;
    loaded.idlePosition = idleTextures.end();
    // An image outside the pool gets no textureEntries entry, so references to it are ignored and
    // evictUnused does not reach it.
    if (addToPool) {
        idleTextures.push_front(texture);
        loaded.idlePosition = idleTextures.begin();
        // Points into loadedTextures, so that container has to keep its elements in place while it
        // grows.
        textureEntries[texture] = &loaded;
        cached += texture->memorySize;
    }
}

Texture* ReplacementMap::getFromRelativePath(std::uint32_t fsIndex, const std::string& relativePath) const {
    const auto entry = loadedTextures.find(loadedTextureKey(fsIndex, relativePath));
    return entry == loadedTextures.end() ? nullptr : entry->second.texture;
}

void ReplacementMap::evictUnused(std::vector<Texture*>& deletedTextures) {
    // Images in use stay, even over the limit. With a limit of 50, 40 bytes in use and idle images
    // of 30 (at the back) and 20, cached goes from 90 to 60 to 40.
    while (cached > limit && !idleTextures.empty()) {
        Texture* texture = idleTextures.back();
        idleTextures.pop_back();
        deletedTextures.push_back(texture);
        const auto entry = textureEntries.find(texture);
        if (entry != textureEntries.end()) {
            const LoadedReplacement& loaded = *entry->second;
            if (loaded.fsIndex < streamedPaths.size()) {
                streamedPaths[loaded.fsIndex].erase(loaded.relativePath);
            }
            // Worked out before the erases below, which destroy the entry that loaded refers to.
            const std::uint64_t key = loadedTextureKey(loaded.fsIndex, loaded.relativePath);
            textureEntries.erase(entry);
            loadedTextures.erase(key);
        }
        cached -= std::min(cached, texture->memorySize);
    }
}

} // namespace Lanth

namespace Lanth {

// Ownership of the images passes to the caller's list. The pool limit and the database stay as
// they are.
void ReplacementMap::clear(std::vector<Texture*>& deletedTextures) {
    for (auto& [key, loaded] : loadedTextures) {
        deletedTextures.push_back(loaded.texture);
    }
    for (auto& [path, lowMip] : lowMipTextures) {
        deletedTextures.push_back(lowMip.texture);
    }
    loadedTextures.clear();
    textureEntries.clear();
    idleTextures.clear();
    lowMipTextures.clear();
    directories.clear();
    resolvedHashVersions.clear();
    pendingStreamChecks.clear();
    streamedPaths.clear();
    fileSystems.clear();
    resolvedPathMaps.clear();
    fileSystemHashVersions.clear();
    used = 0;
    cached = 0;
    singleDirectory = false;
}

} // namespace Lanth
