// A workload's draw data after begin, its framebuffer pairs, projections and
// the filing of draw records.

#include "lanth/framebuffers/workload.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Lanth {
namespace {

// The cycle type sits in bits 20 and 21 of the high other-mode word: 0 is one cycle, 1 two cycles,
// 2 copy and 3 fill. Passing 0 for that word therefore means one cycle. The same numbers index
// cycleTypeCounts.
constexpr std::uint32_t TwoCycle = 1u << 20;
constexpr std::uint32_t CopyCycle = 2u << 20;
constexpr std::uint32_t FillCycle = 3u << 20;
// This bit belongs to the low other-mode word, unlike the cycle types above.
constexpr std::uint32_t ForceBlend = 1u << 14;

// Builds a draw of one triangle that differs from a default record only in its two mode words. The
// scissor stays null unless a test sets it.
ProjectionDrawCall record(std::uint32_t omL, std::uint32_t omH) {
    ProjectionDrawCall entry;
    entry.call.otherMode[0] = omL;
    entry.call.otherMode[1] = omH;
    entry.call.triangleCount = 1;
    return entry;
}

// GoogleTest builds a new fixture for each test, so no pair, range or count carries over from one
// test to the next.
class WorkloadTest : public testing::Test {
protected:
    std::unique_ptr<Workload> workload = std::make_unique<Workload>();
};

TEST_F(WorkloadTest, BeginLeavesOnlyTheSeededEntries) {
    // Fill every array first, so that begin must empty them.
    DrawData& d = workload->drawData;
    d.positions.assign(9, 1.0f);
    d.worldIndices.assign(3, 2);
    d.triIndices.assign(3, 0);
    d.viewports.resize(4);
    d.worldTransforms.resize(3);
    d.matrixGroups.resize(2);
    d.lights.resize(5);
    d.rdpColors.assign(8, 0.5f);
    d.tileTextureKeys.resize(2);
    // Records the filled sizes in the counts and draw ranges. Otherwise these would still be zero
    // and the checks after begin could not show that it clears them.
    DrawData::updateCounts(*workload);
    workload->vertexOutputs[1].used = 64;
    workload->secondaryOutputs[2].used = 32;
    workload->testIndexCount = 12;
    // A value other than 1 is needed here, because begin must restore the scale to 1 and not to 0.
    workload->extScale = 3.0f;

    DrawData::begin(*workload, 7);

    EXPECT_EQ(workload->frameNumber, 7u);
    EXPECT_EQ(workload->testIndexCount, 0u);
    EXPECT_EQ(workload->extScale, 1.0f);
    EXPECT_EQ(workload->framebufferPairCount, 0u);
    // The size is asserted, not just expected, because the next lines index entry 0.
    ASSERT_EQ(d.viewports.size(), 1u);
    EXPECT_EQ(d.viewports[0].scale.x, 1.0f);
    EXPECT_EQ(d.viewports[0].scale.z, 1.0f);
    EXPECT_EQ(d.viewports[0].translate.y, 0.0f);
    // Index 0 of each transform array must be a usable identity, so that a draw can refer to it
    // before any matrix has been loaded.
    for (const auto* transforms : {&d.viewTransforms, &d.projTransforms, &d.viewProjTransforms, &d.worldTransforms}) {
        ASSERT_EQ(transforms->size(), 1u);
        EXPECT_TRUE((*transforms)[0] == float4x4::identity());
    }
    ASSERT_EQ(d.matrixGroups.size(), 1u);
    const MatrixGroup& group = d.matrixGroups[0];
    EXPECT_EQ(group.id, 0xFFFFFFFFu);
    EXPECT_EQ(group.decompose, 1);
    for (std::uint8_t mode :
         {group.position, group.rotation, group.scale, group.skew, group.perspective, group.tile, group.lookAt}) {
        EXPECT_EQ(mode, 2);
    }
    EXPECT_EQ(group.vertex, 0);
    EXPECT_EQ(group.texcoord, 0);
    EXPECT_EQ(group.order, 1);
    EXPECT_EQ(group.aspect, 0);
    EXPECT_EQ(group.editable, 0);
    ASSERT_EQ(d.viewportClipRatios.size(), 1u);
    EXPECT_EQ(d.viewportClipRatios[0].values[0], 1);
    EXPECT_EQ(d.viewportClipRatios[0].values[3], -1);
    // These arrays run alongside the viewports and transforms, so each needs its own entry 0 to
    // match the seeded one.
    EXPECT_EQ(d.viewportOrigins.size(), 1u);
    EXPECT_EQ(d.worldGroupIndices.size(), 1u);
    EXPECT_EQ(d.viewProjGroupIndices.size(), 1u);
    EXPECT_EQ(d.worldFirstVertices.size(), 1u);

    // Every counted array but the seeded ones is empty, and every range is zero.
    for (std::uint32_t i = 0; i < DrawData::RangeCount; i++) {
        const auto range = static_cast<DrawData::Range>(i);
        // Only three of the seeded arrays have a range whose count becomes 1. The ranges must
        // still be 0 to 0 at this point, so that the next updateCounts() gives 0 to 1 and the
        // seeded entries fall inside the upload window.
        const bool seeded = range == DrawData::ViewportsRange || range == DrawData::ViewProjTransformsRange ||
                            range == DrawData::WorldTransformsRange;
        EXPECT_EQ(d.count(range), seeded ? 1u : 0u) << i;
        EXPECT_EQ(workload->drawRanges[i].start, 0u) << i;
        EXPECT_EQ(workload->drawRanges[i].end, 0u) << i;
    }
    // The two arrays decay to pointers in this list and lose their length, which is why the loop
    // below spells out the three buffers.
    for (const OutputBuffer* outputs : {workload->vertexOutputs, workload->secondaryOutputs}) {
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(outputs[i].used, 0u);
        }
    }
}

