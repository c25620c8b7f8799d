/*
 * Runs descriptor sets, pipeline layouts, pipelines and shader modules on lavapipe, Mesa's
 * software Vulkan driver, from creation to texels or numbers read back. Tests create objects
 * through the RenderDevice interface and cast them to their Vulkan types to look at handles,
 * capacities and layouts. ComputeSetup and SampledDraw bundle what a dispatch or a draw needs; a
 * Recorder collects commands, which take effect when it runs. Most tests share one device, while
 * VulkanBoundlessLayouts has its own, because the size agreed for a boundless range depends on the
 * layouts made before.
 */
#include "lavapipe_helpers.hpp"
#include "raster_layout_descs.hpp"

#include "vulkan/vulkan_command_counts.hpp"
#include "vulkan/vulkan_descriptor_set.hpp"
#include "vulkan/vulkan_pipeline.hpp"
#include "vulkan/vulkan_pipeline_layout.hpp"
#include "vulkan/vulkan_pipeline_state.hpp"
#include "vulkan/vulkan_shader.hpp"
#include "vulkan/vulkan_texture.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "fill.comp.h"
#include "fullscreen.vert.h"
#include "raster_layout.frag.h"
#include "sample.frag.h"
#include "two_sets.frag.h"
#include "constants.comp.h"

#include <gtest/gtest.h>

namespace kestra::test {
namespace {

// Taking the array by reference keeps its length in the type, so sizeof(words) is the module's
// size in bytes, 4 * N. A pointer would not bind here, which is right, because its sizeof would be
// wrong.
template <std::size_t N>
std::unique_ptr<RenderShader> shader(const std::uint32_t (&words)[N],
                                     RenderDevice& device = SharedLavapipeEnvironment::device()) {
    return device.createShader(words, sizeof(words), "main", RenderShaderFormat::SPIRV);
}

// Keeps the caller's pointer to the ranges, so the array has to outlive each use of the
// description.
RenderDescriptorSetDesc setDesc(const RenderDescriptorRange* ranges, std::uint32_t count, bool boundless = false,
                                std::uint32_t boundlessSize = 0) {
    RenderDescriptorSetDesc desc;
    desc.descriptorRanges = ranges;
    desc.descriptorRangesCount = count;
    desc.lastRangeIsBoundless = boundless;
    desc.boundlessRangeSize = boundlessSize;
    return desc;
}

RenderPipelineLayoutDesc layoutDesc(const RenderDescriptorSetDesc* sets, std::uint32_t setCount,
                                    const RenderPushConstantRange* pushConstants = nullptr,
                                    std::uint32_t pushConstantCount = 0) {
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = setCount;
    desc.pushConstantRanges = pushConstants;
    desc.pushConstantRangesCount = pushConstantCount;
    return desc;
}

const float* locationRange() {
    return SharedLavapipeEnvironment::vulkan().sampleLocationProperties.sampleLocationCoordinateRange;
}

// A compute pipeline over one read-write structured buffer at binding 0.
struct ComputeSetup {
    // Declared before set, whose initialiser takes this member's address. The object must stay
    // where it was built, since a move would leave set pointing into the old one.
    RenderDescriptorRange range{RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 1, 0, nullptr};
    RenderDescriptorSetDesc set = setDesc(&range, 1);
    std::unique_ptr<RenderPipelineLayout> layout;
    std::unique_ptr<RenderShader> module;
    std::unique_ptr<RenderPipeline> pipeline;
    std::unique_ptr<RenderDescriptorSet> descriptorSet;

    template <std::size_t N>
    ComputeSetup(const std::uint32_t (&words)[N], const RenderSpecConstant* constants = nullptr,
                 std::uint32_t constantCount = 0) {
        RenderDevice& device = SharedLavapipeEnvironment::device();
        // Layout and descriptor set come from the same description, which keeps them compatible
        // when dispatch binds one against the other.
        layout = device.createPipelineLayout(layoutDesc(&set, 1));
        module = shader(words);
        RenderComputePipelineDesc desc;
        desc.pipelineLayout = layout.get();
        desc.computeShader = module.get();
        desc.specConstants = constants;
        desc.specConstantsCount = constantCount;
        pipeline = device.createComputePipeline(desc);
        descriptorSet = device.createDescriptorSet(set);
    }

    // Records only; nothing is executed until the recorder runs. The caller sets the buffer first,
    // and places barriers around the call, since none are recorded here.
    void dispatch(Recorder& recorder, std::uint32_t groups) {
        recorder->setPipeline(pipeline.get());
        recorder->setComputePipelineLayout(layout.get());
        recorder->setComputeDescriptorSet(descriptorSet.get(), 0);
        recorder->dispatch(groups, 1, 1);
    }
};

// The full-screen triangle with the texture-reading pixel shader, over a set
// of one sampler and a texture range, into one RGBA8 target.
struct SamplingPipeline {
    // The set is addressed by flat index: the sampler is 0 and the textures start at 1, so
    // position i of the texture range is index 1 + i.
    RenderDescriptorRange ranges[2];
    RenderDescriptorSetDesc set;
    RenderPushConstantRange pushConstants[1] = {{0, 0, 0, 4, RenderShaderStageFlags::PIXEL}};
    std::unique_ptr<RenderPipelineLayout> layout;
    std::unique_ptr<RenderShader> vertex = shader(test_fullscreen_vert);
    std::unique_ptr<RenderShader> pixel = shader(test_sample_frag);
    RenderGraphicsPipelineDesc desc;

