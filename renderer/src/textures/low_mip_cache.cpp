/*
 * Turns the bytes of a low mip cache into GPU textures. The bytes are parsed into records, copied
 * whole into one upload buffer and read from there by copies recorded on the caller's command
 * list. New textures gather in a local map first, so repeated paths are settled before anything is
 * published or recorded. The copies run only when the command list executes, so the upload buffer
 * has to stay alive until then.
 */
#include "lanth/textures/low_mip_cache.hpp"

#include "lanth/textures/texture_index_table.hpp"

#include <algorithm>
#include <cstring>

namespace Lanth {

// On false, lowMipTextures, addedBytes and the command list are unchanged. A texture the device
// cannot create is left out without failing the load.
bool LowMipCache::load(kestra::RenderDevice* device, kestra::RenderCommandList* commandList, const std::uint8_t* data,
                       std::uint64_t size, std::unique_ptr<kestra::RenderBuffer>& uploadBuffer,
                       std::map<std::string, LowMipTexture>& lowMipTextures, std::uint64_t& addedBytes) {
    std::vector<LowMipCacheRecord> records;
    if (!parse(data, size, records)) {
        return false;
    }
    if (records.empty()) {
        return true;
    }
    kestra::RenderBufferDesc bufferDesc;
    // The buffer takes the whole input, headers included, so a mip's offset in the data is also
    // its offset in the buffer.
    bufferDesc.size = size;
    bufferDesc.heapType = kestra::RenderHeapType::UPLOAD;
    uploadBuffer = device->createBuffer(bufferDesc);
    void* mapped = uploadBuffer != nullptr ? uploadBuffer->map() : nullptr;
    if (mapped == nullptr) {
        uploadBuffer.reset();
        return false;
    }
    std::memcpy(mapped, data, size);
    uploadBuffer->unmap();

    struct Copy {
        Texture* texture;
        std::uint32_t mip;
        const LowMipCacheRecord* record;
    };
    // A path present twice: the later record is kept.
    std::map<std::string, Texture*> created;
    // Each copy points into records, so that vector must not be changed until the commands are
    // recorded.
    std::vector<Copy> copies;
    std::vector<kestra::RenderTextureBarrier> barriers;
    std::uint64_t bytes = 0;
    for (const LowMipCacheRecord& record : records) {
        // A path loaded before this call keeps its texture, unlike a path repeated inside this
        // cache.
        if (lowMipTextures.count(record.path) != 0) {
            continue;
        }
        auto texture = std::make_unique<Texture>();
        kestra::RenderTextureDesc desc;
        desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
        desc.width = record.width;
        desc.height = record.height;
        desc.mipLevels = static_cast<std::uint32_t>(record.mips.size());
        desc.format = record.format;
        texture->texture = device->createTexture(desc);
        if (texture->texture == nullptr) {
            continue;
        }
        texture->format = record.format;
        texture->width = record.width;
        texture->height = record.height;
        texture->mipmaps = desc.mipLevels;
        texture->memorySize = record.memorySize;
        Texture*& slot = created[record.path];
        if (slot != nullptr) {
            // With records of 700 and 900 bytes for one path, 700 is added, taken off again here,
            // and 900 remains.
            bytes -= slot->memorySize;
            copies.erase(std::remove_if(copies.begin(), copies.end(),
                                        [old = slot](const Copy& copy) { return copy.texture == old; }),
                         copies.end());
            barriers.erase(std::remove_if(barriers.begin(), barriers.end(),
                                          [old = slot](const kestra::RenderTextureBarrier& barrier) {
                                              return barrier.texture == old->texture.get();
                                          }),
                           barriers.end());
            // The two removals above compare against the old texture, so it can be deleted only
            // after them.
            delete slot;
        }
        slot = texture.release();
        bytes += slot->memorySize;
        // One barrier covers every mip level of the texture.
        barriers.push_back({slot->texture.get(), kestra::RenderTextureLayout::COPY_DEST});
        for (std::uint32_t j = 0; j < record.mips.size(); j++) {
            copies.push_back({slot, j, &record});
        }
    }
    if (created.empty()) {
        return true;
    }
    for (auto& [path, texture] : created) {
        lowMipTextures[path] = {texture, false};
    }
    addedBytes += bytes;
    // The layout change has to come before the copies that write to the textures. No later
    // transition is recorded here, so they are left in COPY_DEST.
    commandList->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, barriers.data(),
                          static_cast<std::uint32_t>(barriers.size()));
    for (const Copy& copy : copies) {
        const LowMipCacheMip& mip = copy.record->mips[copy.mip];
        commandList->copyTextureRegion(
            kestra::RenderTextureCopyLocation::Subresource(copy.texture->texture.get(), copy.mip, 0),
            kestra::RenderTextureCopyLocation::PlacedFootprint(uploadBuffer.get(), copy.record->format, mip.width,
                                                               mip.height, 1, mip.rowWidth, mip.offset),
            0, 0, 0, nullptr);
    }
    return true;
}

} // namespace Lanth