// updateCounts() moves only the end of a range to the array's current size, and resetRanges()
// moves the start up to that end. With 6 floats the window is 0 to 6; after the reset and growth
// to 15 it is 6 to 15, which covers just the nine new floats.
TEST_F(WorkloadTest, UpdateCountsAndResetRangesMoveTheUploadWindow) {
    DrawData& d = workload->drawData;
    d.positions.assign(6, 0.0f);
    DrawData::updateCounts(*workload);
    EXPECT_EQ(workload->drawRanges[DrawData::PositionsRange].start, 0u);
    EXPECT_EQ(workload->drawRanges[DrawData::PositionsRange].end, 6u);
    DrawData::resetRanges(*workload);
    d.positions.resize(15);
    DrawData::updateCounts(*workload);
    EXPECT_EQ(workload->drawRanges[DrawData::PositionsRange].start, 6u);
    EXPECT_EQ(workload->drawRanges[DrawData::PositionsRange].end, 15u);
}

// addFramebufferPair() returns true when it opens a new pair and false when it takes over the
// current one. It takes over only a pair that is empty, meaning one with no draw calls and no
// queued operations.
TEST_F(WorkloadTest, PairsWithoutDrawsAreReused) {
    // The index is 0 both with no pair and with one pair, so framebufferPairCount is what tells
    // the two apart.
    EXPECT_EQ(workload->currentFramebufferPairIndex(), 0);
    EXPECT_TRUE(workload->addFramebufferPair(0x100000, 0, 2, 320, 0x200000));
    EXPECT_FALSE(workload->addFramebufferPair(0x180000, 0, 3, 640, 0x280000));
    EXPECT_EQ(workload->framebufferPairCount, 1u);
    EXPECT_EQ(workload->currentFramebufferPairIndex(), 0);
    // The reused pair takes the newer images.
    const FramebufferPair& pair = workload->framebufferPairs[0];
    EXPECT_EQ(pair.colorImage.address, 0x180000u);
    EXPECT_EQ(pair.colorImage.siz, 3);
    EXPECT_EQ(pair.colorImage.width, 640);
    EXPECT_EQ(pair.depthAddress, 0x280000u);

    // A projection without draws does not make the pair hold anything.
    workload->currentFramebufferPair().addProjection(0, ProjectionType::Rectangle);
    EXPECT_TRUE(workload->currentFramebufferPair().isEmpty());
    EXPECT_FALSE(workload->addFramebufferPair(0x100000, 0, 2, 320, 0));
    // Taking over a pair also drops the projection that was added without a draw; otherwise it
    // would leak into the new image's pair.
    EXPECT_EQ(workload->framebufferPairs[0].projectionCount, 0u);

    // With a draw, or with an operation queued, the next image gets its own pair.
    FramebufferPair& first = workload->currentFramebufferPair();
    first.addProjection(0, ProjectionType::Rectangle);
    first.addDrawCall(record(0, FillCycle));
    EXPECT_TRUE(workload->addFramebufferPair(0x140000, 0, 2, 320, 0));
    EXPECT_EQ(workload->currentFramebufferPairIndex(), 1);
    // This pair has no draw at all. The queued operation alone must keep it from being taken over.
    workload->currentFramebufferPair().postOperations.emplace_back();
    EXPECT_TRUE(workload->addFramebufferPair(0x160000, 0, 2, 320, 0));
    EXPECT_EQ(workload->framebufferPairCount, 3u);

    // A new frame starts with no pair but keeps the pair storage.
    DrawData::begin(*workload, 1);
    EXPECT_EQ(workload->currentFramebufferPairIndex(), 0);
    EXPECT_GE(workload->framebufferPairs.size(), 3u);
    // Pair 0 held a draw before begin, so setting the pair count to 0 is not enough: the stored
    // pair itself must read as empty again.
    EXPECT_TRUE(workload->framebufferPairs[0].isEmpty());
}