    // set keeps a pointer to ranges and desc keeps pointers to the layout and both shaders, so
    // this object has to outlive pipeline creation from desc and must not be moved. ranges is
    // declared before set and is therefore filled before setDesc sees it.
    SamplingPipeline(std::uint32_t textureCount, bool boundless, std::uint32_t boundlessSize = 0)
        : ranges{{RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr},
                 {RenderDescriptorRangeType::TEXTURE, textureCount, 1, nullptr}},
          set(setDesc(ranges, 2, boundless, boundlessSize)) {
        layout = SharedLavapipeEnvironment::device().createPipelineLayout(layoutDesc(&set, 1, pushConstants, 1));
        desc.pipelineLayout = layout.get();
        desc.vertexShader = vertex.get();
        desc.pixelShader = pixel.get();
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    }
};

// The sampling pipeline over a set whose texture range is boundless (16
// descriptors asked for), drawing into a 4x4 RGBA8 target; with colorRead,
// into passes that also read the target (the renderer's raster passes).
struct SampledDraw {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    // The layout inside is made before the descriptor set below, from the same description; both
    // thus get the same fixed size on a device without descriptor indexing.
    SamplingPipeline sampling{8192, true, 16};
    std::unique_ptr<RenderPipeline> pipeline;
    std::unique_ptr<RenderDescriptorSet> set = device.createDescriptorSet(sampling.set);
    std::unique_ptr<RenderSampler> sampler = device.createSampler(RenderSamplerDesc());
    std::unique_ptr<RenderTexture> target =
        device.createTexture(textureDesc(4, 4, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET));
    std::unique_ptr<RenderFramebuffer> framebuffer;
    // Upload buffers are kept here because a recorded copy reads them only when the recording
    // runs, after texture() has returned.
    std::vector<std::unique_ptr<RenderBuffer>> uploads;

    explicit SampledDraw(bool colorRead = false) {
        // The pipeline and the framebuffer receive the same colorRead, since a pipeline must be
        // drawn in a pass compatible with the one it was made for.
        sampling.desc.renderTargetRead = colorRead;
        pipeline = device.createGraphicsPipeline(sampling.desc);
        set->setSampler(0, sampler.get());
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        framebufferDesc.colorAttachmentRead = colorRead;
        framebuffer = device.createFramebuffer(framebufferDesc);
    }

    // A 1x1 texture holding texel, uploaded and ready to be sampled once the recording has run.
    std::unique_ptr<RenderTexture> texture(Recorder& recorder, const std::uint8_t (&texel)[4]) {
        auto created = device.createTexture(textureDesc(1, 1, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE));
        // The reference points into the vector and holds only until the next call adds a buffer.
        auto& upload =
            uploads.emplace_back(device.createBuffer(bufferDesc(256, RenderHeapType::UPLOAD, RenderBufferFlags::NONE)));
        std::memcpy(upload->map(), texel, 4);
        upload->unmap();
        // An image must be in a transfer layout before it is copied to, and in a readable one
        // before a shader samples it, hence a barrier on each side of the copy.
        RenderTextureBarrier toCopy{created.get(), RenderTextureLayout::COPY_DEST};
        recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        recorder->copyTextureRegion(
            RenderTextureCopyLocation::Subresource(created.get()),
            RenderTextureCopyLocation::PlacedFootprint(upload.get(), RenderFormat::R8G8B8A8_UNORM, 1, 1, 1, 1), 0, 0, 0,
            nullptr);
        RenderTextureBarrier toRead{created.get(), RenderTextureLayout::SHADER_READ};
        recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
        return created;
    }

    // Binds the set and draws the texture at this position of the range.
    void bindAndDraw(Recorder& recorder, std::uint32_t textureIndex) {
        // Recorded before every draw, even when the target is in this layout already. It also
        // orders a draw after the one before, and ends a pass that is open.
        RenderTextureBarrier toTarget{target.get(), RenderTextureLayout::RENDER_TARGET};
        recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
        recorder->setFramebuffer(framebuffer.get());
        recorder->setPipeline(pipeline.get());
        recorder->setGraphicsPipelineLayout(sampling.layout.get());
        recorder->setGraphicsDescriptorSet(set.get(), 0);
        // textureIndex is the position within the texture range, not the flat index: a texture
        // written at flat index 3 is drawn with 2.
        recorder->setGraphicsPushConstants(0, &textureIndex, 0, 0);
        drawFullscreen(recorder, 4, 4, {0, 0, 4, 4});
    }

