/*
 * Opens a Vulkan device and makes the backend's objects from it. Start-up runs in a fixed order:
 * physical device, extensions, features, queue families, logical device, memory allocator, then
 * capabilities; a failure on the way prints a reason and returns early. The factories hand the new
 * object a pointer to this device, so those objects must go before it does. Threads meet in the
 * lazily made dummy descriptors and in the table of agreed boundless range sizes, guarded by a
 * once flag and a mutex. The rest sizes acceleration structures and fills shader binding tables,
 * which depend on the ray tracing capability.
 */
#include "vulkan/vulkan_device.hpp"

#include "vulkan/vulkan_acceleration_structure.hpp"
#include "vulkan/vulkan_buffer.hpp"
#include "vulkan/vulkan_command_fence.hpp"
#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_command_semaphore.hpp"
#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_descriptor_dummies.hpp"
#include "vulkan/vulkan_descriptor_set.hpp"
#include "vulkan/vulkan_framebuffer.hpp"
#include "vulkan/vulkan_interface.hpp"
#include "vulkan/vulkan_pipeline.hpp"
#include "vulkan/vulkan_pipeline_layout.hpp"
#include "kestra/render_shader_binding_table.hpp"
#include "vulkan/vulkan_pool.hpp"
#include "vulkan/vulkan_query_pool.hpp"
#include "vulkan/vulkan_raytracing_pipeline.hpp"
#include "vulkan/vulkan_sampler.hpp"
#include "vulkan/vulkan_shader.hpp"
#include "vulkan/vulkan_texture.hpp"

#include <cstdio>
#include <cstring>
#include <set>

namespace kestra {

namespace {

// Asks twice, first for the count and then for the records. The names are copied into strings
// because the records die with this call.
std::vector<std::string> deviceExtensions(VkPhysicalDevice physicalDevice) {
    std::uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> properties(count);
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &count, properties.data());
    std::vector<std::string> names;
    for (const VkExtensionProperties& extension : properties) {
        names.emplace_back(extension.extensionName);
    }
    return names;
}

// A null reference gives 0 and its offset is ignored. Vertex, index and bottom-level structure
// references all come through here, so each must name a VulkanBuffer.
VkDeviceAddress bufferAddress(const RenderBufferReference& reference) {
    if (reference.ref == nullptr) {
        return 0;
    }
    return static_cast<const VulkanBuffer*>(reference.ref)->getDeviceAddress() + reference.offset;
}

// Any format other than the two narrow ones is read as 32-bit indices.
VkIndexType indexType(RenderFormat format) {
    switch (format) {
    case RenderFormat::R16_UINT: return VK_INDEX_TYPE_UINT16;
    case RenderFormat::R8_UINT: return VK_INDEX_TYPE_UINT8_EXT;
    default: return VK_INDEX_TYPE_UINT32;
    }
}

// What makes two set descriptions lay out alike: their ranges.
std::string setDescriptionKey(const RenderDescriptorSetDesc& desc) {
    // The key is the raw bytes of the fields in range order, so it may hold zero bytes and serves
    // only for comparison. Immutable samplers enter by pointer: two distinct sampler objects with
    // equal settings give different keys.
    std::string key;
    auto append = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof(value)); };
    for (std::uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        append(range.type);
        append(range.count);
        append(range.binding);
        for (std::uint32_t j = 0; range.immutableSampler != nullptr && j < range.count; j++) {
            append(range.immutableSampler[j]);
        }
    }
    return key;
}

// Per-thread so that the factory slots take no lock and allocate little.
thread_local std::vector<std::uint32_t> primitiveCountScratch;
thread_local std::vector<std::uint8_t> groupHandleScratch;