// findLastProjection() compares only the newest projection, by transform index and type together.
// With no projection it returns false.
TEST_F(WorkloadTest, ProjectionsAreFoundByTransformAndType) {
    workload->addFramebufferPair(0x100000, 0, 2, 320, 0);
    FramebufferPair& pair = workload->currentFramebufferPair();
    EXPECT_FALSE(pair.findLastProjection(0, ProjectionType::None));
    EXPECT_EQ(pair.addProjection(3, ProjectionType::Perspective), 0u);
    EXPECT_TRUE(pair.findLastProjection(3, ProjectionType::Perspective));
    EXPECT_FALSE(pair.findLastProjection(3, ProjectionType::Orthographic));
    EXPECT_FALSE(pair.findLastProjection(2, ProjectionType::Perspective));
    EXPECT_EQ(pair.addProjection(0, ProjectionType::Rectangle), 1u);
    // Projection 0 still has this transform and type, but it is no longer the last one. An older
    // match is not found, which keeps draws in submission order.
    EXPECT_FALSE(pair.findLastProjection(3, ProjectionType::Perspective));

    // A reused projection starts over: no draws, no lights, no scissor.
    Projection& projection = pair.projections[1];
    ProjectionDrawCall entry = record(0, FillCycle);
    entry.call.scissorRect = FixedRect{0, 0, 40, 40};
    projection.addDrawCall(entry);
    projection.addLight(PresetLight{});
    projection.lightEstimate.directionalSamples.emplace_back();
    EXPECT_FALSE(projection.scissorUnion.isEmpty());
    pair.reset();
    EXPECT_EQ(pair.projectionCount, 0u);
    pair.addProjection(0, ProjectionType::Triangle);
    pair.addProjection(5, ProjectionType::Orthographic);
    EXPECT_EQ(projection.type, ProjectionType::Orthographic);
    EXPECT_EQ(projection.transformIndex, 5);
    EXPECT_EQ(projection.drawCallCount, 0u);
    EXPECT_EQ(projection.lightCount, 0u);
    EXPECT_TRUE(projection.scissorUnion.isEmpty());
    EXPECT_TRUE(projection.lightEstimate.directionalSamples.empty());
    // The light stays in the vector although lightCount is 0. Code that walks the lights must
    // therefore stop at lightCount and not at the vector's size.
    EXPECT_EQ(projection.lights.size(), 1u);
}

