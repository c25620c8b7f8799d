// The record of one paired transform: the automatic position test over a run
// of frames, the component modes, the decomposition slots and the evaluation
// at a weight, row-wise or through the decompositions.

#include "interpolation_fixture.hpp"

#include "lanth/framebuffers/transform_interpolation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Lanth {
namespace {

using test::scaled;

float4x4 moved(float x) {
    return translationMatrix({x, 0.0f, 0.0f});
}

void expectNear(const float4x4& actual, const float4x4& expected, float tolerance) {
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "element " << i << "," << j;
        }
    }
}

TEST(TransformInterpolationTest, FreshRecordAndReset) {
    TransformInterpolation r;
    r.translationDelta = {1.0f, 2.0f, 3.0f, 4.0f};
    r.currentSlot = 1;
    r.interpolatePosition = r.interpolateRotation = r.interpolateScale = r.interpolateSkew = 1;
    r.interpolatePerspective = 1;
    r.decompose = 0;
    r.decomposed[0] = DecomposedTransform(moved(2.0f));
    r.previousIndex = 9;
    r.matched = 1;
    r.reset();
    EXPECT_EQ(r.decomposed[0].valid, 0);
    EXPECT_EQ(r.decomposed[0].translation.x, 0.0f);
    EXPECT_EQ(r.translationDelta.x, 0.0f);
    EXPECT_EQ(r.translationDelta.w, 0.0f);
    EXPECT_EQ(r.currentSlot, 0);
    EXPECT_EQ(r.interpolatePosition + r.interpolateRotation + r.interpolateScale + r.interpolateSkew +
                  r.interpolatePerspective,
              0);
    EXPECT_EQ(r.decompose, 1);
    // The callers clear these themselves.
    EXPECT_EQ(r.previousIndex, 9u);
    EXPECT_EQ(r.matched, 1);
}

// Position mode 2 over a run of frames; each step carries the record on, as
// the history copy of frame matching does.
TEST(TransformInterpolationTest, AutomaticPositionFollowsTheMotion) {
    struct Case {
        const char* name;
        std::vector<float> positions;
        // Whether the last move is interpolated.
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"a first move of 3 has no history", {0.0f, 3.0f}, 0},
        {"a tiny first move", {0.0f, 4e-6f}, 1},
        {"a second move of 3 the same way", {0.0f, 3.0f, 6.0f}, 1},
        {"steady 20 then 150", {0.0f, 20.0f, 40.0f, 190.0f}, 1},
        {"steady 20 then 250", {0.0f, 20.0f, 40.0f, 290.0f}, 0},
        {"a reversal", {0.0f, 20.0f, 0.0f}, 0},
        {"a reversal below 1e-5 of the motion", {0.0f, 20.0f, 20.0f - 1e-4f}, 1},
        {"a reversal above it", {0.0f, 20.0f, 20.0f - 5e-4f}, 0},
    };
    for (const Case& c : cases) {
        TransformInterpolation r;
        for (std::size_t i = 1; i < c.positions.size(); i++) {
            r.updatePosition(moved(c.positions[i - 1]), moved(c.positions[i]), 2);
        }
        EXPECT_EQ(r.interpolatePosition, c.expected) << c.name;
        const float last = c.positions.back() - c.positions[c.positions.size() - 2];
        EXPECT_EQ(r.translationDelta.x, last) << c.name;
    }
}

TEST(TransformInterpolationTest, FixedPositionModesClearTheDelta) {
    for (const std::uint8_t mode : {0, 1}) {
        TransformInterpolation r;
        r.translationDelta = {5.0f, 0.0f, 0.0f, 0.0f};
        r.updatePosition(moved(0.0f), moved(500.0f), mode);
        EXPECT_EQ(r.interpolatePosition, mode);
        EXPECT_EQ(r.translationDelta.x, 0.0f);
    }
}

