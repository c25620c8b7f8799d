/*
 * Checks the renderer's matrix, quaternion, random number and fixed-point helpers against values
 * worked out by hand, against a double-precision reference, or by rebuilding the input from its
 * parts. Matrices are indexed [row][column] and multiply row vectors, so the left factor applies
 * first and translation sits in row 3. The small helpers at the top build matrices and compare
 * them element by element within a tolerance. The tests share no state and can run in any order.
 */
#include "lanth/math.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Fills row by row: value number 6, counted from 0, lands in [1][2]. The list must hold no more
// than 16 values, as the loop does not check its length.
float4x4 matrixOf(std::initializer_list<float> values) {
    float4x4 m;
    int i = 0;
    for (float v : values) {
        m[i / 4][i % 4] = v;
        i++;
    }
    return m;
}

// Compares single elements so that a failure names its row and column. A NaN on either side fails,
// since its difference is within no tolerance.
void expectNear(const float4x4& a, const float4x4& b, float tolerance) {
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            EXPECT_NEAR(a[i][j], b[i][j], tolerance) << "element " << i << "," << j;
        }
    }
}

// All four components count, so results with three meaningful parts are also held to the expected
// value in w.
void expectNear(const float4& a, const float4& b, float tolerance) {
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
    }
}

// A padded 3x3 into the upper rows of an identity.
float4x4 widen(const float3x4& m) {
    // Row 3 stays (0, 0, 0, 1), which lets a rotation be multiplied with translations and points.
    float4x4 result = float4x4::identity();
    for (int i = 0; i < 3; i++) {
        result[i] = m[i];
    }
    return result;
}

TEST(RendererMath, RowVectorConventionAppliesTheLeftMatrixFirst) {
    const float4x4 translate = Lanth::translationMatrix({1.0f, 2.0f, 3.0f});
    const float4x4 rotate = widen(Lanth::rotationMatrixY(static_cast<float>(M_PI) / 2.0f));
    const float4 point{1.0f, 0.0f, 0.0f, 1.0f};
    // Rotating (1, 0, 0) by a quarter turn about Y with [0][2] = sin gives (0, 0, 1).
    expectNear(point * rotate, {0.0f, 0.0f, 1.0f, 1.0f}, 1e-6f);
    // Rotation first gives (0, 0, 1), and the translation then adds (1, 2, 3).
    expectNear(point * (rotate * translate), {1.0f, 2.0f, 4.0f, 1.0f}, 1e-6f);
    // Translation first gives (2, 2, 3). The quarter turn then maps x to -z and z to x, hence (-3,
    // 2, 2).
    expectNear(point * (translate * rotate), {-3.0f, 2.0f, 2.0f, 1.0f}, 1e-6f);
}

TEST(RendererMath, InverseTimesMatrixIsIdentity) {
    // Not symmetric and with a translation row, so an inverse that is transposed or ignores row 3
    // would fail.
    const float4x4 m = matrixOf({2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, -2, 7, 1});
    expectNear(m * Lanth::inverse(m), float4x4::identity(), 1e-5f);
    // det of the upper 3x3: 2(12) - 0 + 1(1) = 25.
    EXPECT_FLOAT_EQ(Lanth::determinant(m), 25.0f);
}

