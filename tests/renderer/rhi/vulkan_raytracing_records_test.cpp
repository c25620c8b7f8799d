#include "kestra/vulkan_device.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

TEST(VulkanRaytracingRecords, BuildFlagsEncodeBothPreferences) {
    EXPECT_EQ(vulkanBuildFlags(false, false), 0u);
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
    const std::uint32_t hitGroups[] = {3, 1};
    RenderShaderBindingPrograms programs;
    programs.rayGen = {rayGen, 1};
    programs.hitGroup = {hitGroups, 2};
    RenderShaderBindingTableInfo table;
    table.groups.miss.offset = 99; // an empty group is cleared
    layoutVulkanShaderBindingTable(table, programs, handles, 8, 16, 32);

    EXPECT_EQ(table.groups.rayGen.offset, 0u);
    EXPECT_EQ(table.groups.rayGen.size, 32u);
    EXPECT_EQ(table.groups.rayGen.stride, 32u);
    EXPECT_EQ(table.groups.miss.offset, 0u);
    EXPECT_EQ(table.groups.miss.size, 0u);
    EXPECT_EQ(table.groups.miss.stride, 0u);
    EXPECT_EQ(table.groups.hitGroup.offset, 32u);
    EXPECT_EQ(table.groups.hitGroup.size, 64u);
    EXPECT_EQ(table.groups.callable.size, 0u);
    EXPECT_EQ(table.groups.hitGroup.startIndex, 0u);
    ASSERT_EQ(table.tableBufferData.size(), 256u);
    EXPECT_EQ(table.tableBufferData[0], 1);
    EXPECT_EQ(table.tableBufferData[8], 0) << "padding stays zero";
    EXPECT_EQ(table.tableBufferData[32], 4);
    EXPECT_EQ(table.tableBufferData[64], 2);
    EXPECT_EQ(table.tableBufferData[96], 0);
}

} // namespace
} // namespace kestra
