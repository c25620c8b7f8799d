/*
 * Declares the framebuffer, which owns its descriptor slots in the device's target heaps but only
 * borrows the device and the textures, along with the functions that turn a view plan into native
 * records.
 */
#pragma once

#include "d3d12/d3d12_common.hpp"
#include "d3d12/d3d12_swap_chain_plan.hpp"
#include "kestra/render_interface.hpp"

#include <vector>

namespace kestra {

class D3D12Device;
class D3D12Texture;

// The native view records of a framebuffer attachment.
D3D12_RENDER_TARGET_VIEW_DESC d3d12RenderTargetViewDesc(const D3D12TargetViewPlan& plan);
D3D12_DEPTH_STENCIL_VIEW_DESC d3d12DepthStencilViewDesc(const D3D12TargetViewPlan& plan, bool readOnly);

// Render-target and depth-stencil views in the device's target heaps.
class D3D12Framebuffer : public RenderFramebuffer {
public:
    D3D12Device* device = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<const D3D12Texture*> colorTargets;
    const D3D12Texture* depthTarget = nullptr;
    std::vector<D3D12_CPU_DESCRIPTOR_HANDLE> colorHandles;
    std::vector<std::uint32_t> colorSlots;
    D3D12_CPU_DESCRIPTOR_HANDLE depthHandle = {};
    // Signed so that -1 can mean no depth view, since slot 0 is a valid slot.
    std::int32_t depthSlot = -1;

    D3D12Framebuffer(D3D12Device* device, const RenderFramebufferDesc& desc);
    ~D3D12Framebuffer() override;

    std::uint32_t getWidth() const override { return width; }
    std::uint32_t getHeight() const override { return height; }
};

} // namespace kestra