TEST(RendererMath, ConstructionAndTests) {
    const float4x4 t = Lanth::translationMatrix({4.0f, 5.0f, 6.0f});
    EXPECT_EQ(t[3], (float4{4.0f, 5.0f, 6.0f, 1.0f}));
    EXPECT_TRUE(Lanth::isAffine(t));
    EXPECT_FALSE(Lanth::isIdentity(t));
    EXPECT_TRUE(Lanth::isIdentity(float4x4::identity()));

    const float a = 0.5f;
    const float3x4 ry = Lanth::rotationMatrixY(a);
    // Exact comparison works here because the expected values come from the same cosine and sine
    // of the same float.
    EXPECT_EQ(ry[0], (float4{std::cos(a), 0.0f, std::sin(a), 0.0f}));
    EXPECT_EQ(ry[2], (float4{-std::sin(a), 0.0f, std::cos(a), 0.0f}));
    const float3x4 rx = Lanth::rotationMatrixX(a);
    EXPECT_EQ(rx[1], (float4{0.0f, std::cos(a), -std::sin(a), 0.0f}));
    EXPECT_EQ(rx[2], (float4{0.0f, std::sin(a), std::cos(a), 0.0f}));

    // The 9s in the last column must be dropped by the padded copy, whose trace is 1 + 5 + 9 = 15.
    // Row 0 has the length sqrt(1 + 4 + 9), which the normalised x is divided by.
    float4x4 m = matrixOf({1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 0, 0, 0, 1});
    const float3x4 padded = Lanth::toPaddedMatrix3x3(m);
    EXPECT_EQ(padded[1], (float4{4.0f, 5.0f, 6.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Lanth::trace3x3(padded), 15.0f);
    const float3x4 normalized = Lanth::normalizeRows3x3(padded);
    EXPECT_NEAR(normalized[0].x, 1.0f / std::sqrt(14.0f), 1e-7f);
    EXPECT_FALSE(Lanth::isAffine(m));

    m[0][3] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Lanth::isAffine(m)) << "a NaN counts as non-zero";
}

TEST(RendererMath, DistanceAndLerp) {
    const float4x4 a = float4x4::identity();
    float4x4 b = a;
    b[3][0] = 4.0f;
    b[1][1] = -1.0f;
    // The distance is the sum of absolute differences: |4 - 0| + |-1 - 1| = 6. A Euclidean
    // distance would be about 4.47.
    EXPECT_FLOAT_EQ(Lanth::matrixDistance(a, b), 6.0f);
    // A quarter of the way from a to b: 0 + 0.25 * 4 = 1 and 1 + 0.25 * -2 = 0.5.
    const float4x4 mid = Lanth::lerpMatrix(a, b, 0.25f);
    EXPECT_FLOAT_EQ(mid[3][0], 1.0f);
    EXPECT_FLOAT_EQ(mid[1][1], 0.5f);
}

TEST(RendererMath, ViewTranslationAndProjectionParameters) {
    float4x4 m = float4x4::identity();
    EXPECT_FALSE(Lanth::hasViewTranslation(m)) << "m[3][3] of 1";
    // Both 0 and 1 in m[3][3] count as no view translation, while a value between them does.
    m[3][3] = 0.0f;
    EXPECT_FALSE(Lanth::hasViewTranslation(m));
    m[3][3] = 0.5f;
    EXPECT_TRUE(Lanth::hasViewTranslation(m));

    // A perspective projection for near 1, far 100 and a vertical field of view of 90 degrees.
    const float n = 1.0f;
    const float f = 100.0f;
    float4x4 p;
    p[0][0] = 1.0f;
    p[1][1] = 1.0f;
    p[2][2] = -(f + n) / (f - n);
    p[2][3] = -1.0f;
    p[3][2] = -2.0f * f * n / (f - n);
    EXPECT_NEAR(Lanth::projectionNearPlane(p), n, 1e-4f);
    // The far plane follows from p[3][2] / (p[2][2] + 1), here (-200/99) / (-2/99) = 100. That
    // divisor is a small difference of nearly equal numbers, so rounding weighs more and the
    // tolerance is wider than for the near plane.
    EXPECT_NEAR(Lanth::projectionFarPlane(p), f, 1e-2f);
    // p[1][1] is the cotangent of half the angle, so a value of 1 means 2 * atan(1), a quarter
    // turn.
    EXPECT_NEAR(Lanth::projectionFieldOfView(p), static_cast<float>(M_PI) / 2.0f, 1e-6f);

    const float4x4 zero;
    EXPECT_FLOAT_EQ(Lanth::projectionFieldOfView(zero), 0.01f) << "NaN falls back to the floor";
}

TEST(RendererMath, RandomFollowsItsRecurrence) {
    Lanth::Random random;
    const float first = random.nextFloat();
    // The first state equals the increment of the recurrence, as it does when the state starts at
    // 0.
    EXPECT_EQ(random.state, 1013904223u);
    // The low 24 bits over 2^24: 7271263 / 16777216, about 0.433. A float holds 24 bits exactly,
    // so the result cannot round up to 1.
    EXPECT_EQ(first, static_cast<float>(1013904223u & 0xFFFFFFu) / 16777216.0f);
    const float second = random.nextFloat();
    // The product is meant to wrap modulo 2^32, which unsigned arithmetic guarantees.
    const std::uint32_t expected = 1013904223u * 1664525u + 1013904223u;
    EXPECT_EQ(random.state, expected);
    EXPECT_EQ(second, static_cast<float>(expected & 0xFFFFFFu) / 16777216.0f);
    EXPECT_LT(second, 1.0f);
}

TEST(RendererMath, BarycentricWeightsOfCornersAndCentre) {
    const float2 a{0.0f, 0.0f};
    const float2 b{4.0f, 0.0f};
    const float2 c{0.0f, 2.0f};
    // The result holds the weights of b and c in x and y; the weight of a is what remains to 1. At
    // the centroid (4/3, 2/3) all three are 1/3.
    expectNear(Lanth::barycentricWeights(b, a, b, c), {1.0f, 0.0f, 0.0f, 0.0f}, 1e-6f);
    expectNear(Lanth::barycentricWeights(c, a, b, c), {0.0f, 1.0f, 0.0f, 0.0f}, 1e-6f);
    expectNear(Lanth::barycentricWeights({4.0f / 3.0f, 2.0f / 3.0f}, a, b, c), {1.0f / 3, 1.0f / 3, 0.0f, 0.0f}, 1e-6f);
}

// A console matrix image as it lies in RDRAM: halfword i of the image at byte (2i XOR 2).
struct FixedMatrixImage {
    alignas(8) std::uint8_t bytes[64] = {};

    // XOR 2 swaps the two halfwords of each 32-bit word: half 0 goes to byte 2, half 1 to byte 0,
    // half 2 to byte 6. The bytes within a half keep the host's order.
    void setHalf(unsigned index, std::uint16_t value) { std::memcpy(bytes + ((2 * index) ^ 2u), &value, 2); }
    // The 16 integer halves come first and the 16 fraction halves follow. For -0x8000, bits
    // 0xFFFF8000, the integer half is 0xFFFF (-1) and the fraction 0x8000 (+0.5).
    void setElement(unsigned element, std::int32_t fixed) {
        setHalf(element, static_cast<std::uint16_t>(static_cast<std::uint32_t>(fixed) >> 16));
        setHalf(16 + element, static_cast<std::uint16_t>(fixed & 0xFFFF));
    }
};

TEST(RendererMath, FixedPointMatrixReadsIntegerAndFractionHalves) {
    FixedMatrixImage image;
    // The set covers the smallest step (1/65536), negative values and a large integer part.
    // 0x12345678 needs 26 significant bits, more than a float has, so the result must also round
    // as a single conversion does.
    const std::int32_t values[16] = {0x00010000, -0x8000,     0x00028000, 0,         0x7FFF0000, -0x10000,
                                     0x00000001, 0,           0,          0,         0x00010000, 0,
                                     0x12345678, -0x12345678, 0,          0x00010000};
    for (unsigned i = 0; i < 16; i++) {
        image.setElement(i, values[i]);
    }
    const float4x4 m = Lanth::fixedToFloatMatrix(image.bytes);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(m[i / 4][i % 4], static_cast<float>(values[i]) / 65536.0f) << "element " << i;
    }
    // Integer part −1 with fraction 0x8000.
    EXPECT_EQ(m[0][1], -0.5f);
}

