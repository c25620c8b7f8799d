/*
 * Records rendering work into one Vulkan command buffer and keeps the uses of the resources it
 * touches. A list goes through begin, recording and end; markSubmitted then stamps the submission
 * number on those uses, which the release of the resources is tied to. A render pass opens at the
 * first draw or clear and closes before a barrier, a buffer or texture copy, a framebuffer change
 * or the end. Texture layouts and barrier stages are kept on the resources and change while
 * recording, so lists that share resources must be submitted in the order they were recorded.
 */
#include "vulkan/vulkan_command_list.hpp"

#include "vulkan/vulkan_acceleration_structure.hpp"
#include "vulkan/vulkan_buffer.hpp"
#include "vulkan/vulkan_command_counts.hpp"
#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_descriptor_set.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_framebuffer.hpp"
#include "vulkan/vulkan_pipeline.hpp"
#include "vulkan/vulkan_pipeline_layout.hpp"
#include "vulkan/vulkan_pipeline_state.hpp"
#include "vulkan/vulkan_query_pool.hpp"
#include "vulkan/vulkan_texture.hpp"

#include <algorithm>

namespace kestra {

namespace {

// Per-thread so that recording takes no lock and, once warm, allocates nothing.
thread_local VulkanBarrierPlan barrierScratch;
// These arrays are emptied before they are filled, and Vulkan reads them during the call they are
// passed to, so lists recorded in turn on one thread can share them.
thread_local std::vector<VkBuffer> vertexBufferScratch;
thread_local std::vector<VkDeviceSize> vertexOffsetScratch;
thread_local std::vector<VkViewport> viewportScratch;
thread_local std::vector<VkRect2D> scissorScratch;
thread_local std::vector<VkClearRect> clearRectScratch;
thread_local std::vector<VkImageCopy> imageCopyScratch;
thread_local std::vector<VkImageResolve> resolveScratch;

// Used on both sides of the barriers planned here, which then need to tell apart just stages and
// layouts, not single kinds of access.
constexpr VkAccessFlags memoryAccess = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
// These masks cut a push constant range's stages down to those of one bind point: compute, vertex
// through fragment, and the six ray tracing stages.
constexpr VkShaderStageFlags computeStageMask = 0x20;
constexpr VkShaderStageFlags graphicsStageMask = 0x1F;
constexpr VkShaderStageFlags raytracingStageMask = 0x3F00;

// The cast is unchecked, so the object must come from this backend. Null stays null, which
// setVertexBuffers relies on.
const VulkanBuffer* native(const RenderBuffer* buffer) {
    return static_cast<const VulkanBuffer*>(buffer);
}

const VulkanTexture* native(const RenderTexture* texture) {
    return static_cast<const VulkanTexture*>(texture);
}

// A null reference gives 0 and its offset is dropped.
VkDeviceAddress address(const RenderBufferReference& reference) {
    return reference.ref != nullptr ? native(reference.ref)->getDeviceAddress() + reference.offset : 0;
}

std::uint32_t mipExtent(std::uint32_t extent, std::uint32_t level) {
    // An extent of 5 is 2 at level 1, and at level 3 it shifts to 0 and is raised to 1. Shifting a
    // 32-bit value by 32 or more is undefined in C++, hence the test on the level.
    std::uint32_t shifted = level < 32 ? extent >> level : 0;
    return shifted > 0 ? shifted : 1;
}

VkImageSubresourceLayers layers(VkImageAspectFlags aspect, const RenderTextureSubresource& subresource) {
    return {aspect, subresource.mipLevel, subresource.arrayIndex, 1};
}

} // namespace

// Works out which pipeline stages the graphics and compute groups stand for on this device.
// Optional stages go in only when their feature is there, because Vulkan does not allow a barrier
// to name a stage whose feature is not enabled.
VulkanBarrierStageMasks vulkanBarrierStageMasks(bool geometryShader, bool raytracing) {
    VulkanBarrierStageMasks masks;
    masks.graphics = VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT | VK_PIPELINE_STAGE_VERTEX_INPUT_BIT |
                     VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                     VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                     VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    if (geometryShader) {
        masks.graphics |= VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT;
    }
    masks.compute = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
    if (raytracing) {
        // Acceleration structure builds count as compute, so a barrier for COMPUTE also orders
        // builds against the traces that read them.
        masks.compute |=
            VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR | VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR;
    }
    return masks;
}

// Adds up the stages of the groups asked for. NONE gives 0, which Vulkan does not accept as a
// whole mask here, so planVulkanBarriers starts from the top or bottom of the pipe and adds to it.
VkPipelineStageFlags vulkanStageGroups(RenderBarrierStage stages, const VulkanBarrierStageMasks& masks) {
    VkPipelineStageFlags flags = 0;
    if (any(stages & RenderBarrierStage::GRAPHICS)) {
        flags |= masks.graphics;
    }
    if (any(stages & RenderBarrierStage::COMPUTE)) {
        flags |= masks.compute;
    }
    if (any(stages & RenderBarrierStage::COPY)) {
        // The host stage goes along with transfers so that the processor's access to mapped memory
        // is ordered against copies as well.
        flags |= VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT;
    }
    return flags;
}

// The depth target flag decides between color and depth, not the format; the format matters just
// for adding stencil to a depth target.
VkImageAspectFlags vulkanTextureAspect(const RenderTextureDesc& desc) {
    if (!any(desc.flags & RenderTextureFlags::DEPTH_TARGET)) {
        return VK_IMAGE_ASPECT_COLOR_BIT;
    }
    if (desc.format == RenderFormat::D32_FLOAT_S8_UINT) {
        return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    }
    return VK_IMAGE_ASPECT_DEPTH_BIT;
}

// Vulkan wants exactly one aspect in a copy between a buffer and an image, so a depth-stencil
// texture is copied by its depth alone, where vulkanTextureAspect would give both bits.
VkImageAspectFlags vulkanFootprintAspect(const RenderTextureDesc& desc) {
    return any(desc.flags & RenderTextureFlags::DEPTH_TARGET) ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
}

// Tells whether a layout change must carry the sample positions. Vulkan may need them to keep the
// contents of a multisampled depth image that was drawn with custom positions; a single-sample
// texture or one without the setting gives false.
bool vulkanKeepsSampleLocations(const RenderTextureDesc& desc) {
    return any(desc.flags & RenderTextureFlags::DEPTH_TARGET) && desc.multisampling.sampleCount >= 2 &&
           desc.multisampling.sampleLocationsEnabled;
}

// Turns the requested barriers into native records and moves the state kept on the resources
// forward. That state then describes the time after the barrier, so a plan must be recorded
// exactly once. For a texture last used by COPY and now meant for GRAPHICS, the source is top of
// pipe, transfer and host, the destination is bottom of pipe and the graphics stages, and the
// texture remembers GRAPHICS.
void planVulkanBarriers(RenderBarrierStage stages, const RenderBufferBarrier* bufferBarriers,
                        std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                        std::uint32_t textureBarriersCount, const VulkanBarrierStageMasks& masks,
                        VulkanBarrierPlan& plan, const float* sampleLocationRange) {
    plan.bufferBarriers.clear();
    plan.imageBarriers.clear();
    plan.sampleLocationInfos.clear();
    // Barriers point at these records: no push may move them.
    plan.sampleLocationInfos.reserve(textureBarriersCount);
    // Keeps the mask from being empty when none of the resources has been through a barrier yet.
    plan.srcStages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
    for (std::uint32_t i = 0; i < bufferBarriersCount; i++) {
        auto* buffer = static_cast<VulkanBuffer*>(bufferBarriers[i].buffer);
        VkBufferMemoryBarrier barrier = vulkanRecord<VkBufferMemoryBarrier>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER);
        barrier.srcAccessMask = memoryAccess;
        barrier.dstAccessMask = memoryAccess;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.buffer = buffer->vk;
        barrier.offset = 0;
        barrier.size = buffer->desc.size;
        plan.bufferBarriers.push_back(barrier);
        // The old stages must be read before the next line replaces them, or the barrier would
        // wait on its own destination. A buffer listed twice adds the new stages as well the
        // second time.
        plan.srcStages |= vulkanStageGroups(buffer->barrierStages, masks);
        buffer->barrierStages = stages;
    }
    for (std::uint32_t i = 0; i < textureBarriersCount; i++) {
        auto* texture = static_cast<VulkanTexture*>(textureBarriers[i].texture);
        VkImageMemoryBarrier barrier = vulkanRecord<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
        barrier.srcAccessMask = memoryAccess;
        barrier.dstAccessMask = memoryAccess;
        // The old layout comes from the texture and not from the caller, so layouts changed
        // elsewhere must be written back to textureLayout.
        barrier.oldLayout = toVk(texture->textureLayout);
        barrier.newLayout = toVk(textureBarriers[i].layout);
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = texture->vk;
        // Covers all mips and layers, because one layout is kept for the texture as a whole.
        barrier.subresourceRange = {vulkanTextureAspect(texture->desc), 0, texture->desc.mipLevels, 0,
                                    texture->desc.arraySize};
        if (sampleLocationRange != nullptr && vulkanKeepsSampleLocations(texture->desc)) {
            // Counts the records of this plan. The infos are emptied for each plan while the
            // location lists stay, so a list is added just when this plan needs more than earlier
            // ones did.
            const std::size_t k = plan.sampleLocationInfos.size();
            if (plan.sampleLocations.size() <= k) {
                plan.sampleLocations.emplace_back();
            }
            buildVulkanSampleLocations(texture->desc.multisampling, sampleLocationRange, plan.sampleLocations[k],
                                       plan.sampleLocationInfos.emplace_back());
            // The pointer holds because at most one info is added per texture barrier and that
            // many were reserved.
            barrier.pNext = &plan.sampleLocationInfos[k];
        }
        plan.imageBarriers.push_back(barrier);
        plan.srcStages |= vulkanStageGroups(texture->barrierStages, masks);
        // Copies and resolves recorded later name this as the image's layout, so it must match
        // what the barrier really leaves behind.
        texture->textureLayout = textureBarriers[i].layout;
        texture->barrierStages = stages;
    }
    // The new stages are the same for all barriers of a call, so they are added once.
    plan.dstStages = VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT | vulkanStageGroups(stages, masks);
}

