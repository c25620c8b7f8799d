/*
 * Checks the planning helpers behind Vulkan command recording as plain functions, with no device
 * created: barrier stages and layouts, custom sample positions, buffer and image copy regions, and
 * shader binding table addresses. The barrier tests feed texture records through
 * planVulkanBarriers and inspect the VulkanBarrierPlan it fills. That call also writes the new
 * layout and stages back into the texture, so the result of one plan depends on the plans made
 * before it. Sample positions are reached through pNext pointers, so the plan object has to stay
 * alive while its barriers are read.
 */
#include "vulkan/vulkan_command_list.hpp"
#include "vulkan/vulkan_framebuffer.hpp"
#include "vulkan/vulkan_texture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace kestra {
namespace {

// Top of pipe turns up in the expected source masks and bottom of pipe in the destination masks,
// so neither is zero even when a resource has no earlier stage to wait for.
constexpr VkPipelineStageFlags top = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
constexpr VkPipelineStageFlags bottom = VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
constexpr VkPipelineStageFlags transferAndHost = VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT;

// A texture record with no native objects: barriers only read and write its tracked state.
void describe(VulkanTexture& texture, RenderFormat format, RenderTextureFlags flags, std::uint32_t mips = 1) {
    // Sets just the description, so the tracked layout and stages keep their initial values and
    // the first barrier on the texture starts from an undefined layout.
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
    // With both capabilities on, graphics gains 0x40, the geometry shader stage, and compute gains
    // 0x2200000, the ray tracing shader and acceleration structure build stages. Naming a stage
    // whose feature is not enabled is invalid in Vulkan, hence the two sets.
    EXPECT_EQ(full.graphics, 0x7CEu);
    EXPECT_EQ(full.compute, 0x2200800u);
    EXPECT_EQ(vulkanStageGroups(RenderBarrierStage::COPY, plain), 0x5000u);
    EXPECT_EQ(vulkanStageGroups(RenderBarrierStage::NONE, plain), 0u);
    // Groups are ORed together: 0x78E for graphics with 0x800 for compute gives 0xF8E.
    EXPECT_EQ(vulkanStageGroups(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, plain), 0xF8Eu);
}

TEST(VulkanBarriers, SourceStagesComeFromEachResourcesLastBarrier) {
    const VulkanBarrierStageMasks masks = vulkanBarrierStageMasks(true, false);
    VulkanTexture texture;
    describe(texture, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET, 3);
    // One plan serves all three calls below. Its barrier list is rebuilt by each call, which is
    // why index 0 is the current barrier every time.
    VulkanBarrierPlan plan;

    // First use of a new texture: from undefined, nothing to wait for.
    RenderTextureBarrier toCopy{&texture, RenderTextureLayout::COPY_DEST};
    planVulkanBarriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1, masks, plan);
    EXPECT_EQ(plan.srcStages, top);
    EXPECT_EQ(plan.dstStages, bottom | transferAndHost);
    ASSERT_EQ(plan.imageBarriers.size(), 1u);
    EXPECT_EQ(plan.imageBarriers[0].oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(plan.imageBarriers[0].newLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    // The barrier spans all three mip levels, so a single tracked layout can stand for the whole
    // texture.
    EXPECT_EQ(plan.imageBarriers[0].subresourceRange.levelCount, 3u);
    // 0x18000 is the generic memory read and memory write access bits together, so the mask does
    // not depend on the old layout.
    EXPECT_EQ(plan.imageBarriers[0].srcAccessMask, 0x18000u);
    EXPECT_EQ(plan.imageBarriers[0].dstQueueFamilyIndex, VK_QUEUE_FAMILY_IGNORED);
    // Planning has a side effect: the layout and stages are stored in the texture as soon as the
    // barrier is planned. Plans must therefore be made in the order their barriers are recorded,
    // or the next oldLayout will not match the image.
    EXPECT_EQ(texture.textureLayout, RenderTextureLayout::COPY_DEST);
    EXPECT_EQ(texture.barrierStages, RenderBarrierStage::COPY);

    // Copy, then graphics use: the copy's transfer and host stages are waited for.
    RenderTextureBarrier toTarget{&texture, RenderTextureLayout::RENDER_TARGET};
    planVulkanBarriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1, masks, plan);
    // The source comes from the COPY stage stored by the previous call, while the destination
    // comes from this call's GRAPHICS argument.
    EXPECT_EQ(plan.srcStages, top | transferAndHost);
    EXPECT_EQ(plan.dstStages, bottom | masks.graphics);
    EXPECT_EQ(plan.imageBarriers[0].oldLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(plan.imageBarriers[0].newLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);

    // The same layout again is still a barrier, and the stages move on.
    planVulkanBarriers(RenderBarrierStage::COMPUTE, nullptr, 0, &toTarget, 1, masks, plan);
    ASSERT_EQ(plan.imageBarriers.size(), 1u);
    // The layout did not change, yet the graphics stages are still waited for. Dropping such a
    // barrier as redundant would lose the ordering between graphics writes and the compute work
    // that follows.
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
    // Vulkan wants both aspects of a combined depth-stencil image in a layout change unless
    // separate layouts are enabled, but a buffer copy region may name just one. The first row is
    // where the two expectations differ.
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
        // The R32_FLOAT row asks for DEPTH_WRITE as well and still expects the colour aspect, so
        // the aspect has to come from the texture's description and not from the requested layout.
        RenderTextureBarrier barrier{&texture, RenderTextureLayout::DEPTH_WRITE};
        VulkanBarrierPlan plan;
        planVulkanBarriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1, vulkanBarrierStageMasks(true, false),
                           plan);
        EXPECT_EQ(plan.imageBarriers[0].subresourceRange.aspectMask, c.aspect)
            << "format " << static_cast<std::uint32_t>(c.format);
        // All six array layers are covered by one barrier, as the mip levels are.
        EXPECT_EQ(plan.imageBarriers[0].subresourceRange.layerCount, 6u);
        EXPECT_EQ(vulkanFootprintAspect(texture.desc), c.footprintAspect)
            << "format " << static_cast<std::uint32_t>(c.format);
    }
}

