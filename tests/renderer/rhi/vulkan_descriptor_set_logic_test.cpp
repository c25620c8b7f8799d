/*
 * Checks how descriptor set descriptions become Vulkan bindings, index tables, pool counts and
 * buffer ranges, without a device: limits are passed in as plain numbers. planVulkanDescriptorSet
 * turns a description into a VulkanDescriptorSetPlan, and countVulkanDescriptors works on the
 * bindings of that plan to size a pool. Without descriptor indexing, a boundless range needs a
 * fixed count first, from vulkanFixedBoundlessCount for a single set or vulkanFixedBoundlessCounts
 * for a whole layout, because that count is an argument of the plan.
 */
#include "vulkan/vulkan_descriptor_set.hpp"
#include "vulkan/vulkan_descriptor_set_layout.hpp"

#include "raster_layout_descs.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestra {
namespace {

// The description points into the caller's vector and copies nothing. The vector must outlive each
// use of the description and must not grow in between, so a temporary vector is only good for the
// full expression that creates it.
RenderDescriptorSetDesc setDesc(const std::vector<RenderDescriptorRange>& ranges, bool boundless = false,
                                std::uint32_t boundlessSize = 0) {
    RenderDescriptorSetDesc desc;
    desc.descriptorRanges = ranges.data();
    desc.descriptorRangesCount = static_cast<std::uint32_t>(ranges.size());
    desc.lastRangeIsBoundless = boundless;
    desc.boundlessRangeSize = boundlessSize;
    return desc;
}

// Limits as lavapipe reports them for the classes the cases use.
VkPhysicalDeviceLimits lavapipeLimits() {
    // Limits that are not set below stay 0. A case that draws on another limit has to fill it in
    // here first, or it will seem to have no room.
    VkPhysicalDeviceLimits limits = {};
    limits.maxPerStageDescriptorSamplers = 32;
    limits.maxDescriptorSetSamplers = 32768;
    limits.maxPerStageDescriptorSampledImages = 128;
    limits.maxDescriptorSetSampledImages = 256;
    limits.maxPerStageDescriptorStorageImages = 64;
    limits.maxDescriptorSetStorageImages = 256;
    limits.maxPerStageDescriptorStorageBuffers = 32;
    limits.maxDescriptorSetStorageBuffers = 256;
    limits.maxPerStageDescriptorUniformBuffers = 15;
    limits.maxDescriptorSetUniformBuffers = 256;
    // Equal to the sampled image limit above, but the colour attachments are taken off this one.
    // For textures it is therefore the tighter of the two: 120 against 128.
    limits.maxPerStageResources = 128;
    limits.maxColorAttachments = 8;
    return limits;
}

TEST(VulkanDescriptorSetPlan, FlatIndicesRunAcrossTheRangesInOrder) {
    // The bindings 4 and 9 differ from the range positions 0 and 1 and the counts differ too, so a
    // mix-up of position, binding and flat index would show.
    std::vector<RenderDescriptorRange> ranges = {{RenderDescriptorRangeType::SAMPLER, 2, 4, nullptr},
                                                 {RenderDescriptorRangeType::TEXTURE, 4, 9, nullptr}};
    VulkanDescriptorSetPlan plan;
    planVulkanDescriptorSet(setDesc(ranges), false, 0, plan);
    ASSERT_EQ(plan.setBindings.size(), 2u);
    EXPECT_EQ(plan.setBindings[0].binding, 4u);
    EXPECT_EQ(plan.setBindings[0].descriptorType, VK_DESCRIPTOR_TYPE_SAMPLER);
    EXPECT_EQ(plan.setBindings[1].binding, 9u);
    EXPECT_EQ(plan.setBindings[1].descriptorType, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
    EXPECT_EQ(plan.setBindings[1].stageFlags, static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_ALL));
    // One entry per descriptor, not per range: 2 samplers and 4 textures make 6.
    ASSERT_EQ(plan.descriptorBindingIndices.size(), 6u);
    // Index 5 is the fourth texture: the second range's binding, element 3.
    EXPECT_EQ(plan.descriptorBindingIndices[5], 1u);
    EXPECT_EQ(5u - plan.descriptorIndexBases[5], 3u);
    // The base is the flat index at which a range begins: 0 for the samplers and 2 for the
    // textures. Subtracting it from a flat index gives the element within the binding.
    EXPECT_EQ(plan.descriptorIndexBases[1], 0u);
    EXPECT_EQ(plan.descriptorIndexBases[2], 2u);
    EXPECT_TRUE(plan.bindingFlags.empty());
    EXPECT_FALSE(plan.fixedBoundless);
}

TEST(VulkanDescriptorSetPlan, EveryBindingOfASetIsSeenByTheStagesTheSetNames) {
    const std::vector<RenderDescriptorRange> ranges = {{RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 0, nullptr},
                                                       {RenderDescriptorRangeType::TEXTURE, 3, 1, nullptr}};
    struct Case {
        // NONE on a set does not hide it from the shaders; it stands for every stage, as the first
        // row expects.
        RenderShaderStageFlags stages;
        VkShaderStageFlags expected;
    };
    const Case cases[] = {
        {RenderShaderStageFlags::NONE, VK_SHADER_STAGE_ALL},
        {RenderShaderStageFlags::PIXEL, VK_SHADER_STAGE_FRAGMENT_BIT},
        {RenderShaderStageFlags::VERTEX | RenderShaderStageFlags::PIXEL,
         VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT},
        {RenderShaderStageFlags::COMPUTE, VK_SHADER_STAGE_COMPUTE_BIT},
    };
    for (const Case& c : cases) {
        RenderDescriptorSetDesc desc = setDesc(ranges);
        desc.stages = c.stages;
        VulkanDescriptorSetPlan plan;
        planVulkanDescriptorSet(desc, false, 0, plan);
        ASSERT_EQ(plan.setBindings.size(), 2u);
        for (const VkDescriptorSetLayoutBinding& binding : plan.setBindings) {
            EXPECT_EQ(binding.stageFlags, c.expected) << static_cast<std::uint32_t>(c.stages);
        }
    }

    // A range that names its own stages is bound for those alone, in a set of
    // every stage or of stages of its own.
    std::vector<RenderDescriptorRange> narrowed = ranges;
    // The range's stages replace those of the set and are not intersected with them: VERTEX and
    // COMPUTE have nothing in common with the PIXEL set below, yet both bits are expected.
    narrowed[1].stages = RenderShaderStageFlags::VERTEX | RenderShaderStageFlags::COMPUTE;
    for (RenderShaderStageFlags setStages : {RenderShaderStageFlags::NONE, RenderShaderStageFlags::PIXEL}) {
        RenderDescriptorSetDesc desc = setDesc(narrowed);
        desc.stages = setStages;
        VulkanDescriptorSetPlan plan;
        planVulkanDescriptorSet(desc, false, 0, plan);
        ASSERT_EQ(plan.setBindings.size(), 2u);
        // The first range names no stages, so it still follows the set: all stages for NONE, the
        // fragment stage for PIXEL.
        EXPECT_EQ(plan.setBindings[0].stageFlags, setStages == RenderShaderStageFlags::NONE
                                                      ? static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_ALL)
                                                      : static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_FRAGMENT_BIT));
        EXPECT_EQ(plan.setBindings[1].stageFlags,
                  static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_COMPUTE_BIT));
    }
}

