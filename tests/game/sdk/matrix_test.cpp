/*
 * Runs guest matrix routines in a GuestMachine and checks the matrices, vectors and halfwords they
 * leave in guest memory. Hand-worked cases use exact triangle waves for sine and cosine, so
 * expected elements can be written down. Random cases compare the float builders, bit for bit,
 * with Reference, which repeats their steps on the host. The fixed-point builders are checked
 * through func_80033560, which converts the float twin's matrix for comparison. Builders that read
 * constants from guest memory need place_matrix_data first, and a test that overrides a constant
 * does so after it.
 */
#include "sdk_fixture.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using zarn::test::GuestMachine;
using namespace sdk_test;
using Matrix = std::array<float, 16>;

// The four matrices lie back to back, 0x40 bytes each (16 words of 4), and mat_d ends exactly
// where results begins.
constexpr u32 mat_a = 0x80200000u;
constexpr u32 mat_b = 0x80200040u;
constexpr u32 mat_c = 0x80200080u;
constexpr u32 mat_d = 0x802000C0u;
constexpr u32 results = 0x80200100u; // three f32 results
// Read and written as a halfword with u16_at and put_u16, despite the name.
constexpr u32 norm_word = 0x80200120u;

// Element k is row k / 4, column k % 4. Points are row vectors, so a translation sits in elements
// 12 to 14.
const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void put_matrix(GuestMachine& m, u32 address, const Matrix& values) {
    for (u32 k = 0; k < 16; k++) {
        m.put_f32(address + 4 * k, values[k]);
    }
}
Matrix matrix_at(const GuestMachine& m, u32 address) {
    Matrix values;
    for (u32 k = 0; k < 16; k++) {
        values[k] = m.f32_at(address + 4 * k);
    }
    return values;
}
// Stale contents a builder must not read.
void spoil(GuestMachine& m, u32 address) {
    // Each word is a quiet NaN with its own low bits. A stale element used in arithmetic turns the
    // result into NaN, and one left unwritten fails the bit comparison.
    for (u32 k = 0; k < 16; k++) {
        m.put_u32(address + 4 * k, 0x7FC0BAD0u + k);
    }
}
// Bit for bit: the builders are exact, a zero's sign included.
void expect_matrix(const Matrix& actual, const Matrix& expected, const char* what) {
    for (int k = 0; k < 16; k++) {
        // Comparing floats by value would accept 0 for -0 and reject equal NaNs, hence the bit
        // patterns.
        EXPECT_EQ(bits(actual[k]), bits(expected[k]))
            << what << " element " << k << ": " << actual[k] << " for " << expected[k];
    }
}

// The game data the builders read; sine and cosine as exact triangle waves, so
// a quarter turn (90 units after the angle scales below) has sine 1, cosine 0.
void place_matrix_data(GuestMachine& m, const TrigConstants& cosine = triangle_trig(),
                       const TrigConstants& sine = triangle_trig()) {
    using namespace game::sdk;
    // The cosine's constants go first and the sine's second. Both default to the same triangle
    // set.
    place_trig(m, cosine, sine);
    m.put_f32(align_angle_scale, 1.0f / 90.0f);
    m.put_f32(rotate_angle_scale, 1.0f / 90.0f);
    // The float and the fixed-point builder each read their own copy of these constants, so both
    // copies are filled.
    for (const LookAtConstants& c : {look_at_float_constants, look_at_fixed_constants}) {
        // The negative scale turns the vector from eye to target around: the third axis points
        // back at the eye, and what is seen lies at negative z.
        put_f64(m, c.view_scale, -1.0);
        put_f64(m, c.side_scale, 1.0);
    }
    for (const PerspectiveConstants& c : {perspective_float_constants, perspective_fixed_constants}) {
        put_f64(m, c.fov_scale, 1.0 / 90.0);
        put_f64(m, c.depth_threshold, 2.0);
        // Divided by near + far to give the normalisation value: 131072 / (1 + 3) = 32768.
        put_f64(m, c.norm_numerator, 131072.0);
        // This is 2^31, the point from which a quotient no longer fits a signed 32-bit conversion.
        put_f64(m, c.unsigned_step, 2147483648.0);
    }
}

TEST(SimpleMatrices, IdentityScaleAndTranslationWriteAllSixteenWords) {
    GuestMachine m;
    spoil(m, mat_a);
    m.call(func_80033500, {mat_a});
    expect_matrix(matrix_at(m, mat_a), identity, "identity");
    // Spoiled again before each builder, because ones and zeros left by the previous call would
    // hide a word that was never written.
    spoil(m, mat_a);
    m.call(func_800336E0, {mat_a, bits(2.0f), bits(-3.0f), bits(0.5f)});
    expect_matrix(matrix_at(m, mat_a), {2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}, "scale");
    spoil(m, mat_a);
    m.call(func_800337A0, {mat_a, bits(1.0f), bits(2.0f), bits(3.0f)});
    expect_matrix(matrix_at(m, mat_a), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, "translation");
}

void transform(GuestMachine& m, u32 matrix, float x, float y, float z) {
    // The matrix address and the three coordinates fill the first four argument words. The three
    // output addresses follow on the stack.
    call_with_stack(m, func_80033800, {matrix, bits(x), bits(y), bits(z)}, {results, results + 4, results + 8});
}
std::array<float, 3> transformed(const GuestMachine& m) {
    return {m.f32_at(results), m.f32_at(results + 4), m.f32_at(results + 8)};
}

