/*
 * Records graphics, compute, copy and ray-tracing work into a native D3D12 command list, turning
 * the interface's records into API structures. Recording runs from begin to end, and end also
 * drops what was remembered about pipelines, layouts, heaps and the framebuffer. Topology is held
 * back until a draw, and the framebuffer's sample positions until a draw or clear. Barriers read
 * and update a state kept on the resources themselves, so lists that share resources have to be
 * recorded in the order in which they execute. Ray tracing goes through the compute root
 * signature.
 */
#include "d3d12/d3d12_command_list.hpp"

#include "d3d12/d3d12_buffer.hpp"
#include "d3d12/d3d12_command_queue.hpp"
#include "d3d12/d3d12_conversions.hpp"
#include "d3d12/d3d12_descriptor_set.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_framebuffer.hpp"
#include "d3d12/d3d12_pipeline.hpp"
#include "d3d12/d3d12_pipeline_layout.hpp"
#include "d3d12/d3d12_sampler.hpp"
#include "d3d12/d3d12_texture.hpp"

#include <vector>

namespace kestra {

// The shared state numbers are the API's.
static_assert(D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER == D3D12State::VERTEX_AND_CONSTANT_BUFFER);
// The barrier planner works with plain numbers and its results are cast straight to
// D3D12_RESOURCE_STATES, so a mismatch has to stop the build.
static_assert(D3D12_RESOURCE_STATE_INDEX_BUFFER == D3D12State::INDEX_BUFFER);
static_assert(D3D12_RESOURCE_STATE_RENDER_TARGET == D3D12State::RENDER_TARGET);
static_assert(D3D12_RESOURCE_STATE_UNORDERED_ACCESS == D3D12State::UNORDERED_ACCESS);
static_assert(D3D12_RESOURCE_STATE_DEPTH_WRITE == D3D12State::DEPTH_WRITE);
static_assert(D3D12_RESOURCE_STATE_DEPTH_READ == D3D12State::DEPTH_READ);
static_assert(D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE == D3D12State::NON_PIXEL_SHADER_RESOURCE);
static_assert(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE == D3D12State::PIXEL_SHADER_RESOURCE);
static_assert(D3D12_RESOURCE_STATE_COPY_DEST == D3D12State::COPY_DEST);
static_assert(D3D12_RESOURCE_STATE_COPY_SOURCE == D3D12State::COPY_SOURCE);
static_assert(D3D12_RESOURCE_STATE_RESOLVE_DEST == D3D12State::RESOLVE_DEST);
static_assert(D3D12_RESOURCE_STATE_RESOLVE_SOURCE == D3D12State::RESOLVE_SOURCE);
static_assert(D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE == D3D12State::RAYTRACING_ACCELERATION_STRUCTURE);
// Pins the API's numbering. RenderResolveMode has MIN at 0 where D3D12 has 1, so modes pass
// through d3d12ResolveModeValue before they are cast.
static_assert(D3D12_RESOLVE_MODE_MIN == 1 && D3D12_RESOLVE_MODE_MAX == 2 && D3D12_RESOLVE_MODE_AVERAGE == 3);
static_assert(D3D12_CLEAR_FLAG_DEPTH == 1 && D3D12_CLEAR_FLAG_STENCIL == 2);
// Records passed to the API as they are.
static_assert(sizeof(RenderViewport) == sizeof(D3D12_VIEWPORT));
// Only sizes are compared: swapping two fields of one type would pass here and still garble the
// arrays that are reinterpreted further down.
static_assert(sizeof(RenderRect) == sizeof(D3D12_RECT));
static_assert(sizeof(RenderBox) == sizeof(D3D12_BOX));
static_assert(sizeof(D3D12SamplePosition) == sizeof(D3D12_SAMPLE_POSITION));

namespace {

// Kept per thread, so lists recorded on different threads don't share it. The tracks and the batch
// are refilled on each call to barriers; what survives between calls is their capacity, which
// saves allocations.
struct BarrierScratch {
    std::vector<D3D12BufferTrack> bufferTracks;
    std::vector<D3D12TextureTrack> textureTracks;
    D3D12BarrierPlan plan;
    std::vector<D3D12_RESOURCE_BARRIER> batch;
};
thread_local BarrierScratch d3d12BarrierScratch;
// D3D12 copies the views and handles while the call runs, so these vectors can be reused at once
// by the next call on the same thread.
thread_local std::vector<D3D12_VERTEX_BUFFER_VIEW> vertexViewScratch;
thread_local std::vector<D3D12_CPU_DESCRIPTOR_HANDLE> targetHandleScratch;

// The cast is unchecked, so the buffer has to come from this backend. Null gives null.
ID3D12Resource* resourceOf(const RenderBuffer* buffer) {
    return buffer != nullptr ? static_cast<const D3D12Buffer*>(buffer)->d3d : nullptr;
}

ID3D12Resource* resourceOf(const RenderTexture* texture) {
    return texture != nullptr ? static_cast<const D3D12Texture*>(texture)->d3d : nullptr;
}

// Points into the texture's own description, so it is valid only while the texture lives. Null
// means there are no positions to consider.
const RenderMultisampling* samplesOf(const RenderTexture* texture) {
    return texture != nullptr ? &static_cast<const D3D12Texture*>(texture)->desc.multisampling : nullptr;
}

// An unordered-access barrier orders accesses to a resource without changing its state, so before
// and after are used by the transition form alone.
D3D12_RESOURCE_BARRIER nativeBarrier(const D3D12PlannedBarrier& planned, ID3D12Resource* resource) {
    D3D12_RESOURCE_BARRIER barrier = {};
    if (planned.unorderedAccess) {
        barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_UAV;
        barrier.UAV.pResource = resource;
    } else {
        barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
        barrier.Transition.pResource = resource;
        // State is tracked per resource and not per mip or layer, so a transition has to move all
        // subresources together.
        barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
        barrier.Transition.StateBefore = static_cast<D3D12_RESOURCE_STATES>(planned.before);
        barrier.Transition.StateAfter = static_cast<D3D12_RESOURCE_STATES>(planned.after);
    }
    return barrier;
}

// Finds the first record a group uses. Offset 64, stride 64 and startIndex 1 give base + 128. An
// empty group gives 0, the null address, so that a missing table does not point at its neighbour's
// records.
D3D12_GPU_VIRTUAL_ADDRESS groupAddress(D3D12_GPU_VIRTUAL_ADDRESS base, const RenderShaderBindingGroupInfo& group) {
    if (group.size == 0) {
        return 0;
    }
    return base + group.offset + std::uint32_t(group.startIndex * group.stride);
}

// Whatever is not a placed footprint is treated as a texture subresource, so the type has to be
// set and not left at UNKNOWN.
D3D12_TEXTURE_COPY_LOCATION copyLocation(const RenderTextureCopyLocation& location) {
    D3D12_TEXTURE_COPY_LOCATION native = {};
    if (location.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        D3D12Footprint footprint = d3d12Footprint(location.placedFootprint);
        native.pResource = resourceOf(location.buffer);
        native.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        native.PlacedFootprint.Offset = footprint.offset;
        native.PlacedFootprint.Footprint = {static_cast<DXGI_FORMAT>(footprint.format), footprint.width,
                                            footprint.height, footprint.depth, footprint.rowPitch};
    } else {
        const auto* texture = static_cast<const D3D12Texture*>(location.texture);
        native.pResource = resourceOf(location.texture);
        native.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        // In D3D12's numbering mips run fastest: with 10 levels, mip 2 of layer 3 is 2 + 3 * 10 =
        // 32. The level count must therefore be that of the whole texture, not of a view.
        native.SubresourceIndex = texture != nullptr
                                      ? d3d12SubresourceIndex(texture->desc.mipLevels, location.subresource.mipLevel,
                                                              location.subresource.arrayIndex)
                                      : 0;
    }
    return native;
}

} // namespace

// An unknown queue type, a failed allocator or a failed list ends construction early with d3d
// null.
D3D12CommandList::D3D12CommandList(D3D12CommandQueue* parentQueue) : queue(parentQueue) {
    if (!d3d12CommandListTypeKnown(queue->type)) {
        return;
    }
    ID3D12Device8* device = queue->device->device;
    D3D12_COMMAND_LIST_TYPE type = toD3D12(queue->type);
    HRESULT result = device->CreateCommandAllocator(type, IID_PPV_ARGS(&commandAllocator));
    if (FAILED(result)) {
        printD3D12Failure("CreateCommandAllocator", result);
        commandAllocator = nullptr;
        return;
    }
    result = device->CreateCommandList(0, type, commandAllocator, nullptr, IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateCommandList", result);
        d3d = nullptr;
        return;
    }
    // The newer interfaces are optional: d3d1 sets sample positions and resolves regions, d3d4
    // does ray tracing. Where one is null, the calls that need it do nothing and the rest of the
    // list still works.
    if (FAILED(d3d->QueryInterface(IID_PPV_ARGS(&d3d1)))) {
        d3d1 = nullptr;
    }
    if (FAILED(d3d->QueryInterface(IID_PPV_ARGS(&d3d4)))) {
        d3d4 = nullptr;
    }
    // CreateCommandList hands the list over open for recording, but begin resets it, and Reset
    // requires a closed list.
    d3d->Close();
}

// Each successful QueryInterface added a reference, so d3d1 and d3d4 are released besides d3d. The
// allocator goes last because it holds the memory the list recorded into.
D3D12CommandList::~D3D12CommandList() {
    releaseD3D12(d3d4);
    releaseD3D12(d3d1);
    releaseD3D12(d3d);
    releaseD3D12(commandAllocator);
}

// D3D12 allows one view heap and one sampler heap at a time, and a new call unbinds the heaps of
// the one before, so both go in together. The flag limits this to once per recording.
void D3D12CommandList::setDescriptorHeaps() {
    if (descriptorHeapsSet) {
        return;
    }
    D3D12Device* device = queue->device;
    ID3D12DescriptorHeap* heaps[] = {device->viewHeap->heap, device->samplerHeap->heap};
    d3d->SetDescriptorHeaps(2, heaps);
    descriptorHeapsSet = true;
}

// Resetting the allocator reclaims the memory of the previous recording, so the GPU must have
// finished executing it. The null argument starts the list without a pipeline.
void D3D12CommandList::begin() {
    commandAllocator->Reset();
    d3d->Reset(commandAllocator, nullptr);
}

void D3D12CommandList::end() {
    // Has to come before Close, since it may still record a command.
    resetSamplePositions();
    d3d->Close();
    // A reset native list has nothing bound, so the remembered state must go too. A stale
    // activeTopology, for instance, would make applyTopology skip a call that the next recording
    // needs.
    targetFramebuffer = nullptr;
    samplePositions.framebufferChanged();
    activeTopology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeGraphicsPipeline = nullptr;
    descriptorHeapsSet = false;
}

// The tracker in samplePositions decides whether the native state has to change, and this method
// only carries out its answer. The tracker is consulted even without d3d1; only the native call is
// left out.
void D3D12CommandList::applySamplePositions(const RenderMultisampling* multisampling) {
    D3D12SamplePosition positions[16];
    std::uint32_t count = 0;
    switch (samplePositions.apply(multisampling, positions, count)) {
    case D3D12SamplePositionState::Action::SET:
        if (d3d1 != nullptr) {
            // The pattern covers one pixel, with count positions in it. The cast relies on the
            // size check at the top.
            d3d1->SetSamplePositions(count, 1, reinterpret_cast<D3D12_SAMPLE_POSITION*>(positions));
        }
        break;
    case D3D12SamplePositionState::Action::RESET:
        if (d3d1 != nullptr) {
            // Zero samples and zero pixels bring back the standard sample pattern.
            d3d1->SetSamplePositions(0, 0, nullptr);
        }
        break;
    case D3D12SamplePositionState::Action::NOTHING: break;
    }
}

// Follows the copies, resolves and barriers that set positions for one texture, so that these
// don't carry over into later commands. It records nothing when the tracker has nothing to undo.
void D3D12CommandList::resetSamplePositions() {
    if (samplePositions.reset() == D3D12SamplePositionState::Action::RESET && d3d1 != nullptr) {
        d3d1->SetSamplePositions(0, 0, nullptr);
    }
}

// Draws and clears all come through here, but after markApplied the later ones return early.
// Positions come from the depth target alone; a framebuffer without one is marked too, so the
// check is not repeated.
void D3D12CommandList::applyFramebufferSamplePositions() {
    if (targetFramebuffer == nullptr || samplePositions.applied()) {
        return;
    }
    if (targetFramebuffer->depthTarget != nullptr) {
        applySamplePositions(&targetFramebuffer->depthTarget->desc.multisampling);
    }
    samplePositions.markApplied();
}

// A D3D12 pipeline fixes only the class of primitive, while the exact topology is list state and
// must be set separately. Comparing with the last one sent avoids repeated calls, and without a
// graphics pipeline nothing is sent.
void D3D12CommandList::applyTopology() {
    if (activeGraphicsPipeline != nullptr && activeGraphicsPipeline->topology != activeTopology) {
        d3d->IASetPrimitiveTopology(activeGraphicsPipeline->topology);
        activeTopology = activeGraphicsPipeline->topology;
    }
}

// Copies each resource's tracked state and wanted access into plain records, lets
// planD3D12Barriers decide, stores the new states on the resources and then issues the planned
// barriers. The pointers in the arrays are used unchecked, so none may be null.
void D3D12CommandList::barriers(RenderBarrierStage stages, const RenderBufferBarrier* bufferBarriers,
                                std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                std::uint32_t textureBarriersCount) {
    BarrierScratch& scratch = d3d12BarrierScratch;
    scratch.bufferTracks.resize(bufferBarriersCount);
    for (std::uint32_t i = 0; i < bufferBarriersCount; i++) {
        const auto* buffer = static_cast<const D3D12Buffer*>(bufferBarriers[i].buffer);
        scratch.bufferTracks[i] = {static_cast<std::uint32_t>(buffer->resourceStates), buffer->desc.flags,
                                   bufferBarriers[i].accessBits};
    }
    scratch.textureTracks.resize(textureBarriersCount);
    for (std::uint32_t i = 0; i < textureBarriersCount; i++) {
        const auto* texture = static_cast<const D3D12Texture*>(textureBarriers[i].texture);
        scratch.textureTracks[i] = {static_cast<std::uint32_t>(texture->resourceStates), texture->layout,
                                    texture->desc.flags, &texture->desc.multisampling, textureBarriers[i].layout};
    }
    // Copy queues accept only a few resource states, so the planner has to know which kind of
    // queue this is.
    bool copyQueue = queue->type == RenderCommandListType::COPY;
    planD3D12Barriers(stages, scratch.bufferTracks.data(), bufferBarriersCount, scratch.textureTracks.data(),
                      textureBarriersCount, copyQueue, scratch.plan);
    // The planner changes the tracks in place. Writing them back makes the next barrier call, on
    // this list or another, start from the state reached here.
    for (std::uint32_t i = 0; i < bufferBarriersCount; i++) {
        static_cast<D3D12Buffer*>(bufferBarriers[i].buffer)->resourceStates =
            static_cast<D3D12_RESOURCE_STATES>(scratch.bufferTracks[i].state);
    }
    for (std::uint32_t i = 0; i < textureBarriersCount; i++) {
        auto* texture = static_cast<D3D12Texture*>(textureBarriers[i].texture);
        texture->resourceStates = static_cast<D3D12_RESOURCE_STATES>(scratch.textureTracks[i].state);
        texture->layout = scratch.textureTracks[i].layout;
    }

    // The index counts within the texture array or the buffer array, and the texture flag tells
    // which. Mixing them up would put a barrier on the wrong resource.
    auto resource = [&](const D3D12PlannedBarrier& planned) -> ID3D12Resource* {
        return planned.texture ? resourceOf(textureBarriers[planned.index].texture)
                               : resourceOf(bufferBarriers[planned.index].buffer);
    };
    // These go out one at a time because sample positions are list state, and each barrier needs
    // those of its own texture in force. The index is used on textureBarriers directly, so entries
    // in this part of the plan have to be textures.
    for (const D3D12PlannedBarrier& planned : scratch.plan.alone) {
        applySamplePositions(
            &static_cast<const D3D12Texture*>(textureBarriers[planned.index].texture)->desc.multisampling);
        D3D12_RESOURCE_BARRIER barrier = nativeBarrier(planned, resource(planned));
        d3d->ResourceBarrier(1, &barrier);
    }
    // One reset after the loop is enough, since each pass puts its own texture's settings in
    // force.
    if (!scratch.plan.alone.empty()) {
        resetSamplePositions();
    }
    scratch.batch.clear();
    for (const D3D12PlannedBarrier& planned : scratch.plan.batch) {
        scratch.batch.push_back(nativeBarrier(planned, resource(planned)));
    }
    // Sent together because one call with several barriers is cheaper than several calls; an empty
    // plan sends nothing.
    if (!scratch.batch.empty()) {
        d3d->ResourceBarrier(static_cast<UINT>(scratch.batch.size()), scratch.batch.data());
    }
}

// A compute pipeline, its layout and its bindings have to be set beforehand; nothing is checked
// here.
void D3D12CommandList::dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    d3d->Dispatch(x, y, z);
}