TEST(VulkanDescriptorSetPlan, RangeTypesMapToTheirDescriptorTypes) {
    // Several types share one result: structured and byte address buffers, read-only or writable,
    // all become storage buffers. UNKNOWN gives the MAX_ENUM value, which is no usable descriptor
    // type.
    struct Case {
        RenderDescriptorRangeType type;
        VkDescriptorType expected;
    };
    const Case cases[] = {
        {RenderDescriptorRangeType::CONSTANT_BUFFER, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
        {RenderDescriptorRangeType::FORMATTED_BUFFER, VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER},
        {RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER},
        {RenderDescriptorRangeType::TEXTURE, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE},
        {RenderDescriptorRangeType::READ_WRITE_TEXTURE, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE},
        {RenderDescriptorRangeType::SAMPLER, VK_DESCRIPTOR_TYPE_SAMPLER},
        {RenderDescriptorRangeType::STRUCTURED_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
        {RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
        {RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
        {RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
        {RenderDescriptorRangeType::ACCELERATION_STRUCTURE, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR},
        {RenderDescriptorRangeType::UNKNOWN, VK_DESCRIPTOR_TYPE_MAX_ENUM},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toVk(c.type), c.expected) << static_cast<int>(c.type);
    }
    EXPECT_EQ(toVk(RenderShaderStageFlags::PIXEL | RenderShaderStageFlags::COMPUTE),
              static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_FRAGMENT_BIT | VK_SHADER_STAGE_COMPUTE_BIT));
    // A bit without a mapping is dropped, which leaves an empty mask and not the all-stages mask
    // that a plan gives for NONE.
    EXPECT_EQ(toVk(static_cast<RenderShaderStageFlags>(0x100)), 0u);
    EXPECT_EQ(toVk(RenderShaderStageFlags::CALLABLE),
              static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_CALLABLE_BIT_KHR));
}

TEST(VulkanDescriptorSetPlan, BoundlessRangesAreVariableWithDescriptorIndexing) {
    std::vector<RenderDescriptorRange> ranges = {{RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr},
                                                 {RenderDescriptorRangeType::TEXTURE, 8192, 1, nullptr}};
    VulkanDescriptorSetPlan plan;
    planVulkanDescriptorSet(setDesc(ranges, true, 0), true, 0, plan);
    // Vulkan pairs binding flags with bindings by position, so the plain sampler needs an entry as
    // well, with value 0.
    ASSERT_EQ(plan.bindingFlags.size(), 2u);
    EXPECT_EQ(plan.bindingFlags[0], 0u);
    EXPECT_EQ(plan.bindingFlags[1],
              static_cast<VkDescriptorBindingFlags>(VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT |
                                                    VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT |
                                                    VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT));
    // The declared count stays in the layout as an upper bound. With a variable count, the real
    // size is chosen when a set is allocated.
    EXPECT_EQ(plan.setBindings[1].descriptorCount, 8192u);
    EXPECT_FALSE(plan.fixedBoundless);

    // A boundless size of 0 still gets one descriptor.
    std::unordered_map<VkDescriptorType, std::uint32_t> counts;
    countVulkanDescriptors(plan.setBindings, true, 0, counts);
    EXPECT_EQ(counts[VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE], 1u);
    EXPECT_EQ(counts[VK_DESCRIPTOR_TYPE_SAMPLER], 1u);
    // The same map is passed again. The result is 300 and not 301, so the earlier count is
    // replaced rather than added to.
    countVulkanDescriptors(plan.setBindings, true, 300, counts);
    EXPECT_EQ(counts[VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE], 300u);
}

TEST(VulkanDescriptorSetPlan, WithoutDescriptorIndexingBoundlessRangesBecomeFixedWithinTheLimit) {
    struct Case {
        std::vector<RenderDescriptorRange> ranges;
        std::uint32_t expected;
    };
    const RenderDescriptorRangeType texture = RenderDescriptorRangeType::TEXTURE;
    // Of lavapipe's 128 resources a stage may see, 8 are kept for colour attachments.
    const Case cases[] = {
        // Samplers are not resources.
        {{{RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr}, {texture, 8192, 1, nullptr}}, 120},
        {{{texture, 8192, 1, nullptr}}, 120},
        // Other resources of the set leave less room.
        {{{texture, 8, 0, nullptr}, {texture, 8192, 1, nullptr}}, 112},
        {{{RenderDescriptorRangeType::FORMATTED_BUFFER, 8, 0, nullptr}, {texture, 8192, 1, nullptr}}, 112},
        {{{RenderDescriptorRangeType::READ_WRITE_TEXTURE, 8, 0, nullptr}, {texture, 8192, 1, nullptr}}, 112},
        // Storage images have a limit of their own: 64.
        {{{RenderDescriptorRangeType::READ_WRITE_TEXTURE, 8, 0, nullptr},
          {RenderDescriptorRangeType::READ_WRITE_TEXTURE, 8192, 1, nullptr}},
         56},
        // A declared count within the limit is kept.
        {{{texture, 10, 0, nullptr}}, 10},
        {{{RenderDescriptorRangeType::SAMPLER, 100, 0, nullptr}}, 32},
        // Never below one, even when the other ranges use up the limit.
        {{{texture, 200, 0, nullptr}, {texture, 50, 1, nullptr}}, 1},
    };
    for (const Case& c : cases) {
        // The boundless size of 4 is the same for every row and does not influence the fixed
        // count.
        RenderDescriptorSetDesc desc = setDesc(c.ranges, true, 4);
        // The result is the smallest of the declared count, what the class's own limit leaves and
        // what the stage's resources leave. After 8 storage images, a storage image range gets
        // min(8192, 64 - 8, 128 - 8 - 8) = 56. With 200 textures ahead nothing is left: an
        // unsigned subtraction would wrap there, so the shortfall has to be caught before the
        // minimum of 1 applies.
        std::uint32_t fixed = vulkanFixedBoundlessCount(desc, lavapipeLimits());
        EXPECT_EQ(fixed, c.expected);
        VulkanDescriptorSetPlan plan;
        planVulkanDescriptorSet(desc, false, fixed, plan);
        EXPECT_TRUE(plan.fixedBoundless);
        EXPECT_TRUE(plan.bindingFlags.empty());
        EXPECT_EQ(plan.setBindings.back().descriptorCount, c.expected);
        std::uint32_t total = 0;
        for (const VkDescriptorSetLayoutBinding& binding : plan.setBindings) {
            total += binding.descriptorCount;
        }
        // A fixed range has a flat index for each of its slots, like any other range. The first
        // row gives 1 + 120 = 121 entries.
        EXPECT_EQ(plan.descriptorBindingIndices.size(), total);
        // The pool holds every slot of the fixed range, whatever the boundless size.
        std::unordered_map<VkDescriptorType, std::uint32_t> counts;
        countVulkanDescriptors(plan.setBindings, false, 4, counts);
        // At least, not exactly, because earlier ranges of the same type count too: in the third
        // row 8 + 112 = 120 textures.
        EXPECT_EQ(counts[plan.setBindings.back().descriptorType] >= c.expected, true);
    }
}

TEST(VulkanDescriptorSetPlan, FixedBoundlessRangesShareWhatTheWholeLayoutLeaves) {
    const RenderDescriptorRangeType texture = RenderDescriptorRangeType::TEXTURE;
    // Reused by the three calls below. Each comparison covers the whole vector, so a call must
    // replace the previous contents and leave one entry per set, with 0 for a set that has no
    // boundless range.
    std::vector<std::uint32_t> counts;

    // A sampler and 4 textures in set 0 leave 128 - 8 - 4 for the boundless set 1.
    std::vector<RenderDescriptorRange> fixedSet = {{RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr},
                                                   {texture, 4, 1, nullptr}};
    std::vector<RenderDescriptorRange> boundlessSet = {{texture, 8192, 0, nullptr}};
    const RenderDescriptorSetDesc twoSets[] = {setDesc(fixedSet), setDesc(boundlessSet, true, 0)};
    vulkanFixedBoundlessCounts(twoSets, 2, lavapipeLimits(), counts);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{0, 116}));

    // The raster layout's sets 0 and 3 hold 48 + 3 resources (its 18 samplers
    // are none); the two boundless sets share the 128 - 8 - 51 that remain.
    test::RasterLayoutDescs raster;
    // 128 - 8 - 51 = 69, split over two sets by whole-number division: 34 each, with one resource
    // left unused.
    vulkanFixedBoundlessCounts(raster.sets.data(), 4, lavapipeLimits(), counts);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{0, 34, 34, 0}));

    // Boundless ranges of two classes: each within its own limit and both within the resources.
    std::vector<RenderDescriptorRange> storage = {{RenderDescriptorRangeType::READ_WRITE_TEXTURE, 8192, 0, nullptr}};
    std::vector<RenderDescriptorRange> samplers = {{RenderDescriptorRangeType::SAMPLER, 8192, 0, nullptr}};
    const RenderDescriptorSetDesc mixed[] = {setDesc(storage, true, 0), setDesc(boundlessSet, true, 0),
                                             setDesc(samplers, true, 0)};
    // Storage images and textures split the 120 resources into 60 each, which is also within the
    // 64 storage images allowed. The sampler range takes no part in that split and gets its own
    // limit of 32.
    vulkanFixedBoundlessCounts(mixed, 3, lavapipeLimits(), counts);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{60, 60, 32}));
}

