/*
 * Declares the operations through which a caller makes GPU objects, records commands and submits
 * them, with the work left to derived classes. Control runs from the interface to a device, which
 * makes resources, layouts, shaders, pipelines and queues; a queue makes command lists and swap
 * chains. A list records work between begin and end, and it runs only once executeCommandLists
 * hands it to the queue. Fences then tell the CPU when a batch is done, while semaphores order
 * acquire, batches and present among themselves. The classes hold no data, and keepsContents is
 * the one operation with a default answer, so a back end must supply the others.
 */
#pragma once

// The render hardware interface: abstract classes the renderer works through.
// Every object is made by a factory operation of its parent and owned by the
// caller; children keep plain pointers to their parents, so children are
// destroyed before their parents (views before their resource, everything a
// device made before the device, the device before the interface).

#include "kestra/render_pipeline_types.hpp"
#include "kestra/render_types.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestra {

// Declared ahead so that signatures may name these classes in whatever order the definitions
// stand. Pointers, references and the unique_ptr return types of pure virtual functions need no
// complete type.
class RenderAccelerationStructure;
class RenderBuffer;
class RenderBufferFormattedView;
class RenderCommandFence;
class RenderCommandList;
class RenderCommandQueue;
class RenderCommandSemaphore;
class RenderDescriptorSet;
class RenderDevice;
class RenderFramebuffer;
class RenderPipeline;
class RenderPipelineLayout;
class RenderPool;
class RenderQueryPool;
class RenderSampler;
class RenderShader;
class RenderSwapChain;
class RenderTexture;
class RenderTextureView;

// An opaque handle without operations. The format is fixed when the view is made, so a buffer read
// in two formats needs two views.
class RenderBufferFormattedView {
public:
    // Virtual because callers hold these objects as unique_ptr to the abstract class; without it,
    // deleting through that pointer would be undefined for the derived object. The same holds for
    // the other classes here.
    virtual ~RenderBufferFormattedView() = default;
};

// Comes from a device or from a pool, through createBuffer calls with the same signature.
class RenderBuffer {
public:
    virtual ~RenderBuffer() = default;
    // CPU pointer to the buffer's bytes, null on failure; every map needs its unmap.
    virtual void* map(std::uint32_t subresource = 0, const RenderRange* readRange = nullptr) = 0;
    // Pairs with a map of the same subresource. Both default to 0, so a plain map() is closed by a
    // plain unmap().
    virtual void unmap(std::uint32_t subresource = 0, const RenderRange* writtenRange = nullptr) = 0;
    virtual std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) = 0;
    virtual void setName(const std::string& name) = 0;
    // An address for the GPU's use, not one the CPU may dereference; CPU access goes through map.
    virtual std::uint64_t getDeviceAddress() const = 0;
};

class RenderTextureView {
public:
    virtual ~RenderTextureView() = default;
};

// Has no map: contents change through commands such as copies, resolves, clears and draws.
// Textures made by createTexture belong to the caller, whereas those from
// RenderSwapChain::getTexture do not.
class RenderTexture {
public:
    virtual ~RenderTexture() = default;
    virtual std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) = 0;
    virtual void setName(const std::string& name) = 0;
};

// Creation alone gives no usable contents; a build command on a command list has to fill it before
// rays are traced against it.
class RenderAccelerationStructure {
public:
    virtual ~RenderAccelerationStructure() = default;
};

class RenderPool {
public:
    virtual ~RenderPool() = default;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
};

class RenderPipelineLayout {
public:
    virtual ~RenderPipelineLayout() = default;
};

class RenderShader {
public:
    virtual ~RenderShader() = default;
    // Kept for slot compatibility; does nothing.
    virtual void reservedOperation() = 0;
};

// Reaches a shader either through setSampler or as an immutableSampler named in a descriptor
// range.
class RenderSampler {
public:
    virtual ~RenderSampler() = default;
};

// One class stands for compute, graphics and ray-tracing pipelines, so setPipeline takes all three
// kinds, while layouts, constants and sets have separate calls for each kind.
class RenderPipeline {
public:
    virtual ~RenderPipeline() = default;
    virtual void setName(const std::string& name) const = 0;
    // Turns a program's name into its index for binding tables. An unknown name on a ray-tracing
    // pipeline gives RenderUnknownProgramIndex (0xFFFFFFFF), so compare before using the result as
    // an array index.
    virtual RenderPipelineProgram getProgram(const std::string& name) const = 0;
};

