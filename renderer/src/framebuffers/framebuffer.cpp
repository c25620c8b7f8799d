/*
 * Moves a framebuffer's pixels between guest memory and the GPU. Uploads put the bytes in console
 * order into swappedBytes and hand them to bufferPool. Readback takes two steps: recordReadback
 * records the GPU copy, and copyReadbackToRAM later fetches its bytes and writes them to guest
 * memory. The uploads and copyReadbackToRAM share swappedBytes, which grows on demand and is
 * overwritten by the next call, so they must not overlap for one framebuffer.
 */
#include "lanth/framebuffers/framebuffer.hpp"

#include "lanth/framebuffers/hash_log.hpp"

#include "lanth/framebuffers/render_target.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/word_swap.hpp"

#include <algorithm>

namespace Lanth {

// Type 0 is what FramebufferManager::performOperations takes to mean that there is nothing to
// write.
void Framebuffer::resetModifiedRegion() {
    modifiedType = 0;
    modifiedRegion = FixedRect();
}

// Returns the pixel count reported by the buffer pool, which uploadRAM in the manager adds up as
// changed pixels. An image of zero size, or one too large for 32 bits, gives 0 without touching
// the GPU.
std::uint32_t Framebuffer::uploadAndCompareRAM(RenderWorker* worker, ScratchTexture* scratchTexture,
                                               const std::uint8_t* rdram, std::uint64_t rdramSize,
                                               std::uint32_t firstRow, std::uint32_t rows, std::uint8_t imageFmt,
                                               bool skipCompare, const ShaderLibrary* shaderLibrary) {
    const std::uint64_t size = Lanth::imageBytes(width, rows, siz);
    if (size == 0 || size > UINT32_MAX) {
        return 0;
    }
    if (swappedBytes.size() < size) {
        swappedBytes.resize(size);
    }
    // The row is widened before the multiplication so that the offset cannot wrap. At 640 bytes a
    // row, row 10 starts 6400 bytes after addressStart.
    const std::uint64_t start = addressStart + static_cast<std::uint64_t>(firstRow) * imageRowBytes();
    readConsoleBytes(rdram, rdramSize, start, swappedBytes.data(), size);
    return bufferPool.uploadRAM(worker, scratchTexture, width, rows, firstRow, siz, imageFmt, swappedBytes.data(),
                                skipCompare, shaderLibrary);
}

// Unlike uploadAndCompareRAM, this reads from the beginning of source, which must already hold
// firstRow, and skips the comparison. Null means that nothing was uploaded; otherwise the texture
// is the one taken from scratchPool.
ScratchTexture* Framebuffer::uploadRAMBytes(RenderWorker* worker, ScratchTexturePool& scratchPool, std::uint32_t usage,
                                            std::uint8_t imageFmt, const std::uint8_t* source, std::size_t sourceSize,
                                            std::uint32_t firstRow, std::uint32_t rows,
                                            const ShaderLibrary* shaderLibrary) {
    const std::uint64_t size = Lanth::imageBytes(width, rows, siz);
    if (size == 0 || size > UINT32_MAX) {
        return nullptr;
    }
    ScratchTexture* texture =
        scratchPool.getTexture(worker->device, usage == 2 ? 1 : 0, width, rows, shaderLibrary->usesHDR);
    if (swappedBytes.size() < size) {
        swappedBytes.resize(size);
    }
    // The source holds guest words in host order, from a word boundary.
    readConsoleBytes(source, sourceSize, 0, swappedBytes.data(), size);
    const std::uint32_t pixels = bufferPool.uploadRAM(worker, texture, width, rows, firstRow, siz, imageFmt,
                                                      swappedBytes.data(), true, shaderLibrary);
    return pixels != 0 ? texture : nullptr;
}

ScratchTexture* Framebuffer::uploadStoredRAM(RenderWorker* worker, const FramebufferRAMBuffer& ramBuffer,
                                             ScratchTexturePool& scratchPool, std::uint32_t usage,
                                             std::uint8_t imageFmt, std::uint32_t key, std::uint32_t firstRow,
                                             std::uint32_t rows, const ShaderLibrary* shaderLibrary) {
    const std::uint32_t rowBytes = imageRowBytes();
    const std::uint64_t address = addressStart + static_cast<std::uint64_t>(firstRow) * rowBytes;
    // A zero row size would divide by zero below, and stored entries are looked up by a 32-bit
    // address.
    if (rowBytes == 0 || address > UINT32_MAX) {
        return nullptr;
    }
    const FramebufferRAMEntry* entry = ramBuffer.find(key, static_cast<std::uint32_t>(address));
    if (entry == nullptr) {
        return nullptr;
    }
    // The stored bytes may cover fewer rows than asked for. An entry of 6400 bytes at 640 bytes a
    // row yields 10 rows even when 240 are requested, and an entry shorter than one row yields
    // none.
    const std::uint32_t storedRows = std::min(rows, entry->size / rowBytes);
    if (storedRows == 0) {
        return nullptr;
    }
    return uploadRAMBytes(worker, scratchPool, usage, imageFmt, ramBuffer.data(*entry), entry->size, firstRow,
                          storedRows, shaderLibrary);
}

ReadbackRequest Framebuffer::readbackRequest(RenderTarget* target, std::uint32_t rowWidth, std::uint32_t firstRow,
                                             std::uint32_t lastRow, std::uint8_t imageFmt,
                                             std::uint32_t sequence) const {
    return {target, rowWidth, firstRow, lastRow, siz, imageFmt, ReadbackDitherPattern, sequence};
}

void Framebuffer::recordReadback(RenderWorker* worker, RenderTarget* target, std::uint32_t rowWidth,
                                 std::uint32_t firstRow, std::uint32_t lastRow, std::uint8_t imageFmt,
                                 std::uint32_t sequence, const ShaderLibrary* shaderLibrary) {
    bufferPool.recordReadback(worker, readbackRequest(target, rowWidth, firstRow, lastRow, imageFmt, sequence),
                              shaderLibrary);
}

// The row width is the caller's and may differ from the framebuffer's own, so size and address are
// both worked out from it. lastRow is exclusive.
void Framebuffer::copyReadbackToRAM(std::uint8_t* rdram, std::uint64_t rdramSize, std::uint32_t rowWidth,
                                    std::uint32_t firstRow, std::uint32_t lastRow) {
    const std::uint64_t rowBytes = Lanth::imageRowBytes(rowWidth, siz);
    // The comparison keeps an empty or reversed range at zero instead of letting the unsigned
    // subtraction wrap.
    const std::uint64_t size = lastRow > firstRow ? (lastRow - firstRow) * rowBytes : 0;
    if (size == 0 || size > UINT32_MAX) {
        // The readback still takes its turn in the copy order.
        bufferPool.copyReadback(firstRow, lastRow, rowWidth, siz, nullptr);
        return;
    }
    if (swappedBytes.size() < size) {
        swappedBytes.resize(size);
    }
    // When the copy fails, guest memory keeps what it had.
    if (bufferPool.copyReadback(firstRow, lastRow, rowWidth, siz, swappedBytes.data())) {
        const std::uint64_t address = addressStart + firstRow * rowBytes;
        writeConsoleBytes(rdram, rdramSize, address, swappedBytes.data(), size);
        // The log hashes guest memory directly, so the whole range has to lie inside it.
        if (HashLog::enabled() && address + size <= rdramSize) {
            HashLog::write("readback", static_cast<std::uint32_t>(address), rdram + address, size, 0, 0,
                           static_cast<unsigned>(rowWidth > 0 ? rowBytes / rowWidth : 0));
        }
    }
}

} // namespace Lanth
