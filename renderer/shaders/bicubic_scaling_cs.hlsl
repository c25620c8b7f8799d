// Scales an image with four bilinear taps placed and weighted for a cubic fit.

struct BicubicCB {
    uint2 InputResolution;
    uint2 OutputResolution;
};

[[vk::push_constant]] ConstantBuffer<BicubicCB> gConstants;
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] RWTexture2D<float4> gOutput;
[[vk::binding(3, 0)]] SamplerState gSampler;

float4 tap(float x, float y) {
    return gInput.SampleLevel(gSampler, float2(x, y) / float2(gConstants.InputResolution), 0);
}

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    if (any(id.xy >= gConstants.OutputResolution)) {
        return;
    }
    float2 p = float2(id.xy);
    float2 a = p - 0.5 + 0.386364;
    float2 b = p + 1.5 - 0.25;
    const float w = 0.916667;
    float4 top = lerp(tap(b.x, b.y), tap(a.x, b.y), w);
    float4 bottom = lerp(tap(b.x, a.y), tap(a.x, a.y), w);
    gOutput[id.xy] = lerp(top, bottom, w);
}
