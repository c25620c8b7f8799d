#pragma once

// The push constants and descriptor sets of the two compute passes that turn a
// workload's new vertices into screen-space vertices before its draws: the RSP
// process pass and the vertex-modification pass.

#include "lanth/framebuffers/draw_data.hpp"
#include "lanth/framebuffers/sets_per_workload.hpp"
#include "lanth/shaders/descriptor_sets.hpp"

#include <cstdint>
#include <memory>

namespace Lanth {

class ShaderLibrary;
struct RenderWorker;

// A draw buffer through its formatted view number `view`; without one (never
// uploaded) the bare buffer.
void bindFormattedBuffer(kestra::RenderDescriptorSet* set, std::uint32_t index, const DrawBuffer& buffer,
                         std::size_t view = 0);
void bindStructuredBuffer(kestra::RenderDescriptorSet* set, std::uint32_t index, const kestra::RenderBuffer* buffer,
                          std::uint32_t stride);

class FramebufferRendererResources {
public:
    struct ProcessConstants {
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        float weights[2] = {};
    };
    struct ModifyConstants {
        std::uint32_t modifyCount = 0;
    };
    static_assert(sizeof(ProcessConstants) == 16);
    static_assert(sizeof(ModifyConstants) == 4);

    // Vertices one thread group processes.
    static constexpr std::uint32_t GroupSize = 64;

    struct BindParams {
        kestra::RenderDevice* device = nullptr;
        const DrawData* drawData = nullptr;
        const DrawBuffers* drawBuffers = nullptr;
        // The workload's three vertex outputs.
        OutputBuffer* vertexOutputs = nullptr;
        float weight0 = 0.0f;
        float weight1 = 1.0f;
    };

    explicit FramebufferRendererResources(kestra::RenderDevice* device);
    ~FramebufferRendererResources();
    FramebufferRendererResources(const FramebufferRendererResources&) = delete;
    FramebufferRendererResources& operator=(const FramebufferRendererResources&) = delete;

    // Takes the vertices appended since the last call of this frame and binds
    // the buffers of both passes.
    void bindDrawBuffers(const BindParams& params);
    // Records both passes, each only when it has work.
    void processVertices(RenderWorker* worker, const ShaderLibrary& shaderLibrary, OutputBuffer* vertexOutputs);

    ProcessConstants processConstants;
    ModifyConstants modifyConstants;
    // The sets of the workload bound last.
    FramebufferRendererDescriptorSetB* processSet = nullptr;
    FramebufferRendererDescriptorSetA* modifySet = nullptr;

private:
    struct PassSets {
        std::unique_ptr<FramebufferRendererDescriptorSetB> process;
        std::unique_ptr<FramebufferRendererDescriptorSetA> modify;
    };
    // Selects the sets of the workload whose draw buffers these are.
    void selectSets(const DrawBuffers* drawBuffers);

    kestra::RenderDevice* device = nullptr;
    SetsPerWorkload<PassSets> passSets;
};

} // namespace Lanth
