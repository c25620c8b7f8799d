/*
 * Checks the pure computations behind ray-tracing pipelines: which export names count as programs,
 * how long a shader record is, and how a binding table is laid out in bytes. The layout takes
 * program indices, looks up their identifiers and writes one record for each index, with the same
 * root arguments in each. Groups follow one another in the order ray generation, miss, hit group
 * and callable, and the buffer is padded at the end.
 */
#include "d3d12/d3d12_raytracing_plan.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace kestra {
namespace {

using Type = RenderRaytracingShaderType;

// Hit shaders are reached through their hit group, so the group's name is the program and the
// shaders' names are left out. Of four exports and two groups, RayGenMain, Miss, Opaque and Alpha
// remain, sorted by the set.
TEST(D3D12RaytracingPlan, ProgramNamesLeaveOutHitShaders) {
    const RenderRaytracingPipelineLibraryExport exports[] = {
        {"RayGenMain", Type::RAYGEN, nullptr, nullptr, 0},
        {"MissMain", Type::MISS, "Miss", nullptr, 0},
        {"ClosestMain", Type::CLOSEST_HIT, nullptr, nullptr, 0},
        {"AnyMain", Type::ANY_HIT, "Any", nullptr, 0},
    };
    const RenderRaytracingPipelineLibrary library{nullptr, exports, 4};
    const RenderRaytracingPipelineHitGroup hitGroups[] = {{"Opaque", "ClosestMain", nullptr, nullptr},
                                                          {"Alpha", "ClosestMain", "Any", nullptr}};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = &library;
    desc.librariesCount = 1;
    desc.hitGroups = hitGroups;
    desc.hitGroupsCount = 2;
    EXPECT_EQ(d3d12RaytracingProgramNames(desc), (std::set<std::string>{"Alpha", "Miss", "Opaque", "RayGenMain"}))
        << "an export with an export name is known by that name only";
}

// A record is a 32-byte identifier plus 8 bytes for each argument, rounded up to 64. Four
// arguments fill 64 exactly, five need 72 and get 128, twelve fill 128, and thirteen need 136 and
// get 192.
TEST(D3D12RaytracingPlan, RecordStride) {
    EXPECT_EQ(d3d12ShaderRecordStride(0), 64u);
    EXPECT_EQ(d3d12ShaderRecordStride(4), 64u);
    EXPECT_EQ(d3d12ShaderRecordStride(5), 128u);
    EXPECT_EQ(d3d12ShaderRecordStride(12), 128u);
    EXPECT_EQ(d3d12ShaderRecordStride(13), 192u);
}

// Two ray generation entries, no miss, three hit groups and one callable,
// with two root arguments: 64-byte records.
TEST(D3D12RaytracingPlan, BindingTableOfMixedGroups) {
    std::vector<D3D12ShaderIdentifier> identifiers(5);
    for (std::size_t i = 0; i < identifiers.size(); i++) {
        // Each identifier is one repeated byte, 0xA0 plus its index, so a byte in the table tells
        // which program it came from.
        identifiers[i].fill(static_cast<std::uint8_t>(0xA0 + i));
    }
    const std::uint32_t rayGen[] = {0, 4};
    // Program 2 appears twice and must get two records: the table is indexed by position and
    // duplicates are not merged.
    const std::uint32_t hitGroups[] = {2, 2, 3};
    const std::uint32_t callable[] = {1};
    RenderShaderBindingPrograms programs;
    programs.rayGen = {rayGen, 2};
    programs.hitGroup = {hitGroups, 3};
    programs.callable = {callable, 1};
    const std::uint64_t arguments[] = {0x1111222233334444ull, 0x5555666677778888ull};
    RenderShaderBindingTableInfo table;
    // Filled with old values to prove that an empty group is reset. Its offset becomes 0 too, not
    // the 128 reached after the ray generation records.
    table.groups.miss = {7, 7, 7, 7};
    layoutD3D12ShaderBindingTable(table, programs, identifiers, arguments, 2);

    struct Group {
        const RenderShaderBindingGroupInfo* info;
        std::uint64_t offset, size;
        std::uint32_t stride;
    };
    // Offsets are running sums of the sizes before them: 2 x 64 = 128, then 3 x 64 = 192 more
    // gives 320, and the callable ends at 384.
    const Group groups[] = {{&table.groups.rayGen, 0, 128, 64},
                            {&table.groups.miss, 0, 0, 0},
                            {&table.groups.hitGroup, 128, 192, 64},
                            {&table.groups.callable, 320, 64, 64}};
    for (const Group& group : groups) {
        EXPECT_EQ(group.info->offset, group.offset);
        EXPECT_EQ(group.info->size, group.size);
        EXPECT_EQ(group.info->stride, group.stride);
        EXPECT_EQ(group.info->startIndex, 0u);
    }
    ASSERT_EQ(table.tableBufferData.size(), 512u) << "384 bytes rounded up to 256";

    // Record start, identifier byte expected there.
    const std::pair<std::size_t, std::uint8_t> records[] = {{0, 0xA0},   {64, 0xA4},  {128, 0xA2},
                                                            {192, 0xA2}, {256, 0xA3}, {320, 0xA1}};
    for (const auto& [at, identifier] : records) {
        for (std::size_t b = 0; b < 32; b++) {
            ASSERT_EQ(table.tableBufferData[at + b], identifier) << "record at " << at;
        }
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        // The arguments start right after the 32 identifier bytes, at 32 and 40, which leaves
        // bytes 48 to 63 as padding.
        std::memcpy(&first, table.tableBufferData.data() + at + 32, 8);
        std::memcpy(&second, table.tableBufferData.data() + at + 40, 8);
        EXPECT_EQ(first, arguments[0]) << at;
        EXPECT_EQ(second, arguments[1]) << at;
        for (std::size_t b = 48; b < 64; b++) {
            ASSERT_EQ(table.tableBufferData[at + b], 0) << "padding of the record at " << at;
        }
    }
    for (std::size_t b = 384; b < 512; b++) {
        ASSERT_EQ(table.tableBufferData[b], 0) << "tail padding";
    }
}

TEST(D3D12RaytracingPlan, AnEmptyTableAndAnUnknownProgram) {
    RenderShaderBindingTableInfo table;
    // The leftover bytes must be gone after a layout without programs.
    table.tableBufferData.assign(3, 0xFF);
    layoutD3D12ShaderBindingTable(table, {}, {}, nullptr, 0);
    EXPECT_TRUE(table.tableBufferData.empty());
    EXPECT_EQ(table.groups.rayGen.size, 0u);

    const std::uint32_t rayGen[] = {RenderUnknownProgramIndex};
    RenderShaderBindingPrograms programs;
    programs.rayGen = {rayGen, 1};
    // An unknown index still takes up its 64-byte record, so later records keep their positions.
    // The buffer is then rounded up to 256 bytes.
    layoutD3D12ShaderBindingTable(table, programs, std::vector<D3D12ShaderIdentifier>(1), nullptr, 0);
    ASSERT_EQ(table.tableBufferData.size(), 256u);
    for (std::uint8_t byte : table.tableBufferData) {
        ASSERT_EQ(byte, 0) << "a name that is no program leaves its record zero";
    }
}

} // namespace
} // namespace kestra
