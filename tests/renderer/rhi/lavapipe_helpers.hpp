/*
 * Builds resource descriptions, records and runs commands on the shared device, and brings results
 * back into host vectors. A Recorder's list is open from construction on, and run() closes,
 * submits, waits and reopens it, so a test can go on recording at once. readTexture adds a copy to
 * the open list and runs it together with whatever was recorded before; the buffer it returns can
 * go straight to readBuffer or readBufferAs. The shared environment must be set up before a
 * Recorder is made.
 */
#pragma once

// Small recording and readback helpers for the tests that share one device.

#include "lavapipe_fixture.hpp"

#include <cstring>
#include <memory>
#include <vector>

namespace kestra::test {

inline RenderBufferDesc bufferDesc(std::uint64_t size, RenderHeapType heap, RenderBufferFlags flags) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    return desc;
}

inline RenderTextureDesc textureDesc(std::uint32_t width, std::uint32_t height, RenderFormat format,
                                     RenderTextureFlags flags, std::uint32_t mipLevels = 1) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.flags = flags;
    desc.mipLevels = mipLevels;
    return desc;
}

// A direct queue, one list and one fence: record, then run and wait.
class Recorder {
public:
    Recorder() : device(SharedLavapipeEnvironment::device()) {
        queue = device.createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList();
        fence = device.createCommandFence();
        list->begin();
    }

    RenderCommandList& operator*() { return *list; }
    RenderCommandList* operator->() { return list.get(); }

    // Ends the recording, runs it and begins the next one.
    void run() {
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        // The wait has to come before begin(), since a list the GPU is still executing must not be
        // recorded again.
        waitForFence(*queue, *fence);
        list->begin();
    }

    RenderDevice& device;
    // Members are destroyed in reverse order, so the fence and the list go before the queue that
    // created the list.
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
};

// One full-screen triangle with the bound pipeline, inside the scissor.
inline void drawFullscreen(Recorder& recorder, std::uint32_t width, std::uint32_t height, RenderRect scissor) {
    RenderViewport viewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    recorder->setViewports(&viewport, 1);
    recorder->setScissors(&scissor, 1);
    recorder->drawInstanced(3, 1, 0, 0);
}

inline std::vector<std::uint8_t> readBuffer(RenderBuffer& buffer, std::size_t size) {
    // Zero-filled, so a buffer that fails to map still yields the full size, all zeros.
    std::vector<std::uint8_t> bytes(size);
    void* data = buffer.map();
    if (data != nullptr) {
        std::memcpy(bytes.data(), data, size);
        buffer.unmap();
    }
    return bytes;
}

template <typename T>
std::vector<T> readBufferAs(RenderBuffer& buffer, std::size_t count) {
    // T must be trivially copyable, as its bytes are copied in directly; four 32-bit values read
    // 16 bytes.
    std::vector<T> values(count);
    std::vector<std::uint8_t> bytes = readBuffer(buffer, count * sizeof(T));
    std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

// Copies mip level `level` of a texture (already in COPY_SOURCE) into a new
// readback buffer of rowBytes x height.
inline std::unique_ptr<RenderBuffer> readTexture(Recorder& recorder, RenderTexture& texture, RenderFormat format,
                                                 std::uint32_t width, std::uint32_t height, std::uint32_t texelBytes,
                                                 std::uint32_t level = 0) {
    // Rows are tightly packed: 64 x 32 texels of 4 bytes take 8192 bytes. Width and height are
    // those of the copied level, not of level 0.
    auto readback = recorder.device.createBuffer(bufferDesc(static_cast<std::uint64_t>(width) * height * texelBytes,
                                                            RenderHeapType::READBACK, RenderBufferFlags::NONE));
    recorder->copyTextureRegion(
        RenderTextureCopyLocation::PlacedFootprint(readback.get(), format, width, height, 1, width),
        RenderTextureCopyLocation::Subresource(&texture, level), 0, 0, 0, nullptr);
    // In Vulkan a fence wait alone does not make device writes visible to the host, so this
    // barrier must be recorded before the list runs.
    RenderBufferBarrier toHost{readback.get(), RenderBufferAccess::READ};
    recorder->barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
    recorder.run();
    return readback;
}

} // namespace kestra::test
