/*
 * Matrix and vector helpers for row vectors: a vector multiplies from the left, translation sits
 * in row 3, and a * b applies a first. On top of the basic products and the inverse it converts
 * fixed-point matrices, reads planes and field of view from projections, and splits a
 * view-projection product. Transforms are blended either element by element with lerpTransform or
 * by parts: decomposeTransform, then interpolateDecomposed, then composeTransform. The last of
 * these rebuilds exactly the factor order that the first takes apart, so the two must change
 * together.
 */
#include "lanth/math.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

// Writes the diagonal alone and relies on a default float4x4 being zero elsewhere.
float4x4 float4x4::identity() {
    float4x4 m;
    for (int i = 0; i < 4; i++) {
        m[i][i] = 1.0f;
    }
    return m;
}

// Exact comparison without tolerance: 0 equals -0, and a NaN makes the vectors unequal, even to
// themselves.
bool operator==(const float4& a, const float4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool operator==(const float4x4& a, const float4x4& b) {
    for (int i = 0; i < 4; i++) {
        if (!(a[i] == b[i])) {
            return false;
        }
    }
    return true;
}

// Row i of the product is row i of a pushed through b.
float4x4 operator*(const float4x4& a, const float4x4& b) {
    float4x4 result;
    for (int i = 0; i < 4; i++) {
        result[i] = a[i] * b;
    }
    return result;
}

// Computes a sum of the rows of m weighted by the components of v, which is why row 3 acts as
// translation when v.w is 1.
float4 operator*(const float4& v, const float4x4& m) {
    float4 result;
    for (int j = 0; j < 4; j++) {
        result[j] = v.x * m[0][j] + v.y * m[1][j] + v.z * m[2][j] + v.w * m[3][j];
    }
    return result;
}

namespace Lanth {

namespace {

// Cofactors of the whole matrix, by 2x2 sub-determinants of the upper and lower row pairs.
struct Cofactors {
    float4x4 adjugate;
    float determinant = 0.0f;
};

// The s values are the 2x2 determinants of rows 0 and 1, the c values those of rows 2 and 3. Each
// s is paired with the c of the two remaining columns, so s0 (columns 0 and 1) goes with c5
// (columns 2 and 3). The adjugate is stored already transposed, so dividing it by the determinant
// gives the inverse.
Cofactors cofactors(const float4x4& m) {
    const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];

    Cofactors result;
    result.determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    float4x4& a = result.adjugate;
    a[0][0] = m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3;
    a[0][1] = -m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3;
    a[0][2] = m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3;
    a[0][3] = -m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3;
    a[1][0] = -m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1;
    a[1][1] = m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1;
    a[1][2] = -m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1;
    a[1][3] = m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1;
    a[2][0] = m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0;
    a[2][1] = -m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0;
    a[2][2] = m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0;
    a[2][3] = -m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0;
    a[3][0] = -m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0;
    a[3][1] = m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0;
    a[3][2] = -m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0;
    a[3][3] = m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0;
    return result;
}

float mathDot3(const float4& a, const float4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float mathLength3(const float4& a) {
    return std::sqrt(mathDot3(a, a));
}

float4 mathCross3(const float4& a, const float4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Leaves w unscaled, unlike a plain vector product.
float4 scaled3(const float4& a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w};
}

// a − s × b on x, y and z.
float4 subtractScaled3(const float4& a, const float4& b, float s) {
    return {a.x - b.x * s, a.y - b.y * s, a.z - b.z * s, a.w};
}

float4 lerp4(const float4& a, const float4& b, const float4& t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y, a.z + (b.z - a.z) * t.z, a.w + (b.w - a.w) * t.w};
}

// Multiplied from the left, it adds value times row column to row row of the other matrix.
float4x4 skewMatrix(int row, int column, float value) {
    float4x4 s = float4x4::identity();
    s[row][column] = value;
    return s;
}

// The 16.16 fixed-point value of one element, truncated.
std::int32_t fixedBits(float element) {
    // The element must lie within [-32768, 32768), or the conversion to int32_t is undefined.
    return static_cast<std::int32_t>(element * 65536.0f);
}

// The flipped offset bit swaps the two halves of each 32-bit word: offset 0 reads bytes 2 and 3,
// offset 2 reads bytes 0 and 1. memcpy avoids any demand on the pointer's alignment.
std::uint16_t guestHalf(const std::uint8_t* matrix, unsigned offset) {
    std::uint16_t value;
    std::memcpy(&value, matrix + (offset ^ 2u), sizeof value);
    return value;
}

} // namespace

float determinant(const float4x4& m) {
    return cofactors(m).determinant;
}

// A singular matrix divides by zero and yields infinities or NaN; callers that may have one check
// determinant first, as decomposeTransform does.
float4x4 inverse(const float4x4& m) {
    Cofactors c = cofactors(m);
    const float inverseDeterminant = 1.0f / c.determinant;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            c.adjugate[i][j] *= inverseDeterminant;
        }
    }
    return c.adjugate;
}

