#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_device_choice.hpp"
#include "vulkan/vulkan_memory_allocator.hpp"
#include "vulkan/vulkan_release_queue.hpp"
#include "vulkan/vulkan_submission_tracker.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kestra {

class VulkanBuffer;
class VulkanDescriptorDummies;
class VulkanInterface;

// One native queue of a family: its handle, the mutex that serialises every
// submission and present through it, the command queues that share it and
// how far the GPU has got with what was submitted to it.
struct VulkanQueue {
    VkQueue queue = VK_NULL_HANDLE;
    std::unique_ptr<std::mutex> mutex;
    std::unordered_set<RenderCommandQueue*> commandQueues;
    VulkanQueueProgress* progress = nullptr;
};

struct VulkanQueueFamily {
    std::vector<VulkanQueue> queues;
};

class VulkanDevice : public RenderDevice {
public:
    VkDevice vk = VK_NULL_HANDLE;
    VulkanInterface* renderInterface = nullptr;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties physicalDeviceProperties = {};
    std::vector<VulkanQueueFamily> queueFamilies;
    std::unique_ptr<VulkanMemoryAllocator> allocator;
    std::uint32_t directQueueFamilyIndex = 0;
    std::uint32_t computeQueueFamilyIndex = 0;
    std::uint32_t copyQueueFamilyIndex = 0;
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR rtPipelineProperties =
        vulkanRecord<VkPhysicalDeviceRayTracingPipelinePropertiesKHR>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR);
    VkPhysicalDeviceSampleLocationsPropertiesEXT sampleLocationProperties =
        vulkanRecord<VkPhysicalDeviceSampleLocationsPropertiesEXT>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SAMPLE_LOCATIONS_PROPERTIES_EXT);
    std::unique_ptr<RenderBuffer> nullBuffer;
    bool loadStoreOpNoneSupported = false;
    bool nullDescriptorSupported = false;
    // Holds back the native release of objects until the GPU is done with them.
    VulkanReleaseQueue releaseQueue;
    // Numbers every submission and retires it when the GPU is done.
    VulkanSubmissionTracker submissions{releaseQueue};

    VulkanDevice(VulkanInterface* renderInterface, const std::string& preferredDeviceName);
    ~VulkanDevice() override;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<RenderShader> createShader(const void* data, std::uint64_t size, const char* entryPointName,
                                               RenderShaderFormat format) override;
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) override;
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                             const RenderPipeline* previousPipeline) override;
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    std::unique_ptr<RenderAccelerationStructure>
    createAccelerationStructure(const RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) override;
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<RenderCommandFence> createCommandFence() override;
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) override;
    std::unique_ptr<RenderQueryPool> createQueryPool(std::uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   std::uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) override;
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                std::uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) override;
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingPrograms& programs,
                                   const RenderPipeline* pipeline,
                                   const RenderDescriptorSet* const* descriptorSets) override;
    const RenderDeviceCapabilities& getCapabilities() const override;
    const RenderDeviceDescription& getDescription() const override;
    RenderSampleCounts getSampleCountsSupported(RenderFormat format) const override;
    bool unsupportedQueryA() const override;
    bool unsupportedQueryB() const override;

    // The shared part of a new object, whose release goes through the release queue.
    VulkanSubmissionUse::Ref newUse() { return VulkanSubmissionUse::create(releaseQueue); }
    // The owner lets go of an object: its native release runs once nothing
    // refers to it and the GPU has finished with it.
    void release(VulkanSubmissionUse::Ref& use, std::function<void()> releaseNative);

    // The coordinate range of sample positions, null when the device cannot place samples.
    const float* sampleLocationRange() const;

    // The stand-ins for unwritten slots of fixed boundless ranges, made on first use.
    const VulkanDescriptorDummies& descriptorDummies();

    // Without descriptor indexing: the fixed size of the boundless range of a
    // set description, the same for every layout and set made from it, so that
    // they stay compatible. fits is the most the caller has room for (a
    // pipeline layout, or a set on its own); a layout that has less room makes
    // the size smaller for what is made after it, and says so.
    std::uint32_t agreeFixedBoundlessCount(const RenderDescriptorSetDesc& desc, std::uint32_t fits, bool forLayout);

private:
    void createNative(const std::string& preferredDeviceName);

    std::mutex fixedBoundlessMutex;
    std::unordered_map<std::string, std::uint32_t> fixedBoundlessCounts;

    std::once_flag dummiesOnce;
    std::unique_ptr<VulkanDescriptorDummies> dummies;
};

// Ray-tracing build flags: 8 to prefer a fast build, 4 a fast trace.
VkBuildAccelerationStructureFlagsKHR vulkanBuildFlags(bool preferFastBuild, bool preferFastTrace);

// Lays out a shader binding table from shader group handles (handleSize bytes
// each, groupCount of them in group order): every group entry gets the handle
// of its program.
void layoutVulkanShaderBindingTable(RenderShaderBindingTableInfo& tableInfo,
                                    const RenderShaderBindingPrograms& programs, const std::uint8_t* groupHandles,
                                    std::uint32_t handleSize, std::uint32_t handleAlignment,
                                    std::uint32_t baseAlignment, std::uint32_t groupCount);

} // namespace kestra
