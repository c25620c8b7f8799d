/*
 * Checks, without creating a Vulkan device, the plain data behind ray tracing: build flag bits,
 * the plan of stages and shader groups, and the bytes of a shader binding table. The tests share
 * no state; each builds its input on the stack, calls one function and compares the result with
 * hand-computed values. The plan gives program names group numbers, and the table layout takes
 * such numbers to choose which handle goes into each record.
 */
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_raytracing_pipeline.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace kestra {
namespace {

TEST(VulkanRaytracingRecords, BuildFlagsEncodeBothPreferences) {
    EXPECT_EQ(vulkanBuildFlags(false, false), 0u);
    // Each preference owns one bit, so setting both must give 8 + 4 = 12, with neither replacing
    // the other.
    EXPECT_EQ(vulkanBuildFlags(true, false), 8u);
    EXPECT_EQ(vulkanBuildFlags(false, true), 4u);
    EXPECT_EQ(vulkanBuildFlags(true, true), 12u);
}

TEST(VulkanRaytracingRecords, BindingTableLaysGroupsOutInOrder) {
    // Four groups of 8-byte handles; handle i is filled with the byte i + 1.
    std::uint8_t handles[32];
    for (int i = 0; i < 32; i++) {
        handles[i] = static_cast<std::uint8_t>(i / 8 + 1);
    }
    const std::uint32_t rayGen[] = {0};
    // Deliberately out of order, so the table must follow the order of this list and not that of
    // the handles.
    const std::uint32_t hitGroups[] = {3, 1};
    RenderShaderBindingPrograms programs;
    programs.rayGen = {rayGen, 1};
    programs.hitGroup = {hitGroups, 2};
    RenderShaderBindingTableInfo table;
    table.groups.miss.offset = 99; // an empty group is cleared
    layoutVulkanShaderBindingTable(table, programs, handles, 8, 16, 32, 4);

    EXPECT_EQ(table.groups.rayGen.offset, 0u);
    EXPECT_EQ(table.groups.rayGen.size, 32u);
    EXPECT_EQ(table.groups.rayGen.stride, 32u);
    EXPECT_EQ(table.groups.miss.offset, 0u);
    EXPECT_EQ(table.groups.miss.size, 0u);
    EXPECT_EQ(table.groups.miss.stride, 0u);
    // Ray generation fills bytes 0 to 31 and the empty miss group takes no room, so hit groups
    // start at 32. Two records of 32 bytes give the size of 64.
    EXPECT_EQ(table.groups.hitGroup.offset, 32u);
    EXPECT_EQ(table.groups.hitGroup.size, 64u);
    EXPECT_EQ(table.groups.callable.size, 0u);
    EXPECT_EQ(table.groups.hitGroup.startIndex, 0u);
    // The records end at byte 96, yet the buffer is expected to be 256 bytes long.
    ASSERT_EQ(table.tableBufferData.size(), 256u);
    EXPECT_EQ(table.tableBufferData[0], 1);
    EXPECT_EQ(table.tableBufferData[8], 0) << "padding stays zero";
    // The first hit record holds program 3, whose handle bytes are 3 + 1 = 4. The next record, 32
    // bytes on, holds program 1 and so reads 2.
    EXPECT_EQ(table.tableBufferData[32], 4);
    EXPECT_EQ(table.tableBufferData[64], 2);
    EXPECT_EQ(table.tableBufferData[96], 0);
}

using Type = RenderRaytracingShaderType;

// A library with ray generation, miss and closest-hit exports and one hit
// group naming the closest-hit shader.
TEST(VulkanRaytracingRecords, GroupsNumberRaygenMissThenHitGroups) {
    const RenderSpecConstant constants[] = {{3, 30}, {9, 90}};
    // The third field renames an export; where it is null, the export name is used. Miss comes
    // after a hit shader so that stage and group numbers differ.
    const RenderRaytracingPipelineLibraryExport exports[] = {
        {"RayGenMain", Type::RAYGEN, nullptr, nullptr, 0},
        {"ClosestMain", Type::CLOSEST_HIT, "Closest", constants, 2},
        {"MissMain", Type::MISS, "Miss", nullptr, 0},
        {"AnyMain", Type::ANY_HIT, nullptr, nullptr, 0},
    };
    const RenderRaytracingPipelineLibrary library{nullptr, exports, 4};
    const RenderRaytracingPipelineHitGroup hitGroups[] = {{"Opaque", "Closest", nullptr, nullptr},
                                                          {"Masked", "Closest", "AnyMain", "NoSuchShader"}};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = &library;
    desc.librariesCount = 1;
    desc.hitGroups = hitGroups;
    desc.hitGroupsCount = 2;
    VulkanRaytracingGroupPlan plan;
    planVulkanRaytracingGroups(desc, plan);

    ASSERT_EQ(plan.stages.size(), 4u) << "every export is a stage";
    const VkShaderStageFlagBits stages[] = {VK_SHADER_STAGE_RAYGEN_BIT_KHR, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR,
                                            VK_SHADER_STAGE_MISS_BIT_KHR, VK_SHADER_STAGE_ANY_HIT_BIT_KHR};
    for (std::uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(plan.stages[i].stage, stages[i]) << i;
        EXPECT_EQ(plan.stages[i].exportIndex, i);
    }
    ASSERT_EQ(plan.groups.size(), 4u);
    // Group numbers skip hit shaders: the miss export is stage 2 but group 1, and the hit groups
    // follow as 2 and 3.
    EXPECT_EQ(plan.programs.at("RayGenMain"), 0u);
    EXPECT_EQ(plan.programs.at("Miss"), 1u);
    EXPECT_EQ(plan.programs.at("Opaque"), 2u);
    EXPECT_EQ(plan.programs.at("Masked"), 3u);
    EXPECT_EQ(plan.programs.count("MissMain"), 0u) << "known by its export name only";
    EXPECT_EQ(plan.programs.count("Closest"), 0u) << "hit shaders have no group of their own";
    EXPECT_EQ(plan.programs.size(), 4u);

    EXPECT_EQ(plan.groups[0].type, VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR);
    // Shader fields in a group hold stage indices, not group numbers.
    EXPECT_EQ(plan.groups[0].generalShader, 0u);
    EXPECT_EQ(plan.groups[0].closestHitShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(plan.groups[1].generalShader, 2u) << "the miss shader is stage 2";
    EXPECT_EQ(plan.groups[2].type, VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR);
    EXPECT_EQ(plan.groups[2].generalShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(plan.groups[2].closestHitShader, 1u);
    EXPECT_EQ(plan.groups[2].anyHitShader, VK_SHADER_UNUSED_KHR) << "a null any-hit name";
    EXPECT_EQ(plan.groups[3].closestHitShader, 1u);
    EXPECT_EQ(plan.groups[3].anyHitShader, 3u);
    EXPECT_EQ(plan.groups[3].intersectionShader, VK_SHADER_UNUSED_KHR) << "a name no library exports";
}

TEST(VulkanRaytracingRecords, AProgramPastTheGroupsLeavesItsRecordZero) {
    std::uint8_t handles[16];
    std::memset(handles, 0x5A, sizeof(handles));
    // With two handles, index 1 is the last valid one.
    const std::uint32_t miss[] = {1, RenderUnknownProgramIndex};
    RenderShaderBindingPrograms programs;
    programs.miss = {miss, 2};
    RenderShaderBindingTableInfo table;
    layoutVulkanShaderBindingTable(table, programs, handles, 8, 8, 16, 2);
    EXPECT_EQ(table.groups.miss.offset, 0u);
    // The unresolved program still takes up its 16-byte record, so the size is 2 * 16 = 32 and
    // later records would keep their positions.
    EXPECT_EQ(table.groups.miss.size, 32u);
    ASSERT_EQ(table.tableBufferData.size(), 256u);
    EXPECT_EQ(table.tableBufferData[0], 0x5A);
    EXPECT_EQ(table.tableBufferData[16], 0);
}

} // namespace
} // namespace kestra