    // Runs the recording and reads the target back.
    std::vector<std::uint8_t> read(Recorder& recorder) {
        RenderTextureBarrier toReadback{target.get(), RenderTextureLayout::COPY_SOURCE};
        recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toReadback, 1);
        auto readback = readTexture(recorder, *target, RenderFormat::R8G8B8A8_UNORM, 4, 4, 4);
        return readBuffer(*readback, 64);
    }
};

// A failed ASSERT leaves this helper at the first wrong channel but not the test that called it.
// Texel t, channel c sits at byte t * 4 + c.
void expectEveryTexel(const std::vector<std::uint8_t>& read, const std::uint8_t (&texel)[4]) {
    for (std::size_t texelIndex = 0; texelIndex < read.size() / 4; texelIndex++) {
        for (std::size_t channel = 0; channel < 4; channel++) {
            ASSERT_EQ(read[texelIndex * 4 + channel], texel[channel]) << texelIndex << " " << channel;
        }
    }
}

TEST(VulkanDescriptorSets, FlatIndicesWriteTheirBindingsElement) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    // Flat indices 0 and 1 are the samplers and 2 to 5 the textures.
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::SAMPLER, 2, 0, nullptr},
                                            {RenderDescriptorRangeType::TEXTURE, 4, 1, nullptr}};
    auto set = device.createDescriptorSet(setDesc(ranges, 2));
    auto& native = static_cast<VulkanDescriptorSet&>(*set);
    ASSERT_NE(native.vk, VK_NULL_HANDLE);
    VulkanDescriptorSlot slot;
    // Index 5 less the 2 samplers is element 3 of the texture binding. bindingIndex is a position
    // in setBindings, so the binding number is looked up through it.
    ASSERT_TRUE(native.setLayout->slot(5, slot));
    EXPECT_EQ(native.setLayout->setBindings[slot.bindingIndex].binding, 1u);
    EXPECT_EQ(slot.arrayElement, 3u);
    // 6 is the first index past the set, and slot reports it by returning false.
    EXPECT_FALSE(native.setLayout->slot(6, slot));

    auto sampler = device.createSampler(RenderSamplerDesc());
    auto texture = device.createTexture(textureDesc(4, 4, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE));
    set->setSampler(1, sampler.get());
    set->setTexture(5, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    // Nothing is written for a null resource or an index past the set; the
    // first write past it is reported.
    ::testing::internal::CaptureStderr();
    set->setTexture(4, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    set->setTexture(6, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set->setSampler(100, sampler.get());
    // Comparing the whole capture also proves the silence of the other two calls: the null texture
    // at the valid index 4, and index 100, which comes after the one report.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "kestra: descriptor index 6 is past the 6 descriptors of its set; not written.\n");
}

TEST(VulkanDescriptorSets, ImmutableSamplersAreBakedIntoTheLayout) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    // Declared first and so destroyed last: Vulkan requires an immutable sampler to outlive the
    // layouts and sets that contain it.
    auto sampler = device.createSampler(RenderSamplerDesc());
    const RenderSampler* samplers[] = {sampler.get(), sampler.get()};
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::SAMPLER, 2, 0, samplers},
                                            {RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 1, nullptr}};
    RenderDescriptorSetDesc set = setDesc(ranges, 2);
    const RenderPushConstantRange pushConstants[] = {{0, 0, 0, 16, RenderShaderStageFlags::PIXEL}};
    auto layout = device.createPipelineLayout(layoutDesc(&set, 1, pushConstants, 1));
    auto& native = static_cast<VulkanPipelineLayout&>(*layout);
    ASSERT_NE(native.vk, VK_NULL_HANDLE);
    ASSERT_EQ(native.descriptorSetLayouts.size(), 1u);
    ASSERT_EQ(native.pushConstantRanges.size(), 1u);
    EXPECT_EQ(native.pushConstantRanges[0].stageFlags, static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_FRAGMENT_BIT));
    EXPECT_EQ(native.pushConstantRanges[0].size, 16u);
    auto descriptorSet = device.createDescriptorSet(set);
    // No sampler is written to this set: the layout supplies them.
    EXPECT_NE(static_cast<VulkanDescriptorSet&>(*descriptorSet).vk, VK_NULL_HANDLE);
}

TEST(VulkanDescriptorSets, BoundlessRangesBecomeFixedRangesWithinTheDeviceLimit) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    // A fixed size in place of a boundless range is what happens without descriptor indexing, so
    // the numbers below hold only on such a device.
    ASSERT_FALSE(device.getCapabilities().descriptorIndexing);
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr},
                                            {RenderDescriptorRangeType::TEXTURE, 8192, 1, nullptr}};
    // A requested size of 0 puts no figure of its own on the range, which then takes what the
    // limits leave.
    auto set = device.createDescriptorSet(setDesc(ranges, 2, true, 0));
    auto& native = static_cast<VulkanDescriptorSet&>(*set);
    ASSERT_NE(native.vk, VK_NULL_HANDLE);
    // Within both the sampled-image limit and the limit on all resources of a
    // stage, less the colour attachments a pixel stage counts; the sampler is no resource.
    const VkPhysicalDeviceLimits& limits = SharedLavapipeEnvironment::vulkan().physicalDeviceProperties.limits;
    // With made-up limits of 1000 sampled images, 200 resources and 8 colour attachments this is
    // min(1000, 192) = 192, and the capacity checked below is 193 with the sampler.
    const std::uint32_t expected =
        std::min(limits.maxPerStageDescriptorSampledImages, limits.maxPerStageResources - limits.maxColorAttachments);
    EXPECT_EQ(native.setLayout->setBindings[1].descriptorCount, expected);
    EXPECT_TRUE(native.setLayout->fixedBoundless);
    EXPECT_EQ(native.descriptorCapacity, 1 + expected);
}

