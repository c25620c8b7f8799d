// Reading "lanth-low-mip-cache.bin" records; nothing here touches the GPU.

#include "lanth/textures/dds.hpp"
#include "lanth/textures/low_mip_cache.hpp"

#include <algorithm>

namespace Lanth {

namespace {

// Seven little-endian 32-bit fields, 7 * 4 = 28 bytes; the mip sizes, the row pitches and the path
// follow.
constexpr std::uint64_t RecordHeaderBytes = 28;
constexpr std::uint64_t MipAlignment = 512;

// Needs offset <= size, or the subtractions would wrap. On false, offset and record may be half
// updated, so the caller has to drop both.
bool parseRecord(const std::uint8_t* data, std::uint64_t size, std::uint64_t& offset, LowMipCacheRecord& record) {
    if (size - offset < RecordHeaderBytes || readLittle32(data, offset) != LowMipCache::Magic) {
        return false;
    }
    record.version = readLittle32(data, offset + 4);
    record.width = readLittle32(data, offset + 8);
    record.height = readLittle32(data, offset + 12);
    record.dxgiFormat = readLittle32(data, offset + 16);
    const std::uint32_t mipCount = readLittle32(data, offset + 20);
    const std::uint32_t pathLength = readLittle32(data, offset + 24);
    record.format = dxgiToRenderFormat(record.dxgiFormat);
    if (record.version > LowMipCache::MaxVersion || record.format == kestra::RenderFormat::UNKNOWN ||
        !packImageSizeValid(record.width, record.height, 1, mipCount)) {
        return false;
    }
    offset += RecordHeaderBytes;
    const std::uint64_t arrays = 8ull * mipCount;
    // Subtracting what is already accounted for, instead of adding to offset, keeps the comparison
    // from overflowing.
    if (size - offset < arrays || size - offset - arrays < pathLength) {
        return false;
    }
    const std::uint64_t sizes = offset;
    const std::uint64_t pitches = offset + 4ull * mipCount;
    offset += arrays;
    record.path.assign(reinterpret_cast<const char*>(data + offset), pathLength);
    std::replace(record.path.begin(), record.path.end(), '\\', '/');
    offset += pathLength;

    const bool compressed = kestra::isBlockCompressedFormat(record.format);
    const std::uint32_t block = compressed ? 4 : 1;
    const std::uint32_t formatSize = kestra::RenderFormatSize(record.format);
    record.mips.clear();
    record.memorySize = 0;
    for (std::uint32_t j = 0; j < mipCount; j++) {
        LowMipCacheMip mip;
        mip.size = readLittle32(data, sizes + 4ull * j);
        mip.rowPitch = readLittle32(data, pitches + 4ull * j);
        mip.width = std::max(1u, record.width >> j);
        mip.height = std::max(1u, record.height >> j);
        // The pitch in texels, rounded up to whole blocks: with 8-byte blocks of 4 texels, a pitch
        // of 256 bytes is 32 blocks, or 128 texels.
        mip.rowWidth = (mip.rowPitch + formatSize - 1) / formatSize * block;
        // The copy reads rows of rowWidth texels (blocks) down to the last row.
        const std::uint64_t rows = (mip.height + block - 1) / block;
        const std::uint64_t rowBytes = static_cast<std::uint64_t>((mip.width + block - 1) / block) * formatSize;
        const std::uint64_t strideBytes = static_cast<std::uint64_t>(mip.rowWidth / block) * formatSize;
        // The last row needs only its own blocks, not the padding. A 16x16 mip with 8-byte blocks
        // and a 256-byte pitch needs 3 * 256 + 32 = 800 bytes.
        if (mip.rowWidth < mip.width || mip.size < (rows - 1) * strideBytes + rowBytes) {
            return false;
        }
        // Alignment counts from the start of the data, not of the record: data that could begin at
        // 600 begins at 1024.
        mip.offset = alignUp(offset, MipAlignment);
        if (mip.offset > size || size - mip.offset < mip.size) {
            return false;
        }
        // The next record's header follows the last mip directly, without padding.
        offset = mip.offset + mip.size;
        record.memorySize += mip.size;
        record.mips.push_back(mip);
    }
    return true;
}

} // namespace

// All or nothing: one bad record fails the parse and leaves records empty. Null data passes only
// with size 0, as a cache without records.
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

} // namespace Lanth
