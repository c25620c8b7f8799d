/*
 * Turns a set description into a Vulkan descriptor set layout and maps flat descriptor indices
 * onto it. Where descriptor indexing is absent, a boundless last range needs a fixed size, worked
 * out from the device limits before the layout is built. That size goes into the planner, which
 * fills plain vectors without any API call; the layout constructor adds immutable samplers,
 * creates the Vulkan object and copies the tables that slot lookups read. Planner and constructor
 * work in per-thread scratch storage, so nothing may keep a pointer into it once construction
 * ends.
 */
#include "vulkan/vulkan_descriptor_set_layout.hpp"

#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_sampler.hpp"

#include <algorithm>

namespace kestra {

namespace {

// Per-thread so that creation takes no lock and allocates little.
thread_local VulkanDescriptorSetPlan planScratch;
thread_local std::vector<VkSampler> immutableSamplerScratch;

// Descriptor classes that share one device limit.
enum class DescriptorClass { Sampler, UniformBuffer, StorageBuffer, SampledImage, StorageImage, Other };

// Texel buffers share a class with images because Vulkan counts uniform texel buffers against the
// sampled image limits and storage texel buffers against the storage image limits. Input
// attachments, acceleration structures and the maximum enumerant land in Other.
DescriptorClass descriptorClass(VkDescriptorType type) {
    switch (type) {
    case VK_DESCRIPTOR_TYPE_SAMPLER: return DescriptorClass::Sampler;
    case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER: return DescriptorClass::UniformBuffer;
    case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER: return DescriptorClass::StorageBuffer;
    case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE:
    case VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER: return DescriptorClass::SampledImage;
    case VK_DESCRIPTOR_TYPE_STORAGE_IMAGE:
    case VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER: return DescriptorClass::StorageImage;
    default: return DescriptorClass::Other;
    }
}

} // namespace

// Structured and byte address buffers, read-only or writable, all become storage buffers, so the
// Vulkan type no longer tells which of the four was declared.
VkDescriptorType toVk(RenderDescriptorRangeType type) {
    switch (type) {
    case RenderDescriptorRangeType::CONSTANT_BUFFER: return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    case RenderDescriptorRangeType::FORMATTED_BUFFER: return VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER;
    case RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER: return VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER;
    case RenderDescriptorRangeType::TEXTURE: return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
    case RenderDescriptorRangeType::READ_WRITE_TEXTURE: return VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    case RenderDescriptorRangeType::SAMPLER: return VK_DESCRIPTOR_TYPE_SAMPLER;
    case RenderDescriptorRangeType::STRUCTURED_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER:
    case RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER: return VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    case RenderDescriptorRangeType::ACCELERATION_STRUCTURE: return VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR;
    case RenderDescriptorRangeType::RENDER_TARGET_READ: return VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT;
    default: return VK_DESCRIPTOR_TYPE_MAX_ENUM;
    }
}

// VERTEX | PIXEL gives the vertex and fragment bits. NONE gives 0, a mask no stage can see, which
// is why the planner replaces NONE before it calls this.
VkShaderStageFlags toVk(RenderShaderStageFlags flags) {
    struct Pair {
        RenderShaderStageFlags from;
        VkShaderStageFlags to;
    };
    static constexpr Pair pairs[] = {
        {RenderShaderStageFlags::VERTEX, VK_SHADER_STAGE_VERTEX_BIT},
        {RenderShaderStageFlags::GEOMETRY, VK_SHADER_STAGE_GEOMETRY_BIT},
        {RenderShaderStageFlags::PIXEL, VK_SHADER_STAGE_FRAGMENT_BIT},
        {RenderShaderStageFlags::COMPUTE, VK_SHADER_STAGE_COMPUTE_BIT},
        {RenderShaderStageFlags::RAYGEN, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
        {RenderShaderStageFlags::ANY_HIT, VK_SHADER_STAGE_ANY_HIT_BIT_KHR},
        {RenderShaderStageFlags::CLOSEST_HIT, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
        {RenderShaderStageFlags::MISS, VK_SHADER_STAGE_MISS_BIT_KHR},
        {RenderShaderStageFlags::CALLABLE, VK_SHADER_STAGE_CALLABLE_BIT_KHR},
    };
    VkShaderStageFlags stages = 0;
    for (const Pair& pair : pairs) {
        if (any(flags & pair.from)) {
            stages |= pair.to;
        }
    }
    return stages;
}

std::uint32_t vulkanDescriptorLimit(VkDescriptorType type, const VkPhysicalDeviceLimits& limits) {
    // The per-set limits count the descriptors of all sets of a pipeline layout.
    switch (descriptorClass(type)) {
    case DescriptorClass::Sampler:
        return std::min(limits.maxPerStageDescriptorSamplers, limits.maxDescriptorSetSamplers);
    case DescriptorClass::UniformBuffer:
        return std::min(limits.maxPerStageDescriptorUniformBuffers, limits.maxDescriptorSetUniformBuffers);
    case DescriptorClass::StorageBuffer:
        return std::min(limits.maxPerStageDescriptorStorageBuffers, limits.maxDescriptorSetStorageBuffers);
    case DescriptorClass::SampledImage:
        return std::min(limits.maxPerStageDescriptorSampledImages, limits.maxDescriptorSetSampledImages);
    case DescriptorClass::StorageImage:
        return std::min(limits.maxPerStageDescriptorStorageImages, limits.maxDescriptorSetStorageImages);
    case DescriptorClass::Other: break;
    }
    // Other has no class limit of its own here, so the limit on all resources of a stage bounds
    // it.
    return limits.maxPerStageResources;
}

// Samplers have their own limits and leave the resource tally untouched, so a sampler range is
// never cut down by the resource limit.
bool vulkanDescriptorIsResource(VkDescriptorType type) {
    DescriptorClass kind = descriptorClass(type);
    return kind != DescriptorClass::Sampler && kind != DescriptorClass::Other;
}

// A true result also guarantees at least one range, so callers can index the last range without a
// further test.
bool vulkanHasFixedBoundlessRange(const RenderDescriptorSetDesc& desc, bool descriptorIndexing) {
    return desc.lastRangeIsBoundless && desc.descriptorRangesCount > 0 && !descriptorIndexing;
}

// Works in two passes, since a share is known only once every set is tallied. Say the sampled
// image limit is 16, the resource limit 20 and colour attachments 8, and two sets hold 4 fixed
// textures between them plus a boundless texture range each. The class leaves (16 - 4) / 2 = 6 and
// the resources leave (20 - 8 - 4) / 2 = 4, so each range gets 4, or fewer if it declares fewer.
void vulkanFixedBoundlessCounts(const RenderDescriptorSetDesc* sets, std::uint32_t setCount,
                                const VkPhysicalDeviceLimits& limits, std::vector<std::uint32_t>& counts) {
    // Relies on Other staying the last enumerator; one added after it would index past the arrays
    // below.
    constexpr std::size_t classCount = static_cast<std::size_t>(DescriptorClass::Other) + 1;
    std::uint64_t fixed[classCount] = {};
    // Counts boundless ranges, not descriptors: each adds 1, which makes the entry the divisor for
    // an even split.
    std::uint64_t boundless[classCount] = {};
    std::uint64_t fixedResources = 0;
    std::uint64_t boundlessResources = 0;
    auto tally = [&](const RenderDescriptorRange& range, std::uint64_t* perClass, std::uint64_t& resources,
                     std::uint64_t amount) {
        VkDescriptorType type = toVk(range.type);
        perClass[static_cast<std::size_t>(descriptorClass(type))] += amount;
        if (vulkanDescriptorIsResource(type)) {
            resources += amount;
        }
    };
    for (std::uint32_t s = 0; s < setCount; s++) {
        const RenderDescriptorSetDesc& set = sets[s];
        // Passing false treats the device as lacking descriptor indexing, the case these counts
        // are for.
        bool hasBoundless = vulkanHasFixedBoundlessRange(set, false);
        for (std::uint32_t i = 0; i < set.descriptorRangesCount; i++) {
            const RenderDescriptorRange& range = set.descriptorRanges[i];
            if (hasBoundless && i + 1 == set.descriptorRangesCount) {
                tally(range, boundless, boundlessResources, 1);
            } else {
                tally(range, fixed, fixedResources, range.count);
            }
        }
    }
    // Stops at 0, because the unsigned subtraction would otherwise wrap to a huge room once the
    // fixed ranges exceed a limit.
    auto room = [](std::uint64_t limit, std::uint64_t used) { return limit > used ? limit - used : 0; };
    // A pixel stage also counts its colour attachments among its resources.
    std::uint64_t resourceRoom = room(room(limits.maxPerStageResources, limits.maxColorAttachments), fixedResources);
    counts.assign(setCount, 0);
    for (std::uint32_t s = 0; s < setCount; s++) {
        const RenderDescriptorSetDesc& set = sets[s];
        if (!vulkanHasFixedBoundlessRange(set, false)) {
            continue;
        }
        const RenderDescriptorRange& range = set.descriptorRanges[set.descriptorRangesCount - 1];
        VkDescriptorType type = toVk(range.type);
        auto kind = static_cast<std::size_t>(descriptorClass(type));
        // The divisor is at least 1, since the first pass counted this very range under the same
        // class. The same holds for boundlessResources below. Integer division drops the
        // remainder, so the shares never add up to more than the room.
        std::uint64_t share = room(vulkanDescriptorLimit(type, limits), fixed[kind]) / boundless[kind];
        if (vulkanDescriptorIsResource(type)) {
            share = std::min(share, resourceRoom / boundlessResources);
        }
        // The floor of 1 applies last, so it holds even when no room is left or the range declares
        // 0. The cast loses nothing, as the value is at most the 32-bit declared count or 1.
        counts[s] = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(range.count, share)));
    }
}

std::uint32_t vulkanFixedBoundlessCount(const RenderDescriptorSetDesc& desc, const VkPhysicalDeviceLimits& limits) {
    thread_local std::vector<std::uint32_t> counts;
    vulkanFixedBoundlessCounts(&desc, 1, limits, counts);
    return counts[0];
}

// Clearing the vectors keeps their capacity, so a reused plan seldom allocates. Ranges of 2 and 3
// descriptors give index bases 0,0,2,2,2 and binding indices 0,0,1,1,1.
void planVulkanDescriptorSet(const RenderDescriptorSetDesc& desc, bool descriptorIndexing,
                             std::uint32_t fixedBoundlessCount, VulkanDescriptorSetPlan& plan) {
    plan.setBindings.clear();
    plan.descriptorIndexBases.clear();
    plan.descriptorBindingIndices.clear();
    plan.bindingFlags.clear();
    bool boundless = desc.lastRangeIsBoundless && desc.descriptorRangesCount > 0;
    plan.fixedBoundless = vulkanHasFixedBoundlessRange(desc, descriptorIndexing);
    for (std::uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        std::uint32_t count = range.count;
        if (plan.fixedBoundless && i + 1 == desc.descriptorRangesCount) {
            // Guards against a caller passing 0, which would leave the range without any flat
            // index.
            count = std::max<std::uint32_t>(1, fixedBoundlessCount);
        }
        VkDescriptorSetLayoutBinding binding = {};
        binding.binding = range.binding;
        binding.descriptorType = toVk(range.type);
        binding.descriptorCount = count;
        // A range's own stages win over the set's; only when both are NONE does the binding become
        // visible to all stages.
        const RenderShaderStageFlags stages = range.stages != RenderShaderStageFlags::NONE ? range.stages : desc.stages;
        binding.stageFlags =
            stages == RenderShaderStageFlags::NONE ? VkShaderStageFlags{VK_SHADER_STAGE_ALL} : toVk(stages);
        // Must be read before the insert below, while the size still equals the number of
        // descriptors in earlier ranges.
        auto base = static_cast<std::uint32_t>(plan.descriptorIndexBases.size());
        plan.descriptorIndexBases.insert(plan.descriptorIndexBases.end(), count, base);
        plan.descriptorBindingIndices.insert(plan.descriptorBindingIndices.end(), count, i);
        plan.setBindings.push_back(binding);
    }
    // Vulkan allows a variable count only on the binding with the highest number, so a boundless
    // last range must also carry the set's highest binding number. Its declared count then serves
    // as the upper bound.
    if (boundless && descriptorIndexing) {
        plan.bindingFlags.assign(desc.descriptorRangesCount, 0);
        plan.bindingFlags.back() = VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT |
                                   VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT |
                                   VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT;
    }
}

VulkanDescriptorSetLayout::VulkanDescriptorSetLayout(VulkanDevice* parentDevice, const RenderDescriptorSetDesc& desc,
                                                     std::uint32_t fixedBoundlessCount)
    : device(parentDevice) {
    VulkanDescriptorSetPlan& plan = planScratch;
    planVulkanDescriptorSet(desc, device->capabilities.descriptorIndexing, fixedBoundlessCount, plan);

    immutableSamplerScratch.clear();
    // All handles are gathered before any pointer is taken, because growing the vector could move
    // its storage and leave earlier bindings pointing at freed memory. A range with immutable
    // samplers must supply one for each descriptor it declares.
    for (std::uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        if (range.immutableSampler == nullptr) {
            continue;
        }
        for (std::uint32_t j = 0; j < range.count; j++) {
            immutableSamplerScratch.push_back(static_cast<const VulkanSampler*>(range.immutableSampler[j])->vk);
        }
    }
    std::size_t samplerPosition = 0;
    for (std::uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        if (desc.descriptorRanges[i].immutableSampler != nullptr) {
            plan.setBindings[i].pImmutableSamplers = immutableSamplerScratch.data() + samplerPosition;
            samplerPosition += desc.descriptorRanges[i].count;
        }
    }

    VkDescriptorSetLayoutCreateInfo info =
        vulkanRecord<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    info.bindingCount = static_cast<std::uint32_t>(plan.setBindings.size());
    info.pBindings = plan.setBindings.data();
    VkDescriptorSetLayoutBindingFlagsCreateInfo flagsInfo = vulkanRecord<VkDescriptorSetLayoutBindingFlagsCreateInfo>(
        VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_BINDING_FLAGS_CREATE_INFO);
    if (!plan.bindingFlags.empty()) {
        flagsInfo.bindingCount = static_cast<std::uint32_t>(plan.bindingFlags.size());
        flagsInfo.pBindingFlags = plan.bindingFlags.data();
        info.pNext = &flagsInfo;
        // Required by Vulkan once a binding may be updated after being bound; sets of such a
        // layout must come from a pool created with the matching flag.
        info.flags |= VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT;
    }
    VkResult result = vkCreateDescriptorSetLayout(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateDescriptorSetLayout", result);
        // Construction carries on after a failure, so the lookup tables are still filled, while
        // the null handle tells the destructor that there is nothing to destroy.
        vk = VK_NULL_HANDLE;
    }

    // The scratch samplers are gone after this call; the baked ones live in the layout.
    setBindings = plan.setBindings;
    for (VkDescriptorSetLayoutBinding& binding : setBindings) {
        binding.pImmutableSamplers = nullptr;
    }
    // Copied rather than moved, so that the scratch plan keeps its capacity for the next layout on
    // this thread.
    descriptorIndexBases = plan.descriptorIndexBases;
    descriptorBindingIndices = plan.descriptorBindingIndices;
    variableCount = !plan.bindingFlags.empty();
    fixedBoundless = plan.fixedBoundless;
}

// Uses the device handle, so the layout has to be destroyed before its device.
VulkanDescriptorSetLayout::~VulkanDescriptorSetLayout() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyDescriptorSetLayout(device->vk, vk, nullptr);
    }
}

// With ranges of 2 and 3 descriptors, index 3 has base 2 and gives binding index 1, array element
// 1. The binding index is a position in setBindings, not the shader's binding number. When the
// result is false, the output is left as it was.
bool VulkanDescriptorSetLayout::slot(std::uint32_t descriptorIndex, VulkanDescriptorSlot& slot) const {
    if (descriptorIndex >= descriptorBindingIndices.size()) {
        return false;
    }
    slot.bindingIndex = descriptorBindingIndices[descriptorIndex];
    slot.arrayElement = descriptorIndex - descriptorIndexBases[descriptorIndex];
    return true;
}

} // namespace kestra