TEST(Product, AppliesTheLeftMatrixFirst) {
    GuestMachine m;
    m.call(func_800337A0, {mat_a, bits(1.0f), bits(2.0f), bits(3.0f)});
    m.call(func_800336E0, {mat_b, bits(2.0f), bits(3.0f), bits(4.0f)});
    // (1, 1, 1) moves to (2, 3, 4) and then scales by (2, 3, 4) to (4, 9, 16).
    m.call(func_800335E0, {mat_a, mat_b, mat_c}); // translate, then scale
    transform(m, mat_c, 1, 1, 1);
    EXPECT_EQ(transformed(m), (std::array<float, 3>{4, 9, 16}));
    // With the operands swapped, (1, 1, 1) scales to (2, 3, 4) and then moves by (1, 2, 3) to (3,
    // 5, 7).
    m.call(func_800335E0, {mat_b, mat_a, mat_c}); // scale, then translate
    transform(m, mat_c, 1, 1, 1);
    EXPECT_EQ(transformed(m), (std::array<float, 3>{3, 5, 7}));
    // The point transform ignores the fourth column.
    m.put_f32(mat_c + 4 * 3, 99.0f);
    m.put_f32(mat_c + 4 * 15, -7.0f);
    transform(m, mat_c, 1, 1, 1);
    EXPECT_EQ(transformed(m), (std::array<float, 3>{3, 5, 7}));
}

TEST(Product, AnAliasedOutputGivesTheSameBits) {
    GuestMachine m;
    // The fixed seed repeats the same matrices on each run, so a failure can be reproduced.
    std::mt19937 rng(4151);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    for (int round = 0; round < 50; round++) {
        Matrix a;
        Matrix b;
        for (int k = 0; k < 16; k++) {
            a[k] = value(rng);
            b[k] = value(rng);
        }
        put_matrix(m, mat_a, a);
        put_matrix(m, mat_b, b);
        m.call(func_800335E0, {mat_a, mat_b, mat_c});
        const std::vector<std::uint8_t> separate = m.bytes_at(mat_c, 64);
        // The output lies on the left operand. A product that stored elements while still reading
        // that row would give other bytes than the separate output did.
        m.call(func_800335E0, {mat_a, mat_b, mat_a});
        ASSERT_EQ(m.bytes_at(mat_a, 64), separate);
        // The call above replaced a with the product, so a is put back before the output is laid
        // over b.
        put_matrix(m, mat_a, a);
        m.call(func_800335E0, {mat_a, mat_b, mat_b});
        ASSERT_EQ(m.bytes_at(mat_b, 64), separate);
        // Squaring in place.
        m.call(func_800335E0, {mat_a, mat_a, mat_c});
        const std::vector<std::uint8_t> square = m.bytes_at(mat_c, 64);
        // Both operands and the output are one matrix here, so a store made too early would spoil
        // both sides of the later sums.
        m.call(func_800335E0, {mat_a, mat_a, mat_a});
        ASSERT_EQ(m.bytes_at(mat_a, 64), square);
    }
}

TEST(Normalise, ScalesToUnitLengthAndLeavesNansForZero) {
    GuestMachine m;
    // The three words serve as input and output: the routine gets their addresses and overwrites
    // them. The length of (3, 4, 12) is 13.
    m.put_f32(results, 3.0f);
    m.put_f32(results + 4, 4.0f);
    m.put_f32(results + 8, 12.0f);
    m.call(func_80033740, {results, results + 4, results + 8});
    // k = 1/13 first, then each product: not the quotients 3/13, 4/13, 12/13.
    const float k = 1.0f / 13.0f;
    EXPECT_EQ(bits(m.f32_at(results)), bits(3.0f * k));
    EXPECT_EQ(bits(m.f32_at(results + 4)), bits(4.0f * k));
    EXPECT_EQ(bits(m.f32_at(results + 8)), bits(12.0f * k));
    // A zero vector has length 0, so the factor 1 / 0 is infinite and 0 times infinity is NaN in
    // each component.
    for (u32 i = 0; i < 3; i++) {
        m.put_f32(results + 4 * i, 0.0f);
    }
    m.call(func_80033740, {results, results + 4, results + 8});
    for (u32 i = 0; i < 3; i++) {
        EXPECT_TRUE(std::isnan(m.f32_at(results + 4 * i)));
    }
}

void align(GuestMachine& m, u32 out, float angle, float x, float y, float z) {
    // z is the fifth argument word and therefore the first one on the stack.
    call_with_stack(m, func_8002FCC0, {out, bits(angle), bits(x), bits(y)}, {bits(z)});
}

TEST(Alignment, TurnsTowardTheDirectionAndRolls) {
    GuestMachine m;
    place_matrix_data(m);
    // The direction becomes (0, 0, 1), whose part across the y axis has length 1. With cosine 1,
    // element 0 is -1 * 1 = -1, and the third row is the negated direction.
    align(m, mat_a, 0.0f, 0.0f, 0.0f, 5.0f);
    // Zeros keep the signs the steps give them (a product with -x, a negated 0).
    expect_matrix(matrix_at(m, mat_a), {-1, 0, 0, 0, 0, 1, -0.0f, 0, -0.0f, -0.0f, -1, 0, 0, 0, 0, 1}, "no roll");
    // The direction is normalised in the caller's argument words.
    EXPECT_EQ(m.f32_at(call_frame + 0x8), 0.0f);
    EXPECT_EQ(m.f32_at(call_frame + 0xC), 0.0f);
    // x, y and z are the third, fourth and fifth argument words, hence offsets 8, 0xC and 0x10. z
    // went in as 5 and reads 1 afterwards.
    EXPECT_EQ(m.f32_at(call_frame + 0x10), 1.0f);
    // At 90 units the sine is 1 and the cosine comes out as -0: element 5 is the cosine times 1
    // and so is -0, while element 0 is -1 times it and so is +0.
    align(m, mat_a, 90.0f, 0.0f, 0.0f, 2.0f);
    expect_matrix(matrix_at(m, mat_a), {0, 1, -0.0f, 0, 1, -0.0f, 0, 0, -0.0f, -0.0f, -1, 0, 0, 0, 0, 1},
                  "quarter roll");
}

