/*
 * Reads a file of small mip levels and turns its records into GPU textures keyed by path. parse
 * checks the whole file and notes where each mip lies, counted from the start of the file. load
 * then copies the file unchanged into one upload buffer, so those same offsets serve as copy
 * sources. It records barriers and copies on the caller's command list but does not submit them,
 * so the upload buffer must outlive their execution.
 */
#include "lanth/low_mip_cache.hpp"

#include "lanth/dds.hpp"
#include "lanth/texture_index_table.hpp"

#include <algorithm>
#include <cstring>

namespace Lanth {

namespace {

// Seven 32-bit fields: magic, version, width, height, format, mip count and path length.
constexpr std::uint64_t RecordHeaderBytes = 28;
constexpr std::uint64_t MipAlignment = 512;

// Assembles the value from little-endian bytes, so neither the host's byte order nor the alignment
// of the offset matters. The caller must have checked that four bytes are there.
std::uint32_t read32(const std::uint8_t* bytes, std::uint64_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// With alignment 512, 1000 becomes 1024 and 1024 stays as it is.
std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Needs offset <= size on entry and leaves it just past the last mip, where the next record must
// start. After a failure, offset and record may be partly changed.
bool parseRecord(const std::uint8_t* data, std::uint64_t size, std::uint64_t& offset, LowMipCacheRecord& record) {
    if (size - offset < RecordHeaderBytes || read32(data, offset) != LowMipCache::Magic) {
        return false;
    }
    record.version = read32(data, offset + 4);
    record.width = read32(data, offset + 8);
    record.height = read32(data, offset + 12);
    record.dxgiFormat = read32(data, offset + 16);
    const std::uint32_t mipCount = read32(data, offset + 20);
    const std::uint32_t pathLength = read32(data, offset + 24);
    record.format = dxgiToRenderFormat(record.dxgiFormat);
    if (record.version > LowMipCache::MaxVersion || record.format == kestra::RenderFormat::UNKNOWN ||
        !packImageSizeValid(record.width, record.height, 1, mipCount)) {
        return false;
    }
    offset += RecordHeaderBytes;
    const std::uint64_t arrays = 8ull * mipCount;
    // Compares against the bytes that remain instead of adding to offset, so a huge length cannot
    // wrap around and pass.
    if (size - offset < arrays || size - offset - arrays < pathLength) {
        return false;
    }
    // All mip sizes come first, then all row pitches, then the path.
    const std::uint64_t sizes = offset;
    const std::uint64_t pitches = offset + 4ull * mipCount;
    offset += arrays;
    record.path.assign(reinterpret_cast<const char*>(data + offset), pathLength);
    // Paths act as map keys, so both separator styles have to give the same key.
    std::replace(record.path.begin(), record.path.end(), '\\', '/');
    offset += pathLength;

    const bool compressed = kestra::isBlockCompressedFormat(record.format);
    const std::uint32_t block = compressed ? 4 : 1;
    const std::uint32_t formatSize = kestra::RenderFormatSize(record.format);
    record.mips.clear();
    record.memorySize = 0;
    for (std::uint32_t j = 0; j < mipCount; j++) {
        LowMipCacheMip mip;
        mip.size = read32(data, sizes + 4ull * j);
        mip.rowPitch = read32(data, pitches + 4ull * j);
        mip.width = std::max(1u, record.width >> j);
        mip.height = std::max(1u, record.height >> j);
        // Converts the pitch from bytes to texels, rounded up to a whole block. With 8-byte
        // blocks, a pitch of 256 is 32 blocks, or 128 texels.
        mip.rowWidth = (mip.rowPitch + formatSize - 1) / formatSize * block;
        // The copy reads rows of rowWidth texels (blocks) down to the last row.
        const std::uint64_t rows = (mip.height + block - 1) / block;
        const std::uint64_t rowBytes = static_cast<std::uint64_t>((mip.width + block - 1) / block) * formatSize;
        const std::uint64_t strideBytes = static_cast<std::uint64_t>(mip.rowWidth / block) * formatSize;
        // The last row needs its own bytes but not the padding after it. A 16x16 mip of 8-byte
        // blocks with pitch 256 has 4 rows of 32 bytes and needs 3 * 256 + 32 = 800 bytes.
        if (mip.rowWidth < mip.width || mip.size < (rows - 1) * strideBytes + rowBytes) {
            return false;
        }
        // The alignment counts from the start of the file, not of the record, because the file is
        // uploaded as one piece.
        mip.offset = alignUp(offset, MipAlignment);
        if (mip.offset > size || size - mip.offset < mip.size) {
            return false;
        }
        offset = mip.offset + mip.size;
        record.memorySize += mip.size;
        record.mips.push_back(mip);
    }
    return true;
}

} // namespace

// All or nothing: one bad record fails the file and leaves records empty. Null data is accepted
// only with size 0, which gives no records.
bool LowMipCache::parse(const std::uint8_t* data, std::uint64_t size, std::vector<LowMipCacheRecord>& records) {
    records.clear();
    if (data == nullptr) {
        return size == 0;
    }
    std::vector<LowMipCacheRecord> parsed;
    std::uint64_t offset = 0;
    while (offset < size) {
        LowMipCacheRecord record;
        if (!parseRecord(data, size, offset, record)) {
            return false;
        }
        parsed.push_back(std::move(record));
    }
    records = std::move(parsed);
    return true;
}

// Returns false for a malformed file or when the upload buffer cannot be created or mapped. A
// texture that cannot be created only skips its record. addedBytes is increased, not overwritten.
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