void D3D12CommandList::traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                 RenderBufferReference shaderBindingTable, const RenderShaderBindingGroups& groups) {
    if (d3d4 == nullptr) {
        return;
    }
    D3D12_GPU_VIRTUAL_ADDRESS base = d3d12BufferAddress(shaderBindingTable);
    D3D12_DISPATCH_RAYS_DESC desc = {};
    // Ray generation runs from a single record and so has no stride, whereas the other three
    // groups are tables that the GPU steps through by stride.
    desc.RayGenerationShaderRecord = {groupAddress(base, groups.rayGen), groups.rayGen.size};
    desc.MissShaderTable = {groupAddress(base, groups.miss), groups.miss.size, groups.miss.stride};
    desc.HitGroupTable = {groupAddress(base, groups.hitGroup), groups.hitGroup.size, groups.hitGroup.stride};
    desc.CallableShaderTable = {groupAddress(base, groups.callable), groups.callable.size, groups.callable.stride};
    desc.Width = width;
    desc.Height = height;
    desc.Depth = depth;
    d3d4->DispatchRays(&desc);
}

void D3D12CommandList::drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                                     std::uint32_t startVertexLocation, std::uint32_t startInstanceLocation) {
    // Both held-back states must reach the list before the draw itself, or it would use what an
    // earlier draw left behind.
    applyTopology();
    applyFramebufferSamplePositions();
    d3d->DrawInstanced(vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

void D3D12CommandList::drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                                            std::uint32_t startIndexLocation, std::int32_t baseVertexLocation,
                                            std::uint32_t startInstanceLocation) {
    applyTopology();
    applyFramebufferSamplePositions();
    d3d->DrawIndexedInstanced(indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                              startInstanceLocation);
}

// Pipelines without a native state (failed or never made) are not bound.
void D3D12CommandList::setPipeline(const RenderPipeline* pipeline) {
    const auto* d3d12Pipeline = static_cast<const D3D12Pipeline*>(pipeline);
    switch (d3d12Pipeline->type) {
    case RenderPipelineType::COMPUTE: {
        const auto* compute = static_cast<const D3D12ComputePipeline*>(d3d12Pipeline);
        if (compute->d3d != nullptr) {
            d3d->SetPipelineState(compute->d3d);
        }
        break;
    }
    case RenderPipelineType::GRAPHICS: {
        const auto* graphics = static_cast<const D3D12GraphicsPipeline*>(d3d12Pipeline);
        if (graphics->d3d != nullptr) {
            d3d->SetPipelineState(graphics->d3d);
        }
        // Remembered even when the native state is null, because applyTopology reads the topology
        // from this object at the next draw. The pointer is not owned, so the pipeline must live
        // until recording ends.
        activeGraphicsPipeline = graphics;
        break;
    }
    case RenderPipelineType::RAYTRACING: {
        const auto* raytracing = static_cast<const D3D12RaytracingPipeline*>(d3d12Pipeline);
        if (d3d4 != nullptr && raytracing->stateObject != nullptr) {
            // Ray-tracing state objects are a separate kind of object with their own setter;
            // SetPipelineState does not take them.
            d3d4->SetPipelineState1(raytracing->stateObject);
        }
        break;
    }
    default: break;
    }
}

// Later push-constant and descriptor-set calls look up their indices in the remembered layout, so
// this has to come before them. Changing to a different root signature makes the earlier root
// arguments stale, and they must then be set again.
void D3D12CommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeComputePipelineLayout = static_cast<const D3D12PipelineLayout*>(pipelineLayout);
    d3d->SetComputeRootSignature(activeComputePipelineLayout->rootSignature);
}