TEST(Alignment, DirectionAlongTheYAxisLeavesTheIdentity) {
    GuestMachine m;
    place_matrix_data(m);
    // With x and z both 0 there is no horizontal part to divide by, so the roll of 45 has no
    // effect. Both signs of y take this path.
    for (float y : {1.0f, -3.0f}) {
        spoil(m, mat_a);
        align(m, mat_a, 45.0f, 0.0f, y, 0.0f);
        expect_matrix(matrix_at(m, mat_a), identity, "along y");
    }
}

void look_at(GuestMachine& m, zarn::GuestFunction* func, u32 out, std::array<float, 9> v) {
    // v holds the eye, the target and the up vector, three floats each. The eye travels in the
    // first four words and the other six floats go on the stack.
    call_with_stack(m, func, {out, bits(v[0]), bits(v[1]), bits(v[2])},
                    {bits(v[3]), bits(v[4]), bits(v[5]), bits(v[6]), bits(v[7]), bits(v[8])});
}

TEST(LookAt, LooksDownTheAxisFromTheEye) {
    GuestMachine m;
    place_matrix_data(m);
    // From (0, 0, 5) toward the origin the third axis is (0, 0, 1). Element 14 is minus the eye's
    // product with it: -(5 * 1) = -5.
    look_at(m, func_800301B0, mat_a, {0, 0, 5, 0, 0, 0, 0, 1, 0});
    expect_matrix(matrix_at(m, mat_a), {1, 0, -0.0f, 0, -0.0f, 1, -0.0f, 0, 0, 0, 1, 0, -0.0f, -0.0f, -5, 1},
                  "look-at");
}

TEST(LookAt, MapsTheEyeToTheOriginWithOrthonormalAxes) {
    GuestMachine m;
    place_matrix_data(m);
    // The up vector is not perpendicular to the view. The builder still has to give perpendicular
    // axes, because it derives the second axis from the other two.
    const std::array<float, 9> view = {3, -2, 7, -1, 4, 0.5f, 0.2f, 1, -0.1f};
    look_at(m, func_800301B0, mat_a, view);
    transform(m, mat_a, view[0], view[1], view[2]);
    for (float c : transformed(m)) {
        EXPECT_NEAR(c, 0.0f, 1e-5f);
    }
    const Matrix v = matrix_at(m, mat_a);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            // The axes are the columns, so this is the dot product of columns i and j: 1 for an
            // axis with itself and 0 for two different ones.
            const float dot = v[i] * v[j] + v[4 + i] * v[4 + j] + v[8 + i] * v[8 + j];
            EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-6f) << i << "," << j;
        }
    }
    // The target lies straight ahead, at minus its distance.
    transform(m, mat_a, view[3], view[4], view[5]);
    // Target minus eye is (-4, 6, -6.5), with squares 16, 36 and 42.25, which gives a distance of
    // about 9.71.
    const float distance = std::sqrt(16.0f + 36.0f + 42.25f);
    EXPECT_NEAR(transformed(m)[2], -distance, 1e-5f);
}

// Nothing guards zero lengths: the columns that depend on them are NaN, the
// fourth column stays as the identity left it.
TEST(LookAt, DegenerateViewsGiveNans) {
    GuestMachine m;
    place_matrix_data(m);
    const auto column_nan = [](const Matrix& v, int c) {
        // Column c is made of elements c, 4 + c, 8 + c and 12 + c, the last being the translation
        // along that axis.
        return std::isnan(v[c]) && std::isnan(v[4 + c]) && std::isnan(v[8 + c]) && std::isnan(v[12 + c]);
    };
    // The view vector is zero, so its scale is -1 / 0 and the third axis is NaN. The other two
    // axes are cross products taken from it and become NaN too.
    look_at(m, func_800301B0, mat_a, {1, 2, 3, 1, 2, 3, 0, 1, 0}); // eye on the target
    Matrix v = matrix_at(m, mat_a);
    EXPECT_TRUE(column_nan(v, 0) && column_nan(v, 1) && column_nan(v, 2));
    EXPECT_EQ((std::array<float, 4>{v[3], v[7], v[11], v[15]}), (std::array<float, 4>{0, 0, 0, 1}));

    // The cross product of up and view is zero, so the first axis is NaN and the second, built
    // from it, as well. The third axis does not depend on up and keeps its values.
    look_at(m, func_800301B0, mat_a, {0, 0, 5, 0, 0, 0, 0, 0, 1}); // up along the view
    v = matrix_at(m, mat_a);
    EXPECT_TRUE(column_nan(v, 0) && column_nan(v, 1));
    EXPECT_EQ((std::array<float, 4>{v[2], v[6], v[10], v[14]}), (std::array<float, 4>{0, 0, 1, -5}));

    // In fixed point a NaN becomes integer half 0x8000, fraction 0.
    look_at(m, func_80030530, mat_b, {1, 2, 3, 1, 2, 3, 0, 1, 0});
    EXPECT_EQ(m.u16_at(mat_b), 0x8000u);
    // A fixed-point matrix is 16 integer halfwords followed by 16 fraction halfwords, so an
    // element's fraction lies 32 bytes after its integer.
    EXPECT_EQ(m.u16_at(mat_b + 32), 0u);
    // Element 15 is still the identity's 1.0, whose integer half is 1.
    EXPECT_EQ(m.u16_at(mat_b + 2 * 15), 1u);
}

