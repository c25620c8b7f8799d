#pragma once

// The descriptor sets of a scratch texture: three textures each, filled in order
// by the scratch texture pool.

#include "lanth/shaders/descriptor_set_base.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>

namespace Lanth {

// Read-write textures at bindings 0, 1 and 2, for the RAM upload passes.
class ScratchTextureDescriptorSet : public DescriptorSetBase {
public:
    explicit ScratchTextureDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t changeColorIndex;
    std::uint32_t changeDepthIndex;
    std::uint32_t changeBooleanIndex;
};

// Sampled textures at bindings 1, 2 and 3, for the passes that draw a scratch texture.
class ScratchTextureMSDescriptorSet : public DescriptorSetBase {
public:
    explicit ScratchTextureMSDescriptorSet(kestra::RenderDevice* device);
    std::uint32_t colorIndex;
    std::uint32_t depthIndex;
    std::uint32_t booleanIndex;
};

} // namespace Lanth