// Describes a copy between a buffer footprint and one mip of one array layer. It serves both
// directions: the footprint gives the buffer side and the size, and x, y and z are the position in
// the image.
VkBufferImageCopy vulkanFootprintCopy(const RenderPlacedFootprint& footprint, RenderFormat textureFormat,
                                      VkImageAspectFlags aspect, const RenderTextureSubresource& subresource,
                                      std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    VkBufferImageCopy copy = {};
    copy.bufferOffset = footprint.offset;
    copy.bufferRowLength = footprint.rowWidth;
    copy.bufferImageHeight = footprint.height;
    // Vulkan measures both values in texels and wants whole 4 by 4 blocks for compressed formats,
    // so a row of 10 becomes 12. Zero stays zero, which Vulkan takes as tightly packed. The extent
    // below is not rounded.
    if (isBlockCompressedFormat(textureFormat)) {
        copy.bufferRowLength = static_cast<std::uint32_t>(alignUp(copy.bufferRowLength, 4));
        copy.bufferImageHeight = static_cast<std::uint32_t>(alignUp(copy.bufferImageHeight, 4));
    }
    copy.imageSubresource = layers(aspect, subresource);
    copy.imageOffset = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)};
    copy.imageExtent = {footprint.width, footprint.height, footprint.depth};
    return copy;
}