// The scratch and structure sizes of a device-side build, aligned up to 256.
void queryBuildSizes(VkDevice device, VkAccelerationStructureTypeKHR type, bool preferFastBuild, bool preferFastTrace,
                     const VkAccelerationStructureGeometryKHR* geometries, std::uint32_t geometryCount,
                     const std::uint32_t* primitiveCounts, std::uint64_t& scratchSize, std::uint64_t& structureSize) {
    // Only a full build is asked about, so the scratch size does not speak for an update of an
    // existing structure.
    auto geometryInfo = vulkanRecord<VkAccelerationStructureBuildGeometryInfoKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR);
    geometryInfo.type = type;
    geometryInfo.flags = vulkanBuildFlags(preferFastBuild, preferFastTrace);
    geometryInfo.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    geometryInfo.geometryCount = geometryCount;
    geometryInfo.pGeometries = geometries;
    auto sizes = vulkanRecord<VkAccelerationStructureBuildSizesInfoKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR);
    vkGetAccelerationStructureBuildSizesKHR(device, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &geometryInfo,
                                            primitiveCounts, &sizes);
    // Vulkan wants an acceleration structure to start at a multiple of 256 in its buffer, so
    // rounded sizes can be packed one after another: 1000 becomes 1024, and 1024 stays.
    scratchSize = alignUp(sizes.buildScratchSize, 256);
    structureSize = alignUp(sizes.accelerationStructureSize, 256);
}

} // namespace

// Neither preference gives 0 and leaves the balance to the driver. Vulkan does not accept both
// bits together, and they are passed on as given, so a caller may set one at most. Size queries
// and builds must use the same flags for the sizes to hold.
VkBuildAccelerationStructureFlagsKHR vulkanBuildFlags(bool preferFastBuild, bool preferFastTrace) {
    VkBuildAccelerationStructureFlagsKHR flags = 0;
    if (preferFastBuild) {
        flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR;
    }
    if (preferFastTrace) {
        flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
    }
    return flags;
}

void layoutVulkanShaderBindingTable(RenderShaderBindingTableInfo& tableInfo,
                                    const RenderShaderBindingPrograms& programs, const std::uint8_t* groupHandles,
                                    std::uint32_t handleSize, std::uint32_t handleAlignment,
                                    std::uint32_t baseAlignment, std::uint32_t groupCount) {
    // Rounding up to the base alignment lets any record start a table region. A 32-byte handle
    // with handle alignment 32 and base alignment 64 gives a stride of 64, of which the first 32
    // bytes hold the handle.
    const std::uint32_t stride =
        static_cast<std::uint32_t>(alignUp(alignUp(handleSize, handleAlignment), baseAlignment));
    // Has to run before the loop below, which walks the table that this call lays out.
    layoutShaderBindingGroups(tableInfo, programs, stride);
    forEachShaderBindingRecord(tableInfo, programs, [&](std::uint8_t* record, std::uint32_t program) {
        // A program the pipeline does not have leaves its record zero.
        if (program < groupCount) {
            // Handles are packed without padding, handleSize apart, unlike the records they go to.
            // The widening keeps the offset from overflowing 32 bits.
            std::memcpy(record, groupHandles + static_cast<std::uint64_t>(program) * handleSize, handleSize);
        }
    });
}

// Reports no failure to the caller: createNative prints and returns, so a device that could not be
// opened shows as a null vk.
VulkanDevice::VulkanDevice(VulkanInterface* parentInterface, const std::string& preferredDeviceName)
    : renderInterface(parentInterface) {
    createNative(preferredDeviceName);
}