TEST(VulkanDescriptorSets, AWritePastTheFixedRangeIsReportedOnce) {
    SampledDraw sampled;
    const VkPhysicalDeviceLimits& limits = SharedLavapipeEnvironment::vulkan().physicalDeviceProperties.limits;
    // The sampler plus the range, so capacity - 1 is the last valid flat index. The sum holds
    // where the resource limit is tighter than the sampled-image limit.
    const std::uint32_t capacity = 1 + limits.maxPerStageResources - limits.maxColorAttachments;
    auto texture =
        sampled.device.createTexture(textureDesc(1, 1, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE));
    ::testing::internal::CaptureStderr();
    sampled.set->setTexture(capacity - 1, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    sampled.set->setTexture(capacity, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    sampled.set->setTexture(capacity + 40, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported, "kestra: descriptor index " + std::to_string(capacity) + " is past the " +
                            std::to_string(capacity) + " descriptors of its set; not written.\n");
}

// Pipeline layouts on a device of their own, so that the sizes agreed for
// their boundless ranges are theirs alone.
class VulkanBoundlessLayouts : public LavapipeTest {
protected:
    const VkPhysicalDeviceLimits& limits() { return vulkan().physicalDeviceProperties.limits; }

    // A boundless range is the last one of its set, so the final binding carries the agreed size.
    std::uint32_t boundCount(const RenderPipelineLayout& layout, std::uint32_t set) {
        return static_cast<const VulkanPipelineLayout&>(layout)
            .descriptorSetLayouts[set]
            ->setBindings.back()
            .descriptorCount;
    }

    // A graphics pipeline of the full-screen triangle and the pixel shader over the layout.
    template <std::size_t N>
    std::unique_ptr<RenderPipeline> pipeline(const RenderPipelineLayout& layout, const std::uint32_t (&pixel)[N]) {
        // The shaders go out of scope on return; Vulkan lets modules be destroyed once the
        // pipeline exists.
        auto vertexShader = shader(test_fullscreen_vert, *device);
        auto pixelShader = shader(pixel, *device);
        RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = &layout;
        desc.vertexShader = vertexShader.get();
        desc.pixelShader = pixelShader.get();
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
        return device->createGraphicsPipeline(desc);
    }

    // Binds sets made after the layout at their places in it, and submits.
    void bindAndSubmit(const RenderPipelineLayout& layout,
                       const std::vector<std::pair<RenderDescriptorSet*, std::uint32_t>>& sets) {
        // Nothing is drawn, so sets the caller does not list can stay unbound.
        auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        auto list = queue->createCommandList();
        auto fence = device->createCommandFence();
        list->begin();
        list->setGraphicsPipelineLayout(&layout);
        for (const auto& [set, index] : sets) {
            list->setGraphicsDescriptorSet(set, index);
        }
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        // The list, fence and queue are locals, and the device must be done with them before they
        // are destroyed.
        waitForFence(*queue, *fence);
    }
};

TEST_F(VulkanBoundlessLayouts, ABoundlessSetBesideASetOfTexturesFitsTheStageWithIt) {
    const RenderDescriptorRange fixedRanges[] = {{RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr},
                                                 {RenderDescriptorRangeType::TEXTURE, 4, 1, nullptr}};
    const RenderDescriptorRange boundlessRanges[] = {{RenderDescriptorRangeType::TEXTURE, 8192, 0, nullptr}};
    // Set 1 alone is boundless; its size comes from the room left in the stage rather than from
    // the 16 asked for.
    const RenderDescriptorSetDesc sets[] = {setDesc(fixedRanges, 2), setDesc(boundlessRanges, 1, true, 16)};
    const RenderPushConstantRange pushConstants[] = {{0, 0, 0, 4, RenderShaderStageFlags::PIXEL}};
    auto layout = device->createPipelineLayout(layoutDesc(sets, 2, pushConstants, 1));
    ASSERT_NE(static_cast<VulkanPipelineLayout&>(*layout).vk, VK_NULL_HANDLE);
    // The four textures of set 0 count against the same stage.
    EXPECT_EQ(boundCount(*layout, 1), limits().maxPerStageResources - limits().maxColorAttachments - 4);
    auto created = pipeline(*layout, test_two_sets_frag);
    EXPECT_NE(static_cast<VulkanPipeline&>(*created).vk, VK_NULL_HANDLE);

    // Made after the layout, so it takes over the size agreed there; a different count would make
    // it incompatible with the layout it is bound to.
    auto boundless = device->createDescriptorSet(sets[1]);
    EXPECT_EQ(static_cast<VulkanDescriptorSet&>(*boundless).descriptorCapacity, boundCount(*layout, 1))
        << "a set made from the description agrees with the layout";
    bindAndSubmit(*layout, {{boundless.get(), 1}});
}

TEST_F(VulkanBoundlessLayouts, TheRasterLayoutsTwoBoundlessSetsShareTheStage) {
    auto sampler = device->createSampler(RenderSamplerDesc());
    // The raster description is given a pointer into this vector, so samplers has to stay alive
    // and unresized until the layout and sets are made.
    std::vector<const RenderSampler*> samplers(18, sampler.get());
    RasterLayoutDescs raster(samplers.data());
    const RenderPushConstantRange pushConstants[] = {
        {0, 0, 0, 32, RenderShaderStageFlags::VERTEX | RenderShaderStageFlags::PIXEL}};
    auto layout = device->createPipelineLayout(layoutDesc(raster.sets.data(), 4, pushConstants, 1));
    ASSERT_NE(static_cast<VulkanPipelineLayout&>(*layout).vk, VK_NULL_HANDLE);
    // Sets 0 and 3 hold 48 and 3 resources; sets 1 and 2 share what is left.
    const std::uint32_t share = (limits().maxPerStageResources - limits().maxColorAttachments - 51) / 2;
    EXPECT_EQ(boundCount(*layout, 1), share);
    EXPECT_EQ(boundCount(*layout, 2), share);
    auto created = pipeline(*layout, test_raster_layout_frag);
    EXPECT_NE(static_cast<VulkanPipeline&>(*created).vk, VK_NULL_HANDLE);

    auto first = device->createDescriptorSet(raster.sets[1]);
    auto second = device->createDescriptorSet(raster.sets[2]);
    EXPECT_EQ(static_cast<VulkanDescriptorSet&>(*first).descriptorCapacity, share);
    bindAndSubmit(*layout, {{first.get(), 1}, {second.get(), 2}});
}

TEST_F(VulkanBoundlessLayouts, ALayoutWithLessRoomShrinksTheRangeForWhatComesAfterItAndSaysSo) {
    RasterLayoutDescs raster;
    // Made alone first, the boundless set takes the whole stage.
    auto early = device->createDescriptorSet(raster.sets[1]);
    // Nothing else has claimed room yet on this test's own device, so only the attachments are
    // taken off.
    const std::uint32_t alone = limits().maxPerStageResources - limits().maxColorAttachments;
    EXPECT_EQ(static_cast<VulkanDescriptorSet&>(*early).descriptorCapacity, alone);
    ::testing::internal::CaptureStderr();
    // Now 51 fixed resources and a second boundless set must fit beside it, so the agreed size
    // drops from alone to share.
    auto layout = device->createPipelineLayout(layoutDesc(raster.sets.data(), 4));
    std::string reported = ::testing::internal::GetCapturedStderr();
    const std::uint32_t share = (alone - 51) / 2;
    EXPECT_NE(reported.find("room for a boundless range of " + std::to_string(share) + " descriptors"),
              std::string::npos)
        << reported;
    EXPECT_NE(reported.find("have " + std::to_string(alone) + ";"), std::string::npos) << reported;
    // The same description as early, but made after the layout, so it gets the smaller size. Only
    // this one is bound: early still has the larger count, which no longer matches set 1 of the
    // layout.
    auto late = device->createDescriptorSet(raster.sets[1]);
    EXPECT_EQ(static_cast<VulkanDescriptorSet&>(*late).descriptorCapacity, share);
    bindAndSubmit(*layout, {{late.get(), 1}});
}

TEST(VulkanComputePipelines, AComputeShaderFillsABufferThatReadsBack) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    ComputeSetup compute(test_fill_comp);
    ASSERT_NE(static_cast<VulkanPipeline&>(*compute.pipeline).vk, VK_NULL_HANDLE);
    EXPECT_EQ(compute.pipeline->getProgram("anything").programIndex, 0u);
    compute.pipeline->setName("fill");
    const std::uint32_t count = 1024;
    auto values = device.createBuffer(bufferDesc(count * 4, RenderHeapType::DEFAULT, RenderBufferFlags::STORAGE));
    auto readback = device.createBuffer(bufferDesc(count * 4, RenderHeapType::READBACK, RenderBufferFlags::NONE));
    compute.descriptorSet->setBuffer(0, values.get(), 0, nullptr, nullptr);

    Recorder recorder;
    RenderBufferBarrier toCompute{values.get(), RenderBufferAccess::WRITE};
    recorder->barriers(RenderBarrierStage::COMPUTE, &toCompute, 1, nullptr, 0);
    // One group fills 64 values, so 1024 / 64 = 16 groups cover the buffer.
    compute.dispatch(recorder, count / 64);
    // The shader's writes must be finished and visible before the copy reads them; toHost does the
    // same for the copy and the host read.
    RenderBufferBarrier toCopy{values.get(), RenderBufferAccess::READ};
    recorder->barriers(RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
    recorder->copyBuffer(readback.get(), values.get());
    RenderBufferBarrier toHost{readback.get(), RenderBufferAccess::READ};
    recorder->barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
    recorder.run();
    std::vector<std::uint32_t> read = readBufferAs<std::uint32_t>(*readback, count);
    for (std::uint32_t i = 0; i < count; i++) {
        ASSERT_EQ(read[i], i * 3) << i;
    }

    // A structured view {stride 16, first element 2} starts the buffer at byte 32,
    // and size 0 covers the rest of it.
    const RenderBufferStructuredView view = {16, 2};
    // 2 * 16 = 32 bytes are 8 values, so the shader's element 0 now lands on element 8 of the
    // buffer.
    compute.descriptorSet->setBuffer(0, values.get(), 0, &view, nullptr);
    recorder->barriers(RenderBarrierStage::COMPUTE, &toCompute, 1, nullptr, 0);
    compute.dispatch(recorder, 1);
    recorder->barriers(RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
    // 64 * 4 + 32 = 288 bytes are elements 0 to 71, the 8 before the view and the 64 just written.
    // What lies beyond in readback is left from the first copy.
    recorder->copyBufferRegion(readback.get(), values.get(), 64 * 4 + 32);
    recorder->barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
    recorder.run();
    read = readBufferAs<std::uint32_t>(*readback, count);
    for (std::uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(read[i], i * 3) << "before the view's start " << i;
    }
    for (std::uint32_t i = 0; i < 64; i++) {
        // Counting restarts at the view: element 10 held 30 after the first run and holds 2 * 3 =
        // 6 now.
        ASSERT_EQ(read[8 + i], i * 3) << "from the view's start " << i;
    }
    EXPECT_EQ(read[72], 72u * 3) << "past the dispatch";
}

TEST(VulkanComputePipelines, SpecialisationConstantsReachTheShader) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    const RenderSpecConstant constants[] = {{3, 0x1111}, {7, 0x2222}, {11, 0xCAFE}};
    ComputeSetup compute(test_constants_comp, constants, 3);
    // The shader writes straight into a host-readable buffer, so there is no copy, only a barrier
    // before the host reads. Three values take 12 of its 16 bytes.
    auto values = device.createBuffer(bufferDesc(16, RenderHeapType::READBACK, RenderBufferFlags::STORAGE));
    compute.descriptorSet->setBuffer(0, values.get(), 16, nullptr, nullptr);
    Recorder recorder;
    compute.dispatch(recorder, 1);
    RenderBufferBarrier toHost{values.get(), RenderBufferAccess::READ};
    recorder->barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
    recorder.run();
    std::vector<std::uint32_t> read = readBufferAs<std::uint32_t>(*values, 3);
    EXPECT_EQ(read, (std::vector<std::uint32_t>{0x1111, 0x2222, 0xCAFE}));
}

TEST(VulkanGraphicsPipelines, ADepthOnlyPipelineDrawsIntoADepthOnlyFramebuffer) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    auto layout = device.createPipelineLayout(layoutDesc(nullptr, 0));
    auto vertex = shader(test_fullscreen_vert);
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = layout.get();
    desc.vertexShader = vertex.get();
    desc.depthTargetFormat = RenderFormat::D32_FLOAT;
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    desc.depthFunction = RenderComparisonFunction::LESS;
    desc.depthClipEnabled = true;
    VulkanGraphicsPipelineState state;
    // createGraphicsPipeline does not take this state; it is built here to look at the viewport
    // count for a pipeline without colour targets.
    buildVulkanGraphicsPipelineState(desc, locationRange(), state);
    EXPECT_EQ(state.viewport.viewportCount, 1u);
    auto pipeline = device.createGraphicsPipeline(desc);
    auto& native = static_cast<VulkanGraphicsPipeline&>(*pipeline);
    ASSERT_NE(native.vk, VK_NULL_HANDLE);
    EXPECT_NE(native.renderPass, VK_NULL_HANDLE);

    auto depth = device.createTexture(textureDesc(8, 8, RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET));
    // No colour attachment is given, so the framebuffer takes its 8x8 size from the depth texture.
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.depthAttachment = depth.get();
    auto framebuffer = device.createFramebuffer(framebufferDesc);
    EXPECT_EQ(framebuffer->getWidth(), 8u);
    EXPECT_EQ(framebuffer->getHeight(), 8u);

    Recorder recorder;
    RenderTextureBarrier toDepth{depth.get(), RenderTextureLayout::DEPTH_WRITE};
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toDepth, 1);
    recorder->setFramebuffer(framebuffer.get());
    // Depth is cleared to 1.0, so with LESS the triangle's 0.5 passes inside the scissor.
    recorder->clearDepth(true, false, 1.0f, 0, nullptr, 0);
    recorder->setPipeline(pipeline.get());
    recorder->setGraphicsPipelineLayout(layout.get());
    // The viewport covers all 8x8 texels, but the scissor keeps columns 0 to 3.
    drawFullscreen(recorder, 8, 8, {0, 0, 4, 8});
    RenderTextureBarrier toCopy{depth.get(), RenderTextureLayout::COPY_SOURCE};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    auto readback = readTexture(recorder, *depth, RenderFormat::D32_FLOAT, 8, 8, 4);
    std::vector<float> read = readBufferAs<float>(*readback, 64);
    // Rows have 8 values, so index 0 is the first column, 7 the last column of the same row, and
    // 63 the last texel of all.
    EXPECT_FLOAT_EQ(read[0], 0.5f) << "drawn inside the scissor";
    EXPECT_FLOAT_EQ(read[7], 1.0f) << "cleared outside the scissor";
    EXPECT_FLOAT_EQ(read[63], 1.0f);
}