// Fills one region per mip of the destination, for array layer 0. The sizes come from the
// destination too, so the source must have at least those mips at those sizes.
void vulkanWholeTextureCopyRegions(const RenderTextureDesc& dst, VkImageAspectFlags srcAspect,
                                   VkImageAspectFlags dstAspect, std::vector<VkImageCopy>& regions) {
    regions.clear();
    for (std::uint32_t level = 0; level < dst.mipLevels; level++) {
        VkImageCopy region = {};
        region.srcSubresource = {srcAspect, level, 0, 1};
        region.dstSubresource = {dstAspect, level, 0, 1};
        // An 8 by 4 texture with three mips gives 8 by 4, 4 by 2 and 2 by 1.
        region.extent = {mipExtent(dst.width, level), mipExtent(dst.height, level), mipExtent(dst.depth, level)};
        regions.push_back(region);
    }
}

// Turns group offsets into the device address regions that vkCmdTraceRaysKHR takes. The order of
// ray generation, miss, hit group and callable is the one layoutShaderBindingGroups uses and the
// one traceRays passes on.
void vulkanShaderBindingRegions(VkDeviceAddress base, const RenderShaderBindingGroups& groups,
                                VkStridedDeviceAddressRegionKHR regions[4]) {
    const RenderShaderBindingGroupInfo* infos[] = {&groups.rayGen, &groups.miss, &groups.hitGroup, &groups.callable};
    for (int i = 0; i < 4; i++) {
        const RenderShaderBindingGroupInfo& group = *infos[i];
        regions[i] = {};
        // A group without programs keeps an all-zero region, which Vulkan accepts for a kind of
        // shader that is not used.
        if (group.size == 0) {
            continue;
        }
        std::uint32_t start = group.startIndex * group.stride;
        // With group offset 256, stride 64 and start index 2, the region begins 384 bytes after
        // the base.
        regions[i].deviceAddress = base + group.offset + start;
        regions[i].stride = group.stride;
        regions[i].size = group.size;
    }
    // The API wants the ray generation region to be exactly one record.
    regions[0].size = regions[0].stride;
}

// Gives the list a command pool of its own with a single primary command buffer in it. Vulkan
// wants a pool used by one thread at a time, so separate lists can be recorded on separate threads
// without a lock around the pools.
VulkanCommandList::VulkanCommandList(VulkanCommandQueue* parentQueue)
    : queue(parentQueue), device(parentQueue->device), use(parentQueue->device->newUse()) {
    // Worked out once, since the capabilities they depend on belong to the device; the barriers of
    // this list then reuse them.
    stageMasks = vulkanBarrierStageMasks(device->capabilities.geometryShader, device->capabilities.raytracing);
    VkCommandPoolCreateInfo poolInfo =
        vulkanRecord<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // Without this flag Vulkan does not allow begin to reset the command buffer by itself.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    // The buffer can be submitted just to queues of this family.
    poolInfo.queueFamilyIndex = queue->familyIndex;
    VkResult result = vkCreateCommandPool(device->vk, &poolInfo, nullptr, &commandPool);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateCommandPool", result);
        commandPool = VK_NULL_HANDLE;
        return;
    }
    VkCommandBufferAllocateInfo allocateInfo =
        vulkanRecord<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocateInfo.commandPool = commandPool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    result = vkAllocateCommandBuffers(device->vk, &allocateInfo, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkAllocateCommandBuffers", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanCommandList::~VulkanCommandList() {
    if (commandPool == VK_NULL_HANDLE) {
        return;
    }
    // The device may still be running the buffer, so freeing it is tied to the list's own use. The
    // handles are captured by value because the list is gone by then.
    device->release(use, [native = device->vk, pool = commandPool, buffer = vk] {
        // The pool can exist without a buffer when the allocation failed.
        if (buffer != VK_NULL_HANDLE) {
            vkFreeCommandBuffers(native, pool, 1, &buffer);
        }
        vkDestroyCommandPool(native, pool, nullptr);
    });
}

// Remembers a resource's use for the next markSubmitted; an empty reference is skipped. The
// comparison looks at the last entry alone, which keeps it cheap for runs of the same resource: A,
// A, B, A is kept as A, B, A, and A is then marked twice with the same number.
void VulkanCommandList::track(const VulkanSubmissionUse::Ref& resourceUse) {
    if (resourceUse && (uses.empty() || !(uses.back() == resourceUse))) {
        uses.push_back(resourceUse);
    }
}

// Stamps the submission on the list itself and on what it recorded. It has to run before the next
// begin, which empties the tracked uses.
void VulkanCommandList::markSubmitted(std::uint64_t submission) const {
    use->markUsed(submission);
    for (const VulkanSubmissionUse::Ref& resourceUse : uses) {
        resourceUse->markUsed(submission);
    }
}

void VulkanCommandList::begin() {
    // Drops the references of the last recording, so the list no longer holds on to those
    // resources.
    uses.clear();
    // A pass left open by a recording that never reached end must not make beginRenderPass think
    // that one is open now.
    activeRenderPass = VK_NULL_HANDLE;
    // Vulkan forbids resetting a buffer that the device is still running, so the caller has to
    // wait for the last submission first.
    vkResetCommandBuffer(vk, 0);
    VkCommandBufferBeginInfo info = vulkanRecord<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    // Promises Vulkan that the recording is submitted once; using it again takes a new begin.
    info.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VkResult result = vkBeginCommandBuffer(vk, &info);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkBeginCommandBuffer", result);
    }
}

