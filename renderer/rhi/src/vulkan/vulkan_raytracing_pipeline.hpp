#pragma once

#include "vulkan/vulkan_pipeline.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace kestra {

// One shader stage of a ray-tracing pipeline: which library and export it
// comes from.
struct VulkanRaytracingStagePlan {
    std::uint32_t library = 0;
    std::uint32_t exportIndex = 0;
    VkShaderStageFlagBits stage = static_cast<VkShaderStageFlagBits>(0);
};

// Stages in export order; a general group for every ray generation, miss and
// callable export in that order, then a triangles group per hit group; the
// group index of every program name.
struct VulkanRaytracingGroupPlan {
    std::vector<VulkanRaytracingStagePlan> stages;
    std::vector<VkRayTracingShaderGroupCreateInfoKHR> groups;
    std::unordered_map<std::string, std::uint32_t> programs;
};

// A hit group naming a shader no library exports gets no shader in its place.
void planVulkanRaytracingGroups(const RenderRaytracingPipelineDesc& desc, VulkanRaytracingGroupPlan& plan);

class VulkanRaytracingPipeline : public VulkanPipeline {
public:
    std::unordered_map<std::string, RenderPipelineProgram> programs;
    // Set only after a successful creation.
    std::uint32_t groupCount = 0;
    std::uint32_t descriptorSetCount = 0;

    VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc& desc);

    // RenderUnknownProgramIndex for a name that is not a program.
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

} // namespace kestra
