#pragma once

// The record of one game framebuffer: an RDRAM area display lists render into
// as a colour or depth image, with what was drawn into it, the hash of its
// memory, and the GPU buffers its contents move through.

#include "lanth/fixed_rect.hpp"
#include "lanth/framebuffers/framebuffer_ram_buffer.hpp"
#include "lanth/framebuffers/readback_buffer_pool.hpp"

#include "platform/fnv1a.hpp"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Lanth {

// The raster programs dither each draw into a 16-bit image by its own mode, as
// the console does, so read-backs and reinterpretations of the image's pixels
// add none (dither pattern 3).
inline constexpr std::uint32_t ReadbackDitherPattern = 3;

struct Framebuffer {
    // fmt of a depth image.
    static constexpr std::uint8_t DepthFormat = 5;

    std::uint32_t addressStart = 0;
    std::uint32_t addressEnd = 0;
    std::uint8_t siz = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t maxHeight = 0;
    std::uint32_t readHeight = 0;
    ReadbackBufferPool bufferPool;
    std::vector<std::uint8_t> swappedBytes;
    FixedRect modifiedRegion;
    // 0 RGBA, 1 YUV, 2 CI, 3 IA, 4 I, 5 depth.
    std::uint8_t fmt = 0;
    std::int32_t modifiedType = 0;
    std::uint64_t writeTimestamp = 0;
    std::int32_t cpuChangedBytes = 0;
    std::uint32_t ramSize = 0;
    std::uint64_t ramHash = 0;
    std::unordered_map<std::uint64_t, std::uint64_t, platform::Fnv1aHash> tileCopyIds;
    std::uint64_t tileCopyIdsSync = 0;
    std::uint64_t tileCopyIdsTimestamp = 0;
    std::uint8_t widthChanged = 0;
    std::uint8_t sizChanged = 0;
    std::uint8_t overwritten = 0;
    std::uint8_t presentSelected = 0;
    std::uint8_t usedAsDepth = 0;

    std::uint32_t imageRowBytes() const { return Lanth::imageRowBytes(width, siz); }
    void resetModifiedRegion();
    bool isModifiedByOtherType(std::int32_t type) const { return modifiedType != 0 && modifiedType != type; }
    void clearChangeFlags() { widthChanged = sizChanged = overwritten = 0; }

    // Guest memory is `rdram` of `rdramSize` bytes; nothing outside it is read or written.

    // Decodes rows [firstRow, firstRow + rows) of the framebuffer's memory into
    // the scratch texture; returns the pixels changed against the last image.
    std::uint32_t uploadAndCompareRAM(RenderWorker* worker, ScratchTexture* scratchTexture, const std::uint8_t* rdram,
                                      std::uint64_t rdramSize, std::uint32_t firstRow, std::uint32_t rows,
                                      std::uint8_t imageFmt, bool skipCompare, const ShaderLibrary* shaderLibrary);
    // Decodes `rows` rows of guest-order bytes (at most sourceSize of them are
    // read, the rest are zero) into a scratch texture from the pool; null when
    // nothing was decoded.
    ScratchTexture* uploadRAMBytes(RenderWorker* worker, ScratchTexturePool& scratchPool, std::uint32_t usage,
                                   std::uint8_t imageFmt, const std::uint8_t* source, std::size_t sourceSize,
                                   std::uint32_t firstRow, std::uint32_t rows, const ShaderLibrary* shaderLibrary);
    // The rows stored for the pair `key` from firstRow on; only the whole rows
    // the stored entry holds are decoded. Null without an entry.
    ScratchTexture* uploadStoredRAM(RenderWorker* worker, const FramebufferRAMBuffer& ramBuffer,
                                    ScratchTexturePool& scratchPool, std::uint32_t usage, std::uint8_t imageFmt,
                                    std::uint32_t key, std::uint32_t firstRow, std::uint32_t rows,
                                    const ShaderLibrary* shaderLibrary);
    // The framebuffer's own readback of rows of the target: its pixel size, no dither.
    ReadbackRequest readbackRequest(RenderTarget* target, std::uint32_t rowWidth, std::uint32_t firstRow,
                                    std::uint32_t lastRow, std::uint8_t imageFmt, std::uint32_t sequence) const;
    void recordReadback(RenderWorker* worker, RenderTarget* target, std::uint32_t rowWidth, std::uint32_t firstRow,
                        std::uint32_t lastRow, std::uint8_t imageFmt, std::uint32_t sequence,
                        const ShaderLibrary* shaderLibrary);
    // Writes the next recorded readback's rows to guest memory at addressStart.
    void copyReadbackToRAM(std::uint8_t* rdram, std::uint64_t rdramSize, std::uint32_t rowWidth, std::uint32_t firstRow,
                           std::uint32_t lastRow);
};

} // namespace Lanth
