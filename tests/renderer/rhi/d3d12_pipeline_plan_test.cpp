/*
 * Checks the translation of renderer pipeline settings into the numbers Direct3D 12 expects, using
 * plain values and no device. Small functions translate single enum values, and
 * planD3D12GraphicsPipeline combines such translations into a plan for a whole pipeline
 * description. The tables include raw values outside the enums, because an unknown value must map
 * to a fixed fallback instead of passing through.
 */
#include "d3d12/d3d12_pipeline_plan.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

// Direct3D 12's blend numbers: ZERO 1 .. SRC_ALPHA_SAT 11, BLEND_FACTOR 14 ..
// INV_SRC1_ALPHA 19; nothing at 12 and 13.
TEST(D3D12PipelinePlan, BlendFactorsOverEveryContractValue) {
    // Indexed by contract value. Values 1 to 11 keep their number, and 12 to 17 move up by two to
    // step over the gap, so 12 gives 14 and 17 gives 19. Value 0 and those from 18 on fall back to
    // 1, ZERO. The loop bound must match the length of this table.
    const std::uint32_t expected[] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 1, 1};
    for (std::uint32_t value = 0; value < 20; value++) {
        EXPECT_EQ(d3d12BlendValue(static_cast<RenderBlend>(value)), expected[value]) << "contract value " << value;
    }
    // Uses the enum name, which ties the numeric table to the enum's order: 18 sits at index 16,
    // so SRC1_ALPHA must have that value.
    EXPECT_EQ(d3d12BlendValue(RenderBlend::SRC1_ALPHA), 18u);
    EXPECT_EQ(d3d12BlendValue(static_cast<RenderBlend>(0xFFFFFFFF)), 1u);
}

// Sends the same raw number through four unrelated translations, since their valid ranges end at
// different points.
TEST(D3D12PipelinePlan, OperationsComparisonsAndStencilOps) {
    struct Case {
        std::uint32_t value;
        std::uint32_t blendOp, logicOp, comparison, stencilOp;
    };
    // Blend operations are valid from 1 to 5 and otherwise become 1, ADD. Logic operations are
    // shifted down by one, so 16 gives 15, and fall back to 0. Comparisons and stencil operations
    // keep 1 to 8 and otherwise become 1, which is NEVER for the former and KEEP for the latter.
    const Case cases[] = {
        {0, 1, 0, 1, 1},   {1, 1, 0, 1, 1},   {2, 2, 1, 2, 2},  {3, 3, 2, 3, 3},  {4, 4, 3, 4, 4},
        {5, 5, 4, 5, 5},   {6, 1, 5, 6, 6},   {7, 1, 6, 7, 7},  {8, 1, 7, 8, 8},  {9, 1, 8, 1, 1},
        {12, 1, 11, 1, 1}, {16, 1, 15, 1, 1}, {17, 1, 0, 1, 1}, {99, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d3d12BlendOperationValue(static_cast<RenderBlendOperation>(c.value)), c.blendOp) << c.value;
        EXPECT_EQ(d3d12LogicOperationValue(static_cast<RenderLogicOperation>(c.value)), c.logicOp) << c.value;
        EXPECT_EQ(d3d12ComparisonValue(static_cast<RenderComparisonFunction>(c.value)), c.comparison) << c.value;
        EXPECT_EQ(d3d12StencilOpValue(static_cast<RenderStencilOp>(c.value)), c.stencilOp) << c.value;
    }
    EXPECT_EQ(d3d12LogicOperationValue(RenderLogicOperation::COPY), 2u);
}

