/*
 * Checks how a render mode becomes a graphics pipeline description and how a requested sample
 * count becomes a multisampling description. The pipeline side has two stages joined by one
 * options object: deriveRasterSwitches turns mode words and flags into switches, and
 * buildRasterPipeline turns switches into state, which is read back from a recording device. The
 * switch table exercises the first stage alone, the blend and fixed-state tests set switches by
 * hand for the second, and the decal test chains both. The multisampling report is made once per
 * process, so its tests run in a child that answers through its exit code and stderr.
 */
#include "lanth/shaders/raster_pipeline.hpp"

#include "../recording_device.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Lanth {
namespace {

using namespace kestra;

// Other-mode fields, placed where the console keeps them.
constexpr std::uint32_t cycle(std::uint32_t type) {
    // A two-bit field: 0 is one cycle, 1 two cycle, 2 copy and 3 fill, so cycle(2) is 0x200000.
    // The value is not masked; one above 3 would spill into bit 22 and beyond.
    return type << 20;
}
constexpr std::uint32_t ZCompare = 1u << 4;
constexpr std::uint32_t ZUpdate = 1u << 5;
constexpr std::uint32_t CoverageWrap = 1u << 8;
// Decal is the field value 3, so bits 10 and 11 are both set (0xC00).
constexpr std::uint32_t ZModeDecal = 3u << 10;
constexpr std::uint32_t ForceBlend = 1u << 14;
// The blender selectors are two bits wide, and each second-cycle selector sits two bits below its
// first-cycle partner: p1(1) is 0x40000000, p2(1) is 0x10000000. In the cases below, 1 selects
// memory for P and M, 3 selects zero for A and B, and 0 selects the pixel's alpha for A and one
// minus A for B.
constexpr std::uint32_t p1(std::uint32_t v) {
    return v << 30;
}
constexpr std::uint32_t a1(std::uint32_t v) {
    return v << 26;
}
constexpr std::uint32_t m1(std::uint32_t v) {
    return v << 22;
}
constexpr std::uint32_t b1(std::uint32_t v) {
    return v << 18;
}
constexpr std::uint32_t p2(std::uint32_t v) {
    return v << 28;
}
constexpr std::uint32_t a2(std::uint32_t v) {
    return v << 24;
}
constexpr std::uint32_t m2(std::uint32_t v) {
    return v << 20;
}
constexpr std::uint32_t b2(std::uint32_t v) {
    return v << 16;
}
constexpr std::uint32_t NoDepthClip = 1u << 1;
constexpr std::uint32_t CullFront = 1u << 2;
constexpr std::uint32_t HighPrecision = 1u << 29;

// One row: the mode words and flags that go in, then the switches expected out.
struct SwitchCase {
    const char* name;
    std::uint32_t omL;
    std::uint32_t omH;
    std::uint32_t flags;
    // The table fills these by position, so a change of order here must be made in every row too,
    // or the rows still compile with other meanings.
    bool framebufferBlend, cullFront, noDepthClip, depthTest, depthWrite, alphaAccumulate, highPrecisionColor;
};

// Blending is expected only where memory can reach the result. Without force blend a one-cycle
// draw passes P through, so memory in P counts even with A zero, while memory in M alone does not.
// With force blend the sum P x A + M x B decides, and a term whose factor is zero drops out. The
// first of two cycles uses the sum even with the bit clear, which is why p1(1) | a1(3) blends in
// one cycle but not in two.
const SwitchCase switchCases[] = {
    {"copy ignores blend, cull and depth", ZCompare | ZUpdate | ForceBlend | p1(1) | CoverageWrap, cycle(2),
     NoDepthClip | CullFront | HighPrecision, false, false, true, false, false, true, true},
    {"decal depth is not tested", ZCompare | ZModeDecal, cycle(0), 0, false, false, false, false, false, false, false},
    {"decal depth still writes", ZCompare | ZUpdate | ZModeDecal, cycle(0), 0, false, false, false, false, true, false,
     false},
    {"depth compare and update", ZCompare | ZUpdate, cycle(0), CullFront, false, true, false, true, true, false, false},
    {"one cycle, P memory blends without force blend", p1(1) | a1(3), cycle(0), 0, true, false, false, false, false,
     false, false},
    {"one cycle, M memory alone does not blend without force blend", m1(1) | b1(0), cycle(0), 0, false, false, false,
     false, false, false, false},
    {"one cycle, force blend with A zero", ForceBlend | p1(1) | a1(3), cycle(0), 0, false, false, false, false, false,
     false, false},
    {"one cycle, force blend with A", ForceBlend | p1(1) | a1(0), cycle(0), 0, true, false, false, false, false, false,
     false},
    {"one cycle, force blend with M and B", ForceBlend | m1(1) | b1(0) | a1(3), cycle(0), 0, true, false, false, false,
     false, false, false},
    {"one cycle, force blend with M and B zero", ForceBlend | m1(1) | b1(3) | a1(3), cycle(0), 0, false, false, false,
     false, false, false, false},
    {"two cycle, second P memory without force blend", p2(1) | a2(3), cycle(1), 0, true, false, false, false, false,
     false, false},
    {"two cycle, first cycle in force-blend form", p1(1) | a1(0), cycle(1), 0, true, false, false, false, false, false,
     false},
    {"two cycle, first cycle with A zero", p1(1) | a1(3), cycle(1), 0, false, false, false, false, false, false, false},
    {"two cycle, force blend second M and B", ForceBlend | m2(1) | b2(0), cycle(1), 0, true, false, false, false, false,
     false, false},
    {"two cycle, force blend second P with A zero", ForceBlend | p2(1) | a2(3), cycle(1), 0, false, false, false, false,
     false, false, false},
    {"fill never blends", ForceBlend | p1(1) | p2(1) | m1(1) | ZCompare | ZUpdate, cycle(3), 0, false, false, false,
     true, true, false, false},
    {"fill with decal", ZCompare | ZModeDecal, cycle(3), 0, false, false, false, false, false, false, false},
    {"alpha accumulation and precision follow their bits", CoverageWrap, cycle(0), HighPrecision | NoDepthClip, false,
     false, true, false, false, true, true},
};

// Copy and fill differ on depth: copy turns off test and write although both bits are set, while
// fill keeps them. Clip, accumulation and precision still follow their bits in copy mode.
TEST(RasterPipeline, SwitchesFollowTheRenderMode) {
    for (const SwitchCase& c : switchCases) {
        SCOPED_TRACE(c.name);
        RasterPipelineOptions options;
        // Every switch starts the opposite way, so each must be written.
        options.framebufferBlend = !c.framebufferBlend;
        options.cullFront = !c.cullFront;
        options.noDepthClip = !c.noDepthClip;
        options.depthTest = !c.depthTest;
        options.depthWrite = !c.depthWrite;
        options.alphaAccumulate = !c.alphaAccumulate;
        options.highPrecisionColor = !c.highPrecisionColor;
        // The first two words are arbitrary and the same for every row, so the expected switches
        // can depend only on the three values that vary.
        deriveRasterSwitches(ShaderDescription{0x12345678u, 0x9ABCDEF0u, c.omL, c.omH, c.flags}, options);
        EXPECT_EQ(options.framebufferBlend, c.framebufferBlend);
        EXPECT_EQ(options.cullFront, c.cullFront);
        EXPECT_EQ(options.noDepthClip, c.noDepthClip);
        EXPECT_EQ(options.depthTest, c.depthTest);
        EXPECT_EQ(options.depthWrite, c.depthWrite);
        EXPECT_EQ(options.alphaAccumulate, c.alphaAccumulate);
        EXPECT_EQ(options.highPrecisionColor, c.highPrecisionColor);
    }
}

// Runs the second stage and returns the description the device recorded. The options come by
// value, so the pointer to the local device is set on a copy and never reaches the caller's
// object. The description is also returned by value, because the pipeline and then the device are
// destroyed on return.
RenderGraphicsPipelineDesc built(RasterPipelineOptions options) {
    test::RecordingDevice device;
    options.device = &device;
    auto pipeline = buildRasterPipeline(options);
    // Googletest's ASSERT macros need a function returning void, so these checks can only be
    // EXPECT and do not stop the lookup below.
    EXPECT_NE(pipeline, nullptr);
    EXPECT_EQ(device.pipelineOrder.size(), 1u);
    return device.pipelines.at(pipeline.get()).graphicsDesc;
}

// A decal draw is never compared, yet its depth may have to be stored. Depth writes happen only
// while the depth stage is enabled, so with ZUpdate the stage is on with a function that passes
// everything; without it the stage is off altogether, even though ZCompare is set.
TEST(RasterPipeline, DecalDepthGivesAlwaysWithDepthOnlyWhenWritten) {
    for (bool update : {false, true}) {
        RasterPipelineOptions options;
        deriveRasterSwitches(ShaderDescription{0, 0, ZCompare | ZModeDecal | (update ? ZUpdate : 0u), cycle(0), 0},
                             options);
        RenderGraphicsPipelineDesc desc = built(options);
        EXPECT_EQ(desc.depthFunction, RenderComparisonFunction::ALWAYS);
        EXPECT_EQ(desc.depthEnabled, update);
        EXPECT_EQ(desc.depthWriteEnabled, update);
    }
    // The contrasting case: a test without a write enables the stage and compares with LESS, but
    // leaves the stored depth alone.
    RasterPipelineOptions tested;
    tested.depthTest = true;
    RenderGraphicsPipelineDesc desc = built(tested);
    EXPECT_EQ(desc.depthFunction, RenderComparisonFunction::LESS);
    EXPECT_TRUE(desc.depthEnabled);
    EXPECT_FALSE(desc.depthWriteEnabled);
}

TEST(RasterPipeline, BlendStateOfTheTwoBlendSwitches) {
    struct Case {
        bool framebufferBlend, alphaAccumulate;
        bool enabled;
        RenderBlend src, dst, srcAlpha, dstAlpha;
    } cases[] = {
        {false, false, false, RenderBlend::ONE, RenderBlend::ZERO, RenderBlend::ONE, RenderBlend::ZERO},
        {false, true, true, RenderBlend::ONE, RenderBlend::ZERO, RenderBlend::ONE, RenderBlend::ONE},
        {true, false, true, RenderBlend::SRC1_COLOR, RenderBlend::INV_SRC1_COLOR, RenderBlend::ONE, RenderBlend::ZERO},
        {true, true, true, RenderBlend::SRC1_COLOR, RenderBlend::INV_SRC1_COLOR, RenderBlend::ONE, RenderBlend::ONE},
    };
    for (const Case& c : cases) {
        // The trace is two digits, framebufferBlend first: "10" is blending without accumulation.
        SCOPED_TRACE(std::to_string(c.framebufferBlend) + std::to_string(c.alphaAccumulate));
        RasterPipelineOptions options;
        options.framebufferBlend = c.framebufferBlend;
        options.alphaAccumulate = c.alphaAccumulate;
        const RenderBlendDesc blend = built(options).renderTargetBlend[0];
        EXPECT_EQ(blend.blendEnabled, c.enabled);
        EXPECT_EQ(static_cast<int>(blend.srcBlend), static_cast<int>(c.src));
        EXPECT_EQ(static_cast<int>(blend.dstBlend), static_cast<int>(c.dst));
        EXPECT_EQ(blend.blendOp, RenderBlendOperation::ADD);
        EXPECT_EQ(static_cast<int>(blend.srcBlendAlpha), static_cast<int>(c.srcAlpha));
        EXPECT_EQ(static_cast<int>(blend.dstBlendAlpha), static_cast<int>(c.dstAlpha));
        EXPECT_EQ(blend.blendOpAlpha, RenderBlendOperation::ADD);
        EXPECT_EQ(blend.renderTargetWriteMask, 15);
    }
    // The enumerator values the pipeline description carries.
    EXPECT_EQ(static_cast<int>(RenderBlend::SRC1_ALPHA), 16);
    EXPECT_EQ(static_cast<int>(RenderBlend::INV_SRC1_ALPHA), 17);
}

// Builds one pipeline with the three switches on and one from default options, so each switch is
// seen to move its own state both ways. The rest is state no switch should alter.
TEST(RasterPipeline, FixedStateAndTheSharedVertexInput) {
    RasterPipelineOptions options;
    options.cullFront = true;
    options.noDepthClip = true;
    options.highPrecisionColor = true;
    const RenderGraphicsPipelineDesc desc = built(options);
    EXPECT_EQ(desc.cullMode, RenderCullMode::FRONT);
    EXPECT_FALSE(desc.depthClipEnabled);
    EXPECT_EQ(desc.renderTargetFormat[0], RenderFormat::R16G16B16A16_UNORM);
    EXPECT_EQ(desc.renderTargetCount, 1u);
    EXPECT_EQ(desc.depthTargetFormat, RenderFormat::D32_FLOAT);
    EXPECT_EQ(desc.primitiveTopology, RenderPrimitiveTopology::TRIANGLE_LIST);
    EXPECT_EQ(desc.frontFace, RenderFrontFace::CLOCKWISE);
    EXPECT_FALSE(desc.stencilEnabled);
    EXPECT_FALSE(desc.alphaToCoverageEnabled);
    EXPECT_FALSE(desc.logicOpEnabled);
    EXPECT_EQ(desc.geometryShader, nullptr);
    EXPECT_EQ(desc.specConstantsCount, 0u);
    // Slot 0 is covered by the blend test. The unused slots must stay unblended with a full write
    // mask, although only one target is bound.
    for (int i = 1; i < 8; i++) {
        EXPECT_FALSE(desc.renderTargetBlend[i].blendEnabled);
        EXPECT_EQ(desc.renderTargetBlend[i].renderTargetWriteMask, 15);
    }
    const RenderGraphicsPipelineDesc plain = built(RasterPipelineOptions{});
    EXPECT_EQ(plain.cullMode, RenderCullMode::NONE);
    EXPECT_TRUE(plain.depthClipEnabled);
    EXPECT_EQ(plain.renderTargetFormat[0], RenderFormat::R8G8B8A8_UNORM);

    // Position, texture coordinate and colour, and the draw each 2D vertex
    // carries: its transform, then its index, in one slot.
    ASSERT_EQ(desc.inputSlotsCount, 4u);
    ASSERT_EQ(desc.inputElementsCount, 5u);
    // Each stride is the size of what its slot holds: four floats are 16 bytes, two floats 8, and
    // the last slot's four floats plus one 32-bit index 20.
    const std::uint32_t strides[4] = {16, 8, 16, 20};
    for (std::uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(desc.inputSlots[i].index, i);
        EXPECT_EQ(desc.inputSlots[i].stride, strides[i]);
        EXPECT_EQ(desc.inputSlots[i].classification, RenderInputSlotClassification::PER_VERTEX_DATA);
    }
    struct Element {
        const char* name;
        RenderFormat format;
        std::uint32_t slot;
        std::uint32_t offset;
    };
    // The index starts at byte 16 of slot 3, directly after the transform. Locations run on from 0
    // to 4 while slots do not, since the last two elements share one.
    const Element elements[5] = {{"POSITION", RenderFormat::R32G32B32A32_FLOAT, 0, 0},
                                 {"TEXCOORD", RenderFormat::R32G32_FLOAT, 1, 0},
                                 {"COLOR", RenderFormat::R32G32B32A32_FLOAT, 2, 0},
                                 {"TRANSFORM", RenderFormat::R32G32B32A32_FLOAT, 3, 0},
                                 {"DRAWINDEX", RenderFormat::R32_UINT, 3, 16}};
    for (std::uint32_t i = 0; i < 5; i++) {
        EXPECT_STREQ(desc.inputElements[i].semanticName, elements[i].name);
        EXPECT_EQ(desc.inputElements[i].semanticIndex, 0u);
        EXPECT_EQ(desc.inputElements[i].location, i);
        EXPECT_EQ(desc.inputElements[i].format, elements[i].format);
        EXPECT_EQ(desc.inputElements[i].slotIndex, elements[i].slot);
        EXPECT_EQ(desc.inputElements[i].alignedByteOffset, elements[i].offset);
    }
}

// The report is once per process, so it is watched in a child of its own.
// Where the device places samples, the count asked for is taken at positions
// of the renderer's own; where it cannot, one sample it is, and the first
// report says so. Later descriptions report nothing.
void buildDescriptions(bool firstPlaced) {
    // Must be built before the others: the expected text names a count of 4, and only the first
    // description in the process reports.
    Multisampling first(4, firstPlaced);
    // Placeable and refused requests alternate, so each result has to come from its own arguments
    // and not from the first description. A count of 3 falls back to one sample even where samples
    // can be placed, and a count of 1 needs no positions.
    Multisampling placed(8, true);
    Multisampling refused(2, false);
    Multisampling odd(3, true);
    Multisampling single(1, true);
    const bool firstRight = firstPlaced ? first.sampleCount == 4 && first.sampleLocationsEnabled
                                        : first.sampleCount == 1 && !first.sampleLocationsEnabled &&
                                              first.sampleLocations[0].x == 0 && first.sampleLocations[3].y == 0;
    const bool othersRight = placed.sampleCount == 8 && placed.sampleLocationsEnabled && refused.sampleCount == 1 &&
                             !refused.sampleLocationsEnabled && odd.sampleCount == 1 && !odd.sampleLocationsEnabled &&
                             single.sampleCount == 1 && !single.sampleLocationsEnabled;
    std::fflush(stderr);
    // Failed expectations in a death-test child are not reported by the parent, so the findings
    // travel as the exit code: 0 only if every description was right.
    std::exit(firstRight && othersRight ? 0 : 1);
}

// Run afresh, not forked: a description built earlier in this process has
// already made its report.
TEST(RasterPipeline, MultisamplingTakesTheCountAskedForWhereSamplesCanBePlacedAndReportsTheFirstRequestOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is anchored at both ends, so it must match the child's whole stderr. A second
    // report from any later description would fail the test.
    EXPECT_EXIT(buildDescriptions(true), ::testing::ExitedWithCode(0),
                "^\\[qzv\\]\\[msaa\\] requested sampleCount=4\n$");
}

TEST(RasterPipeline, MultisamplingIsOneSampleWhereSamplesCannotBePlacedAndTheFirstReportSaysSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The report names the count asked for, 4, and not the single sample used. The later refused
    // request for 2 must add no line.
    EXPECT_EXIT(buildDescriptions(false), ::testing::ExitedWithCode(0),
                "^\\[qzv\\]\\[msaa\\] requested sampleCount=4 \\(forcing 1; see resolve workaround\\)\n$");
}

// Each count's positions: as many as its samples, each in the quarter right of
// and below the pixel centre, no two in one row or column; the rest unused.
TEST(RasterPipeline, PlacedSamplesLieInTheQuarterBelowAndRightOfThePixelCentre) {
    // The eight-sample case is the tightest: eight samples in columns and rows 0 to 7 without
    // sharing must use each exactly once.
    for (const std::uint32_t count : {2u, 4u, 8u}) {
        const Multisampling multisampling(count, true);
        ASSERT_EQ(multisampling.sampleCount, count);
        ASSERT_TRUE(multisampling.sampleLocationsEnabled);
        std::uint32_t columns = 0;
        std::uint32_t rows = 0;
        for (std::uint32_t i = 0; i < count; i++) {
            const RenderMultisamplingLocation& at = multisampling.sampleLocations[i];
            // The range checks stop the test on failure because the coordinates become shift
            // counts below, and a negative or too large shift is undefined.
            ASSERT_GE(at.x, 0) << count << " samples, #" << i;
            ASSERT_LE(at.x, 7) << count << " samples, #" << i;
            ASSERT_GE(at.y, 0) << count << " samples, #" << i;
            ASSERT_LE(at.y, 7) << count << " samples, #" << i;
            EXPECT_EQ(columns & (1u << at.x), 0u) << count << " samples, #" << i << " shares a column";
            EXPECT_EQ(rows & (1u << at.y), 0u) << count << " samples, #" << i << " shares a row";
            // Bit n marks column n as taken: a sample at x = 3 sets 8, and a later one at x = 3
            // finds that bit and fails.
            columns |= 1u << at.x;
            rows |= 1u << at.y;
        }
        for (std::uint32_t i = count; i < 16; i++) {
            EXPECT_EQ(multisampling.sampleLocations[i].x, 0) << count << " samples, #" << i;
            EXPECT_EQ(multisampling.sampleLocations[i].y, 0) << count << " samples, #" << i;
        }
    }
}

} // namespace
} // namespace Lanth
