/*
 * Checks the functions that turn renderer descriptions and enums into Vulkan values, without a
 * device: inputs are filled in by hand and the returned structures, flags and enum values are
 * compared. Beyond plain one-to-one mappings, the expectations pin down derived results: transfer
 * usage that follows from the heap, view types that follow from the layer count, and view ranges
 * cut to the texture. They also fix what inputs without a counterpart turn into.
 */
#include "vulkan/vulkan_conversions.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

using Flags = RenderBufferFlags;

TEST(VulkanConversions, BufferUsageFollowsFlagsAndHeap) {
    // The heap alone decides the transfer bits: DEFAULT and GPU_UPLOAD give both, UPLOAD only the
    // source, READBACK only the destination and UNKNOWN neither. Passing deviceAddress as true
    // does not always add the address bit: the constant and scratch buffers get it, the vertex and
    // index buffer does not. UNORDERED_ACCESS contributes no usage at all, hence the 0 in the last
    // row.
    struct Case {
        Flags flags;
        RenderHeapType heap;
        bool deviceAddress;
        VkBufferUsageFlags usage;
    };
    const VkBufferUsageFlags src = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    const VkBufferUsageFlags dst = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    const Case cases[] = {
        {Flags::STORAGE | Flags::FORMATTED, RenderHeapType::DEFAULT, false,
         VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT |
             VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT | src | dst},
        {Flags::FORMATTED, RenderHeapType::DEFAULT, false, VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT | src | dst},
        {Flags::CONSTANT, RenderHeapType::UPLOAD, false, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | src},
        {Flags::CONSTANT, RenderHeapType::UPLOAD, true,
         VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | src},
        {Flags::VERTEX | Flags::INDEX, RenderHeapType::READBACK, true,
         VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT | dst},
        {Flags::ACCELERATION_STRUCTURE_SCRATCH, RenderHeapType::GPU_UPLOAD, true,
         VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | src | dst},
        {Flags::SHADER_BINDING_TABLE | Flags::ACCELERATION_STRUCTURE_INPUT, RenderHeapType::UNKNOWN, false,
         VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR |
             VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR},
        {Flags::UNORDERED_ACCESS, RenderHeapType::UNKNOWN, true, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(vulkanBufferUsage(cases[i].flags, cases[i].heap, cases[i].deviceAddress), cases[i].usage) << i;
    }
}

TEST(VulkanConversions, ImageCreateInfoFollowsTheDescription) {
    RenderTextureDesc cube;
    cube.dimension = RenderTextureDimension::TEXTURE_2D;
    cube.width = cube.height = 32;
    cube.arraySize = 6;
    cube.format = RenderFormat::R8G8B8A8_UNORM;
    cube.flags = RenderTextureFlags::CUBE | RenderTextureFlags::RENDER_TARGET | RenderTextureFlags::UNORDERED_ACCESS;
    VkImageCreateInfo info = vulkanImageCreateInfo(cube);
    EXPECT_EQ(info.imageType, VK_IMAGE_TYPE_2D);
    EXPECT_EQ(info.flags, static_cast<VkImageCreateFlags>(VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT));
    // Both transfer bits and the sampled bit appear although no flag asks for them, and
    // RENDER_TARGET brings the input attachment bit along with the colour one. UNORDERED_ACCESS
    // adds nothing here; the storage bit comes from STORAGE, as the depth texture below shows.
    EXPECT_EQ(info.usage,
              static_cast<VkImageUsageFlags>(VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                                             VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                                             VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT));
    EXPECT_EQ(info.tiling, VK_IMAGE_TILING_OPTIMAL);
    // The array size already counts faces: 6 stays 6 layers and is not multiplied for a cube.
    EXPECT_EQ(info.arrayLayers, 6u);
    // The full view of a cube texture is a 2D array; a cube view is asked for.
    EXPECT_EQ(vulkanFullViewType(cube.dimension, cube.arraySize), VK_IMAGE_VIEW_TYPE_2D_ARRAY);

    // No image is created from this description, so a linear, multisampled depth texture need not
    // be a combination that a driver accepts. It packs several independent fields into one
    // conversion.
    RenderTextureDesc depth;
    depth.dimension = RenderTextureDimension::TEXTURE_2D;
    depth.width = depth.height = 16;
    depth.format = RenderFormat::D32_FLOAT;
    depth.flags = RenderTextureFlags::DEPTH_TARGET | RenderTextureFlags::STORAGE;
    depth.multisampling.sampleCount = 4;
    // This is what produces the single create flag expected below; the exact comparison also rules
    // out a cube flag carried over from the first texture.
    depth.multisampling.sampleLocationsEnabled = true;
    depth.textureArrangement = RenderTextureArrangement::ROW_MAJOR;
    info = vulkanImageCreateInfo(depth);
    EXPECT_EQ(info.samples, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_EQ(info.tiling, VK_IMAGE_TILING_LINEAR);
    EXPECT_EQ(info.flags, static_cast<VkImageCreateFlags>(VK_IMAGE_CREATE_SAMPLE_LOCATIONS_COMPATIBLE_DEPTH_BIT_EXT));
    // Only these two bits are tested, so other usage bits may be present without failing here.
    EXPECT_NE(info.usage & VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, 0u);
    EXPECT_NE(info.usage & VK_IMAGE_USAGE_STORAGE_BIT, 0u);
}

TEST(VulkanConversions, ViewTypesDependOnTheLayerCount) {
    // For 1D and 2D views, more than one layer selects the array type. A cube takes six layers, so
    // 6 is one plain cube and 12, two cubes, needs the cube array type.
    struct Case {
        RenderTextureViewDimension dimension;
        std::uint32_t layers;
        VkImageViewType type;
    };
    const Case cases[] = {
        {RenderTextureViewDimension::TEXTURE_1D, 1, VK_IMAGE_VIEW_TYPE_1D},
        {RenderTextureViewDimension::TEXTURE_1D, 2, VK_IMAGE_VIEW_TYPE_1D_ARRAY},
        {RenderTextureViewDimension::TEXTURE_2D, 1, VK_IMAGE_VIEW_TYPE_2D},
        {RenderTextureViewDimension::TEXTURE_2D, 4, VK_IMAGE_VIEW_TYPE_2D_ARRAY},
        {RenderTextureViewDimension::TEXTURE_3D, 1, VK_IMAGE_VIEW_TYPE_3D},
        {RenderTextureViewDimension::TEXTURE_CUBE, 6, VK_IMAGE_VIEW_TYPE_CUBE},
        {RenderTextureViewDimension::TEXTURE_CUBE, 12, VK_IMAGE_VIEW_TYPE_CUBE_ARRAY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vulkanViewType(c.dimension, c.layers), c.type) << static_cast<int>(c.dimension) << " " << c.layers;
    }
    // These calls take the texture's own dimension and array size instead of a view's. The layer
    // rule is the same: 1 gives the plain type and 3 the array type.
    EXPECT_EQ(vulkanFullViewType(RenderTextureDimension::TEXTURE_1D, 1), VK_IMAGE_VIEW_TYPE_1D);
    EXPECT_EQ(vulkanFullViewType(RenderTextureDimension::TEXTURE_1D, 3), VK_IMAGE_VIEW_TYPE_1D_ARRAY);
    EXPECT_EQ(vulkanFullViewType(RenderTextureDimension::TEXTURE_3D, 1), VK_IMAGE_VIEW_TYPE_3D);
}

TEST(VulkanConversions, ViewRangesAreClampedToWhatExists) {
    RenderTextureViewDesc view;
    view.mipSlice = 2;
    view.mipLevels = 10;
    view.arrayIndex = 1;
    view.arraySize = 100;
    // The texture has 4 mips and 6 layers. From mip 2 only 4 - 2 = 2 levels remain of the 10 asked
    // for, and from layer 1 only 6 - 1 = 5 layers of the 100. The base values are kept as given.
    VkImageSubresourceRange range = vulkanViewRange(view, 4, 6, VK_IMAGE_ASPECT_COLOR_BIT);
    EXPECT_EQ(range.baseMipLevel, 2u);
    EXPECT_EQ(range.levelCount, 2u);
    EXPECT_EQ(range.baseArrayLayer, 1u);
    EXPECT_EQ(range.layerCount, 5u);
    // A request that fits is not widened: 1 level is asked for where 2 remain, and 1 comes back.
    view.mipLevels = 1;
    EXPECT_EQ(vulkanViewRange(view, 4, 6, VK_IMAGE_ASPECT_COLOR_BIT).levelCount, 1u);
}

TEST(VulkanConversions, SamplerFieldsMapToTheirNamesakes) {
    RenderSamplerDesc desc;
    // The two filters differ, as do the three address modes, so that swapped fields would fail the
    // checks.
    desc.minFilter = RenderFilter::NEAREST;
    desc.magFilter = RenderFilter::LINEAR;
    desc.mipmapMode = RenderMipmapMode::LINEAR;
    desc.addressU = RenderTextureAddressMode::MIRROR_ONCE;
    desc.addressV = RenderTextureAddressMode::BORDER;
    desc.addressW = RenderTextureAddressMode::MIRROR;
    desc.maxAnisotropy = 8;
    desc.anisotropyEnabled = true;
    desc.comparisonEnabled = true;
    desc.comparisonFunc = RenderComparisonFunction::ALWAYS;
    desc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    VkSamplerCreateInfo info = vulkanSamplerCreateInfo(desc);
    EXPECT_EQ(info.minFilter, VK_FILTER_NEAREST);
    EXPECT_EQ(info.magFilter, VK_FILTER_LINEAR);
    EXPECT_EQ(info.mipmapMode, VK_SAMPLER_MIPMAP_MODE_LINEAR);
    EXPECT_EQ(info.addressModeU, VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE);
    EXPECT_EQ(info.addressModeV, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER);
    EXPECT_EQ(info.addressModeW, VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT);
    EXPECT_EQ(info.maxAnisotropy, 8.0f);
    EXPECT_EQ(info.compareOp, VK_COMPARE_OP_ALWAYS);
    EXPECT_EQ(info.borderColor, VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE);
    EXPECT_EQ(info.unnormalizedCoordinates, VK_FALSE);
    // The remaining calls go straight to toVk for values that the one sampler above does not use.
    EXPECT_EQ(toVk(RenderComparisonFunction::NEVER), VK_COMPARE_OP_NEVER);
    EXPECT_EQ(toVk(RenderComparisonFunction::LESS_EQUAL), VK_COMPARE_OP_LESS_OR_EQUAL);
    EXPECT_EQ(toVk(RenderTextureAddressMode::CLAMP), VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE);
    EXPECT_EQ(toVk(RenderTextureAddressMode::WRAP), VK_SAMPLER_ADDRESS_MODE_REPEAT);
}

TEST(VulkanConversions, SwizzlesAndLayoutsKeepTheirNumbering) {
    EXPECT_EQ(toVk(RenderSwizzle::IDENTITY), VK_COMPONENT_SWIZZLE_IDENTITY);
    EXPECT_EQ(toVk(RenderSwizzle::ONE), VK_COMPONENT_SWIZZLE_ONE);
    EXPECT_EQ(toVk(RenderSwizzle::A), VK_COMPONENT_SWIZZLE_A);
    // VK_COMPONENT_SWIZZLE_A is 6, so 7 lies just past the Vulkan swizzles. It becomes identity
    // instead of being passed on as an invalid number.
    EXPECT_EQ(toVk(static_cast<RenderSwizzle>(7)), VK_COMPONENT_SWIZZLE_IDENTITY);
    // Vulkan has no layouts of its own for resolves; vkCmdResolveImage accepts the transfer
    // layouts, so both resolve states map to those.
    EXPECT_EQ(toVk(RenderTextureLayout::RESOLVE_SOURCE), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    EXPECT_EQ(toVk(RenderTextureLayout::RESOLVE_DEST), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(toVk(RenderTextureLayout::PRESENT), VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    // A layout without a mapping ends up as UNDEFINED. As the old layout of a transition, that
    // value lets Vulkan discard the image's contents, so a newly added layout needs a mapping of
    // its own.
    EXPECT_EQ(toVk(static_cast<RenderTextureLayout>(11)), VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(toRenderDeviceType(VK_PHYSICAL_DEVICE_TYPE_OTHER), RenderDeviceType::UNKNOWN);
    EXPECT_EQ(toRenderDeviceType(VK_PHYSICAL_DEVICE_TYPE_CPU), RenderDeviceType::CPU);
}

} // namespace
} // namespace kestra
