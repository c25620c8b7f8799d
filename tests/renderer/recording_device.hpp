#pragma once

// A device that records what the shader library and the descriptor-set
// classes ask of it. With an inner device every call is forwarded and the
// inner device's objects are returned; without one, the objects are empty
// stand-ins that note their destruction in the device's log.

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Lanth::test {

class RecordingDevice final : public kestra::RenderDevice {
public:
    struct ShaderCall {
        const void* data = nullptr;
        std::uint64_t size = 0;
        std::string entryPoint;
        kestra::RenderShaderFormat format = kestra::RenderShaderFormat::UNKNOWN;
    };

    // A set description with copies of what its pointers point to.
    struct SetCopy {
        std::vector<kestra::RenderDescriptorRange> ranges;
        std::vector<std::vector<const kestra::RenderSampler*>> immutableSamplers;
        bool lastRangeIsBoundless = false;
        std::uint32_t boundlessRangeSize = 0;
        kestra::RenderShaderStageFlags stages = kestra::RenderShaderStageFlags::NONE;
    };

    struct LayoutCall {
        std::vector<kestra::RenderPushConstantRange> pushConstants;
        std::vector<SetCopy> sets;
    };

    // What a pipeline was made from; the shaders as they were created.
    struct PipelineCall {
        bool graphics = false;
        const kestra::RenderPipelineLayout* layout = nullptr;
        ShaderCall compute;
        ShaderCall vertex;
        ShaderCall pixel;
        kestra::RenderGraphicsPipelineDesc graphicsDesc;
        // The thread that asked for it.
        std::thread::id thread;
    };

    explicit RecordingDevice(kestra::RenderDevice* inner = nullptr);

    static SetCopy copySet(const kestra::RenderDescriptorSetDesc& desc);

    std::unique_ptr<kestra::RenderDescriptorSet>
    createDescriptorSet(const kestra::RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<kestra::RenderShader> createShader(const void* data, std::uint64_t size, const char* entryPointName,
                                                       kestra::RenderShaderFormat format) override;
    std::unique_ptr<kestra::RenderSampler> createSampler(const kestra::RenderSamplerDesc& desc) override;
    std::unique_ptr<kestra::RenderPipeline>
    createComputePipeline(const kestra::RenderComputePipelineDesc& desc) override;
    std::unique_ptr<kestra::RenderPipeline>
    createGraphicsPipeline(const kestra::RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<kestra::RenderPipeline> createRaytracingPipeline(const kestra::RenderRaytracingPipelineDesc& desc,
                                                                     const kestra::RenderPipeline* previous) override;
    std::unique_ptr<kestra::RenderCommandQueue> createCommandQueue(kestra::RenderCommandListType type) override;
    std::unique_ptr<kestra::RenderBuffer> createBuffer(const kestra::RenderBufferDesc& desc) override;
    std::unique_ptr<kestra::RenderTexture> createTexture(const kestra::RenderTextureDesc& desc) override;
    std::unique_ptr<kestra::RenderAccelerationStructure>
    createAccelerationStructure(const kestra::RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<kestra::RenderPool> createPool(const kestra::RenderPoolDesc& desc) override;
    std::unique_ptr<kestra::RenderPipelineLayout>
    createPipelineLayout(const kestra::RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<kestra::RenderCommandFence> createCommandFence() override;
    std::unique_ptr<kestra::RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<kestra::RenderFramebuffer> createFramebuffer(const kestra::RenderFramebufferDesc& desc) override;
    std::unique_ptr<kestra::RenderQueryPool> createQueryPool(std::uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(kestra::RenderBottomLevelASBuildInfo& buildInfo,
                                   const kestra::RenderBottomLevelASMesh* meshes, std::uint32_t meshCount,
                                   bool preferFastBuild, bool preferFastTrace) override;
    void setTopLevelASBuildInfo(kestra::RenderTopLevelASBuildInfo& buildInfo,
                                const kestra::RenderTopLevelASInstance* instances, std::uint32_t instanceCount,
                                bool preferFastBuild, bool preferFastTrace) override;
    void setShaderBindingTableInfo(kestra::RenderShaderBindingTableInfo& tableInfo,
                                   const kestra::RenderShaderBindingPrograms& programs,
                                   const kestra::RenderPipeline* pipeline,
                                   const kestra::RenderDescriptorSet* const* descriptorSets) override;
    const kestra::RenderDeviceCapabilities& getCapabilities() const override;
    const kestra::RenderDeviceDescription& getDescription() const override;
    kestra::RenderSampleCounts getSampleCountsSupported(kestra::RenderFormat format) const override;
    bool unsupportedQueryA() const override;
    bool unsupportedQueryB() const override;

    kestra::RenderDevice* inner;
    // Reported when there is no inner device.
    kestra::RenderDeviceCapabilities capabilities;
    // What a device without an inner one reports for every format.
    kestra::RenderSampleCounts sampleCounts = kestra::RenderSampleCounts::NONE;
    kestra::RenderDeviceDescription description;

    std::vector<kestra::RenderSamplerDesc> samplerDescs;
    std::vector<const kestra::RenderSampler*> samplers;
    std::vector<ShaderCall> shaders;
    std::vector<SetCopy> descriptorSets;
    std::map<const kestra::RenderPipelineLayout*, LayoutCall> layouts;
    std::map<const kestra::RenderPipeline*, PipelineCall> pipelines;
    // Every pipeline in the order it was made.
    std::vector<const kestra::RenderPipeline*> pipelineOrder;
    // Runs before each graphics pipeline is made, outside the device's lock; a
    // false result refuses the pipeline. Set it only while no thread makes one.
    std::function<bool(const kestra::RenderGraphicsPipelineDesc&)> beforeGraphicsPipeline;
    // Graphics pipelines may be asked for from several threads at once.
    std::mutex pipelineMutex;
    // The call that made each shader, by the object it returned.
    std::map<const kestra::RenderShader*, ShaderCall> shaderObjects;
    // Stand-ins only: "sampler", "layout" or "pipeline" as each is destroyed.
    std::vector<std::string> destroyed;
    std::vector<const void*> destroyedObjects;

private:
    ShaderCall shaderCall(const kestra::RenderShader* shader) const;
};

// An interface that reports a shader format; the shader library asks it nothing else.
class FormatInterface final : public kestra::RenderInterface {
public:
    explicit FormatInterface(kestra::RenderShaderFormat format) { capabilities.shaderFormat = format; }
    std::unique_ptr<kestra::RenderDevice> createDevice(const std::string&) override { return nullptr; }
    const std::vector<std::string>& getDeviceNames() const override { return names; }
    const kestra::RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }

private:
    kestra::RenderInterfaceCapabilities capabilities;
    std::vector<std::string> names;
};

} // namespace Lanth::test
