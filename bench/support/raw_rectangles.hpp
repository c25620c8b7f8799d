#pragma once

// The floor of the rectangle-pair benchmarks, in raw Vulkan on the device of
// the render interface: the grid of 16 x 16 rectangles addRectanglePair places,
// one instanced draw of them all, in a render pass of a colour target, each
// pixel run through a raster program of the floor's own (floor_raster.frag)
// whose pipeline is made for the draws' render state, as the renderer's own
// pipeline for these draws' description is, blending as that one does. Include the compiled
// floor_rect.vert and floor_raster.frag headers before this one.

#include "floor_raster.hpp"
#include "raw_vulkan.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

// Colour targets of one size, each drawn in a render pass that clears it or
// keeps what it holds, left for a copy or for the next pass.
class RectangleTargets {
public:
    RectangleTargets(kestra::RenderDevice* device, RawVulkan& rawVulkan, std::uint32_t count, std::uint32_t width,
                     std::uint32_t height)
        : raw(rawVulkan), targetWidth(width), targetHeight(height) {
        clearPass = raw.renderPass(Format, VK_ATTACHMENT_LOAD_OP_CLEAR, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        keepPass = raw.renderPass(Format, VK_ATTACHMENT_LOAD_OP_LOAD, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        for (std::uint32_t i = 0; i < count; i++) {
            kestra::RenderTextureDesc desc;
            desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
            desc.width = width;
            desc.height = height;
            desc.format = kestra::RenderFormat::R8G8B8A8_UNORM;
            desc.flags = kestra::RenderTextureFlags::RENDER_TARGET;
            textures.push_back(device->createTexture(desc));
            clearFramebuffers.push_back(
                raw.framebuffer(clearPass, RawVulkan::view(textures.back().get()), width, height));
            keepFramebuffers.push_back(
                raw.framebuffer(keepPass, RawVulkan::view(textures.back().get()), width, height));
        }
        // The texels its two slots sample; what they hold does not matter.
        kestra::RenderTextureDesc texelsDesc;
        texelsDesc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
        texelsDesc.width = TexelsSize;
        texelsDesc.height = TexelsSize;
        texelsDesc.format = kestra::RenderFormat::R8G8B8A8_UNORM;
        texels = device->createTexture(texelsDesc);
        raw.begin();
        const VkImage texelsImage = RawVulkan::image(texels.get());
        raw.transition(texelsImage, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        const VkClearColorValue grey{{0.5f, 0.5f, 0.5f, 1.0f}};
        const VkImageSubresourceRange whole{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCmdClearColorImage(raw.commands, texelsImage, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &grey, 1, &whole);
        raw.transition(texelsImage, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        raw.submitAndWait();
        set = raw.descriptorSet({{0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}});
        raw.writeImage(set.set, 0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, RawVulkan::view(texels.get()),
                       VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        layout = raw.pipelineLayout(set.layout, sizeof(FloorRasterDraw));
        // The rectangles' render state is all zero, as the benchmarks' draws
        // are: one cycle, every combiner and blender input the first one. The
        // renderer's 16-bit targets round to five bits a channel; the combiner
        // uses no texel, so neither slot is sampled. One cycle without force
        // blend takes the pixel as it is, memory does not show, so neither
        // the renderer's pipeline for it nor this one blends.
        const FloorRasterState state(FloorRasterState::FiveBitColor, 0, 0, 0, 0);
        pipeline = raw.graphicsPipeline(layout, clearPass, floor_rect_vert, sizeof floor_rect_vert, floor_raster_frag,
                                        sizeof floor_raster_frag, nullptr, false, false, state.specialization());
    }

    // Draws `rectangles` of the grid into target `index`, at `scale` target
    // pixels per framebuffer pixel, clearing it first or keeping what it held.
    void recordPass(std::uint32_t index, std::uint32_t rectangles, float scale, bool clear) {
        VkImage image = RawVulkan::image(textures[index].get());
        raw.transition(image, clear ? VK_IMAGE_LAYOUT_UNDEFINED : VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                       VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        const VkClearValue black{};
        VkRenderPassBeginInfo begin =
            kestra::vulkanRecord<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
        begin.renderPass = clear ? clearPass : keepPass;
        begin.framebuffer = clear ? clearFramebuffers[index] : keepFramebuffers[index];
        begin.renderArea.extent = {targetWidth, targetHeight};
        begin.clearValueCount = 1;
        begin.pClearValues = &black;
        vkCmdBeginRenderPass(raw.commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
        vkCmdBindPipeline(raw.commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        vkCmdBindDescriptorSets(raw.commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set.set, 0, nullptr);
        raw.wholeTarget(targetWidth, targetHeight);
        FloorRasterDraw draw{};
        draw.targetSize[0] = static_cast<float>(targetWidth);
        draw.targetSize[1] = static_cast<float>(targetHeight);
        draw.scale = scale;
        draw.textureSize[0] = TexelsSize;
        draw.textureSize[1] = TexelsSize;
        vkCmdPushConstants(raw.commands, layout, VK_SHADER_STAGE_ALL, 0, sizeof draw, &draw);
        vkCmdDraw(raw.commands, 6, rectangles, 0, 0);
        vkCmdEndRenderPass(raw.commands);
    }

    VkImage image(std::uint32_t index) const { return RawVulkan::image(textures[index].get()); }
    VkExtent2D extent() const { return {targetWidth, targetHeight}; }

private:
    static constexpr std::uint32_t TexelsSize = 32;
    static constexpr VkFormat Format = VK_FORMAT_R8G8B8A8_UNORM;

    RawVulkan& raw;
    std::uint32_t targetWidth;
    std::uint32_t targetHeight;
    std::vector<std::unique_ptr<kestra::RenderTexture>> textures;
    VkRenderPass clearPass = VK_NULL_HANDLE;
    VkRenderPass keepPass = VK_NULL_HANDLE;
    std::vector<VkFramebuffer> clearFramebuffers;
    std::vector<VkFramebuffer> keepFramebuffers;
    std::unique_ptr<kestra::RenderTexture> texels;
    RawVulkan::Set set;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
};

} // namespace bench
