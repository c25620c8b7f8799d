#pragma once

#include "d3d12/d3d12_common.hpp"
#include "d3d12/d3d12_descriptor_ranges.hpp"

#include <cstdint>

namespace kestra {

// One native descriptor heap, created once at full size, and its free runs.
class D3D12DescriptorHeapAllocator {
public:
    ID3D12DescriptorHeap* heap = nullptr;
    std::uint32_t capacity = 0;
    ID3D12Device* device = nullptr;
    D3D12_CPU_DESCRIPTOR_HANDLE hostStart = {};
    D3D12_GPU_DESCRIPTOR_HANDLE shaderStart = {};
    std::uint32_t descriptorSize = 0;
    // Empty when the heap could not be made.
    D3D12DescriptorRanges ranges;

    D3D12DescriptorHeapAllocator(ID3D12Device* device, std::uint32_t capacity, D3D12_DESCRIPTOR_HEAP_TYPE type);
    ~D3D12DescriptorHeapAllocator();
    D3D12DescriptorHeapAllocator(const D3D12DescriptorHeapAllocator&) = delete;
    D3D12DescriptorHeapAllocator& operator=(const D3D12DescriptorHeapAllocator&) = delete;

    // First slot of count free slots, or D3D12DescriptorRanges::NoSpace.
    std::uint32_t allocate(std::uint32_t count);
    bool free(std::uint32_t offset, std::uint32_t count);
    std::uint32_t getFreeCount() const { return ranges.getFreeCount(); }
    D3D12_CPU_DESCRIPTOR_HANDLE getHostHandleAt(std::uint32_t slot) const;
    D3D12_GPU_DESCRIPTOR_HANDLE getShaderHandleAt(std::uint32_t slot) const;
};

} // namespace kestra
