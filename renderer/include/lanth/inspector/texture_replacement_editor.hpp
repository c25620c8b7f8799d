#pragma once

// What a texture's hash line reads of the loaded replacement packs and the
// edits it makes; the texture cache stands behind it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Lanth {

class TextureCache;

struct ReplacementEntryView {
    std::string relativePath;
    // As the database stores them: shift 0 none, 1 half, 2 auto; operation 0
    // preload, 1 stream, 2 stall, 3 auto.
    std::uint32_t shift = 0;
    std::uint32_t operation = 0;
};

class TextureReplacementEditor {
public:
    virtual ~TextureReplacementEditor() = default;
    // Only a pack loaded alone from a folder can be edited.
    virtual bool replacementsEditable() = 0;
    virtual std::uint32_t databaseHashVersion() = 0;
    virtual std::filesystem::path packDirectory() = 0;
    // The entry of the last loaded pack that holds the hash.
    virtual bool findReplacement(std::uint64_t hash, ReplacementEntryView& entry) = 0;
    virtual void addReplacement(std::uint64_t hash, const std::string& relativePath, std::uint32_t shift) = 0;
    virtual void setReplacementShift(std::uint64_t hash, std::uint32_t shift) = 0;
    virtual void setReplacementOperation(std::uint64_t hash, std::uint32_t operation) = 0;
    // The TMEM bytes the cached texture of a hash was made from, marking it
    // used in frame; false when no texture of that hash is cached.
    virtual bool textureTMEM(std::uint64_t hash, std::uint64_t frame, std::vector<std::uint8_t>& bytes) = 0;
};

class TextureCacheReplacementEditor : public TextureReplacementEditor {
public:
    explicit TextureCacheReplacementEditor(TextureCache& textureCache) : cache(textureCache) {}

    bool replacementsEditable() override;
    std::uint32_t databaseHashVersion() override;
    std::filesystem::path packDirectory() override;
    bool findReplacement(std::uint64_t hash, ReplacementEntryView& entry) override;
    void addReplacement(std::uint64_t hash, const std::string& relativePath, std::uint32_t shift) override;
    void setReplacementShift(std::uint64_t hash, std::uint32_t shift) override;
    void setReplacementOperation(std::uint64_t hash, std::uint32_t operation) override;
    bool textureTMEM(std::uint64_t hash, std::uint64_t frame, std::vector<std::uint8_t>& bytes) override;

private:
    TextureCache& cache;
};

// The chosen file relative to the pack folder (both made weakly canonical);
// empty when it cannot be computed or lies outside the folder.
std::string replacementPathInPack(const std::filesystem::path& file, const std::filesystem::path& packDirectory);

} // namespace Lanth