void D3D12CommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeGraphicsPipelineLayout = static_cast<const D3D12PipelineLayout*>(pipelineLayout);
    d3d->SetGraphicsRootSignature(activeGraphicsPipelineLayout->rootSignature);
}

// The range index doubles as the root parameter index, so the root signature has to hold the
// push-constant ranges first and in the same order. Without a layout, or past its last range, the
// call does nothing.
void D3D12CommandList::setRootConstants(bool compute, const D3D12PipelineLayout* layout, std::uint32_t rangeIndex,
                                        const void* data, std::uint32_t offset, std::uint32_t size) {
    if (layout == nullptr || rangeIndex >= layout->pushConstantRanges.size()) {
        return;
    }
    // The API counts root constants in 32-bit values, not bytes: 16 bytes are 4 values, and a byte
    // offset of 8 is value 2.
    D3D12RootConstants constants = d3d12RootConstants(offset, size, layout->pushConstantRanges[rangeIndex].size);
    if (compute) {
        d3d->SetComputeRoot32BitConstants(rangeIndex, constants.valueCount, data, constants.destinationOffset);
    } else {
        d3d->SetGraphicsRoot32BitConstants(rangeIndex, constants.valueCount, data, constants.destinationOffset);
    }
}

void D3D12CommandList::setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                               std::uint32_t size) {
    setRootConstants(true, activeComputePipelineLayout, rangeIndex, data, offset, size);
}

