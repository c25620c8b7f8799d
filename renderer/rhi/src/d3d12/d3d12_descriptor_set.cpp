/*
 * Takes a run of slots in the device's view heap and another in its sampler heap, then writes
 * native descriptors straight into them. Each setter asks hostHandle to turn a flat descriptor
 * index into a CPU handle and a range type, and that type decides which kind of view is created.
 * The runs go back to the heaps in the destructor, so the device and its heaps must outlive the
 * set. A set whose allocation failed still exists, and writes to the missing run are dropped.
 */
#include "d3d12/d3d12_descriptor_set.hpp"

#include "d3d12/d3d12_buffer.hpp"
#include "d3d12/d3d12_conversions.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_sampler.hpp"
#include "d3d12/d3d12_texture.hpp"

#include <cstdio>

namespace kestra {

namespace {

// Takes count slots of a heap; a failure is reported and leaves the set
// owning nothing there.
bool allocateIn(D3D12DescriptorHeapAllocator& heap, std::uint32_t count, D3D12DescriptorSet::Allocation& allocation) {
    std::uint32_t offset = heap.allocate(count);
    if (offset == D3D12DescriptorRanges::NoSpace) {
        std::fprintf(stderr, "Allocator was unable to find free space for the set.");
        // The count of 0 is what the destructor and hostHandle test, so a failed run is neither
        // freed nor written to.
        allocation = {-1, 0};
        return false;
    }
    allocation = {static_cast<std::int32_t>(offset), count};
    return true;
}

} // namespace

D3D12DescriptorSet::D3D12DescriptorSet(D3D12Device* parentDevice, const RenderDescriptorSetDesc& desc)
    : device(parentDevice), slots(desc) {
    // A failed view run ends construction before any sampler slots are taken. A set without views
    // goes straight on to its samplers.
    if (slots.viewCount > 0 && !allocateIn(*device->viewHeap, slots.viewCount, viewAllocation)) {
        return;
    }
    if (slots.samplerCount > 0) {
        allocateIn(*device->samplerHeap, slots.samplerCount, samplerAllocation);
    }
}

D3D12DescriptorSet::~D3D12DescriptorSet() {
    if (viewAllocation.count > 0) {
        device->viewHeap->free(static_cast<std::uint32_t>(viewAllocation.offset), viewAllocation.count);
    }
    if (samplerAllocation.count > 0) {
        device->samplerHeap->free(static_cast<std::uint32_t>(samplerAllocation.offset), samplerAllocation.count);
    }
}

bool D3D12DescriptorSet::hostHandle(std::uint32_t descriptorIndex, D3D12_CPU_DESCRIPTOR_HANDLE& handle,
                                    RenderDescriptorRangeType& type) const {
    // The slot is relative to the set's own run, and samplers and views are numbered apart, so the
    // run and the heap must both be chosen by position.sampler.
    D3D12DescriptorSlots::Position position = slots.position(descriptorIndex);
    const Allocation& allocation = position.sampler ? samplerAllocation : viewAllocation;
    if (allocation.count == 0) {
        return false;
    }
    if (position.slot >= allocation.count) {
        // Past the set's own slots lie another set's descriptors.
        std::fprintf(stderr, "Descriptor %u lies outside the set; nothing was written.\n", descriptorIndex);
        return false;
    }
    const D3D12DescriptorHeapAllocator& heap = position.sampler ? *device->samplerHeap : *device->viewHeap;
    // A run starting at heap slot 100 with position slot 3 gives the handle of heap slot 103.
    handle = heap.getHostHandleAt(static_cast<std::uint32_t>(allocation.offset) + position.slot);
    type = position.type;
    return true;
}

void D3D12DescriptorSet::setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer, std::uint64_t bufferSize,
                                   const RenderBufferStructuredView* structuredView,
                                   const RenderBufferFormattedView* formattedView) {
    D3D12_CPU_DESCRIPTOR_HANDLE handle;
    RenderDescriptorRangeType type;
    if (buffer == nullptr || !hostHandle(descriptorIndex, handle, type)) {
        return;
    }
    const auto* d3d12Buffer = static_cast<const D3D12Buffer*>(buffer);
    ID3D12Resource* resource = d3d12Buffer->d3d;
    // A size of 0 stands for the whole buffer, as recorded in its description.
    std::uint64_t size = bufferSize == 0 ? d3d12Buffer->desc.size : bufferSize;
    ID3D12Device8* native = device->device;

    // Both descriptions are filled side by side, so the read-only and read-write cases share one
    // helper; each case then passes on the one it needs.
    D3D12_SHADER_RESOURCE_VIEW_DESC srv = {};
    srv.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
    srv.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    D3D12_UNORDERED_ACCESS_VIEW_DESC uav = {};
    uav.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
    // Needs a formattedView: the pointer is read without a test. The element size comes from the
    // view's format, and the first element stays 0.
    auto formatted = [&](D3D12_BUFFER_SRV& srvBuffer, D3D12_BUFFER_UAV& uavBuffer, DXGI_FORMAT& srvFormat,
                         DXGI_FORMAT& uavFormat) {
        const auto* view = static_cast<const D3D12BufferFormattedView*>(formattedView);
        srvFormat = uavFormat = toDXGI(view->format);
        srvBuffer.NumElements = uavBuffer.NumElements =
            static_cast<UINT>(d3d12ElementCount(size, RenderFormatSize(view->format)));
    };
    // Needs a structuredView. Format is left at UNKNOWN, as Direct3D 12 requires of a buffer view
    // with a structure stride.
    auto structured = [&](D3D12_BUFFER_SRV& srvBuffer, D3D12_BUFFER_UAV& uavBuffer) {
        srvBuffer.FirstElement = uavBuffer.FirstElement = structuredView->firstElement;
        srvBuffer.StructureByteStride = uavBuffer.StructureByteStride = structuredView->structureByteStride;
        srvBuffer.NumElements = uavBuffer.NumElements =
            static_cast<UINT>(d3d12ElementCount(size, structuredView->structureByteStride));
    };
    // Direct3D 12 accepts the raw flag only together with R32_TYPELESS, so elements are counted in
    // 4-byte units.
    auto raw = [&](D3D12_BUFFER_SRV& srvBuffer, D3D12_BUFFER_UAV& uavBuffer) {
        srv.Format = uav.Format = DXGI_FORMAT_R32_TYPELESS;
        srvBuffer.Flags = D3D12_BUFFER_SRV_FLAG_RAW;
        uavBuffer.Flags = D3D12_BUFFER_UAV_FLAG_RAW;
        srvBuffer.NumElements = uavBuffer.NumElements = static_cast<UINT>(d3d12ElementCount(size, 4));
    };

    switch (type) {
    case RenderDescriptorRangeType::CONSTANT_BUFFER: {
        D3D12_CONSTANT_BUFFER_VIEW_DESC cbv = {};
        // A constant buffer view names a GPU address instead of a resource; here it starts at the
        // buffer's first byte.
        cbv.BufferLocation = resource->GetGPUVirtualAddress();
        cbv.SizeInBytes = static_cast<UINT>(d3d12ConstantBufferViewSize(size));
        native->CreateConstantBufferView(&cbv, handle);
        break;
    }
    case RenderDescriptorRangeType::FORMATTED_BUFFER:
        formatted(srv.Buffer, uav.Buffer, srv.Format, uav.Format);
        native->CreateShaderResourceView(resource, &srv, handle);
        break;
    case RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER:
        formatted(srv.Buffer, uav.Buffer, srv.Format, uav.Format);
        // The null second argument is the counter resource: read-write buffer views made here
        // carry no hidden counter.
        native->CreateUnorderedAccessView(resource, nullptr, &uav, handle);
        break;
    case RenderDescriptorRangeType::STRUCTURED_BUFFER:
        structured(srv.Buffer, uav.Buffer);
        native->CreateShaderResourceView(resource, &srv, handle);
        break;
    case RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER:
        structured(srv.Buffer, uav.Buffer);
        native->CreateUnorderedAccessView(resource, nullptr, &uav, handle);
        break;
    case RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER:
        raw(srv.Buffer, uav.Buffer);
        native->CreateShaderResourceView(resource, &srv, handle);
        break;
    case RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER:
        raw(srv.Buffer, uav.Buffer);
        native->CreateUnorderedAccessView(resource, nullptr, &uav, handle);
        break;
    // Texture, sampler and acceleration structure ranges end here, and their descriptor keeps its
    // former content.
    default: break;
    }
}

