/*
 * Creates textures as committed resources, or wraps resources that belong to someone else, and
 * makes views of them. Both constructors keep a description with the caller's clear-value pointer
 * removed; ownsResource then decides whether the destructor releases the resource.
 */
#include "d3d12/d3d12_texture.hpp"

#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_pool.hpp"

namespace kestra {

D3D12Texture::D3D12Texture(D3D12Device* parentDevice, D3D12Pool* parentPool, const RenderTextureDesc& textureDesc)
    : device(parentDevice), pool(parentPool), desc(textureDesc) {
    desc.committed = false;
    // The pointer belongs to the caller and may not outlive this call, so only textureDesc is read
    // for the clear value below.
    desc.optimizedClearValue = nullptr;
    D3D12_RESOURCE_DESC resourceDesc = d3d12TextureResourceDesc(textureDesc);
    D3D12_CLEAR_VALUE clear = {};
    if (textureDesc.optimizedClearValue != nullptr) {
        clear = d3d12ClearValue(*textureDesc.optimizedClearValue);
    }
    // A pool supplies only heap properties and flags: each texture is still a committed resource
    // with its own heap. Without a pool it goes to the default heap.
    D3D12_HEAP_PROPERTIES heap = pool != nullptr ? pool->heapProperties : d3d12HeapProperties(RenderHeapType::DEFAULT);
    D3D12_HEAP_FLAGS heapFlags = pool != nullptr ? pool->heapFlags : D3D12_HEAP_FLAG_NONE;
    HRESULT result = device->device->CreateCommittedResource(
        &heap, heapFlags, &resourceDesc, D3D12_RESOURCE_STATE_COMMON,
        textureDesc.optimizedClearValue != nullptr ? &clear : nullptr, IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateResource", result);
        // A failed creation leaves the object alive with a null d3d.
        d3d = nullptr;
    }
}

D3D12Texture::D3D12Texture(ID3D12Resource* wrapped, D3D12Device* parentDevice, const RenderTextureDesc& textureDesc)
    : d3d(wrapped), device(parentDevice), desc(textureDesc), ownsResource(false) {
    desc.committed = false;
    desc.optimizedClearValue = nullptr;
}

D3D12Texture::~D3D12Texture() {
    if (ownsResource) {
        releaseD3D12(d3d);
    }
}

std::unique_ptr<RenderTextureView> D3D12Texture::createTextureView(const RenderTextureViewDesc& viewDesc) {
    return std::make_unique<D3D12TextureView>(this, viewDesc);
}

void D3D12Texture::setName(const std::string& name) {
    d3d->SetName(wideD3D12String(name).c_str());
}

std::uint32_t D3D12Texture::layerCount() const {
    // The API keeps the low 16 bits of the layer count; 3D textures have one layer.
    return desc.dimension == RenderTextureDimension::TEXTURE_3D ? 1 : (desc.arraySize & 0xFFFF);
}

// The record is worked out once, against the texture's levels and layers at this moment; it does
// not follow later changes to the texture's description.
D3D12TextureView::D3D12TextureView(D3D12Texture* viewedTexture, const RenderTextureViewDesc& viewDesc)
    : texture(viewedTexture), desc(viewDesc),
      record(d3d12TextureViewRecord(viewDesc, viewedTexture->desc.mipLevels, viewedTexture->layerCount())) {}

} // namespace kestra