void D3D12CommandList::setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                std::uint32_t size) {
    setRootConstants(false, activeGraphicsPipelineLayout, rangeIndex, data, offset, size);
}

void D3D12CommandList::setDescriptorSet(bool compute, const D3D12PipelineLayout* layout,
                                        RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    // Comes before the handles are bound, since a descriptor table is only meaningful with the
    // heap it points into set on the list.
    setDescriptorHeaps();
    const auto* set = static_cast<const D3D12DescriptorSet*>(descriptorSet);
    if (layout == nullptr || set == nullptr || setIndex >= layout->setViewRootIndices.size()) {
        return;
    }
    D3D12Device* device = queue->device;
    auto bind = [&](std::uint32_t rootIndex, D3D12_GPU_DESCRIPTOR_HANDLE handle) {
        if (compute) {
            d3d->SetComputeRootDescriptorTable(rootIndex, handle);
        } else {
            d3d->SetGraphicsRootDescriptorTable(rootIndex, handle);
        }
    };
    // Views and samplers live in different heaps and so take separate root parameters. A set may
    // use either or both; a part with no descriptors or a negative offset has no place in the heap
    // and is left unbound.
    if (set->viewAllocation.count > 0 && set->viewAllocation.offset >= 0) {
        bind(layout->setViewRootIndices[setIndex],
             device->viewHeap->getShaderHandleAt(static_cast<std::uint32_t>(set->viewAllocation.offset)));
    }
    if (set->samplerAllocation.count > 0 && set->samplerAllocation.offset >= 0) {
        bind(layout->setSamplerRootIndices[setIndex],
             device->samplerHeap->getShaderHandleAt(static_cast<std::uint32_t>(set->samplerAllocation.offset)));
    }
}