TEST(TransformInterpolationTest, ComponentModes) {
    struct Case {
        std::uint8_t rotation, scale, skew;
        std::uint8_t expectRotation, expectScale, expectSkew;
    };
    const Case cases[] = {
        {1, 2, 2, 1, 0, 0}, {2, 2, 2, 1, 1, 1}, {2, 1, 0, 1, 1, 0}, {0, 1, 1, 0, 1, 1},
        {2, 0, 2, 1, 0, 1}, {0, 2, 2, 0, 0, 0}, {1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        TransformInterpolation r;
        r.updateRotation(float4x4::identity(), float4x4::identity(), c.rotation, c.scale, c.skew);
        EXPECT_EQ(r.interpolateRotation, c.expectRotation) << int(c.rotation) << int(c.scale) << int(c.skew);
        EXPECT_EQ(r.interpolateScale, c.expectScale) << int(c.rotation) << int(c.scale) << int(c.skew);
        EXPECT_EQ(r.interpolateSkew, c.expectSkew) << int(c.rotation) << int(c.scale) << int(c.skew);
    }
    TransformInterpolation r;
    for (const auto& [mode, expected] : {std::pair{0, 0}, {1, 1}, {2, 0}}) {
        r.updatePerspective(static_cast<std::uint8_t>(mode));
        EXPECT_EQ(r.interpolatePerspective, expected) << mode;
    }
}

TEST(TransformInterpolationTest, DecompositionSlotsAlternate) {
    TransformInterpolation r;
    r.pushDecomposition(moved(1.0f), 1);
    EXPECT_EQ(r.currentSlot, 1);
    EXPECT_EQ(r.decomposed[1].valid, 1);
    EXPECT_EQ(r.decomposed[1].translation.x, 1.0f);
    r.pushDecomposition(moved(2.0f), 1);
    EXPECT_EQ(r.currentSlot, 0);
    EXPECT_EQ(r.decomposed[0].translation.x, 2.0f);
    EXPECT_EQ(r.decomposed[1].translation.x, 1.0f) << "the other slot keeps the previous frame";
    r.pushDecomposition(moved(3.0f), 0);
    EXPECT_EQ(r.currentSlot, 1);
    EXPECT_EQ(r.decomposed[1].valid, 0);
    EXPECT_EQ(r.decomposed[1].translation.x, 0.0f);
    EXPECT_EQ(r.decompose, 0);
    // A singular matrix leaves its slot invalid.
    float4x4 flat = float4x4::identity();
    flat[2] = {0.0f, 0.0f, 0.0f, 0.0f};
    r.pushDecomposition(flat, 1);
    EXPECT_EQ(r.decomposed[0].valid, 0);
    EXPECT_EQ(r.decompose, 1);
}

// A quarter turn about Y with a move: decomposed (normalised linear rotation,
// exact at the midpoint), the rotation turns by an eighth and keeps unit rows; row-wise (decompose 0, or an invalid slot) the
// rows are averaged.
TEST(TransformInterpolationTest, DecomposedOrRowWise) {
    const float4x4 previous = float4x4::identity();
    float4x4 current = float4x4::identity();
    current[0] = {0.0f, 0.0f, 1.0f, 0.0f};
    current[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    current[2] = {-1.0f, 0.0f, 0.0f, 0.0f};
    current[3] = {10.0f, 0.0f, 0.0f, 1.0f};

    float4x4 rowWise = previous;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 3; j++) {
            rowWise[i][j] = 0.5f * (previous[i][j] + current[i][j]);
        }
    }
    const float c = std::cos(0.25f * 3.14159265f);
    float4x4 turned = float4x4::identity();
    turned[0] = {c, 0.0f, c, 0.0f};
    turned[2] = {-c, 0.0f, c, 0.0f};
    turned[3] = {5.0f, 0.0f, 0.0f, 1.0f};

    for (const std::uint8_t decompose : {0, 1}) {
        TransformInterpolation r;
        r.pushDecomposition(previous, decompose);
        r.updatePosition(previous, current, 1);
        r.updateRotation(previous, current, 1, 1, 1);
        r.updatePerspective(0);
        r.pushDecomposition(current, decompose);
        float4x4 out;
        const float4x4& result = TransformInterpolation::interpolate(r, out, 0.5f, previous, current, 0);
        EXPECT_EQ(&result, &out);
        if (decompose == 0) {
            for (int i = 0; i < 4; i++) {
                for (int j = 0; j < 4; j++) {
                    EXPECT_EQ(out[i][j], rowWise[i][j]) << "row-wise " << i << "," << j;
                }
            }
        } else {
            expectNear(out, turned, 1e-5f);
        }
        // The ends of the range give the two frames back.
        TransformInterpolation::interpolate(r, out, 0.0f, previous, current, 1);
        expectNear(out, previous, 1e-5f);
        TransformInterpolation::interpolate(r, out, 1.0f, previous, current, 1);
        expectNear(out, current, 1e-5f);
    }

    // Decompose 1 but the previous slot invalid (first frame): row-wise.
    TransformInterpolation r;
    r.updatePosition(previous, current, 1);
    r.updateRotation(previous, current, 1, 1, 1);
    r.pushDecomposition(current, 1);
    float4x4 out;
    TransformInterpolation::interpolate(r, out, 0.5f, previous, current, 1);
    EXPECT_EQ(out[0].x, rowWise[0].x);
    EXPECT_EQ(out[3].x, 5.0f);
}

