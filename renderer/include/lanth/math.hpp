#pragma once

// Small vector and matrix types of the renderer and the pure helpers on them.
// Matrices are rows of four floats in row-vector convention: a point p maps to
// p × M, A × B applies A first and the translation sits in row 3.

#include <cstdint>

struct float2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// One SIMD register wide, so a matrix row is one register.
struct alignas(16) float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
};

struct float4x4 {
    float4 rows[4];

    float4& operator[](int row) { return rows[row]; }
    const float4& operator[](int row) const { return rows[row]; }

    static float4x4 identity();
};

// Three rows of four floats; the fourth float of each row stays 0.
struct float3x4 {
    float4 rows[3];

    float4& operator[](int row) { return rows[row]; }
    const float4& operator[](int row) const { return rows[row]; }
};

bool operator==(const float4& a, const float4& b);
bool operator==(const float4x4& a, const float4x4& b);
float4x4 operator*(const float4x4& a, const float4x4& b);
// The row vector v × M.
float4 operator*(const float4& v, const float4x4& m);

namespace Lanth {

float determinant(const float4x4& m);
// The inverse; a singular matrix gives non-finite elements.
float4x4 inverse(const float4x4& m);

float4x4 translationMatrix(float3 t);
float3x4 rotationMatrixY(float angle);
float3x4 rotationMatrixX(float angle);
float3x4 toPaddedMatrix3x3(const float4x4& m);
float3x4 normalizeRows3x3(const float3x4& m);
float trace3x3(const float3x4& m);
float matrixDistance(const float4x4& a, const float4x4& b);
float4x4 lerpMatrix(const float4x4& a, const float4x4& b, float t);
bool isAffine(const float4x4& m);
bool isIdentity(const float4x4& m);
bool hasViewTranslation(const float4x4& m);
float projectionNearPlane(const float4x4& m);
float projectionFarPlane(const float4x4& m);
float projectionFieldOfView(const float4x4& m);

// (u, v, 0, 0): the weights of b and c of point p in triangle (a, b, c).
float4 barycentricWeights(float2 p, float2 a, float2 b, float2 c);

// A linear congruential generator of floats in [0, 1).
struct Random {
    std::uint32_t state = 0;

    float nextFloat();
};

// The console's fixed-point matrix: 16 signed integer halves (row-major) and then
// 16 unsigned fraction halves, read where guest halfwords live (address XOR 2).
// The pointer is the matrix's word-aligned first byte in RDRAM.
float4x4 fixedToFloatMatrix(const std::uint8_t* matrix);
void setFixedInteger(float matrix[4][4], std::int32_t row, std::int32_t column, std::int32_t half);
void setFixedFraction(float matrix[4][4], std::int32_t row, std::int32_t column, std::int32_t half);

// Splits a combined view-projection into a view and a perspective projection;
// (identity, m) when the split produces a NaN.
void splitViewProjection(const float4x4& m, float4x4& view, float4x4& projection);

float4x4 lerpTransform(const float4x4& a, const float4x4& b, std::uint8_t translation, std::uint8_t rotation,
                       std::uint8_t perspective, float t);

bool decomposeTransform(const float4x4& m, float4& rotation, float4& scale, float4& skew, float4& translation,
                        float4& perspective, std::uint8_t& flipped);

struct DecomposedTransform {
    float4 rotation; // quaternion x, y, z, w
    float4 scale;
    float4 skew;
    float4 translation;
    float4 perspective;
    std::uint8_t flipped = 0;
    std::uint8_t valid = 0;

    DecomposedTransform() = default;
    explicit DecomposedTransform(const float4x4& m);
};

float4x4 composeTransform(const float4& rotation, const float4& scale, const float4& skew, const float4& translation,
                          const float4& perspective);

DecomposedTransform interpolateDecomposed(const DecomposedTransform& a, const DecomposedTransform& b, float t,
                                          std::uint8_t translation, std::uint8_t rotation, std::uint8_t scale,
                                          std::uint8_t skew, std::uint8_t perspective, std::uint8_t slerp);

} // namespace Lanth
