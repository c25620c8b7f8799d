#include "recording_device.hpp"

namespace Lanth::test {

namespace {

// Notes its destruction in the device's log.
class Logged {
public:
    // Keeps a reference and a bare pointer: the kind must be a string that outlives the object, as
    // the literals passed below do.
    Logged(RecordingDevice& owner, const char* kind) : device(owner), name(kind) {}
    // The two lists grow together, so entry i of both describes one destruction. The address
    // serves only for comparison, since the object is already going away.
    void log(const void* object) {
        device.destroyed.push_back(name);
        device.destroyedObjects.push_back(object);
    }

private:
    RecordingDevice& device;
    const char* name;
};

// Logs from the destructor body, while its Logged member is still alive; members are destroyed
// after the body ends.
class StandInSampler final : public kestra::RenderSampler {
public:
    explicit StandInSampler(RecordingDevice& device) : logged(device, "sampler") {}
    ~StandInSampler() override { logged.log(this); }

private:
    Logged logged;
};

// Takes no device and logs nothing, so a shader's destruction leaves no entry in the destroyed
// lists.
class StandInShader final : public kestra::RenderShader {
public:
    void reservedOperation() override {}
};

class StandInLayout final : public kestra::RenderPipelineLayout {
public:
    explicit StandInLayout(RecordingDevice& device) : logged(device, "layout") {}
    ~StandInLayout() override { logged.log(this); }

private:
    Logged logged;
};

// Accepts a name and forgets it, and answers each program query with a value-initialised program.
class StandInPipeline final : public kestra::RenderPipeline {
public:
    explicit StandInPipeline(RecordingDevice& device) : logged(device, "pipeline") {}
    ~StandInPipeline() override { logged.log(this); }
    void setName(const std::string&) const override {}
    kestra::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }

private:
    Logged logged;
};

// Drops each binding it is given. A test can see the description a set was made from, but not what
// was later written into the set.
class StandInDescriptorSet final : public kestra::RenderDescriptorSet {
public:
    void setBuffer(std::uint32_t, const kestra::RenderBuffer*, std::uint64_t, const kestra::RenderBufferStructuredView*,
                   const kestra::RenderBufferFormattedView*) override {}
    void setTexture(std::uint32_t, const kestra::RenderTexture*, kestra::RenderTextureLayout,
                    const kestra::RenderTextureView*) override {}
    void setSampler(std::uint32_t, const kestra::RenderSampler*) override {}
    void setAccelerationStructure(std::uint32_t, const kestra::RenderAccelerationStructure*) override {}
};

} // namespace

RecordingDevice::RecordingDevice(kestra::RenderDevice* innerDevice) : inner(innerDevice) {}

// Copies the arrays behind the description, so the caller's may vanish after the call. For two
// ranges, the first without immutable samplers and the second with two, immutableSamplers becomes
// {{}, {s0, s1}}.
RecordingDevice::SetCopy RecordingDevice::copySet(const kestra::RenderDescriptorSetDesc& desc) {
    SetCopy copy;
    copy.ranges.assign(desc.descriptorRanges, desc.descriptorRanges + desc.descriptorRangesCount);
    for (const kestra::RenderDescriptorRange& range : copy.ranges) {
        // Added before the null test, so that immutableSamplers[i] belongs to ranges[i] even where
        // a range has none.
        copy.immutableSamplers.emplace_back();
        if (range.immutableSampler != nullptr) {
            // Reads range.count pointers, so the caller's array must hold that many. The pointer
            // inside the copied range still refers to the caller's array; after the call, read
            // this list instead.
            copy.immutableSamplers.back().assign(range.immutableSampler, range.immutableSampler + range.count);
        }
    }
    copy.lastRangeIsBoundless = desc.lastRangeIsBoundless;
    copy.boundlessRangeSize = desc.boundlessRangeSize;
    copy.stages = desc.stages;
    return copy;
}

std::unique_ptr<kestra::RenderDescriptorSet>
RecordingDevice::createDescriptorSet(const kestra::RenderDescriptorSetDesc& desc) {
    // Noted before the object is made, so the request shows up even if the inner device returns
    // null.
    descriptorSets.push_back(copySet(desc));
    if (inner != nullptr) {
        return inner->createDescriptorSet(desc);
    }
    return std::make_unique<StandInDescriptorSet>();
}

