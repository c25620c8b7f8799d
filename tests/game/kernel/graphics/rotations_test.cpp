// Rotation, inverse perspective and point-transform routines.
#include "graphics_world.hpp"

#include "../../sdk/sdk_fixture.hpp"

#include "game/functions.hpp"
#include "game/sdk/matrix.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace graphics_test {
namespace {

namespace gfx = game::graphics;
using sdk_test::bits;
using sdk_test::put_f64;

// The tests place matrices and constants in guest memory, call the guest routines and read the
// results back as floats or raw bytes. Float arguments travel as their bit patterns, so each goes
// through bits first. ExactTrig gives the routines a triangle wave whose values are exact
// fractions, so the expected matrices can be written out by hand. RealTrig gives them smooth
// trigonometry and checks properties within small tolerances instead. The scratch matrices lie
// 0x40 bytes apart, the size of sixteen floats, with the output floats after the third.
constexpr u32 mat_a = scratch_at;
constexpr u32 mat_b = scratch_at + 0x40;
constexpr u32 mat_c = scratch_at + 0x80;
constexpr u32 results = scratch_at + 0xC0;

// Exact triangle-wave sine and cosine; 64 degrees make one unit, so 32 degrees
// have sine and cosine 0.5 and 64 degrees sine 1.
class ExactTrig : public ::testing::Test {
protected:
    // The scale has to match the triangle wave: 32 degrees x 1/64 gives 0.5 units. As a power of
    // two it adds no rounding of its own.
    void SetUp() override {
        sdk_test::place_trig(m, sdk_test::triangle_trig());
        m.put_f32(gfx::degrees_to_radians, 1.0f / 64.0f);
    }
    GraphicsWorld m;
};

// With s and c for sine and cosine, row 0 is (cy cz, cx sz + sx sy cz, sx sz - cx sy cz). At 32
// degrees each factor is 0.5, so this gives 0.25, 0.25 + 0.125 = 0.375 and 0.25 - 0.125 = 0.125.
// The second and third cases bring in a sine of 1 and a cosine of 0, which expose swapped axes or
// signs.
TEST_F(ExactTrig, ThreeAngleRotation) {
    const struct {
        float x, y, z;
        Matrix expected;
    } cases[] = {
        {32, 32, 32, {0.25f, 0.375f, 0.125f, 0, -0.25f, 0.125f, 0.375f, 0, 0.5f, -0.25f, 0.25f, 0, 0, 0, 0, 1}},
        {32, 64, -32, {0, 0, -0.5f, 0, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {64, 0, 0, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        sdk_test::call_with_stack(m, func_80010540, {mat_a, bits(c.x), bits(c.y), bits(c.z)});
        const Matrix actual = matrix_at(m, mat_a);
        for (int k = 0; k < 16; k++) {
            EXPECT_FLOAT_EQ(actual[k], c.expected[k]) << c.x << "," << c.y << "," << c.z << " element " << k;
        }
    }
}

TEST_F(ExactTrig, VerticalRotationIsTheThreeAngleOneAboutY) {
    // 100 degrees lies past the wave's peak at 64 and -16 below zero, so both routines must agree
    // outside the first quarter as well.
    for (float angle : {0.0f, 32.0f, 64.0f, -16.0f, 100.0f}) {
        m.call(func_800106C4, {mat_a, bits(angle)});
        m.call(func_80010540, {mat_b, bits(0.0f), bits(angle), bits(0.0f)});
        EXPECT_EQ(matrix_at(m, mat_a), matrix_at(m, mat_b)) << angle;
    }
    m.call(func_800106C4, {mat_a, bits(32.0f)});
    EXPECT_EQ(matrix_at(m, mat_a), (Matrix{0.5f, 0, -0.5f, 0, 0, 1, 0, 0, 0.5f, 0, 0.5f, 0, 0, 0, 0, 1}));
}

TEST_F(ExactTrig, InversePerspectiveElements) {
    put_f64(m, gfx::inverse_perspective_numerator, 1.0);
    // The fill is a NaN pattern, which compares unequal to everything, so an element the routine
    // fails to write cannot pass, not even one expected to be 0.
    for (u32 k = 0; k < 16; k++) {
        m.put_u32(mat_a + 4 * k, 0x7FC0BAD0u);
    }
    // Half the field of view is 32 degrees: tangent 1. q = 1 / ((1 + 1) x 4).
    sdk_test::call_with_stack(m, func_8001075C, {mat_a, bits(64.0f), bits(1.5f), bits(1.0f)}, {bits(4.0f)});
    // Here q is 0.125. Element 0 is aspect x tangent = 1.5, element 11 is (near - far) x q = -3 x
    // 0.125 = -0.375, and element 15 is (near + far) x q = 5 x 0.125 = 0.625.
    EXPECT_EQ(matrix_at(m, mat_a), (Matrix{1.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -0.375f, 0, 0, -1, 0.625f}));
}

TEST_F(ExactTrig, TranslationWordsAndTransforms) {
    Matrix values;
    for (int k = 0; k < 16; k++) {
        values[k] = static_cast<float>(k + 1);
    }
    put_matrix(m, mat_a, values);
    // The words are integers, not floats, so the check shows that they arrive in the fourth row
    // unchanged.
    m.call(func_800106B4, {mat_a, 0x11111111, 0x22222222, 0x33333333});
    EXPECT_EQ(m.u32_at(mat_a + 0x30), 0x11111111u);
    EXPECT_EQ(m.u32_at(mat_a + 0x38), 0x33333333u);
    EXPECT_EQ(m.u32_at(mat_a + 0x3C), bits(16.0f));

    // The translation call overwrote elements of the fourth row, so the matrix must be restored
    // before the transforms read it.
    put_matrix(m, mat_a, values);
    sdk_test::call_with_stack(m, func_80010838, {mat_a, bits(1), bits(2), bits(3)},
                              {results, results + 4, results + 8});
    EXPECT_EQ(m.f32_at(results), 18.0f); // 2 x 2 + 1 + 3 x 3 + 4
    // Row 1 times the point, with its fourth element added: 5 x 1 + 6 x 2 + 7 x 3 + 8 = 46.
    EXPECT_EQ(m.f32_at(results + 4), 46.0f);
    EXPECT_EQ(m.f32_at(results + 8), 74.0f);
    sdk_test::call_with_stack(m, func_800108E4, {mat_a, bits(1), bits(2), bits(3)}, {results + 12, results + 16});
    // This transform runs down the columns and gives only two results, from columns 0 and 2. The
    // fourth row supplies the added terms, 13 and 15.
    EXPECT_EQ(m.f32_at(results + 12), 1 + 2 * 5 + 3 * 9 + 13.0f);
    EXPECT_EQ(m.f32_at(results + 16), 3 + 2 * 7 + 3 * 11 + 15.0f);
}

// The row transform is the library's point transform of the transposed matrix,
// and the column transform its x and z, bit for bit.
TEST(Transforms, MatchTheLibrarysPointTransform) {
    GraphicsWorld m;
    Matrix values;
    Matrix transposed;
    for (int k = 0; k < 16; k++) {
        // Most of these values have no exact binary form, so a different order of additions could
        // change the last bit and fail the comparisons below.
        values[k] = 0.1f * static_cast<float>(k * k) - 3.3f;
    }
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            transposed[4 * j + i] = values[4 * i + j];
        }
    }
    put_matrix(m, mat_a, values);
    put_matrix(m, mat_b, transposed);
    const float x = 1.7f, y = -0.3f, z = 12.9f;
    sdk_test::call_with_stack(m, func_80010838, {mat_a, bits(x), bits(y), bits(z)},
                              {results, results + 4, results + 8});
    sdk_test::call_with_stack(m, func_80033800, {mat_b, bits(x), bits(y), bits(z)},
                              {results + 12, results + 16, results + 20});
    EXPECT_EQ(m.bytes_at(results, 12), m.bytes_at(results + 12, 12));
    // The two results go to offsets 0 and 8, the places of x and z in a point, and are compared
    // with the library's words at 12 and 20. The library's y at 16 has no counterpart.
    sdk_test::call_with_stack(m, func_800108E4, {mat_a, bits(x), bits(y), bits(z)}, {results, results + 8});
    sdk_test::call_with_stack(m, func_80033800, {mat_a, bits(x), bits(y), bits(z)},
                              {results + 12, results + 16, results + 20});
    EXPECT_EQ(m.u32_at(results), m.u32_at(results + 12));
    EXPECT_EQ(m.u32_at(results + 8), m.u32_at(results + 20));
}

class RealTrig : public ::testing::Test {
protected:
    // The perspective test uses both the library's routine and the inverse under test, so the
    // constants of both are placed here, before any test body runs.
    void SetUp() override {
        using namespace game::sdk;
        sdk_test::place_smooth_trig(m);
        m.put_f32(gfx::degrees_to_radians, static_cast<float>(std::numbers::pi / 180.0));
        m.put_f32(align_angle_scale, 1.0f);
        m.put_f32(rotate_angle_scale, 1.0f);
        put_f64(m, perspective_float_constants.fov_scale, std::numbers::pi / 180.0);
        put_f64(m, perspective_float_constants.depth_threshold, 2.0);
        put_f64(m, perspective_float_constants.norm_numerator, 131072.0);
        put_f64(m, perspective_float_constants.unsigned_step, 2147483648.0);
        put_f64(m, gfx::inverse_perspective_numerator, 1.0);
    }
    GraphicsWorld m;
};

TEST_F(RealTrig, ThreeAngleRotationIsARotation) {
    for (const auto& a : {std::array<float, 3>{10, 20, 30}, {-75, 140, 5}, {0, -90, 270}}) {
        m.call(func_80010540, {mat_a, bits(a[0]), bits(a[1]), bits(a[2])});
        const Matrix r = matrix_at(m, mat_a);
        // The dot product of rows i and j must be 1 for a row with itself and 0 otherwise.
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                float dot = 0;
                for (int k = 0; k < 3; k++) {
                    dot += r[4 * i + k] * r[4 * j + k];
                }
                EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 5e-5) << a[0] << " " << i << j;
            }
        }
        // Orthonormal rows would also pass for a mirroring matrix, whose determinant is -1, so the
        // sign is checked separately.
        const float det = r[0] * (r[5] * r[10] - r[6] * r[9]) - r[1] * (r[4] * r[10] - r[6] * r[8]) +
                          r[2] * (r[4] * r[9] - r[5] * r[8]);
        EXPECT_NEAR(det, 1.0f, 5e-5);
        EXPECT_EQ(r[15], 1.0f);
        EXPECT_EQ(r[12], 0.0f);
    }
}

