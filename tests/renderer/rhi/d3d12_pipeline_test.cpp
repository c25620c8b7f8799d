#include "d3d12_failing_device.hpp"

#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_pipeline.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

using test::FailingD3D12Device;

// The native records over the API's own enumerators.
TEST(D3D12Pipeline, GraphicsRecordsCarryTheApiValues) {
    // No device sees the record built here, so the settings need not form a combination that the
    // API would accept. They are picked to differ from one another, so that two swapped fields
    // show up as a mismatch.
    RenderGraphicsPipelineDesc desc;
    desc.renderTargetCount = 2;
    desc.renderTargetFormat[0] = RenderFormat::B8G8R8A8_UNORM;
    desc.renderTargetFormat[1] = RenderFormat::R16G16B16A16_FLOAT;
    desc.renderTargetBlend[0] = {true,
                                 RenderBlend::SRC1_ALPHA,
                                 RenderBlend::INV_BLEND_FACTOR,
                                 RenderBlendOperation::REV_SUBTRACT,
                                 RenderBlend::SRC_ALPHA_SAT,
                                 RenderBlend::INV_SRC1_COLOR,
                                 RenderBlendOperation::MIN,
                                 0x3};
    // The source factor 0, destination factor 40 and operation 9 lie outside the tables. The
    // checks on the second target expect ZERO, ZERO and ADD in their place, so an unknown value
    // must not reach the native record as a raw number.
    desc.renderTargetBlend[1] = {false,
                                 static_cast<RenderBlend>(0),
                                 static_cast<RenderBlend>(40),
                                 static_cast<RenderBlendOperation>(9),
                                 RenderBlend::ONE,
                                 RenderBlend::ZERO,
                                 RenderBlendOperation::ADD,
                                 0xF};
    desc.logicOpEnabled = true;
    desc.logicOp = RenderLogicOperation::COPY;
    desc.cullMode = RenderCullMode::BACK;
    desc.frontFace = RenderFrontFace::COUNTER_CLOCKWISE;
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    desc.depthFunction = RenderComparisonFunction::GREATER_EQUAL;
    desc.stencilEnabled = true;
    // The second member is an operation outside the table and must come out as KEEP. The back face
    // is left alone, so its checked comparison shows the default, ALWAYS.
    desc.stencilFrontFace = {RenderStencilOp::INCREMENT_AND_WRAP, static_cast<RenderStencilOp>(0),
                             RenderStencilOp::DECREMENT_AND_CLAMP, RenderComparisonFunction::NOT_EQUAL};
    desc.depthTargetFormat = RenderFormat::D32_FLOAT_S8_UINT;
    desc.primitiveTopology = RenderPrimitiveTopology::LINE_STRIP;
    desc.multisampling.sampleCount = 4;
    const RenderInputSlot slots[] = {{1, 12, RenderInputSlotClassification::PER_INSTANCE_DATA}};
    // The element names slot 1, while the slot with that index sits at position 0 of its array.
    // The per-instance class expected further down therefore goes with the slot's own index, not
    // with its place in the array.
    const RenderInputElement elements[] = {{"POSITION", 2, 0, RenderFormat::R32G32B32_FLOAT, 1, 8}};
    desc.inputSlots = slots;
    desc.inputSlotsCount = 1;
    desc.inputElements = elements;
    desc.inputElementsCount = 1;

    D3D12GraphicsPipelinePlan plan;
    // The plan must succeed before the fill step, which takes it as input, so a failure ends the
    // test here.
    ASSERT_TRUE(planD3D12GraphicsPipeline(desc, plan));
    D3D12_GRAPHICS_PIPELINE_STATE_DESC state = {};
    // The native layout holds only a pointer and a count. The elements live in this vector, which
    // has to outlast any use of the state record.
    std::vector<D3D12_INPUT_ELEMENT_DESC> natives;
    fillD3D12GraphicsPipelineDesc(plan, desc, state, natives);

    // The two targets blend differently. Without independent blending D3D12 would apply the record
    // of target 0 to both.
    EXPECT_TRUE(state.BlendState.IndependentBlendEnable);
    const D3D12_RENDER_TARGET_BLEND_DESC& first = state.BlendState.RenderTarget[0];
    EXPECT_TRUE(first.BlendEnable);
    EXPECT_EQ(first.SrcBlend, D3D12_BLEND_SRC1_ALPHA);
    EXPECT_EQ(first.DestBlend, D3D12_BLEND_INV_BLEND_FACTOR);
    EXPECT_EQ(first.BlendOp, D3D12_BLEND_OP_REV_SUBTRACT);
    EXPECT_EQ(first.SrcBlendAlpha, D3D12_BLEND_SRC_ALPHA_SAT);
    EXPECT_EQ(first.DestBlendAlpha, D3D12_BLEND_INV_SRC1_COLOR);
    EXPECT_EQ(first.BlendOpAlpha, D3D12_BLEND_OP_MIN);
    EXPECT_EQ(first.LogicOp, D3D12_LOGIC_OP_COPY);
    EXPECT_EQ(first.RenderTargetWriteMask, 0x3);
    const D3D12_RENDER_TARGET_BLEND_DESC& second = state.BlendState.RenderTarget[1];
    EXPECT_EQ(second.SrcBlend, D3D12_BLEND_ZERO);
    EXPECT_EQ(second.DestBlend, D3D12_BLEND_ZERO);
    EXPECT_EQ(second.BlendOp, D3D12_BLEND_OP_ADD);
    // All 32 bits are set, so no sample is masked out.
    EXPECT_EQ(state.SampleMask, 0xFFFFFFFFu);

    EXPECT_EQ(state.RasterizerState.FillMode, D3D12_FILL_MODE_SOLID);
    EXPECT_EQ(state.RasterizerState.CullMode, D3D12_CULL_MODE_BACK);
    EXPECT_TRUE(state.RasterizerState.FrontCounterClockwise);
    // Multisampling stays off in the rasterizer record even with four samples. The sample count
    // travels in SampleDesc, checked at the end of this test.
    EXPECT_FALSE(state.RasterizerState.MultisampleEnable);
    EXPECT_EQ(state.RasterizerState.ConservativeRaster, D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF);

    EXPECT_EQ(state.DepthStencilState.DepthWriteMask, D3D12_DEPTH_WRITE_MASK_ALL);
    EXPECT_EQ(state.DepthStencilState.DepthFunc, D3D12_COMPARISON_FUNC_GREATER_EQUAL);
    // The contract's face is pass, fail, depth fail, compare.
    EXPECT_EQ(state.DepthStencilState.FrontFace.StencilFailOp, D3D12_STENCIL_OP_KEEP);
    EXPECT_EQ(state.DepthStencilState.FrontFace.StencilDepthFailOp, D3D12_STENCIL_OP_DECR_SAT);
    // In D3D12 plain INCR wraps around and the SAT forms clamp, so INCREMENT_AND_WRAP becomes INCR
    // and DECREMENT_AND_CLAMP becomes DECR_SAT.
    EXPECT_EQ(state.DepthStencilState.FrontFace.StencilPassOp, D3D12_STENCIL_OP_INCR);
    EXPECT_EQ(state.DepthStencilState.FrontFace.StencilFunc, D3D12_COMPARISON_FUNC_NOT_EQUAL);
    EXPECT_EQ(state.DepthStencilState.BackFace.StencilFunc, D3D12_COMPARISON_FUNC_ALWAYS);

    ASSERT_EQ(state.InputLayout.NumElements, 1u);
    EXPECT_STREQ(state.InputLayout.pInputElementDescs[0].SemanticName, "POSITION");
    EXPECT_EQ(natives[0].SemanticIndex, 2u);
    EXPECT_EQ(natives[0].Format, DXGI_FORMAT_R32G32B32_FLOAT);
    EXPECT_EQ(natives[0].InputSlot, 1u);
    EXPECT_EQ(natives[0].AlignedByteOffset, 8u);
    EXPECT_EQ(natives[0].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA);
    // Per-instance data steps once for each instance. D3D12 requires a rate of 0 for per-vertex
    // data, so the rate has to follow the slot class.
    EXPECT_EQ(natives[0].InstanceDataStepRate, 1u);

    // With a strip topology, index 0xFFFF ends the current strip and starts a new one.
    EXPECT_EQ(state.IBStripCutValue, D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF);
    // The pipeline record knows only the broad class, line. The exact topology, line strip, is set
    // on the command list, so the plan carries it separately in bindTopology.
    EXPECT_EQ(state.PrimitiveTopologyType, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE);
    EXPECT_EQ(static_cast<D3D_PRIMITIVE_TOPOLOGY>(plan.bindTopology), D3D_PRIMITIVE_TOPOLOGY_LINESTRIP);
    EXPECT_EQ(state.NumRenderTargets, 2u);
    EXPECT_EQ(state.RTVFormats[0], DXGI_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(state.RTVFormats[1], DXGI_FORMAT_R16G16B16A16_FLOAT);
    // DXGI names the 24 unused bits beside the stencil byte, hence the longer name for the same
    // depth and stencil layout.
    EXPECT_EQ(state.DSVFormat, DXGI_FORMAT_D32_FLOAT_S8X24_UINT);
    EXPECT_EQ(state.SampleDesc.Count, 4u);
    EXPECT_EQ(state.SampleDesc.Quality, 0u);
}

// Gives each test a fresh device over fresh call counters, so counts start at zero and can be
// compared with exact numbers.
class D3D12PipelineObjects : public ::testing::Test {
protected:
    void SetUp() override {
        D3D12FeatureAnswers answers;
        answers.options5 = true;
        answers.raytracingTier = 10;
        // Whatever the constructor prints is caught and dropped. The capture must end before a
        // test starts its own, because GoogleTest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        device = std::make_unique<D3D12Device>(&native, answers);
        testing::internal::GetCapturedStderr();
    }

    // Declared before the device, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the device goes first and its pointer stays valid until then.
    FailingD3D12Device native;
    std::unique_ptr<D3D12Device> device;
};

// Separates two kinds of failure: a description that is rejected before the API is called, which
// prints a message, and a valid one that the API refuses, which prints nothing. Both return an
// object, so callers must look at the native state and not only at the returned pointer.
TEST_F(D3D12PipelineObjects, ACullModeOutsideTheTableMakesNoStateAndSaysSo) {
    const RenderInputSlot slots[] = {{0, 16, RenderInputSlotClassification::PER_VERTEX_DATA}};
    RenderGraphicsPipelineDesc desc;
    desc.inputSlots = slots;
    desc.inputSlotsCount = 1;
    desc.cullMode = static_cast<RenderCullMode>(0);
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderPipeline> pipeline = device->createGraphicsPipeline(desc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kestra: cull mode 0 is not NONE, FRONT or BACK; the pipeline has no state.\n");
    ASSERT_NE(pipeline, nullptr);
    auto* graphics = static_cast<D3D12GraphicsPipeline*>(pipeline.get());
    EXPECT_EQ(graphics->d3d, nullptr);
    // The slot given in the description is not copied on this path, while the API failure below
    // does keep it with its stride of 16.
    EXPECT_TRUE(graphics->inputSlots.empty());
    EXPECT_EQ(native.graphicsPipelineCalls, 0u) << "the API is not asked";

    // A valid one is asked for and, failing, stays null in silence.
    desc.cullMode = RenderCullMode::FRONT;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_FAN;
    testing::internal::CaptureStderr();
    pipeline = device->createGraphicsPipeline(desc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The assignment above destroyed the first pipeline, so the cast pointer has to be taken again
    // before it is used.
    graphics = static_cast<D3D12GraphicsPipeline*>(pipeline.get());
    EXPECT_EQ(native.graphicsPipelineCalls, 1u);
    EXPECT_EQ(graphics->d3d, nullptr);
    ASSERT_EQ(graphics->inputSlots.size(), 1u);
    EXPECT_EQ(graphics->inputSlots[0].stride, 16u);
    EXPECT_EQ(graphics->topology, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED) << "fans bind no topology";
    // Graphics pipelines answer index 0 for any name tried here, even without native state. The
    // ray-tracing test expects the unknown index in the same situation.
    EXPECT_EQ(graphics->getProgram("anything").programIndex, 0u);
    // Naming a pipeline without native state must be harmless; there is no object to pass the name
    // to.
    graphics->setName("unnamed");

    testing::internal::CaptureStderr();
    // Compute creation follows the same pattern with a counter of its own: one call, no output and
    // an object whose native state is null.
    pipeline = device->createComputePipeline({});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(native.computePipelineCalls, 1u);
    EXPECT_EQ(static_cast<D3D12ComputePipeline*>(pipeline.get())->d3d, nullptr);
}

// Subobjects in the order libraries, hit groups, shader configuration and
// its association, local signature and its association, the empty global and
// local signatures, state object and pipeline configuration.
TEST_F(D3D12PipelineObjects, RaytracingStateObjectsInOrderAndTheirFailures) {
    using Type = RenderRaytracingShaderType;
    const RenderRaytracingPipelineLibraryExport exports[] = {
        {"RayGenMain", Type::RAYGEN, nullptr, nullptr, 0},
        {"MissMain", Type::MISS, "Miss", nullptr, 0},
        {"ClosestMain", Type::CLOSEST_HIT, nullptr, nullptr, 0},
    };
    // The three exports are split two and one over two libraries, so the list below starts with
    // two library subobjects. The hit group uses a shader from the second library.
    const RenderRaytracingPipelineLibrary libraries[] = {{nullptr, exports, 2}, {nullptr, exports + 2, 1}};
    const RenderRaytracingPipelineHitGroup hitGroup{"Opaque", "ClosestMain", nullptr, nullptr};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = libraries;
    desc.librariesCount = 2;
    desc.hitGroups = &hitGroup;
    desc.hitGroupsCount = 1;
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderPipeline> pipeline = device->createRaytracingPipeline(desc, nullptr);
    // Unlike graphics and compute, a refused ray-tracing pipeline is reported, with the name of
    // the API call and its result code.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CreateStateObject failed with error code 0x8007000E.\n");
    ASSERT_NE(pipeline, nullptr);

    using S = D3D12_STATE_SUBOBJECT_TYPE;
    // Eleven entries, compared in sequence. Each association directly follows the subobject it
    // ties to a list of exports.
    const std::vector<S> order = {D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY,
                                  D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY,
                                  D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP,
                                  D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG,
                                  D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION,
                                  D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE,
                                  D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION,
                                  D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE,
                                  D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE,
                                  D3D12_STATE_SUBOBJECT_TYPE_STATE_OBJECT_CONFIG,
                                  D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG};
    EXPECT_EQ(native.lastSubobjectTypes, order);
    EXPECT_FALSE(native.lastStateObjectWasAddition);
    // The shader configuration lists its names in sorted order, while the local signature lists
    // them as the libraries declare them. Both are compared as vectors, so order counts.
    EXPECT_EQ(native.lastShaderConfigExports, (std::vector<std::wstring>{L"Miss", L"Opaque", L"RayGenMain"}))
        << "every program; the hit group's shader is none";
    EXPECT_EQ(native.lastLocalSignatureExports, (std::vector<std::wstring>{L"RayGenMain", L"Miss", L"ClosestMain"}))
        << "every library export";
    auto* raytracing = static_cast<D3D12RaytracingPipeline*>(pipeline.get());
    EXPECT_EQ(raytracing->stateObject, nullptr);
    EXPECT_TRUE(raytracing->programShaderIdentifiers.empty());
    // Miss is a valid program name in the description, but without a state object there are no
    // identifiers and the lookup finds nothing.
    EXPECT_EQ(raytracing->getProgram("Miss").programIndex, RenderUnknownProgramIndex);

    // With state updates and a previous pipeline, the subobjects are added to it.
    desc.stateUpdateEnabled = true;
    testing::internal::CaptureStderr();
    // The previous pipeline has a null state object itself, since its creation failed. The call
    // still takes the path that adds to a state object, as the message and the recorded flag show.
    std::unique_ptr<RenderPipeline> grown = device->createRaytracingPipeline(desc, pipeline.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "AddToStateObject failed with error code 0x8007000E.\n");
    EXPECT_TRUE(native.lastStateObjectWasAddition);

    // A binding table over a pipeline without identifiers keeps its layout
    // with zero records.
    const std::uint32_t rayGen[] = {0};
    RenderShaderBindingPrograms programs;
    programs.rayGen = {rayGen, 1};
    RenderShaderBindingTableInfo table;
    device->setShaderBindingTableInfo(table, programs, pipeline.get(), nullptr);
    EXPECT_EQ(table.groups.rayGen.stride, 64u);
    // One 64-byte record, rounded up to 256 bytes.
    EXPECT_EQ(table.tableBufferData.size(), 256u);

    testing::internal::CaptureStderr();
    RenderShaderBindingTableInfo untouched;
    // With no pipeline the call reports the problem and returns without laying out anything, so
    // the fresh table keeps its empty buffer.
    device->setShaderBindingTableInfo(untouched, programs, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kestra: setShaderBindingTableInfo needs a ray-tracing pipeline; the table is unchanged.\n");
    EXPECT_TRUE(untouched.tableBufferData.empty());
}

} // namespace
} // namespace kestra
