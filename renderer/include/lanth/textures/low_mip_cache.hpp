#pragma once

// "lanth-low-mip-cache.bin": small mip chains of a pack's images, stored ready
// to upload, one record after another. The file comes from outside; a record
// that does not fit the file rejects the whole file.

#include "lanth/textures/replacement_map.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lanth {

struct LowMipCacheMip {
    std::uint32_t size = 0;
    std::uint32_t rowPitch = 0;
    // Aligned to 512 from the start of the file.
    std::uint64_t offset = 0;
    // The copy footprint.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowWidth = 0;
};

struct LowMipCacheRecord {
    std::uint32_t version = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t dxgiFormat = 0;
    kestra::RenderFormat format = kestra::RenderFormat::UNKNOWN;
    // '/' separated.
    std::string path;
    std::vector<LowMipCacheMip> mips;
    std::uint64_t memorySize = 0;
};

struct LowMipCache {
    static constexpr std::uint32_t Magic = 0x434D4F4C;
    static constexpr std::uint32_t MaxVersion = 3;

    // Reads every record. False, with records left empty, for a wrong magic or
    // version, a record or mip data past the end of the file, a size or mip
    // count out of range, a format without a kestra value, or mip data too
    // short for its rows.
    static bool parse(const std::uint8_t* data, std::uint64_t size, std::vector<LowMipCacheRecord>& records);

    // Creates a texture per record whose path lowMipTextures does not hold yet
    // and records its copies from uploadBuffer (the whole file) into
    // commandList; the caller executes the list and keeps the buffer until the
    // GPU is done. A rejected file adds nothing and records nothing.
    static bool load(kestra::RenderDevice* device, kestra::RenderCommandList* commandList, const std::uint8_t* data,
                     std::uint64_t size, std::unique_ptr<kestra::RenderBuffer>& uploadBuffer,
                     std::map<std::string, LowMipTexture>& lowMipTextures, std::uint64_t& addedBytes);
};

} // namespace Lanth
