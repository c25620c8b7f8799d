// Smooth normals for a range of triangles: each vertex gets the normalised sum
// of the area-weighted normals of the triangles in the range that touch its
// position. One thread per index, so no two threads add into one vertex.

struct RSPSmoothNormalCB {
    uint indexStart;
    uint indexCount;
};

[[vk::push_constant]] ConstantBuffer<RSPSmoothNormalCB> gConstants;
[[vk::binding(1, 0)]] StructuredBuffer<float4> srcWorldPos;
[[vk::binding(2, 0)]] StructuredBuffer<uint> srcCol;
[[vk::binding(3, 0)]] StructuredBuffer<uint> srcFaceIndices;
[[vk::binding(4, 0)]] RWStructuredBuffer<float4> dstWorldNorm;

[numthreads(64, 1, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    uint triangleCount = gConstants.indexCount / 3;
    if (id.x >= triangleCount * 3) {
        return;
    }
    uint vertex = srcFaceIndices[gConstants.indexStart + id.x];
    float3 position = srcWorldPos[vertex].xyz;
    float3 sum = 0.0;
    for (uint t = 0; t < triangleCount; t++) {
        uint first = gConstants.indexStart + t * 3;
        float3 a = srcWorldPos[srcFaceIndices[first]].xyz;
        float3 b = srcWorldPos[srcFaceIndices[first + 1]].xyz;
        float3 c = srcWorldPos[srcFaceIndices[first + 2]].xyz;
        if (all(a == position) || all(b == position) || all(c == position)) {
            sum += cross(b - a, c - a);
        }
    }
    float length2 = dot(sum, sum);
    dstWorldNorm[vertex] = length2 > 0.0 ? float4(sum * rsqrt(length2), 0.0) : 0.0;
}
