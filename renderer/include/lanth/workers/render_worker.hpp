#pragma once

// A named command queue with one command list and one fence: components record
// into the list and submit it synchronously.

#include "kestra/render_interface.hpp"

#include <memory>
#include <string>

namespace Lanth {

struct RenderWorker {
    kestra::RenderDevice* device = nullptr;
    std::string name;
    std::unique_ptr<kestra::RenderCommandQueue> commandQueue;
    std::unique_ptr<kestra::RenderCommandList> commandList;
    std::unique_ptr<kestra::RenderCommandFence> commandFence;

    RenderWorker(kestra::RenderDevice* device, const std::string& name, kestra::RenderCommandListType commandListType);
    ~RenderWorker();
    RenderWorker(const RenderWorker&) = delete;
    RenderWorker& operator=(const RenderWorker&) = delete;

    // Submits the list with no semaphores, signalling the fence.
    void execute();
    // Blocks until the fence is signalled.
    void wait();
};

// Records on a worker for the length of a scope: leaving it ends the list,
// executes it and waits, so the GPU has finished the recorded work.
struct RenderWorkerExecution {
    RenderWorker* worker = nullptr;

    explicit RenderWorkerExecution(RenderWorker* worker);
    ~RenderWorkerExecution();
    RenderWorkerExecution(const RenderWorkerExecution&) = delete;
    RenderWorkerExecution& operator=(const RenderWorkerExecution&) = delete;
};

} // namespace Lanth
