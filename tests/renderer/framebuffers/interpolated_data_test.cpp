// The arrays of one output frame: matched tiles, look-ats, world transforms
// and cameras at the frame's weight, written into the grouped workloads.

#include "interpolation_fixture.hpp"

#include "lanth/framebuffers/interpolated_data.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace Lanth::test {
namespace interpolated_data_cases {
namespace {

const float4x4 Lens = perspective(2.0f);

float uls(const GPUTile& tile) {
    return std::bit_cast<float>(tile.words[GPUTile::ULS]);
}

void expectBits(const float4x4& actual, const float4x4& expected, const char* what) {
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(actual[i][j]), std::bit_cast<std::uint32_t>(expected[i][j]))
                << what << " element " << i << "," << j << ": " << actual[i][j] << " vs " << expected[i][j];
        }
    }
}

void expectNear(const float4x4& actual, const float4x4& expected, float tolerance, const char* what) {
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << what << " element " << i << "," << j;
        }
    }
}

// Three game frames in ring entries 0 to 2, matched like the workload thread
// does: a world transform moving and scaling, a second one with id 0 (never
// paired), a scrolling tile and a turning look-at.
struct ThreeFrames : testing::Test {
    MatchingRun run;
    static constexpr float Scale[3] = {1.0f, 2.0f, 4.0f};
    static constexpr float X[3] = {0.0f, 2.0f, 4.0f};

    ThreeFrames() {
        for (std::uint32_t frame = 0; frame < 3; frame++) {
            WorkloadBuilder b(run.workload(frame));
            b.pair();
            b.projection(b.camera(translation(0, 0, -5.0f - static_cast<float>(frame)), Lens));
            const std::uint32_t moving =
                b.world(scaled(Scale[frame], Scale[frame], Scale[frame], {X[frame], 1.0f, 0.0f, 1.0f}));
            b.vertices({0, 0, 0}, {0, 0});
            const std::uint32_t fixed = b.world(translation(static_cast<float>(frame), 0, 0), b.group(0));
            b.vertices({0, 0, 0}, {0, 0});
            addTurningScrollingDraws(b, static_cast<float>(frame), moving, fixed);
            run.step(frame);
        }
    }

    InterpolationArguments arguments(float weight, float weightPrevious) {
        return run.arguments(weight, weightPrevious);
    }
    DrawData& data() { return run.workload(2).drawData; }
};

TEST_F(ThreeFrames, TilesAndLookAtsRunFromThePreviousFrameToTheCurrent) {
    InterpolatedDataHolder tiles(InterpolatedDataHolder::Kind::Tiles);
    InterpolatedDataHolder lookAts(InterpolatedDataHolder::Kind::LookAts);
    struct Case {
        float weight, uls, lookX, lookY;
    };
    for (const Case c :
         {Case{1.0f, 8.0f, 1.0f, 0.5f}, Case{0.0f, 4.0f, 0.5f, 0.25f}, Case{0.5f, 6.0f, 0.75f, 0.375f}}) {
        tiles.copy(arguments(c.weight, 0.0f));
        lookAts.copy(arguments(c.weight, 0.0f));
        ASSERT_EQ(data().interpolatedTiles.size(), 1u);
        EXPECT_EQ(uls(data().interpolatedTiles[0]), c.uls) << c.weight;
        EXPECT_EQ(data().interpolatedTiles[0].words[GPUTile::MaskS], 32u);
        ASSERT_EQ(data().interpolatedLookAts.size(), 2u);
        EXPECT_EQ(data().interpolatedLookAts[1].x.x, c.lookX) << c.weight;
        EXPECT_EQ(data().interpolatedLookAts[1].y.y, c.lookY) << c.weight;
        EXPECT_EQ(data().interpolatedLookAts[1].x.z, 1.0f);
        // The look-at no draw used stays as it was.
        EXPECT_EQ(data().interpolatedLookAts[0].x.x, 0.0f);
    }
    // Without a previous matcher the copies are the workload's own arrays.
    InterpolationArguments alone = arguments(0.0f, 0.0f);
    alone.previous = nullptr;
    tiles.copy(alone);
    EXPECT_EQ(uls(data().interpolatedTiles[0]), 8.0f);
}