// The pair's addDrawCall() files the draw under the last projection and updates the pair's own
// flags and counts. Bit 4 of the low word marks depth compare and bit 5 depth update. These flags
// stay set once a draw has set them.
TEST_F(WorkloadTest, DrawRecordsMarkDepthUseFillsAndCycleCounts) {
    workload->addFramebufferPair(0x100000, 0, 2, 320, 0);
    FramebufferPair& pair = workload->currentFramebufferPair();
    pair.addProjection(0, ProjectionType::Rectangle);
    pair.addDrawCall(record(0, FillCycle));
    EXPECT_EQ(pair.fillRectsOnly, 1);
    EXPECT_EQ(pair.usesDepthCompare, 0);
    pair.addDrawCall(record(1u << 4, CopyCycle));
    // One draw that is not a fill clears the flag, and the fill drawn later under the second
    // projection does not set it again.
    EXPECT_EQ(pair.fillRectsOnly, 0);
    EXPECT_EQ(pair.usesDepthCompare, 1);
    EXPECT_EQ(pair.usesDepthUpdate, 0);
    pair.addProjection(2, ProjectionType::Perspective);
    pair.addDrawCall(record(1u << 5, TwoCycle));
    pair.addDrawCall(record(0, FillCycle));
    EXPECT_EQ(pair.fillRectsOnly, 0);
    EXPECT_EQ(pair.usesDepthUpdate, 1);
    EXPECT_EQ(pair.drawCallCount, 4u);
    // The counts are indexed by cycle type and add up to the four draws: none in one cycle, one in
    // two cycles, one copy and two fills.
    EXPECT_EQ(pair.cycleTypeCounts[0], 0u);
    EXPECT_EQ(pair.cycleTypeCounts[1], 1u);
    EXPECT_EQ(pair.cycleTypeCounts[2], 1u);
    EXPECT_EQ(pair.cycleTypeCounts[3], 2u);
    EXPECT_EQ(pair.projections[0].drawCallCount, 2u);
    EXPECT_EQ(pair.projections[1].drawCallCount, 2u);

    // A fill draw under a 3D projection is no fill rectangle.
    workload->addFramebufferPair(0x140000, 0, 2, 320, 0);
    // A new pair is used because the first has already lost its flag, so its result would prove
    // nothing about this draw.
    FramebufferPair& second = workload->currentFramebufferPair();
    second.addProjection(1, ProjectionType::Perspective);
    second.addDrawCall(record(0, FillCycle));
    EXPECT_EQ(second.fillRectsOnly, 0);
}

// The union takes the smaller upper-left and the larger lower-right values on each axis by itself.
// From (4, 8, 40, 80) and (20, 4, 100, 60) it becomes (4, 4, 100, 80), which equals neither
// rectangle. The draw with the null scissor still counts as a draw.
TEST_F(WorkloadTest, ProjectionScissorUnionSkipsNullScissors) {
    Projection projection;
    ProjectionDrawCall entry = record(0, 0);
    entry.call.scissorRect = FixedRect{4, 8, 40, 80};
    projection.addDrawCall(entry);
    // A null scissor (the empty value) leaves the union alone.
    entry.call.scissorRect = FixedRect{};
    projection.addDrawCall(entry);
    entry.call.scissorRect = FixedRect{20, 4, 100, 60};
    projection.addDrawCall(entry);
    EXPECT_EQ(projection.drawCallCount, 3u);
    EXPECT_EQ(projection.scissorUnion.ulx, 4);
    EXPECT_EQ(projection.scissorUnion.uly, 4);
    EXPECT_EQ(projection.scissorUnion.lrx, 100);
    EXPECT_EQ(projection.scissorUnion.lry, 80);
}