void D3D12CommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    setDescriptorSet(true, activeComputePipelineLayout, descriptorSet, setIndex);
}

void D3D12CommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    setDescriptorSet(false, activeGraphicsPipelineLayout, descriptorSet, setIndex);
}

// Binds a buffer by its GPU address alone, without a descriptor in a heap, so the shader gets no
// size to check against. The index counts the layout's root descriptors, and the slot found there
// gives the actual root parameter.
void D3D12CommandList::setGraphicsRootDescriptor(RenderBufferReference bufferReference,
                                                 std::uint32_t rootDescriptorIndex) {
    const D3D12PipelineLayout* layout = activeGraphicsPipelineLayout;
    if (layout == nullptr || rootDescriptorIndex >= layout->rootDescriptors.size()) {
        return;
    }
    const D3D12RootDescriptorSlot& slot = layout->rootDescriptors[rootDescriptorIndex];
    D3D12_GPU_VIRTUAL_ADDRESS address = d3d12BufferAddress(bufferReference);
    switch (slot.type) {
    case RenderRootDescriptorType::CONSTANT_BUFFER:
        d3d->SetGraphicsRootConstantBufferView(slot.rootParameterIndex, address);
        break;
    case RenderRootDescriptorType::SHADER_RESOURCE:
        d3d->SetGraphicsRootShaderResourceView(slot.rootParameterIndex, address);
        break;
    case RenderRootDescriptorType::UNORDERED_ACCESS:
        d3d->SetGraphicsRootUnorderedAccessView(slot.rootParameterIndex, address);
        break;
    default: break;
    }
}

