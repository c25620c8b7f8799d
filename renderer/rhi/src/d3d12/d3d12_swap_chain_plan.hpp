#pragma once

// The choices of a Direct3D 12 swap chain and framebuffer that need no
// device: buffer count and format, present arguments, and the dimension and
// extent of render-target and depth-stencil views (the API's numbers).

#include "kestra/render_types.hpp"

#include <cstdint>

namespace kestra {

// Flip-model chains have 2 to 16 buffers.
inline constexpr std::uint32_t D3D12SwapChainMinBuffers = 2;
inline constexpr std::uint32_t D3D12SwapChainMaxBuffers = 16;
std::uint32_t d3d12SwapChainBufferCount(std::uint32_t textureCount);

// Flip-model chains hold 8-bit RGBA or BGRA or 16-bit float RGBA; any other
// format becomes B8G8R8A8_UNORM.
RenderFormat d3d12SwapChainFormat(RenderFormat format);

// Swap-chain creation flags: the frame-latency waitable object, and tearing when allowed.
inline constexpr std::uint32_t DXGISwapChainFlagFrameLatencyWaitable = 0x40;
inline constexpr std::uint32_t DXGISwapChainFlagAllowTearing = 0x800;
constexpr std::uint32_t d3d12SwapChainFlags(bool tearingAllowed) {
    return DXGISwapChainFlagFrameLatencyWaitable | (tearingAllowed ? DXGISwapChainFlagAllowTearing : 0u);
}

inline constexpr std::uint32_t DXGIPresentAllowTearing = 0x200;
struct D3D12PresentArgs {
    std::uint32_t syncInterval = 0;
    std::uint32_t flags = 0;
};
// Interval 1 only with vertical sync and no present wait; tearing only
// without vertical sync on a chain made with tearing allowed.
D3D12PresentArgs d3d12PresentArgs(bool vsyncEnabled, bool presentWait, std::uint32_t swapChainFlags);

// Render-target and depth-stencil view dimensions; each maps to the API's own
// value through d3d12RenderTargetDimensionValue or d3d12DepthStencilDimensionValue.
enum class D3D12TargetViewKind : std::uint32_t {
    UNKNOWN,
    TEXTURE1D,
    TEXTURE1DARRAY,
    TEXTURE2D,
    TEXTURE2DARRAY,
    TEXTURE2DMS,
    TEXTURE2DMSARRAY,
    TEXTURE3D,
};
std::uint32_t d3d12RenderTargetDimensionValue(D3D12TargetViewKind kind);
// TEXTURE3D has no depth-stencil form: UNKNOWN (0).
std::uint32_t d3d12DepthStencilDimensionValue(D3D12TargetViewKind kind);

struct D3D12TargetViewPlan {
    std::int32_t format = 0;
    D3D12TargetViewKind kind = D3D12TargetViewKind::UNKNOWN;
    std::uint32_t mipSlice = 0;
    std::uint32_t firstSlice = 0;
    std::uint32_t sliceCount = 0;
};

// The view a framebuffer attachment gets, from the view when there is one
// (may be null) and from the texture otherwise; depth targets take the
// depth-stencil format and have no 3D form.
D3D12TargetViewPlan d3d12TargetViewPlan(const RenderTextureDesc& texture, const RenderTextureViewDesc* view,
                                        bool depth);

} // namespace kestra
