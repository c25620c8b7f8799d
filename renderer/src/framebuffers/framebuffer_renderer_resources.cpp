/*
 * Binds a workload's draw data to two compute passes and records their dispatches: one pass
 * processes vertices into three output buffers, the next changes positions in the first of them.
 * bindDrawBuffers has to run first, since it picks and fills the descriptor sets and works out the
 * push constants that processVertices reads from members. Those members hold one binding at a
 * time, so a second bind replaces the first.
 */
#include "lanth/framebuffers/framebuffer_renderer_resources.hpp"

#include "lanth/workers/render_worker.hpp"
#include "lanth/shaders/shader_library.hpp"

namespace Lanth {

namespace {

using kestra::RenderBarrierStage;
using kestra::RenderBufferAccess;
using kestra::RenderBufferBarrier;

// Rounds up so that a partly filled last group still runs: GroupSize items need 1 group, GroupSize
// + 1 need 2, and 0 gives 0.
std::uint32_t groupCount(std::uint32_t count) {
    return (count + FramebufferRendererResources::GroupSize - 1) / FramebufferRendererResources::GroupSize;
}

} // namespace

void bindFormattedBuffer(kestra::RenderDescriptorSet* set, std::uint32_t index, const DrawBuffer& buffer,
                         std::size_t view) {
    // A buffer with fewer views than asked for is bound with a null formatted view instead of
    // reading past the end of the vector.
    const kestra::RenderBufferFormattedView* formatted =
        buffer.views.size() > view ? buffer.views[view].get() : nullptr;
    set->setBuffer(index, buffer.destination.get(), 0, nullptr, formatted);
}

void bindStructuredBuffer(kestra::RenderDescriptorSet* set, std::uint32_t index, const kestra::RenderBuffer* buffer,
                          std::uint32_t stride) {
    const kestra::RenderBufferStructuredView view{stride, 0};
    set->setBuffer(index, buffer, 0, &view, nullptr);
}

FramebufferRendererResources::FramebufferRendererResources(kestra::RenderDevice* renderDevice) : device(renderDevice) {
    // Starts on the sets kept under the null key, so both set pointers are usable before the first
    // bindDrawBuffers call.
    selectSets(nullptr);
}

FramebufferRendererResources::~FramebufferRendererResources() {
    // These are borrowed from the entries in passSets, so they are dropped before the entries that
    // own the sets.
    processSet = nullptr;
    modifySet = nullptr;
    passSets.clear();
}

void FramebufferRendererResources::selectSets(const DrawBuffers* drawBuffers) {
    // Sets are kept by the address of the draw buffers, and the lambda builds a new pair for a
    // key. processSet and modifySet point into the entry and own nothing.
    PassSets& sets = passSets.of(drawBuffers, [this] {
        return PassSets{std::make_unique<FramebufferRendererDescriptorSetB>(device),
                        std::make_unique<FramebufferRendererDescriptorSetA>(device)};
    });
    processSet = sets.process.get();
    modifySet = sets.modify.get();
}

void FramebufferRendererResources::bindDrawBuffers(const BindParams& params) {
    const DrawData& data = *params.drawData;
    const DrawBuffers& buffers = *params.drawBuffers;
    OutputBuffer* outputs = params.vertexOutputs;
    const auto vertices = static_cast<std::uint32_t>(data.worldIndices.size());
    // Resumes after the vertices already claimed, at 16 bytes each in output 0. With used at 1600
    // and 250 world indices, firstVertex is 100 and vertexCount is 150.
    processConstants.firstVertex = static_cast<std::uint32_t>(outputs[0].used / 16);
    // Outputs consumed past the vertex count (a frame not reset) leave nothing to process.
    processConstants.vertexCount =
        vertices > processConstants.firstVertex ? vertices - processConstants.firstVertex : 0;
    processConstants.weights[0] = params.weight0;
    processConstants.weights[1] = params.weight1;
    // Space is claimed here, not at dispatch, so binding the same data again without resetting
    // used gives a vertexCount of 0. The counters must advance by the same number of vertices,
    // because only output 0 is consulted for the start: 150 vertices add 2400, 1200 and 2400
    // bytes.
    outputs[0].used += static_cast<std::uint64_t>(processConstants.vertexCount) * 16;
    outputs[1].used += static_cast<std::uint64_t>(processConstants.vertexCount) * 8;
    outputs[2].used += static_cast<std::uint64_t>(processConstants.vertexCount) * 16;

    selectSets(params.drawBuffers);
    kestra::RenderDescriptorSet* set = processSet->get();
    const FramebufferRendererDescriptorSetB& p = *processSet;
    bindFormattedBuffer(set, p.srcPosIndex, buffers.positions);
    bindFormattedBuffer(set, p.srcVelIndex, buffers.positionDeltas);
    bindFormattedBuffer(set, p.srcTcIndex, buffers.texcoords);
    bindFormattedBuffer(set, p.srcTcVelIndex, buffers.texcoordDeltas);
    bindFormattedBuffer(set, p.srcColIndex, buffers.colorsNormals, 0);
    bindFormattedBuffer(set, p.srcNormIndex, buffers.colorsNormals, 1);
    bindFormattedBuffer(set, p.srcViewProjIndicesIndex, buffers.viewProjIndices);
    bindFormattedBuffer(set, p.srcWorldIndicesIndex, buffers.worldIndices);
    bindFormattedBuffer(set, p.srcFogIndicesIndex, buffers.fogIndices);
    bindFormattedBuffer(set, p.srcLightIndicesIndex, buffers.lightIndices);
    bindFormattedBuffer(set, p.srcLightCountsIndex, buffers.lightCounts);
    bindFormattedBuffer(set, p.srcLookAtIndicesIndex, buffers.lookAtIndices);
    bindStructuredBuffer(set, p.rspViewportVectorIndex, buffers.viewports.destination.get(), sizeof(RSPViewport));
    bindStructuredBuffer(set, p.rspFogVectorIndex, buffers.fogs.destination.get(), sizeof(RSPFog));
    bindStructuredBuffer(set, p.rspLightVectorIndex, buffers.lights.destination.get(), sizeof(RSPLight));
    bindStructuredBuffer(set, p.rspLookAtVectorIndex, buffers.lookAts.destination.get(), sizeof(RSPLookAt));
    bindStructuredBuffer(set, p.viewProjTransformsIndex, buffers.viewProjTransforms.destination.get(),
                         sizeof(float4x4));
    bindStructuredBuffer(set, p.worldTransformsIndex, buffers.worldTransforms.destination.get(), sizeof(float4x4));
    bindStructuredBuffer(set, p.dstPosIndex, outputs[0].buffer.get(), 16);
    bindStructuredBuffer(set, p.dstTcIndex, outputs[1].buffer.get(), 8);
    bindStructuredBuffer(set, p.dstColIndex, outputs[2].buffer.get(), 16);

    // A modification takes two entries, so 6 entries make a count of 3; the mask clears the top
    // bit.
    modifyConstants.modifyCount = static_cast<std::uint32_t>(data.vertexModifications.size() / 2) & 0x7FFFFFFFu;
    kestra::RenderDescriptorSet* modify = modifySet->get();
    bindFormattedBuffer(modify, modifySet->srcModifyPosIndex, buffers.vertexModifications);
    bindStructuredBuffer(modify, modifySet->screenPosIndex, outputs[0].buffer.get(), 16);
}

void FramebufferRendererResources::processVertices(RenderWorker* worker, const ShaderLibrary& shaderLibrary,
                                                   OutputBuffer* vertexOutputs) {
    kestra::RenderCommandList* list = worker->commandList.get();
    if (processConstants.vertexCount > 0) {
        // The outputs are made writable for compute before the dispatch and readable for graphics
        // after it, with only the access bits changed. vertexOutputs must be the array given to
        // bindDrawBuffers, or the barriers would cover other buffers than the sets do.
        RenderBufferBarrier barriers[3];
        for (unsigned i = 0; i < 3; i++) {
            barriers[i] = {vertexOutputs[i].buffer.get(), RenderBufferAccess::WRITE};
        }
        list->barriers(RenderBarrierStage::COMPUTE, barriers, 3, nullptr, 0);
        list->setPipeline(shaderLibrary.rspProcess.pipeline.get());
        list->setComputePipelineLayout(shaderLibrary.rspProcess.pipelineLayout.get());
        list->setComputePushConstants(0, &processConstants, 0, sizeof processConstants);
        list->setComputeDescriptorSet(processSet->get(), 0);
        list->dispatch(groupCount(processConstants.vertexCount), 1, 1);
        for (unsigned i = 0; i < 3; i++) {
            barriers[i].accessBits = RenderBufferAccess::READ;
        }
        list->barriers(RenderBarrierStage::GRAPHICS, barriers, 3, nullptr, 0);
    }
    // Comes after the process pass because it changes positions in output 0, which that pass would
    // otherwise overwrite; the write barrier orders the two. It has its own count, so it can run
    // even when there are no new vertices.
    if (modifyConstants.modifyCount > 0) {
        RenderBufferBarrier barrier{vertexOutputs[0].buffer.get(), RenderBufferAccess::WRITE};
        list->barriers(RenderBarrierStage::COMPUTE, &barrier, 1, nullptr, 0);
        list->setPipeline(shaderLibrary.rspModify.pipeline.get());
        list->setComputePipelineLayout(shaderLibrary.rspModify.pipelineLayout.get());
        list->setComputePushConstants(0, &modifyConstants, 0, sizeof modifyConstants);
        list->setComputeDescriptorSet(modifySet->get(), 0);
        list->dispatch(groupCount(modifyConstants.modifyCount), 1, 1);
        barrier.accessBits = RenderBufferAccess::READ;
        list->barriers(RenderBarrierStage::GRAPHICS, &barrier, 1, nullptr, 0);
    }
}

} // namespace Lanth
