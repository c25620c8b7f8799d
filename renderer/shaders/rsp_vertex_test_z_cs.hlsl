// Tests one vertex against the background depth: when it is hidden, the
// triangles that follow collapse onto it; otherwise they are copied.
// MULTISAMPLED reads sample 0 of a multisampled depth target.

struct RSPVertexTestZCB {
    float2 resolutionScale;
    uint vertexIndex;
    uint srcIndexStart;
    uint dstIndexStart;
    uint indexCount;
};

[[vk::push_constant]] ConstantBuffer<RSPVertexTestZCB> gConstants;
[[vk::binding(1, 0)]] StructuredBuffer<float4> screenPos;
[[vk::binding(2, 0)]] StructuredBuffer<uint> srcFaceIndices;
[[vk::binding(3, 0)]] RWStructuredBuffer<uint> dstFaceIndices;
#ifdef MULTISAMPLED
[[vk::binding(2, 1)]] Texture2DMS<float> gBackgroundDepth;
#else
[[vk::binding(2, 1)]] Texture2D<float> gBackgroundDepth;
#endif

[numthreads(1, 1, 1)]
void CSMain() {
    uint v = gConstants.vertexIndex;
    float4 position = screenPos[v];
    int2 pixel = int2(position.xy * gConstants.resolutionScale);
#ifdef MULTISAMPLED
    float background = gBackgroundDepth.Load(pixel, 0);
#else
    float background = gBackgroundDepth.Load(int3(pixel, 0));
#endif
    bool hidden = background <= position.z;
    for (uint i = 0; i < gConstants.indexCount; i++) {
        dstFaceIndices[gConstants.dstIndexStart + i] = hidden ? v : srcFaceIndices[gConstants.srcIndexStart + i];
    }
}
