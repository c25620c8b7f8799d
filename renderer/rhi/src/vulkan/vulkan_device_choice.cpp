/*
 * Picks the extensions, physical device, queue families and features for a Vulkan device, working
 * on lists and records handed in and calling no Vulkan function itself. Features go through three
 * steps on one set of records: a chain is linked for the query, the reported values and supported
 * extensions become a plan, and the records are linked again with just what the plan turns on. The
 * capability report is then built from that plan, the reported records and the device's limits and
 * memory. The chains point into the records themselves, so a record set has to stay where it is
 * while its chain is in use.
 */
#include "vulkan/vulkan_device_choice.hpp"

#include <algorithm>
#include <bit>

namespace kestra {

namespace {

const VulkanExtensionSet requiredInstanceExtensions = {"VK_KHR_surface", vulkanPlatformSurfaceExtension()};
const VulkanExtensionSet optionalInstanceExtensions = {};
const VulkanExtensionSet requiredDeviceExtensions = {"VK_KHR_swapchain"};
// Being in this set makes an extension wanted, not usable: for most of these names
// planVulkanFeatures also asks for the matching feature bits before anything is turned on.
const VulkanExtensionSet optionalDeviceExtensions = {
    "VK_EXT_descriptor_indexing",
    "VK_EXT_scalar_block_layout",
    "VK_EXT_robustness2",
    "VK_KHR_buffer_device_address",
    "VK_KHR_sampler_mirror_clamp_to_edge",
    "VK_KHR_acceleration_structure",
    "VK_KHR_ray_tracing_pipeline",
    "VK_KHR_pipeline_library",
    "VK_KHR_deferred_host_operations",
    "VK_EXT_sample_locations",
    "VK_EXT_load_store_op_none",
    "VK_KHR_present_id",
    "VK_KHR_present_wait",
    "VK_GOOGLE_display_timing",
    "VK_KHR_portability_subset",
    "VK_EXT_rasterization_order_attachment_access",
};

bool has(const VulkanExtensionSet& set, const char* name) {
    return set.count(name) > 0;
}

// The two extensions count as a pair, so a device with just one of them is treated as having no
// ray tracing.
bool hasRaytracing(const VulkanExtensionSet& supported) {
    return has(supported, "VK_KHR_ray_tracing_pipeline") && has(supported, "VK_KHR_acceleration_structure");
}

bool hasPresentWait(const VulkanExtensionSet& supported) {
    return has(supported, "VK_KHR_present_id") && has(supported, "VK_KHR_present_wait");
}

// Appends a record to the chain whose last pNext is *tail.
template <typename Record>
void link(void**& tail, Record& record) {
    // The new record is ended with null before it is attached, so the chain is properly terminated
    // after each call. The caller's tail is a reference and moves on to this record's pNext, where
    // the next call writes.
    record.pNext = nullptr;
    *tail = &record;
    tail = &record.pNext;
}

// Clears just the links; feature values stay. Both link functions start here because a link left
// from an earlier chain could pull in a record that the new one leaves out. A record type added to
// the set needs a line here too.
void unlinkAll(VulkanFeatureRecords& records) {
    records.core.pNext = nullptr;
    records.descriptorIndexing.pNext = nullptr;
    records.scalarBlockLayout.pNext = nullptr;
    records.presentId.pNext = nullptr;
    records.presentWait.pNext = nullptr;
    records.robustness2.pNext = nullptr;
    records.bufferDeviceAddress.pNext = nullptr;
    records.portabilitySubset.pNext = nullptr;
    records.rayTracingPipeline.pNext = nullptr;
    records.accelerationStructure.pNext = nullptr;
    records.rasterizationOrder.pNext = nullptr;
}

} // namespace

// This accessor and the three after it return references to sets with static storage, so callers
// may keep them, but initialisers of statics in other source files should not rely on them being
// built yet.
const VulkanExtensionSet& vulkanRequiredInstanceExtensions() {
    return requiredInstanceExtensions;
}

const VulkanExtensionSet& vulkanOptionalInstanceExtensions() {
    return optionalInstanceExtensions;
}

const VulkanExtensionSet& vulkanRequiredDeviceExtensions() {
    return requiredDeviceExtensions;
}

const VulkanExtensionSet& vulkanOptionalDeviceExtensions() {
    return optionalDeviceExtensions;
}

// Starts with all required names as missing and strikes out those found, so an empty missing set
// means success. Duplicates in available do no harm. A required name is not added to supported
// unless it is optional as well.
VulkanExtensionCheck checkVulkanExtensions(const std::vector<std::string>& available,
                                           const VulkanExtensionSet& required, const VulkanExtensionSet& optional) {
    VulkanExtensionCheck check;
    check.missing = required;
    for (const std::string& name : available) {
        check.missing.erase(name);
        if (optional.count(name) > 0) {
            check.supported.insert(name);
        }
    }
    return check;
}

// Each group is sorted on its own, which makes the result independent of the sets' iteration order
// and keeps the required names in front. Nothing removes duplicates, so a name in both sets would
// be listed twice.
std::vector<std::string> vulkanExtensionList(const VulkanExtensionSet& required, const VulkanExtensionSet& supported) {
    std::vector<std::string> requiredNames(required.begin(), required.end());
    std::vector<std::string> supportedNames(supported.begin(), supported.end());
    std::sort(requiredNames.begin(), requiredNames.end());
    std::sort(supportedNames.begin(), supportedNames.end());
    requiredNames.insert(requiredNames.end(), supportedNames.begin(), supportedNames.end());
    return requiredNames;
}

int vulkanDeviceTypeScore(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_OTHER: return 0;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return 3;
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return 4;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return 1;
    // A negative score bars a device of an unknown type altogether, even when its name is the
    // preferred one.
    default: return -1;
    }
}