// A topology is needed in three forms: the broad type stored in the pipeline, the exact topology
// bound when drawing, and the strip cut setting. The two strips share a type with their lists, but
// differ in the bound value and have a cut value of 1.
TEST(D3D12PipelinePlan, TopologiesOverEveryContractValue) {
    struct Case {
        RenderPrimitiveTopology topology;
        std::uint32_t type, bind, stripCut;
    };
    const Case cases[] = {
        {RenderPrimitiveTopology::UNKNOWN, 0, 0, 0},       {RenderPrimitiveTopology::POINT_LIST, 1, 1, 0},
        {RenderPrimitiveTopology::LINE_LIST, 2, 2, 0},     {RenderPrimitiveTopology::LINE_STRIP, 2, 3, 1},
        {RenderPrimitiveTopology::TRIANGLE_LIST, 3, 4, 0}, {RenderPrimitiveTopology::TRIANGLE_STRIP, 3, 5, 1},
        {RenderPrimitiveTopology::TRIANGLE_FAN, 3, 0, 0},  {static_cast<RenderPrimitiveTopology>(7), 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d3d12TopologyTypeValue(c.topology), c.type) << static_cast<int>(c.topology);
        EXPECT_EQ(d3d12PrimitiveTopologyValue(c.topology), c.bind) << static_cast<int>(c.topology);
        EXPECT_EQ(d3d12StripCutValue(c.topology), c.stripCut) << static_cast<int>(c.topology);
    }
}

// Runs cull modes 0 to 4, of which 1 to 3 are valid. For 0 and 4 the function returns false but
// still fills in the plan, so its result must be checked before the plan is used.
TEST(D3D12PipelinePlan, RasterizerTableAndCullModes) {
    for (std::uint32_t mode = 0; mode < 5; mode++) {
        RenderGraphicsPipelineDesc desc;
        desc.cullMode = static_cast<RenderCullMode>(mode);
        // Mode 2 gets the named counter-clockwise value and the other rounds get raw numbers,
        // which must all leave the flag false.
        desc.frontFace = mode == 2 ? RenderFrontFace::COUNTER_CLOCKWISE : static_cast<RenderFrontFace>(mode);
        // Negative, to show that the bias keeps its sign. The two floats below are exactly
        // representable in binary, so comparing them for equality is sound.
        desc.depthBias = -7;
        desc.depthBiasClamp = 0.25f;
        desc.slopeScaledDepthBias = 1.5f;
        desc.depthClipEnabled = mode % 2 == 1;
        D3D12GraphicsPipelinePlan plan;
        bool made = planD3D12GraphicsPipeline(desc, plan);
        EXPECT_EQ(made, mode >= 1 && mode <= 3) << "cull mode " << mode;
        EXPECT_EQ(plan.cullMode, mode);
        EXPECT_EQ(plan.frontCounterClockwise, mode == 2) << "only COUNTER_CLOCKWISE turns the front";
        EXPECT_EQ(plan.depthBias, -7);
        EXPECT_EQ(plan.depthBiasClamp, 0.25f);
        EXPECT_EQ(plan.slopeScaledDepthBias, 1.5f);
        EXPECT_EQ(plan.depthClip, mode % 2 == 1);
    }
}