void VulkanCommandList::end() {
    // Vulkan does not allow a command buffer to end inside a render pass.
    endRenderPass();
    VkResult result = vkEndCommandBuffer(vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkEndCommandBuffer", result);
        return;
    }
    // The next recording starts without a target and layouts, so the caller has to set them again.
    // After a failed end they keep their values.
    targetFramebuffer = nullptr;
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeRaytracingPipelineLayout = nullptr;
}

// Opens the render pass of the current framebuffer unless one is open already. Draws and clears
// call it first, so a framebuffer that is set but never drawn to costs no pass. setFramebuffer
// must have been given a framebuffer since begin.
void VulkanCommandList::beginRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE) {
        return;
    }
    VkRenderPassBeginInfo info = vulkanRecord<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
    info.renderPass = targetFramebuffer->renderPass;
    info.framebuffer = targetFramebuffer->vk;
    // The pass covers the full framebuffer, whatever the scissor says, and this area is what the
    // pixel count adds up.
    info.renderArea = {{0, 0}, {targetFramebuffer->width, targetFramebuffer->height}};
    info.pNext = targetFramebuffer->sampleLocationsBegin;
    vkCmdBeginRenderPass(vk, &info, VK_SUBPASS_CONTENTS_INLINE);
    countVulkanCommand(VulkanCommandKind::RenderPass);
    // Widened before multiplying, because 65536 by 65536 would be 0 in 32 bits.
    countVulkanCommand(VulkanCommandKind::RenderPassPixels,
                       std::uint64_t{info.renderArea.extent.width} * info.renderArea.extent.height);
    // Also serves as the mark that a pass is open.
    activeRenderPass = targetFramebuffer->renderPass;
}

// Does nothing without an open pass, so callers need not ask first. The framebuffer stays set, and
// the next draw or clear opens a new pass on it.
void VulkanCommandList::endRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE) {
        vkCmdEndRenderPass(vk);
        activeRenderPass = VK_NULL_HANDLE;
    }
}

// Plans the barriers, keeps the resources in use and records them as one native command, which is
// also counted once however many barriers it holds.
void VulkanCommandList::barriers(RenderBarrierStage stages, const RenderBufferBarrier* bufferBarriers,
                                 std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                 std::uint32_t textureBarriersCount) {
    // Leaves before the pass is closed, so an empty call does not split a render pass in two.
    if (bufferBarriersCount == 0 && textureBarriersCount == 0) {
        return;
    }
    // Layout changes like these are not allowed inside a render pass; the next draw opens it
    // again.
    endRenderPass();
    // The plan belongs to the thread, not the list, and must be recorded before another one is
    // made on this thread.
    VulkanBarrierPlan& plan = barrierScratch;
    planVulkanBarriers(stages, bufferBarriers, bufferBarriersCount, textureBarriers, textureBarriersCount, stageMasks,
                       plan, device->sampleLocationRange());
    for (std::uint32_t i = 0; i < bufferBarriersCount; i++) {
        // A barrier names the native buffer, so it counts as a use even when nothing else in the
        // list touches it.
        track(native(bufferBarriers[i].buffer)->use);
    }
    for (std::uint32_t i = 0; i < textureBarriersCount; i++) {
        track(native(textureBarriers[i].texture)->use);
    }
    vkCmdPipelineBarrier(vk, plan.srcStages, plan.dstStages, 0, 0, nullptr,
                         static_cast<std::uint32_t>(plan.bufferBarriers.size()), plan.bufferBarriers.data(),
                         static_cast<std::uint32_t>(plan.imageBarriers.size()), plan.imageBarriers.data());
    countVulkanCommand(VulkanCommandKind::Barrier);
}

void VulkanCommandList::dispatch(std::uint32_t threadGroupCountX, std::uint32_t threadGroupCountY,
                                 std::uint32_t threadGroupCountZ) {
    vkCmdDispatch(vk, threadGroupCountX, threadGroupCountY, threadGroupCountZ);
    countVulkanCommand(VulkanCommandKind::Dispatch);
}

// Finds the four table regions from the buffer's device address and starts the rays. The groups'
// offsets count from the reference, whose own offset address has already added.
void VulkanCommandList::traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                  RenderBufferReference shaderBindingTable,
                                  const RenderShaderBindingGroups& shaderBindingGroups) {
    VkStridedDeviceAddressRegionKHR regions[4];
    vulkanShaderBindingRegions(address(shaderBindingTable), shaderBindingGroups, regions);
    if (shaderBindingTable.ref != nullptr) {
        // The trace reaches the table by address alone, so this is what ties the buffer's release
        // to the submission.
        track(native(shaderBindingTable.ref)->use);
    }
    vkCmdTraceRaysKHR(vk, &regions[0], &regions[1], &regions[2], &regions[3], width, height, depth);
}

void VulkanCommandList::drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                                      std::uint32_t startVertexLocation, std::uint32_t startInstanceLocation) {
    // Vulkan allows draws just inside a render pass, and here is where it opens for the first draw
    // after a framebuffer change, barrier or copy.
    beginRenderPass();
    vkCmdDraw(vk, vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
    countVulkanCommand(VulkanCommandKind::Draw);
}

void VulkanCommandList::drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                                             std::uint32_t startIndexLocation, std::int32_t baseVertexLocation,
                                             std::uint32_t startInstanceLocation) {
    beginRenderPass();
    vkCmdDrawIndexed(vk, indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                     startInstanceLocation);
    countVulkanCommand(VulkanCommandKind::Draw);
}