// A pass that reads its colour attachment moves it to the general layout and
// back. Passes that read it and passes that do not, drawn one after another
// into the same target with no barrier between them, are each ordered after
// the draws before (the layer's synchronization checks hold them to that);
// the last draw's texel stays.
TEST(VulkanGraphicsPipelines, PassesThatReadTheirTargetFollowTheDrawsBeforeThem) {
    // Without this capability the test has nothing to show, so it stops here before any such
    // pipeline is made.
    ASSERT_TRUE(SharedLavapipeEnvironment::device().getCapabilities().renderTargetRead);
    SampledDraw sampled(true);
    // Copies the pointers to the layout and shaders as well, so both pipelines share them and can
    // use the same set.
    RenderGraphicsPipelineDesc plainDesc = sampled.sampling.desc;
    plainDesc.renderTargetRead = false;
    std::unique_ptr<RenderPipeline> plainPipeline = sampled.device.createGraphicsPipeline(plainDesc);
    const RenderTexture* attachments[] = {sampled.target.get()};
    RenderFramebufferDesc plainFramebufferDesc;
    plainFramebufferDesc.colorAttachments = attachments;
    plainFramebufferDesc.colorAttachmentsCount = 1;
    std::unique_ptr<RenderFramebuffer> plainFramebuffer = sampled.device.createFramebuffer(plainFramebufferDesc);

    Recorder recorder;
    const std::uint8_t texels[4][4] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {50, 100, 150, 255}};
    std::unique_ptr<RenderTexture> textures[4];
    for (std::uint32_t i = 0; i < 4; i++) {
        textures[i] = sampled.texture(recorder, texels[i]);
        sampled.set->setTexture(1 + i, textures[i].get(), RenderTextureLayout::SHADER_READ, nullptr);
    }
    RenderTextureBarrier toTarget{sampled.target.get(), RenderTextureLayout::RENDER_TARGET};
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
    for (std::uint32_t i = 0; i < 4; i++) {
        // A plain pass, then one that reads the target, and again.
        const bool reads = i % 2 == 1;
        // Pipeline and framebuffer switch together, so a reading pipeline is never used in a plain
        // pass.
        recorder->setFramebuffer(reads ? sampled.framebuffer.get() : plainFramebuffer.get());
        recorder->setPipeline(reads ? sampled.pipeline.get() : plainPipeline.get());
        recorder->setGraphicsPipelineLayout(sampled.sampling.layout.get());
        recorder->setGraphicsDescriptorSet(sampled.set.get(), 0);
        recorder->setGraphicsPushConstants(0, &i, 0, 0);
        drawFullscreen(recorder, 4, 4, {0, 0, 4, 4});
    }
    // Each draw covers the whole target, so a draw out of order would leave another texel than the
    // last.
    expectEveryTexel(sampled.read(recorder), texels[3]);
}