void ortho(GuestMachine& m, zarn::GuestFunction* func, u32 out, std::array<float, 7> v) {
    // v is left, right, bottom, top, near, far and scale.
    call_with_stack(m, func, {out, bits(v[0]), bits(v[1]), bits(v[2])},
                    {bits(v[3]), bits(v[4]), bits(v[5]), bits(v[6])});
}

TEST(Orthographic, MapsTheBoxAndScalesEveryElement) {
    GuestMachine m;
    place_matrix_data(m);
    // Width 320 gives 2 / 320, and the shift is -(320 + 0) / (320 - 0) = -1. Near and far of -1
    // and 1 cancel in the sum, which leaves -0 in element 14.
    ortho(m, func_800308C0, mat_a, {0, 320, 0, 240, -1, 1, 1});
    const Matrix unit = matrix_at(m, mat_a);
    expect_matrix(unit, {2.0f / 320, 0, 0, 0, 0, 2.0f / 240, 0, 0, 0, 0, -1, 0, -1, -1, -0.0f, 1}, "ortho");
    ortho(m, func_800308C0, mat_a, {0, 320, 0, 240, -1, 1, 2});
    const Matrix doubled = matrix_at(m, mat_a);
    for (int k = 0; k < 16; k++) {
        // Doubling a float of this size is exact, so plain equality holds without a tolerance.
        EXPECT_EQ(doubled[k], unit[k] * 2.0f) << k;
    }
    EXPECT_EQ(doubled[15], 2.0f);
}

void perspective(GuestMachine& m, zarn::GuestFunction* func, u32 out, u32 norm, std::array<float, 5> v) {
    // Two addresses come first, then field of view, aspect, near, far and scale. The address for
    // the normalisation value may be 0.
    call_with_stack(m, func, {out, norm, bits(v[0]), bits(v[1])}, {bits(v[2]), bits(v[3]), bits(v[4])});
}

TEST(Perspective, BuildsTheProjection) {
    GuestMachine m;
    place_matrix_data(m);
    // Field of view 90: half a quarter turn, whose cosine and sine are both 0.5.
    perspective(m, func_80030B40, mat_a, norm_word, {90, 2, 1, 3, 1});
    // The cotangent is 0.5 / 0.5 = 1, and over aspect 2 it gives 0.5. Near 1 and far 3 give (1 +
    // 3) / (1 - 3) = -2 and 2 * 1 * 3 / (1 - 3) = -3.
    expect_matrix(matrix_at(m, mat_a), {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}, "perspective");
    perspective(m, func_80030B40, mat_a, 0, {90, 2, 1, 3, 2}); // no normalisation value wanted
    // Scale 2 doubles each element, including the -1 in element 11.
    expect_matrix(matrix_at(m, mat_a), {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -4, -2, 0, 0, -6, 0}, "scaled");
}

TEST(Perspective, NormalisationValue) {
    struct Case {
        double threshold, numerator;
        float near_z, far_z;
        u32 expected;
    };
    // The quotient numerator / (near + far) is truncated and cut to 16 bits, and a 0 left by that
    // becomes 1. In the last row 2147483653 is 2^31 + 5, so the low half is 5.
    const Case cases[] = {
        {2.0, 131072.0, 0.5f, 1.5f, 0xFFFF},                                       // near + far not above the threshold
        {2.0, 131072.0, NAN, 1.0f, 0xFFFF},                                        // nor a NaN sum
        {2.0, 131072.0, 1.0f, 3.0f, 32768},  {2.0, 131072.0, 10.0f, 100.0f, 1191}, // 1191.56 truncated
        {2.0, 393216.0, 1.0f, 2.0f, 1},                                            // 131072: a multiple of 65536
        {2.0, 1.0, 1.0f, 3.0f, 1},                                                 // 0.25 truncates to 0
        {2.0, 70000.0, 1.0f, 2.0f, 23333},                                         // below 65536 stays
        {0.0, 2147483653.0, 0.5f, 0.5f, 5}, // above 2^31: converted with bit 31 set
    };
    for (const Case& c : cases) {
        GuestMachine m;
        place_matrix_data(m);
        // These overrides must follow place_matrix_data, which writes the same words.
        put_f64(m, game::sdk::perspective_float_constants.depth_threshold, c.threshold);
        put_f64(m, game::sdk::perspective_float_constants.norm_numerator, c.numerator);
        // This value is not among the expected ones, so a builder that stores nothing fails the
        // case.
        m.put_u16(norm_word, 0xABCD);
        perspective(m, func_80030B40, mat_a, norm_word, {90, 1, c.near_z, c.far_z, 1});
        EXPECT_EQ(m.u16_at(norm_word), c.expected) << c.numerator << " / (" << c.near_z << " + " << c.far_z << ")";
    }
}

