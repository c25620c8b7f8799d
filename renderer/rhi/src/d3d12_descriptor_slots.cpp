/*
 * Maps a descriptor's index within a set to its type and its slot among the set's views or
 * samplers. The constructor flattens the set's ranges into two parallel arrays, which position
 * then reads. A trailing boundless range gets a single entry, from which its later slots are
 * worked out.
 */
#include "d3d12/d3d12_descriptor_slots.hpp"

#include <algorithm>

namespace kestra {

D3D12DescriptorSlots::D3D12DescriptorSlots(const RenderDescriptorSetDesc& desc) {
    std::uint32_t fixedRanges = desc.descriptorRangesCount;
    if (desc.lastRangeIsBoundless && fixedRanges > 0) {
        fixedRanges--;
    }
    for (std::uint32_t r = 0; r < fixedRanges; r++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[r];
        bool sampler = range.type == RenderDescriptorRangeType::SAMPLER;
        bool fixed = sampler && range.immutableSampler != nullptr;
        for (std::uint32_t k = 0; k < range.count; k++) {
            descriptorTypes.push_back(range.type);
            if (fixed) {
                // Written as the root signature's fixed samplers; never read.
                descriptorHeapIndices.push_back(0);
            } else {
                // Views and samplers are numbered separately, as D3D12 keeps them in different
                // heap types.
                std::uint32_t& count = sampler ? samplerCount : viewCount;
                descriptorHeapIndices.push_back(count++);
            }
        }
    }
    if (fixedRanges < desc.descriptorRangesCount) {
        const RenderDescriptorRange& range = desc.descriptorRanges[fixedRanges];
        std::uint32_t& count = range.type == RenderDescriptorRangeType::SAMPLER ? samplerCount : viewCount;
        descriptorTypes.push_back(range.type);
        // Just the first slot is stored, though the count grows by the whole boundlessRangeSize.
        descriptorHeapIndices.push_back(count);
        count += desc.boundlessRangeSize;
    }
    descriptorTypeMaxIndex = descriptorTypes.empty() ? 0 : static_cast<std::uint32_t>(descriptorTypes.size() - 1);
}

D3D12DescriptorSlots::Position D3D12DescriptorSlots::position(std::uint32_t descriptorIndex) const {
    Position answer;
    if (descriptorTypes.empty()) {
        return answer;
    }
    // An index past the last entry continues from it. If the stored slots are 0, 1, 0, 2, index 10
    // clamps to entry 3 and gives 2 + 7 = 9.
    std::uint32_t m = std::min(descriptorIndex, descriptorTypeMaxIndex);
    answer.type = descriptorTypes[m];
    answer.sampler = answer.type == RenderDescriptorRangeType::SAMPLER;
    answer.slot = descriptorHeapIndices[m] + (descriptorIndex - m);
    return answer;
}

} // namespace kestra