// Each step uses what the earlier ones found, so the order matters: extensions decide which
// feature and property records may be chained, features decide what is enabled, and the allocator
// needs the finished logical device.
void VulkanDevice::createNative(const std::string& preferredDeviceName) {
    VkInstance instance = renderInterface->instance;
    std::uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> physicalDevices(count);
    vkEnumeratePhysicalDevices(instance, &count, physicalDevices.data());
    if (physicalDevices.empty()) {
        std::fprintf(stderr, "Unable to find devices that support Vulkan.\n");
        return;
    }

    // Kept in the same order as physicalDevices, so the chosen index is valid for both.
    std::vector<VulkanDeviceCandidate> candidates;
    for (VkPhysicalDevice candidate : physicalDevices) {
        VkPhysicalDeviceProperties properties = {};
        vkGetPhysicalDeviceProperties(candidate, &properties);
        candidates.push_back({properties.deviceName, properties.deviceType});
    }
    int chosen = chooseVulkanDevice(candidates, preferredDeviceName);
    if (chosen < 0) {
        std::fprintf(stderr, "Unable to find a device with the required features.\n");
        return;
    }
    physicalDevice = physicalDevices[static_cast<std::size_t>(chosen)];
    vkGetPhysicalDeviceProperties(physicalDevice, &physicalDeviceProperties);
    description.name = physicalDeviceProperties.deviceName;
    description.type = toRenderDeviceType(physicalDeviceProperties.deviceType);
    description.vendor = physicalDeviceProperties.vendorID;
    description.driverVersion = physicalDeviceProperties.driverVersion;

    VulkanExtensionCheck check = checkVulkanExtensions(
        deviceExtensions(physicalDevice), vulkanRequiredDeviceExtensions(), vulkanOptionalDeviceExtensions());
    // Names every missing extension before giving up, so that one run shows the whole list.
    if (!check.missing.empty()) {
        for (const std::string& name : check.missing) {
            std::fprintf(stderr, "Missing required extension: %s.\n", name.c_str());
        }
        std::fprintf(stderr, "Unable to create device. Required extensions are missing.\n");
        return;
    }
    const VulkanExtensionSet& supported = check.supported;

    VulkanFeatureRecords reported;
    linkVulkanFeatureQueryChain(reported, supported);
    vkGetPhysicalDeviceFeatures2(physicalDevice, &reported.core);

    VkPhysicalDeviceProperties2 properties2 =
        vulkanRecord<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
    // tail points at the pNext field where the next record belongs. The chain therefore comes out
    // right with both records, either one or none, and a record is linked only if its extension is
    // present.
    void** tail = &properties2.pNext;
    if (supported.count("VK_KHR_ray_tracing_pipeline") > 0 && supported.count("VK_KHR_acceleration_structure") > 0) {
        *tail = &rtPipelineProperties;
        tail = &rtPipelineProperties.pNext;
    }
    if (supported.count("VK_EXT_sample_locations") > 0) {
        *tail = &sampleLocationProperties;
        tail = &sampleLocationProperties.pNext;
    }
    if (properties2.pNext != nullptr) {
        vkGetPhysicalDeviceProperties2(physicalDevice, &properties2);
        // The records stay on as members, so their links are cut once the query is done; they are
        // read later on their own, never as a chain.
        rtPipelineProperties.pNext = nullptr;
        sampleLocationProperties.pNext = nullptr;
    }

    VulkanFeaturePlan plan = planVulkanFeatures(reported, supported);
    nullDescriptorSupported = plan.robustness2;
    // A copy, so that reported keeps what the device offers for the capability step below, while
    // enabled is linked into what the device is created with.
    VulkanFeatureRecords enabled = reported;
    linkVulkanFeatureEnableChain(enabled, plan);

    std::uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, families.data());
    VulkanQueueFamilyChoice familyChoice = chooseVulkanQueueFamilies(families);
    directQueueFamilyIndex = familyChoice.direct;
    computeQueueFamilyIndex = familyChoice.compute;
    copyQueueFamilyIndex = familyChoice.copy;

    // One entry for every family, so a family index can be used directly; families that get no
    // queues keep an empty list.
    queueFamilies.resize(familyCount);
    // Vulkan reads one priority per requested queue, so vulkanQueuesRequested must not return more
    // than 4.
    const float priorities[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<VkDeviceQueueCreateInfo> queueInfos;
    // Vulkan accepts a family only once among the queue infos, and the set removes repeats: direct
    // 0, compute 0 and copy 1 give two infos.
    std::set<std::uint32_t> usedFamilies = {directQueueFamilyIndex, computeQueueFamilyIndex, copyQueueFamilyIndex};
    for (std::uint32_t family : usedFamilies) {
        // An index past the reported families names no real one, so it gets no queue info.
        if (family >= familyCount) {
            continue;
        }
        VkDeviceQueueCreateInfo queueInfo =
            vulkanRecord<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
        queueInfo.queueFamilyIndex = family;
        queueInfo.queueCount = vulkanQueuesRequested(families[family].queueCount);
        queueInfo.pQueuePriorities = priorities;
        queueInfos.push_back(queueInfo);
        queueFamilies[family].queues.resize(queueInfo.queueCount);
    }

    std::vector<std::string> extensionNames = vulkanExtensionList(vulkanRequiredDeviceExtensions(), supported);
    // These pointers refer to the strings in extensionNames, which must stay alive and unchanged
    // until vkCreateDevice returns.
    std::vector<const char*> extensions;
    for (const std::string& name : extensionNames) {
        extensions.push_back(name.c_str());
    }
    VkDeviceCreateInfo createInfo = vulkanRecord<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    // The core features travel at the head of this chain, so pEnabledFeatures stays null; Vulkan
    // does not allow both.
    createInfo.pNext = &enabled.core;
    createInfo.queueCreateInfoCount = static_cast<std::uint32_t>(queueInfos.size());
    createInfo.pQueueCreateInfos = queueInfos.data();
    createInfo.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    createInfo.ppEnabledExtensionNames = extensions.data();
    VkResult result = vkCreateDevice(physicalDevice, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateDevice", result);
        vk = VK_NULL_HANDLE;
        return;
    }

    // Runs over the queue lists sized above, so exactly the requested queues are fetched. Vulkan
    // leaves it to the caller to keep threads from using one queue at once, hence a mutex per
    // queue, and each also gets its own progress entry from submissions.
    for (std::uint32_t family = 0; family < familyCount; family++) {
        std::vector<VulkanQueue>& queues = queueFamilies[family].queues;
        for (std::uint32_t i = 0; i < queues.size(); i++) {
            vkGetDeviceQueue(vk, family, i, &queues[i].queue);
            queues[i].mutex = std::make_unique<std::mutex>();
            queues[i].progress = &submissions.addQueue();
        }
    }

    VulkanMemoryAllocatorCreateInfo allocatorInfo;
    allocatorInfo.physicalDevice = physicalDevice;
    allocatorInfo.device = vk;
    allocatorInfo.instance = instance;
    allocatorInfo.vulkanApiVersion = renderInterface->appInfo.apiVersion;
    // Follows the feature plan, since memory may be allocated for device addresses only when that
    // feature was enabled.
    allocatorInfo.bufferDeviceAddress = plan.bufferDeviceAddress;
    allocator = std::make_unique<VulkanMemoryAllocator>(allocatorInfo);

    const VkPhysicalDeviceMemoryProperties& memory = allocator->memoryProperties();
    description.dedicatedVideoMemory = vulkanDedicatedVideoMemory(memory);
    VulkanCapabilityInputs inputs;
    inputs.reported = &reported;
    inputs.plan = &plan;
    inputs.supported = &supported;
    inputs.limits = &physicalDeviceProperties.limits;
    // Without the extension the property record was never queried, so 0 is passed in place of its
    // contents.
    inputs.sampleLocationSampleCounts =
        supported.count("VK_EXT_sample_locations") > 0 ? sampleLocationProperties.sampleLocationSampleCounts : 0;
    inputs.memory = &memory;
    inputs.type = description.type;
    capabilities = vulkanDeviceCapabilities(inputs);

    loadStoreOpNoneSupported = supported.count("VK_EXT_load_store_op_none") > 0;

    // Made only where null descriptors are not supported. It comes last because createBuffer works
    // on this device, which has to be complete with its allocator by then.
    if (!nullDescriptorSupported) {
        RenderBufferDesc nullDesc;
        nullDesc.size = 16;
        nullDesc.heapType = RenderHeapType::DEFAULT;
        nullDesc.flags = RenderBufferFlags::VERTEX;
        nullBuffer = createBuffer(nullDesc);
    }
}