// Covers depth and stencil settings, mixing valid values with ones outside the enums. The cull
// mode is left at its default, which the plan accepts.
TEST(D3D12PipelinePlan, DepthStencilTable) {
    RenderGraphicsPipelineDesc desc;
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    desc.depthFunction = static_cast<RenderComparisonFunction>(0);
    desc.stencilEnabled = true;
    // The plan keeps just the low eight bits of the masks: 0x1F0 becomes 0xF0 and 0x30F becomes
    // 0x0F.
    desc.stencilReadMask = 0x1F0;
    desc.stencilWriteMask = 0x30F;
    // The initializer order is pass, fail, depth fail, function, which differs from the order of
    // the checks below. REPLACE is therefore found in passOp as 3, the raw 0 in failOp as 1, and
    // INVERT in depthFailOp as 6.
    desc.stencilFrontFace = {RenderStencilOp::REPLACE, static_cast<RenderStencilOp>(0), RenderStencilOp::INVERT,
                             RenderComparisonFunction::GREATER};
    desc.stencilBackFace = {RenderStencilOp::DECREMENT_AND_WRAP, RenderStencilOp::ZERO, static_cast<RenderStencilOp>(9),
                            static_cast<RenderComparisonFunction>(9)};
    D3D12GraphicsPipelinePlan plan;
    ASSERT_TRUE(planD3D12GraphicsPipeline(desc, plan));
    EXPECT_TRUE(plan.depthEnable);
    EXPECT_TRUE(plan.depthWriteAll);
    EXPECT_EQ(plan.depthFunction, 1u) << "depth function 0 is NEVER";
    EXPECT_TRUE(plan.stencilEnable);
    EXPECT_EQ(plan.stencilReadMask, 0xF0);
    EXPECT_EQ(plan.stencilWriteMask, 0x0F);
    // fail, depth fail, pass, function
    EXPECT_EQ(plan.frontFace.failOp, 1u) << "fail op 0 is KEEP";
    EXPECT_EQ(plan.frontFace.depthFailOp, 6u);
    EXPECT_EQ(plan.frontFace.passOp, 3u);
    EXPECT_EQ(plan.frontFace.function, 5u);
    EXPECT_EQ(plan.backFace.failOp, 2u);
    EXPECT_EQ(plan.backFace.depthFailOp, 1u);
    EXPECT_EQ(plan.backFace.passOp, 8u);
    EXPECT_EQ(plan.backFace.function, 1u);

    // Plans into the same object again, so the depth write flag set by the first call has to be
    // overwritten and not merely left alone.
    desc.depthWriteEnabled = false;
    desc.depthFunction = RenderComparisonFunction::ALWAYS;
    ASSERT_TRUE(planD3D12GraphicsPipeline(desc, plan));
    EXPECT_FALSE(plan.depthWriteAll);
    EXPECT_EQ(plan.depthFunction, 8u);
}

// Gives two targets different settings to show that neither takes over the other's, while the
// logic operation is shared.
TEST(D3D12PipelinePlan, EachTargetBlendsWithItsOwnSettings) {
    RenderGraphicsPipelineDesc desc;
    desc.renderTargetCount = 2;
    desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    desc.renderTargetFormat[1] = RenderFormat::R16G16B16A16_FLOAT;
    desc.renderTargetBlend[0] = {true,
                                 RenderBlend::SRC_ALPHA,
                                 RenderBlend::INV_SRC_ALPHA,
                                 RenderBlendOperation::ADD,
                                 RenderBlend::ONE,
                                 RenderBlend::ZERO,
                                 RenderBlendOperation::MAX,
                                 0x7};
    // Blending is off for this target, yet its factors and operations are still translated. The
    // unknown alpha factor becomes 1, ZERO, and the raw alpha operation 0 becomes 1, ADD.
    desc.renderTargetBlend[1] = {false,
                                 RenderBlend::SRC1_COLOR,
                                 RenderBlend::BLEND_FACTOR,
                                 RenderBlendOperation::REV_SUBTRACT,
                                 RenderBlend::INV_SRC1_ALPHA,
                                 RenderBlend::UNKNOWN,
                                 static_cast<RenderBlendOperation>(0),
                                 0xF};
    desc.logicOpEnabled = true;
    desc.logicOp = RenderLogicOperation::XOR;
    desc.alphaToCoverageEnabled = true;
    D3D12GraphicsPipelinePlan plan;
    ASSERT_TRUE(planD3D12GraphicsPipeline(desc, plan));
    EXPECT_TRUE(plan.alphaToCoverage);
    const D3D12TargetBlendPlan& first = plan.targets[0];
    EXPECT_TRUE(first.blendEnable);
    EXPECT_EQ(first.srcBlend, 5u);
    EXPECT_EQ(first.destBlend, 6u);
    EXPECT_EQ(first.blendOp, 1u);
    EXPECT_EQ(first.srcBlendAlpha, 2u);
    EXPECT_EQ(first.destBlendAlpha, 1u);
    EXPECT_EQ(first.blendOpAlpha, 5u);
    EXPECT_EQ(first.writeMask, 0x7);
    const D3D12TargetBlendPlan& second = plan.targets[1];
    EXPECT_FALSE(second.blendEnable);
    EXPECT_EQ(second.srcBlend, 16u);
    EXPECT_EQ(second.destBlend, 14u);
    EXPECT_EQ(second.blendOp, 3u);
    EXPECT_EQ(second.srcBlendAlpha, 19u);
    EXPECT_EQ(second.destBlendAlpha, 1u);
    EXPECT_EQ(second.blendOpAlpha, 1u);
    EXPECT_EQ(second.writeMask, 0xF);
    // The description holds one logic operation for the whole pipeline, and the plan repeats it in
    // both targets.
    for (const D3D12TargetBlendPlan* target : {&first, &second}) {
        EXPECT_TRUE(target->logicOpEnable);
        EXPECT_EQ(target->logicOp, 10u) << "XOR";
    }
    EXPECT_EQ(plan.renderTargetCount, 2u);
    EXPECT_EQ(plan.renderTargetFormats[0], 28) << "DXGI R8G8B8A8_UNORM";
    EXPECT_EQ(plan.renderTargetFormats[1], 10) << "DXGI R16G16B16A16_FLOAT";
    EXPECT_EQ(plan.targets[2].writeMask, 0) << "targets past the count stay empty";
}