void rotate(GuestMachine& m, zarn::GuestFunction* func, u32 out, std::array<float, 7> v) {
    // v is three angles, the scale and the translation.
    call_with_stack(m, func, {out, bits(v[0]), bits(v[1]), bits(v[2])},
                    {bits(v[3]), bits(v[4]), bits(v[5]), bits(v[6])});
}

TEST(Rotation, QuarterTurnsAboutEachAxisScaledAndTranslated) {
    struct Case {
        std::array<float, 3> angles;
        Matrix expected;
    };
    // Scale 2 applies to the nine rotation elements but not to the translation (1, 2, 3). In the
    // second case the first angle has sine 1, so element 6 is 1 * 2 = 2 and element 9 is -1 * 2 =
    // -2.
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, -0.0f, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}},
        {{90, 0, 0}, {2, 0, -0.0f, 0, 0, 0, 2, 0, 0, -2, -0.0f, 0, 1, 2, 3, 1}},
        {{0, 90, 0}, {-0.0f, -0.0f, -2, 0, 0, 2, -0.0f, 0, 2, 0, -0.0f, 0, 1, 2, 3, 1}},
        {{0, 0, 90}, {-0.0f, 2, -0.0f, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}},
    };
    GuestMachine m;
    place_matrix_data(m);
    for (const Case& c : cases) {
        spoil(m, mat_a);
        rotate(m, func_80030EC0, mat_a, {c.angles[0], c.angles[1], c.angles[2], 2, 1, 2, 3});
        expect_matrix(matrix_at(m, mat_a), c.expected, "rotation");
    }
}

TEST(Rotation, IsOrthonormalWithRealSineAndCosine) {
    GuestMachine m;
    // Triangle waves would fail here: halfway through a quarter turn both are 0.5, and their
    // squares add up to 0.5 instead of 1. Unit rows need the smooth sets.
    place_matrix_data(m, smooth_trig(), smooth_sine_trig());
    rotate(m, func_80030EC0, mat_a, {37, -120, 200, 1, 0, 0, 0});
    const Matrix v = matrix_at(m, mat_a);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            // Here the dot product runs over rows i and j, leaving out the fourth column.
            const float dot = v[4 * i] * v[4 * j] + v[4 * i + 1] * v[4 * j + 1] + v[4 * i + 2] * v[4 * j + 2];
            EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 2e-5f) << i << "," << j;
        }
    }
}

TEST(FixedPoint, ConvertsByTruncation) {
    struct Case {
        float value;
        std::uint16_t integer, fraction;
    };
    // The value times 65536 is truncated toward zero and split into halves: -2.75 gives -180224,
    // which is 0xFFFD4000. NaN and values out of range give 0x80000000.
    const Case cases[] = {
        {1.0f, 0x0001, 0x0000},
        {-0.5f, 0xFFFF, 0x8000},
        {40000.0f, 0x8000, 0x0000}, // outside 16.16
        {-40000.0f, 0x8000, 0x0000},
        {1.5f / 131072.0f, 0x0000, 0x0000}, // 0.75 of a step: truncated, not rounded
        {-1.5f / 131072.0f, 0x0000, 0x0000},
        {-32768.0f, 0x8000, 0x0000},
        {2.75f, 0x0002, 0xC000},
        {-2.75f, 0xFFFD, 0x4000},
        {NAN, 0x8000, 0x0000},
    };
    GuestMachine m;
    for (const Case& c : cases) {
        // The braces zero the other elements. Element 5 then lies at byte 10 of each half.
        Matrix source{};
        source[5] = c.value;
        put_matrix(m, mat_a, source);
        m.call(func_80033560, {mat_a, mat_b});
        EXPECT_EQ(m.u16_at(mat_b + 10), c.integer) << c.value;
        EXPECT_EQ(m.u16_at(mat_b + 32 + 10), c.fraction) << c.value;
    }
}

TEST(FixedPoint, ElementKSitsAtHalfwordKOfEachHalf) {
    GuestMachine m;
    Matrix source;
    for (int k = 0; k < 16; k++) {
        // The elements differ in both halves, so a swapped or shifted halfword shows.
        // Sixty-fourths are exact in 16.16: element 0 is -8 + 1/64, stored as 0xFFF8 and 0x0400.
        source[k] = static_cast<float>(k - 8) + static_cast<float>(k + 1) / 64.0f;
    }
    put_matrix(m, mat_a, source);
    m.call(func_80033560, {mat_a, mat_b});
    for (u32 k = 0; k < 16; k++) {
        // The halves are joined as unsigned and then read as signed, because the sign sits in the
        // integer half alone.
        const auto fixed =
            static_cast<std::int32_t>((static_cast<u32>(m.u16_at(mat_b + 2 * k)) << 16) | m.u16_at(mat_b + 32 + 2 * k));
        EXPECT_EQ(static_cast<float>(fixed) / 65536.0f, source[k]) << k;
    }
}

// Each fixed-point builder gives its float twin's matrix converted.
struct TwinCase {
    const char* name;
    // Takes the builder as an argument, so one set of input values drives both the float and the
    // fixed-point function.
    std::function<void(GuestMachine&, zarn::GuestFunction*, u32)> build;
    zarn::GuestFunction* float_builder;
    zarn::GuestFunction* fixed_builder;
};