// Runs in reverse order of dependence. Resetting the dummies and the null buffer may still queue
// releases, so the queue is emptied after them; the queued functions may free memory, so the
// allocator goes later; and the allocator needs a live device, so that is destroyed last. The null
// tests cover a device that never opened.
VulkanDevice::~VulkanDevice() {
    if (vk != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(vk);
    }
    // No submission stamps these, so they go once the GPU is idle.
    dummies.reset();
    nullBuffer.reset();
    releaseQueue.releaseAll();
    allocator.reset();
    if (vk != VK_NULL_HANDLE) {
        vkDestroyDevice(vk, nullptr);
    }
    // Queues belong to the device and have no destroy call of their own, so only the records are
    // dropped here.
    queueFamilies.clear();
}

// Defers the destruction of a native object that the GPU may still be reading. Without a use there
// is no submission to tie it to, so the function goes directly to the release queue; otherwise it
// is handed over together with the use. It may run after the caller has gone, so it must capture
// handles by value.
void VulkanDevice::release(VulkanSubmissionUse::Ref& use, std::function<void()> releaseNative) {
    if (!use) {
        releaseQueue.release(0, std::move(releaseNative));
        return;
    }
    VulkanSubmissionUse::releaseWith(use, std::move(releaseNative));
}

// Built on first request, so a device that never needs them pays nothing. Threads that arrive
// together wait for the one doing the building, and the reference stays valid until the device is
// destroyed.
const VulkanDescriptorDummies& VulkanDevice::descriptorDummies() {
    std::call_once(dummiesOnce, [this] { dummies = std::make_unique<VulkanDescriptorDummies>(this); });
    return *dummies;
}

