/*
 * Declares the Direct3D 12 recorder behind the renderer's generic command list interface: calls
 * made between begin() and end() are turned into commands on one native list. Bindings, the target
 * framebuffer and the current pipeline are remembered in members, since later draws, clears and
 * descriptor calls depend on them. Compute, graphics and ray tracing have separate public setters,
 * while the private helpers take a flag that tells only compute from graphics. The cached values
 * describe the native list's state, so they hold for one recording at a time.
 */
#pragma once

#include "d3d12/d3d12_command_list_plan.hpp"
#include "d3d12/d3d12_common.hpp"
#include "kestra/render_interface.hpp"

namespace kestra {

// These are used here only through pointers, so forward declarations are enough; a source file
// that dereferences one needs its full header.
class D3D12CommandQueue;
class D3D12Framebuffer;
class D3D12GraphicsPipeline;
class D3D12PipelineLayout;

// Records on a native graphics command list; resource states are tracked per
// buffer and texture, the topology and sample positions are set lazily.
class D3D12CommandList : public RenderCommandList {
public:
    ID3D12GraphicsCommandList* d3d = nullptr;
    // The numbered interfaces extend the base list: the first adds sample positions and region
    // resolves, the fourth ray tracing and acceleration structure builds.
    ID3D12GraphicsCommandList1* d3d1 = nullptr;
    ID3D12GraphicsCommandList4* d3d4 = nullptr;
    // Backs the memory of recorded commands, so it may be reset only once the GPU has finished
    // executing them.
    ID3D12CommandAllocator* commandAllocator = nullptr;
    D3D12CommandQueue* queue = nullptr;
    // This and the layout and pipeline pointers below are raw and give no ownership; the objects
    // must stay alive while later calls here may still read them.
    const D3D12Framebuffer* targetFramebuffer = nullptr;
    const D3D12PipelineLayout* activeComputePipelineLayout = nullptr;
    const D3D12PipelineLayout* activeGraphicsPipelineLayout = nullptr;
    const D3D12GraphicsPipeline* activeGraphicsPipeline = nullptr;
    // Resetting a native list drops its heap bindings, so a true value carried over from an
    // earlier recording would wrongly skip the bind.
    bool descriptorHeapsSet = false;
    // Undefined is also what a freshly reset native list holds, so the cache and the list start
    // out in agreement.
    D3D_PRIMITIVE_TOPOLOGY activeTopology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    D3D12SamplePositionState samplePositions;

    explicit D3D12CommandList(D3D12CommandQueue* queue);
    ~D3D12CommandList() override;

    // Binds the device's two shader-visible heaps once per recording.
    void setDescriptorHeaps();

