#pragma once

// The first elements of a device-local buffer, or the texels of a colour
// texture, copied out on a worker through a readback buffer.

#include "lavapipe_helpers.hpp"

#include "lanth/workers/render_worker.hpp"

#include <cstring>
#include <vector>

namespace Lanth::test {

template <typename T>
std::vector<T> readBackBuffer(RenderWorker& worker, kestra::RenderBuffer* buffer, std::size_t count) {
    using namespace kestra;
    const std::size_t size = count * sizeof(T);
    auto readback =
        worker.device->createBuffer(kestra::test::bufferDesc(size, RenderHeapType::READBACK, RenderBufferFlags::NONE));
    {
        RenderWorkerExecution execution(&worker);
        RenderBufferBarrier barrier{buffer, RenderBufferAccess::READ};
        worker.commandList->barriers(RenderBarrierStage::COPY, &barrier, 1, nullptr, 0);
        worker.commandList->copyBufferRegion({readback.get()}, {buffer}, size);
    }
    return kestra::test::readBufferAs<T>(*readback, count);
}

// The texels of a texture in its own format, texelBytes each, row by row.
inline std::vector<std::uint8_t> readBackTexture(RenderWorker& worker, kestra::RenderTexture* texture,
                                                 kestra::RenderFormat format, std::uint32_t width, std::uint32_t height,
                                                 std::uint32_t texelBytes) {
    using namespace kestra;
    const std::size_t size = static_cast<std::size_t>(width) * height * texelBytes;
    auto readback =
        worker.device->createBuffer(kestra::test::bufferDesc(size, RenderHeapType::READBACK, RenderBufferFlags::NONE));
    {
        RenderWorkerExecution execution(&worker);
        RenderTextureBarrier barrier{texture, RenderTextureLayout::COPY_SOURCE};
        worker.commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
        worker.commandList->copyTextureRegion(
            RenderTextureCopyLocation::PlacedFootprint(readback.get(), format, width, height, 1, width),
            RenderTextureCopyLocation::Subresource(texture), 0, 0, 0, nullptr);
    }
    return kestra::test::readBuffer(*readback, size);
}

} // namespace Lanth::test
