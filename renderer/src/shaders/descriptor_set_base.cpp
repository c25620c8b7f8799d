/*
 * Collects descriptor ranges and creates a descriptor set from them. Derived constructors add
 * ranges in order, keep the returned indices and then call finish. Ranges must not be added
 * afterwards, because the description points into the vector's storage.
 */
#include "lanth/shaders/descriptor_set_base.hpp"

namespace Lanth {

DescriptorSetBase::~DescriptorSetBase() {
    // The set goes first, before the ranges and sampler arrays its description refers to.
    descriptorSet.reset();
    ranges.clear();
    samplerStore.clear();
}

std::uint32_t DescriptorSetBase::addRange(kestra::RenderDescriptorRangeType type, std::uint32_t binding,
                                          std::uint32_t count, kestra::RenderShaderStageFlags stages) {
    // Indices count descriptors, not ranges: after a first range of 3, the next range starts at
    // index 3.
    auto index = static_cast<std::uint32_t>(descriptorCount);
    ranges.push_back({type, count, binding, nullptr, stages});
    descriptorCount += static_cast<std::int32_t>(count);
    return index;
}

void DescriptorSetBase::addRanges(kestra::RenderDescriptorRangeType type, std::uint32_t firstBinding,
                                  std::initializer_list<std::uint32_t*> indices) {
    std::uint32_t binding = firstBinding;
    for (std::uint32_t* index : indices) {
        *index = addRange(type, binding++);
    }
}

std::uint32_t DescriptorSetBase::addImmutableSamplers(std::uint32_t binding,
                                                      const kestra::RenderSampler* const* samplers,
                                                      std::uint32_t count) {
    // Callers pass the address of a local, so the pointers are copied into storage that lives as
    // long as this object.
    std::vector<const kestra::RenderSampler*>& copy = samplerStore.emplace_back(samplers, samplers + count);
    std::uint32_t index = addRange(kestra::RenderDescriptorRangeType::SAMPLER, binding, count);
    ranges.back().immutableSampler = copy.data();
    return index;
}

void DescriptorSetBase::finish(kestra::RenderDevice* device, bool lastRangeIsBoundless,
                               std::uint32_t boundlessRangeSize, kestra::RenderShaderStageFlags stages) {
    desc.descriptorRanges = ranges.data();
    desc.descriptorRangesCount = static_cast<std::uint32_t>(ranges.size());
    desc.lastRangeIsBoundless = lastRangeIsBoundless;
    desc.boundlessRangeSize = boundlessRangeSize;
    desc.stages = stages;
    // With a null device only the description is filled in.
    if (device != nullptr) {
        descriptorSet = device->createDescriptorSet(desc);
    }
}

} // namespace Lanth
