#pragma once

// One cached GPU texture and the slot table of the texture cache. A slot index
// stays the texture's for its whole life; the raster shaders' texture array is
// indexed by the same numbers. The cache's lock guards the table.

#include "lanth/records/rdp_records.hpp"
#include "platform/fnv1a.hpp"
#include "lanth/textures/replacement_map.hpp"

#include "kestra/render_interface.hpp"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Lanth {

struct Texture {
    std::uint64_t creationFrame = 0;
    // What shaders sample as colour: the decoded RGBA32 image or a replacement.
    std::unique_ptr<kestra::RenderTexture> texture;
    // The raw TMEM bytes as a 1D R8_UINT texture (TMEM uploads only).
    std::unique_ptr<kestra::RenderTexture> tmem;
    kestra::RenderFormat format = kestra::RenderFormat::UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // 0 none, 0x8000 RGBA16 palette, 0xC000 IA16 palette.
    std::uint32_t tlut = 0;
    LoadTile loadTile;
    std::uint32_t mipmaps = 1;
    std::uint64_t memorySize = 0;
    // Kept to hash the texture again under older hash versions.
    std::vector<std::uint8_t> bytesTMEM;
    bool decodeTMEM = false;

    // Make the texture an R8G8B8A8_UNORM image of the pixels, or the image of a
    // DDS file with all its mip levels: the GPU texture is created and its
    // upload recorded into the list (ending in the copy-destination layout);
    // the caller keeps uploadBuffer until the GPU has copied from it. False,
    // with nothing recorded, when the file is refused or a GPU object cannot
    // be created.
    bool setRGBA32(kestra::RenderDevice* device, kestra::RenderCommandList* commandList, const std::uint8_t* pixels,
                   std::uint32_t width, std::uint32_t height, std::uint32_t rowPitch,
                   std::unique_ptr<kestra::RenderBuffer>& uploadBuffer);
    bool setDDS(kestra::RenderDevice* device, kestra::RenderCommandList* commandList, const std::uint8_t* fileBytes,
                std::size_t fileSize, std::unique_ptr<kestra::RenderBuffer>& uploadBuffer);
};

class TextureIndexTable {
public:
    struct AccessNode {
        std::uint32_t slot = 0;
        std::uint64_t lastUseFrame = 0;
    };
    using AccessList = std::list<AccessNode>;

    TextureIndexTable() = default;
    ~TextureIndexTable();
    TextureIndexTable(const TextureIndexTable&) = delete;
    TextureIndexTable& operator=(const TextureIndexTable&) = delete;

    // The hash must not be in the table; the table takes the texture.
    void add(std::uint64_t hash, std::uint64_t creationFrame, Texture* texture);
    void setReplacement(std::uint64_t hash, Texture* replacement, bool halfShift, bool pooled);
    // False with slot 0 for an unknown hash; otherwise marks the slot used at frame.
    bool use(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot, float scale[2], float size[3],
             bool& hasReplacement, bool& hasMipmaps, bool& halfShift);
    // Frees the slots idle for longer than their threshold; their hashes go to
    // evicted and their textures to evictedTextures.
    bool evict(std::uint64_t frame, std::vector<std::uint64_t>& evicted);
    // Deletes every texture in evictedTextures.
    void deleteEvictedTextures();

    std::unordered_map<std::uint64_t, std::uint32_t, platform::Fnv1aHash> hashMap;
    std::vector<Texture*> textures;
    std::vector<float> textureSizes;
    std::vector<Texture*> replacements;
    std::vector<float> replacementSizes;
    std::vector<bool> replacementHalfShift;
    std::vector<bool> replacementPooled;
    std::vector<float> textureScales;
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> versions;
    std::vector<std::uint64_t> creationFrames;
    std::uint32_t globalVersion = 0;
    AccessList accessList;
    std::vector<AccessList::iterator> accessPositions;
    std::vector<Texture*> evictedTextures;
    ReplacementMap replacementMap;
    // Flipped by a developer shortcut without the cache lock.
    std::atomic<bool> replacementsEnabled{true};

private:
    std::uint32_t takeSlot();
};

} // namespace Lanth