TEST(RendererMath, FixedHalvesReplaceOnePartOfAnElement) {
    float matrix[4][4] = {};
    matrix[1][2] = 2.75f; // 0x0002C000
    Lanth::setFixedInteger(matrix, 1, 2, -3);
    // The fraction 0.75 is kept and added to the new integer part: -3 + 0.75 = -2.25.
    EXPECT_EQ(matrix[1][2], static_cast<float>(static_cast<std::int32_t>(0xFFFDC000u)) / 65536.0f);
    Lanth::setFixedFraction(matrix, 1, 2, 0x4000);
    // Now the integer part is kept: -3 + 0.25 = -2.75.
    EXPECT_EQ(matrix[1][2], static_cast<float>(static_cast<std::int32_t>(0xFFFD4000u)) / 65536.0f);
    Lanth::setFixedFraction(matrix, 1, 2, 0x12345);
    EXPECT_EQ(matrix[1][2], static_cast<float>(static_cast<std::int32_t>(0xFFFD2345u)) / 65536.0f)
        << "only the low 16 bits of the half count";
}

TEST(RendererMath, SplitViewProjectionOfAPerspectiveCombination) {
    // View: a translation; projection: perspective with P[2][3] = −1.
    float4x4 projection = float4x4::identity();
    projection[0][0] = 1.5f;
    projection[1][1] = 2.0f;
    projection[2][2] = -1.02f;
    projection[2][3] = -1.0f;
    projection[3][2] = -2.02f;
    projection[3][3] = 0.0f;
    // A rotated view, so the view's third column has something to divide by.
    const float4x4 view = widen(Lanth::rotationMatrixY(0.5f)) * Lanth::translationMatrix({3.0f, -1.0f, -10.0f});
    float4x4 splitView;
    float4x4 splitProjection;
    // With P[2][3] = -1, the product's fourth column is the view's third column negated, and for
    // rows 0 to 2 its third column is that column times -1.02. That ratio is what allows the two
    // factors to be told apart.
    Lanth::splitViewProjection(view * projection, splitView, splitProjection);
    expectNear(splitView, view, 1e-5f);
    expectNear(splitProjection, projection, 1e-5f);
}