float4x4 translationMatrix(float3 t) {
    float4x4 m = float4x4::identity();
    m[3] = {t.x, t.y, t.z, 1.0f};
    return m;
}

// The angle is in radians. Dotting the rows with (0, 0, 1) at 90 degrees gives (1, 0, 0), so a
// vector on the right turns from +z to +x; one on the left turns the opposite way.
float3x4 rotationMatrixY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float3x4 m;
    m[0] = {c, 0.0f, s, 0.0f};
    m[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    m[2] = {-s, 0.0f, c, 0.0f};
    return m;
}

// Same layout as rotationMatrixY: at 90 degrees a vector on the right turns from +y to +z.
float3x4 rotationMatrixX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float3x4 m;
    m[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    m[1] = {0.0f, c, -s, 0.0f};
    m[2] = {0.0f, s, c, 0.0f};
    return m;
}

// Drops the translation row and the perspective column; the fourth column is padding set to zero.
float3x4 toPaddedMatrix3x3(const float4x4& m) {
    float3x4 result;
    for (int i = 0; i < 3; i++) {
        result[i] = {m[i].x, m[i].y, m[i].z, 0.0f};
    }
    return result;
}

// The length comes from x, y and z, but w is divided by it as well. Rows must not have zero
// length.
float3x4 normalizeRows3x3(const float3x4& m) {
    float3x4 result;
    for (int i = 0; i < 3; i++) {
        const float length = mathLength3(m[i]);
        result[i] = {m[i].x / length, m[i].y / length, m[i].z / length, m[i].w / length};
    }
    return result;
}

float trace3x3(const float3x4& m) {
    return m[0][0] + m[1][1] + m[2][2];
}

// Sum of the absolute differences of all 16 elements, so it is zero for equal matrices and grows
// with the scale of the elements.
float matrixDistance(const float4x4& a, const float4x4& b) {
    float sum = 0.0f;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            sum += std::abs(a[i][j] - b[i][j]);
        }
    }
    return sum;
}

// t is not clamped; values outside 0 to 1 extrapolate.
float4x4 lerpMatrix(const float4x4& a, const float4x4& b, float t) {
    float4x4 result;
    for (int i = 0; i < 4; i++) {
        result[i] = lerp4(a[i], b[i], {t, t, t, t});
    }
    return result;
}

// With a last column of exactly (0, 0, 0, 1), a point with w = 1 keeps w = 1 and needs no
// perspective division.
bool isAffine(const float4x4& m) {
    return m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f;
}

bool isIdentity(const float4x4& m) {
    return m == float4x4::identity();
}

// True when the last element is neither 0 nor 1, each within 1e-6.
bool hasViewTranslation(const float4x4& m) {
    return std::abs(m[3][3]) >= 1e-6f && std::abs(1.0f - m[3][3]) >= 1e-6f;
}

