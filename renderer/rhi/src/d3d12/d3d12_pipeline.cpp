/*
 * Turns renderer pipeline descriptions into Direct3D 12 compute, graphics and ray-tracing state.
 * Graphics goes through a plan of plain numbers that is cast to API enums, which is why the
 * asserts pin those enums' values. Ray tracing assembles a list of subobjects that point at one
 * another, creates or extends a state object from it, and then reads back one shader identifier
 * per program. A failed creation leaves the native pointer null, and naming and destruction are
 * written to cope with that.
 */
#include "d3d12/d3d12_pipeline.hpp"

#include "d3d12/d3d12_conversions.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_pipeline_layout.hpp"
#include "d3d12/d3d12_sampler.hpp"
#include "kestra/render_shader_binding_table.hpp"

#include <cstdio>
#include <cstring>

namespace kestra {

// The shared tables count as the API does.
static_assert(D3D12_BLEND_SRC_ALPHA_SAT == 11 && D3D12_BLEND_BLEND_FACTOR == 14 && D3D12_BLEND_INV_SRC1_ALPHA == 19);
static_assert(D3D12_BLEND_OP_ADD == 1 && D3D12_BLEND_OP_MAX == 5);
static_assert(D3D12_LOGIC_OP_CLEAR == 0 && D3D12_LOGIC_OP_COPY == 2 && D3D12_LOGIC_OP_OR_INVERTED == 15);
static_assert(D3D12_COMPARISON_FUNC_NEVER == 1 && D3D12_COMPARISON_FUNC_ALWAYS == 8);
static_assert(D3D12_STENCIL_OP_KEEP == 1 && D3D12_STENCIL_OP_DECR == 8);
static_assert(D3D12_CULL_MODE_NONE == 1 && D3D12_CULL_MODE_FRONT == 2 && D3D12_CULL_MODE_BACK == 3);
static_assert(D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED == D3D12StripCutDisabled &&
              D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF == D3D12StripCut0xFFFF);
static_assert(D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT == 1 && D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE == 3);
static_assert(D3D_PRIMITIVE_TOPOLOGY_POINTLIST == 1 && D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP == 5);
static_assert(D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA == 1);
static_assert(DXGI_FORMAT_R32G8X24_TYPELESS == DXGIFormatR32G8X24Typeless &&
              DXGI_FORMAT_D32_FLOAT_S8X24_UINT == DXGIFormatD32FloatS8X24Uint);
static_assert(D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES == D3D12ShaderIdentifierSize);
// The shared record alignment equals the API's table alignment of 64 bytes, a multiple of the 32 a
// record needs, so a record placed at it can also begin a table.
static_assert(D3D12_RAYTRACING_SHADER_RECORD_BYTE_ALIGNMENT == 32 &&
              D3D12_RAYTRACING_SHADER_TABLE_BYTE_ALIGNMENT == D3D12ShaderRecordAlignment);

namespace {

// An absent stage becomes a null pointer with size zero, which is how the API is told that a stage
// such as the geometry shader is unused. Otherwise the result points into the shader's own bytes,
// so the shader must stay alive until the pipeline has been created.
D3D12_SHADER_BYTECODE bytecode(const RenderShader* shader) {
    if (shader == nullptr) {
        return {};
    }
    const auto* d3d12Shader = static_cast<const D3D12Shader*>(shader);
    return {d3d12Shader->bytes.data(), d3d12Shader->bytes.size()};
}

// The signature is borrowed: no reference is added, and the layout stays its owner.
ID3D12RootSignature* rootSignature(const RenderPipelineLayout* layout) {
    return layout != nullptr ? static_cast<const D3D12PipelineLayout*>(layout)->rootSignature : nullptr;
}

void nameObject(ID3D12Object* object, const std::string& name) {
    // The object is null when creating the pipeline failed, and naming such a pipeline does
    // nothing.
    if (object != nullptr) {
        object->SetName(wideD3D12String(name).c_str());
    }
}

// Reused from one graphics pipeline to the next to save allocations, and kept per thread so that
// pipelines can be built on several threads at once. The contents hold only until the next
// graphics pipeline on the same thread, so nothing may keep a pointer into them.
thread_local D3D12GraphicsPipelinePlan graphicsPlanScratch;
thread_local std::vector<D3D12_INPUT_ELEMENT_DESC> inputElementScratch;

} // namespace

// Whatever the name, the answer is program 0. D3D12RaytracingPipeline looks the name up instead.
RenderPipelineProgram D3D12Pipeline::getProgram(const std::string&) const {
    return RenderPipelineProgram{0};
}

D3D12ComputePipeline::D3D12ComputePipeline(D3D12Device* parentDevice, const RenderComputePipelineDesc& desc)
    : D3D12Pipeline(parentDevice, RenderPipelineType::COMPUTE) {
    D3D12_COMPUTE_PIPELINE_STATE_DESC state = {};
    state.pRootSignature = rootSignature(desc.pipelineLayout);
    state.CS = bytecode(desc.computeShader);
    state.NodeMask = 0;
    state.Flags = D3D12_PIPELINE_STATE_FLAG_NONE;
    // A failed creation leaves the state null and prints nothing.
    if (FAILED(device->device->CreateComputePipelineState(&state, IID_PPV_ARGS(&d3d)))) {
        d3d = nullptr;
    }
}

D3D12ComputePipeline::~D3D12ComputePipeline() {
    releaseD3D12(d3d);
}

void D3D12ComputePipeline::setName(const std::string& name) const {
    nameObject(d3d, name);
}

// Writes the fixed-function part of the state; the root signature and shaders are the caller's.
// The state must arrive zeroed, because targets past the plan's count are not touched. The plan
// must have been made from this same description, as their input elements are matched by index. On
// return the state points into elements, which must therefore stay unchanged until the pipeline is
// created.
void fillD3D12GraphicsPipelineDesc(const D3D12GraphicsPipelinePlan& plan, const RenderGraphicsPipelineDesc& desc,
                                   D3D12_GRAPHICS_PIPELINE_STATE_DESC& state,
                                   std::vector<D3D12_INPUT_ELEMENT_DESC>& elements) {
    state.BlendState.AlphaToCoverageEnable = plan.alphaToCoverage;
    // Without this the API would apply the blend state of target 0 to all targets and ignore the
    // others.
    state.BlendState.IndependentBlendEnable = TRUE;
    for (std::uint32_t i = 0; i < plan.renderTargetCount; i++) {
        const D3D12TargetBlendPlan& from = plan.targets[i];
        D3D12_RENDER_TARGET_BLEND_DESC& target = state.BlendState.RenderTarget[i];
        target.BlendEnable = from.blendEnable;
        target.LogicOpEnable = from.logicOpEnable;
        target.SrcBlend = static_cast<D3D12_BLEND>(from.srcBlend);
        target.DestBlend = static_cast<D3D12_BLEND>(from.destBlend);
        target.BlendOp = static_cast<D3D12_BLEND_OP>(from.blendOp);
        target.SrcBlendAlpha = static_cast<D3D12_BLEND>(from.srcBlendAlpha);
        target.DestBlendAlpha = static_cast<D3D12_BLEND>(from.destBlendAlpha);
        target.BlendOpAlpha = static_cast<D3D12_BLEND_OP>(from.blendOpAlpha);
        target.LogicOp = static_cast<D3D12_LOGIC_OP>(from.logicOp);
        target.RenderTargetWriteMask = from.writeMask;
    }
    // All bits set, so no sample is masked out.
    state.SampleMask = 0xFFFFFFFF;

    D3D12_RASTERIZER_DESC& rasterizer = state.RasterizerState;
    rasterizer.FillMode = D3D12_FILL_MODE_SOLID;
    rasterizer.CullMode = static_cast<D3D12_CULL_MODE>(plan.cullMode);
    rasterizer.FrontCounterClockwise = plan.frontCounterClockwise;
    rasterizer.DepthBias = plan.depthBias;
    rasterizer.DepthBiasClamp = plan.depthBiasClamp;
    rasterizer.SlopeScaledDepthBias = plan.slopeScaledDepthBias;
    rasterizer.DepthClipEnable = plan.depthClip;
    // This only selects how lines are antialiased; the number of samples comes from SampleDesc
    // further down.
    rasterizer.MultisampleEnable = FALSE;
    rasterizer.AntialiasedLineEnable = FALSE;
    rasterizer.ForcedSampleCount = 0;
    rasterizer.ConservativeRaster = D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF;

    D3D12_DEPTH_STENCIL_DESC& depthStencil = state.DepthStencilState;
    depthStencil.DepthEnable = plan.depthEnable;
    depthStencil.DepthWriteMask = plan.depthWriteAll ? D3D12_DEPTH_WRITE_MASK_ALL : D3D12_DEPTH_WRITE_MASK_ZERO;
    depthStencil.DepthFunc = static_cast<D3D12_COMPARISON_FUNC>(plan.depthFunction);
    depthStencil.StencilEnable = plan.stencilEnable;
    depthStencil.StencilReadMask = plan.stencilReadMask;
    depthStencil.StencilWriteMask = plan.stencilWriteMask;
    auto face = [](const D3D12StencilFacePlan& from) {
        // Filled by position, so the order must stay that of the API struct: stencil fail, depth
        // fail, pass, then the comparison.
        return D3D12_DEPTH_STENCILOP_DESC{
            static_cast<D3D12_STENCIL_OP>(from.failOp), static_cast<D3D12_STENCIL_OP>(from.depthFailOp),
            static_cast<D3D12_STENCIL_OP>(from.passOp), static_cast<D3D12_COMPARISON_FUNC>(from.function)};
    };
    depthStencil.FrontFace = face(plan.frontFace);
    depthStencil.BackFace = face(plan.backFace);

    elements.clear();
    for (std::size_t i = 0; i < plan.inputSteps.size(); i++) {
        const RenderInputElement& from = desc.inputElements[i];
        D3D12_INPUT_ELEMENT_DESC element = {};
        // Only the pointer is taken, so the caller's string must last until the pipeline is
        // created.
        element.SemanticName = from.semanticName;
        element.SemanticIndex = from.semanticIndex;
        element.Format = static_cast<DXGI_FORMAT>(plan.inputFormats[i]);
        element.InputSlot = from.slotIndex;
        element.AlignedByteOffset = from.alignedByteOffset;
        element.InputSlotClass = static_cast<D3D12_INPUT_CLASSIFICATION>(plan.inputSteps[i].classification);
        // The API requires a step rate of 0 for per-vertex data; a per-instance element with rate
        // 2 advances once every two instances.
        element.InstanceDataStepRate = plan.inputSteps[i].stepRate;
        elements.push_back(element);
    }
    // Taken after the loop, since adding elements may move the array.
    state.InputLayout = {elements.data(), static_cast<UINT>(elements.size())};
    state.IBStripCutValue = static_cast<D3D12_INDEX_BUFFER_STRIP_CUT_VALUE>(plan.stripCut);
    state.PrimitiveTopologyType = static_cast<D3D12_PRIMITIVE_TOPOLOGY_TYPE>(plan.topologyType);
    state.NumRenderTargets = plan.renderTargetCount;
    for (std::uint32_t i = 0; i < plan.renderTargetCount; i++) {
        state.RTVFormats[i] = static_cast<DXGI_FORMAT>(plan.renderTargetFormats[i]);
    }
    state.DSVFormat = static_cast<DXGI_FORMAT>(plan.depthStencilFormat);
    state.SampleDesc = {plan.sampleCount, 0};
    state.NodeMask = 0;
    state.Flags = D3D12_PIPELINE_STATE_FLAG_NONE;
}

D3D12GraphicsPipeline::D3D12GraphicsPipeline(D3D12Device* parentDevice, const RenderGraphicsPipelineDesc& desc)
    : D3D12Pipeline(parentDevice, RenderPipelineType::GRAPHICS) {
    D3D12GraphicsPipelinePlan& plan = graphicsPlanScratch;
    // On failure the constructor stops here, with the native state still null and no input slots
    // or topology recorded.
    if (!planD3D12GraphicsPipeline(desc, plan)) {
        // Said, where the API would be asked for a state it cannot make.
        std::fprintf(stderr, "kestra: cull mode %u is not NONE, FRONT or BACK; the pipeline has no state.\n",
                     static_cast<unsigned>(desc.cullMode));
        return;
    }
    D3D12_GRAPHICS_PIPELINE_STATE_DESC state = {};
    state.pRootSignature = rootSignature(desc.pipelineLayout);
    state.VS = bytecode(desc.vertexShader);
    state.GS = bytecode(desc.geometryShader);
    state.PS = bytecode(desc.pixelShader);
    fillD3D12GraphicsPipelineDesc(plan, desc, state, inputElementScratch);
    // Copied, because the description's array belongs to the caller and the pipeline outlives this
    // call.
    inputSlots.assign(desc.inputSlots, desc.inputSlots + desc.inputSlotsCount);
    // The native state knows only the broad topology type, while the command list needs the exact
    // one: a triangle strip has type 3 in the state but is bound as 5.
    topology = static_cast<D3D_PRIMITIVE_TOPOLOGY>(plan.bindTopology);
    if (FAILED(device->device->CreateGraphicsPipelineState(&state, IID_PPV_ARGS(&d3d)))) {
        d3d = nullptr;
    }
}

D3D12GraphicsPipeline::~D3D12GraphicsPipeline() {
    releaseD3D12(d3d);
}

void D3D12GraphicsPipeline::setName(const std::string& name) const {
    nameObject(d3d, name);
}

// Works in stages: collect library exports, hit groups and program names, list them as subobjects,
// create the state object, then look up each program's identifier. The descriptions refer to each
// other by raw pointer, so all the local arrays must stay in place until the state object exists.
D3D12RaytracingPipeline::D3D12RaytracingPipeline(D3D12Device* parentDevice, const RenderRaytracingPipelineDesc& desc,
                                                 const RenderPipeline* previousPipeline)
    : D3D12Pipeline(parentDevice, RenderPipelineType::RAYTRACING),
      pipelineLayout(static_cast<const D3D12PipelineLayout*>(desc.pipelineLayout)) {
    // Counted up front so the arrays below can be reserved to their final size.
    std::uint32_t exportCount = 0;
    for (std::uint32_t l = 0; l < desc.librariesCount; l++) {
        exportCount += desc.libraries[l].exportsCount;
    }
    // Every record below points into these; none of them grows once filled.
    std::vector<std::wstring> exportNames;
    std::vector<std::wstring> importNames;
    // The reserve is needed for correctness, not just speed: a short string keeps its characters
    // inside the object, so a reallocation would leave earlier c_str pointers dangling.
    exportNames.reserve(exportCount);
    importNames.reserve(exportCount);
    std::vector<D3D12_EXPORT_DESC> exports;
    exports.reserve(exportCount);
    std::vector<D3D12_DXIL_LIBRARY_DESC> libraries(desc.librariesCount);
    std::vector<LPCWSTR> libraryExportNames;
    libraryExportNames.reserve(exportCount);
    for (std::uint32_t l = 0; l < desc.librariesCount; l++) {
        const RenderRaytracingPipelineLibrary& library = desc.libraries[l];
        // Marks where this library's exports begin in the shared array. If the first library has
        // two exports and the second three, the second starts at index 2 and its pointer is the
        // array's start plus 2.
        std::size_t first = exports.size();
        for (std::uint32_t e = 0; e < library.exportsCount; e++) {
            const RenderRaytracingPipelineLibraryExport& libraryExport = library.exports[e];
            exportNames.push_back(wideD3D12String(raytracingPipelineName(libraryExport)));
            importNames.push_back(wideD3D12String(libraryExport.importName != nullptr ? libraryExport.importName : ""));
            // The first name is the one the pipeline exports, and the second is the one found in
            // the shader library, so an entry point can be renamed on the way in.
            exports.push_back({exportNames.back().c_str(), importNames.back().c_str(), D3D12_EXPORT_FLAG_NONE});
            libraryExportNames.push_back(exportNames.back().c_str());
        }
        libraries[l].DXILLibrary = bytecode(library.shader);
        libraries[l].NumExports = static_cast<UINT>(library.exportsCount);
        // With a count of zero and no list, the API exports everything the library contains.
        libraries[l].pExports = library.exportsCount > 0 ? exports.data() + first : nullptr;
    }

    std::vector<std::wstring> hitNames;
    // Each group adds at most four names: its own and three shader imports. Three groups reserve
    // 12, so the pointers handed out by the helper below stay valid. A new kind of name would need
    // this factor raised.
    hitNames.reserve(std::size_t(desc.hitGroupsCount) * 4);
    std::vector<D3D12_HIT_GROUP_DESC> hitGroups(desc.hitGroupsCount);
    auto wide = [&](const char* name) -> LPCWSTR {
        // A null import means that the group has no shader of that kind, so it must stay null
        // rather than become an empty string.
        if (name == nullptr) {
            return nullptr;
        }
        hitNames.push_back(wideD3D12String(name));
        return hitNames.back().c_str();
    };
    for (std::uint32_t h = 0; h < desc.hitGroupsCount; h++) {
        const RenderRaytracingPipelineHitGroup& from = desc.hitGroups[h];
        hitGroups[h].HitGroupExport = wide(from.hitGroupName != nullptr ? from.hitGroupName : "");
        hitGroups[h].Type = D3D12_HIT_GROUP_TYPE_TRIANGLES;
        hitGroups[h].AnyHitShaderImport = wide(from.anyHitName);
        hitGroups[h].ClosestHitShaderImport = wide(from.closestHitName);
        hitGroups[h].IntersectionShaderImport = wide(from.intersectionName);
    }

    // A sorted set without duplicates. Its order is relied on twice: when the wide names are built
    // and when the identifiers are read back.
    std::set<std::string> programNames = d3d12RaytracingProgramNames(desc);
    std::vector<std::wstring> programWideNames;
    std::vector<LPCWSTR> programPointers;
    for (const std::string& name : programNames) {
        programWideNames.push_back(wideD3D12String(name));
    }
    // A separate loop, because the list of wide names is not reserved and may move its strings
    // while it grows. Pointers are taken only once it is complete.
    for (const std::wstring& name : programWideNames) {
        programPointers.push_back(name.c_str());
    }

    D3D12_RAYTRACING_SHADER_CONFIG shaderConfig = {desc.maxPayloadSize, desc.maxAttributeSize};
    D3D12_LOCAL_ROOT_SIGNATURE localSignature = {pipelineLayout != nullptr ? pipelineLayout->rootSignature : nullptr};
    D3D12_GLOBAL_ROOT_SIGNATURE emptyGlobal = {device->rtGlobalLayout ? device->rtGlobalLayout->rootSignature
                                                                      : nullptr};
    D3D12_LOCAL_ROOT_SIGNATURE emptyLocal = {device->rtLocalLayout ? device->rtLocalLayout->rootSignature : nullptr};
    // The API extends a state object only if it was itself created with this flag, so a pipeline
    // meant to serve as a later previousPipeline must have had state updates enabled.
    D3D12_STATE_OBJECT_CONFIG objectConfig = {
        desc.stateUpdateEnabled ? D3D12_STATE_OBJECT_FLAG_ALLOW_STATE_OBJECT_ADDITIONS : D3D12_STATE_OBJECT_FLAG_NONE};
    D3D12_RAYTRACING_PIPELINE_CONFIG pipelineConfig = {desc.maxRecursionDepth};

    // The associations name their subobject by address: filled in once the
    // array is complete.
    std::vector<D3D12_STATE_SUBOBJECT> subobjects;
    for (const D3D12_DXIL_LIBRARY_DESC& library : libraries) {
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY, &library});
    }
    for (const D3D12_HIT_GROUP_DESC& hitGroup : hitGroups) {
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP, &hitGroup});
    }
    // Remembered as an index, since the array may still move. With two libraries and one hit group
    // this is 3, the local signature follows at 5, and the finished list has 11 entries.
    std::size_t shaderConfigIndex = subobjects.size();
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG, &shaderConfig});
    D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION shaderConfigAssociation = {
        nullptr, static_cast<UINT>(programPointers.size()), programPointers.data()};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION, &shaderConfigAssociation});
    std::size_t localSignatureIndex = subobjects.size();
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE, &localSignature});
    // Ties the pipeline layout's signature to the library exports only; hit group names are not in
    // this list.
    D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION localAssociation = {nullptr, static_cast<UINT>(libraryExportNames.size()),
                                                               libraryExportNames.data()};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION, &localAssociation});
    // The global signature and the empty local one get no association, so the API treats them as
    // defaults for exports not explicitly tied to another of the same type.
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE, &emptyGlobal});
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE, &emptyLocal});
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_STATE_OBJECT_CONFIG, &objectConfig});
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG, &pipelineConfig});
    // The subobjects hold the addresses of these two association records, so filling the records
    // in now is still seen by the create call.
    shaderConfigAssociation.pSubobjectToAssociate = &subobjects[shaderConfigIndex];
    localAssociation.pSubobjectToAssociate = &subobjects[localSignatureIndex];

    D3D12_STATE_OBJECT_DESC objectDesc = {D3D12_STATE_OBJECT_TYPE_RAYTRACING_PIPELINE,
                                          static_cast<UINT>(subobjects.size()), subobjects.data()};
    const auto* previous = static_cast<const D3D12RaytracingPipeline*>(previousPipeline);
    // Extending needs both a previous pipeline and the update flag; with either missing, the state
    // object is built from scratch.
    if (previous != nullptr && desc.stateUpdateEnabled) {
        HRESULT result =
            device->device->AddToStateObject(&objectDesc, previous->stateObject, IID_PPV_ARGS(&stateObject));
        if (FAILED(result)) {
            printD3D12Failure("AddToStateObject", result);
            stateObject = nullptr;
            return;
        }
    } else {
        HRESULT result = device->device->CreateStateObject(&objectDesc, IID_PPV_ARGS(&stateObject));
        if (FAILED(result)) {
            printD3D12Failure("CreateStateObject", result);
            stateObject = nullptr;
            return;
        }
    }

    // Shader identifiers are reached through this second interface. If it can't be had, the state
    // object is kept but no programs are registered, so each name lookup answers unknown.
    HRESULT result = stateObject->QueryInterface(IID_PPV_ARGS(&stateObjectProperties));
    if (FAILED(result)) {
        printD3D12Failure("QueryInterface", result);
        stateObjectProperties = nullptr;
        return;
    }
    std::size_t index = 0;
    for (const std::string& name : programNames) {
        // Starts as zeros and stays so when the API doesn't find the name. The entry is added all
        // the same, which keeps program indices in step with the names.
        D3D12ShaderIdentifier identifier = {};
        const void* found = stateObjectProperties->GetShaderIdentifier(programWideNames[index].c_str());
        if (found != nullptr) {
            std::memcpy(identifier.data(), found, identifier.size());
        }
        // A program is its position in the identifier list: the first name in sorted order gets 0,
        // the next 1. The size must be read before the push below.
        nameProgramMap[name] = RenderPipelineProgram{static_cast<std::uint32_t>(programShaderIdentifiers.size())};
        programShaderIdentifiers.push_back(identifier);
        index++;
    }
}

D3D12RaytracingPipeline::~D3D12RaytracingPipeline() {
    // Creation and QueryInterface each gave a reference, so both pointers are released.
    releaseD3D12(stateObjectProperties);
    releaseD3D12(stateObject);
}

void D3D12RaytracingPipeline::setName(const std::string& name) const {
    nameObject(stateObject, name);
}

RenderPipelineProgram D3D12RaytracingPipeline::getProgram(const std::string& name) const {
    auto found = nameProgramMap.find(name);
    // A missing name gives the unknown index rather than 0, because 0 is a real program here.
    return found != nameProgramMap.end() ? found->second : RenderPipelineProgram{RenderUnknownProgramIndex};
}

} // namespace kestra
