/*
 * Builds two descriptor sets of three textures each through one helper; they differ in access type
 * and first binding.
 */
#include "lanth/scratch_texture_descriptor_sets.hpp"

namespace Lanth {

namespace {

std::unique_ptr<kestra::RenderDescriptorSet> createThreeTextures(kestra::RenderDevice* device,
                                                                 kestra::RenderDescriptorRangeType type,
                                                                 std::uint32_t firstBinding) {
    kestra::RenderDescriptorRange ranges[3];
    for (std::uint32_t i = 0; i < 3; i++) {
        // Each texture gets a range of its own on consecutive bindings: a first binding of 1 gives
        // 1, 2 and 3.
        ranges[i].type = type;
        ranges[i].count = 1;
        ranges[i].binding = firstBinding + i;
    }
    kestra::RenderDescriptorSetDesc desc;
    // Points into the local array, so the set must be created before returning.
    desc.descriptorRanges = ranges;
    desc.descriptorRangesCount = 3;
    return device->createDescriptorSet(desc);
}

} // namespace

ScratchTextureDescriptorSet::ScratchTextureDescriptorSet(kestra::RenderDevice* device)
    : descriptorSet(createThreeTextures(device, kestra::RenderDescriptorRangeType::READ_WRITE_TEXTURE, 0)) {}

ScratchTextureMSDescriptorSet::ScratchTextureMSDescriptorSet(kestra::RenderDevice* device)
    : descriptorSet(createThreeTextures(device, kestra::RenderDescriptorRangeType::TEXTURE, 1)) {}

} // namespace Lanth