void D3D12DescriptorSet::setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout,
                                    const RenderTextureView* textureView) {
    D3D12_CPU_DESCRIPTOR_HANDLE handle;
    RenderDescriptorRangeType type;
    // A null texture does not return here, unlike a null buffer in setBuffer: a TEXTURE slot then
    // gets a null descriptor, while a READ_WRITE_TEXTURE slot stays as it was.
    if (!hostHandle(descriptorIndex, handle, type)) {
        return;
    }
    ID3D12Device8* native = device->device;
    const auto* d3d12Texture = static_cast<const D3D12Texture*>(texture);
    const auto* view = static_cast<const D3D12TextureView*>(textureView);
    // This back end has no render target reads: such a range is an ordinary
    // shader view that no program reads.
    if (type == RenderDescriptorRangeType::TEXTURE || type == RenderDescriptorRangeType::RENDER_TARGET_READ) {
        if (d3d12Texture == nullptr) {
            // Without a resource Direct3D 12 has nothing to derive a view from, so the description
            // must be given in full.
            D3D12_SHADER_RESOURCE_VIEW_DESC srv = d3d12NullTextureSRVDesc();
            native->CreateShaderResourceView(nullptr, &srv, handle);
        } else if (view == nullptr) {
            // With no description the format and dimension come from the resource itself, which
            // therefore needs a typed format.
            native->CreateShaderResourceView(d3d12Texture->d3d, nullptr, handle);
        } else {
            // The sample count is taken from the texture, because the view record does not hold
            // one.
            D3D12_SHADER_RESOURCE_VIEW_DESC srv =
                d3d12TextureSRVDesc(view->record, d3d12Texture->desc.multisampling.sampleCount);
            native->CreateShaderResourceView(d3d12Texture->d3d, &srv, handle);
        }
    } else if (type == RenderDescriptorRangeType::READ_WRITE_TEXTURE && d3d12Texture != nullptr) {
        if (view == nullptr) {
            native->CreateUnorderedAccessView(d3d12Texture->d3d, nullptr, nullptr, handle);
        } else {
            D3D12_UNORDERED_ACCESS_VIEW_DESC uav = d3d12TextureUAVDesc(view->record);
            native->CreateUnorderedAccessView(d3d12Texture->d3d, nullptr, &uav, handle);
        }
    }
}