// Solves for the depth at which clip z equals -w. For near 1 and far 3, m[2][2] is -2, m[3][2] is
// -3, m[2][3] is -1 and m[3][3] is 0, which gives -3 / -3 = 1.
float projectionNearPlane(const float4x4& m) {
    return std::max(1e-5f, (m[3][2] + m[3][3]) / (m[2][2] + m[2][3]));
}

// Solves for clip z equal to w: the same example gives -3 / -1 = 3.
float projectionFarPlane(const float4x4& m) {
    return std::max(1e-4f, (m[3][2] - m[3][3]) / (m[2][2] - m[2][3]));
}

// Vertical angle in radians. Dividing by m[1][1] cancels a common scale of the matrix; -m[2][3]
// and m[1][1] both 1 give 2 * atan(1), or 90 degrees.
float projectionFieldOfView(const float4x4& m) {
    return std::max(0.01f, 2.0f * std::atan(-m[2][3] / m[1][1]));
}

// x is the weight of b and y the weight of c; that of a is 1 - x - y. For a (0, 0), b (4, 0), c
// (0, 2) and p (1, 1) the doubled areas are 2 and 4 out of 8, so the result is 0.25 and 0.5.
// Either winding works because the signs cancel, but the triangle must have an area.
float4 barycentricWeights(float2 p, float2 a, float2 b, float2 c) {
    const auto area = [](float2 o, float2 u, float2 v) {
        return (u.x - o.x) * (v.y - o.y) - (v.x - o.x) * (u.y - o.y);
    };
    const float total = area(a, b, c);
    return {area(a, p, c) / total, area(a, b, p) / total, 0.0f, 0.0f};
}

float Random::nextFloat() {
    state = state * 1664525u + 1013904223u;
    // 24 bits fit a float exactly, so the result cannot round up to 1 and stays in [0, 1).
    return static_cast<float>(state & 0xFFFFFFu) * 0x1p-24f;
}

// The first 32 bytes hold the 16 integer halves, the next 32 the fraction halves, both row by row.
// Integer 0xFFFF with fraction 0x8000 forms 0xFFFF8000, which is -32768 and becomes -0.5.
float4x4 fixedToFloatMatrix(const std::uint8_t* matrix) {
    float4x4 result;
    for (unsigned i = 0; i < 16; i++) {
        const std::uint32_t integer = guestHalf(matrix, 2 * i);
        const std::uint32_t fraction = guestHalf(matrix, 32 + 2 * i);
        const auto value = static_cast<std::int32_t>((integer << 16) | fraction);
        result[static_cast<int>(i / 4)][static_cast<int>(i % 4)] = static_cast<float>(value) / 65536.0f;
    }
    return result;
}

// Replaces the upper 16 bits of the element's 16.16 form and keeps the fraction. Because the form
// is two's complement, -0.25 has the fraction 0xC000, so setting the integer to 2 gives 2.75.
void setFixedInteger(float matrix[4][4], std::int32_t row, std::int32_t column, std::int32_t half) {
    float& element = matrix[row][column];
    const auto bits = static_cast<std::int32_t>((static_cast<std::uint32_t>(half) << 16) |
                                                (static_cast<std::uint32_t>(fixedBits(element)) & 0xFFFFu));
    element = static_cast<float>(bits) / 65536.0f;
}

// Counterpart of setFixedInteger that keeps the upper half: 3.25 with half 0x8000 becomes 3.5.
void setFixedFraction(float matrix[4][4], std::int32_t row, std::int32_t column, std::int32_t half) {
    float& element = matrix[row][column];
    const auto bits = static_cast<std::int32_t>((static_cast<std::uint32_t>(fixedBits(element)) & 0xFFFF0000u) |
                                                (static_cast<std::uint32_t>(half) & 0xFFFFu));
    element = static_cast<float>(bits) / 65536.0f;
}