// Ray tracing uses the compute root signature.
void D3D12CommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    setComputePipelineLayout(pipelineLayout);
}

void D3D12CommandList::setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                  std::uint32_t size) {
    setComputePushConstants(rangeIndex, data, offset, size);
}

void D3D12CommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    setComputeDescriptorSet(descriptorSet, setIndex);
}

// A null view is passed on as null, which unbinds the index buffer.
void D3D12CommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    if (view == nullptr) {
        d3d->IASetIndexBuffer(nullptr);
        return;
    }
    D3D12_INDEX_BUFFER_VIEW native = {};
    native.BufferLocation = d3d12BufferAddress(view->buffer);
    native.SizeInBytes = view->size;
    native.Format = toDXGI(view->format);
    d3d->IASetIndexBuffer(&native);
}

// The views carry no stride; it is looked up in inputSlots by slot number. With startSlot 1 and
// two views, entries 0 to 2 are searched for slots 1 and 2, so the array must hold startSlot +
// viewCount entries. It is not read when views is null.
void D3D12CommandList::setVertexBuffers(std::uint32_t startSlot, const RenderVertexBufferView* views,
                                        std::uint32_t viewCount, const RenderInputSlot* inputSlots) {
    if (views == nullptr) {
        d3d->IASetVertexBuffers(startSlot, viewCount, nullptr);
        return;
    }
    std::vector<D3D12_VERTEX_BUFFER_VIEW>& natives = vertexViewScratch;
    // Clears what the previous call left in the vector, so a slot without a match gets stride 0
    // and not an old value.
    natives.assign(viewCount, D3D12_VERTEX_BUFFER_VIEW{});
    for (std::uint32_t i = 0; i < viewCount; i++) {
        natives[i].BufferLocation = d3d12BufferAddress(views[i].buffer);
        natives[i].SizeInBytes = views[i].size;
        // The slot array holds an entry for every slot up to the last one bound.
        for (std::uint32_t s = 0; s < startSlot + viewCount; s++) {
            if (inputSlots[s].index == startSlot + i) {
                natives[i].StrideInBytes = inputSlots[s].stride;
                break;
            }
        }
    }
    d3d->IASetVertexBuffers(startSlot, viewCount, natives.data());
}

void D3D12CommandList::setViewports(const RenderViewport* viewports, std::uint32_t count) {
    // A count of 0 goes out as 1, so the pointer must lead to at least one record.
    d3d->RSSetViewports(count < 2 ? 1 : count, reinterpret_cast<const D3D12_VIEWPORT*>(viewports));
}

// D3D12 has no switch that turns the scissor test off, so a draw needs rectangles set even when it
// covers the whole target.
void D3D12CommandList::setScissors(const RenderRect* scissorRects, std::uint32_t count) {
    d3d->RSSetScissorRects(count, reinterpret_cast<const D3D12_RECT*>(scissorRects));
}

