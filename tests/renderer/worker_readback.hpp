#pragma once

// The first elements of a device-local buffer, copied out on a worker through
// a readback buffer.

#include "lavapipe_helpers.hpp"

#include "lanth/render_worker.hpp"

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

} // namespace Lanth::test
