/*
 * Chooses a graphics adapter, creates the native device on it and builds what the other objects
 * share: the four descriptor heaps, the ray-tracing layouts and the unified memory pool. Both
 * constructors set the device, its memory kind and its capabilities first and then call
 * createShared, which reads all three. After that the device mainly acts as a factory whose
 * objects get a pointer back to it. It also computes the sizes and records for acceleration
 * structure builds and gathers descriptor handles for shader binding tables. If no adapter
 * qualifies, the device pointer stays null and nothing shared is created.
 */
#include "d3d12/d3d12_device.hpp"

#include "d3d12/d3d12_buffer.hpp"
#include "d3d12/d3d12_command_queue.hpp"
#include "d3d12/d3d12_conversions.hpp"
#include "d3d12/d3d12_descriptor_set.hpp"
#include "d3d12/d3d12_framebuffer.hpp"
#include "d3d12/d3d12_interface.hpp"
#include "d3d12/d3d12_pipeline.hpp"
#include "d3d12/d3d12_pipeline_layout.hpp"
#include "d3d12/d3d12_pool.hpp"
#include "d3d12/d3d12_sampler.hpp"
#include "d3d12/d3d12_texture.hpp"

#include <cstdio>
#include <vector>

namespace kestra {

// These tie the back end's own constants to the API's values, so a mismatch stops the build
// instead of misreading a feature answer.
static_assert(D3D12RaytracingTier1_0 == D3D12_RAYTRACING_TIER_1_0);
static_assert(D3D12RaytracingTier1_1 == D3D12_RAYTRACING_TIER_1_1);
static_assert(D3D12ProgrammableSamplePositionsTier1 == D3D12_PROGRAMMABLE_SAMPLE_POSITIONS_TIER_1);
static_assert(D3D12AdapterFlagRemote == DXGI_ADAPTER_FLAG_REMOTE);
static_assert(D3D12AdapterFlagSoftware == DXGI_ADAPTER_FLAG_SOFTWARE);

namespace {

// Options 2, options 5 and architecture 1 of a device just made.
D3D12FeatureAnswers queryFeatures(ID3D12Device8* device, std::uint64_t dedicatedVideoMemory) {
    // Every structure starts zeroed and its success flag is kept beside the value, so a query that
    // fails can be told apart from one that answered zero.
    D3D12FeatureAnswers answers;
    D3D12_FEATURE_DATA_D3D12_OPTIONS2 options2 = {};
    answers.options2 =
        SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS2, &options2, sizeof(options2)));
    answers.programmableSamplePositionsTier = options2.ProgrammableSamplePositionsTier;
    D3D12_FEATURE_DATA_D3D12_OPTIONS5 options5 = {};
    answers.options5 =
        SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS5, &options5, sizeof(options5)));
    answers.raytracingTier = options5.RaytracingTier;
    D3D12_FEATURE_DATA_ARCHITECTURE1 architecture = {};
    answers.architecture1 =
        SUCCEEDED(device->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE1, &architecture, sizeof(architecture)));
    answers.unifiedMemory = architecture.UMA;
    answers.dedicatedVideoMemory = dedicatedVideoMemory;
    return answers;
}

// Reused between calls to setShaderBindingTableInfo to spare an allocation. Being per thread, it
// needs no lock, but its content lasts only until the next call on the same thread.
thread_local std::vector<std::uint64_t> rootArgumentScratch;

} // namespace