// Binds a pipeline at the bind point that belongs to its type. The layout is not taken from the
// pipeline; it has its own setters.
void VulkanCommandList::setPipeline(const RenderPipeline* pipeline) {
    // Within this function the local name hides the native helpers above.
    const auto* native = static_cast<const VulkanPipeline*>(pipeline);
    VkPipelineBindPoint bindPoint;
    switch (native->type) {
    case RenderPipelineType::COMPUTE: bindPoint = VK_PIPELINE_BIND_POINT_COMPUTE; break;
    case RenderPipelineType::GRAPHICS: bindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS; break;
    case RenderPipelineType::RAYTRACING: bindPoint = VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR; break;
    // Any other type is left out before it is tracked, bound or counted.
    default: return;
    }
    track(native->use);
    vkCmdBindPipeline(vk, bindPoint, native->vk);
    countVulkanCommand(VulkanCommandKind::PipelineBind);
}

// Records no command: the layout is kept for the compute push constants and descriptor sets that
// follow, so it has to be set before them, and again after each end. The graphics and ray tracing
// setters work the same way with their own pointers.
void VulkanCommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeComputePipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeGraphicsPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeRaytracingPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

// Writes into one of the layout's push constant ranges. The offset counts from the start of that
// range, and size 0 stands for the range's full size. For a range at 16 with 32 bytes, offset 8
// and size 4 write bytes 24 to 27 of the push constant block.
void VulkanCommandList::pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags stageMask,
                                      std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                      std::uint32_t size) {
    const VkPushConstantRange& range = layout->pushConstantRanges[rangeIndex];
    // Just the stages that the range and the bind point have in common are named, so a range
    // shared by vertex and compute is written for compute alone when it comes through the compute
    // setter.
    vkCmdPushConstants(vk, layout->vk, range.stageFlags & stageMask, range.offset + offset,
                       size == 0 ? range.size : size, data);
    countVulkanCommand(VulkanCommandKind::PushConstants);
}

// The three public setters differ only in the layout they read and the stage mask they pass.
void VulkanCommandList::setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                std::uint32_t size) {
    pushConstants(activeComputePipelineLayout, computeStageMask, rangeIndex, data, offset, size);
}

void VulkanCommandList::setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                 std::uint32_t size) {
    pushConstants(activeGraphicsPipelineLayout, graphicsStageMask, rangeIndex, data, offset, size);
}

void VulkanCommandList::setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                   std::uint32_t size) {
    pushConstants(activeRaytracingPipelineLayout, raytracingStageMask, rangeIndex, data, offset, size);
}

// Binds one set at the given index, without dynamic offsets. The three public setters supply the
// bind point and its current layout, which must be compatible with the pipeline used by the draw,
// dispatch or trace.
void VulkanCommandList::bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                                          RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    const auto* set = static_cast<const VulkanDescriptorSet*>(descriptorSet);
    // Keeps the native set from being released while the submission may still read it.
    track(set->use);
    vkCmdBindDescriptorSets(vk, bindPoint, layout->vk, setIndex, 1, &set->vk, 0, nullptr);
    countVulkanCommand(VulkanCommandKind::DescriptorSetBind);
}

void VulkanCommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_COMPUTE, activeComputePipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_GRAPHICS, activeGraphicsPipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, activeRaytracingPipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setGraphicsRootDescriptor(RenderBufferReference, std::uint32_t) {}

void VulkanCommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    // A null view leaves the earlier index buffer bound.
    if (view == nullptr) {
        return;
    }
    // Formats other than R16_UINT and R8_UINT are read as 32-bit indices; the 8-bit type comes
    // from a Vulkan extension.
    VkIndexType type = VK_INDEX_TYPE_UINT32;
    if (view->format == RenderFormat::R16_UINT) {
        type = VK_INDEX_TYPE_UINT16;
    } else if (view->format == RenderFormat::R8_UINT) {
        type = VK_INDEX_TYPE_UINT8_EXT;
    }
    VkBuffer buffer = VK_NULL_HANDLE;
    if (view->buffer.ref != nullptr) {
        buffer = native(view->buffer.ref)->vk;
        track(native(view->buffer.ref)->use);
    }
    vkCmdBindIndexBuffer(vk, buffer, view->buffer.offset, type);
}

// Binds consecutive slots from startSlot on. The input slots are not read, as this Vulkan call
// takes no strides and the pipeline supplies them. A null array or a count of 0 leaves the
// bindings as they are.
void VulkanCommandList::setVertexBuffers(std::uint32_t startSlot, const RenderVertexBufferView* views,
                                         std::uint32_t viewCount, const RenderInputSlot*) {
    if (views == nullptr || viewCount == 0) {
        return;
    }
    vertexBufferScratch.clear();
    vertexOffsetScratch.clear();
    for (std::uint32_t i = 0; i < viewCount; i++) {
        const RenderBufferReference& reference = views[i].buffer;
        const VulkanBuffer* buffer = native(reference.ref);
        // Vulkan accepts a null vertex buffer just when the null descriptor feature is enabled, so
        // without it the device's own null buffer takes the empty slot.
        if (buffer == nullptr && !device->nullDescriptorSupported) {
            buffer = native(device->nullBuffer.get());
        }
        if (buffer != nullptr) {
            track(buffer->use);
        }
        // One handle and one offset are added per view, empty ones included, so the arrays stay
        // viewCount long and later views keep their slots.
        vertexBufferScratch.push_back(buffer != nullptr ? buffer->vk : VK_NULL_HANDLE);
        vertexOffsetScratch.push_back(reference.offset);
    }
    vkCmdBindVertexBuffers(vk, startSlot, viewCount, vertexBufferScratch.data(), vertexOffsetScratch.data());
}

