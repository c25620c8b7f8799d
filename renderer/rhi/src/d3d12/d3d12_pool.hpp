#pragma once

#include "d3d12/d3d12_common.hpp"
#include "kestra/render_interface.hpp"

namespace kestra {

class D3D12Device;

// Resources made through a pool are committed in the pool's heap with its
// flags; block counts and the linear algorithm have no effect on them.
class D3D12Pool : public RenderPool {
public:
    D3D12_HEAP_PROPERTIES heapProperties = {};
    D3D12_HEAP_FLAGS heapFlags = D3D12_HEAP_FLAG_NONE;
    D3D12Device* device = nullptr;
    RenderPoolDesc desc;

    D3D12Pool(D3D12Device* device, const RenderPoolDesc& desc, bool unifiedMemory);

    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
};

} // namespace kestra