D3D12Device::D3D12Device(D3D12Interface* parentInterface, const std::string& preferredDeviceName)
    : renderInterface(parentInterface) {
    std::fprintf(stderr, "[d3d12dev] ctor start; enumerating adapters\n");
    D3D12FeatureAnswers takenAnswers;
    // Walks the adapters in the factory's order. A candidate and its device carry one reference
    // each, so a path that drops them must release whatever it holds by then.
    for (UINT index = 0;; index++) {
        IDXGIAdapter1* candidate = nullptr;
        if (renderInterface->factory->EnumAdapters1(index, &candidate) == DXGI_ERROR_NOT_FOUND) {
            break;
        }
        DXGI_ADAPTER_DESC1 adapterDesc = {};
        candidate->GetDesc1(&adapterDesc);
        std::fprintf(stderr, "[d3d12dev] adapter %u: '%ls' flags=0x%X\n", index, adapterDesc.Description,
                     static_cast<unsigned>(adapterDesc.Flags));
        // The flags are tested first, so no device is created on an adapter that would be refused
        // anyway.
        if (!d3d12AdapterUsable(adapterDesc.Flags)) {
            candidate->Release();
            continue;
        }

        ID3D12Device8* created = nullptr;
        // Level 11_0 is the minimum asked for, and the device may support more. Asking for
        // ID3D12Device8 also fails on a runtime that lacks that interface.
        HRESULT result = D3D12CreateDevice(candidate, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(&created));
        std::fprintf(stderr, "[d3d12dev]   D3D12CreateDevice(Device8) res=0x%lX dev=%p\n",
                     static_cast<unsigned long>(result), static_cast<void*>(created));
        if (FAILED(result)) {
            candidate->Release();
            continue;
        }

        // The field works both ways: it goes in as the highest model asked about and comes back as
        // the highest one supported, up to that limit.
        D3D12_FEATURE_DATA_SHADER_MODEL model = {D3D_SHADER_MODEL_6_0};
        result = created->CheckFeatureSupport(D3D12_FEATURE_SHADER_MODEL, &model, sizeof(model));
        // E_INVALIDARG is the runtime's answer to a shader model it does not know, and it does not
        // rule the adapter out. Any other failure does.
        if (FAILED(result) && result != E_INVALIDARG) {
            created->Release();
            candidate->Release();
            continue;
        }

        D3D12FeatureAnswers answers = queryFeatures(created, adapterDesc.DedicatedVideoMemory);
        std::string name = narrowD3D12String(adapterDesc.Description);
        // At this point device and description still belong to the adapter taken so far, so the
        // decision has to come before they are overwritten below.
        D3D12AdapterDecision decision = decideD3D12Adapter(device != nullptr, description.dedicatedVideoMemory, name,
                                                           adapterDesc.DedicatedVideoMemory, preferredDeviceName);
        if (decision == D3D12AdapterDecision::SKIP) {
            created->Release();
            candidate->Release();
            continue;
        }

        // The earlier choice is released before its pointers are replaced. The references in
        // created and candidate pass to the members, which is why this path does not release them.
        releaseD3D12(device);
        releaseD3D12(adapter);
        device = created;
        adapter = candidate;
        shaderModel = model.HighestShaderModel;
        // Kept outside the loop, because adapters enumerated later may be skipped and their
        // answers must not reach the capabilities.
        takenAnswers = answers;
        // Counts as unified only if the architecture query itself succeeded.
        unifiedMemory = answers.architecture1 && answers.unifiedMemory;
        description.name = name;
        description.vendor = adapterDesc.VendorId;
        description.dedicatedVideoMemory = adapterDesc.DedicatedVideoMemory;
        LARGE_INTEGER driverVersion = {};
        if (SUCCEEDED(adapter->CheckInterfaceSupport(__uuidof(IDXGIDevice), &driverVersion))) {
            description.driverVersion = static_cast<std::uint64_t>(driverVersion.QuadPart);
        }
        // Otherwise the search goes on, and a later adapter can still replace this one.
        if (decision == D3D12AdapterDecision::TAKE_AND_STOP) {
            break;
        }
    }

    // A constructor cannot return a failure, so callers have to test device before using the
    // object. The heaps do not exist in this case.
    if (device == nullptr) {
        std::fprintf(stderr, "Unable to create a D3D12 device with the required features.\n");
        return;
    }
    capabilities = d3d12DeviceCapabilities(takenAnswers);
    createShared();
}

// Wraps a device that already exists, with feature answers supplied by the caller instead of
// queried. The pointer must not be null.
D3D12Device::D3D12Device(ID3D12Device8* adopted, const D3D12FeatureAnswers& answers) : device(adopted) {
    // The destructor releases one reference, so one is added here and the caller keeps its own.
    device->AddRef();
    unifiedMemory = answers.architecture1 && answers.unifiedMemory;
    description.dedicatedVideoMemory = answers.dedicatedVideoMemory;
    capabilities = d3d12DeviceCapabilities(answers);
    createShared();
}