    // The record pointers refer into the records vector, which must not change until the copies
    // are recorded.
    struct Copy {
        Texture* texture;
        std::uint32_t mip;
        const LowMipCacheRecord* record;
    };
    // A path present twice: the later record is kept.
    std::map<std::string, Texture*> created;
    std::vector<Copy> copies;
    std::vector<kestra::RenderTextureBarrier> barriers;
    std::uint64_t bytes = 0;
    for (const LowMipCacheRecord& record : records) {
        // A texture that is already in the caller's map takes precedence over the file.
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
        // Checked before created is touched, so a failure neither leaves a null entry nor discards
        // an earlier record of the same path.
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
            // Everything that refers to the replaced texture has to go before it is deleted, or
            // the command list would get dangling pointers. For sizes 1000 and then 600, bytes
            // ends at 600.
            bytes -= slot->memorySize;
            copies.erase(std::remove_if(copies.begin(), copies.end(),
                                        [old = slot](const Copy& copy) { return copy.texture == old; }),
                         copies.end());
            barriers.erase(std::remove_if(barriers.begin(), barriers.end(),
                                          [old = slot](const kestra::RenderTextureBarrier& barrier) {
                                              return barrier.texture == old->texture.get();
                                          }),
                           barriers.end());
            delete slot;
        }
        // From here on the raw pointer carries ownership, first in created and then in the
        // caller's map.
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
    // The textures must be in the copy layout before the first copy. They are still in it on
    // return, so the caller has to transition them before sampling.
    commandList->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, barriers.data(),
                          static_cast<std::uint32_t>(barriers.size()));
    for (const Copy& copy : copies) {
        const LowMipCacheMip& mip = copy.record->mips[copy.mip];
        // rowWidth tells the copy how far apart the rows lie in the buffer; it can exceed
        // mip.width when rows are padded.
        commandList->copyTextureRegion(
            kestra::RenderTextureCopyLocation::Subresource(copy.texture->texture.get(), copy.mip, 0),
            kestra::RenderTextureCopyLocation::PlacedFootprint(uploadBuffer.get(), copy.record->format, mip.width,
                                                               mip.height, 1, mip.rowWidth, mip.offset),
            0, 0, 0, nullptr);
    }
    return true;
}

} // namespace Lanth
