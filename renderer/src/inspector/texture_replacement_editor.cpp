/*
 * Gives an editor access to the texture cache's replacement data in plain types such as integers,
 * strings and paths. The queries on the replacement map copy what they need while holding the
 * cache's mutex, so no reference into the map escapes the lock. Edits are forwarded to the cache's
 * own methods with the integers cast back to its enums. replacementPathInPack stands apart and
 * turns a file path into the pack-relative form.
 */
#include "lanth/inspector/texture_replacement_editor.hpp"

#include "lanth/textures/texture_cache.hpp"

#include <mutex>
#include <system_error>

namespace Lanth {

bool TextureCacheReplacementEditor::replacementsEditable() {
    std::lock_guard lock(cache.mutex);
    return cache.textureTable.replacementMap.singleDirectory;
}

std::uint32_t TextureCacheReplacementEditor::databaseHashVersion() {
    std::lock_guard lock(cache.mutex);
    return cache.textureTable.replacementMap.database.configuration.hashVersion;
}

// Returns the last directory of the list, or an empty path when there is none.
std::filesystem::path TextureCacheReplacementEditor::packDirectory() {
    std::lock_guard lock(cache.mutex);
    const ReplacementMap& map = cache.textureTable.replacementMap;
    return map.directories.empty() ? std::filesystem::path() : map.directories.back().path;
}

// On false the entry is left as it was.
bool TextureCacheReplacementEditor::findReplacement(std::uint64_t hash, ReplacementEntryView& entry) {
    std::lock_guard lock(cache.mutex);
    const auto& maps = cache.textureTable.replacementMap.resolvedPathMaps;
    // Searched from the back, so when several maps hold the hash the last one wins.
    for (auto map = maps.rbegin(); map != maps.rend(); ++map) {
        auto found = map->find(hash);
        if (found != map->end()) {
            entry.relativePath = found->second.relativePath;
            entry.shift = static_cast<std::uint32_t>(found->second.entryShift);
            entry.operation = static_cast<std::uint32_t>(found->second.entryOperation);
            return true;
        }
    }
    return false;
}

void TextureCacheReplacementEditor::addReplacement(std::uint64_t hash, const std::string& relativePath,
                                                   std::uint32_t shift) {
    cache.addReplacement(hash, relativePath, static_cast<ReplacementShift>(shift));
}

void TextureCacheReplacementEditor::setReplacementShift(std::uint64_t hash, std::uint32_t shift) {
    cache.setReplacementShift(hash, static_cast<ReplacementShift>(shift));
}

void TextureCacheReplacementEditor::setReplacementOperation(std::uint64_t hash, std::uint32_t operation) {
    cache.setReplacementOperation(hash, static_cast<ReplacementOperation>(operation));
}

// Looks up the slot for the hash first, then the texture in that slot. If either step fails, bytes
// keeps its old content.
bool TextureCacheReplacementEditor::textureTMEM(std::uint64_t hash, std::uint64_t frame,
                                                std::vector<std::uint8_t>& bytes) {
    std::uint32_t slot = 0;
    if (!cache.useTextureIndex(hash, frame, slot)) {
        return false;
    }
    const Texture* texture = cache.getTexture(slot);
    if (texture == nullptr) {
        return false;
    }
    bytes = texture->bytesTMEM;
    return true;
}

// With pack /packs/a, the file /packs/a/hud/x.dds gives "hud/x.dds", while /packs/b/x.dds gives an
// empty string.
std::string replacementPathInPack(const std::filesystem::path& file, const std::filesystem::path& packDirectory) {
    std::error_code error;
    // Both paths are resolved first because lexically_relative compares names only: a symlink or a
    // ".." inside either path would otherwise spoil the result. The weak form accepts a path whose
    // last parts do not exist yet.
    const std::filesystem::path canonicalFile = std::filesystem::weakly_canonical(file, error);
    if (error) {
        return {};
    }
    const std::filesystem::path canonicalPack = std::filesystem::weakly_canonical(packDirectory, error);
    if (error) {
        return {};
    }
    const std::filesystem::path relative = canonicalFile.lexically_relative(canonicalPack);
    // A file outside the pack would be recorded as a path that leaves it.
    if (relative.empty() || relative == "." || *relative.begin() == "..") {
        return {};
    }
    // Generic form uses forward slashes on every platform, and the UTF-8 bytes are copied one by
    // one because u8string has its own character type.
    const std::u8string text = relative.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace Lanth