std::unique_ptr<kestra::RenderShader> RecordingDevice::createShader(const void* data, std::uint64_t size,
                                                                    const char* entryPointName,
                                                                    kestra::RenderShaderFormat format) {
    // A std::string cannot be built from a null pointer, hence the empty string for a missing
    // entry point; the inner device still gets the pointer as passed. Only the address and size of
    // the shader data are kept, not the bytes.
    shaders.push_back({data, size, entryPointName != nullptr ? entryPointName : "", format});
    std::unique_ptr<kestra::RenderShader> shader =
        inner != nullptr ? inner->createShader(data, size, entryPointName, format) : std::make_unique<StandInShader>();
    // Assignment replaces an older entry: once a shader is destroyed, a new one may get the same
    // address, and the record must then describe the new one.
    shaderObjects[shader.get()] = shaders.back();
    return shader;
}

// Returns a copy, so a pipeline's record stays readable after its shader is destroyed. An unknown
// shader yields an empty record.
RecordingDevice::ShaderCall RecordingDevice::shaderCall(const kestra::RenderShader* shader) const {
    auto found = shaderObjects.find(shader);
    // A failed creation by the inner device is stored under the null key; the null test keeps that
    // entry from being reported for a stage that has no shader.
    return found != shaderObjects.end() && shader != nullptr ? found->second : ShaderCall();
}

std::unique_ptr<kestra::RenderSampler> RecordingDevice::createSampler(const kestra::RenderSamplerDesc& desc) {
    std::unique_ptr<kestra::RenderSampler> sampler =
        inner != nullptr ? inner->createSampler(desc) : std::make_unique<StandInSampler>(*this);
    // Description and address are pushed together, so the same index in samplerDescs and samplers
    // means the same sampler.
    samplerDescs.push_back(desc);
    samplers.push_back(sampler.get());
    return sampler;
}

// Takes no lock, unlike the graphics version, so it must not overlap with another pipeline
// creation on a second thread.
std::unique_ptr<kestra::RenderPipeline>
RecordingDevice::createComputePipeline(const kestra::RenderComputePipelineDesc& desc) {
    std::unique_ptr<kestra::RenderPipeline> pipeline =
        inner != nullptr ? inner->createComputePipeline(desc) : std::make_unique<StandInPipeline>(*this);
    PipelineCall& call = pipelines[pipeline.get()];
    // Clears what an earlier pipeline at a reused address may have left, such as its graphics flag
    // or vertex shader.
    call = PipelineCall();
    call.layout = desc.pipelineLayout;
    call.compute = shaderCall(desc.computeShader);
    pipelineOrder.push_back(pipeline.get());
    return pipeline;
}

std::unique_ptr<kestra::RenderPipeline>
RecordingDevice::createGraphicsPipeline(const kestra::RenderGraphicsPipelineDesc& desc) {
    // A refused pipeline leaves no trace in pipelines or pipelineOrder. As the lock is not yet
    // held, the hook may wait for another thread that is making a pipeline without blocking it.
    if (beforeGraphicsPipeline && !beforeGraphicsPipeline(desc)) {
        return nullptr;
    }
    // Held through the inner call and the noting, so graphics creations run one at a time and the
    // map and the order list stay in step.
    std::lock_guard<std::mutex> lock(pipelineMutex);
    std::unique_ptr<kestra::RenderPipeline> pipeline =
        inner != nullptr ? inner->createGraphicsPipeline(desc) : std::make_unique<StandInPipeline>(*this);
    PipelineCall& call = pipelines[pipeline.get()];
    call = PipelineCall();
    call.graphics = true;
    call.layout = desc.pipelineLayout;
    // Reads shaderObjects, which createShader fills without this lock, so shaders have to be made
    // before the threads start asking for pipelines.
    call.vertex = shaderCall(desc.vertexShader);
    call.pixel = shaderCall(desc.pixelShader);
    // The copied description still points to the caller's shader and layout objects; the vertex
    // and pixel records above remain usable once those are gone.
    call.graphicsDesc = desc;
    call.thread = std::this_thread::get_id();
    pipelineOrder.push_back(pipeline.get());
    return pipeline;
}

std::unique_ptr<kestra::RenderPipeline>
RecordingDevice::createRaytracingPipeline(const kestra::RenderRaytracingPipelineDesc& desc,
                                          const kestra::RenderPipeline* previous) {
    return inner != nullptr ? inner->createRaytracingPipeline(desc, previous) : nullptr;
}

std::unique_ptr<kestra::RenderCommandQueue> RecordingDevice::createCommandQueue(kestra::RenderCommandListType type) {
    return inner != nullptr ? inner->createCommandQueue(type) : nullptr;
}

std::unique_ptr<kestra::RenderBuffer> RecordingDevice::createBuffer(const kestra::RenderBufferDesc& desc) {
    return inner != nullptr ? inner->createBuffer(desc) : nullptr;
}

