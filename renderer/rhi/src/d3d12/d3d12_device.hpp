/*
 * Declares the Direct3D 12 device the rest of the back end builds on: it makes the objects a
 * renderer asks for and holds what they share. It either chooses an adapter and creates a device
 * or adopts an existing one; createShared then covers the heaps, ray-tracing layouts and
 * unified-memory pool. Framebuffers take slots from the two target heaps and return them when
 * destroyed, and ray-tracing pipelines borrow the two layouts, so the device has to outlive the
 * objects that lean on it.
 */
#pragma once

#include "d3d12/d3d12_adapter_choice.hpp"
#include "d3d12/d3d12_common.hpp"
#include "d3d12/d3d12_descriptor_heap_allocator.hpp"
#include "kestra/render_interface.hpp"

#include <memory>
#include <string>

namespace kestra {

// Forward declarations are enough for the pointers below, but a unique_ptr must see the whole type
// to delete it, so the constructors and destructor have to be defined where D3D12PipelineLayout
// and D3D12Pool are complete.
class D3D12Interface;
class D3D12PipelineLayout;
class D3D12Pool;

// Descriptor heap sizes, fixed for the device's lifetime.
inline constexpr std::uint32_t D3D12ViewHeapSize = 65536;
// Direct3D 12 allows at most 2048 descriptors in a shader-visible sampler heap, so this size has
// far less room to grow than the view heap's.
inline constexpr std::uint32_t D3D12SamplerHeapSize = 1024;
// A framebuffer holds one slot per colour attachment for as long as it lives: framebuffers with
// eight colour targets fill this heap at 2048 of them.
inline constexpr std::uint32_t D3D12ColorTargetHeapSize = 16384;
inline constexpr std::uint32_t D3D12DepthTargetHeapSize = 16384;

// Resources are committed resources, each with memory of its own; pools keep
// the heap their resources are committed in.
class D3D12Device : public RenderDevice {
public:
    // A raw COM pointer, which nothing releases by itself, unlike the unique_ptr members below.
    // The ray-tracing pipeline needs at least ID3D12Device7, for AddToStateObject.
    ID3D12Device8* device = nullptr;
    D3D12Interface* renderInterface = nullptr;
    IDXGIAdapter1* adapter = nullptr;
    // Starts at 6.0, the lowest shader model that uses DXIL.
    D3D_SHADER_MODEL shaderModel = D3D_SHADER_MODEL_6_0;
    // Its root signature goes into each ray-tracing state object as the global one.
    std::unique_ptr<D3D12PipelineLayout> rtGlobalLayout;
    std::unique_ptr<D3D12PipelineLayout> rtLocalLayout;
    std::unique_ptr<D3D12DescriptorHeapAllocator> viewHeap;
    std::unique_ptr<D3D12DescriptorHeapAllocator> samplerHeap;
    // Framebuffers call back into this heap from their destructors, so it must still exist when
    // the last of them goes.
    std::unique_ptr<D3D12DescriptorHeapAllocator> colorTargetHeap;
    std::unique_ptr<D3D12DescriptorHeapAllocator> depthTargetHeap;
    std::unique_ptr<D3D12Pool> unifiedMemoryPool;
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;
    // Starts at one rather than zero, so that dividing ticks by it is defined even before the real
    // frequency is known.
    std::uint64_t timestampFrequency = 1;
    bool unifiedMemory = false;

    // Chooses an adapter and makes its device; device stays null on failure.
    D3D12Device(D3D12Interface* renderInterface, const std::string& preferredDeviceName);
    // Adopts a device made elsewhere (taking one reference) with what its
    // feature queries answered, and builds the rest on it.
    D3D12Device(ID3D12Device8* adopted, const D3D12FeatureAnswers& answers);
    ~D3D12Device() override;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<RenderShader> createShader(const void* data, std::uint64_t size, const char* entryPointName,
                                               RenderShaderFormat format) override;
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) override;
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override;
    // previousPipeline is extended only when the description enables state updates; otherwise a
    // complete new state object is made and it is ignored.
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                             const RenderPipeline* previousPipeline) override;
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    std::unique_ptr<RenderAccelerationStructure>
    createAccelerationStructure(const RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) override;
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<RenderCommandFence> createCommandFence() override;
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) override;
    std::unique_ptr<RenderQueryPool> createQueryPool(std::uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   std::uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) override;
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                std::uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) override;
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingPrograms& programs,
                                   const RenderPipeline* pipeline,
                                   const RenderDescriptorSet* const* descriptorSets) override;
    const RenderDeviceCapabilities& getCapabilities() const override;
    const RenderDeviceDescription& getDescription() const override;
    RenderSampleCounts getSampleCountsSupported(RenderFormat format) const override;
    bool unsupportedQueryA() const override;
    bool unsupportedQueryB() const override;

private:
    // Ray-tracing layouts, heaps, unified-memory pool and timestamp frequency.
    void createShared();
    // The build sizes of a structure, aligned up to 256 bytes.
    void querySizes(D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE type, bool preferFastBuild, bool preferFastTrace,
                    std::uint32_t count, const D3D12_RAYTRACING_GEOMETRY_DESC* geometries, std::uint64_t& scratchSize,
                    std::uint64_t& structureSize) const;
};

} // namespace kestra