TEST_F(WorkloadTest, OneRectangleReadsTheFramebufferOnlyWithAReadingBlender) {
    // Blender inputs of the first cycle 3, 2, 1 and of the second cycle 3, 2, 1.
    constexpr std::uint32_t FirstReads = 0x0C840000u;
    // The second cycle's fields lie two bits below the first's, at 24, 20 and 16, so both patterns
    // can be set in one word without touching each other.
    constexpr std::uint32_t SecondReads = 0x03210000u;
    struct Case {
        const char* name;
        std::uint32_t omL;
        std::uint32_t omH;
        // The expected answer of noRectReadsFramebuffer(): true means the pair's draws need no
        // framebuffer read for a rectangle.
        bool plain;
    };
    // In one cycle the first cycle's inputs count only with force blend. In two cycles the first
    // cycle's inputs count without it, and the second cycle's only with it. Fill and copy never
    // read. All three fields must match, while bits outside them are ignored.
    const Case cases[] = {
        {"one cycle, force blend, first cycle reads", ForceBlend | FirstReads, 0, false},
        {"one cycle, force blend, nothing read", ForceBlend, 0, true},
        {"one cycle without force blend", FirstReads, 0, true},
        {"two cycles without force blend, first cycle reads", FirstReads, TwoCycle, false},
        {"two cycles without force blend, only second reads", SecondReads, TwoCycle, true},
        {"two cycles, force blend, only second reads", ForceBlend | SecondReads, TwoCycle, false},
        {"fill with force blend", ForceBlend | FirstReads, FillCycle, true},
        {"copy with force blend", ForceBlend | FirstReads, CopyCycle, true},
        {"other bits around the mask", ForceBlend | FirstReads | 0x30000000u | 0x00110000u, 0, false},
        {"one input differs", ForceBlend | (FirstReads ^ 0x00040000u), 0, true},
    };
    for (const Case& c : cases) {
        Workload& w = *workload;
        // Drops the pair filled by the previous case, so that each case looks at a pair with
        // exactly one draw.
        DrawData::begin(w, 0);
        w.addFramebufferPair(0x100000, 0, 2, 320, 0);
        FramebufferPair& pair = w.currentFramebufferPair();
        pair.addProjection(0, ProjectionType::Rectangle);
        pair.addDrawCall(record(c.omL, c.omH));
        EXPECT_EQ(pair.noRectReadsFramebuffer(), c.plain) << c.name;
        // A second draw makes the pair plain whatever it blends.
        pair.addDrawCall(record(c.omL, c.omH));
        EXPECT_TRUE(pair.noRectReadsFramebuffer()) << c.name;
    }

    // The one draw must be a rectangle's.
    workload->addFramebufferPair(0x140000, 0, 2, 320, 0);
    FramebufferPair& triangles = workload->currentFramebufferPair();
    triangles.addProjection(0, ProjectionType::Triangle);
    // These mode bits give false for a rectangle in the first case of the table, so here the
    // projection type alone changes the answer.
    triangles.addDrawCall(record(ForceBlend | FirstReads, 0));
    EXPECT_TRUE(triangles.noRectReadsFramebuffer());
}

TEST_F(WorkloadTest, ProjectionLightsGrowAndStayAllocatedForReuse) {
    Projection projection;
    PresetLight light;
    for (std::uint32_t i = 0; i < 3; i++) {
        light.groupBits = 10 + i;
        projection.addLight(light);
    }
    EXPECT_EQ(projection.lightCount, 3u);
    ASSERT_GE(projection.lights.size(), 3u);
    // Three lights already reserve room for six, so the list grows ahead of need and not by one
    // entry per light.
    EXPECT_GE(projection.lights.capacity(), 6u);
    EXPECT_EQ(projection.lights[0].groupBits, 10u);
    EXPECT_EQ(projection.lights[2].groupBits, 12u);
    // The address is taken before the reset. Finding the same one afterwards shows that the
    // storage was reused and not allocated again.
    const PresetLight* storage = projection.lights.data();
    projection.reset();
    light.groupBits = 99;
    projection.addLight(light);
    EXPECT_EQ(projection.lightCount, 1u);
    // The new light must overwrite slot 0. Had it been appended behind the old ones, this slot
    // would still hold 10.
    EXPECT_EQ(projection.lights[0].groupBits, 99u);
    EXPECT_EQ(projection.lights.data(), storage);
}

} // namespace
} // namespace Lanth