TEST(VulkanGraphicsPipelines, LineStripsRestartAndStagesShareTheirSpecialisation) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    SamplingPipeline sampling(4, false);
    RenderGraphicsPipelineDesc& desc = sampling.desc;
    desc.primitiveTopology = RenderPrimitiveTopology::LINE_STRIP;
    desc.depthTargetFormat = RenderFormat::D32_FLOAT_S8_UINT;
    desc.dynamicDepthBiasEnabled = true;
    // Vulkan ignores a constant ID that a stage does not declare, so one list can serve both
    // stages.
    const RenderSpecConstant constants[] = {{0, 1}, {1, 2}, {2, 3}};
    desc.specConstants = constants;
    desc.specConstantsCount = 3;
    VulkanGraphicsPipelineState state;
    buildVulkanGraphicsPipelineState(desc, locationRange(), state);
    EXPECT_TRUE(state.inputAssembly.primitiveRestartEnable);
    ASSERT_EQ(state.stages.size(), 2u);
    EXPECT_EQ(state.stages[0].stage, VK_SHADER_STAGE_VERTEX_BIT);
    EXPECT_EQ(state.stages[1].stage, VK_SHADER_STAGE_FRAGMENT_BIT);
    ASSERT_NE(state.stages[0].pSpecializationInfo, nullptr);
    // The same pointer, not just equal data: both stages refer to one specialisation block.
    EXPECT_EQ(state.stages[0].pSpecializationInfo, state.stages[1].pSpecializationInfo);
    EXPECT_EQ(state.stages[0].pSpecializationInfo->dataSize, 12u);
    auto pipeline = device.createGraphicsPipeline(desc);
    EXPECT_NE(static_cast<VulkanPipeline&>(*pipeline).vk, VK_NULL_HANDLE);
    EXPECT_EQ(static_cast<VulkanPipeline&>(*pipeline).type, RenderPipelineType::GRAPHICS);
}

