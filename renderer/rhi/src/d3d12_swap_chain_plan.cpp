/*
 * Chooses swap chain settings and describes render target and depth target views in the numbers
 * DXGI and D3D12 use. d3d12TargetViewPlan picks the view kind, format, mip level and slices; the
 * two dimension functions then turn such a kind into the number for a render target or
 * depth-stencil view.
 */
#include "d3d12/d3d12_swap_chain_plan.hpp"

#include "d3d12/d3d12_pipeline_plan.hpp"

#include <algorithm>

namespace kestra {

std::uint32_t d3d12SwapChainBufferCount(std::uint32_t textureCount) {
    return std::clamp(textureCount, D3D12SwapChainMinBuffers, D3D12SwapChainMaxBuffers);
}

// Formats other than these three are replaced with B8G8R8A8_UNORM, so the result may differ from
// the request.
RenderFormat d3d12SwapChainFormat(RenderFormat format) {
    switch (format) {
    case RenderFormat::R16G16B16A16_FLOAT:
    case RenderFormat::R8G8B8A8_UNORM:
    case RenderFormat::B8G8R8A8_UNORM: return format;
    default: return RenderFormat::B8G8R8A8_UNORM;
    }
}

// With vsync on and presentWait set, the interval is 0 but tearing stays off. DXGI accepts the
// tearing flag only with interval 0 and a swap chain created to allow it, which is why both
// conditions are tested.
D3D12PresentArgs d3d12PresentArgs(bool vsyncEnabled, bool presentWait, std::uint32_t swapChainFlags) {
    D3D12PresentArgs args;
    args.syncInterval = vsyncEnabled && !presentWait ? 1 : 0;
    if (!vsyncEnabled && (swapChainFlags & DXGISwapChainFlagAllowTearing) != 0) {
        args.flags = DXGIPresentAllowTearing;
    }
    return args;
}

std::uint32_t d3d12RenderTargetDimensionValue(D3D12TargetViewKind kind) {
    switch (kind) {
    case D3D12TargetViewKind::TEXTURE1D: return 2;
    case D3D12TargetViewKind::TEXTURE1DARRAY: return 3;
    case D3D12TargetViewKind::TEXTURE2D: return 4;
    case D3D12TargetViewKind::TEXTURE2DARRAY: return 5;
    case D3D12TargetViewKind::TEXTURE2DMS: return 6;
    case D3D12TargetViewKind::TEXTURE2DMSARRAY: return 7;
    case D3D12TargetViewKind::TEXTURE3D: return 8;
    default: return 0;
    }
}

// Depth-stencil numbers are one lower than the render target ones, because D3D12 has no buffer
// entry in this enum. It has no 3D entry either, so TEXTURE3D gives 0.
std::uint32_t d3d12DepthStencilDimensionValue(D3D12TargetViewKind kind) {
    switch (kind) {
    case D3D12TargetViewKind::TEXTURE1D: return 1;
    case D3D12TargetViewKind::TEXTURE1DARRAY: return 2;
    case D3D12TargetViewKind::TEXTURE2D: return 3;
    case D3D12TargetViewKind::TEXTURE2DARRAY: return 4;
    case D3D12TargetViewKind::TEXTURE2DMS: return 5;
    case D3D12TargetViewKind::TEXTURE2DMSARRAY: return 6;
    default: return 0;
    }
}

// Without a view, the plan covers mip 0 and all layers of the texture, in the texture's own
// format.
D3D12TargetViewPlan d3d12TargetViewPlan(const RenderTextureDesc& texture, const RenderTextureViewDesc* view,
                                        bool depth) {
    D3D12TargetViewPlan plan;
    RenderFormat format = view != nullptr ? view->format : texture.format;
    plan.format = depth ? d3d12DepthStencilFormatValue(format) : dxgiFormatValue(format);
    plan.mipSlice = view != nullptr ? view->mipSlice : 0;
    plan.firstSlice = view != nullptr ? view->arrayIndex : 0;
    plan.sliceCount = view != nullptr ? view->arraySize : texture.arraySize;
    // Decided by the texture, not the view: a view of one layer in a six-layer 2D texture is still
    // TEXTURE2DARRAY, with a sliceCount of 1.
    bool arrayed = texture.arraySize >= 2;
    bool multisampled = texture.multisampling.sampleCount > 1;
    std::uint32_t dimension =
        view != nullptr ? static_cast<std::uint32_t>(view->dimension) : static_cast<std::uint32_t>(texture.dimension);
    // View and texture dimensions are compared as plain numbers, so the two enums must agree on
    // these values. A number that matches no case leaves the default kind, as does a 3D depth
    // target.
    switch (dimension) {
    case static_cast<std::uint32_t>(RenderTextureDimension::TEXTURE_3D):
        if (!depth) {
            plan.kind = D3D12TargetViewKind::TEXTURE3D;
            plan.firstSlice = 0;
            plan.sliceCount = 1;
        }
        break;
    case static_cast<std::uint32_t>(RenderTextureDimension::TEXTURE_2D):
        if (arrayed) {
            plan.kind = multisampled ? D3D12TargetViewKind::TEXTURE2DMSARRAY : D3D12TargetViewKind::TEXTURE2DARRAY;
        } else {
            plan.kind = multisampled ? D3D12TargetViewKind::TEXTURE2DMS : D3D12TargetViewKind::TEXTURE2D;
        }
        break;
    case static_cast<std::uint32_t>(RenderTextureDimension::TEXTURE_1D):
        plan.kind = arrayed ? D3D12TargetViewKind::TEXTURE1DARRAY : D3D12TargetViewKind::TEXTURE1D;
        break;
    default: break;
    }
    return plan;
}

} // namespace kestra
