// Averages the luminance histogram and moves the adapted luminance towards it.

struct HistogramAverageCB {
    uint pixelCount;
    float minLuminance;
    float luminanceRange;
    float timeDelta;
    float tau;
};

[[vk::push_constant]] ConstantBuffer<HistogramAverageCB> gConstants;
[[vk::binding(1, 0)]] ByteAddressBuffer LuminanceHistogram;
[[vk::binding(2, 0)]] RWTexture2D<float> LuminanceOutput;

groupshared float weighted[64];

[numthreads(8, 8, 1)]
void CSMain(uint groupIndex : SV_GroupIndex) {
    uint count = LuminanceHistogram.Load(groupIndex * 4);
    weighted[groupIndex] = float(count) * float(groupIndex);
    GroupMemoryBarrierWithGroupSync();
    for (uint stride = 32; stride > 0; stride >>= 1) {
        if (groupIndex < stride) {
            weighted[groupIndex] += weighted[groupIndex + stride];
        }
        GroupMemoryBarrierWithGroupSync();
    }
    if (groupIndex != 0) {
        return;
    }
    uint black = count;
    float lit = float(max(int(gConstants.pixelCount) - int(black), 1));
    float average = (weighted[0] / lit - 1.0) / 62.0;
    float target = average * gConstants.luminanceRange + gConstants.minLuminance;
    float previous = LuminanceOutput[uint2(0, 0)];
    if (isinf(previous) || isnan(previous)) {
        previous = 1.0;
    }
    float adapted = previous + (target - previous) * (1.0 - exp(-gConstants.timeDelta * gConstants.tau));
    LuminanceOutput[uint2(0, 0)] = max(adapted, 1e-6);
}
