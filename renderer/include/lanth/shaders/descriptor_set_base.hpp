#pragma once

// The base of the renderer's descriptor-set classes. A class adds its ranges
// in its constructor and finishes; without a device it only describes the
// layout (for pipeline layouts), with one it also creates the set.
//
// A range's descriptor index is the number of descriptors in the ranges
// before it: that index, not the binding, is what the set's setBuffer,
// setTexture and setSampler take.

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <vector>

namespace Lanth {

class DescriptorSetBase {
public:
    virtual ~DescriptorSetBase();
    DescriptorSetBase(const DescriptorSetBase&) = delete;
    DescriptorSetBase& operator=(const DescriptorSetBase&) = delete;

    kestra::RenderDescriptorSet* get() const { return descriptorSet.get(); }

    // Copies of the immutable sampler arrays, which the ranges point into.
    std::list<std::vector<const kestra::RenderSampler*>> samplerStore;
    std::vector<kestra::RenderDescriptorRange> ranges;
    kestra::RenderDescriptorSetDesc desc;
    std::int32_t descriptorCount = 0;
    std::unique_ptr<kestra::RenderDescriptorSet> descriptorSet;

protected:
    DescriptorSetBase() = default;

    // Returns the range's descriptor index; `stages` narrows the stages that
    // see the range within the set's (NONE: the set's).
    std::uint32_t addRange(kestra::RenderDescriptorRangeType type, std::uint32_t binding, std::uint32_t count = 1,
                           kestra::RenderShaderStageFlags stages = kestra::RenderShaderStageFlags::NONE);
    // One single-descriptor range of `type` for each index, at consecutive
    // bindings from `firstBinding`; each index gets its range's descriptor index.
    void addRanges(kestra::RenderDescriptorRangeType type, std::uint32_t firstBinding,
                   std::initializer_list<std::uint32_t*> indices);
    // A sampler range of `count` immutable samplers; returns its descriptor index.
    std::uint32_t addImmutableSamplers(std::uint32_t binding, const kestra::RenderSampler* const* samplers,
                                       std::uint32_t count);
    // Fills `desc` and, with a device, creates the set; `stages` are those
    // that see it (NONE: every stage).
    void finish(kestra::RenderDevice* device, bool lastRangeIsBoundless = false, std::uint32_t boundlessRangeSize = 0,
                kestra::RenderShaderStageFlags stages = kestra::RenderShaderStageFlags::NONE);
};

} // namespace Lanth
