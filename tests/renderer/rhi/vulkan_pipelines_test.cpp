#include "lavapipe_helpers.hpp"

#include "kestra/vulkan_descriptor_set.hpp"
#include "kestra/vulkan_pipeline.hpp"
#include "kestra/vulkan_pipeline_layout.hpp"
#include "kestra/vulkan_pipeline_state.hpp"
#include "kestra/vulkan_shader.hpp"

#include <algorithm>
#include <cstdint>

#include "fill.comp.h"
#include "fullscreen.vert.h"
#include "sample.frag.h"
#include "constants.comp.h"

#include <gtest/gtest.h>

namespace kestra::test {
namespace {

template <std::size_t N>
std::unique_ptr<RenderShader> shader(const std::uint32_t (&words)[N]) {
    return SharedLavapipeEnvironment::device().createShader(words, sizeof(words), "main", RenderShaderFormat::SPIRV);
}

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
    RenderDescriptorRange ranges[2];
    RenderDescriptorSetDesc set;
    RenderPushConstantRange pushConstants[1] = {{0, 0, 0, 4, RenderShaderStageFlags::PIXEL}};
    std::unique_ptr<RenderPipelineLayout> layout;
    std::unique_ptr<RenderShader> vertex = shader(test_fullscreen_vert);
    std::unique_ptr<RenderShader> pixel = shader(test_sample_frag);
    RenderGraphicsPipelineDesc desc;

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

TEST(VulkanDescriptorSets, FlatIndicesWriteTheirBindingsElement) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::SAMPLER, 2, 0, nullptr},
                                            {RenderDescriptorRangeType::TEXTURE, 4, 1, nullptr}};
    auto set = device.createDescriptorSet(setDesc(ranges, 2));
    auto& native = static_cast<VulkanDescriptorSet&>(*set);
    ASSERT_NE(native.vk, VK_NULL_HANDLE);
    VulkanDescriptorSlot slot;
    ASSERT_TRUE(native.setLayout->slot(5, slot));
    EXPECT_EQ(native.setLayout->setBindings[slot.bindingIndex].binding, 1u);
    EXPECT_EQ(slot.arrayElement, 3u);
    EXPECT_FALSE(native.setLayout->slot(6, slot));

    auto sampler = device.createSampler(RenderSamplerDesc());
    auto texture = device.createTexture(textureDesc(4, 4, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE));
    set->setSampler(1, sampler.get());
    set->setTexture(5, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    // Nothing is written for a null resource or an index past the set.
    set->setTexture(4, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    set->setTexture(6, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set->setSampler(100, sampler.get());
}

TEST(VulkanDescriptorSets, ImmutableSamplersAreBakedIntoTheLayout) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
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
    EXPECT_NE(static_cast<VulkanDescriptorSet&>(*descriptorSet).vk, VK_NULL_HANDLE);
}

TEST(VulkanDescriptorSets, BoundlessRangesBecomeFixedRangesWithinTheDeviceLimit) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    ASSERT_FALSE(device.getCapabilities().descriptorIndexing);
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr},
                                            {RenderDescriptorRangeType::TEXTURE, 8192, 1, nullptr}};
    auto set = device.createDescriptorSet(setDesc(ranges, 2, true, 0));
    auto& native = static_cast<VulkanDescriptorSet&>(*set);
    ASSERT_NE(native.vk, VK_NULL_HANDLE);
    // Within both the sampled-image limit and the limit on all resources of a stage.
    const VkPhysicalDeviceLimits& limits = SharedLavapipeEnvironment::vulkan().physicalDeviceProperties.limits;
    const std::uint32_t expected = std::min(limits.maxPerStageDescriptorSampledImages, limits.maxPerStageResources - 1);
    EXPECT_EQ(native.setLayout->setBindings[1].descriptorCount, expected);
    EXPECT_TRUE(native.setLayout->fixedBoundless);
    EXPECT_EQ(native.descriptorCapacity, 1 + expected);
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
    compute.dispatch(recorder, count / 64);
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
    compute.descriptorSet->setBuffer(0, values.get(), 0, &view, nullptr);
    recorder->barriers(RenderBarrierStage::COMPUTE, &toCompute, 1, nullptr, 0);
    compute.dispatch(recorder, 1);
    recorder->barriers(RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
    recorder->copyBufferRegion(readback.get(), values.get(), 64 * 4 + 32);
    recorder->barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
    recorder.run();
    read = readBufferAs<std::uint32_t>(*readback, count);
    for (std::uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(read[i], i * 3) << "before the view's start " << i;
    }
    for (std::uint32_t i = 0; i < 64; i++) {
        ASSERT_EQ(read[8 + i], i * 3) << "from the view's start " << i;
    }
    EXPECT_EQ(read[72], 72u * 3) << "past the dispatch";
}