// Sets and pipeline layouts with equal ranges must use the same size, or Vulkan treats them as
// incompatible. The first caller settles it, and later only a pipeline layout can lower it. If a
// set asks for 500, it gets 500; a layout with room for 800 also gets 500; a layout with room for
// 200 prints the message and gets 200; a set asking for 500 after that gets 200.
std::uint32_t VulkanDevice::agreeFixedBoundlessCount(const RenderDescriptorSetDesc& desc, std::uint32_t fits,
                                                     bool forLayout) {
    // Built before the lock is taken, so that other threads wait only for the lookup.
    std::string key = setDescriptionKey(desc);
    std::lock_guard lock(fixedBoundlessMutex);
    // An existing entry is left untouched by try_emplace, so entry->second is the agreed size
    // whether or not this call added it.
    auto [entry, added] = fixedBoundlessCounts.try_emplace(std::move(key), fits);
    if (added || !forLayout || fits >= entry->second) {
        return entry->second;
    }
    std::fprintf(stderr,
                 "kestra: a pipeline layout has room for a boundless range of %u descriptors where sets and layouts "
                 "made before it have %u; those are not compatible with it.\n",
                 fits, entry->second);
    entry->second = fits;
    return fits;
}

std::unique_ptr<RenderDescriptorSet> VulkanDevice::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    return std::make_unique<VulkanDescriptorSet>(this, desc);
}

std::unique_ptr<RenderShader> VulkanDevice::createShader(const void* data, std::uint64_t size,
                                                         const char* entryPointName, RenderShaderFormat format) {
    return std::make_unique<VulkanShader>(this, data, size, entryPointName, format);
}

std::unique_ptr<RenderSampler> VulkanDevice::createSampler(const RenderSamplerDesc& desc) {
    return std::make_unique<VulkanSampler>(this, desc);
}

std::unique_ptr<RenderPipeline> VulkanDevice::createComputePipeline(const RenderComputePipelineDesc& desc) {
    return std::make_unique<VulkanComputePipeline>(this, desc);
}

std::unique_ptr<RenderPipeline> VulkanDevice::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    return std::make_unique<VulkanGraphicsPipeline>(this, desc);
}

// The previous pipeline is not read: Vulkan pipelines are not extended.
std::unique_ptr<RenderPipeline> VulkanDevice::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                       const RenderPipeline*) {
    // Without this test the pipeline would reach ray tracing entry points that the device was not
    // created with. Callers have to expect null here.
    if (!capabilities.raytracing) {
        std::fprintf(stderr, "kestra: createRaytracingPipeline needs ray tracing, which this device does not offer.\n");
        return nullptr;
    }
    return std::make_unique<VulkanRaytracingPipeline>(this, desc);
}

std::unique_ptr<RenderCommandQueue> VulkanDevice::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<VulkanCommandQueue>(this, type);
}

std::unique_ptr<RenderBuffer> VulkanDevice::createBuffer(const RenderBufferDesc& desc) {
    return std::make_unique<VulkanBuffer>(this, nullptr, desc);
}

std::unique_ptr<RenderTexture> VulkanDevice::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<VulkanTexture>(this, nullptr, desc);
}

std::unique_ptr<RenderAccelerationStructure>
VulkanDevice::createAccelerationStructure(const RenderAccelerationStructureDesc& desc) {
    return std::make_unique<VulkanAccelerationStructure>(this, desc);
}

std::unique_ptr<RenderPool> VulkanDevice::createPool(const RenderPoolDesc& desc) {
    return std::make_unique<VulkanPool>(this, desc);
}

std::unique_ptr<RenderPipelineLayout> VulkanDevice::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return std::make_unique<VulkanPipelineLayout>(this, desc);
}

std::unique_ptr<RenderCommandFence> VulkanDevice::createCommandFence() {
    return std::make_unique<VulkanCommandFence>(this);
}

std::unique_ptr<RenderCommandSemaphore> VulkanDevice::createCommandSemaphore() {
    return std::make_unique<VulkanCommandSemaphore>(this);
}

