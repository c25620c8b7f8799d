#pragma once

#include "d3d12/d3d12_conversions.hpp"
#include "kestra/render_interface.hpp"

namespace kestra {

class D3D12Device;
class D3D12Pool;

class D3D12Texture : public RenderTexture {
public:
    ID3D12Resource* d3d = nullptr;
    D3D12_RESOURCE_STATES resourceStates = D3D12_RESOURCE_STATE_COMMON;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;
    D3D12Device* device = nullptr;
    D3D12Pool* pool = nullptr;
    // Kept without committed; optimizedClearValue is not kept either.
    RenderTextureDesc desc;
    // False for a swap chain's textures, which wrap buffers they do not own.
    bool ownsResource = true;

    D3D12Texture(D3D12Device* device, D3D12Pool* pool, const RenderTextureDesc& desc);
    // Wraps a resource that someone else owns and releases.
    D3D12Texture(ID3D12Resource* wrapped, D3D12Device* device, const RenderTextureDesc& desc);
    ~D3D12Texture() override;

    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) override;
    void setName(const std::string& name) override;

    // Layers a view can cover.
    std::uint32_t layerCount() const;
};

class D3D12TextureView : public RenderTextureView {
public:
    D3D12Texture* texture = nullptr;
    RenderTextureViewDesc desc;
    // Readable format, clamped extent and component mapping.
    D3D12TextureViewRecord record;

    D3D12TextureView(D3D12Texture* texture, const RenderTextureViewDesc& desc);
};

} // namespace kestra