// Binds the targets only; the depth target's sample positions wait for the first draw or clear.
// The framebuffer is not owned and must stay alive until it is replaced or recording ends.
void D3D12CommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    targetFramebuffer = static_cast<const D3D12Framebuffer*>(framebuffer);
    // The tracker is told about each change of target, the change to null included.
    samplePositions.framebufferChanged();
    if (targetFramebuffer == nullptr) {
        d3d->OMSetRenderTargets(0, nullptr, FALSE, nullptr);
        return;
    }
    std::vector<D3D12_CPU_DESCRIPTOR_HANDLE>& handles = targetHandleScratch;
    handles = targetFramebuffer->colorHandles;
    // A negative slot means there is no depth target, and a null handle tells the API to bind
    // none.
    const D3D12_CPU_DESCRIPTOR_HANDLE* depth =
        targetFramebuffer->depthSlot >= 0 ? &targetFramebuffer->depthHandle : nullptr;
    d3d->OMSetRenderTargets(static_cast<UINT>(handles.size()), handles.empty() ? nullptr : handles.data(), FALSE,
                            depth);
}

// Depth bias is normally part of the pipeline state in D3D12, so nothing is recorded here.
void D3D12CommandList::setDepthBias(float, float, float) {}

void D3D12CommandList::clearColor(std::uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                                  std::uint32_t clearRectsCount) {
    if (targetFramebuffer == nullptr || attachmentIndex >= targetFramebuffer->colorHandles.size()) {
        return;
    }
    applyFramebufferSamplePositions();
    const float color[4] = {colorValue.r, colorValue.g, colorValue.b, colorValue.a};
    // Without rectangles the whole attachment is cleared, and clearRects is then ignored whatever
    // it points to.
    d3d->ClearRenderTargetView(targetFramebuffer->colorHandles[attachmentIndex], color, clearRectsCount,
                               clearRectsCount > 0 ? reinterpret_cast<const D3D12_RECT*>(clearRects) : nullptr);
}

void D3D12CommandList::clearDepth(bool clearDepthPlane, bool clearStencil, float depthValue, std::uint32_t stencilValue,
                                  const RenderRect* clearRects, std::uint32_t clearRectsCount) {
    if (targetFramebuffer == nullptr || targetFramebuffer->depthSlot < 0) {
        return;
    }
    applyFramebufferSamplePositions();
    // The stencil value keeps only its low 8 bits: 0x1FF clears to 0xFF. The two flags choose the
    // planes, so a stencil value has no effect unless clearStencil is set.
    d3d->ClearDepthStencilView(targetFramebuffer->depthHandle,
                               static_cast<D3D12_CLEAR_FLAGS>(d3d12ClearFlags(clearDepthPlane, clearStencil)),
                               depthValue, static_cast<UINT8>(stencilValue), clearRectsCount,
                               clearRectsCount > 0 ? reinterpret_cast<const D3D12_RECT*>(clearRects) : nullptr);
}

// Offsets and size are in bytes. No barrier is added, here or in the other copies, so the caller
// has to bring both sides into copy states first.
void D3D12CommandList::copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                                        std::uint64_t size) {
    d3d->CopyBufferRegion(resourceOf(dstBuffer.ref), dstBuffer.offset, resourceOf(srcBuffer.ref), srcBuffer.offset,
                          size);
}

void D3D12CommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                         const RenderTextureCopyLocation& srcLocation, std::uint32_t dstX,
                                         std::uint32_t dstY, std::uint32_t dstZ, const RenderBox* srcBox) {
    D3D12_TEXTURE_COPY_LOCATION dst = copyLocation(dstLocation);
    D3D12_TEXTURE_COPY_LOCATION src = copyLocation(srcLocation);
    // Positions concern a texture destination; a footprint lies in a buffer and has none, so null
    // is passed for it.
    applySamplePositions(dstLocation.type == RenderTextureCopyType::SUBRESOURCE ? samplesOf(dstLocation.texture)
                                                                                : nullptr);
    // A null box copies the whole source subresource.
    d3d->CopyTextureRegion(&dst, dstX, dstY, dstZ, &src, reinterpret_cast<const D3D12_BOX*>(srcBox));
    resetSamplePositions();
}

// Copies the entire resource, which D3D12 allows only between buffers of the same size; for part
// of a buffer there is copyBufferRegion.
void D3D12CommandList::copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) {
    d3d->CopyResource(resourceOf(dstBuffer), resourceOf(srcBuffer));
}

void D3D12CommandList::copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    applySamplePositions(samplesOf(dstTexture));
    d3d->CopyResource(resourceOf(dstTexture), resourceOf(srcTexture));
    resetSamplePositions();
}

void D3D12CommandList::resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    applySamplePositions(samplesOf(dstTexture));
    const auto* dst = static_cast<const D3D12Texture*>(dstTexture);
    // Resolves subresource 0 alone, read in the destination's format; further mips and layers stay
    // as they were.
    d3d->ResolveSubresource(dst->d3d, 0, resourceOf(srcTexture), 0, toDXGI(dst->desc.format));
    resetSamplePositions();
}

