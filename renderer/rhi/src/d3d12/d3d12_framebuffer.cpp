/*
 * Builds the render-target and depth-stencil views of a framebuffer. Each attachment is resolved
 * to a texture, planned by d3d12TargetViewPlan, turned into a native view record and written to a
 * slot of the device's colour or depth target heap. The constructor keeps the slot numbers and the
 * destructor hands them back to the same heaps, so the device must outlive the framebuffer. A full
 * heap is reported on stderr and leaves out that view instead of failing the whole object.
 */
#include "d3d12/d3d12_framebuffer.hpp"

#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_texture.hpp"

#include <cstdio>

namespace kestra {

// The dimension helpers return plain numbers that are cast to these enums. The two enums are
// offset, as only the render-target one has a buffer entry: a 1D texture is 2 here but 1 for
// depth, so the values can't be shared.
static_assert(D3D12_RTV_DIMENSION_TEXTURE1D == 2 && D3D12_RTV_DIMENSION_TEXTURE2DMS == 6 &&
              D3D12_RTV_DIMENSION_TEXTURE3D == 8);
static_assert(D3D12_DSV_DIMENSION_TEXTURE1D == 1 && D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY == 6);

namespace {

// The extent members both view records name alike.
template <typename View>
void fillTargetExtent(View& view, const D3D12TargetViewPlan& plan) {
    // Only the union member matching the kind may be written, since the members overlap in memory.
    switch (plan.kind) {
    case D3D12TargetViewKind::TEXTURE1D: view.Texture1D.MipSlice = plan.mipSlice; break;
    case D3D12TargetViewKind::TEXTURE1DARRAY:
        view.Texture1DArray.MipSlice = plan.mipSlice;
        view.Texture1DArray.FirstArraySlice = plan.firstSlice;
        view.Texture1DArray.ArraySize = plan.sliceCount;
        break;
    case D3D12TargetViewKind::TEXTURE2D: view.Texture2D.MipSlice = plan.mipSlice; break;
    case D3D12TargetViewKind::TEXTURE2DARRAY:
        view.Texture2DArray.MipSlice = plan.mipSlice;
        view.Texture2DArray.FirstArraySlice = plan.firstSlice;
        view.Texture2DArray.ArraySize = plan.sliceCount;
        break;
    // Multisampled textures have a single mip level, so there is no mip slice to set.
    case D3D12TargetViewKind::TEXTURE2DMSARRAY:
        view.Texture2DMSArray.FirstArraySlice = plan.firstSlice;
        view.Texture2DMSArray.ArraySize = plan.sliceCount;
        break;
    // A plain multisampled 2D view has no extent to fill in. A 3D view is completed by
    // d3d12RenderTargetViewDesc, because the depth-stencil record has no 3D member and this
    // template would not compile with one.
    default: break;
    }
}

} // namespace

D3D12_RENDER_TARGET_VIEW_DESC d3d12RenderTargetViewDesc(const D3D12TargetViewPlan& plan) {
    // Zeroed first, so fields not written below, such as the plane slice of a 2D view, select
    // plane 0.
    D3D12_RENDER_TARGET_VIEW_DESC view = {};
    view.Format = static_cast<DXGI_FORMAT>(plan.format);
    view.ViewDimension = static_cast<D3D12_RTV_DIMENSION>(d3d12RenderTargetDimensionValue(plan.kind));
    fillTargetExtent(view, plan);
    if (plan.kind == D3D12TargetViewKind::TEXTURE3D) {
        // For a volume the slice range counts depth slices: first slice 2 with count 3 covers W
        // slices 2, 3 and 4.
        view.Texture3D = {plan.mipSlice, plan.firstSlice, plan.sliceCount};
    }
    return view;
}

D3D12_DEPTH_STENCIL_VIEW_DESC d3d12DepthStencilViewDesc(const D3D12TargetViewPlan& plan, bool readOnly) {
    D3D12_DEPTH_STENCIL_VIEW_DESC view = {};
    view.Format = static_cast<DXGI_FORMAT>(plan.format);
    view.ViewDimension = static_cast<D3D12_DSV_DIMENSION>(d3d12DepthStencilDimensionValue(plan.kind));
    // This flag covers depth alone; a read-only stencil plane would need its own flag.
    view.Flags = readOnly ? D3D12_DSV_FLAG_READ_ONLY_DEPTH : D3D12_DSV_FLAG_NONE;
    fillTargetExtent(view, plan);
    return view;
}

namespace {

// A view takes precedence over a bare texture, and null comes back when neither is given. The
// casts are unchecked, so both must come from this back end.
const D3D12Texture* attachmentTexture(const RenderTextureView* view, const RenderTexture* texture) {
    if (view != nullptr) {
        return static_cast<const D3D12TextureView*>(view)->texture;
    }
    return static_cast<const D3D12Texture*>(texture);
}

const RenderTextureViewDesc* viewDesc(const RenderTextureView* view) {
    // Null tells the planner that there is no view and that it has the texture's description alone
    // to go on.
    return view != nullptr ? &static_cast<const D3D12TextureView*>(view)->desc : nullptr;
}

void reportNoSpace() {
    std::fprintf(stderr, "Allocator was unable to find free space for the set.");
}

} // namespace

D3D12Framebuffer::D3D12Framebuffer(D3D12Device* parentDevice, const RenderFramebufferDesc& desc)
    : device(parentDevice) {
    for (std::uint32_t i = 0; i < desc.colorAttachmentsCount; i++) {
        const RenderTextureView* view = desc.colorAttachmentViews != nullptr ? desc.colorAttachmentViews[i] : nullptr;
        const D3D12Texture* texture =
            attachmentTexture(view, desc.colorAttachments != nullptr ? desc.colorAttachments[i] : nullptr);
        if (texture == nullptr) {
            continue;
        }
        // The first colour attachment sets the size, even when the heap then has no slot for its
        // view.
        if (i == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        std::uint32_t slot = device->colorTargetHeap->allocate(1);
        if (slot == D3D12DescriptorRanges::NoSpace) {
            reportNoSpace();
            continue;
        }
        D3D12_RENDER_TARGET_VIEW_DESC rtv =
            d3d12RenderTargetViewDesc(d3d12TargetViewPlan(texture->desc, viewDesc(view), false));
        D3D12_CPU_DESCRIPTOR_HANDLE handle = device->colorTargetHeap->getHostHandleAt(slot);
        device->device->CreateRenderTargetView(texture->d3d, &rtv, handle);
        // These three lists grow together and only once the view exists, so one index names the
        // same target in each. Skipped attachments leave no gap: if attachment 1 of 3 is null,
        // attachment 2 lands at index 1.
        colorTargets.push_back(texture);
        colorHandles.push_back(handle);
        colorSlots.push_back(slot);
    }

    const D3D12Texture* depth = attachmentTexture(desc.depthAttachmentView, desc.depthAttachment);
    if (depth != nullptr) {
        depthTarget = depth;
        // Depth decides the size only when no colour attachments were asked for.
        if (desc.colorAttachmentsCount == 0) {
            width = depth->desc.width;
            height = depth->desc.height;
        }
        std::uint32_t slot = device->depthTargetHeap->allocate(1);
        if (slot == D3D12DescriptorRanges::NoSpace) {
            reportNoSpace();
            return;
        }
        D3D12_DEPTH_STENCIL_VIEW_DESC dsv = d3d12DepthStencilViewDesc(
            d3d12TargetViewPlan(depth->desc, viewDesc(desc.depthAttachmentView), true), desc.depthAttachmentReadOnly);
        depthHandle = device->depthTargetHeap->getHostHandleAt(slot);
        device->device->CreateDepthStencilView(depth->d3d, &dsv, depthHandle);
        // Set last, so a value of zero or more means the view was created and depthHandle is
        // usable.
        depthSlot = static_cast<std::int32_t>(slot);
    }
}

D3D12Framebuffer::~D3D12Framebuffer() {
    // Direct3D 12 reads these views when the targets are bound on a command list, not when the GPU
    // runs it, so the slots need not wait for the GPU.
    for (std::uint32_t slot : colorSlots) {
        device->colorTargetHeap->free(slot, 1);
    }
    if (depthSlot >= 0) {
        device->depthTargetHeap->free(static_cast<std::uint32_t>(depthSlot), 1);
    }
}

} // namespace kestra