class RenderDescriptorSet {
public:
    virtual ~RenderDescriptorSet() = default;
    // Size 0 means the buffer's whole described size.
    virtual void setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer, std::uint64_t bufferSize,
                           const RenderBufferStructuredView* bufferStructuredView,
                           const RenderBufferFormattedView* bufferFormattedView) = 0;
    // Records no transition: the layout states what the texture will be in when shaders use the
    // set, and a barrier on a command list has to bring it there.
    virtual void setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture,
                            RenderTextureLayout textureLayout, const RenderTextureView* textureView) = 0;
    virtual void setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) = 0;
    virtual void setAccelerationStructure(std::uint32_t descriptorIndex,
                                          const RenderAccelerationStructure* accelerationStructure) = 0;
};

// The order is resetQueryPool, writeTimestamp, submit, wait for the fence, then queryResults and
// getResults. Reading before the batch has finished gives no dependable times.
class RenderQueryPool {
public:
    virtual ~RenderQueryPool() = default;
    // Reads every timestamp and converts it to nanoseconds.
    virtual void queryResults() = 0;
    // Points at getCount() values owned by the pool, as left by queryResults; calling this alone
    // fetches nothing new.
    virtual const std::uint64_t* getResults() const = 0;
    virtual std::uint32_t getCount() const = 0;
};

// Carries completion from the GPU to the CPU: executeCommandLists signals it and
// waitForCommandFence blocks on it. Give each batch still in flight its own fence.
class RenderCommandFence {
public:
    virtual ~RenderCommandFence() = default;
};

// Orders GPU work without blocking the CPU: acquireTexture signals one, a batch waits on it and
// signals another, and present waits on that.
class RenderCommandSemaphore {
public:
    virtual ~RenderCommandSemaphore() = default;
};

class RenderFramebuffer {
public:
    virtual ~RenderFramebuffer() = default;
    virtual std::uint32_t getWidth() const = 0;
    virtual std::uint32_t getHeight() const = 0;
};

// A frame acquires a texture index, draws into that texture, and presents the same index.
class RenderSwapChain {
public:
    virtual ~RenderSwapChain() = default;
    virtual bool present(std::uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                         std::uint32_t waitSemaphoreCount) = 0;
    virtual void wait() = 0;
    // Views and framebuffers made over the old textures must be released first and made again
    // afterwards, and pointers from getTexture fetched anew.
    virtual bool resize() = 0;
    virtual bool needsResize() const = 0;
    virtual void setVsyncEnabled(bool vsyncEnabled) = 0;
    virtual bool isVsyncEnabled() const = 0;
    virtual std::uint32_t getWidth() const = 0;
    virtual std::uint32_t getHeight() const = 0;
    // A plain pointer that the swap chain keeps owning; the index must be below getTextureCount().
    virtual RenderTexture* getTexture(std::uint32_t textureIndex) = 0;
    virtual std::uint32_t getTextureCount() const = 0;
    // The index is an output and need not run 0, 1, 2 in turn, so per-texture objects are looked
    // up by it and not by a frame counter. The texture is ready for drawing only once the
    // semaphore is signalled.
    virtual bool acquireTexture(RenderCommandSemaphore* signalSemaphore, std::uint32_t* textureIndex) = 0;
    virtual RenderWindow getWindow() const = 0;
    virtual bool isEmpty() const = 0;
    virtual std::uint32_t getRefreshRate() const = 0;
    // Whether a texture keeps what was drawn into it from one present to the
    // next (where the window is not covered), so that the next frame need only
    // bring up to date what changed since.
    virtual bool keepsContents() const { return false; }
};