TEST_F(ThreeFrames, WorldTransformsAtBothWeights) {
    InterpolatedDataHolder transforms(InterpolatedDataHolder::Kind::Transforms);
    const DrawData& d = data();
    const DrawData& before = run.workload(1).drawData;
    transforms.copy(arguments(1.0f, 0.0f));
    ASSERT_EQ(d.interpolatedWorldTransforms.size(), 3u);
    ASSERT_EQ(d.prevWorldTransforms.size(), 3u);
    ASSERT_EQ(d.invTWorldTransforms.size(), 3u);
    // Weight 1 is the current frame and weight 0 the previous one, bit for bit.
    expectBits(d.interpolatedWorldTransforms[1], d.worldTransforms[1], "current at 1");
    expectBits(d.prevWorldTransforms[1], before.worldTransforms[1], "previous at 0");
    // The unmatched id-0 transform is the same in both frames.
    expectBits(d.interpolatedWorldTransforms[2], d.worldTransforms[2], "unmatched current");
    expectBits(d.prevWorldTransforms[2], d.worldTransforms[2], "unmatched previous");
    // Inverse transposes of the current-frame matrices.
    expectNear(d.invTWorldTransforms[1], scaled(0.25f, 0.25f, 0.25f), 1e-7f, "inverse transpose");
    expectBits(d.invTWorldTransforms[2], float4x4::identity(), "inverse transpose of a move");

    transforms.copy(arguments(0.5f, 0.25f));
    expectNear(d.interpolatedWorldTransforms[1], scaled(3.0f, 3.0f, 3.0f, {3.0f, 1.0f, 0.0f, 1.0f}), 1e-5f, "half");
    expectNear(d.prevWorldTransforms[1], scaled(2.5f, 2.5f, 2.5f, {2.5f, 1.0f, 0.0f, 1.0f}), 1e-5f, "quarter");
    expectNear(d.invTWorldTransforms[1], scaled(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f), 1e-6f, "half inverse");
}

TEST(InterpolatedDataTest, InverseTransposeOfARotationIsTheRotation) {
    const float c = std::cos(0.3f);
    const float s = std::sin(0.3f);
    float4x4 m = float4x4::identity();
    m[0] = {c, s, 0, 7};
    m[1] = {-s, c, 0, 7};
    m[3] = {4, 5, 6, 1};
    const float4x4 r = inverseTranspose3x3(m);
    float4x4 expected = float4x4::identity();
    expected[0] = {c, s, 0, 0};
    expected[1] = {-s, c, 0, 0};
    expectNear(r, expected, 1e-6f, "rotation");
    // A shear: (M^-1)^T rows, from the hand inverse of [[1,2,0],[0,1,0],[0,0,1]].
    float4x4 shear = float4x4::identity();
    shear[0].y = 2.0f;
    float4x4 shearExpected = float4x4::identity();
    shearExpected[1].x = -2.0f;
    expectNear(inverseTranspose3x3(shear), shearExpected, 0.0f, "shear");
}

