// The vertex-processing records as the CPU packs them: tight, four bytes per
// value, so vectors of three are read from scalars. Matrices are row-major
// and transform row vectors.

#ifndef LANTH_RSP_RECORDS_HLSLI
#define LANTH_RSP_RECORDS_HLSLI

struct Float3 {
    float x;
    float y;
    float z;
};

float3 toFloat3(Float3 value) {
    return float3(value.x, value.y, value.z);
}

struct Matrix {
    row_major float4x4 m;
};

#endif
