/*
 * Sits between a component and a real command list, keeping a readable trace of what was recorded
 * while the real list still receives each call unchanged. Noted calls go into one vector in call
 * order, so a test can check both the contents and the sequence, for instance a barrier before a
 * dispatch. Barriers, dispatches and texture-region copies are kept in any mode; the rest of the
 * trace depends on a flag. The helper at the end does the swapping for a worker and returns the
 * trace.
 */
#pragma once

// A command list that forwards every call to a real one and notes the barrier
// and dispatch calls (with recordAll, the draws, clears, discards, pipeline,
// scissor and descriptor-set binds too), for tests that check what a
// component records. Swap it in
// for a worker's list while recording and back before the worker executes.

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Lanth::test {

class ForwardingCommandList final : public kestra::RenderCommandList {
public:
    // One noted call. A single struct serves all kinds, so fields that do not apply to a call keep
    // their defaults; read the name first.
    struct Call {
        // "barriers" or "dispatch".
        std::string name;
        // Set by barrier calls only; the other kinds leave it at NONE.
        kestra::RenderBarrierStage stages = kestra::RenderBarrierStage::NONE;
        std::vector<kestra::RenderBufferBarrier> buffers;
        // Thread group counts of a dispatch in x, y, z order, zero for other calls.
        std::uint32_t groups[3] = {};
        std::vector<kestra::RenderTextureBarrier> textures = {};
        // The object bound, cleared or discarded; a draw's vertex or index count.
        const void* object = nullptr;
        // Also carries the set index for "graphicsSet" and the number of rectangles for "scissor",
        // "clearColor" and "clearDepth".
        std::uint32_t count = 0;
        // The first rectangle of a scissor or colour clear. It stays at its default when the call
        // passed no rectangles, so check count before relying on it.
        kestra::RenderRect rect = {};
        kestra::RenderColor color = {};
    };

    // Read at each call, so set it before recording starts; changing it later affects only the
    // calls that follow.
    bool recordAll = false;

    // Appends an entry only under recordAll. Callers that go on to fill in calls.back() must test
    // the same flag, or they would write into an earlier entry or an empty vector.
    void note(const char* name, const void* object, std::uint32_t count = 0) {
        if (recordAll) {
            Call call{name, kestra::RenderBarrierStage::NONE, {}, {}};
            call.object = object;
            call.count = count;
            calls.push_back(call);
        }
    }

    // Takes a plain pointer and no ownership, so the real list must outlive the use of this
    // wrapper.
    explicit ForwardingCommandList(kestra::RenderCommandList* real) : inner(real) {}

    void begin() override { inner->begin(); }
    void end() override { inner->end(); }
    void barriers(kestra::RenderBarrierStage stages, const kestra::RenderBufferBarrier* bufferBarriers,
                  std::uint32_t bufferBarriersCount, const kestra::RenderTextureBarrier* textureBarriers,
                  std::uint32_t textureBarriersCount) override {
        // Copies the barrier array, because the caller's array need only last for the duration of
        // the call. A count of zero gives an empty vector.
        Call call{"barriers", stages, {bufferBarriers, bufferBarriers + bufferBarriersCount}, {}};
        // Texture barriers are kept only in the full mode; without it, an empty textures vector
        // does not mean that none were issued.
        if (recordAll) {
            call.textures.assign(textureBarriers, textureBarriers + textureBarriersCount);
        }
        calls.push_back(call);
        inner->barriers(stages, bufferBarriers, bufferBarriersCount, textureBarriers, textureBarriersCount);
    }
    void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) override {
        // The initialisers follow the field order of Call: name, stages, buffers, groups.
        // Reordering those fields would break this line and the one in barriers.
        Call call{"dispatch", kestra::RenderBarrierStage::NONE, {}, {x, y, z}};
        calls.push_back(call);
        inner->dispatch(x, y, z);
    }
    void traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                   kestra::RenderBufferReference shaderBindingTable,
                   const kestra::RenderShaderBindingGroups& shaderBindingGroups) override {
        inner->traceRays(width, height, depth, shaderBindingTable, shaderBindingGroups);
    }
    // Only the vertex count is kept; the instance count and start offsets are forwarded but cannot
    // be checked from the trace.
    void drawInstanced(std::uint32_t vertexCount, std::uint32_t instanceCount, std::uint32_t startVertex,
                       std::uint32_t startInstance) override {
        note("draw", nullptr, vertexCount);
        inner->drawInstanced(vertexCount, instanceCount, startVertex, startInstance);
    }
    void drawIndexedInstanced(std::uint32_t indexCount, std::uint32_t instanceCount, std::uint32_t startIndex,
                              std::int32_t baseVertex, std::uint32_t startInstance) override {
        note("drawIndexed", nullptr, indexCount);
        inner->drawIndexedInstanced(indexCount, instanceCount, startIndex, baseVertex, startInstance);
    }
    // Compute and graphics pipelines both come through here, so only the pointer tells them apart
    // in the trace.
    void setPipeline(const kestra::RenderPipeline* pipeline) override {
        note("pipeline", pipeline);
        inner->setPipeline(pipeline);
    }
    void setComputePipelineLayout(const kestra::RenderPipelineLayout* layout) override {
        inner->setComputePipelineLayout(layout);
    }
    void setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                 std::uint32_t size) override {
        inner->setComputePushConstants(rangeIndex, data, offset, size);
    }
    // Not noted even under recordAll, unlike the graphics sets, so a test cannot see compute
    // bindings in the trace.
    void setComputeDescriptorSet(kestra::RenderDescriptorSet* set, std::uint32_t setIndex) override {
        inner->setComputeDescriptorSet(set, setIndex);
    }
    void setGraphicsPipelineLayout(const kestra::RenderPipelineLayout* layout) override {
        inner->setGraphicsPipelineLayout(layout);
    }
    void setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                  std::uint32_t size) override {
        inner->setGraphicsPushConstants(rangeIndex, data, offset, size);
    }
    void setGraphicsDescriptorSet(kestra::RenderDescriptorSet* set, std::uint32_t setIndex) override {
        // The set index travels in count: binding a set at index 2 is noted as count 2.
        note("graphicsSet", set, setIndex);
        inner->setGraphicsDescriptorSet(set, setIndex);
    }
    void setGraphicsRootDescriptor(kestra::RenderBufferReference reference, std::uint32_t index) override {
        inner->setGraphicsRootDescriptor(reference, index);
    }
    void setRaytracingPipelineLayout(const kestra::RenderPipelineLayout* layout) override {
        inner->setRaytracingPipelineLayout(layout);
    }
    void setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                    std::uint32_t size) override {
        inner->setRaytracingPushConstants(rangeIndex, data, offset, size);
    }
    void setRaytracingDescriptorSet(kestra::RenderDescriptorSet* set, std::uint32_t setIndex) override {
        inner->setRaytracingDescriptorSet(set, setIndex);
    }
    void setIndexBuffer(const kestra::RenderIndexBufferView* view) override { inner->setIndexBuffer(view); }
    void setVertexBuffers(std::uint32_t startSlot, const kestra::RenderVertexBufferView* views, std::uint32_t count,
                          const kestra::RenderInputSlot* slots) override {
        inner->setVertexBuffers(startSlot, views, count, slots);
    }
    void setViewports(const kestra::RenderViewport* viewports, std::uint32_t count) override {
        inner->setViewports(viewports, count);
    }
    void setScissors(const kestra::RenderRect* rects, std::uint32_t count) override {
        note("scissor", nullptr, count);
        // note has just pushed the scissor entry under the same flag, so back() is that entry. The
        // count check keeps rects[0] from being read when there are no rectangles.
        if (recordAll && count > 0) {
            calls.back().rect = rects[0];
        }
        inner->setScissors(rects, count);
    }
    void setFramebuffer(const kestra::RenderFramebuffer* framebuffer) override {
        note("framebuffer", framebuffer);
        inner->setFramebuffer(framebuffer);
    }
    void setDepthBias(float bias, float clamp, float slope) override { inner->setDepthBias(bias, clamp, slope); }
    void clearColor(std::uint32_t attachment, kestra::RenderColor color, const kestra::RenderRect* rects,
                    std::uint32_t count) override {
        // The object stays null since the call names an attachment index rather than a texture;
        // that index is not kept either.
        note("clearColor", nullptr, count);
        if (recordAll) {
            calls.back().color = color;
            // The colour is kept even when no rectangles are given, but rects[0] may be read only
            // if there is at least one.
            if (count > 0) {
                calls.back().rect = rects[0];
            }
        }
        inner->clearColor(attachment, color, rects, count);
    }
    void clearDepth(bool depth, bool stencil, float depthValue, std::uint32_t stencilValue,
                    const kestra::RenderRect* rects, std::uint32_t count) override {
        // Notes just the number of rectangles; the depth and stencil values and the rectangles
        // themselves are only forwarded.
        note("clearDepth", nullptr, count);
        inner->clearDepth(depth, stencil, depthValue, stencilValue, rects, count);
    }
    void copyBufferRegion(kestra::RenderBufferReference dst, kestra::RenderBufferReference src,
                          std::uint64_t size) override {
        inner->copyBufferRegion(dst, src, size);
    }
    void copyTextureRegion(const kestra::RenderTextureCopyLocation& dst, const kestra::RenderTextureCopyLocation& src,
                           std::uint32_t x, std::uint32_t y, std::uint32_t z, const kestra::RenderBox* box) override {
        // Kept whatever recordAll says, and in a vector of its own, so the order of copies
        // relative to the entries in calls is lost. The offsets and the source box are not kept.
        textureCopies.push_back({dst, src});
        inner->copyTextureRegion(dst, src, x, y, z, box);
    }
    // Whole-resource copies and the resolves below leave no trace, so an empty textureCopies does
    // not prove that nothing was copied.
    void copyBuffer(const kestra::RenderBuffer* dst, const kestra::RenderBuffer* src) override {
        inner->copyBuffer(dst, src);
    }
    void copyTexture(const kestra::RenderTexture* dst, const kestra::RenderTexture* src) override {
        inner->copyTexture(dst, src);
    }
    void resolveTexture(const kestra::RenderTexture* dst, const kestra::RenderTexture* src) override {
        inner->resolveTexture(dst, src);
    }
    void resolveTextureRegion(const kestra::RenderTexture* dst, std::uint32_t x, std::uint32_t y,
                              const kestra::RenderTexture* src, const kestra::RenderRect* rect,
                              kestra::RenderResolveMode mode) override {
        inner->resolveTextureRegion(dst, x, y, src, rect, mode);
    }
    void buildBottomLevelAS(const kestra::RenderAccelerationStructure* dst, kestra::RenderBufferReference scratch,
                            const kestra::RenderBottomLevelASBuildInfo& info) override {
        inner->buildBottomLevelAS(dst, scratch, info);
    }
    void buildTopLevelAS(const kestra::RenderAccelerationStructure* dst, kestra::RenderBufferReference scratch,
                         kestra::RenderBufferReference instances,
                         const kestra::RenderTopLevelASBuildInfo& info) override {
        inner->buildTopLevelAS(dst, scratch, instances, info);
    }
    void discardTexture(const kestra::RenderTexture* texture) override {
        note("discard", texture);
        inner->discardTexture(texture);
    }
    void resetQueryPool(const kestra::RenderQueryPool* pool, std::uint32_t first, std::uint32_t count) override {
        inner->resetQueryPool(pool, first, count);
    }
    void writeTimestamp(const kestra::RenderQueryPool* pool, std::uint32_t index) override {
        inner->writeTimestamp(pool, index);
    }

    // Borrowed, never deleted here.
    kestra::RenderCommandList* inner;
    // Grows for the life of the wrapper, as nothing in the class clears it; a test with several
    // phases can clear it between them.
    std::vector<Call> calls;
    // Every texture-region copy: destination, then source.
    std::vector<std::pair<kestra::RenderTextureCopyLocation, kestra::RenderTextureCopyLocation>> textureCopies;
};

// Begins the worker's real list, records `body` through a wrapper swapped in
// for it, then puts the real list back and ends it; the caller executes it.
template <typename Worker, typename Body>
std::vector<ForwardingCommandList::Call> recordThrough(Worker& worker, bool recordAll, Body&& body) {
    // Moving the list out keeps it alive in this function while the worker's pointer refers to the
    // wrapper.
    auto real = std::move(worker.commandList);
    ForwardingCommandList recording(real.get());
    recording.recordAll = recordAll;
    // Called on the real list before the swap; the end call likewise comes after the list is back,
    // so neither passes through the wrapper.
    real->begin();
    // The worker's pointer now owns an object on the stack. The release after the body has to
    // happen before that pointer is reset or assigned, or it would delete the wrapper.
    worker.commandList.reset(&recording);
    body();
    (void)worker.commandList.release();
    worker.commandList = std::move(real);
    worker.commandList->end();
    // Returns a copy of the calls only; textureCopies goes away with the wrapper, so a test that
    // needs it has to do the swap itself.
    return recording.calls;
}

} // namespace Lanth::test