// Assumes m = view * projection with a rigid view and a symmetric perspective projection whose w
// is -z, and solves for the unknown elements in order.
void splitViewProjection(const float4x4& m, float4x4& view, float4x4& projection) {
    float4x4 v = float4x4::identity();
    float4x4 p = float4x4::identity();
    p[2][3] = -1.0f;
    p[3][3] = 0.0f;
    for (int i = 0; i < 4; i++) {
        // With p[2][3] = -1 and p[3][3] = 0, column 3 of the product is the negated view z column,
        // so that column is read off directly.
        v[i][2] = -m[i][3];
    }
    // In row 0 the view's last element is 0, so m[0][2] is just v[0][2] * p[2][2]. Row 3 adds
    // p[3][2], which is what remains once p[2][2] is known.
    p[2][2] = m[0][2] / v[0][2];
    p[3][2] = m[3][2] - p[2][2] * v[3][2];
    // The view's rotation columns have unit length, so the length of a product column is the
    // projection's scale. The sign is lost: both scales come out positive and a mirroring ends up
    // in the view.
    p[0][0] = std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0]);
    p[1][1] = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1] + m[2][1] * m[2][1]);
    for (int i = 0; i < 4; i++) {
        v[i][0] = m[i][0] / p[0][0];
        v[i][1] = m[i][1] / p[1][1];
    }
    bool hasNaN = false;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            hasNaN = hasNaN || std::isnan(v[i][j]) || std::isnan(p[i][j]);
        }
    }
    // Happens for example when m[0][2] and m[0][3] are both zero, giving 0 / 0. The fallback still
    // multiplies to m.
    if (hasNaN) {
        view = float4x4::identity();
        projection = m;
    } else {
        view = v;
        projection = p;
    }
}

// Starts from b and blends only the parts whose flag is set: rotation covers x, y, z of rows 0 to
// 2, including any scale in them, translation those of row 3, and perspective the whole last
// column.
float4x4 lerpTransform(const float4x4& a, const float4x4& b, std::uint8_t translation, std::uint8_t rotation,
                       std::uint8_t perspective, float t) {
    float4x4 result = b;
    for (int i = 0; i < 4; i++) {
        const bool moveXYZ = i < 3 ? rotation != 0 : translation != 0;
        for (int j = 0; j < 3 && moveXYZ; j++) {
            result[i][j] = a[i][j] + (b[i][j] - a[i][j]) * t;
        }
        if (perspective != 0) {
            result[i][3] = a[i][3] + (b[i][3] - a[i][3]) * t;
        }
    }
    return result;
}