TEST(RendererMath, SplitViewProjectionFallsBackOnNaN) {
    float4x4 m = float4x4::identity();
    m[0][2] = 0.0f;
    m[0][3] = 0.0f; // step 3 divides 0 by 0
    float4x4 view;
    float4x4 projection;
    Lanth::splitViewProjection(m, view, projection);
    // On a NaN the view becomes the identity and the whole input is passed on as the projection,
    // so their product still equals the input. The memcmp demands an unchanged copy, bit for bit.
    EXPECT_TRUE(Lanth::isIdentity(view));
    EXPECT_TRUE(std::memcmp(&projection, &m, sizeof m) == 0);

    // A non-zero value over 0 is an infinity, which passes.
    float4x4 infinite = float4x4::identity();
    infinite[0][2] = 1.0f;
    Lanth::splitViewProjection(infinite, view, projection);
    EXPECT_TRUE(std::isinf(projection[2][2]));
}

// With a all 0 and b all 8, each element shows its own weight: 8 * t where it was interpolated,
// and 8 where b was taken unchanged.
TEST(RendererMath, LerpTransformMovesOnlyTheFlaggedParts) {
    float4x4 a;
    float4x4 b;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            a[i][j] = 0.0f;
            b[i][j] = 8.0f;
        }
    }
    // The second flag governs the upper 3x3; row 3 and the fourth column keep b's values.
    const float4x4 rotationOnly = Lanth::lerpTransform(a, b, 0, 1, 0, 0.25f);
    EXPECT_EQ(rotationOnly[0][0], 2.0f);
    EXPECT_EQ(rotationOnly[2][2], 2.0f);
    EXPECT_EQ(rotationOnly[3][0], 8.0f);
    EXPECT_EQ(rotationOnly[0][3], 8.0f);
    // The first and third flags together cover row 3 and the fourth column, the corner [3][3]
    // included, and leave the upper 3x3 to b.
    const float4x4 translationAndPerspective = Lanth::lerpTransform(a, b, 1, 0, 1, 0.5f);
    EXPECT_EQ(translationAndPerspective[3][1], 4.0f);
    EXPECT_EQ(translationAndPerspective[1][3], 4.0f);
    EXPECT_EQ(translationAndPerspective[3][3], 4.0f);
    EXPECT_EQ(translationAndPerspective[1][1], 8.0f);
}