TEST_F(RealTrig, InversePerspectiveUndoesTheLibrarysPerspective) {
    const float fov = 45, aspect = 4.0f / 3.0f, near_z = 10, far_z = 1000;
    sdk_test::call_with_stack(m, func_8001075C, {mat_a, bits(fov), bits(aspect), bits(near_z)}, {bits(far_z)});
    sdk_test::call_with_stack(m, func_80030B40, {mat_b, 0, bits(fov), bits(aspect)},
                              {bits(near_z), bits(far_z), bits(1.0f)});
    // The first two arguments are the left and right factors and the third is the output, so this
    // is perspective x inverse.
    m.call(func_80002048, {mat_b, mat_a, mat_c});
    const Matrix product = matrix_at(m, mat_c);
    for (int k = 0; k < 16; k++) {
        // Multiples of 5 are the diagonal elements 0, 5, 10 and 15 of a 4 x 4 matrix.
        EXPECT_NEAR(product[k], k % 5 == 0 ? 1.0f : 0.0f, 2e-5) << k;
    }
}

TEST_F(RealTrig, BuilderCheckTouchesOnlyItsOwnFrame) {
    const u32 sp = m.reg(guest::sp);
    // The stack grows downwards, so the bytes from sp upwards belong to the caller and must
    // survive the call.
    const std::vector<u8> above = m.bytes_at(sp, 0x100);
    m.call(func_80010488);
    EXPECT_EQ(m.reg(guest::sp), sp);
    EXPECT_EQ(m.bytes_at(sp, 0x100), above);
}

} // namespace
} // namespace graphics_test
