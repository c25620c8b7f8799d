#pragma once

// The descriptor sets of a scratch texture: three textures each, filled in order
// by the scratch texture pool.

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <memory>

namespace Lanth {

// Read-write textures at bindings 0, 1 and 2, for the RAM upload passes.
class ScratchTextureDescriptorSet {
public:
    explicit ScratchTextureDescriptorSet(kestra::RenderDevice* device);
    kestra::RenderDescriptorSet* get() const { return descriptorSet.get(); }

private:
    std::unique_ptr<kestra::RenderDescriptorSet> descriptorSet;
};

// Sampled textures at bindings 1, 2 and 3, for the passes that draw a scratch texture.
class ScratchTextureMSDescriptorSet {
public:
    explicit ScratchTextureMSDescriptorSet(kestra::RenderDevice* device);
    kestra::RenderDescriptorSet* get() const { return descriptorSet.get(); }

private:
    std::unique_ptr<kestra::RenderDescriptorSet> descriptorSet;
};

} // namespace Lanth