// Unlike resolveTexture this can place the result at an offset and choose how samples are
// combined, but it depends on d3d1 and records nothing without it.
void D3D12CommandList::resolveTextureRegion(const RenderTexture* dstTexture, std::uint32_t dstX, std::uint32_t dstY,
                                            const RenderTexture* srcTexture, const RenderRect* srcRect,
                                            RenderResolveMode resolveMode) {
    if (d3d1 == nullptr) {
        return;
    }
    applySamplePositions(samplesOf(dstTexture));
    const auto* dst = static_cast<const D3D12Texture*>(dstTexture);
    D3D12_RECT rect = {};
    if (srcRect != nullptr) {
        rect = {srcRect->left, srcRect->top, srcRect->right, srcRect->bottom};
    }
    // A null source rectangle resolves the whole subresource, with dstX and dstY still applied.
    d3d1->ResolveSubresourceRegion(dst->d3d, 0, dstX, dstY, resourceOf(srcTexture), 0,
                                   srcRect != nullptr ? &rect : nullptr, toDXGI(dst->desc.format),
                                   static_cast<D3D12_RESOLVE_MODE>(d3d12ResolveModeValue(resolveMode)));
    resetSamplePositions();
}

void D3D12CommandList::buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                          RenderBufferReference scratchBuffer,
                                          const RenderBottomLevelASBuildInfo& buildInfo) {
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs = {};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
    inputs.Flags = d3d12BuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    inputs.NumDescs = buildInfo.meshCount;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    // The descriptions are read by the CPU while the build is recorded, but the vertex and index
    // buffers they refer to are read when the GPU runs it, so those have to live longer.
    inputs.pGeometryDescs = reinterpret_cast<const D3D12_RAYTRACING_GEOMETRY_DESC*>(buildInfo.buildData.data());
    buildAccelerationStructure(dstAccelerationStructure, scratchBuffer, inputs);
}

void D3D12CommandList::buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                       RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                       const RenderTopLevelASBuildInfo& buildInfo) {
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs = {};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL;
    inputs.Flags = d3d12BuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    inputs.NumDescs = buildInfo.instanceCount;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    // Instances come from GPU memory, unlike the geometry descriptions above, so the buffer must
    // hold its records when the build executes, not merely when it is recorded.
    inputs.InstanceDescs = d3d12BufferAddress(instancesBuffer);
    buildAccelerationStructure(dstAccelerationStructure, scratchBuffer, inputs);
}

// Shared end of both builds. No source structure is set, so this is a full build and not an
// update. Builds that share scratch memory need a barrier between them, which the caller records.
void D3D12CommandList::buildAccelerationStructure(const RenderAccelerationStructure* dstAccelerationStructure,
                                                  RenderBufferReference scratchBuffer,
                                                  const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS& inputs) {
    if (d3d4 == nullptr) {
        return;
    }
    const auto* structure = static_cast<const D3D12AccelerationStructure*>(dstAccelerationStructure);
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc = {};
    desc.DestAccelerationStructureData = d3d12BufferAddress(structure->buffer);
    desc.Inputs = inputs;
    desc.ScratchAccelerationStructureData = d3d12BufferAddress(scratchBuffer);
    // The zero and null ask for no post-build information such as a compacted size.
    d3d4->BuildRaytracingAccelerationStructure(&desc, 0, nullptr);
}

// Leaves the contents undefined, so the texture has to be cleared or overwritten before it is
// read. The null region means the whole resource.
void D3D12CommandList::discardTexture(const RenderTexture* texture) {
    d3d->DiscardResource(resourceOf(texture), nullptr);
}

// D3D12 queries can be reused without a reset, so there is nothing to record.
void D3D12CommandList::resetQueryPool(const RenderQueryPool*, std::uint32_t, std::uint32_t) {}

void D3D12CommandList::writeTimestamp(const RenderQueryPool* queryPool, std::uint32_t queryIndex) {
    const auto* pool = static_cast<const D3D12QueryPool*>(queryPool);
    if (pool->d3d == nullptr || pool->readbackBuffer == nullptr) {
        return;
    }
    // A timestamp has no beginning, only an end. It is resolved right away into the readback
    // buffer, where query 3 lands at byte 3 * 8 = 24; the CPU can read it once the GPU has
    // executed the list.
    d3d->EndQuery(pool->d3d, D3D12_QUERY_TYPE_TIMESTAMP, queryIndex);
    d3d->ResolveQueryData(pool->d3d, D3D12_QUERY_TYPE_TIMESTAMP, queryIndex, 1, resourceOf(pool->readbackBuffer.get()),
                          std::uint64_t(queryIndex) * sizeof(std::uint64_t));
}

} // namespace kestra