std::unique_ptr<RenderFramebuffer> VulkanDevice::createFramebuffer(const RenderFramebufferDesc& desc) {
    return std::make_unique<VulkanFramebuffer>(this, desc);
}

std::unique_ptr<RenderQueryPool> VulkanDevice::createQueryPool(std::uint32_t queryCount) {
    return std::make_unique<VulkanQueryPool>(this, queryCount);
}

// Stores one native geometry record per mesh as raw bytes in buildData. Buffer addresses are
// resolved now and written into those records, so the vertex and index buffers must exist already
// and stay alive until the build has run. The sizes are asked for last, from the same records.
void VulkanDevice::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                             const RenderBottomLevelASMesh* meshes, std::uint32_t meshCount,
                                             bool preferFastBuild, bool preferFastTrace) {
    buildInfo.buildData.resize(sizeof(VkAccelerationStructureGeometryKHR) * meshCount);
    primitiveCountScratch.clear();
    std::uint32_t primitiveCount = 0;
    for (std::uint32_t i = 0; i < meshCount; i++) {
        const RenderBottomLevelASMesh& mesh = meshes[i];
        VkAccelerationStructureGeometryKHR geometry =
            vulkanRecord<VkAccelerationStructureGeometryKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR);
        geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
        // Asks that the any-hit shader run at most once per triangle for a ray; without it the
        // driver may call it again for the same triangle.
        geometry.flags = VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR;
        if (mesh.isOpaque) {
            geometry.flags |= VK_GEOMETRY_OPAQUE_BIT_KHR;
        }
        VkAccelerationStructureGeometryTrianglesDataKHR& triangles = geometry.geometry.triangles;
        triangles.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR;
        triangles.vertexFormat = toVk(mesh.vertexFormat);
        triangles.vertexData.deviceAddress = bufferAddress(mesh.vertexBuffer);
        triangles.vertexStride = mesh.vertexStride;
        // Vulkan wants the highest vertex index, not the count: 24 vertices give 23. A mesh must
        // therefore have at least one vertex.
        triangles.maxVertex = mesh.vertexCount - 1;
        // Triangle lists use three entries per triangle and a remainder is dropped, so 10 vertices
        // give 3 triangles. With an index buffer the index count decides instead, and the vertex
        // count only bounds the indices.
        std::uint32_t meshPrimitives = mesh.vertexCount / 3;
        if (mesh.indexBuffer.ref != nullptr) {
            triangles.indexType = indexType(mesh.indexFormat);
            triangles.indexData.deviceAddress = bufferAddress(mesh.indexBuffer);
            meshPrimitives = mesh.indexCount / 3;
        } else {
            triangles.indexType = VK_INDEX_TYPE_NONE_KHR;
        }
        // buildData is a byte array, so the record is copied in at its own offset rather than
        // assigned.
        std::memcpy(buildInfo.buildData.data() + sizeof(geometry) * i, &geometry, sizeof(geometry));
        primitiveCountScratch.push_back(meshPrimitives);
        primitiveCount += meshPrimitives;
    }
    buildInfo.meshCount = meshCount;
    buildInfo.primitiveCount = primitiveCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    // Zeroed ahead of the early return, so a reused buildInfo does not keep old sizes on a device
    // without ray tracing.
    buildInfo.scratchSize = 0;
    buildInfo.accelerationStructureSize = 0;
    if (!capabilities.raytracing) {
        return;
    }
    const auto* geometries = reinterpret_cast<const VkAccelerationStructureGeometryKHR*>(buildInfo.buildData.data());
    // The counts have to be in the same order as the geometries, one for each, which the loop
    // above ensures by filling both together.
    queryBuildSizes(vk, VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, preferFastBuild, preferFastTrace, geometries,
                    meshCount, primitiveCountScratch.data(), buildInfo.scratchSize,
                    buildInfo.accelerationStructureSize);
}

