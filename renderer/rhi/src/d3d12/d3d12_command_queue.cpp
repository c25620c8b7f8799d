/*
 * Creates native Direct3D 12 queues, fences, semaphores and timestamp pools, and turns one
 * submission into queue calls. A submission queues its semaphore waits, runs the lists, then
 * signals the semaphores and last the fence, whose event waitForCommandFence blocks on. Each
 * native object is made in a constructor; a failure is printed and leaves a null pointer, which
 * the submission code tests before use. Timestamps reach the CPU through a readback buffer that
 * queryResults copies and converts.
 */
#include "d3d12/d3d12_command_queue.hpp"

#include "d3d12/d3d12_command_list.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_swap_chain.hpp"

#include <cstring>
#include <vector>

namespace kestra {

namespace {

// Kept between submissions so that its capacity is reused, and per thread so that threads
// submitting at once do not share it. The pointers are borrowed: no reference is taken, and the
// next submission on the thread clears them.
thread_local std::vector<ID3D12CommandList*> submittedListScratch;

} // namespace

bool d3d12CommandListTypeKnown(RenderCommandListType type) {
    return type == RenderCommandListType::DIRECT || type == RenderCommandListType::COMPUTE ||
           type == RenderCommandListType::COPY;
}

// Any type not listed falls to DIRECT, so the queue constructor tests d3d12CommandListTypeKnown
// before it converts.
D3D12_COMMAND_LIST_TYPE toD3D12(RenderCommandListType type) {
    switch (type) {
    case RenderCommandListType::COMPUTE: return D3D12_COMMAND_LIST_TYPE_COMPUTE;
    case RenderCommandListType::COPY: return D3D12_COMMAND_LIST_TYPE_COPY;
    default: return D3D12_COMMAND_LIST_TYPE_DIRECT;
    }
}

D3D12CommandQueue::D3D12CommandQueue(D3D12Device* parentDevice, RenderCommandListType queueType)
    : device(parentDevice), type(queueType) {
    // An unknown type leaves d3d null, and executeCommandLists then returns without doing
    // anything.
    if (!d3d12CommandListTypeKnown(type)) {
        return;
    }
    D3D12_COMMAND_QUEUE_DESC desc = {};
    desc.Type = toD3D12(type);
    desc.Priority = D3D12_COMMAND_QUEUE_PRIORITY_NORMAL;
    desc.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
    desc.NodeMask = 0;
    HRESULT result = device->device->CreateCommandQueue(&desc, IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateCommandQueue", result);
        d3d = nullptr;
    }
}

D3D12CommandQueue::~D3D12CommandQueue() {
    releaseD3D12(d3d);
}

std::unique_ptr<RenderCommandList> D3D12CommandQueue::createCommandList() {
    return std::make_unique<D3D12CommandList>(this);
}

std::unique_ptr<RenderSwapChain> D3D12CommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    return std::make_unique<D3D12SwapChain>(this, desc);
}

// Waits, execution and signals go to the same native queue, which handles them in the order they
// are queued. Moving a signal above ExecuteCommandLists would report the work as done before it
// ran.
void D3D12CommandQueue::executeCommandLists(const RenderCommandList** commandLists, std::uint32_t commandListCount,
                                            RenderCommandSemaphore** waitSemaphores, std::uint32_t waitSemaphoreCount,
                                            RenderCommandSemaphore** signalSemaphores,
                                            std::uint32_t signalSemaphoreCount, RenderCommandFence* signalFence) {
    if (d3d == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < waitSemaphoreCount; i++) {
        auto* semaphore = static_cast<D3D12CommandSemaphore*>(waitSemaphores[i]);
        if (semaphore->d3d != nullptr) {
            // This makes the GPU queue wait, not the calling thread. The value is read now, so the
            // signal it refers to must already have been counted on the semaphore.
            d3d->Wait(semaphore->d3d, semaphore->counter.waitValue());
        }
    }

    std::vector<ID3D12CommandList*>& lists = submittedListScratch;
    lists.clear();
    for (std::uint32_t i = 0; i < commandListCount; i++) {
        const auto* list = static_cast<const D3D12CommandList*>(commandLists[i]);
        if (list->d3d != nullptr) {
            lists.push_back(list->d3d);
        }
    }
    // A submission may have no lists, or only lists without a native object; its waits and signals
    // are still queued.
    if (!lists.empty()) {
        d3d->ExecuteCommandLists(static_cast<UINT>(lists.size()), lists.data());
    }

    for (std::uint32_t i = 0; i < signalSemaphoreCount; i++) {
        auto* semaphore = static_cast<D3D12CommandSemaphore*>(signalSemaphores[i]);
        std::uint64_t value = semaphore->counter.signal();
        if (semaphore->d3d != nullptr) {
            d3d->Signal(semaphore->d3d, value);
        }
    }

    if (signalFence != nullptr) {
        auto* fence = static_cast<D3D12CommandFence*>(signalFence);
        std::uint64_t value = fence->counter.signal();
        if (fence->d3d != nullptr) {
            d3d->Signal(fence->d3d, value);
            // Armed with the value just signalled. If the GPU has already reached it, the event is
            // set at once, so arming after Signal loses nothing.
            fence->d3d->SetEventOnCompletion(value, fence->fenceEvent);
        }
    }
}

