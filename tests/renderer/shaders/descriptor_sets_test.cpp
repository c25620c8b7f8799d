/*
 * Compares the descriptor set classes with hand-written tables of their ranges, mostly without a
 * graphics device. A LayoutCase pairs a table with a function that builds the set, and
 * expectLayout walks the set's ranges and the table side by side, so order counts as much as
 * content. Sets built with a null device fill in their description but create nothing, while
 * StandInLibrary supplies the samplers to compare against. Later tests cover the boundless texture
 * arrays, the resource budget of a shader stage, and creation through a RecordingDevice that keeps
 * what it was asked to make.
 */
#include "shader_library_fixture.hpp"

#include "lanth/shaders/descriptor_sets.hpp"

#include "vulkan/vulkan_descriptor_set.hpp"
#include "vulkan/vulkan_descriptor_set_layout.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lanth {
namespace {

using Type = kestra::RenderDescriptorRangeType;

// A range as the layout tables give it; a sampler names its immutable sampler
// as 'L' or 'N' (linear or nearest set) and an index.
struct Expected {
    std::uint32_t binding;
    Type type;
    // Zero means the range has no immutable sampler, and samplerIndex is then ignored. This
    // default lets table rows for other types stop after the type.
    char samplerSet = 0;
    std::uint32_t samplerIndex = 0;
};

// Both ends are included: run(1, 7, TEX) yields seven entries with bindings 1 to 7. The entries
// have no immutable sampler, so sampler ranges have to be written out instead.
std::vector<Expected> run(std::uint32_t first, std::uint32_t last, Type type) {
    std::vector<Expected> ranges;
    for (std::uint32_t binding = first; binding <= last; binding++) {
        ranges.push_back({binding, type});
    }
    return ranges;
}

// Keeps the parts in argument order, which matters because expectLayout matches entries by
// position and not by binding. An empty part adds nothing, which is how an absent acceleration
// structure drops out of the raster table.
std::vector<Expected> join(std::initializer_list<std::vector<Expected>> parts) {
    std::vector<Expected> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// One row of the table test. The set is described by a factory and not held ready-made, because
// the table is built without a library and the constructor of some classes needs one.
struct LayoutCase {
    const char* name;
    std::function<std::unique_ptr<DescriptorSetBase>(const ShaderLibrary&)> make;
    std::vector<Expected> ranges;
};

// Factory for classes whose constructor takes the device alone; the library argument is accepted
// and ignored so that both kinds of factory fit LayoutCase::make. The null device keeps the set
// from being created.
template <typename T>
std::function<std::unique_ptr<DescriptorSetBase>(const ShaderLibrary&)> plain() {
    return [](const ShaderLibrary&) { return std::make_unique<T>(nullptr); };
}

// Factory for classes that take their immutable samplers from the library. The library must
// outlive the check, since expectLayout compares the set's samplers with the library's own.
template <typename T>
std::function<std::unique_ptr<DescriptorSetBase>(const ShaderLibrary&)> withLibrary() {
    return [](const ShaderLibrary& library) { return std::make_unique<T>(nullptr, library); };
}

constexpr Type CB = Type::CONSTANT_BUFFER;
constexpr Type FB = Type::FORMATTED_BUFFER;
constexpr Type RWFB = Type::READ_WRITE_FORMATTED_BUFFER;
constexpr Type TEX = Type::TEXTURE;
constexpr Type RWTEX = Type::READ_WRITE_TEXTURE;
constexpr Type RTREAD = Type::RENDER_TARGET_READ;
constexpr Type SMP = Type::SAMPLER;
constexpr Type SB = Type::STRUCTURED_BUFFER;
constexpr Type RWSB = Type::READ_WRITE_STRUCTURED_BUFFER;
constexpr Type BAB = Type::BYTE_ADDRESS_BUFFER;
constexpr Type RWBAB = Type::READ_WRITE_BYTE_ADDRESS_BUFFER;
constexpr Type AS = Type::ACCELERATION_STRUCTURE;

// The rows follow the order in which each class adds its ranges. For Compose, the join puts the
// sampler at binding 0 ahead of the textures at 1 to 7, giving eight entries.
std::vector<LayoutCase> layoutCases() {
    return {
        {"BicubicScaling", withLibrary<BicubicScalingDescriptorSet>(), {{1, TEX}, {2, RWTEX}, {3, SMP, 'N', 8}}},
        {"Downsample", plain<DownsampleDescriptorSet>(), {{1, TEX}}},
        {"Compose", withLibrary<ComposeDescriptorSet>(), join({{{0, SMP, 'L', 8}}, run(1, 7, TEX)})},
        {"RAMUploadBuffer", plain<RAMUploadBufferDescriptorSet>(), {{0, RWSB}}},
        {"RAMUploadTarget", plain<RAMUploadTargetDescriptorSet>(), {{1, FB}, {2, FB}, {3, RWSB}}},
        {"ScratchTexture", plain<ScratchTextureDescriptorSet>(), run(0, 2, RWTEX)},
        {"Reinterpret", plain<ReinterpretDescriptorSet>(), {{1, TEX}, {2, TEX}, {3, RWTEX}}},
        {"RAMReadback", plain<RAMReadbackDescriptorSet>(), {{1, RWFB}}},
        {"RAMReadbackBuffer", plain<RAMReadbackBufferDescriptorSet>(), {{0, TEX}}},
        {"TextureFilter", withLibrary<TextureFilterDescriptorSet>(), {{1, TEX}, {2, RWTEX}, {3, SMP, 'N', 8}}},
        {"HistogramAverage", plain<HistogramAverageDescriptorSet>(), {{1, BAB}, {2, RWTEX}}},
        {"HistogramClear", plain<HistogramClearDescriptorSet>(), {{0, RWBAB}}},
        {"HistogramSet", plain<HistogramSetDescriptorSet>(), {{1, RWTEX}}},
        {"LuminanceHistogram", plain<LuminanceHistogramDescriptorSet>(), {{1, TEX}, {2, RWBAB}}},
        {"FramebufferRendererA", plain<FramebufferRendererDescriptorSetA>(), {{1, FB}, {2, RWSB}}},
        {"FramebufferRendererB", plain<FramebufferRendererDescriptorSetB>(),
         join({run(1, 12, FB), run(13, 18, SB), run(19, 21, RWSB)})},
        {"SmoothNormal", plain<SmoothNormalDescriptorSet>(), join({run(1, 3, SB), {{4, RWSB}}})},
        {"DrawBuffers", plain<DrawBuffersDescriptorSet>(), join({run(1, 4, FB), run(5, 7, SB), run(8, 10, RWSB)})},
        {"TextureCopy", plain<TextureCopyDescriptorSet>(), {{1, TEX}}},
        {"TextureDecode", plain<TextureDecodeDescriptorSet>(), {{1, TEX}, {2, RWTEX}}},
        {"VIWithBorderSampler",
         [](const ShaderLibrary& library) {
             // This class is handed its sampler directly, so the row passes nearest sampler 9 and
             // expects that same one back. It needs its own lambda because neither factory
             // template passes a sampler.
             return std::make_unique<VIDescriptorSet>(nullptr, library.nearestSamplers[9]);
         },
         {{1, TEX}, {2, SMP, 'N', 9}}},
        {"ScratchTextureMS", plain<ScratchTextureMSDescriptorSet>(), run(1, 3, TEX)},
        {"TargetCopy", plain<TargetCopyDescriptorSet>(), {{1, TEX}}},
        {"PostProcess", withLibrary<PostProcessDescriptorSet>(), join({{{0, CB}}, run(1, 3, TEX), {{4, SMP, 'L', 8}}})},
        {"RasterFramebuffer", plain<RasterFramebufferDescriptorSet>(), {{0, CB}, {1, TEX}, {2, TEX}}},
        {"RasterDraw", plain<RasterDrawDescriptorSet>(), {{1, SB}, {2, SB}, {3, RWSB}}},
        {"RasterMemory", plain<RasterMemoryDescriptorSet>(), {{1, RTREAD}}},
    };
}

// Builds the largest table: 66 entries without ray tracing (1 + 5 + 18 + 1 + 9 + 5 + 4 + 22 + 1)
// and 67 with it. The bindings are fixed numbers in both cases; what differs is whether binding 26
// is present.
std::vector<Expected> rasterTexturesRanges(bool raytracing) {
    std::vector<Expected> samplers;
    for (std::uint32_t i = 0; i < 9; i++) {
        // Linear samplers take bindings 7 to 15 and the nearest ones below take 16 to 24, so
        // sampler i of either set sits at its base plus i.
        samplers.push_back({7 + i, SMP, 'L', i});
    }
    for (std::uint32_t i = 0; i < 9; i++) {
        samplers.push_back({16 + i, SMP, 'N', i});
    }
    std::vector<Expected> accelerationStructure;
    if (raytracing) {
        // Left out, binding 26 becomes a gap. Later bindings are not renumbered, but the
        // descriptor index of each range behind it drops by one.
        accelerationStructure.push_back({26, AS});
    }
    // The draw records (bindings 2 to 6) are read as words.
    return join({{{1, CB}},
                 run(2, 6, FB),
                 samplers,
                 {{25, CB}},
                 accelerationStructure,
                 run(27, 35, BAB),
                 run(36, 40, SB),
                 run(41, 44, RWFB),
                 run(45, 66, RWTEX),
                 {{67, TEX}}});
}

// Every range of the set as the table gives it, with count 1, descriptor
// indices counting the descriptors before each range, immutable samplers from
// the library's sets, and a complete description but no set.
void expectLayout(const DescriptorSetBase& set, const std::vector<Expected>& expected, const ShaderLibrary& library) {
    // A size mismatch has to stop here, because the loop indexes both lists by the expected
    // length. An ASSERT in a helper returns from the helper alone, so the table test still goes on
    // to its next case.
    ASSERT_EQ(set.ranges.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE("range " + std::to_string(i));
        const kestra::RenderDescriptorRange& range = set.ranges[i];
        EXPECT_EQ(range.binding, expected[i].binding);
        EXPECT_EQ(range.type, expected[i].type);
        EXPECT_EQ(range.count, 1u);
        if (expected[i].samplerSet == 0) {
            EXPECT_EQ(range.immutableSampler, nullptr);
        } else {
            const SamplerSet& samplers =
                expected[i].samplerSet == 'L' ? library.linearSamplers : library.nearestSamplers;
            // The pointer is checked before the next line reads through it. With a count of 1,
            // element 0 is the whole sampler array of the range.
            ASSERT_NE(range.immutableSampler, nullptr);
            EXPECT_EQ(range.immutableSampler[0], samplers[expected[i].samplerIndex]);
        }
    }
    // The number of descriptors equals the number of ranges just because each count was checked to
    // be 1 above.
    EXPECT_EQ(set.descriptorCount, static_cast<std::int32_t>(expected.size()));
    // The description must point into the set's own vector. A pointer left from before the vector
    // grew would fail here even if the contents had once been right.
    EXPECT_EQ(set.desc.descriptorRanges, set.ranges.data());
    EXPECT_EQ(set.desc.descriptorRangesCount, expected.size());
    EXPECT_FALSE(set.desc.lastRangeIsBoundless);
    EXPECT_EQ(set.descriptorSet, nullptr);
    EXPECT_EQ(set.get(), nullptr);
}

// Each case gets its own trace with the class name, so a failure inside the shared helper can be
// told apart from the same failure in another class.
TEST(DescriptorSetLayouts, EveryClassDescribesItsRangesWithoutADevice) {
    test::StandInLibrary standIn;
    for (const LayoutCase& layoutCase : layoutCases()) {
        SCOPED_TRACE(layoutCase.name);
        std::unique_ptr<DescriptorSetBase> set = layoutCase.make(standIn.library);
        expectLayout(*set, layoutCase.ranges, standIn.library);
    }
}

TEST(DescriptorSetLayouts, IndicesCountTheDescriptorsBeforeEachRange) {
    test::StandInLibrary standIn;
    ComposeDescriptorSet compose(nullptr, standIn.library);
    EXPECT_EQ(compose.samplerIndex, 0u);
    // Compose begins at binding 0, so here index and binding agree: the last texture, binding 7,
    // has index 7.
    EXPECT_EQ(compose.spareIndex, 1u);
    EXPECT_EQ(compose.diffuseIndex, 2u);
    EXPECT_EQ(compose.transparentIndex, 7u);
    PostProcessDescriptorSet postProcess(nullptr, standIn.library);
    EXPECT_EQ(postProcess.paramsIndex, 0u);
    EXPECT_EQ(postProcess.lumaAvgIndex, 3u);
    EXPECT_EQ(postProcess.samplerIndex, 4u);
    TextureDecodeDescriptorSet decode(nullptr);
    // Bindings start at 1 in this set, so an index is one less than its binding. Writing to a set
    // by binding number would hit the next descriptor.
    EXPECT_EQ(decode.tmemIndex, 0u);
    EXPECT_EQ(decode.rgba32Index, 1u);
    FramebufferRendererDescriptorSetB process(nullptr);
    EXPECT_EQ(process.srcPosIndex, 0u);
    // Twelve formatted buffers at bindings 1 to 12 take indices 0 to 11, so the first structured
    // buffer, binding 13, has index 12. The last range, binding 21, has index 20.
    EXPECT_EQ(process.rspViewportVectorIndex, 12u);
    EXPECT_EQ(process.dstColIndex, 20u);
    ScratchTextureMSDescriptorSet scratch(nullptr);
    EXPECT_EQ(scratch.colorIndex, 0u);
    EXPECT_EQ(scratch.booleanIndex, 2u);
}

// Checks that a shader can use the same binding numbers in both variants while the code that fills
// the set follows indices that move.
TEST(DescriptorSetLayouts, RasterTexturesKeepTheirBindingsWithAndWithoutRayTracing) {
    test::StandInLibrary standIn;
    for (bool raytracing : {true, false}) {
        SCOPED_TRACE(raytracing ? "ray tracing" : "no ray tracing");
        RasterTexturesDescriptorSet set(nullptr, standIn.library, raytracing);
        expectLayout(set, rasterTexturesRanges(raytracing), standIn.library);
        // Counts the descriptors missing ahead of binding 27. With ray tracing binding 27 has
        // index 26; without it the index is 25.
        const std::uint32_t shift = raytracing ? 0 : 1;
        EXPECT_EQ(set.frameParamsIndex, 0u);
        EXPECT_EQ(set.drawBufferIndices[4], 5u);
        // Everything up to binding 25 lies before the optional range, so these indices are the
        // same in both variants and need no shift.
        EXPECT_EQ(set.linearSamplerIndices[0], 6u);
        EXPECT_EQ(set.nearestSamplerIndices[8], 23u);
        EXPECT_EQ(set.rtParamsIndex, 24u);
        // Without the range there is no index to write to, and the class reports NoIndex so that a
        // caller can tell absence from index 0.
        EXPECT_EQ(set.accelerationStructureIndex, raytracing ? 25u : RasterTexturesDescriptorSet::NoIndex);
        // Binding 27, the first byte-address buffer, either way.
        EXPECT_EQ(set.ranges[26 - shift].binding, 27u);
        EXPECT_EQ(set.ranges[26 - shift].type, BAB);
        EXPECT_EQ(set.byteAddressBufferIndices[0], 26u - shift);
        EXPECT_EQ(set.structuredBufferIndices[0], 35u - shift);
        EXPECT_EQ(set.formattedBufferIndices[0], 40u - shift);
        // No stage of a draw sees the set's storage buffers; the rest of the
        // set is seen by the set's stages (every stage).
        using Stage = kestra::RenderShaderStageFlags;
        Stage buffers = Stage::COMPUTE;
        if (raytracing) {
            // With ray tracing, the ray tracing stages join compute for the read-only structured
            // and byte-address buffers. The draw stages stay out, which keeps these buffers from
            // counting against a draw's per-stage limits.
            buffers |= Stage::RAYGEN | Stage::ANY_HIT | Stage::CLOSEST_HIT | Stage::MISS | Stage::CALLABLE;
        }
        for (const kestra::RenderDescriptorRange& range : set.ranges) {
            const bool storage = range.type == SB || range.type == BAB;
            EXPECT_EQ(range.stages, storage ? buffers : Stage::NONE) << range.binding;
        }
        EXPECT_EQ(set.desc.stages, Stage::NONE);
        // The last of 22 storage textures, binding 66: index 65 with ray tracing, 64 without.
        EXPECT_EQ(set.storageTextureIndices[21], 65u - shift);
        EXPECT_EQ(set.textureIndex, 66u - shift);
    }
}

// The size given to the constructor lands in boundlessRangeSize, while the range's own count stays
// at the capacity, so that layouts agree whatever the size of one set. Size 0 is tried as the edge
// case.
TEST(DescriptorSetLayouts, RasterSamplersAreOneBoundlessTextureArray) {
    for (std::uint32_t size : {0u, 5u}) {
        RasterSamplersDescriptorSet set(nullptr, size);
        ASSERT_EQ(set.ranges.size(), 1u);
        EXPECT_EQ(set.ranges[0].binding, 0u);
        EXPECT_EQ(set.ranges[0].type, TEX);
        EXPECT_EQ(set.ranges[0].count, RasterTextureCapacity);
        EXPECT_EQ(set.texturesIndex, 0u);
        EXPECT_TRUE(set.desc.lastRangeIsBoundless);
        EXPECT_EQ(set.desc.boundlessRangeSize, size);
        EXPECT_EQ(set.descriptorSet, nullptr);

        // Where the device sizes the range per set, size 0 still gives one descriptor.
        kestra::VulkanDescriptorSetPlan plan;
        kestra::planVulkanDescriptorSet(set.desc, true, 0, plan);
        std::unordered_map<VkDescriptorType, std::uint32_t> counts;
        // The counts feed the descriptor pool. Size 5 asks for five sampled images, and size 0 is
        // raised to one.
        kestra::countVulkanDescriptors(plan.setBindings, true, set.desc.boundlessRangeSize, counts);
        EXPECT_EQ(counts[VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE], size == 0 ? 1u : size);
    }
}

// lavapipe's limits, which have no descriptor indexing.
VkPhysicalDeviceLimits lavapipeLimits() {
    // Zeroing first means that a limit not listed below reads as 0, so code that starts to consult
    // another limit needs it added here.
    VkPhysicalDeviceLimits limits = {};
    limits.maxPerStageDescriptorSamplers = 1000000;
    limits.maxPerStageDescriptorUniformBuffers = 1000000;
    limits.maxPerStageDescriptorStorageBuffers = 1000000;
    limits.maxPerStageDescriptorSampledImages = 128;
    limits.maxPerStageDescriptorStorageImages = 64;
    limits.maxPerStageResources = 128;
    limits.maxDescriptorSetSamplers = 1000000;
    limits.maxDescriptorSetUniformBuffers = 1000000;
    limits.maxDescriptorSetStorageBuffers = 1000000;
    limits.maxDescriptorSetSampledImages = 1000000;
    limits.maxDescriptorSetStorageImages = 1000000;
    limits.maxColorAttachments = 8;
    return limits;
}

// Adds up what counts towards maxPerStageResources. Samplers have a limit of their own and are
// skipped, so the raster set without ray tracing gives 66 ranges less 18 samplers, or 48.
std::uint32_t resourceCount(const DescriptorSetBase& set) {
    std::uint32_t count = 0;
    for (const kestra::RenderDescriptorRange& range : set.ranges) {
        if (range.type != SMP && range.type != AS) {
            count += range.count;
        }
    }
    return count;
}

// Without descriptor indexing the interface fixes a boundless range at what the
// layout leaves it; the shaders' arrays hold the capacity, so a set made alone
// and the raster layout must both come to exactly the capacity.
TEST(DescriptorSetLayouts, TheRasterLayoutHoldsTheTextureCapacityWithinTheStageLimits) {
    test::StandInLibrary standIn;
    RasterTexturesDescriptorSet textures(nullptr, standIn.library, false);
    RasterSamplersDescriptorSet samplers(nullptr, 0);
    RasterFramebufferDescriptorSet framebuffer(nullptr);
    EXPECT_EQ(resourceCount(textures), 48u);
    EXPECT_EQ(resourceCount(framebuffer), 3u);

    const VkPhysicalDeviceLimits limits = lavapipeLimits();
    // The texture array description appears twice because a raster draw binds two such sets, one
    // for decoded textures and one for TMEM. Both draw on the same stage budget, so they have to
    // be sized together.
    const kestra::RenderDescriptorSetDesc layout[] = {textures.desc, samplers.desc, samplers.desc, framebuffer.desc};
    std::vector<std::uint32_t> counts;
    kestra::vulkanFixedBoundlessCounts(layout, 4, limits, counts);
    EXPECT_EQ(counts[1], RasterTextureCapacity);
    EXPECT_EQ(counts[2], RasterTextureCapacity);
    // Vulkan requires a bound set to match the layout it is bound with, so the count worked out
    // for the set on its own may not differ from the count in the full layout.
    EXPECT_EQ(kestra::vulkanFixedBoundlessCount(samplers.desc, limits), RasterTextureCapacity);
    // The colour attachments count as resources too. With 48 + 3 + 8 = 59 taken, 69 of the 128
    // remain for two arrays, so the capacity can be at most 34. A new buffer or texture in either
    // set reduces that room.
    EXPECT_LE(48u + 3u + 2 * RasterTextureCapacity + limits.maxColorAttachments, limits.maxPerStageResources);
}

// Here the device is not null, so construction alone has to create the set. The copy kept by the
// device shows which ranges were passed at that moment.
TEST(DescriptorSetLayouts, WithADeviceTheSetIsMadeFromTheDescription) {
    test::RecordingDevice device;
    TextureDecodeDescriptorSet set(&device);
    ASSERT_NE(set.get(), nullptr);
    ASSERT_EQ(device.descriptorSets.size(), 1u);
    const test::RecordingDevice::SetCopy& made = device.descriptorSets[0];
    ASSERT_EQ(made.ranges.size(), 2u);
    EXPECT_EQ(made.ranges[0].binding, 1u);
    EXPECT_EQ(made.ranges[0].type, TEX);
    EXPECT_EQ(made.ranges[1].binding, 2u);
    EXPECT_EQ(made.ranges[1].type, RWTEX);
    EXPECT_FALSE(made.lastRangeIsBoundless);

    // The second set is appended after the first, hence index 1. The requested size of 12 must
    // reach the device, not just the local description.
    RasterSamplersDescriptorSet textures(&device, 12);
    ASSERT_EQ(device.descriptorSets.size(), 2u);
    EXPECT_TRUE(device.descriptorSets[1].lastRangeIsBoundless);
    EXPECT_EQ(device.descriptorSets[1].boundlessRangeSize, 12u);
}

} // namespace
} // namespace Lanth