// A four-sample record at positions of its own, in sixteenths from the centre.
RenderMultisampling placedSamples() {
    RenderMultisampling multisampling;
    multisampling.sampleCount = 4;
    multisampling.sampleLocationsEnabled = true;
    // -8 and 7 are the two ends of the signed four-bit range, so the conversion is tested at both
    // limits as well as at the centre and at an uneven point.
    const RenderMultisamplingLocation locations[4] = {{-8, 7}, {0, 0}, {7, -8}, {3, 5}};
    std::copy(std::begin(locations), std::end(locations), multisampling.sampleLocations);
    return multisampling;
}

// The device range of the common case: sixteenths from 0 to 15/16 of a pixel.
constexpr float sixteenths[2] = {0.0f, 0.9375f};

void expectPlacedSamples(const VkSampleLocationsInfoEXT& info) {
    EXPECT_EQ(info.sType, VK_STRUCTURE_TYPE_SAMPLE_LOCATIONS_INFO_EXT);
    EXPECT_EQ(info.sampleLocationsPerPixel, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_EQ(info.sampleLocationGridSize.width, 1u);
    EXPECT_EQ(info.sampleLocationGridSize.height, 1u);
    // The assertion guards the indexing below. In a void helper it returns from the helper alone,
    // so the calling test carries on after a failure here.
    ASSERT_EQ(info.sampleLocationsCount, 4u);
    // (v + 8) / 16 of a pixel in this range.
    const float expected[4][2] = {{0.0f, 0.9375f}, {0.5f, 0.5f}, {0.9375f, 0.0f}, {0.6875f, 0.8125f}};
    // Traced for the last sample, {3, 5}: (3 + 8) / 16 = 0.6875 and (5 + 8) / 16 = 0.8125. The end
    // points -8 and 7 land on 0 and 0.9375, the limits of the device range.
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(info.pSampleLocations[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(info.pSampleLocations[i].y, expected[i][1]) << i;
    }
}

// A multisampled depth image made for positions of its own keeps them only
// when every layout change names them; other images, and any image on a
// device that cannot place samples, take plain barriers.
TEST(VulkanBarriers, DepthImagesAtTheirOwnSamplePositionsNameThemInEveryLayoutChange) {
    struct Case {
        const char* what;
        RenderTextureFlags flags;
        std::uint32_t sampleCount;
        bool locationsEnabled;
        bool deviceRange;
        bool named;
    };
    // The first row meets all the conditions and the others each break one of them: device range,
    // enabled flag, sample count or depth use. A failing row thus points at the condition that was
    // missed.
    const Case cases[] = {
        {"placed depth", RenderTextureFlags::DEPTH_TARGET, 4, true, true, true},
        {"device without positions", RenderTextureFlags::DEPTH_TARGET, 4, true, false, false},
        {"standard positions", RenderTextureFlags::DEPTH_TARGET, 4, false, true, false},
        {"one sample", RenderTextureFlags::DEPTH_TARGET, 1, true, true, false},
        {"colour", RenderTextureFlags::RENDER_TARGET, 4, true, true, false},
    };
    for (const Case& c : cases) {
        VulkanTexture texture;
        describe(texture,
                 c.flags == RenderTextureFlags::DEPTH_TARGET ? RenderFormat::D32_FLOAT : RenderFormat::R8G8B8A8_UNORM,
                 c.flags);
        // The positions are filled in for all rows and the count and flag overridden afterwards,
        // so a row with positions switched off still carries data that must be ignored.
        texture.desc.multisampling = placedSamples();
        texture.desc.multisampling.sampleCount = c.sampleCount;
        texture.desc.multisampling.sampleLocationsEnabled = c.locationsEnabled;
        // This predicate sees the description alone. It stays true for the row without a device
        // range, where the null range passed to the planner is what suppresses the chained record.
        EXPECT_EQ(vulkanKeepsSampleLocations(texture.desc),
                  c.flags == RenderTextureFlags::DEPTH_TARGET && c.sampleCount == 4 && c.locationsEnabled)
            << c.what;
        RenderTextureBarrier barrier{&texture, RenderTextureLayout::DEPTH_WRITE};
        VulkanBarrierPlan plan;
        planVulkanBarriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1, vulkanBarrierStageMasks(true, false),
                           plan, c.deviceRange ? sixteenths : nullptr);
        // Losing the positions must not lose the barrier: the layout change is planned either way,
        // and only its pNext differs.
        ASSERT_EQ(plan.imageBarriers.size(), 1u) << c.what;
        if (!c.named) {
            EXPECT_EQ(plan.imageBarriers[0].pNext, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(plan.imageBarriers[0].pNext, nullptr) << c.what;
        expectPlacedSamples(*static_cast<const VkSampleLocationsInfoEXT*>(plan.imageBarriers[0].pNext));
    }
}

// Several placed images in one call, between plain ones: each barrier points
// at a record of its own that outlives the planning, and a second plan in the
// same scratch leaves no stale chain behind.
TEST(VulkanBarriers, EachPlacedImageOfABatchHasItsOwnPositions) {
    // Sized up front because the barriers keep pointers to the elements; growing this vector later
    // would leave them dangling.
    std::vector<VulkanTexture> textures(6);
    std::vector<RenderTextureBarrier> barriers;
    for (std::size_t i = 0; i < textures.size(); i++) {
        const bool depth = i % 2 == 0;
        describe(textures[i], depth ? RenderFormat::D32_FLOAT : RenderFormat::R8G8B8A8_UNORM,
                 depth ? RenderTextureFlags::DEPTH_TARGET : RenderTextureFlags::RENDER_TARGET);
        textures[i].desc.multisampling = placedSamples();
        // Gives each texture a different first x so that mixed-up or shared records are caught.
        // Texture 4 gets -8 + 4 = -4, which converts to (-4 + 8) / 16 = 0.25, the 4 / 16 expected
        // below.
        textures[i].desc.multisampling.sampleLocations[0].x = static_cast<std::int8_t>(-8 + static_cast<int>(i));
        barriers.push_back(
            {&textures[i], depth ? RenderTextureLayout::DEPTH_WRITE : RenderTextureLayout::RENDER_TARGET});
    }
    VulkanBarrierPlan plan;
    const VulkanBarrierStageMasks masks = vulkanBarrierStageMasks(true, false);
    planVulkanBarriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(),
                       static_cast<std::uint32_t>(barriers.size()), masks, plan, sixteenths);
    ASSERT_EQ(plan.imageBarriers.size(), textures.size());
    // Read back after the whole batch is planned. A chain pointing into storage that moved while
    // later barriers were added would already be broken here.
    for (std::size_t i = 0; i < textures.size(); i++) {
        const auto* info = static_cast<const VkSampleLocationsInfoEXT*>(plan.imageBarriers[i].pNext);
        if (i % 2 != 0) {
            EXPECT_EQ(info, nullptr) << i;
            continue;
        }
        ASSERT_NE(info, nullptr) << i;
        ASSERT_EQ(info->sampleLocationsCount, 4u);
        EXPECT_FLOAT_EQ(info->pSampleLocations[0].x, static_cast<float>(i) / 16.0f) << i;
        // The last sample keeps its y of 5 in all textures, so this shows the complete position
        // array was converted and not just its first entry.
        EXPECT_FLOAT_EQ(info->pSampleLocations[3].y, 0.8125f) << i;
    }
    // barriers[1] is a colour image, and it now takes slot 0, which held a chained depth barrier
    // in the first plan.
    planVulkanBarriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barriers[1], 1, masks, plan, sixteenths);
    ASSERT_EQ(plan.imageBarriers.size(), 1u);
    EXPECT_EQ(plan.imageBarriers[0].pNext, nullptr);
}

// A pass over a placed depth attachment names its positions for the
// attachment on entry and for the one subpass after it; other passes chain nothing.
TEST(VulkanRenderPasses, APassOverAPlacedDepthAttachmentNamesItsPositions) {
    RenderTextureDesc depth;
    depth.flags = RenderTextureFlags::DEPTH_TARGET;
    depth.format = RenderFormat::D32_FLOAT;
    depth.multisampling = placedSamples();
    VulkanRenderPassSampleLocations plan;
    const VkRenderPassSampleLocationsBeginInfoEXT* begin =
        planVulkanRenderPassSampleLocations(&depth, 2, sixteenths, plan);
    // The result points into the plan passed in, so the plan must outlive the call that begins the
    // render pass.
    ASSERT_EQ(begin, &plan.begin);
    EXPECT_EQ(begin->sType, VK_STRUCTURE_TYPE_RENDER_PASS_SAMPLE_LOCATIONS_BEGIN_INFO_EXT);
    EXPECT_EQ(begin->pNext, nullptr);
    ASSERT_EQ(begin->attachmentInitialSampleLocationsCount, 1u);
    EXPECT_EQ(begin->pAttachmentInitialSampleLocations[0].attachmentIndex, 2u) << "after the two colour attachments";
    expectPlacedSamples(begin->pAttachmentInitialSampleLocations[0].sampleLocationsInfo);
    ASSERT_EQ(begin->postSubpassSampleLocationsCount, 1u);
    // The positions are given twice because Vulkan takes them separately for the attachment's
    // initial layout transition and for transitions after a subpass.
    EXPECT_EQ(begin->pPostSubpassSampleLocations[0].subpassIndex, 0u);
    expectPlacedSamples(begin->pPostSubpassSampleLocations[0].sampleLocationsInfo);

    // The plan still holds data from the successful call, so callers must go by the returned
    // pointer: null means that nothing is to be chained.
    EXPECT_EQ(planVulkanRenderPassSampleLocations(nullptr, 0, sixteenths, plan), nullptr) << "no depth attachment";
    EXPECT_EQ(planVulkanRenderPassSampleLocations(&depth, 0, nullptr, plan), nullptr) << "a device without positions";
    depth.multisampling.sampleLocationsEnabled = false;
    EXPECT_EQ(planVulkanRenderPassSampleLocations(&depth, 0, sixteenths, plan), nullptr) << "standard positions";
}

TEST(VulkanCopies, FootprintsOfCompressedTexturesCoverWholeBlocks) {
    struct Case {
        RenderFormat format;
        std::uint32_t rowWidth;
        std::uint32_t height;
        std::uint32_t rowLength;
        std::uint32_t imageHeight;
    };
    // BC formats store 4 x 4 blocks, so a row width and height of 5 round up to 8, while 8 and 4
    // already fit. The uncompressed format has one-texel blocks and keeps 5.
    const Case cases[] = {
        {RenderFormat::BC1_UNORM, 5, 5, 8, 8},
        {RenderFormat::BC7_UNORM_SRGB, 8, 4, 8, 4},
        {RenderFormat::R8G8B8A8_UNORM, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        RenderPlacedFootprint footprint = {c.format, 5, c.height, 1, c.rowWidth, 512};
        VkBufferImageCopy copy = vulkanFootprintCopy(footprint, c.format, VK_IMAGE_ASPECT_COLOR_BIT, {2, 1}, 4, 8, 0);
        // Vulkan measures bufferRowLength and bufferImageHeight in texels, not bytes, and requires
        // multiples of the block size for compressed formats.
        EXPECT_EQ(copy.bufferRowLength, c.rowLength) << "format " << static_cast<std::uint32_t>(c.format);
        EXPECT_EQ(copy.bufferImageHeight, c.imageHeight) << "format " << static_cast<std::uint32_t>(c.format);
        EXPECT_EQ(copy.bufferOffset, 512u);
        EXPECT_EQ(copy.imageSubresource.mipLevel, 2u);
        EXPECT_EQ(copy.imageSubresource.baseArrayLayer, 1u);
        EXPECT_EQ(copy.imageSubresource.layerCount, 1u);
        EXPECT_EQ(copy.imageOffset.x, 4);
        EXPECT_EQ(copy.imageOffset.y, 8);
        // The extent stays at the real 5 texels. Only the buffer layout is rounded, since a region
        // may end inside a block at the edge of the image.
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
    // Source and destination aspects differ on purpose, so that swapping them or using one for
    // both sides would be noticed.
    vulkanWholeTextureCopyRegions(desc, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_ASPECT_DEPTH_BIT, regions);
    ASSERT_EQ(regions.size(), 4u);
    const std::uint32_t widths[] = {16, 8, 4, 2};
    // Sizes halve but never fall below 1: height 4 at level 3 would shift down to 0, which is not
    // a valid extent, so it is held at 1. Width 16 gives 2 there.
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
    // Offset 64, size 128, stride 64, start record 1. The address skips one stride past the
    // group's offset: 0x10000 + 64 + 1 * 64 = 0x10080.
    groups.miss = {64, 128, 64, 1};
    groups.hitGroup = {192, 64, 32, 1};
    VkStridedDeviceAddressRegionKHR regions[4];
    vulkanShaderBindingRegions(0x10000, groups, regions);
    EXPECT_EQ(regions[0].deviceAddress, 0x10000u);
    EXPECT_EQ(regions[0].size, 64u);
    EXPECT_EQ(regions[1].deviceAddress, 0x10000u + 64 + 64);
    EXPECT_EQ(regions[1].stride, 64u);
    EXPECT_EQ(regions[1].size, 128u);
    // Here the stride is 32, so start record 1 moves the address by 32 and not by the 64 used for
    // the miss group.
    EXPECT_EQ(regions[2].deviceAddress, 0x10000u + 192 + 32);
    // An absent group is passed as no region.
    EXPECT_EQ(regions[3].deviceAddress, 0u);
    // Callable shaders come last in the order that ray dispatch takes its regions. The group was
    // left at its defaults, so its address must not pick up the table's base.
    EXPECT_EQ(regions[3].size, 0u);
}

} // namespace
} // namespace kestra