// googletest finds this overload by argument type and prints the name in messages instead of the
// object's raw bytes.
void PrintTo(const TwinCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedTwin : public testing::TestWithParam<TwinCase> {};

TEST_P(FixedTwin, EqualsTheFloatBuilderConverted) {
    const TwinCase& c = GetParam();
    GuestMachine m;
    place_matrix_data(m, smooth_trig(), smooth_sine_trig());
    c.build(m, c.float_builder, mat_a);
    // Saved before the word is cleared below, since the fixed-point twin writes to the same place.
    const std::uint16_t float_norm = m.u16_at(norm_word);
    m.call(func_80033560, {mat_a, mat_b});
    // Cleared so that the twin has to store the value itself. Cases that pass no address for it
    // rely on the word reading 0 in a new machine.
    m.put_u16(norm_word, 0);
    spoil(m, mat_c);
    c.build(m, c.fixed_builder, mat_c);
    EXPECT_EQ(m.bytes_at(mat_c, 64), m.bytes_at(mat_b, 64));
    EXPECT_EQ(m.u16_at(norm_word), float_norm);
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Builders, FixedTwin,
    testing::Values(TwinCase{"alignment",
                             [](GuestMachine& m, zarn::GuestFunction* f, u32 out) {
                                 // The align helper always calls func_8002FCC0, so this case
                                 // passes its arguments directly to reach either builder.
                                 call_with_stack(m, f, {out, bits(30.0f), bits(0.3f), bits(-0.5f)}, {bits(0.8f)});
                             },
                             func_8002FCC0, func_8002FE8C},
                    TwinCase{"look_at",
                             [](GuestMachine& m, zarn::GuestFunction* f, u32 out) {
                                 look_at(m, f, out, {3, -2, 7, -1, 4, 0.5f, 0.2f, 1, -0.1f});
                             },
                             func_800301B0, func_80030530},
                    TwinCase{"orthographic",
                             [](GuestMachine& m, zarn::GuestFunction* f, u32 out) {
                                 ortho(m, f, out, {-160, 160, -120, 120, 10, 1000, 0.5f});
                             },
                             func_800308C0, func_800309F0},
                    TwinCase{"perspective",
                             [](GuestMachine& m, zarn::GuestFunction* f, u32 out) {
                                 // The case that hands norm_word to its builder: 131072 / 4010 is
                                 // about 32.69, so both twins must store 32.
                                 perspective(m, f, out, norm_word, {45, 1.333f, 10, 4000, 1});
                             },
                             func_80030B40, func_80030CF0},
                    TwinCase{"rotation",
                             [](GuestMachine& m, zarn::GuestFunction* f, u32 out) {
                                 rotate(m, f, out, {37, -120, 200, 1.5f, 10, -20, 30});
                             },
                             func_80030EC0, func_80031098}),
    [](const testing::TestParamInfo<TwinCase>& p) { return std::string(p.param.name); });

TEST(FixedTwinConstants, AreTheTwinsOwnCopy) {
    GuestMachine m;
    place_matrix_data(m);
    // Both twins run once on the unchanged constants to give the bytes that the second run is held
    // to.
    look_at(m, func_80030530, mat_c, {0, 0, 5, 0, 0, 0, 0, 1, 0});
    perspective(m, func_80030CF0, mat_d, norm_word, {90, 2, 1, 3, 1});
    const std::vector<std::uint8_t> look = m.bytes_at(mat_c, 64);
    const std::vector<std::uint8_t> persp = m.bytes_at(mat_d, 64);
    const std::uint16_t norm = m.u16_at(norm_word);
    // Spoiling the float builders' copies changes nothing for the twins.
    put_f64(m, game::sdk::look_at_float_constants.view_scale, 7.0);
    put_f64(m, game::sdk::look_at_float_constants.side_scale, 7.0);
    put_f64(m, game::sdk::perspective_float_constants.fov_scale, 7.0);
    put_f64(m, game::sdk::perspective_float_constants.norm_numerator, 7.0);
    look_at(m, func_80030530, mat_c, {0, 0, 5, 0, 0, 0, 0, 1, 0});
    perspective(m, func_80030CF0, mat_d, norm_word, {90, 2, 1, 3, 1});
    EXPECT_EQ(m.bytes_at(mat_c, 64), look);
    EXPECT_EQ(m.bytes_at(mat_d, 64), persp);
    EXPECT_EQ(m.u16_at(norm_word), norm);
    // Pins the value itself: 131072 / (1 + 3) = 32768. Had the twin read the spoiled numerator, 7
    // / 4 would have truncated to 1.
    EXPECT_EQ(norm, 32768u);
}

// ---- The builders bit for bit against their steps computed apart ----
//
// On the constants place_matrix_data gives, with the cosine's and the sine's own
// sets: every element of every matrix must have the same bits.

struct Reference {
    TrigConstants cosine = smooth_trig();
    TrigConstants sine = smooth_sine_trig();
    // These scales repeat the numbers in place_matrix_data. A change on one side needs the same
    // change on the other, or the bit comparisons fail.
    float angle_scale = 1.0f / 90.0f;
    double view_scale = -1.0, side_scale = 1.0;
    double fov_scale = 1.0 / 90.0, depth_threshold = 2.0, norm_numerator = 131072.0, unsigned_step = 2147483648.0;

    float sin(float a) const { return reference_sin(a, sine); }
    float cos(float a) const { return reference_cos(a, cosine); }

    static Matrix product(const Matrix& a, const Matrix& b) {
        Matrix out{};
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                // The brackets fix the order of the additions. Float sums round at each step, so
                // another grouping could change the last bit.
                out[4 * i + j] =
                    ((a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j]) + a[4 * i + 2] * b[8 + j]) + a[4 * i + 3] * b[12 + j];
            }
        }
        return out;
    }
    static std::array<float, 3> transform(const Matrix& m, float x, float y, float z) {
        std::array<float, 3> out{};
        for (int j = 0; j < 3; j++) {
            out[j] = ((x * m[j] + y * m[4 + j]) + z * m[8 + j]) + m[12 + j];
        }
        return out;
    }
    static std::array<float, 3> normalised(float x, float y, float z) {
        // The reciprocal is rounded once and then multiplied in. Dividing each component by the
        // length could round differently.
        const float k = 1.0f / std::sqrt((x * x + y * y) + z * z);
        return {x * k, y * k, z * k};
    }
    Matrix alignment(float angle, float x, float y, float z) const {
        const auto n = normalised(x, y, z);
        x = n[0];
        y = n[1];
        z = n[2];
        const float a = angle * angle_scale;
        const float s = sin(a);
        const float c = cos(a);
        // Taken from the normalised x and z: the length of the direction's part across the y axis.
        const float h = std::sqrt(z * z + x * x);
        Matrix m = identity;
        // Zero here means a direction along y, and dividing by it would fill the matrix with
        // infinities or NaNs, so the identity stands. A NaN, as a zero direction gives, compares
        // unequal to 0 and takes the branch.
        if (h != 0.0f) {
            const float k = 1.0f / h;
            m = {((-z) * c - x * (y * s)) * k,
                 s * h,
                 (c * x - (y * s) * z) * k,
                 0,
                 (s * z - (c * y) * x) * k,
                 h * c,
                 ((-s) * x - (c * y) * z) * k,
                 0,
                 -x,
                 -y,
                 -z,
                 0,
                 0,
                 0,
                 0,
                 1};
        }
        return m;
    }
    Matrix look_at(const std::array<float, 9>& v) const {
        const auto scaled = [](float x, float y, float z, double numerator) {
            const float length = std::sqrt((x * x + y * y) + z * z);
            // The division is done in double and then narrowed to float, unlike normalised, which
            // stays in float. The two can differ in the last bit.
            const auto k = static_cast<float>(numerator / static_cast<double>(length));
            return std::array<float, 3>{x * k, y * k, z * k};
        };
        const auto [xe, ye, ze, xa, ya, za, xu, yu, zu] = v;
        const auto l = scaled(xa - xe, ya - ye, za - ze, view_scale);
        // The first axis is the cross product of up and the view axis, in that order. Swapping the
        // two would mirror the image.
        const auto r = scaled(l[2] * yu - l[1] * zu, zu * l[0] - l[2] * xu, l[1] * xu - l[0] * yu, side_scale);
        const auto u =
            scaled(l[1] * r[2] - l[2] * r[1], r[0] * l[2] - r[2] * l[0], l[0] * r[1] - r[0] * l[1], side_scale);
        return {r[0],
                u[0],
                l[0],
                0,
                r[1],
                u[1],
                l[1],
                0,
                r[2],
                u[2],
                l[2],
                0,
                -((xe * r[0] + ye * r[1]) + ze * r[2]),
                -((xe * u[0] + ye * u[1]) + ze * u[2]),
                -((xe * l[0] + ye * l[1]) + ze * l[2]),
                1};
    }
    static Matrix ortho(const std::array<float, 7>& v) {
        const auto [l, r, b, t, n, f, scale] = v;
        Matrix m = identity;
        m[0] = 2.0f / (r - l);
        m[5] = 2.0f / (t - b);
        m[10] = -2.0f / (f - n);
        m[12] = -(r + l) / (r - l);
        m[13] = -(t + b) / (t - b);
        m[14] = -(f + n) / (f - n);
        m[15] = 1.0f;
        // Scaling runs after the elements are set, so it reaches element 15 as well.
        for (float& e : m) {
            e *= scale;
        }
        return m;
    }
    Matrix perspective(const std::array<float, 5>& v, std::uint16_t* norm) const {
        const auto [fovy, aspect, near_z, far_z, scale] = v;
        Matrix m = identity;
        // The angle is scaled in double, narrowed to float and then halved, so the narrowing comes
        // before the trig call.
        const auto turned = static_cast<float>(fov_scale * static_cast<double>(fovy));
        const float half = turned * 0.5f;
        const float cot = cos(half) / sin(half);
        m[0] = cot / aspect;
        m[5] = cot;
        m[10] = (near_z + far_z) / (near_z - far_z);
        m[11] = -1.0f;
        m[14] = ((near_z + near_z) * far_z) / (near_z - far_z);
        // Clears the identity's 1, so that w comes from -z through element 11 alone.
        m[15] = 0.0f;
        for (float& e : m) {
            e *= scale;
        }
        // near_z + far_z is added in float and then widened. The matrix scale plays no part in the
        // value.
        const double sum = near_z + far_z;
        // The comparison is strict and false for NaN, so a sum equal to the threshold and a NaN
        // sum both give 0xFFFF.
        if (depth_threshold < sum) {
            const double q = norm_numerator / sum;
            // From 2^31 up, the step is subtracted before converting and bit 31 is set again
            // afterwards: 2^31 + 5 becomes 5 and then 0x80000005.
            const u32 whole = q >= unsigned_step ? static_cast<u32>(std::trunc(q - unsigned_step)) | 0x80000000u
                                                 : static_cast<u32>(std::trunc(q));
            *norm = static_cast<std::uint16_t>(whole) == 0 ? 1 : static_cast<std::uint16_t>(whole);
        } else {
            *norm = 0xFFFF;
        }
        return m;
    }
    Matrix rotation(const std::array<float, 7>& v) const {
        const auto [a1, a2, a3, scale, x, y, z] = v;
        const float s1 = sin(a1 * angle_scale), c1 = cos(a1 * angle_scale);
        const float s2 = sin(a2 * angle_scale), c2 = cos(a2 * angle_scale);
        const float s3 = sin(a3 * angle_scale), c3 = cos(a3 * angle_scale);
        // For a row vector this turns about x by a1, then about y by a2, then about z by a3. The
        // third element is -s2 times the scale, so an angle of 0 leaves -0 there.
        return {(c2 * c3) * scale,
                (c2 * s3) * scale,
                (-s2) * scale,
                0,
                ((c3 * s2) * s1 - s3 * c1) * scale,
                ((s2 * s1) * s3 + c3 * c1) * scale,
                (c2 * s1) * scale,
                0,
                ((c3 * c1) * s2 + s3 * s1) * scale,
                ((c1 * s2) * s3 - c3 * s1) * scale,
                (c2 * c1) * scale,
                0,
                x,
                y,
                z,
                1.0f};
    }
};

