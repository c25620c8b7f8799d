/*
 * Creates one native descriptor heap at full size and turns slot numbers into CPU and GPU handles.
 * Taking and freeing slots is bookkeeping in the range object and touches no descriptor. If the
 * heap could not be made, that object gets a capacity of zero.
 */
#include "d3d12/d3d12_descriptor_heap_allocator.hpp"

namespace kestra {

namespace {

bool shaderVisible(D3D12_DESCRIPTOR_HEAP_TYPE type) {
    return type == D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV || type == D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER;
}

// The heap's native start, or 0 (no free range) when it could not be made.
ID3D12DescriptorHeap* createHeap(ID3D12Device* device, std::uint32_t capacity, D3D12_DESCRIPTOR_HEAP_TYPE type) {
    D3D12_DESCRIPTOR_HEAP_DESC desc = {};
    desc.Type = type;
    desc.NumDescriptors = capacity;
    desc.Flags = shaderVisible(type) ? D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE : D3D12_DESCRIPTOR_HEAP_FLAG_NONE;
    desc.NodeMask = 0;
    ID3D12DescriptorHeap* heap = nullptr;
    HRESULT result = device->CreateDescriptorHeap(&desc, IID_PPV_ARGS(&heap));
    if (FAILED(result)) {
        printD3D12Failure("CreateDescriptorHeap", result);
        return nullptr;
    }
    return heap;
}

} // namespace

// Members initialise in declaration order, and ranges reads heap, so heap must stay declared
// before it.
D3D12DescriptorHeapAllocator::D3D12DescriptorHeapAllocator(ID3D12Device* parentDevice, std::uint32_t heapCapacity,
                                                           D3D12_DESCRIPTOR_HEAP_TYPE type)
    : heap(createHeap(parentDevice, heapCapacity, type)), capacity(heapCapacity), device(parentDevice),
      descriptorSize(parentDevice->GetDescriptorHandleIncrementSize(type)), ranges(heap != nullptr ? heapCapacity : 0) {
    if (heap == nullptr) {
        return;
    }
    heap->GetCPUDescriptorHandleForHeapStart(&hostStart);
    // Render target and depth heaps have no GPU start: shaderStart stays 0 for them, and
    // getShaderHandleAt gives no usable handle.
    if (shaderVisible(type)) {
        heap->GetGPUDescriptorHandleForHeapStart(&shaderStart);
    }
}

D3D12DescriptorHeapAllocator::~D3D12DescriptorHeapAllocator() {
    releaseD3D12(heap);
}

std::uint32_t D3D12DescriptorHeapAllocator::allocate(std::uint32_t count) {
    return ranges.allocate(count);
}

bool D3D12DescriptorHeapAllocator::free(std::uint32_t offset, std::uint32_t count) {
    return ranges.free(offset, count);
}

D3D12_CPU_DESCRIPTOR_HANDLE D3D12DescriptorHeapAllocator::getHostHandleAt(std::uint32_t slot) const {
    // With a start of 0x1000 and a descriptor size of 32, slot 3 is at 0x1060. The slot is not
    // checked against the capacity.
    return {hostStart.ptr + std::size_t(slot) * descriptorSize};
}

D3D12_GPU_DESCRIPTOR_HANDLE D3D12DescriptorHeapAllocator::getShaderHandleAt(std::uint32_t slot) const {
    return {shaderStart.ptr + std::uint64_t(slot) * descriptorSize};
}

} // namespace kestra
