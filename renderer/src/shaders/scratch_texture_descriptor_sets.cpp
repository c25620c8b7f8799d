/*
 * Describes two three-texture descriptor sets, one of read-write textures and one of read-only
 * textures; each constructor stores the index that addRange returns for every range, then calls
 * finish once the ranges are complete.
 */
#include "lanth/shaders/scratch_texture_descriptor_sets.hpp"

namespace Lanth {

using Type = kestra::RenderDescriptorRangeType;

ScratchTextureDescriptorSet::ScratchTextureDescriptorSet(kestra::RenderDevice* device) {
    changeColorIndex = addRange(Type::READ_WRITE_TEXTURE, 0);
    changeDepthIndex = addRange(Type::READ_WRITE_TEXTURE, 1);
    changeBooleanIndex = addRange(Type::READ_WRITE_TEXTURE, 2);
    finish(device);
}

ScratchTextureMSDescriptorSet::ScratchTextureMSDescriptorSet(kestra::RenderDevice* device) {
    colorIndex = addRange(Type::TEXTURE, 1);
    depthIndex = addRange(Type::TEXTURE, 2);
    booleanIndex = addRange(Type::TEXTURE, 3);
    finish(device);
}

} // namespace Lanth
