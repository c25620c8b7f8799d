#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_release_queue.hpp"

#include <vector>

namespace kestra {

class VulkanCommandQueue;
class VulkanDescriptorSet;
class VulkanDevice;
class VulkanFramebuffer;
class VulkanPipelineLayout;

// The native stages of the graphics and compute groups on a device.
struct VulkanBarrierStageMasks {
    VkPipelineStageFlags graphics = 0;
    VkPipelineStageFlags compute = 0;
};

VulkanBarrierStageMasks vulkanBarrierStageMasks(bool geometryShader, bool raytracing);

// The native stages of a set of groups: graphics, compute, and transfer with host for COPY.
VkPipelineStageFlags vulkanStageGroups(RenderBarrierStage stages, const VulkanBarrierStageMasks& masks);

// Depth and stencil for a depth target with a stencil plane, depth for other depth targets, else colour.
VkImageAspectFlags vulkanTextureAspect(const RenderTextureDesc& desc);
// The one plane a copy between a buffer footprint and the texture moves: the
// depth plane of any depth target, else colour.
VkImageAspectFlags vulkanFootprintAspect(const RenderTextureDesc& desc);

// One pipeline barrier derived from the tracked state of the resources.
struct VulkanBarrierPlan {
    VkPipelineStageFlags srcStages = 0;
    VkPipelineStageFlags dstStages = 0;
    std::vector<VkBufferMemoryBarrier> bufferBarriers;
    std::vector<VkImageMemoryBarrier> imageBarriers;
    // The sample positions a multisampled depth image keeps through its
    // layout change, chained to its image barrier.
    std::vector<VkSampleLocationsInfoEXT> sampleLocationInfos;
    std::vector<std::vector<VkSampleLocationEXT>> sampleLocations;
};

// Fills plan from the resources' last layouts and stages, then records the
// new layouts and stages in the resources. sampleLocationRange is the
// device's coordinate range for sample positions, null on a device that
// cannot place them.
void planVulkanBarriers(RenderBarrierStage stages, const RenderBufferBarrier* bufferBarriers,
                        std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                        std::uint32_t textureBarriersCount, const VulkanBarrierStageMasks& masks,
                        VulkanBarrierPlan& plan, const float* sampleLocationRange = nullptr);

// A multisampled depth target at positions of its own: every layout change,
// and every pass that draws into it, must name them.
bool vulkanKeepsSampleLocations(const RenderTextureDesc& desc);

// A copy between a buffer footprint and one texture subresource at (x, y, z);
// row length and image height are whole blocks for block-compressed textures.
VkBufferImageCopy vulkanFootprintCopy(const RenderPlacedFootprint& footprint, RenderFormat textureFormat,
                                      VkImageAspectFlags aspect, const RenderTextureSubresource& subresource,
                                      std::uint32_t x, std::uint32_t y, std::uint32_t z);

// One region per mip level of dst, each over the level's whole extent.
void vulkanWholeTextureCopyRegions(const RenderTextureDesc& dst, VkImageAspectFlags srcAspect,
                                   VkImageAspectFlags dstAspect, std::vector<VkImageCopy>& regions);

// Ray generation, miss, hit and callable regions of a table at base.
void vulkanShaderBindingRegions(VkDeviceAddress base, const RenderShaderBindingGroups& groups,
                                VkStridedDeviceAddressRegionKHR regions[4]);

class VulkanCommandList : public RenderCommandList {
public:
    VkCommandBuffer vk = VK_NULL_HANDLE;
    VkCommandPool commandPool = VK_NULL_HANDLE;
    VulkanCommandQueue* queue = nullptr;
    VulkanDevice* device = nullptr;
    const VulkanFramebuffer* targetFramebuffer = nullptr;
    const VulkanPipelineLayout* activeComputePipelineLayout = nullptr;
    const VulkanPipelineLayout* activeGraphicsPipelineLayout = nullptr;
    const VulkanPipelineLayout* activeRaytracingPipelineLayout = nullptr;
    VkRenderPass activeRenderPass = VK_NULL_HANDLE;
    VulkanSubmissionUse::Ref use;