void D3D12DescriptorSet::setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) {
    D3D12_CPU_DESCRIPTOR_HANDLE handle;
    RenderDescriptorRangeType type;
    // hostHandle has to run before the type is compared, since it is what fills type in. An index
    // of another range type is left unwritten.
    if (sampler == nullptr || !hostHandle(descriptorIndex, handle, type) ||
        type != RenderDescriptorRangeType::SAMPLER) {
        return;
    }
    // The sampler's description is copied into the heap slot, so the slot does not depend on the
    // sampler object afterwards.
    device->device->CreateSampler(&static_cast<const D3D12Sampler*>(sampler)->samplerDesc, handle);
}

void D3D12DescriptorSet::setAccelerationStructure(std::uint32_t descriptorIndex,
                                                  const RenderAccelerationStructure* accelerationStructure) {
    D3D12_CPU_DESCRIPTOR_HANDLE handle;
    RenderDescriptorRangeType type;
    if (accelerationStructure == nullptr || !hostHandle(descriptorIndex, handle, type)) {
        return;
    }
    const auto* structure = static_cast<const D3D12AccelerationStructure*>(accelerationStructure);
    const auto* buffer = static_cast<const D3D12Buffer*>(structure->buffer.ref);
    D3D12_SHADER_RESOURCE_VIEW_DESC srv = {};
    srv.Format = DXGI_FORMAT_UNKNOWN;
    srv.ViewDimension = D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE;
    srv.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    // The structure may start inside a larger buffer: a buffer at 0x10000 with offset 0x400 gives
    // 0x10400.
    srv.RaytracingAccelerationStructure.Location = buffer->d3d->GetGPUVirtualAddress() + structure->buffer.offset;
    // Direct3D 12 wants a null resource for this kind of view; the address in the description
    // identifies the structure.
    device->device->CreateShaderResourceView(nullptr, &srv, handle);
}

} // namespace kestra
