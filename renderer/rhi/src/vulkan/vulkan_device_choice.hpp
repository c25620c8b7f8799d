#pragma once

// The decisions of device construction, kept apart from the API calls so
// that they can be checked on any list of devices: which physical device,
// which extensions and feature records, which queue families, and what the
// device then reports.

#include "kestra/render_types.hpp"
#include "vulkan/vulkan_common.hpp"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace kestra {

using VulkanExtensionSet = std::unordered_set<std::string>;

const VulkanExtensionSet& vulkanRequiredInstanceExtensions();
const VulkanExtensionSet& vulkanOptionalInstanceExtensions();
const VulkanExtensionSet& vulkanRequiredDeviceExtensions();
const VulkanExtensionSet& vulkanOptionalDeviceExtensions();

// Of the available extensions: the required ones that are missing and the
// optional ones that are there.
struct VulkanExtensionCheck {
    VulkanExtensionSet missing;
    VulkanExtensionSet supported;
};
VulkanExtensionCheck checkVulkanExtensions(const std::vector<std::string>& available,
                                           const VulkanExtensionSet& required, const VulkanExtensionSet& optional);

// Required names first, then the supported optional ones, sorted within each
// group so that the order does not depend on hashing.
std::vector<std::string> vulkanExtensionList(const VulkanExtensionSet& required, const VulkanExtensionSet& supported);

struct VulkanDeviceCandidate {
    std::string name;
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
};

// Discrete 4, integrated 3, virtual 2, CPU 1, other 0; -1 for unknown types.
int vulkanDeviceTypeScore(VkPhysicalDeviceType type);

// The preferred name wins wherever it stands; otherwise the first device of
// the best-scoring type. -1 when nothing can be chosen.
int chooseVulkanDevice(const std::vector<VulkanDeviceCandidate>& devices, const std::string& preferredName);

struct VulkanQueueFamilyChoice {
    std::uint32_t direct = 0;
    std::uint32_t compute = 0;
    std::uint32_t copy = 0;
};

// Direct among graphics+compute+transfer families, compute among
// compute+transfer, copy among transfer; each time the family with the
// fewest flags, preferring more queues or one not used yet on a tie.
VulkanQueueFamilyChoice chooseVulkanQueueFamilies(const std::vector<VkQueueFamilyProperties>& families);

// Queues asked of a family that serves a role.
constexpr std::uint32_t vulkanQueuesRequested(std::uint32_t queueCount) {
    return queueCount < 4 ? queueCount : 4;
}

// The feature records queried and enabled through one chain.
struct VulkanFeatureRecords {
    VkPhysicalDeviceFeatures2 core =
        vulkanRecord<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    VkPhysicalDeviceDescriptorIndexingFeatures descriptorIndexing =
        vulkanRecord<VkPhysicalDeviceDescriptorIndexingFeatures>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES);
    VkPhysicalDeviceScalarBlockLayoutFeatures scalarBlockLayout =
        vulkanRecord<VkPhysicalDeviceScalarBlockLayoutFeatures>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SCALAR_BLOCK_LAYOUT_FEATURES);
    VkPhysicalDevicePresentIdFeaturesKHR presentId =
        vulkanRecord<VkPhysicalDevicePresentIdFeaturesKHR>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR);
    VkPhysicalDevicePresentWaitFeaturesKHR presentWait = vulkanRecord<VkPhysicalDevicePresentWaitFeaturesKHR>(
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR);
    VkPhysicalDeviceRobustness2FeaturesEXT robustness2 = vulkanRecord<VkPhysicalDeviceRobustness2FeaturesEXT>(
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT);
    VkPhysicalDeviceBufferDeviceAddressFeatures bufferDeviceAddress =
        vulkanRecord<VkPhysicalDeviceBufferDeviceAddressFeatures>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES);
    VkPhysicalDevicePortabilitySubsetFeaturesKHR portabilitySubset =
        vulkanRecord<VkPhysicalDevicePortabilitySubsetFeaturesKHR>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PORTABILITY_SUBSET_FEATURES_KHR);
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR rayTracingPipeline =
        vulkanRecord<VkPhysicalDeviceRayTracingPipelineFeaturesKHR>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR);
    VkPhysicalDeviceAccelerationStructureFeaturesKHR accelerationStructure =
        vulkanRecord<VkPhysicalDeviceAccelerationStructureFeaturesKHR>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR);
    VkPhysicalDeviceRasterizationOrderAttachmentAccessFeaturesEXT rasterizationOrder =
        vulkanRecord<VkPhysicalDeviceRasterizationOrderAttachmentAccessFeaturesEXT>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RASTERIZATION_ORDER_ATTACHMENT_ACCESS_FEATURES_EXT);

    VulkanFeatureRecords() = default;
    // The chain pointers are rebuilt for each use; copies start unlinked.
    VulkanFeatureRecords(const VulkanFeatureRecords& other);
    VulkanFeatureRecords& operator=(const VulkanFeatureRecords& other);
};

// Which optional records are enabled, decided from what the device reported.
struct VulkanFeaturePlan {
    bool raytracing = false;
    bool descriptorIndexing = false;
    bool scalarBlockLayout = false;
    bool presentWait = false;
    bool robustness2 = false;
    bool bufferDeviceAddress = false;
    bool portabilitySubset = false;
    // Input attachments of colour read in raster order (render target reads).
    bool rasterizationOrderColor = false;
};

// Links into records.core the records of the supported optional extensions
// (present id with present wait, ray-tracing pipeline with acceleration
// structure, each pair only when both are supported).
void linkVulkanFeatureQueryChain(VulkanFeatureRecords& records, const VulkanExtensionSet& supported);

VulkanFeaturePlan planVulkanFeatures(const VulkanFeatureRecords& reported, const VulkanExtensionSet& supported);

// Links the planned records into records.core for device creation.
void linkVulkanFeatureEnableChain(VulkanFeatureRecords& records, const VulkanFeaturePlan& plan);

// The largest device-local heap; 0 when there is none.
std::uint64_t vulkanDedicatedVideoMemory(const VkPhysicalDeviceMemoryProperties& memory);

struct VulkanCapabilityInputs {
    const VulkanFeatureRecords* reported = nullptr;
    const VulkanFeaturePlan* plan = nullptr;
    const VulkanExtensionSet* supported = nullptr;
    const VkPhysicalDeviceLimits* limits = nullptr;
    // 0 when the sample-locations extension is absent.
    VkSampleCountFlags sampleLocationSampleCounts = 0;
    const VkPhysicalDeviceMemoryProperties* memory = nullptr;
    RenderDeviceType type = RenderDeviceType::UNKNOWN;
};

RenderDeviceCapabilities vulkanDeviceCapabilities(const VulkanCapabilityInputs& inputs);

} // namespace kestra