TEST(VulkanGraphicsPipelines, UnwrittenSlotsOfAFixedBoundlessRangeHoldStandIns) {
    SampledDraw sampled;
    Recorder recorder;
    // Only the texture at slot 2 of the range is written.
    const std::uint8_t texel[4] = {10, 20, 30, 40};
    auto texture = sampled.texture(recorder, texel);
    // Positions 0 and 1 of the range are left unwritten, and so is everything after 2, yet the
    // draw must still be valid.
    sampled.set->setTexture(1 + 2, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    sampled.bindAndDraw(recorder, 2);
    expectEveryTexel(sampled.read(recorder), texel);
}

TEST(VulkanDescriptorSets, TheCountsTakeEachWriteBindDrawAndSubmission) {
    SampledDraw sampled;
    Recorder recorder;
    const std::uint8_t texel[4] = {1, 2, 3, 4};
    auto texture = sampled.texture(recorder, texel);
    // The upload's copy and barriers run here, before the first snapshot, so that they stay out of
    // the counts.
    recorder.run();

    // The counters are running totals, so the test subtracts this snapshot.
    const VulkanCommandCounts before = vulkanCommandCounts();
    sampled.set->setTexture(1 + 0, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    sampled.set->setTexture(1 + 1, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    // Drawn in the order 1, 0 with the same pipeline and set both times: the second bind is still
    // counted, as nothing is skipped for being bound already.
    sampled.bindAndDraw(recorder, 1);
    sampled.bindAndDraw(recorder, 0);
    recorder.run();
    const VulkanCommandCounts counted = vulkanCommandCounts() - before;
    EXPECT_EQ(counted.descriptorWrites, 2u);
    EXPECT_EQ(counted.pipelineBinds, 2u);
    EXPECT_EQ(counted.descriptorSetBinds, 2u);
    EXPECT_EQ(counted.pushConstants, 2u);
    EXPECT_EQ(counted.draws, 2u);
    EXPECT_EQ(counted.barriers, 2u) << "one into the target before each draw";
    EXPECT_EQ(counted.renderPasses, 2u) << "each barrier ends the pass";
    EXPECT_EQ(counted.renderPassPixels, 2u * 4 * 4);
    EXPECT_EQ(counted.submissions, 1u);
    EXPECT_EQ(counted.clears, 0u);
    EXPECT_EQ(counted.copies, 0u);
    EXPECT_EQ(counted.dispatches, 0u);
}

TEST(VulkanDescriptorSets, WritingWhatASlotHoldsWritesNothingAndAnythingElseIsWritten) {
    SampledDraw sampled;
    Recorder recorder;
    const std::uint8_t first[4] = {11, 22, 33, 44};
    const std::uint8_t second[4] = {55, 66, 77, 88};
    const std::uint8_t third[4] = {99, 111, 122, 133};
    auto a = sampled.texture(recorder, first);
    auto b = sampled.texture(recorder, second);
    recorder.run();
    // Counts writes since a snapshot without moving it, so repeated calls add up until before is
    // taken anew.
    const auto writesSince = [](const VulkanCommandCounts& before) {
        return (vulkanCommandCounts() - before).descriptorWrites;
    };

    VulkanCommandCounts before = vulkanCommandCounts();
    sampled.set->setTexture(1 + 0, a.get(), RenderTextureLayout::SHADER_READ, nullptr);
    EXPECT_EQ(writesSince(before), 1u);
    before = vulkanCommandCounts();
    sampled.set->setTexture(1 + 0, a.get(), RenderTextureLayout::SHADER_READ, nullptr);
    EXPECT_EQ(writesSince(before), 0u) << "the slot holds it already";
    sampled.bindAndDraw(recorder, 0);
    expectEveryTexel(sampled.read(recorder), first);

    before = vulkanCommandCounts();
    sampled.set->setTexture(1 + 0, a.get(), RenderTextureLayout::GENERAL, nullptr);
    EXPECT_EQ(writesSince(before), 1u) << "another layout";
    // Back to the layout the texture is really in before anything is drawn with it. The total is
    // 2, counted from the same snapshot.
    sampled.set->setTexture(1 + 0, a.get(), RenderTextureLayout::SHADER_READ, nullptr);
    EXPECT_EQ(writesSince(before), 2u);

    // The same texture in another slot, and another texture in the slot.
    before = vulkanCommandCounts();
    sampled.set->setTexture(1 + 1, a.get(), RenderTextureLayout::SHADER_READ, nullptr);
    sampled.set->setTexture(1 + 0, b.get(), RenderTextureLayout::SHADER_READ, nullptr);
    EXPECT_EQ(writesSince(before), 2u);
    sampled.bindAndDraw(recorder, 0);
    expectEveryTexel(sampled.read(recorder), second);

    // The slot's texture goes and a new one like it takes its place.
    b.reset();
    // The new texture may be given the address or handle the old one had, so the slot cannot tell
    // them apart by that alone; a write skipped here would leave it naming a texture that is gone.
    auto c = sampled.texture(recorder, third);
    recorder.run();
    before = vulkanCommandCounts();
    sampled.set->setTexture(1 + 0, c.get(), RenderTextureLayout::SHADER_READ, nullptr);
    EXPECT_EQ(writesSince(before), 1u);
    sampled.bindAndDraw(recorder, 0);
    expectEveryTexel(sampled.read(recorder), third);
}

TEST(VulkanDescriptorSets, ATextureEvictedWhileItsSlotStillNamesItMayBeBoundAndDrawnWith) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    VulkanDevice& vulkan = SharedLavapipeEnvironment::vulkan();
    SampledDraw sampled;
    Recorder recorder;
    const std::uint8_t keptTexel[4] = {10, 20, 30, 40};
    const std::uint8_t evictedTexel[4] = {50, 60, 70, 80};
    auto kept = sampled.texture(recorder, keptTexel);
    auto evicted = sampled.texture(recorder, evictedTexel);
    recorder.run();
    sampled.set->setTexture(1 + 0, kept.get(), RenderTextureLayout::SHADER_READ, nullptr);
    sampled.set->setTexture(1 + 1, evicted.get(), RenderTextureLayout::SHADER_READ, nullptr);

    // The cache lets the texture go; its slot still names it. Something new may
    // now take the place it had in memory.
    const std::uint32_t allocations = vulkan.allocator->statistics().allocationCount;
    evicted.reset();
    EXPECT_EQ(vulkan.allocator->statistics().allocationCount, allocations) << "held by its slot";
    auto unrelated = device.createTexture(textureDesc(1, 1, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE));

    // Position 1 still names the evicted texture while position 0 is drawn; binding the set must
    // be valid all the same.
    sampled.bindAndDraw(recorder, 0);
    expectEveryTexel(sampled.read(recorder), keptTexel);
    // 0 means no submission has stamped it. A slot holding a dangling reference could have stamped
    // this new texture, which may sit in the old one's place.
    EXPECT_EQ(static_cast<VulkanTexture&>(*unrelated).use->lastSubmission(), 0u)
        << "a submission that never used it left its stamp";

    // Written over, the evicted texture goes once no submission may read it.
    const std::uint32_t beforeOverwrite = vulkan.allocator->statistics().allocationCount;
    // The slot now names kept, as the one before it does already, so the last hold on the evicted
    // texture is gone.
    sampled.set->setTexture(1 + 1, kept.get(), RenderTextureLayout::SHADER_READ, nullptr);
    recorder.run();
    EXPECT_EQ(vulkan.allocator->statistics().allocationCount, beforeOverwrite - 1);
}

TEST(VulkanDescriptorSets, WritesRaceSubmissionsOfListsThatBoundTheSet) {
    SampledDraw sampled;
    Recorder recorder;
    const std::uint8_t texel[4] = {1, 2, 3, 4};
    std::vector<std::unique_ptr<RenderTexture>> textures;
    for (int i = 0; i < 4; i++) {
        textures.push_back(sampled.texture(recorder, texel));
    }
    recorder.run();
    auto queue = sampled.device.createCommandQueue(RenderCommandListType::DIRECT);
    auto list = queue->createCommandList();
    auto fence = sampled.device.createCommandFence();

    // Each round one thread records a list that binds the set; then, while it
    // submits the list and waits for it, another writes textures into the set
    // and now and then replaces one (an eviction).
    std::mutex mutex;
    std::condition_variable changed;
    // -1 means no round is done yet, so the writer waits for round 0 to be recorded. Both counters
    // are read and changed under mutex only.
    int recordedRound = -1;
    int writtenRound = -1;
    constexpr int rounds = 50;
    std::thread writer([&] {
        for (int round = 0; round < rounds; round++) {
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return recordedRound >= round; });
            }
            for (std::uint32_t i = 0; i < 8; i++) {
                std::uint32_t slot = i % 4;
                // Rounds 0, 4, 8 and so on replace the texture of slot 0, just before its first
                // write of the round.
                if (i == 0 && round % 4 == 0) {
                    // A recorder of its own, since the main thread is submitting at the same time.
                    // The texture's upload buffer joins sampled.uploads, which only this thread
                    // touches while it runs.
                    Recorder upload;
                    std::unique_ptr<RenderTexture> replacement = sampled.texture(upload, texel);
                    upload.run();
                    // Drops the old texture while its slot still names it and a submission may be
                    // using the set; the write below then replaces it.
                    textures[slot] = std::move(replacement);
                }
                // Flat indices 4 to 7. In rounds without a replacement the slot is offered the
                // texture it holds already.
                sampled.set->setTexture(4 + slot, textures[slot].get(), RenderTextureLayout::SHADER_READ, nullptr);
            }
            // The lock is taken only to publish the round, so the writes above run alongside the
            // submission.
            std::lock_guard lock(mutex);
            writtenRound = round;
            changed.notify_all();
        }
    });
    for (int round = 0; round < rounds; round++) {
        // The list can be recorded anew because the last round waited for its fence. The writer is
        // waiting too, so the set is bound before this round's writes begin.
        list->begin();
        list->setGraphicsPipelineLayout(sampled.sampling.layout.get());
        list->setGraphicsDescriptorSet(sampled.set.get(), 0);
        list->end();
        {
            std::lock_guard lock(mutex);
            // Published after end(), so the writes of this round can overlap the submission and
            // the wait for it, but not the recording.
            recordedRound = round;
            changed.notify_all();
        }
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        waitForFence(*queue, *fence);
        std::unique_lock lock(mutex);
        // Holds the next recording back until this round's writes are over.
        changed.wait(lock, [&] { return writtenRound >= round; });
    }
    // The thread uses the test's locals by reference, so it has to end before they do.
    writer.join();
}

TEST(VulkanShaders, ModulesKeepTheirEntryPoint) {
    auto module = shader(test_fill_comp);
    auto& native = static_cast<VulkanShader&>(*module);
    EXPECT_NE(native.vk, VK_NULL_HANDLE);
    EXPECT_EQ(native.entryPointName, "main");
    EXPECT_EQ(native.format, RenderShaderFormat::SPIRV);
    module->reservedOperation();
    // A null entry point name is accepted too, and the module keeps an empty name in its place.
    auto unnamed = SharedLavapipeEnvironment::device().createShader(test_fill_comp, sizeof(test_fill_comp), nullptr,
                                                                    RenderShaderFormat::SPIRV);
    EXPECT_EQ(static_cast<VulkanShader&>(*unnamed).entryPointName, "");
}

} // namespace
} // namespace kestra::test
