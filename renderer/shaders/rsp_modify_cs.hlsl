// Applies the display lists' vertex modifications to the screen positions.

struct RSPModifyCB {
    uint modifyCount;
};

[[vk::push_constant]] ConstantBuffer<RSPModifyCB> gConstants;
[[vk::binding(1, 0)]] Buffer<uint> srcModifyPos;
[[vk::binding(2, 0)]] RWStructuredBuffer<float4> screenPos;

[numthreads(64, 1, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    uint i = id.x;
    if (i >= gConstants.modifyCount) {
        return;
    }
    uint w0 = srcModifyPos[2 * i];
    uint w1 = srcModifyPos[2 * i + 1];
    uint vertex = w0 >> 1;
    if ((w0 & 1u) != 0) {
        screenPos[vertex].z = float(w1) / 65536.0;
    } else {
        screenPos[vertex].x = float(int(w1) >> 16) * 0.25;
        screenPos[vertex].y = float(int(w1 << 16) >> 16) * 0.25;
    }
}