void D3D12Device::createShared() {
    // Resources are committed, each with memory of its own: no allocator to create.
    if (capabilities.raytracing) {
        // Both layouts come from otherwise empty descriptions and differ only in isLocal. Without
        // ray tracing the two pointers stay null.
        rtGlobalLayout = std::make_unique<D3D12PipelineLayout>(this, RenderPipelineLayoutDesc());
        RenderPipelineLayoutDesc local;
        local.isLocal = true;
        rtLocalLayout = std::make_unique<D3D12PipelineLayout>(this, local);
    }

    // A command list can have just one view heap and one sampler heap bound at a time, so
    // descriptor sets take runs of these two shared heaps instead of owning heaps.
    viewHeap = std::make_unique<D3D12DescriptorHeapAllocator>(device, D3D12ViewHeapSize,
                                                              D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    samplerHeap = std::make_unique<D3D12DescriptorHeapAllocator>(device, D3D12SamplerHeapSize,
                                                                 D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER);
    // Render target and depth descriptors are read by the CPU when commands are recorded, so these
    // two heaps are not shader visible.
    colorTargetHeap = std::make_unique<D3D12DescriptorHeapAllocator>(device, D3D12ColorTargetHeapSize,
                                                                     D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    depthTargetHeap = std::make_unique<D3D12DescriptorHeapAllocator>(device, D3D12DepthTargetHeapSize,
                                                                     D3D12_DESCRIPTOR_HEAP_TYPE_DSV);

    // createBuffer passes this pool to GPU_UPLOAD buffers. Without unified memory it stays null,
    // and they are created with no pool.
    if (unifiedMemory) {
        RenderPoolDesc poolDesc;
        poolDesc.heapType = RenderHeapType::GPU_UPLOAD;
        unifiedMemoryPool = std::make_unique<D3D12Pool>(this, poolDesc, true);
    }

    // The timestamp frequency can only be asked of a queue, so a direct queue is made for that one
    // question and released at the end.
    D3D12_COMMAND_QUEUE_DESC queueDesc = {};
    queueDesc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
    queueDesc.Priority = D3D12_COMMAND_QUEUE_PRIORITY_NORMAL;
    queueDesc.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
    ID3D12CommandQueue* queue = nullptr;
    HRESULT result = device->CreateCommandQueue(&queueDesc, IID_PPV_ARGS(&queue));
    if (FAILED(result)) {
        printD3D12Failure("CreateCommandQueue", result);
        // Nothing but the timestamp frequency is lost here: the heaps, layouts and pool are
        // already in place.
        return;
    }
    UINT64 frequency = 0;
    result = queue->GetTimestampFrequency(&frequency);
    if (FAILED(result)) {
        std::fprintf(stderr, "GetTimestampFrequency failed with error code 0x%lX. Timestamps will be inaccurate.\n",
                     static_cast<unsigned long>(result));
    } else {
        // In ticks per second: at 10,000,000 one tick lasts 100 nanoseconds.
        timestampFrequency = frequency;
    }
    queue->Release();
}

// Every object the device made must be gone first.
D3D12Device::~D3D12Device() {
    // A descriptor set's destructor gives its slots back through these heaps, so a set that
    // outlived them would use a dead pointer.
    viewHeap.reset();
    samplerHeap.reset();
    rtGlobalLayout.reset();
    rtLocalLayout.reset();
    releaseD3D12(device);
    releaseD3D12(adapter);
    unifiedMemoryPool.reset();
    depthTargetHeap.reset();
    colorTargetHeap.reset();
}

std::unique_ptr<RenderDescriptorSet> D3D12Device::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    // The result is not null even when a heap is full: the set then has a run with a count of 0
    // and ignores writes to it.
    return std::make_unique<D3D12DescriptorSet>(this, desc);
}

std::unique_ptr<RenderShader> D3D12Device::createShader(const void* data, std::uint64_t size,
                                                        const char* entryPointName, RenderShaderFormat format) {
    return std::make_unique<D3D12Shader>(this, data, size, entryPointName, format);
}

std::unique_ptr<RenderSampler> D3D12Device::createSampler(const RenderSamplerDesc& desc) {
    return std::make_unique<D3D12Sampler>(this, desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createComputePipeline(const RenderComputePipelineDesc& desc) {
    return std::make_unique<D3D12ComputePipeline>(this, desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    return std::make_unique<D3D12GraphicsPipeline>(this, desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                      const RenderPipeline* previousPipeline) {
    return std::make_unique<D3D12RaytracingPipeline>(this, desc, previousPipeline);
}

std::unique_ptr<RenderCommandQueue> D3D12Device::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<D3D12CommandQueue>(this, type);
}

std::unique_ptr<RenderBuffer> D3D12Device::createBuffer(const RenderBufferDesc& desc) {
    // For other heap types, or without unified memory, the pool is null.
    D3D12Pool* pool = desc.heapType == RenderHeapType::GPU_UPLOAD ? unifiedMemoryPool.get() : nullptr;
    return std::make_unique<D3D12Buffer>(this, pool, desc);
}

std::unique_ptr<RenderTexture> D3D12Device::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<D3D12Texture>(this, nullptr, desc);
}

std::unique_ptr<RenderAccelerationStructure>
D3D12Device::createAccelerationStructure(const RenderAccelerationStructureDesc& desc) {
    // Takes no device, because the structure is a place in a buffer and has no native object of
    // its own to create.
    return std::make_unique<D3D12AccelerationStructure>(desc);
}

std::unique_ptr<RenderPool> D3D12Device::createPool(const RenderPoolDesc& desc) {
    return std::make_unique<D3D12Pool>(this, desc, unifiedMemory);
}

std::unique_ptr<RenderPipelineLayout> D3D12Device::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return std::make_unique<D3D12PipelineLayout>(this, desc);
}

std::unique_ptr<RenderCommandFence> D3D12Device::createCommandFence() {
    return std::make_unique<D3D12CommandFence>(this);
}

std::unique_ptr<RenderCommandSemaphore> D3D12Device::createCommandSemaphore() {
    return std::make_unique<D3D12CommandSemaphore>(this);
}

std::unique_ptr<RenderFramebuffer> D3D12Device::createFramebuffer(const RenderFramebufferDesc& desc) {
    return std::make_unique<D3D12Framebuffer>(this, desc);
}

std::unique_ptr<RenderQueryPool> D3D12Device::createQueryPool(std::uint32_t queryCount) {
    return std::make_unique<D3D12QueryPool>(this, queryCount);
}

// Asks the driver how much memory a build needs. Count means geometries for a bottom level and
// instances for a top level, where geometries may be null.
void D3D12Device::querySizes(D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE type, bool preferFastBuild,
                             bool preferFastTrace, std::uint32_t count,
                             const D3D12_RAYTRACING_GEOMETRY_DESC* geometries, std::uint64_t& scratchSize,
                             std::uint64_t& structureSize) const {
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs = {};
    inputs.Type = type;
    inputs.Flags = d3d12BuildFlags(preferFastBuild, preferFastTrace);
    inputs.NumDescs = count;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    inputs.pGeometryDescs = geometries;
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO info = {};
    device->GetRaytracingAccelerationStructurePrebuildInfo(&inputs, &info);
    // Rounded up to 256-byte steps, so 1000 bytes become 1024 and 1024 stays as it is.
    scratchSize = d3d12AlignUp(info.ScratchDataSizeInBytes, D3D12BuildSizeAlignment);
    structureSize = d3d12AlignUp(info.ResultDataMaxSizeInBytes, D3D12BuildSizeAlignment);
}

void D3D12Device::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                            const RenderBottomLevelASMesh* meshes, std::uint32_t meshCount,
                                            bool preferFastBuild, bool preferFastTrace) {
    // The byte array below is sized with the constant but written as native records, so the two
    // sizes must agree.
    static_assert(sizeof(D3D12_RAYTRACING_GEOMETRY_DESC) == D3D12GeometryRecordSize);
    // Three meshes take 3 * 56 = 168 bytes.
    buildInfo.buildData.resize(D3D12GeometryRecordSize * meshCount);
    // The records live in buildInfo's own storage, so this pointer holds only while buildData is
    // not resized.
    auto* geometries = reinterpret_cast<D3D12_RAYTRACING_GEOMETRY_DESC*>(buildInfo.buildData.data());
    for (std::uint32_t i = 0; i < meshCount; i++) {
        geometries[i] = d3d12GeometryDesc(meshes[i]);
    }
    buildInfo.meshCount = meshCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    // Must follow the loop, since the driver reads the geometry records to work out the sizes.
    querySizes(D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL, preferFastBuild, preferFastTrace, meshCount,
               geometries, buildInfo.scratchSize, buildInfo.accelerationStructureSize);
}

void D3D12Device::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                         const RenderTopLevelASInstance* instances, std::uint32_t instanceCount,
                                         bool preferFastBuild, bool preferFastTrace) {
    // Multiplied in 64 bits so a large count cannot wrap. The array is zeroed, which also clears
    // the padding after the last record.
    buildInfo.instancesBufferData.assign(
        d3d12AlignUp(std::uint64_t(RenderTopLevelASInstanceRecordSize) * instanceCount, D3D12BuildSizeAlignment), 0);
    for (std::uint32_t i = 0; i < instanceCount; i++) {
        // An instance without a bottom level structure gets address 0, which Direct3D 12 treats as
        // an inactive instance.
        writeTopLevelASInstanceRecord(instances[i], d3d12BufferAddress(instances[i].bottomLevelAS),
                                      buildInfo.instancesBufferData.data() + RenderTopLevelASInstanceRecordSize * i);
    }
    buildInfo.instanceCount = instanceCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    // Top level sizes depend on the instance count and the flags, so no instance data is handed
    // over.
    querySizes(D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL, preferFastBuild, preferFastTrace, instanceCount,
               nullptr, buildInfo.scratchSize, buildInfo.accelerationStructureSize);
}