std::unique_ptr<kestra::RenderTexture> RecordingDevice::createTexture(const kestra::RenderTextureDesc& desc) {
    return inner != nullptr ? inner->createTexture(desc) : nullptr;
}

std::unique_ptr<kestra::RenderAccelerationStructure>
RecordingDevice::createAccelerationStructure(const kestra::RenderAccelerationStructureDesc& desc) {
    return inner != nullptr ? inner->createAccelerationStructure(desc) : nullptr;
}

std::unique_ptr<kestra::RenderPool> RecordingDevice::createPool(const kestra::RenderPoolDesc& desc) {
    return inner != nullptr ? inner->createPool(desc) : nullptr;
}

std::unique_ptr<kestra::RenderPipelineLayout>
RecordingDevice::createPipelineLayout(const kestra::RenderPipelineLayoutDesc& desc) {
    std::unique_ptr<kestra::RenderPipelineLayout> layout =
        inner != nullptr ? inner->createPipelineLayout(desc) : std::make_unique<StandInLayout>(*this);
    LayoutCall call;
    call.pushConstants.assign(desc.pushConstantRanges, desc.pushConstantRanges + desc.pushConstantRangesCount);
    // Each set gets its own deep copy, in the order of the description, so sets[i] matches set
    // description i.
    for (std::uint32_t i = 0; i < desc.descriptorSetDescsCount; i++) {
        call.sets.push_back(copySet(desc.descriptorSetDescs[i]));
    }
    layouts[layout.get()] = std::move(call);
    return layout;
}

std::unique_ptr<kestra::RenderCommandFence> RecordingDevice::createCommandFence() {
    return inner != nullptr ? inner->createCommandFence() : nullptr;
}

std::unique_ptr<kestra::RenderCommandSemaphore> RecordingDevice::createCommandSemaphore() {
    return inner != nullptr ? inner->createCommandSemaphore() : nullptr;
}

std::unique_ptr<kestra::RenderFramebuffer>
RecordingDevice::createFramebuffer(const kestra::RenderFramebufferDesc& desc) {
    return inner != nullptr ? inner->createFramebuffer(desc) : nullptr;
}

std::unique_ptr<kestra::RenderQueryPool> RecordingDevice::createQueryPool(std::uint32_t queryCount) {
    return inner != nullptr ? inner->createQueryPool(queryCount) : nullptr;
}

// Without an inner device the build info is left exactly as the caller passed it.
void RecordingDevice::setBottomLevelASBuildInfo(kestra::RenderBottomLevelASBuildInfo& buildInfo,
                                                const kestra::RenderBottomLevelASMesh* meshes, std::uint32_t meshCount,
                                                bool preferFastBuild, bool preferFastTrace) {
    if (inner != nullptr) {
        inner->setBottomLevelASBuildInfo(buildInfo, meshes, meshCount, preferFastBuild, preferFastTrace);
    }
}

void RecordingDevice::setTopLevelASBuildInfo(kestra::RenderTopLevelASBuildInfo& buildInfo,
                                             const kestra::RenderTopLevelASInstance* instances,
                                             std::uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) {
    if (inner != nullptr) {
        inner->setTopLevelASBuildInfo(buildInfo, instances, instanceCount, preferFastBuild, preferFastTrace);
    }
}

void RecordingDevice::setShaderBindingTableInfo(kestra::RenderShaderBindingTableInfo& tableInfo,
                                                const kestra::RenderShaderBindingPrograms& programs,
                                                const kestra::RenderPipeline* pipeline,
                                                const kestra::RenderDescriptorSet* const* sets) {
    if (inner != nullptr) {
        inner->setShaderBindingTableInfo(tableInfo, programs, pipeline, sets);
    }
}

// Returns a reference to the inner device's value or to this device's public member, which a test
// can fill in beforehand.
const kestra::RenderDeviceCapabilities& RecordingDevice::getCapabilities() const {
    return inner != nullptr ? inner->getCapabilities() : capabilities;
}

const kestra::RenderDeviceDescription& RecordingDevice::getDescription() const {
    return inner != nullptr ? inner->getDescription() : description;
}

kestra::RenderSampleCounts RecordingDevice::getSampleCountsSupported(kestra::RenderFormat format) const {
    return inner != nullptr ? inner->getSampleCountsSupported(format) : sampleCounts;
}

// The null test comes first, so a device without an inner one answers false and never follows the
// pointer.
bool RecordingDevice::unsupportedQueryA() const {
    return inner != nullptr && inner->unsupportedQueryA();
}

bool RecordingDevice::unsupportedQueryB() const {
    return inner != nullptr && inner->unsupportedQueryB();
}

} // namespace Lanth::test