// Bindings and draws are recorded in call order, so state must be set before the draw, dispatch or
// trace that uses it.
class RenderCommandList {
public:
    virtual ~RenderCommandList() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
    // Buffer and texture transitions go into one call under a single stages value; each array
    // comes with its own count.
    virtual void barriers(RenderBarrierStage stages, const RenderBufferBarrier* bufferBarriers,
                          std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                          std::uint32_t textureBarriersCount) = 0;
    // Counts are thread groups, not threads. With 8x8 groups, a 1920x1080 image takes 240x135
    // groups; a width of 1921 must round up to 241 or the last column is missed.
    virtual void dispatch(std::uint32_t threadGroupCountX, std::uint32_t threadGroupCountY,
                          std::uint32_t threadGroupCountZ) = 0;
    // The table is one buffer, and shaderBindingGroups locates the groups in it; a record lies at
    // the group's offset plus stride times entry. The bytes prepared by setShaderBindingTableInfo
    // must be in that buffer first.
    virtual void traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                           RenderBufferReference shaderBindingTable,
                           const RenderShaderBindingGroups& shaderBindingGroups) = 0;
    virtual void drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                               std::uint32_t startVertexLocation, std::uint32_t startInstanceLocation) = 0;
    // baseVertexLocation is added to each fetched index and may be negative: index 5 with base 100
    // reads vertex 105.
    virtual void drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                                      std::uint32_t startIndexLocation, std::int32_t baseVertexLocation,
                                      std::uint32_t startInstanceLocation) = 0;
    virtual void setPipeline(const RenderPipeline* pipeline) = 0;
    // Set the layout before the constants and descriptor sets, whose indices refer to its ranges
    // and sets. Compute, graphics and ray tracing each keep this trio of calls.
    virtual void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                         std::uint32_t size) = 0;
    virtual void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) = 0;
    virtual void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                          std::uint32_t size) = 0;
    virtual void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) = 0;
    // Binds a buffer directly, without a descriptor set; the index refers to the layout's root
    // descriptors.
    virtual void setGraphicsRootDescriptor(RenderBufferReference bufferReference,
                                           std::uint32_t rootDescriptorIndex) = 0;
    virtual void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                            std::uint32_t size) = 0;
    virtual void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) = 0;
    virtual void setIndexBuffer(const RenderIndexBufferView* view) = 0;
    // views[i] goes to slot startSlot + i: start 2 with three views fills slots 2, 3 and 4. The
    // stride comes from inputSlots, so these should agree with the pipeline's slots.
    virtual void setVertexBuffers(std::uint32_t startSlot, const RenderVertexBufferView* views, std::uint32_t viewCount,
                                  const RenderInputSlot* inputSlots) = 0;
    virtual void setViewports(const RenderViewport* viewports, std::uint32_t count) = 0;
    virtual void setScissors(const RenderRect* scissorRects, std::uint32_t count) = 0;
    // Chooses the attachments that later draws and clears act on, so it precedes clearColor and
    // clearDepth.
    virtual void setFramebuffer(const RenderFramebuffer* framebuffer) = 0;
    // Meant for pipelines made with dynamicDepthBiasEnabled; others use the bias in their
    // description.
    virtual void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) = 0;
    virtual void clearColor(std::uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                            std::uint32_t clearRectsCount) = 0;
    // The two flags choose depth and stencil separately. Of the depth formats only
    // D32_FLOAT_S8_UINT has stencil, and its 8 bits hold 0 to 255.
    virtual void clearDepth(bool clearDepth, bool clearStencil, float depthValue, std::uint32_t stencilValue,
                            const RenderRect* clearRects, std::uint32_t clearRectsCount) = 0;
    virtual void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                                  std::uint64_t size) = 0;
    // For block-compressed formats, offsets and box edges fall on 4x4 block boundaries, except
    // where a box ends at the texture's edge.
    virtual void copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                   const RenderTextureCopyLocation& srcLocation, std::uint32_t dstX, std::uint32_t dstY,
                                   std::uint32_t dstZ, const RenderBox* srcBox) = 0;
    // Takes no offset or size because it copies the whole buffer; use copyBufferRegion for a part
    // or for buffers of different sizes.
    virtual void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) = 0;
    virtual void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    // Reduces a multisampled source to a single-sampled destination, which copyTexture cannot do.
    virtual void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    virtual void resolveTextureRegion(const RenderTexture* dstTexture, std::uint32_t dstX, std::uint32_t dstY,
                                      const RenderTexture* srcTexture, const RenderRect* srcRect,
                                      RenderResolveMode resolveMode) = 0;
    // The scratch buffer is working memory for the GPU, so it must stay alive until the build has
    // run, and builds sharing it need a barrier between them.
    virtual void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                    RenderBufferReference scratchBuffer,
                                    const RenderBottomLevelASBuildInfo& buildInfo) = 0;
    // The instances refer to bottom-level structures, whose builds must finish, with a barrier
    // between, before this one reads them.
    virtual void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                 RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                 const RenderTopLevelASBuildInfo& buildInfo) = 0;
    // Leaves the contents undefined, so clear or fully overwrite the texture before reading it.
    virtual void discardTexture(const RenderTexture* texture) = 0;
    // Covers queryCount entries from queryFirstIndex: 4 and 2 reset entries 4 and 5. An entry is
    // reset before it is written again.
    virtual void resetQueryPool(const RenderQueryPool* queryPool, std::uint32_t queryFirstIndex,
                                std::uint32_t queryCount) = 0;
    // Marks one point in time; a duration takes two entries, such as results[1] - results[0] in
    // nanoseconds after queryResults.
    virtual void writeTimestamp(const RenderQueryPool* queryPool, std::uint32_t queryIndex) = 0;
};