// Packs the instances into bytes for the caller to place in a buffer, then asks how large a
// structure over them would be. Without ray tracing the records are still written and both sizes
// are 0.
void VulkanDevice::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                          const RenderTopLevelASInstance* instances, std::uint32_t instanceCount,
                                          bool preferFastBuild, bool preferFastTrace) {
    buildInfo.instancesBufferData.resize(RenderTopLevelASInstanceRecordSize * instanceCount);
    for (std::uint32_t i = 0; i < instanceCount; i++) {
        // An instance without a bottom-level structure gets address 0, which Vulkan treats as
        // inactive, so it keeps its place in the array but is never hit.
        writeTopLevelASInstanceRecord(instances[i], bufferAddress(instances[i].bottomLevelAS),
                                      buildInfo.instancesBufferData.data() + RenderTopLevelASInstanceRecordSize * i);
    }
    buildInfo.instanceCount = instanceCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    buildInfo.scratchSize = 0;
    buildInfo.accelerationStructureSize = 0;
    if (!capabilities.raytracing) {
        return;
    }
    // All instances form one geometry, with the instance count as its primitive count. The size
    // query does not read the instance buffer's address, so that is left at zero.
    VkAccelerationStructureGeometryKHR geometry =
        vulkanRecord<VkAccelerationStructureGeometryKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR);
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
    queryBuildSizes(vk, VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, preferFastBuild, preferFastTrace, &geometry, 1,
                    &instanceCount, buildInfo.scratchSize, buildInfo.accelerationStructureSize);
}

// Fetches the pipeline's group handles into per-thread scratch and copies them into the table's
// records. The descriptor sets are not read, since a record here receives only its handle.
void VulkanDevice::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                             const RenderShaderBindingPrograms& programs,
                                             const RenderPipeline* pipeline, const RenderDescriptorSet* const*) {
    const auto* raytracing = static_cast<const VulkanPipeline*>(pipeline);
    // The base cast above leaves null as null, so it can be tested here. The type has to be
    // checked before the cast to the ray tracing pipeline below, which would misread any other
    // kind.
    if (!capabilities.raytracing || raytracing == nullptr || raytracing->type != RenderPipelineType::RAYTRACING) {
        std::fprintf(stderr,
                     "kestra: setShaderBindingTableInfo needs a ray-tracing pipeline; the table is unchanged.\n");
        return;
    }
    const auto* rtPipeline = static_cast<const VulkanRaytracingPipeline*>(raytracing);
    const std::uint32_t handleSize = rtPipelineProperties.shaderGroupHandleSize;
    std::vector<std::uint8_t>& handles = groupHandleScratch;
    // One packed handle per group; the widening keeps the product from overflowing 32 bits. Vulkan
    // wants the buffer to hold at least this many bytes.
    handles.resize(std::size_t(handleSize) * rtPipeline->groupCount);
    VkResult result = vkGetRayTracingShaderGroupHandlesKHR(vk, rtPipeline->vk, 0, rtPipeline->groupCount,
                                                           handles.size(), handles.data());
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetRayTracingShaderGroupHandlesKHR", result);
        // Returns before any layout work, so a failed query leaves the caller's table as it was.
        return;
    }
    layoutVulkanShaderBindingTable(tableInfo, programs, handles.data(), handleSize,
                                   rtPipelineProperties.shaderGroupHandleAlignment,
                                   rtPipelineProperties.shaderGroupBaseAlignment, rtPipeline->groupCount);
}

const RenderDeviceCapabilities& VulkanDevice::getCapabilities() const {
    return capabilities;
}

const RenderDeviceDescription& VulkanDevice::getDescription() const {
    return description;
}

// The answer comes from the device-wide framebuffer limits and depends only on whether the format
// is a depth format. The cast needs RenderSampleCounts to use the same bit values as Vulkan, where
// the bit for N samples has the value N.
RenderSampleCounts VulkanDevice::getSampleCountsSupported(RenderFormat format) const {
    const VkPhysicalDeviceLimits& limits = physicalDeviceProperties.limits;
    VkSampleCountFlags counts =
        isDepthFormat(format) ? limits.framebufferDepthSampleCounts : limits.framebufferColorSampleCounts;
    return static_cast<RenderSampleCounts>(counts);
}

bool VulkanDevice::unsupportedQueryA() const {
    return false;
}

bool VulkanDevice::unsupportedQueryB() const {
    return false;
}

// Points at two floats, the lowest and the highest coordinate, inside this device's own record, so
// the pointer is good only while the device lives. Callers must handle null, given when sample
// locations are not offered.
const float* VulkanDevice::sampleLocationRange() const {
    return capabilities.sampleLocations ? sampleLocationProperties.sampleLocationCoordinateRange : nullptr;
}

} // namespace kestra
