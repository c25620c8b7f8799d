/*
 * Gathers push constant ranges and descriptor set descriptions and turns them into one pipeline
 * layout. An added set is copied down to its ranges and immutable samplers, so the caller may drop
 * it straight away. The calls run begin, the add functions, end, then create: end aims the layout
 * description at the builder's own vectors, and create only passes that description to the device.
 */
#include "lanth/shaders/pipeline_layout_builder.hpp"

namespace Lanth {

void PipelineLayoutBuilder::begin() {
    pushConstantRanges.clear();
    sets.clear();
    setDescs.clear();
    layoutDesc = {};
}

void PipelineLayoutBuilder::addPushConstant(std::uint32_t binding, std::uint32_t set, std::uint32_t offset,
                                            std::uint32_t size, kestra::RenderShaderStageFlags stageFlags) {
    pushConstantRanges.push_back({binding, set, offset, size, stageFlags});
}

void PipelineLayoutBuilder::addDescriptorSet(const DescriptorSetBase& descriptorSet) {
    const kestra::RenderDescriptorSetDesc& desc = descriptorSet.desc;
    SetCopy& copy = sets.emplace_back();
    copy.ranges.assign(desc.descriptorRanges, desc.descriptorRanges + desc.descriptorRangesCount);
    for (kestra::RenderDescriptorRange& range : copy.ranges) {
        // The copied range still points at the caller's samplers, so it is turned to a copy of its
        // count entries kept in the same SetCopy.
        if (range.immutableSampler != nullptr) {
            range.immutableSampler =
                copy.samplers.emplace_back(range.immutableSampler, range.immutableSampler + range.count).data();
        }
    }
    copy.lastRangeIsBoundless = desc.lastRangeIsBoundless;
    copy.boundlessRangeSize = desc.boundlessRangeSize;
    copy.stages = desc.stages;
}

void PipelineLayoutBuilder::end() {
    // Starting from an empty list lets end run again after further additions without doubling the
    // sets.
    setDescs.clear();
    for (const SetCopy& copy : sets) {
        kestra::RenderDescriptorSetDesc& desc = setDescs.emplace_back();
        desc.descriptorRanges = copy.ranges.data();
        desc.descriptorRangesCount = static_cast<std::uint32_t>(copy.ranges.size());
        desc.lastRangeIsBoundless = copy.lastRangeIsBoundless;
        desc.boundlessRangeSize = copy.boundlessRangeSize;
        desc.stages = copy.stages;
    }
    layoutDesc = {};
    layoutDesc.pushConstantRanges = pushConstantRanges.data();
    layoutDesc.pushConstantRangesCount = static_cast<std::uint32_t>(pushConstantRanges.size());
    // Taken after the loop, because growing setDescs may move its elements.
    layoutDesc.descriptorSetDescs = setDescs.data();
    layoutDesc.descriptorSetDescsCount = static_cast<std::uint32_t>(setDescs.size());
}

std::unique_ptr<kestra::RenderPipelineLayout> PipelineLayoutBuilder::create(kestra::RenderDevice* device) const {
    return device->createPipelineLayout(layoutDesc);
}

} // namespace Lanth