// Covers depth formats, how an input element finds its slot, and the fan topology inside a full
// plan.
TEST(D3D12PipelinePlan, DepthFormatsInputStepsAndSamples) {
    EXPECT_EQ(d3d12DepthStencilFormatValue(RenderFormat::D32_FLOAT_S8_UINT), 20) << "D32_FLOAT_S8X24_UINT";
    EXPECT_EQ(d3d12DepthStencilFormatValue(RenderFormat::D32_FLOAT), 40);
    EXPECT_EQ(d3d12DepthStencilFormatValue(RenderFormat::D16_UNORM), 55);

    // The second slot has index 3 but sits at position 1 in the array, so elements must be matched
    // by the slot's own index and not by position.
    const RenderInputSlot slots[] = {{0, 16, RenderInputSlotClassification::PER_VERTEX_DATA},
                                     {3, 8, RenderInputSlotClassification::PER_INSTANCE_DATA}};
    // The fifth field names the slot: 0, 3 and 7. No slot has index 7, so that element falls back
    // to per-vertex data with a step rate of 0, where the per-instance element gets a rate of 1.
    const RenderInputElement elements[] = {{"POSITION", 0, 0, RenderFormat::R32G32B32_FLOAT, 0, 0},
                                           {"TEXCOORD", 1, 5, RenderFormat::R32G32_FLOAT, 3, 4},
                                           {"COLOR", 0, 0, RenderFormat::R8G8B8A8_UNORM, 7, 12}};
    RenderGraphicsPipelineDesc desc;
    desc.inputSlots = slots;
    desc.inputSlotsCount = 2;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
    desc.depthTargetFormat = RenderFormat::D32_FLOAT_S8_UINT;
    desc.multisampling.sampleCount = 4;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_FAN;
    D3D12GraphicsPipelinePlan plan;
    ASSERT_TRUE(planD3D12GraphicsPipeline(desc, plan));
    ASSERT_EQ(plan.inputSteps.size(), 3u);
    EXPECT_EQ(plan.inputSteps[0].classification, 0u);
    EXPECT_EQ(plan.inputSteps[0].stepRate, 0u);
    EXPECT_EQ(plan.inputSteps[1].classification, 1u) << "slot 3 is per instance";
    EXPECT_EQ(plan.inputSteps[1].stepRate, 1u);
    EXPECT_EQ(plan.inputSteps[2].classification, 0u) << "slot 7 names no slot";
    // The extra parentheses keep the commas in the braces from being read as separators between
    // macro arguments.
    EXPECT_EQ(plan.inputFormats, (std::vector<std::int32_t>{6, 16, 28}));
    EXPECT_EQ(plan.depthStencilFormat, 20);
    EXPECT_EQ(plan.sampleCount, 4u);
    EXPECT_EQ(plan.topologyType, 3u) << "a fan draws triangles";
    EXPECT_EQ(plan.bindTopology, 0u) << "but binds no topology";
}

} // namespace
} // namespace kestra