TEST(RendererMath, DecompositionOfAYRotationGivesItsQuaternion) {
    const float angle = 0.8f;
    const Lanth::DecomposedTransform d(widen(Lanth::rotationMatrixY(angle)));
    ASSERT_EQ(d.valid, 1);
    EXPECT_EQ(d.flipped, 0);
    // Row 0 of the quaternion's matrix has [0][2] = −2yw, which rotationMatrixY sets to sin a.
    expectNear(d.rotation, {0.0f, -std::sin(angle / 2), 0.0f, std::cos(angle / 2)}, 1e-6f);
    expectNear(d.scale, {1.0f, 1.0f, 1.0f, 0.0f}, 1e-6f);
    // A tolerance of zero: without perspective, the neutral (0, 0, 0, 1) has to come out exactly.
    expectNear(d.perspective, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
}

TEST(RendererMath, DecompositionRoundTripsThroughComposition) {
    // The trace of this rotation is about -0.49, so the largest quaternion part is y and not w.
    // This exercises extraction where a formula dividing by w would be less accurate.
    const float4x4 rotation = widen(Lanth::rotationMatrixX(0.3f)) * widen(Lanth::rotationMatrixY(-2.4f));
    float4x4 scale = float4x4::identity();
    scale[0][0] = 2.0f;
    scale[1][1] = 0.5f;
    scale[2][2] = 3.0f;
    float4x4 skew = float4x4::identity();
    // Adds a quarter of row 0 to row 1, so the rows are no longer perpendicular.
    skew[1][0] = 0.25f;
    skew[2][1] = -0.5f;
    float4x4 mirror = float4x4::identity();
    // Negating one axis makes the determinant negative, which no rotation can express; the
    // decomposition reports it in flipped.
    mirror[0][0] = -1.0f;
    float4x4 perspective = float4x4::identity();
    perspective[2][3] = -0.01f;
    const float4x4 translate = Lanth::translationMatrix({5.0f, -3.0f, 12.0f});

    struct Case {
        const char* name;
        float4x4 matrix;
        std::uint8_t flipped;
    };
    // Factors stand in the order skew, scale, rotation, translation, perspective, so the leftmost
    // acts on a point first.
    const Case cases[] = {
        {"rotation and translation", rotation * translate, 0},
        {"scale, rotation, translation", scale * rotation * translate, 0},
        {"skewed", skew * scale * rotation * translate, 0},
        {"mirrored", mirror * rotation * translate, 1},
        {"with perspective", scale * rotation * translate * perspective, 0},
        // Every element divided by m[3][3] first.
        {"scaled homogeneous",
         [&] {
             float4x4 m = rotation * translate;
             for (int i = 0; i < 4; i++)
                 for (int j = 0; j < 4; j++)
                     m[i][j] *= 2.0f;
             return m;
         }(),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lanth::DecomposedTransform d(c.matrix);
        ASSERT_EQ(d.valid, 1);
        EXPECT_EQ(d.flipped, c.flipped);
        const float q = std::sqrt(d.rotation.x * d.rotation.x + d.rotation.y * d.rotation.y +
                                  d.rotation.z * d.rotation.z + d.rotation.w * d.rotation.w);
        EXPECT_NEAR(q, 1.0f, 1e-5f) << "a unit quaternion";
        float4x4 expected = c.matrix;
        // The decomposition works on the matrix divided by its [3][3], so the expected matrix is
        // divided too. In the perspective case that element is 1 + 12 * -0.01 = 0.88.
        const float w = c.matrix[3][3];
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++)
                expected[i][j] /= w;
        expectNear(Lanth::composeTransform(d.rotation, d.scale, d.skew, d.translation, d.perspective), expected, 2e-4f);
    }
}

TEST(RendererMath, DecompositionRefusesDegenerateMatrices) {
    float4x4 m = float4x4::identity();
    m[3][3] = 0.0f;
    const Lanth::DecomposedTransform noW(m);
    // A zero in [3][3] cannot be divided by. The result is marked invalid and its parts stay zero.
    EXPECT_EQ(noW.valid, 0);
    EXPECT_EQ(noW.rotation, float4{});
    EXPECT_EQ(noW.scale, float4{});

    float4x4 flat = float4x4::identity();
    flat[2][2] = 0.0f;
    EXPECT_EQ(Lanth::DecomposedTransform(flat).valid, 0) << "a singular upper 3x3";
}

// The rotation step as the interpolation defines it, in double precision:
// q = a + k (b' − a), normalised, with k = sin(tθ) / sin θ or t.
float4 expectedRotation(const float4& a, float4 b, float t, bool slerp) {
    double d = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    // A quaternion and its negation mean the same rotation, so b is negated when it lies on the
    // far side. Written as a negation, the test also takes this branch for a dot product of 0.
    if (!(d > 0.0)) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double k = t;
    if (slerp) {
        // Rounding can push the dot product of unit quaternions just past 1, where acos would
        // return NaN.
        const double theta = std::acos(std::clamp(d, -1.0, 1.0));
        // Equal quaternions give an angle of 0, and k falls back to t instead of 0 / 0. For 45
        // degrees between them and t = 0.25, k is sin(11.25°) / sin(45°), about 0.276.
        k = std::sin(theta) == 0.0 ? t : std::sin(t * theta) / std::sin(theta);
    }
    double q[4];
    double length = 0.0;
    for (int i = 0; i < 4; i++) {
        q[i] = a[i] + k * (double(b[i]) - a[i]);
        length += q[i] * q[i];
    }
    length = std::sqrt(length);
    return {float(q[0] / length), float(q[1] / length), float(q[2] / length), float(q[3] / length)};
}

TEST(RendererMath, InterpolationOfDecomposedTransforms) {
    const Lanth::DecomposedTransform a(Lanth::translationMatrix({0.0f, 0.0f, 0.0f}));
    float4x4 turned = widen(Lanth::rotationMatrixY(static_cast<float>(M_PI) / 2.0f));
    turned[3] = {10.0f, 0.0f, -4.0f, 1.0f};
    const Lanth::DecomposedTransform b(turned);
    ASSERT_TRUE(a.valid && b.valid);

    // The last argument chooses slerp over linear weights, and the five flags before it switch the
    // single parts on.
    const Lanth::DecomposedTransform half = Lanth::interpolateDecomposed(a, b, 0.5f, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(half.valid, 1);
    EXPECT_EQ(half.flipped, 0);
    expectNear(half.translation, {5.0f, 0.0f, -2.0f, 0.0f}, 1e-6f);
    expectNear(half.scale, {1.0f, 1.0f, 1.0f, 0.0f}, 1e-6f);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        for (bool slerp : {false, true}) {
            SCOPED_TRACE(testing::Message() << "t " << t << " slerp " << slerp);
            const Lanth::DecomposedTransform result = Lanth::interpolateDecomposed(a, b, t, 1, 1, 1, 1, 1, slerp);
            expectNear(result.rotation, expectedRotation(a.rotation, b.rotation, t, slerp), 1e-5f);
        }
    }
    expectNear(Lanth::interpolateDecomposed(a, b, 1.0f, 1, 1, 1, 1, 1, 1).rotation, b.rotation, 1e-5f);
    const Lanth::DecomposedTransform quarterLinear = Lanth::interpolateDecomposed(a, b, 0.25f, 1, 1, 1, 1, 1, 0);
    const Lanth::DecomposedTransform quarterSlerp = Lanth::interpolateDecomposed(a, b, 0.25f, 1, 1, 1, 1, 1, 1);
    // The y parts are about -0.187 and -0.208, far enough apart to show that both paths are really
    // taken.
    EXPECT_GT(std::abs(quarterLinear.rotation.y - quarterSlerp.rotation.y), 1e-3f) << "the flag matters";

    const Lanth::DecomposedTransform none = Lanth::interpolateDecomposed(a, b, 0.5f, 0, 0, 0, 0, 0, 1);
    // Parts whose flag is off come from b unchanged, even at t = 0.5, hence the exact comparison.
    EXPECT_EQ(none.translation, b.translation);
    EXPECT_EQ(none.rotation, b.rotation);

    // The shorter way round: b's quaternion negated still interpolates to the same rotation.
    Lanth::DecomposedTransform negated = b;
    // The dot product with a becomes about -0.707, so the interpolation has to flip the sign back
    // to reach the same halfway rotation.
    negated.rotation = {-b.rotation.x, -b.rotation.y, -b.rotation.z, -b.rotation.w};
    expectNear(Lanth::interpolateDecomposed(a, negated, 0.5f, 1, 1, 1, 1, 1, 1).rotation, half.rotation, 1e-5f);
}

} // namespace
