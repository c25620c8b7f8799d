/*
 * Builds a ray tracing pipeline in two steps. Planning flattens the description into stages,
 * shader groups and a map from names to group indices, with no API call; the constructor then
 * turns the planned stages into create-info records and creates the pipeline. Positions tie the
 * parts together, since groups name stages by index and programs name groups by index, so both
 * lists must reach the API in planned order.
 */
#include "vulkan/vulkan_raytracing_pipeline.hpp"

#include "kestra/render_shader_binding_table.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_pipeline_layout.hpp"
#include "vulkan/vulkan_shader.hpp"

namespace kestra {

namespace {

VkShaderStageFlagBits raytracingStage(RenderRaytracingShaderType type) {
    switch (type) {
    case RenderRaytracingShaderType::RAYGEN: return VK_SHADER_STAGE_RAYGEN_BIT_KHR;
    case RenderRaytracingShaderType::MISS: return VK_SHADER_STAGE_MISS_BIT_KHR;
    case RenderRaytracingShaderType::CLOSEST_HIT: return VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
    case RenderRaytracingShaderType::ANY_HIT: return VK_SHADER_STAGE_ANY_HIT_BIT_KHR;
    case RenderRaytracingShaderType::INTERSECTION: return VK_SHADER_STAGE_INTERSECTION_BIT_KHR;
    case RenderRaytracingShaderType::CALLABLE: return VK_SHADER_STAGE_CALLABLE_BIT_KHR;
    default: return static_cast<VkShaderStageFlagBits>(0);
    }
}

// The slots need an explicit unused marker because zero is a valid stage index: a slot left at
// zero would refer to the first stage.
VkRayTracingShaderGroupCreateInfoKHR emptyGroup(VkRayTracingShaderGroupTypeKHR type) {
    VkRayTracingShaderGroupCreateInfoKHR group =
        vulkanRecord<VkRayTracingShaderGroupCreateInfoKHR>(VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR);
    group.type = type;
    group.generalShader = VK_SHADER_UNUSED_KHR;
    group.closestHitShader = VK_SHADER_UNUSED_KHR;
    group.anyHitShader = VK_SHADER_UNUSED_KHR;
    group.intersectionShader = VK_SHADER_UNUSED_KHR;
    return group;
}

// Per-stage specialisation records, kept alive until creation.
struct StageSpecialization {
    std::vector<VkSpecializationMapEntry> entries;
    std::vector<std::uint32_t> data;
    // Points into the two vectors above, so neither may grow once this is filled.
    VkSpecializationInfo info = {};
};

// Kept per thread so that the lists can reuse their storage from one pipeline to the next; the
// contents last only until the next plan on that thread.
thread_local VulkanRaytracingGroupPlan groupPlanScratch;

} // namespace

// Stage and group indices drift apart because hit shaders get a stage but no group of their own.
// Exports in the order raygen, closest hit, miss take stages 0, 1 and 2, while raygen becomes
// group 0 and miss group 1. One hit group naming the closest hit shader then becomes group 2, with
// closestHitShader set to 1.
void planVulkanRaytracingGroups(const RenderRaytracingPipelineDesc& desc, VulkanRaytracingGroupPlan& plan) {
    plan.stages.clear();
    plan.groups.clear();
    plan.programs.clear();
    std::unordered_map<std::string, std::uint32_t> stageOfName;
    for (std::uint32_t l = 0; l < desc.librariesCount; l++) {
        const RenderRaytracingPipelineLibrary& library = desc.libraries[l];
        for (std::uint32_t e = 0; e < library.exportsCount; e++) {
            const RenderRaytracingPipelineLibraryExport& libraryExport = library.exports[e];
            std::string name = raytracingPipelineName(libraryExport);
            // Taken before the push below, so it is the position this export is about to occupy.
            auto stageIndex = static_cast<std::uint32_t>(plan.stages.size());
            if (libraryExport.type == RenderRaytracingShaderType::RAYGEN ||
                libraryExport.type == RenderRaytracingShaderType::MISS ||
                libraryExport.type == RenderRaytracingShaderType::CALLABLE) {
                VkRayTracingShaderGroupCreateInfoKHR group = emptyGroup(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR);
                group.generalShader = stageIndex;
                plan.programs[name] = static_cast<std::uint32_t>(plan.groups.size());
                plan.groups.push_back(group);
            }
            plan.stages.push_back({l, e, raytracingStage(libraryExport.type)});
            // A repeated name keeps both stages in the list, but lookups by that name find the
            // later one.
            stageOfName[name] = stageIndex;
        }
    }

    // A null name and a name that no library exports both give the unused marker, so an unknown
    // name is not reported here.
    auto stageOf = [&](const char* name) {
        if (name == nullptr) {
            return VK_SHADER_UNUSED_KHR;
        }
        auto found = stageOfName.find(name);
        return found != stageOfName.end() ? found->second : VK_SHADER_UNUSED_KHR;
    };
    // Runs after all libraries have been walked, so a hit group can combine shaders from different
    // libraries.
    for (std::uint32_t h = 0; h < desc.hitGroupsCount; h++) {
        const RenderRaytracingPipelineHitGroup& hitGroup = desc.hitGroups[h];
        VkRayTracingShaderGroupCreateInfoKHR group =
            emptyGroup(VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR);
        group.closestHitShader = stageOf(hitGroup.closestHitName);
        group.anyHitShader = stageOf(hitGroup.anyHitName);
        group.intersectionShader = stageOf(hitGroup.intersectionName);
        // An unnamed hit group still takes a group index, but it cannot be found through programs.
        if (hitGroup.hitGroupName != nullptr) {
            plan.programs[hitGroup.hitGroupName] = static_cast<std::uint32_t>(plan.groups.size());
        }
        plan.groups.push_back(group);
    }
}

VulkanRaytracingPipeline::VulkanRaytracingPipeline(VulkanDevice* parentDevice, const RenderRaytracingPipelineDesc& desc)
    : VulkanPipeline(parentDevice, RenderPipelineType::RAYTRACING) {
    VulkanRaytracingGroupPlan& plan = groupPlanScratch;
    planVulkanRaytracingGroups(desc, plan);
    // Copied out because the plan is scratch that the next pipeline on this thread overwrites.
    for (const auto& [name, group] : plan.programs) {
        programs[name] = RenderPipelineProgram{group};
    }
    const auto* layout = static_cast<const VulkanPipelineLayout*>(desc.pipelineLayout);
    if (layout != nullptr) {
        descriptorSetCount = static_cast<std::uint32_t>(layout->descriptorSetLayouts.size());
    }

    // Sized once, with one element per stage, because the stage records keep pointers to these
    // elements and growth would move them.
    std::vector<StageSpecialization> specializations(plan.stages.size());
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    stages.reserve(plan.stages.size());
    // Walks the stages in planned order, which the indices already stored in the groups depend on.
    for (std::size_t i = 0; i < plan.stages.size(); i++) {
        const VulkanRaytracingStagePlan& stagePlan = plan.stages[i];
        const RenderRaytracingPipelineLibrary& library = desc.libraries[stagePlan.library];
        const RenderRaytracingPipelineLibraryExport& libraryExport = library.exports[stagePlan.exportIndex];
        VkPipelineShaderStageCreateInfo stage =
            vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
        stage.stage = stagePlan.stage;
        stage.module =
            library.shader != nullptr ? static_cast<const VulkanShader*>(library.shader)->vk : VK_NULL_HANDLE;
        // The entry point inside the module. Hit groups refer to the shader by the name from
        // raytracingPipelineName instead. Only the pointer is stored, so the description must stay
        // alive until the pipeline is created.
        stage.pName = libraryExport.importName;
        if (libraryExport.specConstantsCount > 0) {
            StageSpecialization& specialization = specializations[i];
            for (std::uint32_t j = 0; j < libraryExport.specConstantsCount; j++) {
                // Values are packed in list order whatever their constant ids: ids 7 and 2 give
                // the entries {7, 0, 4} and {2, 4, 4} over 8 bytes of data.
                specialization.entries.push_back({libraryExport.specConstants[j].index, 4 * j, 4});
                specialization.data.push_back(libraryExport.specConstants[j].value);
            }
            // The pointers are taken only after the loop, since a push_back could have moved the
            // storage.
            specialization.info.mapEntryCount = libraryExport.specConstantsCount;
            specialization.info.pMapEntries = specialization.entries.data();
            specialization.info.dataSize = specialization.data.size() * sizeof(std::uint32_t);
            specialization.info.pData = specialization.data.data();
            stage.pSpecializationInfo = &specialization.info;
        }
        stages.push_back(stage);
    }

    VkRayTracingPipelineCreateInfoKHR info =
        vulkanRecord<VkRayTracingPipelineCreateInfoKHR>(VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR);
    info.stageCount = static_cast<std::uint32_t>(stages.size());
    info.pStages = stages.data();
    info.groupCount = static_cast<std::uint32_t>(plan.groups.size());
    info.pGroups = plan.groups.data();
    info.maxPipelineRayRecursionDepth = desc.maxRecursionDepth;
    info.layout = layout != nullptr ? layout->vk : VK_NULL_HANDLE;
    info.basePipelineIndex = -1;
    // With no deferred operation passed, creation finishes within the call, so the local records
    // and the scratch plan need not outlive it.
    VkResult result =
        vkCreateRayTracingPipelinesKHR(device->vk, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateRayTracingPipelinesKHR", result);
        vk = VK_NULL_HANDLE;
        return;
    }
    // Set only on success; after a failure the programs are still filled, so a null handle is what
    // marks the pipeline as not created.
    groupCount = info.groupCount;
}

// A name that is not in the map gives a program holding RenderUnknownProgramIndex, which a caller
// must test for before using it as a group index.
RenderPipelineProgram VulkanRaytracingPipeline::getProgram(const std::string& name) const {
    auto found = programs.find(name);
    return found != programs.end() ? found->second : RenderPipelineProgram{RenderUnknownProgramIndex};
}

} // namespace kestra
