#pragma once

// The renderer's raster pipeline layout on a device without ray tracing, as
// set descriptions: set 0 the shared set (bindings 1 to 67 without 26), sets
// 1 and 2 one boundless range of up to 8192 textures each, set 3 a constant
// buffer and two textures. Given 18 samplers, bindings 7 to 24 are immutable.

#include "kestra/render_interface.hpp"

#include <vector>

namespace kestra::test {

struct RasterLayoutDescs {
    std::vector<RenderDescriptorRange> shared;
    std::vector<RenderDescriptorRange> textures = {{RenderDescriptorRangeType::TEXTURE, 8192, 0, nullptr}};
    std::vector<RenderDescriptorRange> framebuffer = {{RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 0, nullptr},
                                                      {RenderDescriptorRangeType::TEXTURE, 1, 1, nullptr},
                                                      {RenderDescriptorRangeType::TEXTURE, 1, 2, nullptr}};
    std::vector<RenderDescriptorSetDesc> sets;

    explicit RasterLayoutDescs(const RenderSampler* const* samplers = nullptr) {
        auto add = [this](RenderDescriptorRangeType type, std::uint32_t first, std::uint32_t last) {
            for (std::uint32_t binding = first; binding <= last; binding++) {
                shared.push_back({type, 1, binding, nullptr});
            }
        };
        add(RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 1);
        add(RenderDescriptorRangeType::STRUCTURED_BUFFER, 2, 6);
        add(RenderDescriptorRangeType::SAMPLER, 7, 24);
        add(RenderDescriptorRangeType::CONSTANT_BUFFER, 25, 25);
        add(RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER, 27, 35);
        add(RenderDescriptorRangeType::STRUCTURED_BUFFER, 36, 40);
        add(RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER, 41, 44);
        add(RenderDescriptorRangeType::READ_WRITE_TEXTURE, 45, 66);
        add(RenderDescriptorRangeType::TEXTURE, 67, 67);
        if (samplers != nullptr) {
            for (std::uint32_t i = 0; i < 18; i++) {
                shared[6 + i].immutableSampler = samplers + i;
            }
        }
        sets = {describe(shared, false), describe(textures, true), describe(textures, true),
                describe(framebuffer, false)};
    }

    static RenderDescriptorSetDesc describe(const std::vector<RenderDescriptorRange>& ranges, bool boundless) {
        RenderDescriptorSetDesc desc;
        desc.descriptorRanges = ranges.data();
        desc.descriptorRangesCount = static_cast<std::uint32_t>(ranges.size());
        desc.lastRangeIsBoundless = boundless;
        return desc;
    }
};

} // namespace kestra::test