void VulkanCommandList::setViewports(const RenderViewport* viewports, std::uint32_t count) {
    auto convert = [](const RenderViewport& viewport) {
        return VkViewport{viewport.x,      viewport.y,        viewport.width,
                          viewport.height, viewport.minDepth, viewport.maxDepth};
    };
    // The usual single viewport goes through a local and leaves the scratch array alone. A count
    // of 0 takes this path too and reads the first element, so the array must hold at least one.
    if (count < 2) {
        VkViewport viewport = convert(viewports[0]);
        vkCmdSetViewport(vk, 0, 1, &viewport);
        return;
    }
    viewportScratch.clear();
    for (std::uint32_t i = 0; i < count; i++) {
        viewportScratch.push_back(convert(viewports[i]));
    }
    vkCmdSetViewport(vk, 0, count, viewportScratch.data());
}

void VulkanCommandList::setScissors(const RenderRect* scissorRects, std::uint32_t count) {
    // Turns edges into a position and a size: left 10 and right 110 give x 10 and width 100. Right
    // must not be less than left, nor bottom less than top, since a negative difference becomes a
    // huge unsigned size.
    auto convert = [](const RenderRect& rect) {
        return VkRect2D{
            {rect.left, rect.top},
            {static_cast<std::uint32_t>(rect.right - rect.left), static_cast<std::uint32_t>(rect.bottom - rect.top)}};
    };
    // As with viewports, a count of 0 still reads the first rectangle.
    if (count < 2) {
        VkRect2D scissor = convert(scissorRects[0]);
        vkCmdSetScissor(vk, 0, 1, &scissor);
        return;
    }
    scissorScratch.clear();
    for (std::uint32_t i = 0; i < count; i++) {
        scissorScratch.push_back(convert(scissorRects[i]));
    }
    vkCmdSetScissor(vk, 0, count, scissorScratch.data());
}

void VulkanCommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    // The open pass belongs to the old framebuffer and has to close before the target changes, or
    // later draws would still land there. Setting the same framebuffer again also ends the pass.
    endRenderPass();
    targetFramebuffer = static_cast<const VulkanFramebuffer*>(framebuffer);
    // Null takes the target away; another framebuffer must then be set before drawing or clearing.
    if (targetFramebuffer != nullptr) {
        track(targetFramebuffer->use);
    }
}

void VulkanCommandList::setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) {
    vkCmdSetDepthBias(vk, depthBias, depthBiasClamp, slopeScaledDepthBias);
}

// Records nothing itself: it fills the thread's scratch array for the clear that called it, which
// must use it before another clear on this thread. The rectangles cover layer 0 alone.
void VulkanCommandList::clearRects(const RenderRect* rects, std::uint32_t count) {
    clearRectScratch.clear();
    for (std::uint32_t i = 0; i < count; i++) {
        const RenderRect& rect = rects[i];
        clearRectScratch.push_back(
            {{{rect.left, rect.top},
              {static_cast<std::uint32_t>(rect.right - rect.left), static_cast<std::uint32_t>(rect.bottom - rect.top)}},
             0,
             1});
    }
    // No rectangles means the whole framebuffer.
    if (count == 0) {
        clearRectScratch.push_back({{{0, 0}, {targetFramebuffer->width, targetFramebuffer->height}}, 0, 1});
    }
}

// Clears one color attachment inside the render pass, so it keeps its place among the draws around
// it and needs no barrier or layout change of its own.
void VulkanCommandList::clearColor(std::uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* rects,
                                   std::uint32_t rectsCount) {
    beginRenderPass();
    clearRects(rects, rectsCount);
    VkClearAttachment attachment = {};
    attachment.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    // An index into the color attachments of the current subpass, not into all attachments of the
    // framebuffer.
    attachment.colorAttachment = attachmentIndex;
    attachment.clearValue.color = {{colorValue.r, colorValue.g, colorValue.b, colorValue.a}};
    vkCmdClearAttachments(vk, 1, &attachment, static_cast<std::uint32_t>(clearRectScratch.size()),
                          clearRectScratch.data());
    countVulkanCommand(VulkanCommandKind::Clear);
}

void VulkanCommandList::clearDepth(bool clearDepthValue, bool clearStencilValue, float depthValue,
                                   std::uint32_t stencilValue, const RenderRect* rects, std::uint32_t rectsCount) {
    beginRenderPass();
    clearRects(rects, rectsCount);
    VkClearAttachment attachment = {};
    // The flags add up, so depth and stencil can be cleared in one command; the value of an aspect
    // that was not asked for is ignored.
    if (clearDepthValue) {
        attachment.aspectMask |= VK_IMAGE_ASPECT_DEPTH_BIT;
    }
    if (clearStencilValue) {
        attachment.aspectMask |= VK_IMAGE_ASPECT_STENCIL_BIT;
    }
    attachment.clearValue.depthStencil = {depthValue, stencilValue};
    vkCmdClearAttachments(vk, 1, &attachment, static_cast<std::uint32_t>(clearRectScratch.size()),
                          clearRectScratch.data());
    countVulkanCommand(VulkanCommandKind::Clear);
}