    explicit VulkanCommandList(VulkanCommandQueue* queue);
    ~VulkanCommandList() override;

    void begin() override;
    void end() override;
    void barriers(RenderBarrierStage stages, const RenderBufferBarrier* bufferBarriers,
                  std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                  std::uint32_t textureBarriersCount) override;
    void dispatch(std::uint32_t threadGroupCountX, std::uint32_t threadGroupCountY,
                  std::uint32_t threadGroupCountZ) override;
    void traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                   RenderBufferReference shaderBindingTable,
                   const RenderShaderBindingGroups& shaderBindingGroups) override;
    void drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                       std::uint32_t startVertexLocation, std::uint32_t startInstanceLocation) override;
    void drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                              std::uint32_t startIndexLocation, std::int32_t baseVertexLocation,
                              std::uint32_t startInstanceLocation) override;
    void setPipeline(const RenderPipeline* pipeline) override;
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                 std::uint32_t size) override;
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) override;
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                  std::uint32_t size) override;
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) override;
    void setGraphicsRootDescriptor(RenderBufferReference bufferReference, std::uint32_t rootDescriptorIndex) override;
    void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                    std::uint32_t size) override;
    void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) override;
    void setIndexBuffer(const RenderIndexBufferView* view) override;
    void setVertexBuffers(std::uint32_t startSlot, const RenderVertexBufferView* views, std::uint32_t viewCount,
                          const RenderInputSlot* inputSlots) override;
    void setViewports(const RenderViewport* viewports, std::uint32_t count) override;
    void setScissors(const RenderRect* scissorRects, std::uint32_t count) override;
    void setFramebuffer(const RenderFramebuffer* framebuffer) override;
    void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) override;
    void clearColor(std::uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                    std::uint32_t clearRectsCount) override;
    void clearDepth(bool clearDepth, bool clearStencil, float depthValue, std::uint32_t stencilValue,
                    const RenderRect* clearRects, std::uint32_t clearRectsCount) override;
    void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                          std::uint64_t size) override;
    void copyTextureRegion(const RenderTextureCopyLocation& dstLocation, const RenderTextureCopyLocation& srcLocation,
                           std::uint32_t dstX, std::uint32_t dstY, std::uint32_t dstZ,
                           const RenderBox* srcBox) override;
    void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) override;
    void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTextureRegion(const RenderTexture* dstTexture, std::uint32_t dstX, std::uint32_t dstY,
                              const RenderTexture* srcTexture, const RenderRect* srcRect,
                              RenderResolveMode resolveMode) override;
    void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                            RenderBufferReference scratchBuffer,
                            const RenderBottomLevelASBuildInfo& buildInfo) override;
    void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                         RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                         const RenderTopLevelASBuildInfo& buildInfo) override;
    void discardTexture(const RenderTexture* texture) override;
    void resetQueryPool(const RenderQueryPool* queryPool, std::uint32_t queryFirstIndex,
                        std::uint32_t queryCount) override;
    void writeTimestamp(const RenderQueryPool* queryPool, std::uint32_t queryIndex) override;

    // Stamps the list and everything its recording used with the submission.
    void markSubmitted(std::uint64_t submission) const;

private:
    void track(const VulkanSubmissionUse::Ref& resourceUse);
    void beginRenderPass();
    void endRenderPass();
    void pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags stageMask, std::uint32_t rangeIndex,
                       const void* data, std::uint32_t offset, std::uint32_t size);
    void bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                           RenderDescriptorSet* descriptorSet, std::uint32_t setIndex);
    void clearRects(const RenderRect* rects, std::uint32_t count);

    VulkanBarrierStageMasks stageMasks;
    // What the current recording used (resources, the descriptor sets it
    // bound, the framebuffers it drew into), held until the next recording and
    // stamped at submission.
    std::vector<VulkanSubmissionUse::Ref> uses;
};

} // namespace kestra