// Blocks the thread without a timeout. The event resets itself when a wait returns, so each wait
// uses up one submission: a second wait without a new submission would not return.
void D3D12CommandQueue::waitForCommandFence(RenderCommandFence* fence) {
    auto* d3d12Fence = static_cast<D3D12CommandFence*>(fence);
    if (d3d12Fence->fenceEvent != nullptr) {
        WaitForSingleObjectEx(d3d12Fence->fenceEvent, INFINITE, FALSE);
    }
}

D3D12CommandFence::D3D12CommandFence(D3D12Device* parentDevice) : device(parentDevice) {
    HRESULT result = device->device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateFence", result);
        d3d = nullptr;
        // Leaves fenceEvent null, so waitForCommandFence returns at once for this fence.
        return;
    }
    // Auto-reset (second argument) and initially not signalled (third argument).
    fenceEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

D3D12CommandFence::~D3D12CommandFence() {
    releaseD3D12(d3d);
    if (fenceEvent != nullptr) {
        CloseHandle(fenceEvent);
    }
}

D3D12CommandSemaphore::D3D12CommandSemaphore(D3D12Device* parentDevice) : device(parentDevice) {
    HRESULT result = device->device->CreateFence(D3D12SemaphoreCounter::InitialFenceValue, D3D12_FENCE_FLAG_NONE,
                                                 IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateFence", result);
        d3d = nullptr;
    }
}

D3D12CommandSemaphore::~D3D12CommandSemaphore() {
    releaseD3D12(d3d);
}

D3D12QueryPool::D3D12QueryPool(D3D12Device* parentDevice, std::uint32_t queryCount) : device(parentDevice) {
    D3D12_QUERY_HEAP_DESC desc = {};
    desc.Type = D3D12_QUERY_HEAP_TYPE_TIMESTAMP;
    desc.Count = queryCount;
    desc.NodeMask = 0;
    HRESULT result = device->device->CreateQueryHeap(&desc, IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateQueryHeap", result);
        d3d = nullptr;
        return;
    }
    RenderBufferDesc bufferDesc;
    // Each timestamp is a 64-bit tick count, so 64 queries take 512 bytes.
    bufferDesc.size = std::uint64_t(queryCount) * sizeof(std::uint64_t);
    bufferDesc.heapType = RenderHeapType::READBACK;
    readbackBuffer = device->createBuffer(bufferDesc);
    results.assign(queryCount, 0);
}

D3D12QueryPool::~D3D12QueryPool() {
    readbackBuffer.reset();
    releaseD3D12(d3d);
}

// Does not wait for the GPU: the list that resolves the queries must have finished first. Every
// call copies raw ticks over the old results before converting, so repeated calls do not convert a
// value twice.
void D3D12QueryPool::queryResults() {
    if (readbackBuffer == nullptr || results.empty()) {
        return;
    }
    RenderRange whole = {0, results.size() * sizeof(std::uint64_t)};
    void* data = readbackBuffer->map(0, &whole);
    if (data == nullptr) {
        return;
    }
    std::memcpy(results.data(), data, whole.end);
    // An empty range tells the API that the CPU wrote nothing to the mapping.
    RenderRange nothingWritten = {0, 0};
    readbackBuffer->unmap(0, &nothingWritten);
    for (std::uint64_t& value : results) {
        value = d3d12TicksToNanoseconds(value, device->timestampFrequency);
    }
}

} // namespace kestra