TEST_F(ThreeFrames, CamerasFollowTheirPairings) {
    InterpolatedDataHolder projections(InterpolatedDataHolder::Kind::Projections);
    const DrawData& d = data();
    projections.copy(arguments(0.5f, 0.0f));
    ASSERT_EQ(d.interpolatedViewTransforms.size(), 2u);
    // The camera moved from z -6 to -7 and is paired row-wise.
    EXPECT_EQ(d.interpolatedViewTransforms[1][3].z, -6.5f);
    EXPECT_EQ(d.prevViewTransforms[1][3].z, -6.0f);
    // Position on: the projection is interpolated too (equal here).
    expectBits(d.interpolatedProjTransforms[1], Lens, "projection");
    expectBits(d.interpolatedViewProjTransforms[1], d.interpolatedViewTransforms[1] * Lens, "view-projection");
    expectBits(d.prevViewProjTransforms[1], d.prevViewTransforms[1] * Lens, "previous view-projection");
    // The seeded transform no projection uses keeps its matrices.
    expectBits(d.interpolatedViewProjTransforms[0], float4x4::identity(), "unused");

    // The inspector's free camera replaces the current camera and is not interpolated.
    run.workload(2).freeCamera.enabled = 1;
    run.workload(2).freeCamera.projectionIndex = 0;
    run.workload(2).freeCamera.view = translation(1, 2, 3);
    projections.copy(arguments(0.5f, 0.0f));
    expectBits(d.interpolatedViewTransforms[1], translation(1, 2, 3), "free camera");
    expectBits(d.prevViewTransforms[1], translation(1, 2, 3), "free camera previous");
    expectBits(d.interpolatedProjTransforms[1], float4x4::identity(), "free camera projection");
}

TEST_F(ThreeFrames, AspectFactorOfTheProjection) {
    Workload& w = run.workload(2);
    DrawData& d = w.drawData;
    const ProjectionRef ref{2, 0, 0};
    struct Case {
        const char* name;
        std::uint8_t aspect;
        std::int16_t origin;
        FixedRect scissor;
        float expected;
    };
    const FixedRect full(0, 0, 320 * 4, 240 * 4);
    const Case cases[] = {
        {"forced", 2, 100, FixedRect(0, 0, 40, 400), 0.5f},
        {"off", 1, 2048, full, 1.0f},
        {"automatic, full width, centred, landscape", 0, 2048, full, 0.5f},
        {"automatic, anchored", 0, 100, full, 1.0f},
        {"automatic, portrait", 0, 2048, FixedRect(0, 0, 320 * 4, 400 * 4), 0.5f},
        {"automatic, narrower than the pair", 0, 2048, FixedRect(4, 0, 320 * 4, 240 * 4), 1.0f},
    };
    // The viewport covers 320 x 240, so a taller scissor is narrowed to it.
    for (const Case& c : cases) {
        d.matrixGroups[d.viewProjGroupIndices[1]].aspect = c.aspect;
        d.viewportOrigins[1] = c.origin;
        w.framebufferPairs[0].projections[0].scissorUnion = c.scissor;
        w.framebufferPairs[0].scissorUnion = full;
        EXPECT_EQ(projectionAspectFactor(w, ref, 2.0f), c.expected) << c.name;
    }
    // With a viewport as tall as the scissor, a portrait scissor keeps the aspect.
    d.matrixGroups[d.viewProjGroupIndices[1]].aspect = 0;
    d.viewportOrigins[1] = 2048;
    w.framebufferPairs[0].projections[0].scissorUnion = FixedRect(0, 0, 320 * 4, 400 * 4);
    d.viewports[1] = RSPViewport{{160.0f, 200.0f, 1.0f}, {160.0f, 200.0f, 0.0f}};
    EXPECT_EQ(projectionAspectFactor(w, ref, 2.0f), 1.0f);

    // The factor scales the first column of both frames' projections.
    d.viewports[1] = RSPViewport{{160.0f, 120.0f, 1.0f}, {160.0f, 120.0f, 0.0f}};
    InterpolatedDataHolder projections(InterpolatedDataHolder::Kind::Projections);
    InterpolationArguments a = arguments(1.0f, 0.0f);
    a.aspectRatioScale = 2.0f;
    projections.copy(a);
    EXPECT_EQ(d.interpolatedProjTransforms[1][0].x, 1.0f);
    EXPECT_EQ(d.prevProjTransforms[1][0].x, 1.0f);
    EXPECT_EQ(d.interpolatedProjTransforms[1][1].y, 2.0f);
}

} // namespace
} // namespace interpolated_data_cases
} // namespace Lanth::test