// Undoes composeTransform. Both failure returns come before the first write, so the outputs are
// then unchanged.
bool decomposeTransform(const float4x4& source, float4& rotation, float4& scale, float4& skew, float4& translation,
                        float4& perspective, std::uint8_t& flipped) {
    constexpr float epsilon = 0x1p-23f;
    if (std::abs(source[3][3]) < epsilon) {
        return false;
    }
    float4x4 m = source;
    // Copied out because the loop works on all elements, and afterwards m[3][3] is 1.
    const float w = source[3][3];
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            m[i][j] /= w;
        }
    }

    // The affine part alone: m equals this matrix times an identity whose last column is the
    // perspective vector.
    float4x4 perspectiveMatrix = m;
    for (int i = 0; i < 3; i++) {
        perspectiveMatrix[i][3] = 0.0f;
    }
    perspectiveMatrix[3][3] = 1.0f;
    // The threshold is absolute, so small scales count as singular too: a uniform 0.004 has
    // determinant 6.4e-8, below 2^-23 (about 1.19e-7), and is refused.
    if (std::abs(determinant(perspectiveMatrix)) < epsilon) {
        return false;
    }

    if (std::abs(m[0][3]) < epsilon && std::abs(m[1][3]) < epsilon && std::abs(m[2][3]) < epsilon) {
        perspective = {0.0f, 0.0f, 0.0f, 1.0f};
    } else {
        const float4 rightHandSide = {m[0][3], m[1][3], m[2][3], m[3][3]};
        // Column 3 of m is the affine part times the perspective vector, so the inverse times that
        // column recovers it.
        const float4x4 inverted = inverse(perspectiveMatrix);
        for (int i = 0; i < 4; i++) {
            perspective[i] = inverted[i][0] * rightHandSide.x + inverted[i][1] * rightHandSide.y +
                             inverted[i][2] * rightHandSide.z + inverted[i][3] * rightHandSide.w;
        }
    }

    translation = {m[3][0], m[3][1], m[3][2], translation.w};

    float3x4 row;
    for (int i = 0; i < 3; i++) {
        row[i] = {m[i][0], m[i][1], m[i][2], 0.0f};
    }
    // Gram-Schmidt on the rows: each row loses its share along the earlier ones, which becomes
    // skew, and its remaining length becomes scale. Rows (2, 0, 0) and (3, 4, 0) give scale.x 2, a
    // dot product of 3, scale.y 4 and skew.z 3 / 4 = 0.75. The skews are divided because
    // composeTransform applies scale after skew.
    scale.x = mathLength3(row[0]);
    row[0] = scaled3(row[0], 1.0f / scale.x);
    skew.z = mathDot3(row[0], row[1]);
    row[1] = subtractScaled3(row[1], row[0], skew.z);
    scale.y = mathLength3(row[1]);
    row[1] = scaled3(row[1], 1.0f / scale.y);
    skew.z /= scale.y;
    skew.y = mathDot3(row[0], row[2]);
    row[2] = subtractScaled3(row[2], row[0], skew.y);
    skew.x = mathDot3(row[1], row[2]);
    row[2] = subtractScaled3(row[2], row[1], skew.x);
    scale.z = mathLength3(row[2]);
    row[2] = scaled3(row[2], 1.0f / scale.z);
    skew.y /= scale.z;
    skew.x /= scale.z;

    // A negative triple product means the rows mirror, which no quaternion can express. Negating
    // rows and scale together leaves their product unchanged: a matrix that mirrors x gets scale
    // (-1, -1, -1) and a half turn about x.
    if (mathDot3(row[0], mathCross3(row[1], row[2])) < 0.0f) {
        flipped = 1;
        scale = {-scale.x, -scale.y, -scale.z, -scale.w};
        for (float4& r : row.rows) {
            r = {-r.x, -r.y, -r.z, -r.w};
        }
    } else {
        flipped = 0;
    }

    const float trace = trace3x3(row);
    // With a positive trace w is large enough to divide by.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        rotation.w = s / 2.0f;
        s = 0.5f / s;
        rotation.x = (row[1][2] - row[2][1]) * s;
        rotation.y = (row[2][0] - row[0][2]) * s;
        rotation.z = (row[0][1] - row[1][0]) * s;
    } else {
        // Otherwise the largest diagonal element picks the largest of x, y and z, which keeps the
        // square root and the divisor away from zero.
        constexpr int next[3] = {1, 2, 0};
        int i = 0;
        if (row[1][1] > row[0][0]) {
            i = 1;
        }
        if (row[2][2] > row[i][i]) {
            i = 2;
        }
        const int j = next[i];
        const int k = next[j];
        float s = std::sqrt(row[i][i] - row[j][j] - row[k][k] + 1.0f);
        rotation[i] = s / 2.0f;
        s = 0.5f / s;
        rotation[j] = (row[i][j] + row[j][i]) * s;
        rotation[k] = (row[i][k] + row[k][i]) * s;
        rotation.w = (row[j][k] - row[k][j]) * s;
    }
    return true;
}

// A failed decomposition is recorded in valid, which callers must check before using the parts.
DecomposedTransform::DecomposedTransform(const float4x4& m) {
    valid = decomposeTransform(m, rotation, scale, skew, translation, perspective, flipped) ? 1 : 0;
}

