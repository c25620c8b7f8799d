/*
 * Sends changed element ranges from the CPU to device buffers through a staging copy, with the
 * memcpy done on a thread of its own. submit waits until the previous batch is copied, stores the
 * new requests, creates or grows their buffer pairs and wakes the thread, which fills the mapped
 * staging memory. The commandList methods then record barriers, copies and barriers again from the
 * same requests, in that order. The recorded copies read staging memory when the list runs, so
 * waitForIdle has to return before the list is executed.
 */
#include "lanth/workers/buffer_uploader.hpp"

#include "lanth/workers/render_worker.hpp"
#include "lanth/thread.hpp"

#include <algorithm>
#include <cstring>

namespace Lanth {

namespace {

// Reused between calls so that a warm recording allocates nothing.
thread_local std::vector<kestra::RenderBufferBarrier> barrierScratch;

// An empty or dataless request still gets its buffers created but is passed over by the memcpy,
// the barriers and the copies alike, so the three stay in step.
bool uploads(const BufferUploader::UploadRequest& request) {
    return request.data != nullptr && request.begin < request.end;
}

} // namespace

// Adds half again as headroom so that slow growth does not reallocate on each submit, then rounds
// up to whole granules. A need of two granules gives three, and a need of 0 still gives one.
std::uint64_t BufferUploader::allocationSize(std::uint64_t needed) {
    std::uint64_t size = std::max<std::uint64_t>(AllocationGranularity, needed * 3 / 2);
    return (size + AllocationGranularity - 1) / AllocationGranularity * AllocationGranularity;
}

BufferUploader::BufferUploader(kestra::RenderDevice* renderDevice) : device(renderDevice) {
    // Set before the thread starts, since the loop would otherwise see false and exit at once.
    threadRunning = true;
    thread = std::make_unique<std::thread>(&BufferUploader::threadLoop, this);
}

BufferUploader::~BufferUploader() {
    {
        // Changing the flag under the mutex the thread waits with keeps the wake-up from falling
        // between its check and its sleep.
        std::lock_guard lock(uploadMutex);
        threadRunning = false;
    }
    uploadCondition.notify_all();
    thread->join();
    thread.reset();
    requests.clear();
}

void BufferUploader::submit(RenderWorker* worker, const std::vector<UploadRequest>& newRequests) {
    // A batch the thread has not copied yet is not overwritten.
    waitForIdle();
    {
        std::lock_guard lock(uploadMutex);
        requests = newRequests;
        // Runs on the stored copy under the lock, so the thread sees a batch only once its staging
        // buffers exist, and the caller's vector keeps its own begin values.
        prepareBuffers(worker->device);
        uploadsPending = true;
    }
    uploadCondition.notify_all();
}

void BufferUploader::waitForIdle() {
    std::unique_lock lock(idleMutex);
    idleCondition.wait(lock, [this] { return !uploadsPending; });
}

void BufferUploader::prepareBuffers(kestra::RenderDevice* workerDevice) {
    for (UploadRequest& request : requests) {
        BufferPair& pair = *request.bufferPair;
        std::uint64_t needed = request.end * request.stride;
        // Existing buffers are kept while they are large enough. With stride 4 and end 100 the
        // need is 400 bytes: 512 allocated stays, 256 is replaced.
        if (pair.destination != nullptr && !(uploads(request) && pair.allocatedSize < needed)) {
            continue;
        }
        // The views refer to the old destination, so they go before it is replaced.
        pair.views.clear();
        pair.allocatedSize = allocationSize(needed);
        kestra::RenderBufferDesc desc;
        desc.size = pair.allocatedSize;
        desc.heapType = kestra::RenderHeapType::UPLOAD;
        pair.staging = workerDevice->createBuffer(desc);
        desc.heapType = kestra::RenderHeapType::DEFAULT;
        desc.flags = request.bufferFlags;
        pair.destination = workerDevice->createBuffer(desc);
        for (kestra::RenderFormat format : request.formats) {
            pair.views.push_back(pair.destination->createBufferFormattedView(format));
        }
        // New buffers hold nothing yet: the whole range goes up.
        request.begin = 0;
    }
}

void BufferUploader::threadLoop() {
    Thread::setCurrentThreadName("Lanth Buffer");
    Thread::setCurrentThreadPriority(Thread::Priority::Normal);
    while (threadRunning) {
        std::unique_lock lock(uploadMutex);
        uploadCondition.wait(lock, [this] { return !threadRunning || uploadsPending; });
        if (threadRunning) {
            for (const UploadRequest& request : requests) {
                if (!uploads(request)) {
                    continue;
                }
                kestra::RenderRange written{request.begin * request.stride, request.end * request.stride};
                auto* bytes = static_cast<std::uint8_t*>(request.bufferPair->staging->map(0));
                if (bytes == nullptr) {
                    continue;
                }
                // The same offset applies to source and staging, so data points at element 0 and
                // not at begin.
                std::memcpy(bytes + written.begin, request.data + written.begin, written.end - written.begin);
                request.bufferPair->staging->unmap(0, &written);
            }
        }
        {
            // Reached on shutdown as well, so a waiter is released even when the batch was not
            // copied.
            std::lock_guard idle(idleMutex);
            uploadsPending = false;
        }
        idleCondition.notify_all();
    }
}

void BufferUploader::recordBarriers(RenderWorker* worker, kestra::RenderBufferAccess access,
                                    kestra::RenderBarrierStage stages) {
    barrierScratch.clear();
    for (const UploadRequest& request : requests) {
        if (uploads(request)) {
            barrierScratch.push_back({request.bufferPair->destination.get(), access});
        }
    }
    // With nothing to upload no barrier command is recorded.
    if (!barrierScratch.empty()) {
        worker->commandList->barriers(stages, barrierScratch.data(), static_cast<std::uint32_t>(barrierScratch.size()),
                                      nullptr, 0);
    }
}

void BufferUploader::commandListBeforeBarriers(RenderWorker* worker) {
    recordBarriers(worker, kestra::RenderBufferAccess::WRITE, kestra::RenderBarrierStage::COPY);
}

void BufferUploader::commandListCopies(RenderWorker* worker) {
    for (const UploadRequest& request : requests) {
        if (!uploads(request)) {
            continue;
        }
        // Staging mirrors the destination's layout, so one offset serves both. Elements 10 to 20
        // of stride 16 copy 160 bytes at offset 160.
        std::uint64_t offset = request.begin * request.stride;
        worker->commandList->copyBufferRegion({request.bufferPair->destination.get(), offset},
                                              {request.bufferPair->staging.get(), offset},
                                              (request.end - request.begin) * request.stride);
    }
}

void BufferUploader::commandListAfterBarriers(RenderWorker* worker) {
    recordBarriers(worker, kestra::RenderBufferAccess::READ,
                   kestra::RenderBarrierStage::GRAPHICS | kestra::RenderBarrierStage::COMPUTE |
                       kestra::RenderBarrierStage::COPY);
}

} // namespace Lanth
