#pragma once

#include "d3d12/d3d12_common.hpp"
#include "d3d12/d3d12_queue_plan.hpp"
#include "kestra/render_interface.hpp"

#include <vector>

namespace kestra {

class D3D12Device;

// Direct, compute or copy; UNKNOWN for any other type, which makes no queue.
D3D12_COMMAND_LIST_TYPE toD3D12(RenderCommandListType type);
bool d3d12CommandListTypeKnown(RenderCommandListType type);

// Every queue has a native queue of its own, so no lock is taken.
class D3D12CommandQueue : public RenderCommandQueue {
public:
    ID3D12CommandQueue* d3d = nullptr;
    D3D12Device* device = nullptr;
    RenderCommandListType type = RenderCommandListType::UNKNOWN;

    D3D12CommandQueue(D3D12Device* device, RenderCommandListType type);
    ~D3D12CommandQueue() override;

    std::unique_ptr<RenderCommandList> createCommandList() override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    void executeCommandLists(const RenderCommandList** commandLists, std::uint32_t commandListCount,
                             RenderCommandSemaphore** waitSemaphores, std::uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore** signalSemaphores, std::uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    void waitForCommandFence(RenderCommandFence* fence) override;
};

// A native fence from 0 and an auto-reset event armed once per submission.
class D3D12CommandFence : public RenderCommandFence {
public:
    ID3D12Fence* d3d = nullptr;
    D3D12Device* device = nullptr;
    HANDLE fenceEvent = nullptr;
    D3D12FenceCounter counter;

    explicit D3D12CommandFence(D3D12Device* device);
    ~D3D12CommandFence() override;
};

// A native fence from 1: a wait waits for the last signal.
class D3D12CommandSemaphore : public RenderCommandSemaphore {
public:
    ID3D12Fence* d3d = nullptr;
    D3D12Device* device = nullptr;
    D3D12SemaphoreCounter counter;

    explicit D3D12CommandSemaphore(D3D12Device* device);
    ~D3D12CommandSemaphore() override;
};

// Timestamps resolved into a readback buffer by the command lists.
class D3D12QueryPool : public RenderQueryPool {
public:
    D3D12Device* device = nullptr;
    ID3D12QueryHeap* d3d = nullptr;
    std::vector<std::uint64_t> results;
    std::unique_ptr<RenderBuffer> readbackBuffer;

    D3D12QueryPool(D3D12Device* device, std::uint32_t queryCount);
    ~D3D12QueryPool() override;

    void queryResults() override;
    const std::uint64_t* getResults() const override { return results.data(); }
    std::uint32_t getCount() const override { return static_cast<std::uint32_t>(results.size()); }
};

} // namespace kestra
