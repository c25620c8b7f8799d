#include "kestra/vulkan_command_list.hpp"
#include "kestra/vulkan_texture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestra {
namespace {

constexpr VkPipelineStageFlags top = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
constexpr VkPipelineStageFlags bottom = VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
constexpr VkPipelineStageFlags transferAndHost = VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT;

// A texture record with no native objects: barriers only read and write its tracked state.
void describe(VulkanTexture& texture, RenderFormat format, RenderTextureFlags flags, std::uint32_t mips = 1) {
    texture.desc.dimension = RenderTextureDimension::TEXTURE_2D;
    texture.desc.width = 16;
    texture.desc.height = 16;
    texture.desc.format = format;
    texture.desc.flags = flags;
    texture.desc.mipLevels = mips;
}

TEST(VulkanBarriers, StageGroupsFollowTheDeviceCapabilities) {
    VulkanBarrierStageMasks plain = vulkanBarrierStageMasks(false, false);
    EXPECT_EQ(plain.graphics, 0x78Eu);
    EXPECT_EQ(plain.compute, 0x800u);
    VulkanBarrierStageMasks full = vulkanBarrierStageMasks(true, true);
    EXPECT_EQ(full.graphics, 0x7CEu);
    EXPECT_EQ(full.compute, 0x2200800u);
    EXPECT_EQ(vulkanStageGroups(RenderBarrierStage::COPY, plain), 0x5000u);
    EXPECT_EQ(vulkanStageGroups(RenderBarrierStage::NONE, plain), 0u);
    EXPECT_EQ(vulkanStageGroups(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, plain), 0xF8Eu);
}

TEST(VulkanBarriers, SourceStagesComeFromEachResourcesLastBarrier) {
    const VulkanBarrierStageMasks masks = vulkanBarrierStageMasks(true, false);
    VulkanTexture texture;
    describe(texture, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET, 3);
    VulkanBarrierPlan plan;

    // First use of a new texture: from undefined, nothing to wait for.
    RenderTextureBarrier toCopy{&texture, RenderTextureLayout::COPY_DEST};
    planVulkanBarriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1, masks, plan);
    EXPECT_EQ(plan.srcStages, top);
    EXPECT_EQ(plan.dstStages, bottom | transferAndHost);
    ASSERT_EQ(plan.imageBarriers.size(), 1u);
    EXPECT_EQ(plan.imageBarriers[0].oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(plan.imageBarriers[0].newLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(plan.imageBarriers[0].subresourceRange.levelCount, 3u);
    EXPECT_EQ(plan.imageBarriers[0].srcAccessMask, 0x18000u);
    EXPECT_EQ(plan.imageBarriers[0].dstQueueFamilyIndex, VK_QUEUE_FAMILY_IGNORED);
    EXPECT_EQ(texture.textureLayout, RenderTextureLayout::COPY_DEST);
    EXPECT_EQ(texture.barrierStages, RenderBarrierStage::COPY);

    // Copy, then graphics use: the copy's transfer and host stages are waited for.
    RenderTextureBarrier toTarget{&texture, RenderTextureLayout::RENDER_TARGET};
    planVulkanBarriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1, masks, plan);
    EXPECT_EQ(plan.srcStages, top | transferAndHost);
    EXPECT_EQ(plan.dstStages, bottom | masks.graphics);
    EXPECT_EQ(plan.imageBarriers[0].oldLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(plan.imageBarriers[0].newLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);

    // The same layout again is still a barrier, and the stages move on.
    planVulkanBarriers(RenderBarrierStage::COMPUTE, nullptr, 0, &toTarget, 1, masks, plan);
    ASSERT_EQ(plan.imageBarriers.size(), 1u);
    EXPECT_EQ(plan.srcStages, top | masks.graphics);
    EXPECT_EQ(plan.imageBarriers[0].oldLayout, plan.imageBarriers[0].newLayout);
    EXPECT_EQ(texture.barrierStages, RenderBarrierStage::COMPUTE);
}

TEST(VulkanBarriers, DepthTexturesBarrierTheirPlanes) {
    struct Case {
        RenderFormat format;
        RenderTextureFlags flags;
        VkImageAspectFlags aspect;
        // A copy to or from a buffer moves one plane only.
        VkImageAspectFlags footprintAspect;
    };
    const Case cases[] = {
        {RenderFormat::D32_FLOAT_S8_UINT, RenderTextureFlags::DEPTH_TARGET,
         VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT, VK_IMAGE_ASPECT_DEPTH_BIT},
        {RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET, VK_IMAGE_ASPECT_DEPTH_BIT,
         VK_IMAGE_ASPECT_DEPTH_BIT},
        {RenderFormat::D16_UNORM, RenderTextureFlags::DEPTH_TARGET, VK_IMAGE_ASPECT_DEPTH_BIT,
         VK_IMAGE_ASPECT_DEPTH_BIT},
        {RenderFormat::R32_FLOAT, RenderTextureFlags::RENDER_TARGET, VK_IMAGE_ASPECT_COLOR_BIT,
         VK_IMAGE_ASPECT_COLOR_BIT},
    };
    for (const Case& c : cases) {
        VulkanTexture texture;
        describe(texture, c.format, c.flags);
        texture.desc.arraySize = 6;
        RenderTextureBarrier barrier{&texture, RenderTextureLayout::DEPTH_WRITE};
        VulkanBarrierPlan plan;
        planVulkanBarriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1, vulkanBarrierStageMasks(true, false),
                           plan);
        EXPECT_EQ(plan.imageBarriers[0].subresourceRange.aspectMask, c.aspect) << "format " << static_cast<std::uint32_t>(c.format);
        EXPECT_EQ(plan.imageBarriers[0].subresourceRange.layerCount, 6u);
        EXPECT_EQ(vulkanFootprintAspect(texture.desc), c.footprintAspect) << "format " << static_cast<std::uint32_t>(c.format);
    }
}

TEST(VulkanCopies, FootprintsOfCompressedTexturesCoverWholeBlocks) {
    struct Case {
        RenderFormat format;
        std::uint32_t rowWidth;
        std::uint32_t height;
        std::uint32_t rowLength;
        std::uint32_t imageHeight;
    };
    const Case cases[] = {
        {RenderFormat::BC1_UNORM, 5, 5, 8, 8},
        {RenderFormat::BC7_UNORM_SRGB, 8, 4, 8, 4},
        {RenderFormat::R8G8B8A8_UNORM, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        RenderPlacedFootprint footprint = {c.format, 5, c.height, 1, c.rowWidth, 512};
        VkBufferImageCopy copy = vulkanFootprintCopy(footprint, c.format, VK_IMAGE_ASPECT_COLOR_BIT, {2, 1}, 4, 8, 0);
        EXPECT_EQ(copy.bufferRowLength, c.rowLength) << "format " << static_cast<std::uint32_t>(c.format);
        EXPECT_EQ(copy.bufferImageHeight, c.imageHeight) << "format " << static_cast<std::uint32_t>(c.format);
        EXPECT_EQ(copy.bufferOffset, 512u);
        EXPECT_EQ(copy.imageSubresource.mipLevel, 2u);
        EXPECT_EQ(copy.imageSubresource.baseArrayLayer, 1u);
        EXPECT_EQ(copy.imageSubresource.layerCount, 1u);
        EXPECT_EQ(copy.imageOffset.x, 4);
        EXPECT_EQ(copy.imageOffset.y, 8);
        EXPECT_EQ(copy.imageExtent.width, 5u);
        EXPECT_EQ(copy.imageExtent.height, c.height);
    }
}

TEST(VulkanCopies, WholeTextureCopiesHalveFromLevelToLevel) {
    RenderTextureDesc desc;
    desc.width = 16;
    desc.height = 4;
    desc.depth = 1;
    desc.mipLevels = 4;
    std::vector<VkImageCopy> regions;
    vulkanWholeTextureCopyRegions(desc, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_ASPECT_DEPTH_BIT, regions);
    ASSERT_EQ(regions.size(), 4u);
    const std::uint32_t widths[] = {16, 8, 4, 2};
    const std::uint32_t heights[] = {4, 2, 1, 1};
    for (std::uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(regions[i].srcSubresource.mipLevel, i);
        EXPECT_EQ(regions[i].dstSubresource.mipLevel, i);
        EXPECT_EQ(regions[i].srcSubresource.aspectMask, static_cast<VkImageAspectFlags>(VK_IMAGE_ASPECT_COLOR_BIT));
        EXPECT_EQ(regions[i].dstSubresource.aspectMask, static_cast<VkImageAspectFlags>(VK_IMAGE_ASPECT_DEPTH_BIT));
        EXPECT_EQ(regions[i].extent.width, widths[i]);
        EXPECT_EQ(regions[i].extent.height, heights[i]);
        EXPECT_EQ(regions[i].extent.depth, 1u);
    }
}

TEST(VulkanRayDispatch, RegionsAddressEachGroupsStartRecord) {
    RenderShaderBindingGroups groups;
    groups.rayGen = {0, 64, 64, 0};
    groups.miss = {64, 128, 64, 1};
    groups.hitGroup = {192, 64, 32, 1};
    VkStridedDeviceAddressRegionKHR regions[4];
    vulkanShaderBindingRegions(0x10000, groups, regions);
    EXPECT_EQ(regions[0].deviceAddress, 0x10000u);
    EXPECT_EQ(regions[0].size, 64u);
    EXPECT_EQ(regions[1].deviceAddress, 0x10000u + 64 + 64);
    EXPECT_EQ(regions[1].stride, 64u);
    EXPECT_EQ(regions[1].size, 128u);
    EXPECT_EQ(regions[2].deviceAddress, 0x10000u + 192 + 32);
    // An absent group is passed as no region.
    EXPECT_EQ(regions[3].deviceAddress, 0u);
    EXPECT_EQ(regions[3].size, 0u);
}

} // namespace
} // namespace kestra
