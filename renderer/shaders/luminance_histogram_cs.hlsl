// Counts the pixels of an image into 64 luminance bins (bin 0: black).

struct LuminanceHistogramCB {
    uint inputWidth;
    uint inputHeight;
    float minLuminance;
    float oneOverLuminanceRange;
};

[[vk::push_constant]] ConstantBuffer<LuminanceHistogramCB> gConstants;
[[vk::binding(1, 0)]] Texture2D<float4> HDRTexture;
[[vk::binding(2, 0)]] RWByteAddressBuffer LuminanceHistogram;

groupshared uint groupHistogram[64];

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID, uint groupIndex : SV_GroupIndex) {
    groupHistogram[groupIndex] = 0;
    GroupMemoryBarrierWithGroupSync();
    if (id.x < gConstants.inputWidth && id.y < gConstants.inputHeight) {
        float3 color = HDRTexture.Load(int3(id.xy, 0)).rgb;
        float luminance = dot(color, float3(0.2126, 0.7152, 0.0722));
        uint bin = 0;
        if (luminance >= 1e-6) {
            float position = saturate((luminance - gConstants.minLuminance) * gConstants.oneOverLuminanceRange);
            bin = uint(position * 62.0 + 1.0);
        }
        InterlockedAdd(groupHistogram[bin], 1u);
    }
    GroupMemoryBarrierWithGroupSync();
    LuminanceHistogram.InterlockedAdd(groupIndex * 4, groupHistogram[groupIndex]);
}