class RenderCommandQueue {
public:
    virtual ~RenderCommandQueue() = default;
    virtual std::unique_ptr<RenderCommandList> createCommandList() = 0;
    virtual std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) = 0;
    // Submits the lists in order as one batch; arrays may be null when their count is 0.
    virtual void executeCommandLists(const RenderCommandList** commandLists, std::uint32_t commandListCount,
                                     RenderCommandSemaphore** waitSemaphores, std::uint32_t waitSemaphoreCount,
                                     RenderCommandSemaphore** signalSemaphores, std::uint32_t signalSemaphoreCount,
                                     RenderCommandFence* signalFence) = 0;
    // Blocks until the fence is signalled and re-arms it.
    virtual void waitForCommandFence(RenderCommandFence* fence) = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    // The description should match the one at this set's index in the pipeline layout. With a
    // boundless last range of count 8192 and boundlessRangeSize 500, the set gets 500 descriptors
    // there.
    virtual std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) = 0;
    virtual std::unique_ptr<RenderShader> createShader(const void* data, std::uint64_t size, const char* entryPointName,
                                                       RenderShaderFormat format) = 0;
    virtual std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) = 0;
    // renderTargetFormat and renderTargetBlend have eight entries, so renderTargetCount must not
    // exceed 8.
    virtual std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                     const RenderPipeline* previousPipeline) = 0;
    virtual std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) = 0;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
    virtual std::unique_ptr<RenderAccelerationStructure>
    createAccelerationStructure(const RenderAccelerationStructureDesc& desc) = 0;
    virtual std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) = 0;
    virtual std::unique_ptr<RenderCommandFence> createCommandFence() = 0;
    virtual std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() = 0;
    virtual std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderQueryPool> createQueryPool(std::uint32_t queryCount) = 0;
    // Fills buildInfo on the CPU and builds nothing; buildBottomLevelAS later takes the filled
    // record.
    virtual void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                           const RenderBottomLevelASMesh* meshes, std::uint32_t meshCount,
                                           bool preferFastBuild, bool preferFastTrace) = 0;
    // The top-level counterpart, filling the record for buildTopLevelAS.
    virtual void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                        std::uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) = 0;
    // The descriptor sets carry local arguments; only some back ends read them.
    virtual void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                           const RenderShaderBindingPrograms& programs, const RenderPipeline* pipeline,
                                           const RenderDescriptorSet* const* descriptorSets) = 0;
    // Consult it before using optional features: RENDER_TARGET_READ ranges, for instance, need
    // renderTargetRead.
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
    virtual const RenderDeviceDescription& getDescription() const = 0;
    virtual RenderSampleCounts getSampleCountsSupported(RenderFormat format) const = 0;
    virtual bool unsupportedQueryA() const = 0;
    virtual bool unsupportedQueryB() const = 0;
};

// The root of the object tree, made by CreateVulkanInterface or CreateD3D12Interface; check their
// result for null before calling on it.
class RenderInterface {
public:
    virtual ~RenderInterface() = default;
    // Null when no device could be created; an empty name leaves the choice to the back end.
    virtual std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) = 0;
    // One name per usable device, in enumeration order.
    virtual const std::vector<std::string>& getDeviceNames() const = 0;
    // Describes the interface itself, so it can be asked before a device exists; a device reports
    // its own capabilities separately.
    virtual const RenderInterfaceCapabilities& getCapabilities() const = 0;
};

} // namespace kestra