// Builds scale * skew * rotation * translation * perspective by multiplying from the left,
// starting with the rightmost factor. The quaternion q must have unit length.
float4x4 composeTransform(const float4& q, const float4& scale, const float4& skew, const float4& translation,
                          const float4& perspective) {
    float4x4 m = float4x4::identity();
    for (int i = 0; i < 4; i++) {
        m[i][3] = perspective[i];
    }
    for (int j = 0; j < 4; j++) {
        // Adds the multiples of rows 0 to 2 to row 3 in place, which also carries translation into
        // the perspective column.
        m[3][j] = translation.x * m[0][j] + translation.y * m[1][j] + translation.z * m[2][j] + m[3][j];
    }

    float4x4 r = float4x4::identity();
    r[0] = {1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.z * q.w), 2.0f * (q.x * q.z - q.y * q.w),
            0.0f};
    r[1] = {2.0f * (q.x * q.y - q.z * q.w), 1.0f - 2.0f * (q.x * q.x + q.z * q.z), 2.0f * (q.y * q.z + q.x * q.w),
            0.0f};
    r[2] = {2.0f * (q.x * q.z + q.y * q.w), 2.0f * (q.y * q.z - q.x * q.w), 1.0f - 2.0f * (q.x * q.x + q.y * q.y),
            0.0f};
    m = r * m;

    // The order matters: row 1 must still be unskewed when it is added to row 2. If skew.z were
    // applied first, row 2 would also pick up skew.x * skew.z times row 0.
    if (skew.x != 0.0f) {
        m = skewMatrix(2, 1, skew.x) * m;
    }
    if (skew.y != 0.0f) {
        m = skewMatrix(2, 0, skew.y) * m;
    }
    if (skew.z != 0.0f) {
        m = skewMatrix(1, 0, skew.z) * m;
    }

    // Scaling whole rows includes column 3, as a multiplication from the left does.
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 4; j++) {
            m[i][j] *= factors[i];
        }
    }
    return m;
}

// A part whose flag is zero is taken from b unchanged. The result is marked valid whatever the
// inputs say, so both must have been checked before.
DecomposedTransform interpolateDecomposed(const DecomposedTransform& a, const DecomposedTransform& b, float t,
                                          std::uint8_t translation, std::uint8_t rotation, std::uint8_t scale,
                                          std::uint8_t skew, std::uint8_t perspective, std::uint8_t slerp) {
    DecomposedTransform result;
    result.flipped = 0;
    result.valid = 1;
    // Weight 0 for w keeps a's fourth component, which translation, scale and skew do not use.
    const float4 t3 = {t, t, t, 0.0f};
    result.translation = translation != 0 ? lerp4(a.translation, b.translation, t3) : b.translation;
    result.scale = scale != 0 ? lerp4(a.scale, b.scale, t3) : b.scale;
    result.skew = skew != 0 ? lerp4(a.skew, b.skew, t3) : b.skew;
    result.perspective = perspective != 0 ? lerp4(a.perspective, b.perspective, {t, t, t, t}) : b.perspective;

    if (rotation == 0) {
        result.rotation = b.rotation;
        return result;
    }
    const auto dot4 = [](const float4& u, const float4& v) { return u.x * v.x + u.y * v.y + u.z * v.z + u.w * v.w; };
    float4 q1 = b.rotation;
    float d = dot4(a.rotation, q1);
    // q and -q are the same rotation, so the sign that lies closer to a is used and the blend
    // takes the shorter way. From (0, 0, 0, 1) to (0, 0, 0, -1) it then stays put instead of
    // passing through zero length.
    if (!(d > 0.0f)) {
        q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
        d = dot4(a.rotation, q1);
    }
    float k = t;
    if (slerp != 0) {
        const float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
        const float sinTheta = std::sin(theta);
        k = sinTheta == 0.0f ? t : std::sin(t * theta) / sinTheta;
    }
    float4 q = lerp4(a.rotation, q1, {k, k, k, k});
    // A blend of unit quaternions is shorter than 1, about 0.707 halfway between two perpendicular
    // ones, and composeTransform needs unit length.
    const float length = std::sqrt(dot4(q, q));
    result.rotation = {q.x / length, q.y / length, q.z / length, q.w / length};
    return result;
}

} // namespace Lanth