TEST(VulkanDescriptorSetPlan, BufferRangesStartAtTheStructuredViewAndCoverWhatRemains) {
    // An explicit size is used as it stands, while 0 means up to the end of the 256-byte buffer.
    // When a row is both structured and formatted, the formatted rule wins and the structured
    // start is ignored.
    struct Case {
        std::uint64_t size;
        bool structured;
        bool formatted;
        VkDeviceSize offset;
        VkDeviceSize range;
    };
    const Case cases[] = {
        {64, true, false, 32, 64},
        {0, false, false, 0, 256},
        // Size 0 after a moved start covers the rest of the buffer, not past its end.
        {0, true, false, 32, 224},
        // A formatted view keeps the start at 0.
        {0, true, true, 0, 256},
        {100, false, true, 0, 100},
    };
    // The start in bytes is the product of the two numbers, 16 * 2 = 32, so a size of 0 leaves 256
    // - 32 = 224.
    const RenderBufferStructuredView view = {16, 2};
    for (const Case& c : cases) {
        VulkanDescriptorBufferRange range =
            vulkanDescriptorBufferRange(256, c.size, c.structured ? &view : nullptr, c.formatted);
        EXPECT_EQ(range.offset, c.offset) << c.size << c.structured << c.formatted;
        EXPECT_EQ(range.range, c.range) << c.size << c.structured << c.formatted;
    }
    // This view starts at 64 * 8 = 512, past the end of the 256-byte buffer. The remainder must
    // come out as 0; a plain unsigned 256 - 512 would wrap to a huge range.
    const RenderBufferStructuredView beyond = {64, 8};
    EXPECT_EQ(vulkanDescriptorBufferRange(256, 0, &beyond, false).range, 0u);
}

} // namespace
} // namespace kestra
