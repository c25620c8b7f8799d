/*
 * Checks how a pipeline layout is turned into a root signature plan, a plain description that
 * needs no device. Push constants take the first root parameters, then each descriptor set adds up
 * to one view table and one sampler table, and root descriptors come last. Tables refer to runs in
 * a shared list of ranges, while fixed samplers go to a list of their own. The tests build small
 * layouts and compare parameter indices, registers, spaces and table offsets.
 */
#include "d3d12/d3d12_root_signature_plan.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace d3d12_root_signature_plan_cases {
namespace {

using Kind = D3D12RootParameterKind;
using Type = RenderDescriptorRangeType;

// Reduces the plan to the sequence of parameter kinds. A position in the result is the root
// parameter index, so one comparison checks both order and count.
std::vector<Kind> kinds(const D3D12RootSignaturePlan& plan) {
    std::vector<Kind> answer;
    for (const D3D12RootParameterPlan& parameter : plan.parameters) {
        answer.push_back(parameter.kind);
    }
    return answer;
}

// Four parameters are expected: constants at 0 and 1, then the view table at 2 and the sampler
// table at 3. The recorded table indices must count the constants before them.
TEST(D3D12RootSignaturePlan, PushConstantsComeFirstThenEachSetsTables) {
    const RenderPushConstantRange constants[] = {{3, 1, 0, 100, RenderShaderStageFlags::VERTEX},
                                                 {5, 2, 0, 8, RenderShaderStageFlags::PIXEL}};
    // One set gives two tables because D3D12 keeps samplers in a heap of their own and does not
    // let a descriptor table mix them with views.
    const RenderDescriptorRange ranges[] = {{Type::TEXTURE, 2, 0, nullptr}, {Type::SAMPLER, 1, 2, nullptr}};
    RenderDescriptorSetDesc set;
    set.descriptorRanges = ranges;
    set.descriptorRangesCount = 2;
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = constants;
    desc.pushConstantRangesCount = 2;
    desc.descriptorSetDescs = &set;
    desc.descriptorSetDescsCount = 1;

    D3D12RootSignaturePlan plan;
    planD3D12RootSignature(desc, plan);
    EXPECT_EQ(kinds(plan),
              (std::vector<Kind>{Kind::CONSTANTS, Kind::CONSTANTS, Kind::VIEW_TABLE, Kind::SAMPLER_TABLE}));
    EXPECT_EQ(plan.viewTableIndices, std::vector<std::uint32_t>{2});
    EXPECT_EQ(plan.samplerTableIndices, std::vector<std::uint32_t>{3});

    // Register from the binding, space from the set, values rounded up to words.
    EXPECT_EQ(plan.parameters[0].shaderRegister, 3u);
    EXPECT_EQ(plan.parameters[0].registerSpace, 1u);
    // Constants are counted in 32-bit values: 100 bytes make 25, and 8 bytes make 2.
    EXPECT_EQ(plan.parameters[0].constantCount, 25u);
    EXPECT_EQ(plan.parameters[1].shaderRegister, 5u);
    EXPECT_EQ(plan.parameters[1].registerSpace, 2u);
    EXPECT_EQ(plan.parameters[1].constantCount, 2u);

    // A table parameter holds no ranges itself. firstRange is an index into plan.ranges and
    // rangeCount is the length of the run that starts there.
    const D3D12RangePlan& textures = plan.ranges[plan.parameters[2].firstRange];
    EXPECT_EQ(plan.parameters[2].rangeCount, 1u);
    EXPECT_EQ(textures.rangeClass, D3D12RangeClass::SRV);
    EXPECT_EQ(textures.count, 2u);
    EXPECT_EQ(textures.baseRegister, 0u);
    // A descriptor set's register space is its position in the array of sets, here 0. The push
    // constants above bring their own space.
    EXPECT_EQ(textures.registerSpace, 0u);
    const D3D12RangePlan& samplers = plan.ranges[plan.parameters[3].firstRange];
    EXPECT_EQ(plan.parameters[3].rangeCount, 1u);
    EXPECT_EQ(samplers.rangeClass, D3D12RangeClass::SAMPLER);
    EXPECT_EQ(samplers.count, 1u);
    EXPECT_EQ(samplers.baseRegister, 2u);
    // The offset starts again at 0 in the sampler table; the two textures before it in the set
    // count only in the view table.
    EXPECT_EQ(samplers.offsetInTable, 0u);
}

// Each set has one view range and one sampler range, so set 0 owns parameters 0 and 1, and set 1
// owns 2 and 3. Both tables of a set must agree on the stages, or one half of the set would be
// visible where the other is not.
TEST(D3D12RootSignaturePlan, BothTablesOfASetCarryTheStagesTheSetNames) {
    const RenderDescriptorRange ranges[] = {{Type::TEXTURE, 2, 0, nullptr}, {Type::SAMPLER, 1, 2, nullptr}};
    RenderDescriptorSetDesc sets[2];
    for (RenderDescriptorSetDesc& set : sets) {
        set.descriptorRanges = ranges;
        set.descriptorRangesCount = 2;
    }
    sets[1].stages = RenderShaderStageFlags::PIXEL;
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;

    D3D12RootSignaturePlan plan;
    planD3D12RootSignature(desc, plan);
    ASSERT_EQ(plan.parameters.size(), 4u);
    for (std::uint32_t table : {plan.viewTableIndices[0], plan.samplerTableIndices[0]}) {
        // Set 0 leaves its stages at the default. The plan passes NONE on as it stands and does
        // not replace it with a list of stages.
        EXPECT_EQ(plan.parameters[table].stages, RenderShaderStageFlags::NONE);
    }
    for (std::uint32_t table : {plan.viewTableIndices[1], plan.samplerTableIndices[1]}) {
        EXPECT_EQ(plan.parameters[table].stages, RenderShaderStageFlags::PIXEL);
    }
}

// Covers a set with only samplers, one with both kinds interleaved and one with only views,
// followed by two root descriptors. Each set records both indices even when it lacks one of the
// tables, so the index lists stay aligned with the sets.
TEST(D3D12RootSignaturePlan, SetsRecordTheirTableIndicesWithOrWithoutTables) {
    const RenderDescriptorRange samplersOnly[] = {{Type::SAMPLER, 4, 0, nullptr}};
    const RenderDescriptorRange mixed[] = {{Type::CONSTANT_BUFFER, 1, 0, nullptr},
                                           {Type::SAMPLER, 2, 0, nullptr},
                                           {Type::READ_WRITE_TEXTURE, 3, 1, nullptr},
                                           {Type::SAMPLER, 1, 2, nullptr}};
    const RenderDescriptorRange viewsOnly[] = {{Type::STRUCTURED_BUFFER, 1, 0, nullptr}};
    RenderDescriptorSetDesc sets[3];
    sets[0].descriptorRanges = samplersOnly;
    sets[0].descriptorRangesCount = 1;
    sets[1].descriptorRanges = mixed;
    sets[1].descriptorRangesCount = 4;
    sets[2].descriptorRanges = viewsOnly;
    sets[2].descriptorRangesCount = 1;
    const RenderRootDescriptorDesc roots[] = {{7, 3, RenderRootDescriptorType::SHADER_RESOURCE},
                                              {1, 0, RenderRootDescriptorType::CONSTANT_BUFFER}};
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 3;
    desc.rootDescriptorDescs = roots;
    desc.rootDescriptorDescsCount = 2;

    D3D12RootSignaturePlan plan;
    planD3D12RootSignature(desc, plan);
    EXPECT_EQ(kinds(plan), (std::vector<Kind>{Kind::SAMPLER_TABLE, Kind::VIEW_TABLE, Kind::SAMPLER_TABLE,
                                              Kind::VIEW_TABLE, Kind::ROOT_DESCRIPTOR, Kind::ROOT_DESCRIPTOR}));
    // A set with only samplers: its view-table index equals its sampler-table index.
    EXPECT_EQ(plan.viewTableIndices, (std::vector<std::uint32_t>{0, 1, 3}));
    // A missing table's index is the next free parameter at that moment. Set 2 has no samplers and
    // records 4, which turns out to be the first root descriptor. An index alone therefore does
    // not prove that the table exists.
    EXPECT_EQ(plan.samplerTableIndices, (std::vector<std::uint32_t>{0, 2, 4}));
    ASSERT_EQ(plan.rootDescriptors.size(), 2u);
    // Root descriptors follow the tables, which end at parameter 3, so they take 4 and 5 in the
    // order given.
    EXPECT_EQ(plan.rootDescriptors[0].rootParameterIndex, 4u);
    EXPECT_EQ(plan.rootDescriptors[0].type, RenderRootDescriptorType::SHADER_RESOURCE);
    EXPECT_EQ(plan.rootDescriptors[1].rootParameterIndex, 5u);
    EXPECT_EQ(plan.parameters[4].shaderRegister, 7u);
    // Root descriptors carry their own register and space, unrelated to the position of any set.
    EXPECT_EQ(plan.parameters[4].registerSpace, 3u);

    // Set 1: views and samplers count their own table offsets, in space 1.
    const D3D12RootParameterPlan& views = plan.parameters[1];
    // Views and samplers alternate in the set, but the ranges of one table must lie next to each
    // other in plan.ranges. That is why firstRange + 1 reaches the second view range and skips the
    // sampler declared between them.
    ASSERT_EQ(views.rangeCount, 2u);
    EXPECT_EQ(plan.ranges[views.firstRange].rangeClass, D3D12RangeClass::CBV);
    EXPECT_EQ(plan.ranges[views.firstRange].offsetInTable, 0u);
    EXPECT_EQ(plan.ranges[views.firstRange + 1].rangeClass, D3D12RangeClass::UAV);
    // The constant buffer before it takes one descriptor, so the three read-write textures start
    // at offset 1.
    EXPECT_EQ(plan.ranges[views.firstRange + 1].offsetInTable, 1u);
    EXPECT_EQ(plan.ranges[views.firstRange + 1].registerSpace, 1u);
    const D3D12RootParameterPlan& samplers = plan.parameters[2];
    ASSERT_EQ(samplers.rangeCount, 2u);
    EXPECT_EQ(plan.ranges[samplers.firstRange].offsetInTable, 0u);
    // The first sampler range holds two descriptors, so the second starts at offset 2. Its base
    // register is also 2, but that comes from the binding and not from the offset.
    EXPECT_EQ(plan.ranges[samplers.firstRange + 1].offsetInTable, 2u);
    EXPECT_EQ(plan.ranges[samplers.firstRange + 1].baseRegister, 2u);
}

TEST(D3D12RootSignaturePlan, FixedSamplersAndBoundlessRanges) {
    // Made-up addresses that are only compared. They point at no object, so planning has to copy
    // the pointers without reading through them.
    const RenderSampler* fixed[2] = {reinterpret_cast<const RenderSampler*>(0x10),
                                     reinterpret_cast<const RenderSampler*>(0x20)};
    const RenderDescriptorRange set0[] = {{Type::TEXTURE, 1, 0, nullptr}};
    // The sampler range has two entries from binding 3, so its fixed samplers must land in
    // registers 3 and 4, one static sampler each, in the space of set 1.
    const RenderDescriptorRange set1[] = {{Type::SAMPLER, 2, 3, fixed}, {Type::TEXTURE, 8192, 0, nullptr}};
    RenderDescriptorSetDesc sets[2];
    sets[0].descriptorRanges = set0;
    sets[0].descriptorRangesCount = 1;
    sets[1].descriptorRanges = set1;
    sets[1].descriptorRangesCount = 2;
    // The flag applies to the texture range, the last in the set. Neither its count of 8192 nor
    // the size of 16 shows up in the plan, which holds the unbounded marker instead.
    sets[1].lastRangeIsBoundless = true;
    sets[1].boundlessRangeSize = 16;
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;
    desc.isLocal = true;

    D3D12RootSignaturePlan plan;
    planD3D12RootSignature(desc, plan);
    ASSERT_EQ(plan.staticSamplers.size(), 2u);
    EXPECT_EQ(plan.staticSamplers[0].sampler, fixed[0]);
    EXPECT_EQ(plan.staticSamplers[0].shaderRegister, 3u);
    EXPECT_EQ(plan.staticSamplers[0].registerSpace, 1u);
    EXPECT_EQ(plan.staticSamplers[1].sampler, fixed[1]);
    EXPECT_EQ(plan.staticSamplers[1].shaderRegister, 4u);
    EXPECT_EQ(plan.staticSamplers[1].registerSpace, 1u);

    // Fixed samplers make no table; the boundless range is unbounded.
    EXPECT_EQ(kinds(plan), (std::vector<Kind>{Kind::VIEW_TABLE, Kind::VIEW_TABLE}));
    // Neither set has a sampler table, so each records the parameter after its view table. For set
    // 1 that is 2, one past the end of the two parameters, so the value must not be used as an
    // index unchecked.
    EXPECT_EQ(plan.samplerTableIndices, (std::vector<std::uint32_t>{1, 2}));
    const D3D12RangePlan& boundless = plan.ranges[plan.parameters[1].firstRange];
    EXPECT_EQ(boundless.count, D3D12UnboundedRange);
    EXPECT_EQ(boundless.registerSpace, 1u);
    // The fixed samplers before it take up no room in the view table.
    EXPECT_EQ(boundless.offsetInTable, 0u);
    EXPECT_TRUE(plan.isLocal);
    EXPECT_FALSE(plan.allowInputLayout);

    // The plan is rebuilt from nothing for the next layout.
    RenderPipelineLayoutDesc empty;
    empty.allowInputLayout = true;
    // The same plan object is passed again on purpose. Parameters, ranges, static samplers or
    // flags left from the previous layout would show up in the checks below.
    planD3D12RootSignature(empty, plan);
    EXPECT_TRUE(plan.parameters.empty());
    EXPECT_TRUE(plan.ranges.empty());
    EXPECT_TRUE(plan.staticSamplers.empty());
    EXPECT_TRUE(plan.viewTableIndices.empty());
    EXPECT_FALSE(plan.isLocal);
    EXPECT_TRUE(plan.allowInputLayout);
}

// Read-only resources map to SRV, their read-write forms to UAV, and constant buffers and samplers
// to classes of their own. UNKNOWN and a value outside the enumeration, 99, both fall back to SRV,
// so the mapping gives an answer for any input tried here.
TEST(D3D12RootSignaturePlan, RangeTypesMapToTheirViewClasses) {
    struct Case {
        Type type;
        D3D12RangeClass rangeClass;
    };
    const Case cases[] = {
        {Type::UNKNOWN, D3D12RangeClass::SRV},
        {Type::CONSTANT_BUFFER, D3D12RangeClass::CBV},
        {Type::FORMATTED_BUFFER, D3D12RangeClass::SRV},
        {Type::READ_WRITE_FORMATTED_BUFFER, D3D12RangeClass::UAV},
        {Type::TEXTURE, D3D12RangeClass::SRV},
        {Type::READ_WRITE_TEXTURE, D3D12RangeClass::UAV},
        {Type::SAMPLER, D3D12RangeClass::SAMPLER},
        {Type::STRUCTURED_BUFFER, D3D12RangeClass::SRV},
        {Type::READ_WRITE_STRUCTURED_BUFFER, D3D12RangeClass::UAV},
        {Type::BYTE_ADDRESS_BUFFER, D3D12RangeClass::SRV},
        {Type::READ_WRITE_BYTE_ADDRESS_BUFFER, D3D12RangeClass::UAV},
        {Type::ACCELERATION_STRUCTURE, D3D12RangeClass::SRV},
        {static_cast<Type>(99), D3D12RangeClass::SRV},
    };
    for (const Case& c : cases) {
        // The type is printed as a number so that a failure names the case, including the one that
        // has no enumerator.
        EXPECT_EQ(d3d12RangeClass(c.type), c.rangeClass) << static_cast<int>(c.type);
    }
}

} // namespace
} // namespace d3d12_root_signature_plan_cases
} // namespace kestra