// Copies a byte range between two buffers. The parameters put the destination first, while the
// native region below begins with the source offset.
void VulkanCommandList::copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                                         std::uint64_t size) {
    // Vulkan does not allow copies inside a render pass, so the copy methods close it first.
    endRenderPass();
    const VulkanBuffer* dst = native(dstBuffer.ref);
    const VulkanBuffer* src = native(srcBuffer.ref);
    track(dst->use);
    track(src->use);
    VkBufferCopy region = {srcBuffer.offset, dstBuffer.offset, size};
    vkCmdCopyBuffer(vk, src->vk, dst->vk, 1, &region);
    countVulkanCommand(VulkanCommandKind::Copy);
}

// Chooses the native copy by the two location types: footprint to texture, texture to footprint,
// and anything else as texture to texture. The box is read in the last case alone; with a
// footprint, the footprint's own width, height and depth set the size.
void VulkanCommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                          const RenderTextureCopyLocation& srcLocation, std::uint32_t dstX,
                                          std::uint32_t dstY, std::uint32_t dstZ, const RenderBox* srcBox) {
    endRenderPass();
    if (dstLocation.type == RenderTextureCopyType::SUBRESOURCE &&
        srcLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        const VulkanTexture* dst = native(dstLocation.texture);
        const VulkanBuffer* src = native(srcLocation.buffer);
        track(dst->use);
        track(src->use);
        // Format and aspect come from the texture, since the buffer has neither; the format
        // decides whether the footprint is rounded to blocks.
        VkBufferImageCopy region =
            vulkanFootprintCopy(srcLocation.placedFootprint, dst->desc.format, vulkanFootprintAspect(dst->desc),
                                dstLocation.subresource, dstX, dstY, dstZ);
        // The copy names the layout of the last barrier, so the texture must already have been
        // moved to one that allows being copied into.
        vkCmdCopyBufferToImage(vk, src->vk, dst->vk, toVk(dst->textureLayout), 1, &region);
        countVulkanCommand(VulkanCommandKind::Copy);
        return;
    }
    if (dstLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT &&
        srcLocation.type == RenderTextureCopyType::SUBRESOURCE) {
        // Reading a texture back into a buffer footprint; the offset is the
        // first texel copied.
        const VulkanBuffer* dst = native(dstLocation.buffer);
        const VulkanTexture* src = native(srcLocation.texture);
        track(dst->use);
        track(src->use);
        // Going this way, dstX, dstY and dstZ are a position in the source texture; the place in
        // the buffer comes from the footprint's offset.
        VkBufferImageCopy region =
            vulkanFootprintCopy(dstLocation.placedFootprint, src->desc.format, vulkanFootprintAspect(src->desc),
                                srcLocation.subresource, dstX, dstY, dstZ);
        vkCmdCopyImageToBuffer(vk, src->vk, toVk(src->textureLayout), dst->vk, 1, &region);
        countVulkanCommand(VulkanCommandKind::Copy);
        return;
    }
    const VulkanTexture* dst = native(dstLocation.texture);
    const VulkanTexture* src = native(srcLocation.texture);
    track(dst->use);
    track(src->use);
    VkImageCopy region = {};
    // Unlike the footprint copies, this one takes depth and stencil together when the texture has
    // both.
    region.srcSubresource = layers(vulkanTextureAspect(src->desc), srcLocation.subresource);
    region.dstSubresource = layers(vulkanTextureAspect(dst->desc), dstLocation.subresource);
    region.dstOffset = {static_cast<std::int32_t>(dstX), static_cast<std::int32_t>(dstY),
                        static_cast<std::int32_t>(dstZ)};
    if (srcBox != nullptr) {
        region.srcOffset = {srcBox->left, srcBox->top, srcBox->front};
        // The right, bottom and back edges are exclusive: left 4 and right 12 copy 8 texels.
        region.extent = {static_cast<std::uint32_t>(srcBox->right - srcBox->left),
                         static_cast<std::uint32_t>(srcBox->bottom - srcBox->top),
                         static_cast<std::uint32_t>(srcBox->back - srcBox->front)};
    } else {
        // This is the size of mip 0, so copying a smaller mip takes a box.
        region.extent = {src->desc.width, src->desc.height, src->desc.depth};
    }
    vkCmdCopyImage(vk, src->vk, toVk(src->textureLayout), dst->vk, toVk(dst->textureLayout), 1, &region);
    countVulkanCommand(VulkanCommandKind::Copy);
}

void VulkanCommandList::copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) {
    endRenderPass();
    const VulkanBuffer* dst = native(dstBuffer);
    const VulkanBuffer* src = native(srcBuffer);
    track(dst->use);
    track(src->use);
    // The destination's size decides how much is copied, so the source must be at least as large.
    VkBufferCopy region = {0, 0, dst->desc.size};
    vkCmdCopyBuffer(vk, src->vk, dst->vk, 1, &region);
    countVulkanCommand(VulkanCommandKind::Copy);
}

void VulkanCommandList::copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    endRenderPass();
    const VulkanTexture* dst = native(dstTexture);
    const VulkanTexture* src = native(srcTexture);
    track(dst->use);
    track(src->use);
    // The destination description sets the mips and sizes, while each side keeps its own aspect.
    vulkanWholeTextureCopyRegions(dst->desc, vulkanTextureAspect(src->desc), vulkanTextureAspect(dst->desc),
                                  imageCopyScratch);
    vkCmdCopyImage(vk, src->vk, toVk(src->textureLayout), dst->vk, toVk(dst->textureLayout),
                   static_cast<std::uint32_t>(imageCopyScratch.size()), imageCopyScratch.data());
    countVulkanCommand(VulkanCommandKind::Copy);
}

// A full resolve is the region form at 0, 0 without a rectangle.
void VulkanCommandList::resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    resolveTextureRegion(dstTexture, 0, 0, srcTexture, nullptr, RenderResolveMode::AVERAGE);
}

