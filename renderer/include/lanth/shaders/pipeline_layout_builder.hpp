#pragma once

// Collects push-constant ranges and descriptor-set layouts (set 0 first) and
// creates a pipeline layout from them. Layouts are copied in, with their
// immutable sampler arrays, so the set objects may go before the layout is
// created. Begin again to build the next layout.

#include "lanth/shaders/descriptor_set_base.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <vector>

namespace Lanth {

class PipelineLayoutBuilder {
public:
    void begin();
    void addPushConstant(std::uint32_t binding, std::uint32_t set, std::uint32_t offset, std::uint32_t size,
                         kestra::RenderShaderStageFlags stageFlags);
    // Sets are numbered in the order added.
    void addDescriptorSet(const DescriptorSetBase& descriptorSet);
    void end();
    std::unique_ptr<kestra::RenderPipelineLayout> create(kestra::RenderDevice* device) const;

    const kestra::RenderPipelineLayoutDesc& getDesc() const { return layoutDesc; }

private:
    struct SetCopy {
        std::vector<kestra::RenderDescriptorRange> ranges;
        std::list<std::vector<const kestra::RenderSampler*>> samplers;
        bool lastRangeIsBoundless = false;
        std::uint32_t boundlessRangeSize = 0;
        kestra::RenderShaderStageFlags stages = kestra::RenderShaderStageFlags::NONE;
    };

    std::vector<kestra::RenderPushConstantRange> pushConstantRanges;
    // A deque keeps every copy where it is while more are added.
    std::deque<SetCopy> sets;
    std::vector<kestra::RenderDescriptorSetDesc> setDescs;
    kestra::RenderPipelineLayoutDesc layoutDesc;
};

} // namespace Lanth
