#pragma once

// Where a descriptor set's descriptors live: each flat descriptor index has a
// range type and a slot in the set's view allocation or its sampler
// allocation. Fixed samplers keep their place in the numbering but take no
// slot; a boundless last range adds one entry and then reserves its slots.

#include "kestra/render_pipeline_types.hpp"

#include <cstdint>
#include <vector>

namespace kestra {

struct D3D12DescriptorSlots {
    std::vector<RenderDescriptorRangeType> descriptorTypes;
    std::vector<std::uint32_t> descriptorHeapIndices;
    // The last position of descriptorTypes; 0 when it is empty.
    std::uint32_t descriptorTypeMaxIndex = 0;
    std::uint32_t viewCount = 0;
    std::uint32_t samplerCount = 0;

    explicit D3D12DescriptorSlots(const RenderDescriptorSetDesc& desc);

    struct Position {
        RenderDescriptorRangeType type = RenderDescriptorRangeType::UNKNOWN;
        bool sampler = false;
        // Within the view allocation, or the sampler allocation for samplers.
        std::uint32_t slot = 0;
    };
    // Indices past the last entry continue inside the boundless range. A set
    // with no descriptors answers UNKNOWN.
    Position position(std::uint32_t descriptorIndex) const;
};

} // namespace kestra