class BitExact : public testing::Test {
protected:
    // The guest gets the trig sets that ref calculates with, so both sides start from the same
    // numbers.
    void SetUp() override { place_matrix_data(m, ref.cosine, ref.sine); }
    float any(float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng); }
    template <std::size_t N>
    std::array<float, N> values(float low, float high) {
        std::array<float, N> v{};
        for (float& e : v) {
            e = any(low, high);
        }
        return v;
    }

    GuestMachine m;
    Reference ref;
    // googletest builds a new fixture for each test, so each one draws from the start of the same
    // sequence.
    std::mt19937 rng{4151};
};

TEST_F(BitExact, ProductPointTransformAndNormalisation) {
    for (int round = 0; round < 200; round++) {
        const Matrix a = values<16>(-50, 50);
        const Matrix b = values<16>(-50, 50);
        put_matrix(m, mat_a, a);
        put_matrix(m, mat_b, b);
        m.call(func_800335E0, {mat_a, mat_b, mat_c});
        expect_matrix(matrix_at(m, mat_c), Reference::product(a, b), "product");
        const auto p = values<3>(-100, 100);
        // mat_a still holds a, because the product above went to mat_c.
        transform(m, mat_a, p[0], p[1], p[2]);
        const auto expected = Reference::transform(a, p[0], p[1], p[2]);
        for (int j = 0; j < 3; j++) {
            EXPECT_EQ(bits(transformed(m)[j]), bits(expected[j])) << "transform " << j;
        }
        for (u32 i = 0; i < 3; i++) {
            // Overwrites the words the point transform has just filled, which is why its results
            // are compared first.
            m.put_f32(results + 4 * i, p[i]);
        }
        m.call(func_80033740, {results, results + 4, results + 8});
        const auto unit = Reference::normalised(p[0], p[1], p[2]);
        for (u32 i = 0; i < 3; i++) {
            EXPECT_EQ(bits(m.f32_at(results + 4 * i)), bits(unit[i])) << "normalised " << i;
        }
        // The expectations do not stop the test, so it ends after the first bad round instead of
        // reporting up to 200 of them.
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(BitExact, AlignmentLookAtAndRotation) {
    for (int round = 0; round < 200; round++) {
        const auto d = values<4>(-200, 200);
        align(m, mat_a, d[0], d[1], d[2], d[3]);
        expect_matrix(matrix_at(m, mat_a), ref.alignment(d[0], d[1], d[2], d[3]), "alignment");
        const auto view = values<9>(-20, 20);
        look_at(m, func_800301B0, mat_a, view);
        expect_matrix(matrix_at(m, mat_a), ref.look_at(view), "look-at");
        std::array<float, 7> r = values<7>(-400, 400);
        // Index 3 is the scale. It is drawn again from a small positive range, while the angles
        // and the translation keep the wide one.
        r[3] = any(0.1f, 4.0f);
        rotate(m, func_80030EC0, mat_a, r);
        expect_matrix(matrix_at(m, mat_a), ref.rotation(r), "rotation");
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(BitExact, ProjectionsAndTheNormalisationValue) {
    for (int round = 0; round < 200; round++) {
        std::array<float, 7> o = values<7>(-500, 500);
        o[6] = any(0.1f, 3.0f);
        ortho(m, func_800308C0, mat_a, o);
        expect_matrix(matrix_at(m, mat_a), Reference::ortho(o), "orthographic");
        // Near stays at or below 50 and far at or above 60, so near - far is never 0. The sum
        // always passes the threshold and the quotient stays below 2200, so the special values are
        // left to the NormalisationValue table.
        const std::array<float, 5> p = {any(10, 150), any(0.5f, 2.5f), any(0.1f, 50), any(60, 9000), any(0.5f, 2)};
        m.put_u16(norm_word, 0xABCD);
        perspective(m, func_80030B40, mat_a, norm_word, p);
        std::uint16_t norm = 0;
        expect_matrix(matrix_at(m, mat_a), ref.perspective(p, &norm), "perspective");
        EXPECT_EQ(m.u16_at(norm_word), norm);
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