// Returns an index into devices, or -1 when none qualifies. An exact name match wins at once
// whatever its score; an unmatched name falls back to the best type. Types integrated, discrete,
// discrete score 3, 4, 4 and give index 1, since a later equal score does not replace the first.
int chooseVulkanDevice(const std::vector<VulkanDeviceCandidate>& devices, const std::string& preferredName) {
    int chosen = -1;
    // With a start of 0 and a strict comparison, a device of type OTHER, which scores 0, can be
    // chosen by name alone.
    int bestScore = 0;
    for (std::size_t i = 0; i < devices.size(); i++) {
        int score = vulkanDeviceTypeScore(devices[i].type);
        if (score < 0) {
            continue;
        }
        bool nameMatches = !preferredName.empty() && devices[i].name == preferredName;
        if (nameMatches || score > bestScore) {
            chosen = static_cast<int>(i);
            bestScore = score;
            if (nameMatches) {
                break;
            }
        }
    }
    return chosen;
}

// Each pass looks for the most specialised family that has all wanted flags, meaning the one with
// the fewest flag bits set. With families 0 graphics+compute+transfer, 1 transfer and 2
// compute+transfer, direct gets 0, compute gets 2 and copy gets 1.
VulkanQueueFamilyChoice chooseVulkanQueueFamilies(const std::vector<VkQueueFamilyProperties>& families) {
    std::vector<bool> used(families.size(), false);
    auto pass = [&](VkQueueFlags wanted) {
        int best = -1;
        for (std::size_t i = 0; i < families.size(); i++) {
            VkQueueFlags flags = families[i].queueFlags;
            if ((flags & wanted) != wanted) {
                continue;
            }
            if (best < 0) {
                best = static_cast<int>(i);
                continue;
            }
            int bits = std::popcount(flags);
            int bestBits = std::popcount(families[best].queueFlags);
            // Fewer bits win outright. On equal bits a later family takes over if it has more
            // queues, or if it is still unused while the best so far was picked by an earlier
            // pass.
            if (bits < bestBits) {
                best = static_cast<int>(i);
            } else if (bits == bestBits &&
                       (families[i].queueCount > families[best].queueCount || (!used[i] && used[best]))) {
                best = static_cast<int>(i);
            }
        }
        // No match yields index 0, which the result does not tell apart from a real match there.
        // The size check below keeps an empty family list from writing outside used.
        std::uint32_t winner = best < 0 ? 0 : static_cast<std::uint32_t>(best);
        if (winner < used.size()) {
            used[winner] = true;
        }
        return winner;
    };
    VulkanQueueFamilyChoice choice;
    // The order of the passes matters: each one marks its winner as used, which steers the later
    // ones towards other families on a tie.
    choice.direct = pass(VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT);
    choice.compute = pass(VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT);
    choice.copy = pass(VK_QUEUE_TRANSFER_BIT);
    return choice;
}

