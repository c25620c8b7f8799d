#pragma once

// Per upload stream, a persistent pair of GPU buffers (CPU-visible staging and
// device-local destination). The "Lanth Buffer" thread copies the changed
// element ranges into the staging buffers; the owner then records the
// staging-to-destination copies and their barriers on a worker.
//
// One batch: submit, waitForIdle, then inside a recording on the worker
// commandListBeforeBarriers, commandListCopies, commandListAfterBarriers.
// The source data must stay valid and unchanged until waitForIdle returns.

#include "kestra/render_interface.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Lanth {

struct RenderWorker;

class BufferUploader {
public:
    // Buffers grow to half again what is needed, in steps of this many bytes.
    static constexpr std::uint64_t AllocationGranularity = 256;

    // One upload stream's buffers; owned by whoever owns the stream.
    struct BufferPair {
        std::unique_ptr<kestra::RenderBuffer> staging;
        std::unique_ptr<kestra::RenderBuffer> destination;
        std::vector<std::unique_ptr<kestra::RenderBufferFormattedView>> views;
        std::uint64_t allocatedSize = 0;
    };

    struct UploadRequest {
        // Null: nothing to upload (the buffers are still made when the pair has none).
        const std::uint8_t* data = nullptr;
        std::uint64_t begin = 0;
        // One past the last element, and the element count the buffers must hold.
        std::uint64_t end = 0;
        std::uint64_t stride = 0;
        kestra::RenderBufferFlags bufferFlags = kestra::RenderBufferFlags::NONE;
        std::vector<kestra::RenderFormat> formats;
        BufferPair* bufferPair = nullptr;
    };

    // The size a pair is given when it must hold needed bytes.
    static std::uint64_t allocationSize(std::uint64_t needed);

    explicit BufferUploader(kestra::RenderDevice* device);
    ~BufferUploader();
    BufferUploader(const BufferUploader&) = delete;
    BufferUploader& operator=(const BufferUploader&) = delete;

    void submit(RenderWorker* worker, const std::vector<UploadRequest>& newRequests);
    void waitForIdle();
    void commandListBeforeBarriers(RenderWorker* worker);
    void commandListCopies(RenderWorker* worker);
    void commandListAfterBarriers(RenderWorker* worker);

private:
    void threadLoop();
    void prepareBuffers(kestra::RenderDevice* workerDevice);
    void recordBarriers(RenderWorker* worker, kestra::RenderBufferAccess access, kestra::RenderBarrierStage stages);

    std::unique_ptr<std::thread> thread;
    std::atomic<bool> threadRunning{false};
    bool uploadsPending = false;
    std::mutex uploadMutex;
    std::mutex idleMutex;
    std::condition_variable uploadCondition;
    std::condition_variable idleCondition;
    kestra::RenderDevice* device = nullptr;
    std::vector<UploadRequest> requests;
};

} // namespace Lanth
