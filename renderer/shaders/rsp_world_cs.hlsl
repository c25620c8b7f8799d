// Moves the game's vertices into world space at the output frame's weight,
// with their normals and their motion since the previous output frame.

#include "rsp_records.hlsli"

struct RSPWorldCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
};

[[vk::push_constant]] ConstantBuffer<RSPWorldCB> gConstants;
[[vk::binding(1, 0)]] Buffer<float> srcPos;
[[vk::binding(2, 0)]] Buffer<float> srcVel;
[[vk::binding(3, 0)]] Buffer<int> srcNorm;
[[vk::binding(4, 0)]] Buffer<uint> srcIndices;
[[vk::binding(5, 0)]] StructuredBuffer<Matrix> worldMats;
[[vk::binding(6, 0)]] StructuredBuffer<Matrix> invTWorldMats;
[[vk::binding(7, 0)]] StructuredBuffer<Matrix> prevWorldMats;
[[vk::binding(8, 0)]] RWStructuredBuffer<float4> dstPos;
[[vk::binding(9, 0)]] RWStructuredBuffer<float4> dstNorm;
[[vk::binding(10, 0)]] RWStructuredBuffer<float4> dstVel;

[numthreads(64, 1, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.vertexCount) {
        return;
    }
    uint v = gConstants.vertexStart + id.x;
    uint m = srcIndices[v];
    float3 position = float3(srcPos[3 * v], srcPos[3 * v + 1], srcPos[3 * v + 2]);
    float3 velocity = float3(srcVel[3 * v], srcVel[3 * v + 1], srcVel[3 * v + 2]);
    float3 normal = float3(srcNorm[4 * v], srcNorm[4 * v + 1], srcNorm[4 * v + 2]);
    float4 current = mul(float4(position - velocity * (1.0 - gConstants.curFrameWeight), 1.0), worldMats[m].m);
    float4 previous = mul(float4(position - velocity * (1.0 - gConstants.prevFrameWeight), 1.0), prevWorldMats[m].m);
    dstPos[v] = current;
    if (all(normal == 0.0)) {
        dstNorm[v] = 0.0;
    } else {
        dstNorm[v] = float4(normalize(mul(float4(normal, 0.0), invTWorldMats[m].m).xyz), 1.0);
    }
    dstVel[v] = current - previous;
}