TEST(TransformInterpolationTest, DisabledComponentsTakeTheCurrentValue) {
    const float4x4 previous = scaled(1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f});
    const float4x4 current = scaled(3.0f, 3.0f, 3.0f, {8.0f, 0.0f, 0.0f, 1.0f});
    for (const std::uint8_t decompose : {0, 1}) {
        TransformInterpolation r;
        r.pushDecomposition(previous, decompose);
        r.updatePosition(previous, current, 0);
        r.updateRotation(previous, current, 0, 0, 0);
        r.pushDecomposition(current, decompose);
        float4x4 out;
        TransformInterpolation::interpolate(r, out, 0.25f, previous, current, 1);
        expectNear(out, current, 1e-5f);
    }
}

// A mirrored previous frame (x flipped) and a plain current one: the previous
// rotation becomes its half-turn about X with two scale signs flipped, so that
// only the x scale moves, from -1 to 1.
TEST(TransformInterpolationTest, MirroredPreviousTakesTheBestHalfTurn) {
    const float4x4 previous = scaled(-1.0f, 1.0f, 1.0f);
    const float4x4 current = float4x4::identity();
    TransformInterpolation r;
    r.pushDecomposition(previous, 1);
    ASSERT_EQ(r.decomposed[1].flipped, 1);
    r.updatePosition(previous, current, 1);
    r.updateRotation(previous, current, 1, 1, 1);
    r.pushDecomposition(current, 1);
    float4x4 out;
    TransformInterpolation::interpolate(r, out, 0.25f, previous, current, 1);
    expectNear(out, scaled(-0.5f, 1.0f, 1.0f), 1e-5f);
    // The record itself keeps the previous frame's decomposition.
    EXPECT_EQ(r.decomposed[1].rotation.x, 1.0f);

    // Mirrored about Z: the half-turn about Z wins, x and y scale flip.
    const float4x4 mirroredZ = scaled(1.0f, 1.0f, -1.0f);
    TransformInterpolation z;
    z.pushDecomposition(mirroredZ, 1);
    z.updatePosition(mirroredZ, current, 1);
    z.updateRotation(mirroredZ, current, 1, 1, 1);
    z.pushDecomposition(current, 1);
    TransformInterpolation::interpolate(z, out, 0.25f, mirroredZ, current, 1);
    expectNear(out, scaled(1.0f, 1.0f, -0.5f), 1e-5f);
}

} // namespace
} // namespace Lanth
