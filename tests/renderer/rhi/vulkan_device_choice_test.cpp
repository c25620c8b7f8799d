/*
 * Tests the decisions made while a Vulkan device is opened: which device, which queue families,
 * which extensions, which feature records and which capabilities. The inputs are structs and lists
 * filled in by hand, and no test creates an instance or a device. Most tests walk a table of cases
 * and print the case's text when one fails. The feature tests follow the records through their
 * life: linked into a chain to query, filled in as a driver would, turned into a plan, then linked
 * again to enable only what the plan holds. The capability test starts from such records and a
 * plan and adds extensions, limits and memory.
 */
#include "vulkan/vulkan_device_choice.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace vulkan_device_choice_cases {
namespace {

constexpr VkPhysicalDeviceType other = VK_PHYSICAL_DEVICE_TYPE_OTHER;
constexpr VkPhysicalDeviceType integrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
constexpr VkPhysicalDeviceType discrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
constexpr VkPhysicalDeviceType virtualGpu = VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU;
constexpr VkPhysicalDeviceType cpu = VK_PHYSICAL_DEVICE_TYPE_CPU;

TEST(VulkanDeviceChoice, DevicesAreChosenByNameThenByType) {
    struct Case {
        const char* what;
        std::vector<VulkanDeviceCandidate> devices;
        std::string preferred;
        // Index into devices, or -1 when no device may be used.
        int chosen;
    };
    // The type order shows in the index: with CPU, virtual, integrated and discrete listed in that
    // order, the answer is 3, so position counts only between equal types. A device of type other
    // is reachable by name but never by type, while the cast value 9 is passed over even when its
    // name is the preferred one, which leaves index 1.
    const Case cases[] = {
        {"no device", {}, "", -1},
        {"two discrete devices: the first", {{"A", discrete}, {"B", discrete}}, "", 0},
        {"the preferred name, after the first was taken", {{"A", discrete}, {"B", discrete}}, "B", 1},
        {"a name matching nothing", {{"A", discrete}, {"B", discrete}}, "C", 0},
        {"the best type wins",
         {{"cpu", cpu}, {"virtual", virtualGpu}, {"igpu", integrated}, {"dgpu", discrete}},
         "",
         3},
        {"integrated over CPU", {{"cpu", cpu}, {"igpu", integrated}}, "", 1},
        {"a lesser type by name", {{"dgpu", discrete}, {"cpu", cpu}}, "cpu", 1},
        {"only other devices", {{"X", other}, {"Y", other}}, "", -1},
        {"an other device by name", {{"X", other}, {"Y", other}}, "Y", 1},
        {"unknown types are skipped", {{"Z", static_cast<VkPhysicalDeviceType>(9)}, {"cpu", cpu}}, "Z", 1},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
        EXPECT_EQ(chooseVulkanDevice(c.devices, c.preferred), c.chosen) << c.what;
    }
}

VkQueueFamilyProperties family(VkQueueFlags flags, std::uint32_t queues) {
    // Zeroing first leaves the timestamp bits and the transfer granularity at 0; the cases differ
    // only in flags and queue count.
    VkQueueFamilyProperties properties = {};
    properties.queueFlags = flags;
    properties.queueCount = queues;
    return properties;
}

constexpr VkQueueFlags G = VK_QUEUE_GRAPHICS_BIT;
constexpr VkQueueFlags C = VK_QUEUE_COMPUTE_BIT;
constexpr VkQueueFlags T = VK_QUEUE_TRANSFER_BIT;

TEST(VulkanDeviceChoice, QueueFamiliesGoToTheNarrowestFit) {
    struct Case {
        const char* what;
        std::vector<VkQueueFamilyProperties> families;
        // Expected indices into families for the three roles.
        std::uint32_t direct, compute, copy;
    };
    // A role goes to the family with the fewest abilities beyond what it needs: with G|C|T, C|T
    // and T the answers are 0, 1 and 2. In the tie between families 1 and 2, four queues beat one
    // for both compute and copy, so copy takes family 2 although compute already has it. With two
    // equal G|C|T families, compute moves to the unused family 1, and copy, finding both in use,
    // returns to 0.
    const Case cases[] = {
        {"three families", {family(G | C | T, 1), family(C | T, 2), family(T, 1)}, 0, 1, 2},
        {"one family for all", {family(G | C | T, 16)}, 0, 0, 0},
        {"the one with more queues on a tie", {family(G | C | T, 1), family(C | T, 1), family(C | T, 4)}, 0, 2, 2},
        {"an unused one on a tie", {family(G | C | T, 2), family(G | C | T, 2)}, 0, 1, 0},
        {"no candidate gives family 0", {family(G, 1), family(T, 1)}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        VulkanQueueFamilyChoice choice = chooseVulkanQueueFamilies(c.families);
        EXPECT_EQ(choice.direct, c.direct) << c.what;
        EXPECT_EQ(choice.compute, c.compute) << c.what;
        EXPECT_EQ(choice.copy, c.copy) << c.what;
    }
    // The number of queues asked for is capped at 4, and a family with fewer gives all it has: 16
    // becomes 4, and 2 stays 2.
    EXPECT_EQ(vulkanQueuesRequested(16), 4u);
    EXPECT_EQ(vulkanQueuesRequested(2), 2u);
}

TEST(VulkanDeviceChoice, ExtensionsAreCheckedAgainstBothSets) {
    // Of the three names offered, VK_KHR_maintenance1 is in neither set, so it must turn up
    // neither as missing nor as supported.
    VulkanExtensionCheck check =
        checkVulkanExtensions({"VK_KHR_present_id", "VK_EXT_robustness2", "VK_KHR_maintenance1"},
                              vulkanRequiredDeviceExtensions(), vulkanOptionalDeviceExtensions());
    // Missing lists required names the device did not offer; absent optional names are not
    // reported here.
    EXPECT_EQ(check.missing, VulkanExtensionSet({"VK_KHR_swapchain"}));
    EXPECT_EQ(check.supported, VulkanExtensionSet({"VK_KHR_present_id", "VK_EXT_robustness2"}));
    // Required names come first, then the supported ones in alphabetical order, whatever order the
    // device reported them in.
    EXPECT_EQ(vulkanExtensionList({"VK_KHR_swapchain"}, check.supported),
              (std::vector<std::string>{"VK_KHR_swapchain", "VK_EXT_robustness2", "VK_KHR_present_id"}));
    EXPECT_EQ(vulkanRequiredInstanceExtensions().count("VK_KHR_surface"), 1u);
    // Pins the size of the optional set, so adding or removing an extension there means changing
    // this number too.
    EXPECT_EQ(vulkanOptionalDeviceExtensions().size(), 16u);
}

// Walks a chain from its head.
std::vector<VkStructureType> chainTypes(const VkPhysicalDeviceFeatures2& head) {
    std::vector<VkStructureType> types;
    // Vulkan's chainable structs all start with sType and pNext, so one base type can read any of
    // them. The walk begins at pNext, so the head's own type is not in the result.
    for (auto* next = static_cast<const VkBaseInStructure*>(head.pNext); next != nullptr; next = next->pNext) {
        types.push_back(next->sType);
    }
    return types;
}

TEST(VulkanDeviceChoice, PairedRecordsNeedBothExtensionsAndBothFeatures) {
    VulkanFeatureRecords records;
    // Each name is one half of a pair: present id lacks present wait, and acceleration structure
    // lacks the ray tracing pipeline.
    linkVulkanFeatureQueryChain(records, {"VK_KHR_present_id", "VK_KHR_acceleration_structure"});
    EXPECT_TRUE(chainTypes(records.core).empty()) << "neither pair is complete";

    linkVulkanFeatureQueryChain(records, {"VK_KHR_present_id", "VK_KHR_present_wait", "VK_EXT_robustness2"});
    EXPECT_EQ(chainTypes(records.core),
              (std::vector<VkStructureType>{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR,
                                            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR,
                                            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT}));

    VulkanExtensionSet both = {"VK_KHR_present_id", "VK_KHR_present_wait"};
    // The records are written here as a driver would fill them in after a query.
    records.presentId.presentId = VK_TRUE;
    records.presentWait.presentWait = VK_FALSE;
    VulkanFeaturePlan plan = planVulkanFeatures(records, both);
    EXPECT_FALSE(plan.presentWait) << "present id without present wait";
    // The records still carry the three-record chain from the query above. Linking for enabling
    // has to replace it: an empty plan must leave pNext null, or the device would be asked for
    // features nobody planned.
    linkVulkanFeatureEnableChain(records, plan);
    EXPECT_TRUE(chainTypes(records.core).empty());
    records.presentWait.presentWait = VK_TRUE;
    EXPECT_TRUE(planVulkanFeatures(records, both).presentWait);

    // Both ray tracing features are on for the two checks below, so only the extension set decides
    // the result.
    records.accelerationStructure.accelerationStructure = VK_TRUE;
    records.rayTracingPipeline.rayTracingPipeline = VK_TRUE;
    EXPECT_FALSE(planVulkanFeatures(records, {"VK_KHR_acceleration_structure"}).raytracing);
    EXPECT_TRUE(
        planVulkanFeatures(records, {"VK_KHR_acceleration_structure", "VK_KHR_ray_tracing_pipeline"}).raytracing);
}

TEST(VulkanDeviceChoice, RecordsJoinOnlyWithTheirKeyFeatures) {
    // With every optional extension present, only the reported feature bits can keep a record out
    // of the plan.
    VulkanExtensionSet all(vulkanOptionalDeviceExtensions());
    VulkanFeatureRecords reported;
    // Descriptor indexing needs three bits together; two are set here, and the third follows
    // further down.
    reported.descriptorIndexing.descriptorBindingPartiallyBound = VK_TRUE;
    reported.descriptorIndexing.runtimeDescriptorArray = VK_TRUE;
    reported.scalarBlockLayout.scalarBlockLayout = VK_TRUE;
    reported.bufferDeviceAddress.bufferDeviceAddress = VK_TRUE;
    VulkanFeaturePlan plan = planVulkanFeatures(reported, all);
    EXPECT_FALSE(plan.descriptorIndexing) << "variable count is missing";
    EXPECT_TRUE(plan.scalarBlockLayout);
    EXPECT_TRUE(plan.bufferDeviceAddress);
    EXPECT_FALSE(plan.robustness2) << "no null descriptors, so a null buffer is needed";
    EXPECT_TRUE(plan.portabilitySubset) << "joins whenever its extension is there";
    EXPECT_FALSE(plan.rasterizationOrderColor) << "ordered colour reads are not reported";
    reported.descriptorIndexing.descriptorBindingVariableDescriptorCount = VK_TRUE;
    reported.robustness2.nullDescriptor = VK_TRUE;
    reported.rasterizationOrder.rasterizationOrderColorAttachmentAccess = VK_TRUE;
    reported.rasterizationOrder.rasterizationOrderDepthAttachmentAccess = VK_TRUE;
    plan = planVulkanFeatures(reported, all);
    EXPECT_TRUE(plan.descriptorIndexing);
    EXPECT_TRUE(plan.robustness2);
    EXPECT_TRUE(plan.rasterizationOrderColor);
    // The features are still reported, but an empty extension set must win over them.
    EXPECT_FALSE(planVulkanFeatures(reported, {}).rasterizationOrderColor) << "no extension, no record";
    EXPECT_FALSE(planVulkanFeatures(reported, {}).scalarBlockLayout) << "no extension, no record";

    // Linking for enabling also edits feature bits, so it works on a copy and leaves what was
    // reported intact.
    VulkanFeatureRecords enabled = reported;
    linkVulkanFeatureEnableChain(enabled, plan);
    // The six are descriptor indexing, scalar block layout, buffer device address, robustness2,
    // portability subset and rasterization order. The present and ray tracing pairs stay out, as
    // their features were never reported.
    EXPECT_EQ(chainTypes(enabled.core).size(), 6u);
    // Only the colour reads are asked for.
    EXPECT_EQ(enabled.rasterizationOrder.rasterizationOrderColorAttachmentAccess, VK_TRUE);
    // The depth bit was reported as true, so linking must have cleared it.
    EXPECT_EQ(enabled.rasterizationOrder.rasterizationOrderDepthAttachmentAccess, VK_FALSE);
    // A plain member copy would leave pNext aimed at the records inside enabled, and it would
    // dangle once they were gone. A copy therefore starts unlinked and needs linking again before
    // use.
    VulkanFeatureRecords copy = enabled;
    EXPECT_EQ(copy.core.pNext, nullptr) << "a copy never points into the original";
}

VkPhysicalDeviceMemoryProperties memoryOf(std::vector<std::pair<VkDeviceSize, VkMemoryHeapFlags>> heaps,
                                          std::vector<VkMemoryPropertyFlags> types) {
    // The Vulkan struct has fixed arrays of 16 heaps and 32 types, so the lists passed in must not
    // be longer.
    VkPhysicalDeviceMemoryProperties memory = {};
    memory.memoryHeapCount = static_cast<std::uint32_t>(heaps.size());
    for (std::size_t i = 0; i < heaps.size(); i++) {
        memory.memoryHeaps[i] = {heaps[i].first, heaps[i].second};
    }
    memory.memoryTypeCount = static_cast<std::uint32_t>(types.size());
    for (std::size_t i = 0; i < types.size(); i++) {
        // Every type is placed on heap 0, whatever heaps were given. The cases rely on flags
        // alone, not on which heap a type belongs to.
        memory.memoryTypes[i] = {types[i], 0};
    }
    return memory;
}

TEST(VulkanDeviceChoice, CapabilitiesFollowFeaturesExtensionsAndMemory) {
    constexpr VkMemoryPropertyFlags DL = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    constexpr VkMemoryPropertyFlags HV = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    VulkanFeatureRecords reported;
    reported.core.features.geometryShader = VK_TRUE;
    VulkanFeaturePlan plan;
    // Set directly in the plan while the reported records say nothing of it, so the capability
    // must come from the plan.
    plan.presentWait = true;
    VulkanExtensionSet supported = {"VK_KHR_sampler_mirror_clamp_to_edge", "VK_GOOGLE_display_timing"};
    VkPhysicalDeviceLimits limits = {};
    limits.maxImageDimension2D = 32768;

    struct Case {
        const char* what;
        VkPhysicalDeviceMemoryProperties memory;
        RenderDeviceType type;
        bool preferHDR;
        bool uma;
    };
    // Half a GiB, 536,870,912 bytes. The ull suffix matters for the larger sizes below, as 4 << 30
    // and 8 << 30 do not fit in 32 bits.
    const VkDeviceSize half = 512ull << 20;
    // HDR is preferred only above 512 MiB of device-local heap: one byte more turns it on, and an
    // 8 GiB heap without the device-local flag does not help a 256 MiB one. Unified memory needs
    // an integrated device and a single type that is both device-local and host-visible; DL and HV
    // on separate types do not count.
    const Case cases[] = {
        {"exactly 512 MiB", memoryOf({{half, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT}}, {DL}), RenderDeviceType::DISCRETE,
         false, false},
        {"one byte more", memoryOf({{half + 1, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT}}, {DL}), RenderDeviceType::DISCRETE,
         true, false},
        {"the largest device-local heap counts",
         memoryOf({{8ull << 30, 0}, {256ull << 20, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT}}, {DL, HV}),
         RenderDeviceType::DISCRETE, false, false},
        {"integrated with host-visible device memory",
         memoryOf({{4ull << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT}}, {DL | HV}), RenderDeviceType::INTEGRATED, true,
         true},
        {"integrated without it", memoryOf({{4ull << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT}}, {DL, HV}),
         RenderDeviceType::INTEGRATED, true, false},
        {"a CPU device is never unified", memoryOf({{4ull << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT}}, {DL | HV}),
         RenderDeviceType::CPU, true, false},
    };
    for (const Case& c : cases) {
        VulkanCapabilityInputs inputs;
        // The inputs hold pointers, so the records, plan, extension set, limits and memory must
        // outlive the call.
        inputs.reported = &reported;
        inputs.plan = &plan;
        inputs.supported = &supported;
        inputs.limits = &limits;
        inputs.memory = &c.memory;
        inputs.type = c.type;
        // Sample locations have nothing to do with unified memory; the mask borrows the uma column
        // so that both a zero and a non-zero mask are tried.
        inputs.sampleLocationSampleCounts = c.uma ? VK_SAMPLE_COUNT_4_BIT : 0;
        RenderDeviceCapabilities capabilities = vulkanDeviceCapabilities(inputs);
        EXPECT_EQ(capabilities.preferHDR, c.preferHDR) << c.what;
        EXPECT_EQ(capabilities.uma, c.uma) << c.what;
        EXPECT_EQ(capabilities.gpuUploadHeap, c.uma) << c.what;
        EXPECT_EQ(capabilities.sampleLocations, c.uma) << c.what;
        EXPECT_TRUE(capabilities.geometryShader);
        EXPECT_TRUE(capabilities.presentWait);
        EXPECT_TRUE(capabilities.samplerMirrorClampToEdge);
        EXPECT_TRUE(capabilities.displayTiming);
        EXPECT_FALSE(capabilities.raytracingStateUpdate);
        EXPECT_FALSE(capabilities.programmableSamplePositions);
        // These hold in every case, whatever the memory layout or device type.
        EXPECT_TRUE(capabilities.vulkanOnlyFlagA && capabilities.vulkanOnlyFlagB && capabilities.alwaysTrueFlag);
        EXPECT_EQ(capabilities.maxTextureSize, 32768u);
    }
    // A 1 GiB heap without the device-local flag adds nothing to dedicated memory.
    EXPECT_EQ(vulkanDedicatedVideoMemory(memoryOf({{1ull << 30, 0}}, {HV})), 0u);
}

} // namespace
} // namespace vulkan_device_choice_cases
} // namespace kestra