void D3D12Device::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                            const RenderShaderBindingPrograms& programs, const RenderPipeline* pipeline,
                                            const RenderDescriptorSet* const* descriptorSets) {
    const auto* d3d12Pipeline = static_cast<const D3D12Pipeline*>(pipeline);
    // The type is tested before the cast to the ray-tracing class below, because a static_cast
    // would not notice a compute or graphics pipeline.
    if (d3d12Pipeline == nullptr || d3d12Pipeline->type != RenderPipelineType::RAYTRACING) {
        std::fprintf(stderr,
                     "kestra: setShaderBindingTableInfo needs a ray-tracing pipeline; the table is unchanged.\n");
        return;
    }
    const auto* raytracing = static_cast<const D3D12RaytracingPipeline*>(d3d12Pipeline);
    const D3D12PipelineLayout* layout = raytracing->pipelineLayout;
    std::uint32_t argumentCount = layout != nullptr ? layout->rootCount : 0;
    std::vector<std::uint64_t>& arguments = rootArgumentScratch;
    // Zeroes every position, which also wipes what the last call left. Positions that no set fills
    // below reach the table as 0.
    arguments.assign(argumentCount, 0);
    if (layout != nullptr && descriptorSets != nullptr) {
        // descriptorSets must hold at least setCount entries in the layout's order. Single entries
        // may be null, and their positions stay 0.
        for (std::uint32_t i = 0; i < layout->setCount; i++) {
            const auto* set = static_cast<const D3D12DescriptorSet*>(descriptorSets[i]);
            if (set == nullptr) {
                continue;
            }
            std::uint32_t viewPosition = layout->setViewRootIndices[i];
            // Skips sets that own no view slots, and root positions outside the argument array.
            if (set->viewAllocation.count > 0 && set->viewAllocation.offset >= 0 && viewPosition < argumentCount) {
                // A descriptor table argument is the GPU handle of the set's first slot. With
                // 32-byte descriptors, a set at slot 100 gives the heap's start plus 3200.
                arguments[viewPosition] =
                    viewHeap->getShaderHandleAt(static_cast<std::uint32_t>(set->viewAllocation.offset)).ptr;
            }
            // Samplers sit in another heap and so need a table, and a root position, of their own.
            std::uint32_t samplerPosition = layout->setSamplerRootIndices[i];
            if (set->samplerAllocation.count > 0 && set->samplerAllocation.offset >= 0 &&
                samplerPosition < argumentCount) {
                arguments[samplerPosition] =
                    samplerHeap->getShaderHandleAt(static_cast<std::uint32_t>(set->samplerAllocation.offset)).ptr;
            }
        }
    }
    layoutD3D12ShaderBindingTable(tableInfo, programs, raytracing->programShaderIdentifiers, arguments.data(),
                                  argumentCount);
}

