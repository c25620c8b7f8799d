/*
 * Settles heap properties and flags once, at construction, then passes itself to every buffer and
 * texture it creates.
 */
#include "d3d12/d3d12_pool.hpp"

#include "d3d12/d3d12_buffer.hpp"
#include "d3d12/d3d12_conversions.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_texture.hpp"

namespace kestra {

D3D12Pool::D3D12Pool(D3D12Device* parentDevice, const RenderPoolDesc& poolDesc, bool unifiedMemory)
    : device(parentDevice), desc(poolDesc) {
    // With unified memory, a GPU_UPLOAD pool takes the device's custom equivalent of an upload
    // heap; every other case uses the general mapping.
    if (unifiedMemory && desc.heapType == RenderHeapType::GPU_UPLOAD) {
        device->device->GetCustomHeapProperties(&heapProperties, 0, D3D12_HEAP_TYPE_UPLOAD);
    } else {
        heapProperties = d3d12HeapProperties(desc.heapType);
    }
    // Denying both texture classes leaves buffers as the only resources allowed.
    if (desc.allowOnlyBuffers) {
        heapFlags = D3D12_HEAP_FLAG_DENY_RT_DS_TEXTURES | D3D12_HEAP_FLAG_DENY_NON_RT_DS_TEXTURES;
    }
}

std::unique_ptr<RenderBuffer> D3D12Pool::createBuffer(const RenderBufferDesc& bufferDesc) {
    return std::make_unique<D3D12Buffer>(device, this, bufferDesc);
}

std::unique_ptr<RenderTexture> D3D12Pool::createTexture(const RenderTextureDesc& textureDesc) {
    return std::make_unique<D3D12Texture>(device, this, textureDesc);
}

} // namespace kestra