VulkanFeatureRecords::VulkanFeatureRecords(const VulkanFeatureRecords& other) {
    *this = other;
}

// A plain memberwise copy would leave pNext pointers aimed at the other object's records. The copy
// therefore comes out unlinked and must be linked again before it is handed to Vulkan; the copy
// constructor relies on this as well.
VulkanFeatureRecords& VulkanFeatureRecords::operator=(const VulkanFeatureRecords& other) {
    core = other.core;
    descriptorIndexing = other.descriptorIndexing;
    scalarBlockLayout = other.scalarBlockLayout;
    presentId = other.presentId;
    presentWait = other.presentWait;
    robustness2 = other.robustness2;
    bufferDeviceAddress = other.bufferDeviceAddress;
    portabilitySubset = other.portabilitySubset;
    rayTracingPipeline = other.rayTracingPipeline;
    accelerationStructure = other.accelerationStructure;
    rasterizationOrder = other.rasterizationOrder;
    unlinkAll(*this);
    return *this;
}

// Chains a record only if its extension is supported, so the query fills no others. With just
// scalar block layout and robustness2 supported, the chain is core, scalarBlockLayout,
// robustness2, null.
void linkVulkanFeatureQueryChain(VulkanFeatureRecords& records, const VulkanExtensionSet& supported) {
    unlinkAll(records);
    void** tail = &records.core.pNext;
    if (has(supported, "VK_EXT_descriptor_indexing")) {
        link(tail, records.descriptorIndexing);
    }
    if (has(supported, "VK_EXT_scalar_block_layout")) {
        link(tail, records.scalarBlockLayout);
    }
    if (hasPresentWait(supported)) {
        link(tail, records.presentId);
        link(tail, records.presentWait);
    }
    if (has(supported, "VK_EXT_robustness2")) {
        link(tail, records.robustness2);
    }
    if (has(supported, "VK_KHR_buffer_device_address")) {
        link(tail, records.bufferDeviceAddress);
    }
    if (has(supported, "VK_KHR_portability_subset")) {
        link(tail, records.portabilitySubset);
    }
    if (hasRaytracing(supported)) {
        link(tail, records.rayTracingPipeline);
        link(tail, records.accelerationStructure);
    }
    if (has(supported, "VK_EXT_rasterization_order_attachment_access")) {
        link(tail, records.rasterizationOrder);
    }
}

// Expects records already filled by a query. A feature needs both its extension and its reported
// bits, as records left out of the query chain hold no answer from the device.
VulkanFeaturePlan planVulkanFeatures(const VulkanFeatureRecords& reported, const VulkanExtensionSet& supported) {
    VulkanFeaturePlan plan;
    plan.raytracing = hasRaytracing(supported) && reported.rayTracingPipeline.rayTracingPipeline &&
                      reported.accelerationStructure.accelerationStructure;
    // All three bits must be reported; partial support counts as no descriptor indexing.
    plan.descriptorIndexing = has(supported, "VK_EXT_descriptor_indexing") &&
                              reported.descriptorIndexing.descriptorBindingPartiallyBound &&
                              reported.descriptorIndexing.descriptorBindingVariableDescriptorCount &&
                              reported.descriptorIndexing.runtimeDescriptorArray;
    plan.scalarBlockLayout =
        has(supported, "VK_EXT_scalar_block_layout") && reported.scalarBlockLayout.scalarBlockLayout;
    plan.presentWait = hasPresentWait(supported) && reported.presentId.presentId && reported.presentWait.presentWait;
    plan.robustness2 = has(supported, "VK_EXT_robustness2") && reported.robustness2.nullDescriptor;
    plan.bufferDeviceAddress =
        has(supported, "VK_KHR_buffer_device_address") && reported.bufferDeviceAddress.bufferDeviceAddress;
    // No feature bit is consulted here: the presence of the extension is enough.
    plan.portabilitySubset = has(supported, "VK_KHR_portability_subset");
    plan.rasterizationOrderColor = has(supported, "VK_EXT_rasterization_order_attachment_access") &&
                                   reported.rasterizationOrder.rasterizationOrderColorAttachmentAccess;
    return plan;
}

