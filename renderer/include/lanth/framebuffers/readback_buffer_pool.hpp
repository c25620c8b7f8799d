#pragma once

// The GPU buffers one framebuffer moves guest memory through: RAM images in
// the console's byte order, decoded into scratch textures (optionally counting
// the pixels that differ from the previous image) or encoded from a render
// target and read back through staging buffers.

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/scratch_texture_pool.hpp"
#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/target_formats.hpp"

#include "kestra/render_interface.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Lanth {

class ShaderLibrary;
struct RenderTarget;
struct ShaderRecord;

// Bytes of one row and of n rows of pixels of size code siz.
inline std::uint32_t imageRowBytes(std::uint32_t width, std::uint32_t siz) {
    return (width << siz) >> 1;
}
inline std::uint64_t imageBytes(std::uint32_t width, std::uint32_t rows, std::uint32_t siz) {
    return static_cast<std::uint64_t>(imageRowBytes(width, siz)) * rows;
}

struct RAMImage {
    std::unique_ptr<kestra::RenderBuffer> buffer;
    std::unique_ptr<kestra::RenderBuffer> uploadBuffer;
    std::unique_ptr<kestra::RenderBufferFormattedView> uploadView;
    std::unique_ptr<kestra::RenderBufferFormattedView> compareView;
    std::unique_ptr<kestra::RenderBufferFormattedView> readbackView;
    std::unique_ptr<RAMUploadTargetDescriptorSet> uploadSet;
    std::uint32_t capacity = 0;
    std::uint8_t uploadViewSiz = 0;
    std::uint8_t compareViewSiz = 0;
    std::uint8_t readbackViewSiz = 0;

    RAMImage() = default;
    RAMImage(RAMImage&&) = default;
    RAMImage& operator=(RAMImage&&) = default;
    ~RAMImage();
};

struct ReadbackSlot {
    std::unique_ptr<RAMReadbackDescriptorSet> set;
    std::unique_ptr<kestra::RenderBuffer> buffer;
    std::uint32_t capacity = 0;

    ReadbackSlot() = default;
    ReadbackSlot(ReadbackSlot&&) = default;
    ReadbackSlot& operator=(ReadbackSlot&&) = default;
    ~ReadbackSlot();
};

// Rows [firstRow, lastRow) of a target, width pixels each, encoded as pixel
// size siz and format fmt (the depth format for depth words).
struct ReadbackRequest {
    RenderTarget* target = nullptr;
    std::uint32_t width = 0;
    std::uint32_t firstRow = 0;
    std::uint32_t lastRow = 0;
    std::uint32_t siz = 0;
    std::uint32_t fmt = 0;
    std::uint32_t ditherPattern = 0;
    std::uint32_t sequence = 0;
};

class ReadbackBufferPool;

// A readback and the pool it is recorded in.
struct PooledReadback {
    ReadbackBufferPool* pool = nullptr;
    ReadbackRequest request;
};

class ReadbackBufferPool {
public:
    ReadbackBufferPool() = default;
    ReadbackBufferPool(const ReadbackBufferPool&) = delete;
    ReadbackBufferPool& operator=(const ReadbackBufferPool&) = delete;
    ReadbackBufferPool(ReadbackBufferPool&&) = default;
    ReadbackBufferPool& operator=(ReadbackBufferPool&&) = default;
    ~ReadbackBufferPool();

    // Decodes rows x rowBytes console-order bytes into the scratch texture and
    // returns the pixels that changed against the previous image (all of them
    // without one). Comparing ends, executes and restarts the worker's list.
    std::uint32_t uploadRAM(RenderWorker* worker, ScratchTexture* scratchTexture, std::uint32_t width,
                            std::uint32_t rows, std::uint32_t firstRow, std::uint32_t siz, std::uint32_t fmt,
                            const std::uint8_t* bytes, bool skipCompare, const ShaderLibrary* shaderLibrary);
    // Encodes rows [firstRow, lastRow) of the target and copies them to a staging buffer.
    void recordReadback(RenderWorker* worker, const ReadbackRequest& request, const ShaderLibrary* shaderLibrary);
    // Two readbacks, recorded in their order.
    static void recordReadbackPair(RenderWorker* worker, const PooledReadback& first, const PooledReadback& second,
                                   const ShaderLibrary* shaderLibrary);
    // Console-order bytes of the next recorded readback's rows; false when none is left.
    bool copyReadback(std::uint32_t firstRow, std::uint32_t lastRow, std::uint32_t width, std::uint32_t siz,
                      std::uint8_t* destination);
    void reset();

    std::unique_ptr<kestra::RenderBuffer> changeCounter;
    std::unique_ptr<kestra::RenderBuffer> changeCounterReadback;
    std::unique_ptr<RAMUploadBufferDescriptorSet> counterSet;
    std::vector<RAMImage> images;
    std::vector<ReadbackSlot> readbacks;
    std::uint32_t imagesUsed = 0;
    std::uint32_t readbacksRecorded = 0;
    std::uint32_t readbacksCopied = 0;
    // The integer target the pixel pass encodes into (one element per
    // pixel, grown to the largest readback) and its framebuffer.
    std::unique_ptr<kestra::RenderTexture> encodeTexture;
    std::unique_ptr<kestra::RenderFramebuffer> encodeFramebuffer;
    std::uint32_t encodeWidth = 0;
    std::uint32_t encodeHeight = 0;
    kestra::RenderFormat encodeFormat = kestra::RenderFormat::UNKNOWN;

private:
    // A readback's slot and image, ready to be encoded into; no slot when it reads nothing.
    struct Prepared {
        ReadbackSlot* slot = nullptr;
        RAMImage* image = nullptr;
        RenderTarget* target = nullptr;
        FbCommonCB constants{};
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0;
    };

    static void resizeImage(kestra::RenderDevice* device, RAMImage& image, std::uint32_t capacity);
    static bool readsNothing(const ReadbackRequest& request);
    // Takes the next slot (in the copy order even when nothing is read).
    Prepared prepareReadback(RenderWorker* worker, const ReadbackRequest& request, const ShaderLibrary* shaderLibrary);
    static void recordEncodeBarriers(kestra::RenderCommandList* list, const Prepared* const* prepared,
                                     std::uint32_t count);
    static void recordSlotCopies(kestra::RenderCommandList* list, const Prepared* const* prepared, std::uint32_t count);
    // The pixel pass that encodes the readback's rows, when it can: a
    // single-sampled source (or colour, read from the resolved texture) in
    // 8-, 16- or 32-bit pixels.
    const ShaderRecord* pixelPass(const ReadbackRequest& request, const ShaderLibrary* shaderLibrary) const;
    void encodeByPixels(RenderWorker* worker, const Prepared& prepared, const ReadbackRequest& request,
                        const ShaderRecord& record);
};

} // namespace Lanth
