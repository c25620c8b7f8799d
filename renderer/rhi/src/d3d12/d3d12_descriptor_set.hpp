#pragma once

#include "d3d12/d3d12_common.hpp"
#include "d3d12/d3d12_descriptor_slots.hpp"
#include "kestra/render_interface.hpp"

namespace kestra {

class D3D12Device;

// A range in the device's shader-visible view heap and one in its sampler
// heap; writes create descriptors there directly.
class D3D12DescriptorSet : public RenderDescriptorSet {
public:
    struct Allocation {
        // -1 after a failed allocation.
        std::int32_t offset = 0;
        std::uint32_t count = 0;
    };

    D3D12Device* device = nullptr;
    Allocation viewAllocation;
    Allocation samplerAllocation;
    D3D12DescriptorSlots slots;

    D3D12DescriptorSet(D3D12Device* device, const RenderDescriptorSetDesc& desc);
    ~D3D12DescriptorSet() override;

    void setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer, std::uint64_t bufferSize,
                   const RenderBufferStructuredView* bufferStructuredView,
                   const RenderBufferFormattedView* bufferFormattedView) override;
    void setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                    const RenderTextureView* textureView) override;
    void setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(std::uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;

    // The host handle a flat descriptor index is written at; false when the
    // set owns nothing in that index's heap.
    bool hostHandle(std::uint32_t descriptorIndex, D3D12_CPU_DESCRIPTOR_HANDLE& handle,
                    RenderDescriptorRangeType& type) const;
};

} // namespace kestra