// Linking decides which records take part, while the values inside them are passed on as they
// stand, so records should hold what the device reported. Otherwise a linked record could ask for
// a feature the device lacks.
void linkVulkanFeatureEnableChain(VulkanFeatureRecords& records, const VulkanFeaturePlan& plan) {
    unlinkAll(records);
    void** tail = &records.core.pNext;
    if (plan.raytracing) {
        link(tail, records.rayTracingPipeline);
        link(tail, records.accelerationStructure);
    }
    if (plan.descriptorIndexing) {
        link(tail, records.descriptorIndexing);
    }
    if (plan.scalarBlockLayout) {
        link(tail, records.scalarBlockLayout);
    }
    if (plan.presentWait) {
        link(tail, records.presentId);
        link(tail, records.presentWait);
    }
    if (plan.robustness2) {
        link(tail, records.robustness2);
    }
    if (plan.bufferDeviceAddress) {
        link(tail, records.bufferDeviceAddress);
    }
    if (plan.portabilitySubset) {
        link(tail, records.portabilitySubset);
    }
    if (plan.rasterizationOrderColor) {
        // Only the colour access is asked for; depth and stencil stay unordered.
        records.rasterizationOrder.rasterizationOrderDepthAttachmentAccess = VK_FALSE;
        records.rasterizationOrder.rasterizationOrderStencilAttachmentAccess = VK_FALSE;
        link(tail, records.rasterizationOrder);
    }
}

// Takes the largest device-local heap, not the sum: device-local heaps of 8 GiB and 256 MiB beside
// a 16 GiB host heap give 8 GiB. Without a device-local heap the result is 0.
std::uint64_t vulkanDedicatedVideoMemory(const VkPhysicalDeviceMemoryProperties& memory) {
    std::uint64_t largest = 0;
    for (std::uint32_t i = 0; i < memory.memoryHeapCount; i++) {
        if ((memory.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) != 0) {
            largest = std::max<std::uint64_t>(largest, memory.memoryHeaps[i].size);
        }
    }
    return largest;
}

// The pointers in inputs are dereferenced unchecked, so all of them must be set. Optional features
// are taken from the plan and not from the raw report, which keeps the capabilities in step with
// what gets enabled.
RenderDeviceCapabilities vulkanDeviceCapabilities(const VulkanCapabilityInputs& inputs) {
    const VulkanFeaturePlan& plan = *inputs.plan;
    RenderDeviceCapabilities capabilities;
    capabilities.geometryShader = inputs.reported->core.features.geometryShader == VK_TRUE;
    capabilities.raytracing = plan.raytracing;
    capabilities.raytracingStateUpdate = false;
    capabilities.sampleLocations = inputs.sampleLocationSampleCounts != 0;
    capabilities.resolveModes = true;
    capabilities.programmableSamplePositions = false;
    capabilities.descriptorIndexing = plan.descriptorIndexing;
    capabilities.scalarBlockLayout = plan.scalarBlockLayout;
    capabilities.bufferDeviceAddress = plan.bufferDeviceAddress;
    capabilities.samplerMirrorClampToEdge = has(*inputs.supported, "VK_KHR_sampler_mirror_clamp_to_edge");
    capabilities.presentWait = plan.presentWait;
    capabilities.displayTiming = has(*inputs.supported, "VK_GOOGLE_display_timing");
    capabilities.maxTextureSize = inputs.limits->maxImageDimension2D;
    capabilities.preferHDR = renderPrefersHDR(vulkanDedicatedVideoMemory(*inputs.memory));
    capabilities.vulkanOnlyFlagA = true;
    capabilities.vulkanOnlyFlagB = true;
    bool hostVisibleDeviceMemory = false;
    const VkMemoryPropertyFlags both = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    for (std::uint32_t i = 0; i < inputs.memory->memoryTypeCount; i++) {
        // Both bits must sit on the same memory type; one device-local type and another
        // host-visible type do not add up to a match.
        hostVisibleDeviceMemory |= (inputs.memory->memoryTypes[i].propertyFlags & both) == both;
    }
    // The device type is tested too because a discrete card can also expose device-local memory
    // that the host can map, and that does not make its memory unified.
    capabilities.uma = inputs.type == RenderDeviceType::INTEGRATED && hostVisibleDeviceMemory;
    capabilities.gpuUploadHeap = capabilities.uma;
    capabilities.alwaysTrueFlag = true;
    capabilities.renderTargetRead = plan.rasterizationOrderColor;
    return capabilities;
}

} // namespace kestra