const RenderDeviceCapabilities& D3D12Device::getCapabilities() const {
    return capabilities;
}

const RenderDeviceDescription& D3D12Device::getDescription() const {
    return description;
}

RenderSampleCounts D3D12Device::getSampleCountsSupported(RenderFormat format) const {
    RenderSampleCounts counts = RenderSampleCounts::NONE;
    // Tries 1, 2, 4, 8, 16, 32 and 64 samples.
    for (std::uint32_t count = 1; count <= 64; count *= 2) {
        // Filled afresh on every pass, because the query writes its answer into the same
        // structure.
        D3D12_FEATURE_DATA_MULTISAMPLE_QUALITY_LEVELS levels = {};
        levels.Format = toDXGI(format);
        levels.SampleCount = count;
        levels.Flags = D3D12_MULTISAMPLE_QUALITY_LEVELS_FLAG_NONE;
        HRESULT result = device->CheckFeatureSupport(D3D12_FEATURE_MULTISAMPLE_QUALITY_LEVELS, &levels, sizeof(levels));
        // The query can succeed and still report zero quality levels, which means the count is not
        // supported for this format.
        if (SUCCEEDED(result) && levels.NumQualityLevels > 0) {
            // Each count is a power of two and serves as its own flag bit: support for 1 and 4
            // samples gives 1 | 4 = 5.
            counts |= static_cast<RenderSampleCounts>(count);
        }
    }
    return counts;
}

// A fixed answer that depends on neither the adapter nor the capabilities.
bool D3D12Device::unsupportedQueryA() const {
    return false;
}

bool D3D12Device::unsupportedQueryB() const {
    return false;
}

} // namespace kestra