// Resolves mip 0 of layer 0 from a multisampled texture into a single-sample one. The mode is not
// read, as vkCmdResolveImage has no parameter for it. Both textures must already be in layouts
// that allow the transfer.
void VulkanCommandList::resolveTextureRegion(const RenderTexture* dstTexture, std::uint32_t dstX, std::uint32_t dstY,
                                             const RenderTexture* srcTexture, const RenderRect* srcRect,
                                             RenderResolveMode) {
    const VulkanTexture* dst = native(dstTexture);
    const VulkanTexture* src = native(srcTexture);
    track(dst->use);
    track(src->use);
    resolveScratch.clear();
    VkImageResolve region = {};
    region.srcSubresource = {vulkanTextureAspect(src->desc), 0, 0, 1};
    region.dstSubresource = {vulkanTextureAspect(dst->desc), 0, 0, 1};
    region.dstOffset = {static_cast<std::int32_t>(dstX), static_cast<std::int32_t>(dstY), 0};
    // The rectangle selects part of the source; its size is used on both sides, so it must also
    // fit into the destination from dstX and dstY on.
    if (srcRect != nullptr) {
        region.srcOffset = {srcRect->left, srcRect->top, 0};
        region.extent = {static_cast<std::uint32_t>(srcRect->right - srcRect->left),
                         static_cast<std::uint32_t>(srcRect->bottom - srcRect->top), dst->desc.depth};
    } else {
        // Without a rectangle the size is the destination's, which the source has to cover.
        region.extent = {dst->desc.width, dst->desc.height, dst->desc.depth};
    }
    resolveScratch.push_back(region);
    vkCmdResolveImage(vk, src->vk, toVk(src->textureLayout), dst->vk, toVk(dst->textureLayout),
                      static_cast<std::uint32_t>(resolveScratch.size()), resolveScratch.data());
    countVulkanCommand(VulkanCommandKind::Copy);
}

// Records a full build, not an update, of a bottom-level structure from geometry that was prepared
// beforehand. The scratch memory is passed by device address.
void VulkanCommandList::buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                           RenderBufferReference scratchBuffer,
                                           const RenderBottomLevelASBuildInfo& buildInfo) {
    const auto* structure = static_cast<const VulkanAccelerationStructure*>(dstAccelerationStructure);
    auto info = vulkanRecord<VkAccelerationStructureBuildGeometryInfoKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR);
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    info.flags = vulkanBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    info.dstAccelerationStructure = structure->vk;
    info.geometryCount = buildInfo.meshCount;
    // The build data must already hold meshCount native geometry records one after another. Vulkan
    // reads them during the call, so they need not outlive it.
    info.pGeometries = reinterpret_cast<const VkAccelerationStructureGeometryKHR*>(buildInfo.buildData.data());
    info.scratchData.deviceAddress = address(scratchBuffer);
    VkAccelerationStructureBuildRangeInfoKHR range = {buildInfo.primitiveCount, 0, 0, 0};
    // Vulkan takes an array of pointers, one for each structure being built, hence the pointer to
    // a pointer.
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
    vkCmdBuildAccelerationStructuresKHR(vk, 1, &info, &ranges);
}

// Records a full build of a top-level structure. All instances form a single geometry, whose data
// is the instance records in the buffer, laid out as writeTopLevelASInstanceRecord writes them.
void VulkanCommandList::buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                        RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                        const RenderTopLevelASBuildInfo& buildInfo) {
    const auto* structure = static_cast<const VulkanAccelerationStructure*>(dstAccelerationStructure);
    VkAccelerationStructureGeometryKHR geometry =
        vulkanRecord<VkAccelerationStructureGeometryKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR);
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    // The instance data is a structure inside a union with a type field of its own, which the type
    // given to vulkanRecord for the outer structure does not fill.
    geometry.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
    geometry.geometry.instances.data.deviceAddress = address(instancesBuffer);
    auto info = vulkanRecord<VkAccelerationStructureBuildGeometryInfoKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR);
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    info.dstAccelerationStructure = structure->vk;
    info.geometryCount = 1;
    info.pGeometries = &geometry;
    info.scratchData.deviceAddress = address(scratchBuffer);
    // For instance geometry Vulkan counts instances as primitives, so 100 instances give a
    // primitive count of 100.
    VkAccelerationStructureBuildRangeInfoKHR range = {buildInfo.instanceCount, 0, 0, 0};
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
    vkCmdBuildAccelerationStructuresKHR(vk, 1, &info, &ranges);
}

void VulkanCommandList::discardTexture(const RenderTexture*) {}

// Vulkan wants a query reset before it is written again, so this has to be recorded ahead of
// writeTimestamp for the same indices, and outside a render pass.
void VulkanCommandList::resetQueryPool(const RenderQueryPool* queryPool, std::uint32_t queryFirstIndex,
                                       std::uint32_t queryCount) {
    const auto* pool = static_cast<const VulkanQueryPool*>(queryPool);
    track(pool->use);
    vkCmdResetQueryPool(vk, pool->vk, queryFirstIndex, queryCount);
}

void VulkanCommandList::writeTimestamp(const RenderQueryPool* queryPool, std::uint32_t queryIndex) {
    const auto* pool = static_cast<const VulkanQueryPool*>(queryPool);
    track(pool->use);
    // At the bottom of the pipe the time is taken after the commands recorded before it have
    // finished, so the difference between two queries spans the work between them.
    vkCmdWriteTimestamp(vk, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, pool->vk, queryIndex);
}

} // namespace kestra
