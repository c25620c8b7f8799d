/*
 * Creates a committed D3D12 resource from a buffer description and lets callers map it or take its
 * GPU address. The command list later reads and rewrites resourceStates, so the state given to the
 * API at creation and the one stored must be the same. Ranges that callers pass for mapping are
 * optional, and null is handed on as null.
 */
#include "d3d12/d3d12_buffer.hpp"

#include "d3d12/d3d12_conversions.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_pool.hpp"

namespace kestra {

D3D12Buffer::D3D12Buffer(D3D12Device* parentDevice, D3D12Pool* parentPool, const RenderBufferDesc& bufferDesc)
    : device(parentDevice), pool(parentPool), desc(bufferDesc) {
    D3D12_RESOURCE_DESC resourceDesc = d3d12BufferResourceDesc(desc);
    resourceStates = d3d12InitialBufferState(desc.flags, desc.heapType);
    // The pool's heap governs; outside a pool the buffer's own heap type does.
    D3D12_HEAP_PROPERTIES heap = pool != nullptr ? pool->heapProperties : d3d12HeapProperties(desc.heapType);
    // Even with a pool the resource is a committed one; the pool only lends its heap properties
    // and flags.
    D3D12_HEAP_FLAGS heapFlags = pool != nullptr ? pool->heapFlags : D3D12_HEAP_FLAG_NONE;
    HRESULT result = device->device->CreateCommittedResource(&heap, heapFlags, &resourceDesc, resourceStates, nullptr,
                                                             IID_PPV_ARGS(&d3d));
    // Nothing is thrown, so a failed buffer shows itself by a null d3d.
    if (FAILED(result)) {
        printD3D12Failure("CreateResource", result);
        d3d = nullptr;
    }
}

D3D12Buffer::~D3D12Buffer() {
    releaseD3D12(d3d);
}

void* D3D12Buffer::map(std::uint32_t subresource, const RenderRange* readRange) {
    D3D12_RANGE range = {};
    if (readRange != nullptr) {
        range = {readRange->begin, readRange->end};
    }
    void* data = nullptr;
    // A null range tells D3D12 that the CPU may read everything, whereas begin equal to end says
    // it reads nothing.
    if (FAILED(d3d->Map(subresource, readRange != nullptr ? &range : nullptr, &data))) {
        return nullptr;
    }
    return data;
}

void D3D12Buffer::unmap(std::uint32_t subresource, const RenderRange* writtenRange) {
    D3D12_RANGE range = {};
    if (writtenRange != nullptr) {
        range = {writtenRange->begin, writtenRange->end};
    }
    // Here null means that the whole subresource may have been written.
    d3d->Unmap(subresource, writtenRange != nullptr ? &range : nullptr);
}

std::unique_ptr<RenderBufferFormattedView> D3D12Buffer::createBufferFormattedView(RenderFormat format) {
    return std::make_unique<D3D12BufferFormattedView>(this, format);
}

void D3D12Buffer::setName(const std::string& name) {
    d3d->SetName(wideD3D12String(name).c_str());
}

std::uint64_t D3D12Buffer::getDeviceAddress() const {
    return d3d->GetGPUVirtualAddress();
}

} // namespace kestra
