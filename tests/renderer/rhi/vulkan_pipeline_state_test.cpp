/*
 * Checks the translation of a pipeline description into Vulkan's create-info structures, without
 * creating a pipeline or a device. Several tests fill a RenderGraphicsPipelineDesc, pass it with a
 * sample-location range to buildVulkanGraphicsPipelineState and read the resulting state field by
 * field; others call the enum conversions or VulkanSpecialization::build directly. The state links
 * to its own members, as the sample-locations chain shows, so it is read in place and not copied.
 */
#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_pipeline_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestra {
namespace {

// For descriptions without custom sample locations, where the range has no bearing on the fields
// checked.
const float noLocations[2] = {0.0f, 0.0f};

bool hasDynamicState(const VulkanGraphicsPipelineState& state, VkDynamicState wanted) {
    return std::find(state.dynamicStates.begin(), state.dynamicStates.end(), wanted) != state.dynamicStates.end();
}

TEST(VulkanGraphicsPipelineState, ViewportCountFollowsTheTargetsAndIsNeverZero) {
    struct Case {
        std::uint32_t renderTargets;
        RenderFormat depth;
        std::uint32_t expected;
    };
    // With no targets the count is raised to 1; three targets give three viewports and three
    // scissors.
    const Case cases[] = {
        {0, RenderFormat::D32_FLOAT, 1},
        // The API has no pipelines without a viewport.
        {0, RenderFormat::UNKNOWN, 1},
        {1, RenderFormat::UNKNOWN, 1},
        {3, RenderFormat::D16_UNORM, 3},
    };
    for (const Case& c : cases) {
        RenderGraphicsPipelineDesc desc;
        desc.renderTargetCount = c.renderTargets;
        for (std::uint32_t i = 0; i < c.renderTargets; i++) {
            desc.renderTargetFormat[i] = RenderFormat::R8G8B8A8_UNORM;
        }
        desc.depthTargetFormat = c.depth;
        VulkanGraphicsPipelineState state;
        buildVulkanGraphicsPipelineState(desc, noLocations, state);
        EXPECT_EQ(state.viewport.viewportCount, c.expected) << c.renderTargets;
        EXPECT_EQ(state.viewport.scissorCount, c.expected) << c.renderTargets;
        // Only the viewport and scissor counts are raised to 1: colour formats and blend
        // attachments stay at the true target count, zero included.
        EXPECT_EQ(state.colorFormats.size(), c.renderTargets);
        EXPECT_EQ(state.colorBlend.attachmentCount, c.renderTargets);
        EXPECT_EQ(state.depthFormat, toVk(c.depth));
    }
}

TEST(VulkanGraphicsPipelineState, StripsTurnPrimitiveRestartOn) {
    struct Case {
        RenderPrimitiveTopology topology;
        VkPrimitiveTopology expected;
        bool restart;
    };
    // A strip can be cut by a restart index, while each element of a list stands alone. The fan
    // stays off too, and an unknown topology maps to the enum's MAX_ENUM value instead of some
    // usable one.
    const Case cases[] = {
        {RenderPrimitiveTopology::POINT_LIST, VK_PRIMITIVE_TOPOLOGY_POINT_LIST, false},
        {RenderPrimitiveTopology::LINE_LIST, VK_PRIMITIVE_TOPOLOGY_LINE_LIST, false},
        {RenderPrimitiveTopology::LINE_STRIP, VK_PRIMITIVE_TOPOLOGY_LINE_STRIP, true},
        {RenderPrimitiveTopology::TRIANGLE_LIST, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, false},
        {RenderPrimitiveTopology::TRIANGLE_STRIP, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP, true},
        {RenderPrimitiveTopology::TRIANGLE_FAN, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN, false},
        {RenderPrimitiveTopology::UNKNOWN, VK_PRIMITIVE_TOPOLOGY_MAX_ENUM, false},
    };
    for (const Case& c : cases) {
        RenderGraphicsPipelineDesc desc;
        desc.primitiveTopology = c.topology;
        VulkanGraphicsPipelineState state;
        buildVulkanGraphicsPipelineState(desc, noLocations, state);
        EXPECT_EQ(state.inputAssembly.topology, c.expected);
        EXPECT_EQ(state.inputAssembly.primitiveRestartEnable == VK_TRUE, c.restart) << static_cast<int>(c.topology);
    }
}

TEST(VulkanGraphicsPipelineState, DepthBiasIsOnWhenDynamicOrAnyFieldIsSet) {
    struct Case {
        bool dynamic;
        std::int32_t bias;
        float clamp;
        float slope;
        bool enabled;
    };
    // One field is set at a time. NaN compares unequal to zero, so it counts as set, while -0.0f
    // equals zero and leaves the bias off.
    const Case cases[] = {
        {false, 0, 0.0f, 0.0f, false},  {true, 0, 0.0f, 0.0f, true},
        {false, -3, 0.0f, 0.0f, true},  {false, 0, 0.5f, 0.0f, true},
        {false, 0, 0.0f, 1.5f, true},   {false, 0, std::numeric_limits<float>::quiet_NaN(), 0.0f, true},
        {false, 0, -0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        RenderGraphicsPipelineDesc desc;
        desc.dynamicDepthBiasEnabled = c.dynamic;
        desc.depthBias = c.bias;
        desc.depthBiasClamp = c.clamp;
        desc.slopeScaledDepthBias = c.slope;
        VulkanGraphicsPipelineState state;
        buildVulkanGraphicsPipelineState(desc, noLocations, state);
        EXPECT_EQ(state.rasterization.depthBiasEnable == VK_TRUE, c.enabled) << c.bias << " " << c.clamp;
        // Depth bias enters the dynamic list only when asked for; a fixed bias of -3 enables it
        // without making it dynamic. Viewport and scissor are dynamic in every case.
        EXPECT_EQ(hasDynamicState(state, VK_DYNAMIC_STATE_DEPTH_BIAS), c.dynamic);
        EXPECT_TRUE(hasDynamicState(state, VK_DYNAMIC_STATE_VIEWPORT));
        EXPECT_TRUE(hasDynamicState(state, VK_DYNAMIC_STATE_SCISSOR));
        if (c.enabled && c.bias != 0) {
            // -3 must arrive as -3.0f: Vulkan takes the constant factor as a float.
            EXPECT_EQ(state.rasterization.depthBiasConstantFactor, static_cast<float>(c.bias));
        }
    }
}

TEST(VulkanGraphicsPipelineState, RasterAndDepthStateFollowTheDescription) {
    RenderGraphicsPipelineDesc desc;
    desc.depthClipEnabled = true;
    desc.cullMode = RenderCullMode::BACK;
    desc.frontFace = RenderFrontFace::COUNTER_CLOCKWISE;
    desc.depthEnabled = true;
    desc.depthFunction = RenderComparisonFunction::GREATER_EQUAL;
    desc.stencilEnabled = true;
    desc.stencilReadMask = 0x0F;
    desc.stencilWriteMask = 0xF0;
    desc.stencilReference = 7;
    // The fields run pass, fail, depth fail, compare, as the checks on front below show; a
    // different operation in each makes a mix-up visible.
    desc.stencilFrontFace = {RenderStencilOp::REPLACE, RenderStencilOp::ZERO, RenderStencilOp::INVERT,
                             RenderComparisonFunction::EQUAL};
    desc.renderTargetCount = 1;
    desc.renderTargetFormat[0] = RenderFormat::B8G8R8A8_UNORM;
    desc.renderTargetBlend[0].blendEnabled = true;
    desc.renderTargetBlend[0].srcBlend = RenderBlend::SRC_ALPHA;
    desc.renderTargetBlend[0].dstBlend = RenderBlend::INV_SRC_ALPHA;
    desc.renderTargetBlend[0].blendOpAlpha = RenderBlendOperation::MAX;
    desc.renderTargetBlend[0].renderTargetWriteMask = 0x7;
    desc.multisampling.sampleCount = 4;
    VulkanGraphicsPipelineState state;
    buildVulkanGraphicsPipelineState(desc, noLocations, state);
    // Vulkan states the opposite: clipping on means clamping off.
    EXPECT_EQ(state.rasterization.depthClampEnable, VK_FALSE);
    EXPECT_EQ(state.rasterization.cullMode, static_cast<VkCullModeFlags>(VK_CULL_MODE_BACK_BIT));
    EXPECT_EQ(state.rasterization.frontFace, VK_FRONT_FACE_COUNTER_CLOCKWISE);
    EXPECT_EQ(state.depthStencil.depthCompareOp, VK_COMPARE_OP_GREATER_OR_EQUAL);
    EXPECT_EQ(state.depthStencil.front.passOp, VK_STENCIL_OP_REPLACE);
    EXPECT_EQ(state.depthStencil.front.failOp, VK_STENCIL_OP_ZERO);
    EXPECT_EQ(state.depthStencil.front.depthFailOp, VK_STENCIL_OP_INVERT);
    EXPECT_EQ(state.depthStencil.front.compareOp, VK_COMPARE_OP_EQUAL);
    // The description has one reference and one pair of masks, and Vulkan has them per face, so
    // the back face must receive them although only the front operations were set.
    EXPECT_EQ(state.depthStencil.back.reference, 7u);
    EXPECT_EQ(state.depthStencil.back.compareMask, 0x0Fu);
    EXPECT_EQ(state.depthStencil.back.writeMask, 0xF0u);
    EXPECT_EQ(state.blendAttachments[0].srcColorBlendFactor, VK_BLEND_FACTOR_SRC_ALPHA);
    EXPECT_EQ(state.blendAttachments[0].dstColorBlendFactor, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(state.blendAttachments[0].alphaBlendOp, VK_BLEND_OP_MAX);
    EXPECT_EQ(state.blendAttachments[0].colorWriteMask, 0x7u);
    EXPECT_EQ(state.colorFormats[0], VK_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(state.multisample.rasterizationSamples, VK_SAMPLE_COUNT_4_BIT);
    // Without custom sample locations nothing may be chained.
    EXPECT_EQ(state.multisample.pNext, nullptr);

    // The same state is built again over its old contents, and an unknown winding falls back to
    // clockwise.
    desc.frontFace = RenderFrontFace::UNKNOWN;
    buildVulkanGraphicsPipelineState(desc, noLocations, state);
    EXPECT_EQ(state.rasterization.frontFace, VK_FRONT_FACE_CLOCKWISE);
}

TEST(VulkanGraphicsPipelineState, SampleLocationsSpanTheDeviceRange) {
    EXPECT_FLOAT_EQ(vulkanSampleLocationCoordinate(-8, 0.0f, 0.9375f), 0.0f);
    EXPECT_FLOAT_EQ(vulkanSampleLocationCoordinate(7, 0.0f, 0.9375f), 0.9375f);
    // Positions run from -8 to 7, so 0 lies 8 of 15 steps up the range: 0.9375 * 8 / 15 = 0.5.
    EXPECT_FLOAT_EQ(vulkanSampleLocationCoordinate(0, 0.0f, 0.9375f), 0.5f);

    RenderGraphicsPipelineDesc desc;
    desc.multisampling.sampleCount = 4;
    desc.multisampling.sampleLocationsEnabled = true;
    // Opposite ends of the scale on the two axes, so x must come out as 0 and y as 0.9375.
    desc.multisampling.sampleLocations[0] = {-8, 7};
    const float range[2] = {0.0f, 0.9375f};
    VulkanGraphicsPipelineState state;
    buildVulkanGraphicsPipelineState(desc, range, state);
    // The chain points into the state itself, so moving or copying the state would leave pNext
    // aimed at the old object.
    ASSERT_EQ(state.multisample.pNext, &state.sampleLocationsState);
    const VkSampleLocationsInfoEXT& info = state.sampleLocationsState.sampleLocationsInfo;
    EXPECT_EQ(info.sampleLocationsPerPixel, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_EQ(info.sampleLocationGridSize.width, 1u);
    // One entry per sample for a 1x1 grid: 4 samples give 4 locations, though only the first was
    // filled in here.
    ASSERT_EQ(info.sampleLocationsCount, 4u);
    EXPECT_FLOAT_EQ(info.pSampleLocations[0].x, 0.0f);
    EXPECT_FLOAT_EQ(info.pSampleLocations[0].y, 0.9375f);
}

TEST(VulkanGraphicsPipelineState, ValuesOutsideTheTablesAreRejectedByTheApi) {
    EXPECT_EQ(vulkanCompareOp(RenderComparisonFunction::NEVER), VK_COMPARE_OP_NEVER);
    EXPECT_EQ(vulkanCompareOp(RenderComparisonFunction::ALWAYS), VK_COMPARE_OP_ALWAYS);
    EXPECT_EQ(vulkanCompareOp(RenderComparisonFunction::UNKNOWN), VK_COMPARE_OP_MAX_ENUM);
    EXPECT_EQ(toVk(RenderStencilOp::DECREMENT_AND_WRAP), VK_STENCIL_OP_DECREMENT_AND_WRAP);
    // The cast makes a value past the last operation; the conversion must map it to MAX_ENUM.
    EXPECT_EQ(toVk(static_cast<RenderStencilOp>(9)), VK_STENCIL_OP_MAX_ENUM);
    EXPECT_EQ(toVk(RenderBlend::SRC_ALPHA_SAT), VK_BLEND_FACTOR_SRC_ALPHA_SATURATE);
    EXPECT_EQ(toVk(RenderBlend::INV_SRC1_ALPHA), VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA);
    EXPECT_EQ(toVk(RenderBlend::UNKNOWN), VK_BLEND_FACTOR_MAX_ENUM);
    EXPECT_EQ(toVk(RenderBlendOperation::REV_SUBTRACT), VK_BLEND_OP_REVERSE_SUBTRACT);
    EXPECT_EQ(toVk(RenderBlendOperation::UNKNOWN), VK_BLEND_OP_MAX_ENUM);
    EXPECT_EQ(toVk(RenderLogicOperation::EQUIV), VK_LOGIC_OP_EQUIVALENT);
    EXPECT_EQ(toVk(RenderLogicOperation::OR_INVERTED), VK_LOGIC_OP_OR_INVERTED);
    EXPECT_EQ(toVk(static_cast<RenderLogicOperation>(17)), VK_LOGIC_OP_MAX_ENUM);
    EXPECT_EQ(toVk(RenderCullMode::UNKNOWN), static_cast<VkCullModeFlags>(VK_CULL_MODE_FLAG_BITS_MAX_ENUM));
}

TEST(VulkanSpecialization, ConstantsArePackedFourBytesApart) {
    // The IDs have gaps, so a mapping by position instead of by index would be caught.
    const RenderSpecConstant constants[] = {{3, 30}, {7, 70}, {11, 110}};
    VulkanSpecialization specialization;
    const VkSpecializationInfo* info = specialization.build(constants, 3);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->mapEntryCount, 3u);
    // Three 4-byte values, at offsets 0, 4 and 8.
    EXPECT_EQ(info->dataSize, 12u);
    for (std::uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(info->pMapEntries[i].constantID, constants[i].index);
        EXPECT_EQ(info->pMapEntries[i].offset, 4 * i);
        EXPECT_EQ(info->pMapEntries[i].size, 4u);
        EXPECT_EQ(static_cast<const std::uint32_t*>(info->pData)[i], constants[i].value);
    }
    // No constants give a null pointer, which Vulkan takes as no specialisation. The earlier info
    // is not read after this second build.
    EXPECT_EQ(specialization.build(nullptr, 0), nullptr);
}

} // namespace
} // namespace kestra