TEST(VulkanComputePipelines, SpecialisationConstantsReachTheShader) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    const RenderSpecConstant constants[] = {{3, 0x1111}, {7, 0x2222}, {11, 0xCAFE}};
    ComputeSetup compute(test_constants_comp, constants, 3);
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
    buildVulkanGraphicsPipelineState(desc, locationRange(), state);
    EXPECT_EQ(state.viewport.viewportCount, 1u);
    auto pipeline = device.createGraphicsPipeline(desc);
    auto& native = static_cast<VulkanGraphicsPipeline&>(*pipeline);
    ASSERT_NE(native.vk, VK_NULL_HANDLE);
    EXPECT_NE(native.renderPass, VK_NULL_HANDLE);

    auto depth = device.createTexture(textureDesc(8, 8, RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET));
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.depthAttachment = depth.get();
    auto framebuffer = device.createFramebuffer(framebufferDesc);
    EXPECT_EQ(framebuffer->getWidth(), 8u);
    EXPECT_EQ(framebuffer->getHeight(), 8u);

    Recorder recorder;
    RenderTextureBarrier toDepth{depth.get(), RenderTextureLayout::DEPTH_WRITE};
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toDepth, 1);
    recorder->setFramebuffer(framebuffer.get());
    recorder->clearDepth(true, false, 1.0f, 0, nullptr, 0);
    recorder->setPipeline(pipeline.get());
    recorder->setGraphicsPipelineLayout(layout.get());
    drawFullscreen(recorder, 8, 8, {0, 0, 4, 8});
    RenderTextureBarrier toCopy{depth.get(), RenderTextureLayout::COPY_SOURCE};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    auto readback = readTexture(recorder, *depth, RenderFormat::D32_FLOAT, 8, 8, 4);
    std::vector<float> read = readBufferAs<float>(*readback, 64);
    EXPECT_FLOAT_EQ(read[0], 0.5f) << "drawn inside the scissor";
    EXPECT_FLOAT_EQ(read[7], 1.0f) << "cleared outside the scissor";
    EXPECT_FLOAT_EQ(read[63], 1.0f);
}

TEST(VulkanGraphicsPipelines, LineStripsRestartAndStagesShareTheirSpecialisation) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    SamplingPipeline sampling(4, false);
    RenderGraphicsPipelineDesc& desc = sampling.desc;
    desc.primitiveTopology = RenderPrimitiveTopology::LINE_STRIP;
    desc.depthTargetFormat = RenderFormat::D32_FLOAT_S8_UINT;
    desc.dynamicDepthBiasEnabled = true;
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
    EXPECT_EQ(state.stages[0].pSpecializationInfo, state.stages[1].pSpecializationInfo);
    EXPECT_EQ(state.stages[0].pSpecializationInfo->dataSize, 12u);
    auto pipeline = device.createGraphicsPipeline(desc);
    EXPECT_NE(static_cast<VulkanPipeline&>(*pipeline).vk, VK_NULL_HANDLE);
    EXPECT_EQ(static_cast<VulkanPipeline&>(*pipeline).type, RenderPipelineType::GRAPHICS);
}

TEST(VulkanGraphicsPipelines, UnwrittenSlotsOfAFixedBoundlessRangeHoldStandIns) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    SamplingPipeline sampling(8192, true, 16);
    auto pipeline = device.createGraphicsPipeline(sampling.desc);
    auto descriptorSet = device.createDescriptorSet(sampling.set);
    auto sampler = device.createSampler(RenderSamplerDesc());
    descriptorSet->setSampler(0, sampler.get());

    // The texture at slot 2 of the range gets one texel uploaded from a footprint.
    auto texture = device.createTexture(textureDesc(1, 1, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE));
    auto upload = device.createBuffer(bufferDesc(256, RenderHeapType::UPLOAD, RenderBufferFlags::NONE));
    const std::uint8_t texel[4] = {10, 20, 30, 40};
    std::memcpy(upload->map(), texel, 4);
    upload->unmap();
    descriptorSet->setTexture(1 + 2, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);

    auto target =
        device.createTexture(textureDesc(4, 4, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET));
    const RenderTexture* attachments[] = {target.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    auto framebuffer = device.createFramebuffer(framebufferDesc);

    Recorder recorder;
    RenderTextureBarrier toCopy{texture.get(), RenderTextureLayout::COPY_DEST};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    recorder->copyTextureRegion(
        RenderTextureCopyLocation::Subresource(texture.get()),
        RenderTextureCopyLocation::PlacedFootprint(upload.get(), RenderFormat::R8G8B8A8_UNORM, 1, 1, 1, 1), 0, 0, 0,
        nullptr);
    RenderTextureBarrier toRead[] = {{texture.get(), RenderTextureLayout::SHADER_READ},
                                     {target.get(), RenderTextureLayout::RENDER_TARGET}};
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toRead, 2);
    recorder->setFramebuffer(framebuffer.get());
    recorder->setPipeline(pipeline.get());
    recorder->setGraphicsPipelineLayout(sampling.layout.get());
    recorder->setGraphicsDescriptorSet(descriptorSet.get(), 0);
    const std::uint32_t textureIndex = 2;
    recorder->setGraphicsPushConstants(0, &textureIndex, 0, 0);
    drawFullscreen(recorder, 4, 4, {0, 0, 4, 4});
    RenderTextureBarrier toReadback{target.get(), RenderTextureLayout::COPY_SOURCE};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toReadback, 1);
    auto readback = readTexture(recorder, *target, RenderFormat::R8G8B8A8_UNORM, 4, 4, 4);
    std::vector<std::uint8_t> read = readBuffer(*readback, 64);
    for (int texelIndex = 0; texelIndex < 16; texelIndex++) {
        for (int channel = 0; channel < 4; channel++) {
            ASSERT_EQ(read[texelIndex * 4 + channel], texel[channel]) << texelIndex << " " << channel;
        }
    }
}

TEST(VulkanShaders, ModulesKeepTheirEntryPoint) {
    auto module = shader(test_fill_comp);
    auto& native = static_cast<VulkanShader&>(*module);
    EXPECT_NE(native.vk, VK_NULL_HANDLE);
    EXPECT_EQ(native.entryPointName, "main");
    EXPECT_EQ(native.format, RenderShaderFormat::SPIRV);
    module->reservedOperation();
    auto unnamed = SharedLavapipeEnvironment::device().createShader(test_fill_comp, sizeof(test_fill_comp), nullptr,
                                                                    RenderShaderFormat::SPIRV);
    EXPECT_EQ(static_cast<VulkanShader&>(*unnamed).entryPointName, "");
}

} // namespace
} // namespace kestra::test
