/*
 * Bundles a command queue with one command list and one fence. RenderWorkerExecution opens the
 * list when constructed; its destructor closes it, submits it and blocks on the fence, so the list
 * can be recorded again after the scope ends.
 */
#include "lanth/workers/render_worker.hpp"

namespace Lanth {

RenderWorker::RenderWorker(kestra::RenderDevice* renderDevice, const std::string& workerName,
                           kestra::RenderCommandListType commandListType)
    : device(renderDevice), name(workerName) {
    commandQueue = device->createCommandQueue(commandListType);
    commandList = commandQueue->createCommandList();
    commandFence = device->createCommandFence();
}

// Releases in reverse order of creation, so the queue outlives the list made from it.
RenderWorker::~RenderWorker() {
    commandFence.reset();
    commandList.reset();
    commandQueue.reset();
}

void RenderWorker::execute() {
    const kestra::RenderCommandList* lists[] = {commandList.get()};
    commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, commandFence.get());
}

void RenderWorker::wait() {
    commandQueue->waitForCommandFence(commandFence.get());
}

RenderWorkerExecution::RenderWorkerExecution(RenderWorker* renderWorker) : worker(renderWorker) {
    worker->commandList->begin();
}

RenderWorkerExecution::~RenderWorkerExecution() {
    worker->commandList->end();
    worker->execute();
    worker->wait();
}

} // namespace Lanth