    void begin() override;
    void end() override;
    // No member of this class holds resource states, so the state before a transition comes from
    // the tracking on the resource. That matches the GPU only if lists execute in the order they
    // were recorded.
    void barriers(RenderBarrierStage stages, const RenderBufferBarrier* bufferBarriers,
                  std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                  std::uint32_t textureBarriersCount) override;
    // Counts are thread groups, not threads: a shader with 8x8x1 threads per group covers
    // 1920x1080 with 240x135x1 groups.
    void dispatch(std::uint32_t threadGroupCountX, std::uint32_t threadGroupCountY,
                  std::uint32_t threadGroupCountZ) override;
    void traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                   RenderBufferReference shaderBindingTable,
                   const RenderShaderBindingGroups& shaderBindingGroups) override;
    void drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                       std::uint32_t startVertexLocation, std::uint32_t startInstanceLocation) override;
    // The signed base is added to each index before the vertex fetch, so index 5 with a base of -2
    // reads vertex 3.
    void drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                              std::uint32_t startIndexLocation, std::int32_t baseVertexLocation,
                              std::uint32_t startInstanceLocation) override;
    void setPipeline(const RenderPipeline* pipeline) override;
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                 std::uint32_t size) override;
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) override;
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                  std::uint32_t size) override;
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) override;
    void setGraphicsRootDescriptor(RenderBufferReference bufferReference, std::uint32_t rootDescriptorIndex) override;
    // Direct3D 12 has no ray tracing bind point of its own; rays use the compute root signature,
    // so this displaces compute bindings.
    void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                    std::uint32_t size) override;
    void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) override;
    void setIndexBuffer(const RenderIndexBufferView* view) override;
    void setVertexBuffers(std::uint32_t startSlot, const RenderVertexBufferView* views, std::uint32_t viewCount,
                          const RenderInputSlot* inputSlots) override;
    void setViewports(const RenderViewport* viewports, std::uint32_t count) override;
    // Direct3D 12 always applies the scissor test and a reset list starts with empty rectangles,
    // so nothing is rasterized until this is set.
    void setScissors(const RenderRect* scissorRects, std::uint32_t count) override;
    void setFramebuffer(const RenderFramebuffer* framebuffer) override;
    void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) override;
    // The attachment is named by index, so a framebuffer must be set first.
    void clearColor(std::uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                    std::uint32_t clearRectsCount) override;
    void clearDepth(bool clearDepth, bool clearStencil, float depthValue, std::uint32_t stencilValue,
                    const RenderRect* clearRects, std::uint32_t clearRectsCount) override;
    void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                          std::uint64_t size) override;
    void copyTextureRegion(const RenderTextureCopyLocation& dstLocation, const RenderTextureCopyLocation& srcLocation,
                           std::uint32_t dstX, std::uint32_t dstY, std::uint32_t dstZ,
                           const RenderBox* srcBox) override;
    void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) override;
    void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTextureRegion(const RenderTexture* dstTexture, std::uint32_t dstX, std::uint32_t dstY,
                              const RenderTexture* srcTexture, const RenderRect* srcRect,
                              RenderResolveMode resolveMode) override;
    void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                            RenderBufferReference scratchBuffer,
                            const RenderBottomLevelASBuildInfo& buildInfo) override;
    void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                         RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                         const RenderTopLevelASBuildInfo& buildInfo) override;
    // The contents are undefined afterwards, so the texture must be cleared, fully drawn or copied
    // over before it is read.
    void discardTexture(const RenderTexture* texture) override;
    void resetQueryPool(const RenderQueryPool* queryPool, std::uint32_t queryFirstIndex,
                        std::uint32_t queryCount) override;
    // A timestamp has no begin, only an end, and must be resolved into a buffer before the CPU can
    // read it.
    void writeTimestamp(const RenderQueryPool* queryPool, std::uint32_t queryIndex) override;

private:
    // Native root constants are counted in 32-bit values, so 16 bytes make four of them.
    void setRootConstants(bool compute, const D3D12PipelineLayout* layout, std::uint32_t rangeIndex, const void* data,
                          std::uint32_t offset, std::uint32_t size);
    // Native descriptor tables point into the bound shader-visible heaps, so those must be bound
    // before a table is set.
    void setDescriptorSet(bool compute, const D3D12PipelineLayout* layout, RenderDescriptorSet* descriptorSet,
                          std::uint32_t setIndex);
    // Sets the positions of a texture (none resets those in force).
    void applySamplePositions(const RenderMultisampling* multisampling);
    // Positions stay in force on the native list until changed, so without a reset custom ones
    // would carry over into later multisampled work.
    void resetSamplePositions();
    // Before draws and clears: the framebuffer's depth positions, once.
    void applyFramebufferSamplePositions();
    // Takes no argument, so it relies on the members; comparing with the cached topology is what
    // lets repeated draws skip the native call.
    void applyTopology();
    // No source and no post-build information.
    void buildAccelerationStructure(const RenderAccelerationStructure* dstAccelerationStructure,
                                    RenderBufferReference scratchBuffer,
                                    const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS& inputs);
};

} // namespace kestra
